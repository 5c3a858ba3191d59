// Tests of the WAV PCM reader: frames of ffmpeg's WAV files (16 and 24
// bits, plain and extensible format records) and of hand-made packed
// 20-bit files in the DVD packing, judged by ffmpeg's DVD LPCM decoder
// where it can; the sample size taken from the byte rate; result codes and
// conformance masks; chunks found past LIST chunks and broken sizes;
// positioning beyond 2 GiB in a sparse 3 GiB file; durations; the DTS test
// and the data search other readers use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duration.h"
#include "File.h"
#include "FileSpec.h"
#include "LpcmTestSupport.h"
#include "WavFile.h"

namespace {

using filetest::TempFolder;
using lpcmtest::BuildWav;
using lpcmtest::WavSpec;

class WavFileTest : public testing::Test {
 protected:
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }
  TempFolder mFolder;
};

// Reads until an error or an empty frame. The last return code is left in result, which tells a
// normal end (0) from a broken one. Call it only after a successful Open, because the buffer is
// sized from the reader's frame size.
std::vector<std::string> ReadWavFrames(CWavFile& reader, int* result = nullptr) {
  std::vector<std::string> frames;
  std::vector<uint8_t> buffer(static_cast<size_t>(reader.GetFrameSize()) + 16);
  for (;;) {
    // The values are set to -1 on every pass, so a call that returns 0 without filling in the
    // count ends the loop instead of adding the previous length again.
    int32_t frameInGof = -1, gof = -1, count = -1;
    const int r = reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count);
    if (result) *result = r;
    if (r != 0 || count <= 0) return frames;
    frames.emplace_back(reinterpret_cast<const char*>(buffer.data()), count);
  }
}

// 16-bit stereo 48 kHz samples counting up.
WavSpec WavStereo16(uint32_t sampleFrames) {
  WavSpec s;
  // A sample frame is 2 channels x 2 bytes = 4 bytes. A DVD frame at 48 kHz takes 80 of them, so
  // 800 sample frames make ten frames of 320 bytes.
  s.samples = filetest::Pattern(sampleFrames * 4, sampleFrames);
  return s;
}

