// Value conversion between the engine's data types: a dispatch on the
// target type, then on the source type.
#include "ZuzConvert.h"
#include "lowlevel/ByteOrder.h"

#include "ZuzBlobValueBase.h"
#include "ZuzCodePage.h"
#include "ZuzError.h"
#include "ZuzIDSwizzler.h"
#include "ZuzLongLong.h"
#include "ZuzPersist.h"
#include "ZuzString.h"
#include "ZuzTagList.h"
#include "ZuzTypes.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

// Every row of the table returns this or one of the two refusal codes below, and ZuzConvertValue
// reduces the three to true and false.
constexpr int32_t kDone = 0;
// A pair outside the table, and a pair the table names as impossible.
constexpr int32_t kOutside = kZuzErrUnknownDataType;
constexpr int32_t kImpossible = kZuzErrNotDatabase;

// 255 - 1 = 254 characters, so a text cut to this length still has room for its terminator in a
// String or Unicode target.
constexpr size_t kMaxText = kZuzTextRoom - 1;

using lowlevel::LoadNative;

using lowlevel::StoreNative;

// Boolean is not counted as an integer here, so the rows that accept it test for it separately
// beside this check.
bool IsInteger(uint8_t type) {
  return type == kZuzUShortType || type == kZuzShortType || type == kZuzULongType || type == kZuzLongType ||
         type == kZuzLongLongType;
}

bool IsFloating(uint8_t type) {
  return type == kZuzFloatType || type == kZuzDoubleType || type == kZuzLongDoubleType;
}

bool IsNumber(uint8_t type) { return IsInteger(type) || IsFloating(type); }

// Blob is left out although TextOf can read one. That is why a Blob source is refused for Boolean
// and number targets, while TextFrom admits it by name.
bool IsText(uint8_t type) {
  switch (type) {
    case kZuzStringType:
    case kZuzStringPtrType:
    case kZuzBlobStringType:
    case kZuzNativeStringType:
    case kZuzUnicodeType:
    case kZuzUnicodePtrType:
    case kZuzBlobUnicodeType:
      return true;
    default:
      return false;
  }
}

// Used for sources and targets alike. The cast from a void pointer adjusts nothing, so the address
// must be that of the CZuzBlobValueBase part itself, not of some enclosing object that starts
// elsewhere.
CZuzBlobValueBase& ConvertedBlobAt(const void* address) {
  // Reading a blob may load its bytes: a logically constant operation.
  return *static_cast<CZuzBlobValueBase*>(const_cast<void*>(address));
}

// ---- numbers ---------------------------------------------------------------

// Boolean and integer sources as a 64-bit number (unsigned ones without sign).
int64_t IntegerOf(uint8_t type, const void* source) {
  switch (type) {
    case kZuzBooleanType:
      // Any non-zero Boolean counts as 1 here, so a stored 5 becomes the number 1.
      return LoadNative<int32_t>(source) != 0 ? 1 : 0;
    case kZuzUShortType:
      return LoadNative<uint16_t>(source);
    case kZuzShortType:
      return LoadNative<int16_t>(source);
    case kZuzULongType:
      // Widening from the unsigned type keeps large values positive: 0xFFFFFFFF becomes
      // 4294967295, while the Long case below turns the same bits into -1.
      return LoadNative<uint32_t>(source);
    case kZuzLongType:
      return LoadNative<int32_t>(source);
    default:
      // The default stands for LongLong. Callers must have checked the type first, because any
      // other type would have eight bytes read from its address.
      return LoadNative<int64_t>(source);
  }
}

// Anything other than Float is read as an eight-byte double, LongDouble included, so IsFloating
// must have been checked before the call.
double FloatingOf(uint8_t type, const void* source) {
  return type == kZuzFloatType ? double(LoadNative<float>(source)) : LoadNative<double>(source);
}

