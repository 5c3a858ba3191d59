// Whole runs of the layout entry on a DVD root of synthetic files (and the
// CD kinds' images, volume files and failures), the image judged by
// outside readers: isoinfo (descriptors, records, file
// data), xorriso (file order and sectors), udfinfo (the UDF volume),
// libdvdread (the DVD-Video files read through UDF) and 7-Zip (every file
// extracted through UDF). The DVD kinds with ISO 9660 trees (6, 7 and the
// Macintosh 9, 10) and the UDF-only kinds (8 and Macintosh 11) are judged
// alike; the Macintosh attributes that no reader shows are read back from
// the image's bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dvdread/dvd_reader.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "DiscRootSupport.h"
#include "FsList.h"
#include "KernelCopyFakes.h"
#include "OutsideJudge.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::RunAndCapture;
using voltest::Be32;
using voltest::Le16;
using voltest::Le32;
using voltest::Text;

namespace {

constexpr const char* kIsoinfo = "/usr/bin/isoinfo";
constexpr const char* kXorriso = "/usr/bin/xorriso";
constexpr const char* kUdfinfo = "/usr/bin/udfinfo";
constexpr const char* kSevenZip = "/usr/bin/7zz";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Lba {
  int start;
  int blocks;
  long bytes;
};

// xorriso's report_lba lines: path -> extent.
std::map<std::string, Lba> ReportLba(const std::string& report, std::vector<std::string>* order) {
  std::map<std::string, Lba> files;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("File data lba:", 0) != 0) continue;
    int extent = 0, start = 0, blocks = 0;
    long bytes = 0;
    char path[512] = {};
    if (std::sscanf(line.c_str(), "File data lba: %d , %d , %d , %ld , '%511[^']'", &extent, &start, &blocks,
                    &bytes, path) == 5) {
      files[path] = {start, blocks, bytes};
      if (order) order->push_back(path);
    }
  }
  return files;
}

// A run's disc kind and file system.
struct KindRun {
  int32_t kind;
  int32_t fileSystem;
};

std::string KindRunName(const ::testing::TestParamInfo<KindRun>& info) {
  return "Kind" + std::to_string(info.param.kind) + "Fs" + std::to_string(info.param.fileSystem);
}

// Reads every VIDEO_TS file of the image through libdvdread and compares
// it with its source.
void ExpectDvdreadReadsEveryFile(const std::string& image, const disctest::DvdRoot& root) {
  dvd_reader_t* dvd = DVDOpen(image.c_str());
  ASSERT_NE(dvd, nullptr);
  auto whole = [&](int title, dvd_read_domain_t domain) {
    std::string bytes;
    dvd_file_t* file = DVDOpenFile(dvd, title, domain);
    if (!file) return bytes;
    const ssize_t blocks = DVDFileSize(file);
    bytes.resize(static_cast<size_t>(blocks > 0 ? blocks : 0) * 2048);
    if (domain == DVD_READ_MENU_VOBS || domain == DVD_READ_TITLE_VOBS) {
      if (DVDReadBlocks(file, 0, blocks, reinterpret_cast<unsigned char*>(bytes.data())) != blocks)
        bytes.clear();
    } else if (DVDReadBytes(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      bytes.clear();
    }
    DVDCloseFile(file);
    return bytes;
  };
  auto host = [&](const std::string& name) { return ReadAll(root.dir.File("root/VIDEO_TS/" + name)); };
  EXPECT_EQ(whole(0, DVD_READ_INFO_FILE), host("VIDEO_TS.IFO"));
  EXPECT_EQ(whole(0, DVD_READ_INFO_BACKUP_FILE), host("VIDEO_TS.BUP"));
  EXPECT_EQ(whole(0, DVD_READ_MENU_VOBS), host("VIDEO_TS.VOB"));
  EXPECT_EQ(whole(1, DVD_READ_INFO_FILE), host("VTS_01_0.IFO"));
  EXPECT_EQ(whole(1, DVD_READ_INFO_BACKUP_FILE), host("VTS_01_0.BUP"));
  EXPECT_EQ(whole(1, DVD_READ_MENU_VOBS), host("VTS_01_0.VOB"));
  EXPECT_EQ(whole(1, DVD_READ_TITLE_VOBS),
            host("VTS_01_1.VOB") + host("VTS_01_2.VOB") + host("VTS_01_3.VOB"));
  DVDClose(dvd);
}

// Extracts the image's UDF tree with 7-Zip and compares every file with
// its source.
void ExpectSevenZipExtractsEveryFile(const std::string& image, const disctest::DvdRoot& root) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSevenZip), "7zz");
  const std::string out = root.dir.File("extracted");
  int status = -1;
  const std::string report = RunAndCapture({kSevenZip, "x", "-tudf", "-y", "-o" + out, image}, &status);
  EXPECT_EQ(status, 0) << report;
  for (const disctest::RootFile& file : root.Files()) {
    SCOPED_TRACE(file.disc);
    std::string path = file.disc;
    for (char& c : path) c = c == '\\' ? '/' : c;
    EXPECT_EQ(ReadAll(out + "/" + path), ReadAll(root.Host(file)));
  }
}

