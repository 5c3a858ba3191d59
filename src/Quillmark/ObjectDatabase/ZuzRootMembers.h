// The members every persistent class's table begins with, and the delegates
// that keep a field out of the file.
//
//   "Identity"         CZuzObjectIDMember (kind 0x5AC3) over the object ID:
//                      never stored (the ID is the key of the class's ID
//                      index); setting it re-identifies the object (SetID)
//   "Version"          CZuzVersionMember (kind 0x58C2, default 1): 4 bytes
//                      big-endian, only in formats that store versions
//   "Database Mark"    the file mark, transient
//   "Reference Count"  the reference count as a Short, transient
//
// CZuzTransientMember forwards to its target but takes no bytes and does
// nothing on relocation, reading, writing, adding, removing, copying and
// format changes: the field keeps its in-memory value. CZuzTransientInitMember
// sets its field to the default when read.
#pragma once

#include "ZuzDelegateMember.h"
#include "ZuzTypeMember.h"

class CZuzObjectIDMember : public TZuzTypeMember<PZuzLongType> {
 public:
  using TZuzTypeMember::TZuzTypeMember;

  uint16_t GetKind() const override { return 0x5AC3; }
  uint32_t GetSize(const void*, const CZuzFormat*) const override { return 0; }
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  // Converts to a Long and, when it differs from the object's ID, calls
  // the object's SetID.
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  void Read(void*, CZuzStream&, void*) const override {}
  void Write(const void*, CZuzStream&) const override {}
  // A copy keeps its own identity.
  void CopyValue(void*, CZuzRelatedObject*, const void*) const override {}
  void Initialize(void*) const override {}
};

class CZuzVersionMember : public TZuzTypeMember<PZuzULongType> {
 public:
  CZuzVersionMember(int32_t offset, uint32_t tag, const char* label);

  uint16_t GetKind() const override { return kZuzVersionDataType; }
  // 4 when the format stores versions, else 0.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // Sets 1, then reads the value when the stream's read format stores
  // versions.
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  // Under a write guard of the owner, which is marked changed.
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
};

// The reference count of the persistent object, read as a Short.
class CZuzReferenceCountMember : public CZuzVoidMember {
 public:
  CZuzReferenceCountMember(uint32_t tag, const char* label) : CZuzVoidMember(-1, tag, label) {}

  uint16_t GetKind() const override { return kZuzShortDataType; }
  bool GetValue(const void* object, uint8_t type, void* out) const override;
};

class CZuzTransientMember : public CZuzDelegateMember {
 public:
  using CZuzDelegateMember::CZuzDelegateMember;

  uint32_t GetSize(const void*, const CZuzFormat*) const override { return 0; }
  bool Relocate(void*, CZuzRelatedDatabase*, bool, bool, void*) const override { return false; }
  void VisitPlaces(void*, const CZuzFormat*, IZuzPlaceVisitor&) const override {}
  void Read(void*, CZuzStream&, void*) const override {}
  void Write(const void*, CZuzStream&) const override {}
  void OnAdd(void*, CZuzRelatedDatabase*, CZuzRelatedObject*) const override {}
  void OnRemove(void*, CZuzRelatedObject*, CZuzRelatedDatabase*) const override {}
  void CopyValue(void*, CZuzRelatedObject*, const void*) const override {}
  void Refresh(void*, const CZuzFormat*, const CZuzFormat*) const override {}
};

class CZuzTransientInitMember : public CZuzTransientMember {
 public:
  using CZuzTransientMember::CZuzTransientMember;

  void Read(void* object, CZuzStream&, void*) const override { Initialize(object); }
};
