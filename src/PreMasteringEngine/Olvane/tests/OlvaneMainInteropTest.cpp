// A whole build through the loaded libraries on the small layout disc
// (xorriso's file system over an ffmpeg VOB): the disc converter, loaded by
// absolute path, turns it into 2054-byte sectors with partial encryption
// of the VOB and writes the key files; the premastering entry, loaded the
// same way, then makes the lead-in, the DDP 2.10 or MID set, the tape and
// the compare on the emulated DLT drive, every tape file judged by dd, cat
// and cmp; and a DDP 2.00 set and a DVD-R of the 2048-byte image, the
// medium read by isoinfo.
#include <gtest/gtest.h>

#include <string>

#include "DiscInfo.h"
#include "DumpList.h"
#include "DvdrTestSupport.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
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

bool Judges() {
  for (const char* tool : {"/usr/bin/ffmpeg", "/usr/bin/xorriso", "/usr/bin/isoinfo", "/usr/bin/cmp",
                           "/usr/bin/dd", "/usr/bin/cat", "/usr/bin/truncate"})
    if (!qm::test::JudgeProgramPresent(tool)) return false;
  return true;
}

// The two entries, each library loaded by absolute path.
int (*Converter())(MMorphaneArg*) {
  static CSharedLibrary library(MString::FromUtf8(MORPHANE_LIBRARY).c_str());
  return reinterpret_cast<int (*)(MMorphaneArg*)>(library.LoadFunction("morphanemain"));
}

int32_t (*Layout())(SectoristParams*) {
  static CSharedLibrary library(MString::FromUtf8(SECTORIST_LIBRARY).c_str());
  return reinterpret_cast<int32_t (*)(SectoristParams*)>(library.LoadFunction("sectorist"));
}

int (*Premastering())(MOlvaneArg*) {
  static CSharedLibrary library(MString::FromUtf8(OLVANE_LIBRARY).c_str());
  return reinterpret_cast<int (*)(MOlvaneArg*)>(library.LoadFunction("Olvane_main"));
}

MString Wide(const std::string& path) { return MString::FromUtf8(path); }

// The layout disc converted: copy control on the VOB (CP_SEC set, so its
// packs are scrambled in part) and an encrypted disc key file.
struct ConvertedDisc {
  ConvertedDisc() {
    if (!disc.made) return;
    for (FsListEntry& entry : disc.list) {
      if (entry.srcPath.ToUtf8().find(".VOB") == std::string::npos) continue;
      entry.cgms[0] = 1;
      entry.cgms[1] = 1;
      entry.cgms[2] = 2;
      for (int k = 0; k < 5; ++k) entry.cgms[3 + k] = static_cast<uint8_t>(0x21 * (k + 1));
    }
    filetest::WriteAll(disc.dir.File("DISCKEY.BIN"), filetest::Pattern(2048, 77));
    DiscInfo info;
    info.SetEncryptedDiscKey(Wide(disc.dir.File("DISCKEY.BIN")));
    info.SetText(DiscInfo::kScenario, u"Layout\tDisc");
    EXPECT_EQ(info.WriteTo(disc.dir.Wide("discinfo.ifo")), 0);
    EXPECT_EQ(disc.list.WriteCgmsInfo(disc.dir.Wide("cgmsinfo.lst")), 0);
    MMorphaneArg arg;
    arg.SetDiscInfoPath(disc.dir.Wide("discinfo.ifo").c_str());
    arg.SetCgmsInfoPath(disc.dir.Wide("cgmsinfo.lst").c_str());
    arg.SetDestinationPath(disc.dir.Wide("DiscImage.dvd").c_str());
    arg.SetPartialEncryption(1);
    converted = Converter()(&arg) == 0;
  }
  testdisc::LayoutDisc disc;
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
  QM_REQUIRE_JUDGE(Judges(), "ffmpeg, xorriso, isoinfo, cmp, dd, cat, truncate");
  ConvertedDisc c;
  ASSERT_TRUE(c.disc.made);
  ASSERT_TRUE(c.converted);
  const std::string image = c.disc.dir.File("DiscImage.dvd");
  ASSERT_EQ(filetest::SizeOf(image), static_cast<int64_t>(c.disc.image.size() / 2048 * 2054));
  // The converter left the key files beside the list, where the lead-in
  // maker finds them beside the lead-in file.
  ASSERT_TRUE(Exists(c.disc.dir.File("SMA3_ET.BIN")));
  struct Case {
    const char* name;
    int32_t type;
    int64_t leadinSize;
    int fileMarks;  // at the end of the tape
  } cases[] = {{"DDP 2.10", 1, 32780, 2}, {"MID", 20, 32864, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string leadin = c.disc.dir.File(std::string("leadin_") + std::to_string(k.type) + ".dvd");
    Call call(c.disc.dir.File("discinfo.ifo"), image, c.disc.dir.File("cgmsinfo.lst"), leadin);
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
  QM_REQUIRE_JUDGE(Judges(), "ffmpeg, xorriso, isoinfo, cmp, dd, cat, truncate");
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
  QM_REQUIRE_JUDGE(Judges() && qm::test::JudgeProgramPresent("/usr/bin/lsdvd"),
                   "ffmpeg, lsdvd, isoinfo, cmp");
  filetest::TempFolder folder;
  std::filesystem::create_directories(folder.File("tree/VIDEO_TS"));
  ASSERT_TRUE(dvdvideo::WriteOneTitle(folder.File("tree/VIDEO_TS")));
  // The layout entry lays the folder out and writes the image, the CGMS
  // information list and the disc information with the image as its track.
  const std::string tree = folder.File("tree");
  using listtest::Item;
  std::vector<std::string> lines = {
      Item('d', tree, "\\."), Item('d', tree, "\\.."), Item('d', tree + "/VIDEO_TS", "\\VIDEO_TS"),
      Item('d', tree + "/VIDEO_TS", "\\VIDEO_TS\\."), Item('d', tree, "\\VIDEO_TS\\..")};
  for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"}) {
    lines.push_back(Item('f', tree + "/VIDEO_TS/" + name, std::string("\\VIDEO_TS\\") + name));
  }
  filetest::WriteAll(folder.File("list.lst"), listtest::ListBytes(lines));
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
