// The sub-picture colour and image pages and the highlight colour page:
// the table hidden without a sub-picture, bound to the designer's palette
// and bound again on 50427, the highlight play reaching the highlight
// table, and both sub-picture tabs building these pages for their
// "Colors" and "Image" aspects. A picture of the highlight colour page
// (QM_GRAB_DIR).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "ColorTableView.h"
#include "DisplayColorView.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewObjectEditPage.h"
#include "NewSubPicColorEditView.h"
#include "NewSubPicEditView.h"
#include "NewTrackDesigner.h"
#include "Scroller.h"
#include "SimTrackTest.h"
#include "StyledEdit.h"
#include "TransColorView.h"

#include "OColorPalette.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

namespace {

// A designer whose sub-picture, palette and highlight play a test sets.
class CpgDesigner : public simtest::CRecordingDesigner {
 public:
  // Answers from the three public pointers at the moment of the call, so a test can swap an object
  // between two messages. The ids are 100 for the sub-picture, 121 for the palette and 136 for the
  // highlight play. Every other class reads as absent, and the second argument plays no part.
  ooObj* GetContentObject(int32_t classId, int32_t) override {
    if (classId == 100) return subPicture;
    if (classId == 121) return palette;
    if (classId == 136) return highlight;
    return nullptr;
  }
  // Setting one of the pointers tells nobody. A test sends the matching message through here
  // afterwards, so it can check the state before and after it.
  void Announce(int32_t message) { Broadcast(message); }

  // These pointers are borrowed: the class never deletes them, and null means that the designer
  // has no such object.
  ooObj* subPicture = nullptr;
  ooObj* palette = nullptr;
  ooObj* highlight = nullptr;
};

// The palette every row's display cell shows; null when the rows differ.
OColorPalette* CpgRowPalette(CSubPicColorView* table) {
  // Row 0 is the reference and the loop compares the others with it from row 1. Null therefore has
  // two meanings: the rows differ, or they agree on having no palette.
  OColorPalette* shown = table->GetRow(0)->GetDisplayCell()->GetPalette();
  for (int32_t row = 1; row < CSubPicColorView::kRowCount; ++row)
    if (table->GetRow(row)->GetDisplayCell()->GetPalette() != shown) return nullptr;
  return shown;
}

// The fixture lays a sub-picture over 0 to 90 and a highlight over 0 to 30 on one track. Time 10
// thus has both, while time 45 has the sub-picture alone.
class ColorPages : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Main", 90, 30);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    subPicture = Asset();
    Play(stream, kOSubPicPlayClassId, At(0), subPicture, Origin(), At(90));
    OHighlightStream* highlights = dmReachHighlightStream(track);
    // A fatal failure here makes gtest skip the test body but still run TearDown. The page is then
    // still null, which delete accepts.
    ASSERT_NE(highlights, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(0), nullptr, At(0), At(30)));
    ASSERT_NE(highlight, nullptr);
    palette = OColorPalette::GetDefaultPalette(database.Get());
    ASSERT_NE(palette, nullptr);
    host.resize(800, 400);
    page = CNewObjectEditPage::Create(&host, false);
    page->resize(800, 400);
    host.show();
  }
  // The page goes before the fixture's members are destroyed, so the host and the designer it was
  // given are still there.
  void TearDown() override { delete page; }

  static CTimecode Origin() { return CTimecode(1, 0, 0, 0, kFrameType30); }

  OSubPic* Asset() {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    PlaceHolderSpan(made, kResolutionNTSC, kNonDrop);
    return made;
  }

  editpagetest::ProfileFolder profileFile;
  simtest::CNoPlayers noPlayers;
  CNewTrackDesigner designer;
  editpagetest::InstalledSimulationUi installed;
  QWidget host;
  CNewObjectEditPage* page = nullptr;
  OVideoTrack* track = nullptr;
  OSubPic* subPicture = nullptr;
  OHighlightPlay* highlight = nullptr;
  OColorPalette* palette = nullptr;
};

