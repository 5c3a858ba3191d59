// The boxes' volume structures: ISO 9660 and Joliet directory records and
// path tables, the records a name or a size cannot fit, the DVD file
// entries with their allocation descriptors, a directory's UDF area, and
// the Macintosh names, attribute sectors and unique-ID table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DirBox.h"
#include "DiscFields.h"
#include "FileBox.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "MacFork.h"
#include "Sectorist.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::TempFolder;
using listtest::Item;
using voltest::Be32;
using voltest::Le16;
using voltest::Le32;
using voltest::MemoryWriter;
using voltest::ScopedEnv;
using voltest::Text;

namespace {

class VolumeBoxes : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test runs without its folder.
  void SetUp() override { ASSERT_TRUE(mFolder.Valid()); }
  // Creates a host file of the given size, filled with 'd', and returns its path for use in a list
  // line.
  std::string Make(const std::string& name, size_t size = 0) {
    filetest::WriteAll(mFolder.File(name), std::string(size, 'd'));
    return mFolder.File(name);
  }
  // The result of mkdir is not looked at, so asking for the same folder again is fine. Tests that
  // call RootWith in a loop depend on this.
  std::string Folder(const std::string& name) {
    ::mkdir(mFolder.File(name).c_str(), 0755);
    return mFolder.File(name);
  }
  // Reads a list into a fresh layout of the kind, names converted and the
  // directories numbered.
  int Read(const std::vector<std::string>& lines, int32_t kind, int32_t mode, int32_t fileSystem = 0) {
    // The list file and the layout are replaced on each call. The boxes belong to the layout, so
    // pointers obtained from Root or Entry before a new Read must not be used after it.
    filetest::WriteAll(mFolder.File("list.lst"), listtest::ListBytes(lines));
    mLayout = std::make_unique<Sectorist>(kind, mode, fileSystem);
    EXPECT_EQ(mLayout->CreateRootDirBox(mode), 0);
    // Each step runs only if the one before it did not fail, and the first negative status comes
    // back. The order matters: names are converted after the list has supplied them.
    int status = mLayout->ReadInputList(mFolder.Wide("list.lst"), mode);
    if (status >= 0) status = mLayout->ConvertFileNames(mode);
    if (status >= 0) status = mLayout->CheckDirBoxes();
    return status;
  }
  // The root with its "." and ".." entries and the given items.
  std::vector<std::string> RootWith(std::vector<std::string> items) {
    const std::string root = Folder("root");
    // The two self entries go in front of the items, which makes "." the first file of the root.
    // The UDF tests rely on that when they ask GetFirstFile for the directory's own size.
    items.insert(items.begin(), {Item('d', root, "\\."), Item('d', root, "\\..")});
    return items;
  }
  DirBox* Root() const { return mLayout->GetRootDirBox(); }
  FileBox* Entry(const char16_t* discPath) const { return Root()->FindFile(MString(discPath)); }

  TempFolder mFolder;
  std::unique_ptr<Sectorist> mLayout;
};

// Sums the lengths of a file entry's short allocation descriptors.
int64_t DescribedBytes(const uint8_t* entry) {
  // The descriptors begin behind the fixed 176 bytes and the extended attributes, whose length
  // varies with the class of box.
  const uint32_t eaLength = Le32(entry + 168);
  const uint32_t adLength = Le32(entry + 172);
  int64_t sum = 0;
  // The upper two bits of a length give the extent type, so the mask keeps the 30 bits of the
  // length itself.
  for (uint32_t k = 0; k < adLength; k += 8) sum += Le32(entry + 176 + eaLength + k) & 0x3FFFFFFF;
  return sum;
}

// Fails the write numbered failAt of the directory's UDF area, for each
// case, and expects the run's last message.
void ExpectWriteFailures(const DirBox& dir, int32_t first,
                         const std::vector<std::pair<int32_t, const char*>>& failures) {
  for (const auto& [failAt, text] : failures) {
    SCOPED_TRACE(failAt);
    MessageLog log;
    MemoryWriter failing;
    // A new writer for each case starts counting writes at 0 again, so failAt is the position
    // within this directory's area.
    failing.failAt = failAt;
    EXPECT_EQ(dir.WriteUdfDirectory(failing, first), -1);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.back(), text);
  }
}

