// Dynamic objects: the registration of their two classes and their stored
// record.
//
// A dynamic object is a persistent set (CZuzSet) of attribute objects
// (element class 0x84000000, index class 0x8100009C, ordered by object ID)
// that also records a class ID and a table of attribute names. Two classes
// create it:
//
//   "CZuzDynaObjectATL"  0x88000016  parent 0x8800000A ("CZuzSet"), old
//                                    number -22; its hook does nothing
//   "DZuzPrototype"      0x88000017  parent 0x88000016, old number -23;
//                                    no hook (the parent's applies)
//
// Both share one member table, built for 0x88000016 and named
// "CZuzDynaObjectATL", and one factory that makes a CZuzDynaObjectATL. The
// record, in stored order: the persistent base's members, "Set", "Class
// ID" (0x5AC20000, old class numbers translated below format 0x600),
// "Attribute Names" (0xE2C06E6D, only in files of format 0x600 and later),
// then the members of a class built on it.
//
// The class the object reports is its "Class ID" field (0x88000016 when
// made; a prototype holds 0x88000017, an object of a class defined at run
// time that class).
//
// The name table is a blob array (ZuzBlob.h) owned by the object, stored
// through "Blob Array" (0xD0C06162): the blob's mark and length, the growth
// step (4), the entry count and the slot count; its block holds the slots,
// 36 bytes each: the tag most significant byte first, then 32 name bytes,
// NUL-padded (a name of 32 bytes has no terminator). A full table grows by
// 4 slots; removal shrinks it by 8 once the entries and 8 more fit; at most
// 32767 entries (a name beyond them is not recorded).
//
// Per-tag operations reach the class's members first; a tag the class
// lacks reaches the attribute of that tag (its "Value", 0xF0C07675). Reading
// a value never looks at the prototype: class values are read and written
// through GetClassValue/SetClassValue, on the prototype's shared
// attributes only.
#pragma once

#include "ZuzBlob.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"

#include <cstdint>

class CZuzAttributeBase;
class CZuzDatabaseBase;
class CZuzString;

inline constexpr uint32_t kZuzPrototypeClassID = 0x88000017;
inline constexpr uint32_t kZuzAttributeNamesTag = 0xE2C06E6D;
inline constexpr uint32_t kZuzPrototypeNameTag = 0x9CC0706E;
inline constexpr uint32_t kZuzPrototypeParentTag = 0x5AC26473;

class CZuzDynaObjectATL;

// One slot of the name table as it lies in the blob: the tag most
// significant byte first, then the NUL-padded name.
struct EZuzAttributeNameEntry {
  uint8_t tag[4];
  char name[32];
};
static_assert(sizeof(EZuzAttributeNameEntry) == 36);

// A record member over an array of Entry held in a blob value of the
// object, stored through its "Blob Array" sub-member (tag 0xD0C06162).
template <typename Entry>
class TZuzBlobArrayMember : public CZuzRecordMember {
 public:
  static constexpr int32_t kEntrySize = int32_t(sizeof(Entry));
  static constexpr uint32_t kBlobArrayTag = 0xD0C06162;

  TZuzBlobArrayMember(int32_t offset, uint32_t tag, const char* label)
      : CZuzRecordMember(new CZuzBlobRecordMember(0, kBlobArrayTag, "Blob Array"), offset, tag, label) {}
};

// The "Attribute Names" member: the name table's blob array.
class CZuzAttributeNameTableMember : public TZuzBlobArrayMember<EZuzAttributeNameEntry> {
 public:
  explicit CZuzAttributeNameTableMember(int32_t offset);
};

class CZuzDynaObjectBase : public CZuzSet {
 public:
  static constexpr uint32_t kClassID = 0x88000016;
  static constexpr uint32_t kAttributeClassID = 0x84000000;
  static constexpr uint32_t kAttributeIndexClass = 0x8100009C;
  static constexpr int32_t kNameEntrySize = int32_t(sizeof(EZuzAttributeNameEntry));
  static constexpr int32_t kNameSize = int32_t(sizeof(EZuzAttributeNameEntry::name));
  static constexpr int32_t kMaxNames = 32767;

  // An empty set of attributes and an empty name table; the class
  // 0x88000016.
  CZuzDynaObjectBase();

  uint32_t GetClassID() const override { return uint32_t(m_classID); }
  // A stored object leaves its class (indexes and count) before the
  // change and joins the new class after it, keeping its object ID.
  void SetClassID(uint32_t classID);
  CZuzBlobArrayValue& GetNameTable() { return m_names; }

  // ---- attributes ----------------------------------------------------------------------------
  // The attribute whose object ID is the tag; null when there is none.
  void FindAttribute(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out);
  // The attribute joins the set (with the upkeep of the indexes that sort
  // by its tag) and a non-empty name is recorded for its tag; false when
  // the object holds an attribute of that tag already.
  bool AddAttribute(CZuzAttributeBase& attribute, const char* name);
  // The attribute of the tag and its name go; false when there is none.
  bool RemoveAttribute(uint32_t tag);
  void GetAttributeAt(int32_t position, TZuzSwizzler<CZuzAttributeBase>& out);
  int32_t GetAttributeCount();