class DiscLayoutRun : public ::testing::TestWithParam<KindRun> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.dir.Valid());
    SectoristParams params = mRoot.Params(GetParam().fileSystem);
    params.m_kind = GetParam().kind;
    filetest::MessageLog log;
    mStatus = sectorist(&params);
    mMessages = log.messages;
    mImage = mRoot.Work("DiscImage.dvd");
    mStarts = disctest::LocationList(mRoot.Work("track1.lst"));
  }
  std::string Messages() const {
    std::string all;
    for (const std::string& m : mMessages) all += m + "\n";
    return all;
  }

  disctest::DvdRoot mRoot;
  int32_t mStatus = -1;
  std::vector<std::string> mMessages;
  std::string mImage;
  std::map<std::string, int> mStarts;
};

TEST_P(DiscLayoutRun, WritesTheImageAndItsLists) {
  ASSERT_EQ(mStatus, 0) << Messages();
  DiscInfo info;
  ASSERT_EQ(info.ReadFrom(MString::FromUtf8(mRoot.Work("discinfo.ifo"))), 0);
  EXPECT_EQ(info.GetStatus(), 6);
  // The image as track 1 (its entry and its index-1 entry).
  ASSERT_EQ(info.GetTracks().size(), 2u);
  const int64_t total = info.GetTracks()[0].size;
  EXPECT_EQ(info.GetTracks()[0].file.ToUtf8(), mImage);
  EXPECT_EQ(static_cast<int64_t>(ReadAll(mImage).size()), total * 2048);
  // Every file of the list has its line, at the sector its data is at.
  ASSERT_EQ(mStarts.size(), mRoot.Files().size());
  const std::string image = ReadAll(mImage);
  for (const disctest::RootFile& file : mRoot.Files()) {
    SCOPED_TRACE(file.disc);
    ASSERT_TRUE(mStarts.count(file.disc));
    const size_t at = static_cast<size_t>(mStarts[file.disc]) * 2048;
    EXPECT_EQ(image.substr(at, file.bytes), ReadAll(mRoot.Host(file)));
  }
  // The CGMS list: the volume, each file, the anchor; keys stay private.
  struct stat st {};
  ASSERT_EQ(::stat(mRoot.Work("cgmsinfo.lst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // One UTF-16 text: every line, the files' too, decodes as UTF-16.
  const std::string list = ReadAll(mRoot.Work("cgmsinfo.lst"));
  ASSERT_EQ(list.size() % 2, 0u);
  const std::string text = listtest::FromUtf16(list);
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), mRoot.Files().size() + 2);
  EXPECT_TRUE(Has(text, mRoot.Host(mRoot.Files()[0]))) << text;
  FsList cgms;
  ASSERT_EQ(cgms.ReadCgmsInfo(MString::FromUtf8(mRoot.Work("cgmsinfo.lst"))), 0);
  ASSERT_EQ(cgms.GetCount(), mRoot.Files().size() + 2);
  EXPECT_EQ(cgms.begin()->srcPath.ToUtf8(), mRoot.Work("VOLUME"));
  EXPECT_EQ(cgms.begin()->startValue, 0);
  const FsListEntry& anchor = *(cgms.end() - 1);
  EXPECT_EQ(anchor.srcPath.ToUtf8(), mRoot.Work("ANCHOR"));
  EXPECT_EQ(anchor.startValue, total - 1);
  EXPECT_EQ(anchor.sectorCount, 1);
  EXPECT_EQ((cgms.begin() + 1)->srcPath.ToUtf8(), mRoot.Host(mRoot.Files()[0]));
  EXPECT_EQ((cgms.begin() + 1)->startValue, mStarts["VIDEO_TS\\VIDEO_TS.IFO"]);
}

TEST_P(DiscLayoutRun, IsoinfoReadsTheTreesAndFiles) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIsoinfo), "isoinfo");
  ASSERT_EQ(mStatus, 0) << Messages();
  const int64_t total = static_cast<int64_t>(ReadAll(mImage).size() / 2048);
  const std::string report = RunAndCapture({kIsoinfo, "-d", "-i", mImage});
  for (const std::string& line :
       {std::string("Volume id: QM_DISC\n"), std::string("Logical block size is: 2048\n"),
        "Volume size is: " + std::to_string(total) + "\n"}) {
    EXPECT_TRUE(Has(report, line)) << line << " missing from\n" << report;
  }
  EXPECT_EQ(Has(report, "Joliet with UCS level 3 found"), GetParam().fileSystem == 1) << report;
  const std::string listing = RunAndCapture({kIsoinfo, "-l", "-i", mImage});
  for (const disctest::RootFile& file : mRoot.Files()) {
    const std::string name = file.disc.substr(file.disc.rfind('\\') + 1);
    EXPECT_TRUE(Has(listing, std::to_string(mStarts[file.disc]) + " 00]  " + name + ";1"))
        << name << " not at " << mStarts[file.disc] << " in\n"
        << listing;
  }
  for (const disctest::RootFile& file : mRoot.Files()) {
    if (file.disc.rfind("PC", 0) != 0) {
      continue;
    }
    std::string path = "/" + file.disc + ";1";
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    EXPECT_EQ(RunAndCapture({kIsoinfo, "-i", mImage, "-x", path}), ReadAll(mRoot.Host(file))) << path;
  }
}

