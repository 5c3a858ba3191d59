// Path conversion and the kit lock.
#include "GlimmetPrivate.h"

#include "lowlevel/Utf.h"

#include <cstdint>

namespace glimmet {

std::string toUtf8(const char16_t* text) { return lowlevel::Utf16ToUtf8(text); }

std::recursive_mutex& kitMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace glimmet
