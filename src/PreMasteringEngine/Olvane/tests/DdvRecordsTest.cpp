// The DDV text file and the VOB location table: the text file's fields,
// the table built from a disc information file and a copy-management list
// written by the disc information module, entries cut to the track, both
// list forms and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DdvTextFile.h"
#include "DdvVobTable.h"
#include "DiscInfo.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "PremasterArgs.h"
#include "TextCodec.h"

namespace {

using ddptest::CgmsEntry;
using ddptest::Wide;
using ddptest::Blanks;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

TEST(DdvTextFile, Fields) {
  const struct {
    const char* name;
    void (*apply)(Cddv_t5txt&);
    size_t offset;
    std::string field;
  } cases[] = {
      {"new record", [](Cddv_t5txt&) {}, 0, Blanks(1024)},
      {"date", [](Cddv_t5txt& r) { r.SetDate(1998, 2, 29); }, 248, "1998/02/29" + Blanks(6)},
      {"volume count 1", [](Cddv_t5txt& r) { r.SetVolumeCount(1); }, 392, Blanks(7) + "1"},
      {"volume number 0", [](Cddv_t5txt& r) { r.SetVolumeNumber(0); }, 400, Blanks(7) + "0"},
      {"volume number 120", [](Cddv_t5txt& r) { r.SetVolumeNumber(120); }, 400, Blanks(5) + "120"},
      {"empty text", [](Cddv_t5txt& r) { r.SetText(""); }, 552, "   0" + Blanks(468)},
      {"text", [](Cddv_t5txt& r) { r.SetText("abc"); }, 552, "   3abc "},
      {"text too long", [](Cddv_t5txt& r) { r.SetText(std::string(469, 'x').c_str()); }, 552,
       " 469" + Blanks(468)},
      {"null text", [](Cddv_t5txt& r) { r.SetText(nullptr); }, 552, Blanks(472)},
      {"disc id of 48", [](Cddv_t5txt& r) { r.SetDiscID(std::string(48, 'i').c_str()); }, 8,
       std::string(48, 'i') + " "},
      {"disc id of 49",
       [](Cddv_t5txt& r) {
         r.SetDiscID("keep");
         r.SetDiscID(std::string(49, 'i').c_str());
       },
       8, Blanks(48)},
      {"disc type", [](Cddv_t5txt& r) { r.SetDiscType("DVDVideo"); }, 0, "DVDVideo "},
      {"medium", [](Cddv_t5txt& r) { r.SetMedium("Tape"); }, 408, "Tape" + Blanks(12)},
      {"studio", [](Cddv_t5txt& r) { r.SetAuthoringStudio("Authoring studio"); }, 184, "Authoring studio "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cddv_t5txt record;
    c.apply(record);
    EXPECT_EQ(std::string(record.GetData(), 1024).substr(c.offset, c.field.size()), c.field);
  }
}

TEST(DdvTextFile, RecordFileAndLine) {
  TempFolder folder;
  Cddv_t5txt record;
  record.SetTitleName("Title name");
  EXPECT_EQ(record.WriteRecordFile(Wide(folder.Path()), 14), 1024);
  EXPECT_EQ(ReadAll(folder.Path() + "/ddp_14.dat"), std::string(record.GetData(), 1024));
  Cddv_t5txt read;
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 14), 1024);
  EXPECT_EQ(std::string(read.GetData(), 1024), std::string(record.GetData(), 1024));
  char16_t line[CddpType::kListLineCapacity] = {};
  const std::u16string expected = u"T5TXT  0  \"/d/out/ddp_14.dat\"  1024  1024\n";
  EXPECT_EQ(record.MakeListLine(line, u"/d/out", 14), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(std::u16string(line), expected);
  EXPECT_EQ(record.WriteRecordFile(Wide(folder.Path() + "/missing"), 1), -1);
}

// A disc information file with one track and a copy-management list in
// the folder; the argument record names them.
struct VobTableFixture {
  VobTableFixture(int32_t trackStart, int32_t sectors) {
    DiscInfo info;
    info.SetScrambleStatus(1);
    info.AddTrack(Wide(folder.Path() + "/image.img"), sectors, 2054, trackStart, 0);
    EXPECT_EQ(info.WriteTo(Wide(folder.Path() + "/discinfo.ifo")), 0);
    arg.SetDiscInfoPath(Wide(folder.Path() + "/discinfo.ifo").c_str());
    arg.SetCgmsInfoPath(Wide(folder.Path() + "/cgmsinfo.lst").c_str());
  }
  void WriteList(const std::vector<FsListEntry>& entries) {
    FsList list;
    for (const FsListEntry& e : entries) list.Append(e);
    EXPECT_EQ(list.WriteCgmsInfo(Wide(folder.Path() + "/cgmsinfo.lst")), 0);
  }
  std::string ListPath() const { return folder.Path() + "/cgmsinfo.lst"; }
  TempFolder folder;
  MDDPFormatArg arg;
};

std::string Entry(uint8_t titleSet, uint8_t cmb, uint32_t first, uint32_t last) {
  std::string bytes = {1, static_cast<char>(titleSet), static_cast<char>(cmb), 0, 0, 0, 0, 0};
  for (uint32_t v : {first, last}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  return bytes;
}

const std::string kHeader("VOBLT1.0\0\0\0\0\0\0\0\0", 16);

TEST(DdvVobTable, TwoProtectedFilesOfThree) {
  VobTableFixture fixture(0, 1000);
  fixture.WriteList({CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2),
                     CgmsEntry("/dvd/VIDEO_TS/VTS_01_0.IFO", 90, 10, 0, 0, 0),
                     CgmsEntry("/dvd/VIDEO_TS/VTS_02_1.VOB", 900, 200, 1, 1, 0)});
  Cddv_vobtbl table(fixture.arg);
  EXPECT_EQ(table.CountEntries(), 2);
  EXPECT_EQ(table.GetTableSize(), 48);
  EXPECT_EQ(table.MakeTable(), 0);
  // The second file ends after the track: it is cut to the sector before
  // the track's end.
  const std::string expected =
      kHeader + Entry(1, 0xA0, 0x30000 + 100, 0x30000 + 149) + Entry(2, 0xC0, 0x30000 + 900, 0x30000 + 999);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetTable()), 48), expected);

  EXPECT_EQ(table.WriteRecordFile(Wide(fixture.folder.Path()), 15), 1024);
  EXPECT_EQ(ReadAll(fixture.folder.Path() + "/ddp_15.dat"), expected + std::string(1024 - 48, '\0'));
  char16_t line[CddpType::kListLineCapacity] = {};
  const std::u16string text = u"VOBTBL  0  \"/d/out/ddp_15.dat\"  1024  1024\n";
  EXPECT_EQ(table.MakeListLine(line, u"/d/out", 15), static_cast<int32_t>(text.size()));
  EXPECT_EQ(std::u16string(line), text);
  Cddv_vobtbl read(fixture.arg);
  EXPECT_EQ(read.ReadBack(Wide(fixture.folder.Path()), 15), 48);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.GetTable()), 48), expected);
}