TEST_F(WavFileTest, FramesCarryTheSourceSamples) {
  struct Case {
    const char* name;
    int rate, channels, bits;
    bool packed20;  // a hand-made packed 20-bit file
    int32_t frameSize;
  };
  // The frame sizes follow from 80 sample frames per DVD frame at 44.1 and 48 kHz and 160 at 96
  // kHz. For example 80 x 2 x 2 = 320, 160 x 2 x 3 = 960, and with 2.5 bytes per 20-bit sample 160
  // x 5 x 2.5 = 2000.
  const Case cases[] = {
      {"16 bit 48k stereo", 48000, 2, 16, false, 320}, {"16 bit 44.1k 6ch", 44100, 6, 16, false, 960},
      {"24 bit 96k stereo", 96000, 2, 24, false, 960}, {"24 bit 48k 6ch", 48000, 6, 24, false, 1440},
      {"20 bit 48k stereo", 48000, 2, 20, true, 400},  {"20 bit 96k 5ch", 96000, 5, 20, true, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 20-bit cases start from 24-bit noise, which LittlePacked20 then packs, so the 24-bit
    // samples remain at hand as the reference.
    const int sourceBits = c.bits == 16 ? 16 : 24;
    const std::string source = lpcmtest::FfmpegNoise(
        c.rate, c.channels, 0.1, sourceBits == 16 ? "pcm_s16le" : "pcm_s24le", "wav", ".wav");
    ASSERT_FALSE(source.empty());
    const std::string samples = lpcmtest::RawSamples(source, sourceBits);
    ASSERT_FALSE(samples.empty());
    std::string path = source;
    if (c.packed20) {
      WavSpec s;
      s.channels = static_cast<uint16_t>(c.channels);
      s.rate = static_cast<uint32_t>(c.rate);
      // The reader works out the sample size from this rate, so it must match the packing: 48000 x
      // 2 x 20 / 8 = 240000 bytes a second, and 240000 x 8 / 96000 gives 20 bits again.
      s.byteRate = static_cast<uint32_t>(c.rate * c.channels * 20 / 8);
      s.bits = 20;
      s.samples = lpcmtest::LittlePacked20(samples);
      path = mFolder.File("p20.wav");
      filetest::WriteAll(path, BuildWav(s));
    } else {
      // ffprobe's view of the source is checked first, so a later mismatch in rate or channels
      // points at the reader and not at the fixture.
      const audiotest::Probe probe = audiotest::ProbeFile(source, "wav");
      EXPECT_EQ(std::to_string(c.rate), probe.stream.at("sample_rate"));
      EXPECT_EQ(std::to_string(c.channels), probe.stream.at("channels"));
    }
    CWavFile reader;
    ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kWavOpenRead));
    EXPECT_EQ(c.channels, reader.GetNumberOfChannels());
    EXPECT_EQ(c.rate, reader.GetSamplingFrequency());
    EXPECT_EQ(c.bits, reader.GetSampleQuantization());
    EXPECT_EQ(c.frameSize, reader.GetFrameSize());
    // A GOF is 20 frames, the step in which ReadPCMFrame numbers them.
    EXPECT_EQ(20 * c.frameSize, reader.GetGOFSize());
    const uint32_t sampleFrames = static_cast<uint32_t>(samples.size() / (sourceBits / 8) / c.channels);
    // The integer division drops an incomplete last frame. At 44.1 kHz, 0.1 s is 4410 sample
    // frames, which gives 55 frames and leaves 10 sample frames undelivered.
    EXPECT_EQ(sampleFrames / reader.GetSamplesPerFrame(), reader.GetFrameTotal());
    const std::vector<std::string> frames = ReadWavFrames(reader);
    ASSERT_EQ(reader.GetFrameTotal(), frames.size());
    // Comparing inside EXPECT_TRUE keeps the binary frames out of the failure message.
    EXPECT_TRUE(frames == lpcmtest::DvdFrames(samples, c.bits, c.channels, reader.GetSamplesPerFrame()));
    // Three cases go on to ffmpeg's decoder: 16-bit and 20-bit stereo at 48 kHz and 24-bit stereo
    // at 96 kHz. The others are judged by DvdFrames alone.
    if ((c.bits != 16 && c.channels != 2) || c.rate == 44100) continue;
    const std::string decoded = lpcmtest::DecodeLpcm(mFolder, frames, c.bits, c.channels, c.rate);
    ASSERT_FALSE(decoded.empty());
    // A packed 20-bit file can't carry the lowest four bits of the 24-bit source, so the decoded
    // sound is compared with the source reduced by Top20. The comparison covers the decoded
    // length, because the tail after the last full frame is not delivered.
    const std::string expected = c.bits == 20 ? lpcmtest::Top20(samples) : samples;
    EXPECT_TRUE(decoded == expected.substr(0, decoded.size()));
  }
}

TEST_F(WavFileTest, SampleSizeComesFromTheByteRate) {
  // Bits per sample says 24, the byte rate is that of 16-bit samples.
  WavSpec s = WavStereo16(800);
  // Only the bits field is changed. The byte rate stays 192000, and 192000 x 8 / (48000 x 2) = 16
  // is what the reader has to report.
  s.bits = 24;
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(Put("b.wav", BuildWav(s)).c_str(), kWavOpenRead));
  EXPECT_EQ(16, reader.GetSampleQuantization());
  EXPECT_EQ(320, reader.GetFrameSize());
  EXPECT_EQ(192000 * 8, reader.GetBitrate());
  const std::vector<std::string> frames = ReadWavFrames(reader);
  ASSERT_EQ(10u, frames.size());
  // WAV stores the low byte first and DVD LPCM the high byte first, so each 2-byte sample comes
  // out reversed.
  EXPECT_EQ(lpcmtest::Reversed(s.samples.substr(0, 320), 2), frames[0]);
  EXPECT_EQ(0, reader.CheckDVDStandard());

  // 20-bit samples in 3-byte containers carry the byte rate of 24 bits.
  WavSpec padded;
  // 288000 x 8 / 96000 = 24, so the container size wins over the 20 in the bits field. The reader
  // is opened again without a Close in between, which Open has to allow.
  padded.byteRate = 48000 * 2 * 3;
  padded.bits = 20;
  padded.samples = std::string(800 * 6, '\0');
  ASSERT_EQ(0, reader.Open(Put("c.wav", BuildWav(padded)).c_str(), kWavOpenRead));
  EXPECT_EQ(24, reader.GetSampleQuantization());
}

