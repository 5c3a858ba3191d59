// The text command handler on a tool bar: the boxes it adds, Bold pressed
// twice over a partly bold selection, a size chosen in the size box acting
// on the field focused before and giving the focus back, mixed sizes
// clearing the size box, the state of the style and alignment buttons, and
// a destroyed field reading as none. Also the text button's label and the
// popup button's kind, and the bar's painting (handlers draw over the
// buttons, one-pixel edge).
#include "FacetteUiServices.h"
#include "FacetteUiTestSupport.h"
#include "PopupCommandHandler.h"
#include "QuillmarkToolBar.h"
#include "StyledEdit.h"
#include "TextCommandHandler.h"
#include "ToolBarButtons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

class TextHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&mWindow);
    mBar = new CQuillmarkToolBar(&mWindow);
    layout->addWidget(mBar);
    mEdit = new CStyledEdit(&mWindow);
    layout->addWidget(mEdit);
    mOther = new CStyledEdit(&mWindow);
    layout->addWidget(mOther);
    mHandler.mBoldId = 103;
    mHandler.mAlignCenterId = 108;
    mBar->AddCommandHandler(&mHandler);
    mBar->ResetHandlers();
    const uint32_t ids[] = {1, 2, 0, 103, 108};
    ASSERT_TRUE(mBar->SetButtons(ids, 5));
    mWindow.show();
    QApplication::setActiveWindow(&mWindow);
    mEdit->setPlainText(QStringLiteral("plain bold"));
  }
  void Select(CStyledEdit* edit, int from, int to) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }
  void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
  }

  QWidget mWindow;
  CQuillmarkToolBar* mBar = nullptr;
  CStyledEdit* mEdit = nullptr;
  CStyledEdit* mOther = nullptr;
  CTextCommandHandler mHandler;
};

TEST_F(TextHandlerTest, BoxesAreOnTheBar) {
  ASSERT_NE(mHandler.GetFontNameCombo(), nullptr);
  ASSERT_NE(mHandler.GetFontSizeCombo(), nullptr);
  EXPECT_EQ(mHandler.GetFontSizeCombo()->count(), 18);
  EXPECT_EQ(mHandler.GetFontSizeCombo()->itemText(5), QStringLiteral("14"));
  EXPECT_EQ(mHandler.GetFontSizeCombo()->itemText(17), QStringLiteral("120"));
  EXPECT_EQ(mHandler.GetFontNameCombo()->width(), 176);
  EXPECT_GT(mHandler.GetFontNameCombo()->count(), 0);
  // Both box buttons stay enabled without a frame.
  mBar->OnUpdateCmdUI(true);
  EXPECT_TRUE(mBar->GetButton(0)->IsEnabled());
  EXPECT_TRUE(mBar->GetButton(1)->IsEnabled());
}

TEST_F(TextHandlerTest, BoldTogglesTheWholeSelection) {
  Select(mEdit, 6, 10);
  mHandler.SetStyleBold(mEdit, true);
  Select(mEdit, 0, 10);
  Focus(mEdit);
  EXPECT_FALSE(mHandler.IsStyleBold(mEdit));
  EXPECT_TRUE(mHandler.HandleCommand(103));
  EXPECT_TRUE(mHandler.IsStyleBold(mEdit));
  Select(mEdit, 0, 1);
  EXPECT_TRUE(mHandler.IsStyleBold(mEdit));
  Select(mEdit, 0, 10);
  EXPECT_TRUE(mHandler.HandleCommand(103));
  Select(mEdit, 9, 10);
  EXPECT_FALSE(mHandler.IsStyleBold(mEdit));
  // The button's state follows the selection.
  Select(mEdit, 0, 5);
  mHandler.SetStyleBold(mEdit, true);
  mBar->OnUpdateCmdUI(true);
  EXPECT_TRUE(mBar->GetButton(3)->IsEnabled());
  EXPECT_EQ(mBar->GetButton(3)->GetCheck(), 1);
  EXPECT_TRUE(mHandler.HandleCommand(108));
  EXPECT_TRUE(mHandler.IsAlignCenter(mEdit));
  mBar->OnUpdateCmdUI(true);
  EXPECT_EQ(mBar->GetButton(4)->GetCheck(), 1);
}

TEST_F(TextHandlerTest, SizeBoxActsOnTheFieldFocusedBefore) {
  Focus(mEdit);
  Select(mEdit, 0, 5);
  EXPECT_EQ(mHandler.GetFocusedRichEdit(), mEdit);
  QComboBox* sizes = mHandler.GetFontSizeCombo();
  Focus(sizes);
  EXPECT_EQ(mHandler.GetFocusedRichEdit(), mEdit);
  sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
  emit sizes->activated(sizes->currentIndex());
  EXPECT_EQ(QApplication::focusWidget(), mEdit);
  Select(mEdit, 0, 5);
  EXPECT_EQ(mHandler.GetFontSize(mEdit), 14);
  EXPECT_EQ(mEdit->GetSelectionCharFormat().halfPoints * 10, 280u);
  // Uniform: the box shows 14; mixed: no selection.
  mHandler.PostUpdateCommandState();
  EXPECT_EQ(sizes->currentText(), QStringLiteral("14"));
  Select(mEdit, 0, 10);
  mHandler.PostUpdateCommandState();
  EXPECT_EQ(sizes->currentIndex(), -1);
}

