// Tests of the MPEG video analyser's attributes on hand-built streams:
// MPEG-1 or MPEG-2, sizes, TV systems, aspect ratios, rates, the first GOP
// and picture headers, headers that straddle the attribute scan's chunks,
// files that are not MPEG video, and the stream inside an AVI file.
#include <gtest/gtest.h>

#include <string>

#include "AviTestSupport.h"
#include "Duration.h"
#include "MpegVideoTestSupport.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::CodingFields;
using mpegtest::SequenceFields;
using mpegtest::StreamBuilder;

// A short stream: sequence header (and extension for MPEG-2), optional
// display extension, GOP, an I and a P picture, end code.
struct StreamShape {
  // When this is false MakeStream leaves out the sequence and coding extensions, and their absence
  // is what marks the stream as MPEG-1. The coding member then has no effect.
  bool mpeg2 = true;
  SequenceFields sequence;
  int display = 0;  // 0 none, 1 without colour, 2 with colour
  // Written only when display is not 0.
  int displayWidth = 540, displayHeight = 480;
  // 0xFFFF is the value MPEG uses for variable bit rate; any other value is expected to read as
  // constant.
  int vbvDelay = 0xFFFF;
  CodingFields coding;
};

// Both pictures get the same delay and coding values, so a test cannot tell from them which
// picture was read; the tests ask for the first one.
std::string MakeStream(const StreamShape& shape) {
  StreamBuilder s;
  s.SequenceHeader(shape.sequence);
  if (shape.mpeg2) s.SequenceExtension();
  // The display extension has to follow the sequence extension, so a shape that asks for one
  // should also have mpeg2 set.
  if (shape.display != 0) s.DisplayExtension(shape.display == 2, shape.displayWidth, shape.displayHeight);
  // The last three arguments are the drop-frame, closed and broken-link flags. The flags and the
  // timecode 1, 2, 3, 4 are checked in the test of the first headers.
  s.Gop(1, 2, 3, 4, true, true, false);
  s.Picture(1, 0, shape.vbvDelay);
  if (shape.mpeg2) s.CodingExtension(shape.coding);
  s.Slices();
  s.Picture(2, 1, shape.vbvDelay);
  if (shape.mpeg2) s.CodingExtension(shape.coding);
  s.Slices();
  s.EndCode();
  return s.bytes;
}

class MpegVideoDataTest : public testing::Test {
 protected:
  MFileSpecWin Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(mFolder.Wide(name));
  }
  TempFolder mFolder;
};

