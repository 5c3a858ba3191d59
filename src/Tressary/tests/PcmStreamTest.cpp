// Tests of the linear PCM packetiser on WAV and AIFF files made by ffmpeg
// (16- and 24-bit, 48 and 96 kHz, mono and stereo): libavcodec's DVD LPCM
// decoder gives back the source samples of the multiplexed range exactly;
// every pack keeps its layout (payload sizes, stuffing or padding, the
// LPCM header's attributes, pointers and frame numbers); a frame that ends
// with a packet is counted in the next one; the frame numbers go on from
// one stream to the next through the scheduler.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "AudioPackSupport.h"
#include "HeaderWriterSet.h"
#include "MuxScheduler.h"
#include "OutsideJudge.h"
#include "MuxStream.h"
#include "PcmStream.h"

namespace {

using audiopack::kFfmpeg;
using audiopack::kFfprobe;
using filetest::TempFolder;

// One LPCM pack as we read it back: the audio pack fields (the pointer
// and frame count at the same places) and the three attribute bytes.
struct LpcmPack {
  audiopack::AudioPack audio;
  int frameNumber = 0;
  int quantisation = 0;
  int fs = 0;
  int channels = 0;
  std::string samples;
};

LpcmPack ReadLpcmPack(const uint8_t* pack) {
  LpcmPack l;
  l.audio = audiopack::ReadAudioPack(pack);
  const int at = 23 + pack[22];
  l.frameNumber = pack[at + 4] & 0x1F;
  l.quantisation = pack[at + 5] >> 6;
  l.fs = (pack[at + 5] >> 4) & 3;
  l.channels = (pack[at + 5] & 7) + 1;
  if (l.audio.payload.size() >= 3) l.samples = l.audio.payload.substr(3);
  return l;
}

class PcmStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
    ASSERT_EQ(scheduler.SetPictureRate(30.0), 0);
  }
  std::string Make(const std::string& name, int channels, int rate, int bits, bool aiff, double seconds) {
    const std::string path = folder.File(name);
    const std::string codec =
        aiff ? (bits == 24 ? "pcm_s24be" : "pcm_s16be") : (bits == 24 ? "pcm_s24le" : "pcm_s16le");
    EXPECT_TRUE(
        audiopack::MakeAudio(path, channels, rate, seconds, {"-c:a", codec, "-f", aiff ? "aiff" : "wav"}));
    return path;
  }
  int Start(PcmStream& stream, const std::string& path, int32_t first, int32_t last) {
    return audiopack::StartRange(stream, scheduler, writers, path, first, last, 27000);
  }
  // The samples of our packs and of their source as 32-bit little-endian
  // words (16-bit ones scaled), decoded by one ffmpeg; decodeErrors takes
  // what it complained of.
  std::pair<std::string, std::string> DecodeOursAndSource(const std::string& vob, const std::string& source) {
    const std::string ours = folder.File("decoded.raw");
    const std::string theirs = folder.File("source.raw");
    muxtest::RunToFiles({kFfmpeg, "-nostdin", "-v",    "error",     "-y",        "-i",    vob,     "-i",
                         source,  "-map",     "0:a:0", "-c:a",      "pcm_s32le", "-f",    "s32le", ours,
                         "-map",  "1:a:0",    "-c:a",  "pcm_s32le", "-f",        "s32le", theirs},
                        folder.File("decode.out"), folder.File("decode.err"));
    decodeErrors = filetest::ReadAll(folder.File("decode.err"));
    return {filetest::ReadAll(ours), filetest::ReadAll(theirs)};
  }
  TempFolder folder;
  MuxScheduler scheduler;
  HeaderWriterSet writers;
  std::string decodeErrors;
};

