// Value conversion between data types: the whole matrix as one table, the
// text forms against the C library's own print and scan formats, and the
// same text under a German locale as under the C locale.
#include "ZuzBlobValueBase.h"
#include "ZuzCodePage.h"
#include "ZuzConvert.h"
#include "ZuzError.h"
#include "ZuzString.h"
#include "ZuzTagList.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

// A blob held in memory.
class TestBlob final : public CZuzBlobValueBase {
 public:
  // The vector owns the bytes, so copying a Box copies the blob's content and the copy's address
  // differs from the original's.
  std::vector<uint8_t> bytes;

  uint32_t GetLength() const override { return uint32_t(bytes.size()); }
  // An empty blob answers null here, so the conversion has to cope with a length of zero and no
  // address at the same time.
  const uint8_t* GetBytes() override { return bytes.empty() ? nullptr : bytes.data(); }
  // A null data pointer counts as no bytes whatever count says, so the blob ends up empty instead
  // of reading from null.
  void SetBytes(const void* data, uint32_t count) override {
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.assign(first, first + (data ? count : 0));
  }
  // Going through the base interface lets any kind of blob be the source; an empty one may hand
  // over null and zero, which SetBytes turns into an empty vector.
  void CopyFrom(CZuzBlobValueBase& other) override { SetBytes(other.GetBytes(), other.GetLength()); }
};

// One value of any type, in its in-memory form.
struct Box {
  // The type decides which of the members below holds the value; the others stay at their
  // defaults. Address and Render both switch on it, so it must be set together with the matching
  // member.
  uint8_t type = 0;
  // Holds numbers, pointers and inline texts. The alignment lets the conversion use the storage in
  // place as any of those types. The longest text here is 300 UTF-16 units plus a terminator, 602
  // bytes, which fits in 640.
  alignas(16) unsigned char raw[640] = {};
  CZuzString native;
  TestBlob blob;
  CZuzTagList order;

  // Gives the address to hand to the conversion. It points into this Box, or to a member of it, so
  // it must be taken from the Box in use and not from one that is copied afterwards.
  void* Address() {
    switch (type) {
      case kZuzBlobType:
      case kZuzBlobStringType:
      case kZuzBlobUnicodeType:
        // The cast to the base class comes before the type is lost to void*, so the pointer is
        // that of the CZuzBlobValueBase part and can be cast back to it.
        return static_cast<CZuzBlobValueBase*>(&blob);
      case kZuzNativeStringType:
        return &native;
      case kZuzOrderType:
        return &order;
      default:
        return raw;
    }
  }
};

// T must have exactly the size the type code stands for in memory, because its bytes are copied as
// they are. The rest of raw stays zero.
template <typename T>
Box Number(uint8_t type, T value) {
  Box box;
  box.type = type;
  std::memcpy(box.raw, &value, sizeof value);
  return box;
}

// A boolean takes four bytes and is not reduced to 0 or 1, which lets a row show that 255 survives
// a copy from boolean to boolean.
Box Bool(int32_t v) { return Number(kZuzBooleanType, v); }
Box UShort(uint16_t v) { return Number(kZuzUShortType, v); }
Box Short(int16_t v) { return Number(kZuzShortType, v); }
Box ULong(uint32_t v) { return Number(kZuzULongType, v); }
Box Long(int32_t v) { return Number(kZuzLongType, v); }
Box LongLong(int64_t v) { return Number(kZuzLongLongType, v); }
Box Float(float v) { return Number(kZuzFloatType, v); }
Box Double(double v) { return Number(kZuzDoubleType, v); }
// The long double type is held as an ordinary double, and Render reads it back as one.
Box LongDouble(double v) { return Number(kZuzLongDoubleType, v); }
Box Pointer(const void* p) { return Number(kZuzPointerType, p); }
Box Char(char v) { return Number(kZuzCharType, v); }
Box Mark(uint32_t v) { return Number(kZuzMarkType, v); }

// The terminator is copied with the text, so a text may have at most 639 bytes; a longer one would
// be cut and lose its end mark. Longer texts than the conversion's own limit, such as the one of
// 300, still fit.
Box Text(const std::string& text) {
  Box box;
  box.type = kZuzStringType;
  std::memcpy(box.raw, text.c_str(), std::min(text.size() + 1, sizeof box.raw));
  return box;
}

// Counted in bytes, two for each unit including the terminator: 300 units need 602 bytes, and up
// to 319 units fit in raw.
Box Wide(const std::u16string& text) {
  Box box;
  box.type = kZuzUnicodeType;
  std::memcpy(box.raw, text.c_str(), std::min((text.size() + 1) * 2, sizeof box.raw));
  return box;
}

