// The three subtitle list readers over hand-written lists: format 2's
// header and body, its header-only list read back, format 3's blocks (their
// RTF files read back by unrtf), the subtitling house's record lines, the
// first record's image (pictures made by ffmpeg), names that leave the
// list's folder, and every list read again as UTF-16 (made by iconv).
#include "SubtitleFormat2File.h"
#include "SubtitleFormat3File.h"
#include "SubtitleVideoTronFile.h"

#include "OutsideJudge.h"
#include "SubtitleTestFolder.h"
#include "dmTestProject.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The three flags are worked out once, as the test program starts. A test that needs one of the
// tools hands its flag to QM_REQUIRE_JUDGE before the tool is first called.
const bool kReadersHaveIconv = qm::test::JudgeProgramPresent("/usr/bin/iconv");
const bool kReadersHaveUnrtf = qm::test::JudgeProgramPresent("/usr/bin/unrtf");
const bool kReadersHaveFfmpeg = qm::test::JudgeProgramPresent("/usr/bin/ffmpeg");

// The test folder, and lists written into it as UTF-16LE after an FF FE
// mark, made by iconv.
struct ReaderFolder : subtitletest::TestFolder {
  // The UTF-8 text stays beside the list as name.utf8. The result is the path of the UTF-16 list,
  // or an empty string when the shell command fails.
  std::string WriteUtf16(const std::string& name, const std::string& text) const {
    const std::string source = Write(name + ".utf8", text);
    const std::string file = path + "/" + name;
    // The order of the two redirections matters: > starts a new file with the two mark bytes
    // (octal 377 376 is FF FE), then >> appends the converted text. The encoding name UTF-16LE
    // makes iconv write no mark of its own, so the file has exactly one. The paths stand in single
    // quotes, so a name may hold blanks but no single quote.
    const std::string command = "printf '\\377\\376' > '" + file +
                                "' && /usr/bin/iconv -f UTF-8 -t UTF-16LE '" + source + "' >> '" + file + "'";
    return std::system(command.c_str()) == 0 ? file : std::string();
  }
  MString Wide() const { return MString::FromUtf8(path); }
};

std::string TimeOf(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// What a test compares of a record.
std::string RecordSummary(MSubPic& r) {
  const MSubPicDisplay& d = r.GetDisplay();
  // The summary is one string, so a failing comparison shows the whole record at once. A picture
  // record reads like "00:00:01:00-00:00:02:00 stop [s01.bmp] c2341 k15,15,15,0", and "stop" is
  // left out when the record has no display stop.
  std::ostringstream s;
  s << TimeOf(r.GetStartTime()) << "-" << TimeOf(r.GetEndTime()) << (r.GetDisplayStop() ? " stop" : "")
    << " [" << r.GetFileName().ToUtf8() << "]";
  // The colours are run together, so 2 3 4 1 gives c2341, which stays clear while each has one
  // digit. Contrasts go up to 15 in these lists and are parted by commas. The casts make the
  // stream print numbers, where a byte-sized field would come out as a character.
  s << " c" << int(d.colors[0]) << int(d.colors[1]) << int(d.colors[2]) << int(d.colors[3]);
  s << " k" << int(d.contrasts[0]) << "," << int(d.contrasts[1]) << "," << int(d.contrasts[2]) << ","
    << int(d.contrasts[3]);
  // The text settings are asked for on text records alone; the summary of a picture record ends
  // with its contrasts.
  if (r.GetKind() == MSubPic::kKindText) {
    MSubPicText& t = r.GetText();
    bool bold = false, italic = false, underline = false;
    t.GetFontStyle(bold, italic, underline);
    // A null font name is printed as empty. The three style flags print as digits in the order
    // bold, italic, underline, so 010 means italic.
    s << " text " << MString(t.GetFontName() ? t.GetFontName() : u"").ToUtf8() << " " << bold << italic
      << underline << " a" << int(t.GetParagraphTextAlignmentType()) << " area(" << d.x1 << " " << d.y1 << " "
      << d.x2 << " " << d.y2 << ") pixel(" << d.top << " " << d.bottom << ") " << d.imageWidth << "x"
      << d.imageHeight;
    // GetHead and GetNext walk with a position the list itself keeps, so nothing else may walk the
    // same list inside this loop. The bars around each line make an empty line visible as "||".
    for (MString* line = t.GetLines().GetHead(); line; line = t.GetLines().GetNext())
      s << " |" << line->ToUtf8() << "|";
  }
  return s.str();
}

std::vector<std::string> RecordSummaries(CSubtitleTextFile& reader) {
  std::vector<std::string> out;
  MSubPicList* list = reader.GetRecordList();
  // A reader without a record list gives an empty vector instead of a crash, so the comparison in
  // the test fails with a readable difference.
  for (int i = 0; list && i < list->GetSize(); ++i) out.push_back(RecordSummary(*list->GetAt(i)));
  return out;
}

// A reader of the list made from the text, its folder the test folder,
// run through Reread; with utf16 the list is written as UTF-16 first.
std::unique_ptr<CSubtitleTextFile> ReadList(const ReaderFolder& folder, const std::string& name,
                                            const std::string& text, bool utf16,
                                            int32_t frameType = kFrameType30, bool* result = nullptr) {
  // If the UTF-16 conversion fails, the path is empty, and that empty path is what Create
  // receives.
  const std::string path = utf16 ? folder.WriteUtf16(name, text) : folder.Write(name, text);
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
  // The caller gets null here and its result flag keeps the value it had, so tests check the
  // pointer or set the flag beforehand.
  if (!reader) return reader;
  // Folder and frame type have to be in the template before Reread, because the records take them
  // from there: file names are resolved in that folder and frame numbers are limited by that rate.
  reader->GetTemplate().SetDirectory(folder.Wide());
  reader->GetTemplate().SetFrameType(frameType);
  const bool read = reader->Reread();
  // A failed read still returns the reader, which lets a test look at the records that were read
  // before the failure.
  if (result) *result = read;
  return reader;
}

// The list mixes "\n" and "\r\n" endings, tabs and blanks, and keys with and without "=". The
// refused name stands on the 17th line, blank and comment lines counted, and the test below
// expects that number in the message, so a line added or removed above it changes the expected
// text.
const char kFormat2List[] =
    "# a format 2 list\n"
    "st_format 2\n"
    "Subtitle english_subs\n"
    "Color = (2, 3, 4, 1)\n"
    "Contrast (15 15 15 0)\n"
    "Display_Start NON_FORCED\n"
    "SP_NUMBER\tSTART_TIME\tEND_TIME\tFILE_NAME\r\n"
    "1 00:00:01:00 00:00:02:00 s01.bmp\n"
    "2 00:00:02:00 00:00:03:00 s02.bmp\n"
    "\n"
    "3 00:01:00:00 - name with blanks.bmp  \r\n"
    "4 00:01:10:00 00:01:11:00\n"
    "  Pixel_Area (0 59)\n"
    "Color (5 6 7 8)\n"
    "Directory = sub\n"
    "5 00:02:00;10 00:02:01:00 s05.bmp\n"
    "6 00:03:00:00 00:03:01:00 ../escape.bmp\n";

}  // namespace

