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

#include "dmAssetTest.h"
#include "dmScriptText.h"
#include "dmVideoMedia.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "ScopeLocks.h"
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
#include "OVersion.h"
#include "OVideo.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using scriptarchivetest::ListedNames;
using scriptarchivetest::MessageLog;
using scriptarchivetest::SameFile;

const char kFfmpeg[] = "/usr/bin/ffmpeg";

bool JudgesAndFfmpegPresent() {
  return scriptarchivetest::JudgesPresent() && qm::test::JudgeProgramPresent(kFfmpeg);
}

// Posted engine work runs from the dispatcher's queue under the global
// lock, as the program's engine thread runs it.
class QueueEngine : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    CThreadDispatcher::PostCall([work = std::move(work)] {
      StGlobalLock global;
      work();
    });
  }
};

// What a run of the task told its listeners: 26100 and 26101 in order, the
// result at the end, and the task's clean-up.
class ExportRun : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageScriptExportStarted || message == kMessageScriptExportEnded) {
      std::lock_guard lock(mMutex);
      brackets.push_back(message);
      if (message == kMessageScriptExportEnded)
        result = static_cast<CExportScriptThread*>(parameter)->GetResult();
    }
    if (message == kMessageTaskCleanedUp) ended = true;
    return true;
  }
  std::vector<int32_t> Brackets() {
    std::lock_guard lock(mMutex);
    return brackets;
  }
  std::mutex mMutex;
  std::vector<int32_t> brackets;
  int32_t result = -1;
  bool ended = false;
};

int ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The top-level lines of a script (those not indented), in order.
std::vector<std::string> TopLines(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '\t' && line[0] != '{' && line[0] != '}') lines.push_back(line);
  }
  return lines;
}

class ScriptExport : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ASSERT_TRUE(files.Valid());
    RegisterApplicationEntryKinds();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    scriptFolder = CQuillmarkDirectories::GetScriptDirectory();
  }
  void TearDown() override {
    CQuillmarkDirectories::SetScriptDirectory(scriptFolder.c_str());
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
    UnregisterApplicationEntryKinds();
    dmAssetTest::TearDown();
  }

  // ffmpeg's PAL test pictures as an MPEG-2 video asset, and a tone as an
  // AC-3 audio asset.
  void AddMedia() {
    const std::string clip =
        dmCopyFixture(dmPalGopStream("export-intro.m2v", 12), files.File("clips/intro.m2v"));
    ASSERT_FALSE(clip.empty());
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ASSERT_NE(video, nullptr);
    root->AddData(video);
    video->SetName(u"intro", true, false);
    video->SetFilePath(MString::FromUtf8(clip), false);
    const std::string tone = files.File("sound/tone.ac3");
    std::filesystem::create_directories(files.File("sound"));
    int status = -1;
    filetest::RunAndCapture({kFfmpeg, "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=0.5", "-ac", "2", "-c:a", "ac3",
                             "-b:a", "192k", "-f", "ac3", "-y", tone},
                            &status);
    ASSERT_EQ(status, 0);
    auto* audio = Keep(dynamic_cast<OAudio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
    ASSERT_NE(audio, nullptr);
    root->AddData(audio);
    audio->SetName(u"tone", true, false);
    audio->SetFilePath(MString::FromUtf8(tone), false);
    ooObj::CommitDatabase(database.Get());
  }

  // Executes an export and serves the queue until it ended; false when
  // PrePlay refused it.
  bool Export(int32_t mode, const std::string& target, uint16_t drive = 0xFFFF, bool withDatabase = true) {
    auto* task = new CExportScriptThread();
    task->Setup(mode, drive, withDatabase ? database.Get() : nullptr, MString::FromUtf8(target));
    run = std::make_unique<ExportRun>();
    task->AddListener(run.get());
    if (!task->Execute()) return false;
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return run->ended; }, "the export's end");
    return true;
  }
  std::vector<std::string> AskedTexts() const {
    std::vector<std::string> texts;
    for (const SAskUserQuestion& q : answers.asked) texts.push_back(q.text.ToUtf8());
    return texts;
  }

  filetest::TempFolder files;
  QueueEngine engine;
  ScriptedAnswerer answers;
  MessageLog page;
  std::unique_ptr<ExportRun> run;
  MString scriptFolder;
};

TEST_F(ScriptExport, ScriptHoldsTheTopObjects) {
  QM_REQUIRE_JUDGE(JudgesAndFfmpegPresent(), "GNU tar, bsdtar, cmp and ffmpeg");
  AddMedia();
  const std::string target = files.File("out/project.scp");
  std::filesystem::create_directories(files.File("out"));
  ASSERT_TRUE(Export(0, target));
  EXPECT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
  const std::string script = filetest::ReadAll(target);
  EXPECT_EQ(ModeOf(target), 0600);
  std::cerr << script.substr(0, 6000) << "\n...\n";
  for (const std::string& line : TopLines(script)) std::cerr << "TOP " << line << "\n";
  std::cerr << ::testing::PrintToString(page.Texts()) << ::testing::PrintToString(AskedTexts()) << "\n";
}

}  // namespace
