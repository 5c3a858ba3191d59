// The design view and the canvas's painter context offscreen: the
// safe-area frame and labels at pixels, the factory's hidden child with its
// text editor, painting by mode, the right click, drops, the modifier state
// after a press, and the broadcasts the simulation window waits for; the
// track designer's views come from the maker the program installs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

#include "DesignPainterContext.h"
#include "SimulationServices.h"
#include "DesignerTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewObjectDesignView.h"
#include "NewScaledCanvas.h"
#include "NewTrackDesigner.h"
#include "SimDragView.h"
#include "StyledEdit.h"

namespace {

using facettetest::Table;

// The bounding box of the pixels inside the box that are not black.
QRect LitBox(const QImage& image, const QRect& box) {
  QRect lit;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) lit |= QRect(x, y, 1, 1);
  return lit;
}

// Paints the canvas of the designer into a 720 x 480 image.
QImage PaintCanvas(CNewScaledCanvas& canvas) {
  QImage image = facettetest::Canvas(720, 480);
  QPainter painter(&image);
  CDesignPainterContext context(&painter);
  EXPECT_TRUE(canvas.Draw(&context, {0, 0, 720, 480}));
  painter.end();
  return image;
}

// Records the view's broadcasts (but its repaints).
class CViewTestListener : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMsgScrollRepainted) return false;
    heard.push_back(message);
    parameters.push_back(parameter);
    return true;
  }
  std::vector<int32_t> heard;
  std::vector<void*> parameters;
};

TEST(DesignPainterContextTest, SafeAreasAreDottedFocusRectanglesWithInclusiveEdges) {
  simtest::CNoPlayers noPlayers;
  simtest::CRecordingDesigner designer;
  CNewScaledCanvas canvas;
  canvas.SetDesigner(&designer);
  const QImage image = PaintCanvas(canvas);
  // No picture: black, with the dots inverted to white.
  EXPECT_EQ(LitBox(image, image.rect()), QRect(QPoint(48, 24), QPoint(671, 455)));
  EXPECT_EQ(LitBox(image, QRect(QPoint(60, 36), QPoint(660, 444))), QRect(QPoint(96, 48), QPoint(623, 431)));
  EXPECT_EQ(image.pixel(48, 24), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(49, 24), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(671, 455), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 0), Table(kColorBlack));
  // Inverted over a picture: the dots are the picture's complement.
  designer.picture = true;
  designer.pictureColor = 0x204060;
  designer.Invalidate(1);
  const QImage over = PaintCanvas(canvas);
  EXPECT_EQ(over.pixel(100, 100), qRgb(0x20, 0x40, 0x60));
  EXPECT_EQ(over.pixel(96, 48), qRgb(0xDF, 0xBF, 0x9F));
  canvas.SetDesigner(nullptr);
}

TEST(DesignPainterContextTest, LabelsSwapBlackAndWhiteByHighlight) {
  simtest::CNoPlayers noPlayers;
  simtest::CRecordingDesigner designer;
  designer.width = 120;
  designer.height = 40;
  CNewScaledCanvas canvas;
  canvas.SetDesigner(&designer);
  canvas.SetShowFrame(false);
  for (const bool highlighted : {true, false}) {
    designer.whileDesigning = [highlighted](IDesignCanvas* c) {
      c->DrawLabel(MString(u"MENU"), highlighted);
    };
    QImage image = facettetest::Canvas(120, 40);
    QPainter painter(&image);
    CDesignPainterContext context(&painter);
    ASSERT_TRUE(canvas.Draw(&context, {0, 0, 120, 40}));
    painter.end();
    EXPECT_EQ(context.GetTextColor(), 0u);
    const QRgb fill = Table(highlighted ? kColorBlack : kColorWhite);
    const QRgb ink = Table(highlighted ? kColorWhite : kColorBlack);
    EXPECT_EQ(image.pixel(2, 2), fill) << highlighted;
    EXPECT_EQ(image.pixel(117, 37), fill) << highlighted;
    // The text lies in the middle, in the other colour (its smoothed
    // edges between the two).
    int inked = 0;
    QRect written;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (pixel == fill) continue;
        written |= QRect(x, y, 1, 1);
        if (std::abs(qGray(pixel) - qGray(ink)) < std::abs(qGray(pixel) - qGray(fill))) ++inked;
      }
    EXPECT_GT(inked, 20) << highlighted;
    EXPECT_GT(written.left(), 30) << highlighted;
    EXPECT_LT(written.right(), 90) << highlighted;
    EXPECT_GT(written.top(), 5) << highlighted;
    EXPECT_LT(written.bottom(), 35) << highlighted;
  }
  canvas.SetDesigner(nullptr);
}

class DesignViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = std::make_unique<QWidget>();
    parent->resize(800, 600);
    view = CNewObjectDesignView::Create(&designer, parent.get());
    view->AddListener(&listener);
  }
  void TearDown() override {
    parent.reset();
    EXPECT_EQ(designer.textEditor, nullptr);
    EXPECT_EQ(designer.GetDesignView(), nullptr);
  }
  // What OnDraw leaves on a white image of the view's size.
  QImage Paint() {
    QImage image = facettetest::Canvas(view->width(), view->height());
    QPainter painter(&image);
    view->OnDraw(&painter);
    return image;
  }
  std::vector<std::string> MouseLog() {
    std::vector<std::string> mouse = designer.log;
    std::erase_if(mouse, [](const std::string& e) { return e.rfind("Mouse", 0) != 0; });
    return mouse;
  }

  simtest::CNoPlayers noPlayers;
  simtest::CRecordingDesigner designer;
  CViewTestListener listener;
  std::unique_ptr<QWidget> parent;
  CNewObjectDesignView* view = nullptr;
};

TEST_F(DesignViewTest, FactoryMakesAHiddenChildWithItsTextEditorAndEngineView) {
  parent->show();
  EXPECT_EQ(view->parentWidget(), parent.get());
  EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));
  EXPECT_FALSE(view->isVisible());
  CStyledEdit* editor = view->GetTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(designer.textEditor, editor);
  EXPECT_EQ(editor->parentWidget(), view);
  EXPECT_EQ(editor->geometry(), QRect(0, 0, 200, 100));
  EXPECT_FALSE(editor->isVisibleTo(view));
  EXPECT_TRUE(view->acceptDrops());
  // The engine's view of it is what the designer gives its players.
  auto* engineView = dynamic_cast<CSimDragView*>(designer.GetDesignView());
  ASSERT_NE(engineView, nullptr);
  EXPECT_EQ(engineView->GetDragWindow(), view);
  EXPECT_EQ(view->GetDesigner(), &designer);
}

TEST(TrackDesignViewTest, TheInstalledMakerGivesTheTrackDesignerItsView) {
  const StServices services;
  simtest::CNoPlayers noPlayers;
  SimulationServices().makeDesignView = nullptr;
  QWidget parent;
  CNewTrackDesigner designer;
  EXPECT_EQ(CNewTrackDesigner::CreateDesignView(&designer, &parent), nullptr);
  SimulationServices().makeDesignView = MakeObjectDesignView;
  auto* view = dynamic_cast<CNewObjectDesignView*>(CNewTrackDesigner::CreateDesignView(&designer, &parent));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDesigner(), &designer);
  EXPECT_EQ(view->parentWidget(), &parent);
  EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(designer.GetDesignView(), view->GetSimDesignView());
  delete view;
  EXPECT_EQ(designer.GetDesignView(), nullptr);
}

TEST_F(DesignViewTest, PaintsByModeAndFillsBlackWithoutAPicture) {
  view->show();
  parent->show();
  // Design mode without a picture: black (the frame's dots aside).
  QImage image = Paint();
  EXPECT_EQ(image.pixel(200, 150), Table(kColorBlack));
  // With a picture: the picture.
  designer.picture = true;
  designer.Invalidate(1);
  image = Paint();
  EXPECT_EQ(image.pixel(200, 150), qRgb(0x20, 0x40, 0x60));
  view->SetHalfSize(true);
  facettetest::Grab(parent.get(), "design-view-half-size");
  view->SetHalfSize(false);
  // Software simulation: nothing on the interface thread.
  designer.SetMode(kDesignerModeSoftwareSimulation);
  image = Paint();
  EXPECT_EQ(image.pixel(200, 150), qRgb(255, 255, 255));
  // Without a designer for the canvas the view fills its client area.
  designer.SetMode(kDesignerModeDesign);
  view->SetDesigner(nullptr);
  image = Paint();
  EXPECT_EQ(image.pixel(399, 299), Table(kColorBlack));
  view->SetDesigner(&designer);
}

TEST_F(DesignViewTest, RightClickFocusesTheViewBeforeTheDesignerHearsIt) {
  parent->show();
  view->show();
  parent->activateWindow();
  QApplication::processEvents();
  bool focusedFirst = false;
  designer.whileContextMenu = [&] { focusedFirst = QApplication::focusWidget() == view; };
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(view, &click);
  EXPECT_TRUE(focusedFirst);
  EXPECT_EQ(designer.contextWindow, view);

  designer.SetMode(kDesignerModeSoftwareSimulation);
  designer.log.clear();
  QApplication::sendEvent(view, &click);
  EXPECT_TRUE(designer.log.empty());
}

