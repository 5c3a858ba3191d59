// Subtitle lists: lines of 8-bit (Windows-1252) and UTF-16 files (made by
// iconv), the detection of a list's kind, the record list's display stop,
// the factory with a reader registered, and a reader's Reread run twice.
#include "SubtitleTextFile.h"

#include "OutsideJudge.h"
#include "SubtitleTestFolder.h"
#include "dmTestProject.h"
#include "RuleLines.h"

#include <gtest/gtest.h>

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

using ListFolder = subtitletest::TestFolder;

// Binary mode keeps CR LF as it is on disk, which the comparison of written lists relies on. A
// file that cannot be opened gives an empty string.
std::string ReadListBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const bool kHaveIconv = qm::test::JudgeProgramPresent("/usr/bin/iconv");

// A reader of test lists: "Directory" lines change the template, lines
// "<n> <file>" are records of n seconds' start and one second's length.
class TestListReader : public CSubtitleTextFile {
 public:
  explicit TestListReader(const char16_t* path) : CSubtitleTextFile(path, false) {}
  // Reading restarts at the very top of the file, so the st_format line comes by again as an
  // ordinary line and ParseRecordLine has to pass over it.
  bool SeekBody() override { return GetLineFile().Seek(0, SEEK_SET) == 0; }
  bool ReadRecords() override { return ReadRecordLines(); }
  // The result 0 says that the template now holds a complete record, -1 that this line gives none.
  // StartsWithNoCase returns 0 for a match, in the manner of strcmp. Comment lines do not get this
  // far; otherwise they would be reported as errors.
  int ParseRecordLine(const char16_t* line) override {
    if (RuleLines::StartsWithNoCase(line, u"st_format") == 0) return -1;
    if (RuleLines::StartsWithNoCase(line, u"Directory") == 0) {
      // The folder stays in the template and so holds for all following records until another
      // Directory line replaces it.
      GetTemplate().ParseDirectoryLine(line);
      return -1;
    }
    const std::u16string number = RuleLines::CopyToken(line, 0);
    // The first character must be a digit because std::stoi throws when it finds no number to
    // convert.
    if (number.empty() || number[0] < u'0' || number[0] > u'9') {
      ReportLineError(u"not a record line");
      return -1;
    }
    const int seconds = std::stoi(MString(number).ToUtf8());
    const char16_t* name = RuleLines::NextToken(line);
    // A number without a file name gives no record and no message.
    if (!name) return -1;
    GetTemplate().SetFileName(MString(RuleLines::CopyToken(name, 0)));
    GetTemplate().SetStartTime(CTimecode(0, 0, uint16_t(seconds), 0, kFrameType30));
    // Each record lasts one second, so records with the numbers n and n + 1 touch, which the
    // display stop test makes use of.
    GetTemplate().SetEndTime(CTimecode(0, 0, uint16_t(seconds + 1), 0, kFrameType30));
    return 0;
  }
  static CSubtitleTextFile* Make(const char16_t* path) { return new TestListReader(path); }
};

// The test reader installed for format 2 while a test runs.
struct ReaderScope {
  // RegisterReader returns the maker it replaces. The member's own initialiser runs before this
  // body, so the saved value is not overwritten by nullptr.
  ReaderScope() { before = CSubtitleTextFile::RegisterReader(kSubtitleFormat2, &TestListReader::Make); }
  // Being a destructor, this restores the earlier maker also when a failed ASSERT leaves the test
  // early.
  ~ReaderScope() { CSubtitleTextFile::RegisterReader(kSubtitleFormat2, before); }
  CSubtitleTextFile::ReaderMaker before = nullptr;
};

}  // namespace

