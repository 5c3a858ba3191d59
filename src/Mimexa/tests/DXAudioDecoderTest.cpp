// The preview audio decoders against ffmpeg: files made at test time,
// decoded block after block, must deliver ffmpeg's decode of the same file
// (16-bit, 8-bit, raw PCM, AIFF 16 and 24 bits exactly; AC-3 and MPEG
// audio within the bounds their decoders' own tests hold against
// libavcodec), with the WAVE chunk walk, seeks and totals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DXAudioDecoder.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"

namespace {

using filetest::ReadAll;
using filetest::RunAndCapture;
using filetest::TempFolder;
using filetest::WriteAll;

// Checks audio decoders by comparing their output with samples that ffmpeg decodes from the same
// file. The fixture's Make writes a sine file into the temporary folder, Reference or References
// turns it into raw samples, and DecodeAll drains a decoder into a string to hold against them.
// Some inputs are instead assembled byte by byte or cut from a made file, with the expected bytes
// worked out in the test. Exact formats are compared as strings, lossy ones through
// LargestDifference. A decoder must have had a successful Create before it is drained or sought,
// and raw PCM needs its format set before that.
constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

class DXAudioDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg), "ffmpeg"); }

  // ffmpeg makes name from a sine of the given seconds with extra output
  // options; the path.
  std::string Make(const std::string& name, double seconds, const std::vector<std::string>& options,
                   int channels = 2) {
    // Options placed after the input apply to the output file, so the caller's options and the
    // file name must follow the sine source, with the name last. The extension selects the
    // container.
    std::vector<std::string> argv = {
        kFfmpeg, "-v",
        "error", "-y",
        "-f",    "lavfi",
        "-i",    "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds),
        "-ac",   std::to_string(channels)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(mFolder.File(name));
    // Starts at a failing value, so a run that never sets the status is reported too.
    int status = -1;
    RunAndCapture(argv, &status);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The path is returned even when ffmpeg failed.
    EXPECT_EQ(status, 0) << name;
    return mFolder.File(name);
  }

  // ffmpeg's decode of path as raw samples of the format (s16le, u8, s32le).
  std::string Reference(const std::string& path, const std::string& format) {
    return References({path}, {format})[0];
  }
  // The same for several files, decoded by one ffmpeg.
  std::vector<std::string> References(const std::vector<std::string>& paths,
                                      const std::vector<std::string>& formats) {
    // The inputs come first, then one output per input: for file i, "-map i:a" takes its audio and
    // formats[i] names the raw format. The result lands beside the source, as in list.wav.s16le.
    // The two lists run in parallel, and paths must not be empty, since the failure message uses
    // its first entry.
    std::vector<std::string> argv = {kFfmpeg, "-v", "error", "-y"};
    for (const std::string& path : paths) argv.insert(argv.end(), {"-i", path});
    for (size_t i = 0; i < paths.size(); ++i)
      argv.insert(argv.end(),
                  {"-map", std::to_string(i) + ":a", "-f", formats[i], paths[i] + "." + formats[i]});
    int status = -1;
    RunAndCapture(argv, &status);
    EXPECT_EQ(status, 0) << paths[0];
    std::vector<std::string> out;
    for (size_t i = 0; i < paths.size(); ++i) out.push_back(ReadAll(paths[i] + "." + formats[i]));
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so this folder object is not shared
  // between tests that reuse a name such as plain.wav.
  TempFolder mFolder;
};

// Every byte the decoder delivers, block after block; the padding of the
// last block is checked against the silence value.
std::string DecodeAll(CDXAudioDecoder& decoder, uint32_t block, uint8_t silence) {
  std::string all;
  std::vector<uint8_t> buffer(block);
  // The limit ends the loop even if a decoder reports whole blocks for ever.
  for (int guard = 0; guard < 100000; ++guard) {
    uint32_t delivered = 0;
    // True means the block was filled and there may be more; false marks the last block, of which
    // only the first delivered bytes are sound. With 96000 bytes and blocks of 10000, nine are
    // whole and the tenth delivers 6000 and pads 4000.
    const bool whole = decoder.Decode(buffer.data(), block, delivered);
    all.append(reinterpret_cast<const char*>(buffer.data()), delivered);
    if (whole) continue;
    for (uint32_t i = delivered; i < block; ++i) EXPECT_EQ(buffer[i], silence) << "padding at " << i;
    break;
  }
  return all;
}

// The top 16 bits of every 32-bit little-endian sample.
std::string Top16(const std::string& s32) {
  std::string out;
  // The high half of a little-endian sample is its last two bytes: 0x12345600 is stored as 00 56
  // 34 12, and 34 12 is kept. An incomplete sample at the end is dropped.
  for (size_t i = 0; i + 4 <= s32.size(); i += 4) out.append(s32, i + 2, 2);
  return out;
}

// Largest gap between two runs of 16-bit little-endian samples, with b read from a byte offset.
// Only the overlap is compared and an empty overlap gives 0, so a difference in length does not
// show here and has to be checked by the caller.
double LargestDifference(const std::string& a, const std::string& b, size_t bOffset) {
  double largest = 0;
  // The inner min keeps the unsigned subtraction from wrapping when the offset lies past the end
  // of b.
  const size_t count = std::min(a.size(), b.size() - std::min(b.size(), bOffset)) / 2;
  for (size_t i = 0; i < count; ++i) {
    // Each byte goes through uint8_t first, as a signed char would spread its sign over the high
    // byte. F0 FF becomes 0xFFF0, which is -16.
    const auto x = static_cast<int16_t>(uint16_t(uint8_t(a[2 * i])) | uint16_t(uint8_t(a[2 * i + 1])) << 8);
    const auto y = static_cast<int16_t>(uint16_t(uint8_t(b[bOffset + 2 * i])) |
                                        uint16_t(uint8_t(b[bOffset + 2 * i + 1])) << 8);
    largest = std::max(largest, std::fabs(double(x) - double(y)));
  }
  return largest;
}

std::string Le32Bytes(uint32_t v) {
  return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

TEST_F(DXAudioDecoderTest, WaveAndAiffDeliverFfmpegsDecode) {
  // top16 marks a source deeper than the decoder's 16-bit output, so the reference is cut down
  // before comparing. silence is the padding expected after the last sample: unsigned 8-bit audio
  // rests at 0x80, signed audio at 0.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* format;
    bool top16;
    bool aiff;
    uint8_t silence;
  };
  const Case cases[] = {
      {"list.wav", {"-c:a", "pcm_s16le"}, "s16le", false, false, 0},
      {"plain.wav",
       {"-c:a", "pcm_s16le", "-fflags", "+bitexact", "-flags:a", "+bitexact"},
       "s16le",
       false,
       false,
       0},
      {"bytes.wav", {"-c:a", "pcm_u8"}, "u8", false, false, 0x80},
      {"sixteen.aiff", {"-c:a", "pcm_s16be"}, "s16le", false, true, 0},
      {"deep.aiff", {"-c:a", "pcm_s24be"}, "s32le", true, true, 0},
  };
  // Made first, and decoded by ffmpeg together.
  std::vector<std::string> paths, formats;
  for (const Case& c : cases) {
    paths.push_back(Make(c.name, 0.7, c.options));
    formats.push_back(c.format);
  }
  const std::vector<std::string> references = References(paths, formats);
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const std::string& path = paths[n];
    std::string expected = references[n];
    if (c.top16) expected = Top16(expected);
    std::unique_ptr<CDXAudioDecoder> decoder;
    if (c.aiff)
      decoder = std::make_unique<CDXAIFFDecoder>();
    else
      decoder = std::make_unique<CDXWAVEDecoder>();
    ASSERT_TRUE(decoder->Create(MString::FromUtf8(path).c_str())) << c.name;
    SWaveFormat format{};
    ASSERT_TRUE(decoder->GetWaveFormatEx(format));
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 48000u);
    EXPECT_EQ(DecodeAll(*decoder, 48000, c.silence), expected) << c.name;
  }
  // Without this the first case could turn into a copy of plain.wav unnoticed, and no file here
  // would be sure to have a LIST chunk to step over.
  if (ReadAll(mFolder.File("list.wav")).find("LIST") == std::string::npos)
    ADD_FAILURE() << "ffmpeg wrote no LIST chunk";
}

