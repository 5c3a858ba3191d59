// Small DVD-Video volumes written by the region, record and UDF writers,
// judged by outside readers: udfinfo reads the UDF descriptors, isoinfo
// the ISO 9660 and Joliet descriptors and records, libdvdread finds and
// reads the files through UDF, xorriso loads the ISO trees, and python's
// CRC-CCITT checks every tag.
#include <gtest/gtest.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>

#include <regex>
#include <string>
#include <vector>

#include "DirBox.h"
#include "FileBox.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "Sectorist.h"
#include "VolumeBoxList.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::RunAndCapture;
using filetest::TempFolder;
using listtest::Item;
using voltest::MemoryWriter;

namespace {

// Each test has WriteVolume build an image in a temporary folder, then compares what a separate
// reader reports with the expected names, sizes and sectors. WriteVolume fixes the locations first
// and then appends the sectors in order to a memory buffer, checking the running sector count
// against the plan at several points. It leaves the first data sector, the closing anchor's sector
// and the list of UDF descriptor sectors in the fixture, so it has to run before a test reads
// them. Two tests repeat the whole round for file systems 0 and 1.
constexpr const char* kVolumeUdfinfo = "/usr/bin/udfinfo";
constexpr const char* kVolumeIsoinfo = "/usr/bin/isoinfo";
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kVolumeXorriso = "/usr/bin/xorriso";

// Checks the tag checksum and CRC of every descriptor of the listed
// sectors (file entries with their attribute header, identifier
// descriptors packed in a sector) with binascii.crc_hqx.
constexpr const char* kTagChecker = R"(
import binascii, struct, sys
data = open(sys.argv[1], 'rb').read()
def check(at):
    tag = data[at:at + 16]
    ident, _, csum, _, _, crc, length, loc = struct.unpack('<HHBBHHHI', tag)
    if (sum(tag) - tag[4]) % 256 != csum: return 'checksum of %d at %d' % (ident, at)
    if binascii.crc_hqx(data[at + 16:at + 16 + length], 0) != crc: return 'crc of %d at %d' % (ident, at)
    return None
bad, count = [], 0
for s in map(int, sys.argv[2:]):
    at = s * 2048
    ident = struct.unpack('<H', data[at:at + 2])[0]
    if ident == 257:
        while ident == 257 and at < s * 2048 + 2048:
            problem = check(at); count += 1
            if problem: bad.append(problem)
            liu, = struct.unpack('<H', data[at + 36:at + 38])
            at += (38 + liu + data[at + 19] + 3) // 4 * 4
            ident = struct.unpack('<H', data[at:at + 2])[0]
        continue
    problem = check(at); count += 1
    if problem: bad.append(problem)
    if ident == 261:
        ea, = struct.unpack('<I', data[at + 168:at + 172])
        if ea:
            problem = check(at + 176); count += 1
            if problem: bad.append(problem)
print('BAD ' + '; '.join(bad) if bad else 'OK %d' % count)
)";

constexpr uint8_t kKeyedCgms[8] = {1, 1, 2, 0xC3, 0x5A, 0x99, 0x17, 0xE4};

