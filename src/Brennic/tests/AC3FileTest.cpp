// Tests of the AC-3 reader on ffmpeg's AC-3 streams (bit rates, 48, 44.1
// and 32 kHz, 2 and 6 channels): attributes and frame totals against
// ffprobe, frames against ffmpeg's own copy of the stream, the byte-swapped
// form (dd conv=swab), time stamp headers before every frame, read-ahead
// against plain reads, variable frame sizes, and durations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AC3File.h"
#include "AudioTestSupport.h"
#include "File.h"
#include "FileSpec.h"

namespace {

using audiotest::JoinFrames;
using filetest::TempFolder;

// Path runs this for the "-swab" names: conv=swab exchanges each pair of bytes, so the sync word
// 0B 77 is stored as 77 0B.
const std::string kDd = "/usr/bin/dd";

// One ffmpeg encoding. The name is also the prefix by which Path recognises it, and extra goes
// into the command line after the bit rate and before the output format.
struct Encoding {
  const char* name;
  int rate;
  int channels;
  const char* bitrate;
  std::vector<std::string> extra;
};

const Encoding kEncodings[] = {
    {"s48-192", 48000, 2, "192k", {}},   {"s48-448-hi", 48000, 2, "448k", {"-audio_service_type", "hi"}},
    {"6ch48-640", 48000, 6, "640k", {}}, {"6ch44-448", 44100, 6, "448k", {}},
    {"s44-96", 44100, 2, "96k", {}},     {"s32-384", 32000, 2, "384k", {}},
    {"6ch32-320", 32000, 6, "320k", {}},
};

// ffmpeg's streams (0.3 s of noise), its copy of each and the byte-swapped
// form, made once for all the tests.
class AC3FileTest : public testing::Test {
 protected:
  // name, or name-copy, or name-swab.
  std::string Path(const std::string& name) const {
    // A name counts as an encoding's only when nothing, "-copy" or "-swab" follows the prefix. Any
    // other name, such as "mixed", falls through the loop to a file in the fixture's own folder.
    for (const Encoding& e : kEncodings) {
      if (name.compare(0, std::string(e.name).size(), e.name) != 0) continue;
      const std::string suffix = name.substr(std::string(e.name).size());
      if (!suffix.empty() && suffix != "-copy" && suffix != "-swab") continue;
      const std::string wav = audiotest::NoiseWav(e.rate, e.channels, 0.3);
      // An empty path stands for a tool that failed. It is handed up unchanged, so the test fails
      // at its first use of the file.
      if (wav.empty()) return std::string();
      std::vector<std::string> options = {"-c:a", "ac3", "-b:a", e.bitrate};
      options.insert(options.end(), e.extra.begin(), e.extra.end());
      options.insert(options.end(), {"-f", "ac3"});
      const std::string stream = audiotest::FfmpegFile(wav, options, ".ac3");
      if (stream.empty() || suffix.empty()) return stream;
      if (suffix == "-copy") {
        return audiotest::Made({audiotest::kFfmpeg, "-nostdin", "-v", "error", "-f", "ac3", "-i", stream,
                                "-c", "copy", "-f", "ac3", "{out}"},
                               ".ac3");
      }
      return audiotest::Made({kDd, "if=" + stream, "of={out}", "conv=swab", "status=none"}, ".ac3");
    }
    return mFolder.File(name + ".ac3");
  }
  MFileSpecWin Spec(const std::string& name) const { return MFileSpecWin(MString::FromUtf8(Path(name))); }
  // Opens the file and extracts its attributes: ExtractAttributes' answer
  // (false also when the open fails).
  bool OpenAndExtract(CAC3File& reader, const std::string& name) const {
    MFileSpecWin spec = Spec(name);
    // The order matters: a failed open ends the expression, and attributes are not asked of a
    // reader without a file.
    return reader.Open(spec) == 0 && reader.ExtractAttributes();
  }
  // Writes the file where Path will look for it. The name must not be that of an entry in
  // kEncodings, with or without its suffix, or Path would return the ffmpeg file instead.
  void Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name + ".ac3"), bytes);
  }
  TempFolder mFolder;
};

