// A listener for the player tests: records every message it hears, with
// the thread it came on, and counts them by id.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Broadcaster.h"

class MessageCounter : public LListener {
 public:
  ~MessageCounter() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    std::lock_guard lock(mutex);
    heard.push_back({message, parameter});
    threads.push_back(std::this_thread::get_id());
    return true;
  }
  int Count(int32_t message) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& h : heard) n += h.first == message ? 1 : 0;
    return n;
  }
  std::mutex mutex;
  std::vector<std::pair<int32_t, void*>> heard;
  std::vector<std::thread::id> threads;
};
