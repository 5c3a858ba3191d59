// Test support: a listener that records what its broadcasters send, each
// message with its parameter, in order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Broadcaster.h"

class BroadcastLog : public LListener {
 public:
  BroadcastLog() = default;
  explicit BroadcastLog(LBroadcaster* from) { from->AddListener(this); }
  ~BroadcastLog() override { LeaveAllBroadcasters(); }

  bool ListenToMessage(int32_t message, void* parameter) override {
    heard.push_back({message, parameter});
    return true;
  }
  // How often the message came.
  int Count(int32_t message) const {
    int count = 0;
    for (const auto& entry : heard) count += entry.first == message ? 1 : 0;
    return count;
  }
  // The parameters the message came with, in order.
  std::vector<void*> ParametersOf(int32_t message) const {
    std::vector<void*> parameters;
    for (const auto& entry : heard)
      if (entry.first == message) parameters.push_back(entry.second);
    return parameters;
  }

  std::vector<std::pair<int32_t, void*>> heard;
};
