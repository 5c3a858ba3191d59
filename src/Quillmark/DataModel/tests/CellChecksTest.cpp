// The checks of cells and cell blocks: an illegal Seamless Flag, a dummy
// cell, a cell command number beyond the chain's list, an illegal join,
// an angle block after a still cell or after an angle block of the other
// kind; each reports to its page, changes nothing and runs all its rules.
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmSceneJoinTest.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"

#include "MString.h"
#include "MessageAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr message_action_t kPage = kMessageTargetBuild;

struct Reported {
  bool answer = false;
  std::vector<std::string> texts;
  std::vector<int32_t> pages;
};

Reported RunCheck(const std::function<bool()>& check) {
  dmMessageCapture messages;
  Reported reported;
  reported.answer = check();
  for (const auto& m : messages.messages) {
    reported.texts.push_back(m.text);
    reported.pages.push_back(m.page);
  }
  return reported;
}

std::string Qualified(OCellAbstract* cell) { return MString(cell->GetQualifiedName(true)).ToUtf8(); }
std::string Name(OAction* action) { return dmNameOf(action).ToUtf8(); }

class CellChecks : public dmSceneJoinTest {
 protected:
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    BuildJoinLayout();
  }
  OProgram* ProgramOf(OPGC* chain) { return dmAt<OProgram>(chain->GetProgramList(), 0); }
};

