// TZuzIDSwizzler: an object reference, the field through which a persistent
// object names another one. Three words: the loaded target (a counted
// pointer, null while not loaded), the target's object ID as last known, and
// the owner (the persistent object whose field this is, not counted).
//
// The current ID is the loaded target's ID, else the stored ID; a reference
// is set when either names something. It is stored as the current ID (4
// bytes, 0 for none), loaded on first use by ID from the owner's database
// (objects of subclasses of the field's class count; in a file older than
// format 0x600 a target not found is looked for again under the class's old
// ID), and can be dropped back to the bare ID (Unswizzle) so that its target
// may leave memory. Assigning an object that has no place yet to a field of a
// stored owner adds the object to the owner's database.
//
// References and their resolution run on the engine's thread.
#pragma once

#include "ZuzSwizzler.h"
#include "ZuzPersist.h"

#include <cstdint>

class CZuzDatabaseBase;
class CZuzIDKey;
class CZuzMember;
class CZuzPersistBase;
class CZuzStream;

class CZuzIDSwizzlerBase {
 public:
  CZuzIDSwizzlerBase() = default;
  // That object, ID 0, no owner.
  CZuzIDSwizzlerBase(CZuzPersistBase* object);
  // The other's target (loaded first when it can be; otherwise its ID),
  // no owner.
  CZuzIDSwizzlerBase(const CZuzIDSwizzlerBase& other);
  // Copies all three words.
  CZuzIDSwizzlerBase& operator=(const CZuzIDSwizzlerBase& other);
  ~CZuzIDSwizzlerBase();

  // Points the reference at the object (null clears it).
  void Assign(uint32_t classID, CZuzPersistBase* object);
  // Points the reference at the object with the ID.
  void AssignID(uint32_t classID, int32_t id);
  // Loads the target.
  void Resolve(uint32_t classID);
  // The target, loaded with the class of the field's member descriptor
  // when it is not loaded yet; null when it cannot be found.
  CZuzPersistBase* GetTarget();
  // The loaded target without loading it.
  CZuzPersistBase* GetLoadedObject() const { return m_object.Get(); }
  // The owner's member descriptor of this field, or null.
  CZuzMember* GetMember() const;
  int32_t GetCurrentID() const;
  bool IsSet() const;
  bool Equals(const CZuzIDSwizzlerBase& other) const;
  bool RefersToID(const CZuzPersistBase* object) const;
  // Drops the loaded target, keeping its ID (the owner is marked changed
  // when the ID had changed). A target that has no ID yet cannot be named
  // by ID: it stays loaded and the answer is false.
  bool Unswizzle();
  // A new object-ID key for the current ID; null for ID 0.
  CZuzIDKey* NewKey() const;
  void AttachToOwner(CZuzDatabaseBase* database, CZuzPersistBase* owner);
  void DetachFromOwner(CZuzDatabaseBase* database);
  void ReadFrom(CZuzStream& stream, uint32_t tag, CZuzPersistBase* owner);
  void WriteTo(CZuzStream& stream, uint32_t tag);

  int32_t GetObjectID() const { return m_objectID; }
  CZuzPersistBase* GetOwner() const { return m_owner; }
  void SetOwner(CZuzPersistBase* owner) { m_owner = owner; }
  // No target, ID 0 (the owner stays).
  void Empty();
  // Names the ID without loading, dropping a loaded target of another ID.
  void SetObjectID(int32_t id);

 private:
  // The class the field's member descriptor names, or the root class.
  uint32_t FieldClassID() const;

  TZuzSwizzler<CZuzPersistBase> m_object;
  int32_t m_objectID = 0;
  CZuzPersistBase* m_owner = nullptr;
};

template <typename T>
class TZuzIDSwizzler : public CZuzIDSwizzlerBase {
 public:
  using CZuzIDSwizzlerBase::CZuzIDSwizzlerBase;
  TZuzIDSwizzler& operator=(const CZuzIDSwizzlerBase& other) {
    CZuzIDSwizzlerBase::operator=(other);
    return *this;
  }

  T* Get() { return static_cast<T*>(GetTarget()); }
  T* GetLoaded() { return static_cast<T*>(GetTarget()); }
  T* operator->() { return Get(); }
  // The target, loaded when it is not yet, held by a counted pointer (null
  // when it cannot be found).
  void GetCounted(TZuzSwizzler<T>& out) { out = Get(); }
};
