// Tests of the title, program-chain and cell attribute records: stream
// availability masks, user operations with their reports, the stream
// control entries, the playback-mode byte, and the cell category bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SGIPlaybackAttributes.h"

namespace {

TEST(SGITitleAttr, AvailabilityMasks) {
  CTitleAttr attr;
  // Streams are numbered from 1 here, 1 to 8 for audio and 1 to 32 for sub-pictures. All start as
  // available, and a number outside the range reads as -1.
  for (int32_t n = 1; n <= 8; ++n) EXPECT_EQ(attr.GetAudioAvail(n), 1) << n;
  for (int32_t n = 1; n <= 32; ++n) EXPECT_EQ(attr.GetSubpictAvail(n), 1) << n;
  for (const int32_t n : {0, 9, -1}) EXPECT_EQ(attr.GetAudioAvail(n), -1) << n;
  for (const int32_t n : {0, 33}) EXPECT_EQ(attr.GetSubpictAvail(n), -1) << n;

  // Flags 0 and 2 alike: only the lowest bit counts.
  for (const int32_t flag : {0, 2}) {
    CTitleAttr cleared;
    EXPECT_EQ(cleared.SetAudioAvail(3, flag), 0);
    // Stream n is bit n - 1, so clearing stream 3 takes bit 2 out of 0xFF and leaves 0xFB.
    EXPECT_EQ(cleared.GetAudioAvailMask(), 0xFBu) << flag;
  }
  EXPECT_EQ(attr.SetAudioAvail(9, 0), -1);
  EXPECT_EQ(attr.SetSubpictAvail(33, 0), -1);
  EXPECT_EQ(attr.SetSubpictAvail(32, 0), 0);
  // Stream 32 is the top bit: 0xFFFFFFFF without it is 0x7FFFFFFF. The refused 33 before it
  // changed nothing.
  EXPECT_EQ(attr.GetSubpictAvailMask(), 0x7FFFFFFFu);
  EXPECT_EQ(attr.GetAudioAvailMask(), 0xFFu);
  // The lowest bit of 3 is 1, so this makes the stream available again.
  EXPECT_EQ(attr.SetSubpictAvail(32, 3), 0);
  EXPECT_EQ(attr.GetSubpictAvailMask(), 0xFFFFFFFFu);
}

TEST(SGITitleAttr, UserOperationFlags) {
  CTitleAttr attr;
  EXPECT_EQ(attr.GetUOP0(), 0);
  attr.SetUOP0(1);
  attr.SetUOP1(1);
  attr.SetUOP1(2);  // not a flag: no change
  EXPECT_EQ(attr.GetUOP0(), 1);
  EXPECT_EQ(attr.GetUOP1(), 1);
  // UOP0 can be taken back to 0, so a flag is not stuck once set.
  attr.SetUOP0(0);
  EXPECT_EQ(attr.GetUOP0(), 0);
}

TEST(SGIPGCAttr, IllegalUserOperationsAreReported) {
  struct Case {
    int32_t n;
    int32_t get;
    const char* report;  // of GetUOP, or none
  };
  // Numbers 0 and 24 are accepted, while 4, 25 and -1 are not. A refused GetUOP returns 2, which
  // cannot be mistaken for a flag of 0 or 1. The reports are compared whole, so their spelling,
  // the blank before the line end and the line end itself all count.
  const Case cases[] = {
      {4, 2, "Error: no<4> is illeagal. (CPGCAttr :: GetUOP()) \n"},
      {25, 2, "Error: no<25> is illeagal. (CPGCAttr :: GetUOP()) \n"},
      {-1, 2, "Error: no<-1> is illeagal. (CPGCAttr :: GetUOP()) \n"},
      {24, 0, ""},
      {0, 0, ""},
  };
  for (const Case& c : cases) {
    const CPGCAttr attr;
    // The capture has to start before the call, and GetCapturedStderr ends it, so each case needs
    // its own pair.
    testing::internal::CaptureStderr();
    EXPECT_EQ(attr.GetUOP(c.n), c.get) << c.n;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.n;
  }
  CPGCAttr attr;
  testing::internal::CaptureStderr();
  // SetUOP refuses with -1 where GetUOP gives 2, and the mask stays 0.
  EXPECT_EQ(attr.SetUOP(4, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no<4> is illeagal. (CPGCAttr :: SetUOP()) \n");
  EXPECT_EQ(attr.GetUOPMask(), 0u);
}

// The last value read wins: a later "Permitted" undoes "Prohibited".
TEST(SGIPGCAttr, UserOperationsTakeTheLastValue) {
  CPGCAttr attr;
  EXPECT_EQ(attr.SetUOP(24, 1), 0);
  EXPECT_EQ(attr.SetUOP(3, 1), 0);
  // User operation n is bit n, counted from 0, unlike the title's streams, which count from 1.
  EXPECT_EQ(attr.GetUOPMask(), (1u << 24) | (1u << 3));
  EXPECT_EQ(attr.GetUOP(24), 1);
  EXPECT_EQ(attr.SetUOP(24, 0), 0);
  EXPECT_EQ(attr.GetUOP(24), 0);
  EXPECT_EQ(attr.GetUOP(3), 1);
}

TEST(SGIPGCAttr, StreamControlEntries) {
  CPGCAttr attr;
  // A new record maps each stream tried here to its own number and has it available. Stream
  // numbers start at 0 in these entries.
  EXPECT_EQ(attr.GetAudioStreamNumber(5), 5);
  EXPECT_EQ(attr.GetAudioAvailable(5), 1);
  EXPECT_EQ(attr.GetSubpictAvailable(17), 1);
  EXPECT_EQ(attr.GetSubpictStreamNumber43(17), 17);
  EXPECT_EQ(attr.GetSubpictStreamNumberWide(17), 17);
  EXPECT_EQ(attr.GetSubpictStreamNumberLetterbox(17), 17);
  EXPECT_EQ(attr.GetSubpictStreamNumberPanScan(17), 17);

  // 9 is 1001 in binary, and its lowest three bits give 1.
  attr.SetAudioStreamNumber(5, 9);  // the lowest three bits
  attr.SetAudioAvailable(5, 0);
  attr.SetAudioAvailable(5, 2);  // not a flag
  EXPECT_EQ(attr.GetAudioStreamNumber(5), 1);
  EXPECT_EQ(attr.GetAudioAvailable(5), 0);
  // 33 is 100001 in binary, and its lowest five bits give 1. Only the wide number changes; the 4:3
  // and letterbox numbers of stream 17 must stay 17.
  attr.SetSubpictStreamNumberWide(17, 33);  // the lowest five bits
  attr.SetSubpictStreamNumberPanScan(17, 3);
  attr.SetSubpictAvailable(17, 0);
  EXPECT_EQ(attr.GetSubpictStreamNumber43(17), 17);
  EXPECT_EQ(attr.GetSubpictStreamNumberWide(17), 1);
  EXPECT_EQ(attr.GetSubpictStreamNumberLetterbox(17), 17);
  EXPECT_EQ(attr.GetSubpictStreamNumberPanScan(17), 3);
  EXPECT_EQ(attr.GetSubpictAvailable(17), 0);
  // The neighbouring stream stays available, so the change was confined to stream 17.
  EXPECT_EQ(attr.GetSubpictAvailable(16), 1);

  // Outside the record: -1, and no change anywhere.
  attr.SetAudioStreamNumber(8, 2);
  attr.SetSubpictStreamNumber43(32, 2);
  attr.SetSubpictAvailable(-1, 0);
  EXPECT_EQ(attr.GetAudioStreamNumber(8), -1);
  EXPECT_EQ(attr.GetAudioAvailable(-1), -1);
  EXPECT_EQ(attr.GetSubpictStreamNumber43(32), -1);
  EXPECT_EQ(attr.GetSubpictAvailable(32), -1);
  // 7 and 31 are the last valid streams, next to the refused 8 and 32, and they still hold their
  // defaults.
  EXPECT_EQ(attr.GetAudioStreamNumber(7), 7);
  EXPECT_EQ(attr.GetSubpictStreamNumber43(31), 31);
  EXPECT_EQ(attr.GetSubpictAvailable(0), 1);
}

TEST(SGIPGCAttr, PlaybackModeAndRepeat) {
  CPGCAttr attr;
  EXPECT_EQ(attr.GetPlaybackMode(), 0);
  EXPECT_EQ(attr.SetPlaybackMode(2), 0);
  EXPECT_EQ(attr.SetRepeatTimes(5), 0);
  EXPECT_EQ(attr.GetPlaybackMode(), 2);
  EXPECT_EQ(attr.GetRepeatTimes(), 5);
  // Changing the mode keeps the count: 5 is still there after going from 2 to 1. Mode 1 reads back
  // as 1 here because the count is not 0.
  EXPECT_EQ(attr.SetPlaybackMode(1), 0);
  EXPECT_EQ(attr.GetPlaybackMode(), 1);
  EXPECT_EQ(attr.GetRepeatTimes(), 5);

  // "Random" with no count reads back as sequential, "Shuffle" as shuffle.
  CPGCAttr random;
  random.SetPlaybackMode(1);
  EXPECT_EQ(random.GetPlaybackMode(), 0);
  CPGCAttr shuffle;
  shuffle.SetPlaybackMode(2);
  EXPECT_EQ(shuffle.GetPlaybackMode(), 2);
  EXPECT_EQ(shuffle.GetRepeatTimes(), 0);

  struct Case {
    int32_t count;
    int32_t result;
    const char* report;
  };
  // The count has seven bits below the shuffle bit 0x80, so 127 is the largest and gives the byte
  // 0xFF.
  const Case cases[] = {
      {127, 0, ""},
      {128, -1, "Error: repeattimes<128> is illeagel \n"},
      {-1, -1, "Error: repeattimes<-1> is illeagel \n"},
  };
  for (const Case& c : cases) {
    CPGCAttr pgc;
    pgc.SetPlaybackMode(2);
    // The count of 3 is there to show that a refused count leaves the old byte, 0x80 | 3 = 0x83.
    pgc.SetRepeatTimes(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pgc.SetRepeatTimes(c.count), c.result) << c.count;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(pgc.GetPlaybackModeByte(), c.result == 0 ? 0x80 | c.count : 0x83) << c.count;
  }
}

TEST(SGICellAttr, SeamlessPair) {
  CCellAttr cell;
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 0);
  cell.SetSeamlessPlaybackFlag(NV_SEAMLESS_ON);
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 1);
  cell.SetSeamlessPlaybackFlag(NV_SEAMLESS_UNKNOWN);
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 2);
  // 3 is none of the flags used here, and the setter ignores it: the 2 set before remains.
  cell.SetSeamlessPlaybackFlag(static_cast<seamless_flag_t>(3));
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 2);
  cell.SetSeamlessPlaybackFlag(NV_SEAMLESS_OFF);
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 0);
}

