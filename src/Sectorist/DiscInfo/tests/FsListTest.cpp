// File-set lines (parse and format) and the file-set list: reading,
// finding and totals.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "FsList.h"

using filetest::MessageLog;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

std::string WideUtf16le(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TEST(FsListEntry, ParsesTheFileSetGrammar) {
  struct Case {
    const char16_t* line;
    int fields;
    int32_t locationKind;
    int32_t location;
    int64_t locationOffset;
    int64_t size;
    int32_t startSector;
    int32_t blockSize;
  };
  const Case cases[] = {
      {u"f \"/d/a.vob\" \"\\VIDEO_TS\\A.VOB\" 0 0000000000000000", 4, 0, 0, 0, 0, -1, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000 @+16", 5, 2, 16, 0, 0, -1, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000,123456789012", 4, 0, 0, 0, 123456789012, -1, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000 @300,5000000000", 6, 3, 300, 5000000000, 0, -1, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000 @300", 5, 3, 300, 0, 0, -1, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000 :500", 5, 0, 0, 0, 0, 500, 2048},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000 :500 2054", 6, 0, 0, 0, 0, 500, 2054},
      {u"f \"/d/a.vob\" \"\\A\" 0 0000000000000000,7 @+16 :5 2054", 7, 2, 16, 0, 7, 5, 2054},
      {u"d \"/d/VIDEO_TS\" \"\\VIDEO_TS\" 1", 3, 0, 0, 0, 0, -1, 2048},
      {u"d \"/d/VIDEO_TS\" \"\\VIDEO_TS\"", 2, 0, 0, 0, 0, -1, 2048},
      {u"b \"/d/x\"", 1, 0, 0, 0, 0, -1, 2048},
      {u"f \"/d/a\" \"\\A\" 0 00000000000000", 3, 0, 0, 0, 0, -1, 2048},    // too few digits
      {u"f \"/d/a\" \"\\A\" x 0000000000000000", 2, 0, 0, 0, 0, -1, 2048},  // no number
      {u"f", -1, 0, 0, 0, 0, -1, 2048},
      {u"f   \t ", -1, 0, 0, 0, 0, -1, 2048},
      {u"x \"/d/a\" \"\\A\" 0 0000000000000000", 0, 0, 0, 0, 0, -1, 2048},
      {u"# comment", 0, 0, 0, 0, 0, -1, 2048},
      {u"", 0, 0, 0, 0, 0, -1, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.line).ToUtf8());
    FsListEntry entry;
    EXPECT_EQ(entry.Parse(MString(c.line)), c.fields);
    EXPECT_EQ(entry.locationKind, c.locationKind);
    EXPECT_EQ(entry.location, c.location);
    EXPECT_EQ(entry.locationOffset, c.locationOffset);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.startSector, c.startSector);
    EXPECT_EQ(entry.blockSize, c.blockSize);
  }
}

