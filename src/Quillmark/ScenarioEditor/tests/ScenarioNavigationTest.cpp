// The scenario editor's navigation rules over a small project: the tree's
// icons and sibling order, the scenario object commands with their asked
// arguments, the program-chain selector's entries and choice, and the
// track "Edit Track" opens.
#include "ScenarioNavigation.h"

#include "seProjectTest.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "PgcBuilders.h"
#include "ScriptedAnswerer.h"
#include "dmTrackBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Answers the command dialogs from the test and records what was asked.
class snScriptedDialogs : public IScenarioCommandDialogs {
 public:
  // The ask is counted before the answer is given, so a refused ask counts as well as an accepted
  // one. The name is filled in even when accept is false, and the caller has to go by the returned
  // value.
  bool ChooseLanguage(MString& name) override {
    ++languageAsks;
    name = language;
    return accept;
  }
  // Keeps the chain and mode it was called with, so a test can check them afterwards. While
  // askedChain is still null the selector has not been opened, which is how a command refused
  // early is told from one refused in the dialog.
  bool ChoosePGC(OPGCAbstract* chain, int32_t mode, OPGCAbstract*& chosen) override {
    askedChain = chain;
    askedMode = mode;
    chosen = choice;
    return accept;
  }

  // Tests change accept and choice between two commands. The handler holds a pointer to this
  // object, so the change is seen without making a new handler.
  bool accept = true;
  MString language{u"French"};
  // Null together with accept true means that the user chose to have no chain, which is different
  // from refusing the dialog.
  OPGCAbstract* choice = nullptr;
  int32_t languageAsks = 0;
  OPGCAbstract* askedChain = nullptr;
  int32_t askedMode = -1;
};

// Adds typed access to the objects of the small project that seProjectTest builds, and a list that
// holds on to objects a test makes itself.
class ScenarioNavigationTest : public seProjectTest {
 protected:
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  // The cast gives null if the entry is of another class, and the tests use the result without
  // asking.
  OVTS* FirstSet() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  // Returns the pointer it was given, so it can wrap a making call or serve as the callback of
  // dmNewVideoTrack.
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  // The objects sorted with the tree's sibling order, by name.
  static std::vector<std::string> Sorted(std::vector<ooObj*> objects) {
    // Only a negative answer counts as "before", so a tie, which answers 1 both ways round, leaves
    // the two objects in their given order. Pass navigation objects only: any other object answers
    // -1 from both sides, which would put each before the other and break the ordering
    // std::stable_sort relies on.
    std::stable_sort(objects.begin(), objects.end(),
                     [](ooObj* a, ooObj* b) { return CompareNavigationSiblings(a, b) < 0; });
    std::vector<std::string> names;
    for (ooObj* object : objects) names.push_back(NameOf(object));
    return names;
  }

  // Filled by Keep. It is a member of the fixture, so its entries last for the whole test body.
  std::vector<TZuzSwizzler<ooObj>> kept;
};

TEST_F(ScenarioNavigationTest, IconsFollowTheClassTable) {
  ODomain* title = Title(0);
  // Each inner list is one program and each number in it one child: here 1 makes a plain cell and
  // 2 a cell block, which the two casts below depend on.
  OPGC* chain = dmBuildPGC(title, u"Main", {{1, 2}});
  // Programs are numbered from 1 here, while GetChildAt counts from 0.
  OProgram* program = chain->GetProgramByNumber(1);
  auto* cell = dynamic_cast<OCell*>(program->GetChildAt(0));
  auto* block = dynamic_cast<OCellBlock*>(program->GetChildAt(1));
  OPGCBlock* pgcBlock = dmAppendPGCBlock(title, u"Block");
  OMenu* menu = dmAppendMenu(cell, u"Menu");
  ooObj* first = Scenario()->CreateFirstPGC();
  // The pairs hold the common base pointer so that objects of many classes, and null, fit in one
  // table. Null and the DVD object, which has no icon of its own, both answer 13.
  const std::vector<std::pair<CPropertyObject*, int32_t>> cases = {
      {Scenario(), 0}, {Scenario()->GetVideoMgr(), 1},
      {FirstSet(), 2}, {SetMenus(), 3},
      {title, 4},      {chain, 5},
      {first, 6},      {pgcBlock, 7},
      {program, 8},    {cell, 9},
      {block, 10},     {menu, 11},
      {nullptr, 13},   {ODVD::GetDVD(database.Get()), 13},
  };
  // Null is spelled out in the message so that NameOf is not called on it when that case fails.
  for (const auto& [object, icon] : cases)
    EXPECT_EQ(NavigationIconIndex(object), icon) << (object ? NameOf(dynamic_cast<ooObj*>(object)) : "null");
}