TEST_F(PcmStreamTest, DvdLpcmDecoderGivesBackTheSourceSamples) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  struct Case {
    const char* name;
    int channels, rate, bits;
    bool aiff;
    int payloadWithPts, stuffing, padding;
  };
  const Case cases[] = {
      {"16-bit stereo 48k wav", 2, 48000, 16, false, 2008, 5, 0},
      {"16-bit mono 48k wav", 1, 48000, 16, false, 2008, 5, 0},
      {"24-bit stereo 96k wav", 2, 96000, 24, false, 2004, 0, 9},
      {"24-bit mono 48k aiff", 1, 48000, 24, true, 2010, 3, 0},
      {"16-bit stereo 48k aiff", 2, 48000, 16, true, 2008, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        Make(std::string("pcm") + (c.aiff ? ".aiff" : ".wav"), c.channels, c.rate, c.bits, c.aiff, 1.2);
    // Each case is a stream of its own job: frame numbers from 0.
    scheduler.SavedLpcmFrameCount() = 0;
    PcmStream stream(3);
    stream.SetPstdFlag(1);
    // Dynamic range X 4, Y 0 (0x80): no gain change, as discs carry it.
    stream.SetDynamicRangeX(4);
    ASSERT_EQ(Start(stream, path, 0, 30), 0);
    EXPECT_EQ(stream.GetChannels(), c.channels);
    EXPECT_EQ(stream.GetBitsPerSample(), c.bits);
    EXPECT_EQ(stream.GetPayloadCapacity(), c.payloadWithPts);
    int failure = -1;
    const std::string raw = audiopack::PackAudioOnly({&stream}, true, failure);
    ASSERT_EQ(failure, 0);
    std::vector<LpcmPack> packs;
    for (size_t at = 0; at < raw.size(); at += 2048)
      packs.push_back(ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data() + at)));
    ASSERT_GT(packs.size(), 2u);
    const int frameBytes = c.channels * c.bits * (c.rate == 48000 ? 80 : 160) / 8;
    int64_t at = 0;
    for (size_t k = 0; k < packs.size(); ++k) {
      SCOPED_TRACE(k);
      const LpcmPack& p = packs[k];
      ASSERT_TRUE(p.audio.valid);
      EXPECT_EQ(p.audio.substream, 0xA2);
      EXPECT_EQ(p.channels, c.channels);
      EXPECT_EQ(p.quantisation, c.bits == 24 ? 2 : 0);
      EXPECT_EQ(p.fs, c.rate == 96000 ? 1 : 0);
      EXPECT_EQ(p.audio.hasExtension, k == 0);
      const int64_t end = at + static_cast<int64_t>(p.samples.size());
      if (k + 1 < packs.size()) {
        EXPECT_EQ(static_cast<int>(p.samples.size()), k == 0 ? c.payloadWithPts - 0 : c.payloadWithPts);
        if (k > 0) {
          EXPECT_EQ(p.audio.stuffing, c.stuffing);
          EXPECT_EQ(p.audio.padding, c.padding);
        }
      }
      // Frames beginning in the packet (one ending exactly with the
      // previous packet counts here), the pointer on the first of them,
      // the frame number that of the first counted frame.
      const int64_t firstStart = (at + frameBytes - 1) / frameBytes;
      const bool alignedBefore = at > 0 && at % frameBytes == 0;
      const bool alignedAfter = end % frameBytes == 0 && k + 1 < packs.size();
      const int64_t startsHere = (end - 1) / frameBytes - firstStart + 1;
      const int64_t counted = startsHere + (alignedBefore ? 1 : 0) - (alignedAfter ? 1 : 0);
      EXPECT_EQ(p.audio.frames, counted);
      if (counted > 0) {
        const int64_t pointerFrame = alignedBefore ? at / frameBytes : firstStart;
        EXPECT_EQ(p.audio.pointer, pointerFrame * frameBytes - at + 4);
        const int64_t numbered = alignedBefore ? at / frameBytes - 1 : firstStart;
        EXPECT_EQ(p.frameNumber, numbered % 20);
      }
      at = end;
    }
    const int64_t frames = audiopack::LastFrameUnder(30, 150) + 1;
    EXPECT_EQ(at, frames * frameBytes);

    const std::string vob = folder.File("lpcm.vob");
    filetest::WriteAll(vob, raw + std::string("\0\0\x01\xB9", 4));
    const auto [ours, source] = DecodeOursAndSource(vob, path);
    EXPECT_EQ(decodeErrors, "");
    const size_t bytes = static_cast<size_t>(frames * (c.rate == 48000 ? 80 : 160) * c.channels * 4);
    ASSERT_EQ(ours.size(), bytes);
    ASSERT_GE(source.size(), bytes);
    EXPECT_TRUE(ours == source.substr(0, bytes));
  }
}

// 16-bit stereo: frames of 320 bytes, packets of 2008 (2013 without PTS):
// 2008 is no multiple of 320, but 25 packets of 2008 hold 157 frames
// exactly; the next packet counts the frame that ended and points at 4.
TEST_F(PcmStreamTest, FrameEndingWithAPacketIsCountedInTheNextOne) {
  const std::string path = Make("s.wav", 2, 48000, 16, false, 1.2);
  PcmStream stream(1);
  ASSERT_EQ(Start(stream, path, 0, 30), 0);
  int failure = -1;
  const std::string raw = audiopack::PackAudioOnly({&stream}, true, failure);
  ASSERT_EQ(failure, 0);
  ASSERT_GT(raw.size(), 26u * 2048);
  // 2008 x 40 = 80320 = 251 x 320: the 40th packet ends on a frame end.
  const LpcmPack last = ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data() + 39 * 2048));
  const LpcmPack next = ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data() + 40 * 2048));
  EXPECT_EQ(next.audio.pointer, 4);
  EXPECT_EQ(next.frameNumber, 250 % 20);
  EXPECT_EQ(next.audio.pts, last.audio.pts + last.audio.frames * 150);
  EXPECT_EQ(next.audio.pts, 27000 + 250 * 150);
}

