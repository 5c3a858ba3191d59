// Members of fixed-size values: the typed members, class-ID and tag
// members, characters and marks.
#include "ZuzTypeMember.h"
#include "lowlevel/ByteOrder.h"

#include "ZuzContainerStream.h"
#include "ZuzConvert.h"
#include "ZuzFormat.h"
#include "ZuzOldClassIDs.h"
#include "ZuzStream.h"
#include "ZuzTypeKey.h"

#include <cstring>
#include <type_traits>

namespace {

using lowlevel::LoadNative;

using lowlevel::StoreNative;

// Whether the stream's read format is older than the current numbering.
bool ReadsOldFormat(const CZuzStream& stream) {
  // A stream without a read format counts as current, so its IDs and tags are taken without
  // translation.
  const CZuzFormat* format = stream.GetReadFormat();
  return format && format->GetVersion() < kZuzFirstCurrentFormat;
}

}  // namespace

// ---- stream forms of the value types ------------------------------------------

int32_t PZuzBooleanType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadBoolean(tag) ? 1 : 0; }

// Any nonzero value is stored as true and Read answers 1 for it, so a field holding 2 comes back
// as 1 after a round trip.
void PZuzBooleanType::Write(CZuzStream& stream, int32_t value, uint32_t tag) {
  stream.WriteBoolean(value != 0, tag);
}

int16_t PZuzShortType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadShort(tag); }

void PZuzShortType::Write(CZuzStream& stream, int16_t value, uint32_t tag) { stream.WriteShort(value, tag); }

uint32_t PZuzULongType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadULong(tag); }

void PZuzULongType::Write(CZuzStream& stream, uint32_t value, uint32_t tag) { stream.WriteULong(value, tag); }

int32_t PZuzLongType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadLong(tag); }

void PZuzLongType::Write(CZuzStream& stream, int32_t value, uint32_t tag) { stream.WriteLong(value, tag); }

int64_t PZuzLongLongType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadLongLong(tag); }

void PZuzLongLongType::Write(CZuzStream& stream, int64_t value, uint32_t tag) {
  stream.WriteLongLong(value, tag);
}

float PZuzFloatType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadFloat(tag); }

void PZuzFloatType::Write(CZuzStream& stream, float value, uint32_t tag) { stream.WriteFloat(value, tag); }

double PZuzDoubleType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadDouble(tag); }

void PZuzDoubleType::Write(CZuzStream& stream, double value, uint32_t tag) { stream.WriteDouble(value, tag); }

// The value is a double in memory though its stored form takes 10 bytes, so precision beyond a
// double does not survive reading.
double PZuzLongDoubleType::Read(CZuzStream& stream, uint32_t tag) { return stream.ReadLongDouble(tag); }

void PZuzLongDoubleType::Write(CZuzStream& stream, double value, uint32_t tag) {
  stream.WriteLongDouble(value, tag);
}

// ---- typed member -------------------------------------------------------------

template <typename P>
TZuzTypeMember<P>::TZuzTypeMember(int32_t offset, uint32_t tag, const char* label)
    : CZuzMember(offset, tag, label) {}

template <typename P>
bool TZuzTypeMember<P>::Same(Value a, Value b) {
  if constexpr (std::is_floating_point_v<Value>)
    return !(a < b) && !(a > b);
  else
    return a == b;
}

template <typename P>
bool TZuzTypeMember<P>::Different(Value a, Value b) {
  if constexpr (std::is_floating_point_v<Value>)
    return a < b || a > b;
  else
    return a != b;
}

// Neither Field nor SetField checks for a field; callers test HasField() first, since the address
// means nothing without one.
template <typename P>
typename P::Value TZuzTypeMember<P>::Field(const void* object) const {
  return LoadNative<Value>(GetAddress(object));
}

template <typename P>
void TZuzTypeMember<P>::SetField(void* object, Value value) const {
  StoreNative(GetAddress(object), value);
}

