// Byte-order fields, byte swapping, block comparison and decimal text.
#include "ByteFields.h"

#include "lowlevel/ByteOrder.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Converts numbers between memory and stored byte orders, compares blocks, and turns 64-bit
// numbers into decimal text and back. The Get and Set functions name a fixed byte order and
// tolerate null, while the UByteSwapper functions reverse whatever order the bytes have. Most
// typed swaps end in Reverse, and the pointer forms copy through a local value first.
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

template <typename T>
void Reverse(T* value) {
  uint8_t* b = reinterpret_cast<uint8_t*>(value);
  std::reverse(b, b + sizeof(T));
}

}  // namespace

int32_t GetLong(const void* p) { return p ? static_cast<int32_t>(lowlevel::LoadBE32(p)) : 0; }
void SetLong(void* p, int32_t value) {
  if (p) lowlevel::StoreBE32(p, static_cast<uint32_t>(value));
}
// Sign-extends when widened: the bytes FF FE give -2, where GetInt16 gives 65534.
int16_t GetShort(const void* p) { return p ? static_cast<int16_t>(lowlevel::LoadBE16(p)) : 0; }
void SetShort(void* p, int16_t value) {
  if (p) lowlevel::StoreBE16(p, static_cast<uint16_t>(value));
}
int32_t GetInt32(const void* p) { return GetLong(p); }
int32_t GetMB32(const void* p) { return GetLong(p); }
void SetInt32(void* p, uint32_t value) {
  if (p) lowlevel::StoreBE32(p, value);
}
void SetMB32(void* p, uint32_t value) { SetInt32(p, value); }
int32_t GetInt16(const void* p) { return p ? static_cast<int32_t>(lowlevel::LoadBE16(p)) : 0; }
int32_t GetMB16(const void* p) { return GetInt16(p); }
void SetInt16(void* p, uint32_t value) {
  if (p) lowlevel::StoreBE16(p, static_cast<uint16_t>(value));
}
void SetMB16(void* p, uint32_t value) { SetInt16(p, value); }
int32_t GetLB32(const void* p) { return p ? static_cast<int32_t>(lowlevel::LoadLE32(p)) : 0; }
void SetLB32(void* p, uint32_t value) {
  if (p) lowlevel::StoreLE32(p, value);
}
int32_t GetLB16(const void* p) { return p ? static_cast<int32_t>(lowlevel::LoadLE16(p)) : 0; }
void SetLB16(void* p, uint32_t value) {
  if (p) lowlevel::StoreLE16(p, static_cast<uint16_t>(value));
}

void UByteSwapper::Swap(int16_t* value) { Reverse(value); }
void UByteSwapper::Swap(uint16_t* value) { Reverse(value); }
void UByteSwapper::Swap(int32_t* value) { Reverse(value); }
void UByteSwapper::Swap(uint32_t* value) { Reverse(value); }
void UByteSwapper::Swap(float* value) { Reverse(value); }
void UByteSwapper::Swap(double* value) { Reverse(value); }
// Only the 10 value bytes are reversed; where the type is padded to a larger size, a full Reverse
// would move padding into the number.
void UByteSwapper::Swap(long double* value) { Swap(reinterpret_cast<uint8_t*>(value), 10); }

uint16_t UByteSwapper::SwapShort(uint16_t value) {
  Reverse(&value);
  return value;
}

uint32_t UByteSwapper::SwapLong(uint32_t value) {
  Reverse(&value);
  return value;
}

uint64_t UByteSwapper::SwapLongLong(uint64_t value) {
  Reverse(&value);
  return value;
}

void UByteSwapper::Swap(uint8_t* buffer, int n) {
  if (buffer && n >= 2) std::reverse(buffer, buffer + n);
}

void UByteSwapper::SwapShort(uint8_t* buffer, int n) {
  if (!buffer) return;
  // With an odd n the last byte stays as it is: n = 5 swaps bytes 0 and 1, then 2 and 3.
  for (int i = 0; i + 1 < n; i += 2) std::swap(buffer[i], buffer[i + 1]);
}

uint32_t UByteSwapper::SwapUL(const uint8_t* p) {
  uint32_t v;
  // memcpy allows p to be unaligned. The bytes 12 34 56 78 load as 0x78563412 on a little-endian
  // machine and come back as 0x12345678. Unlike GetLong, p must not be null.
  std::memcpy(&v, p, sizeof v);
  return SwapLong(v);
}

int32_t UByteSwapper::SwapSL(const uint8_t* p) { return static_cast<int32_t>(SwapUL(p)); }

uint16_t UByteSwapper::SwapUS(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return SwapShort(v);
}

int16_t UByteSwapper::SwapSS(const uint8_t* p) { return static_cast<int16_t>(SwapUS(p)); }

void UByteSwapper::SwapToBuf(uint32_t value, uint8_t* p) {
  // 0x01020304 is stored as 01 02 03 04 on a little-endian machine.
  value = SwapLong(value);
  std::memcpy(p, &value, sizeof value);
}

void UByteSwapper::SwapToBuf(int32_t value, uint8_t* p) { SwapToBuf(static_cast<uint32_t>(value), p); }

void UByteSwapper::SwapToBuf(uint16_t value, uint8_t* p) {
  value = SwapShort(value);
  std::memcpy(p, &value, sizeof value);
}

void UByteSwapper::SwapToBuf(int16_t value, uint8_t* p) { SwapToBuf(static_cast<uint16_t>(value), p); }

// The test for 0 comes first so that memcmp is not handed null pointers for empty blocks.
bool BlocksAreEqual(const void* a, const void* b, uint32_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

int32_t BlockCompare(const void* a, const void* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    // Bytes widen as unsigned, so 0x80 against 0x7F gives 1 and sorts after it.
    if (Bytes(a)[i] != Bytes(b)[i]) return int32_t{Bytes(a)[i]} - int32_t{Bytes(b)[i]};
  }
  return 0;
}

int32_t BlockCompare(const void* a, const void* b, uint32_t na, uint32_t nb) {
  const int32_t r = BlockCompare(a, b, std::min(na, nb));
  // The subtraction wraps as unsigned and the cast restores the sign: lengths 2 and 4 give
  // 0xFFFFFFFE, which is -2.
  return r != 0 ? r : static_cast<int32_t>(na - nb);
}

int64_t ToCLongLong(const char* text) {
  uint64_t value = 0;
  for (; text && *text; ++text) {
    // Unsigned arithmetic makes overflow wrap instead of being undefined. Signs and points are
    // skipped too, so "-5" gives 5 and "1.5" gives 15.
    if (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint64_t>(*text - '0');
  }
  return static_cast<int64_t>(value);
}

char* ToString10(const int64_t& value) {
  // The largest unsigned 64-bit value has 20 digits, and to_chars writes no terminator; the zero
  // fill supplies it in the 21st byte. An input of -1 uses the full length, as
  // 18446744073709551615.
  char* text = new char[21]();
  std::to_chars(text, text + 20, static_cast<uint64_t>(value));
  return text;
}
