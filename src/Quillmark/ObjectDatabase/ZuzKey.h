// Keys: small reference-counted objects that say which objects a search
// wants and where they lie in an index. A key compares itself with one
// candidate (a persistent object, or entry i of an index node) and answers
// two codes:
//   match code  (the result)  2 when the candidate matches the key;
//   order code  (out)         1 the wanted entries lie after the candidate,
//                             4 they lie before it, 2 the candidate is equal,
//                             0 the key cannot order it (a search stops).
// Both come from the raw comparison (1 the candidate's value is below the
// key's, 2 equal, 4 above) through the key's relation set (MatchRelation).
//
// Fields: flag word, member tag, relation set (bits 1 below, 2 equal, 4
// above; 2 by default), cached hash (0 not yet computed) and the link
// through which composite keys chain their sub-keys.
//
// Flag word: bit 0 empty (no value; matches everything), bit 1 case-
// sensitive (string keys; set when the environment's string mode is 3),
// bit 2 a second string option, bit 3 reference counted, bit 4 the key owns
// its string, bit 5 composite keys may reorder their sub-keys, bit 7 the key
// cannot position a search. A key made on the stack is marked as not
// reference-counted: it then holds one extra reference, so releasing its
// holders never deletes it.
//
// Stored form of a key (ReadKey and WriteKeyHeader, ZuzStream.h): Long class
// ID (the old class number in files older than 0x600), Long relation set,
// Long tag, a counted block (16-bit count of the nested stored keys, 0 for a
// simple key), a Boolean "stored as empty" (the key is empty or its relation
// set is 7), then, unless stored as empty, the key class's own values.
//
// Key class IDs have 0x82 in the top byte; typed keys carry the value's type
// code in the second byte (ZuzMakeKeyClassID).
#pragma once

#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzTypes.h"

#include <cstddef>
#include <cstdint>

class CZuzDatabaseBase;
class CZuzMetaClassHolder;
class CZuzPersistBase;
class CZuzStream;
class CZuzTagList;

inline constexpr uint32_t kZuzKeyClassID = 0x82000000;
inline constexpr uint32_t kZuzTypeKeyClassID = 0x82003479;

// Relation bits and the codes of a comparison.
inline constexpr uint32_t kZuzRelationBelow = 1;
inline constexpr uint32_t kZuzRelationEqual = 2;
inline constexpr uint32_t kZuzRelationAbove = 4;
inline constexpr uint32_t kZuzRelationAny = 7;
inline constexpr int32_t kZuzOrderStop = 0;
inline constexpr int32_t kZuzOrderAfter = 1;
inline constexpr int32_t kZuzOrderEqual = 2;
inline constexpr int32_t kZuzOrderBefore = 4;

// Tags of the stored forms.
inline constexpr uint32_t kZuzKeyEmptyTag = 0x50C06D61;    // 'ma'
inline constexpr uint32_t kZuzKeyValueTag = 0x6F626A32;    // 'obj2'
inline constexpr uint32_t kZuzKeyReorderTag = 0x50C06F70;  // 'op'
inline constexpr uint32_t kZuzKeyTermsTag = 0x7465726D;    // 'term'
inline constexpr uint32_t kZuzKeyFieldTag = 0xE8C00000;

// A key class ID: top byte 0x82, the type code, bits 14-15 the variant (1
// means the environment's string mode), bits 0-13 the number (sign-extended
// from 16 bits, then cut to 14).
uint32_t ZuzMakeKeyClassID(uint8_t type, int32_t variant, int16_t number);

// The class-ID word of an index or key class: the value type code in bits
// 16-23, the string variant in bits 14-15.
struct ZuzClassIDWord {
  uint32_t word = 0;

  uint8_t GetType() const { return uint8_t(word >> 16); }
  int32_t GetStringVariant() const { return int32_t(word >> 14) & 3; }
  // For a type of the string family (codes 0x80 to 0xBF) the variant bits
  // become the variant (1: the current environment's string mode); for
  // any other type they become 0.
  void SetStringVariant(int32_t variant);
};

