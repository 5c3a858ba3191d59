// Tests of the element stream base: the pack header bytes, padding packets,
// scrambling bits, the mux range and frames left, the input file tests and
// the high bit rate report.
#include <gtest/gtest.h>

#include <vector>

#include "FileTestSupport.h"
#include "ElementStream.h"
#include "HeaderWriterSet.h"
#include "MuxSchedulerValues.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;
using Bytes = std::vector<uint8_t>;

// Stand-in values of the job's scheduler.
class FakeScheduler : public MuxSchedulerValues {
 public:
  double GetPresentationFrame() override { return presentation; }
  double GetFirstDecodeTime() override { return firstDecode; }
  int GetCurrentFrame() override { return current; }
  void WriteLog(const char16_t* text) override { log.push_back(MString(text).ToUtf8()); }
  double presentation = 0;
  double firstDecode = 0;
  int current = 0;
  std::vector<std::string> log;
};

// A stream whose class, timing and input mode a test chooses.
class TestStream : public ElementStream {
 public:
  explicit TestStream(int32_t number = 1, int32_t streamClass = 0, bool overlapped = false)
      : ElementStream(number), overlappedInput(overlapped) {
    // The constructor takes just the number, so the class is set directly in the base's field.
    stream_class = streamClass;
  }
  bool UsesOverlappedIO() override { return overlappedInput; }
  bool overlappedInput;
};

Bytes PackHeader(double scr) {
  TestStream stream;
  // MakePack() writes at the cursor, so it has to point to the start of the pack first. Afterwards
  // the cursor stands 14 bytes on, behind the pack header, and the first-pack flag is cleared.
  stream.SetPackCursor(stream.GetPack());
  EXPECT_TRUE(stream.IsFirstPack());
  stream.MakePack(scr, 0);
  EXPECT_FALSE(stream.IsFirstPack());
  EXPECT_EQ(stream.GetPackCursor(), stream.GetPack() + 14);
  return Bytes(stream.GetPack(), stream.GetPack() + 14);
}

TEST(ElementStream, PackHeaderBytes) {
  EXPECT_EQ(PackHeader(0),
            (Bytes{0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8}));
  // 12345.5: base 12345 (0x3039), extension 150 (0x096).
  const Bytes header = PackHeader(12345.5);
  // The 33 bits of the base are split up by marker bits, which the masks leave out. For 12345,
  // byte 6 gives 1 << 13 = 8192, byte 7 gives 0x81 << 5 = 4128 and byte 8 gives 25, together
  // 12345.
  const uint64_t base = (uint64_t{header[4] & 0x38u} << 27) | (uint64_t{header[4] & 0x03u} << 28) |
                        (uint64_t{header[5]} << 20) | (uint64_t{header[6] & 0xF8u} << 12) |
                        (uint64_t{header[6] & 0x03u} << 13) | (uint64_t{header[7]} << 5) | (header[8] >> 3);
  // The extension has 9 bits, two in byte 8 and seven in byte 9. It counts 300ths of a base tick,
  // so the half tick becomes 150.
  const uint32_t extension = ((header[8] & 0x03u) << 7) | (header[9] >> 1);
  EXPECT_EQ(base, 12345u);
  EXPECT_EQ(extension, 150u);
  EXPECT_EQ(header[9] & 1, 1);
}

TEST(ElementStream, PaddingPackets) {
  HeaderWriterSet writers;
  TestStream stream;
  stream.SetHeaderWriter(&writers);
  uint8_t out[12];
  std::fill(std::begin(out), std::end(out), 0xAA);
  // 8 bytes are the 6-byte header and two 0xFF bytes. The length field counts what follows it, 8 -
  // 6 = 2, and the ninth byte must keep its 0xAA.
  EXPECT_EQ(stream.MakePaddingPacket(out, 8), 0);
  EXPECT_EQ(Bytes(out, out + 9), (Bytes{0x00, 0x00, 0x01, 0xBE, 0x00, 0x02, 0xFF, 0xFF, 0xAA}));

  MessageLog log;
  std::fill(std::begin(out), std::end(out), 0xAA);
  // A size below 8 is refused before anything is written, so the whole buffer keeps its fill.
  EXPECT_EQ(stream.MakePaddingPacket(out, 7), 4);
  EXPECT_EQ(Bytes(out, out + 12), Bytes(12, 0xAA));
  const std::string error = "E: ### MakePaddingPacket() : packet size is 7 , less than 8\n";
  EXPECT_EQ(log.messages, std::vector<std::string>{error});
}

TEST(ElementStream, ScramblingBits) {
  struct Case {
    uint8_t before;
    bool on;
    uint8_t after;
  };
  // The two scrambling bits are 0x30. Switching on sets 0x10 only when both are clear, so 0xA0 and
  // 0xB0 stay; switching off clears both, and 0xB5 becomes 0x85.
  const Case cases[] = {
      {0x80, true, 0x90}, {0xA0, true, 0xA0},  {0xB0, true, 0xB0},
      {0x90, true, 0x90}, {0xA4, false, 0x84}, {0xB5, false, 0x85},
  };
  for (const Case& c : cases) {
    // Doubling the byte and adding the switch gives each case its own trace number.
    SCOPED_TRACE(static_cast<int>(c.before) * 2 + c.on);
    TestStream stream;
    // Byte 20 is the first flag byte of the PES header: 14 bytes of pack header and 6 of start
    // code and length lie in front of it.
    stream.GetPack()[20] = c.before;
    EXPECT_EQ(stream.SetScramble(c.on), c.after);
    EXPECT_EQ(stream.GetPack()[20], c.after);
  }
}

