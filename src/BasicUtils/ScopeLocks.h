// The two scope locks of the library: StGlobalLock holds the process-wide
// re-entrant lock StGlobalLock::sSafe, StSingleLock any lockable object
// (std::mutex, std::recursive_mutex, ...), each from construction to
// destruction, waiting without limit.
//
// The global lock is the one worker threads read the object database
// under, and the engine thread takes it to run the work posted to it. A
// thread that waits for the engine thread while it holds the lock
// therefore waits for ever: CGlobalMutex knows whether the calling thread
// holds it, and StGlobalLock::CheckFreeToWait aborts such a wait before it
// begins.
#pragma once

#include <mutex>

// The recursive mutex of StGlobalLock: lockable as any mutex (with
// std::unique_lock too), counting how deep each thread holds it.
class CGlobalMutex {
 public:
  CGlobalMutex(const CGlobalMutex&) = delete;
  CGlobalMutex& operator=(const CGlobalMutex&) = delete;

  void lock();
  void unlock();
  bool try_lock();
  // The calling thread holds the lock (at any depth).
  bool IsHeldHere() const;
  // The mutex itself, for the object database's posted releases on the
  // engine thread (ZuzSetReaderLock); a hold taken through it is not
  // counted.
  std::recursive_mutex& Native() { return mMutex; }

 private:
  friend class StGlobalLock;
  CGlobalMutex() = default;

  std::recursive_mutex mMutex;
};

class StGlobalLock {
 public:
  StGlobalLock() { sSafe.lock(); }
  ~StGlobalLock() { sSafe.unlock(); }
  StGlobalLock(const StGlobalLock&) = delete;
  StGlobalLock& operator=(const StGlobalLock&) = delete;

  // Before a thread waits for the engine thread (a change posted there and
  // waited for, a question answered there): when the calling thread holds
  // the global lock, prints what was attempted and aborts.
  static void CheckFreeToWait(const char* wait);

  static CGlobalMutex sSafe;
};

class StSingleLock {
 public:
  template <typename Lockable>
  explicit StSingleLock(Lockable& object)
      : mObject(&object), mUnlock([](void* o) { static_cast<Lockable*>(o)->unlock(); }) {
    object.lock();
  }
  ~StSingleLock() { mUnlock(mObject); }
  StSingleLock(const StSingleLock&) = delete;
  StSingleLock& operator=(const StSingleLock&) = delete;

 private:
  void* mObject;
  void (*mUnlock)(void*);
};
