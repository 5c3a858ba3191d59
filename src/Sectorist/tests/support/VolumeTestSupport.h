// Helpers of the volume structure tests: a writer that keeps what it is
// given in memory and can fail one chosen write, a scoped environment
// variable, and field readers of written sectors.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "File.h"

namespace voltest {

// Keeps every write; the write numbered failAt (from 0) writes nothing.
class MemoryWriter : public MFileUniv {
 public:
  int32_t FWrite(const char* buffer, int32_t count) override {
    if (writes++ == failAt) return 0;
    bytes.append(buffer, static_cast<size_t>(count));
    return count;
  }
  const uint8_t* Sector(int32_t n) const { return reinterpret_cast<const uint8_t*>(bytes.data()) + 2048 * n; }
  int32_t Sectors() const { return static_cast<int32_t>(bytes.size() / 2048); }

  std::string bytes;
  int32_t writes = 0;
  int32_t failAt = -1;
};

// Sets (or clears, with a null value) an environment variable for a
// scope and restores it after; TZ changes are applied with tzset.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
    ::tzset();
  }
  ~ScopedEnv() {
    mOld ? ::setenv(mName.c_str(), mOld->c_str(), 1) : ::unsetenv(mName.c_str());
    ::tzset();
  }

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

inline uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
inline std::string Text(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace voltest
