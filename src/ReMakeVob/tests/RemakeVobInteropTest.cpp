// The remaker judged by libdvdread and ffprobe: a VOB multiplexed with
// VOB_ID 1 at sector 0 and remade to VOB_ID 5 at sector 1000 reads, in
// every navigation pack, the same fields as a VOB multiplexed directly with
// VOB_ID 5 at sector 1000; the two files are equal byte for byte apart
// from the fields the remaker sets (APSTB, VOBU_ADP_ID, the scrambling
// bits), their VOBU lists are equal, and ffprobe still reads the VOB.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(RemakeVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <cstring>

#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "RemakeTestSupport.h"
#include "RemakeVob.h"

namespace {

using filetest::TempFolder;

TEST(RemakeVobInterop, RemadeVobReadsLikeOneMultiplexedInPlace) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  ProfileGuard profile;
  TempFolder folder;
  ASSERT_TRUE(remaketest::WriteJob(folder, 120));
  ASSERT_EQ(remaketest::Mux(folder, "kept", 1, 0), 0);
  ASSERT_EQ(remaketest::Mux(folder, "direct", 5, 1000), 0);
  const std::u16string vob = folder.Wide("kept.vob").c_str();
  const std::u16string list = folder.Wide("kept.lst").c_str();
  MRemakeVobArg arg;
  arg.m_vobPath = vob.c_str();
  arg.m_vobuListPath = list.c_str();
  arg.m_vobId = 5;
  arg.m_firstLbn = 1000;
  ASSERT_EQ(ReMakeVob(&arg), 0);

  const navjudge::Judgement remade = navjudge::Judge(folder.File("kept.vob"), 1000);
  const navjudge::Judgement direct = navjudge::Judge(folder.File("direct.vob"), 1000);
  EXPECT_TRUE(remade.faults.empty()) << ::testing::PrintToString(remade.faults);
  ASSERT_EQ(remade.packs.size(), direct.packs.size());
  ASSERT_FALSE(remade.packs.empty());
  for (size_t i = 0; i < remade.packs.size(); ++i) {
    SCOPED_TRACE("VOBU " + std::to_string(i));
    const navjudge::NavPack& r = remade.packs[i];
    const navjudge::NavPack& d = direct.packs[i];
    EXPECT_EQ(r.pack, d.pack);
    EXPECT_EQ(r.pci.pci_gi.nv_pck_lbn, d.pci.pci_gi.nv_pck_lbn);
    EXPECT_EQ(r.pci.pci_gi.vobu_s_ptm, d.pci.pci_gi.vobu_s_ptm);
    EXPECT_EQ(r.pci.pci_gi.vobu_e_ptm, d.pci.pci_gi.vobu_e_ptm);
    EXPECT_EQ(r.dsi.dsi_gi.nv_pck_lbn, d.dsi.dsi_gi.nv_pck_lbn);
    EXPECT_EQ(r.dsi.dsi_gi.vobu_vob_idn, 5);
    EXPECT_EQ(r.dsi.dsi_gi.vobu_vob_idn, d.dsi.dsi_gi.vobu_vob_idn);
    EXPECT_EQ(r.dsi.dsi_gi.vobu_c_idn, d.dsi.dsi_gi.vobu_c_idn);
    EXPECT_EQ(r.dsi.dsi_gi.vobu_ea, d.dsi.dsi_gi.vobu_ea);
    EXPECT_EQ(std::memcmp(&r.dsi.vobu_sri, &d.dsi.vobu_sri, sizeof r.dsi.vobu_sri), 0);
    EXPECT_EQ(std::memcmp(&r.dsi.sml_pbi, &d.dsi.sml_pbi, sizeof r.dsi.sml_pbi), 0);
    EXPECT_EQ(std::memcmp(&r.pci.hli, &d.pci.hli, sizeof r.pci.hli), 0);
  }

  // Byte for byte, apart from APSTB (VOBU_CAT, PCI bytes 4 and 5),
  // VOBU_ADP_ID (DSI byte 26) and the scrambling bits of other packs.
  std::string a = filetest::ReadAll(folder.File("kept.vob"));
  std::string b = filetest::ReadAll(folder.File("direct.vob"));
  ASSERT_EQ(a.size(), b.size());
  for (size_t at = 0; at < a.size(); at += 2048) {
    const bool nav = remaketest::IsNavPack(reinterpret_cast<const uint8_t*>(a.data()) + at);
    for (std::string* s : {&a, &b}) {
      if (nav) {
        (*s)[at + 45 + 4] = 0;
        (*s)[at + 45 + 5] = 0;
        (*s)[at + 1031 + 26] = 0;
      } else {
        (*s)[at + 20] = static_cast<char>((*s)[at + 20] & ~0x30);
      }
    }
  }
  EXPECT_TRUE(a == b);
  EXPECT_EQ(filetest::ReadAll(folder.File("kept.lst")), filetest::ReadAll(folder.File("direct.lst")));

  const std::string out = folder.File("probe.out");
  const std::string err = folder.File("probe.err");
  EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                 "csv=p=0", folder.File("kept.vob")},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  EXPECT_NE(filetest::ReadAll(out).find("mpeg2video"), std::string::npos);
}

}  // namespace

#endif
