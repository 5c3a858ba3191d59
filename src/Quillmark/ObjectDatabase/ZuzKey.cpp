// The key base: flags, relation sets, key making and chains of keys.
#include "ZuzKey.h"

#include "ZuzCollection.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzOldClassIDs.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"
#include "ZuzStreamServices.h"
#include "ZuzTagList.h"

#include <utility>

namespace {

// A new key starts as reference counted, and as case-sensitive only when a current environment
// exists and its string mode is 3. That gives 0x0A under mode 3 and 0x08 otherwise, including when
// there is no environment at all.
uint32_t NewKeyFlags() {
  const CZuzEnvironment* environment = CZuzEnvironment::GetCurrent();
  const bool sensitive = environment && environment->GetStringMode() == 3;
  return CZuzKeyBase::kRefCounted | (sensitive ? CZuzKeyBase::kCaseSensitive : 0);
}

}  // namespace

// Variant 1 is resolved here, at the moment of the call, so the same arguments can give different
// IDs under different environments; without an environment it becomes 2. For type 0x80, variant 2
// and number 0x3479 the parts are 0x82000000, 0x00800000, 0x8000 and 0x3479, which join to
// 0x8280B479.
uint32_t ZuzMakeKeyClassID(uint8_t type, int32_t variant, int16_t number) {
  if (variant == 1) {
    const CZuzEnvironment* environment = CZuzEnvironment::GetCurrent();
    variant = environment ? environment->GetStringMode() : 2;
  }
  // The mask keeps the sign bits of a negative number out of the variant and type fields: -1
  // becomes 0x3FFF, not 0xFFFFFFFF.
  const uint32_t low = uint32_t(int32_t(number)) & 0x3FFF;
  return kZuzKeyClassID | uint32_t(type) << 16 | (uint32_t(variant) & 3) << 14 | low;
}

void ZuzClassIDWord::SetStringVariant(int32_t variant) {
  // Masking with 0xC0 looks at the top two bits of the type code, so 0x80 to 0xBF pass, while
  // codes below 0x80 and from 0xC0 up get variant 0.
  if ((GetType() & 0xC0) != 0x80) {
    variant = 0;
  } else if (variant == 1) {
    const CZuzEnvironment* environment = CZuzEnvironment::GetCurrent();
    variant = environment ? environment->GetStringMode() : 2;
  }
  // The old variant has to be cleared before the new one is merged in; otherwise an old 1 and a
  // new 2 would combine to 3.
  word = (word & ~(3u << 14)) | (uint32_t(variant) & 3) << 14;
}

// ---- construction ---------------------------------------------------------------------

CZuzKeyBase::CZuzKeyBase(uint32_t tag) : m_flags(NewKeyFlags()), m_tag(tag) {}

// The copy is always reference counted, even when the source is a stack key with the flag cleared,
// because the extra reference that goes with a cleared flag is taken only in SetRefCounted. The
// link m_next is left out of the list and so starts empty.
CZuzKeyBase::CZuzKeyBase(const CZuzKeyBase& other)
    : CZuzRefCntATL(other),
      m_flags((other.m_flags & 0xFF & ~kRefCounted) | kRefCounted),
      m_tag(other.m_tag),
      m_relation(other.m_relation),
      m_hash(other.m_hash) {}

// Left to the member's own destructor, m_next would destroy the next key from inside this one, and
// so on down the chain, using stack for every key.
CZuzKeyBase::~CZuzKeyBase() { ReleaseChain(m_next); }

// Walks the chain in a loop, so the stack depth stays the same for any length. For A, B, C it
// takes B out of A, lets go of A, then goes on with B. A key that someone else still holds
// survives, but it loses its link to the rest of the chain.
void CZuzKeyBase::ReleaseChain(TZuzSwizzler<CZuzKeyBase>& head) {
  TZuzSwizzler<CZuzKeyBase> current = std::move(head);
  while (current) {
    // The successor is taken out first: a key that goes now has no
    // chain left to release from inside its destructor.
    TZuzSwizzler<CZuzKeyBase> rest = std::move(current->m_next);
    current.Clear();
    current = std::move(rest);
  }
}

