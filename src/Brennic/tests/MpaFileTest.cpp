// Tests of the MPEG audio reader: frames and counts of encoder output
// against ffprobe, the result codes and messages of the opens, the
// multichannel extension on hand-made frames, plain and read-ahead reads,
// the DVD conformance mask and durations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Duration.h"
#include "File.h"
#include "FileSpec.h"
#include "MpaFile.h"

namespace {

using audiotest::BuildExtFrame;
using audiotest::BuildMainFrame;
using audiotest::JoinFrames;
using audiotest::MainFrameFields;
using filetest::TempFolder;

// Encoder output (0.25 s of noise each), made once for all the tests.
struct Encode {
  const char* name;
  int rate;
  int channels;
  // Selects the encoder that receives the options: twolame when true, ffmpeg otherwise.
  bool twolame;
  std::vector<std::string> options;
};

// Tests refer to these entries by name through Path. The -p option makes twolame add a CRC; the
// ffmpeg entry has none, which is why OpenMain refuses it and the conformance mask flags it.
const Encode kEncodes[] = {
    {"stereo384", 48000, 2, true, {"-p", "-m", "s", "-b", "384"}},
    {"joint256", 48000, 2, true, {"-p", "-m", "j", "-b", "256"}},
    {"mono192", 48000, 1, true, {"-p", "-m", "m", "-b", "192"}},
    {"dual384", 48000, 2, true, {"-p", "-m", "d", "-b", "384"}},
    {"emphasis", 48000, 2, true, {"-p", "-m", "s", "-b", "256", "-e", "5"}},
    {"hz44100", 44100, 2, true, {"-p", "-m", "s", "-b", "256"}},
    {"ffmpeg224", 48000, 2, false, {"-c:a", "mp2", "-b:a", "224k", "-f", "mp2"}},
};

// Supplies two sorts of input: real encoder output found by name (Path, Wide) and hand-made bytes
// written to a temporary folder (Put).
class MpaFileTest : public testing::Test {
 protected:
  // Finds the entry, makes noise of its rate and channel count, and encodes that. An unknown name
  // or a failed WAV gives an empty path, so callers must not take the result as an existing file
  // unchecked.
  static std::string Path(const std::string& name) {
    for (const Encode& e : kEncodes) {
      if (name != e.name) continue;
      const std::string wav = audiotest::NoiseWav(e.rate, e.channels, 0.25);
      if (wav.empty()) return std::string();
      return e.twolame ? audiotest::TwolameFile(wav, e.options)
                       : audiotest::FfmpegFile(wav, e.options, ".mp2");
    }
    return std::string();
  }
  static MString Wide(const std::string& name) {
    const std::string path = Path(name);
    // EXPECT rather than ASSERT, since a gtest ASSERT can't be used in a function that returns a
    // value. The test goes on with the empty path and fails at its open too.
    EXPECT_FALSE(path.empty()) << "no encoder output " << name;
    return MString::FromUtf8(path);
  }
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }

  TempFolder mFolder;
};

// count frames of the fields, each followed by an extension frame of
// extLength bytes when extLength is not 0.
std::string Stream(const MainFrameFields& fields, int count, uint32_t extLength = 0) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    MainFrameFields f = fields;
    std::string frame = BuildMainFrame(f);
    frame[frame.size() / 2] = static_cast<char>(i);  // frames differ
    bytes += frame;
    // The last argument runs from 0x40 to 0x5F and starts again after 32 frames, so neighbouring
    // extension frames are built with different values.
    if (extLength) bytes += BuildExtFrame(extLength, 0x7FF, static_cast<uint8_t>(0x40 + i % 32));
  }
  return bytes;
}

// Every frame of the combined stream, read plainly or ahead.
std::vector<std::string> ReadAll(CMpaFile& reader, int readAhead) {
  std::vector<std::string> frames;
  // Large enough for the biggest pair that is read here, 1152 + 1584 = 2736 bytes.
  std::vector<char> buffer(4096);
  // An error ends the loop just as the end of the stream does, so callers compare the count or the
  // bytes.
  for (int size; (size = reader.ReadOneFrame(buffer.data(), readAhead)) > 0;) {
    frames.emplace_back(buffer.data(), static_cast<size_t>(size));
  }
  return frames;
}

