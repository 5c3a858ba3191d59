// Automation faces of keys, member descriptors, orders, indexes and select
// records.
#include "ZuzAutomationRecords.h"

#include "ZuzPersist.h"
#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzDispatchBind.h"
#include "ZuzEnvironment.h"
#include "ZuzKey.h"
#include "ZuzMember.h"
#include "ZuzTypeMember.h"
#include "ZuzTypedValue.h"

#include <cstring>
#include <forward_list>
#include <mutex>
#include <string>

namespace {

// A bool argument picks this overload over the template below, because a plain function wins when
// both match equally well. Without it a flag would be stored by a bare cast instead of through
// ZuzToVariantBool.
int32_t Store(ZuzVariantBool* out, bool value) {
  *out = ZuzToVariantBool(value);
  return kZuzOK;
}

// The cast is explicit, so narrowing raises no warning: a count stored through int16_t keeps only
// 16 bits, and an unsigned tag of 0xFFFFFFFF reads back as -1. The out pointer is written
// unchecked and must not be null. The fixed kZuzOK lets a getter store and answer in one
// expression.
template <typename T, typename V>
int32_t Store(T* out, V value) {
  *out = T(value);
  return kZuzOK;
}

// Labels given through automation: kept for the life of the program, as
// the descriptors that point at them are.
const char* KeepLabel(std::string text) {
  static std::mutex lock;
  // A forward_list never moves its nodes, so pointers handed out earlier stay valid as labels are
  // added. A vector would move its strings when it grows, and short texts stored inside the string
  // object would move with them.
  static std::forward_list<std::string> labels;
  std::lock_guard<std::mutex> guard(lock);
  labels.push_front(std::move(text));
  // The pointer is used after the lock is released, which works because no entry is changed or
  // removed once it is in the list.
  return labels.front().c_str();
}

// The default of a numeric member, converted from a typed value.
template <typename P>
bool SetTypedDefault(CZuzMember* member, const ZuzTypedValue& value) {
  auto* typed = dynamic_cast<TZuzTypeMember<P>*>(member);
  // False has two meanings: the member is of another type, or the value did not convert.
  // SetDefault tells them apart afterwards with IsNumericMember.
  if (!typed) return false;
  typename P::Value converted{};
  // A value already of the member's type is copied byte for byte; any other type goes through
  // ZuzConvertValue. A long value given to a short member takes the second path.
  if (value.GetType() == P::kType)
    std::memcpy(&converted, value.GetValue(), sizeof converted);
  else if (!value.GetValue() || !ZuzConvertValue(value.GetType(), value.GetValue(), P::kType, &converted))
    return false;
  // Reached only with a complete value, so a failed conversion leaves the earlier default in
  // place.
  typed->SetDefaultValue(converted);
  return true;
}

// These must be the same eight types that SetDefault tries. A type tried there but absent here
// would report kZuzENotImpl whenever its value failed to convert.
bool IsNumericMember(CZuzMember* member) {
  return dynamic_cast<TZuzTypeMember<PZuzBooleanType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzShortType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzULongType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzLongType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzLongLongType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzFloatType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzDoubleType>*>(member) ||
         dynamic_cast<TZuzTypeMember<PZuzLongDoubleType>*>(member);
}

}  // namespace

// Picks the type in which an engine value is handed to automation. Types that a variant can carry
// stay as they are, and the others move to a wider or more general one.
uint8_t ZuzVariantTypeFor(uint8_t type) {
  switch (type) {
    case kZuzBooleanType:
    case kZuzCharType:
    case kZuzShortType:
    case kZuzLongType:
    case kZuzFloatType:
    case kZuzDoubleType:
    case kZuzStringType:
      return type;
    // An unsigned short such as 65535 does not fit a signed 16-bit value, so it is widened to
    // long.
    case kZuzUShortType:
      return kZuzLongType;
    // A double holds every 32-bit unsigned value exactly, but a long long beyond 2 to the power 53
    // may lose its lowest digits: 9007199254740993 becomes 9007199254740992.
    case kZuzULongType:
    case kZuzLongLongType:
    case kZuzLongDoubleType:
      return kZuzDoubleType;
    case kZuzStringPtrType:
    case kZuzBlobStringType:
    case kZuzNativeStringType:
    case kZuzUnicodeType:
    case kZuzUnicodePtrType:
    case kZuzBlobUnicodeType:
      return kZuzStringType;
    default:
      // Zero means that the type has no variant form; GetDefault tests for it and then leaves its
      // result alone.
      return 0;
  }
}

