// The "Parental Editor" on the offscreen platform over a project with
// title sets: a row per video space with the video manager first, the
// levels chosen kept while rows scroll out of view, the shown country's
// levels stored when another is chosen and on OK (read back from the
// video spaces), none on Cancel, Delete hiding the lists, Add refusing a
// country the scenario has and showing the first one added; and command
// 33058 of the scenario page in the main frame opening the editor on the
// page's project. With QM_GRAB_DIR the editor is saved as
// parental-editor.png there.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandIds.h"
#include "DvdTables.h"
#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OptionMenu.h"
#include "ParentalEditDlg.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProView.h"
#include "ScenarioEditorUiServices.h"
#include "ScenarioEditorViews.h"
#include "ScenarioModuleView.h"
#include "ScriptedAnswerer.h"
#include "ShellFrameFixture.h"
#include "dmTestProject.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

constexpr char16_t kUnitedStates[] = u"United States";

class ParentalEditorTest : public dmProjectTest {
 protected:
  // The project with that many title sets of one title and the table's
  // country (every video space at its level 1).
  void Build(int32_t titleSets) {
    database = NewFile();
    built = dmBuildProject(*database, titleSets, 1, 0);
    ASSERT_NE(Scenario()->AddParentalCountry(MString(kUnitedStates)), nullptr);
    ooObj::CommitDatabase(database.Get());
  }
  void TearDown() override {
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  // The video manager, then the title sets.
  std::vector<OVideoSpace*> Spaces() {
    std::vector<OVideoSpace*> spaces = {Scenario()->GetVideoManager()};
    for (int32_t n = 1; n <= Scenario()->CountVTS(); ++n) spaces.push_back(Scenario()->GetVTS(n));
    return spaces;
  }
  // Each video space's level (1 to 8) for the country; 0 without one.
  std::vector<int> StoredLevels(const char16_t* country) {
    std::vector<int> levels;
    for (OVideoSpace* space : Spaces()) {
      OParentalLevel* level = space->FindParentalLevel(MString(country));
      levels.push_back(level ? level->GetLevel() : 0);
    }
    return levels;
  }
  static std::vector<int> Shown(CParentalListWnd* levels) {
    std::vector<int> shown;
    for (int32_t i = 0; i < levels->GetVisibleRows(); ++i)
      shown.push_back(levels->GetLevelList(i)->GetSelection());
    return shown;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
};

// Three title sets give four rows, the video manager first, each with the
// country's eight levels (the reserved ones disabled); OK stores the
// levels chosen, Cancel none.
TEST_F(ParentalEditorTest, RowsForEveryVideoSpaceAndOkStoresTheirLevels) {
  ASSERT_NO_FATAL_FAILURE(Build(3));
  {
    CParentalEditDlg editor(database.Get());
    EXPECT_EQ(editor.windowTitle().toStdString(), "Parental Editor");
    EXPECT_TRUE(editor.Control(2)->isHidden());
    ASSERT_EQ(editor.GetCountryList()->count(), 1);
    EXPECT_EQ(editor.GetCountryList()->item(0)->text().toStdString(), "United States");
    EXPECT_EQ(editor.GetCountryList()->currentRow(), 0);
    CParentalListWnd* levels = editor.GetLevelWindow();
    EXPECT_EQ(levels->height() % CParentalListWnd::kRowHeight, 10);
    ASSERT_EQ(levels->GetRowCount(), 4);
    EXPECT_EQ(levels->GetVisibleRows(), 4);
    EXPECT_TRUE(levels->GetScrollBar()->isHidden());
    EXPECT_EQ(levels->GetRows()[0].space.Get(), Scenario()->GetVideoManager());
    for (int32_t n = 1; n <= 3; ++n)
      EXPECT_EQ(levels->GetRows()[size_t(n)].space.Get(), Scenario()->GetVTS(n));
    EXPECT_EQ(levels->GetCountryName().ToUtf8(), "United States");
    EXPECT_EQ(Shown(levels), (std::vector<int>{0, 0, 0, 0}));
    MOptionMenu* first = levels->GetLevelList(0);
    EXPECT_EQ(first->property("controlId").toInt(), kParentalFirstLevelList);
    EXPECT_EQ(first->x(), CParentalListWnd::kListLeft);
    ASSERT_EQ(first->count(), 8);
    for (int level = 0; level < 8; ++level) {
      EXPECT_EQ(first->itemText(level), ToQString(MString(UDvdParental::GetLevelName(kUnitedStates, level))));
      EXPECT_EQ(first->IsItemEnabled(level), !UDvdParental::IsReservedLevel(kUnitedStates, level)) << level;
    }
    levels->GetLevelList(0)->SetSelection(5);
    levels->GetLevelList(2)->SetSelection(3);
    editor.show();
    facettetest::Grab(&editor, "parental-editor");
    editor.reject();
  }
  EXPECT_EQ(StoredLevels(kUnitedStates), (std::vector<int>{1, 1, 1, 1}));
  {
    CParentalEditDlg editor(database.Get());
    CParentalListWnd* levels = editor.GetLevelWindow();
    levels->GetLevelList(0)->SetSelection(5);
    levels->GetLevelList(2)->SetSelection(3);
    levels->GetLevelList(3)->SetSelection(6);
    dynamic_cast<QPushButton*>(editor.Control(1))->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  }
  EXPECT_EQ(StoredLevels(kUnitedStates), (std::vector<int>{6, 1, 4, 7}));
  // The editor opened again shows what was stored.
  CParentalEditDlg again(database.Get());
  EXPECT_EQ(Shown(again.GetLevelWindow()), (std::vector<int>{5, 0, 3, 6}));
}

// Fifteen rows in a window of twelve: scrolling by line, page, thumb, top
// and bottom stays within 0 to 3, and the levels of rows scrolled out are
// kept and stored.
TEST_F(ParentalEditorTest, ScrollingKeepsTheLevelsOfRowsOutOfView) {
  ASSERT_NO_FATAL_FAILURE(Build(14));
  CParentalEditDlg editor(database.Get());
  CParentalListWnd* levels = editor.GetLevelWindow();
  ASSERT_EQ(levels->GetRowCount(), 15);
  ASSERT_EQ(levels->GetVisibleRows(), 12);
  EXPECT_FALSE(levels->GetScrollBar()->isHidden());
  EXPECT_EQ(levels->GetScrollBar()->maximum(), 3);
  levels->GetLevelList(0)->SetSelection(2);
  const struct {
    CParentalListWnd::ScrollCode code;
    int32_t thumb;
    int32_t first;
  } steps[] = {
      {CParentalListWnd::kLineUp, 0, 0},   {CParentalListWnd::kLineDown, 0, 1},
      {CParentalListWnd::kPageDown, 0, 3}, {CParentalListWnd::kPageUp, 0, 0},
      {CParentalListWnd::kThumb, 2, 2},    {CParentalListWnd::kThumb, 9, 3},
      {CParentalListWnd::kTop, 0, 0},      {CParentalListWnd::kBottom, 0, 3},
  };
  for (const auto& step : steps) {
    levels->OnVScroll(step.code, step.thumb);
    EXPECT_EQ(levels->GetFirstRow(), step.first) << step.code;
    EXPECT_EQ(levels->GetScrollBar()->value(), step.first);
  }
  // At the bottom list 0 shows row 3 and the last list the last row.
  levels->GetLevelList(11)->SetSelection(6);
  levels->OnVScroll(CParentalListWnd::kTop);
  EXPECT_EQ(levels->GetLevelList(0)->GetSelection(), 2);
  levels->GetScrollBar()->setValue(3);
  EXPECT_EQ(levels->GetFirstRow(), 3);
  EXPECT_EQ(levels->GetLevelList(11)->GetSelection(), 6);
  editor.accept();
  const std::vector<int> stored = StoredLevels(kUnitedStates);
  EXPECT_EQ(stored[0], 3);
  EXPECT_EQ(stored[14], 7);
  EXPECT_EQ(stored[7], 1);
}

// Choosing another country stores the levels of the one shown; Delete
// removes the selected country and hides the lists; Add refuses a
// country the scenario has and, into an empty list, selects and shows the
// new one.
TEST_F(ParentalEditorTest, CountriesChosenDeletedAndAdded) {
  ASSERT_NO_FATAL_FAILURE(Build(3));
  ASSERT_NE(Scenario()->AddParentalCountry(MString(u"Testland")), nullptr);
  CParentalEditDlg editor(database.Get());
  QListWidget* countries = editor.GetCountryList();
  CParentalListWnd* levels = editor.GetLevelWindow();
  ASSERT_EQ(countries->count(), 2);
  levels->GetLevelList(1)->SetSelection(2);
  countries->setCurrentRow(1);
  EXPECT_EQ(levels->GetCountryName().ToUtf8(), "Testland");
  EXPECT_EQ(StoredLevels(kUnitedStates), (std::vector<int>{1, 3, 1, 1}));

  // Delete: Testland leaves the scenario, the lists hide, nothing selected.
  dynamic_cast<QPushButton*>(editor.Control(kParentalDelete))->click();
  EXPECT_EQ(Scenario()->FindParentalCountry(MString(u"Testland")), nullptr);
  EXPECT_EQ(countries->count(), 1);
  EXPECT_EQ(countries->currentRow(), -1);
  EXPECT_TRUE(countries->selectedItems().isEmpty());
  EXPECT_TRUE(levels->GetCountryName().IsEmpty());
  for (int32_t i = 0; i < levels->GetVisibleRows(); ++i)
    EXPECT_TRUE(levels->GetLevelList(i)->isHidden()) << i;

  // Add "United States" again: refused with the text, nothing changes.
  const auto pickFirstCountry = [] {
    return AnswerModal<CCountryListDlg>("Select Language", [](CCountryListDlg* picker) {
      EXPECT_EQ(picker->windowTitle().toStdString(), "Select Language");
      EXPECT_EQ(picker->GetList()->count(), UDvdParental::GetCountryCount());
      EXPECT_EQ(picker->GetList()->currentRow(), 0);
      picker->accept();
    });
  };
  {
    ScriptedAnswerer answers;
    CModalAnswer picked = pickFirstCountry();
    editor.OnAdd();
    EXPECT_EQ(picked.Wait(), "");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Country(United States) already exists.");
  }
  EXPECT_EQ(countries->count(), 1);
  EXPECT_EQ(Scenario()->GetParentalList()->GetCount(), 1);

  // With the list empty, the country added is selected and shown.
  countries->setCurrentRow(0);
  dynamic_cast<QPushButton*>(editor.Control(kParentalDelete))->click();
  EXPECT_EQ(countries->count(), 0);
  CModalAnswer picked = pickFirstCountry();
  editor.OnAdd();
  EXPECT_EQ(picked.Wait(), "");
  ASSERT_EQ(countries->count(), 1);
  EXPECT_EQ(countries->currentRow(), 0);
  EXPECT_NE(Scenario()->FindParentalCountry(MString(kUnitedStates)), nullptr);
  EXPECT_EQ(levels->GetCountryName().ToUtf8(), "United States");
  EXPECT_FALSE(levels->GetLevelList(0)->isHidden());
  // Cancel in the picker adds nothing.
  CModalAnswer cancelled =
      AnswerModal<CCountryListDlg>("Select Language", [](CCountryListDlg* picker) { picker->reject(); });
  editor.OnAdd();
  EXPECT_EQ(cancelled.Wait(), "");
  EXPECT_EQ(countries->count(), 1);
  editor.reject();
}

// The main frame's scenario page runs 33058 as the editor over the
// page's project, the page its parent.
class ParentalEditorFrameTest : public ShellFrameTest {
 protected:
  void SetUp() override {
    ShellFrameTest::SetUp();
    ShellUiServices().moduleViews[size_t(EEditorPage::kScenario)] = CreateScenarioModuleView;
    ScenarioEditorUiServices().editParentalLevels = EditPageParentalLevels;
  }
};

TEST_F(ParentalEditorFrameTest, CommandOfTheScenarioPageOpensTheEditor) {
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  CQuillmarkPageView* pages = frame->GetView()->GetPageView();
  pages->GetTabs()->setCurrentIndex(int(EEditorPage::kScenario));
  QApplication::processEvents();
  CModuleView* page = pages->GetModuleView(EEditorPage::kScenario);
  ASSERT_NE(page, nullptr);
  CModalAnswer answer = AnswerModal<CParentalEditDlg>("Parental Editor", [&](CParentalEditDlg* editor) {
    EXPECT_EQ(editor->windowTitle().toStdString(), "Parental Editor");
    EXPECT_EQ(editor->GetDatabase(), doc->GetDatabase());
    EXPECT_EQ(editor->parentWidget(), page);
    editor->reject();
  });
  EXPECT_TRUE(doc->OnCommand(kCmdParentalEditor));
  EXPECT_EQ(answer.Wait(), "");
}

}  // namespace
