// The script import task run inline as the program runs it, into a new
// project file, judged by a second export of the imported project: a
// script from the export, archives made by the export and by GNU tar
// (plain, with the script at the top, compressed by xz), the emulated
// tape, missing and hostile input, the older workstation's scripts, and
// what the import clears before it pastes.
#include "ImportScriptThread.h"

#include "ScriptExportTesting.h"

#include "PastePropertyEntry.h"
#include "LattimerServices.h"
#include "NamePropertyEntry.h"
#include "ObjectLayerServices.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"
#include "TestPaths.h"
#include "ZuzTestFiles.h"

#include "OColorPalette.h"
#include "ODVD.h"
#include "OData.h"
#include "OTrashCan.h"
#include "OVersion.h"
#include "OVTS.h"
#include "OVideo.h"
#include "ZuzError.h"
#include "dmListReads.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzIntegrity.h"
#include "ZuzMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace scriptexporttest;

// What a run of the import told its listeners: 26102 and 26103 in order
// and the result at the end.
class ImportRun : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageScriptImportStarted || message == kMessageScriptImportEnded) {
      brackets.push_back(message);
      if (message == kMessageScriptImportEnded)
        result = static_cast<CImportScriptThread*>(parameter)->GetResult();
    }
    return true;
  }
  std::vector<int32_t> brackets;
  int32_t result = -1;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::string CurrentFolder() {
  char buffer[4096] = {};
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

class ScriptImport : public ScriptTaskFixture {
 protected:
  void SetUp() override {
    ScriptTaskFixture::SetUp();
    LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
    ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
    scenarioFolder = CQuillmarkDirectories::GetScenarioDirectory();
  }
  void TearDown() override {
    if (project) {
      EXPECT_EQ(CloseFile(project), 0);
    }
    CQuillmarkDirectories::SetScenarioDirectory(scenarioFolder.c_str());
    CNamePropertyEntry::ClearRenames();
    ScriptTaskFixture::TearDown();
  }

  // A new project file as the shell opens one for an import: prepared,
  // its scenario without default contents.
  CZuzDatabaseBase* NewProject() {
    if (project) {
      EXPECT_EQ(CloseFile(project), 0);
    }
    project = ZuzNewDatabaseFile(projects.WidePath("imported.scn"));
    if (!project) return nullptr;
    dmPrepareDatabase(*project);
    ODVD::PrepareProject(project.Get(), false);
    ooObj::CommitDatabase(project.Get());
    return project.Get();
  }

  // Imports into a new project (inline: the task has ended on return).
  void Import(int32_t mode, const std::string& path, const std::string& restore = std::string(),
              uint16_t drive = CExportImportScriptThread::kNoTapeDrive, bool fromOlder = false) {
    page.Clear();
    answers.asked.clear();
    auto* task = new CImportScriptThread();
    task->Setup(mode, drive, NewProject(), MString::FromUtf8(path), MString::FromUtf8(restore), fromOlder);
    imported = std::make_unique<ImportRun>();
    task->AddListener(imported.get());
    ASSERT_TRUE(task->Execute());
    EXPECT_EQ(imported->brackets, (std::vector<int32_t>{26102, 26103}));
  }

  // The imported project as a script, by a second export.
  std::string ExportImported(const std::string& name) {
    const std::string again = files.File("again/" + name);
    std::filesystem::create_directories(files.File("again"));
    EXPECT_TRUE(Export(0, again, 0xFFFF, project.Get()));
    EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
    return filetest::ReadAll(again);
  }

  std::vector<std::string> MediaPaths() {
    std::vector<std::string> paths;
    std::unique_ptr<ooIterator> files(
        ooObj::NewClassIterator(project.Get(), kODataFileClassId, nullptr, true));
    for (ooObj* found = ooIterator::SafeCurrent(files.get()); found;
         found = ooIterator::SafeNext(files.get()))
      if (auto* file = dynamic_cast<ODataFile*>(found))
        paths.push_back(file->ODataFile::GetFilePath().ToUtf8());
    return paths;
  }

  // The new project's file as it lies on disk, by a second export: the
  // open project is closed and opened again, its integrity checked.
  std::string ExportedFromDisk(const std::string& name) {
    EXPECT_EQ(CloseFile(project), 0);
    project = ZuzOpenDatabaseFile(projects.WidePath("imported.scn"), kZuzAccessReadWrite);
    if (!project) return "the file does not open";
    EXPECT_EQ(ZuzCheckIntegrity(*project), std::vector<std::string>{});
    return ExportImported(name);
  }

  const StServices services;
  CZuzTempFolder projects;
  TZuzSwizzler<CZuzDatabaseBase> project;
  std::unique_ptr<ImportRun> imported;
  MString scenarioFolder;
};

TEST_F(ScriptImport, ScriptFromTheExportImportsToTheSameText) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  ASSERT_EQ(run->result, 0);
  CQuillmarkDirectories::SetScriptDirectory(u"/");

  Import(0, script);
  EXPECT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Completed."});
  const std::vector<std::string> lines = page.Texts();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "I:-----------------------------------------");
  EXPECT_EQ(lines[1], "I:Start Importing");
  EXPECT_EQ(lines[2], "I:------ Reading script ------");
  EXPECT_EQ(lines.back(), "I:Finish Importing");
  // The project folder and the script's folder are remembered.
  EXPECT_EQ(CQuillmarkDirectories::GetScenarioDirectory().ToUtf8(), projects.Path(""));
  EXPECT_EQ(CQuillmarkDirectories::GetScriptDirectory().ToUtf8(), files.File("out/"));
  EXPECT_TRUE(ExportImported("project.scp") == filetest::ReadAll(script));
}

