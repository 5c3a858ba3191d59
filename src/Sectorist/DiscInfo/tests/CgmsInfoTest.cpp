// The CGMS information list: the line as the layout writes it, the list in
// both forms (8-bit, 200; UTF-16LE, 300, with or without a byte-order
// mark) and the contract from the generator's copy field through the
// layout's line to what premastering and the disc converter read.
#include <gtest/gtest.h>

#include "DiscInfoTestSupport.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"

using discinfotest::Utf16le;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

std::vector<uint8_t> Bytes(const uint8_t* bytes, size_t n) { return std::vector<uint8_t>(bytes, bytes + n); }

// The volume file, one file of the file area and the anchor file, as the
// layout writes them; the file's copy field is the generator's.
FsList LayoutList() {
  FsList list;
  FsListEntry volume;
  volume.srcPath = MString(u"/out/volume.img");
  volume.sectorCount = 300;
  list.Append(volume);
  FsListEntry file;
  EXPECT_EQ(file.Parse(MString(u"f    \"/dvd/VIDEO_TS/VTS_01_1.VOB\"    \"\\VIDEO_TS\\VTS_01_1.VOB\"   1  "
                               u"0101028102030405,123456789012  ")),
            4);
  file.firstValue = 0;
  file.sectorCount = 500;
  file.startValue = 1000;
  file.blockSize = 2048;
  file.number = 1;
  list.Append(file);
  FsListEntry anchor;
  anchor.srcPath = MString(u"/out/anchor.img");
  anchor.sectorCount = 1;
  anchor.startValue = 1499;
  list.Append(anchor);
  return list;
}

TEST(CgmsInfo, LineHasTheLayoutsForm) {
  FsListEntry entry;
  entry.srcPath = MString(u"/w/a.dat");
  entry.sectorCount = 3;
  entry.startValue = 100;
  const uint8_t bytes[8] = {1, 2, 3, 0, 0, 0, 0, 0};
  entry.SetCgms(bytes);
  entry.number = 1;
  EXPECT_EQ(entry.FormatCgmsLine().ToUtf8(), "\"/w/a.dat\"  0  3   100   2048   0102030000000000   0   1");
  entry.number = 0;
  entry.size = 123456789012;
  EXPECT_EQ(entry.FormatCgmsLine().ToUtf8(),
            "\"/w/a.dat\"  0  3   100   2048   0102030000000000   123456789012   0");
}

