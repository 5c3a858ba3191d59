// Keys that combine or adapt other keys, or select by identity or class.
//
//   CZuzAndKeyATL      0x8200216E "CZuzAndKey"     all sub-keys match; the
//                      first `orderingCount` sub-keys (0 counts as 1) give
//                      the order code
//   CZuzOrKeyATL       0x82002F72 "CZuzOrKey"      one sub-key matches; the
//                      first sub-key gives the order code
//   CZuzRangeKey       0x82003261 "CZuzRangeKey"   an AND key of a lower bound
//                      (relation 6) and an upper bound (relation 3): both
//                      ends inclusive
//   CZuzReverseKeyATL  0x82003276 "CZuzReverseKey" wraps a key and swaps the
//                      codes 1 and 4, so searches run from the other end
//   CZuzObjectKey      0x82002F62 "CZuzObjectKey"  one particular object
//   CZuzClassKey       0x825A236C "CZuzClassKey"   objects of one class (and
//                      its subclasses when deep); never steers a search
//
// Sub-keys form a chain through their own `next` links; the composite key
// holds one reference on each and releases the chain without nesting.
//
// Stored forms (Longs big-endian):
//   AND, OR, range  class ID, 2, class ID; a counted block of the sub-keys'
//                   stored forms (16-bit count, then each key); Boolean 'op'
//                   (may reorder)
//   reverse         class ID, 2, class ID; a counted block holding the inner
//                   key's stored form
//   object          an empty key of the class (the header with the empty
//                   Boolean set): an object cannot be stored, and the header
//                   keeps a record that holds such a key readable
//   class           the key header, then (unless stored as empty) the Long
//                   class ID and the Boolean deep flag
#pragma once

#include "ZuzKey.h"
#include "ZuzPersist.h"

#include <cstddef>
#include <cstdint>

class CZuzComplexKeyBase : public CZuzKeyATL {
 public:
  // No sub-keys; may reorder.
  explicit CZuzComplexKeyBase(uint32_t tag);
  // Clones every sub-key of the source, in order.
  CZuzComplexKeyBase(const CZuzComplexKeyBase& other);
  ~CZuzComplexKeyBase() override;

  // Inserts before the sub-key at the position; -1 or a position at or
  // beyond the end appends. A null key, or the composite itself, is not
  // inserted.
  void InsertSubKey(CZuzKeyBase* key, int32_t position = -1);
  CZuzKeyBase* GetSubKeyAt(int32_t position) const;
  // The first sub-key whose tag equals the tag, or null.
  CZuzKeyBase* FindSubKey(uint32_t tag) const;
  void RemoveSubKeyAt(int32_t position);
  void RemoveSubKey(uint32_t tag);
  void RemoveAllSubKeys();
  void SwapSubKeysAt(int32_t i, int32_t j);
  int32_t GetSubKeyCount() const { return m_count; }
  CZuzKeyBase* GetFirstSubKey() const { return m_first.Get(); }

  CZuzKeyBase* GetPrimaryKey() override;
  void* GetValueBuffer(uint8_t) override { return nullptr; }
  // 13 + 6 + the sub-keys' sizes.
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;

 protected:
  // The tag the sub-key block is opened under.
  virtual uint32_t GetTermsTag(uint32_t tag) const;

 private:
  // Unlinks and answers (holding it) the sub-key at the position.
  TZuzSwizzler<CZuzKeyBase> Unlink(int32_t position);

  int32_t m_count = 0;
  TZuzSwizzler<CZuzKeyBase> m_first;
  // The last sub-key (not counted: the chain holds it).
  CZuzKeyBase* m_last = nullptr;
};

class CZuzComplexKeyATL : public CZuzComplexKeyBase {
 public:
  using CZuzComplexKeyBase::CZuzComplexKeyBase;
};

class CZuzAndKeyBase : public CZuzComplexKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x8200216E;

  CZuzAndKeyBase() : CZuzComplexKeyATL(kClassID) {}
  CZuzAndKeyBase(const CZuzAndKeyBase& other) = default;

  void SetOrderCount(int16_t count) { m_orderingCount = count; }
  int16_t GetOrderCount() const { return m_orderingCount; }

  // Each sub-key's tags in order, until the list holds four.
  void AddTagsTo(CZuzTagList& tags) const override;
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

 private:
  int16_t m_orderingCount = 0;
};

