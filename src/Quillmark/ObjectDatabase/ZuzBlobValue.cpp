// Blob values in memory, blob strings and UTF-16 text in blobs.
#include "ZuzBlobValue.h"

#include "ZuzContainerStream.h"
#include "ZuzError.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The bytes of a text: up to its NUL or `length` bytes.
size_t TextBytes(const void* bytes, size_t length) {
  // memchr must not be given a null pointer, so null is answered as an empty text first.
  if (!bytes) return 0;
  const void* end = std::memchr(bytes, 0, length);
  return end ? size_t(static_cast<const char*>(end) - static_cast<const char*>(bytes)) : length;
}

}  // namespace

// ---- blob strings ---------------------------------------------------------------------

CZuzBlobString::CZuzBlobString(const char* text) { SetText(text); }

// The base is default-constructed, not copied, so only the text up to its NUL comes over and the
// copy has no claim to the other's file place. It starts out unmodified.
CZuzBlobString::CZuzBlobString(const CZuzBlobString& other) : CZuzBlobValue() {
  SetText(other.Text());
  SetDirty(false);
}

CZuzBlobString& CZuzBlobString::operator=(const CZuzBlobString& other) {
  // SetText would otherwise read from the very bytes it is replacing.
  if (this != &other) SetText(other.Text());
  return *this;
}

// The result is never null, but it may point into the blob's memory and is then good only until
// the bytes are changed or let go.
const char* CZuzBlobString::Text() const {
  const uint8_t* data = Data();
  // A block without its NUL (a damaged file) reads as empty rather than
  // running past its end.
  if (!data || GetLength() == 0 || !std::memchr(data, 0, GetLength())) return "";
  return reinterpret_cast<const char*>(data);
}

void CZuzBlobString::SetText(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  // The length plus its NUL has to fit in 32 bits. A longer text isn't cut off; it empties the
  // blob.
  if (length == 0 || length >= 0xFFFFFFFFu)
    SetBytes(nullptr, 0);
  else
    SetBytes(text, uint32_t(length + 1));
}

std::unique_ptr<char[]> CZuzBlobString::Concat(const void* first, int32_t firstLength, const void* second,
                                               int32_t secondLength, int32_t& outLength) {
  // Summed in 64 bits, so two large lengths can't overflow before the limit is tested. Negative
  // lengths and null parts count as 0.
  const int64_t a = first ? std::max(firstLength, 0) : 0;
  const int64_t b = second ? std::max(secondLength, 0) : 0;
  outLength = 0;
  if (a + b == 0) return nullptr;
  if (a + b >= 0x7FFFFFFF) ZuzThrowError(kZuzErrOutOfMemory);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(a + b + 1)]);
  ZuzFailNil(buffer.get());
  if (a) std::memcpy(buffer.get(), first, size_t(a));
  if (b) std::memcpy(buffer.get() + a, second, size_t(b));
  // The NUL isn't counted in outLength: "ab" and "c" give 4 chars and an outLength of 3.
  buffer[size_t(a + b)] = '\0';
  outLength = int32_t(a + b);
  return buffer;
}

