// The navigation pack tracker on packs built with the PCI/DSI classes: the
// VOBU length, the next VOBU by angle mode (unit ends, next-unit address,
// seamless and non-seamless angle destinations used once, 0xFFFFFFFF as
// -1, angles of 9 or more as no change), packs without a system header,
// the highlight bytes and the sub-picture synchronisation address.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "NavPackTracker.h"
#include "PciDsiData.h"

namespace {

// One navigation pack's fields.
struct TrackerPackFields {
  uint32_t vobuEa = 23;
  bool ilvu = false;
  bool unitEnd = false;
  uint32_t nextUnit = 500;
  uint32_t seamless[9] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008};
  uint32_t nonSeamless[9] = {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
  bool backward = false;  // the non-seamless destinations lie before the pack
};

std::vector<uint8_t> TrackerPack(const TrackerPackFields& f) {
  PciDsiData data;
  EXPECT_EQ(data.Init(), 0);
  Dsi& dsi = *data.GetDsi();
  dsi.GetDsiGi()->SetVobuEa(f.vobuEa);
  dsi.GetSmlPbi()->SetVobuSmlCatIlvuFlag(f.ilvu);
  dsi.GetSmlPbi()->SetVobuSmlCatUnitEndFlag(f.unitEnd);
  dsi.GetSmlPbi()->SetNtIlvuSa(f.nextUnit);
  for (int n = 0; n < 9; ++n) {
    dsi.GetSmlAgli()->GetSmlAglCDsta(n)->SetAglCDsta(f.seamless[n]);
    NsmlAglCDsta& entry = *data.GetPci()->GetNsmlAgli()->GetNsmlAglCDsta(n);
    entry.SetAglCDsta(f.nonSeamless[n]);
    entry.SetAglCLocation(f.backward);
  }
  for (int n = 0; n < 32; ++n) dsi.GetSynci()->SetSpSynca(0x100 + n, n);
  std::vector<uint8_t> pack(2048, 0);
  const uint8_t start[] = {0, 0, 1, 0xBA};
  const uint8_t system[] = {0, 0, 1, 0xBB};
  std::memcpy(pack.data(), start, 4);
  std::memcpy(pack.data() + 14, system, 4);
  std::memcpy(pack.data() + 45, data.PciInfoToBuf(), 979);
  std::memcpy(pack.data() + 1031, data.DsiInfoToBuf(), 1017);
  for (size_t i = 2040; i < 2048; ++i) pack[i] = static_cast<uint8_t>(i);
  return pack;
}

// One step of a case: an angle to select (or -1 to keep), the pack, and
// the two numbers expected after it.
struct TrackerStep {
  int angle;
  TrackerPackFields pack;
  int64_t vobuLength;
  int64_t nextDistance;
};

struct TrackerCase {
  const char* name;
  int mode;
  std::vector<TrackerStep> steps;
};

TrackerPackFields InUnit() {
  TrackerPackFields f;
  f.ilvu = true;
  return f;
}
TrackerPackFields UnitEnd() {
  TrackerPackFields f = InUnit();
  f.unitEnd = true;
  return f;
}
TrackerPackFields WithEa(uint32_t ea, TrackerPackFields f) {
  f.vobuEa = ea;
  return f;
}
TrackerPackFields NoNextUnit() {
  TrackerPackFields f = UnitEnd();
  f.nextUnit = 0xFFFFFFFF;
  return f;
}
TrackerPackFields Backward() {
  TrackerPackFields f = InUnit();
  f.backward = true;
  return f;
}

class TrackerModes : public ::testing::TestWithParam<TrackerCase> {};

TEST_P(TrackerModes, GiveTheVobuLengthAndTheNextVobu) {
  const TrackerCase& c = GetParam();
  CNavPackTracker tracker;
  tracker.SetAngleMode(c.mode);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    const TrackerStep& step = c.steps[i];
    if (step.angle >= 0) tracker.SetAngle(step.angle);
    tracker.Parse(TrackerPack(step.pack).data());
    EXPECT_EQ(tracker.GetVobuLength(), step.vobuLength);
    EXPECT_EQ(tracker.GetNextDistance(), step.nextDistance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packs, TrackerModes,
    ::testing::Values(
        TrackerCase{"NoInterleaving", 4, {{-1, {}, 24, 24}, {-1, UnitEnd(), 24, 24}}},
        TrackerCase{"ModeTwoWithoutUnitFlag", 2, {{-1, {}, 24, 24}}},
        TrackerCase{"ModeTwoUnitEnd", 2, {{-1, InUnit(), 24, 24}, {-1, WithEa(40, UnitEnd()), 41, 500}}},
        TrackerCase{"ModeTwoNoNextUnit", 2, {{-1, NoNextUnit(), 24, -1}}},
        TrackerCase{"SeamlessAngleOnceAtUnitEnd",
                    0,
                    {{2, InUnit(), 24, 24},
                     {-1, UnitEnd(), 24, 1002},
                     {-1, InUnit(), 24, 24},
                     {-1, UnitEnd(), 24, 500}}},
        TrackerCase{"SeamlessSameAngle", 0, {{0, UnitEnd(), 24, 500}}},
        TrackerCase{"NonSeamlessAngleOnceAtNextPack",
                    1,
                    {{3, InUnit(), 24, 2003}, {-1, InUnit(), 24, 24}, {-1, UnitEnd(), 24, 500}}},
        TrackerCase{"NonSeamlessBackward", 1, {{4, Backward(), 24, -2004}}},
        TrackerCase{"NoSkipping", 3, {{-1, UnitEnd(), 24, 0}}},
        // An angle of 9 or more is no angle change, and the angle last
        // jumped to is kept: returning to it later jumps nowhere.
        TrackerCase{"AngleNineSeamless",
                    0,
                    {{9, InUnit(), 24, 24}, {-1, UnitEnd(), 24, 500}, {0, UnitEnd(), 24, 500}}},
        TrackerCase{"AngleNineNonSeamless", 1, {{9, InUnit(), 24, 24}, {-1, UnitEnd(), 24, 500}}},
        // No end address: the VOBU runs to the next navigation pack, in
        // every mode, and the next pack with one counts again.
        TrackerCase{"NoEndAddress", 4, {{-1, WithEa(0, {}), 0, 0}, {-1, {}, 24, 24}}},
        TrackerCase{"NoEndAddressAtAUnitEnd", 2, {{-1, WithEa(0, UnitEnd()), 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackerPacks, PackWithoutSystemHeaderKeepsTheNumbersOrGives64) {
  std::vector<uint8_t> bare(2048, 0);
  CNavPackTracker tracker;
  tracker.Parse(bare.data());
  EXPECT_EQ(tracker.GetVobuLength(), 64);
  EXPECT_EQ(tracker.GetNextDistance(), 64);
  tracker.Parse(TrackerPack(WithEa(10, {})).data());
  tracker.Parse(bare.data());
  EXPECT_EQ(tracker.GetVobuLength(), 11);
  EXPECT_EQ(tracker.GetNextDistance(), 11);
  EXPECT_EQ(tracker.GetVobuBytes(), 11 * 2048);
}

TEST(TrackerPacks, HighlightBytesSyncAddressesAndModes) {
  CNavPackTracker tracker;
  EXPECT_EQ(tracker.GetSpSyncAddress(0), 0u);  // no DSI yet
  const std::vector<uint8_t> pack = TrackerPack({});
  tracker.Parse(pack.data());
  std::vector<uint8_t> highlight(CNavPackTracker::kHighlightBytes);
  tracker.GetHighlightBytes(highlight.data());
  EXPECT_TRUE(std::equal(highlight.begin(), highlight.end(), pack.begin() + 141));
  EXPECT_EQ(tracker.GetSpSyncAddress(0), 0x100u);
  EXPECT_EQ(tracker.GetSpSyncAddress(31), 0x11Fu);
  EXPECT_EQ(tracker.GetSpSyncAddress(32), 0u);
  EXPECT_EQ(tracker.GetSpSyncAddress(-1), 0u);
  for (int mode : {0, 1, 2, 3}) {
    tracker.SetAngleMode(mode);
    EXPECT_EQ(tracker.GetAngleMode(), mode);
  }
  for (int mode : {4, 5, -1}) {
    tracker.SetAngleMode(mode);
    EXPECT_EQ(tracker.GetAngleMode(), CNavPackTracker::kNoInterleaving);
  }
}

}  // namespace
