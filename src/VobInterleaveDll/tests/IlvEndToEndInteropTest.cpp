// dvd_ilv end to end on angles multiplexed from ffmpeg's video: ffprobe
// reads the interleaved VOB, each angle's packs appear in their own order
// and unchanged apart from the navigation packs, libdvdread reads every
// navigation pack, and the output list covers the file exactly.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(IlvEndToEndInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <map>

#include "DvdIlv.h"
#include "IlvMuxSupport.h"
#include "IlvPack.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"

namespace {

using namespace weftwise;

struct EndToEndCase {
  const char* typeWord;
  int angles;
};

class IlvEndToEndInterop : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(IlvEndToEndInterop, InterleavedVobIsReadAndComplete) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  const EndToEndCase& c = GetParam();
  ProfileGuard profile;
  CQuillmarkProfile::WriteProfileInt(u"Interleave", u"DoCheckPackHeader", 1);
  filetest::TempFolder folder;
  filetest::TempFolder second;
  ASSERT_NO_FATAL_FAILURE(ilvmux::MakeAngles(folder, second, c.typeWord, c.angles));
  filetest::MessageLog messages;
  MIlvArg arg;
  ilvmux::FillIlvRecord(folder, arg);
  ASSERT_EQ(dvd_ilv(&arg), 0) << testing::PrintToString(messages.messages);
  for (const auto& m : messages.messages) EXPECT_NE(m[0], 'E') << m;

  const std::string out = filetest::ReadAll(folder.File("out.vob"));
  const std::string input = filetest::ReadAll(folder.File("a1.vob"));
  const size_t packs = out.size() / 2048;
  ASSERT_EQ(packs, static_cast<size_t>(c.angles) * (input.size() / 2048));
  EXPECT_EQ(arg.m_lastSector, static_cast<int32_t>(packs) - 1);

  // The output list covers the file exactly; each angle's rows carry
  // its own VOB_ID and str_id.
  std::map<int, std::string> angleBytes;  // vob_id -> its packs in output order
  uint32_t expectFrom = 0;
  for (const auto& row : muxrun::Rows(filetest::ReadAll(folder.File("out.lst")))) {
    if (row.size() < 12 || row[0] != "VOBU") continue;
    const uint32_t from = static_cast<uint32_t>(std::stoul(row[2]));
    const uint32_t to = static_cast<uint32_t>(std::stoul(row[3]));
    EXPECT_EQ(from, expectFrom);
    expectFrom = to + 1;
    const int vobId = std::stoi(row[5]);
    EXPECT_EQ(std::stoi(row[9]), vobId - 1);
    EXPECT_EQ(row[4], "ILV");
    angleBytes[vobId] +=
        out.substr(static_cast<size_t>(from) * 2048, static_cast<size_t>(to - from + 1) * 2048);
  }
  EXPECT_EQ(expectFrom, packs);
  ASSERT_EQ(angleBytes.size(), static_cast<size_t>(c.angles));
  for (const auto& [vobId, bytes] : angleBytes) {
    SCOPED_TRACE(testing::Message() << "VOB_ID " << vobId);
    ASSERT_EQ(bytes.size(), input.size());
    for (size_t at = 0; at < bytes.size(); at += 2048) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
      if (ilvpack::IsNavPack(p)) continue;
      ASSERT_EQ(bytes.compare(at, 2048, input, at, 2048), 0) << "pack " << at / 2048;
    }
  }

  // libdvdread reads every navigation pack at its place.
  const navjudge::Judgement judged = navjudge::Judge(folder.File("out.vob"), 0);
  EXPECT_TRUE(judged.faults.empty()) << testing::PrintToString(judged.faults);
  for (const auto& nav : judged.packs) {
    EXPECT_GE(nav.dsi.dsi_gi.vobu_vob_idn, 1);
    EXPECT_LE(nav.dsi.dsi_gi.vobu_vob_idn, c.angles);
    EXPECT_EQ(nav.dsi.sml_pbi.category >> 14 & 1, 1);
  }

  // ffprobe reads the VOB without a word.
  const std::string probeOut = folder.File("probe.txt");
  const std::string probeErr = folder.File("probe.err");
  EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                 "compact=p=0:nk=1", folder.File("out.vob")},
                                probeOut, probeErr),
            0);
  EXPECT_EQ(filetest::ReadAll(probeErr), "");
  EXPECT_NE(filetest::ReadAll(probeOut).find("mpeg2video"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Blocks, IlvEndToEndInterop,
                         ::testing::Values(EndToEndCase{"SM", 2}, EndToEndCase{"SM", 3},
                                           EndToEndCase{"NSM", 2}));

}  // namespace

#endif