// Archives restored into a restore folder: every media path lies under it
// and the second export is the first one's script with the media there.
// The current folder is never changed.
TEST_F(ScriptImport, ArchivesRestoreWithTheirMediaUnderTheRestoreFolder) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent() && qm::test::JudgeProgramPresent("/usr/bin/xz"),
                   "GNU tar, bsdtar, cmp, xz and ffmpeg");
  AddMedia();
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  const std::string archive = files.File("out/project.tar");
  ASSERT_TRUE(Export(1, archive));
  ASSERT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  // The export's archive laid out as a folder, for GNU tar's archives.
  const std::string layout = files.File("layout");
  std::filesystem::create_directories(layout);
  int status = -1;
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-xf", archive, "-C", layout}, &status);
  ASSERT_EQ(status, 0);
  const std::string top = files.File("top");
  std::filesystem::create_directories(top);
  std::filesystem::copy(layout, top, std::filesystem::copy_options::recursive);
  std::filesystem::rename(top + "/script/script.scp", top + "/script.tmp");
  std::filesystem::remove(top + "/script");
  std::filesystem::rename(top + "/script.tmp", top + "/script");

  const std::string gnu = files.File("out/gnu.tar");
  const std::string gnuTop = files.File("out/top.tar");
  const std::string xz = files.File("out/project.tar.xz");
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-cf", gnu, "-C", layout, "script", "video", "audio"},
                          &status);
  ASSERT_EQ(status, 0);
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-cf", gnuTop, "-C", top, "script", "video", "audio"},
                          &status);
  ASSERT_EQ(status, 0);
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-cJf", xz, "-C", layout, "script", "video", "audio"},
                          &status);
  ASSERT_EQ(status, 0);

  const struct {
    const char* name;
    std::string archive;
    bool fromOlder;
  } cases[] = {{"export", archive, false}, {"gnu", gnu, false}, {"top", gnuTop, false}, {"xz", xz, true}};
  const std::string before = CurrentFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string restore = files.File(std::string("restore-") + c.name);
    std::filesystem::create_directories(restore);
    CQuillmarkDirectories::SetScriptDirectory(u"/");
    Import(1, c.archive, restore, CExportImportScriptThread::kNoTapeDrive, c.fromOlder);
    EXPECT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
    EXPECT_TRUE(page.Said("I:------ Reading tape ------"));
    EXPECT_EQ(CurrentFolder(), before);
    EXPECT_EQ(CQuillmarkDirectories::GetScriptDirectory().ToUtf8(), files.File("out/"));
    const std::vector<std::string> media = MediaPaths();
    EXPECT_EQ(media.size(), 2u);
    for (const std::string& path : media) EXPECT_EQ(path.rfind(restore + "/", 0), 0u) << path;
    EXPECT_TRUE(SameFile(files.File("clips/intro.m2v"), restore + "/video/intro.m2v"));
    const std::string expected = Replaced(
        Replaced(filetest::ReadAll(script), files.File("clips/intro.m2v"), restore + "/video/intro.m2v"),
        files.File("sound/tone.ac3"), restore + "/audio/tone.ac3");
    EXPECT_TRUE(ExportImported(std::string(c.name) + ".scp") == expected);
  }
}

