// The multi-story wizard on Qt's offscreen platform over a video track of
// three scenes whose second has story scenes: its pages, the choices they
// store (by story stream number, whatever the story scene list's order),
// the summary of the last page, and the story selection it answers for the
// ask-the-user service (Finish hands the choices over, Cancel nothing);
// and a picture of each page (QM_GRAB_DIR).
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"
#include "MultiStoryWizard.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoTrack.h"
#include "ScriptedAnswerer.h"
#include "dmTrackTest.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

class MultiStoryWizardTest : public dmTrackTest {
 protected:
  // "Opening", "Duel" (with "Duel - win" on story stream 2, then "Duel -
  // lose" on stream 1, in that list order) and "Ending".
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening");
    duel = dmAddScene(track, CTimecode(0, 0, 10, 0, kFrameType30), u"Duel");
    dmAddScene(track, CTimecode(0, 0, 20, 0, kFrameType30), u"Ending");
    OStory* one = dmAddStory(track, 1);
    OStory* two = dmAddStory(track, 2);
    dmAddStoryScene(duel, two, u"Duel - win");
    dmAddStoryScene(duel, one, u"Duel - lose");
  }
  static std::vector<std::string> Entries(QListWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
    return texts;
  }
  static std::string Summary(CMultiStoryWizard& wizard) {
    return wizard.GetFinishPage()->GetEdit()->toPlainText().toStdString();
  }

  // Once the next modal wizard runs: the last entry of its scene page
  // ("Duel - lose", story stream 1) chosen, Next, then Finish or Cancel.
  static CModalAnswer ChooseLastEntryOfNextWizard(bool finish) {
    return AnswerModal<CMultiStoryWizard>("Multi Story Wizard", [finish](CMultiStoryWizard* wizard) {
      wizard->GetScenePages()[0]->GetList()->setCurrentRow(2);
      wizard->next();
      if (finish)
        wizard->button(QWizard::FinishButton)->click();
      else
        wizard->reject();
    });
  }

  OVideoTrack* track = nullptr;
  OScene* duel = nullptr;
};

TEST_F(MultiStoryWizardTest, OnePageForTheSceneWithStoriesThenTheSummary) {
  CMultiStoryWizard wizard;
  wizard.Init(track);
  EXPECT_EQ(wizard.windowTitle().toStdString(), "Wizard");
  ASSERT_EQ(wizard.GetScenePages().size(), 1u);
  ASSERT_NE(wizard.GetFinishPage(), nullptr);
  EXPECT_EQ(wizard.GetSelection(), (dmStorySelection{0, 0, 0}));
  CMultiStoryWizardStep1* page = wizard.GetScenePages()[0];
  EXPECT_EQ(page->GetScene(), duel);

  wizard.show();
  EXPECT_EQ(wizard.currentPage(), page);
  EXPECT_EQ(page->windowTitle().toStdString(), "Multi Story Wizard");
  EXPECT_EQ(Entries(page->GetList()), (std::vector<std::string>{"Duel", "Duel - win", "Duel - lose"}));
  EXPECT_EQ(page->GetList()->currentRow(), 0);
  facettetest::Grab(&wizard, "multi-story-scene");

  // Next without a change keeps the scene itself.
  wizard.next();
  EXPECT_EQ(wizard.currentPage(), wizard.GetFinishPage());
  EXPECT_EQ(wizard.GetSelection(), (dmStorySelection{0, 0, 0}));
  EXPECT_EQ(Summary(wizard), "1.  Opening\n2.  Duel\n3.  Ending\n");
  EXPECT_TRUE(wizard.GetFinishPage()->GetEdit()->isReadOnly());
  facettetest::Grab(&wizard, "multi-story-finish");
  wizard.hide();
}