TEST_F(WavFileTest, ResultCodesAndConformanceMasks) {
  struct Case {
    const char* name;
    WavSpec spec;
    int open;     // Open's result
    // The two results differ by design of the calls: Open refuses what can't be read, while
    // SetPath reports the conformance mask. A 44.1 kHz file therefore opens with 0 but gets
    // kAfFrequency from SetPath, and a floating point file is the reverse.
    int setPath;  // SetPath's result
  };
  std::vector<Case> cases;
  WavSpec good = WavStereo16(1600);
  cases.push_back({"fit", good, 0, 0});
  WavSpec s = good;
  s.tag = 3;
  cases.push_back({"floating point", s, kWavNotPcm, 0});
  s = good;
  s.channels = 7;
  // The byte rate is raised along with the channels, so the derived sample size stays at 16 bits
  // and the channel count is the one thing under test.
  s.byteRate = 48000 * 7 * 2;
  cases.push_back({"seven channels", s, 0, 0});
  s.channels = 9;
  s.byteRate = 48000 * 9 * 2;
  cases.push_back({"nine channels", s, kAfChannels, kAfChannels});
  // With no channels no sample size can be derived from the byte rate, so SetPath's mask carries
  // both bits, while Open returns the channel code alone.
  s.channels = 0;
  cases.push_back({"no channels", s, kAfChannels, kAfChannels | kAfSampleSize});
  s = good;
  s.rate = 44100;
  s.byteRate = 44100 * 4;
  cases.push_back({"44.1 kHz", s, 0, kAfFrequency});
  s.rate = 22050;
  s.byteRate = 22050 * 4;
  cases.push_back({"22.05 kHz", s, kAfFrequency, kAfFrequency});
  s = good;
  // Half the byte rate: 96000 x 8 / (48000 x 2) = 8 bits a sample.
  s.byteRate = 48000 * 2;
  cases.push_back({"8 bits", s, kAfSampleSize, kAfSampleSize});
  s = good;
  s.data = false;
  cases.push_back({"no data chunk", s, kAfNoSound, kAfNoSound});
  s = good;
  s.dataSize = 0;
  cases.push_back({"empty data chunk", s, kAfNoSound, kAfNoSound});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MString path = Put("r.wav", BuildWav(c.spec));
    CWavFile reader;
    EXPECT_EQ(c.open, reader.Open(path.c_str(), kWavOpenRead));
    // Open leaves the reader open only when it returns 0. The same reader then goes on to SetPath,
    // so a refused Open must not spoil the next call.
    EXPECT_EQ(c.open == 0, reader.IsOpen());
    EXPECT_EQ(c.setPath, reader.SetPath(path.c_str()));
    // SetPath leaves the file open whatever it found.
    EXPECT_TRUE(reader.IsOpen());
  }

  const std::string fit = BuildWav(good);
  std::string noFormat = fit;
  // Offset 12 is the first chunk tag, behind "RIFF", the size and "WAVE". Renaming it hides the
  // format record and leaves all sizes intact.
  noFormat.replace(12, 4, "fmx ");
  struct Bytes {
    const char* name;
    std::string bytes;
    int result;
  };
  // The format record lies at 20 to 35, the "data" tag at 36 and its size at 40. A cut at 30
  // therefore ends inside the record, and a cut at 40 keeps the tag but loses the size, which
  // counts as no sound and not as a broken structure.
  const Bytes damaged[] = {{"RIFX", "RIFX" + fit.substr(4), kAfFileStructure},
                           {"AVI form", fit.substr(0, 8) + "AVI " + fit.substr(12), kAfFileStructure},
                           {"no fmt chunk", noFormat, kAfFileStructure},
                           {"cut inside fmt", fit.substr(0, 30), kAfFileStructure},
                           {"cut before the data size", fit.substr(0, 40), kAfNoSound},
                           {"empty", "", kAfFileStructure}};
  for (const Bytes& d : damaged) {
    SCOPED_TRACE(d.name);
    const MString path = Put("d.wav", d.bytes);
    CWavFile reader;
    EXPECT_EQ(d.result, reader.Open(path.c_str(), kWavOpenRead));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(d.result, reader.SetPath(path.c_str()));
  }

  CWavFile reader;
  const MString path = Put("g.wav", fit);
  EXPECT_EQ(kAfNoPath, reader.Open(nullptr, kWavOpenRead));
  EXPECT_EQ(kAfNoPath, reader.SetPath(nullptr));
  // 3 is cast in as a mode the reader doesn't accept. The path is good, so the refusal can come
  // only from the mode.
  EXPECT_EQ(kAfBadMode, reader.Open(path.c_str(), static_cast<wav_openmode_t>(3)));
  EXPECT_EQ(kAfCannotOpen, reader.Open(mFolder.Wide("missing.wav").c_str(), kWavOpenRead));
  EXPECT_EQ(kAfCannotOpen, reader.SetPath(mFolder.Wide("missing.wav").c_str()));
  uint8_t buffer[320];
  int32_t a = 0, b = 0, count = -1;
  // None of the failed calls above left a file open, so reading, resetting and seeking are all
  // refused with kAfNotOpen.
  EXPECT_EQ(kAfNotOpen, reader.ReadPCMFrame(buffer, a, b, count));
  EXPECT_EQ(kAfNotOpen, reader.Reset());
  EXPECT_EQ(kAfNotOpen, reader.SeekToFrame(0));
  EXPECT_EQ(0, reader.Open(mFolder.Wide("new.wav").c_str(), kWavOpenCreate));
  EXPECT_TRUE(filetest::Exists(mFolder.File("new.wav")));
}

