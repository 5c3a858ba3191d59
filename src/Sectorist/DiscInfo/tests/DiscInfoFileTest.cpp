// The "discinfo.ifo" file: exact bytes written, both versions read, and
// every result and message of a file that cannot be read.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "DiscInfoTestSupport.h"

using namespace discinfotest;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

const std::string kNewDvd =
    "volume_number = 1\n"
    "number_of_volume = 1\n"
    "disc_type = DVD_Video\n"
    "media_type = DVD\n"
    "media_size = 12cm\n"
    "media_side = A\n"
    "name_type = 1\n"
    "number_of_side = 1\n"
    "layer_type = single\n"
    "rma = c0\n"
    "adaptation_id = ReadOnly_Disc\n"
    "copyrighted = off\n"
    "cps = 0\n"
    "cgms = 0\n"
    "scramble_status = none\n"
    "sector_size = 0\n"
    "status = none\n"
    "# <track> <index> <sect> <file> <size> <boundary> <ISRC> <s_sect> <e_sect>\n";

// The fixtures: QM_TEST_DATA under CTest, else the folder named at build time.
std::string DataFile(const char* name) {
  const char* folder = std::getenv("QM_TEST_DATA");
  return (folder && *folder ? std::string(folder) : qm::test::BuiltPath("DISCINFO_TEST_DATA")) + "/" + name;
}

// The full record of the golden file, built through the setters.
void FillFullRecord(DiscInfo& info) {
  info.SetText(DiscInfo::kScenario, MString(u"Main"));
  info.SetText(DiscInfo::kDiscName, MString(u"MyDisc"));
  info.SetLayerType(1);
  info.SetTrackPath(1);
  info.SetLayer0Size(2000464);
  info.SetCopyrighted(1);
  info.SetCps(1);
  info.SetScrambleStatus(1);
  info.SetDiscKey(0x0123456789ABCDEFull);
  info.SetEncryptedDiscKey(MString(u"/keys/disc.key"));
  info.SetAuthentication(0xC8);
  info.SetSectorSizeField(2048);
  info.SetStatus(6);
  info.AddTrack(MString(u"/data/DiscImage.dvd"), 10, 2048, 0, 0);
}

TEST(DiscInfoFile, NewRecordsWriteTheirHeaderAndLines) {
  TempFolder folder;
  DiscInfo dvd;
  ASSERT_EQ(dvd.WriteTo(folder.Wide("dvd.ifo")), 0);
  EXPECT_EQ(ReadAll(folder.File("dvd.ifo")), Version300(kNewDvd));

  DiscInfo cd;
  cd.SetMediaType(DiscInfo::kMediaCD);
  ASSERT_EQ(cd.WriteTo(folder.Wide("cd.ifo")), 0);
  const std::string bytes = ReadAll(folder.File("cd.ifo"));
  EXPECT_EQ(bytes.substr(0, 22), "# CD_DISC_INFO   0300\n");
  EXPECT_EQ(bytes.substr(22),
            Utf16le("volume_number = 1\nnumber_of_volume = 1\ndisc_type = DVD_Video\n"
                    "media_type = CD\nmedia_size = 12cm\nstatus = none\n"
                    "# <track> <index> <sect> <file> <size> <boundary> <ISRC> <s_sect> <e_sect>\n"));
}

TEST(DiscInfoFile, FullRecordEqualsTheGoldenFileAndRewritesToIt) {
  TempFolder folder;
  const std::string golden = ReadAll(DataFile("full_record_300.ifo"));
  ASSERT_FALSE(golden.empty());
  DiscInfo built;
  FillFullRecord(built);
  ASSERT_EQ(built.WriteTo(folder.Wide("built.ifo")), 0);
  EXPECT_EQ(ReadAll(folder.File("built.ifo")), golden);

  DiscInfo read;
  ASSERT_EQ(read.ReadFrom(MString::FromUtf8(DataFile("full_record_300.ifo"))), 0);
  EXPECT_EQ(read.GetDiscKey(), 0x0123456789ABCDEFull);
  EXPECT_EQ(read.GetAuthentication(), 0xC8);
  EXPECT_EQ(read.GetAuthenticationFlags(), (0xC8 & 0x1F) << 3);
  EXPECT_EQ(read.GetLayer0Size(), 2000464);
  ASSERT_EQ(read.GetTracks().size(), 2u);
  EXPECT_EQ(read.GetTracks()[0].size, 10);
  EXPECT_EQ(read.GetTracks()[0].type, 16);
  EXPECT_EQ(read.GetTracks()[1].index, 1);
  ASSERT_EQ(read.WriteTo(folder.Wide("again.ifo")), 0);
  EXPECT_EQ(ReadAll(folder.File("again.ifo")), golden);
}

