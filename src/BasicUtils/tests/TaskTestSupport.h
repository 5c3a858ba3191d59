// Helpers of the task tests: an event log that tags events made off the
// test's main thread (which stands for the user-interface thread), a task
// that logs its hooks, and a listener that logs task messages.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Broadcaster.h"
#include "QuillmarkThread.h"

namespace tasks {

class EventLog {
 public:
  // Events made on another thread than the log's creator end in "@w".
  void Add(const std::string& event) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::this_thread::get_id() == mInterface ? event : event + "@w");
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mMutex);
    return mEvents;
  }
  bool Has(const std::string& event) const {
    std::lock_guard lock(mMutex);
    for (const auto& e : mEvents) {
      if (e == event) return true;
    }
    return false;
  }
  void Clear() {
    std::lock_guard lock(mMutex);
    mEvents.clear();
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mEvents;
  std::thread::id mInterface = std::this_thread::get_id();
};

// A task that logs its hooks under its name.
class CLoggedTask : public CQuillmarkThread {
 public:
  CLoggedTask(EventLog& log, std::string name, bool autoDelete = true)
      : CQuillmarkThread(autoDelete), mLog(log), mName(std::move(name)) {}
  ~CLoggedTask() override { Log("deleted"); }

  CLoggedTask& Worker(bool on = true) {
    mWorker = on;
    return *this;
  }
  CLoggedTask& SingleRun(bool on = true) {
    mSingleRun = on;
    return *this;
  }
  CLoggedTask& Type(int32_t type) {
    mThreadType = type;
    return *this;
  }
  CLoggedTask& Visible(bool on) {
    mVisible = on;
    return *this;
  }
  CLoggedTask& Controllable(bool on) {
    mControllable = on;
    return *this;
  }
  using CQuillmarkThread::CheckPause;
  using CQuillmarkThread::RequestStop;

  bool prePlay = true;
  bool shouldStart = true;
  bool acceptKill = true;
  std::function<void()> body;
  CQuillmarkThread** passedTo = nullptr;  // where PassInformation's task goes

  bool PrePlay() override {
    Log("PrePlay");
    return prePlay;
  }
  bool ShouldStart() override { return shouldStart && CQuillmarkThread::ShouldStart(); }
  void RunSelf() override {
    Log("RunSelf");
    if (body) body();
  }
  void PostPlay() override { Log("PostPlay"); }
  void PassInformation(CQuillmarkThread* next) override {
    if (passedTo) *passedTo = next;
    Log(next ? "Pass" : "Pass(null)");
  }
  bool KillSelf() override {
    Log("KillSelf");
    return acceptKill && RequestStop();
  }

 private:
  void Log(const std::string& event) { mLog.Add(mName.empty() ? event : mName + ":" + event); }

  EventLog& mLog;
  std::string mName;
};

// Another class, for the single-run rule.
class COtherTask : public CLoggedTask {
 public:
  using CLoggedTask::CLoggedTask;
};

// Logs task messages as "<prefix><id>", and can act on them.
class MessageWatcher : public LListener {
 public:
  MessageWatcher(EventLog& log, std::string prefix = "") : mLog(log), mPrefix(std::move(prefix)) {}
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageBroadcasterDied || message == kMessageTaskStatus) return false;
    mLog.Add(mPrefix + std::to_string(message));
    if (action) action(message, parameter);
    return true;
  }
  std::function<void(int32_t, void*)> action;

 private:
  EventLog& mLog;
  std::string mPrefix;
};

}  // namespace tasks
