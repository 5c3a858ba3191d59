// Handle: a growable block of bytes whose capacity moves in 256-byte steps
// (the item storage of LArray lives in one); scope guards that own a
// temporary block for the length of a scope; UMemUtils' block copy and
// fill. Neither handles nor guards are copied.
#pragma once

#include <cstdint>

#include "MString.h"

class Handle {
 public:
  Handle() = default;
  // Size n; the capacity is GetAllocSize(n); contents not set by the caller
  // are zero.
  explicit Handle(uint32_t n);
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  virtual ~Handle();

  // Growing or shrinking within the same 256-byte step keeps the block in
  // place; crossing a step moves it and keeps min(old size, new capacity)
  // bytes.
  virtual void Resize(uint32_t n);
  virtual uint8_t* Lock() { return mBlock; }
  virtual void Unlock() {}
  virtual uint8_t* GetPtr() { return mBlock; }

  uint32_t GetSize() const { return mSize; }
  uint32_t GetCapacity() const { return mCapacity; }
  // The next multiple of 256 strictly above n (0 when that wraps).
  static uint32_t GetAllocSize(uint32_t n) { return (n / 256 + 1) * 256; }

 private:
  uint32_t mSize = 0;
  uint32_t mCapacity = 0;
  uint8_t* mBlock = nullptr;
};

// Guards owning a new Handle of the given size; the flags have no effect.
class StHandleBlock {
 public:
  explicit StHandleBlock(uint32_t size, bool = true, bool = false) : mHandle(new Handle(size)) {}
  StHandleBlock(const StHandleBlock&) = delete;
  StHandleBlock& operator=(const StHandleBlock&) = delete;
  ~StHandleBlock() { delete mHandle; }
  operator Handle*() const { return mHandle; }

 private:
  Handle* mHandle;
};

class StClearHandleBlock : public StHandleBlock {
 public:
  explicit StClearHandleBlock(uint32_t size, bool = true) : StHandleBlock(size) {}
};

class StTempHandle : public StHandleBlock {
 public:
  explicit StTempHandle(uint32_t size, bool = true) : StHandleBlock(size) {}
};

// Guards owning size bytes of zero-filled memory; null when the memory
// cannot be had. The flag has no effect.
class StPointerBlock {
 public:
  explicit StPointerBlock(uint32_t size, bool = true);
  StPointerBlock(const StPointerBlock&) = delete;
  StPointerBlock& operator=(const StPointerBlock&) = delete;
  ~StPointerBlock();
  operator uint8_t*() const { return mPointer; }

 private:
  uint8_t* mPointer;
};

class StClearPointerBlock : public StPointerBlock {
 public:
  explicit StClearPointerBlock(uint32_t size, bool = true) : StPointerBlock(size) {}
};

// Guards that do nothing here.
class StHandleLocker {
 public:
  explicit StHandleLocker(Handle*) {}
};

class StMemoryState {
 public:
  explicit StMemoryState(const char16_t* = nullptr) {}
};

class UMemUtils {
 public:
  // Copies count bytes (nothing when count < 1); overlapping ranges give
  // the result of a copy through a separate buffer.
  static void memcpy(void* destination, const void* source, int64_t count);
  // Writes the byte value count times; returns the destination.
  static void* memset(void* destination, int value, int64_t count);
};