TEST(SubtitleFormat2, HeaderKeysInEverySpelling) {
  ReaderFolder folder;
  // The empty first row shows the defaults, colours 1 1 1 1 and no forced start. The last row
  // gives two colours instead of four, and the defaults are expected to stay whole, with no
  // half-taken 2 3 1 1.
  const struct {
    const char* header;
    const char* colors;
    bool forced;
  } rows[] = {
      {"", "1111", false},
      {"Color = (2, 3, 4, 1)\n", "2341", false},
      {"Color (2 3 4 1)\n", "2341", false},
      {"color (2 3 4 1)\nDisplay_Start = FORCED\n", "2341", true},
      {"COLOR=(2,3,4,1)\nDisplay_Start Forced\n", "2341", true},
      {"Color (2 3)\n", "1111", false},
  };
  int n = 0;
  for (const auto& row : rows) {
    // The counter gives each row a file of its own, h0.sst, h1.sst and so on, so no row reads what
    // another has written.
    const std::string path = folder.Write("h" + std::to_string(n++) + ".sst",
                                          std::string("st_format 2\n") + row.header + "SP_NUMBER\n");
    std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
    // The cast yields null both when no reader was made and when it is of another class, so this
    // one check covers both.
    ASSERT_NE(dynamic_cast<CSubtitleFormat2File*>(reader.get()), nullptr) << row.header;
    ASSERT_TRUE(reader->ReadHeader()) << row.header;
    const MSubPicDisplay& d = reader->GetTemplate().GetDisplay();
    const std::string colors = std::to_string(d.colors[0]) + std::to_string(d.colors[1]) +
                               std::to_string(d.colors[2]) + std::to_string(d.colors[3]);
    EXPECT_EQ(colors, row.colors) << row.header;
    EXPECT_EQ(d.forcedStart, row.forced) << row.header;
    // The default contrasts are 5 each, so the first and last add up to 10; a colour line must not
    // change them.
    EXPECT_EQ(d.contrasts[0] + d.contrasts[3], 10) << row.header;
    // None of the rows has a Subtitle key, so the name is the default one.
    EXPECT_EQ(reader->GetName().ToUtf8(), "def_subtitle");
  }

  // Every key, the rule lines and the list's name.
  const std::string path = folder.Write("all.sst",
                                        "st_format 2\n"
                                        "Directory = /data/my subs  \n"
                                        "Subtitle = english\n"
                                        "Display_Area (0, 420, 719, 479)\n"
                                        "Pixel_Area = (0 59)\n"
                                        "E2 ( 10 20 30   = < > )\n"
                                        "bg(1,2,3 X X X)\n"
                                        "SP_NUMBER\n"
                                        "Color (9 9 9 9)\n");
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->ReadHeader());
  MSubPic& t = reader->GetTemplate();
  // The blanks at the end of the Directory line are cut off, while the blank inside the name
  // stays.
  EXPECT_EQ(t.GetDirectory().ToUtf8(), "/data/my subs");
  EXPECT_EQ(reader->GetName().ToUtf8(), "english");
  const MSubPicDisplay& d = t.GetDisplay();
  EXPECT_EQ((std::array<int, 6>{d.x1, d.y1, d.x2, d.y2, d.top, d.bottom}),
            (std::array<int, 6>{0, 420, 719, 479, 0, 59}));
  EXPECT_EQ(d.colors[0], 1);  // the body's Color line is not header
  MString rule;
  // The rules are compared through FormatRule, which writes one fixed spelling. That is why
  // "bg(1,2,3 X X X)" is expected back with a capital key and its own spacing.
  t.GetConversionRules().FormatRule(CConversionRules::kEmphasis2, rule);
  EXPECT_EQ(rule.ToUtf8(), "E2 ( 10 20 30   = < > )");
  t.GetConversionRules().FormatRule(CConversionRules::kBackground, rule);
  EXPECT_EQ(rule.ToUtf8(), "BG ( 1 2 3   X X X )");

  // Without an "SP_NUMBER" line: no header, the body at the end, no record.
  bool read = false;
  reader = ReadList(folder, "none.sst", "st_format 2\nColor (2 3 4 1)\n1 00:00:01:00 00:00:02:00 a.bmp\n",
                    false, kFrameType30, &read);
  ASSERT_NE(reader, nullptr);
  // Finding no record does not count as a failed read: Reread returns true, while ReadHeader on
  // the same list returns false.
  EXPECT_TRUE(read);
  EXPECT_FALSE(reader->ReadHeader());
  EXPECT_EQ(reader->GetRecordCount(), 0);
}

