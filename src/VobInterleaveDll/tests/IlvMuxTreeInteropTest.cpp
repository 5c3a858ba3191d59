// Trees of angle VOBs made by the multiplexer from ffmpeg's video: every
// VOBU the tree probes agrees with libdvdread's reading of its navigation
// pack, and the two angles assemble into one seamless block.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

TEST(IlvMuxTreeInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#else

#include <map>

#include "DvdIlv.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

namespace {

using namespace weftwise;

// Multiplexes the video as angle angleNo with cells at the frames; the
// VOB and its out list are <name>.vob and <name>.lst.
void MuxAngle(const filetest::TempFolder& folder, const std::string& video, const std::string& name,
              int angleNo, int frames) {
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, frames - 1, 30));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0, 30}, 30));
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
  arg.m_outputFile = folder.Wide(name + ".vob");
  arg.m_outListFile = folder.Wide(name + ".lst");
  arg.m_angleNo = angleNo;
  ASSERT_EQ(dvd_mux(&arg), 0);
}

TEST(IlvMuxTreeInterop, TreesOfMultiplexedAngles) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, 60).empty());
  ASSERT_NO_FATAL_FAILURE(MuxAngle(folder, video, "a1", 1, 60));
  // The second angle carries the same pictures.
  filetest::TempFolder second;
  filetest::WriteAll(second.File("a2.vob"), filetest::ReadAll(folder.File("a1.vob")));
  filetest::WriteAll(second.File("a2.lst"), filetest::ReadAll(folder.File("a1.lst")));
  const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("a1.lst")));
  ASSERT_GE(rows.size(), 3u);
  const std::string lastTo = rows.back().size() > 3 ? rows.back()[3] : rows[rows.size() - 2][3];
  const std::string quoted1 = "\"" + folder.File("a1.vob") + "\" \"" + folder.File("a1.lst") + "\"";
  const std::string quoted2 = "\"" + second.File("a2.vob") + "\" \"" + second.File("a2.lst") + "\"";
  filetest::WriteAll(folder.File("ilv.lst"), "MAIN 1 0 " + lastTo + " " + quoted1 + "\nSM 2 0 " + lastTo +
                                                 " " + quoted2 + " 0 " + lastTo + " 5\n");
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