class VolumeJudges : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test writes into a folder that
  // could not be made.
  void SetUp() override { ASSERT_TRUE(mFolder.Valid()); }

  // Writes the volume of file system fileSystem: the region, path tables,
  // ISO and Joliet directories, the partition (file set descriptor,
  // terminator, the directories' UDF areas, the files' data) and the
  // closing anchor. The image's path.
  std::string WriteVolume(int32_t fileSystem) {
    // These texts come back in the udfinfo, isoinfo and libdvdread tests, so a change here has to
    // be made there too. The header goes through a file, vhead.lst, which the VolumeBoxList below
    // is pointed at.
    VolHead head;
    EXPECT_EQ(head.SetVolumeName(u"MY_DISC"), 0);
    EXPECT_EQ(head.SetVolumeSet(u"QM_SET"), 0);
    EXPECT_EQ(head.SetPublisher(u"QUILL PUBLISHING"), 0);
    EXPECT_EQ(head.SetPreparer(u"PREP TEAM"), 0);
    EXPECT_EQ(head.WriteToFile(mFolder.Wide("vhead.lst")), 0);

    // The results of the mkdir calls are ignored because a test may call WriteVolume twice in the
    // same folder, and the second call finds both directories already there.
    const std::string root = mFolder.File("root");
    const std::string vts = mFolder.File("root/VIDEO_TS");
    ::mkdir(root.c_str(), 0755);
    ::mkdir(vts.c_str(), 0755);
    filetest::WriteAll(mFolder.File("root/README.TXT"), std::string(100, 'r'));
    std::string ifo(2048, '\0');
    // Byte k holds k * 13 modulo 256, so byte 1 is 13 and byte 2 is 26. The isoinfo and libdvdread
    // tests look for exactly these values to prove that they read this file's data.
    for (size_t k = 0; k < ifo.size(); ++k) ifo[k] = static_cast<char>(k * 13);
    filetest::WriteAll(mFolder.File("root/VIDEO_TS/VIDEO_TS.IFO"), ifo);
    // Each directory is listed with its dot entries, and the ".." of VIDEO_TS names the root
    // folder on disk.
    filetest::WriteAll(
        mFolder.File("list.lst"),
        listtest::ListBytes(
            {Item('d', root, "\\."), Item('d', root, "\\.."),
             Item('f', mFolder.File("root/README.TXT"), "\\README.TXT"), Item('d', vts, "\\VIDEO_TS"),
             Item('d', vts, "\\VIDEO_TS\\."), Item('d', root, "\\VIDEO_TS\\.."),
             Item('f', mFolder.File("root/VIDEO_TS/VIDEO_TS.IFO"), "\\VIDEO_TS\\VIDEO_TS.IFO")}));
    Sectorist layout(7, 0, fileSystem);
    EXPECT_EQ(layout.CreateRootDirBox(0), 0);
    EXPECT_EQ(layout.ReadInputList(mFolder.Wide("list.lst"), 0), 0);
    EXPECT_EQ(layout.ConvertFileNames(0), 0);
    EXPECT_EQ(layout.CheckDirBoxes(), 0);
    DirBox* rootDir = layout.GetRootDirBox();
    DirBox* vtsDir = layout.FindDirBox(MString(u"\\VIDEO_TS"));
    FileBox* readme = rootDir->FindFile(MString(u"README.TXT"));
    FileBox* info = vtsDir->FindFile(MString(u"VIDEO_TS\\VIDEO_TS.IFO"));
    EXPECT_TRUE(rootDir && vtsDir && readme && info);
    if (!rootDir || !vtsDir || !readme || !info) return std::string();

    // Copyright, protection type 1, CGMS 2, and a title key in bytes 3-7.
    readme->SetCgmsInfo(kKeyedCgms);
    info->SetCgmsInfo(kKeyedCgms);

    // Sectors: 257-260 path tables, 261-264 directories, partition 265.
    const std::vector<DirBox*> dirs = {rootDir, vtsDir};
    // Root comes first in dirs, and both the sector numbers and the path table entries follow that
    // order. For tree 0 the directories land on 261 and 262, for tree 1 on 263 and 264.
    int32_t tableSize[2] = {0, 0};
    for (int32_t tree : {0, 1}) {
      for (size_t k = 0; k < dirs.size(); ++k) {
        dirs[k]->SetSelfLocation(261 + 2 * tree + static_cast<int32_t>(k), tree);
        tableSize[tree] += dirs[k]->GetPathTableSize(tree);
      }
    }
    const int32_t partitionStart = 265;
    // The file set descriptor and its terminator take the first two partition sectors, 265 and
    // 266, so the directories' UDF areas start at 267. Each LayoutUdfDirectory call moves next
    // past the area it planned.
    int32_t next = partitionStart + 2;
    for (DirBox* dir : layout.GetUdfChain()) dir->LayoutUdfDirectory(next, partitionStart);
    // Both trees point at the same sector because the data is stored once. Each file fills one
    // sector, which puts the IFO at next + 1 and the closing anchor at next + 2.
    readme->SetTreeLocation(next, 0);
    readme->SetTreeLocation(next, 1);
    info->SetTreeLocation(next + 1, 0);
    info->SetTreeLocation(next + 1, 1);
    mDataSector = next;
    mAnchorSector = next + 2;
    for (DirBox* dir : dirs) {
      for (int32_t tree : {0, 1}) {
        int32_t size = 0;
        int32_t systemUse = 0;
        dir->ComputeDirectorySize(size, systemUse, tree);
      }
    }

    VolumeBoxList list(fileSystem);
    list.PlanVolumeArea(7);
    list.SetVolumeHeaderFile(mFolder.Wide("vhead.lst"));
    // Sectors count from 0 and the anchor is the last one, hence the + 1.
    list.SetVolumeSpaceSize(mAnchorSector + 1);
    list.SetPathTable(0, 257, tableSize[0]);
    list.SetPathTable(1, 259, tableSize[1]);
    list.SetRootDirBox(rootDir);
    list.SetPartitionStart(partitionStart);
    list.SetFileCount(2);
    list.SetDirectoryCount(2);
    MemoryWriter out;
    // The volume area covers sectors 0 to 256, so the first path table lands on 257 as announced
    // above.
    EXPECT_EQ(list.WriteVolumeArea(out, 0), 257);
    // Two trees with two table types each give four sectors, 257 to 260. They are written for both
    // file systems, as are the tree 1 directories below; the isoinfo test still expects no Joliet
    // tree to be found for file system 0.
    for (int32_t tree : {0, 1}) {
      for (int32_t type : {1, 2}) {
        std::string sector(2048, '\0');
        int32_t at = 0;
        for (const DirBox* dir : dirs) {
          // PutPathTable returns the bytes it wrote, so the entries are packed one after another
          // and the rest of the sector stays zero.
          at += dir->PutPathTable(reinterpret_cast<uint8_t*>(sector.data()) + at, tree, type);
        }
        out.FWrite(sector.data(), 2048);
      }
    }
    for (int32_t tree : {0, 1}) {
      for (const DirBox* dir : dirs) EXPECT_EQ(dir->PutDirectoryRecord(out, tree), 1);
    }
    // 257 sectors of volume area, 4 of path tables and 4 of directories make 265. A miscount in
    // any of them would shift everything that follows.
    EXPECT_EQ(out.Sectors(), partitionStart);
    list.SetCurrentSector(partitionStart);
    EXPECT_EQ(list.PutFileSetDescriptor(out), 1);
    list.SetCurrentSector(1);  // the terminator's place within the partition
    EXPECT_EQ(list.PutTerminatingDescriptor(out), 1);
    // The chain is walked in the same order as when it was laid out; otherwise the areas would not
    // sit at their planned sectors. The check below confirms that the two passes agree on the
    // total size.
    for (const DirBox* dir : layout.GetUdfChain()) EXPECT_GT(dir->WriteUdfDirectory(out, out.Sectors()), 0);
    EXPECT_EQ(out.Sectors(), mDataSector);
    // README.TXT is padded from 100 to 2048 bytes so that the IFO begins on a sector boundary.
    out.bytes += std::string(100, 'r') + std::string(1948, '\0') + ifo;
    list.SetCurrentSector(mAnchorSector);
    EXPECT_EQ(list.PutAnchorPointer(out), 1);
    // Cleared because a second call in the same test would otherwise append to the first call's
    // list. The ranges hold 6 + 6 + 3 = 15 region descriptors.
    mUdfSectors.clear();
    for (int32_t s = 32; s < 38; ++s) mUdfSectors.push_back(s);
    for (int32_t s = 48; s < 54; ++s) mUdfSectors.push_back(s);
    for (int32_t s : {64, 65, 256}) mUdfSectors.push_back(s);
    for (int32_t s = partitionStart; s < mDataSector; ++s) mUdfSectors.push_back(s);
    mUdfSectors.push_back(mAnchorSector);
    // The file system number in the name keeps the two images of one test apart.
    const std::string image = mFolder.File("disc" + std::to_string(fileSystem) + ".img");
    filetest::WriteAll(image, out.bytes);
    return image;
  }

  TempFolder mFolder;
  // Sector of README.TXT's data; the IFO follows in the next one. Both sector numbers describe the
  // image written last.
  int32_t mDataSector = 0;
  int32_t mAnchorSector = 0;
  std::vector<int32_t> mUdfSectors;
};

