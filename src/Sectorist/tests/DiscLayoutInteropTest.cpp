// Whole runs of the layout entry on a DVD root of synthetic files, the
// image judged by outside readers: isoinfo (descriptors, records, file
// data), xorriso (file order and sectors), udfinfo (the UDF volume) and
// libdvdread (the DVD-Video files read through UDF).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dvdread/dvd_reader.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "DiscRootSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::RunAndCapture;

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

class DiscLayoutRun : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.dir.Valid());
    SectoristParams params = mRoot.Params(GetParam());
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
  EXPECT_EQ(Has(report, "Joliet with UCS level 3 found"), GetParam() == 1) << report;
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
  dvd_reader_t* dvd = DVDOpen(mImage.c_str());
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
  auto host = [&](const std::string& name) { return ReadAll(mRoot.dir.File("root/VIDEO_TS/" + name)); };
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

INSTANTIATE_TEST_SUITE_P(FileSystems, DiscLayoutRun, ::testing::Values(0, 1));

// The UDF-only kind: no ISO 9660 tree, and every file entry records its
// file's length and extent, so UDF readers find every file whole.
class UdfOnlyRun : public DiscLayoutRun {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.dir.Valid());
    SectoristParams params = mRoot.Params(GetParam());
    params.m_kind = 8;
    MessageLog log;
    mStatus = sectorist(&params);
    mMessages = log.messages;
    mImage = mRoot.Work("DiscImage.dvd");
  }
};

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

  dvd_reader_t* dvd = DVDOpen(mImage.c_str());
  ASSERT_NE(dvd, nullptr);
  dvd_file_t* ifo = DVDOpenFile(dvd, 1, DVD_READ_INFO_FILE);
  ASSERT_NE(ifo, nullptr);
  const std::string host = ReadAll(mRoot.dir.File("root/VIDEO_TS/VTS_01_0.IFO"));
  std::string bytes(host.size(), '\0');
  EXPECT_EQ(DVDReadBytes(ifo, bytes.data(), bytes.size()), static_cast<ssize_t>(host.size()));
  EXPECT_EQ(bytes, host);
  DVDCloseFile(ifo);
  DVDClose(dvd);

  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSevenZip), "7zz");
  const std::string out = mRoot.dir.File("extracted");
  RunAndCapture({kSevenZip, "x", "-y", "-o" + out, mImage}, &status);
  EXPECT_EQ(status, 0);
  for (const disctest::RootFile& file : mRoot.Files()) {
    SCOPED_TRACE(file.disc);
    std::string path = file.disc;
    for (char& c : path) c = c == '\\' ? '/' : c;
    EXPECT_EQ(ReadAll(out + "/" + path), ReadAll(mRoot.Host(file)));
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, UdfOnlyRun, ::testing::Values(0, 1));

}  // namespace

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

INSTANTIATE_TEST_SUITE_P(CdKinds, CdImageRun, ::testing::Values(3, 5));

TEST(DiscLayoutKinds, KindsWithoutBoxesAreRefusedByName) {
  for (int32_t kind : {0, 4, 9, 10, 11}) {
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