// The frames of a bare normal-order stream, split by the frame size code.
std::vector<std::string> SplitFrames(const std::string& stream) {
  std::vector<std::string> frames;
  // Eight bytes must remain for a header to be read, so a shorter tail is dropped and an empty
  // stream gives no frames.
  for (size_t at = 0; at + 8 <= stream.size();) {
    // Byte 4 of an AC-3 frame holds the sample rate code in its top two bits and the frame size
    // code in the lower six. At 48 kHz and 448 kbit/s these are 0 and 30, giving 896 words or 1792
    // bytes.
    const uint8_t code = static_cast<uint8_t>(stream[at + 4]);
    const int words = CAC3File::CalcFrameSize(code >> 6, code & 0x3F);
    // A reserved code has size 0. Without this stop the position would not advance and the loop
    // would not end.
    if (words == 0) break;
    frames.push_back(stream.substr(at, static_cast<size_t>(2 * words)));
    at += static_cast<size_t>(2 * words);
  }
  return frames;
}

// Reads from the reader's present position until a size of 0 or less, so a second run over the
// same reader needs a Rewind first. The buffer has room for the largest frame, since the size is
// known only after the read.
std::vector<std::string> ReadAll(CAC3File& reader, int readAhead) {
  std::vector<std::string> frames;
  std::vector<uint8_t> buffer(CAC3File::kMaxFrameBytes);
  for (int size; (size = reader.ReadOneFrame(buffer.data(), readAhead)) > 0;) {
    frames.emplace_back(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(size));
  }
  return frames;
}

// Exchanges the bytes of each 16-bit word and leaves an odd last byte in place. Applying it twice
// gives the input back, which the time stamp cases depend on.
std::string Swab(const std::string& bytes) {
  std::string swapped = bytes;
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return swapped;
}

// The coding mode expected for the two channel counts in kEncodings: 7 is three front and two
// surround channels, with the sixth channel reported apart as the LFE flag; 2 is plain stereo.
int ExpectedAcmod(int channels) { return channels == 6 ? 7 : 2; }

TEST_F(AC3FileTest, AttributesAndFramesEqualTheOutsideTools) {
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.name);
    const audiotest::Probe probe = audiotest::ProbeFile(Path(e.name), "ac3");
    const std::vector<int>& sizes = probe.sizes;
    const auto& info = probe.stream;
    ASSERT_FALSE(sizes.empty());
    const std::string copy = filetest::ReadAll(Path(std::string(e.name) + "-copy"));
    for (const char* form : {"", "-swab"}) {
      SCOPED_TRACE(form);
      CAC3File reader;
      ASSERT_TRUE(OpenAndExtract(reader, std::string(e.name) + form));
      // The empty form is the normal byte order. The file type checked next is the first byte as
      // stored, 0x0B or 0x77.
      EXPECT_EQ(*form ? 0 : 1, reader.GetByteOrder());
      EXPECT_EQ(*form ? 0x77 : 0x0B, reader.GetAc3FileType());
      EXPECT_EQ(std::to_string(reader.GetSampleRate()), info.at("sample_rate"));
      // The reader reports kilobits and ffprobe bits, so 192 has to become 192000 before the texts
      // can agree.
      EXPECT_EQ(std::to_string(reader.GetBitRate() * 1000), info.at("bit_rate"));
      EXPECT_EQ(ExpectedAcmod(e.channels), reader.GetChannel());
      EXPECT_EQ(e.channels == 6 ? 1 : 0, reader.GetLfeOn());
      EXPECT_EQ(e.extra.empty() ? kAc3MainComplete : kAc3HearingImpaired, reader.GetBsmod());
      EXPECT_EQ(static_cast<int>(sizes.size()), reader.GetTotalFrame());
      // 44.1 kHz frames alternate between two sizes.
      EXPECT_EQ(e.rate == 44100, reader.IsAC3VBR());
      EXPECT_TRUE(reader.GetFirstFrameTime().IsZero());
      const std::vector<std::string> frames = ReadAll(reader, 0);
      // Must stop the test on a mismatch, because the loop below indexes both lists with one
      // counter.
      ASSERT_EQ(sizes.size(), frames.size());
      for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(sizes[i], static_cast<int>(frames[i].size())) << i;
        // Holds for the swapped form too: the reader hands out frames in normal order whatever the
        // file's order, and so both forms can be compared with the same copy.
        EXPECT_EQ(0x0B, static_cast<uint8_t>(frames[i][0]));
        EXPECT_EQ(0x77, static_cast<uint8_t>(frames[i][1]));
      }
      EXPECT_TRUE(JoinFrames(frames) == copy);
    }
  }
}

