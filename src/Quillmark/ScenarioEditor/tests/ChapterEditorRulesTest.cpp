// The chapters editor's rules over a small project: where the editor
// opens for a target, what an announcement makes pending, the chapter
// order, "Add >>" and "<< Remove" with their errors and the title's own
// refusals, and the drops on its two trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChapterEditorRules.h"
#include "OLanguage.h"
#include "OScenario.h"
#include "OVTS.h"
#include "seChapterProject.h"

namespace {

// Runs the chapter editor's rules on the project that the base class supplies and checks their
// answers, the chapter order they leave and the messages they raise. The order is read back as
// program names such as "a1 a2 b1", and Errors() takes the message texts from `capture`. The table
// tests that change chapters put the first title back to a1 a2 b1 before each row, so no row
// depends on the one before it.
class ChapterRules : public seChapterTest {
 protected:
  // The texts keep their order of arrival, and the tests compare the whole vector, so one
  // unexpected message is enough to fail them.
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages) texts.push_back(message.text);
    return texts;
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }

  // Messages pile up over a test, so one that checks a later call's texts has to clear them first.
  dmMessageCapture capture;
};

// Titles, programs and title sets open as themselves. What lies below a title set (its language, a
// menu chain) leads up to the set, while the video manager's language leads to the scenario.
TEST_F(ChapterRules, TheEditorOpensAtTheTitleSetOfAMenuLanguage) {
  ooObj* set = built.titleSets[0].Get();
  ooObj* setLanguage = built.languages[1].Get();
  ooObj* managerLanguage = built.languages[0].Get();
  const struct {
    const char* what;
    ooObj* target;
    ooObj* opens;
  } rows[] = {
      {"title", first, first},
      {"program", Program(u"a3"), Program(u"a3")},
      {"title set", set, set},
      {"title set language", setLanguage, set},
      {"menu chain below it", chainM, set},
      {"video manager language", managerLanguage, Scenario()},
      {"nothing", nullptr, nullptr},
  };
  for (const auto& row : rows) EXPECT_EQ(ChapterEditorTarget(row.target), row.opens) << row.what;
}

// The flag matters for a chain: chainC gives its title with true and itself with false. The
// chapter program c1 gives its title even with false, and the menu program m1 comes back as itself
// even with true.
TEST_F(ChapterRules, AnnouncementsMakeTheTitlePending) {
  EXPECT_EQ(ChapterAnnouncedObject(Program(u"a1"), true), first);
  EXPECT_EQ(ChapterAnnouncedObject(chainC, true), second);
  EXPECT_EQ(ChapterAnnouncedObject(chainC, false), chainC);
  EXPECT_EQ(ChapterAnnouncedObject(Program(u"c1"), false), second);
  EXPECT_EQ(ChapterAnnouncedObject(Program(u"m1"), true), Program(u"m1"));
  EXPECT_EQ(ChapterAnnouncedObject(first, true), first);
}

// The comparison does not answer 0: a1 against itself gives 1. Where a program without a chapter
// takes part the answer is -1 on either side, so swapping a3 and a1 does not flip the sign.
TEST_F(ChapterRules, ChapterOrderIsAscendingAndNeverEqual) {
  OProgram* a1 = Program(u"a1");
  OProgram* a2 = Program(u"a2");
  OProgram* a3 = Program(u"a3");  // no chapter
  EXPECT_EQ(CompareChapterOrder(a1, a2), -1);
  EXPECT_EQ(CompareChapterOrder(a2, a1), 1);
  EXPECT_EQ(CompareChapterOrder(a1, a1), 1);
  EXPECT_EQ(CompareChapterOrder(a3, a1), -1);
  EXPECT_EQ(CompareChapterOrder(a1, a3), -1);
  EXPECT_EQ(CompareChapterOrder(first, a1), -1);
}

