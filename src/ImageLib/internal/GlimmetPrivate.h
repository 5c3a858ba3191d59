// Private helpers of the image library, kept in one place: the factories'
// validity check, the conversion of UTF-16 paths to the operating system's
// UTF-8 and the process-wide re-entrant lock that serialises every call
// into the imaging kit.
#pragma once

#include <mutex>
#include <string>

namespace glimmet {

// The factories' check: deletes an object whose valid flag is false and
// answers null; otherwise answers the object.
template <typename T>
T* keepIfValid(T* object) {
  if (object && !object->isValid()) {
    delete object;
    return nullptr;
  }
  return object;
}

// UTF-8 form of a zero-terminated UTF-16 text; unpaired surrogates become
// U+FFFD. A null text gives an empty string.
std::string toUtf8(const char16_t* text);

// The kit lock: re-entrant, so adapter operations that call other adapter
// operations nest.
std::recursive_mutex& kitMutex();

class KitLockGuard {
 public:
  KitLockGuard() : m_lock(kitMutex()) {}
  KitLockGuard(const KitLockGuard&) = delete;
  KitLockGuard& operator=(const KitLockGuard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> m_lock;
};

}  // namespace glimmet