TEST_P(DiscLayoutRun, XorrisoFindsTheFilesInOrder) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kXorriso), "xorriso");
  ASSERT_EQ(mStatus, 0) << Messages();
  int status = -1;
  const std::string report = RunAndCapture(
      {kXorriso, "-abort_on", "FAILURE", "-indev", mImage, "-find", "/", "-exec", "report_lba", "--"},
      &status);
  EXPECT_EQ(status, 0) << report;
  std::vector<std::string> order;
  std::map<std::string, Lba> files = ReportLba(report, &order);
  const Lba ifo = files["/VIDEO_TS/VIDEO_TS.IFO"];
  for (const auto& [path, lba] : files) {
    if (path != "/VIDEO_TS/VIDEO_TS.IFO") {
      EXPECT_GT(lba.start, ifo.start) << path;
    }
  }
  // Each file at its listed sector; the title set contiguous; the backup
  // of the manager 16 sectors after the file before it.
  for (const disctest::RootFile& file : mRoot.Files()) {
    std::string path = "/" + file.disc;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    if (file.bytes == 0) continue;  // an empty file has no extent to report
    ASSERT_TRUE(files.count(path)) << path << "\n" << report;
    EXPECT_EQ(files[path].start, mStarts[file.disc]) << path;
    EXPECT_EQ(files[path].bytes, static_cast<long>(file.bytes)) << path;
  }
  const char* vts[] = {"/VIDEO_TS/VTS_01_0.IFO", "/VIDEO_TS/VTS_01_0.VOB", "/VIDEO_TS/VTS_01_1.VOB",
                       "/VIDEO_TS/VTS_01_2.VOB", "/VIDEO_TS/VTS_01_3.VOB", "/VIDEO_TS/VTS_01_0.BUP"};
  for (size_t k = 1; k < std::size(vts); ++k) {
    EXPECT_EQ(files[vts[k]].start, files[vts[k - 1]].start + files[vts[k - 1]].blocks) << vts[k];
  }
  const Lba vob = files["/VIDEO_TS/VIDEO_TS.VOB"];
  EXPECT_EQ(files["/VIDEO_TS/VIDEO_TS.BUP"].start, vob.start + vob.blocks + 16);
  const std::string pvd = RunAndCapture({kXorriso, "-indev", mImage, "-pvd_info"});
  EXPECT_TRUE(Has(pvd, "Volume Id    : QM_DISC")) << pvd;
  EXPECT_TRUE(Has(pvd, "Publisher Id : QUILL PUBLISHING")) << pvd;
}