TEST(FsListEntry, ReadsPathsNumberAndCopyControlBytes) {
  FsListEntry entry;
  // As the generator's file-system list lays out an item (lower-case digits).
  ASSERT_EQ(
      entry.Parse(MString(u"f    \"D:\\DVD\\VIDEO_TS\\VTS_01_1.VOB\"    \"\\VIDEO_TS\\VTS_01_1.VOB\"   1  "
                          u"0101028102030405,123456789012  ")),
      4);
  EXPECT_EQ(entry.type, 'f');
  EXPECT_EQ(entry.srcPath, MString(u"D:\\DVD\\VIDEO_TS\\VTS_01_1.VOB"));
  EXPECT_EQ(entry.dstPath, MString(u"\\VIDEO_TS\\VTS_01_1.VOB"));  // "\" kept
  EXPECT_EQ(entry.number, 1);
  const uint8_t expected[8] = {0x01, 0x01, 0x02, 0x81, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(std::vector<uint8_t>(entry.cgms, entry.cgms + 8), std::vector<uint8_t>(expected, expected + 8));
  EXPECT_EQ(entry.size, 123456789012);
  FsListEntry lower;
  ASSERT_EQ(lower.Parse(MString(u"f \"a\" \"b\" 0 00000000000abcdef")), 3);  // 17 digits
  ASSERT_EQ(lower.Parse(MString(u"f \"a\" \"b\" 0 0000000000abcdef")), 4);
  EXPECT_EQ(lower.cgms[7], 0xEF);
}

TEST(FsListEntry, FormatsGoldenLines) {
  struct Case {
    const char16_t* line;
    const char16_t* formatted;
  };
  const Case cases[] = {
      {u"f \"/d/a.vob\" \"\\VIDEO_TS\\A.VOB\" 1 0102030000000000",
       u"f  \"/d/a.vob\"  \"\\VIDEO_TS\\A.VOB\"  1  0102030000000000  "},
      {u"f \"/d/a\" \"\\A\" 0 0000000000abcdef @+16", u"f  \"/d/a\"  \"\\A\"  0  0000000000ABCDEF  @+16"},
      {u"f \"/d/a\" \"\\A\" 0 0000000000000000,99 @300,5000000000 :7",
       u"f  \"/d/a\"  \"\\A\"  0  0000000000000000  @300,5000000000"},
      {u"d \"/d/V\" \"\\V\" 1 0000000000000000", u"d  \"/d/V\"  \"\\V\"  1  0000000000000000  "},
  };
  for (const Case& c : cases) {
    FsListEntry entry;
    ASSERT_GT(entry.Parse(MString(c.line)), 3);
    EXPECT_EQ(entry.Format().ToUtf8(), MString(c.formatted).ToUtf8());
    // What is written reads back the same.
    FsListEntry again;
    ASSERT_GT(again.Parse(entry.Format()), 3);
    EXPECT_EQ(again.Format(), entry.Format());
  }
}

TEST(FsListEntry, SetCgmsCopiesOrClears) {
  FsListEntry entry;
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  entry.SetCgms(bytes);
  EXPECT_EQ(entry.cgms[7], 8);
  entry.SetCgms(nullptr);
  for (uint8_t b : entry.cgms) EXPECT_EQ(b, 0);
}

TEST(FsList, ReadsFileAndDirectoryLinesOfEitherForm) {
  const std::u16string body =
      u"# DVD_FORMAT_FSLIST 0200\r\n"
      u"d \"/d/VIDEO_TS\" \"\\VIDEO_TS\" 1 0000000000000000\r\n"
      u"f \"/d/VIDEO_TS/VIDEO_TS.IFO\" \"\\VIDEO_TS\\VIDEO_TS.IFO\" 1 0000000000000000\n"
      u"b \"/d/x\" \"\\x\" 1 0000000000000000\n"
      u"f \"/d/caf\u00e9.dat\" \"\\CAF\u00c9.DAT\" 0 0000000000000000\n";
  TempFolder folder;
  std::string eightBit;
  for (char16_t c : body) eightBit.push_back(static_cast<char>(c));
  const std::string forms[] = {eightBit, WideUtf16le(body), "\xFF\xFE" + WideUtf16le(body),
                               // An 8-bit header line before UTF-16LE lines.
                               "# DVD_FSLIST 0200\n" + WideUtf16le(body.substr(body.find(u'\n') + 1))};
  for (const std::string& bytes : forms) {
    WriteAll(folder.File("list"), bytes);
    FsList list;
    ASSERT_EQ(list.ReadFrom(folder.Wide("list")), 0);
    ASSERT_EQ(list.GetCount(), 3u);
    const FsListEntry* ifo = list.Find(MString(u"\\VIDEO_TS\\VIDEO_TS.IFO"));
    ASSERT_NE(ifo, nullptr);
    EXPECT_EQ(ifo->srcPath, MString(u"/d/VIDEO_TS/VIDEO_TS.IFO"));
    const FsListEntry* cafe = list.Find(MString(u"\\CAF\u00c9.DAT"));
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->srcPath, MString(u"/d/caf\u00e9.dat"));
    EXPECT_EQ(list.Find(MString(u"\\x")), nullptr);  // layer-break lines are not listed
  }
}

TEST(FsList, LongLinesAndDamage) {
  TempFolder folder;
  // A path far beyond 1024 characters is read whole.
  const std::string path(5000, 'p');
  WriteAll(folder.File("long"), "f \"/" + path + "\" \"\\A\" 0 0000000000000000\n");
  FsList list;
  ASSERT_EQ(list.ReadFrom(folder.Wide("long")), 0);
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.begin()->srcPath.GetLength(), 5001);

  // A line above 64 KiB is refused and the list keeps what it held.
  WriteAll(folder.File("huge"),
           "f \"/a\" \"\\A\" 0 0000000000000000\nf \"" + std::string(70000, 'x') + "\"\n");
  MessageLog log;
  EXPECT_EQ(list.ReadFrom(folder.Wide("huge")), -1);
  EXPECT_EQ(list.GetCount(), 1u);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0],
            "E:FsList: Line 2 of " + folder.File("huge") + " is longer than 65536 characters.");
  EXPECT_EQ(list.ReadFrom(folder.Wide("missing")), -1);
  EXPECT_EQ(log.messages.back(), "E:FsList: Open file " + folder.File("missing") + " failed.");
}

TEST(FsList, TotalSizeAndRemoveAll) {
  FsList list;
  EXPECT_EQ(list.GetTotalSize(), 0);
  FsListEntry entry;
  entry.sectorCount = 1 << 20;
  list.Append(entry);
  entry.sectorCount = 3;
  entry.blockSize = 2054;
  FsListEntry& kept = list.Append(entry);
  for (int k = 0; k < 100000; ++k) list.Append(FsListEntry());  // appends keep entries in place
  EXPECT_EQ(kept.blockSize, 2054);
  EXPECT_EQ(list.GetTotalSize(), (int64_t{1} << 31) + 3 * 2054);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
