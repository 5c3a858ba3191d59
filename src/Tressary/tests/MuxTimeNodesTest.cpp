// Tests of the mux time nodes: the VOB tree's chains and ids, cells and
// interleaved units with their cached times, the BCD elapsed time, the
// synchronisation addresses, the highlight times put into the template
// image, the fields written into a NAV pack and the VOBU search pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FileTestSupport.h"
#include "ByteFields.h"
#include "CellNode.h"
#include "MuxStream.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

// The three constants split a pointer word: the low 30 bits hold the distance in packs, all ones
// meaning no target, bit 30 tells of skipped VOBUs and bit 31 of video. 0x7FFFFFFF in the tests
// below is therefore kNone with kSkipped.
constexpr uint32_t kNone = 0x3FFFFFFF;
constexpr uint32_t kVideo = 0x80000000;
constexpr uint32_t kSkipped = 0x40000000;

struct Vobu {
  uint32_t start, end, firstPack;
  bool video;
};

// A tree of one VOB whose cells hold the given VOBUs (one ILVU each).
struct Tree {
  VobTree tree;
  VobNode* vob = nullptr;
  // Raw pointers into the tree, indexed by cell and then by VOBU. They are not to be used once
  // their cell has been removed.
  std::vector<std::vector<VobuNode*>> cells;

  explicit Tree(const std::vector<std::vector<Vobu>>& spec) {
    vob = tree.AddSet(0)->AddVob();
    for (const auto& cellSpec : spec) {
      // A zero asks for the next free number, so the cells get the ids 1, 2 and so on.
      CellNode* cell = vob->AddCell(0);
      IlvuInfo* ilvu = cell->AddIlvu(0);
      cells.emplace_back();
      for (const Vobu& v : cellSpec) {
        VobuNode* node = ilvu->AddVobu(0);
        node->SetStartPtm(v.start);
        node->SetEndPtm(v.end);
        node->SetFirstPack(v.firstPack);
        node->SetHasVideo(v.video);
        cells.back().push_back(node);
      }
    }
  }
  std::vector<uint32_t> Sri(int cell, int index) const {
    // Filled with a marker so that a word BuildVobuSri fails to write shows up in the comparisons.
    // EXPECT is used because ASSERT can't return from a function with a result.
    std::vector<uint32_t> sri(VobuNode::kSriWords, 0xDEADBEEF);
    EXPECT_EQ(cells[cell][index]->BuildVobuSri(sri.data()), 0);
    return sri;
  }
};

// Ids start at the number given to SetFirstVobId and go on by one, so after 5 and 6 the next is 7.
// Cell ids count within their VOB, unless a nonzero id is asked for.
TEST(VobTree, ChainsIdsAndRemoval) {
  VobTree tree;
  tree.SetFirstVobId(5);
  VobSetNode* set = tree.AddSet(0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetNumber(), 1u);
  VobNode* a = set->AddVob();
  VobNode* b = set->AddVob();
  EXPECT_EQ(a->GetVobId(), 5u);
  EXPECT_EQ(b->GetVobId(), 6u);
  EXPECT_EQ(tree.NextVobId(), 7u);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetPrev(), a);
  a->AddCell(0);
  a->AddCell(0);
  b->AddCell(7);
  EXPECT_EQ(tree.CountCells(), 3);
  EXPECT_EQ(b->GetFirstCell()->GetCellId(), 7);
  // FirstCell and NextCell walk the cells with a position kept in the VOB, ending with null.
  // GetFirstCell reads the head of the chain.
  EXPECT_EQ(a->FirstCell()->GetCellId(), 1);
  EXPECT_EQ(a->NextCell()->GetCellId(), 2);
  EXPECT_EQ(a->NextCell(), nullptr);

  VobTree other;
  VobSetNode* foreign = other.AddSet(0);
  // A set is removed only from the tree that holds it, so one of another tree is refused with -1.
  EXPECT_EQ(tree.RemoveSet(foreign), -1);
  EXPECT_EQ(set->RemoveVob(b), 0);
  EXPECT_EQ(set->RemoveVob(nullptr), -1);
  EXPECT_EQ(set->GetVobCount(), 1);
  EXPECT_EQ(tree.RemoveSet(set), 0);
  EXPECT_EQ(tree.GetSetCount(), 0);
  EXPECT_EQ(tree.GetFirstSet(), nullptr);
}

