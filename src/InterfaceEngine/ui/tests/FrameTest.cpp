// Frames and docking bars: stored positions and their clamps, the dock
// state from the second run on, delayed saves and repaints, bars that dock
// or float from their keys, the floating child's margin, refreshes after
// size changes along the docking side, the keys as Python's configparser
// reads them, and button rectangles.
#include "DockFrame.h"
#include "DrawButton.h"
#include "FacetteUiTestSupport.h"
#include "FancyFrame.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "QuillmarkToolBar.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Each test keeps its settings in a file of its own and puts the previous
// settings file back.
class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mPrevious = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(mDir.isValid());
    mPath = mDir.filePath(QStringLiteral("test.ini"));
    CQuillmarkProfile::SetProfilePath(reinterpret_cast<const char16_t*>(mPath.utf16()));
  }
  void TearDown() override {
    CQuillmarkProfile::SetProfilePath(mPrevious.IsEmpty() ? nullptr : mPrevious.c_str());
  }
  static int Get(const char16_t* section, const char16_t* key, int fallback = -999) {
    return CQuillmarkProfile::GetProfileIntW(section, key, fallback);
  }
  static void Put(const char16_t* section, const char16_t* key, int value) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(section, key, value));
  }

  MString mPrevious;
  QTemporaryDir mDir;
  QString mPath;
};

class CountingFrame : public CFancyFrame {
 public:
  void SaveWindowPosition() override {
    ++saves;
    CFancyFrame::SaveWindowPosition();
  }
  void RePaintSelf() override {
    ++repaints;
    CFancyFrame::RePaintSelf();
  }
  int saves = 0;
  int repaints = 0;
};

TEST_F(FrameFixture, StoredPositionIsClampedAtCreateAndLoad) {
  Put(u"Window", u"x", -20);
  Put(u"Window", u"y", 30);
  Put(u"Window", u"width", -5);
  Put(u"Window", u"height", 200);
  CFancyFrame frame;
  EXPECT_TRUE(frame.IsBeingCreated());
  frame.Create(QStringLiteral("Quillmark"), QRect(1, 2, 300, 300));
  EXPECT_FALSE(frame.IsBeingCreated());
  EXPECT_EQ(frame.geometry(), QRect(0, 30, 600, 200));
  frame.setGeometry(5, 5, 100, 100);
  frame.LoadWindowPosition();
  EXPECT_EQ(frame.geometry(), QRect(0, 30, 600, 200));

  // Without keys: the creation rectangle; the load defaults 264 x 300.
  CFancyFrame other;
  other.SetProfileSection(QStringLiteral("Other"));
  other.Create(QString(), QRect(10, 20, 300, 200));
  EXPECT_EQ(other.geometry(), QRect(10, 20, 300, 200));
  other.LoadWindowPosition();
  EXPECT_EQ(other.geometry(), QRect(0, 0, 264, 300));
}

TEST_F(FrameFixture, MinimisedOrMaximisedFrameKeepsItsStoredPosition) {
  CFancyFrame frame;
  frame.Create(QString(), QRect(10, 20, 300, 200));
  frame.SaveWindowPosition();
  for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
    frame.setWindowState(state);
    frame.setGeometry(50, 60, 310, 210);
    frame.SaveWindowPosition();
    EXPECT_EQ(Get(u"Window", u"x"), 10);
    EXPECT_EQ(Get(u"Window", u"width"), 300);
    frame.setWindowState(Qt::WindowNoState);
  }
}

TEST_F(FrameFixture, DockStateIsSavedAfterCreationAndRestoredOnlyWhenRun) {
  {
    CFancyFrame first;
    auto* bar = new CDockFrame(&first);
    bar->Create(&first, QStringLiteral("Info"), 0, 0, QRect(0, 0, 100, 100));
    first.addDockWidget(Qt::RightDockWidgetArea, bar);
    first.SaveWindowPosition();  // still being created: no dock state
    EXPECT_EQ(Get(u"Window", u"run"), 1);
    EXPECT_TRUE(CQuillmarkProfile::GetProfileStringW(u"Window", u"DockState", u"").IsEmpty());
    first.Create(QString(), QRect(0, 0, 400, 300));
    first.SaveWindowPosition();
    EXPECT_FALSE(CQuillmarkProfile::GetProfileStringW(u"Window", u"DockState", u"").IsEmpty());
  }
  for (int run : {0, 1}) {
    SCOPED_TRACE(run);
    Put(u"Window", u"run", run);
    CFancyFrame second;
    auto* bar = new CDockFrame(&second);
    bar->Create(&second, QStringLiteral("Info"), 0, 0, QRect(0, 0, 100, 100));
    second.addDockWidget(Qt::LeftDockWidgetArea, bar);
    second.Create(QString(), QRect(0, 0, 400, 300));
    second.LoadWindowPosition();
    EXPECT_EQ(second.dockWidgetArea(bar), run ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea);
  }
}