TEST(SubtitleFormat2, BodyLinesRecordsAndUtf16Twins) {
  QM_REQUIRE_JUDGE(kReadersHaveIconv, "iconv");
  ReaderFolder folder;
  // The 8-bit pass comes first and leaves its records here; the UTF-16 pass then has to give the
  // same strings.
  std::vector<std::string> eightBit;
  for (bool utf16 : {false, true}) {
    std::unique_ptr<CSubtitleTextFile> reader =
        ReadList(folder, utf16 ? "w.sst" : "b.sst", kFormat2List, utf16);
    ASSERT_NE(reader, nullptr) << utf16;
    EXPECT_EQ(reader->GetKind(), kSubtitleFormat2);
    // Read a second time, after the header has set the template again.
    dmMessageCapture capture;
    // The body ends with Color (5 6 7 8) in force. Reading the header again brings back 2 3 4 1,
    // which records 1 to 3 are expected to carry on this second read as well.
    ASSERT_TRUE(reader->ReadHeader());
    ASSERT_TRUE(reader->Reread());
    // Record 3 has "-" as its end, so it ends at its own start and has no stop; its name keeps the
    // inner blanks and loses the ones at the end. Record 5 writes its frames after ";" and still
    // gives frame 10.
    const std::vector<std::string> records = RecordSummaries(*reader);
    // Record 1 touches record 2 and loses its stop; the three-field line
    // and the Pixel_Area line are no records; the body's Color and
    // Directory lines hold from record 5 on; a name that leaves the folder
    // is refused, naming its line.
    EXPECT_EQ(records, (std::vector<std::string>{
                           "00:00:01:00-00:00:02:00 [s01.bmp] c2341 k15,15,15,0",
                           "00:00:02:00-00:00:03:00 stop [s02.bmp] c2341 k15,15,15,0",
                           "00:01:00:00-00:01:00:00 [name with blanks.bmp] c2341 k15,15,15,0",
                           "00:02:00:10-00:02:01:00 stop [s05.bmp] c5678 k15,15,15,0",
                       }));
    EXPECT_EQ(reader->GetRecordCount(), 4);
    EXPECT_EQ(reader->GetName().ToUtf8(), "english_subs");
    // Index 3 counts from 0 and is the record numbered 5 in the list. The body's Directory line
    // replaces the folder set by ReadList, so the path starts with "sub" and not with the test
    // folder.
    EXPECT_EQ(reader->GetRecordList()->GetAt(3)->GetPath().ToUtf8(), "sub/s05.bmp");
    const std::string list = folder.path + (utf16 ? "/w.sst" : "/b.sst");
    // The capture starts after ReadList has already read the list once, so the one message comes
    // from the second read alone.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text,
              list + "(17): The file name leaves the subtitle folder.[../escape.bmp]");
    if (utf16) {
      EXPECT_EQ(records, eightBit);
    } else {
      eightBit = records;
    }
  }
}

