// The archive steps judged from outside: what they write is listed by GNU
// tar and bsdtar and extracted by GNU tar, what GNU tar writes they
// restore, and archives that reach outside their folder restore nothing
// there. The tape path on the emulated DLT drive, a kill in the middle of
// a large archive, and the failures that must leave an old archive alone.
#include "ExportImportScriptThread.h"

#include "ExportFilePathMap.h"
#include "QuillmarkScriptAccess.h"
#include "ScriptArchiveTesting.h"

#include "dmAssetTest.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"

#include "ODiscInfo.h"
#include "OVideo.h"
#include "ooDataModelFaces.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using scriptarchivetest::JudgesPresent;
using scriptarchivetest::kBsdTar;
using scriptarchivetest::kCmp;
using scriptarchivetest::kGnuTar;
using scriptarchivetest::ListedNames;
using scriptarchivetest::MessageLog;
using scriptarchivetest::SameFile;
using scriptarchivetest::WriteBelow;

// "source = name" lines of a written file list.
std::vector<std::pair<std::string, std::string>> ListLines(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream in(filetest::ReadAll(list));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t cut = line.find(" = ");
    if (cut != std::string::npos) lines.emplace_back(line.substr(0, cut), line.substr(cut + 3));
  }
  return lines;
}

// The entries of a folder and below, as "name" and "name/" for folders.
std::set<std::string> TreeOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    names.insert(name);
  }
  return names;
}

class ScriptArchive : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ASSERT_TRUE(files.Valid());
    task = std::make_unique<CExportImportScriptThread>(false);
  }
  void TearDown() override {
    task.reset();
    dmAssetTest::TearDown();
  }
  std::string Media(const std::string& relative, const std::string& bytes) {
    return WriteBelow(files.Path(), relative, bytes);
  }
  OVideo* NewVideo(const char16_t* name, const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    if (!video) return nullptr;
    root->AddData(video);
    video->SetName(name, true, false);
    video->SetFilePath(MString::FromUtf8(path), false);
    return video;
  }
  // A project's files through the map into a file list: two clips of one
  // name, a stream in two parts, a PC files folder with a subfolder, and
  // the script. The list's path.
  std::string ProjectFileList(CExportFilePathMap& map) {
    map.AddPath(MString::FromUtf8(Media("work/script.scp", "Script text\r\n")), nullptr, kExportScriptFile);
    NewVideo(u"opening", Media("a/intro.m2v", filetest::Pattern(70000, 1)))->CollectFiles(&map);
    NewVideo(u"closing", Media("b/intro.m2v", filetest::Pattern(1234, 2)))->CollectFiles(&map);
    const std::string parts = files.Path() + "/parts/";
    Media("parts/movie.m2v.0", filetest::Pattern(5000, 3));
    Media("parts/movie.m2v.1", filetest::Pattern(6000, 4));
    NewVideo(u"movie", Media("parts/movie.cfx", "# Quillmark c_files \r\n" + parts + "movie.m2v.0\r\n" +
                                                    parts + "movie.m2v.1\r\n"))
        ->CollectFiles(&map);
    Media("pc/pcfiles/readme.txt", "read me");
    Media("pc/pcfiles/sub/data.bin", filetest::Pattern(3000, 5));
    Media("pc/pcfiles/empty.txt", "");
    Media("pc/pcfiles/caf\xc3\xa9.txt", "accent");
    ODiscInfo* disc = ODiscInfo::GetDiscInfo(database.Get());
    disc->SetPCDirectory(MString::FromUtf8(files.Path() + "/pc/pcfiles").view(), false);
    disc->CollectFiles(&map);
    const std::string list = files.File("filelist.txt");
    EXPECT_TRUE(map.WriteFileList(MString::FromUtf8(list)));
    return list;
  }
  bool Archive(const std::string& list, const std::string& archive, uint16_t drive = 0xFFFF) {
    return task->RunArchiveCommand(MString::FromUtf8(list), drive, MString::FromUtf8(archive));
  }
  bool Restore(const std::string& folder, const std::string& archive, uint16_t drive = 0xFFFF,
               int32_t blocks = 64, bool older = false) {
    return task->RestoreArchive(MString::FromUtf8(folder), drive, MString::FromUtf8(archive), older, blocks);
  }

  filetest::TempFolder files;
  std::unique_ptr<CExportImportScriptThread> task;
};

