// The script export task run as the program runs it: the test's thread is
// the user-interface and engine thread, the questions come from a script
// and the Export page is a list of lines. A small built project with media
// that ffmpeg makes: the script's top objects and its round trip through a
// paste into a fresh project, archives listed by GNU tar and bsdtar, the
// emulated tape restored and compared, and every outcome's messages, files
// and modes.
#include "ExportScriptThread.h"

#include "ApplicationEntryKinds.h"
#include "ExportFilePathMap.h"
#include "ScriptArchiveTesting.h"
#include "ScriptExportTesting.h"

#include "dmAssetTest.h"
#include "dmScriptText.h"
#include "dmTrackBuilders.h"
#include "dmVideoMedia.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "ZuzTestFiles.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include "OAudio.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "OEncryptionInfo.h"
#include "OLayoutInfo.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OTrackGroup.h"
#include "OVideoTrack.h"
#include "OVersion.h"
#include "OLanguage.h"
#include "OVideo.h"
#include "ooIterator.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace scriptexporttest;

class ScriptExport : public ScriptTaskFixture {};

// The blocks of a script's top objects: the text after each top line's
// "=", up to the next top line.
std::vector<std::u16string> TopBlocks(const std::string& script) {
  std::vector<size_t> starts;
  for (size_t at = 0; (at = script.find("Object=", at)) != std::string::npos; at += 7)
    if (at == 0 || script[at - 1] == '\n') starts.push_back(at + 7);
  std::vector<std::u16string> blocks;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] - 7 : script.size();
    blocks.emplace_back(MString::FromUtf8(script.substr(starts[i], end - starts[i])).view());
  }
  return blocks;
}

// The seven top objects of a project, in the script's order.
std::vector<CPropertyObject*> TopObjects(CZuzDatabaseBase* project) {
  ODVD* root = ODVD::GetDVD(project);
  return {root->GetModifierVersion(),
          ODataGroup::GetRoot(project),
          OTrackGroup::GetRoot(project),
          OScenario::GetScenario(project, true),
          OProjectInfo::GetProjectInfo(project),
          ODefaultInfo::GetRoot(project),
          root->GetColorPaletteList()};
}

TEST_F(ScriptExport, ScriptHoldsTheSevenTopObjectsAndPastesBackTheSame) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  const std::string target = files.File("out/project.scp");
  std::filesystem::create_directories(files.File("out"));
  ASSERT_TRUE(Export(0, target));
  EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_EQ(run->Brackets(), (std::vector<int32_t>{26100, 26101}));
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Completed."});
  const std::vector<std::string> lines = page.Texts();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "I:-----------------------------------------");
  EXPECT_EQ(lines[1], "I:Start Exporting");
  EXPECT_EQ(lines.back(), "I:Finish Exporting");
  for (const auto& m : page.Messages()) EXPECT_EQ(m.page, kMessageTargetExport) << m.text;
  EXPECT_EQ(ModeOf(target), 0600);
  EXPECT_EQ(std::filesystem::directory_iterator(files.File("out"))->path().string(),
            target);  // nothing beside it
  EXPECT_EQ(CQuillmarkDirectories::GetScriptDirectory().ToUtf8(), files.File("out/"));

  const std::string script = filetest::ReadAll(target);
  EXPECT_EQ(TopLines(script),
            (std::vector<std::string>{"Object=Version", "Object=Data Folder", "Object=Track Folder",
                                      "Object=Scenario", "Object=Project Info", "Object=Default Setting",
                                      "Object=List"}));
  // Its media by their own paths.
  EXPECT_NE(script.find(files.File("clips/intro.m2v")), std::string::npos);

  // Pasted (importing) into a fresh project's top objects, the script
  // comes out again byte for byte.
  CZuzTempFolder other;
  TZuzSwizzler<CZuzDatabaseBase> fresh = ZuzNewDatabaseFile(other.WidePath("fresh.scn"));
  ASSERT_TRUE(fresh);
  dmPrepareDatabase(*fresh);
  ODVD::GetDVD(fresh.Get())->GetScenario(false);  // as the first project's, without default contents
  const std::vector<std::u16string> blocks = TopBlocks(script);
  const std::vector<CPropertyObject*> objects = TopObjects(fresh.Get());
  ASSERT_EQ(blocks.size(), objects.size());
  std::vector<std::pair<CPropertyObject*, std::u16string>> pastes;
  for (size_t i = 0; i < blocks.size(); ++i) pastes.emplace_back(objects[i], blocks[i]);
  dmPasteAll(pastes, true);
  ooObj::CommitDatabase(fresh.Get());
  const std::string again = files.File("out/again.scp");
  ASSERT_TRUE(Export(0, again, 0xFFFF, fresh.Get()));
  EXPECT_EQ(run->result, 0);
  const std::string second = filetest::ReadAll(again);
  EXPECT_TRUE(second == script);
  EXPECT_EQ(CloseFile(fresh), 0);
}

