// The navigation command tabs over a small project, with the scenario
// editor's real command list views as their editors: a title's program
// chain (pre, post and cell commands) and menus of every domain kind with
// a highlight of two buttons. Which list the editor shows and with what
// count of the others, what is stored before what is loaded, the chain's
// and the menu's changes made elsewhere, saving on "Update Links" and on
// detaching (and never for objects outside a database), the commands as
// read from the project file again, and the scenario designer's tabs made
// through the registered views.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "EditPageTestRig.h"
#include "CmdWidgets.h"
#include "MultiCmdView.h"
#include "NewCommandEditViews.h"
#include "NewObjectEditPage.h"
#include "NewScenarioDesigner.h"
#include "SimTrackTest.h"
#include "SingleCmdView.h"

#include "CommandKinds.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OButton.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "ooList.h"

namespace {

using NcvWord = std::array<uint8_t, 8>;

// `count` commands "mov GPRM(n % 16) = base + n", each of its own.
void NcvFill(C_NVCommandList& list, int32_t count, int32_t base) {
  // Callers reuse one list object for several fills, so it is emptied first; otherwise the earlier
  // commands would stay in front of the new ones.
  list.DeleteAll();
  for (int32_t n = 0; n < count; ++n) {
    C_NVCommand command;
    // With count 3 and base 500 this gives GPRM0 = 500, GPRM1 = 501 and GPRM2 = 502. From n = 16
    // on the register number starts again at 0, but the value goes on rising, so the commands of
    // one fill still differ from each other.
    command.Set_CMD_SET(SET_MOV, n % 16, PARAM_IMMEDIATE, base + n);
    list.AddList(command);
  }
}

// Turns a list into its eight-byte DVD words, copied into arrays that compare by value, so two
// lists can be checked with one EXPECT_EQ for number, order and content.
std::vector<NcvWord> NcvWords(C_NVCommandList& list) {
  std::vector<NcvWord> words;
  for (int32_t i = 0; i < list.GetCommandNum(); ++i) {
    const uint8_t* bytes = list.GetAt(i)->ConvertToDVD();
    NcvWord word{};
    std::copy(bytes, bytes + 8, word.begin());
    words.push_back(word);
  }
  return words;
}

// The expected words come from the same filler as the test's input, so a test names a list just by
// its count and base. A count of 0 gives no words.
std::vector<NcvWord> NcvWords(int32_t count, int32_t base) {
  C_NVCommandList list;
  NcvFill(list, count, base);
  return NcvWords(list);
}

// What the editor holds (its form taken in first).
std::vector<NcvWord> NcvEditorWords(CMultiCmdView* editor) {
  C_NVCommandList list;
  editor->GetCommands(list);
  return NcvWords(list);
}

class NcvViews : public CSimTrackTest {
 protected:
  void SetUp() override {
    // The base has to be set up first, because the scenario is looked up in its database right
    // after.
    CSimTrackTest::SetUp();
    host.resize(780, 500);
    scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    set = dmAt<OVTS>(scenario->GetVTSList(), 0);
    ASSERT_NE(set, nullptr);
    title = dmAt<ODomain>(set->GetTitleList(), 0);
    ASSERT_NE(title, nullptr);
    // The tests' edits go to this chain, the first in the title's list; the test that reopens the
    // project finds it again by that position.
    chain = dmBuildPGC(title, u"Movie", {{1}});
    ASSERT_NE(chain, nullptr);
  }

  // Sets the chain's three lists.
  void Lists(int32_t pre, int32_t post, int32_t cell) {
    // The bases 100, 200 and 300 lie far enough apart for the counts used here: even 100
    // pre-commands end at the value 199. A word therefore tells which of the three lists it came
    // from.
    C_NVCommandList list;
    NcvFill(list, pre, 100);
    chain->SetPreCommands(list, false);
    NcvFill(list, post, 200);
    chain->SetPostCommands(list, false);
    NcvFill(list, cell, 300);
    chain->SetCellCommands(list, false);
  }

  // The caller owns the returned view and has to delete it while host still lives. The tests do so
  // with a unique_ptr in the test body, which goes before the fixture's members.
  CNewPGCCommandEditView* ChainView(OPGCAbstract* shown) {
    auto* view = CNewPGCCommandEditView::Create(&host);
    view->SetEditObject(shown, kOPGCAbstractClassId, 0, true);
    return view;
  }

