// Text members.
#include "ZuzStringMember.h"

#include "ZuzConvert.h"
#include "ZuzStream.h"
#include "ZuzStringKey.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Implements three text members that move a text between an object's field, callers' buffers and
// streams: 8-bit, UTF-16 and engine string. Setting, getting and reading a default take the
// member's own type directly and send other types through ZuzConvertValue. In the two fixed-field
// members, Assign is the shared write path for setting, initializing and copying, while Read fills
// the field in place and terminates it itself. The length limit kept here stays within 1 to 255,
// and the 256-character local buffers depend on that. Members without a field report no difference
// and leave objects alone, yet still account for their place in a container stream.
int16_t TakeMaxLength(int16_t length, int16_t current) {
  if (length == 0) return 255;
  return length >= 1 && length <= 255 ? length : current;
}

// Tests the limit before reading a unit, so a text that fills its room without a terminator is
// never read past that room.
size_t UnitLength(const char16_t* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != u'\0') ++length;
  return length;
}

// Compares by code unit value, with no locale or case rules. A shorter text sorts first: for "ab"
// and "abc" with limit 3, index 2 compares the terminator with 'c' and gives -1. The terminator
// test comes after the difference test, so it is reached only when both units are equal, and one
// check ends both texts.
int CompareUnits(const char16_t* a, const char16_t* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == u'\0') return 0;
  }
  return 0;
}

// Moves a container stream past a field that is not kept.
void SkipField(CZuzStream& stream, uint32_t bytes) {
  if (stream.IsContainer()) stream.SetMark(stream.GetMark() + bytes);
}

// Writes the zero bytes of a field that is not kept.
void WriteZeros(CZuzStream& stream, uint32_t bytes) {
  if (!stream.IsContainer()) return;
  const std::vector<uint8_t> zeros(bytes, 0);
  stream.WriteChunk(zeros.data(), bytes);
}

}  // namespace

// ---- 8-bit text -------------------------------------------------------------------

CZuzStringMember::CZuzStringMember(int32_t offset, uint32_t tag, const char* label, int16_t maxLength)
    : TZuzMember(offset, tag, label), m_maxLength(TakeMaxLength(maxLength, 255)) {}

// The current limit serves as the fallback here, whereas the constructor falls back to 255. With a
// limit of 40, passing 300 keeps 40 and passing 0 gives 255. Raising the limit does not enlarge
// the field in the object: Assign writes maxLength + 1 characters, so the object must have that
// room.
void CZuzStringMember::SetMaxLength(int16_t length) { m_maxLength = TakeMaxLength(length, m_maxLength); }

void CZuzStringMember::Assign(void* object, const char* text) const {
  char* field = static_cast<char*>(GetAddress(object));
  // The count is taken before the field changes, and memmove allows the text to lie in the field
  // itself, as when an object is copied onto itself.
  const size_t count = strnlen(text, size_t(m_maxLength));
  std::memmove(field, text, count);
  // Clears the tail as well as terminating, so no remains of a longer earlier text reach the
  // stored form. With maxLength 4, "ab" copies 2 bytes and clears 3; "abcdef" copies 4 and clears
  // 1.
  std::memset(field + count, 0, size_t(m_maxLength) + 1 - count);
}

bool CZuzStringMember::GetDefault(uint8_t type, void* out) const {
  // No field test is needed, since the default comes from the member and no object is touched.
  if (type != kZuzStringType) return ZuzConvertValue(kZuzStringType, m_defaultText, type, out);
  const size_t count = strnlen(m_defaultText, size_t(m_maxLength));
  std::memcpy(out, m_defaultText, count);
  static_cast<char*>(out)[count] = '\0';
  return true;
}

uint32_t CZuzStringMember::GetSize(const void*, const CZuzFormat*) const { return uint32_t(m_maxLength); }

