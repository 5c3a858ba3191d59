// The encryption sector map on a small disc made at test time: an ISO 9660
// image (written by xorriso) of a VIDEO_TS folder holding video manager
// files and a VOB of ffmpeg video and MPEG audio, walked in 2 MiB chunks
// as the DVD-R writer reads it, for either disc-type change; cmp judges
// which bytes changed. A filler folder places VIDEO_TS.BUP across a chunk
// boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DvdrTestSupport.h"
#include "EncryptSectorMap.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"
#include "TestDiscFiles.h"

namespace {

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::RunAndCapture;
using filetest::TempFolder;
using filetest::WriteAll;

constexpr size_t kSector = 2048;
constexpr size_t kChunk = 2 * 1024 * 1024;
constexpr int32_t kChunkSectors = static_cast<int32_t>(kChunk / kSector);

bool SectorMapJudges() {
  return qm::test::JudgeProgramPresent("/usr/bin/ffmpeg") &&
         qm::test::JudgeProgramPresent("/usr/bin/xorriso") &&
         qm::test::JudgeProgramPresent("/usr/bin/isoinfo") && qm::test::JudgeProgramPresent("/usr/bin/cmp");
}

bool IsNavPack(const char* sector) {
  static const char kPack[] = {0, 0, 1, static_cast<char>(0xBA)};
  static const char kSystem[] = {0, 0, 1, static_cast<char>(0xBB)};
  return std::memcmp(sector, kPack, 4) == 0 && std::memcmp(sector + 14, kSystem, 4) == 0;
}

// The disc of one direction: the source marks are put into the files
// before the image is made (a recordable image has bit 0 of byte 47 and
// of byte 1057 set; a read-only one the copy bits of byte 49).
class SmallDisc {
 public:
  SmallDisc(int32_t sourceType, int32_t fillerSectors) {
    const std::string tree = dir.File("tree/VIDEO_TS");
    std::filesystem::create_directories(tree);
    if (!testdisc::MakeVob(tree + "/VTS_01_1.VOB")) {
      fault = "ffmpeg made no VOB";
      return;
    }
    std::string vob = ReadAll(tree + "/VTS_01_1.VOB");
    for (size_t at = 0; at + kSector <= vob.size(); at += kSector) {
      if (!IsNavPack(vob.data() + at)) continue;
      ++navPacks;
      if (sourceType == 2) {
        vob[at + 1057] = static_cast<char>(vob[at + 1057] | 0x01);
      } else {
        vob[at + 49] = static_cast<char>(vob[at + 49] | 0xC0);
      }
    }
    WriteAll(tree + "/VTS_01_1.VOB", vob);
    std::string vmgi = filetest::Pattern(2 * kSector, 4);
    std::memcpy(vmgi.data(), "DVDVIDEO-VMG", 12);
    vmgi[47] = static_cast<char>(sourceType == 2 ? 0x01 : 0x02);
    WriteAll(tree + "/VIDEO_TS.IFO", vmgi);
    WriteAll(tree + "/VIDEO_TS.BUP", vmgi);
    if (fillerSectors > 0) {
      std::filesystem::create_directories(dir.File("tree/AFILL"));
      WriteAll(dir.File("tree/AFILL/FILL.DAT"),
               std::string(static_cast<size_t>(fillerSectors) * kSector, 'F'));
    }
    int status = -1;
    RunAndCapture({"/usr/bin/xorriso", "-as", "mkisofs", "-quiet", "-no-pad", "-V", "QMTEST", "-o", Image(),
                   dir.File("tree")},
                  &status);
    if (status != 0) {
      fault = "xorriso ended with wait status " + std::to_string(status);
      return;
    }
    const std::string listing = RunAndCapture({"/usr/bin/isoinfo", "-l", "-i", Image()});
    FsList list;
    std::vector<FsListEntry> entries;
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_1.VOB"}) {
      const int first = testdisc::StartSector(listing, name);
      if (first < 0) {
        fault = std::string("isoinfo does not list ") + name + ":\n" + listing;
        return;
      }
      FsListEntry entry;
      entry.type = 'f';
      entry.srcPath = MString::FromUtf8(tree + "/" + name);
      entry.startValue = first;
      entry.sectorCount = static_cast<int32_t>(std::filesystem::file_size(tree + "/" + name) / kSector);
      start[name] = entry.startValue;
      entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const FsListEntry& a, const FsListEntry& b) { return a.startValue < b.startValue; });
    for (const FsListEntry& entry : entries) list.Append(entry);
    if (list.WriteCgmsInfo(dir.Wide("cgmsinfo.lst")) != 0) {
      fault = "the copy-management list was not written";
      return;
    }
    made = true;
  }

  std::string Image() const { return dir.File("disc.img"); }
  std::string Marked() const { return dir.File("marked.img"); }

  // Walks a copy of the image in 2 MiB chunks as the DVD-R writer does.
  bool Walk(int32_t source, int32_t target, int32_t& error) const {
    CEncryptSectorMap map;
    if (!map.LoadList(dir.Wide("cgmsinfo.lst"))) return false;
    map.SetDiscTypes(source, target);
    std::string image = ReadAll(Image());
    for (size_t at = 0; at < image.size(); at += kChunk) {
      const size_t length = std::min(kChunk, image.size() - at);
      if (!map.ConvertBuffer(reinterpret_cast<uint8_t*>(image.data() + at), static_cast<int64_t>(length),
                             static_cast<int32_t>(at / kSector), error))
        return false;
    }
    WriteAll(Marked(), image);
    return true;
  }

  // cmp -l of the image and the marked image: byte offset (from 0) to the
  // old and new byte.
  std::map<size_t, std::pair<int, int>> Changes() const {
    const std::string out = RunAndCapture({"/usr/bin/cmp", "-l", Image(), Marked()});
    std::map<size_t, std::pair<int, int>> changes;
    std::istringstream lines(out);
    size_t offset = 0;
    std::string before, after;
    while (lines >> offset >> before >> after) {
      changes[offset - 1] = {std::stoi(before, nullptr, 8), std::stoi(after, nullptr, 8)};
    }
    return changes;
  }

  TempFolder dir;
  std::map<std::string, int32_t> start;
  int navPacks = 0;
  bool made = false;
  std::string fault;  // why the disc was not made
};

