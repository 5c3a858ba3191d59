// The heap's room for a layout run: advised for huge pages and kept while
// the run lasts, given back after it; nothing for a small run.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "HeapReserve.h"

namespace {

// The bytes of the process's mappings advised for huge pages ("hg").
size_t HugeAdvisedBytes() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  size_t size = 0;
  size_t advised = 0;
  while (std::getline(smaps, line)) {
    if (line.rfind("Size:", 0) == 0) {
      std::istringstream(line.substr(5)) >> size;
    } else if (line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) {
      advised += size * 1024;
    }
  }
  return advised;
}

// The checks in a process of their own, whose heap no other test has
// used: 0 when they hold, else the number of the first that failed.
int RoomChecks() {
  const bool advising = static_cast<bool>(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"));
  const size_t heapBefore = mallinfo2().arena;
  const size_t advisedBefore = HugeAdvisedBytes();
  {
    const HeapReserve room(size_t{12} << 20);
    // Whole huge pages of the room are advised, and the freed room stays
    // on the heap for the run's objects.
    if (advising && HugeAdvisedBytes() < advisedBefore + (size_t{8} << 20)) return 1;
    if (mallinfo2().arena < heapBefore + (size_t{12} << 20)) return 2;
    void* volatile object = std::malloc(1000);
    std::free(object);
    if (mallinfo2().arena < heapBefore + (size_t{12} << 20)) return 3;
  }
  if (mallinfo2().arena >= heapBefore + (size_t{2} << 20)) return 4;
  // A small run reserves nothing.
  const HeapReserve room(size_t{1} << 20);
  if (mallinfo2().arena >= heapBefore + (size_t{2} << 20)) return 5;
  return 0;
}

TEST(HeapReserve, RoomIsAdvisedKeptAndGivenBack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator has no heap of the C library's";
#endif
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(std::exit(RoomChecks()), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