TEST(SubtitleFormat2, HeaderOnlyListReadsBackToTheSameSettings) {
  ReaderFolder folder;
  // The shortest list that Create takes as format 2 and that has a complete header. Its reader
  // serves as the writer; the settings are put into its template by hand.
  const std::string source = folder.Write("source.sst", "st_format 2\nSP_NUMBER\n");
  std::unique_ptr<CSubtitleTextFile> writer = CSubtitleTextFile::Create(MString::FromUtf8(source));
  ASSERT_NE(writer, nullptr);
  MSubPic& t = writer->GetTemplate();
  MSubPicDisplay& d = t.GetDisplay();
  d.forcedStart = true;
  // The four values of each row differ, so two entries swapped on the way out or back would show.
  // The colour 16 also takes two digits.
  const uint8_t colors[4] = {2, 3, 4, 16};
  const uint8_t contrasts[4] = {15, 14, 0, 7};
  for (int i = 0; i < 4; ++i) {
    d.colors[i] = colors[i];
    d.contrasts[i] = contrasts[i];
  }
  // The size alone gives both areas. On a 720 by 480 frame the picture is centred, (720 - 700) / 2
  // = 10 to 709, and stands on the last line, 479 - 60 + 1 = 420 to 479; the pixel lines are 0 to
  // 59.
  d.SetImageSize(700, 60, kFrameType30);
  t.GetConversionRules().ParseRule(u"PA ( 1 2 3 = < > )", false);
  const std::string out = folder.path + "/skeleton.sst";
  ASSERT_TRUE(writer->WriteSkeleton(MString::FromUtf8(out), false));

  // The file is opened as binary, so that the "\r\n" endings reach the comparison unchanged on any
  // platform.
  std::ifstream in(out, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Of the four rules just PA was set; the other three show their defaults. The SP_NUMBER line at
  // the end is needed for reading back, since ReadHeader fails on a format 2 list without it.
  EXPECT_EQ(bytes.str(),
            "st_format 2\r\n"
            "\tDisplay_Start = FORCED\r\n"
            "\tColor = (2 3 4 16)\r\n"
            "\tContrast = (15 14 0 7)\r\n"
            "Pixel_Area (0 59)\r\n"
            "Display_Area (10 420 709 479)\r\n"
            "E2 ( 0 0 128   & X & )\r\n"
            "E1 ( 128 0 0   & X & )\r\n"
            "PA ( 1 2 3   = < > )\r\n"
            "BG ( 128 255 128   & X & )\r\n" +
                std::string(52, '#') + "\r\nSP_NUMBER\t\tSTART_TIME\t\tEND_TIME\tFILE_NAME\r\n");

  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(out));
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->ReadHeader());
  // The second reader knows nothing but the written file, so equal settings here mean that the
  // text carried them.
  const MSubPicDisplay& r = reader->GetTemplate().GetDisplay();
  EXPECT_EQ(r.forcedStart, d.forcedStart);
  EXPECT_EQ(std::vector<int>(r.colors, r.colors + 4), std::vector<int>(d.colors, d.colors + 4));
  EXPECT_EQ(std::vector<int>(r.contrasts, r.contrasts + 4), std::vector<int>(d.contrasts, d.contrasts + 4));
  EXPECT_EQ((std::array<int, 6>{r.x1, r.y1, r.x2, r.y2, r.top, r.bottom}),
            (std::array<int, 6>{d.x1, d.y1, d.x2, d.y2, d.top, d.bottom}));
  // Comparing the formatted text covers colour numbers and signs of each rule in one step, the
  // three defaults included.
  for (int code = 0; code < CConversionRules::kRuleCount; ++code) {
    MString a, b;
    t.GetConversionRules().FormatRule(code, a);
    reader->GetTemplate().GetConversionRules().FormatRule(code, b);
    EXPECT_EQ(a.ToUtf8(), b.ToUtf8());
  }

  // Once records are read, nothing is written.
  ASSERT_TRUE(reader->Reread());
  std::unique_ptr<CSubtitleTextFile> withRecords =
      ReadList(folder, "records.sst", "st_format 2\nSP_NUMBER\n1 00:00:01:00 - a.bmp\n", false);
  ASSERT_EQ(withRecords->GetRecordCount(), 1);
  // A list that has records is not an error for WriteSkeleton: it returns true and writes no file.
  // The return value alone therefore does not tell whether a file exists.
  EXPECT_TRUE(withRecords->WriteSkeleton(MString::FromUtf8(folder.path + "/not.sst"), false));
  EXPECT_FALSE(fs::exists(folder.path + "/not.sst"));
  // This writer has no records, so it does try to write, and the missing folder makes it return
  // false.
  EXPECT_FALSE(writer->WriteSkeleton(MString::FromUtf8(folder.path + "/no folder/x.sst"), false));

  // Format 3's header-only list is its one line.
  std::unique_ptr<CSubtitleTextFile> three =
      CSubtitleTextFile::Create(MString::FromUtf8(folder.Write("three.sst", "st_format 3\n")));
  ASSERT_NE(three, nullptr);
  ASSERT_TRUE(three->WriteSkeleton(MString::FromUtf8(folder.path + "/three-out.sst"), false));
  std::ifstream threeIn(folder.path + "/three-out.sst", std::ios::binary);
  std::stringstream threeBytes;
  threeBytes << threeIn.rdbuf();
  EXPECT_EQ(threeBytes.str(), "st_format 3\r\n");
}

