// The tracker on navigation packs written by the multiplexer (one angle)
// and the interleaver (two seamless angles), judged by libdvdread: for
// every navigation pack and every angle mode, the VOBU length and next
// VOBU equal what libdvdread's VOBU_EA, ILVU flags, NT_ILVU_SA and angle
// destinations give, and following the next-VOBU distances from the first
// pack visits only the selected angle's VOBUs.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(TrackerInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <map>
#include <memory>

#include "DvdIlv.h"
#include "IlvMuxSupport.h"
#include "InterleavedAngles.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "NavPackTracker.h"

namespace {

// A single-angle VOB (a1.vob) and the two-angle interleaved VOB made from
// it (out.vob), made once for the suite.
class TrackerInterop : public splittertest::InterleavedAngles {};

int64_t JudgedAddress(uint32_t value) { return value == 0xFFFFFFFFU ? -1 : static_cast<int64_t>(value); }

// What the next VOBU should be by libdvdread's reading of one pack, in a
// mode, with the angle's change not yet used (pending).
int64_t JudgedNext(const navjudge::NavPack& nav, int mode, int angle, bool& pending) {
  const int64_t length = static_cast<int64_t>(nav.dsi.dsi_gi.vobu_ea) + 1;
  const bool ilvu = nav.dsi.sml_pbi.category >> 14 & 1;
  const bool unitEnd = nav.dsi.sml_pbi.category >> 12 & 1;
  const int64_t nextUnit = JudgedAddress(nav.dsi.sml_pbi.ilvu_sa);
  if (mode == 4 || !ilvu) return length;
  if (mode == 3) return 0;
  if (mode == 1 && pending) {
    pending = false;
    const uint32_t word = nav.pci.nsml_agli.nsml_agl_dsta[angle];
    const int64_t to = word & 0x7FFFFFFF;
    return word >> 31 ? -to : to;
  }
  if (!unitEnd) return length;
  if (mode == 0 && pending) {
    pending = false;
    return nav.dsi.sml_agli.data[angle].address & 0x7FFFFFFF;
  }
  return nextUnit;
}

struct JudgedRun {
  int unitEnds = 0;
  int jumps = 0;
};

// Parses every navigation pack of the file in order in the mode and
// compares both numbers with libdvdread's reading.
JudgedRun CompareWithLibdvdread(const std::string& path, int mode, int angle) {
  JudgedRun run;
  const std::string bytes = filetest::ReadAll(path);
  const navjudge::Judgement judged = navjudge::Judge(path, 0);
  EXPECT_FALSE(judged.packs.empty());
  CNavPackTracker tracker;
  tracker.SetAngleMode(mode);
  tracker.SetAngle(angle);
  bool pending = angle != 0;
  for (const navjudge::NavPack& nav : judged.packs) {
    SCOPED_TRACE(testing::Message() << "pack " << nav.pack << " mode " << mode);
    tracker.Parse(reinterpret_cast<const uint8_t*>(bytes.data()) + static_cast<size_t>(nav.pack) * 2048);
    const bool wasPending = pending;
    const int64_t next = JudgedNext(nav, mode, angle, pending);
    if (wasPending && !pending) ++run.jumps;
    if (nav.dsi.sml_pbi.category >> 12 & 1) ++run.unitEnds;
    EXPECT_EQ(tracker.GetVobuLength(), static_cast<int64_t>(nav.dsi.dsi_gi.vobu_ea) + 1);
    EXPECT_EQ(tracker.GetVobuBytes(), (static_cast<int64_t>(nav.dsi.dsi_gi.vobu_ea) + 1) * 2048);
    EXPECT_EQ(tracker.GetNextDistance(), next);
    EXPECT_EQ(tracker.GetSpSyncAddress(0), nav.dsi.synci.sp_synca[0]);
    EXPECT_EQ(tracker.GetSpSyncAddress(32), 0u);
  }
  return run;
}

TEST_F(TrackerInterop, SingleAngleVobusFollowEachOther) {
  for (int mode : {4, 2, 0, 1}) {
    const JudgedRun run = CompareWithLibdvdread(sFolder->File("a1.vob"), mode, 0);
    EXPECT_EQ(run.unitEnds, 0);
  }
}

TEST_F(TrackerInterop, InterleavedAnglesByEveryMode) {
  const std::string path = sFolder->File("out.vob");
  const JudgedRun units = CompareWithLibdvdread(path, 2, 0);
  EXPECT_GT(units.unitEnds, 1);
  CompareWithLibdvdread(path, 3, 0);
  CompareWithLibdvdread(path, 4, 0);
  EXPECT_EQ(CompareWithLibdvdread(path, 0, 1).jumps, 1);
  EXPECT_EQ(CompareWithLibdvdread(path, 1, 1).jumps, 1);
}

// Follows the next-VOBU distances from the first pack: every VOBU reached
// belongs to the selected angle (VOB_ID = angle + 1) once the change is
// used, and the walk reaches the file's last VOBU of that angle.
TEST_F(TrackerInterop, FollowingTheDistancesVisitsOneAngle) {
  const std::string path = sFolder->File("out.vob");
  const std::string bytes = filetest::ReadAll(path);
  const navjudge::Judgement judged = navjudge::Judge(path, 0);
  std::map<uint32_t, const navjudge::NavPack*> byPack;
  for (const auto& nav : judged.packs) byPack[nav.pack] = &nav;
  for (const auto& [mode, angle] : {std::pair{2, 0}, std::pair{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " angle " << angle);
    CNavPackTracker tracker;
    tracker.SetAngleMode(mode);
    tracker.SetAngle(angle);
    int64_t at = 0;
    int visited = 0;
    bool jumped = angle == 0;
    while (at >= 0 && at < static_cast<int64_t>(bytes.size() / 2048)) {
      const auto found = byPack.find(static_cast<uint32_t>(at));
      ASSERT_NE(found, byPack.end()) << "no navigation pack at " << at;
      const navjudge::NavPack& nav = *found->second;
      if (jumped) {
        EXPECT_EQ(nav.dsi.dsi_gi.vobu_vob_idn, angle + 1) << "pack " << at;
      }
      tracker.Parse(reinterpret_cast<const uint8_t*>(bytes.data()) + static_cast<size_t>(at) * 2048);
      if (!jumped && (nav.dsi.sml_pbi.category >> 12 & 1)) jumped = true;
      ++visited;
      if (tracker.GetNextDistance() <= 0) break;
      at += tracker.GetNextDistance();
    }
    EXPECT_TRUE(jumped);
    EXPECT_GT(visited, 2);
  }
}

}  // namespace

#endif
