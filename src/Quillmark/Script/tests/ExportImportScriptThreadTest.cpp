// The script tasks' base without an archive: the output lines, the
// folder sizes and free space, the medium, and the dialogs' tape-drive
// list.
#include "ExportImportScriptThread.h"

#include "QuillmarkScriptAccess.h"
#include "ScriptArchiveTesting.h"
#include "ScriptDeviceList.h"

#include "FileSpec.h"
#include "FileTestSupport.h"
#include "MStringList.h"
#include "QuillmarkProfile.h"
#include "ScsiEmulation.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using scriptarchivetest::ChoiceRecorder;
using scriptarchivetest::Device;
using scriptarchivetest::FakeDeviceList;
using scriptarchivetest::MessageLog;

// Pieces of output as reads cut them: each whole line is shown once, on
// the page, without its line end; what follows the last line feed waits.
TEST(ScriptTaskOutput, WholeLinesAreShownOnce) {
  const struct {
    const char* what;
    std::vector<std::u16string> pieces;
    std::vector<std::string> shown;
  } cases[] = {
      {"a line over two reads", {u"a video/int", u"ro.m2v\n"}, {"I:a video/intro.m2v"}},
      {"CR LF ends", {u"one\r\ntwo\r\n"}, {"I:one", "I:two"}},
      {"one CR dropped", {u"three\r\r\n"}, {"I:three\r"}},
      {"a piece of several lines and a rest", {u"x a\nx b\nx ", u"c\n"}, {"I:x a", "I:x b", "I:x c"}},
      {"an empty line", {u"\n"}, {"I:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog log;
    for (const std::u16string& piece : c.pieces)
      CExportImportScriptThread::ShowProcessOutput(piece.c_str(), kMessageTargetImport);
    EXPECT_EQ(log.Texts(), c.shown);
    for (const auto& m : log.Messages()) EXPECT_EQ(m.page, kMessageTargetImport);
  }
}

TEST(ScriptTaskOutput, SystemErrorsAreShownAsErrors) {
  MessageLog log;
  CExportImportScriptThread::ReportSystemError(ENOENT, kMessageTargetExport);
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(log.Messages()[0].text, "E:No such file or directory");
  EXPECT_EQ(log.Messages()[0].page, kMessageTargetExport);
}

TEST(ScriptTaskSizes, FoldersCountEveryFileInWholeKilobytesAtLeastOne) {
  filetest::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string base = folder.Path();
  const struct {
    const char* file;
    size_t bytes;
  } sizes[] = {{"empty.bin", 0},      {"small.bin", 2047},        {"kilo.bin", 1024},
               {"b/three.bin", 3071}, {"b/c/ten.bin", 10 * 1024}, {"a/one.bin", 1}};
  for (const auto& s : sizes) scriptarchivetest::WriteBelow(base, s.file, std::string(s.bytes, 'x'));
  // Links are not followed: neither a link to a file nor one to a folder.
  ASSERT_EQ(::symlink((base + "/b/c/ten.bin").c_str(), (base + "/link.bin").c_str()), 0);
  ASSERT_EQ(::symlink((base + "/b").c_str(), (base + "/linked").c_str()), 0);
  int64_t total = 5;  // added to
  CExportImportScriptThread::AddFolderSizeKB(MString::FromUtf8(base), total);
  EXPECT_EQ(total, 5 + 1 + 1 + 1 + 2 + 10 + 1);

  MStringList names;
  EXPECT_EQ(CExportImportScriptThread::ListSubfolders(MString::FromUtf8(base + "/"), names), 2);
  std::vector<std::string> listed;
  for (MString* name = names.GetHead(); name; name = names.GetNext()) listed.push_back(name->ToUtf8());
  EXPECT_EQ(listed, (std::vector<std::string>{base + "/a", base + "/b"}));

  total = 0;
  CExportImportScriptThread::AddFolderSizeKB(MString::FromUtf8(base + "/missing"), total);
  EXPECT_EQ(total, 0);
}

// 64-bit kilobytes: a volume with more than 2 TiB free no longer
// overflows the answer.
TEST(ScriptTaskSizes, FreeSpaceIsTheVolumesInKilobytes) {
  static_assert(std::is_same_v<decltype(CExportImportScriptThread::GetFreeDiskSpaceKB(MString())), int64_t>);
  filetest::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  struct statvfs volume {};
  ASSERT_EQ(::statvfs(folder.Path().c_str(), &volume), 0);
  const int64_t expected = int64_t(volume.f_bavail) * int64_t(volume.f_frsize) / 1024;
  // A file that does not exist yet is asked about its folder's volume.
  const int64_t free = CExportImportScriptThread::GetFreeDiskSpaceKB(folder.Wide("archive.tar"));
  EXPECT_GT(free, 0);
  EXPECT_NEAR(double(free), double(expected), double(expected) / 100 + 1024);  // other writers on the volume
}

TEST(ScriptTaskMedium, DefaultsAndSetting) {
  CExportImportScriptThread task(false);
  EXPECT_EQ(task.GetMode(), CExportImportScriptThread::kMediumScript);
  EXPECT_EQ(task.GetTapeDrive(), 0xFFFF);
  // Without an installed maker, the premastering device list.
  EXPECT_NE(dynamic_cast<CPremasterScriptDeviceList*>(task.GetDeviceList()), nullptr);
  task.SetMedium(CExportImportScriptThread::kMediumTape, 2);
  EXPECT_EQ(task.GetMode(), CExportImportScriptThread::kMediumTape);
  EXPECT_EQ(task.GetTapeDrive(), 2);
  EXPECT_FALSE(task.IsProcessRunning());
  EXPECT_FALSE(task.KillProcess());
}

// Tape drives are the devices with the tape flag and a tape family, never
// a DVD-R recorder; each is listed by product, bus and ID, and the index
// of a listed drive finds its device.
TEST(ScriptTapeDrives, ListedByTheirTableFlags) {
  FakeDeviceList list({
      {Device(0, 1, "PIONEER", "DVD-RW  DVR-104", "1.00"), 0x80000096},
      {Device(0, 5, "QUANTUM", "DLT7000", "2560"), 0x80000300},
      {Device(1, 3, "EXABYTE", "EXB-8900", "1.0"), 0x80000500},
      {Device(1, 4, "ODD", "TAPE NO FAMILY", "1.0"), 0x80000100},
      {Device(2, 6, "ODD", "TAPE RECORDER", "1.0"), 0x80000330},
      {Device(3, 15, "QUANTUM", "SuperDLT1", "1.0"), 0x80000300},
      {Device(3, 9, "QUANTUM", "DLT8000", "1.0"), 0x00000300},  // not a premastering device
  });
  CQuillmarkScriptAccess access(&list);
  ChoiceRecorder choices;
  EXPECT_TRUE(access.FillTapeDriveList(choices));
  EXPECT_EQ(choices.items,
            (std::vector<std::string>{"DLT7000          bus 0: ID 5", "EXB-8900         bus 1: ID 3",
                                      "SuperDLT1        bus 3: ID 15"}));
  EXPECT_EQ(choices.selected, 0);
  SScsiDeviceInfo device;
  ASSERT_TRUE(list.FindTapeDrive(1, device));
  EXPECT_EQ(std::string(device.GetVendor()), "EXABYTE ");
  EXPECT_FALSE(list.FindTapeDrive(3, device));
  // A rescan starts from an empty list.
  ChoiceRecorder again;
  EXPECT_TRUE(access.FillTapeDriveList(again));
  EXPECT_EQ(again.items, choices.items);
}

TEST(ScriptTapeDrives, NoneFoundOrNoList) {
  FakeDeviceList recorders({{Device(0, 1, "PIONEER", "DVD-RW  DVR-104", "1.00"), 0x80000096}});
  FakeDeviceList unreachable({}, false);
  for (FakeDeviceList* list : {&recorders, &unreachable}) {
    CQuillmarkScriptAccess access(list);
    ChoiceRecorder choices;
    EXPECT_FALSE(access.FillTapeDriveList(choices));
    EXPECT_EQ(choices.items, std::vector<std::string>{"Tape drive not found"});
    EXPECT_EQ(choices.selected, 0);
  }
  CQuillmarkScriptAccess none;
  ChoiceRecorder choices;
  EXPECT_FALSE(none.FillTapeDriveList(choices));
  EXPECT_TRUE(choices.items.empty());
}

// The premastering device list over emulated devices: its table knows the
// tape drives and the recorder, and a device of no row is never listed.
TEST(ScriptTapeDrives, PremasteringListFindsTheTableTapeDrives) {
  CScsiEmulation set;
  const struct {
    SScsiAddress address;
    int type;
    const char* vendor;
    const char* product;
  } devices[] = {
      {{0, 2, 0}, 5, "PIONEER", "DVD-RW  DVR-103"},
      {{0, 5, 0}, 1, "QUANTUM", "DLT7000"},
      {{1, 3, 0}, 1, "EXABYTE", "EXB-8900"},
      {{2, 4, 0}, 1, "ACME", "TAPE 9000"},  // no row
  };
  for (const auto& d : devices)
    set.AddDevice(d.address,
                  std::make_unique<CScsiEmulatedDevice>(MakeInquiry(d.type, d.vendor, d.product, "1.0")));
  CScsiInterface* previous = CScsiInterface::Install(&set);
  CPremasterScriptDeviceList list;
  CQuillmarkScriptAccess access(&list);
  ChoiceRecorder choices;
  EXPECT_TRUE(access.FillTapeDriveList(choices));
  CScsiInterface::Install(previous);
  EXPECT_EQ(choices.items,
            (std::vector<std::string>{"DLT7000          bus 0: ID 5", "EXB-8900         bus 1: ID 3"}));
  EXPECT_EQ(list.GetCount(), 3);  // the recorder is a premastering device too
  SScsiDeviceInfo device;
  ASSERT_TRUE(list.FindTapeDrive(1, device));
  EXPECT_EQ(device.GetHostAdapter(), 1);
}

TEST(ScriptTapeDrives, TasksMakeTheirListWithTheInstalledMaker) {
  scriptarchivetest::InstalledDevices devices({{Device(0, 5, "QUANTUM", "DLT7000", "2560"), 0x80000300}});
  CExportImportScriptThread task(false);
  ASSERT_NE(task.GetDeviceList(), nullptr);
  CQuillmarkScriptAccess access(task.GetDeviceList());
  ChoiceRecorder choices;
  EXPECT_TRUE(access.FillTapeDriveList(choices));
  EXPECT_EQ(choices.items.size(), 1u);
}

TEST(ScriptTapeDrives, ScriptFolderFromTheSettings) {
  filetest::TempFolder scripts;
  ASSERT_TRUE(scripts.Valid());
  const MString before = CQuillmarkProfile::GetProfileStringW(u"QUILLMARK", u"Script Directory", u"");
  ASSERT_TRUE(
      CQuillmarkProfile::WriteProfileStringW(u"QUILLMARK", u"Script Directory", scripts.Wide("").c_str()));
  MDirectory folder(u"/elsewhere");
  CQuillmarkScriptAccess::SetToScriptDirectory(folder);
  EXPECT_EQ(folder.GetPath().ToUtf8(), scripts.Path() + "/");
  CQuillmarkProfile::WriteProfileStringW(u"QUILLMARK", u"Script Directory", before.c_str());
}

}  // namespace