  // A program chain of the domain with one cell holding a menu linked to a
  // new highlight play of two buttons.
  OMenu* MenuIn(ODomain* domain, const std::u16string& name) {
    OPGC* menus = dmBuildPGC(domain, name, {{1}});
    // The chain's first child is its program and that one's first child is the cell, which is
    // where the menu has to hang.
    auto* cell = dynamic_cast<OCell*>(menus->GetChildAt(0)->GetChildAt(0));
    TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOHighlightPlayClassId));
    auto* play = dynamic_cast<OHighlightPlay*>(made.Get());
    ooObj::InsertIntoDatabase(database.Get(), play);
    // The local reference ends with this function, so the fixture keeps one of its own to the
    // highlight play, and to both buttons below.
    kept.push_back(made);
    for (int n = 0; n < 2; ++n) kept.emplace_back(play->CreateButton(nullptr));
    OMenu* menu = dmAppendMenu(cell, name + u"-menu");
    // An EXPECT and not an ASSERT, since gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns a menu.
    EXPECT_TRUE(menu->SetLinkedHighlight(play, true));
    return menu;
  }

  static void Choose(QComboBox* choice, int index) {
    // Qt sends activated only when a user picks an entry, not when the index is set by code, so
    // the signal is emitted by hand after the index is in place.
    choice->setCurrentIndex(index);
    emit choice->activated(index);
  }

  QWidget host;
  // Plain pointers into the open project. A test that closes the project has to clear them first
  // and look the objects up again afterwards.
  OScenario* scenario = nullptr;
  OVTS* set = nullptr;
  ODomain* title = nullptr;
  OPGC* chain = nullptr;
};

TEST_F(NcvViews, TheChosenListIsLoadedWithTheCountOfTheOtherTwo) {
  // Six commands in all, so the editor should count 4 others beside the pre list, 5 beside the
  // post list and 3 beside the cell list.
  Lists(2, 1, 3);
  std::unique_ptr<CNewPGCCommandEditView> view(ChainView(chain));
  CPGCMultiCmdView* editor = view->GetEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(view->GetChoice(), nullptr);
  EXPECT_EQ(view->GetChoice()->property("controlId").toInt(), 1);
  EXPECT_EQ(editor->GetSingleView()->GetDomain(), chain->GetDomainKind());
  EXPECT_EQ(chain->GetDomainKind(), kCmdDomainTitle);
  // Names are exact; any other keeps the choice and shows it again.
  const struct {
    const char16_t* name;
    int32_t shown;
    int32_t place;
    int32_t count;
    int32_t base;
    int32_t others;
  } kSteps[] = {
      {u"", 0, kCmdPlacePre, 2, 100, 4},      {u"Post", 1, kCmdPlacePost, 1, 200, 5},
      {u"post", 1, kCmdPlacePost, 1, 200, 5}, {u"Cell", 2, kCmdPlaceCell, 3, 300, 3},
      {u"CELL", 2, kCmdPlaceCell, 3, 300, 3}, {u"Pre", 0, kCmdPlacePre, 2, 100, 4},
      {u"pre ", 0, kCmdPlacePre, 2, 100, 4},
  };
  // The steps run on one view, so their order matters: a name that does not match is expected to
  // show what the step before it left. The first step has no name and checks what the view shows
  // before any selection.
  for (const auto& step : kSteps) {
    SCOPED_TRACE(MString(step.name).ToUtf8());
    if (*step.name) view->Select(MString(step.name));
    EXPECT_EQ(view->GetShownList(), step.shown);
    EXPECT_EQ(view->GetChoice()->currentIndex(), step.shown);
    EXPECT_EQ(editor->GetSingleView()->GetPlace(), step.place);
    EXPECT_EQ(NcvEditorWords(editor), NcvWords(step.count, step.base));
    EXPECT_EQ(editor->GetOtherCommandCount(), step.others);
  }
}