// ---- keys ------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kKeyIDs[] = {kZuzIIDKey};
// The plain key ID stands beside the specific one because this face is also an IZuzKey and answers
// for both.
static constexpr SZuzInterfaceID kComplexKeyIDs[] = {kZuzIIDComplexKey, kZuzIIDKey};
static constexpr SZuzInterfaceID kReverseKeyIDs[] = {kZuzIIDReverseKey, kZuzIIDKey};

// The face works on the engine's key object itself, so a setter called through it changes the key
// for whoever else uses that object.
IZuzKey::IZuzKey(CZuzKeyBase* key) : m_key(key) {}
IZuzKey::~IZuzKey() = default;

CZuzRefCntBase* IZuzKey::GetEngineObject() const { return m_key.Get(); }
std::span<const SZuzInterfaceID> IZuzKey::GetInterfaceIDs() const { return kKeyIDs; }

int32_t IZuzKey::GetMatch(int32_t* match) { return Store(match, m_key->GetRelation()); }
int32_t IZuzKey::GetTag(int32_t* tag) { return Store(tag, m_key->GetTag()); }
int32_t IZuzKey::GetFlag2(ZuzVariantBool* flag) { return Store(flag, m_key->GetFlag2()); }
int32_t IZuzKey::GetFlag1(ZuzVariantBool* flag) { return Store(flag, m_key->IsCaseSensitive()); }
int32_t IZuzKey::IsEmpty(ZuzVariantBool* empty) { return Store(empty, m_key->IsEmpty()); }
// A key that only filters and cannot position a search answers true.
int32_t IZuzKey::GetCondition(ZuzVariantBool* condition) {
  return Store(condition, CZuzKeyBase::GetFlag7(*m_key) != 0);
}

