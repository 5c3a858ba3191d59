// Tests of the sub-picture stream: its packs (payload limits, sub-stream
// number, the P-STD extension in one pack, stuffing against padding), the
// unit list kept in start order, overlapping units refused, unit ends
// against the video's end, and the units it cannot open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "SchedulerFakes.h"
#include "SubpictStream.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

// Reads two bytes with the high byte first; both are promoted to int before the shift, so the top
// byte is not lost.
uint32_t Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// A unit file of size bytes counting up from 1.
std::string Unit(TempFolder& folder, const std::string& name, size_t size) {
  std::string bytes(size, '\0');
  // The values run from 1 to 250 and start again at 1, so no byte is 0 and the first one is 1,
  // which the pack test looks for right behind the sub-stream number. A size of 0 leaves the loop
  // unentered and writes an empty file.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(1 + i % 250);
  const std::string path = folder.File(name);
  filetest::WriteAll(path, bytes);
  return path;
}

// A scheduler whose video runs from frame 0 to videoEnd.
void AddVideo(MuxScheduler& scheduler, int32_t videoEnd) {
  auto video = std::make_unique<ElementStream>(1);
  video->SetMuxRange(0, videoEnd);
  // A failing ASSERT in this helper leaves the helper only; the calling test runs on with the
  // failure recorded.
  ASSERT_EQ(scheduler.AddStream(1, 1, std::move(video)), 0);
}

TEST(SubpictPacks, PayloadLimitsSubstreamAndFiller) {
  struct Case {
    const char* what;
    int number;
    size_t unitBytes;
    bool pts;
    bool pstd;
    // Counts unit bytes only; the sub-stream number in front of them is not included.
    int32_t payload;
    uint32_t pesLength;
    uint8_t headerLength;
    int32_t padding;
    // 101 when the pack takes the last byte of the unit, 0 while bytes remain.
    int result;
  };
  // The fixed part takes 24 bytes: 14 of pack header, 9 of PES header and 1 for the sub-stream
  // number, so 2048 - 24 = 2024 are left. A PTS costs 5 more (2019) and the P-STD extension
  // another 3 (2016). A unit of 2016 bytes without a PTS leaves 8 over, which become a padding
  // packet, and the PES length falls from 2028 to 2020. One of 2019 leaves 5, which become
  // stuffing inside the header, so the length stays 2028.
  const Case cases[] = {
      {"first pack", 1, 5000, true, false, 2019, 2028, 5, 0, 0},
      {"further pack", 1, 5000, false, false, 2024, 2028, 0, 0, 0},
      {"with P-STD", 1, 5000, true, true, 2016, 2028, 8, 0, 0},
      {"stream 32", 32, 5000, false, false, 2024, 2028, 0, 0, 0},
      {"R = 8", 2, 2016, false, false, 2016, 2020, 0, 8, 101},
      {"R = 5", 2, 2019, false, false, 2019, 2028, 5, 0, 101},
  };
  TempFolder folder;
  MuxScheduler scheduler;
  AddVideo(scheduler, 500);
  for (const Case& c : cases) {
    const std::string unit = Unit(folder, "unit.sup", c.unitBytes);
    SubpictStream stream(c.number);
    stream.SetScheduler(&scheduler);
    stream.SetUnitSlots(1);
    ASSERT_EQ(stream.AddUnit(MString::FromUtf8(unit).c_str(), 10, 40, 0), 0) << c.what;
    // Reset opens the unit, so it has to come before the first MakePack.
    ASSERT_EQ(stream.Reset(), 0) << c.what;
    stream.SetNextTime(90000);
    stream.SetPstdFlag(c.pstd);
    EXPECT_EQ(stream.MakePack(1000, c.pts), c.result) << c.what;
    const uint8_t* pack = stream.GetPack();
    EXPECT_EQ(stream.GetPayloadBytes(), c.payload) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 14), 4), std::string("\0\0\x01\xBD", 4))
        << c.what;
    EXPECT_EQ(Be16(pack + 18), c.pesLength) << c.what;
    EXPECT_EQ(pack[20], 0x81) << c.what;
    // The P-STD case also carries a PTS, so its flag byte is 0x80 for the PTS plus 0x01 for the
    // extension.
    EXPECT_EQ(pack[21], c.pstd ? 0x81 : c.pts ? 0x80 : 0x00) << c.what;
    EXPECT_EQ(pack[22], c.headerLength) << c.what;
    // Walks over the header fields in their order: the PTS, then the extension, then stuffing up
    // to the announced header length.
    int32_t at = 23 + (c.pts ? 5 : 0);
    if (c.pts) {
      // The mask drops the three top time bits and keeps the prefix 0010, for a PTS without a DTS,
      // and the marker bit.
      EXPECT_EQ(pack[23] & 0xF1, 0x21) << c.what;
    }
    if (c.pstd) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + at), 3), "\x1E\x60\x3A") << c.what;
      at += 3;
    }
    while (at < 23 + pack[22]) EXPECT_EQ(pack[at++], 0xFF) << c.what;
    // Stream numbers count from 1, so stream 1 is 0x20 and stream 32 is 0x3F.
    EXPECT_EQ(pack[at], 0x20 + c.number - 1) << c.what;
    EXPECT_EQ(pack[at + 1], 1) << c.what;
    // The parts must fill the pack exactly; with 5 stuffing bytes at is 28, and 28 + 1 + 2019 =
    // 2048.
    EXPECT_EQ(at + 1 + c.payload + c.padding, 2048) << c.what;
    if (c.padding == 8) {
      // The padding packet's length field counts only what follows it: 8 bytes less the 4 of start
      // code and 2 of length leave two 0xFF.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 2040), 8),
                std::string("\0\0\x01\xBE\0\x02\xFF\xFF", 8));
    }
    // The extension goes in one pack only.
    if (c.pstd) {
      // The flag is not set again here, and 2984 of the 5000 bytes are still to come, so only the
      // PTS flag may show.
      stream.MakePack(2000, true);
      EXPECT_EQ(stream.GetPack()[21], 0x80) << c.what;
    }
  }
}

