// Bit and byte cursors over a caller's buffer.
#include "AppBits.h"

#include <algorithm>
#include <climits>

uint8_t CAppBits::sFirstByteMasks[9][8];
uint8_t CAppBits::sSecondByteMasks[9][8];
bool CAppBits::sByteMasksInitialized = CAppBits::InitializeByteMasks();

bool CAppBits::InitializeByteMasks() {
  for (int n = 0; n <= 8; ++n) {
    for (int b = 0; b < 8; ++b) {
      const unsigned mask = n == 0 ? 0u : (((0xFFFFu << (16 - n)) & 0xFFFFu) >> b);
      sFirstByteMasks[n][b] = static_cast<uint8_t>(mask >> 8);
      sSecondByteMasks[n][b] = static_cast<uint8_t>(mask & 0xFF);
    }
  }
  return true;
}

void CAppBits::SetBuf(uint8_t* buffer, int32_t length) {
  mBuffer = buffer;
  mLength = buffer ? std::max(length, 0) : 0;
  mBitPosition = 0;
  mBytePosition = 0;
  mOverrun = false;
}

bool CAppBits::SetCursor(int64_t bitOffset) {
  // Positions stay within what the 32-bit byte index can name.
  const int64_t limit = int64_t{INT32_MAX} * 8;
  if (bitOffset < 0 || bitOffset > limit) {
    mOverrun = true;
    bitOffset = bitOffset < 0 ? 0 : limit;
    mBytePosition = static_cast<int32_t>(bitOffset / 8);
    mBitPosition = 0;
    return false;
  }
  mBytePosition = static_cast<int32_t>(bitOffset / 8);
  mBitPosition = static_cast<int32_t>(bitOffset % 8);
  return true;
}

void CAppBits::FlushBits(int n) {
  if (n > 0) SetCursor(BitCursor() + n);
}

uint32_t CAppBits::Read(int n, bool consume) {
  if (n <= 0) return 0;
  const int64_t start = BitCursor();
  const int64_t end = start + n;
  if (end > int64_t{mLength} * 8) mOverrun = true;
  // Only the last 32 bits of a wider field fit the result.
  const int64_t from = n > 32 ? end - 32 : start;
  const int width = n > 32 ? 32 : n;
  const int64_t firstByte = from / 8;
  const int lead = static_cast<int>(from % 8);
  const int bytes = (lead + width + 7) / 8;  // at most 5
  uint64_t value = 0;
  for (int k = 0; k < bytes; ++k) {
    const int64_t i = firstByte + k;
    value = (value << 8) | (i < mLength ? mBuffer[i] : 0u);
  }
  value >>= bytes * 8 - lead - width;
  value &= (uint64_t{1} << width) - 1;
  if (consume) SetCursor(end);
  return static_cast<uint32_t>(value);
}

int CAppBits::PutBits(uint32_t value, int n) {
  if (n <= 0) return 0;
  const int64_t end = BitCursor() + n;
  const uint64_t v = value;
  int64_t i = mBytePosition;
  int r = 8 - mBitPosition;  // bits left in the current byte
  int64_t remaining = n;
  while (remaining > 0) {
    if (i >= mLength) {
      mOverrun = true;
      break;
    }
    uint8_t& byte = mBuffer[i];
    if (r == 8) byte = 0;  // a byte entered at its first bit
    if (remaining >= r) {
      const int64_t shift = remaining - r;
      byte |= static_cast<uint8_t>(shift >= 64 ? 0 : v >> shift);
      remaining -= r;
      ++i;
      r = 8;
    } else {
      byte |= static_cast<uint8_t>(v << (r - remaining));
      remaining = 0;
    }
  }
  SetCursor(end);
  return 0;
}

uint32_t CAppBits::GetBitsAt(int64_t bitOffset, int n) {
  if (!SetCursor(bitOffset)) return 0;
  return Read(n, true);
}

int CAppBits::PutBitsAt(int64_t bitOffset, uint32_t value, int n) {
  if (!SetCursor(bitOffset)) return 0;
  return PutBits(value, n);
}

void CAppBytes::SetBuf(uint8_t* buffer, int32_t length) {
  mBuffer = buffer;
  mLength = buffer ? std::max(length, 0) : 0;
  mPosition = 0;
  mOverrun = false;
}

void CAppBytes::FlushBytes(int n) {
  mPosition = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mPosition} + n, 0, INT32_MAX));
}

uint32_t CAppBytes::GetBytes(int n, int mode) {
  if (n < 1 || n > 4) return static_cast<uint32_t>(n);
  uint32_t value = 0;
  for (int k = 0; k < n; ++k) {
    const int64_t i = int64_t{mPosition} + k;
    if (i >= mLength) mOverrun = true;
    value = (value << 8) | (i < mLength ? mBuffer[i] : 0u);
  }
  if (mode == CBYTES_GET) FlushBytes(n);
  return value;
}
