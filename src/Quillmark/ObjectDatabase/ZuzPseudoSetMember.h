// The computed set member (kind 0xEEC1, type "pZuzPseudoSetType"): a set
// without a field. Its elements are the objects of an element class whose
// link member (`linkTag`, a member of the element class) refers to the
// owner; adding an element sets that link, removing one clears it, and the
// elements are found by selecting through the owner's database.
//
// Made by the member factory from (tag, label) with link tag and key tag
// the null tag, element class 0x80000000 (the owner's own class when
// iterating) and deep; SetRelation (link tag, element class, deep) sets them
// up. The key tag (the member's related tag) is the tag a single-object
// look-up compares with the owner's `linkTag` value. The member stores
// nothing and has no value of its own.
//
// Operations on an owner object:
//   NewIterator     the elements: a select of the element class (or a copy
//                   of the caller's select, whose key is combined with the
//                   link key in an AND key, link key first); the link key is
//                   the link member's own key on `linkTag` holding the
//                   owner's value of the link member's value tag (the
//                   owner's object ID when that is the null tag)
//   GetObjectCount  the number of objects NewIterator walks
//   GetObject       the first object of the element class whose `keyTag`
//                   member equals the owner's `linkTag` value
//   AddValue        links the element to the owner, taking it out of the
//                   set of the object it was linked to first
//   RemoveValue     unlinks one element; without one, removes every element
//                   from the database
// Following the owner: adding it adds every element not yet stored;
// removing it removes every element (when the member has a link tag).
#pragma once

#include "ZuzMember.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzPersistBase;
class CZuzSelect;

class CZuzPseudoSetMember : public CZuzMember {
 public:
  CZuzPseudoSetMember(uint32_t tag, const char* label);

  using CZuzMember::GetAddress;
  uint16_t GetKind() const override { return kZuzPseudoSetDataType; }
  // Answers true and writes nothing.
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return nullptr; }
  uint32_t GetSize(const void*, const CZuzFormat*) const override { return 0; }
  bool GetValue(const void*, uint8_t, void*) const override { return false; }
  void* GetAddress(void*, uint8_t) const override { return nullptr; }
  bool SetValue(void*, uint8_t, const void*) const override { return false; }
  void Read(void*, CZuzStream&, void*) const override {}
  void Write(const void*, CZuzStream&) const override {}
  void CopyValue(void*, CZuzRelatedObject*, const void*) const override {}
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;

  uint32_t GetKeyTag() const { return GetRelatedTag(); }
  void SetKeyTag(uint32_t tag) { SetRelatedTag(tag); }
  // The member's delete-elements word: removing every element removes
  // them with their parts.
  bool GetDeleteElements() const { return m_deleteElements; }
  void SetDeleteElements(bool remove) { m_deleteElements = remove; }

  // ---- the set of one owner ---------------------------------------------------------------
  void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzPersistBase& owner, const CZuzSelect* select,
                   bool forward, int32_t context) const;
  int32_t GetObjectCount(CZuzPersistBase& owner) const;
  void GetObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzPersistBase& owner) const;
  bool AddValue(CZuzPersistBase& owner, CZuzPersistBase& element) const;
  // Without an element every element leaves the database; true.
  bool RemoveValue(CZuzPersistBase& owner, CZuzPersistBase* element) const;

  // Makes CZuzMember::Create build the kind.
  static void RegisterKind();

 private:
  uint32_t ElementClass(CZuzPersistBase& owner) const;
  // The link key for the owner; none when the link member makes none.
  void MakeLinkKey(TZuzSwizzler<CZuzKeyBase>& key, CZuzPersistBase& owner, uint32_t elementClass) const;

  bool m_deleteElements = false;
};