// The list shows the story scenes in list order (stream 2, then 1): the
// entry chosen is stored as its own stream number, and shown again as the
// same entry when the page comes back.
TEST_F(MultiStoryWizardTest, TheChosenEntryIsStoredAsItsStoryStreamNumber) {
  const struct {
    int row;
    uint16_t choice;
    const char* line;
  } rows[] = {{1, 2, "2.  Duel - win"}, {2, 1, "2.  Duel - lose"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    CMultiStoryWizard wizard;
    wizard.Init(track);
    wizard.show();
    CMultiStoryWizardStep1* page = wizard.GetScenePages()[0];
    page->GetList()->setCurrentRow(row.row);
    wizard.next();
    EXPECT_EQ(wizard.GetSelection(), (dmStorySelection{0, row.choice, 0}));
    EXPECT_NE(Summary(wizard).find(row.line), std::string::npos) << Summary(wizard);
    wizard.back();
    EXPECT_EQ(page->GetList()->currentRow(), row.row);
    wizard.hide();
  }
}

TEST_F(MultiStoryWizardTest, ATrackWithoutStoryScenesHasNothingToAsk) {
  auto* plain = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Plain"));
  dmAddScene(plain, CTimecode(0, 0, 0, 0, kFrameType30), u"Only");
  CMultiStoryWizard wizard;
  wizard.Init(plain);
  EXPECT_TRUE(wizard.GetScenePages().empty());
  EXPECT_EQ(wizard.GetFinishPage(), nullptr);
  EXPECT_EQ(wizard.DoModal(), CMultiStoryWizard::kCancelResult);
}

// The story selection of the ask-the-user service, answered by the wizard
// in front of a scripted answerer: Finish hands the choices over, Cancel
// leaves the caller's numbers alone; other questions, and a story
// selection without its track, go on to the answerer behind.
TEST_F(MultiStoryWizardTest, TheWizardAnswersTheStorySelection) {
  ScriptedAnswerer behind;
  behind.Stories({7, 7, 7});
  CMultiStoryAnswerer answerer(&behind);
  IAskUserAnswerer* previous = CAskUser::SetAnswerer(&answerer);
  for (const bool finish : {true, false}) {
    SCOPED_TRACE(finish ? "finish" : "cancel");
    CModalAnswer answer = ChooseLastEntryOfNextWizard(finish);
    std::vector<uint16_t> stories = {9};
    EXPECT_EQ(CAskUser::ChooseStories(MString(u"Feature"), 3, stories, std::any(static_cast<OTrack*>(track))),
              finish);
    EXPECT_EQ(answer.Wait(), "");
    EXPECT_EQ(stories, finish ? (std::vector<uint16_t>{0, 1, 0}) : (std::vector<uint16_t>{9}));
  }
  EXPECT_TRUE(behind.asked.empty());
  std::vector<uint16_t> stories;
  EXPECT_TRUE(CAskUser::ChooseStories(MString(u"Feature"), 3, stories));
  EXPECT_EQ(stories, (std::vector<uint16_t>{7, 7, 7}));
  EXPECT_EQ(behind.asked.size(), 1u);
  CAskUser::SetAnswerer(previous);
}

// The track dropped on a title asks the wizard: Cancel builds nothing,
// Finish builds the chain whose second program plays the chosen version.
TEST_F(MultiStoryWizardTest, ADroppedTrackIsBuiltOnlyAfterFinish) {
  OVTS* set = OVTS::GetVTSByNumber(database.Get(), 1);
  ASSERT_NE(set, nullptr);
  OTitle* title = set->GetTitle(1);
  ASSERT_NE(title, nullptr);
  CMultiStoryAnswerer answerer(nullptr);
  IAskUserAnswerer* previous = CAskUser::SetAnswerer(&answerer);
  for (const bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finish" : "cancel");
    CModalAnswer answer = ChooseLastEntryOfNextWizard(finish);
    EXPECT_EQ(title->DropObject(track), finish);
    EXPECT_EQ(answer.Wait(), "");
    EXPECT_EQ(title->GetChildCount(), finish ? 1 : 0);
  }
  CAskUser::SetAnswerer(previous);
  auto* chain = dynamic_cast<OPGC*>(title->GetChildAt(0));
  ASSERT_NE(chain, nullptr);
  OProgram* second = chain->GetProgramByNumber(2);
  ASSERT_NE(second, nullptr);
  OCell* cell = second->GetFirstCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(dmNameOrEmpty(cell->GetLinkedScene()).ToUtf8(), "Duel - lose");
}

}  // namespace
