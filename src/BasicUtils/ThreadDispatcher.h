// CThreadDispatcher turns requests from worker threads into calls on the
// user-interface thread: registering a task (0x521), cleaning up a finished
// self-deleting task (0x522) and delivering a message to a listener (0x523).
//
// The thread that first asks for the dispatcher (GetThreadDispatcher) is the
// user-interface thread. Calls reach it through an IDispatchLoop that the
// owner of that thread installs: the program hands in its event loop; tests
// and tools use the dispatcher's own CDispatchQueue and pump it themselves.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class LListener;

// The event loop of the user-interface thread.
class IDispatchLoop {
 public:
  virtual ~IDispatchLoop();
  // Any thread: runs the call later on the user-interface thread; calls
  // run in the order they were posted.
  virtual void Post(std::function<void()> call) = 0;
};

// A plain queue of calls, run by whoever pumps it (on the thread that
// stands for the user-interface thread).
class CDispatchQueue : public IDispatchLoop {
 public:
  CDispatchQueue() = default;
  CDispatchQueue(const CDispatchQueue&) = delete;
  CDispatchQueue& operator=(const CDispatchQueue&) = delete;
  ~CDispatchQueue() override;  // drops calls never run

  void Post(std::function<void()> call) override;
  // Runs the calls queued so far (not the ones they post); how many ran.
  int Pump();
  // Pumps until done() holds, waiting for posts in between; done() is
  // asked before the first wait and after every call run. Gives up after
  // bound on the real clock, answering false: a guard against waiting for
  // ever (a test's hang), not a timer.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);
  int GetPendingCount() const;
  // Hands every queued call to another loop, in order.
  void MoveTo(IDispatchLoop& loop);

 private:
  bool RunOne();

  mutable std::mutex mMutex;
  std::condition_variable mPosted;
  std::deque<std::function<void()>> mCalls;
};

// The record of message 0x523.
struct SDispatchedMessage {
  LListener* listener;
  int32_t message;
  void* parameter;
};

class CThreadDispatcher {
 public:
  static constexpr uint32_t kMessageThreadStarted = 0x521;
  static constexpr uint32_t kMessageThreadFinished = 0x522;
  static constexpr uint32_t kMessageBroadcast = 0x523;

  CThreadDispatcher(const CThreadDispatcher&) = delete;
  CThreadDispatcher& operator=(const CThreadDispatcher&) = delete;
  ~CThreadDispatcher();

  // The dispatcher, created on first use; the calling thread becomes the
  // user-interface thread.
  static CThreadDispatcher* GetThreadDispatcher();
  // The dispatcher when there is one, else null (never creates it).
  static CThreadDispatcher* PeekThreadDispatcher();
  // On the user-interface thread at shut-down: runs what the own queue
  // still holds, then deletes the dispatcher.
  static void DeleteAll();

  const char16_t* GetTitle() const { return u"Tasks"; }
  // Installs the loop of the user-interface thread (null: the own queue);
  // calls already queued move to it.
  void SetLoop(IDispatchLoop* loop);
  CDispatchQueue& GetQueue() { return mQueue; }

  // True on the user-interface thread: the dispatcher's thread when there
  // is a dispatcher, else the thread that loaded the library.
  static bool IsInterfaceThread();
  // True when a dispatcher exists and the caller is not on its thread.
  static bool NeedsMarshalling();

  // Any thread: queues a call to the user-interface thread; false when
  // there is no dispatcher (the call is dropped).
  static bool PostCall(std::function<void()> call);
  // Any thread: queues a message of the table below.
  static bool PostMessage(uint32_t message, uintptr_t first, intptr_t second);
  // The message table, on the user-interface thread; 0.
  static long HandleMessage(uint32_t message, uintptr_t first, intptr_t second);

  // 0x521: registers the task (a CQuillmarkThread*).
  static long OnThreadStarted(uintptr_t ignored, intptr_t task);
  // 0x522: CleanUp of the task, with PostPlay unless first is 1 (a task
  // aborted before it started).
  static long OnThreadFinished(uintptr_t skipPostPlay, intptr_t task);
  // 0x523: the record's listener (when not null) hears the message.
  static long OnBroadcastMessage(uintptr_t ignored, intptr_t record);

 private:
  CThreadDispatcher();

  CDispatchQueue mQueue;
  IDispatchLoop* mLoop = &mQueue;
};