TEST_F(FrameFixture, DamagedDockStateLeavesTheLayout) {
  Put(u"Window", u"run", 1);
  for (const char16_t* text : {u"not base64 at all!", u"AAAA", u"/////w=="}) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileStringW(u"Window", u"DockState", text));
    CFancyFrame frame;
    auto* bar = new CDockFrame(&frame);
    bar->Create(&frame, QStringLiteral("Info"), 0, 0, QRect(0, 0, 100, 100));
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.Create(QString(), QRect(0, 0, 400, 300));
    frame.LoadWindowPosition();
    EXPECT_EQ(frame.dockWidgetArea(bar), Qt::BottomDockWidgetArea);
  }
}

TEST_F(FrameFixture, BurstOfMovesSavesOnceAndRepaintsCoalesce) {
  CountingFrame frame;
  frame.Create(QString(), QRect(10, 10, 300, 200));
  frame.show();
  QApplication::processEvents();
  frame.OnTimer(CFancyFrame::kSaveTimerId);
  frame.saves = 0;
  for (int i = 1; i <= 5; ++i) frame.move(10 + i, 10 + i);
  frame.resize(320, 220);
  EXPECT_EQ(frame.saves, 0);
  EXPECT_TRUE(frame.IsSavePending());
  frame.OnTimer(CFancyFrame::kSaveTimerId);
  EXPECT_EQ(frame.saves, 1);
  EXPECT_FALSE(frame.IsSavePending());
  EXPECT_EQ(Get(u"Window", u"width"), 320);

  frame.repaints = 0;
  frame.RePaint();
  frame.RePaintAll();
  EXPECT_TRUE(frame.IsRepaintPending());
  EXPECT_EQ(frame.repaints, 0);
  frame.OnTimer(CFancyFrame::kRepaintTimerId);
  EXPECT_EQ(frame.repaints, 1);
  EXPECT_FALSE(frame.IsRepaintPending());
  frame.SetDelayedRepaint(false);
  frame.RePaint();
  EXPECT_EQ(frame.repaints, 2);

  // Closing saves first.
  frame.saves = 0;
  frame.close();
  EXPECT_EQ(frame.saves, 1);
}

TEST_F(FrameFixture, KeysReadBackWithConfigParser) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  CFancyFrame frame;
  frame.Create(QString(), QRect(11, 22, 333, 244));
  frame.SaveWindowPosition();
  auto* bar = new CDockFrame(&frame);
  bar->SetProfileSection(QStringLiteral("InfoBar"));
  bar->Create(&frame, QStringLiteral("Info"), 0, 0, QRect(0, 0, 100, 100));
  bar->setFloating(true);
  bar->setGeometry(40, 50, 200, 150);
  bar->SaveWindowPosition();
  int status = -1;
  const QString keys = facettetest::RunJudge(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import configparser,sys\n"
                      "c=configparser.ConfigParser(interpolation=None)\n"
                      "c.read(sys.argv[1])\n"
                      "w=c['Window'];b=c['InfoBar']\n"
                      "print(w['run'],w['x'],w['y'],w['width'],w['height'],"
                      "b['floating'],b['x'],b['y'],b['width'],b['height'],len(w['DockState'])>0)\n"),
       mPath},
      &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(keys.trimmed(), QStringLiteral("1 11 22 333 244 1 40 50 200 150 True"));
}

