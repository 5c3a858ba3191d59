// Tests of the DTS reader: ffmpeg's DTS streams (and the same frames cut to
// the DVD frame sizes) against ffprobe's reading of them; DTS in WAV files
// and bare streams in 2048-byte slots built here, with a time stamp burst
// and padding slots at the end; hand-made headers for the DVD check; the
// caller's buffer against the frame stride; read-ahead against plain reads;
// durations and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DtsFile.h"
#include "Duration.h"
#include "FileSpec.h"
#include "LpcmTestSupport.h"
#include "WavFile.h"

namespace {

using filetest::TempFolder;

// The fields of a hand-made core frame header.
struct HeaderFields {
  uint32_t cpf = 0;
  int32_t frameSize = 1006;
  uint32_t amode = 2;
  uint32_t sfreq = 13;
  uint32_t lff = 0;
};

// A frame of frameSize bytes: the header, then filler that never forms a
// sync word.
std::string HandMadeFrame(const HeaderFields& f, char fill = '\x55') {
  audiotest::BitWriter w;
  w.Put(CDtsFile::kSyncWord, 32);
  w.Put(1, 1);   // FTYPE
  w.Put(31, 5);  // SHORT
  w.Put(f.cpf, 1);
  w.Put(15, 7);  // NBLKS
  w.Put(static_cast<uint32_t>(f.frameSize - 1), 14);
  w.Put(f.amode, 6);
  w.Put(f.sfreq, 4);
  w.Put(15, 5);  // RATE
  w.Put(0, 5);   // fixed bit, DYNF, TIMEF, AUXF, HDCD
  w.Put(0, 5);   // EXT_AUDIO_ID, EXT_AUDIO, ASPF
  w.Put(f.lff, 2);
  w.Put(0, 1);  // HFLAG
  if (f.cpf) w.Put(0xABCD, 16);
  w.Put(0, 1);   // FILTS
  w.Put(7, 4);   // VERNUM
  w.Put(0, 11);  // CHIST, PCMR, SUMF, SUMS, DIALNORM
  std::string frame = w.Bytes();
  frame.resize(static_cast<size_t>(f.frameSize), fill);
  return frame;
}

// A time stamp burst: the time as BCD digits and the sample offset.
std::string Burst(int hours, int minutes, int seconds, int frames, uint16_t offset) {
  auto bcd = [](int v) { return static_cast<char>((v / 10) << 4 | (v % 10)); };
  std::string burst("\xF8\x72\x4E\x1F\x00\x02\x00\x0C", 8);
  for (const int v : {hours, minutes, seconds, frames}) {
    burst.push_back('\0');
    burst.push_back(bcd(v));
  }
  lpcmtest::PutBig16(burst, offset);
  return burst;
}

// Frames one to a 2048-byte slot, the burst behind the first frame at
// burstAt, then padding slots.
std::string Slots(const std::vector<std::string>& frames, const std::string& burst, size_t burstAt,
                  int paddingSlots) {
  std::string bytes;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string slot = frames[i];
    slot.resize(2048, '\0');
    if (i == 0 && !burst.empty()) slot.replace(burstAt, burst.size(), burst);
    bytes += slot;
  }
  return bytes + std::string(2048 * static_cast<size_t>(paddingSlots), '\0');
}

// The bytes inside a WAV file of 16-bit stereo PCM, as 16-bit little-endian
// words, a LIST chunk before the data.
std::string InWav(const std::string& bytes) {
  lpcmtest::WavSpec s;
  std::string list = "LIST";
  lpcmtest::PutLittle32(list, 12);
  s.before = list + "INFOISFTdts ";
  s.samples = lpcmtest::Reversed(bytes, 2);
  return lpcmtest::BuildWav(s);
}

// ffmpeg's frames with FSIZE rewritten and cut (or padded) to size.
std::string CutFrames(const std::string& stream, const std::vector<int>& sizes, int size) {
  std::string out;
  size_t at = 0;
  for (const int s : sizes) {
    std::string frame = stream.substr(at, static_cast<size_t>(s));
    at += static_cast<size_t>(s);
    const uint32_t fsize = static_cast<uint32_t>(size - 1);
    frame[5] = static_cast<char>((frame[5] & 0xFC) | (fsize >> 12));
    frame[6] = static_cast<char>((fsize >> 4) & 0xFF);
    frame[7] = static_cast<char>((frame[7] & 0x0F) | ((fsize & 0x0F) << 4));
    frame.resize(static_cast<size_t>(size), '\0');
    out += frame;
  }
  return out;
}

