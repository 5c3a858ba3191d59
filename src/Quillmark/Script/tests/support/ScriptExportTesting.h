// The script tasks run as the program runs them, for the export's and the
// import's tests: the test's thread is the user-interface and engine
// thread, the questions come from a script and the message pages are a
// list of lines. A small built project with media that ffmpeg makes, an
// export run and what it told its listeners, and the emulated tape drive.
#pragma once

#include "ExportScriptThread.h"

#include "ApplicationEntryKinds.h"
#include "ScriptArchiveTesting.h"

#include "dmAssetTest.h"
#include "dmVideoMedia.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include "OAudio.h"
#include "OLanguage.h"
#include "OVideo.h"
#include "ooIterator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace scriptexporttest {

using scriptarchivetest::ListedNames;
using scriptarchivetest::MessageLog;
using scriptarchivetest::QueueEngine;
using scriptarchivetest::SameFile;

inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

inline bool JudgesAndFfmpegPresent() {
  return scriptarchivetest::JudgesPresent() && qm::test::JudgeProgramPresent(kFfmpeg);
}

// What a run of the task told its listeners: 26100 and 26101 in order, the
// result at the end, and the task's clean-up.
class ExportRun : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageScriptExportStarted || message == kMessageScriptExportEnded) {
      std::lock_guard lock(mMutex);
      brackets.push_back(message);
      if (message == kMessageScriptExportEnded) {
        const auto* task = static_cast<CExportScriptThread*>(parameter);
        result = task->GetResult();
        temporary = {task->GetTempScriptPath().ToUtf8(), task->GetFileListPath().ToUtf8()};
      }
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
  std::vector<std::string> temporary;  // the temporary script and file list
  bool ended = false;
};

inline int ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The top-level lines of a script (those not indented), in order.
inline std::vector<std::string> TopLines(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '\t' && line[0] != '{' && line[0] != '}') lines.push_back(line);
  }
  return lines;
}

class ScriptTaskFixture : public dmAssetTest {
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
    std::filesystem::create_directories(files.File("clips"));
    const std::string clip =
        dmCopyFixture(dmPalGopStream("export-intro.m2v", 12), files.File("clips/intro.m2v"));
    ASSERT_FALSE(clip.empty());
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ASSERT_NE(video, nullptr);
    root->AddData(video);
    video->SetName(u"intro", true, false);
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(clip)));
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
    ASSERT_TRUE(audio->SetFilePath(MString::FromUtf8(tone)));
    // The menu languages named, as a project's are (a new one's empty
    // name reads back as "Not Specified").
    std::unique_ptr<ooIterator> languages(
        ooObj::NewClassIterator(database.Get(), kOLanguageClassId, nullptr, true));
    for (ooObj* found = ooIterator::SafeCurrent(languages.get()); found;
         found = ooIterator::SafeNext(languages.get()))
      if (auto* language = dynamic_cast<OLanguage*>(found))
        language->SetLanguageName(u"English", false, false);
    ooObj::CommitDatabase(database.Get());
    page.Clear();  // what reading the media said
  }

  // Executes an export and serves the queue until it ended; false when
  // PrePlay refused it.
  bool Export(int32_t mode, const std::string& target, uint16_t drive = 0xFFFF,
              CZuzDatabaseBase* project = nullptr, bool withDatabase = true) {
    auto* task = new CExportScriptThread();
    current = task;
    task->Setup(mode, drive, withDatabase ? (project ? project : database.Get()) : nullptr,
                MString::FromUtf8(target));
    run = std::make_unique<ExportRun>();
    task->AddListener(run.get());
    if (mode == CExportImportScriptThread::kMediumTape) {
      // As the dialog does, the task's device list is scanned for drives.
      scriptarchivetest::ChoiceRecorder drives;
      CQuillmarkScriptAccess(task->GetDeviceList()).FillTapeDriveList(drives);
    }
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
  CExportScriptThread* current = nullptr;  // until the run ended
  MString scriptFolder;
};

// The emulated DLT drive (bus 0, ID 5) on a medium file, the SCSI layer
// while it lives.
class EmulatedTapeDrive {
 public:
  explicit EmulatedTapeDrive(const std::string& medium) {
    mSet.AddDevice({0, 5, 0},
                   std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), medium));
    mPrevious = CScsiInterface::Install(&mSet);
  }
  ~EmulatedTapeDrive() { CScsiInterface::Install(mPrevious); }
  EmulatedTapeDrive(const EmulatedTapeDrive&) = delete;
  EmulatedTapeDrive& operator=(const EmulatedTapeDrive&) = delete;

 private:
  CScsiEmulation mSet;
  CScsiInterface* mPrevious = nullptr;
};

}  // namespace scriptexporttest