// ---- the key's operations -----------------------------------------------------------------

bool CZuzKeyBase::GetValue(uint8_t, void*) const { return false; }

void CZuzKeyBase::SetTag(uint32_t tag) { m_tag = tag; }

bool CZuzKeyBase::SetValue(uint8_t, const void*) { return false; }

CZuzKeyBase* CZuzKeyBase::CreateEmpty() const { return nullptr; }

CZuzKeyBase* CZuzKeyBase::GetPrimaryKey() { return this; }

// Only hands out the cached value, which stays 0 until a subclass computes it.
uint32_t CZuzKeyBase::GetHash() { return m_hash; }

void CZuzKeyBase::AddTagsTo(CZuzTagList& tags) const { tags.AddTag(m_tag); }

void* CZuzKeyBase::GetValueBuffer(uint8_t) { return nullptr; }

uint32_t CZuzKeyBase::GetStoredSize(const CZuzStream*) const { return kBaseStoredSize; }

// The stream already stands behind the class ID, relation and tag when ReadKey calls this, so
// nothing is read here. The fields are set directly, without going through the virtual SetTag and
// SetRelation.
void CZuzKeyBase::ReadFrom(CZuzStream&, uint32_t tag, uint32_t relation, uint32_t) {
  m_tag = tag;
  m_relation = relation;
}

void CZuzKeyBase::WriteTo(CZuzStream&, uint32_t) const {}

// ---- flags ------------------------------------------------------------------------------------

void CZuzKeyBase::SetEmpty(bool empty) { SetFlag(kEmpty, empty); }

void CZuzKeyBase::SetCaseSensitive(bool sensitive) { SetFlag(kCaseSensitive, sensitive); }

void CZuzKeyBase::SetFlag2(bool flag) { SetFlag(kFlag2, flag); }

void CZuzKeyBase::SetAllowsReorder(bool allows) { SetFlag(kAllowsReorder, allows); }

void CZuzKeyBase::SetRefCounted(bool refCounted) {
  // Without this test, clearing the flag twice would take two extra references while setting it
  // again gives back only one.
  if (refCounted == IsRefCounted()) return;
  if (refCounted) {
    m_flags |= kRefCounted;
    // Gives back the reference taken when the flag was cleared. It may be the last one, so the
    // flag is written before it and the key is not touched after it.
    RemoveReference(this);
  } else {
    m_flags &= ~kRefCounted;
    AddReference(this);
  }
}

// The set steers MatchRelation. With 3 (below or equal), raw codes 1 and 2 answer 2, a match,
// while raw 4 is returned as 4.
void CZuzKeyBase::SetRelation(uint32_t relation) { m_relation = relation; }

// ---- making keys ---------------------------------------------------------------------------------

bool CZuzKeyBase::MakeKey(TZuzSwizzler<CZuzKeyBase>& out, uint32_t keyClassID, uint32_t tag,
                          const void* value, uint32_t relation) {
  out.Clear();
  CZuzSwizzlerBase made;
  CZuzMetaClassBase::CreateByID(made, keyClassID, nullptr);
  // The cast gives null both when no object was made and when the class made something that is not
  // a key.
  auto* key = dynamic_cast<CZuzKeyBase*>(made.GetObject());
  if (!key) return false;
  out = key;
  key->SetTag(tag);
  key->SetRelation(relation);
  // The shift and the cut to a byte leave the type code: 0x82800000 gives 0x8280, then 0x80. False
  // does not mean that no key exists: with a null or refused value, out still holds a key with its
  // tag and relation set.
  return value && key->SetValue(uint8_t(keyClassID >> 16), value);
}