// The scenario's children come First PGC, video manager, then the title
// sets by their place, whatever order they were made in.
TEST_F(ScenarioNavigationTest, ScenarioChildrenSortByKindThenTitleSetPlace) {
  OScenario* scenario = Scenario();
  auto* later = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"Made_later"));
  ASSERT_NE(later, nullptr);
  // The new set was appended behind the project's own, so moving it to 0 makes place and age
  // disagree. Sorting by age would then give the wrong result.
  ASSERT_TRUE(scenario->MoveChildToIndex(later, 0));
  ooObj* first = scenario->CreateFirstPGC();
  ASSERT_NE(first, nullptr);
  // The objects go in as the exact reverse of the expected order. A comparison that called them
  // all equal would leave them reversed under the stable sort, and the test would fail.
  EXPECT_EQ(Sorted({FirstSet(), later, scenario->GetVideoMgr(), first}),
            (std::vector<std::string>{"First PGC", NameOf(scenario->GetVideoMgr()), "Made_later",
                                      NameOf(FirstSet())}));
  // Ties answer 1; an object that is no navigation object -1.
  EXPECT_EQ(CompareNavigationSiblings(later, later), 1);
  // The answer is -1 whichever side the foreign object stands on, so the sign says nothing about
  // order here.
  EXPECT_EQ(CompareNavigationSiblings(ODVD::GetDVD(database.Get()), later), -1);
  EXPECT_EQ(CompareNavigationSiblings(later, ODVD::GetDVD(database.Get())), -1);
}

// Under a title set the menu languages come first, by name in code-unit
// order (upper case before lower), then the titles by number.
TEST_F(ScenarioNavigationTest, TitleSetChildrenSortLanguagesByNameBeforeTitles) {
  OVTS* set = FirstSet();
  auto* language = dynamic_cast<OLanguage*>(SetMenus());
  // The lower-case name is what tests the code-unit rule: "f" is 0x66 and "G" is 0x47, so "french"
  // comes after "German", where an alphabetical order would put it between "English" and "German".
  ASSERT_TRUE(language->SetLanguageName(MString(u"french"), false, true));
  // L2 is the name the object is made with, while the sort goes by the language name set on the
  // next line.
  auto* second = dynamic_cast<OLanguage*>(dmAppendNamed(set->GetLanguageList(), kOLanguageClassId, u"L2"));
  ASSERT_TRUE(second->SetLanguageName(MString(u"English"), false, true));
  auto* third = dynamic_cast<OLanguage*>(dmAppendNamed(set->GetLanguageList(), kOLanguageClassId, u"L3"));
  ASSERT_TRUE(third->SetLanguageName(MString(u"German"), false, true));
  OTitle* firstTitle = dynamic_cast<OTitle*>(Title(0));
  OTitle* secondTitle = dynamic_cast<OTitle*>(Title(1));
  // The expected list puts the first title ahead of the second, which holds only if their numbers
  // rise in this order.
  ASSERT_LT(firstTitle->GetTitleNumber(), secondTitle->GetTitleNumber());
  EXPECT_EQ(Sorted({secondTitle, language, firstTitle, third, second}),
            (std::vector<std::string>{NameOf(second), NameOf(third), NameOf(language), NameOf(firstTitle),
                                      NameOf(secondTitle)}));
}