TEST(SubtitleListReaders, TheFirstRecordsImageIsTestedAndMeasured) {
  QM_REQUIRE_JUDGE(kReadersHaveFfmpeg, "ffmpeg");
  ReaderFolder folder;
  // One white frame of 700 by 60 is stored as a 24-bit bitmap. The command's output is not looked
  // at; the check for the file below shows whether it worked.
  subtitletest::CommandOutput(
      "/usr/bin/ffmpeg -v error -y -f lavfi -i color=c=white:s=700x60 -frames:v 1 -pix_fmt bgr24 '" +
      folder.path + "/first.bmp' 2>&1");
  ASSERT_TRUE(fs::exists(folder.path + "/first.bmp"));
  folder.Write("broken.bmp", "not a picture");
  // In f2.sst a comment and a Color line stand before the first record and have to be passed over.
  // In evc.sst the missing picture is named above the "NO." line, where lines are not records, so
  // it must not be looked for. A file that is absent and a file that is no picture give different
  // messages, and a list without records fails with no message.
  const struct {
    const char* name;
    std::string text;
    bool ok;
    std::string message;
  } rows[] = {
      {"f2.sst", "st_format 2\nSP_NUMBER\n# first\nColor (2 3 4 1)\n1 00:00:01:00 - first.bmp\n", true, ""},
      {"evc.sst", "EVC\n1 0 0 1 0 0 missing.bmp\nNO. START END\n1 0 0 1 0 0 first.bmp\n", true, ""},
      {"missing.sst", "st_format 2\nSP_NUMBER\n1 00:00:01:00 - missing.bmp\n", false,
       "Can't find first sub-picture image file.[" + folder.path + "/missing.bmp]"},
      {"broken.sst", "EVC\nno.\n1 0 0 1 0 0 broken.bmp\n", false,
       "Can't open first sub-picture image file.[" + folder.path + "/broken.bmp]"},
      {"empty.sst", "st_format 2\nSP_NUMBER\n# nothing\n", false, ""},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CSubtitleTextFile> reader =
        CSubtitleTextFile::Create(MString::FromUtf8(folder.Write(row.name, row.text)));
    ASSERT_NE(reader, nullptr) << row.name;
    // The picture names in the lists are bare, so the folder has to be set before the check looks
    // for the file.
    reader->GetTemplate().SetDirectory(folder.Wide());
    dmMessageCapture capture;
    // The check runs on a fresh reader, without Reread before it, so it has to find the first
    // record by itself.
    EXPECT_EQ(reader->CheckFirstRecord(), row.ok) << row.name;
    if (row.ok) {
      // On success the picture's measured size is left in the template, where the lists themselves
      // give no size.
      EXPECT_EQ(reader->GetTemplate().GetDisplay().imageWidth, 700) << row.name;
      EXPECT_EQ(reader->GetTemplate().GetDisplay().imageHeight, 60) << row.name;
    }
    ASSERT_EQ(capture.messages.size(), row.message.empty() ? 0u : 1u) << row.name;
    if (!row.message.empty()) {
      EXPECT_EQ(capture.messages[0].text, row.message);
    }
  }
  // Format 3: the full frame of the template's standard.
  std::unique_ptr<CSubtitleTextFile> three =
      CSubtitleTextFile::Create(MString::FromUtf8(folder.Write("three.sst", "st_format 3\n")));
  ASSERT_NE(three, nullptr);
  // A format 3 list holds no picture to measure. The size follows from the frame type: 25 frames a
  // second gives 720 by 576.
  three->GetTemplate().SetFrameType(kFrameType25);
  EXPECT_TRUE(three->CheckFirstRecord());
  EXPECT_EQ(three->GetTemplate().GetDisplay().imageWidth, 720);
  EXPECT_EQ(three->GetTemplate().GetDisplay().imageHeight, 576);
}