TEST_F(DXAudioDecoderTest, WaveWalkPassesOddChunksAndStopsAtTheDataEnd) {
  const std::string path =
      Make("plain.wav", 0.5, {"-c:a", "pcm_s16le", "-fflags", "+bitexact", "-flags:a", "+bitexact"});
  const std::string expected = Reference(path, "s16le");
  std::string wav = ReadAll(path);
  // Points at the chunk's id, not its samples, so the insertion below leaves the data chunk in one
  // piece.
  const size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  // An odd-sized chunk (with its pad byte) before the data, a chunk with
  // loud bytes after it.
  const std::string odd = std::string("abcd") + Le32Bytes(3) + "xyz" + std::string(1, '\0');
  const std::string after = std::string("junk") + Le32Bytes(64) + std::string(64, '\x7F');
  wav = wav.substr(0, data) + odd + wav.substr(data) + after;
  // The RIFF size at byte 4 counts what follows the first 8 bytes, and must grow with the two
  // added chunks.
  wav.replace(4, 4, Le32Bytes(uint32_t(wav.size() - 8)));
  const std::string edited = mFolder.File("edited.wav");
  WriteAll(edited, wav);
  CDXWAVEDecoder decoder;
  ASSERT_TRUE(decoder.Create(MString::FromUtf8(edited).c_str()));
  EXPECT_EQ(DecodeAll(decoder, 10000, 0), expected);
  // The size and the time come from the data chunk alone: 0.5 s at 192000 bytes a second is 96000
  // bytes, without the 64 bytes of the chunk behind it.
  EXPECT_EQ(decoder.GetDataSize(), expected.size());
  EXPECT_EQ(decoder.GetTotalTime(), 500u);

  // A float file, a file that is not RIFF and a missing file are refused.
  const std::string floats = Make("float.wav", 0.1, {"-c:a", "pcm_f32le"});
  // The refusals use the decoder that has just played a good file, so Create must also fail on an
  // object that was open before.
  EXPECT_FALSE(decoder.Create(MString::FromUtf8(floats).c_str()));
  WriteAll(mFolder.File("text.wav"), "RIFX this is not a wave file");
  EXPECT_FALSE(decoder.Create(MString::FromUtf8(mFolder.File("text.wav")).c_str()));
  EXPECT_FALSE(decoder.Create(MString::FromUtf8(mFolder.File("missing.wav")).c_str()));
  WriteAll(mFolder.File("short.wav"), wav.substr(0, data));  // no data chunk
  EXPECT_FALSE(decoder.Create(MString::FromUtf8(mFolder.File("short.wav")).c_str()));
}

