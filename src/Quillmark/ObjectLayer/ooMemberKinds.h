// The member kinds of the data model, chained into class member tables like
// the database's own kinds:
//   ooTimecodeMember  'tm'  a CTimecode field, stored as four 16-bit numbers
//                           (hours, minutes, seconds, frames) and the frame
//                           rate as a double, big-endian, 16 bytes;
//   ooMaybeMember     'mb'  an optional sub-object the owner owns: it gets the
//                           owner as parent and joins the owner's database;
//   ooHandleMember    'hd'  like 'mb', but every new owner gets a fresh
//                           sub-object of the member's class at once;
//   ooReferenceMember 'rf'  a reference to an object owned elsewhere; the
//                           stored owner is among the target's dependents.
// The reference kinds are stored as the database's references (the object
// ID). Their fields are TZuzIDSwizzler.
//
// The member operations run inside the database's reading, writing, adding
// and removing of the owner and take no lock of their own.
#pragma once

#include "Timecode.h"
#include "ZuzMember.h"
#include "ZuzSwizzlerMember.h"

#include <cstdint>

class CZuzDatabaseBase;
class ooObj;

inline constexpr uint16_t kooTimecodeKind = 0x746D;   // 'tm'
inline constexpr uint16_t kooMaybeKind = 0x6D62;      // 'mb'
inline constexpr uint16_t kooHandleKind = 0x6864;     // 'hd'
inline constexpr uint16_t kooReferenceKind = 0x7266;  // 'rf'
// The value type under which a timecode field is had and set as itself.
inline constexpr uint8_t kooTimecodeType = 0x74;

class ooTimecodeMember : public CZuzMember {
 public:
  ooTimecodeMember(int32_t offset, uint32_t tag, const char* label);
  using CZuzMember::GetAddress;

  uint16_t GetKind() const override { return kooTimecodeKind; }
  // The default timecode, whatever the type.
  bool GetDefault(uint8_t type, void* out) const override;
  // None: timecodes are not indexed (lists sort by their double form).
  CZuzKeyBase* NewKey() const override { return nullptr; }
  const void* GetDefaultAddress() const override { return &mDefault; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // Type 0x74 copies the timecode, 104 (double) gives its double form; any
  // other type is refused (false).
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  void* GetAddress(void* object, uint8_t type) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  // Type 0x74 copies a timecode; another number type is converted to a
  // double and sets the timecode from its double form; false when it
  // cannot be converted.
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  // Reads the five values (and drops them when the member has no field).
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  virtual bool IsEqual(const void* objectA, const void* objectB) const;

 private:
  CTimecode& Field(void* object) const;
  const CTimecode& Field(const void* object) const;

  CTimecode mDefault;
};

class ooMaybeMember : public CZuzIDSwizzlerMember {
 public:
  ooMaybeMember(int32_t offset, uint32_t tag, const char* label, uint32_t classId);

  uint16_t GetKind() const override { return kooMaybeKind; }
  // The owner is added to a database: the sub-object gets it as parent and
  // joins the database, then the reference records its ID.
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  // The owner leaves its database: the sub-object loses its parent and
  // goes to the trash.
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  // The engine lets go of the owner's in-memory references: a field whose
  // owner is in no database is cleared entirely; otherwise only the loaded
  // object is given back and the ID kept.
  bool Purge(void* object, bool& continueFlag) const override;

  // When both fields hold an object, the destination's copies the source's
  // member values.
  void CopySubObject(const CZuzMember* source, ooObj* destinationOwner, ooObj* sourceOwner) const;

 protected:
  CZuzIDSwizzlerBase& Field(void* object) const;
};

class ooHandleMember : public ooMaybeMember {
 public:
  using ooMaybeMember::ooMaybeMember;

  uint16_t GetKind() const override { return kooHandleKind; }
  // A new object of the member's class when the class is registered.
  void Initialize(void* object) const override;
  // A new owner starts with its own sub-object.
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;
  // Lets go of the current sub-object, then reads the stored reference.
  void Read(void* object, CZuzStream& stream, void* context) const override;

  // A missing destination sub-object is created first; then it copies the
  // source's member values (nothing when the source has none).
  void CopySubObject(const CZuzMember* source, ooObj* destinationOwner, ooObj* sourceOwner) const;
  // Hands the field over from `oldObject` to `newObject`: the old one loses
  // its parent (and goes to the trash when a database is given), the new
  // one gets the owner as parent (and joins the database). The caller
  // stores the new object in the field afterwards.
  static void Assign(CZuzIDSwizzlerBase& field, ooObj* newObject, ooObj* oldObject, ooObj* owner,
                     CZuzDatabaseBase* database);
};

class ooReferenceMember : public CZuzIDSwizzlerMember {
 public:
  ooReferenceMember(int32_t offset, uint32_t tag, const char* label, uint32_t classId);

  uint16_t GetKind() const override { return kooReferenceKind; }
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Purge(void* object, bool& continueFlag) const override;

  // Nothing without a database (the owner is not stored); otherwise the old
  // target forgets the owner as a dependent and the new one records it.
  static void Assign(CZuzIDSwizzlerBase& field, ooObj* newTarget, ooObj* oldTarget, ooObj* owner,
                     CZuzDatabaseBase* database);
};

// The owned object of a handle field: the loaded or stored one (loaded by
// ID), else a new initialised object of the class attached to the field,
// which marks the owner's record changed. Null when none can be made.
ooObj* ooReachOwned(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId);