TEST(DiscInfoFile, Version200ReadsToTheSameFields) {
  DiscInfo old, current;
  ASSERT_EQ(old.ReadFrom(MString::FromUtf8(DataFile("full_record_200.ifo"))), 0);
  ASSERT_EQ(current.ReadFrom(MString::FromUtf8(DataFile("full_record_300.ifo"))), 0);
  EXPECT_EQ(DiscInfo::GetFileVersion(MString::FromUtf8(DataFile("full_record_200.ifo"))), 200);
  EXPECT_EQ(DiscInfo::GetFileVersion(MString::FromUtf8(DataFile("full_record_300.ifo"))), 300);
  // The old file names the disc in Windows-1252 and its track with "\".
  EXPECT_EQ(old.GetText(DiscInfo::kDiscName), MString(u"Caf\u00e9"));
  current.SetText(DiscInfo::kDiscName, MString(u"Caf\u00e9"));
  TempFolder folder;
  ASSERT_EQ(old.WriteTo(folder.Wide("old.ifo")), 0);
  ASSERT_EQ(current.WriteTo(folder.Wide("current.ifo")), 0);
  EXPECT_EQ(ReadAll(folder.File("old.ifo")), ReadAll(folder.File("current.ifo")));
}

TEST(DiscInfoFile, LongTrackPathReadsBack) {
  TempFolder folder;
  DiscInfo info;
  const std::u16string path = u"/" + std::u16string(3000, u'p');
  info.AddTrack(MString(path), 5, 2048, 0, 0);
  ASSERT_EQ(info.WriteTo(folder.Wide("long.ifo")), 0);
  DiscInfo read;
  ASSERT_EQ(read.ReadFrom(folder.Wide("long.ifo")), 0);
  ASSERT_EQ(read.GetTracks().size(), 2u);
  EXPECT_EQ(read.GetTracks()[0].file, MString(path));
}

struct ReadCase {
  const char* name;
  std::string bytes;  // empty: no file at all
  int result;
  const char* error;     // expected Error text ("%s" is the path), or null
  const char* function;  // expected message-function text, or null
};