TEST_F(VolumeBoxes, RecordsNeverCrossASectorEnd) {
  std::vector<std::string> items;
  for (int k = 0; k < 32; ++k) {
    char name[40];
    std::snprintf(name, sizeof name, "%026d.TXT", k);
    // 26 digits, ".TXT" and ";1" make 32 characters. With the 33 fixed bytes that is 65, and a
    // fill byte brings the record to an even 66.
    items.push_back(Item('f', Make(name, 3), std::string("\\") + name));
  }
  ASSERT_EQ(Read(items, 3, 2), 0);
  ASSERT_EQ(Root()->GetFirstFile()->GetRecordLength(0), 66);
  int32_t size = 0;
  int32_t systemUse = -1;
  Root()->ComputeDirectorySize(size, systemUse, 0);
  // 31 records end at 31 x 66 = 2046. The last one would reach 2112, so it moves to the second
  // sector and the size becomes one full sector plus 66.
  EXPECT_EQ(size, 2048 + 66);
  EXPECT_EQ(systemUse, 0);
  MemoryWriter out;
  ASSERT_EQ(Root()->PutDirectoryRecord(out, 0), 2);
  ASSERT_EQ(out.Sectors(), 2);
  // The first byte of a record is its length, so reading 66 at this place proves that a record
  // starts there.
  EXPECT_EQ(out.Sector(0)[30 * 66], 66);  // the 31st record, ending at 2046
  EXPECT_EQ(Text(out.Sector(0) + 2046, 2), std::string(2, '\0'));
  EXPECT_EQ(out.Sector(1)[0], 66);
  EXPECT_EQ(Text(out.Sector(1) + 33, 32), "00000000000000000000000031.TXT;1");
  // A failing write of either sector fails the directory.
  for (int32_t failAt : {0, 1}) {
    MessageLog log;
    MemoryWriter failing;
    failing.failAt = failAt;
    EXPECT_EQ(Root()->PutDirectoryRecord(failing, 0), -1);
    EXPECT_EQ(log.messages.back(), "E:DirBox::PutDirectoryRecord: Write failed.\n");
  }
}

TEST_F(VolumeBoxes, RootAndSubdirectoryRecordsAndPathTables) {
  // With the time fixed at zero, the date bytes of the root record can be compared exactly.
  ScopedEnv zero("TIME_ZERO", "1");
  const uint8_t cgms[8] = {1, 1, 2, 0xC3, 0x5A, 0x99, 0x17, 0xE4};
  ASSERT_EQ(
      Read(RootWith({Item('d', Folder("sub"), "\\Sub"), Item('f', Make("a.vob", 5000), "\\a.vob")}), 6, 0, 1),
      0);
  // Different sectors for the two trees, 300 for ISO 9660 and 310 for Joliet, show that a record
  // takes the place of its own tree.
  Root()->SetSelfLocation(300, 0);
  Root()->SetSelfLocation(310, 1);
  Entry(u"a.vob")->SetCgmsInfo(cgms);
  Entry(u"a.vob")->SetTreeLocation(400, 0);
  Entry(u"a.vob")->SetTreeLocation(400, 1);
  for (int32_t tree : {0, 1}) {
    int32_t size = 0;
    int32_t systemUse = 0;
    Root()->ComputeDirectorySize(size, systemUse, tree);
    EXPECT_EQ(systemUse, 4 * 6);  // ".", "..", "SUB", "A.VOB" of a DVD class
  }
  uint8_t table[64];
  // Eight fixed bytes, one for the root's name and one to fill up make 10. The last argument picks
  // the byte order: 1 is little-endian, so 300 appears as 2C 01, and 2 is big-endian.
  ASSERT_EQ(Root()->PutPathTable(table, 0, 1), 10);
  EXPECT_EQ(Text(table, 10), std::string("\1\0\x2c\x01\0\0\1\0\0\0", 10));
  ASSERT_EQ(Root()->PutPathTable(table, 1, 2), 10);
  EXPECT_EQ(Be32(table + 2), 310u);
  {
    MessageLog log;
    // An unknown type is not fatal: the entry keeps its length of 10, the location is written as
    // 0, and an Error is logged.
    ASSERT_EQ(Root()->PutPathTable(table, 0, 3), 10);
    EXPECT_EQ(Le32(table + 2), 0u);
    EXPECT_EQ(log.messages.back(), "E:DirBox::PutPathTable: Invalid PathTable type. (File:\\)\n");
  }
  const DirBox* sub = mLayout->FindDirBox(MString(u"\\Sub"));
  ASSERT_NE(sub, nullptr);
  // 8 + 3 letters + 1 fill byte = 12. In the Joliet tree three letters take six bytes, so 8 + 6 =
  // 14 is even and needs no fill.
  EXPECT_EQ(sub->GetPathTableSize(0), 12);  // "SUB" and a fill byte
  EXPECT_EQ(sub->GetPathTableSize(1), 14);  // "Sub" in UCS-2
  ASSERT_EQ(sub->PutPathTable(table, 1, 1), 14);
  EXPECT_EQ(Text(table + 8, 6), std::string("\0S\0u\0b", 6));
  // The number of the parent directory in the table, where the root is 1.
  EXPECT_EQ(Le16(table + 6), 1);

  uint8_t record[256];
  // 33 fixed bytes and a single identifier byte, which is 0 for the directory itself.
  ASSERT_EQ(Root()->PutRootRecord(record, 0), 34);
  EXPECT_EQ(record[0], 34);
  EXPECT_EQ(Le32(record + 2), 300u);
  EXPECT_EQ(Le32(record + 10), 2048u);
  EXPECT_EQ(Text(record + 18, 7), std::string(7, '\0'));
  // Flag value 2 marks a directory.
  EXPECT_EQ(record[25], 2);
  EXPECT_EQ(record[32], 1);
  EXPECT_EQ(record[33], 0);
  // The file's records of both trees end in the six copy-control bytes.
  const FileBox* file = Entry(u"a.vob");
  // 33 + 7 = 40 is even, so the copy-control bytes follow the identifier at once. In the Joliet
  // record 33 + 14 = 47 is odd, a fill byte comes between, and they start at 48.
  ASSERT_EQ(file->FormatDirectoryRecord(record, 0), 33 + 7 + 6);
  EXPECT_EQ(Text(record + 33, 7), "A.VOB;1");
  EXPECT_EQ(Le32(record + 10), 5000u);
  EXPECT_EQ(Text(record + 40, 6), std::string("\xA0\0\1\0\0\0", 6));
  const int joliet = file->FormatDirectoryRecord(record, 1);
  ASSERT_EQ(joliet, 33 + 14 + 1 + 6);
  EXPECT_EQ(Text(record + 33, 14), std::string("\0a\0.\0v\0o\0b\0;\0001", 14));
  EXPECT_EQ(Text(record + 48, 6), std::string("\xA0\0\1\0\0\0", 6));
  // Bytes of the title key given to SetCgmsInfo must not turn up in the record.
  const std::string both = Text(record, joliet);
  EXPECT_EQ(both.find('\xC3'), std::string::npos);
  EXPECT_EQ(both.find('\x99'), std::string::npos);
}