TEST(VobTree, NamesAndAudioStopTimes) {
  VobTree tree;
  VobNode* vob = tree.AddSet(0)->AddVob();
  EXPECT_EQ(vob->SetName(u"main"), 0);
  EXPECT_EQ(MString(vob->GetName()), MString(u"main"));
  // Null clears the name and yet returns -1, so the result doesn't mean that the old name was
  // kept.
  EXPECT_EQ(vob->SetName(nullptr), -1);
  EXPECT_EQ(vob->GetName(), nullptr);
  vob->SetAudioStopPtm(8, 11, 12);
  vob->SetAudioGapLen(8, 13, 14);
  // Audio streams are numbered from 1 to 8. Values for 0 or 9 are dropped without a word, and
  // reading them gives 0.
  vob->SetAudioStopPtm(9, 1, 1);
  vob->SetAudioGapLen(0, 1, 1);
  EXPECT_EQ(vob->GetAudioStopPtm1(8), 11u);
  EXPECT_EQ(vob->GetAudioStopPtm2(8), 12u);
  EXPECT_EQ(vob->GetAudioGapLen1(8), 13u);
  EXPECT_EQ(vob->GetAudioGapLen2(8), 14u);
  EXPECT_EQ(vob->GetAudioStopPtm1(9), 0u);
  EXPECT_EQ(vob->GetAudioGapLen1(0), 0u);
}

TEST(CellNode, UnitsNumberOnAndFieldRange) {
  VobTree tree;
  VobNode* vob = tree.AddSet(0)->AddVob();
  vob->SetName(u"v");
  CellNode* cell = vob->AddCell(4);
  cell->SetName(u"c4");
  cell->AddIlvu(0);
  cell->AddIlvu(0);
  IlvuInfo* third = cell->AddIlvu(0);
  EXPECT_EQ(third->GetNumber(), 3);
  EXPECT_EQ(cell->GetIlvuCount(), 3);
  EXPECT_EQ(third->GetPrev()->GetNext(), third);
  EXPECT_EQ(cell->AppendIlvu(nullptr), -1);
  EXPECT_EQ(MString(third->GetCellName()), MString(u"c4"));
  EXPECT_EQ(MString(third->GetVobName()), MString(u"v"));
  EXPECT_EQ(third->GetCellId(), 4);

  // Cell-list entries at frames 100 and 250.
  cell->SetFrameRange(100, 250);
  EXPECT_EQ(cell->GetFirstField(), 199);
  EXPECT_EQ(cell->GetLastField(), 498);
}

// A time of 0 isn't kept, so asking too early does no harm. Once a real time has been read it
// stays: neither the change of the first VOBU to 1 nor the later VOBU ending at 99099 is seen. The
// VOBUs must therefore have their final times before the first query.
TEST(CellNode, StartAndEndAreTakenFromVobusOnceAndKept) {
  VobTree tree;
  CellNode* cell = tree.AddSet(0)->AddVob()->AddCell(0);
  EXPECT_EQ(cell->GetStartPtm(), 0);
  IlvuInfo* ilvu = cell->AddIlvu(0);
  EXPECT_EQ(cell->GetStartPtm(), 0);
  VobuNode* first = ilvu->AddVobu(0);
  EXPECT_EQ(cell->GetStartPtm(), 0);  // the VOBU has no time yet
  first->SetStartPtm(9000);
  first->SetEndPtm(54045);
  EXPECT_EQ(cell->GetStartPtm(), 9000);
  EXPECT_EQ(cell->GetEndPtm(), 54045);
  first->SetStartPtm(1);
  ilvu->AddVobu(0)->SetEndPtm(99099);
  EXPECT_EQ(cell->GetStartPtm(), 9000);
  EXPECT_EQ(cell->GetEndPtm(), 54045);
}

