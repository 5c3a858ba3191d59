// Handle's growable block, the pointer guards and the block utilities.
#include "Handle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Holds raw bytes in zero-filled blocks that are replaced only when the size crosses a 256-byte
// step, so a pointer from Lock or GetPtr goes stale at such a Resize.
Handle::Handle(uint32_t n) { Resize(n); }

Handle::~Handle() {
  delete[] mBlock;
  mBlock = nullptr;
  mSize = mCapacity = 0;
}

void Handle::Resize(uint32_t n) {
  const uint32_t oldSize = mSize;
  mSize = n;
  const uint32_t capacity = GetAllocSize(n);
  // Going from 10 to 255 stays at capacity 256; 256 already needs 512.
  if (capacity == mCapacity && mBlock) return;
  // From 4294967040 up, the 32-bit arithmetic in GetAllocSize wraps to 0.
  if (capacity == 0) {  // the size is beyond what a block can hold
    delete[] mBlock;
    mBlock = nullptr;
    mCapacity = 0;
    return;
  }
  uint8_t* block = new uint8_t[capacity]();
  if (mBlock) {
    // Growing from 10 to 300 copies 10 bytes and leaves the rest zero.
    UMemUtils::memcpy(block, mBlock, std::min(oldSize, capacity));
    delete[] mBlock;
  }
  mBlock = block;
  mCapacity = capacity;
}

StPointerBlock::StPointerBlock(uint32_t size, bool)
    : mPointer(static_cast<uint8_t*>(std::calloc(size ? size : 1, 1))) {}

StPointerBlock::~StPointerBlock() { std::free(mPointer); }

void UMemUtils::memcpy(void* destination, const void* source, int64_t count) {
  if (count < 1 || !destination || !source) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

void* UMemUtils::memset(void* destination, int value, int64_t count) {
  if (count >= 1 && destination) std::memset(destination, value & 0xFF, static_cast<size_t>(count));
  return destination;
}
