// Tests of the audio stream base: the file list's gap and overlap checks,
// frame planning of a range, the seamless continuation's gap filling and
// its limits, the PTS offset check of a continued stream, and the rewrite
// of a stream's last pack when a cell ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// Sets an environment variable for the scope (unset: null), restoring it.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : key(name) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    if (had) previous = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvGuard() {
    if (had) {
      ::setenv(key.c_str(), previous.c_str(), 1);
    } else {
      ::unsetenv(key.c_str());
    }
  }

 private:
  std::string key;
  std::string previous;
  bool had = false;
};

TEST(AudioStreamFiles, FilesMeetingExactlyAreAcceptedAGapOrOverlapRefused) {
  struct Case {
    int32_t secondStart;
    int expected;
    const char* message;
  };
  const Case cases[] = {
      {100, 0, nullptr},
      {101, 49, "E:Detected Audio gap (1 video frames duration) before file \"b.ac3\"."},
      {99, 50, "E:Detected Audio overlap (1 video frames duration) before file \"b.ac3\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondStart);
    MessageLog log;
    Ac3Stream stream(1);
    stream.SetFileCount(2);
    ASSERT_EQ(stream.AddFile(u"a.ac3", 0, 100, 0, 100), 0);
    EXPECT_EQ(stream.AddFile(u"b.ac3", c.secondStart, 200, 0, 100), c.expected);
    EXPECT_EQ(stream.GetFilesAdded(), c.expected == 0 ? 2 : 1);
    if (c.message) {
      ASSERT_EQ(log.messages.size(), 1u);
      EXPECT_EQ(log.messages[0], c.message);
    } else {
      EXPECT_TRUE(log.messages.empty());
    }
  }
  Ac3Stream empty(1);
  EXPECT_EQ(empty.AddFile(nullptr, 0, 1, 0, 1), 9);
}

class AudioStreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
    ac3 = folder.File("tone.ac3");
    ASSERT_TRUE(audiopack::MakeAudio(ac3, 2, 48000, 1.0, {"-c:a", "ac3", "-b:a", "192000", "-f", "ac3"}));
    ASSERT_EQ(scheduler.SetPictureRate(30.0), 0);
  }
  // A stream of the file over the given range, reset.
  int Start(AudioStream& stream, const std::string& path, int32_t first, int32_t last,
            bool seamless = false) {
    stream.SetScheduler(&scheduler);
    stream.SetHeaderWriter(&writers);
    stream.SetPal(false);
    stream.SetFileCount(1);
    if (seamless) stream.SetSeamlessRange(first, last);
    const int added = stream.AddFile(MString::FromUtf8(path).c_str(), seamless ? -1 : 0,
                                     seamless ? -1 : last - first, first, last);
    if (added != 0) return added;
    stream.SetNextTime(30000);
    return stream.Reset();
  }
  TempFolder folder;
  std::string ac3;
  MuxScheduler scheduler;
  HeaderWriterSet writers;
};

// 3003 / 2880 leaves 123 ticks, under half a frame: no rounding up. Video
// frame 2 (6006 ticks, 2 x 2880 + 246) stays at audio frame 2; video frame
// 23 (69069 = 23 x 2880 + 2829) goes on to frame 24 and carries -51.
TEST_F(AudioStreamFileTest, RangeStartsAtTheRoundedAudioFrame) {
  struct Case {
    int32_t videoFrame;
    int32_t audioFrame;
    int32_t remainder;
  };
  for (const Case& c : {Case{1, 1, 123}, Case{2, 2, 246}, Case{23, 24, 2829 - 2880}}) {
    SCOPED_TRACE(c.videoFrame);
    Ac3Stream stream(1);
    ASSERT_EQ(Start(stream, ac3, c.videoFrame, 28), 0);
    EXPECT_EQ(stream.GetNextFirstFrame(), c.audioFrame);
    EXPECT_EQ(stream.GetCarriedRemainder(), c.remainder);
    EXPECT_EQ(stream.GetFileLastFrame(), audiopack::LastFrameUnder(28, 2880));
    EXPECT_EQ(stream.GetFramesRead(), c.audioFrame);
  }
}