// GetNext and GetPrev run through the whole multiplex and cross from cell to cell, while the
// in-cell and in-unit neighbours end in null at the border.
TEST(VobTree, MultiplexChainAndInCellNeighbours) {
  Tree t({{{0, 100, 0, true}, {100, 200, 5, true}}, {{200, 300, 9, true}}});
  EXPECT_EQ(t.tree.GetVobuCount(), 3);
  VobuNode* a = t.cells[0][0];
  VobuNode* b = t.cells[0][1];
  VobuNode* c = t.cells[1][0];
  EXPECT_EQ(t.tree.GetFirstVobu(), a);
  EXPECT_EQ(t.tree.GetLastVobu(), c);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetNext(), c);
  EXPECT_EQ(c->GetPrev(), b);
  EXPECT_EQ(a->GetNextInCell(), b);
  EXPECT_EQ(b->GetNextInCell(), nullptr);
  EXPECT_EQ(c->GetPrevInCell(), nullptr);
  EXPECT_EQ(b->GetNextInIlvu(), nullptr);
  EXPECT_EQ(c->GetVobId(), 1u);
  EXPECT_EQ(c->GetCellId(), 2u);
  EXPECT_EQ(c->GetUnitKind(), 1);
  EXPECT_EQ(t.tree.AppendVobu(nullptr), -1);
}

// The removal drops the chain as a whole, not just the VOBU of the removed cell, so the count is 0
// though the second cell still has one.
TEST(VobTree, RemovingACellForgetsTheMultiplexChain) {
  Tree t({{{0, 100, 0, true}}, {{100, 200, 1, true}}});
  ASSERT_EQ(t.vob->RemoveCell(t.vob->GetFirstCell()), 0);
  EXPECT_EQ(t.tree.GetFirstVobu(), nullptr);
  EXPECT_EQ(t.tree.GetVobuCount(), 0);
  EXPECT_EQ(t.vob->RemoveCell(nullptr), -1);
}

// The result holds hours, minutes, seconds and frames as BCD bytes, with the rate in the top two
// bits of the last: 0xC0 for 30 and 0x40 for 25. 30 * 3723 + 7 frames are 1:02:03 and 7 frames,
// giving 0x010203C7, and frame 29 gives 0x29 | 0xC0 = 0xE9.
TEST(MuxTimeNodes, BcdTimeAndPtsToFrames) {
  struct Case {
    uint32_t frames;
    int32_t rate;
    uint32_t bcd;
  } cases[] = {
      {0, 30, 0x000000C0},
      {0, 25, 0x00000040},
      {29, 30, 0x000000E9},
      {24, 25, 0x00000064},
      {30 * 3723 + 7, 30, 0x010203C7},
      {25 * 3723 + 19, 25, 0x01020359},
      {30 * 36000, 30, 0x100000C0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesToBcdTime(c.frames, c.rate), c.bcd) << c.frames << " at " << c.rate;
  }
  // Ticks are rounded down to whole frames, of 3600 ticks at 25 and 3003 at 30.
  EXPECT_EQ(PtsToFrames(3599, 25), 0u);
  EXPECT_EQ(PtsToFrames(3600, 25), 1u);
  EXPECT_EQ(PtsToFrames(3003 * 7 + 3002, 30), 7u);
}

TEST(VobuNode, ElapsedTimeCountsFromTheCellStart) {
  for (int32_t rate : {30, 25}) {
    SCOPED_TRACE(rate);
    const uint32_t frame = rate == 25 ? 3600 : 3003;
    VobTree tree;
    IlvuInfo* ilvu = tree.AddSet(0)->AddVob()->AddCell(0)->AddIlvu(0);
    VobuNode* first = ilvu->AddVobu(0);
    VobuNode* second = ilvu->AddVobu(0);
    // The rate is set before the start time, because SetStartPtm already returns the elapsed time
    // worked out with it.
    first->SetFrameRate(rate);
    second->SetFrameRate(rate);
    EXPECT_EQ(first->SetStartPtm(123456), rate == 25 ? 0x40u : 0xC0u);
    // 33 frames at 30 are one second and three frames, 0x01C3, and 28 frames at 25 are the same
    // time with the other rate bits, 0x0143.
    EXPECT_EQ(second->SetStartPtm(123456 + frame * (rate + 3)), (rate == 25 ? 0x00000143u : 0x000001C3u));
  }
}