bool CZuzStringMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  const char* field = static_cast<const char*>(GetAddress(object));
  if (type != kZuzStringType) return ZuzConvertValue(kZuzStringType, field, type, out);
  const size_t count = strnlen(field, size_t(m_maxLength));
  // Unlike Assign, this leaves the rest of the caller's buffer alone: "abc" writes 4 bytes,
  // whatever maxLength is.
  std::memmove(out, field, count);
  static_cast<char*>(out)[count] = '\0';
  return true;
}

// The type argument is not looked at: the value must already be 8-bit text, as no conversion takes
// place.
bool CZuzStringMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  if (m_maxLength < 0 || m_maxLength > 255) return false;
  return std::strncmp(static_cast<const char*>(GetAddress(object)), static_cast<const char*>(value),
                      size_t(m_maxLength)) != 0;
}

bool CZuzStringMember::Equal(const void* objectA, const void* objectB) const {
  // Without a field there is nothing to tell two objects apart, so they count as equal, in step
  // with Differs returning false.
  if (!HasField()) return true;
  return std::strncmp(static_cast<const char*>(GetAddress(objectA)),
                      static_cast<const char*>(GetAddress(objectB)), size_t(m_maxLength)) == 0;
}

void CZuzStringMember::Initialize(void* object) const {
  if (HasField()) Assign(object, m_defaultText);
}

bool CZuzStringMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  char old[256];
  // SetValue overwrites the field, so the old text must be saved first. The largest copy is 255 +
  // 1 bytes, which exactly fills the buffer.
  std::memcpy(old, GetAddress(object), size_t(m_maxLength) + 1);
  if (!SetValue(object, type, value)) return false;
  return std::strncmp(old, static_cast<const char*>(GetAddress(object)), size_t(m_maxLength)) != 0;
}

bool CZuzStringMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == kZuzStringType) {
    Assign(object, static_cast<const char*>(value));
    return true;
  }
  // Converting into a scratch buffer keeps the field unchanged when the conversion fails; Assign
  // then cuts the result to maxLength.
  char text[kZuzTextRoom] = {};
  if (!ZuzConvertValue(type, value, kZuzStringType, text)) return false;
  Assign(object, text);
  return true;
}

void CZuzStringMember::Read(void* object, CZuzStream& stream, void*) const {
  if (!HasField()) {
    // A container stream holds this field's bytes even when the object does not keep them. Without
    // the skip, the next member would start reading inside this one.
    SkipField(stream, uint32_t(m_maxLength));
    return;
  }
  char* field = static_cast<char*>(GetAddress(object));
  stream.ReadString(field, uint32_t(m_maxLength), GetTag());
  // Sets the extra character that is not part of the stored form: with maxLength 4 and a stored
  // "ABCD", the terminator goes to field[4].
  field[m_maxLength] = '\0';
}

void CZuzStringMember::Write(const void* object, CZuzStream& stream) const {
  if (!HasField()) {
    // Writes as many bytes as Read skips, so the members that follow keep their positions.
    WriteZeros(stream, uint32_t(m_maxLength));
    return;
  }
  stream.WriteString(static_cast<const char*>(GetAddress(object)), uint32_t(m_maxLength), GetTag());
}

void CZuzStringMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  // The same offset is applied to both objects, so the source must have this field in the same
  // place as the target.
  Assign(target, static_cast<const char*>(GetAddress(source)));
}

// ---- UTF-16 text ------------------------------------------------------------------

CZuzUnicodeMember::CZuzUnicodeMember(int32_t offset, uint32_t tag, const char* label, int16_t maxLength)
    : TZuzMember(offset, tag, label), m_maxLength(TakeMaxLength(maxLength, 255)) {}

void CZuzUnicodeMember::SetMaxLength(int16_t length) { m_maxLength = TakeMaxLength(length, m_maxLength); }