TEST_P(DiscLayoutRun, UdfinfoReadsTheVolume) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kUdfinfo), "udfinfo");
  ASSERT_EQ(mStatus, 0) << Messages();
  const int64_t total = static_cast<int64_t>(ReadAll(mImage).size() / 2048);
  int status = -1;
  const std::string report = RunAndCapture({kUdfinfo, mImage}, &status);
  EXPECT_EQ(status, 0) << report;
  for (const std::string& line :
       std::vector<std::string>{"udfrev=1.02\n", "integrity=closed\n", "accesstype=readonly\n",
                                "vid=QM_DISC\n", "numfiles=" + std::to_string(mRoot.Files().size()) + "\n",
                                "numdirs=5\n", "start=256, blocks=1, type=ANCHOR",
                                "start=" + std::to_string(total - 1) + ", blocks=1, type=ANCHOR"}) {
    EXPECT_TRUE(Has(report, line)) << line << " missing from\n" << report;
  }
}

TEST_P(DiscLayoutRun, LibdvdreadReadsEveryDvdVideoFile) {
  ASSERT_EQ(mStatus, 0) << Messages();
  ExpectDvdreadReadsEveryFile(mImage, mRoot);
}

TEST_P(DiscLayoutRun, SevenZipExtractsEveryFileThroughUdf) {
  ASSERT_EQ(mStatus, 0) << Messages();
  ExpectSevenZipExtractsEveryFile(mImage, mRoot);
}

TEST(DiscLayoutShared, AnItemOnAnotherFilesDataAddsNoCopy) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIsoinfo), "isoinfo");
  std::vector<disctest::RootFile> files = disctest::DvdRootFiles();
  files.push_back({"PC\\DATA.BIN", "PC/DATA.BIN", 100 * 2048, "", 0});
  files.push_back({"PC\\PART.BIN", "PC/DATA.BIN", 4096, "@40,4096", 0});
  files.erase(files.begin() + 9);  // the smaller DATA.BIN of the usual root
  disctest::DvdRoot root(files);
  disctest::DvdRoot plain(std::vector<disctest::RootFile>(files.begin(), files.end() - 1));
  for (disctest::DvdRoot* run : {&root, &plain}) {
    SectoristParams params = run->Params(0);
    MessageLog log;
    ASSERT_EQ(sectorist(&params), 0) << ::testing::PrintToString(log.messages);
  }
  const std::string image = ReadAll(root.Work("DiscImage.dvd"));
  // The part adds its own file entry and no data: one copy of the data.
  EXPECT_EQ(image.size(), ReadAll(plain.Work("DiscImage.dvd")).size() + 2048);
  std::map<std::string, int> starts = disctest::LocationList(root.Work("track1.lst"));
  EXPECT_EQ(starts["PC\\PART.BIN"], starts["PC\\DATA.BIN"] + 40);
  const std::string data = ReadAll(root.Host(files[files.size() - 2]));
  EXPECT_EQ(RunAndCapture({kIsoinfo, "-i", root.Work("DiscImage.dvd"), "-x", "/PC/PART.BIN;1"}),
            data.substr(40 * 2048, 4096));
}

