// Tests of the AC-3 and DTS packetisers on files made by ffmpeg: a range
// that starts inside a constant-rate file (positioned by seeking) and a
// variable-rate one (positioned by reading); the first access unit
// pointers and frame counts of every pack; 640 kbit/s frames at 32 kHz
// (3840 bytes, the largest) packed whole; whole DTS frames two to a pack;
// a DTS frame without its syncword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "Ac3Stream.h"
#include "AudioPackSupport.h"
#include "DtsStream.h"
#include "HeaderWriterSet.h"
#include "MuxScheduler.h"
#include "OutsideJudge.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

class Ac3StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
    ASSERT_EQ(scheduler.SetPictureRate(30.0), 0);
  }
  std::string MakeAc3(const std::string& name, int rate, int bitRate, double seconds) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(audiopack::MakeAudio(path, 2, rate, seconds,
                                     {"-c:a", "ac3", "-b:a", std::to_string(bitRate), "-f", "ac3"}));
    return path;
  }
  int Start(AudioStream& stream, const std::string& path, int32_t first, int32_t last) {
    return audiopack::StartRange(stream, scheduler, writers, path, first, last, 20000);
  }
  // Packs the stream whole; the packs read back.
  std::vector<audiopack::AudioPack> PackAll(AudioStream& stream, int& failure) {
    const std::string packs = audiopack::PackAudioOnly({&stream}, true, failure);
    std::vector<audiopack::AudioPack> read;
    for (size_t at = 0; at < packs.size(); at += 2048)
      read.push_back(audiopack::ReadAudioPack(reinterpret_cast<const uint8_t*>(packs.data() + at)));
    return read;
  }
  // The frames first..last of a file whose frames have the given sizes.
  static std::string Frames(const std::string& bytes, const std::vector<int>& sizes, int first, int last) {
    size_t at = 0;
    std::string out;
    for (int i = 0; i <= last && i < static_cast<int>(sizes.size()); ++i) {
      if (i >= first) out += bytes.substr(at, static_cast<size_t>(sizes[static_cast<size_t>(i)]));
      at += static_cast<size_t>(sizes[static_cast<size_t>(i)]);
    }
    return out;
  }
  // Every pack: its frame count is the number of frames that start in it
  // and the pointer is one more than the first one's offset.
  static void ExpectPointers(const std::vector<audiopack::AudioPack>& packs, const std::vector<int>& sizes,
                             int first) {
    int64_t frameStart = 0;
    size_t frame = static_cast<size_t>(first);
    int64_t at = 0;
    for (size_t k = 0; k < packs.size(); ++k) {
      SCOPED_TRACE(k);
      ASSERT_TRUE(packs[k].valid);
      const int64_t end = at + static_cast<int64_t>(packs[k].payload.size());
      int starts = 0;
      int64_t firstStart = -1;
      while (frame < sizes.size() && frameStart < end) {
        if (frameStart >= at) {
          starts += 1;
          if (firstStart < 0) firstStart = frameStart - at;
        }
        if (frameStart + sizes[frame] > end) break;
        frameStart += sizes[frame];
        frame += 1;
      }
      EXPECT_EQ(packs[k].frames, starts);
      EXPECT_EQ(packs[k].pointer, firstStart < 0 ? 0 : firstStart + 1);
      at = end;
    }
  }
  TempFolder folder;
  MuxScheduler scheduler;
  HeaderWriterSet writers;
};

// Video frames 20 to 30 are AC-3 frames 21 (60060 = 20 x 2880 + 2460, more
// than half a frame: rounded up) to 32, the last that starts before video
// frame 30 is over (93093 = 32 x 2880 + 933), or the file's own last
// frame before it. A constant-rate file is
// positioned by seeking, a variable-rate one (frames of 192 and 384 kbit/s
// in turn) by reading.
TEST_F(Ac3StreamTest, RangeInsideConstantAndVariableRateFiles) {
  const std::string low = MakeAc3("low.ac3", 48000, 192000, 1.0);
  const std::string high = MakeAc3("high.ac3", 48000, 384000, 1.0);
  const std::vector<int> lowSizes = audiopack::FrameSizes(low, "ac3");
  const std::vector<int> highSizes = audiopack::FrameSizes(high, "ac3");
  const std::string lowBytes = filetest::ReadAll(low);
  const std::string highBytes = filetest::ReadAll(high);
  // Frames taken in turn from both files.
  std::string mixed;
  std::vector<int> mixedSizes;
  size_t lowAt = 0, highAt = 0;
  for (size_t i = 0; i < std::min(lowSizes.size(), highSizes.size()); ++i) {
    if (i % 2 == 0) {
      mixed += lowBytes.substr(lowAt, static_cast<size_t>(lowSizes[i]));
      mixedSizes.push_back(lowSizes[i]);
    } else {
      mixed += highBytes.substr(highAt, static_cast<size_t>(highSizes[i]));
      mixedSizes.push_back(highSizes[i]);
    }
    lowAt += static_cast<size_t>(lowSizes[i]);
    highAt += static_cast<size_t>(highSizes[i]);
  }
  const std::string vbr = folder.File("vbr.ac3");
  filetest::WriteAll(vbr, mixed);

  struct Case {
    std::string path;
    bool vbr;
    const std::vector<int>* sizes;
    const std::string* bytes;
  };
  for (const Case& c : {Case{low, false, &lowSizes, &lowBytes}, Case{vbr, true, &mixedSizes, &mixed}}) {
    SCOPED_TRACE(c.path);
    Ac3Stream stream(1);
    ASSERT_EQ(Start(stream, c.path, 20, 30), 0);
    EXPECT_EQ(stream.IsVbr(), c.vbr);
    EXPECT_EQ(stream.GetNextFirstFrame(), 21);
    EXPECT_EQ(stream.GetFileLastFrame(), 32);
    int failure = -1;
    const std::vector<audiopack::AudioPack> packs = PackAll(stream, failure);
    ASSERT_EQ(failure, 0);
    std::string payload;
    for (const auto& p : packs) payload += p.payload;
    const std::string expected = Frames(*c.bytes, *c.sizes, 21, 31);
    EXPECT_EQ(payload.size(), expected.size());
    EXPECT_TRUE(payload == expected);
    std::vector<int> rangeSizes(c.sizes->begin() + 21, c.sizes->begin() + 32);
    ExpectPointers(packs, rangeSizes, 0);
    EXPECT_EQ(packs.front().pts, 20000);
  }
}