// The stream with a time stamp header before every frame.
std::string WithTimeStamps(const std::vector<std::string>& frames, const std::string& header) {
  std::string bytes;
  for (const std::string& f : frames) bytes += header + f;
  return bytes;
}

TEST_F(AC3FileTest, TimeStampHeaders) {
  const std::string source = filetest::ReadAll(Path("s48-448-hi"));
  const std::vector<std::string> frames = SplitFrames(source);
  ASSERT_GT(frames.size(), 4u);
  // Layout 0: BCD bytes 1, 3, 5, 7 (12:34:56:17). Layout 1: words, the
  // sample offset in the word at 10 (3200 samples), big- or little-endian
  // as the stream.
  const std::string zero("\x00\x12\x00\x34\x00\x56\x00\x17\x00\x00\x00\x00\x00\x00\x00\x00", 16);
  // The word at 10 is 0x0C80 = 3200. The length 16 is passed because the literal contains zero
  // bytes, which would otherwise end the string early.
  const std::string oneBig("\x01\x00\x00\x01\x00\x02\x00\x03\x00\x04\x0C\x80\x00\x00\x00\x00", 16);
  // In the "ts1-swab" case this header is swapped once by itself and once with the whole stream,
  // so it lands in the file as written here while the frames end up swapped.
  const std::string oneLittle("\x01\x00\x01\x00\x02\x00\x03\x00\x04\x00\x80\x0C\x00\x00\x00\x00", 16);
  struct Case {
    const char* name;
    std::string bytes;
    const char* start;  // the first frame time
    int offsetSamples;
  };
  const Case cases[] = {
      {"ts0", WithTimeStamps(frames, zero), "12:34:56:17", 0},
      {"ts1", WithTimeStamps(frames, oneBig), "01:02:03:04", 3200},
      {"ts1-swab", Swab(WithTimeStamps(frames, Swab(oneLittle))), "01:02:03:04", 3200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, c.bytes);
    CAC3File reader;
    ASSERT_TRUE(OpenAndExtract(reader, c.name));
    // The stride covers the header as well: 1792 bytes of frame plus 16. Were the headers left
    // out, frame totals and seeks by position would drift by 16 bytes a frame.
    EXPECT_EQ(1792 + 16, reader.GetFrameStride());
    EXPECT_EQ(static_cast<int>(frames.size()), reader.GetTotalFrame());
    EXPECT_FALSE(reader.IsAC3VBR());
    EXPECT_EQ(kAc3HearingImpaired, reader.GetBsmod());
    EXPECT_EQ(448, reader.GetBitRate());
    MString text;
    reader.GetFirstFrameTime().GetTime(text);
    EXPECT_EQ(c.start, text.ToUtf8());
    EXPECT_EQ(c.offsetSamples, reader.GetStartOffsetSamples());
    // The headers must not appear in the delivered frames, so the joined output equals the stream
    // from before they were inserted.
    EXPECT_TRUE(JoinFrames(ReadAll(reader, 0)) == source);
    // The plain run above ended at the end of the data; the read-ahead run has to start from the
    // first frame again.
    reader.Rewind();
    EXPECT_TRUE(JoinFrames(ReadAll(reader, 1)) == source);

    // 3200 samples at 48 kHz: (3200 + 799) / 1600 = 2 frames at 30 a second.
    filetest::MessageLog log;
    const CDuration& duration = reader.GetDuration(kFrameType30);
    const int shift = c.offsetSamples ? 2 : 0;
    EXPECT_EQ(shift, reader.GetStartOffsetFrames());
    // The start moves earlier by the offset: for 01:02:03:04 with 3200 samples, two frames before
    // the stamped time. Both sides use GetTotalFrame, so its counting base cancels out.
    EXPECT_EQ(reader.GetFirstFrameTime().GetTotalFrame() - shift, duration.GetStartTime().GetTotalFrame());
    reader.DisplayStartTimeOffset();
    if (shift) {
      ASSERT_EQ(1u, log.messages.size());
      EXPECT_EQ(std::string("I:") + c.name +
                    ".ac3 : Data Start Time is adjusted 2 frame(s) ahead, as specified in the "
                    "time stamp header.",
                log.messages[0]);
    } else {
      EXPECT_TRUE(log.messages.empty());
    }
  }
  // A header that is cut short: the time reads 00:00:00:00.
  Put("ts-cut", zero.substr(0, 10));
  CAC3File cut;
  // Ten bytes hold neither a whole header nor a frame, so extraction has to refuse the file.
  EXPECT_FALSE(OpenAndExtract(cut, "ts-cut"));
}