// The file holds 31 AC-3 frames (1 s at 32 ms a frame, the last one cut);
// a continuation up to frame 33 is 2 short, to frame 34 3 short. DTS
// tolerates 6 frames (the file holds 50).
TEST_F(AudioStreamFileTest, SeamlessContinuationShortByTheToleranceRepeatsTheLastFrame) {
  Ac3Stream probe(1);
  ASSERT_EQ(Start(probe, ac3, 0, 10), 0);
  const int32_t total = static_cast<int32_t>(audiopack::FrameSizes(ac3, "ac3").size());
  const std::string dtsPath = folder.File("tone.dts");
  const std::string dtsBytes = audiopack::MakeDvdDts(folder.File(""), 2, 1006, 0.5);
  ASSERT_FALSE(dtsBytes.empty());
  filetest::WriteAll(dtsPath, dtsBytes);
  const int32_t dtsTotal = static_cast<int32_t>(dtsBytes.size() / 1006);
  struct Case {
    bool dts;
    int32_t shortBy;
    int expected;
  };
  for (const Case& c : {Case{false, 2, 0}, Case{false, 3, 41}, Case{true, 6, 0}, Case{true, 7, 41}}) {
    SCOPED_TRACE(std::string(c.dts ? "dts " : "ac3 ") + std::to_string(c.shortBy));
    MessageLog log;
    std::unique_ptr<AudioStream> stream;
    if (c.dts) {
      stream = std::make_unique<dts_stream>(1);
    } else {
      stream = std::make_unique<Ac3Stream>(1);
    }
    const std::string path = c.dts ? dtsPath : ac3;
    const int32_t last = (c.dts ? dtsTotal : total) + c.shortBy;
    const MString name = MString::FromUtf8(path);
    EXPECT_EQ(Start(*stream, path, 5, last, true), c.expected);
    std::vector<std::string> expected;
    if (c.expected == 0) {
      EXPECT_EQ(stream->GetRepeatFrames(), c.shortBy);
      EXPECT_EQ(stream->GetNextFirstFrame(), 5);
      expected = {"W:Audio gap is " + std::to_string(c.shortBy) + " frames \"" + path + "\".",
                  "W:The Audio gap is filled by repeating last audio frame"};
    } else {
      expected = {"E:Audio Gap is " + std::to_string(c.shortBy) + " frames \"" + path + "\".",
                  "E:Please use longer audio file for VOBs seamless play"};
    }
    std::vector<std::string> found;
    for (const std::string& m : log.messages) {
      if (m.rfind("I:", 0) != 0) found.push_back(m);
    }
    EXPECT_EQ(found, expected);
    if (c.expected != 0 || c.dts) continue;
    // The frames up to the last one, then the last one twice more.
    int failure = -1;
    const std::string packs = audiopack::PackAudioOnly({stream.get()}, true, failure);
    ASSERT_EQ(failure, 0);
    std::string payload;
    for (size_t at = 0; at < packs.size(); at += 2048)
      payload += audiopack::ReadAudioPack(reinterpret_cast<const uint8_t*>(packs.data() + at)).payload;
    const std::string source = filetest::ReadAll(ac3);
    const std::vector<int> sizes = audiopack::FrameSizes(ac3, "ac3");
    const size_t frame = static_cast<size_t>(sizes[0]);
    const std::string lastFrame = source.substr(frame * (sizes.size() - 1), frame);
    EXPECT_EQ(payload.size(), frame * (sizes.size() - 5 + 2));
    EXPECT_TRUE(payload == source.substr(5 * frame) + lastFrame + lastFrame);
  }
}

// A continued stream that would start F x 0.75 before the video starts one
// frame earlier (unless AUDIO_GAP_AHEAD is 0); 1.5 frames before is 41,
// answered by the next pack.
TEST_F(AudioStreamFileTest, PtsOffsetOfAContinuedStream) {
  struct Case {
    double framesAhead;
    const char* gapAhead;
    int32_t firstFrame;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {0.75, nullptr, 9, 0,
       "Audio[1] is muxed seamlessly from 1 frame ahead than you specified (PTS offset=720 (0.24 frame))"},
      {0.75, "0", 10, 0, "Audio[1] is muxed seamlessly (PTS offset=0 (0.00 frame))"},
      {0.25, nullptr, 10, 0, "Audio[1] is muxed seamlessly (PTS offset=-720 (-0.24 frame))"},
      {1.5, nullptr, 10, 41,
       "Audio[1] PTS offset(25680.0) is more than 1 frame(2880.0) ahead of video PTS(30000.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EnvGuard gap("AUDIO_GAP_AHEAD", c.gapAhead);
    EnvGuard offset("EXIT_AUDIO_GAP_OFFSET_ERR", nullptr);
    MessageLog log;
    scheduler.SetFirstVideoTime(30000);
    Ac3Stream stream(1);
    stream.SetScheduler(&scheduler);
    stream.SetHeaderWriter(&writers);
    stream.SetFileCount(1);
    stream.SetSeamlessRange(10, 25);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(ac3).c_str(), -1, -1, 10, 25), 0);
    stream.MarkContinued();
    ASSERT_EQ(stream.Reset(), 0);
    stream.SetNextTime(30000 - c.framesAhead * 2880);
    EXPECT_EQ(stream.GetNextFirstFrame(), c.firstFrame);
    bool found = false;
    for (const std::string& m : log.messages) found = found || m.find(c.text) != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(stream.MakePack(1000, 1), c.result);
  }
}

