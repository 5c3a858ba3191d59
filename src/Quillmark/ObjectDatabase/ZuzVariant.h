// Automation values: the result codes the automation faces answer, the
// automation string (a counted UTF-16 text with its own allocation), the
// Boolean of automation (-1 true, 0 false) and the variant that carries one
// value of a small set of types between a scripting client and the engine's
// automation faces (ZuzDispatch.h).
//
// The variant owns what it holds: its string is freed and its object
// released when the variant is cleared, assigned or destroyed; copying a
// variant copies the string and takes one more reference on the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CZuzDispatch;

// ---- result codes ----------------------------------------------------------------
inline constexpr int32_t kZuzOK = 0;
inline constexpr int32_t kZuzFalse = 1;
inline constexpr int32_t kZuzENotImpl = int32_t(0x80004001);
inline constexpr int32_t kZuzENoInterface = int32_t(0x80004002);
inline constexpr int32_t kZuzEPointer = int32_t(0x80004003);
inline constexpr int32_t kZuzEFail = int32_t(0x80004005);
inline constexpr int32_t kZuzEOutOfMemory = int32_t(0x8007000E);
inline constexpr int32_t kZuzEInvalidArg = int32_t(0x80070057);
inline constexpr int32_t kZuzDispEUnknownInterface = int32_t(0x80020001);
inline constexpr int32_t kZuzDispEMemberNotFound = int32_t(0x80020003);
inline constexpr int32_t kZuzDispETypeMismatch = int32_t(0x80020005);
inline constexpr int32_t kZuzDispEUnknownName = int32_t(0x80020006);
inline constexpr int32_t kZuzDispEOverflow = int32_t(0x8002000A);
inline constexpr int32_t kZuzDispEBadParamCount = int32_t(0x8002000E);
// A creatable class whose engine object this build does not provide.
inline constexpr int32_t kZuzClassENotAvailable = int32_t(0x80040111);

inline constexpr bool ZuzSucceeded(int32_t result) { return result >= 0; }

// ---- automation strings ------------------------------------------------------------
// A new string holding the units and a NUL unit, its length kept in front of
// it; null for a null text. Free it with ZuzFreeString.
char16_t* ZuzAllocString(const char16_t* text, size_t length);
char16_t* ZuzAllocString(std::u16string_view text);
void ZuzFreeString(char16_t* text);
// The units of the string (0 for null).
size_t ZuzStringLength(const char16_t* text);
// The string as a view (empty for null).
std::u16string_view ZuzStringView(const char16_t* text);

// Engine text (8-bit, Windows-1252) to a new automation string, and an
// automation string to engine text. A null engine text gives a null string;
// a null string gives the empty text.
char16_t* ZuzAllocStringFromEngine(const char* text);
std::string ZuzStringToEngine(const char16_t* text);

// ---- Boolean ------------------------------------------------------------------------
// Only -1 counts as true when read; true is written as -1.
enum ZuzVariantBool : int16_t { kZuzVariantFalse = 0, kZuzVariantTrue = -1 };

inline constexpr ZuzVariantBool ZuzToVariantBool(bool value) {
  return value ? kZuzVariantTrue : kZuzVariantFalse;
}
inline constexpr bool ZuzFromVariantBool(ZuzVariantBool value) { return value == kZuzVariantTrue; }

// ---- variant types --------------------------------------------------------------------
inline constexpr uint16_t kZuzVtEmpty = 0;
inline constexpr uint16_t kZuzVtNull = 1;
inline constexpr uint16_t kZuzVtI2 = 2;
inline constexpr uint16_t kZuzVtI4 = 3;
inline constexpr uint16_t kZuzVtR4 = 4;
inline constexpr uint16_t kZuzVtR8 = 5;
inline constexpr uint16_t kZuzVtDate = 7;
inline constexpr uint16_t kZuzVtBstr = 8;
inline constexpr uint16_t kZuzVtDispatch = 9;
inline constexpr uint16_t kZuzVtError = 10;
inline constexpr uint16_t kZuzVtBool = 11;
inline constexpr uint16_t kZuzVtUI1 = 17;

class CZuzVariant {
 public:
  CZuzVariant() = default;
  CZuzVariant(const CZuzVariant& other);
  CZuzVariant(CZuzVariant&& other) noexcept;
  CZuzVariant& operator=(const CZuzVariant& other);
  CZuzVariant& operator=(CZuzVariant&& other) noexcept;
  ~CZuzVariant() { Clear(); }

  // Typed constructors.
  static CZuzVariant Short(int16_t value);
  static CZuzVariant Long(int32_t value);
  static CZuzVariant Float(float value);
  static CZuzVariant Double(double value);
  static CZuzVariant Date(double days);
  static CZuzVariant Bool(bool value);
  // The raw 16-bit value, as a client may send it (1 is not true).
  static CZuzVariant RawBool(int16_t value);
  static CZuzVariant Byte(uint8_t value);
  // A copy of the text (null gives a null string).
  static CZuzVariant String(const char16_t* text);
  static CZuzVariant String(std::u16string_view text);
  // Takes one reference on the object (null allowed).
  static CZuzVariant Object(CZuzDispatch* object);
  static CZuzVariant Error(int32_t code);

  // Frees the string, releases the object; the type becomes empty.
  void Clear();

  uint16_t GetType() const { return m_type; }
  bool IsEmpty() const { return m_type == kZuzVtEmpty; }
  // The value fields (meaningful for the variant's own type).
  int16_t GetShort() const { return m_value.i2; }
  int32_t GetLong() const { return m_value.i4; }
  float GetFloat() const { return m_value.r4; }
  double GetDouble() const { return m_value.r8; }
  int16_t GetBool() const { return m_value.boolean; }
  uint8_t GetByte() const { return m_value.byte; }
  const char16_t* GetString() const { return m_value.text; }
  CZuzDispatch* GetObject() const { return m_value.object; }
  int32_t GetError() const { return m_value.code; }

  // The address of the value field (what the engine's converters read).
  const void* Data() const { return &m_value; }

  // Hands over a string the caller allocated (ZuzAllocString): the variant
  // owns it from now on.
  void AttachString(char16_t* text);
  // Sets the object, taking a reference.
  void SetObject(CZuzDispatch* object);

  bool operator==(const CZuzVariant& other) const;

 private:
  void CopyFrom(const CZuzVariant& other);

  uint16_t m_type = kZuzVtEmpty;
  union Value {
    int16_t i2;
    int32_t i4;
    float r4;
    double r8;
    int16_t boolean;
    uint8_t byte;
    char16_t* text;
    CZuzDispatch* object;
    int32_t code;
  } m_value{};
};