class DtsFileTest : public testing::Test {
 protected:
  MFileSpecWin Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(mFolder.Wide(name));
  }
  TempFolder mFolder;
};

// Frames until ReadOneFrame stops giving frames; result takes its last
// answer.
std::vector<std::string> ReadDtsFrames(CDtsFile& reader, int readAhead, int* result = nullptr,
                                       size_t limit = 100000) {
  std::vector<std::string> frames;
  std::vector<uint8_t> buffer(16384);
  while (frames.size() < limit) {
    const int size = reader.ReadOneFrame(buffer.data(), 16384, readAhead);
    if (result) *result = size;
    if (size <= 0 || size > 16384) break;
    frames.emplace_back(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(size));
  }
  return frames;
}

std::string FfmpegDts(int channels, int bitRate) {
  const std::string wav = audiotest::NoiseWav(48000, channels, 0.25);
  if (wav.empty()) return std::string();
  return audiotest::FfmpegFile(
      wav, {"-c:a", "dca", "-strict", "-2", "-b:a", std::to_string(bitRate), "-f", "dts"}, ".dts");
}

TEST_F(DtsFileTest, BareStreamsAgainstFfprobe) {
  struct Case {
    const char* name;
    int channels, bitRate;
    int cutTo;  // 0: ffmpeg's frames as they are
    int32_t index, dvdBitRate, mask;
  };
  const Case cases[] = {
      {"stereo 754.5k", 2, 754500, 0, 5, 188250, CDtsFile::kDvdFrameSize},
      {"5.1 1509.75k", 6, 1509750, 0, 5, 188250, CDtsFile::kDvdFrameSize},
      {"5.1 754.5k", 6, 754500, 0, 5, 188250, CDtsFile::kDvdFrameSize},
      {"stereo cut to 1006", 2, 754500, 1006, 1, 754500, 0},
      {"5.1 cut to 1006", 6, 754500, 1006, 1, 754500, 0},
      {"5.1 cut to 2013", 6, 1509750, 2013, 0, 1509750, 0},
      {"stereo cut to 671", 2, 503250, 671, 2, 503250, 0},
      {"stereo cut to 503", 2, 377250, 503, 3, 377250, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string made = FfmpegDts(c.channels, c.bitRate);
    ASSERT_FALSE(made.empty());
    std::string path = made;
    if (c.cutTo != 0) {
      const audiotest::Probe original = audiotest::ProbeFile(made, "dts");
      path = mFolder.File("cut.dts");
      filetest::WriteAll(path, CutFrames(filetest::ReadAll(made), original.sizes, c.cutTo));
    }
    const audiotest::Probe probe = audiotest::ProbeFile(path, "dts", c.cutTo == 0);
    ASSERT_FALSE(probe.sizes.empty());
    const std::string bytes = filetest::ReadAll(path);

    CDtsFile reader;
    MFileSpecWin spec(MString::FromUtf8(path));
    ASSERT_EQ(0, reader.Open(spec));
    EXPECT_FALSE(reader.IsWavContainer());
    EXPECT_FALSE(reader.IsSlotted());
    EXPECT_EQ(probe.sizes[0], reader.GetFrameSize());
    EXPECT_EQ(reader.GetFrameSize(), reader.GetFrameStride());
    EXPECT_EQ(static_cast<int32_t>(probe.sizes.size()), reader.GetTotalFrames());
    EXPECT_EQ(probe.stream.at("channels"),
              std::to_string(reader.GetNumOfChannels() + (reader.GetLfeOn() != 0 ? 1 : 0)));
    EXPECT_EQ(probe.stream.at("sample_rate"), std::to_string(reader.GetSamplingFrequency()));
    EXPECT_EQ(c.index, reader.GetBitRateIndex());
    EXPECT_EQ(c.dvdBitRate, reader.GetBitRate());
    EXPECT_EQ(c.mask, reader.CheckDVDStandard());
    EXPECT_EQ(CDtsFile::kSyncWord, reader.GetSyncWord());
    EXPECT_EQ(13u, reader.GetHeader().sfreq);

    int last = 1;
    const std::vector<std::string> frames = ReadDtsFrames(reader, 0, &last);
    EXPECT_EQ(0, last);
    EXPECT_TRUE(reader.GetDtsTerminationFlag());
    ASSERT_EQ(probe.sizes.size(), frames.size());
    size_t at = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(bytes.substr(at, static_cast<size_t>(probe.sizes[i])), frames[i]);
      at += static_cast<size_t>(probe.sizes[i]);
    }
    CDtsFile ahead;
    ASSERT_EQ(0, ahead.Open(spec));
    EXPECT_TRUE(ReadDtsFrames(ahead, 1) == frames);
  }
}

