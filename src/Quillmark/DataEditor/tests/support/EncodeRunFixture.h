// What the encoding runs' tests share: the sub-picture fixture with the
// test's thread as the user-interface thread (a task's end is served from
// the dispatcher's queue), user messages captured from any thread, and the
// encoding notifications an asset sent.
#pragma once

#include "SubPicScriptFixture.h"
#include "dmTaskScope.h"

#include "OStill.h"

#include "BoundedWait.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <initializer_list>
#include <string>
#include <vector>

// User messages from any thread (dmTaskMessages), information expected
// on the "Build" page unless told.
class EncodeRunMessages : public dmTaskMessages {
 public:
  explicit EncodeRunMessages(int32_t informPage = kMessageTargetBuild) : dmTaskMessages(informPage) {}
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
