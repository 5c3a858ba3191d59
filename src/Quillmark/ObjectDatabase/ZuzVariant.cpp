// Automation strings and variants.
#include "ZuzVariant.h"

#include "ZuzCodePage.h"
#include "ZuzDispatch.h"

#include <cstring>
#include <new>

// ---- automation strings ----------------------------------------------------------------
// The block: the unit count (a size_t), then the units and a NUL unit. The
// string handed out points at the units.

char16_t* ZuzAllocString(const char16_t* text, size_t length) {
  // Null stays distinct from empty: a null text gives no block, while a zero length with a
  // non-null text gives a block holding just the count and the NUL.
  if (!text) return nullptr;
  // With an 8-byte size_t, "abc" takes 8 + (3 + 1) * 2 = 16 bytes.
  void* block = ::operator new(sizeof(size_t) + (length + 1) * sizeof(char16_t));
  std::memcpy(block, &length, sizeof length);
  char16_t* units = reinterpret_cast<char16_t*>(static_cast<char*>(block) + sizeof(size_t));
  if (length) std::memcpy(units, text, length * sizeof(char16_t));
  units[length] = u'\0';
  return units;
}

char16_t* ZuzAllocString(std::u16string_view text) {
  // A default-constructed view has a null data pointer; the literal stands in for it so that an
  // empty view gives an empty string, not a null one.
  return ZuzAllocString(text.data() ? text.data() : u"", text.size());
}

void ZuzFreeString(char16_t* text) {
  // The block starts at the count, so the pointer is moved back first. This works only for strings
  // made by ZuzAllocString.
  if (text) ::operator delete(reinterpret_cast<char*>(text) - sizeof(size_t));
}

size_t ZuzStringLength(const char16_t* text) {
  if (!text) return 0;
  size_t length;
  // The stored count is read rather than the units scanned, so NUL units inside the text are
  // counted. A plain UTF-16 literal has no count in front and must not be passed.
  std::memcpy(&length, reinterpret_cast<const char*>(text) - sizeof(size_t), sizeof length);
  return length;
}

std::u16string_view ZuzStringView(const char16_t* text) { return {text ? text : u"", ZuzStringLength(text)}; }

char16_t* ZuzAllocStringFromEngine(const char* text) {
  if (!text) return nullptr;
  return ZuzAllocString(ZuzCodePageToUtf16(text));
}

std::string ZuzStringToEngine(const char16_t* text) { return ZuzUtf16ToCodePage(ZuzStringView(text)); }

// ---- variants ----------------------------------------------------------------------------------

CZuzVariant::CZuzVariant(const CZuzVariant& other) { CopyFrom(other); }

// Emptying the source leaves one owner, so its destructor frees or releases nothing. No reference
// is added.
CZuzVariant::CZuzVariant(CZuzVariant&& other) noexcept : m_type(other.m_type), m_value(other.m_value) {
  other.m_type = kZuzVtEmpty;
  other.m_value = {};
}