TEST(ElementStream, MuxRangeAndFramesLeft) {
  FakeScheduler scheduler;
  scheduler.presentation = 40.7;
  scheduler.firstDecode = 9000;
  scheduler.current = 12;
  struct Case {
    int32_t streamClass;
    bool pal;
    double nextTime;
    double framesLeft;
  };
  // Each class reads its position from another clock and drops the fraction. Video and navigation
  // use the presentation frame, 40.7 giving 40; audio divides the time since the first decode by
  // the frame ticks, 30035 / 3003 giving 10 and 25199 / 3600 giving 6; sub-pictures use the
  // current frame, 12. Video and audio count one frame less as done.
  const Case cases[] = {
      {ElementStream::kVideo, false, 0, 100 - (40 - 1)},
      {ElementStream::kNavigation, false, 0, 100 - 40},
      {ElementStream::kAudio, false, 9000 + 3003 * 10 + 5, 100 - (10 - 1)},
      {ElementStream::kAudio, true, 9000 + 3600 * 7 - 1, 100 - (6 - 1)},
      {ElementStream::kSubPicture, false, 0, 100 - 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streamClass * 10 + c.pal);
    TestStream stream(1, c.streamClass);
    stream.SetScheduler(&scheduler);
    stream.SetFrameRate(c.pal ? 25.0 : 30.0);
    stream.SetPal(c.pal);
    EXPECT_EQ(stream.GetFrameTicks(), c.pal ? 3600 : 3003);
    stream.SetNextTime(c.nextTime);
    ASSERT_EQ(stream.SetMuxRange(10, 100), 0);
    EXPECT_EQ(stream.GetFramesLeft(), 90);
    // 90 frames are 3 s at 30 and 3.6 s at 25; the result is cut to whole seconds.
    EXPECT_EQ(stream.GetDurationSeconds(), c.pal ? 3 : 3);
    EXPECT_EQ(stream.ComputeFramesLeft(), c.framesLeft);
  }
  TestStream stream;
  // A range that ends before it starts is refused and leaves the old one in place.
  EXPECT_EQ(stream.SetMuxRange(10, 5), -1);
  EXPECT_EQ(stream.GetMuxStart(), 0);
  EXPECT_EQ(stream.SetMuxRange(0, 0), 0);
  // With the empty range 0 to 0 the stream answers 32767, and needs no scheduler for it.
  EXPECT_EQ(stream.ComputeFramesLeft(), 32767.0);
}

TEST(ElementStream, InputFileTests) {
  TempFolder folder;
  filetest::WriteAll(folder.File("v.m2v"), std::string(4096, 'v'));
  // Both input modes must give the same results and messages.
  for (bool overlapped : {false, true}) {
    SCOPED_TRACE(overlapped);
    TestStream stream(1, ElementStream::kVideo, overlapped);
    EXPECT_EQ(stream.SetFile(nullptr, 0, 0), 9);
    EXPECT_EQ(stream.Open(), 9);
    // The failed call still keeps the name, since Open() afterwards returns 8 and reports that
    // path.
    EXPECT_EQ(stream.SetFile(folder.Wide("missing.m2v").c_str(), 1, 2), 8);
    EXPECT_EQ(stream.GetFile(), nullptr);
    {
      MessageLog log;
      EXPECT_EQ(stream.Open(), 8);
      EXPECT_EQ(stream.GetFile(), nullptr);
      EXPECT_EQ(log.messages,
                std::vector<std::string>{"E:Cannot open video file \"" + folder.File("missing.m2v") + "\"."});
    }
    EXPECT_EQ(stream.SetFile(folder.Wide("v.m2v").c_str(), 3, 9), 0);
    EXPECT_EQ(stream.GetFile(), nullptr);  // tested and closed again
    EXPECT_EQ(stream.GetFirstFrame(), 3);
    EXPECT_EQ(stream.GetLastFrame(), 9);
    EXPECT_EQ(stream.Open(), 0);
    ASSERT_NE(stream.GetFile(), nullptr);
    EXPECT_EQ(stream.Close(), 0);
  }
}

TEST(ElementStream, AliasName) {
  TestStream stream;
  EXPECT_EQ(stream.SetAliasName(u"audio1"), 0);
  // A null name is accepted but does not clear the alias.
  EXPECT_EQ(stream.SetAliasName(nullptr), 0);
  EXPECT_EQ(MString(stream.GetAliasName()).ToUtf8(), "audio1");
}

TEST(ElementStream, HighBitrateReportAsWarningAndLogLine) {
  FakeScheduler scheduler;
  scheduler.current = 100;
  for (double rate : {30.0, 25.0}) {
    SCOPED_TRACE(rate);
    MessageLog log;
    scheduler.log.clear();
    TestStream stream;
    stream.SetScheduler(&scheduler);
    stream.SetFrameRate(rate);
    EXPECT_EQ(stream.ReportHighBitrate(u"Video buffer underflow (DTS=9000 SCR=9100"), 0);
    // The time is that of frame 99, one before the current frame: 3 * 30 + 9 at 30 and 3 * 25 + 24
    // at 25. At 25 a semicolon stands before the frames.
    const std::string time = rate == 30.0 ? "00:00:03:09" : "00:00:03;24";
    const std::string line =
        "Total bitrate too HIGH. Video buffer underflow (DTS=9000 SCR=9100 (around " + time + ").\n";
    EXPECT_EQ(log.messages, std::vector<std::string>{"W:" + line});
    EXPECT_EQ(scheduler.log, std::vector<std::string>{line});
  }
}

}  // namespace