TEST_F(TextHandlerTest, DestroyedFieldReadsAsNone) {
  Focus(mOther);
  EXPECT_EQ(mHandler.GetFocusedRichEdit(), mOther);
  Focus(mHandler.GetFontSizeCombo());
  delete mOther;
  mOther = nullptr;
  EXPECT_EQ(mHandler.GetFocusedRichEdit(), nullptr);
  QComboBox* sizes = mHandler.GetFontSizeCombo();
  sizes->setCurrentIndex(0);
  emit sizes->activated(0);
  EXPECT_TRUE(mHandler.HandleCommand(103));
  mHandler.PostUpdateCommandState();
  EXPECT_FALSE(mHandler.IsStyleBold(nullptr));
  EXPECT_EQ(mHandler.GetFontSize(nullptr), 0);
  mBar->OnUpdateCmdUI(true);
  EXPECT_FALSE(mBar->GetButton(3)->IsEnabled());
}

QString Strings(uint32_t id) {
  if (id == 700) return QStringLiteral("Opens the chapter list of the title\nChapters");
  if (id == 701) return QStringLiteral("Go");
  return QString();
}

// A text button shows the part after the line feed; a word without one
// whole; its string id is its command id when the first data word is 0.
TEST(ToolBarTextButton, ShowsThePartAfterTheLineFeed) {
  const StServices services;
  FacetteUiServices().toolBarText = &Strings;
  CQuillmarkToolBar bar;
  bar.setIconSize(QSize(16, 15));
  SToolBarMapEntry entries[3];
  for (SToolBarMapEntry& entry : entries) entry.factory = &CToolBarTextButton::CreateButton;
  entries[0].commandId = 50;
  entries[0].data[0] = 700;
  entries[1].commandId = 701;
  entries[2].commandId = 52;
  bar.AddButtonsMap(entries, 3);
  const uint32_t ids[] = {50, 701, 52};
  ASSERT_TRUE(bar.SetButtons(ids, 3));
  auto* first = dynamic_cast<CToolBarTextButton*>(bar.GetButton(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLabel(), QStringLiteral("Chapters"));
  EXPECT_EQ(first->GetAction()->text(), QStringLiteral("Chapters"));
  auto* face = qobject_cast<QToolButton*>(bar.widgetForAction(first->GetAction()));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->size(), QSize(37, 22));
  EXPECT_EQ(face->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_EQ(dynamic_cast<CToolBarTextButton*>(bar.GetButton(1))->GetLabel(), QStringLiteral("Go"));
  EXPECT_EQ(dynamic_cast<CToolBarTextButton*>(bar.GetButton(2))->GetLabel(), QString());
}

// Draws a red square over the button it takes.
class DrawingHandler : public CCommandHandler {
 public:
  std::vector<uint32_t> offered;
  bool DrawCommand(QPainter& painter, const QRect& rect, uint32_t id) override {
    offered.push_back(id);
    if (id != 61) return false;
    painter.fillRect(rect.adjusted(2, 2, -2, -2), Qt::red);
    return true;
  }
};

TEST(QuillmarkToolBarPaint, HandlersDrawOverButtonsAndTheEdge) {
  CQuillmarkToolBar bar;
  EXPECT_TRUE(bar.testAttribute(Qt::WA_AlwaysShowToolTips));
  DrawingHandler handler;
  bar.AddCommandHandler(&handler);
  bar.ResetHandlers();
  const uint32_t ids[] = {60, 0, 61, 62};
  ASSERT_TRUE(bar.SetButtons(ids, 4));
  bar.GetButton(3)->SetStyle(ToolBarStyle::kHidden);
  bar.resize(200, 30);
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(handler.offered, (std::vector<uint32_t>{60, 61}));
  const QRect face = bar.widgetForAction(bar.GetButton(2)->GetAction())->geometry();
  EXPECT_EQ(image.pixel(face.center()) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(0, 0), facettetest::Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(199, 29), facettetest::Table(Color_Brush(22)));
  EXPECT_EQ(image.pixel(100, 0), facettetest::Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(199, 10), facettetest::Table(Color_Brush(22)));
}

TEST(ToolBarPopupButton, PopupHandlerPutsItsButton) {
  CQuillmarkToolBar bar;
  CPopupCommandHandler handler;
  handler.SetCommand(70);
  bar.AddCommandHandler(&handler);
  bar.ResetHandlers();
  const uint32_t ids[] = {70, 71};
  ASSERT_TRUE(bar.SetButtons(ids, 2));
  EXPECT_NE(dynamic_cast<CToolBarPopupButton*>(bar.GetButton(0)), nullptr);
  EXPECT_EQ(dynamic_cast<CToolBarPopupButton*>(bar.GetButton(1)), nullptr);
  ASSERT_NE(bar.GetButton(0)->GetAction(), nullptr);
}

}  // namespace
