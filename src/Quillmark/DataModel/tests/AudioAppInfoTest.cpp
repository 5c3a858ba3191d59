// The audio application byte in its stored form by mode, the range of its
// fields, and the multichannel record copied whole.
#include "AudioAppInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Every field set: channel assignment 5, version 3, both karaoke flags.
CAudioAppInfo AaiAllSet() {
  CAudioAppInfo info;
  info.SetChannelAssignment(5);
  info.SetVersion(3);
  info.SetMultichannelIntro(true);
  info.SetSoloDuet(true);
  return info;
}

// Karaoke keeps every field, surround the channel assignment and bits 3-2
// (bits 1-0 always 0), any other mode nothing, both ways.
TEST(AudioAppInfo, TheStoredByteDependsOnTheMode) {
  const CAudioAppInfo info = AaiAllSet();
  ASSERT_EQ(info.GetByte(), 0x5F);
  const struct {
    int32_t mode;
    uint8_t packed;
  } rows[] = {{1, 0x5F}, {2, 0x5C}, {0, 0x00}, {3, 0x00}};
  for (const auto& row : rows) {
    EXPECT_EQ(info.Pack(row.mode), row.packed) << row.mode;
    CAudioAppInfo read;
    read.Unpack(row.mode, 0xFF);
    EXPECT_EQ(read.GetByte(), row.mode == 1 ? 0x7F : row.mode == 2 ? 0x7C : 0x00) << row.mode;
  }
}

// Out-of-range values change nothing and answer false; the surround field
// takes the low two bits of anything.
TEST(AudioAppInfo, FieldsOutOfRangeChangeNothing) {
  CAudioAppInfo info = AaiAllSet();
  EXPECT_FALSE(info.SetChannelAssignment(8));
  EXPECT_FALSE(info.SetVersion(4));
  EXPECT_EQ(info.GetByte(), 0x5F);
  EXPECT_TRUE(info.SetChannelAssignment(7));
  EXPECT_EQ(info.GetChannelAssignment(), 7);
  info.SetSurroundField(6);
  EXPECT_EQ(info.GetVersion(), 2);
  EXPECT_TRUE(info.SetSoloDuet(false));
  EXPECT_EQ(info.GetByte(), 0x7A);
}

// The record is copied byte for byte, all 24 of them.
TEST(AudioAppInfo, TheMultichannelRecordIsCopiedWhole) {
  CMultiChannelAudioAttr source;
  for (int32_t channel = 0; channel < CMultiChannelAudioAttr::kChannels; ++channel)
    source.SetChannel(channel, uint8_t(channel + 1));
  source.SetChannel(5, 0x99);
  EXPECT_EQ(source.GetChannel(5), 0);
  CMultiChannelAudioAttr assigned;
  assigned = source;
  CMultiChannelAudioAttr copied;
  source.CopyTo(copied);
  EXPECT_EQ(assigned.GetBytes(), source.GetBytes());
  EXPECT_EQ(copied.GetBytes(), source.GetBytes());
  EXPECT_EQ(copied.GetChannel(4), 5);
  EXPECT_EQ(sizeof(copied.GetBytes()), 24u);
}

}  // namespace
