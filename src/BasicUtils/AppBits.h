// CAppBits: a cursor that reads and writes bit fields most significant bit
// first over a caller's byte buffer (never owned); CAppBytes: a byte cursor
// of the same shape. Stream and record formats are read and written
// byte-exactly through them.
//
// Reads return the field exactly for every width up to 32 bits at any bit
// offset. Bits at or beyond the buffer's length read as 0 and writes there
// are dropped; either sets the overrun flag (HasOverrun), which stays set
// until SetBuf or ClearOverrun. The cursor still moves past such a field.
#pragma once

#include <cstdint>

// The mode of CAppBits::GetBits: 0 peeks (the cursor stays), 1 consumes.
enum cbits_get_t : int { CBITS_SHOW = 0, CBITS_GET = 1 };
// The mode of CAppBytes::GetBytes, with the same two values.
enum cbytes_get_t : int { CBYTES_SHOW = 0, CBYTES_GET = 1 };

class CAppBits {
 public:
  CAppBits() = default;
  CAppBits(uint8_t* buffer, int32_t length) { SetBuf(buffer, length); }

  // Starts over at bit 0 of byte 0 of the given buffer.
  void SetBuf(uint8_t* buffer, int32_t length);

  bool IsByteAlligned() const { return mBitPosition == 0; }
  bool IsEOB() const { return mBytePosition >= mLength; }
  int32_t GetBytePosition() const { return mBytePosition; }
  // Bits already used in the current byte, 0..7, counted from its top.
  int32_t GetBitPosition() const { return mBitPosition; }
  bool HasOverrun() const { return mOverrun; }
  void ClearOverrun() { mOverrun = false; }

  // The next n bits as an unsigned number; the cursor stays.
  uint32_t ShowBits(int n) { return Read(n, false); }
  // The next n bits; with mode 1 the cursor moves past them.
  uint32_t GetBits(int n, int mode) { return Read(n, mode == CBITS_GET); }
  void FlushBits(int n);
  // Writes the low n bits of value at the cursor, most significant first,
  // and moves past them. A byte that writing enters at its first bit is
  // cleared first; a byte already partly written keeps its earlier bits.
  // The value must fit in n bits: higher bits are not masked off and land
  // in the bits before the field. Returns 0.
  int PutBits(uint32_t value, int n);
  // Place the cursor at an absolute bit offset from the start of the
  // buffer, then read (consuming) or write n bits.
  uint32_t GetBitsAt(int64_t bitOffset, int n);
  int PutBitsAt(int64_t bitOffset, uint32_t value, int n);

  // Row n, column b: the high and low byte of the 16-bit mask of n one-bits
  // that starts b bits below the top.
  static uint8_t sFirstByteMasks[9][8];
  static uint8_t sSecondByteMasks[9][8];
  static bool sByteMasksInitialized;
  static bool InitializeByteMasks();

 protected:
  uint32_t FastGetBits(int n, int mode) { return GetBits(n, mode); }

 private:
  uint32_t Read(int n, bool consume);
  bool SetCursor(int64_t bitOffset);
  int64_t BitCursor() const { return int64_t{mBytePosition} * 8 + mBitPosition; }

  uint8_t* mBuffer = nullptr;
  int32_t mBitPosition = 0;
  int32_t mBytePosition = 0;
  int32_t mLength = 0;
  bool mOverrun = false;
};

class CAppBytes {
 public:
  CAppBytes() = default;
  CAppBytes(uint8_t* buffer, int32_t length) { SetBuf(buffer, length); }
  void SetBuf(uint8_t* buffer, int32_t length);

  bool IsEOB() const { return mPosition >= mLength; }
  bool HasOverrun() const { return mOverrun; }
  void FlushBytes(int n);
  uint32_t ShowBytes(int n) { return GetBytes(n, CBYTES_SHOW); }
  // n of 1 to 4: the n bytes at the position, the first one most
  // significant (bytes beyond the length read as 0); with mode 1 the
  // position moves past them. Any other n returns n and leaves the position.
  uint32_t GetBytes(int n, int mode);
  // Writes nothing.
  int PutBytes(uint32_t, int) { return 0; }

 private:
  uint8_t* mBuffer = nullptr;
  int32_t mPosition = 0;
  int32_t mLength = 0;
  bool mOverrun = false;
};
