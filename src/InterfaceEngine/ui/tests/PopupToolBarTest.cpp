// Popup tool bars and their handler: the geometry of the items, choosing
// with the mouse and the keys (Escape and a release outside send nothing),
// the items' state from the frame, the placeholder button, and tool-bar
// resources made at test time (a count beyond the words is refused).
#include "FacetteUiTestSupport.h"
#include "PopupCommandHandler.h"
#include "PopupToolBar.h"
#include "QuillmarkToolBar.h"

#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <map>
#include <vector>

namespace {

// A frame that handles the ids of its table with their enable and check.
class ItemFrame : public ICommandTarget {
 public:
  struct State {
    bool enabled;
    int check;
  };
  std::map<uint32_t, State> states;
  std::vector<uint32_t> commands;
  bool UpdateCommand(uint32_t id, CDummyCmdUI& state) override {
    auto it = states.find(id);
    if (it == states.end()) return false;
    state.Enable(it->second.enabled);
    state.SetCheck(it->second.check);
    return true;
  }
  bool OnCommand(uint32_t id) override {
    commands.push_back(id);
    return true;
  }
};

class PopupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDir.isValid());
    mBase = facettetest::WriteToolBarResource(mDir, QStringLiteral("items"),
                                              {1, 16, 15, 4, 501, 502, 503, 504}, 16, 15, 4);
    mBar.SetCommandTarget(&mFrame);
    mHandler.SetCommand(50, 51, 52);
    mHandler.SetToolBarId(mBase);
    mBar.AddCommandHandler(&mHandler);
    mBar.ResetHandlers();
    const uint32_t ids[] = {50, 51, 60};
    ASSERT_TRUE(mBar.SetButtons(ids, 3));
  }
  void Release(QPoint at) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(mHandler.GetPopup().mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&mHandler.GetPopup(), &release);
  }
  void Key(QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(&mHandler.GetPopup(), &event);
  }

  QTemporaryDir mDir;
  QString mBase;
  ItemFrame mFrame;
  CQuillmarkToolBar mBar;
  CPopupCommandHandler mHandler;
};

TEST_F(PopupFixture, GeometryOfFourItemsOf16By15) {
  CPopupToolBar& popup = mHandler.GetPopup();
  ASSERT_EQ(popup.GetItemCount(), 4);
  EXPECT_EQ(popup.GetImageSize(), QSize(16, 15));
  EXPECT_EQ(popup.GetButtonSize(), QSize(23, 22));
  QRect rect;
  ASSERT_TRUE(popup.CalcPopupRect(QRect(100, 200, 30, 20), rect));
  EXPECT_EQ(rect, QRect(100, 220, 33, 98));
  const QRect third = popup.GetItemRect(2);
  EXPECT_EQ(third.left(), 5);
  EXPECT_EQ(third.top(), 49);
  EXPECT_EQ(third.left() + third.width(), 28);
  EXPECT_EQ(third.top() + third.height(), 71);
  struct Case {
    QPoint point;
    int item;
  };
  for (const Case& c : {Case{{5, 5}, 0}, Case{{27, 26}, 0}, Case{{10, 27}, 1}, Case{{10, 60}, 2},
                        Case{{10, 92}, 3}, Case{{4, 10}, -1}, Case{{28, 10}, -1}, Case{{10, 93}, -1}})
    EXPECT_EQ(popup.GetItemFromPoint(c.point), c.item) << c.point.x() << "," << c.point.y();
}