// Records whose identifier or size their fields cannot hold are refused
// while the identifiers are formed.
TEST_F(VolumeBoxes, RecordsThatCannotHoldANameOrASize) {
  const std::string name105 = std::string(101, 'j') + ".txt";
  ASSERT_EQ(Read({Item('f', Make(name105), "\\" + name105)}, 7, 0, 1), 0);
  // 105 characters and ";1" are 107, or 214 bytes in UCS-2. 33 + 214 + 1 fill byte + 6
  // copy-control bytes = 254. One character more gives 256, which the one-byte record length
  // cannot hold.
  EXPECT_EQ(Root()->GetFirstFile()->GetRecordLength(1), 254);
  MessageLog log;
  const std::string name106 = std::string(102, 'j') + ".txt";
  EXPECT_EQ(Read({Item('f', Make(name106), "\\" + name106)}, 7, 0, 1), -1);
  EXPECT_NE(log.messages.back().find("(File:" + name106 + ")"), std::string::npos) << log.messages.back();

  const std::string big = mFolder.File("big.dat");
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Extending an empty file allocates no data on file systems with sparse files, so 4 GiB cost
  // next to nothing. Where that is refused, the rest is skipped.
  const bool sized = ::ftruncate(fd, int64_t{1} << 32) == 0;
  ::close(fd);
  if (!sized) GTEST_SKIP() << "no sparse file of 4 GiB here";
  // 1 << 32 is the first size beyond an unsigned 32-bit field. One byte less, as tried at the end,
  // still fits.
  EXPECT_EQ(Read({Item('f', big, "\\big.dat")}, 6, 0, 0), -1);
  EXPECT_NE(log.messages.back().find(big), std::string::npos) << log.messages.back();
  // The UDF-only kind records no ISO 9660 size.
  EXPECT_EQ(Read({Item('f', big, "\\big.dat")}, 8, 0, 0), 0);
  ASSERT_EQ(::truncate(big.c_str(), (int64_t{1} << 32) - 1), 0);
  EXPECT_EQ(Read({Item('f', big, "\\big.dat")}, 6, 0, 0), 0);
}

// An empty lengths list means that the pieces are checked by rule instead of by a table.
struct ChunkCase {
  const char* over1GbFiles;  // null: unset
  int64_t size;
  std::vector<uint32_t> lengths;
};

TEST(DvdFileEntry, AllocationDescriptorsOfLargeFiles) {
  const uint32_t half = 536870912;
  // 0x7FFFF sectors are 1073739776 bytes, the largest whole number of sectors whose length still
  // fits into 30 bits.
  const uint32_t big = 0x7FFFF * 2048;
  // 1073741823 is the largest 30-bit length and stays in one piece; one byte more splits into
  // halves. The variable sets the piece size in sectors: 600000 is too large and gets cut to
  // 524287, so 3 GiB, or 1572864 sectors, become three such pieces and 3 sectors. Zero, negative
  // and non-numeric values fall back to the halves.
  const ChunkCase cases[] = {
      {nullptr, 1073741823, {1073741823}},
      {nullptr, 1073741824, {half, half}},
      {nullptr, 1073741825, {half, half, 1}},
      {"600000", 3 * int64_t{1073741824}, {big, big, big, 3 * 2048}},
      {"100000", 1073741824, {}},
      {"0", 1073741824, {half, half}},
      {"-7", 1073741824, {half, half}},
      {"lots", 1073741824, {half, half}},
  };
  for (const ChunkCase& c : cases) {
    SCOPED_TRACE(std::string(c.over1GbFiles ? c.over1GbFiles : "unset") + " " + std::to_string(c.size));
    ScopedEnv env("OVER_1GB_FILES", c.over1GbFiles);
    DVDFileBox box(1);
    box.SetSize(c.size, false);
    box.SetPartitionStart(100);
    box.SetLocation(1000);
    uint8_t entry[2048];
    const int length = box.PutFileEntry(entry, 500);
    const uint32_t count = Le32(entry + 172) / 8;
    // 176 fixed bytes, 132 of extended attributes, then 8 for each descriptor.
    ASSERT_EQ(length, 176 + 132 + 8 * static_cast<int>(count));
    EXPECT_EQ(Le16(entry + 10), length - 16);  // every descriptor under the CRC
    EXPECT_EQ(Le16(entry + 8), disc::Crc16(entry + 16, length - 16));
    // Places inside the partition are counted from its start: 500 - 100 = 400. The data at 1000
    // likewise begins at 900.
    EXPECT_EQ(Le32(entry + 12), 400u);
    EXPECT_EQ(DescribedBytes(entry), c.size);
    uint32_t position = 900;
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* ad = entry + 308 + 8 * k;
      EXPECT_EQ(Le32(ad + 4), position);
      // The next piece starts after the whole sectors of this one, rounded up. A gap or overlap
      // between pieces would show in the comparison above.
      position += (Le32(ad) + 2047) / 2048;
      if (!c.lengths.empty()) {
        ASSERT_LT(k, c.lengths.size());
        EXPECT_EQ(Le32(ad), c.lengths[k]);
      } else {
        // For 100000 sectors per piece, 1 GiB or 524288 sectors gives five full pieces and one of
        // 24288; the last takes what is left.
        EXPECT_EQ(Le32(ad), k + 1 < count ? 100000u * 2048 : c.size - 100000 * 2048 * int64_t{k});
      }
    }
    if (!c.lengths.empty()) {
      EXPECT_EQ(count, c.lengths.size());
    }
  }
}