// Stores the pointer and not the characters, so the text must outlive the Box and its copies. The
// table uses literals and constants at namespace scope for this.
Box TextPtr(const char* text) { return Number(kZuzStringPtrType, text); }
Box WidePtr(const char16_t* text) { return Number(kZuzUnicodePtrType, text); }

Box Native(const char* text) {
  Box box;
  box.type = kZuzNativeStringType;
  box.native.Assign(text);
  return box;
}

// The bytes are taken as given, without a terminator; BlobText adds one, and callers of BlobWide
// write theirs out where a row needs it.
Box Blob(uint8_t type, const std::string& bytes) {
  Box box;
  box.type = type;
  box.blob.bytes.assign(bytes.begin(), bytes.end());
  return box;
}
Box BlobOf(const std::string& bytes) { return Blob(kZuzBlobType, bytes); }
// An empty text becomes a blob of no bytes, not a blob with a lone terminator. The conversion to a
// string blob follows the same form: an empty text is expected as a length of 0.
Box BlobText(const std::string& text) { return Blob(kZuzBlobStringType, text.empty() ? "" : text + '\0'); }
Box BlobWide(const std::string& utf16Bytes) { return Blob(kZuzBlobUnicodeType, utf16Bytes); }

// Tags are added in list order, which matters because converting an order to Long is expected to
// give the first tag.
Box Order(std::initializer_list<uint32_t> tags) {
  Box box;
  box.type = kZuzOrderType;
  for (uint32_t tag : tags) box.order.AddTag(tag);
  return box;
}

// A value with its type set and all storage zero, for the types that have no builder of their own.
Box Raw(uint8_t type) {
  Box box;
  box.type = type;
  return box;
}

// A target holding a known value of its type, so that an untouched target
// can be told from a written one.
Box Target(uint8_t type) {
  // 77 and "old" are not the expected result of any row, so a target that kept its value cannot
  // pass for a converted one, as a zero or an empty text could.
  switch (type) {
    case kZuzBooleanType:
      return Bool(77);
    case kZuzUShortType:
      return UShort(77);
    case kZuzShortType:
      return Short(77);
    case kZuzULongType:
      return ULong(77);
    case kZuzLongType:
      return Long(77);
    case kZuzLongLongType:
      return LongLong(77);
    case kZuzFloatType:
      return Float(77);
    case kZuzDoubleType:
      return Double(77);
    case kZuzLongDoubleType:
      return LongDouble(77);
    case kZuzStringType:
      return Text("old");
    case kZuzUnicodeType:
      return Wide(u"old");
    case kZuzNativeStringType:
      return Native("old");
    case kZuzStringPtrType:
      return TextPtr("old");
    case kZuzUnicodePtrType:
      return WidePtr(u"old");
    case kZuzPointerType:
      return Pointer("old");
    case kZuzBlobType:
    case kZuzBlobStringType:
    case kZuzBlobUnicodeType:
      return Blob(type, "old");
    case kZuzOrderType:
      return Order({0x1234});
    // Render shows these types as "?" before and after, so for their rows the returned code is
    // what is being judged.
    default:
      return Raw(type);
  }
}

// Makes unprintable bytes visible in expected results: a terminator shows as \00 and byte FC as
// \FC. A backslash in the input is not doubled.
std::string Escaped(const std::string& bytes) {
  std::string out;
  // The unsigned type matters: as a negative char, byte E9 would be widened with its sign and
  // printed as FFFFFFE9.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\%02X", c);
      out += hex;
    }
  }
  return out;
}