TEST(CgmsInfo, ParsesFieldByField) {
  struct Case {
    const char16_t* line;
    int fields;
  };
  const Case cases[] = {
      {u"\"/a\"  0  3   100   2048   0102030000000000   0   1", 8},
      {u"\"/a\"  0  3   100   2048   0102030000000000   0", 7},
      {u"\"/a\"  0  3   100   2048   0102030000000000", 6},
      {u"\"/a\"  0  3   100   2048", 5},
      {u"\"/a\"  0  3   100", 4},
      {u"\"/a\"", 1},
      {u"\"/a\"  0  3   100   2048   01020300   0   1", 5},  // damaged digits stop the line
      {u"", -1},
      {u" \t ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.line).ToUtf8());
    FsListEntry entry;
    EXPECT_EQ(entry.ParseCgmsLine(MString(c.line)), c.fields);
  }
  FsListEntry shortLine;
  ASSERT_EQ(shortLine.ParseCgmsLine(MString(u"\"C:\\dvd\\VIDEO_TS\\VTS_02_0.IFO\"  0  3   100")), 4);
  EXPECT_EQ(shortLine.blockSize, 2048);  // the sector size when absent
  EXPECT_EQ(shortLine.srcPath, MString(u"C:/dvd/VIDEO_TS/VTS_02_0.IFO"));
  EXPECT_EQ(shortLine.GetTitleSetNumber(), 2);
  EXPECT_EQ(shortLine.GetAreaKind(), 1);
}

TEST(CgmsInfo, CopyFieldReachesPremasteringInEveryForm) {
  QM_REQUIRE_JUDGE(filetest::Exists("/usr/bin/iconv"), "iconv");
  TempFolder folder;
  ASSERT_EQ(LayoutList().WriteCgmsInfo(folder.Wide("cgmsinfo.lst")), 0);
  const std::string written = ReadAll(folder.File("cgmsinfo.lst"));
  EXPECT_EQ(written.substr(0, 6), Utf16le("\"/o"));  // no byte-order mark
  EXPECT_EQ(written.substr(written.size() - 4), Utf16le("0\n"));

  // The same list as 8-bit text, converted by an outside program, and with
  // a byte-order mark; each behind a comment line.
  const std::string eightBit = filetest::RunAndCapture(
      {"/usr/bin/iconv", "-f", "UTF-16LE", "-t", "WINDOWS-1252", folder.File("cgmsinfo.lst")});
  ASSERT_FALSE(eightBit.empty());
  struct Form {
    std::string bytes;
    int version;
  };
  const Form forms[] = {
      {written, 300},
      {"# cgms\r\n" + eightBit, 200},
      {"\xFF\xFE" + Utf16le("# cgms\r\n") + written, 300},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.version);
    WriteAll(folder.File("read.lst"), form.bytes);
    EXPECT_EQ(FsList::GetCgmsInfoVersion(folder.Wide("read.lst")), form.version);
    FsList list;
    ASSERT_EQ(list.ReadCgmsInfo(folder.Wide("read.lst")), 0);
    ASSERT_EQ(list.GetCount(), 3u);
    auto it = list.begin();
    const FsListEntry& volume = *it++;
    const FsListEntry& file = *it++;
    const FsListEntry& anchor = *it;
    EXPECT_EQ(file.srcPath, MString(u"/dvd/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_EQ(file.firstValue, 0);
    EXPECT_EQ(file.sectorCount, 500);
    EXPECT_EQ(file.startValue, 1000);
    EXPECT_EQ(file.blockSize, 2048);
    EXPECT_EQ(file.GetCpm(), 1);
    EXPECT_EQ(file.GetCpSec(), 1);
    EXPECT_EQ(file.GetCgmsValue(), 2);
    const uint8_t key[5] = {0x81, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(Bytes(file.GetKeyBytes(), 5), Bytes(key, 5));
    EXPECT_EQ(file.GetKeyValue(), 123456789012u);
    EXPECT_TRUE(file.IsRemovable());
    EXPECT_EQ(file.GetCopyManagementByte(), 0xE0);
    uint8_t header[6];
    file.GetSectorHeader(header);
    const uint8_t expected[6] = {0xE0, 0x81, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(Bytes(header, 6), Bytes(expected, 6));
    EXPECT_EQ(file.GetAreaKind(), 3);
    EXPECT_EQ(file.GetTitleSetNumber(), 1);
    for (const FsListEntry* side : {&volume, &anchor}) {
      EXPECT_EQ(side->GetAreaKind(), 6);
      EXPECT_EQ(side->GetCopyManagementByte(), 0);
      EXPECT_EQ(Bytes(side->cgms, 8), std::vector<uint8_t>(8, 0));
      EXPECT_FALSE(side->IsRemovable());
    }
    EXPECT_EQ(anchor.startValue, 1499);
    EXPECT_EQ(volume.sectorCount, 300);
  }
}

TEST(CgmsInfo, ReaderResultsAndMessages) {
  TempFolder folder;
  // An empty file is an empty list.
  WriteAll(folder.File("empty.lst"), "");
  FsList list;
  EXPECT_EQ(list.ReadCgmsInfo(folder.Wide("empty.lst")), 0);
  EXPECT_TRUE(list.IsEmpty());

  // A line without a word ends the reading; the entries before it stay.
  WriteAll(folder.File("blank.lst"),
           Utf16le("\"/a\"  0  3   100   2048   0102030405060708   987654321   1\n\r\n\"/b\"  0\n"));
  MessageLog log;
  EXPECT_EQ(list.ReadCgmsInfo(folder.Wide("blank.lst")), -1);
  EXPECT_EQ(list.GetCount(), 1u);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "E:Cgms Info File \"" + folder.File("blank.lst") + "\": line 2 holds no field.");

  EXPECT_EQ(list.ReadCgmsInfo(folder.Wide("missing.lst")), -1);
  EXPECT_EQ(log.messages.back(), "E:Cgms Info File \"" + folder.File("missing.lst") + "\":Open failed.");
  EXPECT_EQ(FsList::GetCgmsInfoVersion(folder.Wide("missing.lst")), -1);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
