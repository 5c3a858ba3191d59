// Composite, range, reverse, object and class keys.
#include "ZuzComplexKey.h"

#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"
#include "ZuzTagList.h"

#include <utility>

namespace {

constexpr uint32_t kCompositeExtraSize = 6;

// Only the two directions trade places; every other code, such as equal or stop, passes through,
// so reversing an answer never changes whether it matched.
int32_t SwapDirection(int32_t code) {
  if (code == kZuzOrderAfter) return kZuzOrderBefore;
  if (code == kZuzOrderBefore) return kZuzOrderAfter;
  return code;
}

}  // namespace

// ---- composite keys -------------------------------------------------------------------

CZuzComplexKeyBase::CZuzComplexKeyBase(uint32_t tag) : CZuzKeyATL(tag) { SetAllowsReorder(true); }

// The sub keys are cloned because the chain runs through the keys' own next links: a key can stand
// in one list at a time.
CZuzComplexKeyBase::CZuzComplexKeyBase(const CZuzComplexKeyBase& other) : CZuzKeyATL(other) {
  for (const CZuzKeyBase* key = other.m_first.Get(); key; key = key->GetNext())
    InsertSubKey(key->Clone(), -1);
}

CZuzComplexKeyBase::~CZuzComplexKeyBase() {
  m_last = nullptr;
  ReleaseChain(m_first);
}

// A negative position, or one at or beyond the count, appends: in a list of three, -1 and 3 both
// add a fourth key, while 1 puts the key between the first and the second. Null and the composite
// itself are ignored. The key's next link is overwritten, so it must not still be part of another
// chain.
void CZuzComplexKeyBase::InsertSubKey(CZuzKeyBase* key, int32_t position) {
  if (!key || key == this) return;
  const TZuzSwizzler<CZuzKeyBase> hold(key);
  if (position < 0 || position >= m_count) {
    key->SetNext(nullptr);
    if (m_last)
      m_last->SetNext(key);
    else
      m_first = key;
    m_last = key;
  } else if (position == 0) {
    // The old head is hung behind the new key before m_first changes; the other way round the key
    // would be linked to itself and the old chain lost.
    key->SetNext(m_first.Get());
    m_first = key;
  } else {
    // The position is between 1 and m_count - 1 here, so there is a previous key as long as
    // m_count agrees with the chain. m_last stays right because the key never goes last on this
    // path.
    CZuzKeyBase* previous = GetSubKeyAt(position - 1);
    key->SetNext(previous->GetNext());
    previous->SetNext(key);
  }
  ++m_count;
}

CZuzKeyBase* CZuzComplexKeyBase::GetSubKeyAt(int32_t position) const {
  if (position < 0) return nullptr;
  CZuzKeyBase* key = m_first.Get();
  for (; key && position > 0; --position) key = key->GetNext();
  return key;
}

// Looks at the direct sub keys only and answers the first with the tag; keys nested inside a
// composite sub key are not searched.
CZuzKeyBase* CZuzComplexKeyBase::FindSubKey(uint32_t tag) const {
  for (CZuzKeyBase* key = m_first.Get(); key; key = key->GetNext())
    if (key->GetTag() == tag) return key;
  return nullptr;
}

// Hands the removed key back in a reference, so that the caller can let it go or insert it again.
// A position outside the list answers an empty reference and changes nothing.
TZuzSwizzler<CZuzKeyBase> CZuzComplexKeyBase::Unlink(int32_t position) {
  TZuzSwizzler<CZuzKeyBase> removed;
  if (position < 0 || !m_first) return removed;
  CZuzKeyBase* previous = nullptr;
  CZuzKeyBase* key = m_first.Get();
  for (; key && position > 0; --position) {
    previous = key;
    key = key->GetNext();
  }
  if (!key) return removed;
  // Taken before the links change, so the key survives losing its place in the chain.
  removed = key;
  if (previous)
    previous->SetNext(key->GetNext());
  else
    m_first = key->GetNext();
  key->SetNext(nullptr);
  // When the only key goes, previous is null and so is m_last, which makes the next append set
  // m_first again.
  if (m_last == key) m_last = previous;
  --m_count;
  return removed;
}

void CZuzComplexKeyBase::RemoveSubKeyAt(int32_t position) { Unlink(position); }