TEST(SubtitleVideoTron, RecordLinesOfFourteenAndSevenWords) {
  QM_REQUIRE_JUDGE(kReadersHaveIconv, "iconv");
  ReaderFolder folder;
  // A long record has 14 words: number, four for the start, four for the end, four more, and the
  // name. A short one has 7 and no end. Records 3 and 4 have 13 and 15 words and are dropped, and
  // so is record 5, whose name with a blank splits into a 15th word. The record above the "no."
  // line is ignored.
  const std::string list =
      "EVC house list\n"
      "9 0 0 1 0 0 0 2 0 0 0 0 0 before.bmp\n"
      "  no. start end file\n"
      "1 0 0 10 0 0 0 12 15 0 0 0 0 sub0001.bmp\n"
      "2 0 0 13 0 0 sub0002.bmp\n"
      "3 0 0 14 0 0 0 15 0 0 0 0 thirteen.bmp\n"
      "4 0 0 16 0 0 0 17 0 0 0 0 0 0 fifteen.bmp\n"
      "5 0 0 18 0 0 0 19 0 0 0 0 0 with blank.bmp\n"
      "Color (5 6 7 8)\n"
      "6\t1\t75\t99\t40\t1 80 0 35 0 0 0 0 held.bmp\n";
  std::vector<std::string> eightBit;
  for (bool utf16 : {false, true}) {
    std::unique_ptr<CSubtitleTextFile> reader = ReadList(folder, utf16 ? "w.sst" : "b.sst", list, utf16);
    ASSERT_NE(dynamic_cast<CSubtitleVideoTronFile*>(reader.get()), nullptr);
    // The start 1 75 99 40 is held at 01:59:59:29. The end 1 80 0 35 would be held at 01:59:00:29,
    // which lies before that start, and the record is expected to end at its start time while
    // keeping its stop. The Color line above it gives c5678, while the records before it keep the
    // default.
    const std::vector<std::string> records = RecordSummaries(*reader);
    // Minutes and seconds past 59 are held at 59, frames at the rate's last.
    EXPECT_EQ(records, (std::vector<std::string>{
                           "00:00:10:00-00:00:12:15 stop [sub0001.bmp] c1111 k5,5,5,5",
                           "00:00:13:00-00:00:13:00 [sub0002.bmp] c1111 k5,5,5,5",
                           "01:59:59:29-01:59:59:29 stop [held.bmp] c5678 k5,5,5,5",
                       }));
    if (utf16) {
      EXPECT_EQ(records, eightBit);
    } else {
      eightBit = records;
    }
  }
  // At 25 frames a second the frames are held at 24.
  std::unique_ptr<CSubtitleTextFile> pal =
      ReadList(folder, "pal.sst", "EVC\nNO.\n1 0 0 1 30 0 0 2 0 0 0 0 0 a.bmp\n", false, kFrameType25);
  ASSERT_EQ(pal->GetRecordCount(), 1);
  // Frame 30 comes back as 24, the last one at this rate. The time is printed with ";" before the
  // frames here, where the lists at 30 show ":".
  EXPECT_EQ(TimeOf(pal->GetRecordList()->GetAt(0)->GetStartTime()), "00:00:01;24");

  // No "NO." line: no record.
  std::unique_ptr<CSubtitleTextFile> none =
      ReadList(folder, "none.sst", "EVC\n1 0 0 10 0 0 0 12 15 0 0 0 0 sub0001.bmp\n", false);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetRecordCount(), 0);
  // Unlike format 2, a missing start line does not make ReadHeader fail for this list.
  EXPECT_TRUE(none->ReadHeader());
  // The house's list has no header-only form, so the call returns false even though there are no
  // records.
  EXPECT_FALSE(none->WriteSkeleton(MString::FromUtf8(folder.path + "/x.sst"), false));
}

