// Navigation packs rewritten for interleaved blocks of multiplexed angles,
// read back by libdvdread: every field agrees with the output tree, and
// every search address points at a navigation pack.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// Built without libdvdread, this single test takes the suite's place. It hands the macro a false
// condition, so the absent library is reported the same way as an absent ffmpeg further down.
TEST(IlvNavRewriteInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "DvdIlv.h"
#include "IlvMuxSupport.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"

namespace {

using namespace weftwise;

// A base other than 0 keeps the two kinds of address apart: a pack at output sector 20 must carry
// 1020 as its absolute address, while search distances stay free of the base.
constexpr uint32_t kBase = 1000;

// The last ILVU of a VOB's last cell.
bool LastOfVob(const IlvIlvuInfo* unit) { return !unit->next && !unit->cell->next; }

// The parameter is the type word of the ilv.lst rows; "SM" selects the seamless angle checks, the
// other word the non-seamless one.
class IlvNavRewriteInterop : public ::testing::TestWithParam<const char*> {};

TEST_P(IlvNavRewriteInterop, FieldsAgreeWithTheTree) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::TempFolder folder;
  filetest::TempFolder second;
  // MakeAngles asserts inside a helper, which only returns from the helper, so the wrapper is
  // needed to end this test as well.
  ASSERT_NO_FATAL_FAILURE(ilvmux::MakeAngles(folder, second, GetParam()));
  const bool seamless = std::string(GetParam()) == "SM";
  DvdIlv ilv;
  ASSERT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 0);
  ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
  IlvVobSetInfo* set = ilv.GetOutStream()->GetVobSet();
  filetest::MessageLog messages;
  // Order matters from here: each block builds its ILVUs, LinkIlvus chains them across the set,
  // and RewriteInfoTree gives them the output addresses that RewriteNavPack puts into the packs.
  for (BlockInfo* b = set->blocks.first; b; b = b->next)
    ASSERT_EQ(static_cast<IlvBlockInfo*>(b)->DoIlvBlock(), 0) << testing::PrintToString(messages.messages);
  ASSERT_EQ(set->LinkIlvus(), 0);
  ASSERT_EQ(ilv.GetOutStream()->RewriteInfoTree(1, kBase), 0);

  // Write the packs of the chain, rewriting the navigation packs.
  std::string bytes;
  std::vector<IlvVobuInfo*> order;
  std::vector<uint32_t> inputNextVideo;
  for (IlvVobuInfo* v = set->FirstVobu(); v; v = v->SetNext()) {
    order.push_back(v);
    // The bounds from and to are inclusive sectors of the input file; the place in the output is
    // newFirst.
    for (uint32_t s = v->from; s <= v->to; ++s) {
      std::vector<uint8_t> pack(ilvpack::kPackSize);
      ASSERT_EQ(v->inStream->ReadSector(pack.data(), s), 0);
      if (ilvpack::IsNavPack(pack.data())) {
        navjudge::NavPack before;
        // The DSI data begins after the pack header (14), system header (24), PCI packet (986),
        // packet header (6) and sub-stream id (1), together 1031. It is parsed now because the
        // rewrite changes the pack in place.
        navRead_DSI(&before.dsi, pack.data() + 1031);
        inputNextVideo.push_back(before.dsi.vobu_sri.next_video);
        ASSERT_EQ(v->RewriteNavPack(pack.data()), 0);
      }
      bytes.append(reinterpret_cast<const char*>(pack.data()), pack.size());
    }
  }
  filetest::WriteAll(folder.File("out.vob"), bytes);
  const navjudge::Judgement judged = navjudge::Judge(folder.File("out.vob"), kBase);
  EXPECT_TRUE(judged.faults.empty()) << testing::PrintToString(judged.faults);
  // Fatal on purpose, since the loop indexes the judged packs with positions of the chain.
  ASSERT_EQ(judged.packs.size(), order.size());
  int cellEnds = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "VOBU " << k);
    const IlvVobuInfo* v = order[k];
    const navjudge::NavPack& nav = judged.packs[k];
    const IlvIlvuInfo* unit = v->GetIlvu();
    EXPECT_EQ(nav.pack, v->newFirst);
    EXPECT_EQ(nav.pci.pci_gi.nv_pck_lbn, v->newFirst + kBase);
    EXPECT_EQ(nav.dsi.dsi_gi.vobu_vob_idn, unit->cell->vob->id);
    const uint16_t cat = nav.dsi.sml_pbi.category;
    EXPECT_EQ(cat >> 15 & 1, 0);
    EXPECT_EQ(cat >> 14 & 1, 1);
    // Bits 13 and 12 mark the first and last VOBU of an ILVU, so an ILVU of one VOBU carries both.
    EXPECT_EQ(cat >> 13 & 1, unit->vobus.first == v ? 1 : 0);
    EXPECT_EQ(cat >> 12 & 1, unit->vobus.last == v ? 1 : 0);
    EXPECT_EQ(nav.dsi.sml_pbi.ilvu_ea, unit->lastSector - v->newFirst);
    if (LastOfVob(unit)) {
      EXPECT_EQ(nav.dsi.sml_pbi.ilvu_sa, 0xFFFFFFFFu);
      EXPECT_EQ(nav.dsi.sml_pbi.size, 0xFFFF);
    } else {
      // The successor is the next ILVU of the same VOB, crossing into the next cell if needed, not
      // the neighbour in the file, which may belong to another angle.
      const IlvuInfo* next = unit->next ? unit->next : unit->cell->next->ilvus.first;
      EXPECT_EQ(nav.dsi.sml_pbi.ilvu_sa, next->firstSector - v->newFirst);
      EXPECT_EQ(nav.dsi.sml_pbi.size, next->lastSector - next->firstSector + 1);
      // The next ILVU of the VOB holds a navigation pack there.
      EXPECT_EQ(judged.packs.end() != std::find_if(judged.packs.begin(), judged.packs.end(),
                                                   [&](const navjudge::NavPack& p) {
                                                     return p.pack == v->newFirst + nav.dsi.sml_pbi.ilvu_sa;
                                                   }),
                true);
    }
    if (seamless) {
      const bool lastOfCell = !unit->next;
      cellEnds += lastOfCell;
      for (int angle = 0; angle < 2; ++angle) {
        const sml_agl_data_t& entry = nav.dsi.sml_agli.data[angle];
        if (lastOfCell) {
          EXPECT_EQ(entry.address, 0x7FFFFFFFu);
          EXPECT_EQ(entry.size, 0);
        } else {
          // Angle angle's ILVU after this one in the same cell.
          const VobInfo* vob = unit->cell->vob->block->vobs.first;
          for (int i = 0; i < angle; ++i) vob = vob->next;
          // Each angle has its own cells and ILVUs, so the match goes by id. The searches have no
          // end check and rely on all angles having the same cells and ILVU counts, which holds
          // for copies of one VOB.
          const CellInfo* cell = vob->cells.first;
          while (cell->id != unit->cell->id) cell = cell->next;
          const IlvuInfo* target = cell->ilvus.first;
          while (target->id != unit->id + 1) target = target->next;
          EXPECT_EQ(entry.address, target->firstSector - v->newFirst);
          EXPECT_EQ(entry.size, target->lastSector - target->firstSector + 1);
        }
      }
    } else {
      // A non-seamless block: the VOBU's own angle is here (flag 1, 0).
      EXPECT_EQ(nav.pci.nsml_agli.nsml_agl_dsta[v->streamNo - 1], 0x80000000u);
    }
    // The end-of-cell value is a marker and not a distance, so it must come through the rewrite
    // unchanged.
    if (inputNextVideo[k] == SRI_END_OF_CELL) {
      EXPECT_EQ(nav.dsi.vobu_sri.next_video, SRI_END_OF_CELL);
    }
    for (uint16_t a : nav.dsi.synci.a_synca) EXPECT_LE(a & 0x7FFF, 0x3FFF);
  }
  // Proves that the branch for the last ILVU of a cell was really taken.
  if (seamless) {
    EXPECT_GT(cellEnds, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, IlvNavRewriteInterop, ::testing::Values("SM", "NSM"));

}  // namespace

#endif