TEST(SubpictUnits, SortedByStartAndOverlapsRefused) {
  TempFolder folder;
  SubpictStream stream(1);
  stream.SetUnitSlots(3);
  ASSERT_EQ(stream.AddUnit(u"/a.sup", 100, 100, 0), 0);
  ASSERT_EQ(stream.AddUnit(u"/b.sup", 50, 50, 0), 0);
  // A unit with the same start as a listed one goes in front of it, and two units with equal start
  // and end at frame 50 do not count as overlapping.
  ASSERT_EQ(stream.AddUnit(u"/c.sup", 50, 50, 7), 0);
  EXPECT_EQ(MString(stream.GetUnitFile(0)).ToUtf8(), "/c.sup");
  EXPECT_EQ(MString(stream.GetUnitFile(1)).ToUtf8(), "/b.sup");
  EXPECT_EQ(MString(stream.GetUnitFile(2)).ToUtf8(), "/a.sup");
  EXPECT_EQ(stream.GetUnitRepeat(0), 7);
  // An index outside the list gives a null name or a start of 0 instead of failing.
  EXPECT_EQ(stream.GetUnitFile(3), nullptr);
  EXPECT_EQ(stream.GetUnitStart(-1), 0);
  // Beyond the announced count: refused.
  EXPECT_EQ(stream.AddUnit(u"/d.sup", 200, 200, 0), 4);
  // The list is full here too, so 9 instead of 4 shows that the null name is checked first.
  EXPECT_EQ(stream.AddUnit(nullptr, 200, 200, 0), 9);

  MessageLog log;
  SubpictStream overlapping(2);
  overlapping.SetFrameRate(30.0);
  overlapping.SetUnitSlots(2);
  ASSERT_EQ(overlapping.AddUnit(u"/units/first.sup", 0, 200, 0), 0);
  // Frame 150 lies before the first unit's end at 200, so the second is refused and the list stays
  // as it was.
  EXPECT_EQ(overlapping.AddUnit(u"/units/second.sup", 150, 300, 0), 32);
  EXPECT_EQ(overlapping.GetUnitCount(), 1);
  EXPECT_EQ(MString(overlapping.GetUnitFile(0)).ToUtf8(), "/units/first.sup");
  ASSERT_FALSE(log.messages.empty());
  // The ends are shown as the last frame inside the unit: at 30 frames a second, end 200 becomes
  // frame 199, or 06:19, and end 300 becomes 09:29. The names appear without their folder.
  EXPECT_EQ(
      log.messages.back(),
      "E:Subpicture[2] (1:first.sup) and (2:second.sup) offset are overlapped (00:00:00:00-00:00:06:19) and "
      "(00:00:05:00-00:00:09:29)");
}