class CZuzAndKeyATL : public CZuzAndKeyBase {
 public:
  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzAndKeyATL(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzAndKeyATL(); }

  // From a block pool: an index makes one for every object it enters.
  static void* operator new(size_t size);
  static void operator delete(void* block);
};

class CZuzOrKeyBase : public CZuzComplexKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x82002F72;

  CZuzOrKeyBase() : CZuzComplexKeyATL(kClassID) {}
  CZuzOrKeyBase(const CZuzOrKeyBase& other) = default;

  void AddTagsTo(CZuzTagList&) const override {}
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;
};

class CZuzOrKeyATL : public CZuzOrKeyBase {
 public:
  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzOrKeyATL(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzOrKeyATL(); }
};

class CZuzRangeKey : public CZuzAndKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x82003261;

  // The lower bound (given relation 6) first, the upper (relation 3)
  // second; either may be null.
  CZuzRangeKey(CZuzKeyBase* lower = nullptr, CZuzKeyBase* upper = nullptr);
  CZuzRangeKey(const CZuzRangeKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzRangeKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzRangeKey(); }

 protected:
  uint32_t GetTermsTag(uint32_t tag) const override { return tag; }
};

class CZuzReverseKeyBase : public CZuzKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x82003276;

  explicit CZuzReverseKeyBase(CZuzKeyBase* inner = nullptr);
  // The inner key is cloned.
  CZuzReverseKeyBase(const CZuzReverseKeyBase& other);

  CZuzKeyBase* GetInnerKey() const { return m_inner.Get(); }
  // Takes the inner key's flag bits 0-2, relation set and tag.
  void SetInnerKey(CZuzKeyBase* key);

  // The setters act on the reverse key and its inner key alike.
  void SetTag(uint32_t tag) override;
  void SetEmpty(bool empty) override;
  void SetCaseSensitive(bool sensitive) override;
  void SetFlag2(bool flag) override;
  void SetRelation(uint32_t relation) override;

  bool IsReverse() const override { return true; }
  void* GetValueBuffer(uint8_t type) override;
  // 13 + 6 + the inner key's size.
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  // The inner key's codes with 1 and 4 swapped.
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

 private:
  TZuzSwizzler<CZuzKeyBase> m_inner;
};

class CZuzReverseKeyATL : public CZuzReverseKeyBase {
 public:
  using CZuzReverseKeyBase::CZuzReverseKeyBase;
  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzReverseKeyATL(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzReverseKeyATL(); }
};

class CZuzObjectKey : public CZuzKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x82002F62;

  explicit CZuzObjectKey(CZuzPersistBase* object = nullptr);
  CZuzObjectKey(const CZuzObjectKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzObjectKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzObjectKey(); }
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  // 2 for the key's object (or when empty); otherwise 1 or 4 by address.
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  CZuzPersistBase* GetObject() const { return m_object.Get(); }
  void SetObject(CZuzPersistBase* object) { m_object = object; }

 private:
  TZuzSwizzler<CZuzPersistBase> m_object;
};

class CZuzClassKey : public CZuzKeyATL {
 public:
  static constexpr uint32_t kClassID = 0x825A236C;

  explicit CZuzClassKey(uint32_t classID = 0, bool deep = false);
  CZuzClassKey(const CZuzClassKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzClassKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzClassKey(); }
  // The class ID from a Long (converted from other types).
  bool SetValue(uint8_t type, const void* value) override;
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  // 2 for the class (or a subclass when deep), else 0; the relation set is
  // not applied.
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  uint32_t GetTargetClass() const { return m_classID; }
  void SetTargetClass(uint32_t classID) { m_classID = classID; }
  bool IsDeep() const { return m_deep != 0; }
  void SetDeep(bool deep) { m_deep = deep; }

 private:
  uint32_t m_classID;
  int32_t m_deep;
};

// Registers the composite, range, reverse, object and class key classes.
void ZuzRegisterComplexKeys();
void ZuzUnregisterComplexKeys();
