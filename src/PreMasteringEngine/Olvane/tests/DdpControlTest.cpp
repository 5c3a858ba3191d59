// The DDP set assembly: whole DDP 2.10 and DDV 1.00 sets against golden
// record files and dump-list lines (judged by iconv and read back by our
// dump-list reader), the record lists and numbering of each kind of disc,
// the profile key, the label and identifier values, and the failures.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"
#include "DdpControl.h"
#include "DdpDiscImage.h"
#include "DdpIdRecord.h"
#include "DdpMapStream.h"
#include "DdpRecord.h"
#include "DdpTapeLabels.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "OlvaneApp.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulatedTape.h"
#include "TapeTestSupport.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"
#include "PremasterArgs.h"
#include "QuillmarkProfile.h"
#include "TextCodec.h"

namespace {

using ddptest::CgmsEntry;
using ddptest::StillClock;
using ddptest::Wide;
using ddptest::k5February2004Noon;
using ddptest::Blanks;
using ddptest::Pad;
using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// Seconds since 1970, noon UTC; the first day of a year checks that the day number in the label
// date starts at 001 and is padded with zeros.
constexpr int64_t k1January2007Noon = 1167652800;

// Sets the profile key for a test and puts the old value back.
class ProfileKey {
 public:
  // The old value is read in the initializer, before the body overwrites it. A key that was
  // missing reads as empty and is later put back as an empty value.
  explicit ProfileKey(const char16_t* value)
      : m_old(CQuillmarkProfile::GetProfileStringW(CddpControl::kProfileSection, CddpControl::kDslFixKey,
                                                   u"")) {
    CQuillmarkProfile::WriteProfileStringW(CddpControl::kProfileSection, CddpControl::kDslFixKey, value);
  }
  // Runs on leaving the scope, so the old value returns even when an ASSERT ends the test early.
  ~ProfileKey() {
    CQuillmarkProfile::WriteProfileStringW(CddpControl::kProfileSection, CddpControl::kDslFixKey,
                                           m_old.c_str());
  }
  // Lets a test see what the code under test has written to the key.
  static MString Read() {
    return CQuillmarkProfile::GetProfileStringW(CddpControl::kProfileSection, CddpControl::kDslFixKey, u"");
  }

 private:
  MString m_old;
};

// The disc of a test set.
struct Disc {
  int32_t sectorSize = 2048;
  int32_t scramble = 0;
  int32_t layerType = 0;
  int32_t layerNumber = 0;
  int32_t trackPath = 1;
  int32_t trackStart = 0;
  // Not a multiple of 16, so rounding shows: the map stream length becomes 1008 and the image
  // takes 63 blocks.
  int32_t sectors = 1000;
  // The tab is deliberate: the identifier record is expected to hold "My Disc One", with a blank
  // in its place.
  std::string scenario = "My Disc\tOne";
  // Shows up as the hexadecimal digits C0 at the end of the identifier fields of the later levels.
  uint32_t rma = 0xC0;
  int32_t discType = 0;
};

// A disc of 2054-byte sectors waiting to be scrambled.
Disc ProtectedDisc() {
  Disc disc;
  disc.sectorSize = 2054;
  disc.scramble = 1;
  return disc;
}

// The files of one build in a fresh folder and the argument record that
// names them.
struct Build {
  // Writes the sources first and then points the argument record at them. With withLeadin false
  // the record still names a lead-in file, but that file does not exist.
  Build(int32_t type, const Disc& disc, bool withLeadin = true) {
    std::filesystem::create_directory(folder.Path() + "/work");
    image = folder.Path() + "/image.img";
    WriteAll(image, "");
    // Gives the image its full size without writing data; it reads as zeros. The tape tests
    // replace it with a pattern.
    std::filesystem::resize_file(image, static_cast<uintmax_t>(disc.sectors) * disc.sectorSize);
    leadin = folder.Path() + "/leadin.dat";
    if (withLeadin) WriteAll(leadin, std::string(32780, 'L'));

    DiscInfo info;
    info.SetScrambleStatus(disc.scramble);
    info.SetLayerType(disc.layerType);
    info.SetLayerNumber(disc.layerNumber);
    info.SetTrackPath(disc.trackPath);
    info.SetRegionMask(disc.rma);
    info.SetDiscType(disc.discType);
    info.SetText(DiscInfo::kScenario, MString::FromUtf8(disc.scenario));
    info.AddTrack(Wide(image), disc.sectors, disc.sectorSize, disc.trackStart, 0);
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(info.WriteTo(Wide(folder.Path() + "/discinfo.ifo")), 0);

    FsList list;
    // The two VOB entries are the ones that reach the VOB table: start 100 with 50 sectors gives
    // 100 to 149, and 400 with 20 gives 400 to 419. The IFO entry, with zeros in its last three
    // values, is left out.
    list.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2));
    list.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_0.IFO", 90, 10, 0, 0, 0));
    list.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_02_1.VOB", 400, 20, 1, 0, 2));
    EXPECT_EQ(list.WriteCgmsInfo(Wide(folder.Path() + "/cgmsinfo.lst")), 0);

