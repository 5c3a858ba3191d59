// Titles: their defaults, setters and length, their checks and their
// property rows. Availability flags that do not run unbroken from stream
// 1, a multi-angle cell whose angle count differs from the title's
// largest, and one scene played by two cells of a one-sequential-PGC
// title are reported with the title as sender.
#include "PgcBuilders.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVTS.h"

#include "ooList.h"

#include "MessageAction.h"
#include "MessageIds.h"
#include "MString.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds small program chains, cells and scenes around one title and compares what the title
// answers, announces and reports with exact expected values. The base fixture supplies the
// database, the built project and the title; this class adds a track folder for the scenes that
// cells play. Objects made for a test go through Keep, which holds a reference to them until
// TearDown. Check tests open a message capture just before calling the check, then pass it to
// Texts, which also verifies the sender.
class TitleChecks : public dmProgramChainTest {
 protected:
  // The base must run first, since it provides the database the folder is inserted into and the
  // title that own is cast from.
  void SetUp() override {
    dmProgramChainTest::SetUp();
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    own = dynamic_cast<OTitle*>(title);
  }
  // The held references are let go before the base tears down, so none of them outlives the
  // fixture's project.
  void TearDown() override {
    kept.clear();
    dmProgramChainTest::TearDown();
  }
  // Takes a reference and hands the same pointer back, so a call can be wrapped around a builder
  // without a separate variable. The pointer stays usable until kept is cleared.
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  // A track with audio streams 1..audio and one scene.
  OScene* SceneOn(const std::u16string& name, int16_t audio) {
    OTrack* track = Keep(dmAddTrack(folder, kOTrackClassId, name));
    for (int16_t n = 1; n <= audio; ++n) Keep(dmAddAudioStream(track, n));
    return Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), name + u"-scene"));
  }
  // Returns the message texts in the order they were sent. A wrong sender is a non-fatal failure,
  // so the texts are still collected and compared.
  std::vector<std::string> Texts(const dmMessageCapture& capture) {
    std::vector<std::string> texts;
    for (const auto& m : capture.messages) {
      EXPECT_EQ(m.sender, static_cast<const void*>(own));
      texts.push_back(m.text);
    }
    return texts;
  }

  OTrackGroup* folder = nullptr;
  OTitle* own = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

