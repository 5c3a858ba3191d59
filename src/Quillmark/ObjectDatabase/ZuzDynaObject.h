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
// step (4), the entry count and the slot count; its block holds the
// entries. Reading and changing the names, and the attributes' behaviour,
// belong to the dynamic objects' own operations.
#pragma once

#include "ZuzBlob.h"
#include "ZuzSet.h"

#include <cstdint>

inline constexpr uint32_t kZuzPrototypeClassID = 0x88000017;
inline constexpr uint32_t kZuzAttributeNamesTag = 0xE2C06E6D;

class CZuzDynaObjectBase : public CZuzSet {
public:
    static constexpr uint32_t kClassID = 0x88000016;
    static constexpr uint32_t kAttributeClassID = 0x84000000;
    static constexpr uint32_t kAttributeIndexClass = 0x8100009C;

    // An empty set of attributes and an empty name table; the class
    // 0x88000016.
    CZuzDynaObjectBase();

    uint32_t GetClassID() const override { return uint32_t(m_classID); }
    void SetClassID(uint32_t classID) { m_classID = int32_t(classID); }
    CZuzBlobArrayValue& GetNameTable() { return m_names; }

    int32_t m_classID = int32_t(kClassID);
    CZuzBlobArrayValue m_names;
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