// Truncation toward zero, saturated to the 64-bit range; NaN gives 0.
int64_t Truncate(double value) {
  // NaN has to go first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  // 2^63 is one more than the largest int64_t, so it must saturate already. The lower test is
  // strict because -2^63 is itself representable.
  if (value >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (value < -0x1p63) return std::numeric_limits<int64_t>::min();
  return int64_t(value);
}

// Rounding to single precision; values beyond its range become infinite.
float ToSingle(double value) {
  // Casting a finite double beyond the float range is undefined, so 1e39 is turned into infinity
  // by hand. NaN and values already infinite go through the plain cast.
  if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return float(value);
}

// ---- texts -----------------------------------------------------------------

// A text read from a source: 8-bit or UTF-16, or a null text pointer.
struct SourceText {
  // Selects which of the two strings holds the text; the other one stays empty and is not
  // consulted.
  bool wide = false;
  // Keeps a null text pointer apart from an empty text. Number targets are left unchanged for it,
  // Boolean reads it as false, and text targets see the empty string.
  bool null = false;
  std::string narrow;
  std::u16string utf16;

  // Counts units of the form the source had, before any conversion between 8-bit and UTF-16.
  size_t Length() const { return wide ? utf16.size() : narrow.size(); }
  std::string Narrow() const { return wide ? ZuzUtf16ToCodePage(utf16) : narrow; }
  std::u16string Wide() const { return wide ? utf16 : ZuzCodePageToUtf16(narrow); }
};

// There is no upper bound, so the text must end in a zero unit.
size_t WideLength(const char16_t* text) {
  size_t length = 0;
  while (text[length] != u'\0') ++length;
  return length;
}

// The characters are copied, so the result stays valid when the target written later overlaps or
// replaces the source's storage.
SourceText NarrowText(std::string_view text) {
  SourceText result;
  result.narrow.assign(text);
  return result;
}

SourceText WideText(std::u16string_view text) {
  SourceText result;
  result.wide = true;
  result.utf16.assign(text);
  return result;
}

SourceText NullText(bool wide) {
  SourceText result;
  result.wide = wide;
  result.null = true;
  return result;
}

// The 8-bit text a blob holds: up to its first NUL or its end.
SourceText BlobNarrow(CZuzBlobValueBase& blob) {
  const uint8_t* bytes = blob.GetBytes();
  // A blob without bytes is given length 0 and reads as the empty text.
  const size_t length = bytes ? blob.GetLength() : 0;
  const char* text = reinterpret_cast<const char*>(bytes);
  // The scan is bounded by the blob's length because the bytes need not contain a NUL.
  return NarrowText(std::string_view(text, length ? strnlen(text, length) : 0));
}

// The UTF-16 text a blob holds (units low byte first): up to its first NUL
// unit or its end.
SourceText BlobWide(CZuzBlobValueBase& blob) {
  const uint8_t* bytes = blob.GetBytes();
  // An odd last byte is ignored: a blob of 5 bytes gives 2 units.
  const size_t units = bytes ? blob.GetLength() / 2 : 0;
  std::u16string text;
  for (size_t i = 0; i < units; ++i) {
    // Building the unit from two bytes gives the same result on any host byte order: 0x41 0x00 is
    // 'A'. ToWideText and ToBlob write the matching layout.
    const char16_t unit = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (unit == u'\0') break;
    text += unit;
  }
  return WideText(text);
}

// A blob of bytes read as text: UTF-16 when its first 16-bit unit is an
// ASCII character code, else 8-bit.
SourceText BlobAsText(CZuzBlobValueBase& blob) {
  const uint8_t* bytes = blob.GetBytes();
  if (!bytes || blob.GetLength() == 0) return NarrowText({});
  // The bytes of 8-bit "AB" form 0x4241 and are read as 8-bit text, while 0x41 0x00 forms 0x0041
  // and is read as UTF-16. A one-letter 8-bit text with its NUL also takes the wide path, and
  // gives the same letter.
  if (blob.GetLength() >= 2 && (bytes[0] | bytes[1] << 8) < 0x80) return BlobWide(blob);
  return BlobNarrow(blob);
}

// The text of a text source (and of a Blob read as text).
SourceText TextOf(uint8_t type, const void* source) {
  switch (type) {
    case kZuzStringType:
      return NarrowText(static_cast<const char*>(source));
    case kZuzStringPtrType: {
      const char* text = LoadNative<const char*>(source);
      // A null pointer is reported as null text, in the width of its type, rather than
      // dereferenced.
      return text ? NarrowText(text) : NullText(false);
    }
    case kZuzNativeStringType:
      return NarrowText(static_cast<const CZuzString*>(source)->Text());
    case kZuzBlobStringType:
      return BlobNarrow(ConvertedBlobAt(source));
    case kZuzUnicodeType: {
      const auto* text = static_cast<const char16_t*>(source);
      return WideText(std::u16string_view(text, WideLength(text)));
    }
    case kZuzUnicodePtrType: {
      const char16_t* text = LoadNative<const char16_t*>(source);
      return text ? WideText(std::u16string_view(text, WideLength(text))) : NullText(true);
    }
    case kZuzBlobUnicodeType:
      return BlobWide(ConvertedBlobAt(source));
    default:
      // Blob arrives here only from TextFrom; the other callers test IsText first.
      return BlobAsText(ConvertedBlobAt(source));
  }
}

bool IsTrueText(const SourceText& text) {
  // The match is exact, with no trimming or case folding, so "True" and " 1" are false.
  static constexpr const char* kTrue[] = {"TRUE", "true", "T", "t", "1"};
  if (text.null) return false;
  for (const char* word : kTrue) {
    if (!text.wide) {
      if (text.narrow == word) return true;
      continue;
    }
    const size_t length = std::strlen(word);
    if (text.utf16.size() != length) continue;
    bool same = true;
    // The words are plain ASCII, so widening each character is enough to compare it with a UTF-16
    // unit.
    for (size_t i = 0; i < length && same; ++i) same = text.utf16[i] == char16_t(word[i]);
    if (same) return true;
  }
  return false;
}

// The characters a number scan looks at: UTF-16 units outside ASCII end it.
std::string ScanText(const SourceText& text) {
  if (!text.wide) return text.narrow;
  std::string ascii;
  ascii.reserve(text.utf16.size());
  for (char16_t unit : text.utf16) ascii += unit < 0x80 ? char(unit) : '\x7F';
  return ascii;
}

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An integer as "%d", "%u", "%ld" and "%lu" read it: white space, an
// optional sign, decimal digits; false when no digit follows. The value is
// saturated to 64 bits; the caller keeps its low bits, as the scan formats
// do for the narrower types.
bool ScanInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  while (i < text.size() && IsScanSpace(text[i])) ++i;
  bool negative = false;
  // The sign is consumed in the same step that records it. A lone "-" then fails the digit test on
  // the next line.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // `value` is not touched on failure, which lets IntegerFrom leave the target as it was.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  uint64_t magnitude = 0;
  constexpr uint64_t kLimit = uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min<uint64_t>(magnitude * 10 + uint64_t(text[i] - '0'), kLimit + 1);
  if (negative)
    value = magnitude > kLimit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
  else
    value = int64_t(std::min(magnitude, kLimit));
  return true;
}