// The frames of ffmpeg's stereo stream cut to 1006 bytes, in 2048-byte
// slots inside a WAV file, a time stamp burst behind the first frame and
// two slots of padding at the end.
TEST_F(DtsFileTest, DtsInWav) {
  const std::string made = FfmpegDts(2, 754500);
  ASSERT_FALSE(made.empty());
  const audiotest::Probe probe = audiotest::ProbeFile(made, "dts");
  const std::string cut = CutFrames(filetest::ReadAll(made), probe.sizes, 1006);
  std::vector<std::string> frames;
  for (size_t at = 0; at < cut.size(); at += 1006) frames.push_back(cut.substr(at, 1006));
  const std::string slots = Slots(frames, Burst(1, 0, 0, 0, 3200), 1010, 2);
  const MFileSpecWin spec = Put("dts.wav", InWav(slots));

  CWavFile wav;
  EXPECT_EQ(1, wav.IsDtsAudio(spec));

  MFileSpecWin openSpec = spec;
  CDtsFile reader;
  ASSERT_EQ(0, reader.Open(openSpec));
  EXPECT_TRUE(reader.IsWavContainer());
  EXPECT_TRUE(reader.IsSlotted());
  EXPECT_EQ(2048, reader.GetFrameStride());
  EXPECT_EQ(1006, reader.GetFrameSize());
  EXPECT_EQ(1, reader.GetBitRateIndex());
  EXPECT_EQ(754500, reader.GetBitRate());
  EXPECT_EQ(static_cast<int32_t>(frames.size()), reader.GetTotalFrames());
  EXPECT_EQ(12 + 24 + 20 + 8, reader.GetFirstFrameOffset());
  EXPECT_EQ(0, reader.CheckDVDStandard());
  EXPECT_EQ(3200, reader.GetStartOffsetSamples());

  // Read-ahead is not used inside WAV files: both give the swapped frames.
  for (const int readAhead : {0, 1}) {
    SCOPED_TRACE(readAhead);
    reader.Rewind();
    std::vector<uint8_t> buffer(2048);
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(1006, reader.ReadOneFrame(buffer.data(), readAhead));
      ASSERT_EQ(frames[i], std::string(reinterpret_cast<char*>(buffer.data()), 1006));
    }
    // The padding slots are no frames.
    EXPECT_EQ(CDtsFile::kNoSync, reader.ReadOneFrame(buffer.data(), readAhead));
  }

  CDuration duration;
  filetest::MessageLog log;
  EXPECT_EQ(0, reader.GetDuration(&duration, kFrameType30));
  EXPECT_EQ(2, reader.GetStartOffsetFrames());  // (3200 - 1 + 800) / 1600
  MString start;
  duration.GetStartTime().GetTime(start);
  EXPECT_EQ(u"00:59:59:28", start.view());
  reader.DisplayStartTimeOffset();
  ASSERT_EQ(1u, log.messages.size());
  EXPECT_EQ(
      "I:dts.wav : Data Start Time is adjusted 2 frame(s) ahead, as specified in the time "
      "stamp header.",
      log.messages[0]);
  EXPECT_EQ(0, reader.GetDuration(&duration, kFrameType25));
  EXPECT_EQ(2, reader.GetStartOffsetFrames());  // (3200 - 1 + 960) / 1920
}