// Writes the fewest digits that read back to the same value, so a float 0.1 gives "0.1" while the
// same float widened to double gives "0.10000000149011612". std::to_chars ignores the locale,
// which the German locale test depends on.
template <typename T>
std::string Shortest(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Copies the bytes out instead of casting raw, so no object of the wrong type is accessed. T must
// match the target's type.
template <typename T>
T Read(const Box& box) {
  T value;
  std::memcpy(&value, box.raw, sizeof value);
  return value;
}

// The target's value as text; pointers as "source" (the source's address),
// "null" or the text they point at.
std::string Render(Box& target, Box& source) {
  // The source is needed next to the target because a pointer result is judged by whether it
  // equals the source's address, which differs from run to run.
  switch (target.type) {
    case kZuzBooleanType:
    case kZuzLongType:
      return std::to_string(Read<int32_t>(target));
    case kZuzUShortType:
      return std::to_string(Read<uint16_t>(target));
    case kZuzShortType:
      return std::to_string(Read<int16_t>(target));
    case kZuzULongType:
      return std::to_string(Read<uint32_t>(target));
    case kZuzLongLongType:
      return std::to_string(Read<int64_t>(target));
    case kZuzFloatType:
      return Shortest(Read<float>(target));
    case kZuzDoubleType:
    case kZuzLongDoubleType:
      return Shortest(Read<double>(target));
    case kZuzStringType:
      // Reads up to the terminator, so what the conversion leaves behind it in raw does not affect
      // the result.
      return Escaped(reinterpret_cast<const char*>(target.raw));
    case kZuzNativeStringType:
      return Escaped(target.native.Text());
    case kZuzUnicodeType:
      // Goes through UTF-8 before escaping, so the single unit for é shows as \C3\A9, while a
      // narrow text shows its code page byte.
      return Escaped(ZuzUtf16ToUtf8(reinterpret_cast<const char16_t*>(target.raw)));
    case kZuzPointerType:
    case kZuzStringPtrType:
    case kZuzUnicodePtrType: {
      const void* p = Read<const void*>(target);
      // Compared before anything is read through the pointer: Long(1) converted to Pointer gives
      // the address of a number, which must not be read as text.
      if (p == source.Address()) return "source";
      if (!p) return "null";
      if (target.type == kZuzUnicodePtrType)
        return "text:" + Escaped(ZuzUtf16ToUtf8(static_cast<const char16_t*>(p)));
      // Plain pointers are read as narrow text too, so a row that leaves one behind must have it
      // point at a terminated narrow text or at its source.
      return "text:" + Escaped(static_cast<const char*>(p));
    }
    case kZuzBlobType:
    case kZuzBlobStringType:
    case kZuzBlobUnicodeType:
      // The length goes in front and the bytes are taken by range, so embedded and closing zeros
      // count: the number 7 as a string blob shows as 2:7\00.
      return std::to_string(target.blob.bytes.size()) + ":" +
             Escaped(std::string(target.blob.bytes.begin(), target.blob.bytes.end()));
    case kZuzOrderType: {
      std::string out = "tags";
      for (int16_t i = 0; i < target.order.GetCount(); ++i) {
        char hex[16];
        // A blank and eight hex digits with the terminator make ten characters, within the room of
        // hex.
        std::snprintf(hex, sizeof hex, " %08X", target.order.GetTag(i));
        out += hex;
      }
      return out;
    }
    default:
      return "?";
  }
}

// The three outcomes under short names for the table. In its rows, both failures leave the target
// untouched, but success does not always mean it was written: the text "abc" to Short answers
// kDone and keeps the old value.
constexpr int32_t kDone = 0;
constexpr int32_t kOutside = kZuzErrUnknownDataType;
constexpr int32_t kImpossible = kZuzErrNotDatabase;
// An expected result that means "the target keeps its value".
const std::string kKept = "<kept>";

struct Row {
  // Held by value; the loop copies it for each row, so the conversion never works on the table
  // itself.
  Box source;
  uint8_t target;
  int32_t code;
  // The target as Render writes it, or kKept when it must look the same as before the call.
  std::string result;
};

// Longer than the 254 characters that a plain string target is expected to take. These constants
// sit at namespace scope because some rows keep pointers to their characters.
const std::string k300(300, 'x');
const std::u16string k300Wide(300, u'y');
// The longest wide text that still becomes a wide blob: 254 units plus the terminator give 510
// bytes, while k300Wide is expected to give an empty blob.
const std::u16string k254Wide(254, u'z');

// Writes the low byte first and adds no terminator, so 'a' gives 61 00. Rows that need a
// terminated text append two zero bytes.
std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  return bytes;
}

