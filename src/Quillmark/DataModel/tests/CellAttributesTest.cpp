// The attributes of a cell: the five setters with their checks, what a
// change tells the next cell, the cell command number falling back when
// the program chain's list shrinks, and the command object it designates.
#include "PgcBuilders.h"
#include "dmHeardChange.h"
#include "dmSceneJoinTest.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OCommand.h"
#include "OPGC.h"
#include "OStillTrack.h"
#include "OVTS.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CellAttributes : public dmSceneJoinTest {
 protected:
  // The base's SetUp goes first, since the tracks and the title set used here come from it. V
  // needs at least two scenes and S two, because TwoCells plays scenes 1 and 2.
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    Track(kOVideoTrackClassId, u"V", 3);
    Track(kOStillShowTrackClassId, u"S", 2);
    // With type 1 the title counts as karaoke, where a checked cell type of 3 is kept; the menu
    // rows show that it is not kept there.
    titleSet->SetApplicationType(1);
  }
  // A program chain named `name` in the domain whose two cells play the
  // first two scenes of the track, with the still time and `commands`
  // cell commands.
  OPGC* TwoCells(ODomain* domain, const std::u16string& name, const std::u16string& track, uint16_t still,
                 int32_t commands) {
    OPGC* chain = Chain(domain, {Scene(track, 1), Scene(track, 2)});
    // The name turns up in the expected texts, as in "PGC(Chain)".
    chain->SetName(name, false, false);
    // Written straight into the member, so the chain has its still time whatever its cells hold.
    dmPokeMember(chain, kOPGCStillTimeId, still);
    for (int32_t i = 0; i < commands; ++i) Keep(dmAppendCommand(chain->GetCellCommandList(), u"Command"));
    return chain;
  }
};

// Widens each attribute to int32_t so that one table column can hold them all. An id not listed
// reads the cell command number.
int32_t Stored(OCell* cell, uint32_t id) {
  switch (id) {
    case kOCellSeamlessFlagId:
      return cell->GetSeamlessFlag();
    case kOCellAccessRestrictionFlagId:
      return cell->GetAccessRestrictionFlag();
    case kOCellTypeId:
      return cell->GetCellType();
    case kOCellStillTimeId:
      return cell->GetCellStillTime();
    default:
      return cell->GetCellCommand();
  }
}

// Mirrors Stored for writing. The access restriction setter takes no check argument, so `check`
// has no effect there. The uint16_t casts keep 256 intact, which leaves it to the setter to refuse
// it; 65536 would arrive as 0.
bool Change(OCell* cell, uint32_t id, int32_t value, bool check) {
  switch (id) {
    case kOCellSeamlessFlagId:
      return cell->SetSeamlessFlag(value, check);
    case kOCellAccessRestrictionFlagId:
      return cell->SetAccessRestrictionFlag(value);
    case kOCellTypeId:
      return cell->SetCellType(value, check);
    case kOCellStillTimeId:
      return cell->SetCellStillTime(uint16_t(value), check);
    default:
      return cell->SetCellCommand(uint16_t(value), check);
  }
}