    arg.SetPremasterType(type);
    arg.SetWorkFolder(Wide(Work()).c_str());
    arg.SetDiscImagePath(Wide(image).c_str());
    arg.SetDiscInfoPath(Wide(folder.Path() + "/discinfo.ifo").c_str());
    arg.SetDumpListPath(Wide(DumpList()).c_str());
    arg.SetLeadinPath(Wide(leadin).c_str());
    arg.SetCgmsInfoPath(Wide(folder.Path() + "/cgmsinfo.lst").c_str());
  }
  std::string Work() const { return folder.Path() + "/work"; }
  std::string DumpList() const { return folder.Path() + "/dump.lst"; }
  // The number is the position of the entry in the dump list, counted from 1, or from 101 for the
  // second layer.
  std::string Record(int32_t number) const { return Work() + "/ddp_" + std::to_string(number) + ".dat"; }
  // The set's control object after the steps FormatDDPSet takes before
  // SetValues.
  int32_t Prepare(CddpControl& control) {
    // Each step runs only if those before it returned 0, and the first error is what the caller
    // gets. The T5TXT and VOB table steps are skipped for type 0, where SetT5TXTFile fails.
    int32_t status = control.ReadDiscInfo(arg.GetDiscInfoPath());
    if (status == 0) status = control.Initialize();
    if (status == 0 && control.GetDdpType() != 0) status = control.SetT5TXTFile(u"");
    if (status == 0 && control.GetDdpType() != 0) status = control.SetVOBTblFile(u"");
    if (status == 0) status = control.SetLeadinFile(arg.GetLeadinPath());
    return status;
  }

  TempFolder folder;
  std::string image;
  std::string leadin;
  MDDPFormatArg arg;
};

// Golden records from the layouts.
std::string Label1(const char* lid, const std::string& fid, int fsqn, const std::string& date, int bc) {
  // The label is 80 bytes long. The file sequence number lands at bytes 31 to 34 and the block
  // count at 54 to 59, the offsets the tests below read directly.
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "0001%04d000101", fsqn);
  char count[8];
  std::snprintf(count, sizeof count, "%06d", bc);
  return lid + Pad(fid, 17) + "DVD   " + numbers + date + date + " " + count + Blanks(20);
}

// Also 80 bytes: 4 + 1 + 5 + 5 + 35 + 2 + 28, provided bs and rs have five digits each.
std::string Label2(const char* lid, const char* bs, const char* rs) {
  return std::string(lid) + "F" + bs + rs + Blanks(35) + "00" + Blanks(28);
}

// A map entry has 128 bytes, with the length dsl at 14 and the start dss at 22. Both must come in
// eight characters wide, or the fields behind them move.
std::string MapEntry(const char* dst, const std::string& dsl, const std::string& dss,
                     const std::string& modes, const char* dsi) {
  return "VVVM" + std::string(dst) + Blanks(8) + dsl + dss + Blanks(8) + modes + Blanks(29) + "017" +
         Pad(dsi, 17) + Blanks(37);
}

// The fields add up to 1024 bytes, the size given in the T5 map entry and in the HDR2 label of the
// file.
std::string T5Text() {
  return "DVDVideo" + Pad("Disc ID", 48) + Pad("Title name", 64) + Pad("Customer name", 64) +
         Pad("Authoring studio", 64) + Pad("1998/02/29", 16) + Blanks(128) + "       1       1" +
         Pad("Tape", 16) + Blanks(128) + "   0" + Blanks(468);
}