TEST_F(ScriptExport, AWizardMadeTrackIsWrittenFromTheWorkerWithItsRecordingInformation) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  // A video track as the project wizard leaves it: a main play of the
  // video and a scene, its recording information never asked for, so not
  // made yet. Its rows read that part.
  auto* track =
      Keep(dmAddTrack<OVideoTrack>(OTrackGroup::GetRoot(database.Get()), kOVideoTrackClassId, u"Feature"));
  ASSERT_NE(track, nullptr);
  OVideo* video = nullptr;
  std::unique_ptr<ooIterator> videos(ooObj::NewClassIterator(database.Get(), kOVideoClassId, nullptr, true));
  video = dynamic_cast<OVideo*>(ooIterator::SafeCurrent(videos.get()));
  ASSERT_NE(video, nullptr);
  const CTimecode start = video->GetStartTime();
  ASSERT_NE(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, start, video), nullptr);
  Keep(dmAddScene(track, start, u"Opening"));
  ASSERT_EQ(track->GetStoredReci(), nullptr);
  ooObj::CommitDatabase(database.Get());

  // The engine thread (this one) serves posted work all along; the
  // worker's export ends, bounded, with the part made on this thread.
  const std::string target = files.File("out/feature.scp");
  std::filesystem::create_directories(files.File("out"));
  ASSERT_TRUE(Export(0, target));
  EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_NE(track->GetStoredReci(), nullptr);
  const std::string script = filetest::ReadAll(target);
  EXPECT_NE(script.find("Feature"), std::string::npos);
  EXPECT_NE(script.find("Recording Information(RECI)"), std::string::npos);
}

// The temporary script and file list of an archive export are gone after
// the run.
void ExpectTemporariesGone(const ExportRun& run) {
  ASSERT_EQ(run.temporary.size(), 2u);
  for (const std::string& path : run.temporary) {
    if (!path.empty()) {
      EXPECT_FALSE(filetest::Exists(path)) << path;
    }
  }
}

TEST_F(ScriptExport, ArchiveHoldsTheScriptAndTheMediaUnderTheirKinds) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
  ASSERT_TRUE(layout->SetMultiplexerDirectory(MString::FromUtf8(files.File("mux")).view(), false));
  const std::string target = files.File("out/project.tar");
  std::filesystem::create_directories(files.File("out"));
  ASSERT_TRUE(Export(1, target));
  EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  ExpectTemporariesGone(*run);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(AskedTexts()[0].rfind("Available disk space (", 0), 0u) << AskedTexts()[0];
  EXPECT_NE(AskedTexts()[0].find("MB), Estimated backup file size (0 MB)"), std::string::npos)
      << AskedTexts()[0];
  EXPECT_EQ(answers.asked[0].icon, kAskIconQuestion);
  EXPECT_EQ(AskedTexts()[1], "Completed.");
  EXPECT_TRUE(page.Said("I:------ Writing to tape ------"));
  EXPECT_EQ(ModeOf(target), 0600);

  const std::set<std::string> expected{"script/script.scp", "video/intro.m2v", "audio/tone.ac3"};
  EXPECT_EQ(ListedNames(target, true), expected);
  EXPECT_EQ(ListedNames(target, false), expected);
  const std::string out = files.File("extracted");
  std::filesystem::create_directories(out);
  int status = -1;
  filetest::RunAndCapture({scriptarchivetest::kGnuTar, "-xf", target, "-C", out}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(SameFile(files.File("clips/intro.m2v"), out + "/video/intro.m2v"));
  EXPECT_TRUE(SameFile(files.File("sound/tone.ac3"), out + "/audio/tone.ac3"));
  // The script names the media by their archive names, and no layout
  // folder.
  const std::string script = filetest::ReadAll(out + "/script/script.scp");
  EXPECT_NE(script.find("\tFile=video\\intro.m2v\r\n"), std::string::npos);
  EXPECT_NE(script.find("\tFile=audio\\tone.ac3\r\n"), std::string::npos);
  EXPECT_EQ(script.find(files.Path()), std::string::npos);
  EXPECT_EQ(TopLines(script).size(), 7u);
}