TEST_F(DXAudioDecoderTest, RawPcmAndPackedTwentyBitAiff) {
  const std::string wav = Make("plain.wav", 0.3, {"-c:a", "pcm_s16le"});
  const std::string raw = Reference(wav, "s16le");
  const std::string rawPath = mFolder.File("plain.pcm");
  WriteAll(rawPath, raw);
  CDXPCMDecoder pcm;
  EXPECT_FALSE(pcm.Create(MString::FromUtf8(rawPath).c_str()));  // no format yet
  // Raw samples have no header, so the format has to come from the caller: 4 bytes per stereo
  // frame at 48000 frames gives 192000 bytes a second.
  SWaveFormat format{1, 2, 48000, 192000, 4, 16, 0};
  EXPECT_TRUE(pcm.SetAudioAttr(&format, 0));
  ASSERT_TRUE(pcm.Create(MString::FromUtf8(rawPath).c_str()));
  EXPECT_EQ(pcm.GetTotalTime(), 300u);
  EXPECT_EQ(DecodeAll(pcm, 4000, 0), raw);
  // Seeks back after the data has run out. 100 ms at 192 bytes per millisecond is byte 19200.
  ASSERT_TRUE(pcm.SeekTo(100));
  std::vector<uint8_t> block(8);
  uint32_t delivered = 0;
  EXPECT_TRUE(pcm.Decode(block.data(), 8, delivered));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()), 8), raw.substr(19200, 8));

  // Packed 20-bit AIFF: 1000 stereo frames, 5 bytes for every two samples.
  const uint32_t frames = 1000;
  std::string samples;
  std::string expected;
  for (uint32_t i = 0; i < frames; ++i) {  // one packed group per stereo frame
    const uint32_t left = (i * 2654435761u) & 0xFFFFF;
    const uint32_t right = (i * 40503u + 7) & 0xFFFFF;
    // Two 20-bit samples fill 40 bits, left one on top, written high byte first. For i = 1, left
    // 0x779B1 and right 0x09E3E give 77 9B 10 9E 3E.
    const uint64_t group = uint64_t(left) << 20 | right;
    for (int b = 4; b >= 0; --b) samples.push_back(char(group >> (8 * b) & 0xFF));
    // The decoder is to keep the upper 16 of the 20 bits, low byte first: 0x779B1 becomes 9B 77
    // and 0x09E3E becomes E3 09.
    for (uint32_t s : {left, right}) {
      expected.push_back(char(s >> 4 & 0xFF));
      expected.push_back(char(s >> 12 & 0xFF));
    }
  }
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
  };
  // AIFF stores the rate as an 80-bit extended float: exponent 0x400E stands for 2 to the 15th,
  // and the mantissa starting with 0xBB80 makes it 48000. The explicit length is needed because
  // the bytes contain zeros, which would end a plain C string.
  const std::string rate48k("\x40\x0E\xBB\x80\x00\x00\x00\x00\x00\x00", 10);
  const std::string comm = std::string("COMM") + be32(18) + std::string("\x00\x02", 2) + be32(frames) +
                           std::string("\x00\x14", 2) + rate48k;
  // The chunk size counts the 8 bytes of the offset and block size fields, both zero here, as well
  // as the samples.
  const std::string ssnd =
      std::string("SSND") + be32(uint32_t(samples.size() + 8)) + be32(0) + be32(0) + samples;
  const std::string aiff =
      std::string("FORM") + be32(uint32_t(4 + comm.size() + ssnd.size())) + "AIFF" + comm + ssnd;
  const std::string aiffPath = mFolder.File("packed.aiff");
  WriteAll(aiffPath, aiff);
  CDXAIFFDecoder decoder;
  ASSERT_TRUE(decoder.Create(MString::FromUtf8(aiffPath).c_str()));
  EXPECT_EQ(DecodeAll(decoder, 4000, 0), expected);
}