// The default belongs to the member, not to an object, so it is answered even when the member has
// no field.
template <typename P>
bool TZuzTypeMember<P>::GetDefault(uint8_t type, void* out) const {
  if (type == P::kType) {
    StoreNative(out, m_defaultValue);
    return true;
  }
  return ZuzConvertValue(P::kType, &m_defaultValue, type, out);
}

// This is the size in the stream, not in memory: a LongDouble member answers 10 while its field is
// a double, and a Boolean answers 1 for a 4-byte field.
template <typename P>
uint32_t TZuzTypeMember<P>::GetSize(const void*, const CZuzFormat*) const {
  return P::kStoredSize;
}

template <typename P>
bool TZuzTypeMember<P>::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (type == P::kType) {
    StoreNative(out, Field(object));
    return true;
  }
  // The conversion reads straight from the field, and `out` must have room for a value of the
  // requested type, not of the member's.
  return ZuzConvertValue(P::kType, GetAddress(object), type, out);
}

// The type argument is ignored: `value` must already point to a Value of the member's own type,
// because nothing is converted here.
template <typename P>
bool TZuzTypeMember<P>::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return Different(Field(object), LoadNative<Value>(value));
}

template <typename P>
bool TZuzTypeMember<P>::Equal(const void* objectA, const void* objectB) const {
  // Without a field there is nothing to tell the objects apart, so they count as equal, in line
  // with Differs answering false.
  if (!HasField()) return true;
  return Same(Field(objectA), Field(objectB));
}

template <typename P>
void TZuzTypeMember<P>::Initialize(void* object) const {
  if (!HasField()) return;
  SetField(object, m_defaultValue);
}

template <typename P>
bool TZuzTypeMember<P>::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // The old value is taken before the store and the field is read again afterwards, so the
  // comparison sees the converted result. Setting a Short 5 on a Long field that holds 5 stores it
  // and answers false. False therefore means either unchanged or not set.
  const Value old = Field(object);
  if (!SetValue(object, type, value)) return false;
  const Value now = Field(object);
  // This test is stricter about NaN than Different: storing a NaN is reported as a change even
  // over another NaN. Storing -0.0 over 0.0 is not reported, although the field's bits change.
  if constexpr (std::is_floating_point_v<Value>)
    return !(now == old);
  else
    return now != old;
}

template <typename P>
bool TZuzTypeMember<P>::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == P::kType) {
    SetField(object, LoadNative<Value>(value));
    return true;
  }
  // The converted value is written directly into the field, with no intermediate copy.
  return ZuzConvertValue(type, value, P::kType, GetAddress(object));
}

template <typename P>
void TZuzTypeMember<P>::Read(void* object, CZuzStream& stream, void*) const {
  // The value is read even when there is no field to take it; otherwise the stream would stay in
  // front of it and the next member would read the wrong bytes.
  const Value value = P::Read(stream, GetTag());
  if (HasField()) SetField(object, value);
}

template <typename P>
void TZuzTypeMember<P>::Write(const void* object, CZuzStream& stream) const {
  // Without a field a zero is written, not the member's default, so the record keeps the layout
  // that Read expects.
  P::Write(stream, HasField() ? Field(object) : Value{}, GetTag());
}

template <typename P>
void TZuzTypeMember<P>::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  // The bytes are copied unchanged, which keeps the exact bits of a NaN or -0.0, and memmove
  // allows target and source to be the same object.
  std::memmove(GetAddress(target), GetAddress(source), sizeof(Value));
}

template <typename P>
CZuzKeyBase* TZuzTypeMember<P>::NewKey() const {
  // The key starts with the null tag and not with this member's tag.
  return new TZuzTypeKey<P>(kZuzNullTag);
}

