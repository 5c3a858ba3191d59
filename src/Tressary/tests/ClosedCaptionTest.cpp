// Tests of the closed-caption source file readers: the caption text file's
// head, tokens and lines, the C-Cube file's lines joined one frame apart,
// the check that line times increase, and hostile files read without
// leaving any buffer.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ClosedCaption.h"
#include "QuillmarkFileType.h"

namespace {

using filetest::TempFolder;

// The file kind detector reads a 32-byte head: a comment token pads it.
constexpr char kTextHead[] = "Quillmark_TXL V1.0 made-for-the-reader-tests\n";
constexpr char kCubeHead[] = "VBR Closed Captioning Parser version 1.0\nCopyright nobody\n";

std::string TimeText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// What one GetLine call delivers, with the time as text so that it compares easily.
struct Line {
  // The result of GetLine: the number of caption bytes, 0 for a line with a time and no words, or
  // -1 when the line is illegal.
  int bytes;
  std::string time;
  std::vector<std::string> words;
};

// Every caption line of an opened reader, until it has none or fails.
std::vector<Line> ReadAll(CClosedCaption& reader) {
  std::vector<Line> lines;
  // A null pending time means that no further line is waiting.
  while (reader.PendingTime()) {
    CTimecode time;
    Line line;
    line.bytes = reader.GetLine(time, line.words);
    line.time = TimeText(time);
    lines.push_back(line);
    // The failed line is stored before the loop ends, so a test finds the -1 in the last element.
    if (line.bytes < 0) break;
  }
  return lines;
}

TEST(CaptionText, HeadsOpenAndAreKind34) {
  struct Case {
    const char* what;
    std::string text;
    bool opens;
  };
  // The first word must be one of the two known names in exact case, and a timecode must follow
  // somewhere after it. The version may be left out; in that case the repeated words bring the
  // file past the 32 bytes the detector reads.
  const Case cases[] = {
      {"text head", std::string(kTextHead) + "01:00:00:00 9420\n", true},
      {"other head", "Quillmark_SCC V1.0 padding-padding-padding\n01:00:00:00 9420\n", true},
      {"no version", "Quillmark_TXL 01:00:00:00 9420 9420 9420 9420 9420\n", true},
      {"timecode first", "01:00:00:00 9420 Quillmark_TXL padding-padding\n", false},
      {"other word", "Quillmark_XYZ V1.0 padding-padding-padding\n01:00:00:00 9420\n", false},
      {"lower case", "quillmark_txl V1.0 padding-padding-padding\n01:00:00:00 9420\n", false},
      {"no timecode", std::string(kTextHead) + "9420 9420\n", false},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("captions.txt");
    filetest::WriteAll(path, c.text);
    const MString wide = MString::FromUtf8(path);
    CClosedCaption reader;
    EXPECT_EQ(reader.Open(wide.c_str(), "r", kFrameType30), c.opens ? 0 : -1) << c.what;
    // The header state tells the same story as the result: 1 after a successful open, 0 when the
    // head was refused.
    EXPECT_EQ(reader.GetHeaderState(), c.opens ? 1 : 0) << c.what;
    if (c.opens) {
      EXPECT_EQ(UQuillmarkFileType::GetFileType(wide.c_str()), kFileTypeCaptionQuillmark) << c.what;
    }
  }
  CClosedCaption reader;
  // A null path, a mode other than reading and a file that does not exist are each refused with
  // -1.
  EXPECT_EQ(reader.Open(nullptr, "r", kFrameType30), -1);
  EXPECT_EQ(reader.Open(u"/x", "a", kFrameType30), -1);
  EXPECT_EQ(reader.Open(u"/no/such/caption/file", "r", kFrameType30), -1);
}

TEST(CaptionText, TokensLinesAndIllegalWords) {
  std::string kept = "01:00:00:00";
  EXPECT_EQ(CClosedCaption::TokenKind(kept, kFrameType30), CClosedCaption::kTimecode);
  // Up to two hex digits make a byte and three or four a word; a fifth digit or a letter such as g
  // makes the token illegal. A token with colons must also hold a valid time, so 99 minutes are
  // illegal as well.
  for (const auto& [token, kind] :
       std::vector<std::pair<std::string, int>>{{"94", CClosedCaption::kByte},
                                                {"9", CClosedCaption::kByte},
                                                {"942", CClosedCaption::kWord},
                                                {"942f", CClosedCaption::kWord},
                                                {"9420f", CClosedCaption::kIllegal},
                                                {"94g0", CClosedCaption::kIllegal},
                                                {"1:99:00:00", CClosedCaption::kIllegal},
                                                {"01:00:00:29", CClosedCaption::kTimecode}}) {
    std::string text = token;
    EXPECT_EQ(CClosedCaption::TokenKind(text, kFrameType30), kind) << token;
  }
  // Frame 29 exists at 30 frames a second but not at 25, so the same token changes its kind with
  // the frame type.
  std::string pal = "01:00:00:29";
  EXPECT_EQ(CClosedCaption::TokenKind(pal, kFrameType25), CClosedCaption::kIllegal);

  TempFolder folder;
  const std::string path = folder.File("captions.txt");
  // The body has a line ending in CR LF, a line with no words, one that mixes a byte with a word,
  // and one with an illegal token.
  filetest::WriteAll(path, std::string(kTextHead) +
                               "01:00:00:00 9420 9420 942f\r\n01:00:00:10\n01:00:01:00 94 1234\n"
                               "01:00:02:00 94g0\n");
  CClosedCaption reader;
  ASSERT_EQ(reader.Open(MString::FromUtf8(path).c_str(), "r", kFrameType30), 0);
  EXPECT_EQ(reader.GetVersion().ToUtf8(), "V1.0");
  const std::vector<Line> lines = ReadAll(reader);
  // The elements are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].bytes, 6);
  EXPECT_EQ(lines[0].time, "01:00:00:00");
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"9420", "9420", "942f"}));
  EXPECT_EQ(lines[1].bytes, 0);
  // "94" is one byte and "1234" two, which makes 3.
  EXPECT_EQ(lines[2].bytes, 3);
  EXPECT_EQ(lines[2].words, (std::vector<std::string>{"94", "1234"}));
  EXPECT_EQ(lines[3].bytes, -1);
  EXPECT_EQ(reader.GetProblem().ToUtf8(), "Line21 info : illegal word(94g0) in line 5 (" + path + ")");
}

