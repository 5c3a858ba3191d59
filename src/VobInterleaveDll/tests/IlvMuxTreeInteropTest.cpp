// Trees of angle VOBs made by the multiplexer from ffmpeg's video: every
// VOBU the tree probes agrees with libdvdread's reading of its navigation
// pack, and the two angles assemble into one seamless block.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(IlvMuxTreeInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <map>

#include "DvdIlv.h"
#include "IlvMuxSupport.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"

namespace {

using namespace weftwise;

TEST(IlvMuxTreeInterop, TreesOfMultiplexedAngles) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  filetest::TempFolder second;
  ASSERT_NO_FATAL_FAILURE(ilvmux::MakeAngles(folder, second, "SM"));
  DvdIlv ilv;
  ASSERT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 0);

  // Each probed VOBU: its first SCR and VOBU_S_PTM as libdvdread reads
  // the navigation pack at its first sector.
  const navjudge::Judgement judged = navjudge::Judge(folder.File("a1.vob"), 0);
  std::map<uint32_t, const navjudge::NavPack*> byPack;
  for (const auto& nav : judged.packs) byPack[nav.pack] = &nav;
  const std::string bytes = filetest::ReadAll(folder.File("a1.vob"));
  int probed = 0;
  for (IlvVobuInfo* v = ilv.GetMainStream()->GetVobSet()->FirstVobu(); v; v = v->SetNext(), ++probed) {
    ASSERT_EQ(byPack.count(v->from), 1u) << v->from;
    EXPECT_EQ(v->vobuSPtm, byPack[v->from]->pci.pci_gi.vobu_s_ptm);
    EXPECT_EQ(v->firstScr,
              static_cast<uint32_t>(ilvpack::ScrOf(reinterpret_cast<const uint8_t*>(bytes.data()) +
                                                   static_cast<size_t>(v->from) * 2048)));
    EXPECT_EQ(v->cellId, byPack[v->from]->dsi.dsi_gi.vobu_c_idn);
  }
  EXPECT_EQ(probed, static_cast<int>(judged.packs.size()));
  ASSERT_EQ(ilv.GetMainStream()->GetVobSet()->FirstBlock()->FirstVob()->cells.count, 2);

  testing::internal::CaptureStderr();
  ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
  testing::internal::GetCapturedStderr();
  ilvtest::TraceCapture trace("info_tree");
  ilv.GetOutStream()->GetVobSet()->Dump();
  EXPECT_TRUE(trace.Has("    block_id=1  num_of_vob=2  m_block_type=2\n"));
  // The main stream's cells keep their own interleave type until the
  // ILVUs are built; every cell of the block is an interleaved one.
  int mainCells = 0;
  int angleCells = 0;
  for (const auto& line : trace.lines) {
    mainCells += line.find("cell_type=2  ilv_type=1\n") != std::string::npos;
    angleCells += line.find("cell_type=2  ilv_type=2\n") != std::string::npos;
  }
  EXPECT_EQ(mainCells, 2);
  EXPECT_EQ(angleCells, 2);
}

}  // namespace

#endif
