// The navigation pack parser of the VOB feed against libdvdread, on VOBs
// written by our multiplexer: every navigation pack libdvdread finds is a
// navigation pack to the parser too, and the VOBU length and the next
// VOBU it works out for each scan speed are the fields libdvdread reads
// (VOBU_EA, the first reference picture's end, FWDI Next and FWDI 3, BWDI
// Prev and BWDI 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPack.h"
#include "NavPackJudge.h"
#include "OutsideJudge.h"

namespace {

using filetest::TempFolder;

// The next VOBU in sectors that an entry of VOBU_SRI gives forwards (the
// VOBU's own end when it names none) or backwards (-1 when none).
int64_t Forward(uint32_t entry, const dsi_t& dsi) {
  const uint32_t offset = entry & 0x3FFFFFFF;
  return offset != 0x3FFFFFFF ? int64_t{offset} : int64_t{dsi.dsi_gi.vobu_ea} + 1;
}
int64_t Backward(uint32_t entry) {
  const uint32_t offset = entry & 0x3FFFFFFF;
  return offset != 0x3FFFFFFF ? -int64_t{offset} : -1;
}

TEST(NavPackParserInterop, EveryNavigationPackOfAMuxedVobAsLibdvdreadReadsIt) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  for (const muxrun::VideoFormat* format : {&muxrun::kNtsc, &muxrun::kPal}) {
    SCOPED_TRACE(format->fps);
    ProfileGuard profile;
    filetest::MessageLog messages;
    TempFolder folder;
    const std::string video = folder.File("clip.m2v");
    const int frames = 120;
    ASSERT_FALSE(muxrun::MakeVideo(video, *format, frames).empty());
    filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, frames - 1, format->fps));
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0, 60}, format->fps));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);

    const std::string vob = folder.File("out.vob");
    const navjudge::Judgement judged = navjudge::Judge(vob, 0);
    ASSERT_GE(judged.packs.size(), 4u);
    const std::string bytes = filetest::ReadAll(vob);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t navPacks = 0;
    for (size_t n = 0; n < bytes.size() / 2048; ++n) {
      CNavPack probe;
      navPacks += probe.SetNavPack(data + 2048 * n) == 0;
    }
    EXPECT_EQ(navPacks, judged.packs.size());

    for (const navjudge::NavPack& pack : judged.packs) {
      SCOPED_TRACE(pack.pack);
      const dsi_t& dsi = pack.dsi;
      const vobu_sri_t& sri = dsi.vobu_sri;
      struct {
        int speed;
        int64_t length, next;
      } cases[] = {
          {0, int64_t{dsi.dsi_gi.vobu_ea} + 1, int64_t{dsi.dsi_gi.vobu_ea} + 1},
          {1, int64_t{dsi.dsi_gi.vobu_1stref_ea} + 1, Forward(sri.next_vobu, dsi)},
          {2, int64_t{dsi.dsi_gi.vobu_1stref_ea} + 1, Forward(sri.fwda[16], dsi)},  // FWDI 3
          {-1, int64_t{dsi.dsi_gi.vobu_1stref_ea} + 1, Backward(sri.prev_vobu)},
          {-2, int64_t{dsi.dsi_gi.vobu_1stref_ea} + 1, Backward(sri.bwda[2])},  // BWDI 3
      };
      for (const auto& c : cases) {
        CNavPack parser;
        parser.SetScanSpeed(c.speed);
        ASSERT_EQ(parser.SetNavPack(data + 2048 * pack.pack), 0);
        int64_t first = 0, length = 0, next = 0;
        parser.GetVobuOffset(first, length, next);
        EXPECT_EQ(length, c.length) << c.speed;
        EXPECT_EQ(next, c.next) << c.speed;
      }
    }
  }
}

}  // namespace