// Frames of 3840 bytes run across three packs each; every byte arrives.
TEST_F(Ac3StreamTest, LargestFramesArePackedWhole) {
  const std::string path = MakeAc3("640k.ac3", 32000, 640000, 0.5);
  const std::vector<int> sizes = audiopack::FrameSizes(path, "ac3");
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes[0], 3840);
  Ac3Stream stream(1);
  ASSERT_EQ(Start(stream, path, 0, 10), 0);
  EXPECT_EQ(stream.GetFrameBytes(), 3840);
  int failure = -1;
  const std::vector<audiopack::AudioPack> packs = PackAll(stream, failure);
  ASSERT_EQ(failure, 0);
  std::string payload;
  for (const auto& p : packs) payload += p.payload;
  const int last = audiopack::LastFrameUnder(10, 2880);
  EXPECT_TRUE(payload == Frames(filetest::ReadAll(path), sizes, 0, last));
  ExpectPointers(packs, sizes, 0);
  // A pack in which no frame starts carries no time stamp.
  for (const auto& p : packs) EXPECT_EQ(p.hasPts, p.frames > 0);
}

TEST_F(Ac3StreamTest, DtsFramesOf1006BytesGoTwoToAPackWithFourStuffingBytes) {
  const std::string bytes = audiopack::MakeDvdDts(folder.File(""), 2, 1006, 0.5);
  ASSERT_FALSE(bytes.empty());
  const std::string path = folder.File("dvd.dts");
  filetest::WriteAll(path, bytes);
  dts_stream stream(2);
  ASSERT_EQ(Start(stream, path, 0, 10), 0);
  EXPECT_EQ(stream.GetPayloadCapacity(), 2012);
  int failure = -1;
  const std::vector<audiopack::AudioPack> packs = PackAll(stream, failure);
  ASSERT_EQ(failure, 0);
  const int frames = audiopack::LastFrameUnder(10, 960) + 1;
  ASSERT_EQ(static_cast<int>(packs.size()), (frames + 1) / 2);
  for (size_t k = 0; k < packs.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(packs[k].valid);
    EXPECT_EQ(packs[k].substream, 0x89);
    EXPECT_EQ(packs[k].pointer, 1);
    EXPECT_EQ(packs[k].pts, 20000 + static_cast<int64_t>(k) * 2 * 960);
    if (k + 1 < packs.size() || frames % 2 == 0) {
      EXPECT_EQ(packs[k].frames, 2);
      EXPECT_EQ(packs[k].stuffing, 4);
      EXPECT_EQ(packs[k].padding, 0);
      EXPECT_EQ(packs[k].payload, bytes.substr(k * 2012, 2012));
    }
  }
}

TEST_F(Ac3StreamTest, DtsFrameWithoutSyncwordStopsWith29) {
  std::string bytes = audiopack::MakeDvdDts(folder.File(""), 2, 1006, 0.5);
  ASSERT_GT(bytes.size(), 12u * 1006);
  bytes[9 * 1006] = 0x12;  // the 10th frame
  const std::string path = folder.File("broken.dts");
  filetest::WriteAll(path, bytes);
  MessageLog log;
  dts_stream stream(1);
  ASSERT_EQ(Start(stream, path, 0, 10), 0);
  int failure = -1;
  PackAll(stream, failure);
  EXPECT_EQ(failure, 29);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "E:Cannot find DTS audio syncword \"" + path + "\" at about 9 frames.");
}

}  // namespace