// Extensible format records name PCM by their sub-format.
TEST_F(WavFileTest, ExtensibleFormatRecords) {
  const std::string source = lpcmtest::FfmpegNoise(48000, 6, 0.02, "pcm_s24le", "wav", ".wav");
  std::string bytes = filetest::ReadAll(source);
  ASSERT_GT(bytes.size(), 60u);
  ASSERT_EQ("fmt ", bytes.substr(12, 4));
  // Makes sure ffmpeg really wrote an extensible record: the tag FFFE is stored as FE FF. With a
  // plain record, the patch below would hit sample data or another chunk.
  ASSERT_EQ(std::string("\xFE\xFF", 2), bytes.substr(20, 2));
  CWavFile reader;
  EXPECT_EQ(0, reader.Open(Put("x.wav", bytes).c_str(), kWavOpenRead));
  // The record begins at 20. Its sub-format follows 16 basic bytes, the 2-byte extra size, 2 bytes
  // of valid bits and the 4-byte channel mask, hence 24 further on. Its first bytes hold the
  // format tag, 1 for PCM and 3 for floating point.
  bytes[20 + 24] = 3;  // the sub-format of floating point
  EXPECT_EQ(kWavNotPcm, reader.Open(Put("y.wav", bytes).c_str(), kWavOpenRead));
}

// Chunks are walked by their sizes, so tags inside a LIST chunk's text are
// passed over; where sizes are broken the bytes are searched, and a tag
// right behind a byte that begins it is still found.
TEST_F(WavFileTest, ChunksAreFoundPastOtherChunks) {
  WavSpec s = WavStereo16(800);
  std::string text = "INFOICMTdata with metadata, fmt and data in it";
  std::string list = "LIST";
  lpcmtest::PutLittle32(list, static_cast<uint32_t>(text.size()));
  s.before = list + text;
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(Put("list.wav", BuildWav(s)).c_str(), kWavOpenRead));
  // 12 bytes of RIFF header, 24 of format chunk, 8 + 46 of LIST and 8 of data header give 98.
  // Stopping at a "data" inside the text would give a smaller offset.
  EXPECT_EQ(static_cast<int64_t>(12 + 24 + list.size() + text.size() + 8), reader.GetDataOffset());
  // 800 sample frames are exactly ten frames, so the joined frames must equal the whole data with
  // no remainder.
  EXPECT_EQ(lpcmtest::Reversed(s.samples, 2), [&] {
    std::string all;
    for (const std::string& f : ReadWavFrames(reader)) all += f;
    return all;
  }());

  // A one-byte chunk "d" without its pad byte: the walk goes astray and the
  // search finds "data" behind "d".
  WavSpec odd = WavStereo16(800);
  // The size field is 1, so a walk that counts the pad byte lands one byte too far, on "ata". The
  // search then meets "ddata" and must start a new match at the second "d".
  odd.before = std::string("JUNK\x01\x00\x00\x00", 8) + "d";
  ASSERT_EQ(0, reader.Open(Put("odd.wav", BuildWav(odd)).c_str(), kWavOpenRead));
  EXPECT_EQ(10u, reader.GetFrameTotal());
  EXPECT_EQ(static_cast<int64_t>(12 + 24 + 9 + 8), reader.GetDataOffset());
}