void CZuzComplexKeyBase::RemoveSubKey(uint32_t tag) {
  int32_t position = 0;
  for (CZuzKeyBase* key = m_first.Get(); key; key = key->GetNext(), ++position)
    if (key->GetTag() == tag) {
      // Only the first key with the tag goes. The loop must end here: the reference Unlink answers
      // is dropped at once, and the key may be gone with it.
      Unlink(position);
      return;
    }
}

void CZuzComplexKeyBase::RemoveAllSubKeys() {
  m_last = nullptr;
  m_count = 0;
  ReleaseChain(m_first);
}

// The higher position is unlinked first so that the lower one still counts right, and filled last
// for the same reason. Swapping 1 and 3 in A B C D: A B C, then A C, then D at 1 gives A D C, and
// B at 3 is an append, A D C B. Equal or outside positions change nothing.
void CZuzComplexKeyBase::SwapSubKeysAt(int32_t i, int32_t j) {
  const int32_t low = i < j ? i : j;
  const int32_t high = i < j ? j : i;
  if (low == high || low < 0 || high >= m_count) return;
  TZuzSwizzler<CZuzKeyBase> atHigh = Unlink(high);
  TZuzSwizzler<CZuzKeyBase> atLow = Unlink(low);
  InsertSubKey(atHigh.Get(), low);
  InsertSubKey(atLow.Get(), high);
}

// Goes down through nested composites to the first simple key; a composite without sub keys is its
// own primary key.
CZuzKeyBase* CZuzComplexKeyBase::GetPrimaryKey() { return m_first ? m_first->GetPrimaryKey() : this; }

uint32_t CZuzComplexKeyBase::GetStoredSize(const CZuzStream* stream) const {
  uint32_t size = kBaseStoredSize + kCompositeExtraSize;
  for (const CZuzKeyBase* key = m_first.Get(); key; key = key->GetNext()) size += key->GetStoredSize(stream);
  return size;
}

uint32_t CZuzComplexKeyBase::GetTermsTag(uint32_t) const { return kZuzKeyTermsTag; }

void CZuzComplexKeyBase::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteCompositeHeader(GetClassID(), tag);
  stream.BeginList(GetTermsTag(tag));
  for (const CZuzKeyBase* key = m_first.Get(); key; key = key->GetNext()) key->WriteTo(stream, kZuzNullTag);
  stream.EndList();
  // The flag follows the closed list, and ReadFrom takes it only after its own list is done; the
  // two orders must stay the same.
  stream.WriteBoolean(AllowsReorder(), kZuzKeyReorderTag);
  stream.EndHeader();
}

// Replaces the sub keys held so far. With a null blockTag the next word is taken from the stream
// and no list is opened or closed here; with another tag the word is only peeked at, so that
// BeginList still finds it.
void CZuzComplexKeyBase::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzKeyBase::ReadFrom(stream, tag, relation, blockTag);
  RemoveAllSubKeys();
  const uint32_t word = blockTag == kZuzNullTag ? stream.GetNextTag() : stream.PeekNextTag();
  bool opened = false;
  // Without a list word, the data is read as exactly one sub key.
  int32_t count = 1;
  if (word == pZuzListType) {
    if (blockTag != kZuzNullTag) {
      stream.BeginList(blockTag);
      opened = true;
    }
    count = stream.GetListCount();
  }
  try {
    for (int32_t i = 0; i < count; ++i) {
      TZuzSwizzler<CZuzKeyBase> key;
      stream.ReadKey(key, 0, 0, kZuzNullTag);
      InsertSubKey(key.Get(), -1);
    }
  } catch (...) {
    // A list opened here is closed on failure too, so the caller gets the stream back at its own
    // nesting level. Sub keys read before the failure stay in the key.
    if (opened) stream.EndList();
    throw;
  }
  if (opened) stream.EndList();
  SetAllowsReorder(stream.ReadBoolean(kZuzKeyReorderTag));
}

// ---- AND and OR keys -------------------------------------------------------------------------------

void CZuzAndKeyBase::AddTagsTo(CZuzTagList& tags) const {
  // Room is checked before each sub key, so the walk ends once the tag list is full.
  for (const CZuzKeyBase* key = GetFirstSubKey(); key && tags.GetCount() < CZuzTagList::kMaxTags;
       key = key->GetNext())
    key->AddTagsTo(tags);
}