// A 16-byte head is followed by 16-byte entries, and zeros fill the table up to 1024 bytes. Sector
// numbers are counted from 0x30000, the image start 196608 in the map stream, so sector 100 is
// stored as 196708.
std::string VobTable() {
  auto entry = [](uint8_t titleSet, uint32_t first, uint32_t last) {
    std::string bytes = {1, static_cast<char>(titleSet), static_cast<char>(0xA0), 0, 0, 0, 0, 0};
    // Both numbers are stored with the highest byte first, so the shifts run from 24 down to 0.
    for (uint32_t v : {first, last})
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    return bytes;
  };
  // The length 16 is passed explicitly because the literal contains zero bytes, at which a plain C
  // string would end.
  const std::string table = std::string("VOBLT1.0\0\0\0\0\0\0\0\0", 16) +
                            entry(1, 0x30000 + 100, 0x30000 + 149) + entry(2, 0x30000 + 400, 0x30000 + 419);
  return table + std::string(1024 - table.size(), '\0');
}

// The 46 records of a DDP 2.10 or DDV 1.00 set of the protected test disc:
// the type word of each dump-list line and its record file's bytes (empty
// when it writes none).
struct Golden {
  std::string word;
  std::string bytes;
};

// Builds the expected records in dump-list order. Each of the five files adds seven label and mark
// records plus its data: 35 + 9, and with VOL1 in front and one more mark at the end that makes
// 46.
std::vector<Golden> LaterLevelSet(bool ddv) {
  const std::string date = " 04036";
  const std::string id = ddv ? "DDVID" : "DDPID";
  const std::string table = ddv ? "VOBTBL.DAT" : "VOBTABLE.DAT";
  const std::string fm;
  std::vector<Golden> set = {{"VOL1", "VOL1NOTSET" + Blanks(27) + "UNKNOWN" + Blanks(35) + "4"}};
  // Wraps the data of one file in its labels and marks. HDR1 carries a block count of 0; the real
  // count bc appears only in EOF1.
  auto file = [&](const std::string& fid, int fsqn, int bc, const char* bs, const char* rs,
                  const std::vector<Golden>& data) {
    set.push_back({"HDR1", Label1("HDR1", fid, fsqn, date, 0)});
    set.push_back({"HDR2", Label2("HDR2", bs, rs)});
    set.push_back({"FM", fm});
    for (const Golden& g : data) set.push_back(g);
    set.push_back({"FM", fm});
    set.push_back({"EOF1", Label1("EOF1", fid, fsqn, date, bc)});
    set.push_back({"EOF2", Label2("EOF2", bs, rs)});
    set.push_back({"FM", fm});
  };
  // 128 bytes: the level at 0, the disc name at 38 and, from 86, the 16 bytes of fields that
  // LabelAndIdentifierValues checks for other discs.
  const std::string identifier = std::string(ddv ? "DDV 1.00" : "DDP 2.10") + Blanks(30) +
                                 Pad("My Disc One", 48) + " DV1010IB40V01C0" + Blanks(26);
  // The block count 5 is the identifier record plus its four map entries. The image length is 1000
  // sectors rounded up to 1008.
  file(id, 1, 5, "00128", "00128",
       {{"DDPID", identifier},
        {"DDPMS", MapEntry("T5", "00001024", Blanks(8), Blanks(4), "T5TXT.DAT")},
        {"DDPMS", MapEntry("D5", "00000048", Blanks(8), Blanks(4), table.c_str())},
        {"DDPMS", MapEntry("D2", "00000016", "00193024", "DV10", "CONTROL.DAT")},
        {"DDPMS", MapEntry("D0", "00001008", "00196608", "DV10", "IMAGE.DAT")}});
  file("T5TXT.DAT", 2, 1, "01024", "01024", {{"T5TXT", T5Text()}});
  file(table, 3, 1, "01024", "00016", {{"VOBTBL", VobTable()}});
  file("CONTROL.DAT", 4, 1, "32780", "02048", {{"LEADIN", ""}});
  // 1000 sectors of 2054 bytes fill 62.5 blocks of 32,864, so the count is 63.
  file("IMAGE.DAT", 5, 63, "32864", "02054", {{"DISC1", ""}});
  // Together with the mark that closes the image file, this gives the two marks in a row that end
  // the set.
  set.push_back({"FM", fm});
  return set;
}