class CZuzKeyBase : public CZuzRefCntATL {
 public:
  static constexpr uint32_t kEmpty = 0x01;
  static constexpr uint32_t kCaseSensitive = 0x02;
  static constexpr uint32_t kFlag2 = 0x04;
  static constexpr uint32_t kRefCounted = 0x08;
  static constexpr uint32_t kOwnsValue = 0x10;
  static constexpr uint32_t kAllowsReorder = 0x20;
  static constexpr uint32_t kFlag7 = 0x80;
  static constexpr uint32_t kClassID = kZuzKeyClassID;
  // The bytes of a stored key header: three Longs and the Boolean.
  static constexpr uint32_t kBaseStoredSize = 13;

  // Relation 2, not empty, reference counted, case-sensitive exactly when
  // the environment's string mode is 3.
  explicit CZuzKeyBase(uint32_t tag = kZuzNullTag);
  // Copies relation, flag bits 0-7, hash and tag; the copy is not chained.
  CZuzKeyBase(const CZuzKeyBase& other);
  CZuzKeyBase& operator=(const CZuzKeyBase&) = delete;
  // Releases the chain behind the key without nesting releases.
  ~CZuzKeyBase() override;

  uint32_t GetClassID() const override { return kClassID; }

  // ---- the key's operations -------------------------------------------------
  // A new key equal to this one (composite keys clone their sub-keys).
  virtual CZuzKeyBase* Clone() const = 0;
  // The value converted to the type; false when the key has none or the
  // conversion is refused.
  virtual bool GetValue(uint8_t type, void* buffer) const;
  virtual void SetTag(uint32_t tag);
  // The value from one of the type (converted); false, the key unchanged,
  // when refused.
  virtual bool SetValue(uint8_t type, const void* value);
  // A new key of the class with default settings (null in the base).
  virtual CZuzKeyBase* CreateEmpty() const;
  virtual CZuzKeyBase* GetPrimaryKey();
  virtual uint32_t GetHash();
  // Appends the key's tag(s) to the list (at most four are held).
  virtual void AddTagsTo(CZuzTagList& tags) const;
  // Where an object's member can be read straight into the key's value.
  virtual void* GetValueBuffer(uint8_t type);
  virtual bool IsReverse() const { return false; }
  // The room the stored key is given in a record; never less than what
  // WriteTo writes.
  virtual uint32_t GetStoredSize(const CZuzStream* stream) const;
  // Takes tag and relation; subclasses then read their body.
  virtual void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag);
  // The whole stored key (nothing in the base).
  virtual void WriteTo(CZuzStream& stream, uint32_t tag) const;
  // Compares the candidate (an object when index < 0, else entry `index`
  // of the index node `candidate`): answers the match code and sets the
  // order code.
  virtual int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) = 0;
  virtual void ExtraHook(int32_t, int32_t) {}

  // ---- flags ------------------------------------------------------------------
  uint32_t GetFlags() const { return m_flags; }
  bool IsEmpty() const { return (m_flags & kEmpty) != 0; }
  virtual void SetEmpty(bool empty);
  bool IsCaseSensitive() const { return (m_flags & kCaseSensitive) != 0; }
  virtual void SetCaseSensitive(bool sensitive);
  bool GetFlag2() const { return (m_flags & kFlag2) != 0; }
  virtual void SetFlag2(bool flag);
  // Clearing takes one extra reference, so that no holder deletes the key.
  void SetRefCounted(bool refCounted);
  bool IsRefCounted() const { return (m_flags & kRefCounted) != 0; }
  // All ones when the key owns its string, else 0.
  uint32_t OwnsValue() const { return (m_flags & kOwnsValue) ? 0xFFFFFFFF : 0; }
  bool AllowsReorder() const { return (m_flags & kAllowsReorder) != 0; }
  void SetAllowsReorder(bool allows);
  // -1 when bit 7 (cannot position) is set, else 0.
  static int32_t GetFlag7(const CZuzKeyBase& key) { return (key.m_flags & kFlag7) ? -1 : 0; }
  // A stored key carries no body: it is empty or its relation set is 7.
  bool IsStoredEmpty() const { return IsEmpty() || m_relation == kZuzRelationAny; }

  uint32_t GetTag() const { return m_tag; }
  uint32_t GetRelation() const { return m_relation; }
  virtual void SetRelation(uint32_t relation);
  // The match code of a raw comparison under the relation set.
  int32_t MatchRelation(int32_t raw) const {
    if (uint32_t(raw) & m_relation) return kZuzOrderEqual;
    if (m_relation & kZuzRelationEqual) return raw;
    if (m_relation & kZuzRelationBelow) return kZuzOrderBefore;
    return kZuzOrderAfter;
  }

  // The link composite keys chain their sub-keys through.
  CZuzKeyBase* GetNext() const { return m_next.Get(); }
  void SetNext(CZuzKeyBase* key) { m_next = key; }

  // ---- making keys ---------------------------------------------------------------
  // A key of the class with the tag and relation; with a value, answers
  // SetValue (type from the class ID's second byte), else false. False
  // and null when the class is not registered.
  static bool MakeKey(TZuzSwizzler<CZuzKeyBase>& out, uint32_t keyClassID, uint32_t tag, const void* value,
                      uint32_t relation = kZuzRelationEqual);
  static bool MakeKeyForType(TZuzSwizzler<CZuzKeyBase>& out, uint8_t type, uint32_t tag, const void* value,
                             uint32_t relation = kZuzRelationEqual);
  // A typed key for the member (its type from the tag when bit 23 of the
  // tag is set, else from the class's member table), then the value set
  // from `valueType`; false when no key was made or no value was taken.
  static bool MakeKeyForMember(TZuzSwizzler<CZuzKeyBase>& out, CZuzDatabaseBase* database, uint32_t classID,
                               uint32_t tag, uint8_t valueType, const void* value,
                               uint32_t relation = kZuzRelationEqual);

  // Drops a chain of keys linked through `next`, unlinking each from its
  // successor before letting go of it, so that long chains never nest
  // destructions.
  static void ReleaseChain(TZuzSwizzler<CZuzKeyBase>& head);

 protected:
  void SetFlag(uint32_t bit, bool set) { m_flags = set ? m_flags | bit : m_flags & ~bit; }
  void ClearHash() { m_hash = 0; }

  uint32_t m_flags;
  uint32_t m_tag;
  uint32_t m_relation = kZuzRelationEqual;
  uint32_t m_hash = 0;
  TZuzSwizzler<CZuzKeyBase> m_next;
};