TEST(SubtitleFormat3, BlocksInheritTheirKeysAndWriteTheirRtf) {
  QM_REQUIRE_JUDGE(kReadersHaveIconv, "iconv");
  QM_REQUIRE_JUDGE(kReadersHaveUnrtf, "unrtf");
  ReaderFolder folder;
  // The block above the "st_format 3" line must leave no trace, and neither must the words after a
  // closing brace or between blocks. The second block has no font name, text area, colour or
  // bitmap name and takes them from the first. The third ends with the file instead of a brace and
  // still has to become a record.
  const std::string list =
      "{\n"
      "  Text = \"never read\"\n"
      "}\n"
      "st_format 3\n"
      "{ first\n"
      "  StartTime = 00:00:01:00\n"
      "  EndTime = 00:00:02:00\n"
      "  FontName = \"DejaVu Sans\"\n"
      "  FontStyle = NORMAL BOLD\n"
      "  TextAlignmentType = Center\n"
      "  TextAreaRect = (40 0 800 470)\n"
      "  Color = (2 3 4 1)\n"
      "  RtfTextFile = \"one.rtf\"\n"
      "  BitmapOutFile = \"one.bmp\"\n"
      "  Text = \"Hello,  world\"\n"
      "  # a comment\n"
      "  Text = \"say \"hi\" twice\"\n"
      "} trailing words\n"
      "between blocks\n"
      "{\n"
      "  StartTime = 00:00:03:00\n"
      "  EndTime = -\n"
      "  FontStyle = bold ITALIC\n"
      "  TextAlignmentType = MIDDLE\n"
      "  RtfTextFile = \"two.rtf\"\n"
      "  Text = no quotes\n"
      "  Text = \"second\"\n"
      "}\n"
      "{\n"
      "  StartTime = 00:00:04:00\n"
      "  EndTime = 00:00:05:00\n"
      "  FontStyle = bold\n"
      "  TextAlignmentType = justified\n"
      "  BitmapImageSizeType = FULL_SCREEN\n"
      "  RtfTextFile = \"three.rtf\"\n"
      "  Text = \"last\"\n";  // never closed
  std::vector<std::string> eightBit;
  for (bool utf16 : {false, true}) {
    std::unique_ptr<CSubtitleTextFile> reader = ReadList(folder, utf16 ? "w.sst" : "b.sst", list, utf16);
    ASSERT_NE(dynamic_cast<CSubtitleFormat3File*>(reader.get()), nullptr);
    EXPECT_EQ(reader->GetKind(), kSubtitleFormat3);
    const std::vector<std::string> records = RecordSummaries(*reader);
    EXPECT_EQ(
        records,
        (std::vector<std::string>{
            "00:00:01:00-00:00:02:00 stop [one.bmp] c2341 k5,5,5,5 text DejaVu Sans 000 a1 area(40 2 719 "
            "470) "
            "pixel(0 468) 680x469 |Hello,  world| |say hi twice|",
            "00:00:03:00-00:00:03:00 [one.bmp] c2341 k5,5,5,5 text DejaVu Sans 010 a0 area(40 2 719 470) "
            "pixel(0 468) 680x469 || |second|",
            "00:00:04:00-00:00:05:00 stop [one.bmp] c2341 k5,5,5,5 text DejaVu Sans 000 a3 area(0 2 719 479) "
            "pixel(2 479) 720x480 |last|",
        }));
    if (utf16) {
      EXPECT_EQ(records, eightBit);
    } else {
      eightBit = records;
    }
    // Each record's RTF file, read by unrtf, gives back its text lines
    // (unrtf shows a run of blanks as one; the file keeps both).
    const std::string texts[3] = {"Hello, world\nsay hi twice", "\nsecond", "last"};
    const char* files[3] = {"one.rtf", "two.rtf", "three.rtf"};
    for (int i = 0; i < 3; ++i) {
      const std::string rtf = folder.path + "/" + files[i];
      EXPECT_EQ(reader->GetRecordList()->GetAt(i)->GetText().GetRtfPath().ToUtf8(), rtf);
      // What unrtf says on its error output is thrown away, so it cannot get between the text
      // lines.
      const std::string text = subtitletest::CommandOutput("/usr/bin/unrtf --text '" + rtf + "' 2>/dev/null");
      // The text is searched for and not compared whole, because unrtf prints lines of its own
      // around it.
      EXPECT_NE(text.find(texts[i]), std::string::npos) << files[i] << ":\n" << text;
    }
    // The raw file is read as well, since the doubled blank in "Hello,  world" is lost in what
    // unrtf shows.
    std::ifstream in(folder.path + "/one.rtf", std::ios::binary);
    std::stringstream rtf;
    rtf << in.rdbuf();
    EXPECT_NE(rtf.str().find("Hello,  world"), std::string::npos) << rtf.str();
  }
}