TEST_F(MpegVideoDataTest, AttributesOfMpeg2AndMpeg1Streams) {
  struct Case {
    const char* name;
    StreamShape shape;
    int encoding, tv, size, aspectType, displayWidth, displayHeight;
    resolution_t resolution;
  };
  // Sets only what the table varies; the rate, bit rate and buffer size keep the builder's
  // defaults, which is why the last three checks of the loop use the same numbers for each case.
  auto shape = [](bool mpeg2, int width, int height, int aspect, int display = 0) {
    StreamShape s;
    s.mpeg2 = mpeg2;
    s.sequence.width = width;
    s.sequence.height = height;
    s.sequence.aspect = aspect;
    s.display = display;
    return s;
  };
  // The aspect type is not the header's code: in MPEG-2 code 2 gives 0, code 3 gives 1 and code 1
  // gives 3, while a 540 by 480 display area turns code 2 into type 2. In MPEG-1 codes 8 and 12
  // give 0, and code 3 gives 3. Size type 0 is both 720 by 480 and the answer for sizes with no
  // type of their own, such as 720 by 512 and 160 by 112. A height of 512 gives TV system 2 but
  // still the PAL resolution.
  const Case cases[] = {
      {"ntsc", shape(true, 720, 480, 2), 2, 0, 0, 0, 0, 0, kResolutionNTSC},
      {"ntsc-704", shape(true, 704, 480, 3), 2, 0, 1, 1, 0, 0, kResolutionNTSC},
      {"ntsc-352", shape(true, 352, 480, 2), 2, 0, 2, 0, 0, 0, kResolutionNTSC},
      {"ntsc-540-display", shape(true, 720, 480, 2, 1), 2, 0, 0, 2, 540, 480, kResolutionNTSC},
      {"ntsc-540-colour", shape(true, 720, 480, 2, 2), 2, 0, 0, 2, 540, 480, kResolutionNTSC},
      {"aspect-1", shape(true, 720, 480, 1), 2, 0, 0, 3, 0, 0, kResolutionNTSC},
      {"pal", shape(true, 720, 576, 3), 2, 1, 4, 1, 0, 0, kResolutionPAL},
      {"pal-704", shape(true, 704, 576, 2), 2, 1, 5, 0, 0, 0, kResolutionPAL},
      {"pal-352", shape(true, 352, 576, 2), 2, 1, 6, 0, 0, 0, kResolutionPAL},
      {"pal-cif", shape(true, 352, 288, 2), 2, 1, 7, 0, 0, 0, kResolutionPAL},
      {"odd-height", shape(true, 720, 512, 2), 2, 2, 0, 0, 0, 0, kResolutionPAL},
      {"mpeg1-sif", shape(false, 352, 240, 12), 1, 0, 3, 0, 0, 0, kResolutionNTSC},
      {"mpeg1-pal", shape(false, 352, 288, 8), 1, 1, 7, 0, 0, 0, kResolutionPAL},
      {"mpeg1-wide", shape(false, 352, 288, 3), 1, 1, 7, 3, 0, 0, kResolutionPAL},
      {"mpeg1-small", shape(false, 160, 112, 12), 1, 0, 0, 0, 0, 0, kResolutionNTSC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MFileSpecWin path = Put(std::string(c.name) + ".mpv", MakeStream(c.shape));
    MpegVideoData video;
    ASSERT_EQ(0, video.SetFile(path));
    EXPECT_EQ(c.encoding, video.GetEncodingType());
    EXPECT_EQ(c.encoding == 1 ? kEncodeMpeg1 : kEncodeMpeg2, video.GetEncodeType());
    EXPECT_EQ(c.shape.sequence.width, video.GetHorizontalSize());
    EXPECT_EQ(c.shape.sequence.height, video.GetVerticalSize());
    EXPECT_EQ(c.tv, video.GetTVSystem());
    EXPECT_EQ(c.resolution, video.GetResolution());
    EXPECT_EQ(c.size, video.GetSizeType());
    EXPECT_EQ(c.shape.sequence.aspect, video.GetAspectRatio());
    EXPECT_EQ(c.aspectType, video.GetAspectRatioType());
    EXPECT_EQ(c.displayWidth, video.GetDisplayHorSize());
    EXPECT_EQ(c.displayHeight, video.GetDisplayVerSize());
    // This is the rate code of the header, not a number of frames; code 4 stands for 29.97 per
    // second.
    EXPECT_EQ(4, video.GetFrameRate());
    // The header holds the bit rate in units of 400 bits per second, and the getter is expected to
    // return it multiplied out.
    EXPECT_EQ(20000 * 400, video.GetBitrate());
    // The buffer size is likewise held in units of 16384 bits.
    EXPECT_EQ(112 * 16384, video.GetVbvBufferSize());
  }
}

TEST_F(MpegVideoDataTest, FirstGopAndPictureHeaders) {
  StreamShape cbr;
  cbr.vbvDelay = 0x1234;
  MpegVideoData constant;
  MFileSpecWin cbrPath = Put("cbr.m2v", MakeStream(cbr));
  ASSERT_EQ(0, constant.SetFile(cbrPath));
  EXPECT_EQ(0x1234, constant.GetFirstVbvDelay());
  EXPECT_EQ(0, constant.GetBitrateType());
  uint16_t h = 0, m = 0, s = 0, p = 0;
  EXPECT_EQ(0, constant.GetStartTimecode(h, m, s, p));
  // Comparing all four numbers as one list shows every wrong part in a single failure message.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), (std::vector<int>{h, m, s, p}));
  EXPECT_EQ(1, constant.GetDropFrameFlag());
  EXPECT_EQ(1, constant.GetClosedGOP());
  EXPECT_EQ(0, constant.GetBrokenLink());

  MpegVideoData variable;
  // The default shape carries the delay 0xFFFF, so here it stands for the variable bit rate.
  MFileSpecWin vbrPath = Put("vbr.m2v", MakeStream(StreamShape()));
  ASSERT_EQ(0, variable.SetFile(vbrPath));
  EXPECT_EQ(0xFFFF, variable.GetFirstVbvDelay());
  EXPECT_EQ(1, variable.GetBitrateType());
}

TEST_F(MpegVideoDataTest, Mpeg1PicturesTakeFrameValues) {
  StreamShape shape;
  shape.mpeg2 = false;
  shape.sequence.width = 352;
  shape.sequence.height = 240;
  shape.sequence.aspect = 12;
  MFileSpecWin path = Put("sif.m1v", MakeStream(shape));
  Analyser video;
  ASSERT_EQ(0, video.SetFile(path));
  ASSERT_EQ(1, video.GetEncodingType());
  // These values were not in the stream, as no coding extension was written; they are what the
  // analyser assumes for an MPEG-1 picture.
  EXPECT_EQ(3, video.CodingExtension().pictureStructure);
  EXPECT_EQ(0, video.CodingExtension().repeatFirstField);
  EXPECT_EQ(0, video.CodingExtension().progressiveFrame);
  EXPECT_EQ(0, video.SequenceExtension().progressiveSequence);
}

// The sequence extension's start code at every place around the end of the
// first 2048-byte chunk: the extension is found whichever chunk holds its
// identifier, so the stream stays MPEG-2.
TEST_F(MpegVideoDataTest, ExtensionsAcrossTheAttributeChunkBorder) {
  // The range moves the extension from wholly before byte 2048 to wholly behind it. From 2045 to
  // 2047 the border cuts the start code itself, and at 2044 it falls between the code and the
  // identifier.
  for (size_t at = 2036; at <= 2056; ++at) {
    SCOPED_TRACE(at);
    StreamBuilder s;
    s.SequenceHeader();
    // The sequence header takes 12 bytes and the user data code 4, so at - 16 filler bytes put the
    // extension exactly at the wanted offset. The filler has no zero byte and cannot form a start
    // code.
    s.Raw(std::string("\x00\x00\x01\xB2", 4) + std::string(at - 16, '\x33'));  // user data
    ASSERT_EQ(at, s.SequenceExtension(1));
    s.Gop(0, 0, 0, 0);
    s.FramePicture(1);
    s.EndCode();
    Analyser video;
    MFileSpecWin path = Put("border.m2v", s.bytes);
    ASSERT_EQ(0, video.SetFile(path));
    EXPECT_EQ(2, video.GetEncodingType());
    // Checking a value from inside the extension shows that its content was read, not just that
    // its presence was noticed.
    EXPECT_EQ(1, video.SequenceExtension().progressiveSequence);
  }
}

// A first picture whose coding extension starts at the end of the first
// 2048-byte chunk or in the next one: it is read from behind the picture
// header.
TEST_F(MpegVideoDataTest, CodingExtensionOfTheFirstPictureInTheNextChunk) {
  for (size_t pictureAt = 2030; pictureAt <= 2047; ++pictureAt) {
    SCOPED_TRACE(pictureAt);
    StreamBuilder s;
    SequenceFields wide;
    wide.aspect = 3;
    s.SequenceHeader(wide);
    s.SequenceExtension();
    const size_t gop = s.Gop(0, 0, 0, 0);
    // The GOP header takes 8 bytes and the user data code 4, which gives the 12 that is
    // subtracted.
    s.Raw(std::string("\x00\x00\x01\xB2", 4) + std::string(pictureAt - gop - 12, '\x33'));
    ASSERT_EQ(pictureAt, s.Picture(1));
    CodingFields progressive;
    progressive.progressiveFrame = 1;
    progressive.topFieldFirst = 0;
    s.CodingExtension(progressive);
    s.Slices();
    Analyser video;
    MFileSpecWin path = Put("late.m2v", s.bytes);
    ASSERT_EQ(0, video.SetFile(path));
    ASSERT_EQ(2, video.GetEncodingType());
    EXPECT_EQ(3, video.CodingExtension().pictureStructure);
    EXPECT_EQ(1, video.CodingExtension().progressiveFrame);
    // The warning is expected for this stream of aspect code 3 whose first picture is a
    // progressive frame, so it too depends on the late extension having been read.
    EXPECT_EQ(1, video.GetLetterBoxWarningFlag());
  }
}

TEST_F(MpegVideoDataTest, FilesThatAreNotMpegVideo) {
  StreamBuilder gopFirst;
  gopFirst.Gop(0, 0, 0, 0);
  gopFirst.FramePicture(1);
  StreamBuilder headerOnly;
  headerOnly.SequenceHeader();
  headerOnly.SequenceExtension();
  // The first string is also the file name, given without an extension. A sequence header without
  // any picture is not enough, and neither are a GOP and a picture without a sequence header.
  const std::string cases[][2] = {
      {"empty", ""},
      {"text", "just some text, not a stream"},
      {"zeros", std::string(5000, '\0')},
      {"gop-first", gopFirst.bytes},
      {"header-only", headerOnly.bytes},
      {"riff", avitest::Chunk("RIFF", "WAVEfmt ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    MFileSpecWin path = Put(c[0], c[1]);
    MpegVideoData video;
    // SetFile succeeds because the file can be opened; that it is no MPEG video shows only in
    // encoding type 0 and in the errors of the later calls.
    ASSERT_EQ(0, video.SetFile(path));
    EXPECT_EQ(0, video.GetEncodingType());
    EXPECT_EQ(kAspectOther, video.GetAspectRatioType());
    EXPECT_EQ(-2, video.CalculateDuration());
    CDuration duration;
    EXPECT_EQ(-1, video.GetDuration(&duration));
    int fields = 7, unit = 0;
    EXPECT_EQ(-1, video.GetMaxPictureInGop(fields, unit));
    // The failed call must leave the caller's variable alone, so the 7 set above has to survive.
    EXPECT_EQ(7, fields);
  }
}

TEST_F(MpegVideoDataTest, LeadingZerosBeforeTheSequenceHeader) {
  // 3000 zeros fill more than the first 2048-byte chunk, so the sequence header is found only if
  // the scan goes on to the next one.
  MFileSpecWin path = Put("zeros.m2v", std::string(3000, '\0') + MakeStream(StreamShape()));
  MpegVideoData video;
  ASSERT_EQ(0, video.SetFile(path));
  EXPECT_EQ(2, video.GetEncodingType());
  EXPECT_EQ(720, video.GetHorizontalSize());
}

TEST_F(MpegVideoDataTest, FilesAndTheirLifecycle) {
  MFileSpecWin path = Put("a.m2v", MakeStream(StreamShape()));
  MpegVideoData video;
  EXPECT_FALSE(video.IsFileOpened());
  ASSERT_EQ(0, video.SetFile(path));
  EXPECT_TRUE(video.IsFileOpened());
  EXPECT_EQ(0, video.SetFile(path));
  // The suffix is added to the full name, extension included, so a.m2v gives a.m2v.vif.
  EXPECT_EQ(path.GetFilePath() + u".vif", video.GetMpegInfoFile().GetFilePath());
  video.Close();
  EXPECT_FALSE(video.IsFileOpened());
  EXPECT_TRUE(video.GetVideoPath().IsNull());

  MFileSpecWin missing(mFolder.Wide("missing.m2v"));
  EXPECT_EQ(-1, video.SetFile(missing));
  EXPECT_FALSE(video.IsFileOpened());
  // After a failed SetFile the type must be 0, not the 2 of the stream that was open before. The
  // same object then has to work again with a good file.
  EXPECT_EQ(0, video.GetEncodingType());
  ASSERT_EQ(0, video.SetFile(path));
  EXPECT_EQ(2, video.GetEncodingType());
}

TEST_F(MpegVideoDataTest, AttributesReadAtOnceReportAnInvalidFirstPicture) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0);
  const size_t picture = s.Picture(0);
  s.CodingExtension();
  s.Slices();
  MFileSpecWin path = Put("bad.m2v", s.bytes);
  filetest::MessageLog log;
  MpegVideoData video;
  // With this setting SetFile reads the attributes at once, so the bad first picture already makes
  // SetFile itself return -1.
  video.SetNumberOfInfoToShowDetail(1);
  EXPECT_EQ(-1, video.SetFile(path));
  ASSERT_EQ(1u, log.messages.size());
  EXPECT_EQ("E:This video has unknown picture type. File offset = " + std::to_string(picture),
            log.messages[0]);

  // The same setting with a valid stream has to succeed, which shows that the error above came
  // from the picture.
  MpegVideoData good;
  good.SetNumberOfInfoToShowDetail(1);
  MFileSpecWin goodPath = Put("good.m2v", MakeStream(StreamShape()));
  EXPECT_EQ(0, good.SetFile(goodPath));
  EXPECT_EQ(2, good.GetEncodingType());
}

TEST_F(MpegVideoDataTest, StreamInsideAviIsReadFromItsData) {
  StreamShape shape;
  shape.sequence.width = 704;
  shape.sequence.height = 576;
  const std::string stream = MakeStream(shape);
  avitest::AviLayout layout;
  // The odd length of the junk puts the chunk padding of AVI in front of the data.
  layout.junk = std::string(77, 'j');
  layout.payload = std::string("\x01\x02\x03\x04\x05", 5) + stream;
  const std::string avi = avitest::BuildAvi(layout);
  Analyser video;
  MFileSpecWin path = Put("clip.avi", avi);
  ASSERT_EQ(0, video.SetFile(path));
  // The data has to start at the stream itself, behind the five bytes in front of it in the
  // payload, and its length must not include them.
  EXPECT_EQ(static_cast<int64_t>(avi.find(stream)), video.DataStart());
  EXPECT_EQ(static_cast<int64_t>(stream.size()), video.DataLength());
  EXPECT_EQ(2, video.GetEncodingType());
  EXPECT_EQ(5, video.GetSizeType());
  EXPECT_EQ(1, video.GetTVSystem());

  // Without the handler the file is no MPEG video.
  layout.handler = "DIVX";
  MpegVideoData other;
  MFileSpecWin otherPath = Put("other.avi", avitest::BuildAvi(layout));
  ASSERT_EQ(0, other.SetFile(otherPath));
  // As with other files that are not MPEG video, SetFile succeeds and only the type 0 tells. The
  // payload is the same as before, so the handler alone makes the difference.
  EXPECT_EQ(0, other.GetEncodingType());
}

}  // namespace