// The entry lines of a dump list, converted by iconv.
std::string EntryLinesThroughIconv(const std::string& list, const std::string& folder) {
  // The first line of the list is single-byte text and the rest is UTF-16LE, so the list is cut
  // behind the first newline before iconv sees it.
  const size_t end = list.find('\n');
  const std::string path = folder + "/entries.utf16";
  WriteAll(path, list.substr(end + 1));
  return filetest::RunAndCapture({"/usr/bin/iconv", "-f", "UTF-16LE", "-t", "UTF-8", path});
}

// Formats the protected disc and checks the record files, the text of the dump list and that our
// own reader accepts the list. The clock is held still because the labels carry the date, and the
// key is set to ON because it decides the image length.
void CheckWholeSet(int32_t type, const char* header) {
  QM_REQUIRE_JUDGE(Exists("/usr/bin/iconv"), "iconv");
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  ProfileKey key(u"ON");
  Build build(type, ProtectedDisc());
  ASSERT_EQ(FormatDDPSet(&build.arg), 0);

  const std::vector<Golden> set = LaterLevelSet(type == 2);
  ASSERT_EQ(set.size(), 46u);
  std::string lines;
  for (size_t i = 0; i < set.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i) + 1;
    SCOPED_TRACE(number);
    const std::string record = build.Record(number);
    const Golden& g = set[i];
    // Marks, lead-in and image write no record file but still use up a number, so the next
    // record's file skips it.
    if (g.bytes.empty()) {
      EXPECT_FALSE(Exists(record));
    } else {
      EXPECT_EQ(ReadAll(record), g.bytes);
    }
    const std::string size = std::to_string(g.bytes.size());
    if (g.word == "FM") {
      lines += "FM  0  \"-\"  0  0\n";
    } else if (g.word == "LEADIN") {
      lines += "LEADIN  0  \"" + build.leadin + "\"  32780  32780\n";
    } else if (g.word == "DISC1") {
      // The size is 1000 x 2054 bytes, followed by the block size and the sector range 0 to 1000.
      lines += "DISC1  0  \"" + build.image + "\"  2054000  32864   0  1000\n";
    } else {
      lines +=
          g.word + "  0  \"" + record + "\"  " + size + "  " + (g.word == "VOBTBL" ? "1024" : size) + "\n";
    }
  }
  const std::string list = ReadAll(build.DumpList());
  EXPECT_EQ(list.substr(0, list.find('\n') + 1), std::string("#DUMPLIST 0200 ") + header + "\n");
  EXPECT_EQ(EntryLinesThroughIconv(list, build.folder.Path()), lines);

  CDumpList readBack;
  ASSERT_TRUE(readBack.Read(Wide(build.DumpList())));
  EXPECT_EQ(readBack.GetCount(), 46u);
}

TEST(DdpControl, WholeDdp210Set) { CheckWholeSet(1, "#DDP 0210"); }

// The header line of the list carries 0093 for this type, while the identifier record says DDV
// 1.00.
TEST(DdpControl, WholeDdv100Set) { CheckWholeSet(2, "#DDV 0093"); }