int32_t IZuzKey::SetFlag2(ZuzVariantBool flag) {
  m_key->SetFlag2(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzKey::SetFlag1(ZuzVariantBool flag) {
  m_key->SetCaseSensitive(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzKey::SetEmpty(ZuzVariantBool empty) {
  m_key->SetEmpty(ZuzFromVariantBool(empty));
  return kZuzOK;
}

int32_t IZuzKey::SetMatch(int32_t match) {
  // The cast to unsigned keeps the bit pattern and the getter casts back, so a negative number
  // passed by a script survives the round trip.
  m_key->SetRelation(uint32_t(match));
  return kZuzOK;
}

int32_t IZuzKey::SetTag(int32_t tag) {
  m_key->SetTag(uint32_t(tag));
  return kZuzOK;
}

// Each method is bound to a number. The numbers must stay unique along the whole chain of tables,
// and callers that bind by number depend on them not changing.
static constexpr SZuzDispatchEntry kKeyEntries[] = {
    ZUZ_DISPATCH(1, IZuzKey, GetMatch), ZUZ_DISPATCH(2, IZuzKey, GetTag),
    ZUZ_DISPATCH(3, IZuzKey, GetFlag2), ZUZ_DISPATCH(4, IZuzKey, GetFlag1),
    ZUZ_DISPATCH(5, IZuzKey, IsEmpty),  ZUZ_DISPATCH(6, IZuzKey, GetCondition),
    ZUZ_DISPATCH(7, IZuzKey, SetFlag2), ZUZ_DISPATCH(8, IZuzKey, SetFlag1),
    ZUZ_DISPATCH(9, IZuzKey, SetEmpty), ZUZ_DISPATCH(10, IZuzKey, SetMatch),
    ZUZ_DISPATCH(11, IZuzKey, SetTag),
};
const SZuzDispatchTable IZuzKey::kTable = {kKeyEntries, nullptr};

IZuzComplexKey::IZuzComplexKey(CZuzComplexKeyBase* key) : IZuzKey(key) {}
std::span<const SZuzInterfaceID> IZuzComplexKey::GetInterfaceIDs() const { return kComplexKeyIDs; }
// The static cast needs no check because the constructor accepts only a complex key. It would stop
// being valid if m_key were ever pointed at another kind of key.
CZuzComplexKeyBase* IZuzComplexKey::Complex() const { return static_cast<CZuzComplexKeyBase*>(m_key.Get()); }

int32_t IZuzComplexKey::AddKey(CZuzDispatch* key, int32_t position) {
  // Null, or a face that is not a key, yields null here; nothing is inserted and the call still
  // answers kZuzOK.
  CZuzKeyBase* subKey = ZuzKeyOf(key);
  if (subKey) {
    // Only places of existing sub-keys are passed on as given. With three sub-keys, 0 to 2 are
    // kept, while 3, 10 and -5 all become -1.
    if (position < 0 || position >= Complex()->GetSubKeyCount()) position = -1;
    Complex()->InsertSubKey(subKey, position);
  }
  return kZuzOK;
}

int32_t IZuzComplexKey::GetFlag5(ZuzVariantBool* flag) { return Store(flag, Complex()->AllowsReorder()); }
int32_t IZuzComplexKey::GetCount(int16_t* count) { return Store(count, Complex()->GetSubKeyCount()); }

// When no sub-key has the tag, the out pointer is left untouched and the result is still kZuzOK. A
// caller must clear the pointer first to recognise a miss.
int32_t IZuzComplexKey::GetKey(int32_t tag, TZuzDispatchPtr<IZuzKey>* key) {
  if (CZuzKeyBase* found = Complex()->FindSubKey(uint32_t(tag))) *key = ZuzKeyFace(found);
  return kZuzOK;
}

int32_t IZuzComplexKey::RemoveAll() {
  Complex()->RemoveAllSubKeys();
  return kZuzOK;
}

int32_t IZuzComplexKey::RemoveKey(int32_t tag) {
  Complex()->RemoveSubKey(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzComplexKey::SetFlag5(ZuzVariantBool flag) {
  Complex()->SetAllowsReorder(ZuzFromVariantBool(flag));
  return kZuzOK;
}

// Numbering goes on at 12 because 1 to 11 belong to the IZuzKey table, which is linked as the
// parent. A twelfth entry in that table would clash with this one and with the reverse key's.
static constexpr SZuzDispatchEntry kComplexKeyEntries[] = {
    ZUZ_DISPATCH(12, IZuzComplexKey, AddKey),    ZUZ_DISPATCH(13, IZuzComplexKey, GetFlag5),
    ZUZ_DISPATCH(14, IZuzComplexKey, GetCount),  ZUZ_DISPATCH(15, IZuzComplexKey, GetKey),
    ZUZ_DISPATCH(16, IZuzComplexKey, RemoveAll), ZUZ_DISPATCH(17, IZuzComplexKey, RemoveKey),
    ZUZ_DISPATCH(18, IZuzComplexKey, SetFlag5),
};
const SZuzDispatchTable IZuzComplexKey::kTable = {kComplexKeyEntries, &IZuzKey::kTable};

IZuzReverseKey::IZuzReverseKey(CZuzReverseKeyBase* key) : IZuzKey(key) {}
std::span<const SZuzInterfaceID> IZuzReverseKey::GetInterfaceIDs() const { return kReverseKeyIDs; }
CZuzReverseKeyBase* IZuzReverseKey::Reverse() const { return static_cast<CZuzReverseKeyBase*>(m_key.Get()); }

int32_t IZuzReverseKey::GetKey(TZuzDispatchPtr<IZuzKey>* key) {
  if (CZuzKeyBase* inner = Reverse()->GetInnerKey()) *key = ZuzKeyFace(inner);
  return kZuzOK;
}

int32_t IZuzReverseKey::SetKey(CZuzDispatch* key) {
  // Unlike AddKey, which ignores a face that is not a key, this passes the resulting null on to
  // SetInnerKey.
  CZuzKeyBase* inner = ZuzKeyOf(key);
  // A key cannot reverse itself.
  if (inner != m_key.Get()) Reverse()->SetInnerKey(inner);
  return kZuzOK;
}

// These numbers also occur in the complex key table. They do not collide, since each of the two
// tables links only to IZuzKey's and no face uses both.
static constexpr SZuzDispatchEntry kReverseKeyEntries[] = {
    ZUZ_DISPATCH(12, IZuzReverseKey, GetKey),
    ZUZ_DISPATCH(13, IZuzReverseKey, SetKey),
};
const SZuzDispatchTable IZuzReverseKey::kTable = {kReverseKeyEntries, &IZuzKey::kTable};

TZuzDispatchPtr<IZuzKey> ZuzKeyFace(CZuzKeyBase* key) {
  if (!key) return nullptr;
  // The specific kinds are tested before the fallback, because every key would fit the plain face
  // and a complex or reverse key would then lose its own methods.
  if (auto* complex = dynamic_cast<CZuzComplexKeyBase*>(key)) return ZuzMakeFace<IZuzComplexKey>(complex);
  if (auto* reverse = dynamic_cast<CZuzReverseKeyBase*>(key)) return ZuzMakeFace<IZuzReverseKey>(reverse);
  return ZuzMakeFace<IZuzKey>(key);
}

// The way back from ZuzKeyFace. Complex and reverse faces match as well, since both derive from
// IZuzKey, and a null face gives null.
CZuzKeyBase* ZuzKeyOf(CZuzDispatch* face) {
  auto* key = dynamic_cast<IZuzKey*>(face);
  return key ? key->GetKeyObject() : nullptr;
}

// ---- member descriptors ---------------------------------------------------------------------------

static constexpr SZuzInterfaceID kMemberIDs[] = {kZuzIIDMember};
std::span<const SZuzInterfaceID> IZuzMember::GetInterfaceIDs() const { return kMemberIDs; }

int32_t IZuzMember::GetDefault(CZuzVariant* value) {
  const uint8_t type = ZuzVariantTypeFor(m_member->GetDataType());
  // The buffer is zeroed and has one byte to spare, so text of up to kZuzTextRoom bytes still ends
  // in a zero. The alignment lets the same buffer hold a double.
  alignas(8) char buffer[kZuzTextRoom + 1] = {};
  // If the type has no variant form or the member supplies no default, the caller's variant is
  // left as it was and the call still succeeds.
  if (type && m_member->GetDefault(type, buffer)) ZuzValueToVariant(type, buffer, *value);
  return kZuzOK;
}

int32_t IZuzMember::NewKey(TZuzDispatchPtr<IZuzKey>* key) {
  // The local holder keeps the new key while its face is being built.
  TZuzSwizzler<CZuzKeyBase> made = m_member->NewKey();
  if (made) *key = ZuzKeyFace(made.Get());
  return kZuzOK;
}

int32_t IZuzMember::GetLabel(char16_t** label) {
  *label = ZuzAllocStringFromEngine(m_member->GetLabel());
  return kZuzOK;
}

int32_t IZuzMember::GetTag(int32_t* tag) { return Store(tag, m_member->GetTag()); }
int32_t IZuzMember::GetType(uint8_t* type) { return Store(type, m_member->GetDataType()); }

int32_t IZuzMember::SetDefault(const CZuzVariant& value) {
  ZuzTypedValue typed;
  ZuzVariantToValue(typed, value);
  // The chain stops at the first type that accepts the value. For a short member the boolean
  // attempt fails at its cast and the short attempt does the conversion.
  const bool set =
      SetTypedDefault<PZuzBooleanType>(m_member, typed) || SetTypedDefault<PZuzShortType>(m_member, typed) ||
      SetTypedDefault<PZuzULongType>(m_member, typed) || SetTypedDefault<PZuzLongType>(m_member, typed) ||
      SetTypedDefault<PZuzLongLongType>(m_member, typed) || SetTypedDefault<PZuzFloatType>(m_member, typed) ||
      SetTypedDefault<PZuzDoubleType>(m_member, typed) ||
      SetTypedDefault<PZuzLongDoubleType>(m_member, typed);
  if (set) return kZuzOK;
  // A numeric member keeps its default when the value does not convert;
  // the other kinds keep a fixed default.
  return IsNumericMember(m_member) ? kZuzOK : kZuzENotImpl;
}

int32_t IZuzMember::SetLabel(const char16_t* label) {
  // The member is given a bare character pointer, so the converted text must outlive this call.
  // Passing the temporary string's own pointer would leave the member pointing at freed memory.
  m_member->SetLabel(KeepLabel(ZuzStringToEngine(label)));
  return kZuzOK;
}

int32_t IZuzMember::SetTag(int32_t tag) {
  m_member->SetTag(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzMember::GetRelatedTag(int32_t* tag) { return Store(tag, m_member->GetRelatedTag()); }
int32_t IZuzMember::GetClassID(int32_t* classID) { return Store(classID, m_member->GetClassID()); }
int32_t IZuzMember::GetLinkTag(int32_t* tag) { return Store(tag, m_member->GetLinkTag()); }
// Despite the name, this answers whether the relation is deep, not a number; SetCount is its
// counterpart.
int32_t IZuzMember::GetCount(ZuzVariantBool* deeply) { return Store(deeply, m_member->IsDeeply()); }
int32_t IZuzMember::GetFlagA(ZuzVariantBool* flag) { return Store(flag, m_member->RemovesTarget()); }

int32_t IZuzMember::SetFlagA(ZuzVariantBool flag) {
  m_member->SetRemovesTarget(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzMember::SetRelatedTag(int32_t tag) {
  m_member->SetRelatedTag(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzMember::SetClassID(int32_t classID) {
  m_member->SetClassID(uint32_t(classID));
  return kZuzOK;
}

// The deep flag is written through SetRelation, which takes all three parts, so the current link
// tag and class ID are read back and passed in unchanged.
int32_t IZuzMember::SetCount(ZuzVariantBool deeply) {
  m_member->SetRelation(m_member->GetLinkTag(), m_member->GetClassID(), ZuzFromVariantBool(deeply));
  return kZuzOK;
}

int32_t IZuzMember::SetRelation(int32_t linkTag, int32_t classID, ZuzVariantBool deeply) {
  m_member->SetRelation(uint32_t(linkTag), uint32_t(classID), ZuzFromVariantBool(deeply));
  return kZuzOK;
}

// As in SetCount, the two parts that are not being changed are read from the member and written
// back.
int32_t IZuzMember::SetLinkTag(int32_t tag) {
  m_member->SetRelation(uint32_t(tag), m_member->GetClassID(), m_member->IsDeeply());
  return kZuzOK;
}

int32_t IZuzMember::SetFlagC(ZuzVariantBool flag) {
  m_member->SetFlagC(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzMember::SetFlagB(ZuzVariantBool flag) {
  m_member->SetFlagB(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzMember::GetFlagC(ZuzVariantBool* flag) { return Store(flag, m_member->GetFlagC()); }
int32_t IZuzMember::GetFlagB(ZuzVariantBool* flag) { return Store(flag, m_member->GetFlagB()); }

static constexpr SZuzDispatchEntry kMemberEntries[] = {
    ZUZ_DISPATCH(1, IZuzMember, GetDefault),     ZUZ_DISPATCH(2, IZuzMember, NewKey),
    ZUZ_DISPATCH(3, IZuzMember, GetLabel),       ZUZ_DISPATCH(4, IZuzMember, GetTag),
    ZUZ_DISPATCH(5, IZuzMember, GetType),        ZUZ_DISPATCH(6, IZuzMember, SetDefault),
    ZUZ_DISPATCH(7, IZuzMember, SetLabel),       ZUZ_DISPATCH(8, IZuzMember, SetTag),
    ZUZ_DISPATCH(9, IZuzMember, GetRelatedTag),  ZUZ_DISPATCH(10, IZuzMember, GetClassID),
    ZUZ_DISPATCH(11, IZuzMember, GetLinkTag),    ZUZ_DISPATCH(12, IZuzMember, GetCount),
    ZUZ_DISPATCH(13, IZuzMember, GetFlagA),      ZUZ_DISPATCH(14, IZuzMember, SetFlagA),
    ZUZ_DISPATCH(15, IZuzMember, SetRelatedTag), ZUZ_DISPATCH(16, IZuzMember, SetClassID),
    ZUZ_DISPATCH(17, IZuzMember, SetCount),      ZUZ_DISPATCH(18, IZuzMember, SetRelation),
    ZUZ_DISPATCH(19, IZuzMember, SetLinkTag),    ZUZ_DISPATCH(20, IZuzMember, SetFlagC),
    ZUZ_DISPATCH(21, IZuzMember, SetFlagB),      ZUZ_DISPATCH(22, IZuzMember, GetFlagC),
    ZUZ_DISPATCH(23, IZuzMember, GetFlagB),
};
const SZuzDispatchTable IZuzMember::kTable = {kMemberEntries, nullptr};

// A null member gives a null face, so callers can pass on the result of a failed lookup.
TZuzDispatchPtr<IZuzMember> ZuzMemberFace(CZuzMember* member) {
  return member ? ZuzMakeFace<IZuzMember>(member) : nullptr;
}

// ---- orders ------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kOrderIDs[] = {kZuzIIDOrder};
std::span<const SZuzInterfaceID> IZuzOrder::GetInterfaceIDs() const { return kOrderIDs; }

int32_t IZuzOrder::AddTag(int32_t tag) {
  m_tags.AddTag(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzOrder::GetCount(int16_t* count) { return Store(count, m_tags.GetCount()); }

int32_t IZuzOrder::CountCommon(CZuzDispatch* other, int16_t* count) {
  const CZuzTagList* tags = ZuzOrderTagsOf(other);
  // Something that is not an order shares nothing, so the count is 0 and not an error.
  return Store(count, tags ? tags->CommonPrefix(m_tags) : 0);
}

int32_t IZuzOrder::GetTag(int16_t index, int32_t* tag) { return Store(tag, m_tags.GetTag(index)); }
int32_t IZuzOrder::IndexOf(int32_t tag, int32_t* position) {
  return Store(position, m_tags.IndexOf(uint32_t(tag)));
}

int32_t IZuzOrder::StartsWith(CZuzDispatch* other, ZuzVariantBool* starts) {
  const CZuzTagList* tags = ZuzOrderTagsOf(other);
  // A missing or foreign argument counts as an empty prefix, with which any order starts, so the
  // answer is true.
  return Store(starts, tags ? m_tags.StartsWith(*tags) : true);
}

int32_t IZuzOrder::RemoveTag(int32_t tag) {
  m_tags.Remove(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzOrder::Clear() {
  m_tags.Clear();
  return kZuzOK;
}

static constexpr SZuzDispatchEntry kOrderEntries[] = {
    ZUZ_DISPATCH(1, IZuzOrder, AddTag),      ZUZ_DISPATCH(2, IZuzOrder, GetCount),
    ZUZ_DISPATCH(3, IZuzOrder, CountCommon), ZUZ_DISPATCH(4, IZuzOrder, GetTag),
    ZUZ_DISPATCH(5, IZuzOrder, IndexOf),     ZUZ_DISPATCH(6, IZuzOrder, StartsWith),
    ZUZ_DISPATCH(7, IZuzOrder, RemoveTag),   ZUZ_DISPATCH(8, IZuzOrder, Clear),
};
const SZuzDispatchTable IZuzOrder::kTable = {kOrderEntries, nullptr};

TZuzDispatchPtr<IZuzOrder> ZuzOrderFace(const CZuzTagList& tags) { return ZuzMakeFace<IZuzOrder>(tags); }

// The pointer leads into the face itself and is valid only as long as that face lives. Null means
// that the argument was null or no order.
const CZuzTagList* ZuzOrderTagsOf(CZuzDispatch* face) {
  auto* order = dynamic_cast<IZuzOrder*>(face);
  return order ? &order->GetTagList() : nullptr;
}

// ---- indexes -------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kIndexIDs[] = {kZuzIIDIndex};
std::span<const SZuzInterfaceID> IZuzIndex::GetInterfaceIDs() const { return kIndexIDs; }

IZuzIndex::IZuzIndex(const CZuzOrder& order)
    : m_order(order.GetIndexClassID(), order.GetClassID(), order.GetTagList(), order.GetUseCount()) {}

// The mask is given unshifted and is applied to the value too, so an oversized value cannot spill
// into neighbouring fields. With the word 0x3F0, shift 4, mask 7 and value 10, the field is
// cleared to give 0x380, 10 is cut to 2, and the result is 0x3A0.
void IZuzIndex::SetBits(int shift, uint32_t mask, uint32_t value) {
  const uint32_t word = m_order.GetIndexClassID();
  m_order.SetIndexClassID((word & ~(mask << shift)) | ((value & mask) << shift));
}

namespace {
// Reads a field that SetBits writes, with the same shift and unshifted mask. The word 0x820410
// gives 1 at shift 4, 0 at shift 7, 1 at shift 10 and a key type of 0x82 at shift 16.
uint32_t Bits(uint32_t word, int shift, uint32_t mask) { return (word >> shift) & mask; }
}  // namespace

int32_t IZuzIndex::AddTag(int32_t tag) {
  m_order.GetTagList().AddTag(uint32_t(tag));
  return kZuzOK;
}

// Stores 0 without looking at the record.
int32_t IZuzIndex::GetReserved(int32_t* value) { return Store(value, 0); }
int32_t IZuzIndex::GetField4(int32_t* value) { return Store(value, Bits(m_order.GetIndexClassID(), 4, 7)); }
int32_t IZuzIndex::GetClassWord(int32_t* value) { return Store(value, m_order.GetIndexClassID()); }
// 0x380 covers the three bits that GetField7 reads. They are replaced by 2, so 0x3F0 is answered
// as 0x170; the stored word does not change.
int32_t IZuzIndex::GetWordWithBit8(int32_t* value) {
  return Store(value, (m_order.GetIndexClassID() & ~0x380u) | 0x100u);
}
// The same replacement with the field set to 1: 0x3F0 is answered as 0x0F0.
int32_t IZuzIndex::GetWordWithBit7(int32_t* value) {
  return Store(value, (m_order.GetIndexClassID() & ~0x380u) | 0x80u);
}

int32_t IZuzIndex::GetOrder(TZuzDispatchPtr<IZuzOrder>* order) {
  *order = ZuzOrderFace(m_order.GetTagList());
  return kZuzOK;
}

int32_t IZuzIndex::GetField7(int32_t* value) { return Store(value, Bits(m_order.GetIndexClassID(), 7, 7)); }
int32_t IZuzIndex::GetClassID(int32_t* classID) { return Store(classID, m_order.GetClassID()); }
int32_t IZuzIndex::GetField10(int32_t* value) { return Store(value, Bits(m_order.GetIndexClassID(), 10, 7)); }
int32_t IZuzIndex::GetTag(int16_t index, int32_t* tag) {
  return Store(tag, m_order.GetTagList().GetTag(index));
}
int32_t IZuzIndex::GetTagCount(int16_t* count) { return Store(count, m_order.GetTagList().GetCount()); }
int32_t IZuzIndex::IndexOf(int32_t tag, int32_t* position) {
  return Store(position, m_order.GetTagList().IndexOf(uint32_t(tag)));
}
// The mask keeps bits 10 to 12, bit 7 and bit 0. Only the lowest bit of field 7 is included, so
// its values 1 and 3 look the same here.
int32_t IZuzIndex::GetKindBits(int32_t* value) { return Store(value, m_order.GetIndexClassID() & 0x1C81u); }
int32_t IZuzIndex::GetKeyType(uint8_t* type) {
  return Store(type, Bits(m_order.GetIndexClassID(), 16, 0xFF));
}
int32_t IZuzIndex::IsField4One(ZuzVariantBool* one) {
  return Store(one, Bits(m_order.GetIndexClassID(), 4, 7) == 1);
}
int32_t IZuzIndex::GetBit13(ZuzVariantBool* bit) {
  return Store(bit, Bits(m_order.GetIndexClassID(), 13, 1) != 0);
}

int32_t IZuzIndex::RemoveTag(int32_t tag) {
  m_order.GetTagList().Remove(uint32_t(tag));
  return kZuzOK;
}

int32_t IZuzIndex::ClearTags() {
  m_order.GetTagList().Clear();
  return kZuzOK;
}

// Depends on the key type already in the word, so SetKeyType or SetClassWord has to come first.
int32_t IZuzIndex::SetCompareMode(int32_t mode) {
  const uint32_t keyType = Bits(m_order.GetIndexClassID(), 16, 0xFF);
  uint32_t bits = 0;
  // Only key types 0x80 to 0xBF take a mode; for the rest the field is cleared whatever was asked.
  // Mode 1 is replaced by the environment's string mode at this moment, so a later change there
  // does not reach this record. SetBits keeps two bits, so a mode of 6 is stored as 2.
  if ((keyType & 0xC0) == 0x80)
    bits = mode == 1 ? uint32_t(CZuzEnvironment::Get().GetStringMode()) : uint32_t(mode);
  SetBits(14, 3, bits);
  return kZuzOK;
}

int32_t IZuzIndex::SetField4(int32_t value) {
  SetBits(4, 7, uint32_t(value));
  return kZuzOK;
}

// Replaces the whole word at once, and with it every field that the other setters write, including
// key type and compare mode.
int32_t IZuzIndex::SetClassWord(int32_t value) {
  m_order.SetIndexClassID(uint32_t(value));
  return kZuzOK;
}

int32_t IZuzIndex::SetBit13(ZuzVariantBool bit) {
  SetBits(13, 1, ZuzFromVariantBool(bit) ? 1 : 0);
  return kZuzOK;
}

int32_t IZuzIndex::SetField7(int32_t value) {
  SetBits(7, 7, uint32_t(value));
  return kZuzOK;
}

// This class ID is held apart from the index class word, so none of the bit fields change.
int32_t IZuzIndex::SetClassID(int32_t classID) {
  m_order.SetClassID(uint32_t(classID));
  return kZuzOK;
}

int32_t IZuzIndex::SetField10(int32_t value) {
  SetBits(10, 7, uint32_t(value));
  return kZuzOK;
}

// Only bits 16 to 23 change. The compare mode in bits 14 and 15 stays as set for the earlier key
// type until SetCompareMode is called again.
int32_t IZuzIndex::SetKeyType(uint8_t type) {
  SetBits(16, 0xFF, type);
  return kZuzOK;
}

static constexpr SZuzDispatchEntry kIndexEntries[] = {
    ZUZ_DISPATCH(1, IZuzIndex, AddTag),          ZUZ_DISPATCH(2, IZuzIndex, GetReserved),
    ZUZ_DISPATCH(3, IZuzIndex, GetField4),       ZUZ_DISPATCH(4, IZuzIndex, GetClassWord),
    ZUZ_DISPATCH(5, IZuzIndex, GetWordWithBit8), ZUZ_DISPATCH(6, IZuzIndex, GetWordWithBit7),
    ZUZ_DISPATCH(7, IZuzIndex, GetOrder),        ZUZ_DISPATCH(8, IZuzIndex, GetField7),
    ZUZ_DISPATCH(9, IZuzIndex, GetClassID),      ZUZ_DISPATCH(10, IZuzIndex, GetField10),
    ZUZ_DISPATCH(11, IZuzIndex, GetTag),         ZUZ_DISPATCH(12, IZuzIndex, GetTagCount),
    ZUZ_DISPATCH(13, IZuzIndex, IndexOf),        ZUZ_DISPATCH(14, IZuzIndex, GetKindBits),
    ZUZ_DISPATCH(15, IZuzIndex, GetKeyType),     ZUZ_DISPATCH(16, IZuzIndex, IsField4One),
    ZUZ_DISPATCH(17, IZuzIndex, GetBit13),       ZUZ_DISPATCH(18, IZuzIndex, RemoveTag),
    ZUZ_DISPATCH(19, IZuzIndex, ClearTags),      ZUZ_DISPATCH(20, IZuzIndex, SetCompareMode),
    ZUZ_DISPATCH(21, IZuzIndex, SetField4),      ZUZ_DISPATCH(22, IZuzIndex, SetClassWord),
    ZUZ_DISPATCH(23, IZuzIndex, SetBit13),       ZUZ_DISPATCH(24, IZuzIndex, SetField7),
    ZUZ_DISPATCH(25, IZuzIndex, SetClassID),     ZUZ_DISPATCH(26, IZuzIndex, SetField10),
    ZUZ_DISPATCH(27, IZuzIndex, SetKeyType),
};
const SZuzDispatchTable IZuzIndex::kTable = {kIndexEntries, nullptr};

TZuzDispatchPtr<IZuzIndex> ZuzIndexFace(const CZuzOrder& order) { return ZuzMakeFace<IZuzIndex>(order); }

// As with ZuzOrderTagsOf, the record belongs to the face, and the pointer must not be kept beyond
// it.
const CZuzOrder* ZuzIndexOrderOf(CZuzDispatch* face) {
  auto* index = dynamic_cast<IZuzIndex*>(face);
  return index ? &index->GetOrderRecord() : nullptr;
}

// ---- select records ----------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kSelectIDs[] = {kZuzIIDSelect};
std::span<const SZuzInterfaceID> IZuzSelect::GetInterfaceIDs() const { return kSelectIDs; }

int32_t IZuzSelect::GetClassID(int32_t* classID) { return Store(classID, m_select.GetClassID()); }

int32_t IZuzSelect::GetKey(TZuzDispatchPtr<IZuzKey>* key) {
  // A select without a key leaves the out pointer untouched and still answers kZuzOK.
  if (CZuzKeyBase* held = m_select.GetKey()) *key = ZuzKeyFace(held);
  return kZuzOK;
}

int32_t IZuzSelect::GetOrder(TZuzDispatchPtr<IZuzOrder>* order) {
  *order = ZuzOrderFace(m_select.GetTagList());
  return kZuzOK;
}

int32_t IZuzSelect::GetTag(int16_t index, int32_t* tag) {
  return Store(tag, m_select.GetTagList().GetTag(index));
}
int32_t IZuzSelect::GetTagCount(int16_t* count) { return Store(count, m_select.GetTagList().GetCount()); }
int32_t IZuzSelect::IsDeep(ZuzVariantBool* deep) { return Store(deep, m_select.IsDeeply()); }

int32_t IZuzSelect::SetClassID(int32_t classID) {
  m_select.SetClassID(uint32_t(classID));
  return kZuzOK;
}

int32_t IZuzSelect::SetDeep(ZuzVariantBool deep) {
  m_select.SetDeeply(ZuzFromVariantBool(deep));
  return kZuzOK;
}

int32_t IZuzSelect::SetKey(CZuzDispatch* key) {
  // Null or a face of another kind reaches the record as a null key, so the call is not ignored.
  m_select.SetKey(ZuzKeyOf(key));
  return kZuzOK;
}

int32_t IZuzSelect::SetOrder(CZuzDispatch* order) {
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // The list is replaced as a whole and never merged. An argument that is null or not an order
  // therefore leaves the select with no order tags.
  m_select.GetTagList() = tags ? *tags : CZuzTagList();
  return kZuzOK;
}

static constexpr SZuzDispatchEntry kSelectEntries[] = {
    ZUZ_DISPATCH(1, IZuzSelect, GetClassID),  ZUZ_DISPATCH(2, IZuzSelect, GetKey),
    ZUZ_DISPATCH(3, IZuzSelect, GetOrder),    ZUZ_DISPATCH(4, IZuzSelect, GetTag),
    ZUZ_DISPATCH(5, IZuzSelect, GetTagCount), ZUZ_DISPATCH(6, IZuzSelect, IsDeep),
    ZUZ_DISPATCH(7, IZuzSelect, SetClassID),  ZUZ_DISPATCH(8, IZuzSelect, SetDeep),
    ZUZ_DISPATCH(9, IZuzSelect, SetKey),      ZUZ_DISPATCH(10, IZuzSelect, SetOrder),
};
const SZuzDispatchTable IZuzSelect::kTable = {kSelectEntries, nullptr};