TEST_F(ColorPages, TheColorTableShowsOnlyWithASubPictureAndFollowsTheDesignersPalette) {
  CNewSubPicColorEditView* view = CNewSubPicColorEditView::Create(&host);
  view->resize(500, 240);
  view->show();
  CSubPicColorView* table = view->GetColorTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(view->GetScroller()->GetView(), table);
  // The plain page must not build the highlight's table. GetColorTable returns the common type, so
  // only the cast can tell the two apart.
  EXPECT_EQ(dynamic_cast<CHighlightColorView*>(table), nullptr);
  view->SetEditObject(nullptr, 100, 0, true);
  EXPECT_TRUE(table->isHidden());
  EXPECT_TRUE(view->ShowsMessage());

  // No designer: the rows show the sub-picture without a palette.
  view->SetEditObject(subPicture, 100, 0, true);
  EXPECT_FALSE(table->isHidden());
  EXPECT_EQ(table->GetSubPicture(), subPicture);
  EXPECT_EQ(table->GetRow(0)->GetSlotTitle().ToUtf8(), "E2(Color 1)");
  // Row numbers are not slot numbers: row 3 shows slot 0.
  EXPECT_EQ(table->GetRow(3)->GetSlot(), 0);
  EXPECT_EQ(CpgRowPalette(table), nullptr);
  EXPECT_TRUE(table->GetRow(0)->GetDisplayCell()->isHidden());
  EXPECT_EQ(table->geometry().size(), view->GetViewRect().size()) << "the table fills the page";

  // The designer's palette arrives with its 50427.
  CpgDesigner palettes;
  view->SetDesigner(&palettes);
  // The palette is set after SetDesigner and without a message, so the rows must still show none.
  // The view asks the designer again when 50427 arrives.
  palettes.palette = palette;
  EXPECT_EQ(CpgRowPalette(table), nullptr);
  palettes.Announce(50427);
  EXPECT_EQ(CpgRowPalette(table), palette);
  EXPECT_FALSE(table->GetRow(0)->GetDisplayCell()->isHidden());

  view->SetEditObject(nullptr, 100, 0, true);
  EXPECT_TRUE(table->isHidden());
  // The view is deleted by hand while the local designer still exists, as that one is destroyed
  // only at the end of the scope.
  delete view;
}

TEST_F(ColorPages, TheHighlightColorPageGetsTheHighlightPlayAndDropsItWhenItGoes) {
  CNewHighlightColorEditView* view = CNewHighlightColorEditView::Create(&host);
  view->resize(500, 240);
  view->show();
  // The cast is needed to reach the highlight and the colour index list, which the test reads
  // through the highlight's own table type.
  auto* table = dynamic_cast<CHighlightColorView*>(view->GetColorTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size(), QSize(view->GetViewRect().size()));

  CpgDesigner designed;
  designed.subPicture = subPicture;
  designed.palette = palette;
  designed.highlight = highlight;
  view->SetDesigner(&designed);
  // 50422 is sent twice in this test, first with a highlight play and then with none. The page has
  // to follow the designer's answer both times.
  designed.Announce(50422);
  // This page holds two objects at once, the highlight play under 136 and the sub-picture under
  // 100.
  EXPECT_TRUE(view->AcceptsClass(136));
  EXPECT_TRUE(view->AcceptsClass(100));
  EXPECT_EQ(view->GetObject(136), highlight);
  EXPECT_EQ(table->GetHighlight(), highlight);
  EXPECT_EQ(table->GetSubPicture(), subPicture);
  EXPECT_FALSE(table->GetColorIndexCombo()->isHidden());
  EXPECT_EQ(CpgRowPalette(table), palette);

  // Only the highlight is withdrawn. The designer still answers for the sub-picture, so the index
  // list disappears and the table stays.
  designed.highlight = nullptr;
  designed.Announce(50422);
  EXPECT_EQ(table->GetHighlight(), nullptr);
  EXPECT_TRUE(table->GetColorIndexCombo()->isHidden());
  EXPECT_FALSE(table->isHidden()) << "the sub-picture is still there";
  delete view;
}