// The emulated tape: restored in records of the dialog's block size; the
// script folder stays as it was.
TEST_F(ScriptImport, TapeRestoresAndKeepsTheScriptFolder) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  EmulatedTapeDrive tape(files.File("medium.tap"));
  ASSERT_TRUE(Export(2, std::string(), 0));
  ASSERT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  CQuillmarkDirectories::SetScriptDirectory(u"/kept/");
  const std::string restore = files.File("restore");
  std::filesystem::create_directories(restore);
  page.Clear();
  auto* task = new CImportScriptThread();
  scriptarchivetest::ChoiceRecorder drives;
  ASSERT_TRUE(CQuillmarkScriptAccess(task->GetDeviceList()).FillTapeDriveList(drives));
  task->Setup(2, 0, NewProject(), MString(), MString::FromUtf8(restore));
  imported = std::make_unique<ImportRun>();
  task->AddListener(imported.get());
  ASSERT_TRUE(task->Execute());
  EXPECT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_EQ(CQuillmarkDirectories::GetScriptDirectory().ToUtf8(), "/kept/");
  for (const std::string& path : MediaPaths()) EXPECT_EQ(path.rfind(restore + "/", 0), 0u) << path;
}

// Missing and hostile input: each fails with its message, "Importing
// failed." and 26103, never a crash; nothing is written outside the
// restore folder; the project folder is not remembered. A video whose
// file is gone is imported as a place holder.
TEST_F(ScriptImport, FailuresSayWhy) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  const std::string text = filetest::ReadAll(script);
  // An archive without a script, and one whose member climbs out.
  std::filesystem::create_directories(files.File("bad"));
  const std::string layout = files.File("hostile");
  scriptarchivetest::WriteBelow(layout, "video/clip.m2v", "clip");
  const std::string noScript = files.File("bad/noscript.tar");
  const std::string climbing = files.File("bad/climbing.tar");
  int status = -1;
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-cf", noScript, "-C", layout, "video"}, &status);
  ASSERT_EQ(status, 0);
  scriptarchivetest::WriteBelow(layout, "script/script.scp", text);
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-cf", climbing, "-C", layout, "--transform",
                           "s,^video,../escaped,", "script", "video"},
                          &status);
  ASSERT_EQ(status, 0);

  const struct {
    const char* name;
    int32_t mode;
    std::string path;
    std::string said;
  } cases[] = {
      {"no script file", 0, files.File("bad/none.scp"),
       "E:Cannot open script file (" + files.File("bad/none.scp") + ")"},
      {"no script in the archive", 1, noScript, "E:Script file not found"},
      {"member outside", 1, climbing, "escaped"},
  };
  const MString remembered = u"/remembered/";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuillmarkDirectories::SetScenarioDirectory(remembered.c_str());
    const std::string restore = files.File(std::string("restore-") + c.name);
    std::filesystem::create_directories(restore);
    Import(c.mode, c.path, restore);
    EXPECT_EQ(imported->result, 1);
    EXPECT_TRUE(page.Said(c.said)) << ::testing::PrintToString(page.Texts());
    EXPECT_TRUE(page.Said("E:Importing failed"));
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Importing failed."});
    EXPECT_EQ(CQuillmarkDirectories::GetScenarioDirectory(), remembered);
  }
  EXPECT_FALSE(std::filesystem::exists(files.File("escaped")));
  EXPECT_FALSE(std::filesystem::exists(files.File("bad/escaped")));

  // A video whose file is gone is imported as a place holder, with the
  // asset's warning.
  const std::string missing = scriptarchivetest::WriteBelow(
      files.Path(), "bad/missing.scp",
      Replaced(text, files.File("clips/intro.m2v"), files.File("gone/intro.m2v")));
  Import(0, missing);
  EXPECT_EQ(imported->result, 0);
  EXPECT_TRUE(page.Said("W:" + files.File("gone/intro.m2v") +
                        " is not supported file format.   Imported as place holder"));
}