// Follows an edit from the editor into the view's own copy of the list and back. The view holds
// its three lists apart from the chain, which is why the chain can still have the old commands
// while the view has the new ones.
TEST_F(NcvViews, SwitchingListsStoresTheShownOneFirst) {
  Lists(2, 1, 1);
  std::unique_ptr<CNewPGCCommandEditView> view(ChainView(chain));
  CPGCMultiCmdView* editor = view->GetEditor();
  C_NVCommandList edited;
  NcvFill(edited, 3, 500);
  editor->SetCommands(edited);
  Choose(view->GetChoice(), CNewPGCCommandEditView::kListCell);
  EXPECT_EQ(NcvWords(view->GetList(CNewPGCCommandEditView::kListPre)), NcvWords(3, 500));
  EXPECT_EQ(NcvEditorWords(editor), NcvWords(1, 300));
  // The 3 edited pre-commands and the 1 post command. Counting the chain's old 2 pre-commands
  // instead would give 3, so this also shows that the edit was stored before the count was made.
  EXPECT_EQ(editor->GetOtherCommandCount(), 4);
  // Nothing reaches the chain before a save.
  C_NVCommandList stored;
  chain->GetPreCommands(stored);
  EXPECT_EQ(NcvWords(stored), NcvWords(2, 100));
  // Going back has to load the view's copy; loading from the chain would bring back the 2 old
  // commands and lose the edit.
  Choose(view->GetChoice(), CNewPGCCommandEditView::kListPre);
  EXPECT_EQ(NcvEditorWords(editor), NcvWords(3, 500));
}

TEST_F(NcvViews, TheOtherCountOfAFullChainLetsTheEditorKeepTheLimit) {
  Lists(100, 20, 0);
  std::unique_ptr<CNewPGCCommandEditView> view(ChainView(chain));
  view->Select(MString(u"Cell"));
  // 100 pre-commands and 20 post commands. A DVD program chain holds at most 128 commands over its
  // three lists, so the editor needs this number to know how many the cell list can still take.
  EXPECT_EQ(view->GetEditor()->GetOtherCommandCount(), 120);
  EXPECT_EQ(NcvEditorWords(view->GetEditor()).size(), 0u);
}

TEST_F(NcvViews, ChangesMadeElsewhereRefillOnlyTheirList) {
  Lists(2, 1, 1);
  std::unique_ptr<CNewPGCCommandEditView> view(ChainView(chain));
  CPGCMultiCmdView* editor = view->GetEditor();
  C_NVCommandList other;
  NcvFill(other, 4, 700);
  // Set on the chain directly, behind the view's back: the view has to take the new cell list into
  // its copy while the editor goes on showing the pre list.
  chain->SetCellCommands(other, false);
  EXPECT_EQ(NcvWords(view->GetList(CNewPGCCommandEditView::kListCell)), NcvWords(4, 700));
  EXPECT_EQ(view->GetShownList(), CNewPGCCommandEditView::kListPre);
  EXPECT_EQ(NcvEditorWords(editor), NcvWords(2, 100));
  // The shown list is loaded again, with the new count of the others.
  NcvFill(other, 5, 800);
  chain->SetPreCommands(other, false);
  EXPECT_EQ(NcvEditorWords(editor), NcvWords(5, 800));
  // 1 post command and the 4 cell commands set above; with the cell list from before that change
  // it would be 2.
  EXPECT_EQ(editor->GetOtherCommandCount(), 5);
}

TEST_F(NcvViews, SavedCommandsAreThoseOfTheProjectFileAgain) {
  Lists(1, 1, 1);
  {
    // The view lives in a block of its own so that it is gone before the project's objects are
    // released and the file is closed.
    std::unique_ptr<CNewPGCCommandEditView> view(ChainView(chain));
    CPGCMultiCmdView* editor = view->GetEditor();
    C_NVCommandList edited;
    NcvFill(edited, 3, 40);
    editor->SetCommands(edited);
    editor->GetUpdateButton()->click();
    C_NVCommandList stored;
    chain->GetPreCommands(stored);
    EXPECT_EQ(NcvWords(stored), NcvWords(3, 40));
    // Detaching saves the list shown then.
    view->Select(MString(u"Post"));
    NcvFill(edited, 2, 60);
    editor->SetCommands(edited);
    // No click on the update button here: the 2 post commands reach the chain through the
    // detaching alone, while the pre list was saved by the click above.
    view->BeforeDetach();
  }
  // The fixture lets go of the project's objects before the file is closed, so that nothing here
  // refers to them once their database is gone.
  chain = nullptr;
  title = nullptr;
  set = nullptr;
  scenario = nullptr;
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  ASSERT_TRUE(database);
  OScenario* reopened = OScenario::GetScenario(database.Get(), false);
  ASSERT_NE(reopened, nullptr);
  auto* again =
      dmAt<OPGC>(dmAt<ODomain>(dmAt<OVTS>(reopened->GetVTSList(), 0)->GetTitleList(), 0)->GetPGCList(), 0);
  ASSERT_NE(again, nullptr);
  // Holds a reference to the chain while its lists are read.
  const TZuzSwizzler<ooObj> held(again);
  C_NVCommandList pre, post, cell;
  again->GetPreCommands(pre);
  again->GetPostCommands(post);
  again->GetCellCommands(cell);
  // The three lists show three ways: pre saved by the button, post saved on detaching, and cell
  // left as Lists set it, since saving must not disturb a list that was not edited.
  EXPECT_EQ(NcvWords(pre), NcvWords(3, 40));
  EXPECT_EQ(NcvWords(post), NcvWords(2, 60));
  EXPECT_EQ(NcvWords(cell), NcvWords(1, 300));
}