// Two streams one after the other (a carried stream and the job's own):
// the second one's frame numbers go on from the first one's.
TEST_F(PcmStreamTest, FrameNumbersContinueThroughTheScheduler) {
  const std::string path = Make("c.wav", 2, 48000, 16, false, 0.5);
  PcmStream first(1);
  ASSERT_EQ(Start(first, path, 0, 7), 0);
  int failure = -1;
  audiopack::PackAudioOnly({&first}, true, failure);
  ASSERT_EQ(failure, 0);
  const int32_t counted = audiopack::LastFrameUnder(7, 150) + 1;
  EXPECT_EQ(scheduler.SavedLpcmFrameCount(), counted);
  PcmStream second(1);
  ASSERT_EQ(Start(second, path, 0, 7), 0);
  const std::string raw = audiopack::PackAudioOnly({&second}, true, failure);
  ASSERT_EQ(failure, 0);
  EXPECT_EQ(ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data())).frameNumber, counted % 20);
  scheduler.SavedLpcmFrameCount() = 0;
}

// Video frames 0 to 4 are LPCM frames 0 to 100 (32320 bytes: frame 100
// starts at 15000, before the picture ends at 15015): 16 packets
// of 2008 bytes and 192 bytes of frame 100 left. Written through the
// output writer, the 16th pack gives up the 128 bytes of frame 100 that it
// began (a padding packet takes their place) and the last pack carries
// frame 100 whole; the decoder gives back every source sample.
TEST_F(PcmStreamTest, StreamEndingInLessThanAFrameEndsWithOneWholeFrame) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string path = Make("end.wav", 2, 48000, 16, false, 1.0);
  const std::string vob = folder.File("end.vob");
  MuxStream output;
  ASSERT_EQ(output.SetFileName(MString::FromUtf8(vob).c_str()), 0);
  ASSERT_EQ(output.Open(MuxStream::kNew), 0);
  PcmStream stream(1);
  stream.SetMuxStream(&output);
  stream.SetDynamicRangeX(4);
  ASSERT_EQ(Start(stream, path, 0, 4), 0);
  int failure = -1;
  audiopack::PackAudioOnly({&stream}, true, failure);
  ASSERT_EQ(failure, 0);
  ASSERT_EQ(output.Flush(0), 0);
  ASSERT_EQ(output.Flush(0), 0);
  ASSERT_EQ(output.Close(), 0);
  const std::string raw = filetest::ReadAll(vob);
  ASSERT_EQ(raw.size(), 17u * 2048);
  const LpcmPack before = ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data() + 15 * 2048));
  const LpcmPack last = ReadLpcmPack(reinterpret_cast<const uint8_t*>(raw.data() + 16 * 2048));
  ASSERT_TRUE(before.audio.valid);
  ASSERT_TRUE(last.audio.valid);
  EXPECT_EQ(before.audio.frames, 5);
  EXPECT_EQ(before.samples.size(), 2008u - 128u);
  EXPECT_EQ(before.audio.padding, 128 + 5);
  EXPECT_EQ(last.audio.frames, 1);
  EXPECT_EQ(last.audio.pointer, 4);
  EXPECT_EQ(last.frameNumber, 100 % 20);
  EXPECT_EQ(last.audio.pts, 27000 + 100 * 150);
  EXPECT_EQ(last.samples.size(), 320u);
  EXPECT_EQ(last.audio.padding, 2013 - 320);
  const auto [ours, source] = DecodeOursAndSource(vob, path);
  EXPECT_EQ(decodeErrors, "");
  ASSERT_EQ(ours.size(), 101u * 80 * 2 * 4);
  EXPECT_TRUE(ours == source.substr(0, ours.size()));
}

TEST_F(PcmStreamTest, AnotherPcmSourceIsRefused) {
  const std::string path = folder.File("raw.pcm");
  filetest::WriteAll(path, std::string(6400, '\0'));
  filetest::MessageLog log;
  PcmStream stream(1);
  EXPECT_EQ(Start(stream, path, 0, 7), 29);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "E:Linear PCM file \"" + path + "\" is neither a WAV nor an AIFF file.");
}

}  // namespace