// Program chains, programs and cells keep their place in their parent.
TEST_F(ScenarioNavigationTest, ChainsProgramsAndCellsSortByPlace) {
  ODomain* title = Title(0);
  OPGC* a = dmBuildPGC(title, u"A", {{1, 1, 1}, {1}});
  OPGC* b = dmBuildPGC(title, u"B", {{1}});
  OPGC* c = dmBuildPGC(title, u"C", {{1}});
  // The chains were appended as A, B, C. Moving C to the front gives C, A, B, which neither the
  // names nor the order of making would produce.
  ASSERT_TRUE(title->MoveChildToIndex(c, 0));
  EXPECT_EQ(Sorted({a, b, c}), (std::vector<std::string>{"C", "A", "B"}));
  OProgram* first = a->GetProgramByNumber(1);
  OProgram* second = a->GetProgramByNumber(2);
  EXPECT_LT(CompareNavigationSiblings(first, second), 0);
  EXPECT_GT(CompareNavigationSiblings(second, first), 0);
  // Places 0 and 2 of the three cells in the first program, so the comparison is also tried on
  // children that are not neighbours.
  ooObj* cell1 = first->GetChildAt(0);
  ooObj* cell3 = first->GetChildAt(2);
  EXPECT_LT(CompareNavigationSiblings(cell1, cell3), 0);
  EXPECT_GT(CompareNavigationSiblings(cell3, cell1), 0);
  // A chain and a program are not siblings of one rule.
  EXPECT_EQ(CompareNavigationSiblings(first, a), -1);
}

TEST_F(ScenarioNavigationTest, AddingCommandsProposeTheNextNumberAndPassTheName) {
  ODomain* title = Title(0);
  // None of the three names has the form PGC_n, so the proposed PGC_4 has to come from the number
  // of chains and not from their names.
  for (const char16_t* name : {u"one", u"two", u"three"}) dmBuildPGC(title, name, {{1}});
  snScriptedDialogs dialogs;
  // The handler keeps a pointer to dialogs, so dialogs is declared first and outlives it.
  CScenarioObjectCommandsHandler handler(&dialogs);
  {
    // A fresh answerer for each block, so that asked holds just the questions of that block.
    ScriptedAnswerer answers;
    answers.Accept();
    MString text(u"Add PGC...");
    EXPECT_TRUE(handler.DoCommand(text, title));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Please enter the name:");
    EXPECT_EQ(answers.asked[0].answer.ToUtf8(), "PGC_4");
  }
  EXPECT_EQ(ChainNames(title).back(), "PGC_4");
  {
    // A changed name is the one used; Cancel adds nothing.
    ScriptedAnswerer answers;
    // The answers are used up in the order they are queued: the first command gets "Intro", the
    // second is cancelled and returns false.
    answers.Answer(u"Intro");
    answers.Refuse();
    MString text(u"Add PGC...");
    EXPECT_TRUE(handler.DoCommand(text, title));
    EXPECT_FALSE(handler.DoCommand(text, title));
    EXPECT_EQ(answers.asked.size(), 2u);
  }
  EXPECT_EQ(ChainNames(title), (std::vector<std::string>{"one", "two", "three", "PGC_4", "Intro"}));

  // Entry i belongs to objects[i] below, so the two lists must keep the same order. With five
  // chains now in the title the proposal is PGC_6, although the highest number in use is PGC_4.
  const std::vector<std::pair<const char16_t*, std::string>> defaults = {
      {u"Add VTS...", "VTS_2"}, {u"Add Title...", "Title_3"}, {u"Add PGC...", "PGC_6"}};
  const std::vector<CPropertyObject*> objects = {Scenario(), FirstSet(), title};
  for (size_t i = 0; i < defaults.size(); ++i) {
    MString name;
    ASSERT_TRUE(DefaultChildName(MString(defaults[i].first), objects[i], name));
    EXPECT_EQ(name.ToUtf8(), defaults[i].second);
  }
  MString name;
  // Two ways to get no name: a command that adds nothing, and an adding command on an object that
  // cannot take that child.
  EXPECT_FALSE(DefaultChildName(MString(u"Align"), title, name));
  EXPECT_FALSE(DefaultChildName(MString(u"Add PGC..."), ODVD::GetDVD(database.Get()), name));
}