// This is a plain substring search, so callers end a value with a newline where a longer one must
// not match: "numfiles=2\n" does not accept 20.
bool ReportHas(const std::string& text, const std::string& line) {
  return text.find(line) != std::string::npos;
}

TEST_F(VolumeJudges, UdfinfoReadsTheUdfVolume) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kVolumeUdfinfo), "udfinfo");
  const std::string image = WriteVolume(1);
  // WriteVolume returns a string and so cannot use ASSERT macros itself. An empty path is its
  // signal that a box was not found, and the test stops here.
  ASSERT_FALSE(image.empty());
  // Starting from -1 means that a status which was never set cannot pass for success.
  int status = -1;
  const std::string report = RunAndCapture({kVolumeUdfinfo, image}, &status);
  EXPECT_EQ(status, 0) << report;
  for (const std::string& line : std::vector<std::string>{
           "udfrev=1.02\n", "integrity=closed\n", "accesstype=readonly\n", "vid=MY_DISC\n", "lvid=MY_DISC\n",
           "blocksize=2048\n", "numfiles=2\n", "numdirs=2\n", "start=32, blocks=16, type=MVDS",
           "start=48, blocks=16, type=RVDS", "start=64, blocks=1, type=LVID",
           "start=256, blocks=1, type=ANCHOR",
           "start=" + std::to_string(mAnchorSector) + ", blocks=1, type=ANCHOR"}) {
    EXPECT_TRUE(ReportHas(report, line)) << line << " missing from\n" << report;
  }
  // The volume set identifier as a clean d-string: the time's 8 digits as
  // its unique part, then the volume set text and nothing after it.
  EXPECT_TRUE(std::regex_search(report, std::regex("\nfullvsid=[0-9a-f]{8}QM_SET\n"))) << report;
  EXPECT_TRUE(ReportHas(report, "\nvsid=QM_SET\n")) << report;
}

