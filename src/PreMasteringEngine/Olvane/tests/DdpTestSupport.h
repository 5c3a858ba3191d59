// Helpers of the premaster record tests: a clock standing still, paths
// as wide text, the blank-filled fields of fixed-width records and files
// of a copy-management list.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Clock.h"
#include "FsList.h"
#include "MString.h"
#include "TextCodec.h"

namespace ddptest {

// A clock standing still at one calendar time (seconds since 1970).
class StillClock : public CClock {
 public:
  explicit StillClock(int64_t seconds) : m_seconds(seconds) {}
  int64_t NowMilliseconds() override { return m_seconds * 1000; }
  int64_t NowSeconds() override { return m_seconds; }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, int64_t,
                 const std::function<bool()>& ready) override {
    return ready();
  }

 private:
  int64_t m_seconds;
};

constexpr int64_t k5February2004Noon = 1075982400;

inline MString Wide(const std::string& text) { return MString(TextCodec::FromUtf8(text)); }
inline std::string Blanks(size_t n) { return std::string(n, ' '); }
// text followed by blanks up to width characters.
inline std::string Pad(const std::string& text, size_t width) { return text + Blanks(width - text.size()); }

// One file of a copy-management list, on 2054-byte sectors.
inline FsListEntry CgmsEntry(const char* path, int32_t start, int32_t count, uint8_t cpm, uint8_t cpSec,
                             uint8_t cgms) {
  FsListEntry entry;
  entry.srcPath = MString::FromUtf8(path);
  entry.startValue = start;
  entry.sectorCount = count;
  entry.blockSize = 2054;
  entry.cgms[0] = cpm;
  entry.cgms[1] = cpSec;
  entry.cgms[2] = cgms;
  return entry;
}

}  // namespace ddptest