TEST(SubtitleListDetection, TheFirstSignificantLineDecides) {
  ListFolder folder;
  // The UTF-16 bytes need an explicit length because a plain literal would end at its first zero
  // byte. The 24 bytes are the mark and the eleven characters of "st_format 2", without the line
  // end that follows in the literal. The literal is split before the digit because a 2 right after
  // \0 would be read as part of the octal escape.
  const struct {
    const char* name;
    std::string bytes;
    subtitle_kind_t kind;
  } rows[] = {
      {"comments", "# list\n\n   \t# more\r\n\n  st_format 3\nst_format 2\n", kSubtitleFormat3},
      {"upper", "ST_FORMAT 2\r\n", kSubtitleFormat2},
      {"equals", "st_format = 2\n", kSubtitleUnknown},
      {"other number", "st_format 7\n", kSubtitleUnknown},
      {"evc", "\tevc anything here\n", kSubtitleHouse},
      {"EVC", "EVC\n", kSubtitleHouse},
      {"utf-8 mark", "\xEF\xBB\xBFst_format 2\nst_format 3\n", kSubtitleFormat3},
      {"none", "hello\nworld\n", kSubtitleUnknown},
      {"empty", "", kSubtitleUnknown},
      {"no line end", "st_format 2", kSubtitleFormat2},
      {"utf-16",
       std::string("\xFF\xFE"
                   "s\0t\0_\0f\0o\0r\0m\0a\0t\0 \0"
                   "2\0\n\0",
                   24),
       kSubtitleFormat2},
  };
  for (const auto& row : rows) {
    const std::string path = folder.Write(row.name, row.bytes);
    CSubtitleTextFile probe(MString::FromUtf8(path), false);
    // Blank lines, comments and leading blanks are passed over, and the first st_format wins:
    // "comments" gives 3 although a 2 follows. In the UTF-8 row the three mark bytes stand before
    // the word, so that line does not match and the next one decides. Case does not matter, but an
    // equals sign does.
    EXPECT_EQ(probe.GetKind(), row.kind) << row.name;
    // Valid does not mean recognised: a list of unknown kind is valid as long as it has content.
    EXPECT_EQ(probe.IsValid(), !row.bytes.empty()) << row.name;
  }
  CSubtitleTextFile missing(MString::FromUtf8(folder.path + "/missing.sst"), false);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.GetKind(), kSubtitleUnknown);
  EXPECT_EQ(missing.GetName().ToUtf8(), "def_subtitle");
}

TEST(SubtitleLineFile, Utf16ListsMadeByIconvReadBackWhole) {
  QM_REQUIRE_JUDGE(kHaveIconv, "iconv");
  ListFolder folder;
  // U+4E0A and U+4E00: a low byte of 0x0A and of 0x00.
  const std::string source =
      "st_format 3\n\xE4\xB8\x8A\xE4\xB8\x80 text \xE4\xB8\x8A\n\xE4\xB8\x80\xE4\xB8\x8A\n";
  const std::string utf8 = folder.Write("source.txt", source);
  const std::string list = folder.path + "/list.sst";
  // The shell's printf writes the mark FF FE from octal, since iconv adds none when UTF-16LE is
  // named. The list is then appended, and both steps must succeed for the result 0.
  ASSERT_EQ(std::system(("printf '\\377\\376' > '" + list + "' && /usr/bin/iconv -f UTF-8 -t UTF-16LE '" +
                         utf8 + "' >> '" + list + "'")
                            .c_str()),
            0);

  CSubtitleLineFile file;
  ASSERT_EQ(file.Open(MString::FromUtf8(list)), CSubtitleLineFile::kModeUtf16);
  ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
  std::vector<std::u16string> lines;
  while (const char16_t* line = file.ReadLine()) lines.emplace_back(line);
  // In little-endian order U+4E0A starts with the byte 0A and U+4E00 with 00. A reader working by
  // bytes would break or end the line there; lines must be split by whole characters. The line end
  // stays in the returned text.
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"st_format 3\n", u"\u4E0A\u4E00 text \u4E0A\n",
                                                u"\u4E00\u4E0A\n"}));
  EXPECT_EQ(file.GetLineNumber(), 3);

  // Offset 0 is the first character after the mark.
  ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
  EXPECT_EQ(std::u16string(file.ReadLine()), u"st_format 3\n");
  CSubtitleTextFile probe(MString::FromUtf8(list), false);
  EXPECT_EQ(probe.GetKind(), kSubtitleFormat3);
}

TEST(SubtitleLineFile, EightBitListsLongLinesAndWriting) {
  ListFolder folder;
  // Windows-1252: 0x80 is the euro sign, 0xE9 e acute.
  std::string longLine(3000, 'x');
  const std::string path = folder.Write("eight.sst", "caf\xE9 \x80\r\n" + longLine + "\n");
  CSubtitleLineFile file;
  ASSERT_EQ(file.Open(MString::FromUtf8(path)), CSubtitleLineFile::kModeEightBit);
  ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
  EXPECT_EQ(std::u16string(file.ReadLine()), u"caf\u00E9 \u20AC\r\n");
  const std::u16string first(file.ReadLine());
  // One call returns at most 2047 characters and the next goes on where it stopped. The 3000
  // letters and the line end make 3001, so the second piece has 954.
  EXPECT_EQ(first.size(), 2047u);
  const std::u16string rest(file.ReadLine());
  EXPECT_EQ(first.size() + rest.size(), 3001u);
  EXPECT_EQ(file.ReadLine(), nullptr);
  file.Close();
  // A closed file answers like one at its end, and Seek reports failure with -1 instead of 0.
  EXPECT_EQ(file.ReadLine(), nullptr);
  EXPECT_EQ(file.Seek(0, SEEK_SET), -1);

  const std::string out = folder.path + "/out.sst";
  ASSERT_TRUE(file.Create(MString::FromUtf8(out)));
  MStringList lines;
  lines.Add(u"st_format 2");
  lines.Add(u"Name caf\u00E9");
  ASSERT_TRUE(file.WriteLines(lines));
  ASSERT_TRUE(file.WriteLine(u"last\n"));
  // The file is closed before it is read back, so that nothing is left in a write buffer.
  file.Close();
  // Each line gets exactly one CR LF, whether it came without an end or with a bare line feed. The
  // accented letter is one Windows-1252 byte.
  EXPECT_EQ(ReadListBytes(out), "st_format 2\r\nName caf\xE9\r\nlast\r\n");
  EXPECT_FALSE(file.Create(u""));
  EXPECT_FALSE(file.WriteLine(u"nothing open"));
}