TEST_F(AC3FileTest, ReadAheadDeliversThePlainReadsBytes) {
  // Layout 0 with the hour byte at 1, that is 01:00:00:00.
  const std::string header("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
  Put("ahead-ts", WithTimeStamps(SplitFrames(filetest::ReadAll(Path("s48-192"))), header));
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "buffered");
    // A process-wide switch, set before the readers of this round open their files and put back to
    // true after the loops for the tests that follow.
    MFileUniv::SetUnbufferedIoAllowed(direct);
    // Covers frames of alternating size in both byte orders, a constant rate, and a constant rate
    // with headers between the frames.
    for (const char* name : {"6ch44-448", "6ch44-448-swab", "s32-384", "ahead-ts"}) {
      SCOPED_TRACE(name);
      CAC3File plain;
      ASSERT_TRUE(OpenAndExtract(plain, name));
      const std::vector<std::string> expected = ReadAll(plain, 0);
      ASSERT_FALSE(expected.empty());
      CAC3File ahead;
      ASSERT_TRUE(OpenAndExtract(ahead, name));
      EXPECT_TRUE(ReadAll(ahead, 1) == expected);
      std::vector<uint8_t> buffer(CAC3File::kMaxFrameBytes);
      EXPECT_EQ(-1, ahead.ReadOneFrame(buffer.data(), 1));

      // The multiplexer's way into a constant-rate stream: skip frames by
      // position, then read ahead from there.
      if (!plain.IsAC3VBR()) {
        CAC3File skip;
        ASSERT_TRUE(OpenAndExtract(skip, name));
        skip.Rewind();
        // The answer is a byte position. For "ahead-ts" a frame is 768 bytes and its header 16, so
        // frame 3 lies at 3 x 784 = 2352.
        EXPECT_EQ(int64_t{3} * skip.GetFrameStride(), skip.SeekToFrame(3, 0));
        const std::vector<std::string> rest = ReadAll(skip, 1);
        EXPECT_TRUE(rest == std::vector<std::string>(expected.begin() + 3, expected.end()));
      }
    }
  }
  MFileUniv::SetUnbufferedIoAllowed(true);
}

TEST_F(AC3FileTest, VariableFrameSizesAreCountedByReading) {
  // The outer parts have 768-byte frames and the middle one 2560-byte frames. First and last frame
  // are alike, so the change can only be noticed by looking at frames in between.
  const std::string mixed = filetest::ReadAll(Path("s48-192")) + filetest::ReadAll(Path("6ch48-640")) +
                            filetest::ReadAll(Path("s48-192"));
  Put("mixed", mixed);
  CAC3File reader;
  ASSERT_TRUE(OpenAndExtract(reader, "mixed"));
  EXPECT_TRUE(reader.IsAC3VBR());
  EXPECT_EQ(static_cast<int>(audiotest::ProbeFile(Path("mixed"), "ac3", false).sizes.size()),
            reader.GetTotalFrame());
  EXPECT_EQ(192, reader.GetBitRate());
  EXPECT_TRUE(JoinFrames(ReadAll(reader, 0)) == mixed);
}

