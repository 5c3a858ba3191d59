// A whole build through the loaded libraries on the small layout disc
// (xorriso's file system over an ffmpeg VOB): the layout entry lays its
// folder out in the volume and anchor mode, the disc converter, loaded by
// absolute path, turns that into 2054-byte sectors with partial encryption
// of the VOB and writes the key files; the premastering entry, loaded the
// same way, then makes the lead-in, the DDP 2.10 or MID set, the tape and
// the compare on the emulated DLT drive, every tape file judged by dd, cat
// and cmp; and a DDP 2.00 set and a DVD-R of the 2048-byte image, the
// medium read by isoinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "DvdrTestSupport.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "LayoutDisc.h"
#include "OneTitleDvdVideo.h"
#include "OutsideJudge.h"
#include "PremasterArgs.h"
#include "ScsiEmulatedTape.h"
#include "SectoristParams.h"
#include "SharedLibrary.h"
#include "TapeTestSupport.h"

namespace {

using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::RunAndCapture;

bool MainJudges() {
  for (const char* tool : {"/usr/bin/ffmpeg", "/usr/bin/xorriso", "/usr/bin/isoinfo", "/usr/bin/cmp",
                           "/usr/bin/dd", "/usr/bin/cat", "/usr/bin/truncate"})
    if (!qm::test::JudgeProgramPresent(tool)) return false;
  return true;
}

// The two entries, each library loaded by absolute path.
int (*Converter())(MMorphaneArg*) {
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("MORPHANE_LIBRARY")).c_str());
  return reinterpret_cast<int (*)(MMorphaneArg*)>(library.LoadFunction("morphanemain"));
}

int32_t (*Layout())(SectoristParams*) {
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("SECTORIST_LIBRARY")).c_str());
  return reinterpret_cast<int32_t (*)(SectoristParams*)>(library.LoadFunction("sectorist"));
}

int (*Premastering())(MOlvaneArg*) {
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("OLVANE_LIBRARY")).c_str());
  return reinterpret_cast<int (*)(MOlvaneArg*)>(library.LoadFunction("Olvane_main"));
}

MString Wide(const std::string& path) { return MString::FromUtf8(path); }

// The VOB's copy field: CP_SEC set (its packs are scrambled in part), the
// key bytes and five key values.
constexpr char kVobCopy[] = "01010221426384A5";

// The layout disc's folder laid out by the layout entry in the volume and
// anchor mode (it writes the copy-management list and the disc
// information), then converted with an encrypted disc key file.
struct ConvertedDisc {
  ConvertedDisc() {
    if (!disc.made) return;
    std::filesystem::create_directories(Work());
    const std::string tree = disc.dir.File("tree");
    filetest::WriteAll(disc.dir.File("list.lst"),
                       listtest::ListBytes(listtest::VideoTsLines(
                           tree, {tree + "/VIDEO_TS/VIDEO_TS.IFO", disc.Vob()}, kVobCopy)));
    filetest::WriteAll(File("vhead.lst"), "Volume Name:QMTEST\nCreation:now\n");
    DiscInfo info;
    info.SetMediaType(DiscInfo::kMediaDVD);
    EXPECT_EQ(info.WriteTo(Wide(File("discinfo.ifo"))), 0);
    SectoristParams layout;
    layout.m_kind = 7;
    layout.m_fileNameMode = 0;
    layout.m_inputListPath = Wide(disc.dir.File("list.lst"));
    layout.m_workFolder = Wide(Work());
    layout.m_flags = SectoristParams::kVolumeOnly;
    MessageLog log;
    laidOut = Layout()(&layout) == 0;
    EXPECT_TRUE(laidOut) << ::testing::PrintToString(log.messages);
    if (!laidOut) return;
    filetest::WriteAll(File("DISCKEY.BIN"), filetest::Pattern(2048, 77));
    // The layout's disc information, pointed at an encrypted disc key file.
    DiscInfo keyed;
    EXPECT_EQ(keyed.ReadFrom(Wide(File("discinfo.ifo"))), 0);
    keyed.SetEncryptedDiscKey(Wide(File("DISCKEY.BIN")));
    keyed.SetText(DiscInfo::kScenario, u"Layout\tDisc");
    EXPECT_EQ(keyed.WriteTo(Wide(File("discinfo.ifo"))), 0);
    const MString discInfo = Wide(File("discinfo.ifo")), cgms = Wide(File("cgmsinfo.lst")),
                  destination = Wide(File("DiscImage.dvd"));
    MMorphaneArg arg;
    arg.SetDiscInfoPath(discInfo.c_str());
    arg.SetCgmsInfoPath(cgms.c_str());
    arg.SetDestinationPath(destination.c_str());
    arg.SetPartialEncryption(1);
    converted = Converter()(&arg) == 0;
    EXPECT_TRUE(converted) << ::testing::PrintToString(log.messages);
  }
  std::string Work() const { return disc.dir.File("volume"); }
  std::string File(const std::string& name) const { return Work() + "/" + name; }