// Bare slotted files: from the first byte, and behind other bytes.
TEST_F(DtsFileTest, BareSlots) {
  std::vector<std::string> frames;
  for (int i = 0; i < 25; ++i) frames.push_back(HandMadeFrame(HeaderFields(), static_cast<char>(0x20 + i)));
  const std::string slots = Slots(frames, Burst(10, 20, 30, 12, 0), 1006, 3);
  struct Case {
    const char* name;
    size_t lead;
  };
  for (const Case& c :
       {Case{"at the start", 0}, Case{"behind 1000 bytes", 1000}, Case{"behind 50000 bytes", 50000}}) {
    SCOPED_TRACE(c.name);
    MFileSpecWin spec = Put("slots.dts", std::string(c.lead, '\x11') + slots);
    CDtsFile reader;
    ASSERT_EQ(0, reader.Open(spec));
    EXPECT_FALSE(reader.IsWavContainer());
    EXPECT_TRUE(reader.IsSlotted());
    EXPECT_EQ(static_cast<int64_t>(c.lead), reader.GetFirstFrameOffset());
    EXPECT_EQ(2048, reader.GetFrameStride());
    EXPECT_EQ(25, reader.GetTotalFrames());
    MString time;
    reader.GetFirstFrameTime().GetTime(time);
    EXPECT_EQ(u"10:20:30:12", time.view());
    const std::vector<std::string> plain = ReadDtsFrames(reader, 0, nullptr, 25);
    ASSERT_EQ(25u, plain.size());
    EXPECT_EQ(frames[24], plain[24]);
    CDtsFile ahead;
    ASSERT_EQ(0, ahead.Open(spec));
    EXPECT_TRUE(ReadDtsFrames(ahead, 1, nullptr, 25) == plain);
    EXPECT_EQ(static_cast<int64_t>(c.lead) + 25 * 2048, ahead.GetReadAheadPosition());
  }
  // Bytes before a frame that has no second frame 2048 bytes on.
  MFileSpecWin spec = Put("lone.dts", std::string(10, '\x11') + frames[0] + std::string(3000, '\0'));
  CDtsFile reader;
  EXPECT_EQ(CDtsFile::kNoFirstFrame, reader.Open(spec));
}