TEST(VobuNode, DurationPackCountAndReferenceEnds) {
  Tree t({{{90000, 90000 + 15 * 3003, 10, true}}});
  VobuNode* v = t.cells[0][0];
  // The VOB's video starts one frame before the VOBU. The duration still is 15 frames and not 16,
  // as it counts from the VOBU's own start.
  t.vob->SetVideoStartPtm(90000 - 3003);
  EXPECT_EQ(v->ComputeDuration(), 15);
  v->SetLastPack(19);
  // Both ends count: packs 10 to 19 are ten packs.
  EXPECT_EQ(v->GetPackCount(), 10);
  v->SetRefEndPack1(10);  // the NAV pack itself
  // A reference can't end in the NAV pack or before it, so 10 and 3 are both raised to 11, the
  // first pack after it. 14 is kept.
  v->SetRefEndPack2(3);
  v->SetRefEndPack3(14);
  EXPECT_EQ(v->GetRefEndPack1(), 11u);
  EXPECT_EQ(v->GetRefEndPack2(), 11u);
  EXPECT_EQ(v->GetRefEndPack3(), 14u);
}

TEST(VobuNode, AudioAndSubpictureSyncAddresses) {
  Tree t({{{0, 100, 10, true}}});
  VobuNode* v = t.cells[0][0];
  // The base is added to the pack number in the file to give the logical block: 100 + 10 = 110.
  v->SetLbnBase(100);
  uint8_t image[1996] = {};
  ASSERT_EQ(v->ApplyNavTemplate(image, 0), 0);
  EXPECT_EQ(v->GetNavPackLbn(), 110u);
  struct Case {
    // The address is the distance from the NAV pack at 10. A pack before it, or one more than
    // 0x7FFF packs ahead, can't be expressed and becomes 0xFFFF.
    uint32_t pack;
    uint16_t synca;
  } cases[] = {{9, 0xFFFF}, {11, 1}, {10 + 0x7FFF, 0x7FFF}, {10 + 0x8000, 0xFFFF}};
  for (const Case& c : cases) {
    v->SetAudioSync(3, c.pack);
    EXPECT_EQ(v->GetAudioSync(3), c.synca) << c.pack;
  }
  v->SetAudioSync(9, 11);
  EXPECT_EQ(v->GetAudioSync(9), 0);
  EXPECT_FALSE(v->IsAudioSyncDone(3));
  v->MarkAudioSyncDone(3);
  EXPECT_TRUE(v->IsAudioSyncDone(3));

  // Sub-picture addresses are given as logical blocks, not as pack numbers in the file like the
  // audio ones. 104 lies 6 blocks before the NAV pack at 110 and becomes 6 with bit 31 set for
  // backwards. 0x7FFFFFFF passes through unchanged, and stream 33 is out of range.
  v->SetSubpicSync(1, 0x7FFFFFFF);
  v->SetSubpicSync(32, 104);
  v->SetSubpicSync(33, 104);
  EXPECT_EQ(v->GetSubpicSync(1), 0x7FFFFFFFu);
  EXPECT_EQ(v->GetSubpicSync(32), 0x80000006u);
  EXPECT_EQ(v->GetSubpicSync(33), 0u);
}

// The highlight times of a template: a new highlight gets the offset, an
// end of 0xFFFFFFFE becomes the cell's end, and a later VOBU continues it.
TEST(VobuNode, ApplyNavTemplatePlacesTheHighlight) {
  Tree t({{{1000, 46045, 4, true}, {46045, 91090, 9, true}}});
  VobuNode* first = t.cells[0][0];
  VobuNode* second = t.cells[0][1];
  first->SetLbnBase(50);
  first->SetHliPtsOffset(500);
  t.vob->SetName(u"x");
  // The image is the PCI data of 979 bytes followed by the DSI data of 1017, so offset 983 is byte
  // 4 of the DSI part.
  uint8_t image[1996] = {};
  SetMB16(image + 96, 1);
  SetMB32(image + 98, 100);
  SetMB32(image + 102, 0xFFFFFFFE);
  SetMB32(image + 106, 0xFFFFFFFF);
  EXPECT_EQ(first->ApplyNavTemplate(nullptr, 1), -1);
  // The highlight status is at 96, and its start, end and button end follow at 98, 102 and 106.
  // The start becomes 100 + 500 = 600, and the end becomes 91090, the end of the second VOBU, so
  // the times of the whole cell must be known already.
  ASSERT_EQ(first->ApplyNavTemplate(image, 1), 0);
  EXPECT_TRUE(first->IsHliPlaced());
  EXPECT_EQ(GetMB32(image + 0), 54);
  EXPECT_EQ(GetMB32(image + 983), 54);
  EXPECT_EQ(GetMB16(image + 1003), 1);
  EXPECT_EQ(image[1006], 1);
  EXPECT_EQ(GetMB16(image + 96), 1);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(image + 98)), 600u);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(image + 102)), 91090u);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(image + 106)), 0xFFFFFFFFu);

  // The same image is used again. The status turns from 1 to 2, and the offset isn't added a
  // second time, so the start stays 600.
  ASSERT_EQ(second->ApplyNavTemplate(image, 0), 0);
  EXPECT_FALSE(second->IsHliPlaced());
  EXPECT_EQ(GetMB16(image + 96), 2);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(image + 98)), 600u);

  uint8_t none[1996] = {};
  // A template without a highlight, status 0, stays without one even when a new highlight is asked
  // for.
  ASSERT_EQ(second->ApplyNavTemplate(none, 1), 0);
  EXPECT_EQ(GetMB16(none + 96), 0);
  EXPECT_FALSE(second->IsHliPlaced());
}