TEST_F(ScenarioNavigationTest, AddLanguageTakesTheChosenLanguage) {
  snScriptedDialogs dialogs;
  CScenarioObjectCommandsHandler handler(&dialogs);
  OVTS* set = FirstSet();
  // Counts are compared with this value, so the test does not depend on how many languages the
  // project starts with.
  const int32_t before = set->GetLanguageCount();
  MString text(u"Add Language...");
  dialogs.accept = false;
  EXPECT_FALSE(handler.DoCommand(text, set));
  EXPECT_EQ(set->GetLanguageCount(), before);
  dialogs.accept = true;
  EXPECT_TRUE(handler.DoCommand(text, set));
  // One ask was refused and one accepted. Both reached the dialog, but only the second added a
  // language.
  EXPECT_EQ(dialogs.languageAsks, 2);
  ASSERT_EQ(set->GetLanguageCount(), before + 1);
}

TEST_F(ScenarioNavigationTest, PreviousPGCOfAMenuChainIsRefusedWithTheError) {
  OPGC* menu = dmBuildPGC(SetMenus(), u"Root", {{1}});
  snScriptedDialogs dialogs;
  CScenarioObjectCommandsHandler handler(&dialogs);
  // Has to exist before the command runs, since it collects the error the command reports.
  dmMessageCapture capture;
  MString text(u"Previous PGC...");
  EXPECT_FALSE(handler.DoCommand(text, menu));
  // Still null, so the command was refused before the selector was opened.
  EXPECT_EQ(dialogs.askedChain, nullptr);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "Cannot set \"prev PGC\" in the System-space PGC.");
  EXPECT_EQ(capture.messages[0].kind, 0);

  // "Next PGC..." of the same chain offers no link and its own name only.
  MString next(u"Next PGC...");
  // Refusing the dialog still records which chain and mode it was opened with, and those are
  // checked next.
  dialogs.accept = false;
  EXPECT_FALSE(handler.DoCommand(next, menu));
  EXPECT_EQ(dialogs.askedChain, menu);
  EXPECT_EQ(dialogs.askedMode, kPGCSelectNext);
  std::vector<std::string> entries;
  for (const MString& entry : PGCSelectorEntries(menu, kPGCSelectNext)) entries.push_back(entry.ToUtf8());
  EXPECT_EQ(entries, (std::vector<std::string>{"___ No PGC ___", "Root"}));
  EXPECT_EQ(PGCSelectorCaption(kPGCSelectNext).ToUtf8(), "Next PGC Selection");
  EXPECT_EQ(PGCSelectorCaption(kPGCSelectPrevious).ToUtf8(), "Prev PGC Selection");
  EXPECT_EQ(PGCSelectorCaption(kPGCSelectGoUp).ToUtf8(), "Go Up PGC Selection");
}

TEST_F(ScenarioNavigationTest, SelectorEntriesListTheDomainAndResumeForMenuGoUp) {
  ODomain* title = Title(0);
  OPGC* a = dmBuildPGC(title, u"A", {{1}});
  dmBuildPGC(title, u"B", {{1}});
  OPGC* menu = dmBuildPGC(SetMenus(), u"Root", {{1}});
  dmBuildPGC(SetMenus(), u"Sub", {{1}});
  // Turns the entries into std::string so that whole lists can be compared with literals in one
  // step.
  const auto names = [](const std::vector<MString>& list) {
    std::vector<std::string> out;
    for (const MString& entry : list) out.push_back(entry.ToUtf8());
    return out;
  };
  EXPECT_EQ(names(PGCSelectorEntries(a, kPGCSelectPrevious)),
            (std::vector<std::string>{"___ No PGC ___", "A", "B"}));
  EXPECT_EQ(names(PGCSelectorEntries(a, kPGCSelectGoUp)),
            (std::vector<std::string>{"___ No PGC ___", "A", "B"}));
  // The resume entry needs both conditions: the chain lies in a menu domain and the mode is go up.
  // The go-up list of the title chain above ends without it.
  EXPECT_EQ(names(PGCSelectorEntries(menu, kPGCSelectGoUp)),
            (std::vector<std::string>{"___ No PGC ___", "Root", "Sub", "__Resume()__"}));
  EXPECT_EQ(PGCSelectorCurrent(a, kPGCSelectNext).ToUtf8(), "___ No PGC ___");
}