// The emulated DLT drive: no overwrite question, only the estimate; what
// went to tape is restored from it equal.
TEST_F(ScriptExport, TapeAsksOnlyTheEstimateAndRestoresEqual) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  EmulatedTapeDrive tape(files.File("medium.tap"));
  const std::string existing = scriptarchivetest::WriteBelow(files.Path(), "out/old.tar", "old");
  ASSERT_TRUE(Export(2, existing, 0));
  EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{"Estimated backup file size (0 MB)", "Completed."}));
  EXPECT_EQ(filetest::ReadAll(existing), "old");
  ExpectTemporariesGone(*run);

  CExportImportScriptThread restorer(false);
  scriptarchivetest::ChoiceRecorder drives;
  ASSERT_TRUE(CQuillmarkScriptAccess(restorer.GetDeviceList()).FillTapeDriveList(drives));
  const std::string folder = files.File("restored");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(restorer.RestoreArchive(MString::FromUtf8(folder), 0, MString(), false, 64))
      << ::testing::PrintToString(page.Texts());
  EXPECT_TRUE(SameFile(files.File("clips/intro.m2v"), folder + "/video/intro.m2v"));
  EXPECT_TRUE(SameFile(files.File("sound/tone.ac3"), folder + "/audio/tone.ac3"));
  EXPECT_NE(filetest::ReadAll(folder + "/script/script.scp").find("\tFile=video\\intro.m2v\r\n"),
            std::string::npos);
}

// Each outcome: the brackets of the run, the report, the target as it was
// before unless the export succeeded, no temporary file, and the script
// folder only after success.
TEST_F(ScriptExport, OutcomesAndWhatTheyLeave) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  const struct {
    const char* what;
    int32_t mode;
    bool oldTarget;     // a file "old" at the target before
    bool withDatabase;  // else no project
    bool missingMedia;  // the audio file is gone
    std::vector<bool> replies;
    bool runs;
    int32_t result;
    std::vector<std::string> asked;  // "*" stands for any text
    std::string line;                // on the page
  } cases[] = {
      {"no project", 0, false, false, false, {}, true, 0, {"Completed."}, "I:Finish Exporting"},
      {"no to overwrite",
       0,
       true,
       true,
       false,
       {false},
       false,
       -1,
       {"*", "Exporting was canceled."},
       "I:Exporting was canceled."},
      {"size question cancelled",
       1,
       false,
       true,
       false,
       {false},
       true,
       1,
       {"*", "Exporting was failed."},
       "E:Exporting was failed"},
      {"missing media over an old archive",
       1,
       true,
       true,
       true,
       {true, true},
       true,
       1,
       {"*", "*", "Exporting was failed."},
       "E:Exporting was failed"},
      {"script folder missing",
       0,
       false,
       true,
       false,
       {},
       true,
       1,
       {"Exporting was failed."},
       "E:Fail to create script file."},
  };
  const std::string tone = files.File("sound/tone.ac3");
  const std::string toneBytes = filetest::ReadAll(tone);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page.Clear();
    answers.asked.clear();
    for (bool reply : c.replies) reply ? answers.Accept() : answers.Refuse();
    const std::string folder = files.File(std::string("case-") + std::to_string(&c - cases));
    const std::string target = std::string(c.what) == "script folder missing" ? folder + "/none/project.scp"
                                                                              : folder + "/project.tar";
    std::filesystem::create_directories(folder);
    if (c.oldTarget) filetest::WriteAll(target, "old");
    if (c.missingMedia) std::filesystem::remove(tone);
    const MString before = CQuillmarkDirectories::GetScriptDirectory();
    EXPECT_EQ(Export(c.mode, target, 0xFFFF, nullptr, c.withDatabase), c.runs);
    if (c.missingMedia) filetest::WriteAll(tone, toneBytes);
    if (c.runs) {
      EXPECT_EQ(run->Brackets(), (std::vector<int32_t>{26100, 26101}));
      EXPECT_EQ(run->result, c.result) << ::testing::PrintToString(page.Texts());
      if (c.mode != 0) ExpectTemporariesGone(*run);
    } else {
      EXPECT_TRUE(run->Brackets().empty());
    }
    const std::vector<std::string> asked = AskedTexts();
    ASSERT_EQ(asked.size(), c.asked.size()) << ::testing::PrintToString(asked);
    for (size_t i = 0; i < asked.size(); ++i) {
      if (c.asked[i] != "*") {
        EXPECT_EQ(asked[i], c.asked[i]);
      }
    }
    EXPECT_TRUE(page.Said(c.line)) << ::testing::PrintToString(page.Texts());
    if (c.oldTarget) {
      EXPECT_EQ(filetest::ReadAll(target), "old");
    }
    // Nothing but the old target is left in the folder.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      left.insert(entry.path().filename());
    EXPECT_EQ(left, c.oldTarget ? std::set<std::string>{"project.tar"} : std::set<std::string>{});
    EXPECT_EQ(CQuillmarkDirectories::GetScriptDirectory().ToUtf8(),
              c.result == 0 ? folder + "/" : before.ToUtf8());
  }
  EXPECT_EQ(answers.asked.size(), 1u);
}

