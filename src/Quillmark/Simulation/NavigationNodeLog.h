// CNavigationNodeLog: what a navigation node of the current position was
// asked to do. The nodes call one another directly (their operations are
// not virtual), so a test cannot stand a double in for one node to watch
// the calls another makes; instead each node keeps the last calls of its
// operations (name and changed flag, oldest first, the last kCapacity
// kept so a long simulation holds a fixed amount) and counts the
// forwarding requests (play, pause, stop, condition change) that reached
// it from the node above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CNavigationNodeLog {
 public:
  static constexpr size_t kCapacity = 64;

  struct SCall {
    const char* operation;  // a literal: the operation's name
    int32_t changed;        // its changed flag, 0 for an operation without one
  };
  struct SForwarded {
    int32_t play = 0;
    int32_t pause = 0;
    int32_t stop = 0;
    int32_t condition = 0;
    int32_t Total() const { return play + pause + stop + condition; }
  };

  const std::deque<SCall>& GetCalls() const { return mCalls; }
  // The names of the calls kept, oldest first.
  std::vector<std::string> GetCallNames() const {
    std::vector<std::string> names;
    for (const SCall& call : mCalls) names.emplace_back(call.operation);
    return names;
  }
  const SForwarded& GetForwarded() const { return mForwarded; }

 protected:
  void LogCall(const char* operation, int32_t changed = 0) {
    if (mCalls.size() == kCapacity) mCalls.pop_front();
    mCalls.push_back({operation, changed});
  }
  SForwarded& Forwarded() { return mForwarded; }

 private:
  std::deque<SCall> mCalls;
  SForwarded mForwarded;
};