TEST_F(ScriptArchive, OutsideReadersFindExactlyTheListedFiles) {
  QM_REQUIRE_JUDGE(JudgesPresent(), "GNU tar, bsdtar and cmp");
  CExportFilePathMap map;
  const std::string list = ProjectFileList(map);
  const std::string archive = files.File("out/project.tar");
  std::filesystem::create_directories(files.File("out"));
  MessageLog log;
  ASSERT_TRUE(Archive(list, archive)) << ::testing::PrintToString(log.Texts());
  EXPECT_FALSE(task->IsProcessRunning());
  EXPECT_EQ(std::filesystem::file_size(archive) % (2000 * 512), 0u);
  EXPECT_EQ(TreeOf(files.File("out")), std::set<std::string>{"project.tar"});  // nothing left beside it

  std::set<std::string> expected;
  for (const auto& [source, name] : ListLines(list)) expected.insert(name);
  ASSERT_EQ(expected.count("misc/pcfiles"), 1u);
  expected.erase("misc/pcfiles");
  for (const char* inside :
       {"misc/pcfiles/", "misc/pcfiles/readme.txt", "misc/pcfiles/empty.txt", "misc/pcfiles/caf\xc3\xa9.txt",
        "misc/pcfiles/sub/", "misc/pcfiles/sub/data.bin"})
    expected.insert(inside);
  EXPECT_EQ(ListedNames(archive, true), expected);
  EXPECT_EQ(ListedNames(archive, false), expected);
  for (const std::string& name : expected) {
    if (name.back() == '/') continue;
    EXPECT_TRUE(log.Said("I:a " + name)) << name;
  }
  for (const auto& m : log.Messages()) {
    EXPECT_EQ(m.page, kMessageTargetExport) << m.text;
    EXPECT_EQ(m.text.rfind("I:", 0), 0u) << m.text;  // no warning, no error
  }

  const std::string out = files.File("extracted");
  std::filesystem::create_directories(out);
  int status = -1;
  filetest::RunAndCapture({kGnuTar, "-xf", archive, "-C", out}, &status);
  ASSERT_EQ(status, 0);
  for (const auto& [source, name] : ListLines(list)) {
    if (name == "misc/pcfiles") continue;
    EXPECT_TRUE(SameFile(source, out + "/" + name)) << name;
  }
  EXPECT_TRUE(SameFile(files.File("pc/pcfiles/sub/data.bin"), out + "/misc/pcfiles/sub/data.bin"));
  // The stream's info file names its parts by their names in the archive.
  EXPECT_EQ(filetest::ReadAll(out + "/video/movie.cfx"),
            "# Quillmark c_files \r\nvideo\\movie.m2v.0\r\nvideo\\movie.m2v.1\r\n");
  EXPECT_TRUE(SameFile(files.File("parts/movie.m2v.1"), out + "/video/movie.m2v.1"));
}

