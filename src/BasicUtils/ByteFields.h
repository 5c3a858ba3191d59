// Byte-level helpers of stored and wire formats: 16- and 32-bit numbers in a
// stated byte order (MB = most significant byte first, LB = least
// significant first; none reads the machine's own order), UByteSwapper's
// byte-order reversals, block comparison, and 64-bit numbers as decimal
// 8-bit text.
#pragma once

#include <cstdint>

// Big-endian. A null pointer reads 0 and writes nothing.
int32_t GetLong(const void* p);
void SetLong(void* p, int32_t value);
int16_t GetShort(const void* p);
void SetShort(void* p, int16_t value);
int32_t GetInt32(const void* p);
int32_t GetMB32(const void* p);
void SetInt32(void* p, uint32_t value);
void SetMB32(void* p, uint32_t value);
// 16-bit fields zero-extended; the setters store the low 16 bits.
int32_t GetInt16(const void* p);
int32_t GetMB16(const void* p);
void SetInt16(void* p, uint32_t value);
void SetMB16(void* p, uint32_t value);
// Little-endian.
int32_t GetLB32(const void* p);
void SetLB32(void* p, uint32_t value);
int32_t GetLB16(const void* p);
void SetLB16(void* p, uint32_t value);

// Byte-order reversals of values and buffers; on this little-endian
// machine they turn native values into big-endian bytes and back.
class UByteSwapper {
 public:
  static const int16_t sizeOfShort = 2;
  static const int16_t sizeOfUShort = 2;
  static const int16_t sizeOfLong = 4;
  static const int16_t sizeOfULong = 4;
  static const int16_t sizeOfFloat = 4;
  static const int16_t sizeOfDouble = 8;
  static const int16_t sizeOfLongDouble = 8;
  static const int16_t sizeOfLongLong = 8;

  static void Swap(int16_t* value);
  static void Swap(uint16_t* value);
  static void Swap(int32_t* value);
  static void Swap(uint32_t* value);
  static void Swap(float* value);
  static void Swap(int32_t& value) { Swap(&value); }
  static void Swap(uint32_t& value) { Swap(&value); }
  static void Swap(float& value) { Swap(&value); }
  static void Swap(double* value);
  // The 10 bytes of the 80-bit extended form.
  static void Swap(long double* value);
  static uint16_t SwapShort(uint16_t value);
  static uint32_t SwapLong(uint32_t value);
  static uint64_t SwapLongLong(uint64_t value);
  // Reverses the first n bytes (nothing when n < 2).
  static void Swap(uint8_t* buffer, int n);
  // Swaps the bytes of each of the n / 2 two-byte pairs.
  static void SwapShort(uint8_t* buffer, int n);
  // The bytes at p read reversed.
  static uint32_t SwapUL(const uint8_t* p);
  static int32_t SwapSL(const uint8_t* p);
  static uint16_t SwapUS(const uint8_t* p);
  static int16_t SwapSS(const uint8_t* p);
  // Store the value reversed.
  static void SwapToBuf(uint32_t value, uint8_t* p);
  static void SwapToBuf(int32_t value, uint8_t* p);
  static void SwapToBuf(uint16_t value, uint8_t* p);
  static void SwapToBuf(int16_t value, uint8_t* p);
};

// True when n is 0 or the first n bytes are equal.
bool BlocksAreEqual(const void* a, const void* b, uint32_t n);
// 0 when equal, else a[i] - b[i] of the first differing bytes (unsigned).
int32_t BlockCompare(const void* a, const void* b, uint32_t n);
// The first min(na, nb) bytes as above; when equal, na - nb, so a prefix
// sorts before the longer block.
int32_t BlockCompare(const void* a, const void* b, uint32_t na, uint32_t nb);

// The decimal number of the digits of the text; other characters are
// skipped ("1,234 KB" gives 1234); wraps at 64 bits; null or empty gives 0.
int64_t ToCLongLong(const char* text);
// The number, taken as unsigned, in decimal digits, in a new zero-filled
// buffer of 21 bytes that the caller releases with delete[].
char* ToString10(const int64_t& value);