TEST_F(AC3FileTest, RefusalsAndReservedCodes) {
  const std::string source = filetest::ReadAll(Path("s48-192"));
  std::string reserved = source;
  // Keeps the sample rate bits and sets size code 38, the first one past the valid range 0 to 37.
  reserved[4] = static_cast<char>((reserved[4] & 0xC0) | 38);
  struct Case {
    const char* name;
    std::string bytes;
    bool extracted;
  };
  const Case cases[] = {
      {"ff", "\xFF" + source.substr(1), false},
      {"empty", "", false},
      {"seven-bytes", source.substr(0, 7), false},
      {"reserved", reserved, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, c.bytes);
    CAC3File reader;
    EXPECT_EQ(c.extracted, OpenAndExtract(reader, c.name));
  }

  MFileSpecWin missing(MString::FromUtf8(mFolder.File("missing.ac3")));
  CAC3File none;
  EXPECT_EQ(-1, none.Open(missing));
  EXPECT_FALSE(none.ExtractAttributes());

  // Sizes are in 16-bit words. At 44.1 kHz an odd code is the longer of a pair differing by one
  // word, which is why such streams alternate. Rate code 3 and size code 38 are reserved and give
  // 0.
  EXPECT_EQ(896, CAC3File::CalcFrameSize(0, 30));
  EXPECT_EQ(70, CAC3File::CalcFrameSize(1, 1));
  EXPECT_EQ(1394, CAC3File::CalcFrameSize(1, 37));
  EXPECT_EQ(1920, CAC3File::CalcFrameSize(2, 37));
  EXPECT_EQ(0, CAC3File::CalcFrameSize(3, 0));
  EXPECT_EQ(0, CAC3File::CalcFrameSize(0, 38));
}

TEST_F(AC3FileTest, DurationAndPositions) {
  // Each frame carries 1536 samples, so a thousand copies last 1000 x 1536 / 48000 = 32 s.
  const std::string frame = SplitFrames(filetest::ReadAll(Path("s48-448-hi")))[0];
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += frame;
  Put("thousand", thousand);
  CAC3File reader;
  ASSERT_TRUE(OpenAndExtract(reader, "thousand"));
  EXPECT_EQ(1000, reader.GetTotalFrame());
  EXPECT_FALSE(reader.IsAC3VBR());
  struct Case {
    frame_type_t type;
    int frames;
  };
  // 32 s of audio: 959 frames at 29.97, 800 at 25, 768 at 24.
  for (const Case c : {Case{kFrameType30, 959}, Case{kFrameType25, 800}, Case{kFrameType24, 768}}) {
    // The total comes out one above the length in frames, hence the subtraction: 32 x 29.97 =
    // 959.04 gives 959.
    EXPECT_EQ(c.frames, reader.GetDuration(c.type).GetDuration().GetTotalFrame() - 1) << c.type;
    EXPECT_TRUE(reader.GetDuration(c.type).GetStartTime().IsZero());
  }

  // SeekToFrame with read-ahead only moves the read-ahead position.
  std::vector<uint8_t> buffer(CAC3File::kMaxFrameBytes);
  ASSERT_EQ(1792, reader.ReadOneFrame(buffer.data(), 0));
  // The return value is the byte position of frame 10, 17920, while the plain read position stays
  // behind the first frame.
  EXPECT_EQ(10 * 1792, reader.SeekToFrame(10, 1));
  EXPECT_EQ(10 * 1792, reader.GetReadAheadPosition());
  // Plain reads go on from the second frame: 999 more before the end.
  int more = 0;
  while (reader.ReadOneFrame(buffer.data(), 0) == 1792) ++more;
  EXPECT_EQ(999, more);
  EXPECT_EQ(-1, reader.ReadOneFrame(buffer.data(), 0));
  // Rewind also clears the end state: the read that follows delivers a frame again after the -1
  // above.
  EXPECT_EQ(0, reader.Rewind());
  EXPECT_EQ(1792, reader.ReadOneFrame(buffer.data(), 0));
}

}  // namespace
