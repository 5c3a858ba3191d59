// The faces of stored objects and of databases that the relation operations
// of member descriptors use (ZuzMember.h: LookUp, GetRelated, Relate,
// SelectMatching ...). The persistent base object implements
// CZuzRelatedObject, the database CZuzRelatedDatabase; a related object is
// handed back through a CZuzRelatedHolder.
//
// A member treats its value as a search key: the key class registered for
// the member's data type (class ID 0x82000000 | type << 16) makes a key
// holding the value, with the member's tag; the database looks objects up
// by it. The member fills an SZuzRelationQuery and the database makes the
// key and runs the search.
#pragma once

#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzFormat;
// An iterator over objects a database selected (ZuzIterator.h); it is held
// by a counted pointer.
class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzRecordMember;
class CZuzRelatedDatabase;

// A stored object as the relation operations see it.
class CZuzRelatedObject {
 public:
  virtual ~CZuzRelatedObject();

  // The database the object belongs to, or null.
  virtual CZuzRelatedDatabase* GetDatabase() = 0;
  // Whether the object has a place in the database file.
  virtual bool IsStored() = 0;
  // The member table of the object's class.
  virtual CZuzRecordMember* GetMembers() = 0;
  // Values by member tag, converted from or to the type; false when the
  // class has no member with the tag or the conversion is refused.
  virtual bool GetValue(uint32_t tag, uint8_t type, void* out) = 0;
  virtual bool SetValue(uint32_t tag, uint8_t type, const void* value) = 0;
  // Like SetValue; answers whether the field changed.
  virtual bool SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) = 0;
  // Makes the member with the tag refer to the object.
  virtual bool SetObject(uint32_t tag, CZuzRelatedObject* object) = 0;
  // Marks the object changed in the database (its own when null).
  virtual void MarkChanged(CZuzRelatedDatabase* database) = 0;
  // Takes one reference on an object that lives by reference counting (a
  // persistent object that something holds already) and answers whether
  // it did; DropReference gives such a reference back.
  virtual bool HoldReference() { return false; }
  virtual void DropReference() {}
};

// Holds one related object (or none).
class CZuzRelatedHolder {
 public:
  virtual ~CZuzRelatedHolder();
  virtual CZuzRelatedObject* Get() const = 0;
  virtual void Set(CZuzRelatedObject* object) = 0;
  void Clear() { Set(nullptr); }
  bool IsNull() const { return Get() == nullptr; }
};

// A holder for the span of one operation; it holds a reference on the
// object, so that an object found by a look-up stays alive while the
// operation works with it.
class CZuzRelatedPointer final : public CZuzRelatedHolder {
 public:
  explicit CZuzRelatedPointer(CZuzRelatedObject* object = nullptr)
      : m_object(object), m_held(object && object->HoldReference()) {}
  ~CZuzRelatedPointer() override { Set(nullptr); }
  CZuzRelatedPointer(const CZuzRelatedPointer&) = delete;
  CZuzRelatedPointer& operator=(const CZuzRelatedPointer&) = delete;

  CZuzRelatedObject* Get() const override { return m_object; }
  void Set(CZuzRelatedObject* object) override {
    const bool held = object && object->HoldReference();
    CZuzRelatedObject* old = m_object;
    const bool oldHeld = m_held;
    m_object = object;
    m_held = held;
    if (old && oldHeld) old->DropReference();
  }

 private:
  CZuzRelatedObject* m_object;
  bool m_held;
};

// A search by one member's value.
struct SZuzRelationQuery {
  // The key class that makes the key: 0x82000000 | type << 16.
  uint32_t keyClassID = 0;
  // The member tag the key is set to.
  uint32_t tag = 0;
  // The value, in the member's data type.
  uint8_t type = 0;
  const void* value = nullptr;
  // The objects looked for: of this class, and of its derived classes when
  // deeply is set.
  uint32_t classID = 0x80000000;
  bool deeply = true;
  // A further key every object found must match too, or null.
  const CZuzKeyBase* extraKey = nullptr;
};

// A database as the relation operations see it.
class CZuzRelatedDatabase {
 public:
  virtual ~CZuzRelatedDatabase();

  // The format the database writes its records in.
  virtual CZuzFormat* GetWriteFormat() = 0;
  // Puts into result the first object the query finds (result cleared when
  // none). Answers false, with result cleared, when no key class is
  // registered under the query's key class ID.
  virtual bool FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) = 0;
  // All objects the query finds, passing a and b on to the database's
  // select operation; null when no key class is registered.
  virtual void SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query,
                             int32_t a, int32_t b) = 0;
  // Removes the object from the database.
  virtual void RemoveObject(CZuzRelatedObject& object) = 0;
};