void CZuzUnicodeMember::Assign(void* object, const char16_t* text) const {
  char16_t* field = static_cast<char16_t*>(GetAddress(object));
  const size_t count = UnitLength(text, size_t(m_maxLength));
  std::memmove(field, text, count * sizeof(char16_t));
  // The end pointer is one past the terminator slot, and the count is in units, not bytes. With
  // maxLength 5 and a text of 2 units, indexes 2 to 5 are cleared.
  std::fill(field + count, field + m_maxLength + 1, u'\0');
}

bool CZuzUnicodeMember::GetDefault(uint8_t type, void* out) const {
  if (type != kZuzUnicodeType) return ZuzConvertValue(kZuzUnicodeType, m_defaultText, type, out);
  const size_t count = UnitLength(m_defaultText, size_t(m_maxLength));
  std::memcpy(out, m_defaultText, count * sizeof(char16_t));
  static_cast<char16_t*>(out)[count] = u'\0';
  return true;
}

uint32_t CZuzUnicodeMember::GetSize(const void*, const CZuzFormat*) const {
  // Counts bytes, two for each unit, while m_maxLength counts units.
  return 2 * uint32_t(m_maxLength);
}

bool CZuzUnicodeMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  const char16_t* field = static_cast<const char16_t*>(GetAddress(object));
  if (type != kZuzUnicodeType) return ZuzConvertValue(kZuzUnicodeType, field, type, out);
  const size_t count = UnitLength(field, size_t(m_maxLength));
  std::memmove(out, field, count * sizeof(char16_t));
  static_cast<char16_t*>(out)[count] = u'\0';
  return true;
}

bool CZuzUnicodeMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return CompareUnits(static_cast<const char16_t*>(GetAddress(object)), static_cast<const char16_t*>(value),
                      size_t(m_maxLength)) != 0;
}

bool CZuzUnicodeMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return CompareUnits(static_cast<const char16_t*>(GetAddress(objectA)),
                      static_cast<const char16_t*>(GetAddress(objectB)), size_t(m_maxLength)) == 0;
}

void CZuzUnicodeMember::Initialize(void* object) const {
  if (HasField()) Assign(object, m_defaultText);
}

bool CZuzUnicodeMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  char16_t old[256];
  // The room is 256 units, and memcpy takes bytes: at the largest limit this copies 256 units, or
  // 512 bytes.
  std::memcpy(old, GetAddress(object), (size_t(m_maxLength) + 1) * sizeof(char16_t));
  if (!SetValue(object, type, value)) return false;
  return CompareUnits(old, static_cast<const char16_t*>(GetAddress(object)), size_t(m_maxLength)) != 0;
}

bool CZuzUnicodeMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == kZuzUnicodeType) {
    Assign(object, static_cast<const char16_t*>(value));
    return true;
  }
  char16_t text[kZuzTextRoom] = {};
  if (!ZuzConvertValue(type, value, kZuzUnicodeType, text)) return false;
  Assign(object, text);
  return true;
}

void CZuzUnicodeMember::Read(void* object, CZuzStream& stream, void*) const {
  if (!HasField()) {
    // Skipping takes bytes, hence the doubling; ReadUnicode below is given the limit in units.
    SkipField(stream, 2 * uint32_t(m_maxLength));
    return;
  }
  char16_t* field = static_cast<char16_t*>(GetAddress(object));
  stream.ReadUnicode(field, uint32_t(m_maxLength), GetTag());
  field[m_maxLength] = u'\0';
}

void CZuzUnicodeMember::Write(const void* object, CZuzStream& stream) const {
  if (!HasField()) {
    WriteZeros(stream, 2 * uint32_t(m_maxLength));
    return;
  }
  stream.WriteUnicode(static_cast<const char16_t*>(GetAddress(object)), uint32_t(m_maxLength), GetTag());
}

void CZuzUnicodeMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  Assign(target, static_cast<const char16_t*>(GetAddress(source)));
}

// ---- engine string ----------------------------------------------------------------