TEST(DvdFileEntry, FilesBeyondTheEntrysDescriptors) {
  // Pieces of one sector would need 524288 descriptors, but the entry has room for (2048 - 308) /
  // 8 = 217. The box must therefore choose larger pieces than asked for, without losing a byte of
  // the size.
  ScopedEnv env("OVER_1GB_FILES", "1");
  DVDFileBox box(3);
  box.SetSize(1073741824, false);
  uint8_t entry[2048];
  const int length = box.PutFileEntry(entry, 0);
  ASSERT_GT(length, 0);
  EXPECT_LE(Le32(entry + 172) / 8, 217u);
  EXPECT_EQ(DescribedBytes(entry), 1073741824);
  ScopedEnv largest("OVER_1GB_FILES", "600000");
  // No piece reaches 1 GiB, so 217 of them cannot describe 220 GiB whatever the setting. The entry
  // is refused, with the disc path in the message.
  box.SetSize(int64_t{220} << 30, false);
  box.SetDiscPath(MString(u"HUGE.BIN"));
  MessageLog log;
  EXPECT_EQ(box.PutFileEntry(entry, 0), -1);
  EXPECT_NE(log.messages.back().find("HUGE.BIN"), std::string::npos);
}

TEST(DvdFileEntry, UniqueIdsPermissionsAndCopyControl) {
  ScopedEnv zero("TIME_ZERO", "1");
  // Pairs of box number and expected unique ID. Files are numbered from 16, so number 1 gives 16
  // and 2 gives 17, while 0 stays 0.
  const int64_t ids[][2] = {{1, 16}, {2, 17}, {0, 0}};
  for (const auto& id : ids) {
    DVDVideoFileBox box(static_cast<int32_t>(id[0]));
    box.SetSize(10, false);
    uint8_t entry[2048];
    ASSERT_EQ(box.PutFileEntry(entry, 0), 316);
    EXPECT_EQ(Le32(entry + 160), static_cast<uint32_t>(id[1]));
    EXPECT_EQ(Le16(entry + 10), 300);
    // Three timestamps of 12 bytes each, zero because of TIME_ZERO.
    EXPECT_EQ(Text(entry + 72, 36), std::string(36, '\0'));
    EXPECT_EQ(Le32(entry + 168), 132u);
    EXPECT_EQ(Le32(entry + 36), 0xFFFFFFFFu);
    EXPECT_EQ(Text(entry + 129, 23), "*Torvan U.S. Pellar Lab");
  }
  // The host's mode does not pass through, only the kind of entry counts. Each class of user has
  // five bits: 0x14A5 is 5 in all three groups, read and execute, although the mode was 0700.
  // 0x1084 is 4 in all three, read only, although the mode was 0777.
  EXPECT_EQ(UDFFileBox::GetPermissions(S_IFDIR | 0700), 0x14A5u);
  EXPECT_EQ(UDFFileBox::GetPermissions(S_IFREG | 0777), 0x1084u);
  const uint8_t cgms[8] = {1, 1, 2, 0xC3, 0x5A, 0x99, 0x17, 0xE4};
  DVDFileBox box(5);
  box.SetCgmsInfo(cgms);
  box.SetSize(2048, false);
  uint8_t entry[2048];
  ASSERT_EQ(box.PutFileEntry(entry, 7), 316);
  // The attributes start at 176 and the copy-control one 76 bytes into them; its byte 50 is the
  // same one as in the DiscFields test.
  EXPECT_EQ(entry[176 + 76 + 50], 0xA0);
  EXPECT_EQ(Le32(entry + 176 + 12), 7u);
  const std::string written = Text(entry, 2048);
  EXPECT_EQ(written.find("\xC3\x5A"), std::string::npos);
  EXPECT_EQ(written.find('\x99'), std::string::npos);
  EXPECT_EQ(written.find('\xE4'), std::string::npos);
}