// Each row is converted once for its code and its result, then once more to see that the boolean
// form of the call agrees with the code.
TEST(ZuzConvertValue, Matrix) {
  // What is left of k300 in a string target: cut to 254 characters and still reported as done.
  const std::string x254(254, 'x');
  // Integers narrow by their low bits: 70000 to Short is 70000 - 65536 = 4464. Doubles lose their
  // fraction toward zero first, so -1.5 to ULong is -1 and then 4294967295. Numbers become 0 or 1
  // as booleans, but a boolean source is copied. For wide blobs the limit depends on the source: a
  // plain text of 300 is cut to 254 and gives 510 bytes, a wide text or a text pointer of 300
  // gives none, and a string blob of 300 gives all 301 units, 602 bytes.
  const Row rows[] = {
      // ---- Boolean: texts, numbers, pointers -----------------------------
      {Text("TRUE"), kZuzBooleanType, kDone, "1"},
      {Text("true"), kZuzBooleanType, kDone, "1"},
      {Text("T"), kZuzBooleanType, kDone, "1"},
      {Text("t"), kZuzBooleanType, kDone, "1"},
      {Text("1"), kZuzBooleanType, kDone, "1"},
      {Text("True"), kZuzBooleanType, kDone, "0"},
      {Text("yes"), kZuzBooleanType, kDone, "0"},
      {Text(""), kZuzBooleanType, kDone, "0"},
      {Wide(u"true"), kZuzBooleanType, kDone, "1"},
      {WidePtr(u"t"), kZuzBooleanType, kDone, "1"},
      {TextPtr(nullptr), kZuzBooleanType, kDone, "0"},
      {WidePtr(nullptr), kZuzBooleanType, kDone, "0"},
      {Native("T"), kZuzBooleanType, kDone, "1"},
      {BlobText("true"), kZuzBooleanType, kDone, "1"},
      {BlobWide(Utf16Bytes(u"1") + std::string(2, '\0')), kZuzBooleanType, kDone, "1"},
      {Pointer("x"), kZuzBooleanType, kDone, "1"},
      {Pointer(nullptr), kZuzBooleanType, kDone, "0"},
      {Bool(255), kZuzBooleanType, kDone, "255"},
      {Short(-3), kZuzBooleanType, kDone, "1"},
      {Double(0.0), kZuzBooleanType, kDone, "0"},
      {Double(std::nan("")), kZuzBooleanType, kDone, "1"},
      {LongLong(int64_t(1) << 40), kZuzBooleanType, kDone, "1"},
      {BlobOf("ab"), kZuzBooleanType, kImpossible, kKept},
      {Order({}), kZuzBooleanType, kOutside, kKept},
      // ---- UShort and Short: low 16 bits, truncation, scanning -----------
      {Bool(9), kZuzShortType, kDone, "1"},
      {Long(70000), kZuzShortType, kDone, "4464"},
      {ULong(0xFFFFFFFF), kZuzShortType, kDone, "-1"},
      {Short(-1), kZuzUShortType, kDone, "65535"},
      {Double(2.9), kZuzShortType, kDone, "2"},
      {Double(-2.9), kZuzShortType, kDone, "-2"},
      {Float(40000.5f), kZuzUShortType, kDone, "40000"},
      {Double(std::nan("")), kZuzShortType, kDone, "0"},
      {LongLong(5), kZuzShortType, kDone, "5"},
      {LongLong(70000), kZuzShortType, kDone, "4464"},
      {Text("12abc"), kZuzShortType, kDone, "12"},
      {Text("  -7"), kZuzShortType, kDone, "-7"},
      {Text("abc"), kZuzShortType, kDone, kKept},
      {Text("-1"), kZuzUShortType, kDone, "65535"},
      {Wide(u"+42"), kZuzShortType, kDone, "42"},
      {BlobWide(Utf16Bytes(u"9") + std::string(2, '\0')), kZuzShortType, kDone, "9"},
      {Pointer("x"), kZuzShortType, kImpossible, kKept},
      {BlobOf("12"), kZuzUShortType, kImpossible, kKept},
      {Char('5'), kZuzShortType, kOutside, kKept},
      // ---- ULong and Long ------------------------------------------------
      {Short(-5), kZuzULongType, kDone, "4294967291"},
      {UShort(65535), kZuzLongType, kDone, "65535"},
      {Short(-5), kZuzLongType, kDone, "-5"},
      {ULong(0x80000000), kZuzLongType, kDone, "-2147483648"},
      {Double(-1.5), kZuzULongType, kDone, "4294967295"},
      {Float(3.99f), kZuzLongType, kDone, "3"},
      {Text("12abc"), kZuzLongType, kDone, "12"},
      {Text("abc"), kZuzLongType, kDone, kKept},
      {Text("4294967295"), kZuzULongType, kDone, "4294967295"},
      {Order({0x5AC10000, 0x54C0666C}), kZuzLongType, kDone, "1522597888"},
      {Order({}), kZuzLongType, kDone, "12582912"},
      {Order({0x5AC10000}), kZuzULongType, kOutside, kKept},
      {LongLong(5), kZuzLongType, kOutside, kKept},
      {Pointer("x"), kZuzLongType, kImpossible, kKept},
      {BlobOf("x"), kZuzULongType, kImpossible, kKept},
      {Mark(8), kZuzLongType, kOutside, kKept},
      // ---- LongLong --------------------------------------------------------
      {Bool(1), kZuzLongLongType, kDone, "1"},
      {ULong(0xFFFFFFFF), kZuzLongLongType, kDone, "4294967295"},
      {Long(-1), kZuzLongLongType, kDone, "-1"},
      {Text("123"), kZuzLongLongType, kDone, "123"},
      {Wide(u"123"), kZuzLongLongType, kDone, "123"},
      {Text(""), kZuzLongLongType, kDone, "0"},
      {Double(1.0), kZuzLongLongType, kImpossible, kKept},
      {Pointer("x"), kZuzLongLongType, kImpossible, kKept},
      {BlobOf("1"), kZuzLongLongType, kImpossible, kKept},
      // ---- Float, Double, LongDouble ---------------------------------------
      {Bool(1), kZuzFloatType, kDone, "1"},
      {UShort(65535), kZuzFloatType, kDone, "65535"},
      {Short(-3), kZuzDoubleType, kDone, "-3"},
      {ULong(4294967295u), kZuzDoubleType, kDone, "4294967295"},
      {LongLong(2147483647), kZuzDoubleType, kDone, "2147483647"},
      {LongLong(5), kZuzFloatType, kDone, "5"},
      {Double(0.1), kZuzFloatType, kDone, "0.1"},
      {Double(1e300), kZuzFloatType, kDone, "inf"},
      {Float(0.1f), kZuzDoubleType, kDone, "0.10000000149011612"},
      {Text("1.5"), kZuzFloatType, kDone, "1.5"},
      {Text("  -2.5e3x"), kZuzDoubleType, kDone, "-2500"},
      {Text("1,5"), kZuzDoubleType, kDone, "1"},
      {Text("inf"), kZuzDoubleType, kDone, "inf"},
      {Text("x"), kZuzDoubleType, kDone, kKept},
      {Text("0.25"), kZuzLongDoubleType, kDone, "0.25"},
      {Wide(u"0.5"), kZuzLongDoubleType, kDone, "0.5"},
      {Pointer("x"), kZuzDoubleType, kImpossible, kKept},
      {BlobOf("1"), kZuzFloatType, kImpossible, kKept},
      // ---- String ----------------------------------------------------------
      {Bool(1), kZuzStringType, kDone, "TRUE"},
      {Bool(0), kZuzStringType, kDone, "FALSE"},
      {Short(-5), kZuzStringType, kDone, "-5"},
      {UShort(65535), kZuzStringType, kDone, "65535"},
      {ULong(4294967295u), kZuzStringType, kDone, "4294967295"},
      {Long(-7), kZuzStringType, kDone, "-7"},
      {LongLong(-1), kZuzStringType, kDone, "18446744073709551615"},
      {Double(1.5), kZuzStringType, kDone, "1.500000e+00"},
      {Float(0.5f), kZuzStringType, kDone, "5.000000e-01"},
      {LongDouble(-2), kZuzStringType, kDone, "-2.000000e+00"},
      {Text("abc"), kZuzStringType, kDone, "abc"},
      {Text(k300), kZuzStringType, kDone, x254},
      {TextPtr("ptr"), kZuzStringType, kDone, "ptr"},
      {TextPtr(nullptr), kZuzStringType, kDone, ""},
      {Native("nat"), kZuzStringType, kDone, "nat"},
      {BlobText(k300), kZuzStringType, kDone, x254},
      {Wide(u"Gr\u00FC\u00DFe \u20AC"), kZuzStringType, kDone, "Gr\\FC\\DFe \\80"},
      {WidePtr(nullptr), kZuzStringType, kDone, ""},
      {BlobOf(std::string("ab\0", 3)), kZuzStringType, kDone, "ab"},
      {BlobOf(Utf16Bytes(u"ab") + std::string(2, '\0')), kZuzStringType, kDone, "ab"},
      {BlobOf(""), kZuzStringType, kDone, ""},
      {Pointer("x"), kZuzStringType, kImpossible, kKept},
      {BlobWide(Utf16Bytes(u"ab")), kZuzStringType, kOutside, kKept},
      {Char('c'), kZuzStringType, kOutside, kKept},
      // ---- NativeString ----------------------------------------------------
      {Text(k300), kZuzNativeStringType, kDone, x254},
      {Double(1.5), kZuzNativeStringType, kDone, "1.500000e+00"},
      {BlobText("blob"), kZuzNativeStringType, kDone, "blob"},
      {Pointer("x"), kZuzNativeStringType, kImpossible, kKept},
      // ---- BlobString ------------------------------------------------------
      {Short(7), kZuzBlobStringType, kDone, "2:7\\00"},
      {Bool(1), kZuzBlobStringType, kDone, "5:TRUE\\00"},
      {Text(""), kZuzBlobStringType, kDone, "0:"},
      {BlobText(k300), kZuzBlobStringType, kDone, "301:" + k300 + "\\00"},
      {Wide(u"w"), kZuzBlobStringType, kDone, "2:w\\00"},
      {BlobWide(Utf16Bytes(u"ab")), kZuzBlobStringType, kOutside, kKept},
      {Pointer("x"), kZuzBlobStringType, kImpossible, kKept},
      // ---- Unicode ---------------------------------------------------------
      {Bool(1), kZuzUnicodeType, kDone, "TRUE"},
      {Double(1.5), kZuzUnicodeType, kDone, "1.500000e+00"},
      {Text("caf\xE9"), kZuzUnicodeType, kDone, "caf\\C3\\A9"},
      {TextPtr(nullptr), kZuzUnicodeType, kDone, ""},
      {Native("n"), kZuzUnicodeType, kDone, "n"},
      {WidePtr(u"wp"), kZuzUnicodeType, kDone, "wp"},
      {BlobOf(Utf16Bytes(u"ab") + std::string(2, '\0')), kZuzUnicodeType, kDone, "ab"},
      {BlobText("bs"), kZuzUnicodeType, kOutside, kKept},
      {BlobWide(Utf16Bytes(u"bu")), kZuzUnicodeType, kOutside, kKept},
      {Pointer("x"), kZuzUnicodeType, kImpossible, kKept},
      // ---- BlobUnicode -----------------------------------------------------
      {Wide(u"ab"), kZuzBlobUnicodeType, kDone, "6:a\\00b\\00\\00\\00"},
      {Short(-1), kZuzBlobUnicodeType, kDone, "6:-\\001\\00\\00\\00"},
      {WidePtr(k300Wide.c_str()), kZuzBlobUnicodeType, kDone, "0:"},
      {Wide(k300Wide), kZuzBlobUnicodeType, kDone, "0:"},
      {TextPtr(k300.c_str()), kZuzBlobUnicodeType, kDone, "0:"},
      {WidePtr(nullptr), kZuzBlobUnicodeType, kDone, "0:"},
      {Text(k300), kZuzBlobUnicodeType, kDone,
       "510:" + Escaped(Utf16Bytes(std::u16string(254, u'x')) + std::string(2, '\0'))},
      {Wide(k254Wide), kZuzBlobUnicodeType, kDone,
       "510:" + Escaped(Utf16Bytes(k254Wide) + std::string(2, '\0'))},
      {BlobText(k300), kZuzBlobUnicodeType, kDone,
       "602:" + Escaped(Utf16Bytes(std::u16string(300, u'x')) + std::string(2, '\0'))},
      {BlobOf("ab"), kZuzBlobUnicodeType, kOutside, kKept},
      {BlobWide(Utf16Bytes(u"ab")), kZuzBlobUnicodeType, kOutside, kKept},
      {Pointer("x"), kZuzBlobUnicodeType, kImpossible, kKept},
      // ---- Pointer, StringPtr, UnicodePtr ----------------------------------
      {Long(1), kZuzPointerType, kDone, "source"},
      {Text("t"), kZuzPointerType, kDone, "source"},
      {TextPtr("held"), kZuzPointerType, kDone, "text:held"},
      {Native("nat"), kZuzPointerType, kDone, "source"},  // the engine string's text
      {BlobText(""), kZuzPointerType, kDone, "text:"},
      {BlobOf(std::string("by\0", 3)), kZuzPointerType, kDone, "text:by"},
      {BlobWide(Utf16Bytes(u"a")), kZuzPointerType, kOutside, kKept},
      {Text("t"), kZuzStringPtrType, kDone, "source"},
      {Pointer("held"), kZuzStringPtrType, kDone, "text:held"},
      {Native("nat"), kZuzStringPtrType, kDone, "source"},
      {BlobText("bs"), kZuzStringPtrType, kDone, "text:bs"},
      {Short(1), kZuzStringPtrType, kImpossible, kKept},
      {Bool(1), kZuzStringPtrType, kImpossible, kKept},
      {Wide(u"w"), kZuzUnicodePtrType, kDone, "source"},
      {Native("nat"), kZuzUnicodePtrType, kDone, "source"},
      {WidePtr(u"held"), kZuzUnicodePtrType, kDone, "text:held"},
      {BlobText("bs"), kZuzUnicodePtrType, kOutside, kKept},
      {Long(1), kZuzUnicodePtrType, kImpossible, kKept},
      // ---- Blob ------------------------------------------------------------
      {Text("ab"), kZuzBlobType, kDone, "3:ab\\00"},
      {TextPtr(nullptr), kZuzBlobType, kDone, kKept},
      {Wide(u"a"), kZuzBlobType, kDone, "4:a\\00\\00\\00"},
      {WidePtr(nullptr), kZuzBlobType, kDone, kKept},
      {BlobText("bs"), kZuzBlobType, kDone, "3:bs\\00"},
      {BlobOf(""), kZuzBlobType, kDone, "0:"},
      {Native("n"), kZuzBlobType, kImpossible, kKept},
      {Long(1), kZuzBlobType, kImpossible, kKept},
      {Bool(1), kZuzBlobType, kImpossible, kKept},
      {Pointer("x"), kZuzBlobType, kImpossible, kKept},
      // ---- Order -----------------------------------------------------------
      {Long(0x5AC10000), kZuzOrderType, kDone, "tags 5AC10000"},
      {ULong(1), kZuzOrderType, kOutside, kKept},
      // ---- kinds the conversion does not know -----------------------------
      {Long(1), kZuzCharType, kOutside, kKept},
      {Long(1), kZuzMarkType, kOutside, kKept},
      {Raw(kZuzOddIDSwizzlerType), kZuzIDSwizzlerType, kOutside, kKept},
      {Long(1), kZuzSwizzlerType, kOutside, kKept},
      {Long(1), kZuzSelectType, kOutside, kKept},
  };
  int index = 0;
  for (const Row& row : rows) {
    // A copy, because Address needs a Box that can be changed. The same copy serves the calls and
    // both renderings, so "source" compares against the address that was really passed.
    Box source = row.source;
    Box target = Target(row.target);
    // Taken before the call, since the kept value differs from type to type; kKept rows compare
    // with this text.
    const std::string before = Render(target, source);
    const int32_t code = ZuzConvertValueCode(source.type, source.Address(), target.type, target.Address());
    // Must come before the second conversion below, so that it shows the effect of a single call.
    const std::string after = Render(target, source);
    // Set before the expectations, so a failure names its row and both types. The index counts
    // from 0 in table order and goes up once per row.
    SCOPED_TRACE("row " + std::to_string(index++) + ": type " + std::to_string(source.type) + " to " +
                 std::to_string(row.target));
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(after, row.result == kKept ? before : row.result);
    // The target already holds the first result here, so just the returned flag is checked: true
    // exactly when the code is kDone.
    EXPECT_EQ(ZuzConvertValue(source.type, source.Address(), target.type, target.Address()),
              row.code == kDone);
  }
}