  // ---- names -----------------------------------------------------------------------------------
  // The name of the tag: this object's table, then (unless this is a
  // prototype) its class's prototype's; false when neither has one.
  bool GetAttributeName(uint32_t tag, CZuzString& name);
  // Records the name (cut to 32 bytes) in place or at the end.
  void SetAttributeName(uint32_t tag, const char* name);
  void RemoveAttributeName(uint32_t tag);
  // The entry of the tag in this object's own table, or -1.
  int32_t FindAttributeName(uint32_t tag);

  // ---- the class's prototype ----------------------------------------------------------------------
  // The value of the prototype's shared attribute of the tag; false when
  // the prototype, the attribute or the shared flag is missing.
  bool GetClassValue(uint32_t tag, uint8_t type, void* out);
  // The prototype's shared attribute of the tag, or null.
  void FindClassAttribute(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out);
  bool SetClassValue(uint32_t tag, uint8_t type, const void* value);
  // Sets the value with the object out of the indexes that sort by the
  // tag, busy meanwhile, then marks it changed (no other index depends on
  // the value).
  virtual bool SetValueWithUpkeep(uint32_t tag, uint8_t type, const void* value);

  // A new object of the dynamic class with copies of its prototype's
  // attributes that are not shared.
  static void Create(TZuzSwizzler<CZuzDynaObjectATL>& out, CZuzDatabaseBase* database, uint32_t classID);
  // A new prototype for the class: its object ID is the class ID; it holds
  // the name (0x9CC0706E) and the parent class ID (0x5AC26473), both shared
  // and not inherited.
  static void CreatePrototype(TZuzSwizzler<CZuzDynaObjectATL>& out, uint32_t classID, uint32_t parentClassID,
                              const char* name);
  // The prototype object of a class the database defines, or null.
  static void FindPrototype(TZuzSwizzler<CZuzDynaObjectBase>& out, CZuzDatabaseBase* database,
                            uint32_t classID);
  // Of the dynamic object (or prototype) with the object ID: the name of
  // an attribute, and the type of a member or attribute; false and 0 when
  // there is no such object.
  static bool GetMemberNameOf(CZuzDatabaseBase* database, int32_t objectID, uint32_t tag, CZuzString& name);
  static uint8_t GetMemberTypeOf(CZuzDatabaseBase* database, int32_t objectID, uint32_t tag);

  // ---- per-tag operations: class members first, then attributes ----------------------------------------
  CZuzRecordMember* GetMembers() override;
  bool GetValue(uint32_t tag, uint8_t type, void* out) override;
  bool SetValue(uint32_t tag, uint8_t type, const void* value) override;
  bool SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) override;
  bool SetObject(uint32_t tag, CZuzRelatedObject* object) override;
  void GetObject(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) override;
  bool HasObject(uint32_t tag) override;
  uint16_t GetMemberKind(uint32_t tag) override;
  bool GetMemberName(uint32_t tag, CZuzString& name) override;
  uint8_t GetMemberType(uint32_t tag) override;
  CZuzMember* GetMember(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) override;
  uint32_t GetMemberTag(int32_t index) override;
  void* GetFieldAddress(uint32_t tag, uint8_t& type) override;
  void* GetFieldAddress(uint32_t tag) override;
  bool Differs(uint32_t tag, uint8_t type, const void* value) override;
  // The persistent copy; a prototype copied from a file older than 0x600
  // whose parent is the old number of the dynamic-object class (-22)
  // takes 0x88000016.
  void CopyFrom(CZuzPersistBase& source) override;

  int32_t m_classID = int32_t(kClassID);
  CZuzBlobArrayValue m_names;

 private:
  // Whether the class has a member with the tag.
  bool HasClassMember(uint32_t tag);
  // The attribute of a tag the class lacks, or null.
  CZuzAttributeBase* AttributeFor(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& holder);
};

class CZuzDynaObjectATL : public CZuzDynaObjectBase {
 public:
  // The member table: the persistent base's and the set's members, "Class
  // ID", "Attribute Names", then the given record's members. The first
  // call registers "CZuzDynaObjectATL"; a table built for 0x88000016 is
  // labelled with the class name.
  static CZuzRecordMember* InitClass(CZuzRecordMember* record, uint32_t classID);
  // The factory of both classes.
  static void CreateInstance(CZuzSwizzlerBase& out);
};

// Registers "CZuzDynaObjectATL" and "DZuzPrototype" (the engine's
// registration calls it); the second removes them, the last first.
void ZuzRegisterDynaObjectClasses();
void ZuzUnregisterDynaObjectClasses();