// A title's VOB files of some MiB go into the image by the kernel's copy:
// the image's file area (every file's data and the zeros between, from the
// first file's sector to the last one's end) is the one the buffers' copy
// writes, byte for byte, and the image as long, where the kernel copies
// and where it refuses (at once, or after a first piece, the buffers
// carrying on), a last part sector included; libdvdread reads every
// DVD-Video file of it back. (The volume structures hold the time of the
// run.)
TEST(DiscLayoutKernelCopy, TheImageIsTheBuffersImage) {
  std::vector<disctest::RootFile> files = disctest::DvdRootFiles();
  files[5].bytes = size_t{9} << 20;          // VTS_01_1.VOB: more than a copy's chunk
  files[6].bytes = size_t{3} << 20;          // VTS_01_2.VOB
  files[9].bytes = (size_t{2} << 20) + 777;  // PC\DATA.BIN: a last part sector
  disctest::DvdRoot root(files);
  const std::string image = root.Work("DiscImage.dvd");
  const auto layOut = [&](MFileUniv::KernelCopyFunction copy) {
    kernelcopytest::KernelCopyGuard guard(copy);
    SectoristParams params = root.Params(0);
    MessageLog log;
    EXPECT_EQ(sectorist(&params), 0) << ::testing::PrintToString(log.messages);
    return std::make_pair(ReadAll(image), kernelcopytest::gCopiedBytes);
  };
  const auto [buffered, none] = layOut(&kernelcopytest::AcrossFileSystems);
  EXPECT_EQ(none, 0);
  size_t first = buffered.size(), end = 0;
  for (const auto& [disc, start] : disctest::LocationList(root.Work("track1.lst"))) {
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&wanted = disc](const auto& f) { return f.disc == wanted; });
    ASSERT_NE(file, files.end()) << disc;
    first = std::min(first, static_cast<size_t>(start) * 2048);
    end = std::max(end, static_cast<size_t>(start) * 2048 + file->bytes);
  }
  ASSERT_LT(first, end);
  ASSERT_LE(end, buffered.size());
  const auto fileArea = [&](const std::string& bytes) { return bytes.substr(first, end - first); };
  struct Case {
    const char* name;
    MFileUniv::KernelCopyFunction copy;
    int64_t copied;
  };
  // The kernel copies the files' whole sectors: 9 + 3 + 2 MiB.
  const Case cases[] = {{"kernel", &kernelcopytest::Counted, int64_t{14} << 20},
                        {"refused after a piece", &kernelcopytest::RefusesAfterAPiece, int64_t{1} << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [bytes, copied] = layOut(c.copy);
    EXPECT_EQ(bytes.size(), buffered.size());
    EXPECT_TRUE(fileArea(bytes) == fileArea(buffered));
    EXPECT_EQ(copied, c.copied);
    ExpectDvdreadReadsEveryFile(image, root);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DiscLayoutRun,
                         ::testing::Values(KindRun{7, 0}, KindRun{7, 1}, KindRun{9, 0}, KindRun{9, 1},
                                           KindRun{10, 0}, KindRun{10, 1}),
                         KindRunName);

// The UDF-only kinds: no ISO 9660 tree, and every file entry records its
// file's length and extent, so UDF readers find every file whole.
class UdfOnlyRun : public DiscLayoutRun {};

TEST_P(UdfOnlyRun, UdfReadersFindEveryFileWhole) {
  ASSERT_EQ(mStatus, 0) << Messages();
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kUdfinfo), "udfinfo");
  int status = -1;
  const std::string report = RunAndCapture({kUdfinfo, mImage}, &status);
  EXPECT_EQ(status, 0) << report;
  for (const std::string& line :
       std::vector<std::string>{"udfrev=1.02\n", "integrity=closed\n", "accesstype=readonly\n",
                                "numfiles=" + std::to_string(mRoot.Files().size()) + "\n", "numdirs=5\n",
                                "start=256, blocks=1, type=ANCHOR"}) {
    EXPECT_TRUE(Has(report, line)) << line << " missing from\n" << report;
  }

  // No ISO 9660 descriptor: the recognition sequence starts at 16.
  const std::string image = ReadAll(mImage);
  EXPECT_EQ(image.substr(16 * 2048 + 1, 5), "BEA01");
  ExpectDvdreadReadsEveryFile(mImage, mRoot);

  ExpectSevenZipExtractsEveryFile(mImage, mRoot);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UdfOnlyRun,
                         ::testing::Values(KindRun{8, 0}, KindRun{8, 1}, KindRun{11, 0}, KindRun{11, 1}),
                         KindRunName);

// The Macintosh attributes, read back from the image: the root's "."
// entry carries the volume information and, in its extended-attribute
// sectors, the unique-ID table that names every file entry; each file
// entry records its table number as unique ID and, for a file, the Finder
// information with its folder's ID; a file without resource data takes
// one sector.
class MacintoshRun : public DiscLayoutRun {};

