// The DVD-Video conformance check and its report, the still test and the
// extraction of a GOP unit's I picture, on hand-built streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "MpegVideoTestSupport.h"
#include "Timecode.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::SequenceFields;
using mpegtest::StreamBuilder;
using mpegtest::kGop15;
using mpegtest::FrameTime;

// The length is passed explicitly because the literal begins with a zero byte; built from the bare
// pointer, the string would stop there and be empty.
const std::string kSequenceHeaderCode("\x00\x00\x01\xB3", 4);
const std::string kEndCode("\x00\x00\x01\xB7", 4);

// MPEG-2 units of the given lengths in frames.
std::string Units(const std::vector<int>& frames, const SequenceFields& f = SequenceFields(),
                  int endCodes = 1) {
  // Only the first unit can get an extra end code. Units({15, 15}, f, 2) gives unit, end code,
  // unit, end code, so one of the two lies in the middle of the stream; a count above 2 still
  // yields just these two.
  StreamBuilder b;
  for (size_t k = 0; k < frames.size(); ++k) {
    std::string types = "I";
    for (int n = 1; n < frames[k]; ++n) types += n % 3 == 0 ? 'P' : 'B';
    b.Unit(types, false, f);
    if (endCodes > 1 && k == 0) b.EndCode();
  }
  if (endCodes > 0) b.EndCode();
  return b.bytes;
}

std::string Mpeg1Units(const std::vector<int>& frames, const SequenceFields& f) {
  StreamBuilder b;
  // Counts must be at least 1: a count of 0 would ask for a string of -1 characters, which
  // std::string refuses by throwing.
  for (int count : frames) b.Mpeg1Unit("I" + std::string(count - 1, 'P'), f);
  b.EndCode();
  return b.bytes;
}

// Rate code 3 is 25 frames a second. Passing another code keeps the PAL height and so makes a
// stream whose rate contradicts its TV system, as Pal(4) does.
SequenceFields Pal(int rateCode = 3) {
  SequenceFields f;
  f.height = 576;
  f.rateCode = rateCode;
  return f;
}

// The bit rate value counts in units of 400 bit/s. The default 20000 is 8000000 bit/s, under the
// 9800000 limit that the report names; 25000 gives 10000000 and 30000 gives 12000000, both over
// it.
SequenceFields Ntsc(int width = 720, int height = 480, int aspect = 2, int rateCode = 4,
                    uint32_t bitRateValue = 20000) {
  SequenceFields f;
  f.width = width;
  f.height = height;
  f.aspect = aspect;
  f.rateCode = rateCode;
  f.bitRateValue = bitRateValue;
  return f;
}

// The aspect is left to the caller because the same code means different things in the two
// standards: 3 is accepted in an MPEG-2 stream 704 wide, but is an error in MPEG-1, where the
// conforming case uses 12.
SequenceFields Mpeg1(int aspect) {
  return Ntsc(352, 240, aspect, 4, 2875);  // 1150000 bit/s
}

// A case with no lines expects an empty report and untouched flags, so flags must be 0 just when
// lines is empty. The lines stand in the order in which the report gives them.
struct CheckCase {
  const char* name;
  std::string stream;
  int result;
  unsigned int flags;  // 0: left as they were
  std::vector<std::string> lines;
};

