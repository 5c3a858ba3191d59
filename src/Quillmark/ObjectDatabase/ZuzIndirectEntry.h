// Index entries that stand for stored objects, by object ID.
//
// CZuzIndirectEntry  the common beginning of every such entry: the object
//                    ID (the entry's key word, member "ID", 0x5AC10000).
// EZuzEntryIndirect  the ID alone (object-ID lists, subclass lists).
// EZuzEntrySwizzled  the ID and, while the object is in memory, a counted
//                    pointer to it that is never stored.
// EZuzIDIndexEntry   the ID, the loaded object and the file mark of its
//                    record (the object-ID index, whose entries own their
//                    objects).
// EZuzIDTypeEntry    the same and the object's class ID (the object-ID type
//                    index, whose objects are of many classes).
//
// The leaves decide when to call the operations; the engine-wide current
// database and current class (ZuzFocus.h) say where an entry's object is
// looked up: in the current database when one is set, else in the leaf's,
// among the objects of the current class and its subclasses.
#pragma once

#include "ZuzCollection.h"
#include "ZuzFocus.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzFormat;
class CZuzMember;
class CZuzObjectGuard;
class CZuzRecordMember;
class CZuzStream;

struct CZuzIndirectEntry : CZuzNodeEntry {
  int32_t GetID() const { return key; }
  void SetID(int32_t id) { key = id; }
  // For the ID tag the object ID (ULong and Long as they are, other types
  // converted); false for any other tag.
  bool GetValue(uint32_t tag, uint8_t type, void* out) const;
  // The ID becomes the object's.
  void SetObjectID(const CZuzPersistBase* object) { key = object->GetObjectID(); }
  // The object with the entry's ID, in the current database or the
  // leaf's, of the current class or a subclass; null when there is none.
  void FindObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf) const;

  // The entry record of a leaf class: "ID" in front of the given members.
  static CZuzRecordMember* InitClass(CZuzMember* members);

  // Drops the counted pointer's object when it is neither busy nor changed
  // and at most two references hold it (the entry's and the caller's);
  // true when dropped.
  static bool CanDrop(TZuzSwizzler<CZuzPersistBase>& pointer);
};

struct EZuzEntryIndirect : CZuzIndirectEntry {};

struct EZuzEntrySwizzled : CZuzIndirectEntry {
  TZuzSwizzler<CZuzPersistBase> pointer;

  // The held object while it still has its parent; otherwise (dropping
  // one that lost it) the object looked up by ID, which the entry then
  // holds. The guard, when given, is attached to the answer.
  void GetObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf, CZuzObjectGuard* guard);

  static CZuzRecordMember* InitClass();
};

struct EZuzIDIndexEntry : CZuzIndirectEntry {
  TZuzSwizzler<CZuzPersistBase> pointer;
  uint32_t mark = 0;

  // ID, object and mark become the object's.
  void SetObject(CZuzPersistBase* object);
  // The object: the held one (with a guard), else by the mark: read from
  // the file as an object of the current class with the leaf as parent;
  // without a mark, looked up in a current database other than the
  // leaf's ('notf' when it has none), and nothing without such a
  // database. The entry then holds it.
  void LoadObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf, CZuzObjectGuard* guard);
  // Drops the object (which forgets its parent when the entry has a
  // mark); true.
  bool Release();
  // With `deep`, stores the held object (with `load` the loaded one) when
  // the entry has a mark; a moved object's mark is recorded and the leaf
  // marked changed. True when it moved.
  bool StoreObject(CZuzCollection* leaf, CZuzStream& stream, bool load, bool move, bool deep);
  // A held object without a mark joins the database (the leaf stays its
  // parent); the entry takes its mark.
  void AddObject(CZuzCollection* leaf, CZuzDatabaseBase& database);
  // An entry with a mark: the object leaves the database; the mark is 0.
  void RemoveObject(CZuzCollection* leaf, CZuzDatabaseBase& database);
  // An entry with a mark: the object follows the format change; a new
  // mark is recorded (true).
  bool Relocate(CZuzCollection* leaf, const CZuzFormat* from, const CZuzFormat* to);
  // Memory reclaim: an object without a mark lets go (the ID refreshed);
  // one with a mark is offered to the purge. True when the entry holds no
  // object afterwards.
  bool Purge(bool& continueFlag);

  static CZuzRecordMember* InitClass();

  // Set for the time an entry's object is worked on (nothing here).
  struct Focus {
    explicit Focus(const EZuzIDIndexEntry&) {}
  };
  // Copies what an entry holds beyond ID, object and mark (nothing here).
  void CopyExtra(const EZuzIDIndexEntry&) {}
};

struct EZuzIDTypeEntry : EZuzIDIndexEntry {
  int32_t classID = 0;

  // ID, object, mark and class become the object's.
  void SetObject(CZuzPersistBase* object);
  // The ID and the class ID (0x5AC20000; ULong and Long as they are,
  // other types converted from Long); false for other tags.
  bool GetValue(uint32_t tag, uint8_t type, void* out) const;

  // The stored entry: "Mark", "Class ID", "ID" (by format), "Pointer".
  static CZuzRecordMember* InitClass();

  // The entry's class is the engine's current class while its object is
  // worked on, so that a load makes an object of that class.
  struct Focus {
    explicit Focus(const EZuzIDTypeEntry& entry);

    CZuzClassFocus focus;
  };
  void CopyExtra(const EZuzIDTypeEntry& other) { classID = other.classID; }
};