// The sub keys are asked in turn until one is not equal. Only the first m_orderingCount of them
// (at least one) set the order; later ones just decide the match. With a count of 1, a first key
// answering equal and a second answering after leave order equal, while the result comes from
// after. Without sub keys the order is left as the caller set it.
int32_t CZuzAndKeyBase::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  const int32_t leading = m_orderingCount > 0 ? m_orderingCount : 1;
  int32_t result = kZuzOrderEqual;
  int32_t asked = 0;
  for (CZuzKeyBase* key = GetFirstSubKey(); key && result == kZuzOrderEqual; key = key->GetNext()) {
    int32_t own = 0;
    result = key->Compare(candidate, index, own);
    if (asked++ < leading) order = result;
  }
  return MatchRelation(result);
}

// The first equal sub key ends the walk, but the order comes from the first sub key alone: if that
// answers before and the second equal, order is before and the result is made from equal. Starting
// at stop keeps a key without sub keys from counting as equal.
int32_t CZuzOrKeyBase::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  int32_t result = kZuzOrderStop;
  bool first = true;
  for (CZuzKeyBase* key = GetFirstSubKey(); key && result != kZuzOrderEqual; key = key->GetNext()) {
    int32_t own = 0;
    result = key->Compare(candidate, index, own);
    if (first) order = result;
    first = false;
  }
  return MatchRelation(result);
}

namespace {

CZuzPoolBase& AndKeyPool() {
  // Created on first use, so keys allocated while other static objects are being set up find a
  // finished pool.
  static CZuzPoolBase pool;
  return pool;
}

}  // namespace

void* CZuzAndKeyATL::operator new(size_t size) { return AndKeyPool().Allocate(size); }

void CZuzAndKeyATL::operator delete(void* block) { AndKeyPool().Free(block); }

// Both bounds are inclusive: the relation each key came with is overwritten, in the caller's own
// key object. Bounds 5 and 9 take 5 through 9; a null bound leaves its side open.
CZuzRangeKey::CZuzRangeKey(CZuzKeyBase* lower, CZuzKeyBase* upper) {
  if (lower) {
    lower->SetRelation(kZuzRelationEqual | kZuzRelationAbove);
    InsertSubKey(lower, -1);
  }
  if (upper) {
    upper->SetRelation(kZuzRelationBelow | kZuzRelationEqual);
    InsertSubKey(upper, -1);
  }
}

// ---- reverse key -------------------------------------------------------------------------------------

CZuzReverseKeyBase::CZuzReverseKeyBase(CZuzKeyBase* inner) : CZuzKeyATL(kClassID) { SetInnerKey(inner); }

CZuzReverseKeyBase::CZuzReverseKeyBase(const CZuzReverseKeyBase& other) : CZuzKeyATL(other) {
  // Cloned rather than shared, since the setters below write through to the inner key and would
  // otherwise change both copies.
  if (other.m_inner) m_inner = other.m_inner->Clone();
}

// Copies the inner key's relation, tag and the kTaken flags, leaving the other flags alone. The
// fields are written directly because the setters would pass the values back to the inner key. A
// null key leaves the earlier values standing.
void CZuzReverseKeyBase::SetInnerKey(CZuzKeyBase* key) {
  m_inner = key;
  if (!key) return;
  constexpr uint32_t kTaken = kEmpty | kCaseSensitive | kFlag2;
  m_flags = (m_flags & ~kTaken) | (key->GetFlags() & kTaken);
  m_relation = key->GetRelation();
  m_tag = key->GetTag();
}

// This and the following setters change both keys: Compare asks the inner key alone, so a change
// to the outer one only would not reach the matching.
void CZuzReverseKeyBase::SetTag(uint32_t tag) {
  CZuzKeyATL::SetTag(tag);
  if (m_inner) m_inner->SetTag(tag);
}

void CZuzReverseKeyBase::SetEmpty(bool empty) {
  CZuzKeyATL::SetEmpty(empty);
  if (m_inner) m_inner->SetEmpty(empty);
}