TEST_F(VolumeBoxes, DirectoryUdfAreaLayoutAndWriting) {
  // DVD file boxes: ".." takes 72 bytes, each nine-character name 80.
  std::vector<std::string> items;
  for (int k = 0; k < 25; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "F%08d", k);
    items.push_back(Item('f', Make(name, 10), std::string("\\") + name));
  }
  ASSERT_EQ(Read(RootWith(items), 6, 2), 0);
  auto* root = dynamic_cast<UDFDirBox*>(Root());
  ASSERT_NE(root, nullptr);
  // The sizes come from 38 fixed bytes, 32 of implementation use and the name, rounded up to a
  // multiple of 4. ".." has 70 and takes 72; nine characters and their leading byte make exactly
  // 80. The sum is 2072 bytes, so two sectors.
  EXPECT_EQ(root->GetFidAreaSize(), 72 + 25 * 80);
  EXPECT_EQ(root->CountFiles(), 25);
  int32_t next = 1000;
  // next is advanced past what the directory takes: its own entry, two sectors of identifiers and
  // 25 file entries. The result counts the files alone.
  EXPECT_EQ(root->LayoutUdfDirectory(next, 900), 25);
  EXPECT_EQ(next, 1000 + 1 + 2 + 25);
  EXPECT_EQ(root->GetDirectoryIcb(), 1000);
  // The root is its own parent, so ".." points back at the root's entry.
  EXPECT_EQ(Entry(u"..")->GetIcbLocation(), 1000);
  EXPECT_EQ(root->GetFirstFile()->GetInformationLength(), 2072);
  // 1000 for the directory's entry and 1001 to 1002 for the identifiers, so the files start at
  // 1003.
  EXPECT_EQ(Entry(u"F00000000")->GetIcbLocation(), 1003);
  EXPECT_EQ(Entry(u"F00000024")->GetIcbLocation(), 1027);
  MemoryWriter out;
  ASSERT_EQ(root->WriteUdfDirectory(out, 1000), 28);
  ASSERT_EQ(out.Sectors(), 28);
  // The directory's entry: its area behind it, one descriptor.
  const uint8_t* own = out.Sector(0);
  EXPECT_EQ(Le16(own), 261);
  // 1000 - 900: tag locations are relative to the partition start handed to LayoutUdfDirectory.
  EXPECT_EQ(Le32(own + 12), 100u);
  EXPECT_EQ(Le32(own + 44), 0x14A5u);
  // File type 4 in the ICB tag means a directory.
  EXPECT_EQ(own[16 + 11], 4);
  EXPECT_EQ(Le32(own + 308), 2072u);
  // The area directly follows the entry, at 100 + 1.
  EXPECT_EQ(Le32(own + 312), 101u);
  EXPECT_EQ(Le16(own + 48), 1);  // no subdirectories: 2 self entries - 1
  // Identifier descriptors: "..", then the files; one continues into the
  // next sector and carries the location of the sector it begins in.
  const uint8_t* fids = out.Sector(1);
  EXPECT_EQ(Le16(fids), 257);
  // 8 marks the parent entry and 2 a directory. The parent has no name, hence the length 0 in the
  // next byte.
  EXPECT_EQ(fids[18], 8 + 2);
  EXPECT_EQ(fids[19], 0);
  EXPECT_EQ(Le32(fids + 24), 100u);
  const uint8_t* first = fids + 72;
  EXPECT_EQ(first[18], 0);
  EXPECT_EQ(Le32(first + 24), 103u);
  EXPECT_EQ(Text(first + 38 + 32, 10), std::string("\x08"
                                                   "F00000000"));
  // 72 + 24 x 80 = 1992, so 56 bytes fit in this sector and the other 24 open the next one. The
  // tag still names sector 101, where the descriptor begins.
  const uint8_t* straddling = fids + 72 + 24 * 80;  // begins at 1992
  EXPECT_EQ(Le32(straddling + 12), 101u);
  EXPECT_EQ(Text(out.Sector(2), 24), Text(straddling + 56, 24));
  const uint8_t* file = out.Sector(3);
  EXPECT_EQ(Le16(file), 261);
  EXPECT_EQ(Le32(file + 12), 103u);
  EXPECT_EQ(Le32(file + 44), 0x1084u);
  EXPECT_EQ(Le32(file + 56), 10u);
  // A write failing at each part fails the directory with its text.
  const std::vector<std::pair<int32_t, const char*>> failures = {
      {0, "E:UDFDirBox::PutOwnICB: Write failed.\n"},
      {1, "E:UDFDirBox::PutFileIDDescriptor: Write failed.\n"},
      {2, "E:UDFDirBox::PutFileIDDescriptor: Write failed.\n"},
      {3, "E:UDFDirBox::PutICB: Write failed.\n"},
      {27, "E:UDFDirBox::PutICB: Write failed.\n"},
  };
  ExpectWriteFailures(*root, 1000, failures);
}