int32_t CZuzBlobString::Compare(const void* first, int32_t firstLength, const void* second,
                                int32_t secondLength) {
  const bool firstEmpty = firstLength <= 0 || !first;
  const bool secondEmpty = secondLength <= 0 || !second;
  if (firstEmpty && secondEmpty) return 0;
  // An empty side sorts before a filled one.
  if (firstEmpty) return -1;
  if (secondEmpty) return 1;
  const size_t a = TextBytes(first, size_t(firstLength));
  const size_t b = TextBytes(second, size_t(secondLength));
  // memcmp compares unsigned bytes, so 0x80 and above sort after ASCII. If the shared part is
  // equal the shorter text comes first: "ab" before "abc".
  const int order = std::memcmp(first, second, std::min(a, b));
  if (order != 0) return order < 0 ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

int32_t CZuzBlobString::CompareWith(const CZuzBlobString& other) const {
  return Compare(Data(), int32_t(GetLength()), other.Data(), int32_t(other.GetLength()));
}

bool CZuzBlobString::operator==(const CZuzBlobString& other) const {
  return GetLength() == other.GetLength() && CompareWith(other) == 0;
}

bool CZuzBlobString::Equals(const char* text) const {
  const size_t length = text ? std::strlen(text) : 0;
  // The stored length includes the NUL: "abc" is held as 4 bytes and 3 are compared.
  const size_t count = GetLength() == 0 ? 0 : GetLength() - 1;
  // Two empty texts match without calling memcmp, as Data may be null then.
  return count == length && (length == 0 || std::memcmp(Data(), text, length) == 0);
}

void CZuzBlobString::ReadFrom(CZuzStream& stream, uint32_t) { Read(stream); }

void CZuzBlobString::WriteTo(CZuzStream& stream, uint32_t) { Write(stream); }

const CZuzBlobString& ZuzEmptyBlobString() {
  // Built on the first call and shared by all callers, so the reference stays good until the
  // program ends.
  static const CZuzBlobString empty;
  return empty;
}

// ---- UTF-16 text in blobs ------------------------------------------------------------

std::unique_ptr<char16_t[]> ZuzConcatWide(const void* first, int32_t firstBytes, const void* second,
                                          int32_t secondBytes, int32_t& outLength) {
  const int64_t a = first ? std::max(firstBytes, 0) : 0;
  const int64_t b = second ? std::max(secondBytes, 0) : 0;
  outLength = 0;
  if (a + b <= 0) return nullptr;
  if (a + b >= 0x7FFFFFFF) ZuzThrowError(kZuzErrOutOfMemory);
  // Room for the bytes rounded up to whole units, and the NUL unit.
  const size_t units = size_t((a + 1) / 2 + (b + 1) / 2 + 1);
  // The trailing () zeroes the buffer, which supplies both the NUL unit and the padding after an
  // odd part. With 3 and 2 bytes there are 2 + 1 + 1 = 4 units, and the second part starts at byte
  // 4.
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[units]());
  ZuzFailNil(buffer.get());
  auto* bytes = reinterpret_cast<uint8_t*>(buffer.get());
  if (a) std::memcpy(bytes, first, size_t(a));
  // The second part starts at an even byte offset.
  const size_t at = size_t((a + 1) / 2 * 2);
  if (b) std::memcpy(bytes + at, second, size_t(b));
  // Counts bytes, not units, and leaves out the padding and the NUL.
  outLength = int32_t(a + b);
  return buffer;
}

std::u16string ZuzBlobWideText(CZuzBlobValueBase& blob) {
  const uint8_t* bytes = blob.GetBytes();
  std::u16string text;
  if (!bytes) return text;
  // An odd last byte is ignored, and the text ends at the first zero unit or at the end of the
  // blob.
  for (uint32_t i = 0; i + 1 < blob.GetLength(); i += 2) {
    // Built byte by byte, so the result depends on neither the machine's byte order nor alignment:
    // 0x41, 0x30 give 0x3041.
    const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
    if (unit == u'\0') break;
    text += unit;
  }
  return text;
}

bool CZuzBlobValue::UnicodeEquals(CZuzBlobValueBase& blob, CZuzBlobValueBase& other) {
  return blob.GetLength() == other.GetLength() && ZuzBlobWideText(blob) == ZuzBlobWideText(other);
}

bool CZuzBlobValue::UnicodeEqualsText(CZuzBlobValueBase& blob, const char16_t* text) {
  // Only the text up to the NUL counts here, unlike UnicodeEquals, which wants equal byte lengths
  // too. A null text matches an empty blob.
  return ZuzBlobWideText(blob) == std::u16string(text ? text : u"");
}

void ZuzSetBlobWideText(CZuzBlobValueBase& blob, const char16_t* text) {
  // The text is copied before the blob is touched, so it may point into the blob's own bytes.
  const std::u16string units(text ? text : u"");
  if (units.empty()) {
    blob.SetBytes(nullptr, 0);
    return;
  }
  std::string bytes;
  bytes.reserve((units.size() + 1) * 2);
  for (char16_t unit : units) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  // The NUL unit is two zero bytes: "A" is stored as 41 00 00 00, length 4.
  bytes.append(2, '\0');
  blob.SetBytes(bytes.data(), uint32_t(bytes.size()));
}