TEST_F(DesignViewTest, DropsGoToADesignerThatTakesFilesOnly) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/menu.bmp"))});
  const auto drop = [&] {
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the widget: the application hands a drop only to a
    // window under a drag in progress.
    static_cast<QObject*>(view)->event(&event);
    return event.isAccepted();
  };
  simtest::CRecordingDesigner refuses;
  view->SetDesigner(&refuses);
  EXPECT_FALSE(view->acceptDrops());
  EXPECT_FALSE(drop());

  designer.takesFiles = true;
  view->SetDesigner(&designer);
  EXPECT_TRUE(view->acceptDrops());
  EXPECT_TRUE(drop());
  ASSERT_EQ(designer.dropped.size(), 1u);
  EXPECT_EQ(designer.dropped[0], MString(u"/tmp/menu.bmp"));
}

TEST_F(DesignViewTest, MouseDownsSetTheModifierStateFromTheDesigner) {
  view->SetHalfSize(true);
  EXPECT_TRUE(view->IsHalfSize());
  EXPECT_EQ(view->GetScaledWidth(), 360);
  EXPECT_EQ(view->GetScaledHeight(), 240);
  view->MouseDownWithControlSelf(QPoint(101, 51));
  EXPECT_EQ(view->GetModifierState(), 8);
  QRect rect;
  EXPECT_EQ(view->MouseDownWithShiftDragSelf(QPoint(101, 51), rect, true), 7);
  EXPECT_EQ(rect, QRect(QPoint(5, 10), QSize(10, 10)));
  EXPECT_EQ(view->GetModifierState(), 4);
  view->MouseDownSelf(QPoint(101, 51));
  EXPECT_EQ(view->GetModifierState(), 0);
  EXPECT_EQ(view->DragRect(QPoint(2, 2)), QRect(QPoint(5, 10), QSize(10, 10)));
  EXPECT_TRUE(view->IsDragging());

  designer.SetMode(kDesignerModeSoftwareSimulation);
  designer.log.clear();
  view->MouseDownWithControlSelf(QPoint(101, 51));
  EXPECT_EQ(view->GetModifierState(), 0);
  view->MouseMoveSelf(QPoint(101, 51));
  EXPECT_FALSE(view->IsDragging());
  EXPECT_EQ(view->GetCurrentRect(), SViewRect{});
  EXPECT_EQ(MouseLog(), (std::vector<std::string>{"MouseMoveSelf 202,102 key 0"}));
}

TEST_F(DesignViewTest, TurnsTheDesignersBroadcastsIntoTheViewsOwn) {
  void* const self = static_cast<CScrollWindow*>(view);
  // A canvas size of width 0: only 45246; then the redraw and 7453.
  designer.width = 0;
  designer.Invalidate(1);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignViewCanvasSizeChanged, kMsgScrollMoved}));
  // Half size: the resize first.
  listener.heard.clear();
  designer.width = 720;
  view->SetHalfSize(true);
  const std::vector<int32_t> halfSize = {kMessageDesignViewResized, kMessageDesignViewCanvasSizeChanged,
                                         kMsgScrollMoved, kMessageDesignViewResized,
                                         kMessageDesignViewCanvasSizeChanged};
  EXPECT_EQ(listener.heard, halfSize);

  listener.heard.clear();
  listener.parameters.clear();
  for (int32_t message :
       {kMessageDesignerObjectShown, kMessageDesignerColorViewChanged, kMessageDataDesignerAssetChanged,
        kMessageTrackDesignerTrackChanged, kMessageDesignerDataTimeChanged})
    designer.BroadcastMessage(message, &designer);
  EXPECT_EQ(listener.heard,
            (std::vector<int32_t>{kMessageDesignViewObjectShown, kMessageDesignViewToolSetChanged,
                                  kMessageDataDesignerAssetChanged, kMessageTrackDesignerTrackChanged}));
  for (void* parameter : listener.parameters) EXPECT_EQ(parameter, self);

  // While playing a redraw is left to the player.
  listener.heard.clear();
  designer.playing = true;
  designer.BroadcastMessage(kMessageDesignerRedraw, &designer);
  EXPECT_TRUE(listener.heard.empty());
  designer.playing = false;

  // Hiding the safe areas redraws the view.
  view->SetShowSafeArea(false);
  EXPECT_FALSE(view->IsShowSafeArea());
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMsgScrollMoved}));
  listener.heard.clear();

  // The view's own selection request runs later, on the event loop.
  view->PostSelectionRequest();
  EXPECT_TRUE(listener.heard.empty());
  QApplication::processEvents();
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignViewSelectionRequest}));
}

}  // namespace
