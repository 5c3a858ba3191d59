// The Advanced Effects page on the offscreen platform: hidden parts
// without a sub-picture, the tool buttons clicked and mirrored from the
// row's mode through a whole add, the row's selection shown as the
// page's command in its property list, and the page as the aspect the
// sub-picture pages choose.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DcsTimeLine.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewDcsView.h"
#include "NewSubPicDcsEditView.h"
#include "NewSubPicDcsView.h"
#include "NewSubPicEditView.h"
#include "PropertyListView.h"
#include "dmAssetTest.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "ooObj.h"

namespace {

// A press and a release of the left button at the widget's centre.
void ClickAtCentre(QWidget* widget) {
  // QRectF keeps the half pixel that an integer centre would lose: a widget of 30 by 25 gives (15,
  // 12.5).
  const QPointF at = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The last button argument is the state after the event, so the press names the left button
  // there and the release names none. sendEvent delivers at once, so the click has been handled
  // when this function returns.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

class DcsPage : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    // The selection is shared by all objects and would outlast a test, so it is cleared both here
    // and in TearDown.
    ooObj::DeselectAll();
    subPicture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPicture);
    subPicture->GetDisplayStart();
    host.resize(800, 300);
    page = CNewSubPicDcsEditView::Create(&host);
    page->resize(770, 237);
    page->show();
    host.show();
  }
  void TearDown() override {
    // The page is deleted first, while the sub-picture it shows and the base fixture's data are
    // still there.
    delete page;
    ooObj::DeselectAll();
    dmAssetTest::TearDown();
  }
  // The buttons checked, as their ids.
  std::vector<int32_t> Checked() const {
    std::vector<int32_t> ids;
    // The ids are gathered in rising order, so comparing the whole list also proves that no other
    // button is checked.
    for (int32_t id = 110; id <= 114; ++id)
      if (page->GetButton(id)->isChecked()) ids.push_back(id);
    return ids;
  }

  editpagetest::ProfileFolder profileFile;
  QWidget host;
  OSubPic* subPicture = nullptr;
  CNewSubPicDcsEditView* page = nullptr;
};

TEST_F(DcsPage, WithoutASubPictureOnlyTheTitleShows) {
  EXPECT_TRUE(page->ShowsMessage());
  EXPECT_EQ(page->GetMessage().ToUtf8(), "No Sub-picture Present");
  EXPECT_EQ(page->GetPropertyList()->GetShowLevel(), 1);
  // isVisibleTo asks whether the list would show if the page did, while isVisible below also needs
  // the page and the host on screen. SetUp has shown both.
  EXPECT_FALSE(page->GetPropertyList()->isVisibleTo(page));
  EXPECT_FALSE(page->GetPanel()->isVisible());
  for (int32_t id = 110; id <= 114; ++id) EXPECT_FALSE(page->GetButton(id)->isVisible()) << id;
  EXPECT_EQ(page->GetPanel()->GetRow()->GetSelectedCommand(), nullptr);
  EXPECT_EQ(page->GetObject(kDcsPageCommandClassId), nullptr);
  EXPECT_TRUE(page->AcceptsClass(100));
  EXPECT_TRUE(page->AcceptsClass(101));
  EXPECT_FALSE(page->AcceptsClass(102));
  facettetest::Grab(page, "dcs_page_empty");
}