TEST(VobuNode, NavFieldsAndTheRewriteKeepZeroValuesOfTheTemplate) {
  Tree t({{{3003, 48048, 0, true}, {48048, 93093, 12, true}}});
  VobuNode* v = t.cells[0][1];
  v->SetLbnBase(1000);
  v->SetScr(77777);
  v->SetLastPack(30);
  v->SetRefEndPack1(15);
  v->SetUnitStart(true);
  v->SetUnitEnd(true);
  v->SetAudioCount(2);
  v->SetSubpicCount(1);
  v->SetSubpicSync(1, 0x7FFFFFFF);
  uint8_t image[1996] = {};
  v->ApplyNavTemplate(image, 0);
  v->SetAudioSync(2, 14);
  // The fill of 0xAA tells fields that were left alone from fields that were written as zero.
  std::vector<uint8_t> pack(2048, 0xAA);
  ASSERT_EQ(v->WriteNavFieldsInto(pack.data()), 0);
  EXPECT_EQ(GetMB32(&pack[57]), 48048);
  EXPECT_EQ(GetMB32(&pack[61]), 93093);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[65])), 0xAAAAAAAAu);  // no sequence end
  // 45045 ticks after the cell's start are 15 frames of 3003, in BCD 0x15 with the rate bits 0xC0.
  EXPECT_EQ(GetMB32(&pack[69]), 0x000000D5);                          // 15 frames
  EXPECT_EQ(GetMB32(&pack[1059]), 0x000000D5);
  EXPECT_EQ(GetMB32(&pack[1031]), 77777);
  // Addresses are relative to the NAV pack at 12: 30 - 12 = 18 for the last pack and 15 - 12 = 3
  // for the first reference. The second reference was not set, so its bytes keep the template's
  // value.
  EXPECT_EQ(GetMB32(&pack[1039]), 18);
  EXPECT_EQ(GetMB32(&pack[1043]), 3);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1047])), 0xAAAAAAAAu);
  // Unit start and unit end set together.
  EXPECT_EQ(GetMB16(&pack[1063]), 0x3000);
  EXPECT_EQ(GetMB32(&pack[1075]), 3003);
  EXPECT_EQ(GetMB32(&pack[1079]), 93093);
  EXPECT_EQ(GetMB16(&pack[1433]), 0xAAAA);  // stream 1 not set
  EXPECT_EQ(GetMB16(&pack[1435]), 2);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1449])), 0x7FFFFFFFu);

  // The audio stop times and gaps come with the rewrite. Each stream has a pair of words, from
  // 1083 for stops and from 1147 for gaps, and a zero half of a pair leaves the bytes as they
  // were.
  t.vob->SetAudioStopPtm(1, 5000, 0);
  t.vob->SetAudioGapLen(1, 600, 0);
  v->RewriteNavFieldsInto(pack.data());
  EXPECT_EQ(GetMB32(&pack[1083]), 5000);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1087])), 0xAAAAAAAAu);
  EXPECT_EQ(GetMB32(&pack[1147]), 600);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1151])), 0xAAAAAAAAu);
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1091])), 0xAAAAAAAAu);            // stream 2: all 0
  // Word 21 of the search pointers is the previous VOBU, 12 packs back and with video.
  EXPECT_EQ(static_cast<uint32_t>(GetMB32(&pack[1265 + 21 * 4])), 12u | kVideo);  // BWDI Prev
}