// A kill while the archive step copies a large file: "Exporting was
// canceled." and neither the archive nor anything beside it.
TEST_F(ScriptExport, KillDuringTheArchiveLeavesNoTarget) {
  const std::string big = scriptarchivetest::WriteBelow(files.Path(), "clips/big.m2v", "");
  std::filesystem::resize_file(big, 200 << 20);
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  ASSERT_NE(video, nullptr);
  root->AddData(video);
  video->SetName(u"big", true, false);
  video->SetFilePath(MString::FromUtf8(big), false);
  ooObj::CommitDatabase(database.Get());
  const std::string folder = files.File("out");
  std::filesystem::create_directories(folder);
  std::atomic<bool> killed{false};
  page.onMessage = [&](const MessageLog::Message& m) {
    if (m.text != "I:a video/big.m2v") return;
    CExportScriptThread* task = current;
    CThreadDispatcher::PostCall([task, &killed] {
      task->Kill();
      killed = true;
    });
    qm::test::PollUntil([&] { return killed.load(); }, "the kill");
  };
  ASSERT_TRUE(Export(1, folder + "/project.tar"));
  page.onMessage = nullptr;
  EXPECT_EQ(run->result, 2);
  EXPECT_EQ(AskedTexts().back(), "Exporting was canceled.");
  EXPECT_TRUE(page.Said("E:Exporting was canceled"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  ExpectTemporariesGone(*run);
}

// A kill while the data folder is written: the export stops after it,
// reports the cancel, and the script it had begun never replaces the one
// at the target.
TEST_F(ScriptExport, KillWhileWritingKeepsTheOldScript) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  const std::string folder = files.File("out");
  const std::string target = scriptarchivetest::WriteBelow(folder, "project.scp", "old script");
  answers.Accept();  // overwrite
  // The kill comes from the worker itself: while it writes an object it
  // holds the global lock, which the test's (engine) thread may be waiting
  // for, so it cannot wait for a kill posted there.
  page.onMessage = [&](const MessageLog::Message& m) {
    if (m.text.find("I:Exporting     Video") == 0) current->Kill();
  };
  ASSERT_TRUE(Export(0, target));
  page.onMessage = nullptr;
  EXPECT_EQ(run->result, 2);
  EXPECT_EQ(AskedTexts().back(), "Exporting was canceled.");
  EXPECT_FALSE(page.Said("I:Exporting     Track Folder"));  // nothing after the data folder
  EXPECT_EQ(filetest::ReadAll(target), "old script");
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.insert(entry.path().filename());
  EXPECT_EQ(left, std::set<std::string>{"project.scp"});
}

// The disc key goes into the script as the project holds it, and into no
// line of the Export page.
TEST_F(ScriptExport, KeysAreInTheScriptOnly) {
  const std::u16string key = u"3A9F04C1D2";
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  ASSERT_NE(encryption, nullptr);
  ASSERT_TRUE(encryption->GetDiscKey()->SetEncryptKey(key));
  ooObj::CommitDatabase(database.Get());
  const std::string target = files.File("project.scp");
  ASSERT_TRUE(Export(0, target));
  EXPECT_EQ(run->result, 0);
  EXPECT_EQ(ModeOf(target), 0600);
  EXPECT_NE(filetest::ReadAll(target).find("3A9F04C1D2"), std::string::npos);
  for (const std::string& line : page.Texts()) EXPECT_EQ(line.find("3A9F04C1D2"), std::string::npos) << line;
  for (const std::string& text : AskedTexts()) EXPECT_EQ(text.find("3A9F04C1D2"), std::string::npos) << text;
}

}  // namespace