TEST(DiscInfoFile, ReadResultsAndMessages) {
  const ReadCase cases[] = {
      {"missing", "", -1, "ReadFrom: Open file(%s) failed", nullptr},
      {"unknown", "# DVD_INFO 0300\n", -2, "ReadFrom: Unknown version type(%s)", nullptr},
      {"version", "# DVD_DISC_INFO  0250\n", -3, "ReadFrom: Read failed(%s)", nullptr},
      {"noequals", Version300("volume_number 3\n"), -1, "ReadFrom: '=' expected. (line 1: volume_number)",
       nullptr},
      {"endsatkey", Version300("cps\n"), -1, "ReadFrom: '=' expected. (line 1: cps)", nullptr},
      {"novalue", Version300("volume_number =\n"), -1, "ReadFrom: value expected. (line 1: volume_number)",
       nullptr},
      {"badtrack", Version300("1 0 0 \"/a\" 2048 XYZ\n"), -1, "ReadFrom: FromString failed (line 1).",
       "Error: Unknown type. (XYZ)\n"},
      {"shorttrack", Version300("cps = 1\n1 0 0 \"/a\"\n"), -1, "ReadFrom: FromString failed (line 2).",
       nullptr},
      {"blank", Version300("cps = 1\n\n"), -1, "ReadFrom: oldInfo is NULL", nullptr},
      {"titlekeys", Version300("title_keys = \"/k\"\n"), 0, nullptr, "Not support title key path.\n"},
      {"typethennumber", Version300("layer_type = single\nlayer_number = 1\n"), 0, nullptr, nullptr},
      {"numberthentype", Version300("layer_number = 1\nlayer_type = single\n"), -1,
       "ReadFrom: Layer 1 must be in dual layer.", nullptr},
      {"sideb", Version300("media_side = B\nnumber_of_side = 1\n"), -1,
       "ReadFrom: Side B permits only 2 side.", nullptr},
      {"sidebalone", Version300("media_side = B\n"), 0, nullptr, nullptr},
      {"noblanks", Version300("rma=c0\nlayer0_size=16\n"), 0, nullptr, nullptr},
      {"crlf200", "# DVD_DISC_INFO  0200\r\ncps = 2\r\n1 0 0 \"C:\\x\" 4096 DVDVIDEO\r\n", 0, nullptr,
       nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File(c.name);
    if (!c.bytes.empty()) WriteAll(path, c.bytes);
    Record record;
    record.info.SetCps(7);
    MessageLog log;
    EXPECT_EQ(record.info.ReadFrom(MString::FromUtf8(path)), c.result);
    if (c.error) {
      std::string expected = c.error;
      if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
      EXPECT_EQ(Joined(log.messages), "E:" + expected + "\n");
    } else {
      EXPECT_EQ(Joined(log.messages), "");
    }
    EXPECT_EQ(record.messages, c.function ? c.function : "");
    if (c.result != 0) {
      EXPECT_EQ(record.info.GetCps(), 7);  // a failed read changes nothing
    }
  }
}

TEST(DiscInfoFile, ReadValues) {
  TempFolder folder;
  WriteAll(folder.File("v.ifo"),
           Version300("layer_type = single\nlayer_number = 1\nrma=3f\nmedia_side = B\n"
                      "name_level = 3\ndisc_type = Enhanced_DVD_PCFILES\ndisc_type = nope\n"
                      "status = noextent_done\nmedia_size = 8cm\n"
                      "2 0 16 \"C:\\dir\\f.vob\" 4108 2054 ISRC1 3 1\n"));
  WriteAll(folder.File("cd.ifo"), "# CD_DISC_INFO   0300\n" + Utf16le("catalog_number = 12345\n"));
  DiscInfo info;
  ASSERT_EQ(info.ReadFrom(folder.Wide("v.ifo")), 0);
  EXPECT_EQ(info.GetLayerType(), 1);
  EXPECT_EQ(info.GetLayerNumber(), 1);
  EXPECT_EQ(info.GetRegionMask(), 0x3Fu);
  EXPECT_EQ(info.GetMediaSide(), 2);
  EXPECT_EQ(info.GetNumberOfSide(), 2);
  EXPECT_EQ(info.GetSideNumber(), 2);
  EXPECT_EQ(info.GetNameType(), 2);
  EXPECT_EQ(info.GetDiscType(), 3);
  EXPECT_EQ(info.GetStatus(), 4);
  EXPECT_EQ(info.GetMediaSize(), 1);
  EXPECT_EQ(info.GetReadPath(), folder.Wide("v.ifo"));
  ASSERT_EQ(info.GetTracks().size(), 1u);
  const TrackInfo& t = info.GetTracks()[0];
  EXPECT_EQ(t.file, MString(u"C:/dir/f.vob"));
  EXPECT_EQ(t.blockSize, 2054);
  EXPECT_EQ(t.size, 2);
  EXPECT_EQ(t.sect, 16);
  EXPECT_EQ(t.isrc, MString(u"ISRC1"));
  EXPECT_EQ(t.sSect, 3);
  EXPECT_EQ(t.eSect, 1);
  ASSERT_EQ(info.ReadFrom(folder.Wide("cd.ifo")), 0);
  EXPECT_EQ(info.GetMediaType(), DiscInfo::kMediaCD);
  EXPECT_EQ(info.GetText(DiscInfo::kCatalogNumber), MString(u"12345"));
  EXPECT_EQ(info.GetTracks().size(), 0u);  // replaced, not added to
  EXPECT_EQ(info.GetSideNumber(), 1);
}

TEST(DiscInfoFile, OldStyleFilesCarryKeysByPosition) {
  TempFolder folder;
  WriteAll(folder.File("old.ifo"),
           "# DVD_DISC_INFO  0200\n\nparallel\n2000464\n3f\non\n"
           "1 0 0 \"/img\" 2048 2048\n");
  DiscInfo info;
  ASSERT_EQ(info.ReadFrom(folder.Wide("old.ifo")), 0);
  EXPECT_EQ(info.GetTrackPath(), 0);
  EXPECT_EQ(info.GetLayer0Size(), 2000464);
  EXPECT_EQ(info.GetRegionMask(), 0x3Fu);
  EXPECT_EQ(info.GetCopyrighted(), 1);
  ASSERT_EQ(info.GetTracks().size(), 1u);
  EXPECT_EQ(info.GetTracks()[0].size, 1);
}

TEST(DiscInfoFile, KeyTable) {
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"volume_number"), 1);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"name_level"), 28);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"catalog_number"), 31);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"adaptation_id"), 36);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"disc_name"), 45);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"Disc_Name"), 0);
  EXPECT_EQ(DiscInfo::GetKeyNumber(u"rma "), 0);
}

}  // namespace