TEST(ZuzConvertValue, OnlyTheLowByteOfATypeCounts) {
  // 70000 does not fit in 16 bits, so the expected 4464 also shows that both types were recognised
  // as Long and Short in spite of the bits set above their low byte.
  int32_t value = 70000;
  int16_t target = 0;
  EXPECT_TRUE(ZuzConvertValue(0xFFFFFF00u | kZuzLongType, &value, 0x12345600u | kZuzShortType, &target));
  EXPECT_EQ(target, 4464);
}

// The print formats of the C library judge the number texts.
TEST(ZuzConvertValue, NumberTextsAreThoseOfTheCPrintFormats) {
  // A null name asks for the locale without changing it. The expected texts come from snprintf,
  // which would write another decimal mark under another locale.
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(17);
  for (int i = 0; i < 3000; ++i) {
    // Using all 64 bits as the double spreads the values over the whole range of exponents and
    // both signs, which a random number between two bounds would not do.
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Bit patterns that are not a number are skipped, so this test makes no statement about their
    // text.
    if (std::isnan(d)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%e", d);
    char text[kZuzTextRoom];
    ASSERT_TRUE(ZuzConvertValue(kZuzDoubleType, &d, kZuzStringType, text));
    ASSERT_STREQ(text, expected);

    // The low 32 bits as a signed number divided by 1024 give values up to about 2097152 either
    // way, many with a fraction. Dividing by a power of two adds no rounding of its own.
    const float f = float(int32_t(bits)) / 1024.0f;
    std::snprintf(expected, sizeof expected, "%e", double(f));
    ASSERT_TRUE(ZuzConvertValue(kZuzFloatType, &f, kZuzStringType, text));
    ASSERT_STREQ(text, expected);

    // Takes bits 7 to 38, so the integer is not the same number that the float was made from.
    const int32_t l = int32_t(bits >> 7);
    std::snprintf(expected, sizeof expected, "%d", l);
    ASSERT_TRUE(ZuzConvertValue(kZuzLongType, &l, kZuzStringType, text));
    ASSERT_STREQ(text, expected);
  }
}

// The scan formats of the C library judge the reading of number texts.
TEST(ZuzConvertValue, ScannedNumbersAreThoseOfTheCScanFormats) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  // The mix covers leading blanks and signs, trailing letters, a hexadecimal float, a missing
  // digit on either side of the point, a comma, and values at or past the ends of the types. Each
  // text is read as all four types.
  const char* texts[] = {"0",       "-0",       "12abc",      " \t+34",      "-32768",    "32767", "65535",
                         "1.5",     "-2.25e-3", "1e10",       "0x1p4",       ".5",        "7.",    "1e400",
                         "-1e-400", "1,5",      "2147483647", "-2147483648", "4294967295"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Both sides start from -99, so if the scan format finds no number and assigns nothing, the
    // conversion must leave its target alone as well.
    double expectedDouble = -99;
    std::sscanf(text, "%lf", &expectedDouble);
    double d = -99;
    ASSERT_TRUE(ZuzConvertValue(kZuzStringType, text, kZuzDoubleType, &d));
    // Compares the bytes because == takes 0.0 and -0.0 as equal; "-0" and "-1e-400" must keep
    // their sign.
    EXPECT_EQ(std::memcmp(&d, &expectedDouble, sizeof d), 0) << d << " vs " << expectedDouble;

    float expectedFloat = -99;
    std::sscanf(text, "%f", &expectedFloat);
    float f = -99;
    ASSERT_TRUE(ZuzConvertValue(kZuzStringType, text, kZuzFloatType, &f));
    EXPECT_EQ(std::memcmp(&f, &expectedFloat, sizeof f), 0) << f << " vs " << expectedFloat;

    short expectedShort = -99;
    std::sscanf(text, "%hd", &expectedShort);
    int16_t s = -99;
    ASSERT_TRUE(ZuzConvertValue(kZuzStringType, text, kZuzShortType, &s));
    EXPECT_EQ(s, expectedShort);

    // Shows the case of nothing read: ".5" has no digit where %d wants one, so both values stay
    // -99 and the conversion still has to return true. "1e10" stops at the letter and gives 1.
    int expectedLong = -99;
    std::sscanf(text, "%d", &expectedLong);
    int32_t l = -99;
    ASSERT_TRUE(ZuzConvertValue(kZuzStringType, text, kZuzLongType, &l));
    EXPECT_EQ(l, expectedLong);
  }
}