CZuzNativeStringMember::CZuzNativeStringMember(int32_t offset, uint32_t tag, const char* label,
                                               int16_t maxLength)
    : TZuzMember(offset, tag, label), m_maxLength(TakeMaxLength(maxLength, 255)) {}

void CZuzNativeStringMember::SetMaxLength(int16_t length) {
  m_maxLength = TakeMaxLength(length, m_maxLength);
}

namespace {

// The address must hold a live CZuzString. Callers assign through the reference, so both fields
// and `out` buffers must be constructed beforehand, even for Initialize.
CZuzString& TextAt(void* address) { return *static_cast<CZuzString*>(address); }
const CZuzString& TextAt(const void* address) { return *static_cast<const CZuzString*>(address); }

}  // namespace

bool CZuzNativeStringMember::GetDefault(uint8_t type, void* out) const {
  if (type != kZuzNativeStringType) return ZuzConvertValue(kZuzNativeStringType, &m_defaultText, type, out);
  TextAt(out) = m_defaultText;
  return true;
}

uint32_t CZuzNativeStringMember::GetSize(const void*, const CZuzFormat*) const {
  // The length byte is part of this size: a limit of 255 leaves 254 characters of text.
  return uint32_t(m_maxLength);
}

bool CZuzNativeStringMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (type != kZuzNativeStringType)
    return ZuzConvertValue(kZuzNativeStringType, GetAddress(object), type, out);
  TextAt(out) = TextAt(GetAddress(object));
  return true;
}

bool CZuzNativeStringMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return !(TextAt(GetAddress(object)) == TextAt(value));
}

bool CZuzNativeStringMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return TextAt(GetAddress(objectA)) == TextAt(GetAddress(objectB));
}

void CZuzNativeStringMember::Initialize(void* object) const {
  if (HasField()) TextAt(GetAddress(object)) = m_defaultText;
}

bool CZuzNativeStringMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // A full copy of the old string is needed, because SetValue replaces the field before the
  // comparison runs.
  const CZuzString old = TextAt(GetAddress(object));
  return SetValue(object, type, value) && !(old == TextAt(GetAddress(object)));
}

bool CZuzNativeStringMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == kZuzNativeStringType) {
    // The limit is not applied here, so a longer text stays whole in memory; m_maxLength comes
    // into play when the text is read or written.
    TextAt(GetAddress(object)) = TextAt(value);
    return true;
  }
  CZuzString text;
  if (!ZuzConvertValue(type, value, kZuzNativeStringType, &text)) return false;
  TextAt(GetAddress(object)) = text;
  return true;
}

void CZuzNativeStringMember::Read(void* object, CZuzStream& stream, void*) const {
  char text[256];
  // Reads before testing for a field, so the stream moves on by the stored text either way. The
  // scratch buffer covers the largest limit, 255, plus a terminator.
  stream.ReadNativeString(text, uint32_t(m_maxLength), GetTag());
  if (HasField()) TextAt(GetAddress(object)).Assign(text);
}

void CZuzNativeStringMember::Write(const void* object, CZuzStream& stream) const {
  const char* text = HasField() ? TextAt(GetAddress(object)).Text() : "";
  stream.WriteNativeString(text, uint32_t(m_maxLength), GetTag());
}

void CZuzNativeStringMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  TextAt(GetAddress(target)) = TextAt(GetAddress(source));
}

// ---- the shared base ----------------------------------------------------------------------------

template <typename P>
CZuzKeyBase* TZuzMember<P>::NewKey() const {
  return new TZuzKey<P>(kZuzNullTag);
}

// The header declares these instantiations extern, and NewKey's body is visible only here, so
// other sources link against these three. A new value type needs a line in both places.
template class TZuzMember<PZuzStringPtrType>;
template class TZuzMember<PZuzUnicodePtrType>;
template class TZuzMember<PZuzNativeStringType>;
