// What the step-task tests of the layout module share: the "Build" page as
// a list of lines, the step libraries' folder pointed at the test's stand-ins
// for one test, a step task run to its end with the dispatcher's queue
// pumped on the test's thread (the user-interface thread), and the
// stand-ins' own counters.
#pragma once

#include <gtest/gtest.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "BuildStepThreads.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "StepLibraries.h"
#include "TestPaths.h"
#include "ThreadDispatcher.h"

namespace layouttest {

// The stand-in libraries' folder, and one without entries.
inline std::string FakeStepFolder() { return qm::test::BuiltPath("FAKE_STEPS"); }
inline std::string NoEntryStepFolder() { return qm::test::BuiltPath("NO_ENTRY_STEPS"); }

// Lines of the "Build" page: "I:text", "E:text", "W:text", "clear".
class BuildPage : public LListener {
 public:
  BuildPage() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~BuildPage() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    const int32_t kind = message - UserMessageId(kMessageTargetBuild, 0);
    if (!info || kind < 0 || kind > kMessageKindReturn) return true;
    std::lock_guard lock(mMutex);
    if (kind == kMessageKindClear)
      mLines.push_back("clear");
    else if (kind == kMessageKindError || kind == kMessageKindWarning || kind == kMessageKindInform)
      mLines.push_back(std::string(kind == kMessageKindError     ? "E:"
                                   : kind == kMessageKindWarning ? "W:"
                                                                 : "I:") +
                       MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  // Only the lines that are among the given ones (the step's own texts
  // among a library's messages).
  std::vector<std::string> LinesAmong(const std::vector<std::string>& known) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines())
      if (std::find(known.begin(), known.end(), line) != known.end()) kept.push_back(line);
    return kept;
  }

 private:
  std::mutex mMutex;
  std::vector<std::string> mLines;
};

// For one test: the loaders read the given folder, the default message
// page is the "Build" page, the loader slots are empty, and the
// dispatcher's thread is the test's.
class StepTaskScope {
 public:
  explicit StepTaskScope(const std::string& folder) : mDefaultPage(CMessageAction::GetWindowType(0)) {
    CThreadDispatcher::GetThreadDispatcher();
    CStepLibraries::SetDirectory(MString::FromUtf8(folder));
    CMessageAction::SetDefault(kMessageTargetBuild);
  }
  ~StepTaskScope() {
    CStepLibraries::SetLayoutLoader(nullptr);
    CStepLibraries::SetConverterLoader(nullptr);
    CStepLibraries::SetPremasterLoader(nullptr);
    CStepLibraries::SetDirectory(MString());
    CMessageAction::SetDefault(mDefaultPage);
    CThreadDispatcher::DeleteAll();
  }
  StepTaskScope(const StepTaskScope&) = delete;
  StepTaskScope& operator=(const StepTaskScope&) = delete;

 private:
  int32_t mDefaultPage;
};

// The end of one auto-deleting step task (58900 on the user-interface
// thread, just before the task is deleted), with its result.
class StepEnd : public LListener {
 public:
  explicit StepEnd(CBuildStepThread* task) { task->AddListener(this); }
  ~StepEnd() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageTaskCleanedUp) {
      result = static_cast<CBuildStepThread*>(parameter)->GetResult();
      ended = true;
    }
    return true;
  }
  // Pumps the dispatcher's queue until the task ended.
  int32_t Wait() {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [this] { return ended; },
        "the step task's end");
    return result;
  }
  bool ended = false;
  int32_t result = 0;
};

// The end of a task that its owner deletes (58901, sent on its worker
// thread), and the wait for it on the test's thread.
class OwnedTaskEnd : public LListener {
 public:
  explicit OwnedTaskEnd(CQuillmarkThread* task) { task->AddListener(this); }
  ~OwnedTaskEnd() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageTaskFinished) {
      ended.store(true);
      // Wakes the test's pump, which asks again after every call it runs.
      CThreadDispatcher::PostCall([] {});
    }
    return true;
  }
  void Wait() {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [this] { return ended.load(); },
        "the task's end");
  }
  std::atomic<bool> ended{false};
};

// Starts the task and waits for its end; its result.
inline int32_t RunStep(CBuildStepThread* task) {
  StepEnd end(task);
  EXPECT_TRUE(task->Execute());
  return end.Wait();
}

// A counter of a loaded stand-in ("fake_step_polls", "fake_step_calls");
// -1 when that library is not loaded.
inline int32_t FakeCounter(const std::string& libraryPath, const char* counter) {
  void* handle = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return -1;
  auto* read = reinterpret_cast<int32_t (*)()>(::dlsym(handle, counter));
  const int32_t value = read ? read() : -1;
  ::dlclose(handle);
  return value;
}

}  // namespace layouttest