// Converts a fixed set of values to and from text and answers the results.
std::vector<std::string> LocaleSensitiveResults() {
  // Filled in a fixed order, so two runs can be compared entry by entry: three texts for each of
  // the four doubles, one for the float, then two for each input.
  std::vector<std::string> results;
  const double doubles[] = {1.5, -0.000125, 1234567.875, 1e-300};
  for (double d : doubles) {
    char text[kZuzTextRoom];
    ZuzConvertValue(kZuzDoubleType, &d, kZuzStringType, text);
    results.push_back(text);
    char16_t wide[kZuzTextRoom];
    ZuzConvertValue(kZuzDoubleType, &d, kZuzUnicodeType, wide);
    results.push_back(ZuzUtf16ToUtf8(wide));
    CZuzString native;
    // Passes the same double under the long double type, which works because that type is stored
    // as a double.
    ZuzConvertValue(kZuzLongDoubleType, &d, kZuzNativeStringType, &native);
    results.push_back(native.Text());
  }
  const float f = 2.75f;
  char text[kZuzTextRoom];
  ZuzConvertValue(kZuzFloatType, &f, kZuzStringType, text);
  results.push_back(text);
  // The point and the comma forms pull in opposite directions: in the C locale "1.5" reads as 1.5
  // and "1,5" as 1, while a reader that followed the German locale would swap the two.
  const char* inputs[] = {"1.5", "1,5", "-3.25e2", "12345.678"};
  for (const char* input : inputs) {
    double d = 0;
    float single = 0;
    ZuzConvertValue(kZuzStringType, input, kZuzDoubleType, &d);
    ZuzConvertValue(kZuzStringType, input, kZuzFloatType, &single);
    // Written with Shortest, so a difference between two runs comes from the conversion and not
    // from how the result is printed.
    results.push_back(Shortest(d) + " " + Shortest(single));
    const std::u16string wide = ZuzCodePageToUtf16(input);
    // Reuses d, whose narrow reading is already stored in the results, for the wide form of the
    // same input.
    ZuzConvertValue(kZuzUnicodeType, wide.c_str(), kZuzLongDoubleType, &d);
    results.push_back(Shortest(d));
  }
  return results;
}