// "___ No PGC ___" clears the link, "__Resume()__" makes the resume chain,
// and of two chains of one name the first of the database is chosen.
TEST_F(ScenarioNavigationTest, SelectorChoiceClearsResumesAndTakesTheFirstOfAName) {
  ODomain* title = Title(0);
  OPGC* a = dmBuildPGC(title, u"A", {{1}});
  OPGC* b = dmBuildPGC(title, u"B", {{1}});
  OPGC* twin = dmBuildPGC(Title(1), u"Twin", {{1}});
  dmBuildPGC(SetMenus(), u"Twin", {{1}});
  // The other "Twin" lies under the menus and was made later, so the chain of the second title
  // wins.
  EXPECT_EQ(PGCSelectorChoice(database.Get(), MString(u"Twin")), twin);
  EXPECT_EQ(PGCSelectorChoice(database.Get(), MString(kNoPGCEntry)), nullptr);
  EXPECT_EQ(PGCSelectorChoice(database.Get(), MString()), nullptr);
  // An unknown name gives null, the same answer as the clearing entry, so a caller cannot tell the
  // two apart from the result.
  EXPECT_EQ(PGCSelectorChoice(database.Get(), MString(u"Nowhere")), nullptr);

  snScriptedDialogs dialogs;
  CScenarioObjectCommandsHandler handler(&dialogs);
  MString next(u"Next PGC...");
  dialogs.choice = b;
  EXPECT_TRUE(handler.DoCommand(next, a));
  EXPECT_EQ(a->GetNextPGC(), b);
  EXPECT_EQ(PGCSelectorCurrent(a, kPGCSelectNext).ToUtf8(), "B");
  // The null comes from the selector itself, so this follows the same path as a user picking the
  // entry: accepted with null, and the link set above is cleared.
  dialogs.choice = PGCSelectorChoice(database.Get(), MString(kNoPGCEntry));
  EXPECT_TRUE(handler.DoCommand(next, a));
  EXPECT_EQ(a->GetNextPGC(), nullptr);

  // Shows that no resume chain exists yet, so the one found afterwards was made by the choice.
  // Asking again returns the same chain and does not make a second one.
  ASSERT_EQ(Scenario()->GetResumePGC(), nullptr);
  OPGCAbstract* resume = PGCSelectorChoice(database.Get(), MString(kResumePGCEntry));
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(Scenario()->GetResumePGC(), resume);
  EXPECT_EQ(PGCSelectorChoice(database.Get(), MString(kResumePGCEntry)), resume);
}

TEST_F(ScenarioNavigationTest, EditTrackFindsTheFirstCellsTrack) {
  ODomain* title = Title(0);
  // A chain whose only program has no cells leads to no track, and the answer is null.
  OPGC* empty = dmAppendPGC(title->GetPGCList(), u"Empty");
  dmAppendProgram(empty, u"NoCells");
  EXPECT_EQ(EditTrackOf(empty), nullptr);
  // The callback hands each object made along the way to Keep. It takes auto* so that it works for
  // whatever class is passed.
  OVideoTrack* track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
  OScene* scene = dmAddScene(track, CTimecode(), u"Scene");
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Movie");
  OProgram* program = dmAppendProgram(chain, u"P");
  OCell* cell = dmAppendCell(program->GetCellList(), u"C", scene);
  // The track is reached through the cell's scene, so the chain and the program first have to go
  // down to that cell. The vector type is written out because the three pointers have different
  // classes.
  for (ooObj* object : std::vector<ooObj*>{chain, program, cell}) EXPECT_EQ(EditTrackOf(object), track);
  // The title holds a chain that leads to a track, yet it answers null: the search does not start
  // from a title.
  EXPECT_EQ(EditTrackOf(title), nullptr);
  EXPECT_EQ(EditTrackOf(nullptr), nullptr);
}
}  // namespace