TEST(SubpictUnits, EndsFollowTheNextUnitAndTheVideo) {
  MuxScheduler scheduler;
  AddVideo(scheduler, 500);
  SubpictStream stream(1);
  stream.SetScheduler(&scheduler);
  stream.SetUnitSlots(5);
  ASSERT_EQ(stream.AddUnit(u"/a.sup", 10, 10, 0), 0);
  ASSERT_EQ(stream.AddUnit(u"/b.sup", 100, 100, 0), 0);
  ASSERT_EQ(stream.AddUnit(u"/c.sup", 300, 400, 0), 0);
  ASSERT_EQ(stream.AddUnit(u"/d.sup", 450, 450, 0), 0);
  ASSERT_EQ(stream.AddUnit(u"/e.sup", 600, 700, 0), 0);
  stream.ClampUnitsToVideoEnd();
  ASSERT_EQ(stream.GetUnitSlots(), 4);
  // A unit added with its end equal to its start runs to the next unit's start, while 300 to 400
  // keeps its own end. The unit at 450 stops at the video's end, 500, because the next starts
  // beyond it at 600; that one is dropped, which takes the slots from 5 to 4.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{10, 100}, {100, 300}, {300, 400}, {450, 500}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stream.GetUnitStart(i), expected[static_cast<size_t>(i)].first) << i;
    EXPECT_EQ(stream.GetUnitEnd(i), expected[static_cast<size_t>(i)].second) << i;
  }
  // A last unit reaching beyond the video is cut at its end.
  SubpictStream longer(1);
  longer.SetScheduler(&scheduler);
  longer.SetUnitSlots(1);
  ASSERT_EQ(longer.AddUnit(u"/a.sup", 400, 900, 0), 0);
  longer.ClampUnitsToVideoEnd();
  EXPECT_EQ(longer.GetUnitEnd(0), 500);
  // Growing and removing.
  EXPECT_EQ(longer.GrowUnitList(2), 0);
  EXPECT_EQ(longer.GetUnitSlots(), 3);
  // Removing a unit gives up its slot as well, so the slots go from 3 to 2.
  EXPECT_EQ(longer.RemoveUnit(0), 0);
  EXPECT_EQ(longer.GetUnitSlots(), 2);
  EXPECT_EQ(longer.GetUnitCount(), 0);
}