TEST_F(VolumeBoxes, RootWarningWhenVideoTsComesLate) {
  // DVD-Video boxes: ".." 40 bytes, nine-character names 48, five 44, one 40.
  struct Case {
    int nines;
    const char* extra;
    bool warned;
  };
  // The place of VIDEO_TS in the identifier area decides. 40 + 42 x 48 + 44 = 2100 lies beyond the
  // first 2048 bytes and gives the warning. 40 + 41 x 48 + 40 is exactly 2048 and does not.
  const Case cases[] = {{42, "E0000", true}, {41, "E", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nines);
    std::vector<std::string> items;
    for (int k = 0; k < c.nines; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "A%08d", k);
      items.push_back(Item('f', Make(name), std::string("\\") + name));
    }
    items.push_back(Item('f', Make(c.extra), std::string("\\") + c.extra));
    items.push_back(Item('d', Folder("VIDEO_TS"), "\\VIDEO_TS"));
    ASSERT_EQ(Read(RootWith(items), 7, 2), 0);
    auto* root = dynamic_cast<UDFDirBox*>(Root());
    int32_t next = 300;
    // The layout has to come first, as writing uses the places it assigns.
    root->LayoutUdfDirectory(next, 300);
    MessageLog log;
    MemoryWriter out;
    ASSERT_GT(root->WriteUdfDirectory(out, 300), 0);
    int warnings = 0;
    for (const std::string& m : log.messages) {
      // The comparison yields 0 or 1, so the sum counts exact matches and would reveal a repeated
      // warning.
      warnings += m ==
                  "W:Warning: Too many files/folders in root directory. Some DVD players may not play "
                  "this disc.\n";
    }
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
  }
}

// A Macintosh file whose resource fork takes three extended-attribute
// sectors (host files here carry none).
class ForkedFile : public MacUDFFileBox {
 public:
  using MacUDFFileBox::MacUDFFileBox;
  int32_t GetEaSectorCount() const override { return 3; }
};

TEST(MacBoxes, UniqueIdTableSectorsFollowTheTableSize) {
  // (table bytes + 2095) / 2048 + 2 sectors; the table's first two bytes
  // are its attribute's checksum place, so 2000 bytes fill the first data
  // sector and the 2001st goes to the next.
  struct Case {
    size_t tableBytes;
    int32_t sectors;
    int32_t lastSector;
    int32_t lastOffset;
  };
  // For 2000 bytes (2000 + 2095) / 2048 + 2 = 3 sectors; for 2001 the quotient rises to 2 and
  // gives 4. The table starts at offset 48 of the first data sector, so the last of 2000 bytes
  // lands at 48 + 1999 = 2047. Later sectors carry table bytes from offset 0.
  for (const Case& c : {Case{100, 3, 2, 48 + 99}, Case{2000, 3, 2, 2047}, Case{2001, 4, 3, 0},
                        Case{4048, 4, 3, 2047}, Case{4049, 5, 4, 0}}) {
    SCOPED_TRACE(c.tableBytes);
    MacUniqueIdTable table(c.tableBytes);
    // Changing values make a byte that is shifted within a sector stand out.
    for (size_t k = 0; k < table.size(); ++k) table[k] = static_cast<uint8_t>(k * 7 + 1);
    MacDVDFileBox self(1, &table);
    // The disc path "." and the directory kind are set first because the box has to count as the
    // root's own entry for what follows.
    self.SetDiscPath(MString(u"."));
    self.SetKind(FileBox::kDirectoryKind);
    self.SetPartitionStart(100);
    ASSERT_TRUE(self.IsRootSelf());
    EXPECT_EQ(self.GetEaSectorCount(), c.sectors);
    // The box's own file entry comes on top of the attribute sectors.
    EXPECT_EQ(self.GetIcbSectorCount(), c.sectors + 1);
    uint8_t sector[2048];
    // The second argument picks the sector: 0 is the entry of the attribute file, 1 its header,
    // and the table's data starts at 2.
    ASSERT_EQ(self.PutEaSector(sector, 2, 300), 0);
    EXPECT_EQ(Text(sector + 17, 22), "*UDF Mac UniqueIDTable");
    // The attribute's length covers whole data sectors, while the next field holds the real number
    // of table bytes.
    EXPECT_EQ(Le32(sector + 8), static_cast<uint32_t>((c.sectors - 2) * 2048));
    EXPECT_EQ(Le32(sector + 12), c.tableBytes);
    // The checksum takes the place of the table's bytes 0 and 1, so the table shows through from
    // its byte 2 at offset 50.
    EXPECT_EQ(Le16(sector + 48), disc::EaHeaderChecksum(sector));
    EXPECT_EQ(sector[50], table[2]);
    ASSERT_EQ(self.PutEaSector(sector, c.lastSector, 300), 0);
    EXPECT_EQ(sector[c.lastOffset], table.back());
    // Indexes run from 0 to the count minus 1, and the count itself is refused.
    EXPECT_EQ(self.PutEaSector(sector, c.sectors, 300), -1);
    // The extended-attribute file's entry and the header sector.
    ASSERT_EQ(self.PutEaSector(sector, 0, 301), 0);
    EXPECT_EQ(Le16(sector), 261);
    // 301 - 100, relative to the partition. The described data begins in the following block, 202.
    EXPECT_EQ(Le32(sector + 12), 201u);
    // File type 8 marks a file of extended attributes, as against 4 for a directory.
    EXPECT_EQ(sector[16 + 11], 8);
    // The size leaves out this entry itself but includes the header sector.
    EXPECT_EQ(Le32(sector + 56), static_cast<uint32_t>((c.sectors - 1) * 2048));
    EXPECT_EQ(Le32(sector + 176), static_cast<uint32_t>((c.sectors - 1) * 2048));
    EXPECT_EQ(Le32(sector + 180), 202u);
    ASSERT_EQ(self.PutEaSector(sector, 1, 302), 0);
    EXPECT_EQ(Le16(sector), 262);
    EXPECT_EQ(Le32(sector + 20), static_cast<uint32_t>((c.sectors - 1) * 2048));
    // A free space attribute of 2048 - 24 = 2024 bytes fills the rest of the header sector, so the
    // real data begins at a sector boundary.
    EXPECT_EQ(Le32(sector + 24 + 8), 2024u);
  }
}