// The rewrite reads the NAV pack back through the writer's second handle;
// a pack the file does not hold whole is neither rewritten nor extended.
TEST(VobuNode, RewriteNavPackInTheFile) {
  filetest::TempFolder folder;
  const std::string path = folder.File("r.vob");
  filetest::WriteAll(path, std::string(2048 * 2 + 100, '\x11'));
  Tree t({{{0, 45045, 0, true}, {45045, 90090, 1, true}}});
  VobuNode* v = t.cells[0][1];
  // The position is that of the DSI data, 1031 bytes into its pack, so the pack to be rewritten
  // starts at 2048.
  v->SetDsiPos(2048 + 1031);
  EXPECT_EQ(v->RewriteNavPack(), -1);  // no writer
  MuxStream writer;
  writer.SetFileName(folder.Wide("r.vob").c_str());
  v->SetWriter(&writer);
  EXPECT_EQ(v->RewriteNavPack(), -1);  // no second handle
  ASSERT_EQ(writer.OpenAux(), 0);
  // Both a writer and its open second handle are needed, as the two refusals above show.
  ASSERT_EQ(v->RewriteNavPack(), 0);
  std::string bytes = filetest::ReadAll(path);
  ASSERT_EQ(bytes.size(), 2048u * 2 + 100);
  EXPECT_EQ(GetMB32(&bytes[2048 + 1265 + 21 * 4]), static_cast<int32_t>(1u | kVideo));
  EXPECT_EQ(bytes[0], '\x11');

  v->SetDsiPos(2 * 2048 + 1031);  // only 100 bytes of that pack exist
  EXPECT_EQ(v->RewriteNavPack(), -1);
  // Taking 1031 from 0 would put the start of the pack before the file.
  v->SetDsiPos(0);  // before the file
  EXPECT_EQ(v->RewriteNavPack(), -1);
  writer.CloseAux();
  // Neither of the refused rewrites may have changed or lengthened the file.
  EXPECT_EQ(filetest::ReadAll(path), bytes);
}

TEST(VobuSri, OneVobuCell) {
  for (bool video : {true, false}) {
    SCOPED_TRACE(video);
    // Covers the instants of steps 1 and 2 and no more.
    Tree t({{{0, 5, 0, true}}, {{1000, 1000 + 100000, 7, video}}, {{200000, 200100, 9, true}}});
    // Only the middle cell is asked. VOBUs of other cells don't count as neighbours, so its
    // previous and next pointers are empty. Its 100000 ticks reach past two steps of 45045 but not
    // three, so words 19 and 18 point to the VOBU itself, at distance 0.
    std::vector<uint32_t> sri = t.Sri(1, 0);
    EXPECT_EQ(sri[20], kNone);
    EXPECT_EQ(sri[21], kNone);
    // The video pointers carry the video bit even when there is no target, giving 0xBFFFFFFF.
    EXPECT_EQ(sri[0], kVideo | kNone);
    EXPECT_EQ(sri[41], kVideo | kNone);
    EXPECT_EQ(sri[19], video ? kVideo : 0u);
    EXPECT_EQ(sri[18], video ? kVideo : 0u);
    for (int w = 1; w <= 17; ++w) EXPECT_EQ(sri[w], kNone) << w;
    for (int w = 22; w <= 40; ++w) EXPECT_EQ(sri[w], kNone) << w;
  }
}

// A VOBU covering the first 15 steps, then one without video covering the
// next two, then one too short to reach the step after.
TEST(VobuSri, LongVobusCoverSeveralSteps) {
  Tree t({{{0, 700000, 0, true}, {700000, 3000000, 50, false}, {3000000, 3100000, 90, true}}});
  std::vector<uint32_t> sri = t.Sri(0, 0);
  for (int w = 5; w <= 19; ++w) EXPECT_EQ(sri[w], kVideo) << w;
  // Words 4 and 3 both lead to the second VOBU, without the video bit, as it spans 700000 to
  // 3000000. Word 0 passes over it to the VOBU at pack 90.
  EXPECT_EQ(sri[4], 50u);
  EXPECT_EQ(sri[3], 50u);
  EXPECT_EQ(sri[2], 0x7FFFFFFFu);  // the VOBU with video that covered no step
  EXPECT_EQ(sri[1], kNone);
  EXPECT_EQ(sri[0], 90u | kVideo);
  EXPECT_EQ(sri[20], 50u);
}