TEST(SGICellAttr, CategoryFields) {
  CCellAttr cell;
  cell.SetCellType(13);
  EXPECT_EQ(cell.GetCellType(), 13);
  // 13 is the highest cell type accepted. 14 and -1 are dropped without a return value to tell, so
  // the earlier 13 has to survive both.
  cell.SetCellType(14);
  cell.SetCellType(-1);
  EXPECT_EQ(cell.GetCellType(), 13);
  cell.SetAccessRestriction(1);
  // Only 0 and 1 are taken as restrictions; the 2 leaves the 1 in place.
  cell.SetAccessRestriction(2);
  EXPECT_EQ(cell.GetAccessRestriction(), 1);
  cell.SetSeamlessPlaybackFlag(NV_SEAMLESS_UNKNOWN);
  // 255 is the largest value of a byte and must read back as 255, not as -1.
  cell.SetStillTime(255);
  cell.SetCommandNumber(7);
  // The fields share bytes without disturbing one another.
  EXPECT_EQ(cell.GetCellType(), 13);
  EXPECT_EQ(cell.GetAccessRestriction(), 1);
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 2);
  EXPECT_EQ(cell.GetStillTime(), 255);
  EXPECT_EQ(cell.GetCommandNumber(), 7);
  // Clearing is checked as well as setting: zeroing the restriction and the cell type must not
  // touch the seamless flag.
  cell.SetAccessRestriction(0);
  cell.SetCellType(0);
  EXPECT_EQ(cell.GetAccessRestriction(), 0);
  EXPECT_EQ(cell.GetCellType(), 0);
  EXPECT_EQ(cell.GetSeamlessPlaybackFlag(), 2);
}

}  // namespace