TEST_F(VolumeJudges, IsoinfoReadsTheDescriptorsAndRecords) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kVolumeIsoinfo), "isoinfo");
  for (int32_t fileSystem : {0, 1}) {
    SCOPED_TRACE(fileSystem);
    const std::string image = WriteVolume(fileSystem);
    ASSERT_FALSE(image.empty());
    const std::string report = RunAndCapture({kVolumeIsoinfo, "-d", "-i", image});
    for (const std::string& line : std::vector<std::string>{
             "Volume id: MY_DISC\n", "Volume set id: QM_SET\n", "Publisher id: QUILL PUBLISHING\n",
             "Data preparer id: PREP TEAM\n", "Logical block size is: 2048\n",
             "Volume size is: " + std::to_string(mAnchorSector + 1) + "\n"}) {
      EXPECT_TRUE(ReportHas(report, line)) << line << " missing from\n" << report;
    }
    // Comparing the two truth values covers both directions: Joliet must be found for file system
    // 1 and must be absent for 0.
    EXPECT_EQ(ReportHas(report, "Joliet with UCS level 3 found"), fileSystem == 1) << report;
    const std::string listing = RunAndCapture({kVolumeIsoinfo, "-l", "-i", image});
    EXPECT_TRUE(ReportHas(listing, "Directory listing of /VIDEO_TS/")) << listing;
    EXPECT_TRUE(ReportHas(listing, " 100 ")) << listing;
    EXPECT_TRUE(ReportHas(listing, std::to_string(mDataSector) + " 00]  README.TXT;1")) << listing;
    EXPECT_TRUE(ReportHas(listing, std::to_string(mDataSector + 1) + " 00]  VIDEO_TS.IFO;1")) << listing;
    const std::string data = RunAndCapture({kVolumeIsoinfo, "-i", image, "-x", "/VIDEO_TS/VIDEO_TS.IFO;1"});
    // Fatal, because the next line indexes into the data.
    ASSERT_EQ(data.size(), 2048u);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 13);
    if (fileSystem == 1) {
      const std::string joliet = RunAndCapture({kVolumeIsoinfo, "-J", "-l", "-i", image});
      EXPECT_TRUE(ReportHas(joliet, std::to_string(mDataSector + 1) + " 00]  VIDEO_TS.IFO;1")) << joliet;
      EXPECT_TRUE(ReportHas(joliet, " 100 ")) << joliet;
      // Sector 264 is 261 + 2 * 1 + 1, the second directory of tree 1, and flag 02 marks a
      // directory where files show 00.
      EXPECT_TRUE(ReportHas(joliet, "[    264 02]  VIDEO_TS")) << joliet;
    }
  }
}