// A stand-in AC-3 stream whose payload is set by the test: the pack is
// built by the real MakePack.
class PayloadAc3 : public Ac3Stream {
 public:
  PayloadAc3() : Ac3Stream(1) {
    frame_buffer.reset(new uint8_t[4096]);
    payload_buffer.reset(new uint8_t[2048]);
    frame_read_ptr = frame_end = frame_buffer.get() + 100;
  }
  // bytes of payload holding `frames` frame starts, the first at pointer;
  // the last `cut` bytes are a frame cut by the pack's end.
  void Set(int32_t bytes, int32_t frames, int32_t pointer, int32_t cut) {
    payload = bytes;
    count = frames;
    first = pointer;
    partial = cut;
  }
  int FillPayload(int32_t) override {
    payload_bytes = payload;
    frames_in_pack = count;
    first_access_unit = first;
    partial_bytes = partial;
    data_end = payload - partial;
    for (int32_t i = 0; i < payload; ++i)
      payload_buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return 0;
  }
  int32_t payload = 0, count = 0, first = 0, partial = 0;
};

TEST(AudioStreamPack, PayloadSizesGiveStuffingOrAPaddingPacket) {
  struct Case {
    int32_t payload;
    bool pts;
    int pesLength, headerLength, stuffing, padding;
  };
  const Case cases[] = {
      {2016, true, 2028, 5, 0, 0},  {2010, true, 2028, 11, 6, 0}, {2000, true, 2012, 5, 0, 16},
      {2021, false, 2028, 0, 0, 0}, {2020, false, 2028, 1, 1, 0}, {2013, false, 2020, 0, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    PayloadAc3 stream;
    stream.SetNextTime(9000);
    stream.Set(c.payload, 2, 101, 0);
    ASSERT_EQ(stream.MakePack(1000, c.pts), 0);
    const audiopack::AudioPack p = audiopack::ReadAudioPack(stream.GetPack());
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.hasPts, c.pts);
    if (c.pts) {
      EXPECT_EQ(p.pts, 9000);
    }
    EXPECT_EQ(p.pesLength, c.pesLength);
    EXPECT_EQ(p.headerLength, c.headerLength);
    EXPECT_EQ(p.stuffing, c.stuffing);
    EXPECT_EQ(p.padding, c.padding);
    EXPECT_EQ(p.substream, 0x80);
    EXPECT_EQ(p.frames, 2);
    EXPECT_EQ(p.pointer, 101);
    EXPECT_EQ(static_cast<int32_t>(p.payload.size()), c.payload);
    EXPECT_EQ(stream.GetNextTime(), 9000 + 2 * 2880);
  }
}

// The rewrite at a cell end: the cut frame's bytes and the pack's room
// become stuffing (under 8 bytes) or a padding packet; a pack whose only
// starting frame is cut loses its PTS and keeps 2048 bytes.
TEST(AudioStreamPack, LastPackRewriteTurnsTheCutFrameIntoPadding) {
  struct Case {
    const char* name;
    int32_t payload, frames, pointer, cut;
    bool pts;
    int frames2, pointer2, headerLength, stuffing, padding;
  };
  const Case cases[] = {
      {"10 cut, 5 stuffing", 2011, 2, 1, 10, true, 1, 1, 5, 0, 15},
      {"3 cut, no room", 2016, 2, 1, 3, true, 1, 1, 8, 3, 0},
      {"only frame cut", 2016, 1, 1001, 1016, true, 0, 0, 0, 0, 1021},
      {"only frame cut, no pts", 2021, 1, 1001, 1021, false, 0, 0, 0, 0, 1021},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayloadAc3 stream;
    stream.SetNextTime(9000);
    stream.Set(c.payload, c.frames, c.pointer, c.cut);
    ASSERT_EQ(stream.MakePack(1000, c.pts), 0);
    const std::string before(reinterpret_cast<const char*>(stream.GetPack()), 2048);
    const audiopack::AudioPack old = audiopack::ReadAudioPack(stream.GetPack());
    ASSERT_TRUE(old.valid);
    uint8_t pack[2048];
    std::copy(before.begin(), before.end(), pack);
    ASSERT_EQ(stream.RewriteLastAudioToPadding(pack, false), 0);
    const audiopack::AudioPack p = audiopack::ReadAudioPack(pack);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.hasPts, c.pts && c.frames2 > 0);
    EXPECT_EQ(p.frames, c.frames2);
    EXPECT_EQ(p.pointer, c.pointer2);
    EXPECT_EQ(p.headerLength, c.headerLength);
    EXPECT_EQ(p.stuffing, c.stuffing);
    EXPECT_EQ(p.padding, c.padding);
    EXPECT_EQ(p.payload, old.payload.substr(0, old.payload.size() - static_cast<size_t>(c.cut)));
    if (p.hasPts) {
      EXPECT_EQ(p.pts, 9000);
    }
    EXPECT_TRUE(stream.IsFrameAligned());
    EXPECT_EQ(stream.GetNextTime(), 9000 + (c.frames - 1) * 2880);
    EXPECT_EQ(stream.GetPartialBytes(), 0);
    // Nothing is cut any more: a second rewrite changes nothing.
    const std::string once(reinterpret_cast<const char*>(pack), 2048);
    EXPECT_EQ(stream.RewriteLastAudioToPadding(pack, false), 0);
    EXPECT_TRUE(once == std::string(reinterpret_cast<const char*>(pack), 2048));
  }
}

}  // namespace
