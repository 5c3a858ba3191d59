// The two scope locks of the library: StGlobalLock holds the process-wide
// re-entrant lock StGlobalLock::sSafe, StSingleLock any lockable object
// (std::mutex, std::recursive_mutex, ...), each from construction to
// destruction, waiting without limit.
#pragma once

#include <mutex>

class StGlobalLock {
 public:
  StGlobalLock() { sSafe.lock(); }
  ~StGlobalLock() { sSafe.unlock(); }
  StGlobalLock(const StGlobalLock&) = delete;
  StGlobalLock& operator=(const StGlobalLock&) = delete;

  static std::recursive_mutex sSafe;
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