// NewKey creates a TZuzTypeKey<P>, so each type listed here also needs its key class instantiated
// in ZuzTypeKey.cpp.
template class TZuzTypeMember<PZuzBooleanType>;
template class TZuzTypeMember<PZuzShortType>;
template class TZuzTypeMember<PZuzULongType>;
template class TZuzTypeMember<PZuzLongType>;
template class TZuzTypeMember<PZuzLongLongType>;
template class TZuzTypeMember<PZuzFloatType>;
template class TZuzTypeMember<PZuzDoubleType>;
template class TZuzTypeMember<PZuzLongDoubleType>;

// ---- class-ID and tag members -------------------------------------------------

void CZuzClassIDMember::Read(void* object, CZuzStream& stream, void*) const {
  uint32_t classID = uint32_t(stream.ReadID(GetTag()));
  // Old IDs are translated before they are stored, so the field holds the current numbering
  // whichever format the stream has. Write does no translation back.
  if (ReadsOldFormat(stream)) classID = ZuzClassIDFromOld(classID);
  if (HasField()) SetField(object, int32_t(classID));
}

void CZuzClassIDMember::Write(const void* object, CZuzStream& stream) const {
  stream.WriteID(HasField() ? Field(object) : 0, GetTag());
}

CZuzTagMember::CZuzTagMember(int32_t offset, uint32_t tag, const char* label)
    : TZuzTypeMember(offset, tag, label) {
  // Initialize stores this default, so a fresh object's field holds kZuzNullTag rather than the
  // Value{} that a typed member writes when it has no field.
  SetDefaultValue(kZuzNullTag);
}

void CZuzTagMember::Read(void* object, CZuzStream& stream, void*) const {
  uint32_t tag = stream.ReadTag(GetTag());
  // The same rule as for class IDs: the translation comes before the store, so later code compares
  // the field with current tags only.
  if (ReadsOldFormat(stream)) tag = ZuzTagFromOld(tag);
  if (HasField()) SetField(object, tag);
}

// ---- character member ---------------------------------------------------------

bool CZuzCharMember::GetDefault(uint8_t type, void* out) const {
  if (type == kZuzCharType) {
    StoreNative(out, m_defaultValue);
    return true;
  }
  // The conversion knows no characters: the default converts as the small
  // number it is.
  const int16_t number = int16_t(static_cast<signed char>(m_defaultValue));
  // The signed char step makes the number independent of whether plain char is signed: 'A'
  // converts as 65, and the byte 0xE9 as -23 on every compiler.
  return ZuzConvertValue(kZuzShortType, &number, type, out);
}

bool CZuzCharMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  // Only the character type is answered. Unlike GetDefault, a stored character is not converted to
  // a number, so a request for a Short fails and leaves `out` untouched.
  if (type != kZuzCharType) return false;
  StoreNative(out, LoadNative<char>(GetAddress(object)));
  return true;
}

// As with the typed members the type is ignored, so `value` must point to a char.
bool CZuzCharMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  return LoadNative<char>(GetAddress(object)) != LoadNative<char>(value);
}

bool CZuzCharMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return LoadNative<char>(GetAddress(objectA)) == LoadNative<char>(GetAddress(objectB));
}

void CZuzCharMember::Initialize(void* object) const {
  if (HasField()) StoreNative(GetAddress(object), m_defaultValue);
}

bool CZuzCharMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  const char old = LoadNative<char>(GetAddress(object));
  // SetValue runs first and a refused type ends the test there, with the field unchanged. Setting
  // 'a' over 'a' succeeds but still answers false.
  return SetValue(object, type, value) && LoadNative<char>(GetAddress(object)) != old;
}

bool CZuzCharMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type != kZuzCharType) return false;
  StoreNative(GetAddress(object), LoadNative<char>(value));
  return true;
}

void CZuzCharMember::Read(void* object, CZuzStream& stream, void*) const {
  // The character is consumed before the field test, which keeps the stream in step for a member
  // without a field.
  const char value = stream.ReadChar(GetTag());
  if (HasField()) StoreNative(GetAddress(object), value);
}