bool CZuzKeyBase::MakeKeyForType(TZuzSwizzler<CZuzKeyBase>& out, uint8_t type, uint32_t tag,
                                 const void* value, uint32_t relation) {
  // The variant and number bits stay 0, so type 0x80 asks for class 0x82800000 whatever the
  // environment's string mode is.
  return MakeKey(out, kZuzKeyClassID | uint32_t(type) << 16, tag, value, relation);
}

bool CZuzKeyBase::MakeKeyForMember(TZuzSwizzler<CZuzKeyBase>& out, CZuzDatabaseBase* database,
                                   uint32_t classID, uint32_t tag, uint8_t valueType, const void* value,
                                   uint32_t relation) {
  out.Clear();
  const uint8_t type =
      (tag & 0x00800000) ? ZuzTagTypeCode(tag) : CZuzMetaClassBase::GetMemberType(database, classID, tag);
  // The result is ignored on purpose: with a null value it is false even when the key was made, so
  // the next line tests out instead. The value goes in separately because valueType may differ
  // from the key's own type.
  MakeKeyForType(out, type, tag, nullptr, relation);
  return out && value && out->SetValue(valueType, value);
}

// ---- typed key base ---------------------------------------------------------------------------------

CZuzTypeKey::CZuzTypeKey(uint32_t tag) : CZuzKeyATL(tag) { m_flags &= ~uint32_t(0x60); }

uint32_t CZuzTypeKey::GetStoredSize(const CZuzStream*) const { return kTypeStoredSize; }

void CZuzTypeKey::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzKeyBase::ReadFrom(stream, tag, relation, blockTag);
  // The stored Boolean is also true for a key whose relation set is 7, so such a key comes back
  // marked empty. Subclasses can test the flag to learn whether values of their own follow.
  SetEmpty(stream.ReadBoolean(kZuzKeyEmptyTag));
}

// ---- candidates ----------------------------------------------------------------------------------------

bool ZuzGetCandidateValue(CZuzPersistBase* candidate, int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (!candidate) return false;
  if (index < 0) return candidate->GetValue(tag, type, out);
  // The cast is unchecked: whoever passes an index of 0 or more must pass a collection as the
  // candidate.
  return static_cast<CZuzCollection*>(candidate)->GetEntryValue(index, tag, type, out);
}

CZuzPersistBase* ZuzGetCandidateObject(CZuzPersistBase* candidate, int32_t index,
                                       TZuzSwizzler<CZuzPersistBase>& holder) {
  // Clearing first means that an entry without an object gives null rather than the object left
  // from an earlier call.
  holder.Clear();
  if (!candidate || index < 0) return candidate;
  static_cast<CZuzCollection*>(candidate)->GetEntryObject(holder, index);
  return holder.Get();
}

// ---- registration ----------------------------------------------------------------------------------------

void ZuzRegisterKeyClasses(const SZuzKeyClass* classes, CZuzMetaClassHolder* holders, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const SZuzKeyClass& entry = classes[i];
    // A class that is already registered leaves its holder as it was, so unregistering through
    // these holders touches only what this call added. The two arrays run in parallel, and a
    // parent class should come before its children.
    if (CZuzMetaClassBase::FindByID(entry.classID)) continue;
    holders[i].Set(new CZuzMetaClassATL(entry.classID, entry.parentID, entry.name,
                                        CZuzPersistBase::GetRootMemberTable(), entry.factory, nullptr,
                                        nullptr, false));
  }
}

void ZuzUnregisterKeyClasses(CZuzMetaClassHolder* holders, size_t count) {
  // The test compares before it decrements, so a count of 3 visits 2, 1, 0 and a count of 0 visits
  // nothing, although size_t cannot go below zero.
  for (size_t i = count; i-- > 0;) holders[i].Reset();
}

// ---- the stored form of keys ------------------------------------------------------------------
// Installed into the stream layer when this file is linked in, so that every
// stream reads and writes keys through it.