// The list, numbering and map stream entries of each kind of build.
TEST(DdpControl, RecordListsAndNumbering) {
  // The record counts differ in steps of nine, which is one file of eight records plus its map
  // entry: 28 with identifier, lead-in and image, 37 with T5TXT, 46 with the VOB table, and 19
  // without the lead-in.
  Disc single;
  Disc secondLayer;
  secondLayer.layerType = 1;
  secondLayer.layerNumber = 1;
  secondLayer.trackPath = 1;
  // Moves the expected image start to 196608 + 500 - 1 = 197107.
  secondLayer.trackStart = 500;
  secondLayer.sectors = 2000;
  const Disc protectedDisc = ProtectedDisc();
  const struct {
    const char* name;
    int32_t type;
    Disc disc;
    bool leadin;
    int32_t records;
    int32_t mapEntries;
    int32_t firstNumber;
    const char* imageDss;
  } cases[] = {
      {"DDP 2.00 single layer", 0, single, true, 28, 2, 1, "  196608"},
      {"DDP 2.10 on 2048-byte sectors", 1, single, true, 37, 3, 1, "00196608"},
      {"DDP 2.10 protected", 1, protectedDisc, true, 46, 4, 1, "00196608"},
      {"DDP 2.00 layer 1 opposite", 0, secondLayer, false, 19, 1, 101, "  197107"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileKey key(u"ON");
    Build build(c.type, c.disc, c.leadin);
    ASSERT_EQ(FormatDDPSet(&build.arg), 0);
    CDumpList list;
    ASSERT_TRUE(list.Read(Wide(build.DumpList())));
    EXPECT_EQ(static_cast<int32_t>(list.GetCount()), c.records);
    int32_t mapEntries = 0;
    int32_t number = c.firstNumber;
    std::string imageEntry;
    // number advances with every entry, including those without a record file, so a gap or a shift
    // in the numbering shows up as a wrong path.
    for (CDumpListEntry* e = list.GetFirst(); e; e = e->GetNext(), ++number) {
      const std::u16string word = e->GetType();
      if (word == u"FM" || word == u"LEADIN" || word == u"DISC1") {
        EXPECT_FALSE(Exists(build.Record(number))) << number;
        continue;
      }
      EXPECT_EQ(std::u16string(e->GetPath()), TextCodec::FromUtf8(build.Record(number)));
      if (word == u"DDPMS") {
        ++mapEntries;
        const std::string bytes = ReadAll(build.Record(number));
        if (bytes.substr(4, 2) == "D0") imageEntry = bytes;
      }
    }
    EXPECT_EQ(mapEntries, c.mapEntries);
    // Type 0 pads the start sector with blanks, the later level with zeros. Without a D0 entry the
    // string is empty and substr throws.
    EXPECT_EQ(imageEntry.substr(22, 8), c.imageDss);
  }
}

// OFF in upper or lower case keeps the length at 1000 and gives four warnings; the other values
// tried, even "yes", round it up to 1008 without one.
TEST(DdpControl, DslRoundingFollowsTheProfileKey) {
  const struct {
    const char16_t* value;
    const char* dsl;
    size_t warnings;
  } cases[] = {
      {u"off", "    1000", 4},
      {u"OFF", "    1000", 4},
      {u"ON", "    1008", 0},
      {u"yes", "    1008", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TextCodec::ToUtf8(c.value));
    ProfileKey key(c.value);
    Build build(0, Disc());
    MessageLog log;
    CddpControl control(&build.arg);
    ASSERT_EQ(build.Prepare(control), 0);
    // Ordinals count from 0 within a record type; the map entry at 0 belongs to the lead-in, the
    // one at 1 to the image.
    auto* image = static_cast<Cddp_ddpms*>(control.FindRecord(CddpType::kMapStream, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(image->GetData() + 14, 8), c.dsl);
    size_t warnings = 0;
    // Adds 1 for each message that starts with "W:".
    for (const std::string& m : log.messages) warnings += m.rfind("W:", 0) == 0;
    EXPECT_EQ(warnings, c.warnings);
    if (c.warnings) {
      EXPECT_EQ(log.messages[0], "W:DSL for MAIN.DAT in DDPID is forced to set the size of");
      EXPECT_EQ(log.messages[3],
                "W:edit Quillmark.ini and set DdpDslMultiple16Fix=ON under [Layout Editor].");
    }
  }

  // With an empty key the steps in Prepare write ON into the profile themselves; the guard puts
  // the old value back afterwards.
  ProfileKey key(u"");
  Build build(0, Disc());
  CddpControl control(&build.arg);
  ASSERT_EQ(build.Prepare(control), 0);
  EXPECT_EQ(ProfileKey::Read(), MString(u"ON"));
}

TEST(DdpControl, ArgumentFailures) {
  ProfileKey key(u"ON");
  Build empty(0, Disc());
  // The folder still exists on disk and only its name in the record is cleared, so the last check
  // can look inside and find nothing written.
  empty.arg.SetWorkFolder(u"");
  MessageLog log;
  EXPECT_EQ(FormatDDPSet(&empty.arg), -1);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "E:arguments invalid.n");
  EXPECT_FALSE(Exists(empty.DumpList()));
  EXPECT_TRUE(std::filesystem::is_empty(empty.Work()));

  Build unknown(5, Disc());
  log.messages.clear();
  EXPECT_EQ(FormatDDPSet(&unknown.arg), -1);
  EXPECT_EQ(log.messages, std::vector<std::string>{"E:Unknown DDP Type!!"});

  Build older(0, Disc());
  CddpControl control(&older.arg);
  ASSERT_EQ(older.Prepare(control), 0);
  log.messages.clear();
  // Prepare avoids this call for type 0. Made directly, it fails, and the message speaks of the
  // VOB table although the step is the T5TXT one.
  EXPECT_EQ(control.SetT5TXTFile(u""), -1);
  EXPECT_EQ(log.messages, std::vector<std::string>{"E: VOB Location Table is mandatory only DDV Format"});
}

// Mended: an unreadable copy-management list or a missing lead-in file
// ends the run before any record file or dump list is written.
TEST(DdpControl, UnreadableSourcesWriteNothing) {
  ProfileKey key(u"ON");
  const Disc protectedDisc = ProtectedDisc();
  Build noList(1, protectedDisc);
  // The constructor has already written the list, so it is taken away again before the run.
  std::filesystem::remove(noList.folder.Path() + "/cgmsinfo.lst");
  EXPECT_LT(FormatDDPSet(&noList.arg), 0);
  EXPECT_FALSE(Exists(noList.DumpList()));
  EXPECT_TRUE(std::filesystem::is_empty(noList.Work()));

  Build noLeadin(0, Disc(), false);
  EXPECT_LT(FormatDDPSet(&noLeadin.arg), 0);
  EXPECT_FALSE(Exists(noLeadin.DumpList()));
  EXPECT_TRUE(std::filesystem::is_empty(noLeadin.Work()));
}

// A later-level set whose table would be empty goes without it, and is
// counted that way.
TEST(DdpControl, EmptyVobTableIsLeftOut) {
  ProfileKey key(u"ON");
  const Disc protectedDisc = ProtectedDisc();
  Build build(1, protectedDisc);
  FsList unprotected;
  unprotected.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_0.IFO", 90, 10, 0, 0, 0));
  // Replaces the list the constructor wrote with one whose single entry does not reach the table.
  ASSERT_EQ(unprotected.WriteCgmsInfo(Wide(build.folder.Path() + "/cgmsinfo.lst")), 0);
  CddpControl control(&build.arg);
  ASSERT_EQ(build.Prepare(control), 0);
  EXPECT_EQ(control.GetVobTableOff(), 1);
  ASSERT_EQ(control.SetValues(), 0);
  // The block count falls from 5 to 4, since the map entry of the table is no longer counted.
  EXPECT_EQ(std::string(static_cast<Cddp_eof1*>(control.FindRecord(CddpType::kEof1, 0))->GetData() + 54, 6),
            "000004");
  // The image label is still found at ordinal 4, because the files left out stay in the list until
  // RemoveUnusedFiles, but its sequence number is already 4 instead of 5.
  EXPECT_EQ(std::string(static_cast<Cddp_hdr1*>(control.FindRecord(CddpType::kHdr1, 4))->GetData() + 31, 4),
            "0004");
  control.RemoveUnusedFiles();
  // The table's eight records and its map entry are gone: 46 - 9 = 37.
  EXPECT_EQ(control.GetRecordCount(), 37);
}

// The identifier and label values of several discs.
TEST(DdpControl, LabelAndIdentifierValues) {
  // Needs no lead-in and has no table, so the image comes third, after the identifier and the
  // T5TXT file.
  Disc dualDdv;
  dualDdv.layerType = 1;
  dualDdv.layerNumber = 1;
  dualDdv.trackPath = 1;
  dualDdv.sectors = 2000;
  Disc empty;
  empty.scenario = "";
  // The region code is hexadecimal and two characters wide with a blank in front: 0 gives " 0" and
  // 255 gives "FF". Type 0 leaves these bytes blank.
  empty.rma = 0;
  Disc region;
  region.rma = 255;
  const struct {
    const char* name;
    int32_t type;
    Disc disc;
    bool leadin;
    std::string fields;  // DDPID bytes 86 to 101 (BK to the region code)
    const char* mid;
    int imageSequence;
  } cases[] = {
      {"DDP 2.00 single layer", 0, Disc(), true, " DV1010IB00" + Blanks(5), "My Disc One", 3},
      {"DDV layer 1 opposite", 2, dualDdv, false, " DV1021OB00 00C0", "My Disc One", 3},
      {"empty scenario, region 0", 1, empty, true, " DV1010IB00 00 0", "UNKNOWN", 4},
      {"region 255", 1, region, true, " DV1010IB00 00FF", "My Disc One", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileKey key(u"ON");
    Build build(c.type, c.disc, c.leadin);
    CddpControl control(&build.arg);
    ASSERT_EQ(build.Prepare(control), 0);
    ASSERT_EQ(control.SetValues(), 0);
    const char* id = static_cast<Cddp_ddpid*>(control.FindRecord(CddpType::kDdpId, 0))->GetData();
    EXPECT_EQ(std::string(id + 86, 16), c.fields);
    EXPECT_EQ(std::string(id + 38, 48), Pad(c.mid, 48));
    // The ordinal counts the files before unused ones are removed: identifier, lead-in, image for
    // type 0; identifier, T5TXT, table, lead-in, image for the others. The sequence number leaves
    // the unused ones out and can be lower.
    const int imageFile = c.type == 0 ? 2 : 4;
    auto* hdr1 = static_cast<Cddp_hdr1*>(control.FindRecord(CddpType::kHdr1, imageFile));
    EXPECT_EQ(std::string(hdr1->GetData() + 31, 4), "000" + std::to_string(c.imageSequence));
  }
}

// Both discs come with the same copy-management list, yet the plain one goes without the table, so
// its counts are one lower throughout.
TEST(DdpControl, BlockCountsAndSequenceNumbers) {
  Disc plain;
  const Disc protectedDisc = ProtectedDisc();
  const struct {
    const char* name;
    Disc disc;
    const char* counts;  // identifier BC, lead-in FSQN, image FSQN
  } cases[] = {
      {"2048-byte sectors", plain, "4 3 4"},
      {"protected with a table", protectedDisc, "5 4 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileKey key(u"ON");
    Build build(1, c.disc);
    CddpControl control(&build.arg);
    ASSERT_EQ(build.Prepare(control), 0);
    ASSERT_EQ(control.SetValues(), 0);
    // Reads a number straight out of a label; stoi accepts leading zeros as well as leading
    // blanks.
    auto field = [&](int32_t kind, int32_t ordinal, int offset, int width) {
      return std::stoi(
          std::string(static_cast<CddpLabel*>(control.FindRecord(kind, ordinal))->GetData() + offset, width));
    };
    const std::string counts = std::to_string(field(CddpType::kEof1, 0, 54, 6)) + " " +
                               std::to_string(field(CddpType::kHdr1, 3, 31, 4)) + " " +
                               std::to_string(field(CddpType::kEof1, 4, 31, 4));
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(field(CddpType::kEof1, 4, 54, 6), 63);  // sectors 0 to 1000
  }
}

// The date is a blank, two digits of the year and the day of the year: 5 February is 31 + 5 = 36,
// so 04036. No disc files are needed, as only the clock is read.
TEST(DdpControl, LabelDate) {
  const struct {
    int64_t when;
    const char* date;
  } cases[] = {{k5February2004Noon, " 04036"}, {k1January2007Noon, " 07001"}};
  for (const auto& c : cases) {
    StillClock clock(c.when);
    CScopedClock useClock(clock);
    MDDPFormatArg arg;
    arg.SetPremasterType(0);
    CddpControl control(&arg);
    EXPECT_EQ(control.SetLabelDate(), 0);
    EXPECT_STREQ(control.GetDate(), c.date);
  }
}

TEST(DdpControl, FindAndRemoveByOrdinal) {
  ProfileKey key(u"ON");
  Build build(0, Disc());
  CddpControl control(&build.arg);
  ASSERT_EQ(build.Prepare(control), 0);
  CddpType* third = control.FindRecord(CddpType::kFileMark, 3);
  ASSERT_NE(third, nullptr);
  // A type 0 set has three files, so the HDR1 ordinals end at 2.
  EXPECT_EQ(control.FindRecord(CddpType::kHdr1, 3), nullptr);
  EXPECT_EQ(control.RemoveRecord(CddpType::kFileMark, 2), 0);
  // Removing the mark at 2 moves the later ones down by one, so the same object that was found at
  // 3 must now answer to 2.
  EXPECT_EQ(control.FindRecord(CddpType::kFileMark, 2), third);
  // Removing an ordinal that does not exist also returns 0 and changes nothing, so the count is 28
  // - 1 = 27.
  EXPECT_EQ(control.RemoveRecord(CddpType::kHdr1, 9), 0);
  EXPECT_EQ(control.GetRecordCount(), 27);
}

}  // namespace

namespace {

// Writes a whole set to the emulated DLT drive through the tape output,
// judges every tape file against what dd and cat make of its batches and
// compares the tape back; then one flipped image byte fails the compare.
void CheckSetOnTape(int32_t type, const Disc& disc) {
  for (const char* tool : {"/usr/bin/dd", "/usr/bin/cat", "/usr/bin/cmp", "/usr/bin/truncate"})
    QM_REQUIRE_JUDGE(Exists(tool), tool);
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  ProfileKey key(u"ON");
  Build build(type, disc);
  // A pattern replaces the zeros of the constructor, since blocks written in the wrong order would
  // look alike in an image of zeros.
  std::string image = filetest::Pattern(static_cast<size_t>(disc.sectors) * disc.sectorSize, 21);
  WriteAll(build.image, image);
  ASSERT_EQ(FormatDDPSet(&build.arg), 0);

  tapetest::TapeOutputRig rig(build.folder.Path(), type, build.arg.GetDumpListPath(),
                              build.arg.GetDiscInfoPath());
  MOlvaneApp app(rig.arg);
  MessageLog log;
  const bool written = app.DumpToTape();
  // The compare runs only after a successful write, and the messages are collected before the
  // ASSERT so that a failure prints them.
  const bool compared = written && app.CompareTape();
  std::string said;
  for (const std::string& m : log.messages) said += m + "\n";
  ASSERT_TRUE(written) << said;
  EXPECT_TRUE(compared) << said;
  // A rewind before and after the transfer.
  std::vector<uint8_t> moves;
  // Keeps the REWIND (0x01) and WRITE (0x0A) commands in order, so the first and the last entry
  // tell whether a rewind frames the transfer.
  for (const auto& e : rig.set.GetLog())
    if (e.cdb[0] == 0x01 || e.cdb[0] == 0x0A) moves.push_back(e.cdb[0]);
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves.front(), 0x01);
  EXPECT_EQ(moves.back(), 0x01);

  // Two file marks end a DDP tape.
  const int fileMarks = tapetest::JudgeMedium(build.DumpList(), rig.medium, build.folder.Path(),
                                              disc.sectorSize, disc.sectorSize == 2054 && type != 0);
  EXPECT_GE(fileMarks, 2);
  const std::vector<std::string> tapeFiles = tapetest::TapeFiles(ReadAll(rig.medium));
  ASSERT_GE(tapeFiles.size(), 2u);
  EXPECT_TRUE(tapeFiles[tapeFiles.size() - 1].empty() && tapeFiles[tapeFiles.size() - 2].empty());

  // One flipped byte in the middle of the image (never a header byte).
  const size_t at = image.size() / 2 + 100;
  image[at] = static_cast<char>(image[at] ^ 0x40);
  WriteAll(build.image, image);
  MessageLog after;
  EXPECT_FALSE(app.CompareTape());
  EXPECT_TRUE(tapetest::Said(after, "Difference found in file " + build.image));
  EXPECT_TRUE(tapetest::Said(after, "File compare failed..)"));
}

// Covers 2048-byte sectors, where no headers are cleared; the next test covers 2054-byte sectors
// with clearing.
TEST(DdpControl, Ddp200SetOnTape) { CheckSetOnTape(0, Disc()); }

TEST(DdpControl, Ddp210SetOnTape) { CheckSetOnTape(1, ProtectedDisc()); }

}  // namespace
