// What a test of a worker task over the data model needs around it: the
// queue engine installed for the scope (the test's thread is the engine
// thread, serving the workers' posted work from the dispatcher's queue),
// the changes made off the engine thread counted, and the user messages
// sent from any thread as "E:", "W:" or "I:" and the text, marked
// "misplaced " when they have a sender or miss their page.
#pragma once

#include "dmQueueEngine.h"

#include "ooEngineThread.h"

#include "BoundedWait.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

inline std::atomic<int> gdmOffEngineChanges{0};
inline void dmCountOffEngineChange(const char*) { ++gdmOffEngineChanges; }

class dmTaskScope {
 public:
  dmTaskScope() : mPreviousFault(ooSetEngineThreadFault(dmCountOffEngineChange)) {
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&mEngine);
    gdmOffEngineChanges = 0;
  }
  ~dmTaskScope() {
    ZuzSetEngineDispatch(nullptr);
    ooSetEngineThreadFault(mPreviousFault);
  }
  dmTaskScope(const dmTaskScope&) = delete;
  dmTaskScope& operator=(const dmTaskScope&) = delete;

  // The changes made off the engine thread since the scope began.
  static int OffEngineChanges() { return gdmOffEngineChanges.load(); }
  // Serves the queue until no task of the type is registered.
  static void ServeUntilNoTask(int32_t type) {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [type] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(type) == 0; },
        "the tasks' end");
  }

 private:
  dmQueueEngine mEngine;
  ooEngineThreadFault mPreviousFault;
};

// Errors and warnings belong on the default page; information on the page
// given (the default page unless told).
class dmTaskMessages : public LListener {
 public:
  explicit dmTaskMessages(int32_t informPage = CMessageAction::GetWindowType(kMessageTargetDefault))
      : mInformPage(informPage) {
    CMessageAction::GetMessageAction()->AddListener(this);
  }
  ~dmTaskMessages() override { LeaveAllBroadcasters(); }
  dmTaskMessages(const dmTaskMessages&) = delete;
  dmTaskMessages& operator=(const dmTaskMessages&) = delete;

  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    const int32_t offset = message - kMessageUserBase;
    const int32_t kind = offset % 10, page = offset / 10 + 1;
    if (kind > kMessageKindInform) return false;
    static const char* const kTags[] = {"E:", "W:", "I:"};
    const bool placed =
        info->sender == nullptr &&
        page ==
            (kind == kMessageKindInform ? mInformPage : CMessageAction::GetWindowType(kMessageTargetDefault));
    std::lock_guard lock(mMutex);
    mLines.push_back(std::string(placed ? "" : "misplaced ") + kTags[kind] + MString(info->text).ToUtf8());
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
  bool Has(const std::string& line) const {
    for (const std::string& each : Lines())
      if (each == line) return true;
    return false;
  }
  // The lines from the first that equals the text on (none when absent).
  std::vector<std::string> From(const std::string& first) const {
    const std::vector<std::string> lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == first) return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
    return {};
  }

 private:
  const int32_t mInformPage;
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};