TEST_F(DXAudioDecoderTest, SeeksLandOnWholeBlocksWithinTheData) {
  const std::string path = Make("long.wav", 31, {"-c:a", "pcm_s16le"});
  const std::string expected = Reference(path, "s16le");
  CDXWAVEDecoder decoder;
  ASSERT_TRUE(decoder.Create(MString::FromUtf8(path).c_str()));
  EXPECT_EQ(decoder.GetTotalTime(), 31000u);
  struct Case {
    uint32_t ms;
    size_t offset;
  };
  std::vector<uint8_t> block(16);
  // 30000 ms times 192000 bytes a second is 5760000000, more than 32 bits hold, so a byte position
  // worked out that way needs a wider product. The later cases go backwards, from 30 s to 1 ms to
  // 0.
  for (const Case& c : {Case{30000, 30 * 192000}, Case{1, 192}, Case{0, 0}}) {
    ASSERT_TRUE(decoder.SeekTo(c.ms));
    uint32_t delivered = 0;
    EXPECT_TRUE(decoder.Decode(block.data(), 16, delivered));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()), 16), expected.substr(c.offset, 16)) << c.ms;
  }
  EXPECT_TRUE(decoder.SeekTo(31000));   // the very end
  EXPECT_FALSE(decoder.SeekTo(31001));  // one millisecond past the data

  // 24-bit stereo with format tag 1 (ffmpeg writes such files extensible).
  std::string pattern;
  // i * 7 alone would repeat after 256 bytes; the slow i / 251 term shifts the pattern, so that a
  // read from a wrong place is more likely to show.
  for (int i = 0; i < 57600; ++i) pattern.push_back(char(i * 7 + i / 251));
  const std::string fmt = std::string("fmt ") + Le32Bytes(16) + std::string("\x01\x00\x02\x00", 4) +
                          Le32Bytes(48000) + Le32Bytes(288000) + std::string("\x06\x00\x18\x00", 4);
  const std::string body = "WAVE" + fmt + "data" + Le32Bytes(uint32_t(pattern.size())) + pattern;
  const std::string deepData = "RIFF" + Le32Bytes(uint32_t(body.size())) + body;
  const std::string deep = mFolder.File("deep.wav");
  WriteAll(deep, deepData);
  CDXWAVEDecoder decoder24;
  ASSERT_TRUE(decoder24.Create(MString::FromUtf8(deep).c_str()));
  ASSERT_TRUE(decoder24.SeekTo(1));
  uint32_t delivered = 0;
  EXPECT_TRUE(decoder24.Decode(block.data(), 6, delivered));
  // A frame is 6 bytes here, so 1 ms is 48 frames or 288 bytes. The expected bytes are taken from
  // the file itself: the WAVE decoder hands 24-bit samples on unreduced, unlike the AIFF one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()), 6),
            deepData.substr(decoder24.GetDataOffset() + 288, 6));
}

