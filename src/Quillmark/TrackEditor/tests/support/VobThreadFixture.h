// A fixture for the track module's VOB threads (CMakeVobsThread,
// CMuxThread) run as the program runs them: the test's thread is the
// user-interface and engine thread (the work a worker posts to the engine
// runs from the task dispatcher's queue, under the global lock), the
// project's Multiplexer Directory is a folder of the test's, the free
// space comes from the test, the questions from a script, the "Build"
// page is a list of lines, and a project change made off the engine
// thread is counted (the fixture fails the test on any). Video tracks are
// made from ffmpeg's MPEG-2 and AC-3. Needs libdvdread and the real VOB
// maker (MuxListVobRun.h).
#pragma once

#include "CMakeVobsThread.h"
#include "CMuxThread.h"
#include "MuxListVobRun.h"
#include "VobThreadSupport.h"

#include "OAudio.h"
#include "OLayoutInfo.h"
#include "OVideoTrack.h"

#include "ooEngineThread.h"

#include "BoundedWait.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "ScopeLocks.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vobthreadtest {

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

// The "Build" page as lines "I:text", "W:text", "E:text" and "clear"; the
// lines come from the worker too.
class BuildLines : public LListener {
 public:
  BuildLines() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~BuildLines() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    const int32_t kind = message - UserMessageId(kMessageTargetBuild, 0);
    if (!info || kind < kMessageKindError || kind > kMessageKindClear) return false;
    static const char* const kTags[] = {"E:", "W:", "I:"};
    std::lock_guard lock(mMutex);
    mLines.push_back(kind == kMessageKindClear ? std::string("clear")
                                               : kTags[kind] + MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  void Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
  }
  // Only the lines that start with one of the given texts (the threads'
  // own among the VOB maker's).
  std::vector<std::string> Starting(const std::vector<std::string>& starts) const {
    std::vector<std::string> kept;
    for (const std::string& line : Lines())
      for (const std::string& start : starts)
        if (line.rfind(start, 0) == 0) {
          kept.push_back(line);
          break;
        }
    return kept;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

// The end of an auto-deleting task (58900, on the test's thread, just
// before the task deletes itself).
class TaskEnd : public LListener {
 public:
  explicit TaskEnd(CQuillmarkThread* task) { task->AddListener(this); }
  ~TaskEnd() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageTaskCleanedUp) ended = true;
    return true;
  }
  bool ended = false;
};

// Project changes made off the engine thread.
inline std::atomic<int32_t> gOffEngineChanges{0};
inline void CountOffEngineChange(const char*) { ++gOffEngineChanges; }

// The VOB maker's multiplexer with a hook that runs first on each call
// (the worker's thread); a hook that answers non-zero ends the call with
// that answer.
inline std::function<int(MMuxArg*)> gMuxHook;
inline MakeVobMuxEngine gRealMux = nullptr;
inline int HookedMux(MMuxArg* arg) {
  if (gMuxHook)
    if (const int answer = gMuxHook(arg)) return answer;
  return gRealMux(arg);
}

class VobThreadFixture : public MuxListVobRun {
 protected:
  void SetUp() override {
    MuxListVobRun::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    gOffEngineChanges = 0;
    previousFault = ooSetEngineThreadFault(&CountOffEngineChange);
    previousDefault = CMessageAction::GetWindowType(0);
    gRealMux = GetMakeVobEngines().mux;
    previousEngines = SetMakeVobEngines({&HookedMux, nullptr});
    muxFolder = folder.File("mux");
    ASSERT_TRUE(OLayoutInfo::GetLayoutInfo(database.Get())
                    ->SetMultiplexerDirectory(MString::FromUtf8(muxFolder).view(), false));
    vobthread::SetFreeSpaceProbe([this](const MString&) { return freeSpace.load(); });
    vobthread::SetShowObjectHook([this](ooObj* object) { shown.push_back(object); });
  }
  void TearDown() override {
    vobthread::SetShowObjectHook(nullptr);
    vobthread::SetFreeSpaceProbe(nullptr);
    gMuxHook = nullptr;
    SetMakeVobEngines(previousEngines);
    CMessageAction::SetDefault(previousDefault);
    ooSetEngineThreadFault(previousFault);
    EXPECT_EQ(gOffEngineChanges.load(), 0) << "project changes made off the engine thread";
    MuxListVobRun::TearDown();
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
  }