TEST(EncryptSectorMapInterop, MarksOnlyTheDiscTypeBytes) {
  QM_REQUIRE_JUDGE(SectorMapJudges(), "ffmpeg, xorriso, isoinfo, cmp");
  for (const auto& [source, target] : {std::pair{2, 1}, std::pair{1, 2}}) {
    SCOPED_TRACE("target " + std::to_string(target));
    SmallDisc disc(source, 0);
    ASSERT_TRUE(disc.made) << disc.fault;
    ASSERT_GT(disc.navPacks, 0);
    int32_t error = 0;
    MessageLog log;
    ASSERT_TRUE(disc.Walk(source, target, error)) << error;
    EXPECT_TRUE(log.messages.empty());

    std::map<size_t, std::pair<int, int>> expected;
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
      const size_t at = static_cast<size_t>(disc.start[name]) * kSector + 47;
      expected[at] = target == 1 ? std::pair{0x01, 0x00} : std::pair{0x02, 0x03};
    }
    const std::string image = ReadAll(disc.Image());
    int packs = 0;
    for (size_t at = static_cast<size_t>(disc.start["VTS_01_1.VOB"]) * kSector; at + kSector <= image.size();
         at += kSector) {
      if (!IsNavPack(image.data() + at)) continue;
      ++packs;
      const int b49 = static_cast<uint8_t>(image[at + 49]);
      const int b1057 = static_cast<uint8_t>(image[at + 1057]);
      // Read-only: the copy-management value (0) joins byte 49 and the
      // recordable bits of byte 1057 are cleared; recordable: the copy bits
      // of byte 49 are cleared and bit 0 of byte 1057 set.
      if (target == 1) {
        if ((b1057 & 0x03) != 0) expected[at + 1057] = {b1057, b1057 & ~0x03};
      } else {
        if ((b49 & 0xC0) != 0) expected[at + 49] = {b49, b49 & ~0xC0};
        if ((b1057 & 0x01) == 0) expected[at + 1057] = {b1057, b1057 | 0x01};
      }
    }
    EXPECT_EQ(packs, disc.navPacks);
    EXPECT_EQ(disc.Changes(), expected);
  }
}