TEST_F(MpaFileTest, FramesAndCountsEqualFfprobe) {
  for (const char* name : {"stereo384", "joint256", "mono192", "ffmpeg224"}) {
    SCOPED_TRACE(name);
    // ffprobe gives the expected frame sizes independently of the reader.
    const std::vector<int> sizes = audiotest::ProbeFile(Path(name), "mp3").sizes;
    // Without this, a failed probe and a reader that found nothing would agree on zero frames.
    ASSERT_FALSE(sizes.empty());
    CMpaFile reader;
    ASSERT_EQ(0, reader.Open(Wide(name).c_str(), CMpaFile::kOpenRead));
    EXPECT_EQ(0, reader.GetDataOffset());
    EXPECT_EQ(48000, reader.GetSamplingFreq());
    EXPECT_EQ(static_cast<int>(sizes.size()), reader.GetTotalFrame());
    const std::vector<std::string> frames = ReadAll(reader, 0);
    ASSERT_EQ(sizes.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(sizes[i], static_cast<int>(frames[i].size()));
    // Equal sizes alone wouldn't show shifted data; joined together, the frames must give back the
    // whole file.
    EXPECT_TRUE(JoinFrames(frames) == filetest::ReadAll(Path(name)));

    CMpaFile main;
    // Open accepts a stream without CRC, but OpenMain, which takes the main half of a pair,
    // refuses it with -14.
    const bool crc = std::string(name) != "ffmpeg224";
    EXPECT_EQ(crc ? 0 : -14, main.OpenMain(Wide(name).c_str(), CMpaFile::kOpenRead));
    if (crc) {
      EXPECT_EQ(static_cast<int>(sizes.size()), main.GetTotalMainFrame());
    }
  }
  CMpaFile mono;
  ASSERT_EQ(0, mono.Open(Wide("mono192").c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(1, mono.GetMainNumOfChannel());
  EXPECT_EQ(192000, mono.GetMainBitrate());
  // A Layer II frame holds 1152 samples, 24 ms at 48 kHz, so 192000 bit/s gives 192000 * 0.024 / 8
  // = 576 bytes.
  EXPECT_EQ(576, mono.GetFrameSize());
}

TEST_F(MpaFileTest, ResultCodesOfTheOpens) {
  MainFrameFields layerOne;
  layerOne.layerCode = 3;
  MainFrameFields mono224;
  mono224.mode = 3;
  // Index 11 is 224 kbit/s in Layer II, which isn't allowed for a single channel (mode 3). The
  // stereo case below is the opposite: index 1, 32 kbit/s, is allowed for mono only. Both give -8.
  mono224.bitrateIndex = 11;
  MainFrameFields stereo32;
  stereo32.bitrateIndex = 1;
  MainFrameFields noCrc;
  noCrc.crc = false;
  noCrc.mc.present = false;
  struct Case {
    const char* name;
    std::string bytes;
    int open;      // Open
    int openMain;  // OpenMain
    std::vector<std::string> messages;
    int mask;  // the conformance bit of what was parsed
  };
  // The half-frame case shows the order of the checks. Its header is whole but only 500 bytes
  // follow from the start, so Open, which accepts a missing CRC, fails on the length with -5,
  // while OpenMain stops earlier at the CRC with -14.
  const Case cases[] = {
      {"44100",
       filetest::ReadAll(Path("hz44100")),
       -9,
       -9,
       {"E:Sampling frequency is 44100, must be 48000"},
       CMpaFile::kDvdSamplingFrequency},
      {"layer1", Stream(layerOne, 3), -7, -7, {"E:MPEG Audio isn't Layer II"}, CMpaFile::kDvdLayer},
      {"mono224", Stream(mono224, 3), -8, -8, {}, CMpaFile::kDvdMainBitrate},
      {"stereo32", Stream(stereo32, 3), -8, -8, {}, CMpaFile::kDvdMainBitrate},
      {"nocrc", Stream(noCrc, 3), 0, -14, {}, CMpaFile::kDvdNoCrc},
      {"zeros", std::string(4000, '\0'), -13, -13, {}, 0},
      {"three-bytes", std::string("\xFF\xFC\xE4", 3), -5, -5, {}, 0},
      {"half-frame", Stream(noCrc, 1).substr(0, 500), -5, -14, {}, CMpaFile::kDvdNoCrc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MString path = Put(c.name, c.bytes);
    {
      // The inner block ends this log and reader before the second pair is made, so messages from
      // Open can't be counted as coming from OpenMain.
      filetest::MessageLog log;
      CMpaFile reader;
      EXPECT_EQ(c.open, reader.Open(path.c_str(), CMpaFile::kOpenRead));
      EXPECT_EQ(c.messages, log.messages);
      if (c.mask) {
        // What was parsed before the failure must still be held, so the reason can be asked for
        // after a refused open. Other bits may be set as well and are masked out.
        EXPECT_EQ(c.mask, reader.CheckDVDStandard() & c.mask);
      }
    }
    filetest::MessageLog log;
    CMpaFile reader;
    EXPECT_EQ(c.openMain, reader.OpenMain(path.c_str(), CMpaFile::kOpenRead));
    // Only Open reports the sampling frequency as a message; OpenMain returns the same code
    // silently.
    EXPECT_TRUE(log.messages.empty());
  }

  CMpaFile reader;
  const MString missing = MString::FromUtf8(mFolder.File("missing.mp2"));
  EXPECT_EQ(-3, reader.Open(missing.c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(-3, reader.OpenMain(missing.c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(-3, reader.OpenExt(missing.c_str(), CMpaFile::kOpenRead));  // the scan's code
  // The extension is only an input, so write mode is refused before the missing file matters.
  EXPECT_EQ(-16, reader.OpenExt(missing.c_str(), CMpaFile::kOpenWrite));
  EXPECT_EQ(-2, reader.Open(nullptr, CMpaFile::kOpenRead));
  // The cast makes a mode that is neither reading nor writing.
  EXPECT_EQ(-4, reader.Open(Wide("stereo384").c_str(), static_cast<CMpaFile::openMode_t>(2)));
  EXPECT_EQ(-4, reader.OpenMain(Wide("stereo384").c_str(), static_cast<CMpaFile::openMode_t>(2)));

  // Reading what was never opened, or failed to open, is refused.
  CMpaFile empty;
  char buffer[4096];
  EXPECT_EQ(-11, empty.ReadOneFrame(buffer, 0));
  EXPECT_EQ(-11, empty.ReadOneMainFrame(buffer));
  EXPECT_EQ(-11, empty.ReadOneExtFrame(buffer));
  // The counts treat an unopened reader differently: the combined count gives an error code, while
  // the separate main and extension counts give 0.
  EXPECT_EQ(-2, empty.GetTotalFrame());
  EXPECT_EQ(0, empty.GetTotalMainFrame());
  EXPECT_EQ(0, empty.GetTotalExtFrame());
  EXPECT_EQ(-11, empty.ReadMainAttribute());
  EXPECT_EQ(-19, empty.ReadExtAttribute());
  EXPECT_EQ(-11, empty.ReadAttribute());
  CMpaFile failed;
  EXPECT_EQ(-9, failed.Open(Wide("hz44100").c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(-11, failed.ReadOneFrame(buffer, 0));
  EXPECT_EQ(-11, failed.ReadOneFrame(buffer, 1));
}

TEST_F(MpaFileTest, ExtensionStreamCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  };
  // An extension frame also lasts 24 ms, so its rate is length * 8 / 0.024. A length of 1584 gives
  // exactly 528000 bit/s and passes; 2047 gives about 682333 and is refused with -18. Lengths 0
  // and 3 are too small to be valid and give -20.
  const Case cases[] = {
      {"ext-1584", BuildExtFrame(1584) + BuildExtFrame(1584), 0},  // exactly 528000 bit/s
      {"ext-2047", BuildExtFrame(2047), -18},
      {"ext-mpeg1", BuildExtFrame(100, 0xFFF), -20},
      {"ext-length-3", BuildExtFrame(3) + std::string(100, 'x'), -20},
      {"ext-length-0", BuildExtFrame(0) + std::string(100, 'x'), -20},
      {"ext-short", std::string("\x7F\xF0", 2), -17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMpaFile reader;
    // The main file is opened first in each case, so the code checked next comes from the
    // extension alone.
    ASSERT_EQ(0, reader.OpenMain(Wide("stereo384").c_str(), CMpaFile::kOpenRead));
    EXPECT_EQ(c.expected, reader.OpenExt(Put(c.name, c.bytes).c_str(), CMpaFile::kOpenRead));
    if (c.expected == 0) {
      EXPECT_EQ(528000, reader.GetExtBitrate());
      EXPECT_EQ(1584, reader.GetExtFrameSize());
      EXPECT_EQ(1152 + 1584, reader.GetFrameSize());
    }
  }
}

TEST_F(MpaFileTest, MultichannelExtensionOfHandMadeFrames) {
  struct Case {
    const char* name;
    audiotest::McFields mc;
    uint32_t extLength;  // behind every main frame (0: none)
    int open;
    // 1 when an extension frame follows the main frame, 0 for a stream of main frames only.
    int type;
    int extChannels;
    int frameSize;
    int count;  // frames read before the stream ends
  };
  audiotest::McFields full;  // center, two surround, LFE
  audiotest::McFields centerOnly = full;
  centerOnly.surround = 0;
  centerOnly.lfe = 0;
  audiotest::McFields noChannels = full;
  noChannels.center = 0;
  // A surround value of 3 is a code and not a number of channels: it adds none, and the expected
  // extension channel count is 0.
  noChannels.surround = 3;
  noChannels.lfe = 0;
  const int frames = 6;
  const Case cases[] = {
      {"full", full, 800, 0, 1, 4, 1152 + 800, frames},
      {"center", centerOnly, 600, 0, 1, 1, 1152 + 600, frames},
      {"limit", full, 1584, 0, 1, 4, 1152 + 1584, frames},
      {"too-fast", full, 2047, -18, 1, 4, 1152 + 2047, 0},
      // No extension channels: the extension bit is cleared, and the
      // extension frame behind the first main frame ends the stream.
      {"no-channels", noChannels, 500, 0, 0, 0, 1152, 1},
      // The next main frame follows at once: a plain stream.
      {"no-ext-frame", full, 0, 0, 0, 0, 1152, frames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainFrameFields fields;
    fields.mc = c.mc;
    const std::string bytes = Stream(fields, frames, c.extLength);
    CMpaFile reader;
    ASSERT_EQ(c.open, reader.Open(Put(c.name, bytes).c_str(), CMpaFile::kOpenRead));
    EXPECT_EQ(c.type, reader.GetMpegType());
    EXPECT_EQ(c.extChannels, reader.GetExtNumOfChannel());
    EXPECT_EQ(2 + c.extChannels, reader.GetNumOfChannel());
    EXPECT_EQ(c.frameSize, reader.GetFrameSize());
    // The refused stream still reports its type, channels and frame size, 1152 + 2047 = 3199, and
    // the mask has the extension bit rate as its single bit.
    if (c.open == -18) {
      EXPECT_EQ(CMpaFile::kDvdExtBitrate, reader.CheckDVDStandard());
    }
    if (c.open != 0) continue;
    EXPECT_EQ(c.count, reader.GetTotalFrame());
    // Counting left the stream at its first frame, which the combined
    // first-frame check reads whole.
    if (c.count == frames) {
      EXPECT_EQ(c.frameSize, reader.ReadAttribute());
      // Asked a second time, after ReadAttribute has moved through the first frame, the count must
      // be the same.
      EXPECT_EQ(c.count, reader.GetTotalFrame());
    }
    const std::vector<std::string> read = ReadAll(reader, 0);
    ASSERT_EQ(static_cast<size_t>(c.count), read.size());
    // In the no-channels case only the first of six main frames is read, so the result is compared
    // with the beginning of the stream; the complete streams are compared in full below.
    EXPECT_TRUE(JoinFrames(read) == bytes.substr(0, JoinFrames(read).size()));
    if (c.count == frames) {
      EXPECT_TRUE(JoinFrames(read) == bytes);
    }
    if (c.type == 1) {
      // 144 is 1152 samples divided by 8 bits. The integer division rounds down: 800 bytes give
      // 266666 bit/s, and with the 384000 of the main stream the maximum is 650666.
      EXPECT_EQ(static_cast<int>(c.extLength) * 48000 / 144, reader.GetExtBitrate());
      EXPECT_EQ(384000 + reader.GetExtBitrate(), reader.GetMaxBitrate());
    }
  }

  // Multichannel data inside the base frame (no extension stream).
  MainFrameFields inFrame;
  // The multichannel data still announces four more channels, but without an extension stream the
  // type stays 0. Channel count and type must therefore not be derived from each other.
  inFrame.mc.extBitStreamPresent = 0;
  CMpaFile base;
  ASSERT_EQ(0, base.OpenMain(Put("in-frame", Stream(inFrame, 2)).c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(0, base.GetMpegType());
  EXPECT_EQ(4, base.GetExtNumOfChannel());
  EXPECT_EQ(6, base.GetNumOfChannel());

  // The same streams as a main file and an extension file.
  MainFrameFields fields;
  std::string mainBytes;
  std::string extBytes;
  for (int i = 0; i < 5; ++i) {
    mainBytes += BuildMainFrame(fields);
    extBytes += BuildExtFrame(700 + 10 * i);
  }
  CMpaFile reader;
  ASSERT_EQ(0, reader.OpenMain(Put("main", mainBytes).c_str(), CMpaFile::kOpenRead));
  ASSERT_EQ(0, reader.OpenExt(Put("ext", extBytes).c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(1, reader.GetMpegType());
  EXPECT_EQ(6, reader.GetNumOfChannel());
  EXPECT_EQ(5, reader.GetTotalMainFrame());
  EXPECT_EQ(5, reader.GetTotalExtFrame());
  char buffer[4096];
  for (int i = 0; i < 5; ++i) {
    // Main and extension frames come from separate files with positions of their own, so
    // alternating the calls must not disturb either. The extension lengths grow from 700 to 740 to
    // show a lost position.
    EXPECT_EQ(1152, reader.ReadOneMainFrame(buffer));
    EXPECT_EQ(700 + 10 * i, reader.ReadOneExtFrame(buffer));
  }
  EXPECT_EQ(0, reader.ReadOneMainFrame(buffer));
  EXPECT_EQ(0, reader.ReadOneExtFrame(buffer));
}

TEST_F(MpaFileTest, StatusFlagsAndBrokenExtensions) {
  MainFrameFields fields;
  fields.mc.predictionOn = 1;
  fields.mc.dematrix = 3;
  fields.mc.multiLingual = 2;
  CMpaFile reader;
  ASSERT_EQ(0, reader.Open(Put("flags", Stream(fields, 2, 500)).c_str(), CMpaFile::kOpenRead));
  // The whole mask is compared, so these three settings must set their own bits and no others.
  EXPECT_EQ(CMpaFile::kDvdPrediction | CMpaFile::kDvdDematrix | CMpaFile::kDvdMultiLingual,
            reader.CheckDVDStandard());

  // An MPEG-1 header (not a Layer II one) where the extension should be.
  std::string mpeg1 = BuildMainFrame(MainFrameFields()) + std::string("\xFF\xF5\x00\x00\x00", 5);
  CMpaFile broken;
  EXPECT_EQ(-12, broken.Open(Put("mpeg1-ext", mpeg1).c_str(), CMpaFile::kOpenRead));
  // The failed open still leaves its reason behind, as a single bit.
  EXPECT_EQ(CMpaFile::kDvdExtHeader, broken.CheckDVDStandard());
  // A later extension frame with a length below its own header ends the
  // stream there.
  std::string shortExt = Stream(MainFrameFields(), 2, 400) + BuildMainFrame(MainFrameFields()) +
                         BuildExtFrame(2) + std::string(600, 'z');
  CMpaFile reader2;
  ASSERT_EQ(0, reader2.Open(Put("short-ext", shortExt).c_str(), CMpaFile::kOpenRead));
  // The third main frame is intact but its extension frame isn't, and a pair counts only when both
  // halves are usable.
  EXPECT_EQ(2, reader2.GetTotalFrame());
}

TEST_F(MpaFileTest, DamagedFirstFrameAndDynamicRange) {
  // Audio data that runs past the frame's end: no multichannel header, no
  // dynamic range word, although the last bytes hold one.
  MainFrameFields fields;
  fields.mc.present = false;
  std::string damaged = BuildMainFrame(fields);
  // The first 6 bytes, a 4-byte header and a 2-byte CRC, stay intact so that the frame is still
  // recognized. Everything behind them becomes one bits.
  for (size_t i = 6; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xFF);
  damaged += BuildMainFrame(fields);
  CMpaFile reader;
  ASSERT_EQ(0, reader.Open(Put("damaged", damaged).c_str(), CMpaFile::kOpenRead));
  drc word;
  // Set to a value other than the expected 4, so the check proves that GetMpegDRC wrote the
  // default.
  word.X = 0;
  reader.GetMpegDRC(&word);
  EXPECT_EQ(4, word.X);
  EXPECT_EQ(0, word.Y);
  EXPECT_EQ(0, word.present);
  EXPECT_EQ(0, reader.GetExtBitStreamPresent());
  EXPECT_EQ(0, reader.GetMpegType());

  struct Case {
    int y;
    int mask;
  };
  // The two cases lie on either side of the limit: 30 in the lower five bits is flagged, 29 is
  // not.
  for (const Case c : {Case{30, CMpaFile::kDvdDynamicRange}, Case{29, 0}}) {
    // The word is taken from a first frame with a multichannel header and
    // at least 2 ancillary bytes.
    MainFrameFields f;
    f.mc.nAdBytes = 2;
    // X takes the upper three bits and Y the lower five: 5 and 30 give 0xBE, 5 and 29 give 0xBD.
    f.drcByte = (5 << 5) | c.y;
    f.drcPresent = 1;
    const MString path = Put("drc" + std::to_string(c.y), Stream(f, 3, 500));
    CMpaFile dvd;
    EXPECT_EQ(c.mask, dvd.SetPath(path.c_str())) << c.y;
    drc got;
    EXPECT_EQ(0, dvd.GetDRC(path.c_str(), &got));
    EXPECT_EQ(5, got.X);
    EXPECT_EQ(c.y, got.Y);
    EXPECT_EQ(1, got.present);
  }
}

TEST_F(MpaFileTest, ReadAheadDeliversThePlainReadsBytes) {
  // Inside a container the frames begin behind a head instead of at byte 0, so reading ahead has
  // to start at the data offset.
  const std::string offsetStream =
      audiotest::BuildAiffC(filetest::ReadAll(Path("joint256")), audiotest::AiffLayout{});
  const MString inAiff = Put("joint-aiff", offsetStream);
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "buffered");
    // The switch is static and affects files of every reader, so it is set back to true after the
    // loop.
    MFileUniv::SetUnbufferedIoAllowed(direct);
    for (const MString& path : {Wide("stereo384"), inAiff}) {
      CMpaFile plain;
      ASSERT_EQ(0, plain.Open(path.c_str(), CMpaFile::kOpenRead));
      const std::vector<std::string> expected = ReadAll(plain, 0);
      CMpaFile ahead;
      ASSERT_EQ(0, ahead.Open(path.c_str(), CMpaFile::kOpenRead));
      // The count is taken before reading ahead, which must still begin with the first frame.
      EXPECT_EQ(static_cast<int>(expected.size()), ahead.GetTotalFrame());
      EXPECT_TRUE(ReadAll(ahead, 1) == expected);
      char buffer[4096];
      // Another read after the end gives 0 again, neither an error nor old data.
      EXPECT_EQ(0, ahead.ReadOneFrame(buffer, 1));
    }
  }
  MFileUniv::SetUnbufferedIoAllowed(true);
}

TEST_F(MpaFileTest, StreamEnds) {
  const std::string whole = filetest::ReadAll(Path("stereo384"));
  // At 384 kbit/s a frame is 384000 * 0.024 / 8 = 1152 bytes, so the division gives the number of
  // whole frames.
  const int frames = static_cast<int>(whole.size() / 1152);
  struct Case {
    const char* name;
    std::string bytes;
    int count;
  };
  const Case cases[] = {
      {"partial", whole + whole.substr(0, 700), frames},
      {"garbage", whole + std::string(3000, '\x11'), frames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMpaFile reader;
    ASSERT_EQ(0, reader.SetPath(Put(c.name, c.bytes).c_str()));
    EXPECT_EQ(c.count, reader.GetTotalFrameCount());
    // Counting left the stream at its start; the end did not spoil the
    // attributes held.
    char buffer[4096];
    EXPECT_EQ(1152, reader.ReadOneFrame(buffer, 0));
    EXPECT_EQ(0, std::memcmp(buffer, whole.data(), 1152));
    EXPECT_EQ(0, reader.CheckDVDStandard());
  }
}

TEST_F(MpaFileTest, DvdConformanceMasks) {
  struct Case {
    const char* name;
    int expected;
  };
  // Positive values are mask bits of a stream that opened; a negative one is the code of a failed
  // open. SetPath returns both through the same int, so callers must look at the sign.
  const Case cases[] = {
      {"stereo384", 0},
      {"mono192", 0},
      {"ffmpeg224", CMpaFile::kDvdNoCrc},
      {"dual384", CMpaFile::kDvdDualChannel},
      {"emphasis", CMpaFile::kDvdEmphasis},
      {"hz44100", -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMpaFile reader;
    EXPECT_EQ(c.expected, reader.SetPath(Wide(c.name).c_str()));
    if (c.expected > 0) {
      // The stream stays open.
      char buffer[4096];
      EXPECT_GT(reader.ReadOneFrame(buffer, 0), 0);
    }
  }
  CMpaFile reader;
  ASSERT_EQ(0, reader.SetPath(Wide("stereo384").c_str()));
  EXPECT_EQ(static_cast<int>(audiotest::ProbeFile(Path("stereo384"), "mp3").sizes.size()),
            reader.GetTotalFrameCount());
  // The reader used again counts the new stream.
  MainFrameFields plain;
  plain.mc.present = false;
  // The count of the earlier stream must not be kept or added to.
  ASSERT_EQ(0, reader.SetPath(Put("three", Stream(plain, 3)).c_str()));
  EXPECT_EQ(3, reader.GetTotalFrameCount());
}

TEST_F(MpaFileTest, DurationsCountAudioFramesOf24Milliseconds) {
  MainFrameFields fields;
  fields.mc.present = false;
  const std::string frame = BuildMainFrame(fields);
  std::string thousand;
  // 1000 frames of 24 ms make exactly 24 seconds, which the table below turns into video frames.
  for (int i = 0; i < 1000; ++i) thousand += frame;
  const MString bare = Put("thousand", thousand);
  audiotest::AiffLayout layout;
  layout.hours = 1;
  layout.minutes = 0;
  layout.seconds = 0;
  layout.frames = 0;
  const MString wrapped = Put("thousand-aiff", audiotest::BuildAiffC(thousand, layout));
  struct Case {
    frame_type_t type;
    int frames;
    const char* length;
  };
  // The 30 and 24 types run at 30000/1001 and 24000/1001 frames a second, and a part of a frame is
  // dropped: 24 s give 719.28, so 719, and 575.42, so 575. At 25 the result is exactly 600. In the
  // text, 719 = 23 * 30 + 29 becomes 23:29.
  const Case cases[] = {
      {kFrameType30, 719, "00:00:23:29"},
      {kFrameType25, 600, "00:00:24;00"},
      {kFrameType24, 575, "00:00:23:23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CMpaFile reader;
    ASSERT_EQ(0, reader.SetPath(bare.c_str()));
    CDuration duration;
    reader.GetDuration(&duration, c.type);
    EXPECT_EQ(c.frames, duration.GetTotalFrame());
    MString text;
    duration.GetDuration().GetTime(text);
    EXPECT_EQ(c.length, text.ToUtf8());
    EXPECT_TRUE(duration.GetStartTime().IsZero());

    CMpaFile aiff;
    ASSERT_EQ(0, aiff.SetPath(wrapped.c_str()));
    CDuration timed;
    aiff.GetDuration(&timed, c.type);
    // The container's time code moves only the start; the length is the same as that of the bare
    // stream.
    EXPECT_EQ(c.frames, timed.GetTotalFrame());
    EXPECT_EQ(1, timed.GetStartTime().GetHour());
    EXPECT_EQ(0, timed.GetStartTime().GetMinute());
  }
  // A count that failed gives no length.
  CMpaFile mainOnly;
  // OpenMain sets up the main stream alone, while the duration needs the combined count. The
  // failure must appear as 0 frames and not as a negative length.
  ASSERT_EQ(0, mainOnly.OpenMain(bare.c_str(), CMpaFile::kOpenRead));
  CDuration none;
  mainOnly.GetDuration(&none, kFrameType30);
  EXPECT_EQ(0, none.GetTotalFrame());
}

}  // namespace