// What GNU tar made (plain and compressed, as an older workstation's may
// be) comes back whole; the folder holds nothing else.
TEST_F(ScriptArchive, RestoresWhatGnuTarMade) {
  QM_REQUIRE_JUDGE(JudgesPresent(), "GNU tar, bsdtar and cmp");
  Media("tree/script/script.scp", "Script text\r\n");
  Media("tree/video/intro.m2v", filetest::Pattern(300000, 6));
  Media("tree/misc/pcfiles/sub/data.bin", filetest::Pattern(100, 7));
  Media("tree/misc/pcfiles/caf\xc3\xa9.txt", "accent");
  for (const char* options : {"-cf", "-czf", "-cJf"}) {
    SCOPED_TRACE(options);
    const std::string archive = files.File(std::string("made") + options + ".tar");
    int status = -1;
    filetest::RunAndCapture({kGnuTar, options, archive, "-C", files.File("tree"), "script", "video", "misc"},
                            &status);
    ASSERT_EQ(status, 0);
    const std::string folder = files.File(std::string("restored") + options);
    std::filesystem::create_directories(folder);
    MessageLog log;
    ASSERT_TRUE(Restore(folder, archive, 0xFFFF, 64, true)) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(TreeOf(folder), TreeOf(files.File("tree")));
    for (const char* file : {"script/script.scp", "video/intro.m2v", "misc/pcfiles/sub/data.bin",
                             "misc/pcfiles/caf\xc3\xa9.txt"})
      EXPECT_TRUE(SameFile(files.File(std::string("tree/") + file), folder + "/" + file)) << file;
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_NE(log.Messages()[0].text.find(", from Quillmark SGI"), std::string::npos)
        << log.Messages()[0].text;
    EXPECT_TRUE(log.Said("I:x video/intro.m2v"));
    for (const auto& m : log.Messages()) EXPECT_EQ(m.page, kMessageTargetImport) << m.text;
  }
}