TEST_F(NcvViews, ObjectsOutsideADatabaseAreNeverWritten) {
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOPGCClassId));
  auto* looseChain = dynamic_cast<OPGC*>(loose.Get());
  ASSERT_NE(looseChain, nullptr);
  // The precondition of the whole test: without a database both ways of saving, the button and the
  // detaching, have to leave the chain's empty list as it is.
  ASSERT_EQ(looseChain->GetDatabase(), nullptr);
  std::unique_ptr<CNewPGCCommandEditView> view(ChainView(looseChain));
  C_NVCommandList edited;
  NcvFill(edited, 2, 10);
  view->GetEditor()->SetCommands(edited);
  view->GetEditor()->GetUpdateButton()->click();
  view->BeforeDetach();
  C_NVCommandList stored;
  looseChain->GetPreCommands(stored);
  EXPECT_EQ(stored.GetCommandNum(), 0);
}

TEST_F(NcvViews, AMenuViewKeepsTheEditorsDomainForOtherKinds) {
  // A first-play chain holds no cells, so no menu is of kind 8 here; a
  // menu in a chain of no domain (kind 0) stands for every kind besides
  // 1, 2 and 4.
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOPGCClassId));
  auto* looseChain = dynamic_cast<OPGC*>(loose.Get());
  ASSERT_NE(looseChain, nullptr);
  // In the database but in no domain, so the menu's kind is 0. Its program and cell are added by
  // hand because dmBuildPGC is given a domain to build in.
  ooObj::InsertIntoDatabase(database.Get(), looseChain);
  dmAppendCell(dmAppendProgram(looseChain, u"loose-pg")->GetCellList(), u"loose-cell");
  OMenu* otherMenu =
      dmAppendMenu(dynamic_cast<OCell*>(looseChain->GetChildAt(0)->GetChildAt(0)), u"loose-menu");
  const struct {
    const char* name;
    OMenu* menu;
    int32_t kind;
    int32_t domain;
  } kSteps[] = {
      {"video manager menu",
       MenuIn(dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0)), u"Top"),
       kCmdDomainManagerMenu, kCmdDomainManagerMenu},
      {"no domain", otherMenu, 0, kCmdDomainManagerMenu},
      {"title set menu", MenuIn(dmAt<ODomain>(set->GetLanguageList(), 0), u"Root"), kCmdDomainTitleSetMenu,
       kCmdDomainTitleSetMenu},
      {"title", MenuIn(title, u"InTitle"), kCmdDomainTitle, kCmdDomainTitle},
      {"no domain again", otherMenu, 0, kCmdDomainTitle},
  };
  // One view takes all the menus in turn, since the rows without a domain check what the row
  // before left: the manager menu's domain the first time, the title's the second.
  std::unique_ptr<CNewMenuCommandEditView> view(CNewMenuCommandEditView::Create(&host));
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    ASSERT_NE(step.menu, nullptr);
    ASSERT_EQ(step.menu->GetDomainKind(), step.kind);
    view->SetEditObject(step.menu, kOMenuClassId, 0, true);
    EXPECT_EQ(view->GetEditor()->GetSingleView()->GetDomain(), step.domain);
    EXPECT_EQ(view->GetEditor()->GetSingleView()->GetPlace(), kCmdPlaceButton);
  }
}

