// The navigation pack parser of the VOB feed against libdvdread, on
// seamless angle blocks interleaved by dvd_ilv: following each angle's
// unit chain from its first navigation pack, every step the parser takes
// (the next VOBU inside a unit, NT_ILVU_SA at the unit's end, SML_AGLI on
// an angle change) is the one libdvdread's DSI gives, the chain stays in
// its angle (or moves to the angle asked for), ends each unit at ILVU_EA
// and visits every navigation pack of the angle.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#include <map>
#include <string>

#include "IlvMuxSupport.h"
#include "MuxProfileGuard.h"
#include "NavPack.h"
#include "NavPackJudge.h"

namespace {

constexpr uint16_t kIlvuFlag = 0x4000;
constexpr uint16_t kUnitEndFlag = 0x1000;

struct Interleaved {
  std::string bytes;
  std::map<int64_t, dsi_t> dsi;  // by pack number
};

// Interleaves the given number of copies of one multiplexed angle as a
// seamless angle block and reads every navigation pack with libdvdread.
void Interleave(const filetest::TempFolder& folder, const filetest::TempFolder& second, int angles,
                Interleaved& out) {
  ASSERT_NO_FATAL_FAILURE(ilvmux::MakeAngles(folder, second, "SM", angles));
  filetest::MessageLog messages;
  MIlvArg arg;
  ilvmux::FillIlvRecord(folder, arg);
  ASSERT_EQ(dvd_ilv(&arg), 0) << testing::PrintToString(messages.messages);
  const navjudge::Judgement judged = navjudge::Judge(folder.File("out.vob"), 0);
  ASSERT_TRUE(judged.faults.empty()) << testing::PrintToString(judged.faults);
  for (const navjudge::NavPack& pack : judged.packs) out.dsi[pack.pack] = pack.dsi;
  out.bytes = filetest::ReadAll(folder.File("out.vob"));
}

// The step libdvdread's DSI gives from a navigation pack while playing a
// seamless angle block, an angle change to `to` pending when `to` != 0.
int64_t ExpectedStep(const dsi_t& dsi, int to) {
  const uint16_t category = dsi.sml_pbi.category;
  if ((category & kIlvuFlag) == 0 || (category & kUnitEndFlag) == 0) return int64_t{dsi.dsi_gi.vobu_ea} + 1;
  if (to != 0) return dsi.sml_agli.data[to - 1].address;
  return dsi.sml_pbi.ilvu_sa == 0xFFFFFFFFu ? -1 : int64_t{dsi.sml_pbi.ilvu_sa};
}

struct ChainCase {
  int angles;
  bool change;  // ask for the next angle from the start
};

class InterleavedNavPackInterop : public ::testing::TestWithParam<ChainCase> {};

TEST_P(InterleavedNavPackInterop, UnitChainOfEveryAngleAsLibdvdreadReadsIt) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const ChainCase& c = GetParam();
  ProfileGuard profile;
  filetest::TempFolder folder;
  filetest::TempFolder second;
  Interleaved ilv;
  ASSERT_NO_FATAL_FAILURE(Interleave(folder, second, c.angles, ilv));
  const auto* data = reinterpret_cast<const uint8_t*>(ilv.bytes.data());
  const int64_t packs = static_cast<int64_t>(ilv.bytes.size() / 2048);

  for (int angle = 1; angle <= c.angles; ++angle) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    const int target = c.change ? angle % c.angles + 1 : angle;
    std::map<int, size_t> own;  // navigation packs of each angle
    for (const auto& [at, dsi] : ilv.dsi) ++own[dsi.dsi_gi.vobu_vob_idn];
    int64_t at = -1;
    for (const auto& [n, dsi] : ilv.dsi)
      if (dsi.dsi_gi.vobu_vob_idn == angle) {
        at = n;
        break;
      }
    ASSERT_GE(at, 0);

    CNavPack parser;
    parser.SetCellMode(kSeamlessAngle);
    parser.SetAngleID(target);
    // The parser starts on no angle: its first unit end takes SML_AGLI to
    // the angle asked for (this one, or the next on a change).
    int pending = target;
    int playing = angle;
    std::map<int, size_t> visited;
    int unitEnds = 0;
    while (at >= 0 && at < packs) {
      SCOPED_TRACE(testing::Message() << "pack " << at);
      const auto found = ilv.dsi.find(at);
      ASSERT_NE(found, ilv.dsi.end()) << "the chain left the navigation packs";
      const dsi_t& dsi = found->second;
      EXPECT_EQ(dsi.dsi_gi.vobu_vob_idn, playing);
      ++visited[dsi.dsi_gi.vobu_vob_idn];
      ASSERT_EQ(parser.SetNavPack(data + 2048 * at), 0);
      int64_t first = 0, length = 0, next = 0;
      parser.GetVobuOffset(first, length, next);
      EXPECT_EQ(length, int64_t{dsi.dsi_gi.vobu_ea} + 1);
      const bool unitEnd = (dsi.sml_pbi.category & kIlvuFlag) && (dsi.sml_pbi.category & kUnitEndFlag);
      if (unitEnd) {
        EXPECT_EQ(int64_t{dsi.sml_pbi.ilvu_ea}, length - 1) << "the unit ends with its VOBU";
      }
      EXPECT_EQ(next, ExpectedStep(dsi, unitEnd ? pending : 0));
      if (unitEnd) {
        playing = pending != 0 ? pending : playing;
        pending = 0;
        ++unitEnds;
      }
      if (next <= 0) break;
      at += next;
    }
    EXPECT_GE(unitEnds, 2);
    if (target == angle) {
      EXPECT_EQ(visited, (std::map<int, size_t>{{angle, own[angle]}}))
          << "every pack of the angle, in one chain";
    } else {
      // The first unit of this angle, then the rest of the next angle's.
      EXPECT_EQ(visited.size(), 2u);
      EXPECT_GT(visited[angle], 0u);
      EXPECT_GT(visited[target], 0u);
      EXPECT_EQ(visited[angle] + visited[target], own[angle]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, InterleavedNavPackInterop,
                         ::testing::Values(ChainCase{2, false}, ChainCase{3, false}, ChainCase{2, true},
                                           ChainCase{3, true}),
                         [](const testing::TestParamInfo<ChainCase>& info) {
                           return std::to_string(info.param.angles) +
                                  (info.param.change ? "AnglesChanging" : "Angles");
                         });

}  // namespace