TEST_F(FrameFixture, BarsDockByDefaultAndFloatAtTheirStoredPlace) {
  CFancyFrame frame;
  frame.Create(QString(), QRect(0, 0, 600, 400));
  auto* docked = new CDockFrame(&frame);
  docked->SetProfileSection(QStringLiteral("Docked"));
  docked->Create(&frame, QStringLiteral("Docked"), 0, 0, QRect(0, 0, 100, 100));
  docked->LoadWindowPosition();
  EXPECT_FALSE(docked->isFloating());
  EXPECT_EQ(frame.dockWidgetArea(docked), Qt::LeftDockWidgetArea);

  Put(u"Floating", u"floating", 1);
  Put(u"Floating", u"x", 30);
  Put(u"Floating", u"y", 40);
  Put(u"Floating", u"width", 220);
  Put(u"Floating", u"height", 180);
  auto* floating = new CDockFrame(&frame);
  floating->SetProfileSection(QStringLiteral("Floating"));
  floating->Create(&frame, QStringLiteral("Floating"), 0, 0, QRect(0, 0, 100, 100));
  frame.addDockWidget(Qt::RightDockWidgetArea, floating);
  floating->LoadWindowPosition();
  EXPECT_TRUE(floating->isFloating());
  EXPECT_EQ(floating->geometry(), QRect(30, 40, 220, 180));
  EXPECT_GE(floating->minimumWidth(), CDockFrame::kMinimumSize);

  // A floating bar's child fills the inside less 4 pixels; docked, all of it.
  auto* child = new QWidget(floating->GetInside());
  floating->SizeWindow(child);
  EXPECT_EQ(child->geometry(), floating->GetInside()->rect().adjusted(4, 4, -4, -4));
  floating->setFloating(false);
  floating->SizeWindow(child);
  EXPECT_EQ(child->geometry(), floating->GetInside()->rect());
  floating->SizeWindow(nullptr);
}