// The track designer's "Subpicture and Highlight" tab shows the highlight
// colour page under "Colors"; the data designer's "Subpicture" tab the
// sub-picture's colour table under "Colors" and the image page under
// "Image".
TEST_F(ColorPages, TheSubPictureTabsBuildTheColorAndImagePages) {
  // The stored selection must be in place before the pages are built, since the test never picks
  // "Colors" itself on either tab.
  editpagetest::ProfileFolder::Store(u"Untitled", u"Selection", u"Colors");
  designer.SetContent(track);
  // Time 10 lies inside the highlight's 0 to 30, so the tab has a highlight play to show.
  designer.SetTime(At(10), false);
  page->SetDesigner(&designer);
  page->ShowTab(MString(u"Subpicture and Highlight"), MString());
  auto* highlightPage = dynamic_cast<CNewSubPicHighlightEditView*>(page->GetView());
  ASSERT_NE(highlightPage, nullptr);
  auto* colors = dynamic_cast<CNewHighlightColorEditView*>(highlightPage->GetSubView());
  ASSERT_NE(colors, nullptr);
  auto* table = dynamic_cast<CHighlightColorView*>(colors->GetColorTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetHighlight(), highlight);
  EXPECT_EQ(table->GetSubPicture(), subPicture);
  EXPECT_FALSE(table->isHidden());
  // This compares with the real designer's own palette, not with the fixture's default one.
  EXPECT_EQ(CpgRowPalette(table), designer.GetColorPalette());
  // The list index is the set number, so choosing index 1 gives set 1.
  table->GetColorIndexCombo()->setCurrentIndex(1);
  EXPECT_EQ(table->GetChosenSet(), 1);
  facettetest::Grab(page, "highlight-color-page");

  // Past the highlight: the table drops it.
  designer.SetTime(At(45), false);
  // 45 is beyond the highlight's end at 30 but within the sub-picture's 90. Moving the designer's
  // time is enough; the test does not touch the page.
  EXPECT_EQ(table->GetHighlight(), nullptr);
  EXPECT_TRUE(table->GetColorIndexCombo()->isHidden());

  // The data designer's sub-picture page, still on "Colors".
  CpgDesigner data;
  data.subPicture = subPicture;
  data.palette = palette;
  CNewSubPicEditView* subPicPage = CNewSubPicEditView::Create(&host);
  subPicPage->SetDesigner(&data);
  // This page stands alone, outside the edit page, so the test calls Update itself once the
  // designer is set.
  subPicPage->Update(nullptr);
  EXPECT_EQ(subPicPage->GetSelectionList()->currentText().toStdString(), "Colors");
  auto* subPicColors = dynamic_cast<CNewSubPicColorEditView*>(subPicPage->GetSubView());
  ASSERT_NE(subPicColors, nullptr);
  // The cast above would also accept a page derived from the plain one, so this rules out the
  // highlight's page.
  EXPECT_EQ(dynamic_cast<CNewHighlightColorEditView*>(subPicColors), nullptr);
  EXPECT_EQ(subPicColors->GetColorTable()->GetSubPicture(), subPicture);
  EXPECT_EQ(CpgRowPalette(subPicColors->GetColorTable()), palette);
  EXPECT_FALSE(subPicColors->GetColorTable()->isHidden());

  // Index 0 is the image aspect. The sub-view is fetched again afterwards because the choice puts
  // another page in its place.
  subPicPage->GetSelectionList()->setCurrentIndex(0);
  auto* image = dynamic_cast<CNewSubPicDesignEditView*>(subPicPage->GetSubView());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetObject(100), subPicture);
  EXPECT_FALSE(image->ShowsMessage());
  ASSERT_NE(image->GetStyledEdit(), nullptr);
  // The edit field exists and has its 200 by 100 place, yet it stays hidden even with a
  // sub-picture present.
  EXPECT_TRUE(image->GetStyledEdit()->isHidden());
  EXPECT_EQ(image->GetStyledEdit()->geometry(), QRect(0, 0, 200, 100));
  // The sub-picture is taken from the inner page alone, which must then show its own message.
  image->SetEditObject(nullptr, 100, 0, true);
  EXPECT_TRUE(image->ShowsMessage());
  EXPECT_EQ(image->GetMessage().ToUtf8(), "No Sub-picture Present");
  delete subPicPage;
}

}  // namespace