namespace {

// The string case key ('strc'), the one key class outside 0x82xxxxxx.
constexpr uint32_t kZuzCaseKeyClassID = 0x73747263;

// A stream without a format counts as current, so its class IDs are not translated.
bool IsOldFormat(const CZuzFormat* format) { return format && format->GetVersion() < kZuzFirstCurrentFormat; }

class CZuzKeyStreamIO final : public IZuzKeyIO {
 public:
  // The order of these writes must stay in step with ReadKey. The block begun here is not ended
  // here, which lets the key class add its own values after the Boolean.
  void WriteKeyHeader(CZuzStream& stream, uint32_t classID, const CZuzKeyBase& key, uint32_t tag) override {
    if (IsOldFormat(stream.GetWriteFormat())) classID = ZuzClassIDToOld(classID);
    stream.WriteID(int32_t(classID), kZuzNullTag);
    stream.WriteLong(int32_t(key.GetRelation()), kZuzNullTag);
    stream.WriteLong(int32_t(key.GetTag()), kZuzNullTag);
    stream.BeginList(tag);
    stream.WriteBoolean(key.IsStoredEmpty(), kZuzKeyEmptyTag);
  }

  // The class ID is written a second time where a simple key has its tag, and no block is begun,
  // so the caller still has to do that.
  void WriteCompositeHeader(CZuzStream& stream, uint32_t classID) override {
    if (IsOldFormat(stream.GetWriteFormat())) classID = ZuzClassIDToOld(classID);
    stream.WriteID(int32_t(classID), kZuzNullTag);
    stream.WriteLong(int32_t(kZuzRelationEqual), kZuzNullTag);
    stream.WriteID(int32_t(classID), kZuzNullTag);
  }

  void WritePair(CZuzStream& stream, const CZuzKeyBase& first, const CZuzKeyBase& second) override {
    for (const CZuzKeyBase* key : {&first, &second}) {
      stream.WriteLong(int32_t(key->GetFlags()), kZuzNullTag);
      key->WriteTo(stream, kZuzNullTag);
    }
  }

  void ReadKey(CZuzStream& stream, TZuzSwizzler<CZuzKeyBase>& out, uint32_t tag) override {
    out.Clear();
    uint32_t classID = uint32_t(stream.ReadID(kZuzNullTag));
    // The translation must come before the class test below, which knows current IDs only.
    if (IsOldFormat(stream.GetReadFormat())) classID = ZuzClassIDFromOld(classID);
    const uint32_t relation = uint32_t(stream.ReadLong(kZuzNullTag));
    const uint32_t keyTag = uint32_t(stream.ReadLong(kZuzNullTag));
    CZuzSwizzlerBase made;
    // Key classes have 0x82 in the top byte, except the string case key.
    if ((classID >> 24) == (kZuzKeyClassID >> 24) || classID == kZuzCaseKeyClassID)
      CZuzMetaClassBase::CreateByID(made, classID, nullptr);
    TZuzSwizzler<CZuzKeyBase> key(dynamic_cast<CZuzKeyBase*>(made.GetObject()));
    // Reached for an ID outside the key classes, for a class that is not registered, and for an
    // object that is not a key.
    if (!key) ZuzThrowError(kZuzErrNotDatabase);
    stream.BeginList(tag);
    try {
      key->ReadFrom(stream, keyTag, relation, kZuzNullTag);
    } catch (...) {
      // The block is ended on failure too, so the stream's nesting stays balanced for whoever
      // catches the error.
      stream.EndKey();
      throw;
    }
    stream.EndKey();
    // Handed over only after a complete read, so out stays null when reading throws.
    out = std::move(key);
  }
};

// Never destroyed: streams may still read keys while statics are destroyed.
[[maybe_unused]] const bool gKeyStreamIOInstalled = (ZuzSetKeyIO(new CZuzKeyStreamIO), true);

}  // namespace
