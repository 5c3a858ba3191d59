// The attributes of one object, kept in a set value of that object (the set
// part of a dynamic object): finding, adding and removing attributes by
// tag, and values by tag through them, with the upkeep of the object's
// indexes.
//
// Index upkeep: a tag counts as indexed when the object is stored and an
// index of its class sorts by the tag (CZuzDatabaseBase::HasIndexOnTag).
// Then adding or removing the attribute of the tag, and setting its value,
// takes the object out of the indexes that sort by the tag, makes the change
// and enters the object again, so that its entries hold the new value (an
// object without the attribute has no value to enter). The object stays in
// every other index: their entries do not depend on the tag. For a tag
// that is not indexed the change is made directly.
#pragma once

#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzAttributeBase;
class CZuzPersistBase;
class CZuzSetValue;

// While it lives, a stored object is out of the indexes of its class that
// sort by the tag; its end (also when an error passes) enters the object
// again. Nothing for an object that is not stored or a tag no index sorts
// by. The null tag takes the object out of every index of its class (its
// class ID may change meanwhile: it enters the indexes of the class it
// holds at the end).
class CZuzIndexUpkeep {
 public:
  CZuzIndexUpkeep(CZuzPersistBase& object, uint32_t tag);
  ~CZuzIndexUpkeep() noexcept(false);
  CZuzIndexUpkeep(const CZuzIndexUpkeep&) = delete;
  CZuzIndexUpkeep& operator=(const CZuzIndexUpkeep&) = delete;

  // Whether the tag is indexed for the object.
  static bool IsIndexed(CZuzPersistBase& object, uint32_t tag);

 private:
  CZuzPersistBase& m_object;
  uint32_t m_tag;
  bool m_active = false;
  int m_uncaught;
};

class CZuzAttributeSet {
 public:
  // `set` is a field of `owner` whose elements are attributes.
  CZuzAttributeSet(CZuzPersistBase& owner, CZuzSetValue& set) : m_owner(owner), m_set(set) {}

  // The attribute whose object ID is the tag (looked up by an ID key, the
  // root attribute class current); null when there is none.
  void Find(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out) const;
  // The attribute at the position, walking the set from its start; null
  // past the end.
  void GetAt(int32_t position, TZuzSwizzler<CZuzAttributeBase>& out) const;
  int32_t GetCount() const;
  // The attribute joins the set (refused, false, when the set holds one of
  // the same tag already).
  bool Add(CZuzAttributeBase& attribute);
  // Removes the attribute of the tag; false when there is none.
  bool Remove(uint32_t tag);

  // The value of the tag's attribute, converted to the type; false when
  // there is no such attribute or the conversion is refused.
  bool GetValue(uint32_t tag, uint8_t type, void* out) const;
  // Sets the value of the tag's attribute from a value of the type, under
  // a write guard of the owner; false (nothing changed) when there is no
  // such attribute or the conversion is refused.
  bool SetValue(uint32_t tag, uint8_t type, const void* value);
  bool SetValueIfChanged(uint32_t tag, uint8_t type, const void* value);

 private:
  bool Set(uint32_t tag, uint8_t type, const void* value, bool onlyIfChanged);

  CZuzPersistBase& m_owner;
  CZuzSetValue& m_set;
};