TEST_F(NcvViews, AMenuViewFollowsItsButtonsAndSavesOnUpdateLinks) {
  OMenu* menu = MenuIn(title, u"Menu");
  std::unique_ptr<CNewMenuCommandEditView> view(CNewMenuCommandEditView::Create(&host));
  view->SetEditObject(menu, kOMenuClassId, 0, true);
  CMultiCmdView* editor = view->GetEditor();
  // One command for each of the two buttons that MenuIn made.
  EXPECT_EQ(editor->GetWorkingList().GetCommandNum(), 2);
  // A button command added or removed elsewhere counts once.
  menu->AddButtonCommand();
  // A change taken in twice would give 4 here instead of 3.
  EXPECT_EQ(editor->GetWorkingList().GetCommandNum(), 3);
  menu->RemoveButtonCommand(0);
  EXPECT_EQ(editor->GetWorkingList().GetCommandNum(), 2);

  C_NVCommandList edited;
  NcvFill(edited, 2, 900);
  editor->SetCommands(edited);
  editor->GetUpdateButton()->click();
  C_NVCommandList stored;
  menu->GetCommands(stored);
  EXPECT_EQ(NcvWords(stored), NcvWords(2, 900));
  // The menu's new list came back into the editor.
  EXPECT_EQ(NcvEditorWords(editor), NcvWords(2, 900));
}

TEST_F(NcvViews, TheScenarioDesignersCommandTabsAreTheRegisteredViews) {
  // Declared before the designer, so the services are in place when it makes its views and are put
  // back only after it is gone.
  editpagetest::InstalledSimulationUi installed;
  simtest::CNoPlayers noPlayers;
  OMenu* menu = MenuIn(title, u"Menu");
  CNewScenarioDesigner designer;
  const struct {
    ooObj* object;
    const char16_t* tab;
    int32_t classId;
  } kCases[] = {{chain, u"PGC Commands", kOPGCAbstractClassId}, {menu, u"Button Commands", kOMenuClassId}};
  for (const auto& c : kCases) {
    designer.SetContent(c.object);
    std::unique_ptr<CNewObjectEditView> view(designer.CreateEditView(nullptr, MString(c.tab)));
    ASSERT_NE(view, nullptr);
    // The view gives its object by class id, and the chain is asked for under its abstract class,
    // the same id that ChainView passes in.
    EXPECT_EQ(view->GetObject(c.classId), c.object);
    EXPECT_EQ(view->GetDesigner(), &designer);
    EXPECT_FALSE(view->ShowsMessage());
  }
  // The parameter views are made without a controller too; the settings
  // and the controls get the designer.
  for (const char16_t* tab : {u"Settings", u"Controls", u"System Params", u"General Params"}) {
    std::unique_ptr<CNewObjectEditView> view(designer.CreateParameterView(nullptr, MString(tab)));
    ASSERT_NE(view, nullptr) << MString(tab).ToUtf8();
    const bool given = MString(tab) == u"Settings" || MString(tab) == u"Controls";
    EXPECT_EQ(view->GetDesigner(), given ? &designer : nullptr) << MString(tab).ToUtf8();
  }
}

TEST_F(NcvViews, ThePagesSubPageChoosesTheListAndSwitchingTabsSaves) {
  // Keeps whatever profile entries are read or written during the test in a temporary folder.
  editpagetest::ProfileFolder folder;
  editpagetest::InstalledSimulationUi installed;
  simtest::CNoPlayers noPlayers;
  Lists(1, 2, 1);
  CNewScenarioDesigner designer;
  // The content is set before the page gets the designer, so the page finds the chain's tabs at
  // once.
  designer.SetContent(chain);
  std::unique_ptr<CNewObjectEditPage> page(CNewObjectEditPage::Create(nullptr, false));
  page->resize(780, 300);
  page->SetDesigner(&designer);
  ASSERT_GE(page->GetTabBar()->count(), 2);
  EXPECT_EQ(page->GetTabBar()->tabText(0).toStdString(), "PGC Commands");
  EXPECT_EQ(page->GetTabBar()->tabText(1).toStdString(), "Navigation");

  page->ShowTab(MString(u"PGC Commands"), MString(u"Post"));
  auto* view = dynamic_cast<CNewPGCCommandEditView*>(page->GetView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetShownList(), CNewPGCCommandEditView::kListPost);
  EXPECT_EQ(NcvEditorWords(view->GetEditor()), NcvWords(2, 200));
  C_NVCommandList edited;
  NcvFill(edited, 3, 20);
  view->GetEditor()->SetCommands(edited);
  // The view goes with the tab; its edits stay.
  page->ShowTab(MString(u"Navigation"), MString());
  // The old view must not be used from here on, so the result is read from the chain. The button
  // was not clicked, so the 3 commands can only have come from leaving the tab.
  C_NVCommandList stored;
  chain->GetPostCommands(stored);
  EXPECT_EQ(NcvWords(stored), NcvWords(3, 20));
  // Parts the page from the designer while both still exist.
  page->SetDesigner(nullptr);
}

}  // namespace