TEST_F(PopupFixture, ReleaseOnAnItemSendsItsCommandAndEscapeOrOutsideSendNothing) {
  CPopupToolBar& popup = mHandler.GetPopup();
  // The popup button opens the popup below itself.
  mBar.ClickButton(mBar.GetItemIndex(50));
  ASSERT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.size(), QSize(33, 98));
  Key(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_FALSE(popup.isVisible());

  ASSERT_TRUE(mHandler.HandleCommand(52));  // the alternative id opens it too
  ASSERT_TRUE(popup.isVisible());
  Release(QPoint(2, 2));
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(mFrame.commands.empty());

  mBar.ClickButton(mBar.GetItemIndex(50));
  Release(QPoint(10, 60));
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(mFrame.commands, std::vector<uint32_t>{503});

  mBar.ClickButton(mBar.GetItemIndex(50));
  popup.Select(1);
  Key(QEvent::KeyPress, Qt::Key_Return);
  popup.Create(QRect(0, 0, 10, 10));
  popup.Select(3);
  Key(QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(mFrame.commands, (std::vector<uint32_t>{503, 502, 504}));
  // No highlighted item: no command.
  popup.Create(QRect(0, 0, 10, 10));
  Key(QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(mFrame.commands.size(), 3u);
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(PopupFixture, SelectedItemIsTheFirstEnabledAndChecked) {
  mFrame.states = {{501, {false, 1}}, {502, {true, 1}}, {503, {true, 0}}};
  EXPECT_EQ(mHandler.GetSelectedId(), 502u);
  EXPECT_EQ(mHandler.GetSelectedIndex(), 1);
  int enabled = -1, check = -1;
  ASSERT_TRUE(mHandler.GetItemStatus(3, enabled, check));  // no handler: disabled
  EXPECT_EQ(enabled, 0);
  EXPECT_FALSE(mHandler.GetItemStatus(4, enabled, check));
  EXPECT_FALSE(mHandler.GetItemStatus(-1, enabled, check));
  mFrame.states.clear();
  EXPECT_EQ(mHandler.GetSelectedId(), 0u);
  EXPECT_EQ(mHandler.GetSelectedIndex(), 0);
  // Painting asks the same states.
  mHandler.GetPopup().Create(QRect(0, 0, 10, 10));
  const QImage image = mHandler.GetPopup().grab().toImage();
  EXPECT_EQ(image.size(), QSize(33, 98));
  mHandler.GetPopup().hide();
}

TEST_F(PopupFixture, PlaceholderGoesAndThePopupButtonIsTheHandlers) {
  EXPECT_EQ(mBar.GetItemIndex(51), -1);
  EXPECT_EQ(mBar.GetButtonCount(), 2);
  ASSERT_EQ(mBar.GetMapCount(), 1);
  EXPECT_EQ(mBar.GetButtonsMap()[0].commandId, 50u);
  EXPECT_EQ(mBar.GetButtonsMap()[0].data[0], 51u);
  EXPECT_EQ(mBar.GetButtonsMap()[0].data[1], 52u);
  mBar.OnUpdateCmdUI(true);
  EXPECT_TRUE(mBar.GetButton(mBar.GetItemIndex(50))->IsEnabled());
  EXPECT_FALSE(mBar.GetButton(mBar.GetItemIndex(60))->IsEnabled());
  QImage canvas(10, 10, QImage::Format_RGB32);
  QPainter painter(&canvas);
  EXPECT_TRUE(mBar.DrawByCommandHandlers(painter, QRect(), 50));
  EXPECT_FALSE(mBar.DrawByCommandHandlers(painter, QRect(), 60));
}

TEST(PopupCommandHandler, ResourcesThatCannotBeRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    std::vector<uint16_t> words;
    bool loads;
    int count;
  };
  const Case cases[] = {
      {"short", {1, 16, 15}, false, 0},
      {"overcount", {1, 16, 15, 5, 1, 2}, false, 0},
      {"empty", {1, 16, 15, 0}, true, 0},
      {"two", {1, 16, 15, 2, 7, 8, 99}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString base =
        facettetest::WriteToolBarResource(dir, QString::fromLatin1(c.name), c.words, 16, 15, c.count);
    CPopupCommandHandler handler;
    EXPECT_EQ(handler.LoadToolBarItems(base), c.loads);
    EXPECT_EQ(handler.GetItemCount(), c.count);
    QRect rect;
    EXPECT_EQ(handler.GetPopup().CalcPopupRect(QRect(), rect), c.count > 0);
  }
  CPopupCommandHandler missing;
  EXPECT_FALSE(missing.LoadToolBar(dir.filePath(QStringLiteral("absent"))));
  EXPECT_FALSE(missing.GetPopup().Create(QRect()));
  EXPECT_FALSE(missing.SelectItem(0));
  // Detached, the popup command opens nothing.
  missing.OnPopupCommand();
  EXPECT_FALSE(missing.GetPopup().isVisible());
}

}  // namespace