TEST(SubpictUnits, ResetOpensUnitAfterUnit) {
  TempFolder folder;
  MessageLog log;
  MuxScheduler scheduler;
  AddVideo(scheduler, 500);
  const std::string full = Unit(folder, "full.sup", 30000);
  const std::string missing = folder.File("missing.sup");
  SubpictStream stream(1);
  stream.SetScheduler(&scheduler);
  stream.SetUnitSlots(2);
  ASSERT_EQ(stream.AddUnit(MString::FromUtf8(full).c_str(), 10, 20, 0), 0);
  // AddUnit accepts a file that does not exist; the failure comes only when Reset tries to open
  // it.
  ASSERT_EQ(stream.AddUnit(MString::FromUtf8(missing).c_str(), 50, 60, 0), 0);
  EXPECT_EQ(stream.GetNextUnitStart(), 10);
  ASSERT_EQ(stream.Reset(), 0);
  EXPECT_TRUE(stream.IsLargeUnit());
  EXPECT_EQ(stream.GetMuxStart(), 10);
  EXPECT_EQ(stream.GetMuxEnd(), 20);
  EXPECT_EQ(stream.GetStreamType(), 31);
  EXPECT_EQ(stream.GetBitRate(), 512000);
  // After a Reset the next start is that of the unit behind the opened one, here 50.
  EXPECT_EQ(stream.GetNextUnitStart(), 50);
  EXPECT_EQ(stream.Reset(), 8);
  EXPECT_EQ(log.messages.back(), "E:Cannot open subpicture file (" + missing + ")");

  const std::string empty = Unit(folder, "empty.sup", 0);
  SubpictStream emptyUnit(1);
  emptyUnit.SetScheduler(&scheduler);
  emptyUnit.SetUnitSlots(1);
  ASSERT_EQ(emptyUnit.AddUnit(MString::FromUtf8(empty).c_str(), 10, 20, 0), 0);
  EXPECT_EQ(emptyUnit.Reset(), 29);
  EXPECT_EQ(log.messages.back(), "E:Subpicture file size is 0 (" + empty + "); Encoding seems to be failed.");

  // An announced second unit that never came: the list is used up after
  // the first.
  SubpictStream shorter(1);
  shorter.SetScheduler(&scheduler);
  shorter.SetUnitSlots(2);
  ASSERT_EQ(shorter.AddUnit(MString::FromUtf8(full).c_str(), 10, 20, 0), 0);
  ASSERT_EQ(shorter.Reset(), 0);
  EXPECT_FALSE(shorter.IsStreamDone());
  // The list still has an announced slot but no unit in it, so this Reset reports the end with -1
  // and not an open error.
  EXPECT_EQ(shorter.Reset(), -1);
  EXPECT_EQ(shorter.GetNextUnitStart(), -1);
}

TEST(SubpictUnits, NearVideoEndWarnsInSeamlessVobsOnly) {
  struct Case {
    const char* what;
    int continuation;
    int continuedByNext;
    int32_t start;
    bool warned;
  };
  // Either flag makes the VOB seamless for this check. The warning covers starts 1 to 9 frames
  // before the end at 500; a distance of 10 or of 0 stays silent.
  const Case cases[] = {
      {"continued by the next VOB, 5 frames before the end", 0, 1, 495, true},
      {"continuing the previous VOB, 1 frame before the end", 1, 0, 499, true},
      {"seamless, 9 frames before the end", 0, 1, 491, true},
      {"seamless, 10 frames before the end", 0, 1, 490, false},
      {"seamless, at the end", 0, 1, 500, false},
      {"not seamless, 5 frames before the end", 0, 0, 495, false},
  };
  TempFolder folder;
  const std::string unit = Unit(folder, "near.sup", 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log for each case keeps the warnings of one from counting in the next.
    MessageLog log;
    MuxScheduler scheduler;
    ASSERT_EQ(scheduler.SetPictureRate(30), 0);
    ASSERT_EQ(scheduler.AddStream(1, 1, std::make_unique<muxtest::FakeVideo>(&scheduler, 0, 500)), 0);
    ASSERT_EQ(scheduler.Start(), 0);
    ASSERT_NE(scheduler.GetCurrentVideo(), nullptr);
    scheduler.SetContinuation(c.continuation);
    scheduler.SetContinuedByNext(c.continuedByNext);
    SubpictStream stream(1);
    stream.SetScheduler(&scheduler);
    stream.SetUnitSlots(1);
    ASSERT_EQ(stream.AddUnit(MString::FromUtf8(unit).c_str(), c.start, c.start, 0), 0);
    // The warning does not stop the unit from being opened.
    EXPECT_EQ(stream.Reset(), 0);
    std::vector<std::string> expected;
    if (c.warned) {
      expected = {
          "W:The subpicture \"" + unit + "\" is " + std::to_string(500 - c.start) +
              " frames offset to video end time,\n",
          "W:which may violate the DVD spec. Please move this subpicture start time at least 10 frames "
          "before video end time\n"};
    }
    // Without a log file the log lines are information messages.
    std::vector<std::string> warnings;
    for (const std::string& m : log.messages)
      if (m[0] == 'W') warnings.push_back(m);
    // For silent cases the expected list is empty, so a stray warning fails the test too.
    EXPECT_EQ(warnings, expected);
  }
}

}  // namespace