TEST_F(VolumeBoxes, MacintoshNamesAndIdentifierDescriptors) {
  const std::string longName(200, 'n');
  const std::vector<std::string> items = {
      Item('f', Make("readme.txt", 3), "\\readme.txt"),
      Item('f', Make("hidden", 3), "\\.hidden"),
      Item('f', Make("long", 3), "\\" + longName),
  };
  // DVD-Video entries carry no implementation use, the others 32 bytes.
  for (int32_t kind : {9, 10, 11}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(Read(RootWith(items), kind, 0), 0);
    const int32_t use = kind == 10 ? 0 : 32;
    struct Case {
      const char16_t* discPath;
      const char16_t* macName;
      // Names are stored with two bytes per character behind one leading byte: "readme.txt" takes
      // 1 + 2 x 10 = 21 and ".hidden" 1 + 2 x 7 = 15. The two self entries have no name.
      int32_t identifierBytes;
    };
    for (const Case& c : {Case{u".", u"", 0}, Case{u"..", u"", 0}, Case{u"readme.txt", u"readme.txt", 21},
                          Case{u".hidden", u".hidden", 15}}) {
      SCOPED_TRACE(MString(c.discPath).ToUtf8());
      const auto* box = dynamic_cast<const MacUDFFileBox*>(Entry(c.discPath));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->GetMacName(), MString(c.macName));
      // Adding 3 before the division rounds up to a multiple of 4. For "readme.txt" with 32 bytes
      // of use, 38 + 32 + 21 = 91 becomes 92; without them 59 becomes 60.
      EXPECT_EQ(box->GetFidLength(0), (38 + use + c.identifierBytes + 3) / 4 * 4);
    }
    const auto* parent = Entry(u"..");
    uint8_t fid[512] = {};
    ASSERT_EQ(parent->PutFid(fid, 500, 400), parent->GetFidLength(0));
    EXPECT_EQ(fid[18], 8 + 2);
    EXPECT_EQ(fid[19], 0);
    const FileBox* readme = Entry(u"readme.txt");
    ASSERT_EQ(readme->PutFid(fid, 500, 400), (38 + use + 21 + 3) / 4 * 4);
    EXPECT_EQ(fid[18], 0);
    EXPECT_EQ(fid[19], 21);
    EXPECT_EQ(Le16(fid + 36), static_cast<uint16_t>(use));
    // The leading 0x10 announces 16 bits per character, even for a name of plain ASCII letters.
    EXPECT_EQ(Text(fid + 38 + use, 7), std::string("\x10\0r\0e\0a", 7));
    // A name past 127 characters keeps its first 127.
    const FileBox* longest = Root()->FindFile(MString::FromUtf8(longName));
    ASSERT_NE(longest, nullptr);
    // 1 + 2 x 127 = 255 is the most the one-byte length field can express.
    ASSERT_EQ(longest->PutFid(fid, 500, 400), (38 + use + 255 + 3) / 4 * 4);
    EXPECT_EQ(fid[19], 255);
  }
}

