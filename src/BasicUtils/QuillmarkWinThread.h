// CQuillmarkWinThread: a thread with a message queue (the simulation
// engine's playback threads derive from it). Messages (an id and two
// parameters) posted from any thread are handled on the thread, in order,
// by OnThreadMessage. Quit posts 0x4C3 to the thread itself, whose handler
// ends the loop; once quitting, SelfMessage drops what it is given.
//
// While the queue is empty the loop fires the thread's own timers (on the
// clock in use, CClock::Get()) and runs idle passes: OnIdle is called
// again, kIdlePaceMs later or as soon as a message comes, for as long as
// it answers true, so a busy thread does not spin a core. A thread set to
// delete itself deletes its object once ExitInstance has returned.
//
// CQuillmarkUIThread begins such a thread from a creation function (the
// thread's "class") and owns it.
#pragma once

#include <cstdint>

struct SWinThreadQueue;

class CQuillmarkWinThread {
 public:
  static constexpr uint32_t kMessageQuit = 0x4C3;
  // Milliseconds between two idle passes that asked for more.
  static constexpr int32_t kIdlePaceMs = 10;

  // Creation function of a thread class, such as &CQuillmarkWinThread::CreateObject.
  using CreateFunction = CQuillmarkWinThread* (*)();
  static CQuillmarkWinThread* CreateObject();

  CQuillmarkWinThread(const CQuillmarkWinThread&) = delete;
  CQuillmarkWinThread& operator=(const CQuillmarkWinThread&) = delete;
  // Quits the loop and waits for the thread (unless called on it).
  virtual ~CQuillmarkWinThread();

  // Begins the thread: InitInstance, then (when it returns true) the
  // message loop, then ExitInstance. False when it was begun already.
  bool CreateThread();
  // Any thread: queues a message; false once the loop has ended.
  bool PostThreadMessage(uint32_t message, uintptr_t first, intptr_t second);
  // Posts to its own thread unless quitting (then the message is dropped).
  bool SelfMessage(uint32_t message, uintptr_t first, intptr_t second);
  // Sets quitting and posts 0x4C3 to the thread itself.
  void Quit();
  bool IsQuitting() const;
  // Waits until the thread has ended (not on the thread itself); its exit
  // code.
  int WaitForEnd();
  uint64_t GetThreadId() const;
  // Before CreateThread: the thread deletes this object when it ends, so
  // no one may touch it after Quit (nor call WaitForEnd).
  void SetAutoDelete(bool autoDelete);

  // Quits the loop and waits for the thread (unless called on it, which
  // lets it run to its end alone); nothing when it is not running. A
  // subclass whose handlers use its own members calls this first in its
  // destructor: by the time the base destructor runs, those members and
  // the subclass's overrides are gone while the thread may still be in
  // them.
  void EndThread();

  // On the thread itself: starts a timer falling due intervalMs from now
  // (and every intervalMs when periodic), delivered to OnTimer by the
  // thread's loop. Its id, never 0; 0 when called from another thread.
  uint32_t SetTimer(int32_t intervalMs, bool periodic = true);
  // On the thread itself: stops a timer; false when none such runs.
  bool KillTimer(uint32_t timerId);

 protected:
  CQuillmarkWinThread();

  virtual bool InitInstance();
  // The thread's exit code: the one the loop ended with.
  virtual int ExitInstance();
  // Idle work between messages; 0 (false): none.
  virtual bool OnIdle(long count);
  // The message map: the base handles 0x4C3 with OnQuit.
  virtual void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second);
  // A timer of SetTimer fell due (a one-shot one has ended already).
  virtual void OnTimer(uint32_t timerId);
  // Ends the loop with exit code 0.
  virtual void OnQuit(uintptr_t first, intptr_t second);
  // Ends the loop after the messages already queued.
  void PostQuitMessage(int exitCode);
  int GetLoopExitCode() const;

 private:
  void Run();
  bool IsOnThread() const;

  SWinThreadQueue* mQueue;
};

class CQuillmarkUIThread {
 public:
  CQuillmarkUIThread() = default;
  CQuillmarkUIThread(const CQuillmarkUIThread&) = delete;
  CQuillmarkUIThread& operator=(const CQuillmarkUIThread&) = delete;
  // Quits the thread, waits for it and deletes it.
  virtual ~CQuillmarkUIThread();

  // Creates a thread object of that class, begins it and keeps it (a
  // thread begun earlier is ended first). Null when it cannot begin.
  virtual CQuillmarkWinThread* BeginUIThread(CQuillmarkWinThread::CreateFunction create);
  CQuillmarkWinThread* GetThread() const { return mThread; }

 private:
  void End();

  CQuillmarkWinThread* mThread = nullptr;
};