TEST_F(WavFileTest, ResetAndSeekToFrame) {
  const WavSpec s = WavStereo16(16000);
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(Put("s.wav", BuildWav(s)).c_str(), kWavOpenRead));
  std::vector<uint8_t> buffer(320);
  int32_t frameInGof = -1, gof = -1, count = -1;
  // Reads one frame and returns just the bytes delivered, so the end of the data shows as an empty
  // string.
  auto next = [&] {
    EXPECT_EQ(0, reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count));
    return std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(count));
  };
  for (int i = 0; i < 25; ++i) next();
  // SeekToFrame keeps the frame numbers; Reset starts them over.
  EXPECT_EQ(0, reader.SeekToFrame(100));
  EXPECT_EQ(lpcmtest::Reversed(s.samples.substr(100 * 320, 320), 2), next());
  // 25 frames were numbered before the seek, so the next one is number 25, which is frame 5 of GOF
  // 1, although its samples come from frame 100.
  EXPECT_EQ(5, frameInGof);
  EXPECT_EQ(1, gof);
  EXPECT_EQ(0, reader.Reset());
  EXPECT_EQ(lpcmtest::Reversed(s.samples.substr(0, 320), 2), next());
  EXPECT_EQ(0, frameInGof);
  EXPECT_EQ(0, gof);
  EXPECT_EQ(0, reader.Reset());
  EXPECT_EQ(200u, ReadWavFrames(reader).size());
  // 16000 sample frames make frames 0 to 199. Position 200, right behind the last, is a valid
  // target from which a read returns 0 and no bytes; 201 and negative numbers are refused.
  EXPECT_EQ(0, reader.SeekToFrame(200));
  EXPECT_EQ("", next());
  EXPECT_EQ(kAfBeyondLast, reader.SeekToFrame(201));
  EXPECT_EQ(kAfBeyondLast, reader.SeekToFrame(-5));
}

// A data chunk that claims more than the file holds: the frames present
// are delivered, then the short end is a short read that closes the reader.
TEST_F(WavFileTest, CutDataIsAShortRead) {
  WavSpec s = WavStereo16(1600);
  // The header claims 12800 bytes while 6400 are present. The frame total counts what is there,
  // 6400 / 320 = 20, so the shortage shows in IsDataCut and in the read after the last frame.
  s.dataSize = 1600 * 4 * 2;
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(Put("cut.wav", BuildWav(s)).c_str(), kWavOpenRead));
  EXPECT_TRUE(reader.IsDataCut());
  EXPECT_EQ(20u, reader.GetFrameTotal());
  int result = 0;
  EXPECT_EQ(20u, ReadWavFrames(reader, &result).size());
  EXPECT_EQ(kAfShortRead, result);
  EXPECT_FALSE(reader.IsOpen());
}

TEST_F(WavFileTest, SparseThreeGibFile) {
  const uint32_t dataBytes = 3221225472u;  // 3 GiB of 16-bit stereo
  WavSpec s;
  s.dataSize = dataBytes;
  const std::string header = BuildWav(s);
  const int64_t dataOffset = static_cast<int64_t>(header.size());
  const std::string path = mFolder.File("big.wav");
  // The file is given its full length without writing the sound, so only the header and the marked
  // frames hold data of their own.
  ASSERT_TRUE(lpcmtest::MakeSparse(path, header, dataOffset + dataBytes));
  const uint32_t frameTotal = dataBytes / 4 / 80;
  // Frame 6800001 starts at 2176000320 in the data, just past the 2147483648 that a signed 32-bit
  // offset can't reach. The offset is computed with int64_t for the same reason. The other mark is
  // the last full frame.
  const int32_t marked[] = {6800001, static_cast<int32_t>(frameTotal - 1)};
  for (const int32_t frame : marked) {
    ASSERT_TRUE(lpcmtest::WriteAt(path, dataOffset + int64_t{frame} * 320,
                                  filetest::Pattern(320, static_cast<uint32_t>(frame))));
  }
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kWavOpenRead));
  EXPECT_EQ(frameTotal, reader.GetFrameTotal());
  EXPECT_EQ(uint64_t{dataBytes}, reader.GetAudioDataSize());
  EXPECT_EQ(dataOffset + int64_t{dataBytes}, reader.GetDataEnd());
  std::vector<uint8_t> buffer(320);
  int32_t a = 0, b = 0, count = 0;
  for (const int32_t frame : marked) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(0, reader.Reset());
    ASSERT_EQ(0, reader.SeekToFrame(frame));
    ASSERT_EQ(0, reader.ReadPCMFrame(buffer.data(), a, b, count));
    ASSERT_EQ(320, count);
    EXPECT_EQ(lpcmtest::Reversed(filetest::Pattern(320, static_cast<uint32_t>(frame)), 2),
              std::string(reinterpret_cast<char*>(buffer.data()), 320));
  }
  // 3 GiB is 10066329.6 frames of 320 bytes. The 192 bytes left over are not delivered, and the
  // read after the last full frame reports a normal end with a count of 0.
  EXPECT_EQ(0, reader.ReadPCMFrame(buffer.data(), a, b, count));
  EXPECT_EQ(0, count);
}