TEST_F(VolumeBoxes, MacintoshDirectoryWritesEntriesWithTheirAttributeSectors) {
  ASSERT_EQ(Read(RootWith({Item('f', Make("A.BIN", 10), "\\A.BIN")}), 9, 0), 0);
  // The number 50 does not last: after LayoutFileSystem the written entry bears the unique ID 17.
  auto forked = std::make_unique<ForkedFile>(50, nullptr);
  ASSERT_EQ(forked->SetSource(MString::FromUtf8(Make("Z.BIN", 10)), MString(u"Z.BIN")), 0);
  // The file must be added before the layout, which sizes the unique-ID table and gives out the
  // sectors.
  Root()->AddFile(std::move(forked));
  ASSERT_EQ(mLayout->LayoutFileSystem(20, 0), 0);
  auto* root = dynamic_cast<MacUDFDirBox*>(Root());
  ASSERT_NE(root, nullptr);
  // The table for 1 folder and 2 files: 3 x 8 + 128 bytes, 3 sectors.
  ASSERT_EQ(mLayout->GetMacUniqueIdTable().size(), 152u);
  const int32_t icb = root->GetDirectoryIcb();
  // The root's entry and its three attribute sectors take 4, and one sector of identifiers
  // follows. That puts A.BIN at +5 and Z.BIN at +6. Z.BIN occupies 4 sectors, which makes 10 in
  // total.
  EXPECT_EQ(Entry(u".")->GetIcbSectorCount(), 4);
  EXPECT_EQ(Entry(u"A.BIN")->GetIcbLocation(), icb + 5);
  EXPECT_EQ(Entry(u"Z.BIN")->GetIcbLocation(), icb + 6);
  MemoryWriter out;
  ASSERT_EQ(root->WriteUdfDirectory(out, icb), 10);
  const int32_t partition = Entry(u".")->GetPartitionStart();
  const uint32_t block = static_cast<uint32_t>(icb - partition);
  // The table: the root 0 with its four sectors, then A 16, Z 17.
  const uint8_t* table = out.Sector(3) + 48;
  // There are 18 places of 8 bytes for the IDs 0 to 17, and with 8 bytes in front they make the
  // 152 bytes of the table. Each place holds a sector count and then the block of the entry.
  EXPECT_EQ(Le32(table + 4), 18u);
  EXPECT_EQ(Le32(table + 8), 4u);
  EXPECT_EQ(Le32(table + 12), block);
  EXPECT_EQ(Le32(table + 8 + 16 * 8), 1u);
  EXPECT_EQ(Le32(table + 12 + 16 * 8), block + 5);
  EXPECT_EQ(Le32(table + 8 + 17 * 8), 4u);
  EXPECT_EQ(Le32(table + 12 + 17 * 8), block + 6);
  const uint8_t* z = out.Sector(6);
  EXPECT_EQ(Le32(z + 160), 17u);
  // Z.BIN's entry refers to its attribute file, three sectors long and starting right behind it.
  EXPECT_EQ(Le32(z + 112), 3u * 2048);
  EXPECT_EQ(Le32(z + 116), block + 7);
  // The resource fork's data follows Z.BIN's entry, the attribute file's entry and the header, in
  // sectors 6, 7 and 8.
  EXPECT_EQ(Text(out.Sector(9) + 17, 21), "*UDF Mac ResourceFork");
  EXPECT_EQ(Le32(out.Sector(9) + 12), 2u);
  // A failing attribute sector write fails the directory with its text.
  const std::vector<std::pair<int32_t, const char*>> failures = {
      {1, "E:MacUDFDirBox::PutOwnICB: Write of Extended Attribute sector failed.\n"},
      {3, "E:MacUDFDirBox::PutOwnICB: Write of Extended Attribute sector failed.\n"},
      {7, "E:MacUDFDirBox::PutICB: Write of Extended Attribute sector failed.\n"},
      {9, "E:MacUDFDirBox::PutICB: Write of Extended Attribute sector failed.\n"},
  };
  ExpectWriteFailures(*root, icb, failures);
}

TEST(MacBoxes, ForksOfHostFilesHoldNothing) {
  MacFork fork(MString(u"/some/where/file.txt"));
  EXPECT_EQ(fork.GetPath(), MString(u"/some/where/file.txt"));
  // Opening succeeds for a path that does not exist, so the result says nothing about the file
  // being there. Finder info and both lengths stay zero, and a read delivers no bytes.
  EXPECT_EQ(fork.Open(), 0);
  uint8_t finder[32] = {};
  uint32_t length = 0;
  uint32_t second = 0;
  EXPECT_EQ(fork.GetFinderInfo(finder, length, second), 0);
  EXPECT_EQ(Text(finder, 32), std::string(32, '\0'));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(second, 0u);
  uint8_t buffer[16];
  EXPECT_EQ(fork.Read(buffer, sizeof buffer), 0);
  fork.Close();
}

TEST(MacBoxes, FileEntriesOfLargeFilesKeepEveryByte) {
  // One short descriptor holds less than 1 GiB: larger files take the
  // DVD entries' chunks, under their own unique ID and attributes.
  ScopedEnv env("OVER_1GB_FILES", nullptr);
  const uint32_t half = 536870912;
  // The sizes sit on both sides of the 30-bit limit, and the last needs more than two pieces.
  for (int64_t size : {int64_t{1073741823}, int64_t{1073741824}, 3 * int64_t{1073741824}}) {
    SCOPED_TRACE(size);
    MacDVDFileBox box(21, nullptr);
    box.SetSize(size, false);
    box.SetPartitionStart(100);
    box.SetLocation(1000);
    uint8_t entry[2048];
    const int length = box.PutFileEntry(entry, 500);
    ASSERT_GT(length, 0);
    // The ID is the box's number itself here, unlike the DVD-Video entries, which add 15.
    EXPECT_EQ(Le32(entry + 160), 21u);
    EXPECT_EQ(Le32(entry + 36), 0xFFFFFFFFu);
    // 24 bytes of header, 96 of free space and 56 of copy control make 176. The DVD entries have
    // 52 bytes of free space and 132 in total, so the descriptors begin later here.
    EXPECT_EQ(Le32(entry + 168), 24u + 96 + 56);
    EXPECT_EQ(DescribedBytes(entry), size);
    const uint32_t count = Le32(entry + 172) / 8;
    // Below 1 GiB one descriptor is enough. 1 GiB gives two halves, and 3 GiB six pieces of
    // 536870912 bytes.
    EXPECT_EQ(count, size < 1073741824 ? 1u : static_cast<uint32_t>(size / half));
    EXPECT_EQ(Le16(entry + 8), disc::Crc16(entry + 16, length - 16));
  }
}

}  // namespace