TEST_F(DtsFileTest, DvdCheckOfHandMadeHeaders) {
  struct Case {
    const char* name;
    HeaderFields fields;
    int32_t channels, lfe, index, bitRate, mask;
  };
  auto fields = [](int32_t size, uint32_t amode, uint32_t lff, uint32_t cpf, uint32_t sfreq) {
    HeaderFields f;
    f.frameSize = size;
    f.amode = amode;
    f.lff = lff;
    f.cpf = cpf;
    f.sfreq = sfreq;
    return f;
  };
  const Case cases[] = {
      {"5.1 at 754.5k", fields(1006, 9, 1, 0, 13), 5, 1, 1, 754500, 0},
      {"mono at 188.25k", fields(251, 0, 0, 0, 13), 1, 0, 5, 188250, 0},
      {"stereo at 251.25k", fields(335, 2, 0, 0, 13), 2, 0, 4, 251250, 0},
      {"six channels", fields(1006, 11, 0, 0, 13), 6, 0, 1, 754500, CDtsFile::kDvdChannels},
      {"user-defined arrangement", fields(1006, 20, 0, 0, 13), 9, 0, 1, 754500, CDtsFile::kDvdChannels},
      {"44.1 kHz", fields(1006, 2, 0, 0, 12), 2, 0, 1, 754500, CDtsFile::kDvdSamplingFrequency},
      {"1024-byte frames", fields(1024, 2, 0, 0, 13), 2, 0, 5, 188250, CDtsFile::kDvdFrameSize},
      {"header CRC", fields(1006, 11, 0, 1, 12), 6, 0, 1, 754500, CDtsFile::kDvdCrcPresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stream;
    for (int i = 0; i < 6; ++i) stream += HandMadeFrame(c.fields);
    MFileSpecWin spec = Put("h.dts", stream + std::string(100, '\0'));
    CDtsFile reader;
    ASSERT_EQ(0, reader.Open(spec));
    EXPECT_EQ(c.channels, reader.GetNumOfChannels());
    EXPECT_EQ(c.lfe, reader.GetLfeOn());
    EXPECT_EQ(static_cast<int32_t>(c.fields.amode), reader.GetAcmod());
    EXPECT_EQ(c.index, reader.GetBitRateIndex());
    EXPECT_EQ(c.bitRate, reader.GetBitRate());
    EXPECT_EQ(c.mask, reader.CheckDVDStandard());
    // Frames back to back, also where their size divides 2048.
    EXPECT_FALSE(reader.IsSlotted());
    EXPECT_EQ(c.fields.frameSize, reader.GetFrameStride());
    EXPECT_EQ(6, reader.GetTotalFrames());
    EXPECT_EQ(6u, ReadDtsFrames(reader, 0).size());
  }
}

// The stride of a stream is never read into a smaller buffer.
TEST_F(DtsFileTest, StrideAgainstTheCallersBuffer) {
  HeaderFields big;
  big.frameSize = 4096;
  std::string stream;
  for (int i = 0; i < 3; ++i) stream += HandMadeFrame(big);
  MFileSpecWin spec = Put("big.dts", stream);
  CDtsFile reader;
  ASSERT_EQ(0, reader.Open(spec));
  EXPECT_EQ(4096, reader.GetFrameStride());
  EXPECT_EQ(CDtsFile::kDvdFrameSize, reader.CheckDVDStandard());
  std::vector<uint8_t> buffer(4096, 0xEE);
  EXPECT_EQ(CDtsFile::kBufferTooSmall, reader.ReadOneFrame(buffer.data(), 0));
  EXPECT_EQ(CDtsFile::kBufferTooSmall, reader.ReadOneFrame(buffer.data(), 4095, 1));
  EXPECT_EQ(0xEE, buffer[0]);  // nothing was read
  EXPECT_EQ(4096, reader.ReadOneFrame(buffer.data(), 4096, 0));
  EXPECT_EQ(stream.substr(0, 4096), std::string(reinterpret_cast<char*>(buffer.data()), 4096));
  EXPECT_EQ(CDtsFile::kBufferTooSmall, reader.ReadOneFrame(nullptr, 4096, 0));

  // In slots, a frame larger than its slot is no frame header.
  std::string slotted = HandMadeFrame(big).substr(0, 2048) + HandMadeFrame(big).substr(0, 2048);
  MFileSpecWin slots = Put("slots.dts", std::string(6, '\0') + slotted);
  EXPECT_EQ(CDtsFile::kNoFrameHeader, reader.Open(slots));
}

TEST_F(DtsFileTest, Durations) {
  // 9375 frames of 251 bytes: 100 s (every frame's sync word is counted).
  const std::string path = mFolder.File("long.dts");
  HeaderFields f;
  f.frameSize = 251;
  std::string stream;
  for (int i = 0; i < 9375; ++i) stream += HandMadeFrame(f);
  filetest::WriteAll(path, stream);
  MFileSpecWin spec(MString::FromUtf8(path));
  CDtsFile reader;
  ASSERT_EQ(0, reader.Open(spec));
  EXPECT_EQ(9375, reader.GetTotalFrames());
  struct Case {
    frame_type_t type;
    int32_t frames;
  };
  for (const Case& c : {Case{kFrameType30, 2997}, Case{kFrameType25, 2500}, Case{kFrameType24, 2398}}) {
    CDuration duration;
    EXPECT_EQ(0, reader.GetDuration(&duration, c.type));
    EXPECT_EQ(c.frames, duration.GetDuration().GetTotalFrame() - 1);
    EXPECT_TRUE(duration.GetStartTime().IsZero());
    EXPECT_EQ(0, reader.GetStartOffsetFrames());
  }
  filetest::MessageLog log;
  reader.DisplayStartTimeOffset();
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(DtsFileTest, Refusals) {
  HeaderFields tiny;
  tiny.frameSize = 40;
  lpcmtest::WavSpec pcm;
  pcm.samples = std::string(8192, '\x01');
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  const Case cases[] = {
      {"empty", "", CDtsFile::kNoFirstFrame},
      {"no sync word", std::string(100000, '\x7F'), CDtsFile::kNoFirstFrame},
      {"a sync word and a cut header", HandMadeFrame(HeaderFields()).substr(0, 10), CDtsFile::kNoFrameHeader},
      {"a frame smaller than any DTS frame", HandMadeFrame(tiny) + HandMadeFrame(tiny),
       CDtsFile::kNoFrameHeader},
      {"PCM in WAV", lpcmtest::BuildWav(pcm), CDtsFile::kNoFirstFrame},
      {"a WAV file without data", std::string("RIFF\0\0\0\0WAVE", 12), CDtsFile::kNoFirstFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MFileSpecWin spec = Put("r.dts", c.bytes);
    CDtsFile reader;
    EXPECT_EQ(c.result, reader.Open(spec));
  }
  MFileSpecWin missing(mFolder.Wide("missing.dts"));
  CDtsFile reader;
  EXPECT_EQ(CDtsFile::kCannotOpen, reader.Open(missing));
}

}  // namespace
