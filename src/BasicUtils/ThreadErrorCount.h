// CThreadErrorCount: counts the error messages (CMessageAction::Error, to
// any page) that the constructing thread sends while the counter lives;
// warnings, other messages and other threads' errors are not counted. A
// check that must fail when any rule it runs reported an error, whatever
// each rule answered, keeps one for its run.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "Broadcaster.h"

class CThreadErrorCount : public LListener {
 public:
  CThreadErrorCount();
  ~CThreadErrorCount() override;
  CThreadErrorCount(const CThreadErrorCount&) = delete;
  CThreadErrorCount& operator=(const CThreadErrorCount&) = delete;

  bool ListenToMessage(int32_t message, void* parameter) override;
  int32_t Errors() const { return mErrors.load(); }

 private:
  const std::thread::id mThread = std::this_thread::get_id();
  std::atomic<int32_t> mErrors{0};
};