TEST(CaptionCheck, LineTimesMustIncrease) {
  struct Case {
    const char* what;
    bool cube;
    std::string body;
    std::string problem;  // with "@" for the path
  };
  // An equal time is refused just like an earlier one, although the message says "smaller". In a
  // C-Cube file the rule holds both for neighbouring lines and after a jump: 20 follows 12, then
  // 15 fails against 20. The two readers word an illegal token differently.
  const Case cases[] = {
      {"increasing", false, "01:00:00:00 9420\n01:00:00:01 9420\n", ""},
      {"same time", false, "01:00:00:00 9420\n01:00:00:00 942f\n",
       "Line21 info : timecode(01:00:00:00) is smaller than previous one(01:00:00:00) in line 3 (@)"},
      {"illegal word", false, "01:00:00:00 9420 12345\n", "Line21 info : illegal word(12345) in line 2 (@)"},
      {"cube increasing", true, "01:00:00:10 9420\n01:00:00:11 9420\n01:00:00:15 942f\n", ""},
      {"cube backwards", true, "01:00:00:12 9420\n01:00:00:11 9420\n",
       "Line21 info : timecode(01:00:00:11) is smaller than previous one(01:00:00:12) in line 4 (@)"},
      {"cube later line backwards", true, "01:00:00:12 9420\n01:00:00:20 9420\n01:00:00:15 9420\n",
       "Line21 info : timecode(01:00:00:15) is smaller than previous one(01:00:00:20) in line 5 (@)"},
      {"cube illegal word", true, "01:00:00:10 9420\n01:00:00:11 12:34\n",
       "Line21 info : line 4 has illegal word(12:34) (@)"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("captions.txt");
    filetest::WriteAll(path, (c.cube ? kCubeHead : kTextHead) + c.body);
    // Both readers run through the base class pointer, so one loop covers them with the same
    // calls.
    std::unique_ptr<CClosedCaption> reader(c.cube ? new CCCubeCC() : new CClosedCaption());
    ASSERT_EQ(reader->Open(MString::FromUtf8(path).c_str(), "r", kFrameType30), 0) << c.what;
    const char16_t* problem = reader->CheckLine21Info();
    std::string expected = c.problem;
    // The path is known only once the temporary folder exists, so the table holds a placeholder
    // that is filled in here.
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    // No problem is reported as null, which is mapped to the empty string that the increasing
    // cases expect.
    EXPECT_EQ(problem ? MString(problem).ToUtf8() : std::string(), expected) << c.what;
    // Opened again from the start.
    ASSERT_NE(reader->PendingTime(), nullptr) << c.what;
  }
  CClosedCaption closed;
  // The brackets hold the path, which is empty for a reader that was never given a file.
  EXPECT_EQ(MString(closed.CheckLine21Info()).ToUtf8(), "Fail to open ()");
}

TEST(CaptionCube, WordsAndLinesOneFrameApart) {
  // A leading 0x or 0X is allowed before hex digits but not before a colon. The kind goes by the
  // look of the word and does not prove a valid time: "12:34" and even "Cap:" count as timecodes.
  // "9x20" is merely some other word, while "94x0", with two hex digits ahead of its x, is
  // illegal.
  for (const auto& [word, kind] :
       std::vector<std::pair<std::string, CCCubeCC::WordKind>>{{"9420", CCCubeCC::kHexWord},
                                                               {"0x9420", CCCubeCC::kHexWord},
                                                               {"0X94", CCCubeCC::kHexWord},
                                                               {"01:00:00:10", CCCubeCC::kTimecodeWord},
                                                               {"12:34", CCCubeCC::kTimecodeWord},
                                                               {"0x12:34", CCCubeCC::kIllegalWord},
                                                               {"9x20", CCCubeCC::kOtherWord},
                                                               {"94x0", CCCubeCC::kIllegalWord},
                                                               {"Copyright", CCCubeCC::kOtherWord},
                                                               {"Cap:", CCCubeCC::kTimecodeWord}}) {
    EXPECT_EQ(CCCubeCC::ClassifyWord(word), kind) << word;
  }
  TempFolder folder;
  const std::string path = folder.File("cube.txt");
  // Frames 10, 11 and 12 follow one another, so their words join into one line of 6 bytes under
  // the time of the first. The remark between them is skipped and does not break the run. Frame 15
  // leaves a gap and starts a second line.
  filetest::WriteAll(path, std::string(kCubeHead) +
                               "01:00:00:10 0x9420\n01:00:00:11 9420\nsome remark\n01:00:00:12 942f\n"
                               "01:00:00:15 0x2020\n");
  const MString wide = MString::FromUtf8(path);
  EXPECT_EQ(UQuillmarkFileType::GetFileType(wide.c_str()), kFileTypeCaptionVbr);
  CCCubeCC reader;
  ASSERT_EQ(reader.Open(wide.c_str(), "r", kFrameType30), 0);
  const std::vector<Line> lines = ReadAll(reader);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].time, "01:00:00:10");
  EXPECT_EQ(lines[0].bytes, 6);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"9420", "9420", "942f"}));
  EXPECT_EQ(lines[1].time, "01:00:00:15");
  // The 0x prefix is removed from the stored word, as it was from the first word of the joined
  // line.
  EXPECT_EQ(lines[1].words, (std::vector<std::string>{"2020"}));

  // Only a file the detector calls a C-Cube file is read.
  const std::string other = folder.File("other.txt");
  filetest::WriteAll(other, std::string(kTextHead) + "01:00:00:00 9420\n");
  // The base reader accepts a file with this same head and line, so it is the file kind that makes
  // the open fail here.
  EXPECT_EQ(reader.Open(MString::FromUtf8(other).c_str(), "r", kFrameType30), -1);
}