TEST(DdvVobTable, CutAtTheTrackStartAndOtherNames) {
  VobTableFixture fixture(50, 1000);
  fixture.WriteList({CgmsEntry("/dvd/VIDEO_TS/VIDEO_TS.VOB", 10, 100, 1, 0, 3),
                     CgmsEntry("/dvd/JACKET_P/J00___5L.MP2", 200, 1, 1, 0, 0),
                     CgmsEntry("/dvd/OTHER.DAT", 300, 1, 1, 0, 0), CgmsEntry("/dvd/before", 0, 50, 1, 0, 0),
                     CgmsEntry("/dvd/after", 1000, 5, 1, 0, 0)});
  Cddv_vobtbl table(fixture.arg);
  EXPECT_EQ(table.CountEntries(), 3);
  EXPECT_EQ(table.MakeTable(), 0);
  const std::string expected = kHeader + Entry(0, 0xB0, 0x30000, 0x30000 + 59) +
                               Entry(100, 0x80, 0x30000 + 150, 0x30000 + 150) +
                               Entry(255, 0x80, 0x30000 + 250, 0x30000 + 250);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetTable()), 64), expected);
}

TEST(DdvVobTable, EightBitListWithComments) {
  VobTableFixture fixture(0, 1000);
  const std::string line =
      CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2).FormatCgmsLine().ToUtf8();
  WriteAll(fixture.ListPath(), "# comment\r\n" + line + "\r\n#" + line + "\n");
  Cddv_vobtbl table(fixture.arg);
  EXPECT_EQ(table.CountEntries(), 1);
}

TEST(DdvVobTable, UnreadableSources) {
  VobTableFixture fixture(0, 1000);
  MessageLog log;
  Cddv_vobtbl missing(fixture.arg);
  EXPECT_EQ(missing.CountEntries(), -1);
  EXPECT_EQ(missing.GetTableSize(), -1);
  EXPECT_EQ(missing.MakeTable(), -1);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages[0],
            "E:CAppPMID::UploadCGMSInfo200: Open failed. (File: " + fixture.ListPath() + ")");
  char16_t line[CddpType::kListLineCapacity] = {};
  EXPECT_EQ(missing.MakeListLine(line, u"/d", 1), -1);
  EXPECT_EQ(missing.WriteRecordFile(Wide(fixture.folder.Path()), 1), -1);
  EXPECT_FALSE(filetest::Exists(fixture.folder.Path() + "/ddp_1.dat"));

  // An empty line of a UTF-16 list ends the reading with a failure.
  const std::u16string text =
      CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2).FormatCgmsLine().c_str();
  std::string bytes;
  for (char16_t c : text + u"\n\n" + text + u"\n") {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteAll(fixture.ListPath(), bytes);
  Cddv_vobtbl emptyLine(fixture.arg);
  EXPECT_EQ(emptyLine.UploadCGMSInfo300(Wide(fixture.ListPath())), -1);
  EXPECT_EQ(emptyLine.CountEntries(), -1);
  EXPECT_EQ(emptyLine.GetTableSize(), -1);
  EXPECT_EQ(emptyLine.MakeTable(), -1);

  MDDPFormatArg noDisc;
  noDisc.SetDiscInfoPath(Wide(fixture.folder.Path() + "/none.ifo").c_str());
  noDisc.SetCgmsInfoPath(Wide(fixture.ListPath()).c_str());
  Cddv_vobtbl noInfo(noDisc);
  EXPECT_EQ(noInfo.CountEntries(), -1);
}

TEST(DdvVobTable, MoreEntriesThanTheTableHolds) {
  VobTableFixture fixture(0, 2000);
  std::vector<FsListEntry> entries;
  for (int32_t i = 0; i < Cddv_vobtbl::kMaxEntries + 1; ++i)
    entries.push_back(CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", i, 1, 1, 0, 0));
  fixture.WriteList(entries);
  MessageLog log;
  Cddv_vobtbl table(fixture.arg);
  EXPECT_EQ(table.CountEntries(), Cddv_vobtbl::kMaxEntries + 1);
  EXPECT_EQ(table.GetTableSize(), -1);
  EXPECT_EQ(table.MakeTable(), -1);
  EXPECT_FALSE(log.messages.empty());
}

}  // namespace