CZuzVariant& CZuzVariant::operator=(const CZuzVariant& other) {
  if (this != &other) {
    // The copy is made before the old value is cleared; if the string allocation throws, this
    // variant keeps what it had.
    CZuzVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CZuzVariant& CZuzVariant::operator=(CZuzVariant&& other) noexcept {
  if (this != &other) {
    Clear();
    m_type = other.m_type;
    m_value = other.m_value;
    other.m_type = kZuzVtEmpty;
    other.m_value = {};
  }
  return *this;
}

// Overwrites the fields without freeing an earlier value, so it is for a variant that owns nothing
// yet, as in the copy constructor.
void CZuzVariant::CopyFrom(const CZuzVariant& other) {
  m_type = other.m_type;
  m_value = other.m_value;
  if (m_type == kZuzVtBstr)
    m_value.text = ZuzAllocString(other.m_value.text, ZuzStringLength(other.m_value.text));
  else if (m_type == kZuzVtDispatch && m_value.object)
    m_value.object->AddRef();
}

void CZuzVariant::Clear() {
  if (m_type == kZuzVtBstr)
    ZuzFreeString(m_value.text);
  else if (m_type == kZuzVtDispatch && m_value.object)
    m_value.object->Release();
  // The reset makes a second Clear harmless, such as the one in the destructor.
  m_type = kZuzVtEmpty;
  m_value = {};
}

CZuzVariant CZuzVariant::Short(int16_t value) {
  CZuzVariant v;
  v.m_type = kZuzVtI2;
  v.m_value.i2 = value;
  return v;
}

CZuzVariant CZuzVariant::Long(int32_t value) {
  CZuzVariant v;
  v.m_type = kZuzVtI4;
  v.m_value.i4 = value;
  return v;
}

CZuzVariant CZuzVariant::Float(float value) {
  CZuzVariant v;
  v.m_type = kZuzVtR4;
  v.m_value.r4 = value;
  return v;
}

CZuzVariant CZuzVariant::Double(double value) {
  CZuzVariant v;
  v.m_type = kZuzVtR8;
  v.m_value.r8 = value;
  return v;
}

CZuzVariant CZuzVariant::Date(double days) {
  // A date shares the r8 field with a double and differs only in its type, so GetDouble reads its
  // days.
  CZuzVariant v = Double(days);
  v.m_type = kZuzVtDate;
  return v;
}

CZuzVariant CZuzVariant::Bool(bool value) { return RawBool(value ? -1 : 0); }

CZuzVariant CZuzVariant::RawBool(int16_t value) {
  CZuzVariant v;
  v.m_type = kZuzVtBool;
  v.m_value.boolean = value;
  return v;
}

CZuzVariant CZuzVariant::Byte(uint8_t value) {
  CZuzVariant v;
  v.m_type = kZuzVtUI1;
  v.m_value.byte = value;
  return v;
}

CZuzVariant CZuzVariant::String(const char16_t* text) {
  CZuzVariant v;
  v.m_type = kZuzVtBstr;
  // This overload measures up to the first NUL unit, while the view overload keeps NUL units
  // inside the text.
  v.m_value.text = text ? ZuzAllocString(std::u16string_view(text)) : nullptr;
  return v;
}

CZuzVariant CZuzVariant::String(std::u16string_view text) {
  CZuzVariant v;
  v.m_type = kZuzVtBstr;
  v.m_value.text = ZuzAllocString(text);
  return v;
}

CZuzVariant CZuzVariant::Object(CZuzDispatch* object) {
  CZuzVariant v;
  v.SetObject(object);
  return v;
}

CZuzVariant CZuzVariant::Error(int32_t code) {
  CZuzVariant v;
  v.m_type = kZuzVtError;
  v.m_value.code = code;
  return v;
}

void CZuzVariant::AttachString(char16_t* text) {
  Clear();
  m_type = kZuzVtBstr;
  m_value.text = text;
}

void CZuzVariant::SetObject(CZuzDispatch* object) {
  // The reference is taken before Clear: if the variant already holds the last reference to this
  // same object, releasing first would destroy it.
  if (object) object->AddRef();
  Clear();
  m_type = kZuzVtDispatch;
  m_value.object = object;
}

// Types must match exactly, with no numeric conversion: Short(1) differs from Long(1), and
// Date(1.0) from Double(1.0). Booleans compare by raw value, so RawBool(1) differs from
// Bool(true).
bool CZuzVariant::operator==(const CZuzVariant& other) const {
  if (m_type != other.m_type) return false;
  switch (m_type) {
    case kZuzVtEmpty:
    case kZuzVtNull:
      return true;
    case kZuzVtI2:
      return m_value.i2 == other.m_value.i2;
    case kZuzVtI4:
      return m_value.i4 == other.m_value.i4;
    case kZuzVtR4:
      return m_value.r4 == other.m_value.r4;
    case kZuzVtR8:
    case kZuzVtDate:
      return m_value.r8 == other.m_value.r8;
    case kZuzVtBool:
      return m_value.boolean == other.m_value.boolean;
    case kZuzVtUI1:
      return m_value.byte == other.m_value.byte;
    case kZuzVtBstr:
      // A null string differs from an empty one, though both give an empty view. Otherwise the
      // counted units are compared.
      return (m_value.text == nullptr) == (other.m_value.text == nullptr) &&
             ZuzStringView(m_value.text) == ZuzStringView(other.m_value.text);
    case kZuzVtDispatch:
      // Objects are equal only when they are the same instance.
      return m_value.object == other.m_value.object;
    case kZuzVtError:
      return m_value.code == other.m_value.code;
    default:
      return false;
  }
}