TEST_F(VolumeJudges, XorrisoLoadsTheIsoTrees) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kVolumeXorriso), "xorriso");
  for (int32_t fileSystem : {0, 1}) {
    SCOPED_TRACE(fileSystem);
    const std::string image = WriteVolume(fileSystem);
    ASSERT_FALSE(image.empty());
    int status = -1;
    // With these options xorriso exits with 32 once a problem of severity SORRY or worse has
    // occurred, even one too mild to abort the run. Status 0 therefore also rules out lesser
    // complaints about the trees.
    const std::string report = RunAndCapture({kVolumeXorriso, "-abort_on", "FAILURE", "-return_with", "SORRY",
                                              "32", "-indev", image, "-find", "/", "-exec", "report_lba"},
                                             &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_TRUE(ReportHas(report, "'/README.TXT'")) << report;
    // The columns are start sector, block count and byte size: 100 bytes still occupy 1 block.
    EXPECT_TRUE(ReportHas(report, std::to_string(mDataSector) + " ,        1 ,      100 , '/README.TXT'"))
        << report;
    EXPECT_TRUE(ReportHas(report, "'/VIDEO_TS/VIDEO_TS.IFO'")) << report;
  }
}

TEST_F(VolumeJudges, LibdvdreadFindsAndReadsTheFiles) {
  const std::string image = WriteVolume(1);
  ASSERT_FALSE(image.empty());
  // No check for an installed program is needed, since libdvdread is called in-process.
  dvd_reader_t* dvd = DVDOpen(image.c_str());
  ASSERT_NE(dvd, nullptr);
  // Room for 32 characters and the terminating zero.
  char volumeId[33] = {};
  unsigned char volumeSet[128] = {};
  EXPECT_EQ(DVDUDFVolumeInfo(dvd, volumeId, sizeof volumeId, volumeSet, sizeof volumeSet), 0);
  EXPECT_STREQ(volumeId, "MY_DISC");
  uint32_t size = 0;
  // UDFFindFile returns a sector counted from the start of the image, so these checks show that
  // UDF leads to the same data sectors as the ISO records.
  EXPECT_EQ(UDFFindFile(dvd, "/VIDEO_TS/VIDEO_TS.IFO", &size), static_cast<uint32_t>(mDataSector + 1));
  EXPECT_EQ(size, 2048u);
  EXPECT_EQ(UDFFindFile(dvd, "/README.TXT", &size), static_cast<uint32_t>(mDataSector));
  EXPECT_EQ(size, 100u);
  // Title 0 with DVD_READ_INFO_FILE selects VIDEO_TS.IFO.
  dvd_file_t* file = DVDOpenFile(dvd, 0, DVD_READ_INFO_FILE);
  ASSERT_NE(file, nullptr);
  unsigned char bytes[2048] = {};
  EXPECT_EQ(DVDReadBytes(file, bytes, sizeof bytes), 2048);
  EXPECT_EQ(bytes[2], 26);
  DVDCloseFile(file);
  DVDClose(dvd);
}

TEST_F(VolumeJudges, EveryTagPassesAnIndependentCrc) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kPython), "python3");
  const std::string image = WriteVolume(1);
  ASSERT_FALSE(image.empty());
  // Under python -c the image is sys.argv[1] and the sectors follow from sys.argv[2]. The script
  // steps through packed identifier descriptors by rounding 38 plus the two variable lengths up to
  // a multiple of 4, so 38 + 0 + 11 = 49 advances by 52.
  std::vector<std::string> argv = {kPython, "-c", kTagChecker, image};
  for (int32_t s : mUdfSectors) argv.push_back(std::to_string(s));
  const std::string result = RunAndCapture(argv);
  // Checked apart from the exact count, so that a bad tag can be told from a wrong number of
  // descriptors.
  EXPECT_EQ(result.rfind("OK ", 0), 0u) << result;
  // 15 region descriptors, the file set descriptor and its terminator,
  // 4 file entries with their attribute headers, 5 identifier
  // descriptors, the closing anchor.
  EXPECT_EQ(result, "OK 31\n");
  // Only the copy-control bits reach the records and attributes; the
  // title key of the CGMS information appears nowhere.
  const std::string bytes = filetest::ReadAll(image);
  EXPECT_EQ(bytes.find("\xC3\x5A\x99\x17\xE4"), std::string::npos);
  // Two bytes of the key are searched for as well, to catch a partial copy. The IFO pattern cannot
  // cause a false hit, because there 0x99 is followed by 0xA6.
  EXPECT_EQ(bytes.find("\x99\x17"), std::string::npos);
  size_t copyControl = 0;
  for (size_t at = bytes.find("\xA0\0\1\0\0\0", 0, 6); at != std::string::npos;
       at = bytes.find("\xA0\0\1\0\0\0", at + 1, 6)) {
    ++copyControl;
  }
  // Each file's record in both trees, and its CGMS attribute (the
  // CGMS byte, data type 0, protection information 1).
  EXPECT_EQ(copyControl, 6u);
}

}  // namespace