  testdisc::LayoutDisc disc;
  bool laidOut = false;
  bool converted = false;
};

// One premaster call on the emulated DLT drive (and recorder).
struct Call {
  Call(const std::string& discInfo, const std::string& image, const std::string& cgms,
       const std::string& leadin)
      : tapeDevice(tapetest::DltDevice()) {
    std::filesystem::create_directories(rig.folder.File("work"));
    rig.set.AddDevice({0, 5, 0},
                      std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"),
                                                          rig.folder.File("medium.tap")));
    arg.SetStopFlagPtr(&rig.stop);
    arg.SetWorkFolder(Wide(rig.folder.File("work/")).c_str());
    arg.SetDiscImagePath(Wide(image).c_str());
    arg.SetDiscInfoPath(Wide(discInfo).c_str());
    arg.SetDumpListPath(Wide(rig.folder.File("work/dumplist.lst")).c_str());
    arg.SetLeadinPath(Wide(leadin).c_str());
    arg.SetCgmsInfoPath(Wide(cgms).c_str());
    arg.SetDevice(&tapeDevice);
    arg.SetDeviceKind(0);
    arg.SetOperationMask(0x1 | 0x300 | 0x10000 | 0x1000000);
  }
  int Run() { return Premastering()(&arg); }

  dvdrtest::RecorderRig rig;
  SScsiDeviceInfo tapeDevice;
  MOlvaneArg arg;
};

