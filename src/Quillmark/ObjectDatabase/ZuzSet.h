// Persistent sets and set fields.
//
// CZuzSetMember (kind 0xEEC0): the descriptor of a field that holds a set
// value (ZuzSetValue.h). It keeps a prototype set value (no owner, any
// persistent object, keyed by object ID, owning its elements); SetRelation
// (link tag, class, deep) makes the prototype's element class the class and
// its order the link tag. The field follows its owner: stored with it (the
// tree's nodes at commit), added to and removed from its database, purged
// and reverted with it; its value is the field's address whatever the type
// asked; setting one copies another set value. A new object's field gets
// its owner and the member's tag, and the member's element class when the
// member names one other than the root class.
//
// CZuzSet (0x8800000A, "CZuzSet"): a persistent object whose one member is
// a set field "Set" (0xEEC00000); the database uses one as a work list.
// CZuzSetAttributeATL (0x84EE0000, "CZuzSetAttributeATL"): the attribute
// (ZuzAttribute.h) whose value ("Value", 0xF0C07675) is a set: any
// persistent object, keyed by object ID, owning its elements, unless made
// for an element class, an index class and an order.
//
// ZuzRegisterSetClasses registers both classes and the member kinds 0xEEC0
// and 0xEEC1 (ZuzPseudoSetMember.h) (the
// engine's registration calls it); ZuzUnregisterSetClasses removes them.
#pragma once

#include "ZuzAttribute.h"
#include "ZuzMember.h"
#include "ZuzPersist.h"
#include "ZuzSetValue.h"

#include <cstdint>

class CZuzSetMember : public CZuzComplexMember {
 public:
  CZuzSetMember(int32_t offset, uint32_t tag, const char* label);

  using CZuzMember::GetAddress;
  uint16_t GetKind() const override { return kZuzSetDataType; }
  // For type 0xEE `out` holds a pointer to a set value, which becomes a
  // copy of the prototype.
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_prototype; }
  void SetRelation(uint32_t linkTag, uint32_t classID, bool deeply) override;
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // The field's address, whatever the type.
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  void* GetAddress(void* object, uint8_t type) const override;
  // `value` holds a pointer to a set value, which the field copies.
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  // Stores the field's tree.
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;
  // Re-indexing the owner suspends the field (its tree and elements stay
  // in the database while the owner leaves and re-enters the indexes) and
  // then gives the field its earlier state back.
  void Prepare(void* object) const override;
  void Release(void* object) const override;

  CZuzSetValue& GetPrototype() { return m_prototype; }

 private:
  CZuzSetValue& Field(void* object) const {
    return *static_cast<CZuzSetValue*>(CZuzMember::GetAddress(object));
  }

  // One saved state per descriptor, for the span of one re-indexing.
  mutable bool m_savedSuspended = false;
  mutable CZuzSetValue m_prototype;
};

class CZuzSet : public CZuzPersistATL {
 public:
  static constexpr uint32_t kClassID = 0x8800000A;

  // Any persistent object, keyed by object ID, owning its elements.
  CZuzSet();
  CZuzSet(uint32_t elementClass, uint32_t indexClass, const CZuzTagList* order);
  CZuzSet(uint32_t elementClass, uint32_t indexClass, uint32_t orderTag);

  uint32_t GetClassID() const override { return kClassID; }
  int32_t SelectHook(uint32_t) override { return 0; }

  bool Add(CZuzPersistBase* object) { return set.Add(object); }
  void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzKeyBase* key, bool forward, int32_t context) {
    set.NewIterator(out, key, forward, context);
  }

  // An iterator over the elements of the member with the tag: the set
  // field's own iterator, or a pseudo-set's over a select of the member's
  // class (deep; WithKey: the member's deep flag and the key); none for
  // any other member.
  void NewMemberIterator(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag, bool forward,
                         int32_t context);
  void NewMemberIteratorWithKey(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag, CZuzKeyBase* key,
                                bool forward, int32_t context);

  CZuzSetValue set;

 private:
  void IterateMember(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag, CZuzKeyBase* key, bool byMember,
                     bool forward, int32_t context);
};

class CZuzSetAttributeBase : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x84EE0000;

  explicit CZuzSetAttributeBase(uint32_t tag = kZuzNullTag);
  // The set's element class and index class (unless 0) from the
  // arguments, and a copy of the order (count and all four slots) when
  // one is given.
  CZuzSetAttributeBase(uint32_t tag, uint32_t elementClass, uint32_t indexClass, const CZuzTagList* order);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzSetType; }

  CZuzSetValue value;
};

class CZuzSetAttributeATL : public CZuzSetAttributeBase {
 public:
  using CZuzSetAttributeBase::CZuzSetAttributeBase;
};

void ZuzRegisterSetClasses();
void ZuzUnregisterSetClasses();
