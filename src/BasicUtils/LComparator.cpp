// The byte, 32-bit and pointer comparators of LArray.
#include "LComparator.h"

#include <cstring>

#include "ByteFields.h"

namespace {

template <typename T>
T Load(const void* p) {
  T value;
  // The item storage is raw bytes with no promise of alignment, so the value is copied out instead
  // of being read through a cast pointer.
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
int32_t Order(T a, T b) {
  // Two comparisons instead of a subtraction: INT32_MIN minus 1 would overflow, and a difference
  // of unsigned addresses could not be negative.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int32_t LComparator::Compare(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const {
  return BlockCompare(a, b, sizeA, sizeB);
}

bool LComparator::IsEqualTo(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const {
  // Goes through the virtual Compare, so a comparator that overrides only Compare gets an equality
  // that agrees with it.
  return Compare(a, b, sizeA, sizeB) == 0;
}

// The constant is never 0, so IsEqualToKey answers false until a subclass overrides this.
int32_t LComparator::CompareToKey(const void*, uint32_t, const void*) const { return 1; }

bool LComparator::IsEqualToKey(const void* item, uint32_t size, const void* key) const {
  return CompareToKey(item, size, key) == 0;
}

int32_t LLongComparator::Compare(const void* a, const void* b, uint32_t, uint32_t) const {
  return Order(Load<int32_t>(a), Load<int32_t>(b));
}

bool LLongComparator::IsEqualTo(const void* a, const void* b, uint32_t, uint32_t) const {
  return Load<int32_t>(a) == Load<int32_t>(b);
}

int32_t LPointerComparator::Compare(const void* a, const void* b, uint32_t, uint32_t) const {
  return Order(Load<uintptr_t>(a), Load<uintptr_t>(b));
}

bool LPointerComparator::IsEqualTo(const void* a, const void* b, uint32_t, uint32_t) const {
  return Load<uintptr_t>(a) == Load<uintptr_t>(b);
}