void CZuzReverseKeyBase::SetCaseSensitive(bool sensitive) {
  CZuzKeyATL::SetCaseSensitive(sensitive);
  if (m_inner) m_inner->SetCaseSensitive(sensitive);
}

void CZuzReverseKeyBase::SetFlag2(bool flag) {
  CZuzKeyATL::SetFlag2(flag);
  if (m_inner) m_inner->SetFlag2(flag);
}

void CZuzReverseKeyBase::SetRelation(uint32_t relation) {
  CZuzKeyATL::SetRelation(relation);
  if (m_inner) m_inner->SetRelation(relation);
}

void* CZuzReverseKeyBase::GetValueBuffer(uint8_t type) {
  return m_inner ? m_inner->GetValueBuffer(type) : nullptr;
}

uint32_t CZuzReverseKeyBase::GetStoredSize(const CZuzStream* stream) const {
  return kBaseStoredSize + kCompositeExtraSize + (m_inner ? m_inner->GetStoredSize(stream) : 0);
}

void CZuzReverseKeyBase::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteCompositeHeader(kClassID, tag);
  stream.BeginList(tag);
  if (m_inner) m_inner->WriteTo(stream, kZuzKeyValueTag);
  stream.EndList();
  stream.EndHeader();
}

void CZuzReverseKeyBase::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzKeyATL::ReadFrom(stream, tag, relation, blockTag);
  m_inner.Clear();
  // WriteTo leaves the list empty when there is no inner key, so an empty container means there is
  // none to read.
  if (stream.IsContainer() && stream.GetListCount() <= 0) return;
  TZuzSwizzler<CZuzKeyBase> inner;
  stream.ReadKey(inner, 0, 0, kZuzKeyValueTag);
  SetInnerKey(inner.Get());
}

// Both the order and the match of the inner key are turned round: where it answers after, this key
// answers before, which sends a search the other way. Without an inner key each candidate counts
// as equal.
int32_t CZuzReverseKeyBase::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  if (!m_inner) {
    order = MatchRelation(kZuzOrderEqual);
    return order;
  }
  int32_t innerOrder = kZuzOrderStop;
  const int32_t match = m_inner->Compare(candidate, index, innerOrder);
  order = SwapDirection(innerOrder);
  return SwapDirection(match);
}

// ---- object and class keys ------------------------------------------------------------------------------

CZuzObjectKey::CZuzObjectKey(CZuzPersistBase* object) : CZuzKeyATL(kClassID), m_object(object) {}

uint32_t CZuzObjectKey::GetStoredSize(const CZuzStream*) const { return CZuzTypeKey::kTypeStoredSize; }

// The object itself is not written, only an empty mark that is always true, since an address means
// nothing outside this process. A key read back is therefore empty and compares equal with any
// candidate.
void CZuzObjectKey::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteID(int32_t(kClassID), kZuzNullTag);
  stream.WriteLong(int32_t(m_relation), kZuzNullTag);
  stream.WriteLong(int32_t(m_tag), kZuzNullTag);
  stream.BeginList(tag);
  stream.WriteBoolean(true, kZuzKeyEmptyTag);
  stream.EndKey();
}

void CZuzObjectKey::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzKeyATL::ReadFrom(stream, tag, relation, blockTag);
  stream.ReadBoolean(kZuzKeyEmptyTag);
  m_object.Clear();
  SetEmpty(true);
}

int32_t CZuzObjectKey::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  TZuzSwizzler<CZuzPersistBase> held;
  CZuzPersistBase* object = IsEmpty() ? nullptr : ZuzGetCandidateObject(candidate, index, held);
  int32_t raw = kZuzOrderEqual;
  if (!IsEmpty() && object != m_object.Get())
    raw = uintptr_t(object) < uintptr_t(m_object.Get()) ? kZuzOrderAfter : kZuzOrderBefore;
  order = MatchRelation(raw);
  return order;
}

CZuzClassKey::CZuzClassKey(uint32_t classID, bool deep)
    : CZuzKeyATL(kClassID), m_classID(classID), m_deep(deep) {}

