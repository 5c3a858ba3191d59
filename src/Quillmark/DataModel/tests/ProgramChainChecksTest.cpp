// The checks of program chains and programs: one colour palette for the
// scenes of all cells, the aspect ratio of the video space, decoding
// stream numbers within the streams the cells carry, CallSS and LinkCN in
// the command lists, programs without cells, and commands whose failure
// fails the program chain while every other check still runs.
#include "dmPgcStreamTest.h"

#include "DVDLimits.h"
#include "OColorPalette.h"
#include "OCommand.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"
#include "dmListReads.h"

#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These values are passed to StreamTrack as a track's shape. The aspect message below prints a
// cell made with 0 as 4:3 and a title set given a track with 1 as 16:9.
constexpr int32_t kAspect4By3 = 0;
constexpr int32_t kAspect16By9 = 1;

class ProgramChainChecks : public dmPgcStreamTest {
 protected:
  // The outcome of one check. The two vectors run in parallel: texts[i] and kinds[i] belong to the
  // same message, in the order in which the messages were reported.
  struct Checked {
    bool answer = false;
    std::vector<std::string> texts;
    std::vector<int32_t> kinds;
  };
  // Takes any callable that returns the answer of a check. The messages are copied into the
  // result, so a test can compare them after the capture has gone out of scope.
  template <class Check>
  static Checked Run(Check check) {
    // Must be constructed before check() is called. Being local, each call starts with its own
    // capture, and messages of an earlier run in the same test do not mix in.
    dmMessageCapture capture;
    Checked checked;
    checked.answer = check();
    for (const auto& message : capture.messages) {
      checked.texts.push_back(message.text);
      checked.kinds.push_back(message.kind);
    }
    return checked;
  }
  static std::string Utf8(const MString& text) { return text.ToUtf8(); }
  // Messages name a program chain in the form that GetQualifiedName(true) returns, so expected
  // texts are built from the same call instead of being spelled out.
  static std::string QualifiedName(OPGCAbstract* chain) { return Utf8(chain->GetQualifiedName(true)); }

  // The track's scenes get a copy of the chain's palette with one colour
  // changed.
  bool GiveOtherPalette(OPGC* chain, OTrack* track) {
    // A chain without a palette gives false, and callers assert on the answer. Otherwise a test
    // could go on with equal palettes and expect a difference that was never set up.
    OColorPalette* reference = chain->GetColorPalette();
    if (!reference) return false;
    OColorPalette* changed = Keep(OColorPalette::Create(database.Get(), u"Changed"));
    changed->CopyColors(*reference);
    ORGBColor red = *reference->GetColor(5);
    // Picks a red that differs from the reference whatever it held: 255 becomes 0, and any other
    // value, such as 16, becomes 255.
    red.SetRed(int16_t(red.GetRed() == 255 ? 0 : 255));
    changed->SetColor(5, &red);
    return track->SetColorPaletteOfScenes(changed);
  }

  OCommand* AddCommand(ooOrderedList* list, const C_NVCommand& bytes) {
    OCommand* command = Keep(dmAppendCommand(list, u"cmd"));
    command->StoreCommand(bytes);
    return command;
  }
};