// Each row starts from the chapters a1 a2 b1 of the first title; the
// title refuses a2 before a1 (the entry chain's first program stays the
// first chapter) and a1 twice, each with its own message.
TEST_F(ChapterRules, AddInsertsBeforeTheSelectedChapterOfTheSameTitleElseAppends) {
  const struct {
    const char* what;
    const char16_t* program;
    const char16_t* selected;  // on the right; null for none
    const char* chapters;
    const char* refusal;  // null for none
  } rows[] = {
      {"nothing selected", u"a3", nullptr, "a1 a2 b1 a3", nullptr},
      {"a chapter selected", u"a3", u"a2", "a1 a3 a2 b1", nullptr},
      {"a chapter of another title", u"a3", u"c1", "a1 a2 b1 a3", nullptr},
      {"a chapter already, moved", u"b1", u"a2", "a1 b1 a2", nullptr},
      {"a chapter already, before the entry's first", u"a2", u"a1", "a1 a2 b1",
       "Cannot change PTT number because the first program of title entry PGC shall be the first PTT of the "
       "Title."},
      {"a chapter already, appended", u"a1", nullptr, "a1 a2 b1", "Program( a1 ) is already defined as PTT."},
      {"a menu program", u"m1", nullptr, "a1 a2 b1", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Rebuilt for each row; otherwise the a3 added by the first row would already be a chapter
    // when the second row inserts it.
    first->RemoveAllPTTs();
    for (const char16_t* name : {u"a1", u"a2", u"b1"}) first->AddPTT(Program(name), false);
    // Cleared after the rebuild, so only messages raised by the call under test count for the row.
    capture.messages.clear();
    // For the "moved" row, b1 leaves its third place and goes before a2, giving a1 b1 a2 with no
    // second b1.
    AddChapterFromSelection(Program(row.program), row.selected ? Program(row.selected) : nullptr);
    EXPECT_EQ(Chapters(first), row.chapters);
    EXPECT_EQ(Errors(), row.refusal ? std::vector<std::string>{row.refusal} : std::vector<std::string>{});
  }
  // One row selects c1, a chapter of the second title; that title's list must come through the
  // whole table unchanged.
  EXPECT_EQ(Chapters(second), "c1");
}

// A chain or null in place of the program gets the "add" message, and a title gets the "remove"
// one. The chapters stay at the a1 a2 the project starts with.
TEST_F(ChapterRules, AddAndRemoveWithoutAProgramSayWhatToSelect) {
  EXPECT_FALSE(AddChapterFromSelection(chainA, nullptr));
  EXPECT_FALSE(AddChapterFromSelection(nullptr, Program(u"a1")));
  EXPECT_FALSE(RemoveChapterOfSelection(first));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Please select a Program to add to the chapter list.",
                                                "Please select a Program to add to the chapter list.",
                                                "Please select a Program to remove from the chapter list."}));
  EXPECT_EQ(Chapters(first), "a1 a2");
}

TEST_F(ChapterRules, RemoveTakesTheChapterOutAndTheTitleReportsItsRefusals) {
  EXPECT_TRUE(RemoveChapterOfSelection(Program(u"a1")));
  EXPECT_EQ(Chapters(first), "a2");
  // Drops anything the successful removal reported, so the next check sees the refusal of a3
  // alone.
  capture.messages.clear();
  EXPECT_FALSE(RemoveChapterOfSelection(Program(u"a3")));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Program( a3 ) is not defined as PTT."});
  EXPECT_EQ(Chapters(first), "a2");
}

// The dropped program's own title receives the chapter, not the target's: a3 dropped on c1 is
// appended to the first title, and the second keeps only c1.
TEST_F(ChapterRules, DropsOnTheChaptersList) {
  const struct {
    const char* what;
    ooObj* dropped;
    ooObj* target;
    bool taken;
    const char* chapters;
  } rows[] = {
      {"a chapter onto another: moved before it", Program(u"b1"), Program(u"a2"), true, "a1 b1 a2"},
      {"a program onto a chapter: inserted", Program(u"a3"), Program(u"a2"), true, "a1 a3 a2 b1"},
      {"a program onto its title: appended", Program(u"a3"), first, true, "a1 a2 b1 a3"},
      {"onto another title's chapter: appended", Program(u"a3"), Program(u"c1"), true, "a1 a2 b1 a3"},
      {"a program chain", chainA, first, false, "a1 a2 b1"},
      {"a menu program", Program(u"m1"), first, false, "a1 a2 b1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    first->RemoveAllPTTs();
    for (const char16_t* name : {u"a1", u"a2", u"b1"}) first->AddPTT(Program(name), false);
    EXPECT_EQ(DropOnChapterList(row.dropped, row.target), row.taken);
    EXPECT_EQ(Chapters(first), row.chapters);
  }
  EXPECT_EQ(Chapters(second), "c1");
}

TEST_F(ChapterRules, DropsOnTheNavigationTreeMoveProgramsInTheirChain) {
  // Reads the chain's children afresh at each call, so it shows the order as the latest drop left
  // it.
  const auto order = [this] {
    std::string names;
    for (int32_t i = 0; i < chainA->GetChildCount(); ++i)
      names += (i ? " " : "") + dmNameOf(chainA->GetChildAt(i)).ToUtf8();
    return names;
  };
  EXPECT_TRUE(DropOnChapterNavigation(Program(u"a3"), chainA));
  EXPECT_EQ(order(), "a1 a2 a3");
  // Dropped on a program, a3 goes before it; dropped on the chain above, it ended up last.
  EXPECT_TRUE(DropOnChapterNavigation(Program(u"a3"), Program(u"a1")));
  EXPECT_EQ(order(), "a3 a1 a2");
  // Another chain, a chain as the dropped object and a title as the target are all refused, and
  // the order below must be the one from the last accepted drop.
  EXPECT_FALSE(DropOnChapterNavigation(Program(u"a3"), chainB));
  EXPECT_FALSE(DropOnChapterNavigation(chainB, chainA));
  EXPECT_FALSE(DropOnChapterNavigation(Program(u"a3"), first));
  EXPECT_EQ(order(), "a3 a1 a2");
  // Moving a3 to the front of the chain does not make it a chapter.
  EXPECT_EQ(Chapters(first), "a1 a2");
}

}  // namespace