// Writes each stream to a file, runs the check on it and compares result, report and flags. Errors
// make the result -1; a wrong number of end codes is only a warning, which sets a flag and leaves
// the result 0.
TEST(MpegVideoDvdTest, ConformanceReports) {
  // 19 frames are 38 fields, and 36 fields are 18 frames. Both cases that share this text have
  // their long unit in second place, hence GOP 2.
  const std::string fields38 =
      "Error : Number of fields (38) in GOP(# 2) or between sequence_header_code should be "
      "equal or smaller than 36.";
  // Each finding has a bit of its own, and several are joined by OR: "all at once" is 0x400 +
  // 0x080 + 0x040 + 0x020 + 0x010 + 0x008 = 0x4F8. A height of 512 fits neither TV system, so the
  // permitted number of fields becomes 0 and a normal 15-frame unit is reported as well. MPEG-1
  // units are measured in pictures instead of fields.
  const CheckCase cases[] = {
      {"conforming", Units({15, 15}), 0, 0, {}},
      {"18-frame units", Units({18, 18}), 0, 0, {}},
      {"19-frame unit", Units({15, 19, 15}), -1, 0x010, {fields38}},
      {"resolution", Units({15}, Ntsc(640)), -1, 0x008, {"Error : Picture resolution(640 x 480) is wrong."}},
      {"PAL at 29.97",
       Units({12, 12}, Pal(4)),
       -1,
       0x020,
       {"Error : Frame rate (4 = 30 000+1001(29.97)) is wrong."}},
      {"NTSC with rate code 9",
       Units({15}, Ntsc(720, 480, 2, 9)),
       -1,
       0x020,
       {"Error : Frame rate (9 = reserved) is wrong."}},
      {"PAL", Units({12, 12}, Pal()), 0, 0, {}},
      {"MPEG-2 aspect 4",
       Units({15}, Ntsc(704, 480, 4)),
       -1,
       0x040,
       {"Error : Aspect ratio (4 = 1+2,21) is wrong."}},
      {"MPEG-2 bit rate",
       Units({15}, Ntsc(352, 480, 2, 4, 25000)),
       -1,
       0x080,
       {"Error : Bitrate (10000000) should be equal or less than 9800000."}},
      {"MPEG-2 720 x 240",
       Units({15}, Ntsc(720, 240)),
       -1,
       0x008,
       {"Error : Picture resolution(720 x 240) is wrong."}},
      {"MPEG-2 352 x 576 PAL", Units({12}, Ntsc(352, 576, 2, 3)), 0, 0, {}},
      {"MPEG-2 704 x 288 PAL",
       Units({12}, Ntsc(704, 288, 2, 3)),
       -1,
       0x008,
       {"Error : Picture resolution(704 x 288) is wrong."}},
      {"MPEG-2 16:9 at 352",
       Units({15}, Ntsc(352, 480, 3)),
       -1,
       0x100,
       {"Error : Aspect ratio (3 = 16:9) needs a picture width of 720 or 704 (352 x 480)."}},
      {"MPEG-2 16:9 at 704", Units({15}, Ntsc(704, 480, 3)), 0, 0, {}},
      {"MPEG-1", Mpeg1Units({12, 12}, Mpeg1(12)), 0, 0, {}},
      {"MPEG-1 352 x 480",
       Mpeg1Units({12}, Ntsc(352, 480, 12, 4, 2875)),
       -1,
       0x008,
       {"Error : Picture resolution(352 x 480) is wrong."}},
      {"MPEG-1 aspect 3",
       Mpeg1Units({12, 12}, Mpeg1(3)),
       -1,
       0x040,
       {"Error : Aspect ratio (3 = 16:9 (625line)) is wrong."}},
      {"MPEG-1 19 pictures",
       Mpeg1Units({19}, Mpeg1(12)),
       -1,
       0x010,
       {"Error : Number of pictures (19) in GOP(# 1) or between sequence_header_code should "
        "be equal or smaller than 18."}},
      {"TV system",
       Units({15}, Ntsc(720, 512)),
       -1,
       0x014,
       {"Error : TV System should be NTSC or PAL.",
        "Error : Number of fields (30) in GOP(# 1) or between sequence_header_code should be "
        "equal or smaller than 0."}},
      {"no end code", Units({15}, Ntsc(), 0), 0, 0x400, {"Warning : Number of SequenceEndCode is 0."}},
      {"two end codes", Units({15, 15}, Ntsc(), 2), 0, 0x800, {"Warning : Number of SequenceEndCode is 2."}},
      {"all at once",
       Units({15, 19}, Ntsc(640, 480, 4, 5, 30000), 0),
       -1,
       0x4F8,
       {"Error : Picture resolution(640 x 480) is wrong.", fields38, "Error : Frame rate (5 = 30) is wrong.",
        "Error : Aspect ratio (4 = 1+2,21) is wrong.",
        "Error : Bitrate (12000000) should be equal or less than 9800000.",
        "Warning : Number of SequenceEndCode is 0."}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    filetest::WriteAll(folder.File("clip.mpv"), c.stream);
    Analyser video;
    MFileSpecWin spec(folder.Wide("clip.mpv"));
    ASSERT_EQ(0, video.SetFile(spec));
    ASSERT_EQ(0, video.CalculateDuration());
    // The old text proves that the check clears the report even when it finds nothing.
    MString report(u"stale");
    // High bits that no finding uses: a conforming stream must leave them standing, while a
    // finding must replace the whole word, since the flags are later compared for equality.
    unsigned int flags = 0xABCD0000;
    EXPECT_EQ(c.result, video.CheckDVDStandard(&report, flags));
    if (c.lines.empty()) {
      EXPECT_TRUE(report.IsEmpty());
      EXPECT_EQ(0xABCD0000u, flags);
      continue;
    }
    // A report with findings opens with the file's path on a line of its own; the findings follow,
    // each indented by a tab, and all lines end in CR LF.
    std::string expected = folder.File("clip.mpv") + "\r\n";
    for (const std::string& line : c.lines) expected += "\t" + line + "\r\n";
    EXPECT_EQ(expected, report.ToUtf8());
    EXPECT_EQ(c.flags, flags);
  }
}

// Report and flags are carried from the first check into the second on purpose: the flags must go
// from 0x001 to 0x002, not add up to 0x003. With no file set, the path line is there but empty.
TEST(MpegVideoDvdTest, NoFileAndNoVideoAreFindings) {
  Analyser none;
  MString report;
  unsigned int flags = 0;
  EXPECT_EQ(-1, none.CheckDVDStandard(&report, flags));
  EXPECT_EQ("\r\n\tError : MPEG Video file isn't specified.\r\n", report.ToUtf8());
  EXPECT_EQ(0x001u, flags);

  TempFolder folder;
  filetest::WriteAll(folder.File("notes.txt"), "plain text, no video here");
  Analyser text;
  MFileSpecWin spec(folder.Wide("notes.txt"));
  // Setting the file succeeds for plain text too; only the check tells that it holds no video.
  ASSERT_EQ(0, text.SetFile(spec));
  EXPECT_EQ(-1, text.CheckDVDStandard(&report, flags));
  EXPECT_EQ(folder.File("notes.txt") + "\r\n\tError : File isn't MPEG Video.\r\n", report.ToUtf8());
  EXPECT_EQ(0x002u, flags);
}

// --- stills ---------------------------------------------------------------------------

std::string OnePicture() {
  StreamBuilder b;
  b.Unit("I");
  b.EndCode();
  return b.bytes;
}

// The stream up to n bytes past the first start code with the given value
// behind the first picture start code.
std::string CutAfter(const std::string& stream, char code, size_t n) {
  // The search for the wanted code starts at the picture's own start code. For '\x00' it therefore
  // finds that picture itself, and for '\xB5' it skips the sequence extension, which uses the same
  // code but lies in front. Both codes must occur in the stream, as the result of find is used
  // unchecked.
  const size_t picture = stream.find(std::string("\x00\x00\x01\x00", 4));
  // n counts from the first byte of the start code, so 5 keeps the four bytes of the code and one
  // byte after it.
  const size_t at = stream.find(std::string("\x00\x00\x01", 3) + code, picture);
  return stream.substr(0, at + n);
}

// A sequence header with its extension and a GOP header, then the first
// byte of a picture header (35 bytes): the picture is cut off.
std::string PictureHeaderCut() { return CutAfter(OnePicture(), '\x00', 5); }

TEST(MpegVideoDvdTest, AStreamWithoutAWholePictureIsNoVideo) {
  TempFolder folder;
  filetest::WriteAll(folder.File("cut.m2v"), PictureHeaderCut());
  // 12 bytes of sequence header, 10 of its extension, 8 of GOP header and 5 of the picture.
  ASSERT_EQ(35u, PictureHeaderCut().size());
  Analyser video;
  MFileSpecWin spec(folder.Wide("cut.m2v"));
  ASSERT_EQ(0, video.SetFile(spec));
  ASSERT_EQ(0, video.CalculateDuration());
  EXPECT_EQ(0, video.GetPictureCount());
  MString report;
  unsigned int flags = 0;
  EXPECT_EQ(-1, video.CheckDVDStandard(&report, flags));
  EXPECT_EQ(folder.File("cut.m2v") + "\r\n\tError : File isn't MPEG Video.\r\n", report.ToUtf8());
  EXPECT_EQ(0x002u, flags);
}

TEST(MpegVideoDvdTest, StillsHoldExactlyOnePicture) {
  StreamBuilder mpeg1;
  mpeg1.Mpeg1Unit("I", Mpeg1(12));
  mpeg1.EndCode();
  // The payload is the same stream that counts as a still on its own, so the AVI case fails for
  // its container alone.
  avitest::AviLayout layout;
  layout.payload = OnePicture();
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  const Case cases[] = {
      {"one picture", OnePicture(), 1},
      {"MPEG-1 picture", mpeg1.bytes, 1},
      {"two pictures", Units({2}), 0},
      {"many units", Units({15, 15}), 0},
      {"inside AVI", avitest::BuildAvi(layout), 0},
      {"no video", "nothing", 0},
      // Only a whole picture makes a still: one whose header, or whose
      // coding extension, the file cuts off shows nothing.
      {"picture header cut", PictureHeaderCut(), 0},
      {"coding extension cut", CutAfter(OnePicture(), '\xB5', 6), 0},
      // The second picture start code settles it, whole or not.
      {"a second picture cut", OnePicture() + std::string("\x00\x00\x01\x00\x00", 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The name is the same for all cases and has no extension, so only the bytes can tell them
    // apart.
    filetest::WriteAll(folder.File("still"), c.bytes);
    Analyser video;
    MFileSpecWin spec(folder.Wide("still"));
    ASSERT_EQ(0, video.SetFile(spec));
    EXPECT_EQ(c.result, video.IsStillMpeg());
    // The counts are there without a call of CalculateDuration: the still test fills them in.
    if (c.result == 1) {
      EXPECT_EQ(1, video.GetNumOfEndCode());
      EXPECT_EQ(1, video.GetPictureCount());
    }
  }
}

TEST(MpegVideoDvdTest, TheStillTestClosesTheScanFile) {
  TempFolder folder;
  filetest::WriteAll(folder.File("still.m2v"), OnePicture());
  Analyser video;
  MFileSpecWin spec(folder.Wide("still.m2v"));
  ASSERT_EQ(0, video.SetFile(spec));
  EXPECT_EQ(1, video.IsStillMpeg());
  EXPECT_FALSE(video.IsFileOpened());
  // The same path opens it again.
  ASSERT_EQ(0, video.SetFile(spec));
  EXPECT_TRUE(video.IsFileOpened());
  ::unlink(folder.File("still.m2v").c_str());
  // The analyser reported the file as open just before, yet the still test fails once the path is
  // gone: it depends on the path, not on the file already opened.
  EXPECT_EQ(-1, video.IsStillMpeg());
}

// --- I picture extraction ------------------------------------------------------------

struct Layout {
  std::string bytes;
  std::vector<size_t> units;  // sequence header offsets
};

// Collects the offset of each sequence header in stream order, so units[0] is the first unit.
// These streams have one such header per unit.
Layout Find(const std::string& bytes) {
  Layout layout{bytes, {}};
  for (size_t at = bytes.find(kSequenceHeaderCode); at != std::string::npos;
       at = bytes.find(kSequenceHeaderCode, at + 1)) {
    layout.units.push_back(at);
  }
  return layout;
}

// The I picture of the unit at a sequence header: from it up to the next
// picture's start code (or to end, when given).
std::string IPictureAt(const std::string& bytes, size_t unit, size_t end = std::string::npos) {
  const std::string picture("\x00\x00\x01\x00", 4);
  // The second search starts 4 bytes on, or it would find the same picture again. Without an end,
  // the unit needs a second picture; otherwise the result would run on into the next unit's
  // headers.
  const size_t first = bytes.find(picture, unit);
  if (end == std::string::npos) end = bytes.find(picture, first + 4);
  return bytes.substr(unit, end - unit);
}

TEST(MpegVideoDvdTest, DumpsTheIPictureOfTheChosenUnit) {
  const Layout s = Find(Units({15, 15, 15}));
  ASSERT_EQ(3u, s.units.size());
  TempFolder folder;
  filetest::WriteAll(folder.File("clip.m2v"), s.bytes);
  Analyser video;
  MFileSpecWin spec(folder.Wide("clip.m2v"));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);

  struct Case {
    int frame;
    get_i_picture_t kind;
    int unit;  // -1: nothing written
  };
  // Frame 24 begins at field 47, 16 fields after the start at 31 but 14 before the one at 61, so
  // the nearest is the third unit. Frame 40 has no later start, and the dump falls back to the
  // last unit. A frame beyond the stream and an unknown kind both fail.
  const Case cases[] = {
      {16, kIPictureNearest, 1},  {20, kIPictureBefore, 1},
      {20, kIPictureAfter, 2},    {24, kIPictureNearest, 2},
      {1, kIPictureBefore, 0},    {40, kIPictureAfter, 2},
      {100, kIPictureBefore, -1}, {20, static_cast<get_i_picture_t>(7), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " kind " << c.kind);
    // Frame 20 is asked for with three kinds, so the kind is part of the name: a file left by an
    // earlier case would spoil the check that a failed dump writes nothing.
    const std::string out =
        folder.File("still-" + std::to_string(c.frame) + "-" + std::to_string(c.kind) + ".m2v");
    MFileSpecWin output(MString::FromUtf8(out));
    CTimecode time = FrameTime(c.frame);
    EXPECT_EQ(c.unit >= 0, video.DumpIPicture(output, time, c.kind));
    // The dump must not move the caller's time to the unit start that it found.
    EXPECT_EQ(c.frame, time.GetTotalFrame());
    if (c.unit < 0) {
      EXPECT_FALSE(filetest::Exists(out));
      continue;
    }
    EXPECT_EQ(IPictureAt(s.bytes, s.units[c.unit]) + kEndCode, filetest::ReadAll(out));
    Analyser still;
    MFileSpecWin stillSpec(MString::FromUtf8(out));
    ASSERT_EQ(0, still.SetFile(stillSpec));
    EXPECT_EQ(1, still.IsStillMpeg());
  }
}

TEST(MpegVideoDvdTest, DumpsEndWithTheirOwnPicture) {
  // Units of a single I picture: the next unit's headers stay out. The
  // last one brings the stream's own end code.
  StreamBuilder b;
  b.Unit(kGop15);
  b.Unit("I");
  b.Unit("I");
  b.EndCode();
  const Layout s = Find(b.bytes);
  ASSERT_EQ(3u, s.units.size());
  TempFolder folder;
  filetest::WriteAll(folder.File("clip.m2v"), s.bytes);
  Analyser video;
  MFileSpecWin spec(folder.Wide("clip.m2v"));
  ASSERT_EQ(0, video.SetFile(spec));

  // Both dumps go to this one file, so the second must replace the first and not append to it.
  MFileSpecWin output(folder.Wide("a.m2v"));
  // The first unit fills frames 1 to 15, which puts the two single pictures at frames 16 and 17.
  CTimecode time = FrameTime(16);
  ASSERT_TRUE(video.DumpIPicture(output, time, kIPictureNearest));
  EXPECT_EQ(s.bytes.substr(s.units[1], s.units[2] - s.units[1]) + kEndCode,
            filetest::ReadAll(folder.File("a.m2v")));
  time = FrameTime(17);
  ASSERT_TRUE(video.DumpIPicture(output, time, kIPictureNearest));
  // The rest of the stream already ends in an end code, so the comparison fails if the dump adds a
  // second one.
  EXPECT_EQ(s.bytes.substr(s.units[2]), filetest::ReadAll(folder.File("a.m2v")));
}

}  // namespace