TEST_F(DcsPage, ToolButtonsFollowTheRowThroughAnAddAndTheSelectionBecomesThePagesCommand) {
  page->SetEditObject(subPicture, kDcsPageSubPictureClassId, 0, true);
  EXPECT_FALSE(page->ShowsMessage());
  EXPECT_TRUE(page->GetPanel()->isVisible());
  EXPECT_TRUE(page->GetPropertyList()->isVisibleTo(page)) << "the display start's properties";
  // The position is mapped into the page's coordinates. The panel covers y 0 to 99, so 100 is the
  // first free line.
  EXPECT_GE(page->GetPropertyList()->mapTo(page, QPoint()).y(), 100) << "below the panel";
  EXPECT_EQ(page->GetObject(kDcsPageSubPictureClassId), subPicture);
  // Nothing has been selected yet, so the page falls back on the display start as its command.
  EXPECT_EQ(page->GetObject(kDcsPageCommandClassId), subPicture->GetDisplayStart());
  // The page is 770 wide and the panel leaves 64 at the right for the buttons, so it is 706 wide.
  // Button 112 starts at x 740 and ends at the page's edge.
  EXPECT_EQ(page->GetPanel()->geometry(), QRect(0, 0, 770 - 64, 100));
  EXPECT_EQ(page->GetButton(112)->geometry(), QRect(770 - 30, 25, 30, 25));
  EXPECT_EQ(Checked(), std::vector<int32_t>({110}));

  ClickAtCentre(page->GetButton(111));
  CNewDcsView* row = page->GetPanel()->GetRow();
  EXPECT_EQ(row->GetAddMode(), dcsrow::kModeFade);
  EXPECT_EQ(Checked(), std::vector<int32_t>({111}));

  // In fade mode a drag from x 60 to 150 adds a command. A result of 0 would mean that no drag
  // began, and the steps after it would prove nothing.
  ASSERT_NE(row->MouseDownDrag(QPoint(60, 20), true), 0);
  row->DragMove(QPoint(150, 20));
  EXPECT_TRUE(row->MouseUpDrag(QPoint(150, 20)));
  // One add uses up the mode: the row returns to selecting, and the buttons must follow without a
  // click.
  EXPECT_EQ(row->GetAddMode(), dcsrow::kModeSelect);
  EXPECT_EQ(Checked(), std::vector<int32_t>({110}));
  auto* fade = dynamic_cast<OSubPicDcs*>(
      subPicture->FindCommandAfter(subPicture->GetDisplayStart()->GetStartTimeToVideo()));
  ASSERT_NE(fade, nullptr);
  TZuzSwizzler<OSubPicDcs> keep(fade);
  EXPECT_TRUE(fade->IsInstanceOf(104));

  // TimeToX gives the fade's left edge, and 5 pixels more put the click inside it. Press and
  // release share one point, so this selects instead of dragging.
  const int32_t x = row->TimeToX(fade->GetStartTimeToVideo()) + 5;
  row->MouseDownDrag(QPoint(x, 20), true);
  row->MouseUpDrag(QPoint(x, 20));
  EXPECT_EQ(page->GetObject(kDcsPageCommandClassId), fade);
  facettetest::Grab(page, "dcs_page_fade");
}

// Both sub-picture pages show this page for their "Advanced Effects"
// aspect, handed the page's sub-picture.
TEST_F(DcsPage, TheSubPicturePagesShowItAsTheirAdvancedEffects) {
  // It is declared outside the loop so that it is there while both pages are made and deleted.
  editpagetest::InstalledSimulationUi installed;
  for (bool highlight : {false, true}) {
    CNewSubPicEditView* subPicPage =
        highlight ? CNewSubPicHighlightEditView::Create(&host) : CNewSubPicEditView::Create(&host);
    subPicPage->resize(770, 237);
    subPicPage->show();
    // The sub-picture is set before the aspect is chosen, so the page must hand it on to the
    // sub-view that the choice brings.
    subPicPage->SetEditObject(subPicture, kDcsPageSubPictureClassId, 0, true);
    QComboBox* aspects = subPicPage->GetSelectionList();
    // The entry is found by its text, so its place in either list does not matter. A missing entry
    // gives -1, which selects nothing.
    aspects->setCurrentIndex(aspects->findText(QStringLiteral("Advanced Effects")));
    auto* shown = dynamic_cast<CNewSubPicDcsEditView*>(subPicPage->GetSubView());
    ASSERT_NE(shown, nullptr) << highlight;
    EXPECT_EQ(shown->GetObject(kDcsPageSubPictureClassId), subPicture);
    EXPECT_TRUE(shown->GetPanel()->isVisible());
    if (!highlight) facettetest::Grab(subPicPage, "dcs_page_in_subpicture_page");
    delete subPicPage;
  }
}

}  // namespace