// The four cells are the reference, a dummy without a scene, one with an equal palette and one
// with a changed palette. Only cells 2 and 4 may produce messages, so cell 3 shows that an equal
// palette stays silent.
TEST_F(ProgramChainChecks, CellsWhosePaletteDiffersAreReportedAgainstCellOne) {
  OTrack* same = StreamTrack(kAspect4By3);
  OTrack* other = StreamTrack(kAspect4By3);
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3), nullptr, same, other});
  ASSERT_TRUE(GiveOtherPalette(chain, other));

  const Checked checked = Run([&] { return chain->CheckTree(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  const std::string expected = "The Color Palette in the cell<" + Utf8(dmNameOf(chain->GetCellByNumber(4))) +
                               "> is difference from the reference cell \"" +
                               Utf8(dmNameOf(chain->GetCellByNumber(1))) + "\".(PGC:\"PGC\"(\"" +
                               Utf8(title->GetQualifiedName()) + "\"))";
  // The dummy cell (no scene) is passed over by the palette rule; the
  // cell's own check reports it.
  const std::string dummy = "'Cell:\"" + Utf8(dmNameOf(chain->GetCellByNumber(2))) + "\"PGC:<PGC> (" +
                            Utf8(title->GetQualifiedName()) + ") ' does not have a scene. (Dummy Cell)";
  // The comparison is ordered: the palette message for cell 4 comes before the dummy message for
  // cell 2, so the palette rule runs ahead of the cells' own checks.
  EXPECT_EQ(checked.texts, (std::vector<std::string>{expected, dummy}));
}

TEST_F(ProgramChainChecks, TheAspectRatioFollowsTheVideoSpace) {
  auto* titleSet = dynamic_cast<OVTS*>(title->GetVideoSpace());
  // Gives the title set a 16:9 track, the shape that the chains below are measured against.
  ASSERT_TRUE(titleSet->AddTitleTrack(StreamTrack(kAspect16By9), false));
  OPGC* empty = Chain(title, {nullptr});
  EXPECT_TRUE(Run([&] { return empty->Validate(kMessageTargetBuild); }).answer) << "no content, no check";

  OPGC* narrow = Chain(title, {StreamTrack(kAspect4By3)});
  const Checked checked = Run([&] { return narrow->Validate(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(checked.texts, std::vector<std::string>{
                               "Aspect Ratio<4:3> in this PGC<" + Utf8(dmNameOf(narrow)) +
                               "> is different from the one<16:9> in " + Utf8(title->GetQualifiedName())});
  // GetValid reflects the outcome of Validate: 0 after the failed check here, 1 for the matching
  // chain below.
  EXPECT_EQ(narrow->GetValid(), 0);
  OPGC* wide = Chain(title, {StreamTrack(kAspect16By9)});
  EXPECT_TRUE(Run([&] { return wide->Validate(kMessageTargetBuild); }).answer);
  EXPECT_EQ(wide->GetValid(), 1);
}

// Entry numbers stay below the streams the cells carry; 0 is always
// accepted; the first failing entry ends the check.
TEST_F(ProgramChainChecks, AudioDecodingNumbersStayBelowTheStreamCount) {
  auto* titleSet = dynamic_cast<OVTS*>(title->GetVideoSpace());
  // The title set's track has the same 4:3 shape as the cells, so the aspect rule adds nothing to
  // the exact message lists compared below.
  ASSERT_TRUE(titleSet->AddTitleTrack(StreamTrack(kAspect4By3), false));
  const struct {
    const char* what;
    std::vector<int16_t> numbers;
    std::vector<std::string> expected;
  } rows[] = {
      {"entry 1 at 1", {0, 1}, {}},
      {"entry 1 at 2", {0, 2}, {"Audio Decoding Stream Number of Stream 1 is 2 in %s, shall be less than 2"}},
      {"zeros", {0, 0}, {}},
      {"entries 0 and 1 wrong",
       {5, 6},
       {"Audio Decoding Stream Number of Stream 0 is 5 in %s, shall be less than 2"}},
  };
  for (const auto& row : rows) {
    // Each row gets a new chain, so numbers set by one row cannot affect the next. The cell
    // carries two audio streams, which makes 2 the limit: 0 and 1 pass, 2 and above fail.
    OPGC* chain = Chain(title, {StreamTrack(kAspect4By3, {1, 2})});
    ASSERT_EQ(chain->GetAudioStreamCount(), 2);
    for (size_t n = 0; n < row.numbers.size(); ++n)
      chain->GetAudioAttr(int32_t(n))->SetDecodingStreamNumber(row.numbers[n], false);
    const Checked checked = Run([&] { return chain->Validate(kMessageTargetBuild); });
    // The rows hold %s where the chain's name belongs, because the chain, and with it the name,
    // exists only once the loop has made it.
    std::vector<std::string> expected;
    for (const auto& text : row.expected) {
      MString filled;
      filled.Format(MString::FromUtf8(text).c_str(), chain->GetQualifiedName(true));
      expected.push_back(Utf8(filled));
    }
    EXPECT_EQ(checked.texts, expected) << row.what;
    EXPECT_EQ(checked.answer, expected.empty()) << row.what;
  }
}

// A menu program chain checks entry 0 only.
TEST_F(ProgramChainChecks, AMenuChecksItsFirstAudioEntryOnly) {
  OPGC* chain = Chain(menus, {StreamTrack(kAspect4By3, {1, 2})});
  // 6 is far beyond the limit of 2, yet the check passes while only entry 1 holds it. The same
  // number in entry 0 then fails, and the single message names stream 0.
  chain->GetAudioAttr(1)->SetDecodingStreamNumber(6, false);
  EXPECT_TRUE(Run([&] { return chain->CheckAudioStreamNumbers(kMessageTargetBuild); }).answer);
  chain->GetAudioAttr(0)->SetDecodingStreamNumber(6, false);
  const Checked checked = Run([&] { return chain->CheckAudioStreamNumbers(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(checked.texts, std::vector<std::string>{"Audio Decoding Stream Number of Stream 0 is 6 in " +
                                                    QualifiedName(chain) + ", shall be less than 2"});
}

// With per-stream availability a title checks only the streams it makes
// available.
TEST_F(ProgramChainChecks, ATitleWithAvailabilityChecksAvailableStreamsOnly) {
  auto* titleSet = dynamic_cast<OVTS*>(title->GetVideoSpace());
  ASSERT_TRUE(titleSet->AddTitleTrack(StreamTrack(kAspect4By3), false));
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3, {1, 2})});
  // Stream 0 at 6 breaks the limit of 2 and stream 1 at 1 keeps it, so both answers below depend
  // only on whether stream 0 is available.
  chain->GetAudioAttr(0)->SetDecodingStreamNumber(6, false);
  chain->GetAudioAttr(1)->SetDecodingStreamNumber(1, false);
  // The policy member is written directly, before the flags. With the value 1 the per-stream flags
  // decide which entries are checked, as the two opposite answers below show.
  dmPokeMember(title, kdmTitleAudioPolicyId, int32_t(1));
  title->SetAudioStreamAvailable(0, false);
  title->SetAudioStreamAvailable(1, true);
  EXPECT_TRUE(Run([&] { return chain->Validate(kMessageTargetBuild); }).answer);
  title->SetAudioStreamAvailable(0, true);
  EXPECT_FALSE(Run([&] { return chain->Validate(kMessageTargetBuild); }).answer);
}

// A 4:3 track's entries are checked on their 4:3 number only; the first
// play and the resume program chain check no decoding numbers.
TEST_F(ProgramChainChecks, SubPictureNumbersAreCheckedOnTheShapesShown) {
  auto* titleSet = dynamic_cast<OVTS*>(title->GetVideoSpace());
  ASSERT_TRUE(titleSet->AddTitleTrack(StreamTrack(kAspect4By3), false));
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3, {}, {{1, u"en", 0}})});
  // One sub-picture stream makes the limit 1, so 0 is the only number that passes.
  ASSERT_EQ(chain->GetSubPicStreamCount(), 1);
  OPGCSPAttr* entry = chain->GetSubpictureAttr(0);
  // 9 would break the limit for either shape, but the 4:3 number is still its default 0 and the
  // chain passes. Raising the 4:3 number to 3 is what makes it fail.
  entry->SetDecodingStreamNumberWide(9, false);
  entry->SetDecodingStreamNumberLetterBox(9, false);
  EXPECT_TRUE(Run([&] { return chain->Validate(kMessageTargetBuild); }).answer);
  entry->SetDecodingStreamNumber4By3(3, false);
  const Checked checked = Run([&] { return chain->Validate(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(checked.texts,
            std::vector<std::string>{"Subpicture Decoding Stream Number for 4:3 of Stream 0 is 3 in " +
                                     QualifiedName(chain) + ", shall be less than 1"});

  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  // Both objects are handled through their common base ooObj and cast back to OPGCAbstract, where
  // the stream entries are reached.
  for (ooObj* made : {scenario->CreateFirstPGC(), scenario->CreateResumePGC()}) {
    auto* outside = dynamic_cast<OPGCAbstract*>(made);
    ASSERT_NE(outside, nullptr);
    outside->GetAudioAttr(0)->SetDecodingStreamNumber(7, false);
    outside->GetSubpictureAttr(0)->SetDecodingStreamNumber4By3(7, false);
    EXPECT_TRUE(Run([&] { return outside->Validate(kMessageTargetBuild); }).answer);
  }
}

// A failing command fails the tree check; the palette check and every
// other command still run.
TEST_F(ProgramChainChecks, AFailingCommandFailsTheChainWhileTheOthersRun) {
  OTrack* other = StreamTrack(kAspect4By3);
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3), other});
  ASSERT_TRUE(GiveOtherPalette(chain, other));
  // The same jump goes into the pre and the cell list and is refused in both, while the post list
  // gets a resume link that breaks a different rule. Each list therefore adds one message of its
  // own.
  C_NVCommand jump;
  jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  C_NVCommand resume;
  resume.Set_CMD_LINK(LinkSIns, LINK_RSM, 0);
  AddCommand(chain->GetPreCommandList(), jump);
  AddCommand(chain->GetPostCommandList(), resume);
  AddCommand(chain->GetCellCommandList(), jump);
  const Checked checked = Run([&] { return chain->CheckTree(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  // Stops the test if the count differs, since the lines below index the vector. The expected
  // order is palette, pre, post, cell.
  ASSERT_EQ(checked.texts.size(), 4u);
  EXPECT_NE(checked.texts[0].find("The Color Palette in the cell<"), std::string::npos);
  EXPECT_NE(checked.texts[1].find("pre-command"), std::string::npos);
  EXPECT_NE(checked.texts[2].find("RSM is only used"), std::string::npos);
  EXPECT_NE(checked.texts[3].find("cell-command"), std::string::npos);
}

// Each rule on each list: a CallSS in a dummy program chain's pre or
// post commands, and in any list of a program chain that is not
// sequential.
TEST_F(ProgramChainChecks, CallSSRulesNameTheListAndTheChain) {
  C_NVCommand call;
  call.Set_CMD_JUMP(CALL_SS, 1, 0, VMGM_DOM_with_PGC, MENUID_NONE);
  // content false makes a dummy chain, mode 0 is sequential and 1 is not, and list is an index
  // into the lists array below: 0 pre, 1 post, 2 cell. The "dummy random, post" row breaks both
  // rules and expects two messages, the dummy one first.
  const struct {
    const char* what;
    bool content;
    int32_t mode;
    int32_t list;
    std::vector<std::string> formats;
  } rows[] = {
      {"dummy, pre", false, 0, 0, {"CallSS Command(Pre Command) must not be used in DummyPGC<%s>."}},
      {"dummy, post", false, 0, 1, {"CallSS Command(Post Command) must not be used in DummyPGC<%s>."}},
      {"dummy, cell", false, 0, 2, {}},
      {"random, pre", true, 1, 0, {"CallSS Command(Pre Command) must be used only in Sequential PGC<%s>."}},
      {"random, cell", true, 1, 2, {"CallSS Command(Cell Command) must be used only in Sequential PGC<%s>."}},
      {"dummy random, post",
       false,
       1,
       1,
       {"CallSS Command(Post Command) must not be used in DummyPGC<%s>.",
        "CallSS Command(Post Command) must be used only in Sequential PGC<%s>."}},
      {"sequential with content", true, 0, 0, {}},
  };
  for (const auto& row : rows) {
    OPGC* chain = Chain(title, {row.content ? StreamTrack(kAspect4By3) : nullptr});
    chain->SetPGPlaybackMode(row.mode, false);
    // Confirms that the mode was taken; a row expecting the sequential rule to fire would
    // otherwise test the wrong chain.
    ASSERT_EQ(chain->GetPGPlaybackMode(), row.mode);
    ooOrderedList* lists[] = {chain->GetPreCommandList(), chain->GetPostCommandList(),
                              chain->GetCellCommandList()};
    AddCommand(lists[row.list], call);
    // Calls the CallSS check alone instead of CheckTree, so the missing scene of a dummy chain is
    // not reported among the texts compared here.
    const Checked checked = Run([&] { return chain->CheckCallSSCommands(kMessageTargetBuild); });
    std::vector<std::string> expected;
    for (const auto& format : row.formats) {
      MString filled;
      filled.Format(MString::FromUtf8(format).c_str(), chain->GetQualifiedName(true));
      expected.push_back(Utf8(filled));
    }
    EXPECT_EQ(checked.texts, expected) << row.what;
    EXPECT_EQ(checked.answer, expected.empty()) << row.what;
  }
}

// Tests both sides of the limit: 16 is the first cell number refused, 15 the last accepted. One
// offending command yields three messages, the finding, a solution and a note, all of kind 1, and
// the check answers false.
TEST_F(ProgramChainChecks, ALinkToCellSixteenWarnsThenNotesThePlayers) {
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3)});
  C_NVCommand link;
  link.Set_CMD_LINK(LinkCN, 16, 0);
  AddCommand(chain->GetPostCommandList(), link);
  const Checked checked = Run([&] { return chain->CheckSelf(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(checked.texts,
            (std::vector<std::string>{
                "the LinkCN command cannot jump to cells numbered 16 or higher. (Post Command: "
                "PGC<" +
                    QualifiedName(chain) + ">)",
                "Solution: Don't number cells at or above 16, or use the LinkPGN command insted.",
                "    Some DVD players have problems with this limitation."}));
  EXPECT_EQ(checked.kinds, (std::vector<int32_t>{1, 1, 1}));

  link.Set_CMD_LINK(LinkCN, 15, 0);
  // Needs a new chain, because the first one still holds the link to cell 16 and would fail again.
  OPGC* fine = Chain(title, {StreamTrack(kAspect4By3)});
  AddCommand(fine->GetCellCommandList(), link);
  EXPECT_TRUE(Run([&] { return fine->CheckSelf(kMessageTargetBuild); }).answer);
}

TEST_F(ProgramChainChecks, AProgramWithoutCellsIsReported) {
  OPGC* chain = Chain(title, {StreamTrack(kAspect4By3)});
  // Becomes the second program, after the one that Chain made with a cell. Checking program 1 by
  // itself below passes, which pins the failure on this one.
  OProgram* empty = Keep(dmAppendProgram(chain, u"Empty"));
  const Checked checked = Run([&] { return chain->CheckTree(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  EXPECT_EQ(checked.texts,
            std::vector<std::string>{"There is no Cell in " + Utf8(empty->GetQualifiedName(true)) + "."});
  EXPECT_TRUE(Run([&] { return chain->GetProgramByNumber(1)->CheckTree(kMessageTargetBuild); }).answer);

  // A block checks every program chain it holds.
  OPGCBlock* block = Keep(dmAppendPGCBlock(title, u"Block"));
  // Goes into the block's own list, not the title's. The block's check has to descend through this
  // chain to its program to find the missing cell.
  OPGC* inBlock = Keep(dmAppendPGC(block->GetPGCList(), u"Inner"));
  OProgram* lonely = Keep(dmAppendProgram(inBlock, u"Lonely"));
  const Checked blocked = Run([&] { return block->CheckTree(kMessageTargetBuild); });
  EXPECT_FALSE(blocked.answer);
  // Only the program inside the block is named. The chain with the empty program made earlier lies
  // outside the block, so its message does not appear again.
  EXPECT_EQ(blocked.texts,
            std::vector<std::string>{"There is no Cell in " + Utf8(lonely->GetQualifiedName(true)) + "."});
}

}  // namespace