// The media check stops at the first video whose file fails it, with the
// asset's message.
TEST_F(ScriptImport, ValidationStopsAtAVideoWithoutItsFile) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  struct Probe : CImportScriptThread {
    using CImportScriptThread::ValidateImport;
  };
  AddMedia();
  Probe probe;
  probe.Setup(0, CExportImportScriptThread::kNoTapeDrive, database.Get(), MString(), MString());
  EXPECT_TRUE(probe.ValidateImport()) << ::testing::PrintToString(page.Texts());
  std::filesystem::remove(files.File("clips/intro.m2v"));
  page.Clear();
  EXPECT_FALSE(probe.ValidateImport());
  EXPECT_TRUE(page.Said("E:Can't find file. [" + files.File("clips/intro.m2v") + "]"))
      << ::testing::PrintToString(page.Texts());
  for (const auto& m : page.Messages()) EXPECT_EQ(m.page, kMessageTargetImport) << m.text;
}

// An older workstation script is read, checked and converted into the new
// project.
TEST_F(ScriptImport, OlderWorkstationScriptIsConverted) {
  const std::string script = files.File("older.scp");
  filetest::WriteAll(script, "QuillmarkDVD.Script.3\nVideoManager disc {\n}\nVTS v {\n}\n");
  Import(0, script);
  EXPECT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
  for (const char* step : {"I:------ Parsing SGI script ------", "I:Converting Default Information",
                           "I:Converting Project Information", "I:Finish Importing"})
    EXPECT_TRUE(page.Said(step)) << step;
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Completed."});
  OVTS* titleSet = OVTS::GetVTSByNumber(project.Get(), 1);
  ASSERT_NE(titleSet, nullptr);
  EXPECT_EQ(dmNameOrEmpty(titleSet).ToUtf8(), "v");
}

// An older workstation script is read, then checked against its folder:
// its video is looked for under the folder's "video", which holds no such
// file, so the import stops before any conversion.
TEST_F(ScriptImport, OlderWorkstationScriptStopsAtItsCheck) {
  const std::string data = qm::test::BuiltPath("SCRIPT_TEST_DATA");
  Import(0, data + "/tree.scp");
  EXPECT_EQ(imported->result, 1);
  EXPECT_TRUE(page.Said("I:------ Parsing SGI script ------"));
  EXPECT_TRUE(page.Said("I:Checking clip"));
  EXPECT_TRUE(page.Said("E:" + data + "/video/clip.m2v is not video file."))
      << testing::PrintToString(page.Texts());
  EXPECT_FALSE(page.Said("E:Older workstation scripts are not supported yet."));
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Importing failed."});
}

// Before the paste the default palette is gone and a large trash is empty.
TEST_F(ScriptImport, ClearBeforeImportEmptiesTheTrashAndThePalette) {
  struct Probe : CImportScriptThread {
    using CImportScriptThread::ClearBeforeImport;
  };
  // A thousand objects: each purge step of four commits the project, so a
  // trash of ten thousand takes a minute on a busy machine.
  constexpr int32_t kTrashed = 1000;
  CZuzDatabaseBase* fresh = NewProject();
  ASSERT_NE(fresh, nullptr);
  ODVD* root = ODVD::GetDVD(fresh);
  ASSERT_NE(root->FindColorPalette(u"DefaultPalette"), nullptr);
  OTrashCan* trash = OTrashCan::GetTrashCan(fresh);
  for (int i = 0; i < kTrashed; ++i) {
    ooObj* object = ooObj::CreateHeld(kOVersionClassId);
    ooObj::InsertIntoDatabase(fresh, object);
    trash->AddObject(object);
  }
  ooObj::CommitDatabase(fresh);
  ASSERT_EQ(trash->GetCount(), kTrashed);
  Probe probe;
  probe.Setup(0, CExportImportScriptThread::kNoTapeDrive, fresh, MString(), MString());
  probe.ClearBeforeImport();
  EXPECT_EQ(OTrashCan::GetTrashCan(fresh)->GetCount(), 0);
  EXPECT_EQ(root->FindColorPalette(u"DefaultPalette"), nullptr);
}