// An imported flag of 3 is stored as it came; the validity check names the
// cell, its chain, domain and video space, and "Valid" keeps the answer.
TEST_F(CellChecks, AnImportedIllegalSeamlessFlagIsStoredThenReported) {
  OPGC* chain = Chain(title, {Scene(u"V2", 1)});
  OCell* cell = CellAt(ProgramOf(chain), 0);
  dmRowRecorder importing;
  importing.SetImporting(true);
  int32_t three = 3;
  const Reported set =
      RunCheck([&] { return cell->SetPropertyValue(&importing, kOCellSeamlessFlagId, &three); });
  EXPECT_TRUE(set.texts.empty());
  ASSERT_EQ(cell->GetSeamlessFlag(), 3);

  const Reported checked = RunCheck([&] { return cell->Validate(kPage); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(cell->GetValid(), 0);
  const std::string text = "The Seamless Flag of Cell<" + Name(cell) + "> is Illegal.(PGC<" + Name(chain) +
                           ">, Domain<" + Name(title) + ">, VideoSpace<" + Name(titleSet) + ">)";
  EXPECT_EQ(checked.texts, std::vector<std::string>{text});
  EXPECT_EQ(checked.pages, std::vector<int32_t>{kPage});
  EXPECT_EQ(cell->GetSeamlessFlag(), 3);

  ASSERT_TRUE(cell->SetSeamlessFlag(2, false));
  EXPECT_TRUE(RunCheck([&] { return cell->Validate(kPage); }).answer);
  EXPECT_EQ(cell->GetValid(), 1);
}

// A block validates each of its cells, each keeping its own answer.
TEST_F(CellChecks, ABlockValidatesEachCell) {
  OPGC* chain = Chain(title, {});
  OCellBlock* block = Block(ProgramOf(chain), Scene(u"Angles", 1));
  OCell* main = CellAt(block, 0);
  OCell* angle = CellAt(block, 1);
  EXPECT_TRUE(RunCheck([&] { return block->Validate(kPage); }).answer);
  EXPECT_EQ(angle->GetValid(), 1);
  dmPokeMember(angle, kOCellSeamlessFlagId, int32_t(3));
  const Reported reported = RunCheck([&] { return block->Validate(kPage); });
  EXPECT_FALSE(reported.answer);
  EXPECT_EQ(reported.texts.size(), 1u);
  EXPECT_EQ(block->GetValid(), 0);
  EXPECT_EQ(main->GetValid(), 1);
  EXPECT_EQ(angle->GetValid(), 0);
}

// A cell without scene is a dummy cell; a block has no scene of its own
// and is never one, but its dummy cells are found by its tree check.
TEST_F(CellChecks, ADummyCellIsReportedABlockNever) {
  OPGC* chain = Chain(title, {Scene(u"V2", 1)});
  OProgram* program = ProgramOf(chain);
  OCell* dummy = Cell(program->GetCellList(), nullptr);
  OCellBlock* block = Block(program, Scene(u"Angles", 1));
  OCell* dummyAngle = Cell(block->GetCellList(), nullptr);
  const std::string dummyText = "'" + Qualified(dummy) + "' does not have a scene. (Dummy Cell)";
  const std::string angleText = "'" + Qualified(dummyAngle) + "' does not have a scene. (Dummy Cell)";
  EXPECT_EQ(Qualified(dummy).rfind("Cell:\"" + Name(dummy) + "\"PGC:<", 0), 0u);

  const struct {
    const char* what;
    std::function<bool()> check;
    bool answer;
    std::vector<std::string> texts;
  } rows[] = {
      {"dummy cell", [&] { return dummy->CheckChildren(kPage); }, false, {dummyText}},
      {"playing cell", [&] { return CellAt(program, 0)->CheckChildren(kPage); }, true, {}},
      {"block's own test", [&] { return block->CheckHasScene(kPage); }, true, {}},
      {"block's children", [&] { return block->CheckChildren(kPage); }, true, {}},
      {"block's tree", [&] { return block->CheckTree(kPage); }, false, {angleText}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Reported reported = RunCheck(row.check);
    EXPECT_EQ(reported.answer, row.answer);
    EXPECT_EQ(reported.texts, row.texts);
  }
}

// The number may reach the chain's count of cell commands, not beyond.
TEST_F(CellChecks, ACommandNumberBeyondTheChainsListIsReported) {
  OPGC* chain = Chain(title, {Scene(u"V2", 1)});
  OCell* cell = CellAt(ProgramOf(chain), 0);
  for (int32_t i = 0; i < 2; ++i) Keep(dmAppendCommand(chain->GetCellCommandList(), u"Command"));
  for (uint16_t number : {0, 2, 3}) {
    SCOPED_TRACE(number);
    dmPokeMember(cell, kOCellCommandId, number);
    const Reported reported = RunCheck([&] { return cell->Validate(kPage); });
    std::vector<std::string> texts;
    if (number == 3)
      texts.push_back("Cell ( " + Qualified(cell) +
                      " ) has command number3 but maximum number of cell command is 2");
    EXPECT_EQ(reported.answer, number != 3);
    EXPECT_EQ(reported.texts, texts);
    EXPECT_EQ(cell->GetCellCommand(), number);
  }
}

// An angle block after a still show cell: the join is illegal (its reasons,
// then the cell's text) and the block may not follow a still cell.
TEST_F(CellChecks, AnAngleBlockAfterAStillCellIsAnIllegalJoin) {
  OPGC* chain = Chain(title, {Scene(u"Stills", 2)});
  OCell* still = CellAt(ProgramOf(chain), 0);
  OCellBlock* block = Block(ProgramOf(chain), Scene(u"Angles", 1));
  OCell* angle = CellAt(block, 0);

  const Reported valid = RunCheck([&] { return angle->CheckValidity(kPage); });
  EXPECT_FALSE(valid.answer);
  ASSERT_GE(valid.texts.size(), 2u);
  EXPECT_EQ(valid.texts.back(), "Cell(" + Qualified(angle) + ") has Illegal connection");
  EXPECT_EQ(valid.pages, std::vector<int32_t>(valid.texts.size(), kPage));

  const Reported children = RunCheck([&] { return angle->CheckChildren(kPage); });
  EXPECT_FALSE(children.answer);
  EXPECT_EQ(children.texts,
            std::vector<std::string>{"Menu(Still,Slide Show) Cell<" + Qualified(still) + "> and Angle Cell<" +
                                     Qualified(angle) + "> can't be allocated in continuous."});
  // The cell before the block has nothing to answer for.
  EXPECT_TRUE(RunCheck([&] { return still->CheckChildren(kPage); }).texts.empty());
}

// Seamless and non-seamless angle blocks may not stand side by side, in
// either order; the first block of the pair passes.
TEST_F(CellChecks, AngleBlocksOfBothKindsMayNotFollowEachOther) {
  ASSERT_TRUE(Scene(u"Angles", 3)->SetAngleType(1, false));
  const std::string seamlessFirst =
      "Seamless Angle Cell<%1> and Non-Seamless Angle Cell<%2> can't be allocated in continuous.";
  const std::string plainFirst =
      "Non-Seamless Angle Cell<%1> and Seamless Angle Cell<%2> can't be allocated in continuous.";
  const struct {
    int32_t first, second;
    std::string text;
  } rows[] = {{1, 3, seamlessFirst}, {3, 1, plainFirst}, {1, 1, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first * 10 + row.second);
    OPGC* chain = Chain(title, {});
    OCellBlock* before = Block(ProgramOf(chain), Scene(u"Angles", row.first));
    OCellBlock* after = Block(ProgramOf(chain), Scene(u"Angles", row.second));
    EXPECT_TRUE(RunCheck([&] { return CellAt(before, 0)->CheckAngleSeamlessMix(kPage); }).answer);
    for (int32_t n : {0, 1}) {
      OCell* cell = CellAt(after, n);
      const Reported reported = RunCheck([&] { return cell->CheckAngleSeamlessMix(kPage); });
      std::string text = row.text;
      if (!text.empty()) {
        text.replace(text.find("%1"), 2, Qualified(CellAt(before, 0)));
        text.replace(text.find("%2"), 2, Qualified(cell));
      }
      EXPECT_EQ(reported.answer, text.empty());
      EXPECT_EQ(reported.texts, text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text});
    }
  }
}

}  // namespace