  // Executes the task and serves the queue until it ended; false when its
  // preparation refused it (it is gone then too).
  bool Run(CQuillmarkThread* task) {
    TaskEnd end(task);
    if (!task->Execute()) return false;
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return end.ended; }, "the task's end");
    return true;
  }

  // A case of a table starts without the folder, page lines, questions
  // or a space shortage of the case before.
  void StartCase() {
    std::filesystem::remove_all(muxFolder);
    page.Clear();
    answers.asked.clear();
    freeSpace = int64_t(1) << 40;
  }

  // The task's first multiplexer run asks for the cancel from the task
  // page (on the test's thread) and waits until it was answered; the run
  // ends as a stopped engine run ends.
  void CancelDuringFirstMux(CQuillmarkThread* task) {
    killed = false;
    asked = false;
    gMuxHook = [this, task](MMuxArg* arg) {
      if (asked.exchange(true)) return 0;
      CThreadDispatcher::PostCall([this, task] {
        task->Kill();
        killed = true;
      });
      qm::test::PollUntil([this] { return killed.load(); }, "the cancel's answer");
      return arg->IsStop() ? 1 : 0;
    };
  }

  // ffmpeg's 440 Hz tone as AC-3 for the frames (made once per name).
  OAudio* Ac3(const std::string& name, int32_t frames) {
    const std::string path = folder.File(name);
    if (!filetest::Exists(path)) {
      std::vector<std::string> argv = muxtest::LavfiArguments(
          "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(frames * 1001 / 30000.0));
      argv.insert(argv.end(), {"-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", path});
      int status = -1;
      filetest::RunAndCapture(argv, &status);
      EXPECT_EQ(status, 0) << path;
    }
    return NewAsset<OAudio>(kOAC3AudioClassId, std::u16string(MString::FromUtf8(path).view()),
                            MString::FromUtf8(name).c_str(), frames);
  }

  // A video track of the name: ffmpeg's test pattern for the frames with
  // one scene, and AC-3 on audio stream 1 when asked. The video's file
  // may be named missing (the lists then name a file that is not there).
  OVideoTrack* MadeTrack(const std::u16string& name, int32_t frames, bool audio = false,
                         bool missingVideo = false) {
    OVideoTrack* track = NewTrack(name);
    OVideo* clip = missingVideo ? NewClip(folder.Wide("missing.m2v").c_str(), frames)
                                : Encoded("clip" + std::to_string(frames) + ".m2v", "testsrc", frames);
    MainVideo(track, clip, 0, frames);
    dmAddScene(track, At(0), u"Opening");
    if (audio)
      Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0),
           Ac3("tone" + std::to_string(frames) + ".ac3", frames), At(0), At(frames));
    ooObj::CommitDatabase(database.Get());
    return track;
  }

  // The track's own files.
  static std::string VobOf(OTrack* track) {
    MFileSpecWin vob;
    track->GetVobFileSpec(vob);
    return vob.GetFilePath().ToUtf8();
  }
  static std::string OltOf(OTrack* track) {
    MString olt;
    track->GetOltFileName(olt);
    return olt.ToUtf8();
  }

  QueueEngine engine;
  BuildLines page;
  ScriptedAnswerer answers;
  std::string muxFolder;
  // Kilobytes; the default never asks.
  std::atomic<int64_t> freeSpace{int64_t(1) << 40};
  std::vector<ooObj*> shown;
  std::atomic<bool> asked{false};
  std::atomic<bool> killed{false};
  ooEngineThreadFault previousFault = nullptr;
  int32_t previousDefault = 0;
  MakeVobEngines previousEngines;
};

}  // namespace vobthreadtest