TEST_P(MacintoshRun, TheImageCarriesTheMacintoshAttributes) {
  ASSERT_EQ(mStatus, 0) << Messages();
  const std::string image = ReadAll(mImage);
  auto sector = [&](int64_t n) { return reinterpret_cast<const uint8_t*>(image.data()) + n * 2048; };
  // The partition from the anchor's main sequence, the root from the
  // file set descriptor.
  const uint8_t* anchor = sector(256);
  ASSERT_EQ(Le16(anchor), 2);
  int64_t partition = -1;
  for (uint32_t k = 0; k < 16 && partition < 0; ++k) {
    const uint8_t* d = sector(Le32(anchor + 20) + k);
    if (Le16(d) == 5) partition = Le32(d + 188);
  }
  ASSERT_GT(partition, 0);
  ASSERT_EQ(Le16(sector(partition)), 256);
  const uint32_t rootBlock = Le32(sector(partition) + 404);
  const uint8_t* root = sector(partition + rootBlock);
  ASSERT_EQ(Le16(root), 261);

  // 5 folders and 12 files: a table of 17 x 8 + 128 bytes, which takes
  // (264 + 2095) / 2048 + 2 = 3 extended-attribute sectors.
  const uint32_t files = static_cast<uint32_t>(mRoot.Files().size());
  const uint32_t tableBytes = (5 + files) * 8 + 128;
  const uint32_t eaSectors = (tableBytes + 2095) / 2048 + 2;
  ASSERT_EQ(eaSectors, 3u);
  const uint32_t cgms = GetParam().kind == 11 ? 0 : 56;
  EXPECT_EQ(Le32(root + 112), eaSectors * 2048);
  EXPECT_EQ(Le32(root + 116), rootBlock + 1);
  EXPECT_EQ(Le32(root + 160), 0u);
  const uint32_t rootEa = Le32(root + 168);
  EXPECT_EQ(rootEa, 24 + 108 + cgms);
  EXPECT_EQ(Le32(root + 176 + 20), rootEa);
  EXPECT_EQ(Text(root + 176 + 24 + 17, 19), "*UDF Mac VolumeInfo");
  EXPECT_EQ(Le32(root + 176 + 24 + 12), 58u);
  // The root's identifiers follow its extended-attribute sectors.
  EXPECT_EQ(Le32(root + 176 + rootEa + 4), rootBlock + 1 + eaSectors);
  const uint8_t* eaFile = sector(partition + rootBlock + 1);
  EXPECT_EQ(Le16(eaFile), 261);
  EXPECT_EQ(eaFile[16 + 11], 8);
  EXPECT_EQ(Le32(eaFile + 56), (eaSectors - 1) * 2048);
  EXPECT_EQ(Le32(eaFile + 180), rootBlock + 2);
  const uint8_t* header = sector(partition + rootBlock + 2);
  EXPECT_EQ(Le16(header), 262);
  EXPECT_EQ(Le32(header + 12), rootBlock + 2);
  EXPECT_EQ(Le32(header + 16), 24u);
  EXPECT_EQ(Le32(header + 20), (eaSectors - 1) * 2048);
  EXPECT_EQ(Text(header + 24 + 17, 16), "*UDF FreeEASpace");
  EXPECT_EQ(Le32(header + 24 + 8), 2024u);

  // The table: its attribute, then the entries.
  const uint8_t* attribute = sector(partition + rootBlock + 3);
  EXPECT_EQ(Text(attribute + 17, 22), "*UDF Mac UniqueIDTable");
  EXPECT_EQ(Le32(attribute + 8), 2048u);
  EXPECT_EQ(Le32(attribute + 12), tableBytes);
  uint32_t sum = 0;
  for (int k = 0; k < 48; ++k) sum += attribute[k];
  EXPECT_EQ(Le16(attribute + 48), sum & 0xFFFF);
  const uint8_t* table = attribute + 48;
  const uint32_t entries = Le32(table + 4);
  ASSERT_EQ(entries, 16 + 5 + files - 1);
  EXPECT_EQ(Le32(table + 8), 1 + eaSectors);
  EXPECT_EQ(Le32(table + 12), rootBlock);
  for (uint32_t k = 1; k < 16; ++k) EXPECT_EQ(Le32(table + 8 + 8 * k) | Le32(table + 12 + 8 * k), 0u) << k;

  // The files' folders by start sector; their Finder information names
  // the folder's number + 1 (root 1, AUDIO_TS 2, PC 3, VIDEO_TS 4, DOCS 5).
  const std::map<std::string, uint32_t> parentIds = {{"VIDEO_TS", 5}, {"PC", 4}, {"PC\\DOCS", 6}};
  std::map<uint32_t, uint32_t> parentByStart;
  for (const disctest::RootFile& file : mRoot.Files()) {
    const std::string folder = file.disc.substr(0, file.disc.rfind('\\'));
    parentByStart[static_cast<uint32_t>(mStarts[file.disc] - partition)] = parentIds.at(folder);
  }
  uint32_t fileEntries = 0;
  uint32_t folderEntries = 0;
  for (uint32_t k = 16; k < entries; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Le32(table + 8 + 8 * k), 1u);  // no resource data: one sector
    const uint8_t* entry = sector(partition + Le32(table + 12 + 8 * k));
    ASSERT_EQ(Le16(entry), 261);
    EXPECT_EQ(Le32(entry + 160), k);
    EXPECT_EQ(Le32(entry + 112), 0u);
    const uint32_t ea = Le32(entry + 168);
    if (entry[16 + 11] == 5) {
      ++fileEntries;
      EXPECT_EQ(ea, 24 + 96 + cgms);
      const uint8_t* finder = entry + 176 + 24;
      EXPECT_EQ(Text(finder + 17, 19), "*UDF Mac FinderInfo");
      const uint32_t start = Le32(entry + 176 + ea + 4);
      ASSERT_TRUE(parentByStart.count(start)) << start;
      EXPECT_EQ(Be32(finder + 52), parentByStart[start]);
    } else {
      ++folderEntries;
      EXPECT_EQ(entry[16 + 11], 4);
      EXPECT_EQ(ea, 24 + cgms);
    }
    if (cgms > 0) {
      EXPECT_EQ(Text(entry + 176 + ea - 56 + 17, 18), "*UDF DVD CGMS Info");
    }
  }
  EXPECT_EQ(fileEntries, files);
  EXPECT_EQ(folderEntries, 4u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MacintoshRun,
                         ::testing::Values(KindRun{9, 0}, KindRun{10, 1}, KindRun{11, 0}), KindRunName);