// 25 VOBUs of exactly 0.5005 s, 7 packs apart; VOBUs 1, 2 and 5 have no
// video.
class VobuSriSteps : public testing::Test {
 protected:
  static std::vector<std::vector<Vobu>> Cell() {
    std::vector<Vobu> cell;
    for (uint32_t j = 0; j < 25; ++j)
      cell.push_back({j * 45045, (j + 1) * 45045, 7 * j, j != 1 && j != 2 && j != 5});
    return {cell};
  }
  // The expected word for a jump between two VOBUs. The distance has no sign, as the word's place
  // tells the direction: Ptr(6, 4) is 14 packs with the video bit, 0x8000000E.
  static uint32_t Ptr(uint32_t from, uint32_t to) {
    const uint32_t distance = 7 * (from > to ? from - to : to - from);
    return distance | (to != 1 && to != 2 && to != 5 ? kVideo : 0);
  }
  Tree t{Cell()};
};

TEST_F(VobuSriSteps, ForwardFromTheFirst) {
  std::vector<uint32_t> sri = t.Sri(0, 0);
  EXPECT_EQ(sri[0], Ptr(0, 3));  // the first VOBU after it with video
  EXPECT_EQ(sri[20], Ptr(0, 1));
  // Word 20 - n holds step n up to 15, and VOBU n starts just n steps after the first. Words 4 to
  // 1 hold the four wider steps.
  for (uint32_t n = 1; n <= 15; ++n) EXPECT_EQ(sri[20 - n], Ptr(0, n)) << n;
  // Step 20 skips VOBUs 16 to 19, which have video.
  EXPECT_EQ(sri[4], Ptr(0, 20) | kSkipped);
  // Step 60 lies beyond the cell after VOBUs with video.
  EXPECT_EQ(sri[3], 0x7FFFFFFFu);
  EXPECT_EQ(sri[2], kNone);
  EXPECT_EQ(sri[1], kNone);
  EXPECT_EQ(sri[21], kNone);
  for (int w = 22; w <= 40; ++w) EXPECT_EQ(sri[w], kNone) << w;
  EXPECT_EQ(sri[41], kVideo | kNone);
}

TEST_F(VobuSriSteps, BackwardFromTheLast) {
  // Backwards the words run the other way, with step n in word 21 + n. Step 20 leads to VOBU 4 and
  // passes 5 to 8, of which 6 to 8 have video, so the skipped bit is set.
  std::vector<uint32_t> sri = t.Sri(0, 24);
  EXPECT_EQ(sri[21], Ptr(24, 23));
  EXPECT_EQ(sri[41], Ptr(24, 23));
  for (uint32_t n = 1; n <= 15; ++n) EXPECT_EQ(sri[21 + n], Ptr(24, 24 - n)) << n;
  EXPECT_EQ(sri[37], Ptr(24, 4) | kSkipped);
  EXPECT_EQ(sri[38], 0x7FFFFFFFu);
  EXPECT_EQ(sri[39], kNone);
  EXPECT_EQ(sri[40], kNone);
  for (int w = 1; w <= 20; ++w) EXPECT_EQ(sri[w], kNone) << w;
  EXPECT_EQ(sri[0], kVideo | kNone);
}

TEST_F(VobuSriSteps, VideoPointersSkipVobusWithoutVideo) {
  std::vector<uint32_t> sri = t.Sri(0, 6);
  EXPECT_EQ(sri[0], Ptr(6, 7));
  EXPECT_EQ(sri[41], Ptr(6, 4));  // VOBU 5 has no video
  EXPECT_EQ(sri[21], Ptr(6, 5));
  EXPECT_EQ(sri[22], Ptr(6, 5));
  EXPECT_EQ(sri[27], Ptr(6, 0));
  // Step 7 lies before the cell. Step 6 already reached VOBU 0, so no video was passed over and
  // the skipped bit stays clear.
  EXPECT_EQ(sri[28], kNone);
}

}  // namespace