void CZuzCharMember::Write(const void* object, CZuzStream& stream) const {
  // A member without a field still writes one character, '\0', to match what Read consumes.
  stream.WriteChar(HasField() ? LoadNative<char>(GetAddress(object)) : '\0', GetTag());
}

void CZuzCharMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  StoreNative(GetAddress(target), LoadNative<char>(GetAddress(source)));
}

// ---- mark member --------------------------------------------------------------

namespace {

// Values of these types are moved as the same 32 bits with no conversion or range check, so the
// mark 0xFFFFFFFF is handed out as the Long -1. Other types go through ZuzConvertValue.
bool PassesMark(uint8_t type) {
  return type == kZuzMarkType || type == kZuzULongType || type == kZuzLongType;
}

}  // namespace

bool CZuzMarkMember::GetDefault(uint8_t type, void* out) const {
  if (PassesMark(type)) {
    StoreNative(out, m_defaultValue);
    return true;
  }
  return ZuzConvertValue(kZuzMarkType, &m_defaultValue, type, out);
}

// The stored size of a mark depends on the file format, unlike its field, which is 4 bytes; 4 is
// also the answer when no format is given.
uint32_t CZuzMarkMember::GetSize(const void*, const CZuzFormat* format) const {
  return format ? format->GetMarkSize() : 4;
}

bool CZuzMarkMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (PassesMark(type)) {
    StoreNative(out, LoadNative<uint32_t>(GetAddress(object)));
    return true;
  }
  return ZuzConvertValue(kZuzMarkType, GetAddress(object), type, out);
}

bool CZuzMarkMember::Differs(const void* object, uint8_t, const void* value) const {
  if (!HasField()) return false;
  // Both sides are loaded as 32-bit words whatever type is passed, so a caller with a shorter
  // value must convert it first.
  return LoadNative<uint32_t>(GetAddress(object)) != LoadNative<uint32_t>(value);
}

bool CZuzMarkMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return LoadNative<uint32_t>(GetAddress(objectA)) == LoadNative<uint32_t>(GetAddress(objectB));
}

void CZuzMarkMember::Initialize(void* object) const {
  if (HasField()) StoreNative(GetAddress(object), m_defaultValue);
}

bool CZuzMarkMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  const uint32_t old = LoadNative<uint32_t>(GetAddress(object));
  // The field is read again after the store, so a converted mark is compared as it was stored. A
  // failed conversion answers false without comparing.
  return SetValue(object, type, value) && LoadNative<uint32_t>(GetAddress(object)) != old;
}

bool CZuzMarkMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (PassesMark(type)) {
    StoreNative(GetAddress(object), LoadNative<uint32_t>(value));
    return true;
  }
  return ZuzConvertValue(type, value, kZuzMarkType, GetAddress(object));
}

void CZuzMarkMember::Read(void* object, CZuzStream& stream, void*) const {
  uint32_t mark = 0;
  // Only a container stream carries marks, and the cast is valid only after this test. From any
  // other stream nothing is read and the field becomes 0, not the member's default.
  if (stream.IsContainer()) mark = static_cast<CZuzContainerStream&>(stream).ReadMark(GetTag());
  if (HasField()) StoreNative(GetAddress(object), mark);
}

void CZuzMarkMember::Write(const void* object, CZuzStream& stream) const {
  // This must follow the same condition as Read: other streams get no bytes at all for the mark,
  // not even a zero, so a reader of them has nothing to skip.
  if (stream.IsContainer())
    static_cast<CZuzContainerStream&>(stream).WriteMark(
        HasField() ? LoadNative<uint32_t>(GetAddress(object)) : 0, GetTag());
}

void CZuzMarkMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  // The mark is copied as it is, with no adjustment for the target object.
  StoreNative(GetAddress(target), LoadNative<uint32_t>(GetAddress(source)));
}