TEST(SubtitleRecordList, TouchingRecordsLoseTheirDisplayStop) {
  MSubPicList list;
  auto record = [](int start, int end) {
    auto r = std::make_unique<MSubPic>();
    r->SetStartTime(CTimecode(0, 0, uint16_t(start), 0, kFrameType30));
    r->SetEndTime(CTimecode(0, 0, uint16_t(end), 0, kFrameType30));
    return r;
  };
  list.Add(record(1, 2));
  list.Add(record(2, 3));
  list.Add(record(4, 5));
  ASSERT_EQ(list.GetCount(), 3);
  // The first record ends at second 2, where the next one starts, so it loses its stop. The second
  // ends at 3 with a gap until 4, and the last has no follower; both keep theirs.
  EXPECT_FALSE(list.GetAt(0)->GetDisplayStop());
  EXPECT_TRUE(list.GetAt(1)->GetDisplayStop());
  EXPECT_TRUE(list.GetAt(2)->GetDisplayStop());
}

TEST(SubtitleTextFiles, FactoryAndRereadTwice) {
  ListFolder folder;
  const std::string path = folder.Write("two.sst",
                                        "st_format 2\n"
                                        "Directory = /subs\n"
                                        "1 a.bmp\n"
                                        "# a comment\n"
                                        "2 b.bmp\n"
                                        "Directory = /other\n"
                                        "4 c.bmp\n"
                                        "oops\n");
  EXPECT_EQ(CSubtitleTextFile::Create(u""), nullptr);
  EXPECT_EQ(CSubtitleTextFile::Create(MString::FromUtf8(folder.path + "/none.sst")), nullptr);
  // No reader installed for the kind: none.
  const auto before = CSubtitleTextFile::RegisterReader(kSubtitleFormat2, nullptr);
  EXPECT_EQ(CSubtitleTextFile::Create(MString::FromUtf8(path)), nullptr);
  // The maker has to be put back before ReaderScope is built; otherwise the scope would save the
  // null and leave it registered after the test.
  CSubtitleTextFile::RegisterReader(kSubtitleFormat2, before);

  ReaderScope scope;
  // The other kinds keep their own readers.
  EXPECT_NE(CSubtitleTextFile::Create(MString::FromUtf8(folder.Write("evc.sst", "EVC\n"))), nullptr);
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetKind(), kSubtitleFormat2);
  for (int pass = 0; pass < 2; ++pass) {
    dmMessageCapture capture;
    ASSERT_TRUE(reader->Reread());
    ASSERT_EQ(capture.messages.size(), 1u);
    // The last line of the list, "oops", is the eighth; the comment and Directory lines count too.
    EXPECT_EQ(capture.messages[0].text, path + "(8): not a record line");
    MSubPicList* list = reader->GetRecordList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSize(), 3) << "pass " << pass;
    EXPECT_EQ(reader->GetRecordCount(), 3);
    EXPECT_EQ(list->GetAt(0)->GetPath().ToUtf8(), "/subs/a.bmp");
    EXPECT_EQ(list->GetAt(1)->GetPath().ToUtf8(), "/subs/b.bmp");
    EXPECT_EQ(list->GetAt(2)->GetPath().ToUtf8(), "/other/c.bmp");
    // Records 1 and 2 touch.
    EXPECT_FALSE(list->GetAt(0)->GetDisplayStop());
    EXPECT_TRUE(list->GetAt(1)->GetDisplayStop());
  }
  // TestListReader overrides neither of these two, so both answers come from the base class.
  EXPECT_FALSE(reader->CheckFirstRecord());
  EXPECT_FALSE(reader->WriteSkeleton(u"/nowhere", false));
}
