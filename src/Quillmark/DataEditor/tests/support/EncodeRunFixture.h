// What the encoding runs' tests share: the sub-picture fixture with the
// test's thread as the user-interface thread (a task's end is served from
// the dispatcher's queue), user messages captured from any thread, and the
// encoding notifications an asset sent.
#pragma once

#include "SubPicScriptFixture.h"

#include "OStill.h"

#include "BoundedWait.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// User messages from any thread: "E:", "W:" or "I:" and the text, with
// the page and the sender checked as they come (no sender; errors on the
// default page, information on the page given, the "Build" page unless
// told); "misplaced " comes first otherwise.
class EncodeRunMessages : public LListener {
 public:
  explicit EncodeRunMessages(int32_t informPage = kMessageTargetBuild) : mInformPage(informPage) {
    CMessageAction::GetMessageAction()->AddListener(this);
  }
  ~EncodeRunMessages() override { LeaveAllBroadcasters(); }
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
  // The lines that begin with one of the prefixes.
  std::vector<std::string> Starting(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& line : Lines())
      for (const std::string& prefix : prefixes)
        if (line.rfind(prefix, 0) == 0) {
          kept.push_back(line);
          break;
        }
    return kept;
  }

 private:
  const int32_t mInformPage;
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

// The encoding notifications an asset sent, in order (the Is Encoded
// member's own notification left out).
class EncodeRunNotifications : public LResponder {
 public:
  explicit EncodeRunNotifications(LNotifier* notifier) { notifier->AddResponder(this); }
  ~EncodeRunNotifications() override { LeaveAllBroadcasters(); }
  bool Respond(int32_t message, LNotifier*, int32_t, intptr_t) override {
    if (message == kSubPicEncodeBegin || message == kSubPicEncodeEnd || message == kSubPicEncodeFailed ||
        message == kStillEncodeBegin || message == kStillEncodeEnd)
      sent.push_back(message);
    return true;
  }
  std::vector<int32_t> sent;
};

class EncodeRunFixture : public SpsFixture {
 protected:
  void SetUp() override {
    SpsFixture::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
  }
  void TearDown() override {
    SpsFixture::TearDown();
    CThreadDispatcher::DeleteAll();
  }
  // Serves the queue until no task of the type is registered.
  static void ServeUntilNoTask(int32_t type) {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [type] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(type) == 0; },
        "the tasks' end");
  }
  EncodeRunMessages page;
};