// A project larger than the engine's memory budget imports whole: the
// paste, its commits and the validation of every asset run within what
// the budget can purge, and a second export (under the budget too) gives
// what the same import without a budget gives.
TEST_F(ScriptImport, AProjectLargerThanTheMemoryBudgetImports) {
  constexpr int kVideos = 1000;
  for (int i = 0; i < kVideos; ++i) {
    const TZuzSwizzler<ooObj> video(ooObj::CreateHeld(kOVideoClassId));
    root->AddData(video.Get());
    dynamic_cast<OVideo*>(video.Get())
        ->SetName(MString::FromUtf8("clip " + std::to_string(i)).c_str(), false, false);
  }
  ooObj::CommitDatabase(database.Get());
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  ASSERT_EQ(run->result, 0);
  Import(0, script);
  ASSERT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
  const std::string unbudgeted = ExportImported("unbudgeted.scp");
  // What the projects loaded goes first: the budget then holds little
  // more than the open projects' own structures.
  try {
    ZuzPurge(ZuzGetBytesInUse());
  } catch (const CZuzException&) {}
  const int32_t budget = ZuzGetBudget();
  const int32_t reserve = ZuzGetReserve();
  ZuzSetBudget(ZuzGetBytesInUse() + (256 << 10), 0);
  Import(0, script);
  EXPECT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Completed."});
  const std::string budgeted = ExportImported("budgeted.scp");
  ZuzSetBudget(budget, reserve);
  // The videos without a file came in as place holders.
  size_t holders = 0;
  for (size_t at = 0; (at = budgeted.find("Place Holder=Yes", at)) != std::string::npos; ++at) ++holders;
  EXPECT_EQ(holders, size_t(kVideos));
  EXPECT_TRUE(budgeted == unbudgeted);
}

// The paste fails in the middle of the script: its audio asset names a
// file that is not there, so the property engine refuses that object. The
// import fails with the asset's error, "Importing failed." and 26103, and
// the new project's file keeps what was pasted before the failure.
TEST_F(ScriptImport, AFailedPasteLeavesTheProjectFileWithWhatWasPasted) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  const std::string broken = scriptarchivetest::WriteBelow(
      files.Path(), "bad/no-audio.scp",
      Replaced(filetest::ReadAll(script), files.File("sound/tone.ac3"), files.File("gone/tone.ac3")));
  Import(0, broken);
  EXPECT_EQ(imported->result, 1);
  EXPECT_TRUE(page.Said("E:Data file(" + files.File("gone/tone.ac3") + ") does not exist in tone"))
      << ::testing::PrintToString(page.Texts());
  EXPECT_TRUE(page.Said("E:Importing failed"));
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Importing failed."});
  const std::string kept = ExportedFromDisk("kept.scp");
  EXPECT_NE(kept.find("\tName=intro\r\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("\tName=tone\r\n"), std::string::npos) << kept;
}

// A commit of the import fails (the disk refuses a write): the error is
// said on the page, the import fails with "Importing failed." and 26103
// instead of raising out of the command, and the project's file is as its
// last commit stored it, whole.
TEST_F(ScriptImport, AFailedCommitEndsTheImportAndKeepsTheLastCommit) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  std::filesystem::create_directories(files.File("out"));
  const std::string script = files.File("out/project.scp");
  ASSERT_TRUE(Export(0, script));
  // The file writes of a whole import, counted once.
  uint64_t writes = 0;
  {
    CZuzFaultyFileIO io;
    io.FailAt(0, CZuzFaultyFileIO::kWrite);
    Import(0, script);
    ASSERT_EQ(imported->result, 0) << ::testing::PrintToString(page.Texts());
    writes = io.GetCount();
  }
  ASSERT_GT(writes, 4u);
  // A write near the end of the import, in its last commits, fails.
  {
    CZuzFaultyFileIO io;
    io.FailAt(writes - 2, CZuzFaultyFileIO::kWrite);
    Import(0, script);
    EXPECT_TRUE(io.HasFailed());
  }
  EXPECT_EQ(imported->result, 1);
  EXPECT_TRUE(page.Said("E:Task Import Scenario stopped: File write failed!"))
      << ::testing::PrintToString(page.Texts());
  EXPECT_TRUE(page.Said("E:Importing failed"));
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Importing failed."});
  const std::string kept = ExportedFromDisk("kept.scp");
  EXPECT_NE(kept.find("\tName=intro\r\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\tName=tone\r\n"), std::string::npos) << kept;
}

}  // namespace