TEST_F(WavFileTest, Duration) {
  WavSpec s;
  s.dataSize = 48000 * 60 * 4;
  const std::string header = BuildWav(s);
  const std::string path = mFolder.File("m.wav");
  ASSERT_TRUE(lpcmtest::MakeSparse(path, header, static_cast<int64_t>(header.size()) + 48000 * 60 * 4));
  CWavFile reader;
  // SetPath alone is enough for the duration; no separate Open is needed.
  ASSERT_EQ(0, reader.SetPath(MString::FromUtf8(path).c_str()));
  EXPECT_EQ(uint64_t{48000 * 60}, reader.GetSampleFrameCount());
  CDuration duration;
  reader.GetDuration(&duration, kFrameType30);
  // The expected numbers are one below GetTotalFrame, so the subtraction belongs to the check. At
  // 25 frames a second, one minute gives 25 x 60 = 1500.
  EXPECT_EQ(1798, duration.GetDuration().GetTotalFrame() - 1);  // trunc(29.97 x 60 + 0.5)
  EXPECT_TRUE(duration.GetStartTime().IsZero());
  reader.GetDuration(&duration, kFrameType25);
  EXPECT_EQ(1500, duration.GetDuration().GetTotalFrame() - 1);
}

// The start of the sample data, for a WAV file carrying DTS frames.
TEST_F(WavFileTest, DtsTestAndDataSearch) {
  const std::string sync("\xFE\x7F\x01\x80", 4);
  WavSpec dts = WavStereo16(2048);
  dts.samples.replace(0, 4, sync);
  // The test needs a second sync word 2048 bytes after the first. The two variants below each
  // spoil only this one: "abcd" overwrites it, and a length of 2050 leaves just two of its bytes.
  dts.samples.replace(2048, 4, sync);
  const MString path = Put("dts.wav", BuildWav(dts));
  CWavFile reader;
  EXPECT_EQ(1, reader.IsDtsAudio(MFileSpecWin(path)));
  EXPECT_EQ(1, reader.IsDtsAudio(MFileSpecWin(path)));  // a reader may ask again
  reader.Close();

  WavSpec oneFrame = dts;
  oneFrame.samples.replace(2048, 4, "abcd");
  EXPECT_EQ(0, reader.IsDtsAudio(MFileSpecWin(Put("one.wav", BuildWav(oneFrame)))));
  WavSpec shortData = dts;
  shortData.samples.resize(2050);
  EXPECT_EQ(0, reader.IsDtsAudio(MFileSpecWin(Put("short.wav", BuildWav(shortData)))));
  EXPECT_EQ(0, reader.IsDtsAudio(MFileSpecWin(Put("pcm.wav", BuildWav(WavStereo16(2048))))));
  // A file that can't be opened is answered with 0, the same as one without DTS, so the result
  // alone doesn't tell the two apart.
  EXPECT_EQ(0, reader.IsDtsAudio(MFileSpecWin(mFolder.Wide("missing.wav"))));

  MFileUniv file;
  ASSERT_EQ(0, file.FOpen(path, MFile::kReadBinary));
  EXPECT_EQ(0, reader.SkipToData(&file));
  // A seek by 0 from the current place returns the position: 12 + 24 + 8 = 44, the first sample
  // byte. SkipToData leaves the caller's file there and open.
  EXPECT_EQ(44, file.FSeek64(0, MFile::kSeekCurrent));
  MFileUniv other;
  ASSERT_EQ(0, other.FOpen(Put("x.aiff", "FORM0000AIFF"), MFile::kReadBinary));
  // A file that is no RIFF form and a null file both give -1.
  EXPECT_EQ(-1, reader.SkipToData(&other));
  EXPECT_EQ(-1, reader.SkipToData(nullptr));
}

}  // namespace