// The CD kinds: an image starting at the track's first sector (disc
// sector 150), one primary descriptor (with the Macintosh system
// identifier on kind 5) and the track information file.
class CdImageRun : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.dir.Valid());
    SectoristParams params = mRoot.Params(0);
    params.m_kind = GetParam();
    MessageLog log;
    mStatus = sectorist(&params);
    mMessages = ::testing::PrintToString(log.messages);
    mImage = mRoot.Work("DiscImage.dvd");
  }
  disctest::DvdRoot mRoot;
  int32_t mStatus = -1;
  std::string mMessages;
  std::string mImage;
};

TEST_P(CdImageRun, IsoinfoReadsTheImageAndItsTrackInformation) {
  ASSERT_EQ(mStatus, 0) << mMessages;
  const int64_t bytes = static_cast<int64_t>(ReadAll(mImage).size());
  EXPECT_EQ(ReadAll(mRoot.Work("trackdata.info")),
            "\n\n\n\n\n1 0 -150 " + mImage + " " + std::to_string(bytes) + " CDROM\n1 1 0\n");

  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIsoinfo), "isoinfo");
  const std::string report = RunAndCapture({kIsoinfo, "-d", "-i", mImage});
  const std::string system = GetParam() == 5 ? "APPLE COMPUTER, INC., TYPE: 0002" : "";
  for (const std::string& line : {"System id: " + system + "\n", std::string("Volume id: QM_DISC\n"),
                                  "Volume size is: " + std::to_string(bytes / 2048) + "\n"}) {
    EXPECT_TRUE(Has(report, line)) << line << " missing from\n" << report;
  }
  const std::string listing = RunAndCapture({kIsoinfo, "-f", "-i", mImage});
  for (const disctest::RootFile& file : mRoot.Files()) {
    std::string path = "/" + file.disc;
    for (char& c : path) c = c == '\\' ? '/' : c;
    EXPECT_TRUE(Has(listing, path + ";1\n")) << path << " missing from\n" << listing;
    EXPECT_EQ(RunAndCapture({kIsoinfo, "-i", mImage, "-x", path + ";1"}), ReadAll(mRoot.Host(file))) << path;
  }
}