// The automation-enabled key base every concrete key derives from.
class CZuzKeyATL : public CZuzKeyBase {
 public:
  using CZuzKeyBase::CZuzKeyBase;
};

// Base of the keys on one member value: stored with the Boolean 'ma'.
class CZuzTypeKey : public CZuzKeyATL {
 public:
  static constexpr uint32_t kClassID = kZuzTypeKeyClassID;
  // The bytes the stored header of a typed key is counted with.
  static constexpr uint32_t kTypeStoredSize = kBaseStoredSize + 3;

  // Flag bits 5 and 6 cleared.
  explicit CZuzTypeKey(uint32_t tag);
  CZuzTypeKey(const CZuzTypeKey& other) = default;

  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  // Tag and relation, then the Boolean 'ma' into the empty flag.
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
};

// One key class to register: the key classes share the root member table
// and have no creation hook.
struct SZuzKeyClass {
  uint32_t classID;
  uint32_t parentID;
  const char* name;
  void (*factory)(CZuzSwizzlerBase& result);
};
// Registers each class not yet registered, keeping it in its holder.
void ZuzRegisterKeyClasses(const SZuzKeyClass* classes, CZuzMetaClassHolder* holders, size_t count);
// Unregisters them, the last first.
void ZuzUnregisterKeyClasses(CZuzMetaClassHolder* holders, size_t count);

// The value of a candidate for a key: the member of an object (index < 0)
// or of entry `index` of an index node.
bool ZuzGetCandidateValue(CZuzPersistBase* candidate, int32_t index, uint32_t tag, uint8_t type, void* out);
// The object of a candidate: the object itself (not held: a candidate may be
// an object nobody holds), or the object of an entry, which `holder` holds.
CZuzPersistBase* ZuzGetCandidateObject(CZuzPersistBase* candidate, int32_t index,
                                       TZuzSwizzler<CZuzPersistBase>& holder);