TEST_F(CellAttributes, SettersCheckStoreAndTellTheNextCell) {
  enum Place { kTitle, kMenu, kStillShow };
  const struct {
    const char* what;
    Place place;
    uint16_t chainStill;
    int32_t commands;
    uint32_t id;
    // The value poked in before the call; where it equals `value`, the row tests a setter that has
    // nothing to change.
    int32_t before;
    int32_t value;
    bool check;
    // Also decides whether the cell's own message is expected: sent on true, nothing on false.
    bool answer;
    // Not always `value`: a checked cell type of 3 in a menu is answered with true but stored as
    // 0.
    int32_t stored;
    // Empty where nothing is reported, which includes silent refusals such as a still time of 256.
    std::string text;
    // True for accepted still times and for command numbers within the list. Going from 0 to 5 of
    // 4 is stored, yet the next cell hears nothing.
    bool nextHears;
  } cases[] = {
      {"seamless flag again", kTitle, 0, 0, kOCellSeamlessFlagId, 2, 2, false, false, 2, "", false},
      {"seamless flag", kTitle, 0, 0, kOCellSeamlessFlagId, 0, 2, false, true, 2, "", false},
      {"access restriction", kTitle, 0, 0, kOCellAccessRestrictionFlagId, 0, 1, true, true, 1, "", false},
      {"access restriction again", kTitle, 0, 0, kOCellAccessRestrictionFlagId, 1, 1, true, false, 1, "",
       false},
      {"cell type in a menu", kMenu, 0, 0, kOCellTypeId, 2, 3, true, true, 0, "", false},
      {"cell type unchecked in a menu", kMenu, 0, 0, kOCellTypeId, 0, 3, false, true, 3, "", false},
      {"cell type in a karaoke title", kTitle, 0, 0, kOCellTypeId, 0, 3, true, true, 3, "", false},
      {"still time again", kTitle, 0, 0, kOCellStillTimeId, 7, 7, true, false, 7, "", false},
      {"still time 256", kTitle, 0, 0, kOCellStillTimeId, 7, 256, true, false, 7, "", false},
      {"still time 10", kTitle, 0, 0, kOCellStillTimeId, 0, 10, true, true, 10, "", true},
      {"still time unchecked", kTitle, 0, 0, kOCellStillTimeId, 0, 10, false, true, 10, "", true},
      {"still time 0 under a still chain", kTitle, 5, 0, kOCellStillTimeId, 7, 0, true, true, 0, "", true},
      {"still time under a still chain", kTitle, 5, 0, kOCellStillTimeId, 0, 10, true, false, 0,
       "PGC still time in this PGC(Chain) shall be set to 0.", false},
      {"still time unchecked under a still chain", kTitle, 5, 0, kOCellStillTimeId, 0, 10, false, true, 10,
       "", true},
      {"still time on a still show track", kStillShow, 5, 0, kOCellStillTimeId, 0, 10, true, false, 0,
       "Cell still time shall be set to 0 in still show track(S).", false},
      {"still time 0 on a still show track", kStillShow, 0, 0, kOCellStillTimeId, 7, 0, true, true, 0, "",
       true},
      {"cell command 0", kTitle, 0, 4, kOCellCommandId, 2, 0, true, true, 0, "", true},
      {"cell command 4 of 4", kTitle, 0, 4, kOCellCommandId, 0, 4, true, true, 4, "", true},
      {"cell command 5 of 4", kTitle, 0, 4, kOCellCommandId, 2, 5, true, false, 2,
       "Command Number should be 0 to 4", false},
      {"cell command unchecked", kTitle, 0, 4, kOCellCommandId, 0, 5, false, true, 5, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a chain of its own, so no value or still time carries over from the row
    // before.
    OPGC* chain = TwoCells(c.place == kMenu ? static_cast<ODomain*>(menus) : title, u"Chain",
                           c.place == kStillShow ? u"S" : u"V", c.chainStill, c.commands);
    OCell* cell = CellAt(dmAt<OProgram>(chain->GetProgramList(), 0), 0);
    OCell* next = CellAt(dmAt<OProgram>(chain->GetProgramList(), 0), 1);
    ASSERT_NE(next, nullptr);
    // Poking skips the setters' checks, which lets a row start from a value they would refuse,
    // such as 7 under a chain with a still time. The value is passed as uint16_t for the still
    // time and the command number, as int32_t for the others.
    switch (c.id) {
      case kOCellStillTimeId:
      case kOCellCommandId:
        dmPokeMember(cell, c.id, uint16_t(c.before));
        break;
      default:
        dmPokeMember(cell, c.id, c.before);
    }
    // Attached after the poke, so that only the call under test can be heard.
    dmNotificationRecorder nextHeard(next);
    const dmHeardChange heard = dmHearChange(cell, [&] { return Change(cell, c.id, c.value, c.check); });
    EXPECT_EQ(heard.answer, c.answer);
    EXPECT_EQ(Stored(cell, c.id), c.stored);
    EXPECT_EQ(heard.sent, c.answer ? std::vector<int32_t>{int32_t(c.id)} : std::vector<int32_t>{});
    EXPECT_EQ(heard.texts, c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
    EXPECT_EQ(heard.senders, c.text.empty() ? std::vector<const void*>{} : std::vector<const void*>{cell});
    std::vector<int32_t> told;
    for (const auto& n : nextHeard.notifications) told.push_back(n.message);
    // The next cell is told of its Seamless Flag, not of the attribute that changed in the cell
    // before it.
    EXPECT_EQ(told,
              c.nextHears ? std::vector<int32_t>{int32_t(kOCellSeamlessFlagId)} : std::vector<int32_t>{});
  }
}

TEST_F(CellAttributes, CommandNumbersFallBackWhenTheListShrinks) {
  OPGC* chain = TwoCells(title, u"Chain", u"V", 0, 4);
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  OCell* three = CellAt(program, 0);
  OCell* two = CellAt(program, 1);
  ASSERT_TRUE(three->SetCellCommand(3, true));
  ASSERT_TRUE(two->SetCellCommand(2, true));
  // Command numbers count from 1 and 0 means none, so number 3 is the list's element 2.
  EXPECT_EQ(three->GetCellCommandObject(), dmAt<OCommand>(chain->GetCellCommandList(), 2));
  EXPECT_TRUE(three->HasCellCommandObject());

  // The count is passed in by hand and the list itself keeps its four commands. With 2 left,
  // number 3 lies beyond and falls back to 0, while number 2 is the last that still fits.
  for (OCell* cell : {three, two}) cell->OnCellCommandCountChanged(2);
  EXPECT_EQ(three->GetCellCommand(), 0);
  EXPECT_FALSE(three->HasCellCommandObject());
  EXPECT_EQ(two->GetCellCommand(), 2);
  EXPECT_EQ(two->GetCellCommandObject(), dmAt<OCommand>(chain->GetCellCommandList(), 1));

  // A number beyond the list designates nothing.
  ASSERT_TRUE(two->SetCellCommand(9, false));
  // Unchecked, 9 was stored against a list of four; the lookup must give null instead of reaching
  // past the end.
  EXPECT_EQ(two->GetCellCommandObject(), nullptr);
}

}  // namespace