TEST_F(DXAudioDecoderTest, Ac3AndMpegAudioFollowFfmpegFromTheStartAndAfterASeek) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool ac3;
    uint32_t samplesPerFrame;
    double bound;
  };
  const Case cases[] = {
      {"tone.ac3", {"-c:a", "ac3", "-b:a", "192k"}, true, 1536, 4.0},
      {"tone.mp2", {"-c:a", "mp2", "-b:a", "192k"}, false, 1152, 2.0},
  };
  // Made first, and decoded by ffmpeg together.
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(Make(c.name, 61, c.options));
  const std::vector<std::string> references = References(paths, {"s16le", "s16le"});
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const std::string& path = paths[n];
    const std::string& expected = references[n];
    std::unique_ptr<CDXAudioDecoder> decoder;
    if (c.ac3)
      decoder = std::make_unique<CDXAC3Decoder>();
    else
      decoder = std::make_unique<CDXMPADecoder>();
    ASSERT_TRUE(decoder->Create(MString::FromUtf8(path).c_str())) << c.name;
    SWaveFormat format{};
    ASSERT_TRUE(decoder->GetWaveFormatEx(format));
    // The rate of the decoded 16-bit stereo, 48000 times 4 bytes; that it equals the 192k bit rate
    // of the files is chance.
    EXPECT_EQ(format.avgBytesPerSec, 192000u);
    if (c.ac3) {
      // 768-byte frames of 32 ms each.
      EXPECT_EQ(decoder->GetTotalTime(), filetest::SizeOf(path) / 768 * 32);
    } else {
      // For MPEG audio a total of 0 is the expected answer, even for a file that opened and plays.
      EXPECT_EQ(decoder->GetTotalTime(), 0u);
    }
    const std::string start = DecodeAll(*decoder, 192000, 0);
    // Four bytes per stereo sample make the tolerance exactly one frame: 6144 bytes for AC-3, 4608
    // for MPEG audio.
    EXPECT_NEAR(double(start.size()), double(expected.size()), 4.0 * c.samplesPerFrame) << c.name;
    EXPECT_LE(LargestDifference(start, expected, 0), c.bound) << c.name;

    // After the seek the decoder starts afresh at the frame; its first
    // frame lacks the overlap of the one before, so the comparison starts
    // one frame later.
    ASSERT_TRUE(decoder->SeekTo(60000)) << c.name;
    std::vector<uint8_t> block(19200);
    uint32_t delivered = 0;
    decoder->Decode(block.data(), 19200, delivered);
    // Must stop the test on a short block, since the subtraction of frameBytes below is unsigned
    // and would wrap.
    ASSERT_EQ(delivered, 19200u) << c.name;
    // 60 s falls exactly on a frame start in both formats: frame 1875 of 1536 samples, or frame
    // 2500 of 1152. The size_t keeps the product, 2880000000, from overflowing an int.
    const size_t frame = size_t(60000) * 48000 / (1000 * c.samplesPerFrame);
    const size_t frameBytes = c.samplesPerFrame * 4;
    // Skips the first decoded frame on one side and starts the reference one frame later on the
    // other, so both begin at the same sample. For AC-3 that is byte 1876 * 6144, with 13056 bytes
    // compared.
    EXPECT_LE(LargestDifference(
                  std::string(reinterpret_cast<char*>(block.data()) + frameBytes, delivered - frameBytes),
                  expected, (frame + 1) * frameBytes),
              c.bound)
        << c.name;
  }
}

}  // namespace
