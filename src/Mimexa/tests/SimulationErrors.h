// A listener for the player tests: collects the errors sent to the
// Simulation page, from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "MString.h"
#include "MessageAction.h"
#include "MessageIds.h"

class SimulationErrors : public LListener {
 public:
  SimulationErrors() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~SimulationErrors() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != UserMessageId(kMessageTargetSimulation, kMessageKindError)) return false;
    std::lock_guard lock(mutex);
    texts.push_back(MString(static_cast<const SMessageActionInfo*>(parameter)->text).ToUtf8());
    return false;
  }
  std::vector<std::string> Texts() {
    std::lock_guard lock(mutex);
    return texts;
  }

 private:
  std::mutex mutex;
  std::vector<std::string> texts;
};
