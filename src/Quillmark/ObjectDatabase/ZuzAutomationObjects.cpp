// Automation faces of databases, persistent objects, metaclasses,
// iterators, attributes and dynamic objects; the face look-up and the
// creatable classes.
#include "ZuzAutomationObjects.h"

#include "ZuzAttribute.h"
#include "ZuzClassTableIterator.h"
#include "ZuzCodePage.h"
#include "ZuzComplexKey.h"
#include "ZuzContainerStream.h"
#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzDatabaseATL.h"
#include "ZuzDynaObject.h"
#include "ZuzDispatchBind.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzLocation.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzSet.h"
#include "ZuzString.h"
#include "ZuzTypedValue.h"

#include <algorithm>
#include <cstring>
#include <forward_list>
#include <mutex>
#include <string>

namespace {

// Takes precedence over the template below when a plain bool is written to a ZuzVariantBool. The
// out pointer is written without a test, so the caller has to pass a valid one.
int32_t Put(ZuzVariantBool* out, bool value) {
  *out = ZuzToVariantBool(value);
  return kZuzOK;
}

// The value is converted to the type of the out parameter. IDs and tags are unsigned in the engine
// and signed in automation: a tag of 0x9CC06E6D goes out as a negative number, and the cast to
// uint32_t in the methods that take tags turns it back into the same bits.
template <typename T, typename V>
int32_t Put(T* out, V value) {
  *out = T(value);
  return kZuzOK;
}

// Null for a null face and for a face whose engine object is not a persistent object, so callers
// need one test for both. The plain pointer adds no reference: it is good as long as the face
// keeps its object.
CZuzPersistBase* PersistOf(CZuzDispatch* face) {
  return face ? dynamic_cast<CZuzPersistBase*>(face->GetEngineObject()) : nullptr;
}

// The same look-up as PersistOf for databases: a null face and a face of something else both give
// null.
CZuzDatabaseBase* DatabaseOf(CZuzDispatch* face) {
  return face ? dynamic_cast<CZuzDatabaseBase*>(face->GetEngineObject()) : nullptr;
}

// Asks for the face of the given interface and casts it to the wanted class. For a null object or
// a refused interface the out pointer is left as the caller passed it, which is how the methods
// below report that nothing was found while they still answer kZuzOK.
template <typename T>
void FaceInto(CZuzRefCntBase* object, const SZuzInterfaceID& interfaceID, TZuzDispatchPtr<T>* out) {
  TZuzDispatchPtr<CZuzDispatch> face;
  if (object && ZuzSucceeded(ZuzQueryEngineObject(object, interfaceID, face)))
    *out = TZuzDispatchPtr<T>(dynamic_cast<T*>(face.Get()));
}

// Used where the kind of the object is not fixed by the method: the face is the one
// ZuzAutomationFace picks, so a dynamic object arrives as IZuzDynaObject and an attribute as
// IZuzAttribute. A null object leaves the out pointer alone.
void MainFaceInto(CZuzRefCntBase* object, TZuzDispatchPtr<CZuzDispatch>* out) {
  if (object) *out = ZuzAutomationFace(object);
}

// Texts that engine objects keep pointers to for the life of the program.
const char* KeepText(std::string text) {
  // A list node stays where it is when others are added, so a pointer handed out earlier stays
  // good. A vector would move its strings as it grows, and short texts stored inside the string
  // object would move with them. Nothing is taken out again: each call adds one text, also for a
  // text kept before.
  static std::mutex lock;
  static std::forward_list<std::string> texts;
  std::lock_guard<std::mutex> guard(lock);
  texts.push_front(std::move(text));
  return texts.front().c_str();
}

char16_t* EngineString(const char* text) { return ZuzAllocStringFromEngine(text); }

// Objects of the classes a database defines are dynamic objects too, whose
// metaclasses only their database knows.
bool IsDynamicObject(CZuzPersistBase& object) {
  return dynamic_cast<CZuzDynaObjectBase*>(&object) != nullptr;
}

std::string EngineText(const char16_t* text) {
  // A null text becomes an empty one, so callers can use c_str() on the result without a test of
  // their own.
  return text ? ZuzUtf16ToCodePage(std::u16string_view(text)) : std::string();
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------------

void ZuzGetValueVariant(CZuzPersistBase& object, uint32_t tag, CZuzVariant& value) {
  // Cleared first, so a member that has no variant form or cannot be read leaves an empty variant
  // instead of an old value.
  value.Clear();
  // The value is read in a type that variants can carry, chosen from the member's own type. Type 0
  // means there is none, and then the object is not asked.
  const uint8_t type = ZuzVariantTypeFor(object.GetMemberType(tag));
  // One buffer serves for texts and for numbers, hence the room for a text plus one byte and the
  // alignment of 8. It starts zero-filled.
  alignas(8) char buffer[kZuzTextRoom + 1] = {};
  if (type && object.GetValue(tag, type, buffer)) ZuzValueToVariant(type, buffer, value);
}

// The opposite way of ZuzGetValueVariant: the variant is first turned into an engine type and
// value, and SetValue of the object converts that to the member's type. False means either that
// the variant gave no value, in which case the object is not touched, or that the object answered
// false.
bool ZuzSetValueVariant(CZuzPersistBase& object, uint32_t tag, const CZuzVariant& value) {
  ZuzTypedValue typed;
  ZuzVariantToValue(typed, value);
  if (!typed.GetValue()) return false;
  return object.SetValue(tag, typed.GetType(), typed.GetValue());
}

// ---- object faces ----------------------------------------------------------------------------------

int32_t CZuzObjectFace::QueryInterface(const SZuzInterfaceID& interfaceID,
                                       TZuzDispatchPtr<CZuzDispatch>& out) {
  // The face's own interfaces come first. For others the engine object is asked for a further
  // face, so one face can lead to another of the same object: an IZuzDynaObject face asked for
  // kZuzIIDPersist gets an IZuzPersist face from PersistFace.
  if (ZuzSucceeded(CZuzDispatch::QueryInterface(interfaceID, out))) return kZuzOK;
  return ZuzQueryEngineObject(GetEngineObject(), interfaceID, out);
}

// ---- persistent objects ----------------------------------------------------------------------------

static constexpr SZuzInterfaceID kPersistIDs[] = {kZuzIIDPersist};

// The methods below use m_object without a null test, so a face needs an object from its start.
// PersistFace, which makes these faces, passes one that a cast has already found.
IZuzPersist::IZuzPersist(CZuzPersistBase* object) : m_object(object) {}
IZuzPersist::~IZuzPersist() = default;
CZuzRefCntBase* IZuzPersist::GetEngineObject() const { return m_object.Get(); }
std::span<const SZuzInterfaceID> IZuzPersist::GetInterfaceIDs() const { return kPersistIDs; }

// The swizzler holds the new copy until the face has been made for it. kZuzOK does not prove that
// there is a copy: when the engine makes none, the out pointer stays as it was.
int32_t IZuzPersist::Clone(TZuzDispatchPtr<IZuzPersist>* copy) {
  TZuzSwizzler<CZuzPersistBase> made;
  m_object->Clone(made);
  FaceInto(made.Get(), kZuzIIDPersist, copy);
  return kZuzOK;
}

// A null face, or one that is not a database, reaches the engine as a null database.
int32_t IZuzPersist::CreateLike(CZuzDispatch* database, TZuzDispatchPtr<IZuzPersist>* object) {
  TZuzSwizzler<CZuzPersistBase> made;
  m_object->CreateLike(made, DatabaseOf(database));
  FaceInto(made.Get(), kZuzIIDPersist, object);
  return kZuzOK;
}

// An object that belongs to no database leaves the out pointer untouched, with kZuzOK.
int32_t IZuzPersist::GetDatabase(TZuzDispatchPtr<CZuzDispatch>* database) {
  FaceInto(m_object->GetDatabase(), kZuzIIDDatabase, database);
  return kZuzOK;
}

int32_t IZuzPersist::GetChangeState(uint8_t* state) { return Put(state, m_object->GetChangeState()); }
int32_t IZuzPersist::GetID(int32_t* id) { return Put(id, m_object->GetObjectID()); }

// A member that cannot be read is not reported as an error: the caller sees an empty variant and
// kZuzOK.
int32_t IZuzPersist::GetValue(int32_t tag, CZuzVariant* value) {
  ZuzGetValueVariant(*m_object, uint32_t(tag), *value);
  return kZuzOK;
}

int32_t IZuzPersist::IsBusy(ZuzVariantBool* busy) { return Put(busy, m_object->IsBusy()); }
// Every change state except kZuzClean counts as dirty; GetChangeState tells them apart.
int32_t IZuzPersist::IsDirty(ZuzVariantBool* dirty) {
  return Put(dirty, m_object->GetChangeState() != kZuzClean);
}
int32_t IZuzPersist::IsStored(ZuzVariantBool* stored) { return Put(stored, m_object->IsStored()); }
int32_t IZuzPersist::GetFlag13(ZuzVariantBool* flag) { return GetFlagBit(13, flag); }

int32_t IZuzPersist::SetBusy(ZuzVariantBool busy) {
  m_object->SetBusy(ZuzFromVariantBool(busy));
  return kZuzOK;
}

// Automation has one Boolean for the engine's several change states: true sets kZuzAdded, false
// sets kZuzClean.
int32_t IZuzPersist::SetDirty(ZuzVariantBool dirty) {
  m_object->SetDirty(ZuzFromVariantBool(dirty) ? kZuzAdded : kZuzClean, nullptr);
  return kZuzOK;
}

int32_t IZuzPersist::SetID(int32_t id) {
  m_object->SetID(uint32_t(id));
  return kZuzOK;
}

int32_t IZuzPersist::SetFlag13(ZuzVariantBool flag) { return SetFlagBit(13, flag); }

// The answer of ZuzSetValueVariant is dropped, so kZuzOK also comes back for a value the object
// refuses. A caller that must know has to read the member again.
int32_t IZuzPersist::SetValue(int32_t tag, const CZuzVariant& value) {
  ZuzSetValueVariant(*m_object, uint32_t(tag), value);
  return kZuzOK;
}

// A null object, or a face that is not a persistent object, is passed on as null. The engine's
// answer goes out through the Boolean, not through the result code.
int32_t IZuzPersist::SetObject(int32_t tag, CZuzDispatch* object, ZuzVariantBool* changed) {
  return Put(changed, m_object->SetObject(uint32_t(tag), PersistOf(object)));
}

// The iterator is made by the object itself; the key is optional, since ZuzKeyOf of the face is
// handed on as it comes, and the Boolean goes to the engine as 1 or 0. If no iterator is made, the
// out pointer is left alone.
int32_t IZuzPersist::SelectRelated(int32_t tag, ZuzVariantBool deeply, CZuzDispatch* key,
                                   TZuzDispatchPtr<CZuzDispatch>* iterator) {
  TZuzSwizzler<CZuzIteratorBase> found;
  m_object->SelectRelated(uint32_t(tag), found, ZuzKeyOf(key), ZuzFromVariantBool(deeply) ? 1 : 0, 0);
  FaceInto(found.Get(), kZuzIIDIterator, iterator);
  return kZuzOK;
}

// The swizzler holds the related object while its face is made. No related object leaves the out
// pointer as it was.
int32_t IZuzPersist::GetRelatedObject(int32_t tag, TZuzDispatchPtr<IZuzPersist>* object) {
  TZuzSwizzler<CZuzPersistBase> found;
  m_object->GetObject(uint32_t(tag), found);
  FaceInto(found.Get(), kZuzIIDPersist, object);
  return kZuzOK;
}

// The last argument says whether there is an object to relate: with a face of a persistent object
// it is true, and with null or a face of another kind the engine gets null and false.
int32_t IZuzPersist::Relate(int32_t tag, CZuzDispatch* object, ZuzVariantBool* changed) {
  CZuzPersistBase* related = PersistOf(object);
  return Put(changed, m_object->Relate(uint32_t(tag), related, related != nullptr));
}

int32_t IZuzPersist::IsRecordValid(ZuzVariantBool* valid) {
  // An object outside a database counts as valid without a look at its members. A stored one is
  // judged by its member table through Unrelate, called with the object on both sides and false as
  // the last argument; without a member table the answer is false.
  if (!m_object->IsStored()) return Put(valid, true);
  CZuzRecordMember* members = m_object->GetMembers();
  return Put(valid, members && members->Unrelate(m_object.Get(), m_object.Get(), false));
}

int32_t IZuzPersist::GetClassID(int32_t* classID) { return Put(classID, m_object->GetClassID()); }

int32_t IZuzPersist::GetClassName(char16_t** name) {
  // The engine fills a local string; the caller gets a newly allocated copy, so nothing points
  // into the local after the return.
  CZuzString text;
  m_object->GetClassName(text);
  *name = EngineString(text.Text());
  return kZuzOK;
}

int32_t IZuzPersist::FindMemberByLabel(const char16_t* label, TZuzDispatchPtr<IZuzMember>* member) {
  // The converted label is a temporary that lasts until the look-up has returned. A label that is
  // not found leaves the out pointer alone.
  if (CZuzMember* found = m_object->FindMemberByLabel(ZuzStringToEngine(label).c_str()))
    *member = ZuzMemberFace(found);
  return kZuzOK;
}

int32_t IZuzPersist::GetMember(int32_t tag, TZuzDispatchPtr<IZuzMember>* member) {
  // The engine may name an object along with the member; it is held in owner until the face of the
  // member has been made.
  TZuzSwizzler<CZuzPersistBase> owner;
  if (CZuzMember* found = m_object->GetMember(uint32_t(tag), owner)) *member = ZuzMemberFace(found);
  return kZuzOK;
}

int32_t IZuzPersist::GetMetaClass(TZuzDispatchPtr<CZuzDispatch>* meta) {
  // The metaclass is looked up with the object's own database, because classes that a database
  // defines are known to that database alone. An object without a database passes null here.
  FaceInto(m_object->GetMetaClass(m_object->GetDatabase()), kZuzIIDMetaClass, meta);
  return kZuzOK;
}

int32_t IZuzPersist::MakeKeyFor(int32_t tag, TZuzDispatchPtr<IZuzKey>* key) {
  // The key is held by the swizzler until its face exists. For a tag that gives no key the out
  // pointer stays as it was.
  TZuzSwizzler<CZuzKeyBase> made;
  m_object->MakeKeyFor(made, uint32_t(tag));
  if (made) *key = ZuzKeyFace(made.Get());
  return kZuzOK;
}

int32_t IZuzPersist::GetMemberName(int32_t tag, char16_t** name) {
  CZuzString text;
  // The name is written only when the object knows the tag; otherwise the out pointer keeps its
  // value and the result is still kZuzOK.
  if (m_object->GetMemberName(uint32_t(tag), text)) *name = EngineString(text.Text());
  return kZuzOK;
}

int32_t IZuzPersist::GetMemberType(int32_t tag, uint8_t* type) {
  return Put(type, m_object->GetMemberType(uint32_t(tag)));
}
int32_t IZuzPersist::GetFlag8(ZuzVariantBool* flag) { return GetFlagBit(8, flag); }
int32_t IZuzPersist::GetFlag7(ZuzVariantBool* flag) { return GetFlagBit(7, flag); }
int32_t IZuzPersist::GetFlag6(ZuzVariantBool* flag) { return GetFlagBit(6, flag); }
int32_t IZuzPersist::SetFlag8(ZuzVariantBool flag) { return SetFlagBit(8, flag); }
int32_t IZuzPersist::SetFlag7(ZuzVariantBool flag) { return SetFlagBit(7, flag); }
int32_t IZuzPersist::SetFlag6(ZuzVariantBool flag) { return SetFlagBit(6, flag); }

int32_t IZuzPersist::GetFlagBit(uint16_t bit, ZuzVariantBool* flag) {
  return Put(flag, (m_object->GetFlags() >> bit) & 1);
}

// Bits are counted from zero, so bit 6 has the mask 0x40 and bit 13 the mask 0x2000. The whole
// flag word is read, changed in one bit and written back: with flags 0x0041, clearing bit 6 writes
// 0x0001 and setting bit 8 writes 0x0141.
int32_t IZuzPersist::SetFlagBit(uint16_t bit, ZuzVariantBool flag) {
  const uint16_t mask = uint16_t(1u << bit);
  const uint16_t flags = m_object->GetFlags();
  m_object->SetFlags(ZuzFromVariantBool(flag) ? uint16_t(flags | mask) : uint16_t(flags & ~mask));
  return kZuzOK;
}

// The number in each entry is what a client calls the method by, and clients may keep it in their
// own compiled code. A new method therefore takes a new number, and an existing number stays with
// its method.
static constexpr SZuzDispatchEntry kPersistEntries[] = {
    ZUZ_DISPATCH(1, IZuzPersist, Clone),
    ZUZ_DISPATCH(2, IZuzPersist, CreateLike),
    ZUZ_DISPATCH(3, IZuzPersist, GetDatabase),
    ZUZ_DISPATCH(4, IZuzPersist, GetChangeState),
    ZUZ_DISPATCH(5, IZuzPersist, GetID),
    ZUZ_DISPATCH(6, IZuzPersist, GetValue),
    ZUZ_DISPATCH(7, IZuzPersist, IsBusy),
    ZUZ_DISPATCH(8, IZuzPersist, IsDirty),
    ZUZ_DISPATCH(9, IZuzPersist, IsStored),
    ZUZ_DISPATCH(10, IZuzPersist, GetFlag13),
    ZUZ_DISPATCH(11, IZuzPersist, SetBusy),
    ZUZ_DISPATCH(12, IZuzPersist, SetDirty),
    ZUZ_DISPATCH(13, IZuzPersist, SetID),
    ZUZ_DISPATCH(14, IZuzPersist, SetFlag13),
    ZUZ_DISPATCH(15, IZuzPersist, SetValue),
    ZUZ_DISPATCH(16, IZuzPersist, SetObject),
    ZUZ_DISPATCH(17, IZuzPersist, SelectRelated),
    ZUZ_DISPATCH(18, IZuzPersist, GetRelatedObject),
    ZUZ_DISPATCH(19, IZuzPersist, Relate),
    ZUZ_DISPATCH(20, IZuzPersist, IsRecordValid),
    ZUZ_DISPATCH(21, IZuzPersist, GetClassID),
    ZUZ_DISPATCH(22, IZuzPersist, GetClassName),
    ZUZ_DISPATCH(23, IZuzPersist, FindMemberByLabel),
    ZUZ_DISPATCH(24, IZuzPersist, GetMember),
    ZUZ_DISPATCH(25, IZuzPersist, GetMetaClass),
    ZUZ_DISPATCH(26, IZuzPersist, MakeKeyFor),
    ZUZ_DISPATCH(27, IZuzPersist, GetMemberName),
    ZUZ_DISPATCH(28, IZuzPersist, GetMemberType),
    ZUZ_DISPATCH(29, IZuzPersist, GetFlag8),
    ZUZ_DISPATCH(30, IZuzPersist, GetFlag7),
    ZUZ_DISPATCH(31, IZuzPersist, GetFlag6),
    ZUZ_DISPATCH(32, IZuzPersist, SetFlag8),
    ZUZ_DISPATCH(33, IZuzPersist, SetFlag7),
    ZUZ_DISPATCH(34, IZuzPersist, SetFlag6),
};
const SZuzDispatchTable IZuzPersist::kTable = {kPersistEntries, nullptr};

// ---- metaclasses ----------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kMetaClassIDs[] = {kZuzIIDMetaClass};

IZuzMetaClass::IZuzMetaClass(CZuzMetaClassBase* meta) : m_meta(meta) {}
IZuzMetaClass::~IZuzMetaClass() = default;
CZuzRefCntBase* IZuzMetaClass::GetEngineObject() const { return m_meta.Get(); }
std::span<const SZuzInterfaceID> IZuzMetaClass::GetInterfaceIDs() const { return kMetaClassIDs; }

// Walks the linked list of indexes from the first: position 2 follows two links, and a position
// past the end runs into the null link. For a negative position the loop does not move, so the
// test in the return is what keeps it from answering the first index.
CZuzOrder* IZuzMetaClass::OrderAt(int32_t position) const {
  CZuzOrder* order = m_meta->GetFirstIndex();
  for (int32_t i = 0; order && i < position; ++i) order = order->GetNext();
  return position < 0 ? nullptr : order;
}

// Null both for a class without a member table and for a tag the table does not have; the callers
// below treat the two alike.
CZuzMember* IZuzMetaClass::MemberOf(int32_t tag) const {
  CZuzRecordMember* members = m_meta->GetMembers();
  return members ? members->FindMember(uint32_t(tag)) : nullptr;
}

int32_t IZuzMetaClass::AddParent(int32_t classID) {
  m_meta->AddParent(uint32_t(classID));
  return kZuzOK;
}

namespace {
// Shared by the index look-ups: an index that was not found leaves the out pointer untouched.
void IndexInto(const CZuzOrder* order, TZuzDispatchPtr<IZuzIndex>* out) {
  if (order) *out = ZuzIndexFace(*order);
}
}  // namespace

int32_t IZuzMetaClass::FindIndex(CZuzDispatch* index, TZuzDispatchPtr<IZuzIndex>* found) {
  // The face passed in serves as a description: its order is compared by the metaclass, and the
  // answer is a face of the metaclass's own entry. A face without an index order skips the
  // look-up.
  if (const CZuzOrder* order = ZuzIndexOrderOf(index)) IndexInto(m_meta->FindIndex(*order), found);
  return kZuzOK;
}

int32_t IZuzMetaClass::FindIndexOfIndexClass(int16_t indexClass, TZuzDispatchPtr<IZuzIndex>* found) {
  // Widened by way of uint16_t so that the sign is not spread: a short of -1 becomes 0xFFFF, where
  // a direct cast would give 0xFFFFFFFF. The class ID of the search is 0.
  IndexInto(m_meta->FindIndexByClass(uint32_t(uint16_t(indexClass)), 0), found);
  return kZuzOK;
}

int32_t IZuzMetaClass::FindIndexByTags(CZuzDispatch* order, int32_t classID,
                                       TZuzDispatchPtr<IZuzIndex>* found) {
  // Without a readable order there is nothing to search for, and the out pointer stays as it was.
  if (const CZuzTagList* tags = ZuzOrderTagsOf(order))
    IndexInto(m_meta->FindIndexByTags(*tags, uint32_t(classID)), found);
  return kZuzOK;
}

int32_t IZuzMetaClass::FindIndexByClass(int32_t indexClass, int32_t classID,
                                        TZuzDispatchPtr<IZuzIndex>* found) {
  IndexInto(m_meta->FindIndexByClass(uint32_t(indexClass), uint32_t(classID)), found);
  return kZuzOK;
}

int32_t IZuzMetaClass::GetIndexClassAt(int32_t position, int32_t* indexClass) {
  // For a position outside the list the out value is not written, so a caller should set it
  // beforehand to recognise this. GetOrderAt and GetIndexOwnerAt behave in the same way.
  if (const CZuzOrder* order = OrderAt(position)) *indexClass = int32_t(order->GetIndexClassID());
  return kZuzOK;
}

int32_t IZuzMetaClass::GetIndexCount(int16_t* count) { return Put(count, m_meta->GetIndexCount()); }

int32_t IZuzMetaClass::GetIndexNumber(int32_t classID, CZuzDispatch* order, int16_t* number) {
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // A missing order face is searched for as an empty tag list, not refused.
  return Put(number, m_meta->GetIndexNumber(uint32_t(classID), tags ? *tags : CZuzTagList()));
}

int32_t IZuzMetaClass::GetIndexPosition(CZuzDispatch* index, int16_t* position) {
  const CZuzOrder* order = ZuzIndexOrderOf(index);
  // Two steps: the index described by the face is first matched to the entry the metaclass holds,
  // and the position is then asked for that entry. When nothing matches, GetIndexPosition gets
  // null and decides the answer.
  const CZuzOrder* held = order ? m_meta->FindIndex(*order) : nullptr;
  return Put(position, m_meta->GetIndexPosition(held));
}

int32_t IZuzMetaClass::GetOrderAt(int32_t position, TZuzDispatchPtr<IZuzOrder>* order) {
  if (const CZuzOrder* held = OrderAt(position)) *order = ZuzOrderFace(held->GetTagList());
  return kZuzOK;
}

int32_t IZuzMetaClass::GetIndexOwnerAt(int32_t position, int32_t* classID) {
  if (const CZuzOrder* order = OrderAt(position)) *classID = int32_t(order->GetClassID());
  return kZuzOK;
}

int32_t IZuzMetaClass::NewKeyFor(int32_t tag, TZuzDispatchPtr<IZuzKey>* key) {
  // The tag has to be a member of the class, since the member's data type chooses the class of the
  // key.
  const CZuzMember* member = MemberOf(tag);
  if (!member) return kZuzOK;
  TZuzSwizzler<CZuzKeyBase> made;
  // The data type goes into the class ID from bit 16 upwards: a type of 3 adds 0x00030000 to
  // kZuzKeyClassID. The last argument is null, so the key is made without a value from here.
  CZuzKeyBase::MakeKey(made, kZuzKeyClassID | (uint32_t(member->GetDataType()) << 16), uint32_t(tag),
                       nullptr);
  if (made) *key = ZuzKeyFace(made.Get());
  return kZuzOK;
}

int32_t IZuzMetaClass::GetName(char16_t** name) {
  *name = EngineString(m_meta->GetName());
  return kZuzOK;
}

int32_t IZuzMetaClass::GetParent(int32_t position, TZuzDispatchPtr<IZuzMetaClass>* parent) {
  FaceInto(m_meta->GetParent(position), kZuzIIDMetaClass, parent);
  return kZuzOK;
}

int32_t IZuzMetaClass::GetParentCount(int16_t* count) {
  // The answer is 0 or 1: it tells whether the first parent ID is set, and does not count further
  // ones.
  return Put(count, m_meta->GetParentID(0) != 0 ? 1 : 0);
}
int32_t IZuzMetaClass::GetParentID(int32_t position, int32_t* classID) {
  return Put(classID, m_meta->GetParentID(position));
}
int32_t IZuzMetaClass::IsKindOf(int32_t classID, ZuzVariantBool* kind) {
  return Put(kind, m_meta->IsKindOf(uint32_t(classID)));
}
// Tells whether the metaclass has a factory function, without calling it.
int32_t IZuzMetaClass::HasFactory(ZuzVariantBool* has) { return Put(has, m_meta->GetFactory() != nullptr); }
int32_t IZuzMetaClass::GetAutomationFlag(ZuzVariantBool* flag) {
  return Put(flag, m_meta->GetAutomationFlag() != 0);
}

int32_t IZuzMetaClass::SetAutomationFlag(ZuzVariantBool flag) {
  m_meta->SetAutomationFlag(ZuzFromVariantBool(flag) ? 1 : 0);
  return kZuzOK;
}

int32_t IZuzMetaClass::SetName(const char16_t* name) {
  // A metaclass that does not copy its name keeps the pointer: the text
  // then lives as long as the program.
  m_meta->SetName(KeepText(ZuzStringToEngine(name)));
  return kZuzOK;
}

int32_t IZuzMetaClass::GetMember(int32_t tag, TZuzDispatchPtr<IZuzMember>* member) {
  if (CZuzMember* found = MemberOf(tag)) *member = ZuzMemberFace(found);
  return kZuzOK;
}

int32_t IZuzMetaClass::GetMemberDefault(int32_t tag, CZuzVariant* value) {
  // The member's face does the conversion into a variant, and its result code is passed on. An
  // unknown tag leaves the value alone and answers kZuzOK.
  if (CZuzMember* found = MemberOf(tag)) {
    TZuzDispatchPtr<IZuzMember> face = ZuzMemberFace(found);
    return face->GetDefault(value);
  }
  return kZuzOK;
}

int32_t IZuzMetaClass::GetMemberLabel(int32_t tag, char16_t** label) {
  // A missing member and a member without a label both give an empty string, so the out pointer is
  // written in either case.
  const CZuzMember* found = MemberOf(tag);
  *label = EngineString(found && found->GetLabel() ? found->GetLabel() : "");
  return kZuzOK;
}

int32_t IZuzMetaClass::GetMemberTagAt(int32_t position, int32_t* tag) {
  // Without a member table, or for a negative position, the answer is kZuzNullTag and the table is
  // not asked. A caller can count positions upwards from 0 and take the null tag as the end.
  CZuzRecordMember* members = m_meta->GetMembers();
  int32_t index = position;
  return Put(tag, members && position >= 0 ? members->GetTagAt(index) : kZuzNullTag);
}

int32_t IZuzMetaClass::GetMemberTypeOf(int32_t tag, uint8_t* type) {
  // Type 0 stands for a tag that is not a member.
  const CZuzMember* found = MemberOf(tag);
  return Put(type, found ? found->GetDataType() : 0);
}

static constexpr SZuzDispatchEntry kMetaClassEntries[] = {
    ZUZ_DISPATCH(1, IZuzMetaClass, AddParent),
    ZUZ_DISPATCH(2, IZuzMetaClass, FindIndex),
    ZUZ_DISPATCH(3, IZuzMetaClass, FindIndexOfIndexClass),
    ZUZ_DISPATCH(4, IZuzMetaClass, FindIndexByTags),
    ZUZ_DISPATCH(5, IZuzMetaClass, FindIndexByClass),
    ZUZ_DISPATCH(6, IZuzMetaClass, GetIndexClassAt),
    ZUZ_DISPATCH(7, IZuzMetaClass, GetIndexCount),
    ZUZ_DISPATCH(8, IZuzMetaClass, GetIndexNumber),
    ZUZ_DISPATCH(9, IZuzMetaClass, GetIndexPosition),
    ZUZ_DISPATCH(10, IZuzMetaClass, GetOrderAt),
    ZUZ_DISPATCH(11, IZuzMetaClass, GetIndexOwnerAt),
    ZUZ_DISPATCH(12, IZuzMetaClass, NewKeyFor),
    ZUZ_DISPATCH(13, IZuzMetaClass, GetName),
    ZUZ_DISPATCH(14, IZuzMetaClass, GetParent),
    ZUZ_DISPATCH(15, IZuzMetaClass, GetParentCount),
    ZUZ_DISPATCH(16, IZuzMetaClass, GetParentID),
    ZUZ_DISPATCH(17, IZuzMetaClass, IsKindOf),
    ZUZ_DISPATCH(18, IZuzMetaClass, HasFactory),
    ZUZ_DISPATCH(19, IZuzMetaClass, GetAutomationFlag),
    ZUZ_DISPATCH(20, IZuzMetaClass, SetAutomationFlag),
    ZUZ_DISPATCH(21, IZuzMetaClass, SetName),
    ZUZ_DISPATCH(22, IZuzMetaClass, GetMember),
    ZUZ_DISPATCH(23, IZuzMetaClass, GetMemberDefault),
    ZUZ_DISPATCH(24, IZuzMetaClass, GetMemberLabel),
    ZUZ_DISPATCH(25, IZuzMetaClass, GetMemberTagAt),
    ZUZ_DISPATCH(26, IZuzMetaClass, GetMemberTypeOf),
};
const SZuzDispatchTable IZuzMetaClass::kTable = {kMetaClassEntries, nullptr};

// ---- databases ----------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kDatabaseIDs[] = {kZuzIIDDatabase};

IZuzDatabase::IZuzDatabase(CZuzDatabaseBase* database) : m_database(database) {}
IZuzDatabase::~IZuzDatabase() = default;
CZuzRefCntBase* IZuzDatabase::GetEngineObject() const { return m_database.Get(); }
std::span<const SZuzInterfaceID> IZuzDatabase::GetInterfaceIDs() const { return kDatabaseIDs; }

// ---- the database file ----

namespace {

// An engine error as the face's result.
int32_t ResultOfError(int32_t code) {
  // The engine's many error codes shrink to three results: success, out of memory, and a general
  // failure. The exact engine code is lost at this point.
  if (code == 0) return kZuzOK;
  return code == kZuzErrOutOfMemory ? kZuzEOutOfMemory : kZuzEFail;
}

// Runs an engine operation that answers 0 or an error code, or raises one.
template <typename F>
int32_t RunEngine(F&& operation) {
  // Both ways in which the engine reports errors end in one result code, so an engine exception
  // does not leave the face's method. Other exception types are not caught here.
  try {
    return ResultOfError(operation());
  } catch (const CZuzException& error) {
    // An exception that carries code 0 would be read as success by ResultOfError, so it is given
    // kZuzErrNotDatabase instead and comes out as kZuzEFail.
    return ResultOfError(error.Code() != 0 ? error.Code() : kZuzErrNotDatabase);
  }
}

}  // namespace

int32_t IZuzDatabase::Close() {
  return RunEngine([&] { return m_database->Close(0); });
}

int32_t IZuzDatabase::CopyTo(CZuzDispatch* target, CZuzDispatch* iterator, int32_t count) {
  // The tests run from the arguments to the state: a target that is no database gives
  // kZuzEPointer, the same database on both sides or an iterator face of the wrong kind gives
  // kZuzEInvalidArg, and a database that is not open gives kZuzEFail. A null iterator is allowed
  // and is passed on as none.
  CZuzDatabaseBase* destination = DatabaseOf(target);
  if (!destination) return kZuzEPointer;
  auto* walk = dynamic_cast<IZuzIterator*>(iterator);
  if (destination == m_database.Get() || (iterator && !walk)) return kZuzEInvalidArg;
  if (!m_database->IsOpen() || !destination->IsOpen()) return kZuzEFail;
  // The engine moves the face's iterator on; the one it hands back (none
  // after a complete copy) is not answered.
  TZuzSwizzler<CZuzIteratorBase> held(walk ? walk->GetIteratorObject() : nullptr);
  // The copy answers no error code of its own, so the operation returns 0 and errors arrive as
  // exceptions. The same pattern recurs below wherever an engine call has no code to give.
  return RunEngine([&] {
    m_database->CopyTo(*destination, held, count);
    return 0;
  });
}

int32_t IZuzDatabase::Create() {
  return RunEngine([&] { return m_database->Create(); });
}

int32_t IZuzDatabase::FileExists(ZuzVariantBool* exists) {
  // The answer is caught in a local and written to the caller only when the engine raised no
  // error.
  bool found = false;
  const int32_t result = RunEngine([&] {
    found = m_database->FileExists();
    return 0;
  });
  return ZuzSucceeded(result) ? Put(exists, found) : result;
}

int32_t IZuzDatabase::Open(int32_t access) {
  return RunEngine([&] { return m_database->Open(uint32_t(access), true); });
}

int32_t IZuzDatabase::OpenOrCreate(const char16_t* path, int32_t access, ZuzVariantBool* opened) {
  // Failure is told through the Boolean here: the method answers kZuzOK and sets opened to false,
  // whatever the error was. A null path is passed on as an empty one.
  const int32_t result =
      RunEngine([&] { return m_database->OpenOrCreate(path ? path : u"", uint32_t(access), true); });
  return Put(opened, result == kZuzOK);
}

int32_t IZuzDatabase::DeleteFile() {
  // An open database refuses, so the file is not deleted while the database still works on it.
  if (m_database->IsOpen()) return kZuzEFail;
  return RunEngine([&] {
    m_database->DeleteFile();
    return 0;
  });
}

int32_t IZuzDatabase::Commit(ZuzVariantBool compact) {
  // A commit can fail in two ways, by an exception or by answering false. Without done the second
  // would pass as success; with it, a false answer becomes kZuzEFail, and an exception keeps the
  // result RunEngine gave it.
  bool done = false;
  const int32_t result = RunEngine([&] {
    done = m_database->Commit(ZuzFromVariantBool(compact), true, nullptr);
    return 0;
  });
  return ZuzSucceeded(result) && !done ? kZuzEFail : result;
}

int32_t IZuzDatabase::Revert() {
  return RunEngine([&] {
    m_database->Revert(true, nullptr);
    return 0;
  });
}

// Does nothing and succeeds; it keeps number 37 of the dispatch table filled for clients that call
// it.
int32_t IZuzDatabase::DoNothing37(ZuzVariantBool) { return kZuzOK; }

int32_t IZuzDatabase::NewClassTableIterator(CZuzDispatch* key, ZuzVariantBool forward,
                                            TZuzDispatchPtr<CZuzDispatch>* iterator) {
  // The face is made directly for its class, as the type of the engine object is known here.
  // Without a key face the engine gets what ZuzKeyOf gives for null, and when no iterator is made
  // the out pointer stays untouched.
  TZuzSwizzler<CZuzClassTableIterator> made;
  m_database->NewClassTableIterator(made, ZuzKeyOf(key), ZuzFromVariantBool(forward));
  if (made) *iterator = ZuzMakeFace<IZuzClassTableIterator>(made.Get());
  return kZuzOK;
}

int32_t IZuzDatabase::CountObjects(int32_t classID, ZuzVariantBool deeply, int32_t* count) {
  return Put(count, m_database->CountObjects(uint32_t(classID), ZuzFromVariantBool(deeply)));
}

int32_t IZuzDatabase::AllocateIDs(int32_t count, int32_t* first) {
  // Answers the first ID of the block that the database sets aside; count says how many were asked
  // for.
  return Put(first, m_database->AllocateIDs(count));
}
// This answer and the two after it are fixed: the database is not asked.
int32_t IZuzDatabase::GetFalse19(ZuzVariantBool* answer) { return Put(answer, false); }
int32_t IZuzDatabase::GetFalse20(ZuzVariantBool* answer) { return Put(answer, false); }
int32_t IZuzDatabase::GetFalse36(ZuzVariantBool* answer) { return Put(answer, false); }

int32_t IZuzDatabase::AddObject(CZuzDispatch* object) {
  // A face that is null or not a persistent object is passed over in silence, and kZuzOK comes
  // back. The other three methods for adding and removing objects do the same.
  if (CZuzPersistBase* persist = PersistOf(object)) m_database->AddObject(*persist, false, nullptr);
  return kZuzOK;
}

int32_t IZuzDatabase::AddObjectAndParts(CZuzDispatch* object) {
  if (CZuzPersistBase* persist = PersistOf(object)) m_database->AddObjectAndParts(*persist);
  return kZuzOK;
}

int32_t IZuzDatabase::RemoveObject(CZuzDispatch* object) {
  if (CZuzPersistBase* persist = PersistOf(object)) m_database->RemoveObject(*persist, false);
  return kZuzOK;
}

int32_t IZuzDatabase::RemoveObjectAndParts(CZuzDispatch* object) {
  if (CZuzPersistBase* persist = PersistOf(object)) m_database->RemoveObjectAndParts(*persist);
  return kZuzOK;
}

int32_t IZuzDatabase::FindObject(CZuzDispatch* order, int32_t option, TZuzDispatchPtr<IZuzPersist>* object) {
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // The selection starts at the root class of persistent objects and includes derived classes, so
  // the order alone narrows the search. A missing order face becomes an empty tag list.
  CZuzSelect select(kZuzPersistClassID, true, tags ? *tags : CZuzTagList());
  TZuzSwizzler<CZuzPersistBase> found;
  m_database->FindObject(found, select, option);
  FaceInto(found.Get(), kZuzIIDPersist, object);
  return kZuzOK;
}

int32_t IZuzDatabase::Find(int32_t classID, ZuzVariantBool deeply, CZuzDispatch* key, int32_t option,
                           TZuzDispatchPtr<IZuzPersist>* object) {
  TZuzSwizzler<CZuzPersistBase> found;
  // Unlike FindObject, this search is bound to one class, with or without the classes derived from
  // it, and to the key.
  ZuzFindObjectByClass(found, m_database.Get(), uint32_t(classID), ZuzFromVariantBool(deeply), ZuzKeyOf(key),
                       option);
  FaceInto(found.Get(), kZuzIIDPersist, object);
  return kZuzOK;
}

int32_t IZuzDatabase::AddIndex(int32_t classID, CZuzDispatch* index, int32_t flag) {
  // The database is handed a new CZuzOrder with the same index class, class ID, tags and use
  // count, so it does not share the one inside the caller's index face. The copy is passed as a
  // plain pointer and is not deleted here.
  if (const CZuzOrder* order = ZuzIndexOrderOf(index))
    m_database->AddIndex(uint32_t(classID),
                         new CZuzOrder(order->GetIndexClassID(), order->GetClassID(), order->GetTagList(),
                                       order->GetUseCount()),
                         flag != 0);
  return kZuzOK;
}

int32_t IZuzDatabase::AddIndexByTag(int32_t classID, int32_t tag, int32_t indexClass, const CZuzVariant&,
                                    int32_t flag) {
  // Builds an index order of a single tag. The variant parameter is part of the automation
  // signature and is not read.
  CZuzTagList tags;
  tags.AddTag(uint32_t(tag));
  m_database->AddIndex(uint32_t(classID), tags, flag != 0, uint32_t(indexClass));
  return kZuzOK;
}

int32_t IZuzDatabase::GetMetaClass(int32_t classID, TZuzDispatchPtr<IZuzMetaClass>* meta) {
  FaceInto(m_database->GetMetaClass(uint32_t(classID)), kZuzIIDMetaClass, meta);
  return kZuzOK;
}

int32_t IZuzDatabase::HasMetaClass(int32_t classID, ZuzVariantBool* has) {
  return Put(has, m_database->HasMetaClass(uint32_t(classID)));
}

int32_t IZuzDatabase::RemoveIndex(int32_t classID, int32_t tag, int32_t indexClass, int32_t flag) {
  // The index is named by class, single tag and index class, the same three values that
  // AddIndexByTag takes.
  m_database->RemoveIndex(uint32_t(classID), uint32_t(tag), flag != 0, uint32_t(indexClass));
  return kZuzOK;
}

int32_t IZuzDatabase::ResetClassTable() {
  m_database->DiscardClassTable();
  return kZuzOK;
}

int32_t IZuzDatabase::Select(CZuzDispatch* order, ZuzVariantBool deeply, CZuzDispatch* key,
                             TZuzDispatchPtr<CZuzDispatch>* iterator) {
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // The class is fixed to the root of persistent objects; order, key and the deeply flag come from
  // the caller. NewSelectIterator is the variant with a class of the caller's choice.
  CZuzSelect select(kZuzPersistClassID, ZuzFromVariantBool(deeply), ZuzKeyOf(key),
                    tags ? *tags : CZuzTagList());
  TZuzSwizzler<CZuzIteratorBase> made;
  m_database->Select(made, select, true, 0, false);
  FaceInto(made.Get(), kZuzIIDIterator, iterator);
  return kZuzOK;
}

int32_t IZuzDatabase::NewSelectIterator(int32_t classID, ZuzVariantBool deeply, CZuzDispatch* key,
                                        CZuzDispatch* order, TZuzDispatchPtr<CZuzDispatch>* iterator) {
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // The same selection as in Select, except that the class ID comes from the caller.
  CZuzSelect select(uint32_t(classID), ZuzFromVariantBool(deeply), ZuzKeyOf(key),
                    tags ? *tags : CZuzTagList());
  TZuzSwizzler<CZuzIteratorBase> made;
  m_database->Select(made, select, true, 0, false);
  FaceInto(made.Get(), kZuzIIDIterator, iterator);
  return kZuzOK;
}

int32_t IZuzDatabase::DefinePrototypeClass(const char16_t* name, int32_t parentClassID,
                                           TZuzDispatchPtr<CZuzDispatch>* prototype) {
  TZuzSwizzler<CZuzPersistBase> made;
  // The converted name is a temporary that lives through this call. A null name arrives as an
  // empty text.
  m_database->DefinePrototypeClass(made, EngineText(name).c_str(), uint32_t(parentClassID));
  FaceInto(made.Get(), kZuzIIDDynaObject, prototype);
  return kZuzOK;
}

int32_t IZuzDatabase::CountClassObjects(int32_t classID) {
  // The engine's count is not handed out: the method has no out parameter, and callers that want a
  // number use CountObjects.
  m_database->CountClassObjects(uint32_t(classID));
  return kZuzOK;
}

int32_t IZuzDatabase::GetCloseAction(int32_t* action) { return Put(action, m_database->GetCloseAction()); }
int32_t IZuzDatabase::SetCloseAction(uint8_t flag) {
  m_database->SetCloseAction(flag);
  return kZuzOK;
}

int32_t IZuzDatabase::GetFileName(char16_t** name) {
  // The name comes from the container stream; a database without one answers an empty string.
  // GetPathName asks the database itself and GetLocationPathName its file location, so the three
  // can have different sources.
  CZuzContainerStream* stream = m_database->GetContainerStream();
  *name = ZuzAllocString(stream ? stream->GetFileName() : std::u16string());
  return kZuzOK;
}

int32_t IZuzDatabase::GetPathName(char16_t** path) {
  *path = ZuzAllocString(m_database->GetPathName());
  return kZuzOK;
}

// The database's file location follows the file name it is bound to.
int32_t IZuzDatabase::SetPathName(const char16_t* path) {
  m_database->SetFileName(path ? path : u"");
  return kZuzOK;
}

int32_t IZuzDatabase::HasPendingWork(ZuzVariantBool* pending) {
  return Put(pending, m_database->HasPendingWork());
}

int32_t IZuzDatabase::SweepClasses(ZuzVariantBool flag) {
  m_database->SweepClasses(ZuzFromVariantBool(flag) ? 1 : 0);
  return kZuzOK;
}

int32_t IZuzDatabase::GetLocationPathName(char16_t** path) {
  // A database without a file location answers an empty path.
  CZuzFileLocation* location = m_database->GetFileLocation();
  *path = ZuzAllocString(location ? location->GetPath() : std::u16string());
  return kZuzOK;
}

int32_t IZuzDatabase::IsOpen(ZuzVariantBool* open) { return Put(open, m_database->IsOpen()); }
int32_t IZuzDatabase::IsStreamOpen(ZuzVariantBool* open) { return Put(open, m_database->IsStreamOpen()); }
int32_t IZuzDatabase::IsReadOnly(ZuzVariantBool* readOnly) { return Put(readOnly, m_database->IsReadOnly()); }

int32_t IZuzDatabase::SetSweep(ZuzVariantBool sweep) {
  m_database->SetSweepFlag(ZuzFromVariantBool(sweep));
  return kZuzOK;
}

// The hooks get the objects' engine objects (b as its address, 0 for none)
// and the Boolean as their third argument.
int32_t IZuzDatabase::ObjectHook1(CZuzDispatch* a, CZuzDispatch* b, ZuzVariantBool flag,
                                  ZuzVariantBool* answer) {
  return Put(answer, m_database->ObjectHook1(PersistOf(a), reinterpret_cast<intptr_t>(PersistOf(b)),
                                             ZuzFromVariantBool(flag) ? 1 : 0, 0));
}

int32_t IZuzDatabase::ObjectHook2(CZuzDispatch* object, CZuzDispatch* b, ZuzVariantBool* answer) {
  // This hook has no Boolean in its automation form, so 0 takes the place of the last argument.
  return Put(answer, m_database->ObjectHook2(PersistOf(object), reinterpret_cast<intptr_t>(PersistOf(b)), 0));
}

int32_t IZuzDatabase::ObjectHook5(CZuzDispatch* a, CZuzDispatch* b, ZuzVariantBool flag,
                                  ZuzVariantBool* answer) {
  return Put(answer, m_database->ObjectHook5(PersistOf(a), reinterpret_cast<intptr_t>(PersistOf(b)),
                                             ZuzFromVariantBool(flag) ? 1 : 0, 0));
}

int32_t IZuzDatabase::ObjectHook6(CZuzDispatch* object, CZuzDispatch* b, ZuzVariantBool* answer) {
  return Put(answer, m_database->ObjectHook6(PersistOf(object), reinterpret_cast<intptr_t>(PersistOf(b)), 0));
}

int32_t IZuzDatabase::FindPrototypeByID(int32_t classID, TZuzDispatchPtr<CZuzDispatch>* prototype) {
  TZuzSwizzler<CZuzPersistBase> found;
  m_database->FindPrototypeByID(found, uint32_t(classID));
  // The prototype comes back with its main face, chosen by its class, where DefinePrototypeClass
  // asks for the dynamic-object interface by name.
  MainFaceInto(found.Get(), prototype);
  return kZuzOK;
}

int32_t IZuzDatabase::GetSelfCommitMode(int32_t* mode) { return Put(mode, m_database->GetSelfCommitMode()); }
int32_t IZuzDatabase::SetSelfCommitMode(int32_t mode) {
  // The mode is cut to 16 bits: 0x10001 would arrive as 1.
  m_database->SetSelfCommitMode(int16_t(mode));
  return kZuzOK;
}

int32_t IZuzDatabase::SetIndexOrder(int32_t classID, CZuzDispatch* index, int32_t flag) {
  // An index face without an order is passed over, and the result is still kZuzOK.
  if (const CZuzOrder* order = ZuzIndexOrderOf(index))
    m_database->SetIndexOrder(uint32_t(classID), *order, flag != 0);
  return kZuzOK;
}

int32_t IZuzDatabase::CheckIntegrity(ZuzVariantBool full, char16_t** report) {
  // The one out pointer of this class that is tested, and tested before the check starts, so that
  // no work is done for a result that cannot be delivered.
  if (!report) return kZuzEPointer;
  return RunEngine([&] {
    std::u16string text;
    // Each problem becomes one line ended by a line break: two problems give two lines, and a
    // database without problems gives an empty report. The report is written only after the check
    // has run to its end; an engine error leaves it alone.
    for (const std::string& problem : m_database->CheckIntegrity(full != 0))
      text += std::u16string(problem.begin(), problem.end()) + u"\n";
    *report = ZuzAllocString(text);
    return kZuzOK;
  });
}

static constexpr SZuzDispatchEntry kDatabaseEntries[] = {
    ZUZ_DISPATCH(1, IZuzDatabase, Close),
    ZUZ_DISPATCH(2, IZuzDatabase, CopyTo),
    ZUZ_DISPATCH(3, IZuzDatabase, Create),
    ZUZ_DISPATCH(4, IZuzDatabase, FileExists),
    ZUZ_DISPATCH(5, IZuzDatabase, Open),
    ZUZ_DISPATCH(6, IZuzDatabase, OpenOrCreate),
    ZUZ_DISPATCH(7, IZuzDatabase, DeleteFile),
    ZUZ_DISPATCH(8, IZuzDatabase, SetPathName),
    ZUZ_DISPATCH(9, IZuzDatabase, CountObjects),
    ZUZ_DISPATCH(10, IZuzDatabase, GetCloseAction),
    ZUZ_DISPATCH(11, IZuzDatabase, GetFileName),
    ZUZ_DISPATCH(12, IZuzDatabase, GetPathName),
    ZUZ_DISPATCH(13, IZuzDatabase, AllocateIDs),
    ZUZ_DISPATCH(14, IZuzDatabase, GetLocationPathName),
    ZUZ_DISPATCH(15, IZuzDatabase, HasPendingWork),
    ZUZ_DISPATCH(16, IZuzDatabase, IsOpen),
    ZUZ_DISPATCH(17, IZuzDatabase, IsStreamOpen),
    ZUZ_DISPATCH(18, IZuzDatabase, IsReadOnly),
    ZUZ_DISPATCH(19, IZuzDatabase, GetFalse19),
    ZUZ_DISPATCH(20, IZuzDatabase, GetFalse20),
    ZUZ_DISPATCH(21, IZuzDatabase, SetCloseAction),
    ZUZ_DISPATCH(22, IZuzDatabase, AddObject),
    ZUZ_DISPATCH(23, IZuzDatabase, AddObjectAndParts),
    ZUZ_DISPATCH(24, IZuzDatabase, SetSweep),
    ZUZ_DISPATCH(25, IZuzDatabase, FindObject),
    ZUZ_DISPATCH(26, IZuzDatabase, Find),
    ZUZ_DISPATCH(27, IZuzDatabase, ObjectHook1),
    ZUZ_DISPATCH(28, IZuzDatabase, ObjectHook2),
    ZUZ_DISPATCH(29, IZuzDatabase, RemoveObject),
    ZUZ_DISPATCH(30, IZuzDatabase, SweepClasses),
    ZUZ_DISPATCH(31, IZuzDatabase, RemoveObjectAndParts),
    ZUZ_DISPATCH(32, IZuzDatabase, ObjectHook5),
    ZUZ_DISPATCH(33, IZuzDatabase, ObjectHook6),
    ZUZ_DISPATCH(34, IZuzDatabase, Commit),
    ZUZ_DISPATCH(35, IZuzDatabase, Revert),
    ZUZ_DISPATCH(36, IZuzDatabase, GetFalse36),
    ZUZ_DISPATCH(37, IZuzDatabase, DoNothing37),
    ZUZ_DISPATCH(38, IZuzDatabase, AddIndex),
    ZUZ_DISPATCH(39, IZuzDatabase, AddIndexByTag),
    ZUZ_DISPATCH(40, IZuzDatabase, GetMetaClass),
    ZUZ_DISPATCH(41, IZuzDatabase, NewClassTableIterator),
    ZUZ_DISPATCH(42, IZuzDatabase, HasMetaClass),
    ZUZ_DISPATCH(43, IZuzDatabase, RemoveIndex),
    ZUZ_DISPATCH(44, IZuzDatabase, ResetClassTable),
    ZUZ_DISPATCH(45, IZuzDatabase, Select),
    ZUZ_DISPATCH(46, IZuzDatabase, NewSelectIterator),
    ZUZ_DISPATCH(47, IZuzDatabase, DefinePrototypeClass),
    ZUZ_DISPATCH(48, IZuzDatabase, FindPrototypeByID),
    ZUZ_DISPATCH(49, IZuzDatabase, CountClassObjects),
    ZUZ_DISPATCH(50, IZuzDatabase, GetSelfCommitMode),
    ZUZ_DISPATCH(51, IZuzDatabase, SetSelfCommitMode),
    ZUZ_DISPATCH(52, IZuzDatabase, SetIndexOrder),
    ZUZ_DISPATCH(53, IZuzDatabase, CheckIntegrity),
};
const SZuzDispatchTable IZuzDatabase::kTable = {kDatabaseEntries, nullptr};

namespace {

// The enumerator's Next: fills up to `count` slots with the faces the step
// answers, S_FALSE once it answers none.
template <typename StepFace>
int32_t EnumerateFaces(uint32_t count, CZuzVariant* items, uint32_t* fetched, StepFace step) {
  // Set to 0 before anything can fail, so a caller that ignores the result code does not read
  // slots that were not filled. A null fetched pointer is allowed.
  if (fetched) *fetched = 0;
  // A null array is fine for a count of 0, which then succeeds with nothing fetched.
  if (count && !items) return kZuzEPointer;
  uint32_t filled = 0;
  for (; filled < count; ++filled) {
    TZuzDispatchPtr<CZuzDispatch> face = step();
    // Leaving before the increment keeps filled equal to the number of slots written.
    if (!face) break;
    items[filled] = CZuzVariant::Object(face.Get());
  }
  if (fetched) *fetched = filled;
  // Asked for 3 with 2 left, the call fills two slots, sets fetched to 2 and answers kZuzFalse.
  // Asked for exactly 2 it answers kZuzOK, and the next call finds the end.
  return filled == count ? kZuzOK : kZuzFalse;
}

// The enumerator's Skip: S_FALSE when the last of `count` steps found none.
template <typename StepFound>
int32_t SkipSteps(uint32_t count, StepFound step) {
  // Starts true, so skipping 0 entries succeeds. The loop does not stop at the first miss; the
  // last step decides the answer, so the step function has to keep answering none once it has
  // passed the end.
  bool found = true;
  for (uint32_t i = 0; i < count; ++i) found = step();
  return found ? kZuzOK : kZuzFalse;
}

}  // namespace

// ---- iterators ------------------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kIteratorIDs[] = {kZuzIIDIterator, kZuzIIDEnumVariant};

// The name member a text index looks up.
static constexpr uint32_t kZuzNameTag = 0x9CC06E6D;

// A face adds its own state to the engine's iterator: m_atStart, which tells the enumerator that
// the current entry has not been given out yet, and the values set through the face.
IZuzIterator::IZuzIterator(CZuzIteratorBase* iterator) : m_iterator(iterator) {}
IZuzIterator::~IZuzIterator() = default;
CZuzRefCntBase* IZuzIterator::GetEngineObject() const { return m_iterator.Get(); }
std::span<const SZuzInterfaceID> IZuzIterator::GetInterfaceIDs() const { return kIteratorIDs; }

int32_t IZuzIterator::GetCount(int32_t* count) { return Put(count, m_iterator->GetCount()); }

int32_t IZuzIterator::FindWithKey(CZuzKeyBase* key, TZuzDispatchPtr<CZuzDispatch>* object) {
  // The swizzler holds the iterator's own key while another takes its place; otherwise SetKey
  // could release the last reference to it.
  TZuzSwizzler<CZuzKeyBase> saved = m_iterator->GetKey();
  m_iterator->SetKey(key);
  // The new key takes effect from a fresh start, and the entry found there is the match. It is
  // held in found before the old key returns, because the iterator then stands elsewhere.
  m_iterator->Reset();
  TZuzSwizzler<CZuzPersistBase> found;
  m_iterator->GetCurrent(found);
  m_iterator->SetKey(saved.Get());
  // The face's own Reset, not just the engine's, so that m_atStart is set as well. A look-up by
  // key therefore ends any walk in progress: the next enumeration begins at the first entry.
  Reset();
  MainFaceInto(found.Get(), object);
  return kZuzOK;
}

// The index may be a position, a name or a key object. Positions count from 0 and move the
// iterator, whereas names and keys go through FindWithKey and leave it at the start. An index that
// matches nothing gives kZuzOK with the out pointer untouched.
int32_t IZuzIterator::Item(const CZuzVariant& index, TZuzDispatchPtr<CZuzDispatch>* object) {
  switch (index.GetType()) {
    case kZuzVtI2:
    case kZuzVtI4: {
      m_iterator->Reset();
      m_atStart = true;
      const int32_t position = index.GetType() == kZuzVtI2 ? index.GetShort() : index.GetLong();
      // Item and enumerator share one position. After Item(0) the enumerator still gives entry 0
      // first; after Item(2) it goes on with entry 3, as the flag is cleared here.
      if (position != 0) m_atStart = false;
      // Position 0 is where Reset has put the iterator, so no move is needed; for position 3 the
      // iterator moves by 3 from the start.
      if (position == 0 || m_iterator->Move(position)) {
        TZuzSwizzler<CZuzPersistBase> found;
        m_iterator->GetCurrent(found);
        MainFaceInto(found.Get(), object);
      }
      return kZuzOK;
    }
    case kZuzVtBstr: {
      const std::string text = ZuzStringToEngine(index.GetString());
      CZuzString name(text.c_str());
      TZuzSwizzler<CZuzKeyBase> key;
      // The text becomes a key of the native string type on the name member, which then works like
      // a key the caller passed.
      CZuzKeyBase::MakeKeyForType(key, kZuzNativeStringType, kZuzNameTag, &name);
      return FindWithKey(key.Get(), object);
    }
    case kZuzVtDispatch: {
      CZuzKeyBase* key = ZuzKeyOf(index.GetObject());
      // An object that is not a key is a mistake of the caller and fails; an index of an unknown
      // variant type falls to the default case and merely finds nothing.
      if (!key) return kZuzEFail;
      return FindWithKey(key, object);
    }
    default:
      return kZuzOK;
  }
}

int32_t IZuzIterator::NewEnum(TZuzDispatchPtr<IZuzIterator>* enumerator) {
  *enumerator = this;
  // The enumerator is this same face, not a copy, so it starts from the first entry and moves the
  // position that Current, Next and Item use. Two nested loops over one iterator need a Clone for
  // the inner one.
  Reset();
  return kZuzOK;
}

int32_t IZuzIterator::Clone(TZuzDispatchPtr<IZuzIterator>* copy) {
  // The engine makes the copy; the swizzler holds it until the new face has taken it over.
  TZuzSwizzler<CZuzIteratorBase> made = m_iterator->Clone();
  *copy = ZuzMakeFace<IZuzIterator>(made.Get());
  return kZuzOK;
}

int32_t IZuzIterator::GetDatabase(TZuzDispatchPtr<IZuzDatabase>* database) {
  // A database set through SetDatabase goes before the one the iterator reads from.
  FaceInto(m_database ? m_database.Get() : m_iterator->GetReadDatabase(), kZuzIIDDatabase, database);
  return kZuzOK;
}

int32_t IZuzIterator::GetKey(TZuzDispatchPtr<IZuzKey>* key) {
  if (CZuzKeyBase* held = m_iterator->GetKey()) *key = ZuzKeyFace(held);
  return kZuzOK;
}

int32_t IZuzIterator::GetStartIndex(int32_t* index) { return Put(index, m_startIndex); }
// Answers the target class ID of the iterator. SetStart is no counterpart to it: that method takes
// an object and moves to it.
int32_t IZuzIterator::GetStart(int32_t* start) { return Put(start, m_iterator->GetTargetClass()); }

int32_t IZuzIterator::GetOrder(TZuzDispatchPtr<IZuzOrder>* order) {
  *order = ZuzOrderFace(m_iterator->GetIndexRecord().tags);
  return kZuzOK;
}

int32_t IZuzIterator::GetContainerDatabase(TZuzDispatchPtr<IZuzDatabase>* database) {
  // Taken from the index record, so it can differ from GetDatabase, which answers the database set
  // on the face or the one read from.
  FaceInto(m_iterator->GetIndexRecord().database, kZuzIIDDatabase, database);
  return kZuzOK;
}

int32_t IZuzIterator::IsForward(ZuzVariantBool* forward) { return Put(forward, m_iterator->IsForward()); }
int32_t IZuzIterator::GetFlagB(ZuzVariantBool* flag) { return Put(flag, m_flagB != 0); }
int32_t IZuzIterator::GetCondition(ZuzVariantBool* condition) {
  return Put(condition, m_iterator->QueryOption() != 0);
}
int32_t IZuzIterator::GetFlagC(ZuzVariantBool* flag) { return Put(flag, m_flagC != 0); }

namespace {
// The direction word of an iterator, which the engine sets only at
// construction; the face sets it as the automation interface does.
struct SDirection : CZuzIteratorBase {
  // No SDirection object is ever made. Naming the member through a derived class gives access to a
  // protected field, and since m_forward belongs to CZuzIteratorBase, the pointer to member fits
  // any iterator. A cast of the iterator to SDirection would be wrong, as it is not one.
  static void Set(CZuzIteratorBase& iterator, bool forward) {
    iterator.*(&SDirection::m_forward) = forward ? 1 : 0;
  }
};
}  // namespace

int32_t IZuzIterator::SetForward(ZuzVariantBool forward) {
  // Changes the direction word alone; the iterator is not reset here, and a caller that wants to
  // begin from the other end calls Reset.
  SDirection::Set(*m_iterator, ZuzFromVariantBool(forward));
  return kZuzOK;
}

int32_t IZuzIterator::SetKey(CZuzDispatch* key) {
  // A null face is passed on as no key. Unlike in FindWithKey, there is no Reset after it.
  m_iterator->SetKey(ZuzKeyOf(key));
  return kZuzOK;
}

int32_t IZuzIterator::SetStartIndex(int32_t index) {
  m_startIndex = index;
  return kZuzOK;
}

int32_t IZuzIterator::SetFlagC(ZuzVariantBool flag) {
  m_flagC = ZuzFromVariantBool(flag) ? 1 : 0;
  return kZuzOK;
}

int32_t IZuzIterator::SetDatabase(CZuzDispatch* database) {
  // Kept in the face for GetDatabase; the engine's iterator is not told. A null face clears it,
  // and GetDatabase then answers the iterator's read database again.
  m_database = DatabaseOf(database);
  return kZuzOK;
}

int32_t IZuzIterator::SetKeyDeep(CZuzDispatch* key, ZuzVariantBool deep) {
  CZuzKeyBase* held = ZuzKeyOf(key);
  // Depth belongs to class keys, so for other keys the Boolean has no effect and the key is simply
  // set. The flag is changed in the key object itself, which the caller's face shares.
  if (auto* classKey = dynamic_cast<CZuzClassKey*>(held)) classKey->SetDeep(ZuzFromVariantBool(deep));
  m_iterator->SetKey(held);
  return kZuzOK;
}

int32_t IZuzIterator::SetStart(CZuzDispatch* object) {
  CZuzPersistBase* wanted = PersistOf(object);
  // A walk from the first entry, comparing object addresses, so its cost grows with the distance.
  // With a null object the iterator stays on the first entry; an object that is not found leaves
  // it past the end.
  m_iterator->Reset();
  TZuzSwizzler<CZuzPersistBase> current;
  m_iterator->GetCurrent(current);
  while (wanted && current && current.Get() != wanted) m_iterator->Next(current);
  // Marks the entry just reached as not given out yet, so the enumerator begins with the wanted
  // object and not with the one after it.
  m_atStart = true;
  return kZuzOK;
}

int32_t IZuzIterator::Current(TZuzDispatchPtr<CZuzDispatch>* object) {
  TZuzSwizzler<CZuzPersistBase> found;
  // Reading the current entry leaves m_atStart as it is, so looking does not change what the
  // enumerator gives next.
  m_iterator->GetCurrent(found);
  MainFaceInto(found.Get(), object);
  return kZuzOK;
}

int32_t IZuzIterator::GetCount2(int32_t* count) { return GetCount(count); }
int32_t IZuzIterator::GetPosition(int32_t* position) { return Put(position, m_iterator->GetPosition()); }

int32_t IZuzIterator::GoTo(int32_t position, ZuzVariantBool* moved) {
  m_iterator->Reset();
  // The flag is kept for position 0 alone, so that the enumerator repeats the first entry there
  // and goes on after the reached entry elsewhere.
  m_atStart = position == 0;
  // At position 0 nothing moves, so the answer is whether there is a first entry at all.
  return Put(moved, position == 0 ? m_iterator->IsValid() : m_iterator->Move(position));
}

int32_t IZuzIterator::IsOnEntry(ZuzVariantBool* on) { return Put(on, m_iterator->IsValid()); }

int32_t IZuzIterator::Next(TZuzDispatchPtr<CZuzDispatch>* object) {
  TZuzSwizzler<CZuzPersistBase> found;
  // Cleared because the caller moves by hand now. Next right after Reset gives the second entry,
  // since Reset already stands on the first; the enumerator's first step gives the first.
  m_atStart = false;
  m_iterator->Next(found);
  MainFaceInto(found.Get(), object);
  return kZuzOK;
}

int32_t IZuzIterator::Previous(TZuzDispatchPtr<CZuzDispatch>* object) {
  TZuzSwizzler<CZuzPersistBase> found;
  // Cleared as in Next, so that a following enumeration goes on from the entry reached here.
  m_atStart = false;
  m_iterator->Previous(found);
  MainFaceInto(found.Get(), object);
  return kZuzOK;
}

int32_t IZuzIterator::GetExtent(int32_t* extent) { return Put(extent, m_iterator->GetCount()); }
int32_t IZuzIterator::GetState(ZuzVariantBool* state) { return Put(state, m_iterator->GetState() != 0); }

int32_t IZuzIterator::Reset() {
  // Engine iterator and flag go back together; FindWithKey and NewEnum rely on this pair.
  m_iterator->Reset();
  m_atStart = true;
  return kZuzOK;
}

void IZuzIterator::Step(TZuzSwizzler<CZuzPersistBase>& found) {
  // Reset leaves the engine's iterator standing on the first entry, so the first step has to read
  // without moving. Over entries A, B, C the steps read A, then move to B and C, then find none.
  if (m_atStart) {
    m_atStart = false;
    m_iterator->GetCurrent(found);
  } else {
    m_iterator->Next(found);
  }
}

int32_t IZuzIterator::EnumNext(uint32_t count, CZuzVariant* items, uint32_t* fetched) {
  return EnumerateFaces(count, items, fetched, [this] {
    TZuzSwizzler<CZuzPersistBase> found;
    // EnumNext and EnumSkip both go through Step, so skipping 1 after a Reset passes over the
    // first entry, and the next fetch gives the second.
    Step(found);
    return found ? ZuzAutomationFace(found.Get()) : nullptr;
  });
}

int32_t IZuzIterator::EnumSkip(uint32_t count) {
  return SkipSteps(count, [this] {
    TZuzSwizzler<CZuzPersistBase> object;
    Step(object);
    return bool(object);
  });
}

int32_t IZuzIterator::EnumClone(TZuzDispatchPtr<CZuzDispatch>* copy) {
  // Cloned through the typed method first, then handed out as the general face type.
  TZuzDispatchPtr<IZuzIterator> made;
  Clone(&made);
  *copy = made;
  return kZuzOK;
}

static constexpr SZuzDispatchEntry kIteratorEntries[] = {
    ZUZ_DISPATCH(1, IZuzIterator, GetCount),       ZUZ_DISPATCH(2, IZuzIterator, Item),
    ZUZ_DISPATCH(3, IZuzIterator, NewEnum),        ZUZ_DISPATCH(4, IZuzIterator, Clone),
    ZUZ_DISPATCH(5, IZuzIterator, GetDatabase),    ZUZ_DISPATCH(6, IZuzIterator, GetKey),
    ZUZ_DISPATCH(7, IZuzIterator, GetStartIndex),  ZUZ_DISPATCH(8, IZuzIterator, GetStart),
    ZUZ_DISPATCH(9, IZuzIterator, GetOrder),       ZUZ_DISPATCH(10, IZuzIterator, GetContainerDatabase),
    ZUZ_DISPATCH(11, IZuzIterator, IsForward),     ZUZ_DISPATCH(12, IZuzIterator, GetFlagB),
    ZUZ_DISPATCH(13, IZuzIterator, GetCondition),  ZUZ_DISPATCH(14, IZuzIterator, GetFlagC),
    ZUZ_DISPATCH(15, IZuzIterator, SetForward),    ZUZ_DISPATCH(16, IZuzIterator, SetKey),
    ZUZ_DISPATCH(17, IZuzIterator, SetStartIndex), ZUZ_DISPATCH(18, IZuzIterator, SetFlagC),
    ZUZ_DISPATCH(19, IZuzIterator, SetDatabase),   ZUZ_DISPATCH(20, IZuzIterator, SetKeyDeep),
    ZUZ_DISPATCH(21, IZuzIterator, SetStart),      ZUZ_DISPATCH(22, IZuzIterator, Current),
    ZUZ_DISPATCH(23, IZuzIterator, GetCount2),     ZUZ_DISPATCH(24, IZuzIterator, GetPosition),
    ZUZ_DISPATCH(25, IZuzIterator, GoTo),          ZUZ_DISPATCH(26, IZuzIterator, IsOnEntry),
    ZUZ_DISPATCH(27, IZuzIterator, Next),          ZUZ_DISPATCH(28, IZuzIterator, Previous),
    ZUZ_DISPATCH(29, IZuzIterator, GetExtent),     ZUZ_DISPATCH(30, IZuzIterator, GetState),
    ZUZ_DISPATCH(31, IZuzIterator, Reset),
};
const SZuzDispatchTable IZuzIterator::kTable = {kIteratorEntries, nullptr};

// ---- class-table iterators -----------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kClassTableIteratorIDs[] = {kZuzIIDIterator, kZuzIIDEnumVariant};

IZuzClassTableIterator::IZuzClassTableIterator(CZuzClassTableIterator* iterator) : m_iterator(iterator) {}
IZuzClassTableIterator::~IZuzClassTableIterator() = default;
CZuzClassTableIterator* IZuzClassTableIterator::GetIteratorObject() const { return m_iterator.Get(); }
CZuzRefCntBase* IZuzClassTableIterator::GetEngineObject() const { return m_iterator.Get(); }
std::span<const SZuzInterfaceID> IZuzClassTableIterator::GetInterfaceIDs() const {
  return kClassTableIteratorIDs;
}

int32_t IZuzClassTableIterator::GetCount(int32_t* count) { return Put(count, m_iterator->GetCount()); }
int32_t IZuzClassTableIterator::GetCount2(int32_t* count) { return GetCount(count); }
int32_t IZuzClassTableIterator::GetExtent(int32_t* extent) { return GetCount(extent); }
int32_t IZuzClassTableIterator::IsForward(ZuzVariantBool* forward) {
  return Put(forward, m_iterator->IsForward());
}
int32_t IZuzClassTableIterator::IsOnEntry(ZuzVariantBool* on) {
  // There is no entry before the first step after a Reset, as GoTo shows: even position 0 needs
  // one step.
  return Put(on, m_iterator->GetCurrent() != nullptr);
}

int32_t IZuzClassTableIterator::Item(const CZuzVariant& index, TZuzDispatchPtr<CZuzDispatch>* meta) {
  // Only numbers are understood here; a name or a key object finds nothing and still answers
  // kZuzOK.
  if (index.GetType() != kZuzVtI2 && index.GetType() != kZuzVtI4) return kZuzOK;
  ZuzVariantBool moved = kZuzVariantFalse;
  // The moved answer is not passed on: the result is whatever Current finds at the place GoTo has
  // reached.
  GoTo(index.GetType() == kZuzVtI2 ? index.GetShort() : index.GetLong(), &moved);
  return Current(meta);
}

int32_t IZuzClassTableIterator::NewEnum(TZuzDispatchPtr<IZuzClassTableIterator>* enumerator) {
  *enumerator = this;
  // As with IZuzIterator, the enumerator is this same face, so a loop over it moves the position
  // the other methods use.
  return Reset();
}

int32_t IZuzClassTableIterator::Clone(TZuzDispatchPtr<IZuzClassTableIterator>* copy) {
  TZuzDispatchPtr<IZuzClassTableIterator> made =
      ZuzMakeFace<IZuzClassTableIterator>(m_iterator->Clone().Get());
  // The end mark lives in the face and not in the engine's iterator, so it is copied by hand.
  // Without it, a copy of a finished enumerator would ask the engine to step on.
  made->m_atEnd = m_atEnd;
  *copy = made;
  return kZuzOK;
}

CZuzMetaClassBase* IZuzClassTableIterator::Step() {
  // Once the end was met, the engine's iterator is not asked again, and further steps keep
  // answering none until Reset or Previous clears the mark. EnumSkip depends on this when its
  // count goes past the end.
  CZuzMetaClassBase* meta = m_atEnd ? nullptr : m_iterator->Next();
  m_atEnd = meta == nullptr;
  return meta;
}

int32_t IZuzClassTableIterator::Current(TZuzDispatchPtr<CZuzDispatch>* meta) {
  MainFaceInto(m_iterator->GetCurrent(), meta);
  return kZuzOK;
}

int32_t IZuzClassTableIterator::GoTo(int32_t position, ZuzVariantBool* moved) {
  // Reset puts this iterator before the first class, so position 0 takes one step and position 2
  // takes three, one more than in IZuzIterator. A negative position takes none and answers false,
  // with the iterator left at the start.
  Reset();
  const CZuzMetaClassBase* found = nullptr;
  if (position >= 0) {
    for (int32_t i = 0; i <= position; ++i)
      if (!(found = Step())) break;
  }
  return Put(moved, found != nullptr);
}

int32_t IZuzClassTableIterator::Next(TZuzDispatchPtr<CZuzDispatch>* meta) {
  MainFaceInto(Step(), meta);
  return kZuzOK;
}

int32_t IZuzClassTableIterator::Previous(TZuzDispatchPtr<CZuzDispatch>* meta) {
  // Going back leaves the end, so Next may ask the engine again afterwards.
  m_atEnd = false;
  MainFaceInto(m_iterator->Previous(), meta);
  return kZuzOK;
}

int32_t IZuzClassTableIterator::Reset() {
  // Clears the end mark along with the engine's position; with the mark left set, Step would
  // answer none at once.
  m_iterator->Reset();
  m_atEnd = false;
  return kZuzOK;
}

int32_t IZuzClassTableIterator::EnumNext(uint32_t count, CZuzVariant* items, uint32_t* fetched) {
  return EnumerateFaces(count, items, fetched, [this] {
    // A metaclass pointer from Step is turned into its main face, and null ends the fetch in
    // EnumerateFaces.
    CZuzMetaClassBase* meta = Step();
    return meta ? ZuzAutomationFace(meta) : nullptr;
  });
}

int32_t IZuzClassTableIterator::EnumSkip(uint32_t count) {
  return SkipSteps(count, [this] { return Step() != nullptr; });
}

int32_t IZuzClassTableIterator::EnumClone(TZuzDispatchPtr<CZuzDispatch>* copy) {
  TZuzDispatchPtr<IZuzClassTableIterator> made;
  Clone(&made);
  *copy = made;
  return kZuzOK;
}

// The numbers are those the same methods have in kIteratorEntries, since both faces answer to
// kZuzIIDIterator: Current is 22 and Reset is 31 in either table. The gaps are methods this
// iterator does not offer.
static constexpr SZuzDispatchEntry kClassTableIteratorEntries[] = {
    ZUZ_DISPATCH(1, IZuzClassTableIterator, GetCount),   ZUZ_DISPATCH(2, IZuzClassTableIterator, Item),
    ZUZ_DISPATCH(3, IZuzClassTableIterator, NewEnum),    ZUZ_DISPATCH(4, IZuzClassTableIterator, Clone),
    ZUZ_DISPATCH(11, IZuzClassTableIterator, IsForward), ZUZ_DISPATCH(22, IZuzClassTableIterator, Current),
    ZUZ_DISPATCH(23, IZuzClassTableIterator, GetCount2), ZUZ_DISPATCH(25, IZuzClassTableIterator, GoTo),
    ZUZ_DISPATCH(26, IZuzClassTableIterator, IsOnEntry), ZUZ_DISPATCH(27, IZuzClassTableIterator, Next),
    ZUZ_DISPATCH(28, IZuzClassTableIterator, Previous),  ZUZ_DISPATCH(29, IZuzClassTableIterator, GetExtent),
    ZUZ_DISPATCH(31, IZuzClassTableIterator, Reset),
};
const SZuzDispatchTable IZuzClassTableIterator::kTable = {kClassTableIteratorEntries, nullptr};

// ---- attributes ---------------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kAttributeIDs[] = {kZuzIIDAttribute};
// Both interfaces are listed, so a query for the plain attribute interface is answered by the set
// attribute's own face.
static constexpr SZuzInterfaceID kSetAttributeIDs[] = {kZuzIIDSetAttribute, kZuzIIDAttribute};
// This mask and the next are bits 7 and 6 of the object's flag word, the same bits that GetFlag7
// and GetFlag6 of IZuzPersist read.
static constexpr uint16_t kNotInheritedBit = 0x80;
static constexpr uint16_t kSharedBit = 0x40;

IZuzAttribute::IZuzAttribute(CZuzPersistBase* attribute) : m_attribute(attribute) {}
IZuzAttribute::~IZuzAttribute() = default;
CZuzRefCntBase* IZuzAttribute::GetEngineObject() const { return m_attribute.Get(); }
std::span<const SZuzInterfaceID> IZuzAttribute::GetInterfaceIDs() const { return kAttributeIDs; }

int32_t IZuzAttribute::GetClassID(int32_t* classID) { return Put(classID, m_attribute->GetClassID()); }

int32_t IZuzAttribute::GetName(char16_t** name) {
  CZuzString text;
  // An attribute has no name text of its own here: the name is formed from its object ID, which is
  // its tag.
  ZuzFourCharName(uint32_t(m_attribute->GetObjectID()), text);
  *name = EngineString(text.Text());
  return kZuzOK;
}

int32_t IZuzAttribute::GetTag(int32_t* tag) { return Put(tag, m_attribute->GetObjectID()); }
int32_t IZuzAttribute::GetType(uint8_t* type) {
  // A known attribute gives its data type directly. For any other object the type is read from
  // bits 16 to 23 of the class ID: a class ID of 0x12050000 would give 5.
  if (auto* attribute = dynamic_cast<CZuzAttributeBase*>(m_attribute.Get()))
    return Put(type, attribute->GetDataType());
  return Put(type, (m_attribute->GetClassID() >> 16) & 0xFF);
}
int32_t IZuzAttribute::IsNotInherited(ZuzVariantBool* flag) {
  return Put(flag, (m_attribute->GetFlags() & kNotInheritedBit) != 0);
}
int32_t IZuzAttribute::IsShared(ZuzVariantBool* flag) {
  return Put(flag, (m_attribute->GetFlags() & kSharedBit) != 0);
}

namespace {
void SetAttributeFlag(CZuzPersistBase& attribute, uint16_t bit, ZuzVariantBool flag) {
  // One bit is changed and the rest of the word is written back as read: clearing 0x40 in 0x00C1
  // gives 0x0081.
  const uint16_t flags = attribute.GetFlags();
  attribute.SetFlags(ZuzFromVariantBool(flag) ? uint16_t(flags | bit) : uint16_t(flags & ~bit));
}
}  // namespace

int32_t IZuzAttribute::SetNotInherited(ZuzVariantBool flag) {
  SetAttributeFlag(*m_attribute, kNotInheritedBit, flag);
  return kZuzOK;
}

int32_t IZuzAttribute::SetShared(ZuzVariantBool flag) {
  SetAttributeFlag(*m_attribute, kSharedBit, flag);
  return kZuzOK;
}

int32_t IZuzAttribute::SetTag(int32_t tag) {
  // The tag is the object ID, and it is also what CZuzAttributeSet::Find looks an attribute up by.
  m_attribute->SetID(uint32_t(tag));
  return kZuzOK;
}

static constexpr SZuzDispatchEntry kAttributeEntries[] = {
    ZUZ_DISPATCH(1, IZuzAttribute, GetClassID),      ZUZ_DISPATCH(2, IZuzAttribute, GetName),
    ZUZ_DISPATCH(3, IZuzAttribute, GetTag),          ZUZ_DISPATCH(4, IZuzAttribute, GetType),
    ZUZ_DISPATCH(5, IZuzAttribute, IsNotInherited),  ZUZ_DISPATCH(6, IZuzAttribute, IsShared),
    ZUZ_DISPATCH(7, IZuzAttribute, SetNotInherited), ZUZ_DISPATCH(8, IZuzAttribute, SetShared),
    ZUZ_DISPATCH(9, IZuzAttribute, SetTag),
};
const SZuzDispatchTable IZuzAttribute::kTable = {kAttributeEntries, nullptr};

// The set value of a set attribute.
std::span<const SZuzInterfaceID> IZuzSetAttribute::GetInterfaceIDs() const { return kSetAttributeIDs; }

namespace {
// The pointer leads into the attribute itself, so it is good only while the attribute lives; the
// face's m_attribute sees to that. Null for an attribute that is not a set.
CZuzSetValue* SetOf(CZuzPersistBase* attribute) {
  auto* set = dynamic_cast<CZuzSetAttributeBase*>(attribute);
  return set ? &set->value : nullptr;
}
}  // namespace

// Declares the local variable set and leaves the method with kZuzEFail when the attribute holds no
// set. It expands to two statements, so it has to stand alone at the start of a method body and
// not under an if without braces.
#define ZUZ_SET_OR_FAIL                         \
  CZuzSetValue* set = SetOf(m_attribute.Get()); \
  if (!set) return kZuzEFail

int32_t IZuzSetAttribute::Add(CZuzDispatch* object) {
  ZUZ_SET_OR_FAIL;
  set->Add(PersistOf(object));
  return kZuzOK;
}

int32_t IZuzSetAttribute::RemoveByID(int32_t id) {
  ZUZ_SET_OR_FAIL;
  set->RemoveByID(id, true);
  return kZuzOK;
}

int32_t IZuzSetAttribute::SetFlag1(ZuzVariantBool flag) {
  ZUZ_SET_OR_FAIL;
  // Flag 1 of the interface is the set's permission to hold duplicates.
  set->SetAllowDuplicates(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzSetAttribute::GetFlag1(ZuzVariantBool* flag) {
  ZUZ_SET_OR_FAIL;
  return Put(flag, set->AllowsDuplicates());
}

int32_t IZuzSetAttribute::Remove(CZuzDispatch* object) {
  ZUZ_SET_OR_FAIL;
  // A null face or a face of another kind removes nothing and still succeeds.
  if (CZuzPersistBase* element = PersistOf(object)) set->Remove(element);
  return kZuzOK;
}

int32_t IZuzSetAttribute::RemoveAll() {
  ZUZ_SET_OR_FAIL;
  set->RemoveAll(nullptr, false, false);
  return kZuzOK;
}

// Sets hold objects of one database and no class tree of their own: the
// deeply flag and the option word change nothing.
int32_t IZuzSetAttribute::Select(CZuzDispatch* key, ZuzVariantBool, int32_t,
                                 TZuzDispatchPtr<IZuzIterator>* iterator) {
  ZUZ_SET_OR_FAIL;
  TZuzSwizzler<CZuzIteratorBase> made;
  // Runs forward over the set, narrowed by the key if there is one. The iterator is then given the
  // general iterator face.
  set->NewIterator(made, ZuzKeyOf(key), true, -1);
  FaceInto(made.Get(), kZuzIIDIterator, iterator);
  return kZuzOK;
}

int32_t IZuzSetAttribute::GetElementClassID(int32_t* classID) {
  ZUZ_SET_OR_FAIL;
  return Put(classID, set->GetElementClass());
}

int32_t IZuzSetAttribute::GetCount(int32_t* count) {
  ZUZ_SET_OR_FAIL;
  return Put(count, set->GetCount());
}

int32_t IZuzSetAttribute::GetOrder(TZuzDispatchPtr<IZuzOrder>* order) {
  ZUZ_SET_OR_FAIL;
  *order = ZuzOrderFace(set->GetOrder());
  return kZuzOK;
}

int32_t IZuzSetAttribute::GetSortTag(int32_t* tag) {
  ZUZ_SET_OR_FAIL;
  // The sort tag is the first tag of the set's order; GetOrder gives the whole list when there are
  // several.
  return Put(tag, set->GetOrder().GetTag(0));
}

int32_t IZuzSetAttribute::GetFlag2(ZuzVariantBool* flag) {
  ZUZ_SET_OR_FAIL;
  // Flag 2 tells that the set keeps no order, so true means unordered.
  return Put(flag, set->IsUnordered());
}

int32_t IZuzSetAttribute::SetOrder(CZuzDispatch* order) {
  ZUZ_SET_OR_FAIL;
  const CZuzTagList* tags = ZuzOrderTagsOf(order);
  // Tested before the guard is taken, so a missing order changes nothing on the attribute.
  if (!tags) return kZuzEPointer;
  // The set is a field of the attribute, so the guard is placed on the attribute and covers the
  // change of order.
  CZuzObjectGuard guard(m_attribute.Get());
  set->SetOrder(*tags);
  return kZuzOK;
}

int32_t IZuzSetAttribute::SetFlag2(ZuzVariantBool flag) {
  ZUZ_SET_OR_FAIL;
  set->SetUnordered(ZuzFromVariantBool(flag));
  return kZuzOK;
}

int32_t IZuzSetAttribute::SetSortTag(int32_t tag) {
  ZUZ_SET_OR_FAIL;
  CZuzObjectGuard guard(m_attribute.Get());
  // Gives the order by a single tag, where SetOrder takes a whole list; the guard on the attribute
  // serves the same purpose.
  set->SetOrderTag(uint32_t(tag));
  return kZuzOK;
}

#undef ZUZ_SET_OR_FAIL

// Numbering goes on from 10, because 1 to 9 belong to the methods of the plain attribute.
static constexpr SZuzDispatchEntry kSetAttributeEntries[] = {
    ZUZ_DISPATCH(10, IZuzSetAttribute, Add),        ZUZ_DISPATCH(11, IZuzSetAttribute, RemoveByID),
    ZUZ_DISPATCH(12, IZuzSetAttribute, SetFlag1),   ZUZ_DISPATCH(13, IZuzSetAttribute, GetFlag1),
    ZUZ_DISPATCH(14, IZuzSetAttribute, Remove),     ZUZ_DISPATCH(15, IZuzSetAttribute, RemoveAll),
    ZUZ_DISPATCH(16, IZuzSetAttribute, Select),     ZUZ_DISPATCH(17, IZuzSetAttribute, GetElementClassID),
    ZUZ_DISPATCH(18, IZuzSetAttribute, GetCount),   ZUZ_DISPATCH(19, IZuzSetAttribute, GetOrder),
    ZUZ_DISPATCH(20, IZuzSetAttribute, GetSortTag), ZUZ_DISPATCH(21, IZuzSetAttribute, GetFlag2),
    ZUZ_DISPATCH(22, IZuzSetAttribute, SetOrder),   ZUZ_DISPATCH(23, IZuzSetAttribute, SetFlag2),
    ZUZ_DISPATCH(24, IZuzSetAttribute, SetSortTag),
};
// The second field links the table of IZuzAttribute, which holds numbers 1 to 9. Faces without
// such a base have null there.
const SZuzDispatchTable IZuzSetAttribute::kTable = {kSetAttributeEntries, &IZuzAttribute::kTable};

// ---- the attribute factories ---------------------------------------------------------------------------------------

int32_t ZuzMakeAttributeOfClass(int32_t classID, int32_t tag, TZuzDispatchPtr<IZuzAttribute>* attribute) {
  TZuzSwizzler<CZuzAttributeBase> made;
  // The class ID decides the kind of attribute; in ZuzMakeAttribute the data type does so instead.
  CZuzAttributeBase::MakeAttributeOfClass(made, uint32_t(classID), uint32_t(tag));
  FaceInto(made.Get(), kZuzIIDAttribute, attribute);
  return kZuzOK;
}

// Makes the attribute empty first and then gives it the value, so the variant does not have to be
// of the attribute's type. An attribute whose value is missing or cannot be read from the variant
// is still handed out, without that value.
int32_t ZuzMakeAttribute(uint8_t type, int32_t tag, const CZuzVariant& value,
                         TZuzDispatchPtr<IZuzAttribute>* attribute) {
  TZuzSwizzler<CZuzAttributeBase> made;
  CZuzAttributeBase::MakeAttribute(made, type, uint32_t(tag), nullptr);
  // Sets take no value from a variant. An error variant is how automation passes an optional
  // argument that was left out, so it means no value rather than a value to convert.
  if (made && type != kZuzSetType && value.GetType() != kZuzVtError) {
    // The member converts the variant's value into the attribute's type.
    ZuzTypedValue typed;
    ZuzVariantToValue(typed, value);
    if (typed.GetValue()) made->SetAttributeValue(typed.GetType(), typed.GetValue());
  }
  FaceInto(made.Get(), kZuzIIDAttribute, attribute);
  return kZuzOK;
}

// ---- dynamic objects --------------------------------------------------------------------------------------------

static constexpr SZuzInterfaceID kDynaObjectIDs[] = {kZuzIIDDynaObject};
// Only the dynamic-object interface is named here. A query for kZuzIIDPersist goes on to the
// engine object, which gives a separate IZuzPersist face.
std::span<const SZuzInterfaceID> IZuzDynaObject::GetInterfaceIDs() const { return kDynaObjectIDs; }

int32_t IZuzDynaObject::GetClassID(int32_t* classID) { return Put(classID, m_object->GetClassID()); }
int32_t IZuzDynaObject::GetTagAt(int32_t position, int32_t* tag) {
  // Positions past the last member give the null tag, which GetIDsOfNames uses as its end.
  return Put(tag, m_object->GetMemberTag(position));
}
int32_t IZuzDynaObject::GetName(int32_t tag, char16_t** name) { return GetMemberName(tag, name); }
int32_t IZuzDynaObject::GetType(int32_t tag, uint8_t* type) { return GetMemberType(tag, type); }
int32_t IZuzDynaObject::GetValue(int32_t tag, CZuzVariant* value) {
  // The qualified name is needed: without it the method would call itself without end. SetValue
  // below is written so for the same reason.
  return IZuzPersist::GetValue(tag, value);
}
int32_t IZuzDynaObject::SetValue(int32_t tag, const CZuzVariant& value) {
  return IZuzPersist::SetValue(tag, value);
}
namespace {

// The cast is to a reference, so an object of another kind would raise std::bad_cast. PersistFace
// makes this face only for objects that pass IsDynamicObject, which tests the same cast.
CZuzDynaObjectBase& DynaOf(CZuzPersistBase* object) { return dynamic_cast<CZuzDynaObjectBase&>(*object); }

}  // namespace

int32_t IZuzDynaObject::GetClassValue(int32_t tag, CZuzVariant* value) {
  CZuzDynaObjectBase& object = DynaOf(m_object.Get());
  TZuzSwizzler<CZuzDynaObjectBase> prototype;
  // The prototype is looked up just for the type of the attribute; the value itself is asked of
  // the object below. Without a prototype there is no class value, and the variant is left as it
  // was.
  CZuzDynaObjectBase::FindPrototype(prototype, object.GetDatabase(), object.GetClassID());
  if (!prototype) return kZuzOK;
  // Read in the type of the prototype's attribute.
  const uint8_t type = ZuzVariantTypeFor(prototype->GetMemberType(uint32_t(tag)));
  alignas(8) char buffer[kZuzTextRoom + 1] = {};
  // An attribute without a variant form, or one that cannot be read, leaves the caller's variant
  // unchanged; unlike ZuzGetValueVariant, nothing is cleared first.
  if (type && object.GetClassValue(uint32_t(tag), type, buffer)) ZuzValueToVariant(type, buffer, *value);
  return kZuzOK;
}

int32_t IZuzDynaObject::SetValueWithUpkeep(int32_t tag, const CZuzVariant& value) {
  ZuzTypedValue typed;
  ZuzVariantToValue(typed, value);
  // A variant that gives no engine value changes nothing, and the method still succeeds.
  // SetValueWithUpkeep and SetClassValue differ from each other only in the engine method they end
  // in.
  if (typed.GetValue())
    DynaOf(m_object.Get()).SetValueWithUpkeep(uint32_t(tag), typed.GetType(), typed.GetValue());
  return kZuzOK;
}

int32_t IZuzDynaObject::SetClassValue(int32_t tag, const CZuzVariant& value) {
  ZuzTypedValue typed;
  ZuzVariantToValue(typed, value);
  if (typed.GetValue())
    DynaOf(m_object.Get()).SetClassValue(uint32_t(tag), typed.GetType(), typed.GetValue());
  return kZuzOK;
}

int32_t IZuzDynaObject::AddAttribute(CZuzDispatch* attribute, const char16_t* name) {
  // Both a missing attribute and a face of something else give null and are passed over in
  // silence.
  auto* engine = attribute ? dynamic_cast<CZuzAttributeBase*>(attribute->GetEngineObject()) : nullptr;
  if (engine) DynaOf(m_object.Get()).AddAttribute(*engine, EngineText(name).c_str());
  return kZuzOK;
}

int32_t IZuzDynaObject::GetAttribute(int32_t tag, TZuzDispatchPtr<IZuzAttribute>* attribute) {
  TZuzSwizzler<CZuzAttributeBase> found;
  // The attribute is held while its face is made; an unknown tag leaves the out pointer alone.
  DynaOf(m_object.Get()).FindAttribute(uint32_t(tag), found);
  FaceInto(found.Get(), kZuzIIDAttribute, attribute);
  return kZuzOK;
}

int32_t IZuzDynaObject::GetAttributeCount(int32_t* count) {
  return Put(count, DynaOf(m_object.Get()).GetAttributeCount());
}

int32_t IZuzDynaObject::RemoveAttribute(int32_t tag) {
  DynaOf(m_object.Get()).RemoveAttribute(uint32_t(tag));
  return kZuzOK;
}

// Lets a script write object.Name for a member: the members' names are searched first and the tag
// found becomes the dispatch ID, which Invoke then reads as a tag. A member therefore hides a
// method of the same name. Several names at once, or a name no member has, go to the method table.
int32_t IZuzDynaObject::GetIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs) {
  if (names.size() == 1 && dispIDs) {
    const std::string wanted = ZuzUtf16ToCodePage(names[0]);
    for (int32_t position = 0;; ++position) {
      const uint32_t tag = m_object->GetMemberTag(position);
      // The loop has no other end: it relies on GetMemberTag answering the null tag past the last
      // member.
      if (tag == kZuzNullTag) break;
      CZuzString name;
      // Lengths are compared first, so memcmp stays inside both texts. The match is exact, with
      // upper and lower case kept apart.
      if (m_object->GetMemberName(tag, name) && name.Length() == wanted.size() &&
          std::memcmp(name.Text(), wanted.data(), wanted.size()) == 0) {
        dispIDs[0] = int32_t(tag);
        return kZuzOK;
      }
    }
  }
  return TableIDsOfNames(names, dispIDs);
}

int32_t IZuzDynaObject::Invoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                               CZuzVariant* result) {
  // The kind is a set of bits and reading is tested first, so a call that carries the get bit
  // along with others reads a member. For get and put the dispatch ID is a member tag, not a
  // number of the method table.
  if (kind & kZuzDispatchPropertyGet) {
    // Read into a local, so a caller that wants no result may pass null.
    CZuzVariant value;
    GetValue(dispID, &value);
    if (result) *result = std::move(value);
    return kZuzOK;
  }
  if (kind & kZuzDispatchPropertyPut) {
    // The first argument is the new value; without one there is nothing to set.
    if (arguments.empty()) return kZuzDispEBadParamCount;
    return SetValue(dispID, arguments[0]);
  }
  // What is neither a get nor a put is a method call, and here the ID is a number from
  // kDynaObjectEntries.
  return TableInvoke(dispID, kind, arguments, result);
}

static constexpr SZuzDispatchEntry kDynaObjectEntries[] = {
    ZUZ_DISPATCH(1, IZuzDynaObject, GetClassID),
    ZUZ_DISPATCH(2, IZuzDynaObject, GetTagAt),
    ZUZ_DISPATCH(3, IZuzDynaObject, GetName),
    ZUZ_DISPATCH(4, IZuzDynaObject, GetType),
    ZUZ_DISPATCH(5, IZuzDynaObject, GetClassValue),
    ZUZ_DISPATCH(6, IZuzDynaObject, GetValue),
    ZUZ_DISPATCH(7, IZuzDynaObject, SetValueWithUpkeep),
    ZUZ_DISPATCH(8, IZuzDynaObject, SetClassValue),
    ZUZ_DISPATCH(9, IZuzDynaObject, SetValue),
    ZUZ_DISPATCH(10, IZuzDynaObject, AddAttribute),
    ZUZ_DISPATCH(11, IZuzDynaObject, GetAttribute),
    ZUZ_DISPATCH(12, IZuzDynaObject, GetAttributeCount),
    ZUZ_DISPATCH(13, IZuzDynaObject, RemoveAttribute),
};
const SZuzDispatchTable IZuzDynaObject::kTable = {kDynaObjectEntries, nullptr};

// ---- the face look-up ----------------------------------------------------------------------------------------------

namespace {

// Picks the face by the kind of object, from the most special to the general. A dynamic object
// asked for the general dispatch interface gets IZuzDynaObject, while the same object asked for
// kZuzIIDPersist falls through to IZuzPersist. An interface that fits no case gives null.
TZuzDispatchPtr<CZuzDispatch> PersistFace(CZuzPersistBase* object, const SZuzInterfaceID& interfaceID) {
  const uint32_t classID = object->GetClassID();
  // Callers that ask for the general interfaces leave the choice open and get the face with the
  // most to offer.
  const bool dispatch = interfaceID == kZuzIIDDispatch || interfaceID == kZuzIIDUnknown;
  // The top byte of the class ID marks the attribute classes, so one comparison covers all data
  // types.
  if ((classID >> 24) == (kZuzAttributeClassID >> 24)) {
    // Sets are tested before plain attributes, because a plain face would lack the methods that
    // work on the elements.
    const bool set = classID == kZuzSetAttributeClassID;
    if (set && (dispatch || interfaceID == kZuzIIDSetAttribute || interfaceID == kZuzIIDAttribute))
      return ZuzMakeFace<IZuzSetAttribute>(object);
    if (dispatch || interfaceID == kZuzIIDAttribute) return ZuzMakeFace<IZuzAttribute>(object);
  } else if (IsDynamicObject(*object) && (dispatch || interfaceID == kZuzIIDDynaObject)) {
    return ZuzMakeFace<IZuzDynaObject>(object);
  }
  if (dispatch || interfaceID == kZuzIIDPersist) return ZuzMakeFace<IZuzPersist>(object);
  return nullptr;
}

// The interface matters for persistent objects alone, as they have several faces. The other kinds
// have one each, which is made whatever was asked for; whether it fits is decided afterwards by
// the query in ZuzQueryEngineObject.
TZuzDispatchPtr<CZuzDispatch> MainFace(CZuzRefCntBase* object, const SZuzInterfaceID& interfaceID) {
  if (auto* persist = dynamic_cast<CZuzPersistBase*>(object)) return PersistFace(persist, interfaceID);
  if (auto* key = dynamic_cast<CZuzKeyBase*>(object)) return ZuzKeyFace(key);
  if (auto* iterator = dynamic_cast<CZuzIteratorBase*>(object)) return ZuzMakeFace<IZuzIterator>(iterator);
  if (auto* meta = dynamic_cast<CZuzMetaClassBase*>(object)) return ZuzMakeFace<IZuzMetaClass>(meta);
  if (auto* classes = dynamic_cast<CZuzClassTableIterator*>(object))
    return ZuzMakeFace<IZuzClassTableIterator>(classes);
  if (auto* database = dynamic_cast<CZuzDatabaseBase*>(object)) return ZuzMakeFace<IZuzDatabase>(database);
  return nullptr;
}

}  // namespace

// Makes a face and lets it confirm the interface. The closing query names the base class on
// purpose: the virtual QueryInterface of an object face comes back to this function for an
// interface it does not know, and the two would call each other without end.
int32_t ZuzQueryEngineObject(CZuzRefCntBase* object, const SZuzInterfaceID& interfaceID,
                             TZuzDispatchPtr<CZuzDispatch>& out) {
  // Cleared first, so that each failure below leaves the caller with an empty pointer.
  out.Clear();
  if (!object) return kZuzEPointer;
  TZuzDispatchPtr<CZuzDispatch> face = MainFace(object, interfaceID);
  if (!face) return kZuzENoInterface;
  // The face's own query, without asking the engine object again.
  return face->CZuzDispatch::QueryInterface(interfaceID, out);
}

TZuzDispatchPtr<CZuzDispatch> ZuzAutomationFace(CZuzRefCntBase* object) {
  TZuzDispatchPtr<CZuzDispatch> face;
  // The result code is not needed: a null object or one without a face leaves the pointer empty,
  // and callers test that.
  ZuzQueryEngineObject(object, kZuzIIDDispatch, face);
  return face;
}

// ---- creatable classes -------------------------------------------------------------------------------------------

namespace {

// The position of a row is its number in the switch of MakeCreatable, so rows and cases have to be
// changed together. Row 0, the database, is served by the default case.
constexpr SZuzCreatableClass kCreatable[] = {
    {ZuzEngineInterfaceID(0x10), "ZuzATL.CZuzDatabase.1", "ZuzATL.CZuzDatabase", 101},
    {ZuzEngineInterfaceID(0x13), "ZuzATL.CZuzAndKey.1", "ZuzATL.CZuzAndKey", 104},
    {ZuzEngineInterfaceID(0x14), "ZuzATL.CZuzOrKey.1", "ZuzATL.CZuzOrKey", 105},
    {ZuzEngineInterfaceID(0x15), "ZuzATL.CZuzReverseKey.1", "ZuzATL.CZuzReverseKey", 106},
    {ZuzEngineInterfaceID(0x16), "ZuzATL.CZuzOrder.1", "ZuzATL.CZuzOrder", 109},
    {ZuzEngineInterfaceID(0x17), "ZuzATL.CZuzIndex.1", "ZuzATL.CZuzIndex", 110},
    {ZuzEngineInterfaceID(0x18), "ZuzATL.CZuzSelect.1", "ZuzATL.CZuzSelect", 111},
};

TZuzDispatchPtr<CZuzDispatch> MakeCreatable(size_t entry) {
  switch (entry) {
    case 1:
      // The swizzler holds the new key until the end of the statement, by which time the face has
      // been made for it. The other keys and the database are made the same way.
      return ZuzKeyFace(TZuzSwizzler<CZuzKeyBase>(new CZuzAndKeyATL()).Get());
    case 2:
      return ZuzKeyFace(TZuzSwizzler<CZuzKeyBase>(new CZuzOrKeyATL()).Get());
    case 3:
      return ZuzKeyFace(TZuzSwizzler<CZuzKeyBase>(new CZuzReverseKeyATL()).Get());
    case 4:
      return ZuzMakeFace<IZuzOrder>();
    case 5:
      return ZuzMakeFace<IZuzIndex>();
    case 6:
      return ZuzMakeFace<IZuzSelect>();
    default:
      // Reached for row 0. A row added to the table without a case of its own would also land here
      // and produce a database.
      return ZuzAutomationFace(TZuzSwizzler<CZuzDatabaseBase>(new CZuzDatabaseATL()).Get());
  }
}

int32_t CreateEntry(size_t entry, const SZuzInterfaceID& interfaceID, TZuzDispatchPtr<CZuzDispatch>& out) {
  out.Clear();
  // The new object is held by its first face while the wanted interface is asked for. If the query
  // fails, that face ends here, and the object is not handed out.
  TZuzDispatchPtr<CZuzDispatch> made = MakeCreatable(entry);
  if (!made) return kZuzClassENotAvailable;
  return made->QueryInterface(interfaceID, out);
}

}  // namespace

std::span<const SZuzCreatableClass> ZuzCreatableClasses() { return kCreatable; }

int32_t ZuzCreateInstance(const SZuzInterfaceID& classID, const SZuzInterfaceID& interfaceID,
                          TZuzDispatchPtr<CZuzDispatch>& out) {
  // A linear search is enough for so short a table. An unknown class clears the out pointer and
  // answers that the class is not available.
  for (size_t i = 0; i < std::size(kCreatable); ++i)
    if (kCreatable[i].classID == classID) return CreateEntry(i, interfaceID, out);
  out.Clear();
  return kZuzClassENotAvailable;
}

int32_t ZuzCreateInstance(std::u16string_view progID, const SZuzInterfaceID& interfaceID,
                          TZuzDispatchPtr<CZuzDispatch>& out) {
  // Converted once, then compared with both names of each row, with and without the version:
  // "ZuzATL.CZuzOrder.1" and "ZuzATL.CZuzOrder" both lead to row 4. The comparison is exact,
  // including upper and lower case.
  const std::string name = ZuzUtf16ToCodePage(progID);
  for (size_t i = 0; i < std::size(kCreatable); ++i)
    if (name == kCreatable[i].progID || name == kCreatable[i].versionIndependentProgID)
      return CreateEntry(i, interfaceID, out);
  out.Clear();
  return kZuzClassENotAvailable;
}
