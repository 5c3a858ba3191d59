// HeapReserve: see HeapReserve.h.
#include "HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Blocks above the allocator's largest mapping threshold are mapped on
// their own, never taken from the heap.
constexpr size_t kLargest = size_t{30} << 20;
// The allocator's thresholds before and after a run (its defaults).
constexpr int kDefaultThreshold = 128 * 1024;

}  // namespace

HeapReserve::HeapReserve(size_t bytes) {
  bytes = std::min(bytes, kLargest);
  if (bytes < 2 * kHugePage) return;
  mActive = true;
  // The block comes from the heap, and the heap keeps it once it is free.
  ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + kHugePage));
  void* block = std::malloc(bytes);
  if (block) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (at + bytes) & ~(kHugePage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
  }
  ::mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
}

HeapReserve::~HeapReserve() {
  if (!mActive) return;
  ::mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
  // Freeing a block of this size beside the heap's top trims the top
  // (malloc_trim would also walk every free chunk of the heap and give
  // back its pages one call at a time).
  // (The volatile keeps the compiler from leaving out the pair.)
  void* volatile block = std::malloc(kDefaultThreshold / 2);
  std::free(block);
}