// Archives made by GNU tar with a member "../x", an absolute member, and a
// link out of the folder followed by a member through it: nothing lands
// outside the restore folder, and the restore fails.
TEST_F(ScriptArchive, NothingIsRestoredOutsideTheFolder) {
  QM_REQUIRE_JUDGE(JudgesPresent(), "GNU tar, bsdtar and cmp");
  const std::string outside = files.File("outside");
  std::filesystem::create_directories(outside);
  Media("stage/inner/keep.txt", "kept");
  Media("stage/escape.txt", "escaped");
  const std::string absolute = Media("gone/absolute.txt", "absolute");
  std::filesystem::create_directories(files.File("links"));
  ASSERT_EQ(::symlink(outside.c_str(), files.File("links/door").c_str()), 0);
  Media("through/door/evil.txt", "evil");
  const struct {
    const char* what;
    std::string archive;
    std::vector<std::string> options;  // GNU tar's, after the archive
    std::string folder;
    std::string forbidden;  // must not exist after the restore
  } cases[] = {
      {"dot-dot member",
       files.File("dotdot.tar"),
       {"-C", files.File("stage/inner"), "keep.txt", "../escape.txt"},
       files.File("restore-dotdot"),
       files.File("escape.txt")},
      {"absolute member", files.File("absolute.tar"), {absolute}, files.File("restore-absolute"), absolute},
      {"link out",
       files.File("link.tar"),
       {"-C", files.File("links"), "door", "-C", files.File("through"), "door/evil.txt"},
       files.File("restore-link"),
       outside + "/evil.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Media("gone/absolute.txt", "absolute");  // archived, then gone before the restore
    std::vector<std::string> argv{kGnuTar, "-cPf", c.archive};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    int status = -1;
    filetest::RunAndCapture(argv, &status);
    ASSERT_EQ(status, 0);
    std::filesystem::remove(absolute);
    std::filesystem::create_directories(c.folder);
    MessageLog log;
    EXPECT_FALSE(Restore(c.folder, c.archive));
    EXPECT_FALSE(filetest::Exists(c.forbidden));
    bool error = false;
    for (const auto& m : log.Messages()) error = error || m.text.rfind("E:", 0) == 0;
    EXPECT_TRUE(error) << ::testing::PrintToString(log.Texts());
  }
  EXPECT_EQ(filetest::ReadAll(files.File("restore-dotdot/keep.txt")), "kept");  // the rest is restored
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

// A kill while a 200 MB file goes in: the step ends false, canceled, and
// leaves no archive, partial or whole.
TEST_F(ScriptArchive, KillDuringALargeArchiveLeavesNoArchive) {
  const std::string big = Media("big.bin", "");
  std::filesystem::resize_file(big, 200 << 20);
  const std::string list = Media("filelist.txt", big + " = misc/big.bin\r\n");
  std::filesystem::create_directories(files.File("out"));
  qm::test::CTestLatch reached(1);
  qm::test::CTestLatch killed(1);
  MessageLog log;
  log.onMessage = [&](const MessageLog::Message& m) {
    if (m.text != "I:a misc/big.bin") return;
    reached.CountDown();
    killed.WaitOpen();
  };
  auto done = std::async(std::launch::async, [&] { return Archive(list, files.File("out/big.tar")); });
  struct Release {
    qm::test::CTestLatch& latch;
    ~Release() { latch.CountDown(); }
  } release{killed};
  reached.Wait("the big file's output line");
  EXPECT_TRUE(task->IsProcessRunning());
  EXPECT_TRUE(task->KillProcess());
  killed.CountDown();
  qm::test::WaitReady(done, "the killed archive step");
  EXPECT_FALSE(done.get());
  EXPECT_TRUE(task->WasArchiveCanceled());
  EXPECT_FALSE(task->IsProcessRunning());
  EXPECT_FALSE(task->KillProcess());  // nothing runs now
  EXPECT_TRUE(std::filesystem::is_empty(files.File("out")));
}

// A step that fails leaves the archive it would have replaced as it was,
// and nothing beside it; each failure is reported.
TEST_F(ScriptArchive, FailedStepsLeaveTheOldArchiveAlone) {
  const std::string present = Media("present.m2v", "present");
  const struct {
    const char* what;
    std::string list;
    std::string message;
  } cases[] = {
      {"source gone", present + " = video/present.m2v\r\n" + files.File("gone.m2v") + " = video/gone.m2v\r\n",
       files.File("gone.m2v")},
      {"line without a name", present + " = video/present.m2v\r\n" + present + "\r\n", "line 2"},
      {"no list", "", "Cannot open the file list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old = Media("out/project.tar", "old archive");
    const std::string list = c.list.empty() ? files.File("none.txt") : Media("filelist.txt", c.list);
    MessageLog log;
    EXPECT_FALSE(Archive(list, old));
    EXPECT_FALSE(task->WasArchiveCanceled());
    EXPECT_TRUE(log.Said(c.message)) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(filetest::ReadAll(old), "old archive");
    EXPECT_EQ(TreeOf(files.File("out")), std::set<std::string>{"project.tar"});
  }
}

// A restore that cannot begin says why, on the Import page.
TEST_F(ScriptArchive, RestoreFailuresAreReported) {
  const std::string folder = files.File("restore");
  std::filesystem::create_directories(folder);
  const std::string notArchive = Media("notes.txt", std::string(4000, 'n'));
  const struct {
    const char* what;
    std::string folder;
    std::string archive;
    std::string message;
  } cases[] = {
      {"no restore folder", files.File("missing"), notArchive,
       "E:Changing directory(" + files.File("missing") + ") failed"},
      {"a file for a folder", notArchive, notArchive, "E:Changing directory(" + notArchive + ") failed"},
      {"no archive", folder, files.File("none.tar"),
       "E:Cannot open " + files.File("none.tar") + ": No such file"},
      {"not an archive", folder, notArchive, "E:Unrecognized archive format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog log;
    EXPECT_FALSE(Restore(c.folder, c.archive));
    EXPECT_TRUE(log.Said(c.message)) << ::testing::PrintToString(log.Texts());
    for (const auto& m : log.Messages()) EXPECT_EQ(m.page, kMessageTargetImport) << m.text;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The records of a medium in the emulated drive's layout: each record's
// length (0 for a file mark) and the data joined.
struct TapeMedium {
  std::vector<uint32_t> records;
  std::string data;
};

TapeMedium ReadMedium(const std::string& path) {
  const std::string image = filetest::ReadAll(path);
  TapeMedium medium;
  for (size_t at = 0; at + 4 <= image.size();) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | uint8_t(image[at + size_t(i)]);
    medium.records.push_back(length);
    if (length == 0) {
      at += 4;
      continue;
    }
    medium.data += image.substr(at + 4, length);
    at += length + 8;
  }
  return medium;
}

// The emulated DLT drive found by the task's own premastering device list
// behind a DVD-R recorder: records of the profile's block size go to the
// tape, GNU tar reads the archive off it, and restoring gives the files
// back.
TEST_F(ScriptArchive, TapeTakesRecordsOfTheBlockSizeAndGivesThemBack) {
  QM_REQUIRE_JUDGE(JudgesPresent(), "GNU tar, bsdtar and cmp");
  const std::string medium = files.File("medium.tap");
  CScsiEmulation set;
  set.AddDevice({0, 2, 0},
                std::make_unique<CScsiEmulatedDevice>(MakeInquiry(5, "PIONEER", "DVD-RW  DVR-103", "1.00")));
  set.AddDevice({0, 5, 0},
                std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), medium));
  struct Installed {
    CScsiEmulation& set;
    CScsiInterface* previous = CScsiInterface::Install(&set);
    ~Installed() {
      CScsiInterface::Install(previous);
      CQuillmarkProfile::WriteProfileInt(u"Script Export", u"Block Size", 64);
    }
  } installed{set};
  task = std::make_unique<CExportImportScriptThread>(false);
  scriptarchivetest::ChoiceRecorder choices;
  CQuillmarkScriptAccess access(task->GetDeviceList());
  ASSERT_TRUE(access.FillTapeDriveList(choices));
  ASSERT_EQ(choices.items, std::vector<std::string>{"DLT7000          bus 0: ID 5"});

  const std::string list =
      Media("filelist.txt", Media("clip.m2v", filetest::Pattern(100000, 8)) + " = video/clip.m2v\r\n" +
                                Media("notes.txt", "notes") + " = misc/notes.txt\r\n");
  for (const int32_t blocks : {64, 16}) {
    SCOPED_TRACE(blocks);
    CQuillmarkProfile::WriteProfileInt(u"Script Export", u"Block Size", blocks);
    MessageLog log;
    ASSERT_TRUE(Archive(list, "", 0)) << ::testing::PrintToString(log.Texts());
    const TapeMedium written = ReadMedium(medium);
    ASSERT_GE(written.records.size(), 2u);
    EXPECT_EQ(written.records.back(), 0u);  // one file mark closes the archive
    for (size_t i = 0; i + 1 < written.records.size(); ++i)
      EXPECT_EQ(written.records[i], uint32_t(blocks) * 512);
    const std::string onTape = files.File("from-tape.tar");
    filetest::WriteAll(onTape, written.data);
    EXPECT_EQ(ListedNames(onTape, true), (std::set<std::string>{"video/clip.m2v", "misc/notes.txt"}));

    const std::string folder = files.File("restored-" + std::to_string(blocks));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Restore(folder, "", 0, blocks)) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(SameFile(files.File("clip.m2v"), folder + "/video/clip.m2v"));
    EXPECT_TRUE(SameFile(files.File("notes.txt"), folder + "/misc/notes.txt"));
    // Read in records of another size, the tape's blocks do not fit.
    log.Clear();
    EXPECT_FALSE(Restore(folder, "", 0, blocks == 64 ? 20 : 64));
    EXPECT_TRUE(log.Said("E:")) << ::testing::PrintToString(log.Texts());
  }
  // An index past the tape drives finds none; a block size of no blocks
  // is refused.
  MessageLog log;
  EXPECT_FALSE(Archive(list, "", 1));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"E:Tape drive not found"});
  log.Clear();
  CQuillmarkProfile::WriteProfileInt(u"Script Export", u"Block Size", 0);
  EXPECT_FALSE(Archive(list, "", 0));
  EXPECT_FALSE(Restore(files.Path(), "", 0, -5));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"E:Block size 0 is out of range (1 to 32767 blocks)",
                                                   "E:Block size -5 is out of range (1 to 32767 blocks)"}));
}

}  // namespace