locale_t CLocale() {
  // Created on the first call and kept for the life of the process. Passing it explicitly keeps
  // the decimal point a '.' whatever locale the program has set.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

// A floating number as "%f" and "%lf" read it, in the C locale; false when
// the text does not begin with a number.
bool ScanFloating(const std::string& text, bool single, double& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  // A Float target is parsed straight to single precision, so the decimal text is rounded once and
  // not first to double and then to float. Both functions skip leading white space themselves.
  const double read = single ? double(strtof_l(start, &end, CLocale())) : strtod_l(start, &end, CLocale());
  // An end pointer that has not moved means no number was found; `value` stays unset, so callers
  // must not use it.
  if (end == start) return false;
  value = read;
  return true;
}

// The text of a Boolean or a number, as the print formats write it.
std::string NumberText(uint8_t type, const void* source) {
  if (type == kZuzBooleanType) return LoadNative<int32_t>(source) != 0 ? "TRUE" : "FALSE";
  // Ample room: the longest integer takes 20 characters, and a double in this form takes 14, as in
  // -1.797693e+308.
  char buffer[64];
  std::to_chars_result result{};
  char* const end = buffer + sizeof buffer;
  switch (type) {
    case kZuzUShortType:
      result = std::to_chars(buffer, end, LoadNative<uint16_t>(source));
      break;
    case kZuzShortType:
      result = std::to_chars(buffer, end, LoadNative<int16_t>(source));
      break;
    case kZuzULongType:
      result = std::to_chars(buffer, end, LoadNative<uint32_t>(source));
      break;
    case kZuzLongType:
      result = std::to_chars(buffer, end, LoadNative<int32_t>(source));
      break;
    case kZuzLongLongType:
      return ZuzLongLongToText(LoadNative<int64_t>(source), buffer);
    default:
      // Six digits after the point in scientific form: 1.5 gives "1.500000e+00". to_chars ignores
      // the locale. Float values arrive here widened to double.
      result = std::to_chars(buffer, end, FloatingOf(type, source), std::chars_format::scientific, 6);
      break;
  }
  // to_chars writes no terminator, so the text's end comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

// ---- rows of the table -----------------------------------------------------

int32_t ToPointer(uint8_t type, const void* source, void* target) {
  // Pointer types hand over the pointer they hold, while numbers, String and Unicode give the
  // address of the source value itself. Nothing is copied, so the result is good only while the
  // source stays in place.
  const void* address;
  if (type == kZuzPointerType || type == kZuzStringPtrType || type == kZuzUnicodePtrType)
    address = LoadNative<const void*>(source);
  else if (type == kZuzBooleanType || IsNumber(type) || type == kZuzStringType || type == kZuzUnicodeType)
    address = source;
  else if (type == kZuzNativeStringType)
    address = static_cast<const CZuzString*>(source)->Text();
  else if (type == kZuzBlobStringType) {
    const uint8_t* bytes = ConvertedBlobAt(source).GetBytes();
    // A BlobString without bytes yields an empty text rather than null. A plain Blob, in the next
    // branch, yields whatever GetBytes answers, null included.
    address = bytes ? static_cast<const void*>(bytes) : "";
  } else if (type == kZuzBlobType)
    address = ConvertedBlobAt(source).GetBytes();
  else
    return kOutside;
  StoreNative(target, address);
  return kDone;
}

// Floating values are tested without truncation, so 0.5 is true although it would become 0 in an
// integer target. A text that is not one of the true words, or is null, stores false, whereas
// number targets stay unchanged when a text holds no number.
int32_t ToBoolean(uint8_t type, const void* source, void* target) {
  int32_t value;
  if (type == kZuzPointerType)
    value = LoadNative<const void*>(source) != nullptr;
  else if (type == kZuzBooleanType)
    value = LoadNative<int32_t>(source);
  else if (IsInteger(type))
    value = IntegerOf(type, source) != 0;
  else if (IsFloating(type))
    value = FloatingOf(type, source) != 0;
  else if (IsText(type))
    value = IsTrueText(TextOf(type, source));
  else
    return type == kZuzBlobType ? kImpossible : kOutside;
  StoreNative(target, value);
  return kDone;
}

// Reads an integer target's value from a Boolean, integer, floating or text
// source; `scanned` is false when a text held no number.
int32_t IntegerFrom(uint8_t type, const void* source, int64_t& value, bool& scanned) {
  // Set up front so that the non-text sources need not touch it. When it ends up false, the
  // callers skip the store but still return success.
  scanned = true;
  if (type == kZuzBooleanType || IsInteger(type))
    value = IntegerOf(type, source);
  else if (IsFloating(type))
    value = Truncate(FloatingOf(type, source));
  else if (IsText(type)) {
    const SourceText text = TextOf(type, source);
    scanned = !text.null && ScanInteger(ScanText(text), value);
  } else
    return type == kZuzPointerType || type == kZuzBlobType ? kImpossible : kOutside;
  return kDone;
}

int32_t ToShort(uint8_t type, const void* source, void* target) {
  int64_t value = 0;
  bool scanned;
  const int32_t code = IntegerFrom(type, source, value, scanned);
  // Signed and unsigned targets share this store because the low 16 bits are the same for both.
  // The value 70000 is stored as 70000 - 65536 = 4464, and -1 as 0xFFFF.
  if (code == kDone && scanned) StoreNative(target, uint16_t(uint64_t(value)));
  return code;
}

int32_t ToLong(uint8_t type, const void* source, uint8_t targetType, void* target) {
  // The first tag of a list can be read as a Long but not as an ULong. ToOrder is the reverse
  // step.
  if (type == kZuzOrderType) {
    if (targetType != kZuzLongType) return kOutside;
    StoreNative(target, static_cast<const CZuzTagList*>(source)->GetTag(0));
    return kDone;
  }
  // Refused here before IntegerFrom could accept it; ToShort has no such check and takes a
  // LongLong source.
  if (type == kZuzLongLongType) return kOutside;
  int64_t value = 0;
  bool scanned;
  const int32_t code = IntegerFrom(type, source, value, scanned);
  // Keeps the low 32 bits: a Double of 5000000000 is first truncated to that integer, then stored
  // as 705032704.
  if (code == kDone && scanned) StoreNative(target, uint32_t(uint64_t(value)));
  return code;
}

// Floating sources are refused as impossible here, unlike in ToShort and ToLong.
int32_t ToLongLong(uint8_t type, const void* source, void* target) {
  int64_t value;
  if (type == kZuzBooleanType || IsInteger(type))
    value = IntegerOf(type, source);
  else if (IsText(type)) {
    const SourceText text = TextOf(type, source);
    // A null text pointer counts as converted and leaves the target alone. Any other text has its
    // ZuzLongLongFromText result stored, without a check of whether a number was found.
    if (text.null) return kDone;
    value = ZuzLongLongFromText(text.Narrow().c_str());
  } else if (type == kZuzPointerType || IsFloating(type) || type == kZuzBlobType)
    return kImpossible;
  else
    return kOutside;
  StoreNative(target, value);
  return kDone;
}

int32_t ToFloating(uint8_t type, const void* source, uint8_t targetType, void* target) {
  double value;
  // Integers go through 64 bits to double, which is exact up to 2^53 in magnitude and rounded
  // beyond that.
  if (type == kZuzBooleanType || IsInteger(type))
    value = double(IntegerOf(type, source));
  else if (IsFloating(type))
    value = FloatingOf(type, source);
  else if (IsText(type)) {
    const SourceText text = TextOf(type, source);
    // Null text and text without a number both return success before the store, so the target
    // keeps its value.
    if (text.null || !ScanFloating(ScanText(text), targetType == kZuzFloatType, value)) return kDone;
  } else
    return type == kZuzPointerType || type == kZuzBlobType ? kImpossible : kOutside;
  if (targetType == kZuzFloatType)
    StoreNative(target, ToSingle(value));
  else
    StoreNative(target, value);
  return kDone;
}

// The text a text target receives from a source, or the refusal.
int32_t TextFrom(uint8_t type, const void* source, uint8_t targetType, SourceText& text) {
  // Booleans and numbers are written out for every text target, before the per-type exceptions
  // below apply.
  if (type == kZuzBooleanType || IsNumber(type)) {
    text = NarrowText(NumberText(type, source));
    return kDone;
  }
  switch (type) {
    case kZuzPointerType:
      return kImpossible;
    case kZuzStringType:
    case kZuzStringPtrType:
    case kZuzNativeStringType:
    case kZuzUnicodeType:
    case kZuzUnicodePtrType:
      break;
    case kZuzBlobStringType:
      // A BlobString may become a BlobUnicode but not a Unicode text. For a plain Blob the rule
      // below is the other way round.
      if (targetType == kZuzUnicodeType) return kOutside;
      break;
    case kZuzBlobType:
      if (targetType == kZuzBlobUnicodeType) return kOutside;
      break;
    // BlobUnicode as a source ends here, so it converts into none of the text forms.
    default:
      return kOutside;
  }
  text = TextOf(type, source);
  // A null StringPtr or UnicodePtr reads as the empty text. Into BlobUnicode
  // a StringPtr, Unicode or UnicodePtr text of 255 characters or more gives
  // the empty text too, rather than a cut one.
  const bool whole = type == kZuzStringPtrType || type == kZuzUnicodeType || type == kZuzUnicodePtrType;
  // The length is measured before conversion. String and NativeString are not in the set, so 300
  // characters from a String are later cut to 254, while the same text through a StringPtr gives
  // an empty blob.
  if (targetType == kZuzBlobUnicodeType && whole && text.Length() > kMaxText) text = NarrowText({});
  return kDone;
}

int32_t ToNarrowText(uint8_t type, const void* source, uint8_t targetType, void* target) {
  // Blob to blob of the same type is a plain content copy. It skips the text reading below, so
  // neither the first NUL nor the 254-character limit shortens it.
  if (type == kZuzBlobStringType && targetType == kZuzBlobStringType) {
    ConvertedBlobAt(target).CopyFrom(ConvertedBlobAt(source));
    return kDone;
  }
  // The text is copied out completely before the target is written.
  SourceText text;
  const int32_t code = TextFrom(type, source, targetType, text);
  if (code != kDone) return code;
  std::string narrow = text.Narrow();
  // The cut is made after conversion to the code page, so the limit counts the bytes actually
  // stored.
  if (narrow.size() > kMaxText) narrow.resize(kMaxText);
  // The terminator is copied too, at most 254 + 1 = 255 bytes. For blobs, an empty text is stored
  // as no bytes at all, while "abc" is stored as 4 bytes with its NUL.
  if (targetType == kZuzStringType)
    std::memmove(target, narrow.c_str(), narrow.size() + 1);
  else if (targetType == kZuzNativeStringType)
    static_cast<CZuzString*>(target)->Assign(narrow.c_str());
  else if (narrow.empty())
    ConvertedBlobAt(target).SetBytes(nullptr, 0);
  else
    ConvertedBlobAt(target).SetBytes(narrow.c_str(), uint32_t(narrow.size() + 1));
  return kDone;
}

int32_t ToWideText(uint8_t type, const void* source, uint8_t targetType, void* target) {
  SourceText text;
  const int32_t code = TextFrom(type, source, targetType, text);
  if (code != kDone) return code;
  std::u16string wide = text.Wide();
  // Only the text of a blob string reaches a BlobUnicode target whole.
  if (wide.size() > kMaxText && !(targetType == kZuzBlobUnicodeType && type == kZuzBlobStringType))
    wide.resize(kMaxText);
  if (targetType == kZuzUnicodeType) {
    // Sizes are in bytes here: at most 255 units, or 510 bytes, including the zero unit.
    std::memmove(target, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return kDone;
  }
  // The blob's content: the units low byte first, with the NUL unit.
  if (wide.empty()) {
    ConvertedBlobAt(target).SetBytes(nullptr, 0);
    return kDone;
  }
  std::string bytes;
  bytes.reserve((wide.size() + 1) * 2);
  // Splitting each unit by hand fixes the byte order that BlobWide expects, independent of the
  // host.
  for (char16_t unit : wide) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  bytes.append(2, '\0');
  // The size includes the zero unit: "AB" becomes 6 bytes. SetBytes takes a byte count, not a unit
  // count.
  ConvertedBlobAt(target).SetBytes(bytes.data(), uint32_t(bytes.size()));
  return kDone;
}

// No characters are converted; the target only receives an address. It borrows the source's
// storage, so it must not outlive the source or a change to it.
int32_t ToTextPointer(uint8_t type, const void* source, uint8_t targetType, void* target) {
  const bool toWide = targetType == kZuzUnicodePtrType;
  const void* address;
  switch (type) {
    case kZuzPointerType:
    case kZuzStringPtrType:
    case kZuzUnicodePtrType:
      address = LoadNative<const void*>(source);
      break;
    case kZuzStringType:
    case kZuzUnicodeType:
      address = source;
      break;
    case kZuzNativeStringType:
      address = static_cast<const CZuzString*>(source)->Text();
      break;
    case kZuzBlobType:
      // Unlike the blob text types below, a Blob without bytes passes on a null pointer.
      address = ConvertedBlobAt(source).GetBytes();
      break;
    case kZuzBlobStringType:
    case kZuzBlobUnicodeType: {
      if (toWide) return kOutside;
      const uint8_t* bytes = ConvertedBlobAt(source).GetBytes();
      // A blob text without bytes still gives a readable empty string, with a terminator of the
      // source type's width.
      address = bytes                        ? static_cast<const void*>(bytes)
                : type == kZuzBlobStringType ? static_cast<const void*>("")
                                             : static_cast<const void*>(u"");
      break;
    }
    default:
      return type == kZuzBooleanType || IsNumber(type) ? kImpossible : kOutside;
  }
  StoreNative(target, address);
  return kDone;
}

int32_t ToBlob(uint8_t type, const void* source, void* target) {
  CZuzBlobValueBase& blob = ConvertedBlobAt(target);
  switch (type) {
    case kZuzStringType:
    case kZuzStringPtrType: {
      const char* text =
          type == kZuzStringType ? static_cast<const char*>(source) : LoadNative<const char*>(source);
      // A null pointer leaves the blob's old content and still reports success. Texts of any
      // length are stored whole here, with their NUL counted.
      if (text) blob.SetBytes(text, uint32_t(std::strlen(text) + 1));
      return kDone;
    }
    case kZuzUnicodeType:
    case kZuzUnicodePtrType: {
      const char16_t* text = type == kZuzUnicodeType ? static_cast<const char16_t*>(source)
                                                     : LoadNative<const char16_t*>(source);
      if (text) {
        std::string bytes;
        // The zero unit is appended before the loop tests for it, so the stored bytes include the
        // terminator.
        for (const char16_t* unit = text;; ++unit) {
          bytes += char(*unit & 0xFF);
          bytes += char(*unit >> 8);
          if (*unit == u'\0') break;
        }
        blob.SetBytes(bytes.data(), uint32_t(bytes.size()));
      }
      return kDone;
    }
    case kZuzBlobStringType:
    case kZuzBlobUnicodeType:
    case kZuzBlobType:
      blob.CopyFrom(ConvertedBlobAt(source));
      return kDone;
    default:
      return type == kZuzPointerType || type == kZuzBooleanType || IsNumber(type) ||
                     type == kZuzNativeStringType
                 ? kImpossible
                 : kOutside;
  }
}

// A counted pointer from an object reference: the reference is resolved.
int32_t ToSwizzler(uint8_t type, const void* source, void* target) {
  if (type != kZuzIDSwizzlerType) return kOutside;
  // The const is dropped because GetTarget is called on a mutable reference when it resolves.
  auto& reference = const_cast<CZuzIDSwizzlerBase&>(*static_cast<const CZuzIDSwizzlerBase*>(source));
  static_cast<CZuzSwizzlerBase*>(target)->AssignObject(reference.GetTarget());
  return kDone;
}

// An object reference from the object a counted pointer holds.
int32_t ToIDSwizzler(uint8_t type, const void* source, void* target) {
  if (type != kZuzSwizzlerType) return kOutside;
  CZuzRefCntBase* object = static_cast<const CZuzSwizzlerBase*>(source)->GetObject();
  auto* persistent = dynamic_cast<CZuzPersistBase*>(object);
  // The cast gives null both for an empty pointer and for an object that is not persistent. Only
  // the second is refused; an empty counted pointer is assigned on as null.
  if (object && !persistent) return kImpossible;
  static_cast<CZuzIDSwizzlerBase*>(target)->Assign(0x80000000, persistent);
  return kDone;
}

int32_t ToOrder(uint8_t type, const void* source, void* target) {
  // Checked before Clear, so a refused source leaves the list intact. An accepted one replaces the
  // whole list with a single tag.
  if (type != kZuzLongType) return kOutside;
  auto* list = static_cast<CZuzTagList*>(target);
  list->Clear();
  list->AddTag(LoadNative<uint32_t>(source));
  return kDone;
}

}  // namespace

// Each row settles whether the pair is allowed before it writes, so a refusal leaves the target
// untouched. Success does not imply a store, since a text without a number also answers 0.
int32_t ZuzConvertValueCode(uint32_t sourceType, const void* source, uint32_t targetType, void* target) {
  // Only the low byte selects the type, so flags in the higher bits of either argument have no
  // effect.
  const uint8_t from = uint8_t(sourceType);
  const uint8_t to = uint8_t(targetType);
  switch (to) {
    case kZuzPointerType:
      return ToPointer(from, source, target);
    case kZuzSwizzlerType:
      return ToSwizzler(from, source, target);
    case kZuzIDSwizzlerType:
      return ToIDSwizzler(from, source, target);
    case kZuzBooleanType:
      return ToBoolean(from, source, target);
    case kZuzUShortType:
    case kZuzShortType:
      return ToShort(from, source, target);
    case kZuzULongType:
    case kZuzLongType:
      return ToLong(from, source, to, target);
    case kZuzLongLongType:
      return ToLongLong(from, source, target);
    case kZuzFloatType:
    case kZuzDoubleType:
    case kZuzLongDoubleType:
      return ToFloating(from, source, to, target);
    case kZuzStringType:
    case kZuzNativeStringType:
    case kZuzBlobStringType:
      return ToNarrowText(from, source, to, target);
    case kZuzUnicodeType:
    case kZuzBlobUnicodeType:
      // Stops this source for both wide targets before any text is read.
      if (from == kZuzBlobUnicodeType) return kOutside;
      return ToWideText(from, source, to, target);
    case kZuzStringPtrType:
    case kZuzUnicodePtrType:
      return ToTextPointer(from, source, to, target);
    case kZuzBlobType:
      return ToBlob(from, source, target);
    case kZuzOrderType:
      return ToOrder(from, source, target);
    default:
      return kOutside;
  }
}

bool ZuzConvertValue(uint32_t sourceType, const void* source, uint32_t targetType, void* target) {
  return ZuzConvertValueCode(sourceType, source, targetType, target) == kDone;
}