// Tool bars made by the frames from a resource: buttons, separator and
// images; the dock frame's bar at (0, 0, 400, 20) inside it; the main
// frame's docked at the top and placed in screen coordinates; a resource
// that does not load adds nothing.
TEST_F(FrameFixture, FramesCreateToolBarsFromResources) {
  const QString resource = facettetest::WriteToolBarResource(mDir, QStringLiteral("bar"),
                                                             {1, 16, 15, 4, 601, 0, 602, 603}, 16, 15, 3);
  CFancyFrame frame;
  frame.Create(QString(), QRect(0, 0, 600, 400));
  auto* dock = new CDockFrame(&frame);
  dock->Create(&frame, QStringLiteral("Panel"), 0, 0, QRect(0, 0, 300, 200));
  auto* inner = new CQuillmarkToolBar;
  ASSERT_TRUE(dock->CreateToolBar(inner, resource, QStringLiteral("Inner")));
  EXPECT_EQ(inner->parentWidget(), dock->GetInside());
  EXPECT_EQ(inner->geometry(), QRect(0, 0, 400, 20));
  EXPECT_EQ(inner->windowTitle(), QStringLiteral("Inner"));
  EXPECT_FALSE(inner->isHidden());
  ASSERT_EQ(inner->GetButtonCount(), 4);
  EXPECT_TRUE(inner->GetButton(1)->GetStyle() & ToolBarStyle::kSeparator);
  // The third image belongs to the fourth button (the separator has none).
  const QImage third = inner->GetButton(3)->GetAction()->icon().pixmap(QSize(16, 15)).toImage();
  EXPECT_EQ(third.size(), QSize(16, 15));
  EXPECT_EQ(third.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(qAlpha(third.pixel(0, 0)), 0);

  auto* outer = new CQuillmarkToolBar;
  ASSERT_TRUE(frame.CreateToolBar(outer, resource, QStringLiteral("Outer")));
  EXPECT_EQ(frame.toolBarArea(outer), Qt::TopToolBarArea);
  EXPECT_EQ(outer->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_EQ(outer->GetItemIndex(603), 3);
  frame.show();
  QRect placed;
  frame.CalcToolBarPosition(outer, placed);
  EXPECT_EQ(placed, QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size()));
  EXPECT_EQ(placed.topLeft(), frame.mapToGlobal(outer->pos()));
  frame.CalcToolBarPosition(nullptr, placed);
  EXPECT_TRUE(placed.isNull());

  CQuillmarkToolBar missing;
  EXPECT_FALSE(frame.CreateToolBar(&missing, mDir.filePath(QStringLiteral("none")), QStringLiteral("None")));
  EXPECT_FALSE(dock->CreateToolBar(nullptr, resource, QStringLiteral("Null")));
  EXPECT_EQ(frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(DockFrame, DockedRectanglesMapToTheNearestSide) {
  const QRect frame(0, 0, 800, 600);
  EXPECT_EQ(CDockFrame::AreaForRect(QRect(0, 0, 264, 300), frame), Qt::LeftDockWidgetArea);
  EXPECT_EQ(CDockFrame::AreaForRect(QRect(10, 20, 264, 300), frame), Qt::LeftDockWidgetArea);
  EXPECT_EQ(CDockFrame::AreaForRect(QRect(200, 0, 400, 40), frame), Qt::TopDockWidgetArea);
  EXPECT_EQ(CDockFrame::AreaForRect(QRect(700, 100, 100, 400), frame), Qt::RightDockWidgetArea);
  EXPECT_EQ(CDockFrame::AreaForRect(QRect(200, 560, 400, 40), frame), Qt::BottomDockWidgetArea);
}

TEST_F(FrameFixture, SizeChangeAlongTheDockingSideRefreshesOnce) {
  CFancyFrame frame;
  frame.Create(QString(), QRect(0, 0, 600, 400));
  frame.setCentralWidget(new QWidget);
  auto* bar = new CDockFrame(&frame);
  bar->Create(&frame, QStringLiteral("Bar"), 0, 0, QRect(0, 0, 100, 100));
  frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
  auto* child = new QWidget(bar->GetInside());
  frame.show();
  QApplication::processEvents();
  EXPECT_EQ(bar->GetDockStyle(), 0x1000u);
  EXPECT_EQ(child->geometry(), bar->GetInside()->rect());

  const int before = bar->GetRefreshCount();
  frame.resizeDocks({bar}, {bar->width() + 30}, Qt::Horizontal);  // across
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(bar->GetRefreshCount(), before);
  frame.resize(600, 460);  // along: the bar grows with the frame
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(bar->GetRefreshCount(), before + 1);
  EXPECT_EQ(child->geometry(), bar->GetInside()->rect());
  EXPECT_TRUE(child->isVisible());

  bar->DelayedShowSelf(false);
  EXPECT_TRUE(bar->isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
}

TEST(FancyFrame, CreateButtonAtHalfRowTwoColumns) {
  QWidget parent;
  CFancyFrame frame;
  auto* button = new CDrawButton;
  EXPECT_TRUE(frame.CreateButton(button, &parent, 0.5f, 2, 7, 149, 150));
  EXPECT_EQ(button->parentWidget(), &parent);
  EXPECT_EQ(button->geometry(), QRect(QPoint(68, 20), QPoint(100, 52)));  // (68, 20, 101, 53)
  EXPECT_NE(button->GetBitmap(kPictureDisabled), nullptr);
}

TEST(ZephalDockBar, GroovesUnderEachRowOfBars) {
  CFancyFrame frame;
  frame.resize(400, 300);
  frame.setCentralWidget(new QWidget);
  auto* top = new CDockFrame(&frame);
  top->Create(&frame, QStringLiteral("Top"), 0, 0, QRect(0, 0, 100, 60));
  frame.addDockWidget(Qt::TopDockWidgetArea, top);
  frame.show();
  QApplication::processEvents();
  QImage image(frame.size(), QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter dc(&image);
  frame.OnDraw(&dc);
  dc.end();
  const QRect row = top->geometry();
  // Sunken: a dark top line and a light bottom line of the 2-pixel groove.
  EXPECT_NE(image.pixel(row.center().x(), row.top() + 2), qRgb(255, 0, 0));
  EXPECT_NE(image.pixel(row.center().x(), row.top() + 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(row.center().x(), row.top() + 5), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(frame.centralWidget()->geometry().center()), facettetest::Table(kColorMiddleGrey));
}

TEST(QuillmarkStatusBar, ThinRaisedBorder) {
  CQuillmarkStatusBar bar;
  bar.resize(100, 20);
  const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(0, 0), facettetest::Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(50, 0), facettetest::Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(0, 10), facettetest::Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(image.width() - 1, 10), facettetest::Table(kColorMiddleGrey));
  EXPECT_EQ(image.pixel(50, image.height() - 1), facettetest::Table(kColorMiddleGrey));
  EXPECT_NE(image.pixel(50, image.height() - 2), facettetest::Table(kColorMiddleGrey));
}

}  // namespace
