// Order and select members.
#include "ZuzOrderMember.h"

#include "ZuzConvert.h"

namespace {

// Gives class members that hold a tag list or a select their typed access: defaults, get, set,
// compare, copy and streaming. Each operation finds the value by GetAddress and casts it through
// these helpers, which check nothing, so the address must already hold a live object of that type.
// Order members pass other value types to ZuzConvertValue, whereas select members refuse them. A
// member may have no field, and the methods that touch an object test for that first.
CZuzTagList& TagsAt(void* address) { return *static_cast<CZuzTagList*>(address); }
const CZuzTagList& TagsAt(const void* address) { return *static_cast<const CZuzTagList*>(address); }
CZuzSelect& SelectAt(void* address) { return *static_cast<CZuzSelect*>(address); }
const CZuzSelect& SelectAt(const void* address) { return *static_cast<const CZuzSelect*>(address); }

}  // namespace

// ---- order --------------------------------------------------------------------

bool CZuzOrderMember::GetDefault(uint8_t type, void* out) const {
  if (type != kZuzOrderType) return ZuzConvertValue(kZuzOrderType, &m_default, type, out);
  TagsAt(out) = m_default;
  return true;
}

// The size depends on the format alone, so the object is not looked at.
uint32_t CZuzOrderMember::GetSize(const void*, const CZuzFormat* format) const {
  return CZuzTagList::GetSize(format);
}

bool CZuzOrderMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (type != kZuzOrderType) return ZuzConvertValue(kZuzOrderType, GetAddress(object), type, out);
  TagsAt(out) = TagsAt(GetAddress(object));
  return true;
}

// The type argument is ignored: the value must point to a tag list, as no conversion is done here.
bool CZuzOrderMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return !(TagsAt(GetAddress(object)) == TagsAt(value));
}

// Without a field there is nothing to tell two objects apart, so they count as equal, in line with
// Differs answering false.
bool CZuzOrderMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return TagsAt(GetAddress(objectA)) == TagsAt(GetAddress(objectB));
}

void CZuzOrderMember::Initialize(void* object) const {
  if (HasField()) TagsAt(GetAddress(object)) = m_default;
}

bool CZuzOrderMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // The old list has to be copied, not referenced, because SetValue overwrites the field before
  // the comparison. True means that the set succeeded and the list is now different.
  const CZuzTagList old = TagsAt(GetAddress(object));
  return SetValue(object, type, value) && !(old == TagsAt(GetAddress(object)));
}

bool CZuzOrderMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // The conversion writes straight into the object's field, with no temporary in between.
  if (type != kZuzOrderType) return ZuzConvertValue(type, value, kZuzOrderType, GetAddress(object));
  TagsAt(GetAddress(object)) = TagsAt(value);
  return true;
}

void CZuzOrderMember::Read(void* object, CZuzStream& stream, void*) const {
  // Without a field the list is still read, into a scratch object, so that the stream moves past
  // it and the next member starts at the right place.
  CZuzTagList scratch;
  (HasField() ? TagsAt(GetAddress(object)) : scratch).Read(stream);
}

void CZuzOrderMember::Write(const void* object, CZuzStream& stream) const {
  // A member without a field writes an empty-constructed list, not m_default, which keeps a value
  // in the stream for Read to consume.
  const CZuzTagList scratch;
  (HasField() ? TagsAt(GetAddress(object)) : scratch).Write(stream);
}

void CZuzOrderMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  TagsAt(GetAddress(target)) = TagsAt(GetAddress(source));
}

// ---- select -------------------------------------------------------------------

bool CZuzSelectMember::GetDefault(uint8_t type, void* out) const {
  if (type != kZuzSelectType) return false;
  SelectAt(out) = m_default;
  return true;
}

uint32_t CZuzSelectMember::GetSize(const void* object, const CZuzFormat* format) const {
  // With no field or no object to measure, the default select stands in. Unlike the order member's
  // size, this one is asked of a particular value.
  return (HasField() && object ? SelectAt(GetAddress(object)) : m_default).GetSize(format);
}

bool CZuzSelectMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (type != kZuzSelectType) return false;
  SelectAt(out) = SelectAt(GetAddress(object));
  return true;
}

bool CZuzSelectMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return !(SelectAt(GetAddress(object)) == SelectAt(value));
}

bool CZuzSelectMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return SelectAt(GetAddress(objectA)) == SelectAt(GetAddress(objectB));
}

void CZuzSelectMember::Initialize(void* object) const {
  if (HasField()) SelectAt(GetAddress(object)) = m_default;
}

bool CZuzSelectMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // This test must come before the cast, since the value is taken to be a select from here on.
  if (type != kZuzSelectType) return false;
  SelectAt(GetAddress(object)) = SelectAt(value);
  return true;
}

void CZuzSelectMember::Read(void* object, CZuzStream& stream, void*) const {
  // The scratch select serves the same end as in the order member: the stream advances even when
  // the value has nowhere to go.
  CZuzSelect scratch;
  (HasField() ? SelectAt(GetAddress(object)) : scratch).Read(stream);
}

void CZuzSelectMember::Write(const void* object, CZuzStream& stream) const {
  const CZuzSelect scratch;
  (HasField() ? SelectAt(GetAddress(object)) : scratch).Write(stream);
}

void CZuzSelectMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  SelectAt(GetAddress(target)) = SelectAt(GetAddress(source));
}