// The value is converted into a local first, so a failed conversion leaves the class ID as it was.
// The hash is cleared because it may have been made from the old ID.
bool CZuzClassKey::SetValue(uint8_t type, const void* value) {
  if (!value) return false;
  int32_t classID = int32_t(m_classID);
  if (type == kZuzLongType)
    classID = *static_cast<const int32_t*>(value);
  else if (!ZuzConvertValue(type, value, kZuzLongType, &classID))
    return false;
  m_classID = uint32_t(classID);
  ClearHash();
  return true;
}

uint32_t CZuzClassKey::GetStoredSize(const CZuzStream*) const { return CZuzTypeKey::kTypeStoredSize + 5; }

void CZuzClassKey::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.BeginKey(kClassID, *this, tag);
  if (!IsStoredEmpty()) {
    stream.WriteLong(int32_t(m_classID), kZuzKeyValueTag);
    // Both values carry the same tag and are told apart by order alone: class ID first, then the
    // deep flag, as ReadFrom expects them.
    stream.WriteBoolean(m_deep != 0, kZuzKeyValueTag);
  }
  stream.EndKey();
}

void CZuzClassKey::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzKeyATL::ReadFrom(stream, tag, relation, blockTag);
  SetEmpty(stream.ReadBoolean(kZuzKeyEmptyTag));
  if (IsEmpty()) return;
  m_classID = uint32_t(stream.ReadLong(kZuzKeyValueTag));
  m_deep = stream.ReadBoolean(kZuzKeyValueTag);
}

// Answers equal or stop, never a direction, because classes have no order to search by; the key's
// relation plays no part. An empty key accepts the candidate without fetching its object, and an
// entry without an object does not match.
int32_t CZuzClassKey::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  order = kZuzOrderEqual;
  if (IsEmpty()) return order;
  TZuzSwizzler<CZuzPersistBase> held;
  if (CZuzPersistBase* object = ZuzGetCandidateObject(candidate, index, held)) {
    const uint32_t classID = object->GetClassID();
    if (classID == m_classID) return order;
    // A deep key also accepts classes derived from its own. The candidate's database is asked for
    // the class first, and the general lookup serves only candidates without a database.
    if (m_deep) {
      CZuzDatabaseBase* database = candidate->GetDatabase();
      const CZuzMetaClassBase* meta =
          database ? database->FindMetaClass(classID) : CZuzMetaClassBase::FindByID(classID);
      if (meta && meta->IsKindOf(m_classID)) return order;
    }
  }
  order = kZuzOrderStop;
  return order;
}

// ---- registration --------------------------------------------------------------------------------------------

namespace {

// Needs a default constructor in each key class; the empty key made here gets its content
// afterwards, for example from ReadFrom.
template <typename Key>
void MakeKey(CZuzSwizzlerBase& result) {
  result.AssignObject(new Key());
}

// The second column names the base class: the range key stands under the AND key, the others
// directly under the general key class.
const SZuzKeyClass kKeyClasses[] = {
    {CZuzAndKeyATL::kClassID, kZuzKeyClassID, "CZuzAndKey", MakeKey<CZuzAndKeyATL>},
    {CZuzOrKeyATL::kClassID, kZuzKeyClassID, "CZuzOrKey", MakeKey<CZuzOrKeyATL>},
    {CZuzRangeKey::kClassID, CZuzAndKeyATL::kClassID, "CZuzRangeKey", MakeKey<CZuzRangeKey>},
    {CZuzReverseKeyATL::kClassID, kZuzKeyClassID, "CZuzReverseKey", MakeKey<CZuzReverseKeyATL>},
    {CZuzObjectKey::kClassID, kZuzKeyClassID, "CZuzObjectKey", MakeKey<CZuzObjectKey>},
    {CZuzClassKey::kClassID, kZuzKeyClassID, "CZuzClassKey", MakeKey<CZuzClassKey>},
};
constexpr size_t kKeyClassCount = sizeof kKeyClasses / sizeof kKeyClasses[0];

// Sized from the table, so a new row gets its holder without another change.
CZuzMetaClassHolder gKeyMeta[kKeyClassCount];

}  // namespace

void ZuzRegisterComplexKeys() { ZuzRegisterKeyClasses(kKeyClasses, gKeyMeta, kKeyClassCount); }

void ZuzUnregisterComplexKeys() { ZuzUnregisterKeyClasses(gKeyMeta, kKeyClassCount); }