TEST(OlvaneMainInterop, ConvertedDiscToTape) {
  QM_REQUIRE_JUDGE(MainJudges(), "ffmpeg, xorriso, isoinfo, cmp, dd, cat, truncate");
  ConvertedDisc c;
  ASSERT_TRUE(c.disc.made);
  ASSERT_TRUE(c.converted);
  // The layout's list carries the VOB's copy field, key bytes and key
  // values included.
  FsList list;
  ASSERT_EQ(list.ReadCgmsInfo(Wide(c.File("cgmsinfo.lst"))), 0);
  int protectedFiles = 0;
  size_t vobFirst = 0, vobEnd = 0;
  for (const FsListEntry& entry : list) {
    if (entry.srcPath.ToUtf8() != c.disc.Vob()) continue;
    ++protectedFiles;
    vobFirst = static_cast<size_t>(entry.startValue);
    vobEnd = vobFirst + static_cast<size_t>(entry.sectorCount);
    EXPECT_EQ(std::vector<uint8_t>(entry.cgms, entry.cgms + 8),
              (std::vector<uint8_t>{0x01, 0x01, 0x02, 0x21, 0x42, 0x63, 0x84, 0xA5}));
  }
  EXPECT_EQ(protectedFiles, 1);
  const std::string image = c.File("DiscImage.dvd");
  const int64_t size = filetest::SizeOf(image);
  ASSERT_GT(size, 0);
  ASSERT_EQ(size % 2054, 0);
  // Partial encryption: some of the VOB's packs are marked scrambled in
  // their sector headers, none outside it; unmarked, the VOB's sectors are
  // the VOB.
  {
    const std::string converted = ReadAll(image), vob = ReadAll(c.disc.Vob());
    ASSERT_EQ(vob.size(), (vobEnd - vobFirst) * 2048);
    size_t marked = 0;
    std::string data;
    for (size_t s = 0; s < converted.size() / 2054; ++s) {
      const bool scrambled = (static_cast<uint8_t>(converted[s * 2054]) & 0x40) != 0;
      if (s < vobFirst || s >= vobEnd) {
        EXPECT_FALSE(scrambled) << s;
        continue;
      }
      marked += scrambled ? 1 : 0;
      std::string sector = converted.substr(s * 2054 + 6, 2048);
      if (scrambled) sector[20] = static_cast<char>(sector[20] & ~0x10);
      data += sector;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_LT(marked, vobEnd - vobFirst);
    EXPECT_TRUE(data == vob);
  }
  // The converter left the key files beside the list, where the lead-in
  // maker finds them beside the lead-in file.
  ASSERT_TRUE(Exists(c.File("SMA3_ET.BIN")));
  struct Case {
    const char* name;
    int32_t type;
    int64_t leadinSize;
    int fileMarks;  // at the end of the tape
  } cases[] = {{"DDP 2.10", 1, 32780, 2}, {"MID", 20, 32864, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string leadin = c.File(std::string("leadin_") + std::to_string(k.type) + ".dvd");
    Call call(c.File("discinfo.ifo"), image, c.File("cgmsinfo.lst"), leadin);
    call.arg.SetPremasterType(k.type);
    MessageLog log;
    ASSERT_EQ(call.Run(), 0) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(filetest::SizeOf(leadin), k.leadinSize);
    if (k.type == 1) {
      CDumpList list;
      ASSERT_TRUE(list.Read(call.arg.GetDumpListPath()));
      bool table = false;
      for (CDumpListEntry* e = list.GetFirst(); e; e = e->GetNext())
        table = table || MString(e->GetType()).ToUtf8() == "VOBTBL";
      EXPECT_TRUE(table);
    }
    const std::string medium = call.rig.folder.File("medium.tap");
    tapetest::JudgeMedium(MString(call.arg.GetDumpListPath()).ToUtf8(), medium, call.rig.folder.Path(), 2054,
                          k.type == 1);
    const std::vector<std::string> files = tapetest::TapeFiles(ReadAll(medium));
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(files.back().empty());
    EXPECT_EQ(files[files.size() - 2].empty(), k.fileMarks == 2);
  }
}

TEST(OlvaneMainInterop, LayoutImageToTapeAndDvdr) {
  QM_REQUIRE_JUDGE(MainJudges(), "ffmpeg, xorriso, isoinfo, cmp, dd, cat, truncate");
  testdisc::LayoutDisc disc;
  ASSERT_TRUE(disc.made);
  DiscInfo info;
  info.SetText(DiscInfo::kScenario, u"Layout\tDisc");
  info.AddTrack(Wide(disc.Image()), static_cast<int32_t>(disc.image.size() / 2048), 2048, 0, 0);
  ASSERT_EQ(info.WriteTo(disc.dir.Wide("discinfo.ifo")), 0);
  ASSERT_EQ(disc.list.WriteCgmsInfo(disc.dir.Wide("cgmsinfo.lst")), 0);
  {
    SCOPED_TRACE("DDP 2.00");
    Call call(disc.dir.File("discinfo.ifo"), disc.Image(), disc.dir.File("cgmsinfo.lst"),
              disc.dir.File("leadin.dvd"));
    call.arg.SetPremasterType(0);
    MessageLog log;
    ASSERT_EQ(call.Run(), 0) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(filetest::SizeOf(disc.dir.File("leadin.dvd")), 32768);
    tapetest::JudgeMedium(MString(call.arg.GetDumpListPath()).ToUtf8(), call.rig.folder.File("medium.tap"),
                          call.rig.folder.Path(), 2048, false);
  }
  {
    SCOPED_TRACE("DVD-R");
    Call call(disc.dir.File("discinfo.ifo"), disc.Image(), disc.dir.File("cgmsinfo.lst"),
              disc.dir.File("leadin.dvd"));
    call.arg.SetDevice(&call.rig.device);
    call.arg.SetDeviceKind(1);
    call.arg.SetOperationMask(0x10000);
    const uint32_t flags[4] = {0, 0, 0x20, 0};
    call.arg.SetDeviceFlags(flags);
    MessageLog log;
    ASSERT_EQ(call.Run(), 0) << ::testing::PrintToString(log.messages);
    int status = -1;
    RunAndCapture({"/usr/bin/cmp", disc.Image(), call.rig.recorder->GetMediumPath()}, &status);
    EXPECT_EQ(status, 0);
    const std::string iso =
        RunAndCapture({"/usr/bin/isoinfo", "-d", "-i", call.rig.recorder->GetMediumPath()});
    EXPECT_NE(iso.find("Volume id: QMTEST"), std::string::npos) << iso;
  }
}

// A one-title DVD-Video image (the layout entry's image of the folder)
// through the entry to the emulated recorder: lsdvd reads the medium's title; for the same disc
// type the medium is the image byte for byte, for the other the marks
// change it and lsdvd still reads it.
TEST(OlvaneMainInterop, DvdVideoToDvdrReadByLsdvd) {
  QM_REQUIRE_JUDGE(MainJudges() && qm::test::JudgeProgramPresent("/usr/bin/lsdvd"),
                   "ffmpeg, lsdvd, isoinfo, cmp");
  filetest::TempFolder folder;
  std::filesystem::create_directories(folder.File("tree/VIDEO_TS"));
  ASSERT_TRUE(dvdvideo::WriteOneTitle(folder.File("tree/VIDEO_TS")));
  // The layout entry lays the folder out and writes the image, the CGMS
  // information list and the disc information with the image as its track.
  const std::string tree = folder.File("tree");
  std::vector<std::string> sources;
  for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"})
    sources.push_back(tree + "/VIDEO_TS/" + name);
  filetest::WriteAll(folder.File("list.lst"), listtest::ListBytes(listtest::VideoTsLines(tree, sources)));
  filetest::WriteAll(folder.File("vhead.lst"), "Volume Name:QMTEST\nCreation:now\n");
  DiscInfo info;
  info.SetMediaType(DiscInfo::kMediaDVD);
  info.SetAdaptation(0);
  ASSERT_EQ(info.WriteTo(Wide(folder.File("discinfo.ifo"))), 0);
  SectoristParams layout;
  layout.m_kind = 7;
  layout.m_fileNameMode = 0;
  layout.m_inputListPath = Wide(folder.File("list.lst"));
  layout.m_workFolder = Wide(folder.Path());
  {
    MessageLog log;
    ASSERT_EQ(Layout()(&layout), 0) << ::testing::PrintToString(log.messages);
  }
  const std::string image = folder.File("DiscImage.dvd");
  int status = -1;
  for (const bool sameType : {true, false}) {
    SCOPED_TRACE(sameType ? "read-only target" : "recordable target");
    Call call(folder.File("discinfo.ifo"), image, folder.File("cgmsinfo.lst"), folder.File("leadin.dvd"));
    call.arg.SetDevice(&call.rig.device);
    call.arg.SetDeviceKind(1);
    call.arg.SetOperationMask(0x10000);
    const uint32_t flags[4] = {0, 0, sameType ? 0x20u : 0u, 0};
    call.arg.SetDeviceFlags(flags);
    MessageLog log;
    ASSERT_EQ(call.Run(), 0) << ::testing::PrintToString(log.messages);
    const std::string medium = call.rig.recorder->GetMediumPath();
    RunAndCapture({"/usr/bin/cmp", image, medium}, &status);
    EXPECT_EQ(status == 0, sameType);
    const std::string titles = RunAndCapture({"/usr/bin/lsdvd", medium}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(titles.find("Title: 01, Length: 00:00:02.000 Chapters: 01, Cells: 01, Audio streams: 01"),
              std::string::npos)
        << titles;
    const std::string iso = RunAndCapture({"/usr/bin/isoinfo", "-d", "-i", medium});
    EXPECT_NE(iso.find("Volume id: QMTEST"), std::string::npos) << iso;
  }
}

}  // namespace