TEST(SubtitleFormat3, ImageSizesDefaultsAndFailingBlocks) {
  ReaderFolder folder;
  // Most blocks below have no Text line and so name an RTF file that has to exist already; this
  // one stands ready for them.
  folder.Write("given.rtf", "{\\rtf1 given}");
  // Full screen in a PAL list.
  std::unique_ptr<CSubtitleTextFile> pal =
      ReadList(folder, "pal.sst",
               "st_format 3\n{\nBitmapImageSizeType = full_screen_please\nRtfTextFile = \"given.rtf\"\n}\n",
               false, kFrameType25);
  ASSERT_EQ(pal->GetRecordCount(), 1);
  const MSubPicDisplay& p = pal->GetRecordList()->GetAt(0)->GetDisplay();
  EXPECT_EQ((std::array<int, 8>{p.x1, p.y1, p.x2, p.y2, p.top, p.bottom, p.imageWidth, p.imageHeight}),
            (std::array<int, 8>{0, 2, 719, 574, 2, 574, 720, 576}));

  // Neither a size type nor a text area: the text area is the display area
  // the record already holds (the stream's subtitle object's).
  const std::string path = folder.Write("defaults.sst", "st_format 3\n{\nRtfTextFile = \"given.rtf\"\n}\n");
  // ReadList is not used here, because the display area has to be put into the template between
  // Create and Reread.
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
  ASSERT_NE(reader, nullptr);
  reader->GetTemplate().SetDirectory(folder.Wide());
  reader->GetTemplate().GetDisplay().SetImageSize(600, 100, kFrameType30);
  ASSERT_TRUE(reader->Reread());
  ASSERT_EQ(reader->GetRecordCount(), 1);
  MSubPic& record = *reader->GetRecordList()->GetAt(0);
  const MSubPicDisplay& d = record.GetDisplay();
  EXPECT_EQ((std::array<int, 8>{d.x1, d.y1, d.x2, d.y2, d.top, d.bottom, d.imageWidth, d.imageHeight}),
            (std::array<int, 8>{60, 380, 659, 479, 0, 99, 600, 100}));
  EXPECT_EQ(record.GetText().GetImageSizeKind(), MSubPicText::kImageSizeTextArea);
  EXPECT_EQ(record.GetKind(), MSubPic::kKindText);
  EXPECT_EQ(record.GetText().GetRtfPath().ToUtf8(), folder.path + "/given.rtf");

  // A failing block stops the reading; the records before it stay. A name
  // that leaves the folder is refused, and nothing outside it is touched.
  const std::string outside = folder.path + "-outside.rtf";
  // The unnamed stream closes at the end of this statement, so the word is in the file before any
  // list is read.
  std::ofstream(outside) << "keep";
  // Each list opens with a good block, so a count of 1 shows that the failing second block adds
  // nothing and takes nothing away. The "leaves.sst" block has a Text, which would overwrite the
  // outside file if its name were accepted. The last name uses backslashes: one folder down and
  // two up ends above the list's folder, and it is refused just like one with slashes.
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } rows[] = {
      {"norft.sst", "st_format 3\n{\nRtfTextFile = \"given.rtf\"\n}\n{\nRtfTextFile = \"gone.rtf\"\n}\n",
       "Can't find sub-picture rtf file.[" + folder.path + "/gone.rtf]"},
      {"leaves.sst",
       "st_format 3\n{\nRtfTextFile = \"given.rtf\"\n}\n{\nRtfTextFile = \"../" +
           fs::path(outside).filename().string() + "\"\nText = \"x\"\n}\n",
       "The file name leaves the subtitle folder.[../" + fs::path(outside).filename().string() + "]"},
      {"bitmap.sst",
       "st_format 3\n{\nRtfTextFile = \"given.rtf\"\n}\n{\nBitmapOutFile = \"a\\..\\..\\x.bmp\"\n}\n",
       "The file name leaves the subtitle folder.[a\\..\\..\\x.bmp]"},
  };
  for (const auto& row : rows) {
    dmMessageCapture capture;
    // The flag starts as true, so the false expected below can come from Reread alone.
    bool read = true;
    std::unique_ptr<CSubtitleTextFile> failing =
        ReadList(folder, row.name, row.text, false, kFrameType30, &read);
    ASSERT_NE(failing, nullptr) << row.name;
    EXPECT_FALSE(read) << row.name;
    EXPECT_EQ(failing->GetRecordCount(), 1) << row.name;
    ASSERT_EQ(capture.messages.size(), 1u) << row.name;
    EXPECT_EQ(capture.messages[0].text, row.message);
  }
  std::ifstream kept(outside);
  std::string keptText;
  // One word is enough, as the file holds just "keep"; any rewriting of it would change what is
  // read here.
  kept >> keptText;
  EXPECT_EQ(keptText, "keep");
  // The file is not inside the test folder, so it is removed here by name.
  fs::remove(outside);

  // A first block without any RTF file names an empty path.
  dmMessageCapture capture;
  bool read = true;
  std::unique_ptr<CSubtitleTextFile> empty =
      ReadList(folder, "empty.sst", "st_format 3\n{\nText = \"x\"\n}\n", false, kFrameType30, &read);
  EXPECT_FALSE(read);
  EXPECT_EQ(empty->GetRecordCount(), 0);
  ASSERT_FALSE(capture.messages.empty());
  // Just the last message is compared; the brackets are empty because neither this block nor an
  // earlier one named a file.
  EXPECT_EQ(capture.messages.back().text, "Can't find sub-picture rtf file.[]");

  // A list whose kind is format 2 reads no blocks.
  std::unique_ptr<CSubtitleTextFile> two =
      ReadList(folder, "two.sst", "st_format 2\n{\nRtfTextFile = \"given.rtf\"\n}\n", false);
  ASSERT_NE(dynamic_cast<CSubtitleFormat2File*>(two.get()), nullptr);
  // The braces mean nothing to the format 2 reader, and the list has no SP_NUMBER line after which
  // records could begin.
  EXPECT_EQ(two->GetRecordCount(), 0);
}