TEST(ZuzConvertValue, TextIsTheSameUnderAGermanLocale) {
  // The reference run must come before the locale changes, and it relies on the test starting in
  // the C locale.
  const std::vector<std::string> inC = LocaleSensitiveResults();
  // Ties the reference to a known text, so two runs that are wrong in the same way do not pass.
  EXPECT_EQ(inC[0], "1.500000e+00");
  // The C locale comes back however the test ends (a failed assertion, an
  // exception): the tests after it read numbers in the C locale.
  struct SCLocaleAgain {
    ~SCLocaleAgain() {
      // Both the C++ global locale and the C library's locale were changed, so both are put back.
      std::locale::global(std::locale::classic());
      std::setlocale(LC_ALL, "C");
    }
  };
  // Declared outside the block so that the results outlive the German locale and are compared
  // after it has been put back.
  std::vector<std::string> inGerman;
  char probe[32] = {};
  {
    // Must exist before the first change of locale: a failed ASSERT_NE returns from the function
    // and a std::locale that cannot be built throws, and the destructor runs on both ways out.
    const SCLocaleAgain restore;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing; scripts/bootstrap generates it";
    // Sets the C++ side as well, so a conversion that used streams would be caught just like one
    // that used the C functions.
    std::locale::global(std::locale("de_DE.UTF-8"));
    // Records whether the decimal comma is really in use at this moment; it has to run inside the
    // block, before the locale is restored.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    inGerman = LocaleSensitiveResults();
  }
  // Without this check, equal results could simply mean that both runs took place under the C
  // locale.
  EXPECT_STREQ(probe, "1,5") << "the German locale was not in force";
  EXPECT_EQ(inGerman, inC);
}

}  // namespace