TEST(EncryptSectorMapInterop, VideoManagerBackupAcrossAChunkBoundaryIsMarkedOnce) {
  QM_REQUIRE_JUDGE(SectorMapJudges(), "ffmpeg, xorriso, isoinfo, cmp");
  // A first image tells where the backup lands without a filler; the
  // filler then moves it to start on the last sector of the first chunk.
  int32_t plain = 0;
  {
    SmallDisc probe(2, 0);
    ASSERT_TRUE(probe.made) << probe.fault;
    plain = probe.start["VIDEO_TS.BUP"];
  }
  ASSERT_LT(plain, kChunkSectors - 1);
  const int32_t want = kChunkSectors - 1;
  int32_t filler = want - plain;
  auto disc = std::make_unique<SmallDisc>(2, filler);
  ASSERT_TRUE(disc->made) << disc->fault;
  // The filler's own directory may shift the files by a sector or two.
  if (disc->start["VIDEO_TS.BUP"] != want) {
    filler += want - disc->start["VIDEO_TS.BUP"];
    disc = std::make_unique<SmallDisc>(2, filler);
    ASSERT_TRUE(disc->made) << disc->fault;
  }
  ASSERT_EQ(disc->start["VIDEO_TS.BUP"], want);

  int32_t error = 0;
  MessageLog log;
  ASSERT_TRUE(disc->Walk(2, 1, error)) << error;
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(log.messages.empty());
  const std::map<size_t, std::pair<int, int>> changes = disc->Changes();
  const size_t bup = static_cast<size_t>(want) * kSector;
  // Byte 47 of the backup's first sector; nothing else of the backup,
  // which goes on into the second chunk.
  ASSERT_EQ(changes.count(bup + 47), 1u);
  EXPECT_EQ(changes.at(bup + 47), (std::pair{0x01, 0x00}));
  for (const auto& [offset, bytes] : changes) {
    if (offset >= bup && offset < bup + 2 * kSector) {
      EXPECT_EQ(offset, bup + 47);
    }
  }
  // The walk went on past the boundary: the VOB's packs were marked too.
  EXPECT_GT(changes.size(), 2u);
}

// The small disc written to the emulated recorder by the DVD-R writer:
// for the same disc type the medium is the image, for the other type it
// is the image with exactly the marks of the walk above; isoinfo reads it.
TEST(EncryptSectorMapInterop, DvdrMediumOfTheSmallDisc) {
  QM_REQUIRE_JUDGE(SectorMapJudges(), "ffmpeg, xorriso, isoinfo, cmp");
  for (const auto& [source, target] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{1, 2}}) {
    SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(target));
    SmallDisc disc(source, 0);
    ASSERT_TRUE(disc.made) << disc.fault;
    int32_t error = 0;
    ASSERT_TRUE(disc.Walk(source, target, error)) << error;
    dvdrtest::RecorderRig rig;
    ASSERT_TRUE(rig.map.LoadList(disc.dir.Wide("cgmsinfo.lst")));
    rig.map.SetDiscTypes(source, target);
    rig.arg.SetFileList(MString::FromUtf8(disc.Image()).c_str());
    MessageLog log;
    ASSERT_EQ(rig.Write(), 0) << ::testing::PrintToString(log.messages);
    int status = -1;
    RunAndCapture(
        {"/usr/bin/cmp", source == target ? disc.Image() : disc.Marked(), rig.recorder->GetMediumPath()},
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(disc.Changes().empty(), source == target);
    const std::string info = RunAndCapture({"/usr/bin/isoinfo", "-d", "-i", rig.recorder->GetMediumPath()});
    EXPECT_NE(info.find("Volume id: QMTEST"), std::string::npos) << info;
  }
}

}  // namespace