// The volume-only run writes the image's sectors up to the first file's
// data (the descriptor dates, which run on the clock, masked), an empty
// anchor file, no image, and track information naming the volume file.
TEST_P(CdImageRun, VolumeOnlyIsTheImageUpToTheFirstFile) {
  voltest::ScopedEnv zero("TIME_ZERO", "1");
  voltest::ScopedEnv zone("TZ", "UTC");
  disctest::DvdRoot root;
  std::string trackInfo;
  for (uint32_t flags : {SectoristParams::kVolumeOnly, 0u}) {
    SectoristParams params = root.Params(0, flags);
    params.m_kind = GetParam();
    MessageLog log;
    ASSERT_EQ(sectorist(&params), 0) << ::testing::PrintToString(log.messages);
    if (flags != 0) {
      EXPECT_FALSE(filetest::Exists(root.Work("DiscImage.dvd")));
      trackInfo = ReadAll(root.Work("trackdata.info"));
    }
  }
  ASSERT_TRUE(filetest::Exists(root.Work("ANCHOR")));
  EXPECT_EQ(ReadAll(root.Work("ANCHOR")), "");
  std::string volume = ReadAll(root.Work("VOLUME"));
  std::string image = ReadAll(root.Work("DiscImage.dvd"));
  const size_t firstData = image.find(ReadAll(root.Host(root.Files()[0])));
  ASSERT_NE(firstData, std::string::npos);
  EXPECT_EQ(volume.size(), firstData);
  ASSERT_GT(volume.size(), 17u * 2048);
  for (std::string* bytes : {&volume, &image}) {
    std::fill(bytes->begin() + 16 * 2048 + 813, bytes->begin() + 16 * 2048 + 881, '\0');
  }
  EXPECT_TRUE(image.compare(0, volume.size(), volume) == 0);
  EXPECT_EQ(trackInfo, "\n\n\n\n\n1 0 -150 " + root.Work("VOLUME") + " " + std::to_string(image.size()) +
                           " CDROM\n1 1 0\n");
}

// Without its volume header the descriptors cannot be written: the run
// fails with the file named and leaves no image.
TEST_P(CdImageRun, AMissingVolumeHeaderFailsTheDescriptors) {
  for (uint32_t flags : {0u, SectoristParams::kVolumeOnly}) {
    SCOPED_TRACE(flags);
    disctest::DvdRoot root;
    ASSERT_EQ(::unlink(root.Work("vhead.lst").c_str()), 0);
    SectoristParams params = root.Params(0, flags);
    params.m_kind = GetParam();
    MessageLog log;
    EXPECT_EQ(sectorist(&params), 5);
    const std::string failed =
        "E:Sectorist :: PutVCDPVD: vhead failed. (FILE: " + root.Work("vhead.lst") + ")\n";
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), failed), log.messages.end())
        << ::testing::PrintToString(log.messages);
    EXPECT_EQ(log.messages.back(), "E:Failed to write file system");
    EXPECT_FALSE(filetest::Exists(root.Work("DiscImage.dvd")));
    EXPECT_FALSE(filetest::Exists(root.Work("VOLUME")));
    EXPECT_FALSE(filetest::Exists(root.Work("trackdata.info")));
  }
}

INSTANTIATE_TEST_SUITE_P(CdKinds, CdImageRun, ::testing::Values(3, 5));

TEST(DiscLayoutKinds, KindsWithoutBoxesAreRefusedByName) {
  for (int32_t kind : {0, 1, 2, 4, 12}) {
    SCOPED_TRACE(kind);
    disctest::DvdRoot root;
    SectoristParams params = root.Params(0);
    params.m_kind = kind;
    MessageLog log;
    EXPECT_EQ(sectorist(&params), -1);
    EXPECT_EQ(log.messages, std::vector<std::string>{"E:Sectorist: disc kind " + std::to_string(kind) +
                                                     " is not available in this build."});
  }
}

}  // namespace