// A new title permits both user operations, adjusts both policies, makes
// every stream available and has no parts of title; the setters answer
// and announce a change only, and refuse a stream past the last.
TEST_F(TitleChecks, ANewTitleHasItsDefaultsAndSettersAnswerChanges) {
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  OTitle* fresh = set->AddTitle(MString(u"Fresh"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetUOP0(), 0);
  EXPECT_EQ(fresh->GetUOP1(), 0);
  EXPECT_EQ(fresh->GetAudioAvailabilityFlagPolicy(), 0);
  EXPECT_EQ(fresh->GetSubpictureAvailabilityFlagPolicy(), 0);
  for (int32_t n = 0; n < 8; ++n) EXPECT_TRUE(fresh->IsAudioStreamAvailable(n)) << n;
  for (int32_t n = 0; n < 32; ++n) EXPECT_TRUE(fresh->IsSubpictureStreamAvailable(n)) << n;
  // Stream arguments count from 0, so 8 and 32 are the first ones past the end; they answer false
  // although a new title has all its streams available.
  EXPECT_FALSE(fresh->IsAudioStreamAvailable(8));
  EXPECT_FALSE(fresh->IsSubpictureStreamAvailable(32));
  ASSERT_NE(fresh->GetPTTList(), nullptr);
  EXPECT_EQ(fresh->GetPTTCount(), 0);
  EXPECT_EQ(fresh->GetPTTList()->GetObjectClassId(), 250);

  struct Case {
    const char* what;
    std::function<bool()> change;
    bool answer;
    std::vector<int32_t> heard;
  };
  // The cases share one title and depend on their order: "UOP0 again" answers false because the
  // case before it already stored 1. A stream's message is the id of its property row, so audio
  // index 7 announces 0x52C05C9F + 7 = 0x52C05CA6 and sub-picture index 31 announces 0x52C05CA9 +
  // 31 = 0x52C05CC8.
  const std::vector<Case> cases = {
      {"UOP0 prohibited", [&] { return fresh->SetUOP0(1); }, true, {0x5AC05C95}},
      {"UOP0 again", [&] { return fresh->SetUOP0(1); }, false, {}},
      {"UOP1 prohibited", [&] { return fresh->SetUOP1(1); }, true, {0x5AC05C96}},
      {"audio 8 off", [&] { return fresh->SetAudioStreamAvailable(7, false); }, true, {0x52C05CA6}},
      {"audio 9", [&] { return fresh->SetAudioStreamAvailable(8, false); }, false, {}},
      {"sub-picture 32 off",
       [&] { return fresh->SetSubpictureStreamAvailable(31, false); },
       true,
       {0x52C05CC8}},
      {"sub-picture 33", [&] { return fresh->SetSubpictureStreamAvailable(32, false); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recorder for each case keeps the messages of earlier cases out of the comparison.
    dmNotificationRecorder recorder(fresh);
    EXPECT_EQ(c.change(), c.answer);
    std::vector<int32_t> heard;
    for (const auto& n : recorder.notifications) heard.push_back(n.message);
    EXPECT_EQ(heard, c.heard);
  }
  EXPECT_EQ(fresh->GetUOP0(), 1);
  EXPECT_EQ(fresh->GetUOP1(), 1);
  EXPECT_FALSE(fresh->IsAudioStreamAvailable(7));
  EXPECT_FALSE(fresh->IsSubpictureStreamAvailable(31));
}

// The title's length adds its program chains'; of a program chain block
// only one chain plays, so the block counts as its longest chain.
TEST_F(TitleChecks, TotalFramesAddTheChainsAndTheLongestOfABlock) {
  OTrack* track = Keep(dmAddTrack(folder, kOTrackClassId, u"Timed"));
  OScene* opening = Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening"));
  OScene* closing = Keep(dmAddScene(track, CTimecode(0, 0, 2, 0, kFrameType30), u"Closing"));
  // Links the chain's first cell to the scene and returns the chain's own length, so the totals
  // below are checked against measured lengths and not fixed frame counts.
  const auto playing = [](OPGC* chain, OScene* scene) {
    chain->GetCellByNumber(1)->LinkObject(scene, kOCellLinkedSceneId, 0);
    return chain->GetLengthInFrames();
  };
  EXPECT_EQ(own->GetTotalFrames(), 0);
  const int32_t longer = playing(dmBuildPGC(own, u"A", {{1}}), opening);
  EXPECT_EQ(own->GetTotalFrames(), longer);
  const int32_t shorter = playing(dmBuildPGC(own, u"B", {{1}}), closing);
  // The two lengths must differ and be above zero, otherwise the block's longest chain could not
  // be told from its shortest or from nothing.
  ASSERT_GT(longer, shorter);
  ASSERT_GT(shorter, 0);
  EXPECT_EQ(own->GetTotalFrames(), longer + shorter);
  OPGCBlock* block = dmAppendPGCBlock(own, u"Block");
  // The short chain goes in first, so a total that took the block's first chain would fail.
  OPGC* inner = dmAppendPGC(block->GetPGCList(), u"Short");
  dmAppendCell(dmAppendProgram(inner, u"Short-pg")->GetCellList(), u"Short-cell", closing);
  inner = dmAppendPGC(block->GetPGCList(), u"Long");
  dmAppendCell(dmAppendProgram(inner, u"Long-pg")->GetCellList(), u"Long-cell", opening);
  // The chains outside the block give longer + shorter and the block adds longer once more. Adding
  // both of its chains would give 2 * longer + 2 * shorter.
  EXPECT_EQ(own->GetTotalFrames(), 2 * longer + shorter);
}

// Under the custom policy, flags may stop early but may not resume after a gap. On, on, off passes
// for three audio streams, while on, off, on is reported, and audio and sub-pictures are judged
// separately.
TEST_F(TitleChecks, CustomFlagsMustRunFromStreamOne) {
  OPGC* chain = dmBuildPGC(own, u"Main", {{1}});
  chain->GetCellByNumber(1)->LinkObject(SceneOn(u"Feature", 3), kOCellLinkedSceneId, 0);
  ASSERT_EQ(own->GetMaxAudioStreamCount(), 3);
  const std::string name = dmNameOf(own).ToUtf8();
  struct Case {
    std::vector<bool> audio;
    std::vector<bool> subPictures;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {{true, true, true}, {true}, {}},
      {{true, false, true},
       {true},
       {"Quillmark only supports sequential flags.",
        "Refer to Audio availability flags in Title<" + name + "> in property sheet."}},
      {{true, true, false},
       {true, false, true},
       {"Quillmark only supports sequential flags.",
        "Refer to Subpicure availability flags in Title<" + name + "> in property sheet."}},
  };
  ASSERT_TRUE(own->SetAudioAvailabilityFlagPolicy(1));
  ASSERT_TRUE(own->SetSubpictureAvailabilityFlagPolicy(1));
  for (const Case& c : cases) {
    // Sets all the flags, not just the listed ones, because they start as available and carry over
    // from the previous case. A list of one true therefore turns off the streams from 2 upwards.
    for (int32_t n = 0; n < kOTitleAudioStreamCount; ++n)
      own->SetAudioStreamAvailable(n, n < int32_t(c.audio.size()) && c.audio[n]);
    for (int32_t n = 0; n < kOTitleSubPicStreamCount; ++n)
      own->SetSubpictureStreamAvailable(n, n < int32_t(c.subPictures.size()) && c.subPictures[n]);
    dmMessageCapture capture;
    EXPECT_EQ(own->CheckChildren(kMessageTargetBuild), c.texts.empty());
    EXPECT_EQ(Texts(capture), c.texts);
  }
}

// The first program holds a plain cell and a block of three angles, the second a block of two. The
// largest count is 3, so the block of two is reported; the plain cell is not, although it counts
// one angle.
TEST_F(TitleChecks, AngleCountsAgree) {
  OPGC* chain = dmBuildPGC(own, u"Main", {{1, 3}, {2}});
  // Programs are looked up by number from 1, but list positions start at 0.
  auto* block = dynamic_cast<OCellAbstract*>(chain->GetProgramByNumber(2)->GetCellList()->GetObjectAt(0));
  dmMessageCapture capture;
  EXPECT_FALSE(own->CheckChildren(kMessageTargetBuild));
  EXPECT_EQ(Texts(capture), std::vector<std::string>{
                                "The number of Angle \"2\" of Cell \"" + dmNameOf(block).ToUtf8() +
                                "\" is different in this Title \"" + dmNameOf(own).ToUtf8() + "\", \"3\""});
}

// Every pair of cells playing one scene, in a one-sequential-PGC title
// only; the cells of a block count one by one.
TEST_F(TitleChecks, OneSceneInTwoCellsOfOneSequentialTitle) {
  OPGC* chain = dmBuildPGC(own, u"Main", {{1}, {1}, {1}});
  // A one-sequential-PGC title needs all its programs as parts of title, in order; without this
  // call the assertion on IsOneSequentialPGC below would fail.
  own->SetAllProgramsAsPTT();
  OScene* scene = SceneOn(u"Feature", 1);
  OCell* first = dynamic_cast<OCell*>(chain->GetCellByNumber(1));
  OCell* third = dynamic_cast<OCell*>(chain->GetCellByNumber(3));
  first->LinkObject(scene, kOCellLinkedSceneId, 0);
  third->LinkObject(scene, kOCellLinkedSceneId, 0);
  // The cell between them plays another scene, so the pair to be found is not adjacent and
  // comparing neighbours would miss it.
  chain->GetCellByNumber(2)->LinkObject(SceneOn(u"Other", 1), kOCellLinkedSceneId, 0);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  ASSERT_TRUE(own->IsOneSequentialPGC());
  dmMessageCapture capture;
  // The check answers false even though its message is a warning.
  EXPECT_FALSE(own->CheckSelf(kMessageTargetBuild));
  EXPECT_EQ(Texts(capture),
            std::vector<std::string>{"The Cell<" + dmNameOf(first).ToUtf8() + "> and the Cell<" +
                                     dmNameOf(third).ToUtf8() + "> have a same cell ID(Scene<" +
                                     dmNameOf(scene).ToUtf8() + ">). (Title<" + dmNameOf(own).ToUtf8() +
                                     ">, VTS<" + dmNameOf(set).ToUtf8() + ">)"});
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].kind, kMessageKindWarning);

  // Dropping one part ends the one-sequential state while cells 1 and 3 still share their scene,
  // which shows that the silence below comes from the title's state.
  own->RemovePTT(chain->GetProgramByNumber(3), false);
  ASSERT_FALSE(own->IsOneSequentialPGC());
  dmMessageCapture quiet;
  EXPECT_TRUE(own->CheckSelf(kMessageTargetBuild));
  EXPECT_TRUE(quiet.messages.empty());
}

// The title's own rows come after the domain's: the parts of title (left
// out while pasting, unless importing), the user operations, then each
// policy followed by its streams; a stream row shows under "Custom" below
// the count.
TEST_F(TitleChecks, RowsInOrderAndStreamRowsByPolicy) {
  RegisterPropertyEntryKinds();
  // The expected ids add up to 4 + 8 + 1 + 32 = 45: the parts row, two user operations and the
  // audio policy, eight audio rows, the sub-picture policy and its 32 rows.
  std::vector<uint32_t> own45 = {0x20C05C94, 0x5AC05C95, 0x5AC05C96, 0x5AC05C9E};
  for (uint32_t n = 0; n < 8; ++n) own45.push_back(0x52C05C9F + n);
  own45.push_back(0x5AC05CA8);
  for (uint32_t n = 0; n < 32; ++n) own45.push_back(0x52C05CA9 + n);
  // With fewer rows than asked for it starts at 0, since the unsigned subtraction would otherwise
  // wrap round.
  const auto lastIds = [](const dmRowRecorder& rows, size_t count) {
    std::vector<uint32_t> ids;
    for (size_t i = rows.rows.size() >= count ? rows.rows.size() - count : 0; i < rows.rows.size(); ++i)
      ids.push_back(rows.rows[i].id);
    return ids;
  };
  dmRowRecorder rows;
  own->AddPropertyEntry(&rows);
  // Stops the test on a mismatch, because the rows below are reached by counting back from the
  // end.
  ASSERT_EQ(lastIds(rows, 45), own45);
  const auto& partRow = rows.rows[rows.rows.size() - 45];
  EXPECT_EQ(partRow.object, static_cast<CPropertyObject*>(own->GetPTTList()));
  EXPECT_EQ(partRow.kind, PropertyKind("rlst"));
  EXPECT_EQ(rows.rows[rows.rows.size() - 44].kind, PropertyKind("enum"));
  EXPECT_EQ(rows.rows.back().kind, PropertyKind("bool"));

  for (const bool importing : {false, true}) {
    dmRowRecorder pasted;
    pasted.SetPasting(true);
    pasted.SetImporting(importing);
    own->AddPropertyEntry(&pasted);
    // A plain paste has one row fewer, the parts of title; with importing set the count is the
    // full one again.
    EXPECT_EQ(pasted.rows.size(), rows.rows.size() - (importing ? 0 : 1)) << importing;
  }

  for (const uint32_t id : {0x5AC05C95u, 0x5AC05CA8u}) {
    dmRowRecorder choices;
    choices.SetTag(id);
    own->AddEnum(&choices);
    EXPECT_EQ(choices.texts, (id == 0x5AC05C95u ? std::vector<std::string>{"Permitted", "Prohibited"}
                                                : std::vector<std::string>{
                                                      "Adjust maximum streams in this title", "Custom"}));
  }

  OPGC* chain = dmBuildPGC(own, u"Main", {{1}});
  chain->GetCellByNumber(1)->LinkObject(SceneOn(u"Feature", 3), kOCellLinkedSceneId, 0);
  // Asks for four neighbouring rows, one more than the three audio streams of the linked scene, so
  // the cut-off shows as a final 0.
  const auto shown = [&](uint32_t first) {
    std::string flags;
    for (uint32_t n = 0; n < 4; ++n) flags += own->CanShow(nullptr, first + n) ? '1' : '0';
    return flags;
  };
  EXPECT_EQ(shown(0x52C05C9F), "0000");
  // A row that is not shown can still be modified, and the value set below takes effect while the
  // policy is still 0.
  EXPECT_TRUE(own->CanModify(nullptr, 0x52C05C9F));
  // Values pass by address and their width depends on the row: one byte for a stream flag, a
  // 32-bit integer for a policy. Row 0x52C05CA0 is 0x52C05C9F + 1, hence stream index 1.
  uint8_t off = 0;
  EXPECT_TRUE(own->SetPropertyValue(nullptr, 0x52C05CA0, &off));
  EXPECT_FALSE(own->IsAudioStreamAvailable(1));
  int32_t custom = 1;
  own->SetPropertyValue(nullptr, 0x5AC05C9E, &custom);
  EXPECT_EQ(own->GetAudioAvailabilityFlagPolicy(), 1);
  // The second stream was switched off above and its row still shows: visibility follows the
  // stream count, not the flag.
  EXPECT_EQ(shown(0x52C05C9F), "1110");
  EXPECT_EQ(shown(0x52C05CA9), "0000");  // sub-pictures: policy 0
  // Starts as neither 0 nor 1, so reading 1 proves that the call wrote the value.
  uint8_t flag = 9;
  EXPECT_TRUE(own->GetPropertyValue(nullptr, 0x52C05CA9, &flag));
  EXPECT_EQ(flag, 1);
}

}  // namespace