// Noise, an over-long token and over-long lines: refused, and read without
// leaving any buffer (the sanitizer build watches).
TEST(CaptionHostile, NoiseAndOverlongInputAreRefused) {
  // The fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise;
  for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
  // The letter a is a hex digit, so this token is wrong by its length alone; the line below is
  // wrong in its letters too, as g is not a hex digit.
  const std::string longToken(100000, 'a');
  const std::string longLine = "01:00:00:10 " + std::string(5000, 'g') + "\n";
  struct Case {
    const char* what;
    bool cube;
    std::string text;
  };
  // Most texts begin with a proper head, so that the reader gets as far as the bad part. In the
  // long head case the name itself runs on without a break and no timecode follows.
  const Case cases[] = {
      {"text noise", false, "Quillmark_TXL V1.0 " + noise},
      {"text long token", false, std::string(kTextHead) + "01:00:00:00 " + longToken + "\n"},
      {"text long head", false, "Quillmark_TXL" + longToken},
      {"cube noise", true, std::string(kCubeHead) + "01:00:00:10 9420\n" + noise},
      {"cube long line", true, std::string(kCubeHead) + longLine},
      {"cube long timecode", true,
       std::string(kCubeHead) + "01:00:00:10 9420\n" + std::string(3000, ':') + " 94\n"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("hostile.txt");
    filetest::WriteAll(path, c.text);
    std::unique_ptr<CClosedCaption> reader(c.cube ? new CCCubeCC() : new CClosedCaption());
    const MString wide = MString::FromUtf8(path);
    // Either outcome counts as a refusal: Open may fail at once, but a reader that does open must
    // then report a problem from its check.
    if (reader->Open(wide.c_str(), "r", kFrameType30) != 0) continue;
    EXPECT_NE(reader->CheckLine21Info(), nullptr) << c.what;
  }
}

}  // namespace
