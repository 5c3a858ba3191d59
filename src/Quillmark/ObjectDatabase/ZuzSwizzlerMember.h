// Member descriptors of references between objects.
//
// CZuzSwizzlerMember (kind 0x10C0) describes a counted-pointer field: it is
// never stored (no bytes; reading clears it), its value is had and set as
// type Swizzler (a counted copy), other types go through value conversion.
//
// CZuzIDSwizzlerMember (kind 0x20C0) describes an object-reference field
// (ZuzIDSwizzler.h), the class it points to being the member's class ID
// (0x80000000 by default). Stored as the current ID, as wide as the format's
// ID width (4). Its value is had and set as type IDSwizzler (all three
// words; setting assigns the other's target), and read as Long or ULong
// (the current ID). With a related tag the member keeps the target's member
// with that tag pointing back at the owner (LookUp, Relate). When the owner
// is added to a database, an unstored target is added too.
//
// Both kinds register with CZuzMember::Create through
// ZuzRegisterSwizzlerMembers, called at start-up.
#pragma once

#include "ZuzMember.h"

class CZuzIDSwizzlerBase;
class CZuzPersistBase;
class CZuzSwizzlerBase;

class CZuzSwizzlerMember : public CZuzComplexMember {
 public:
  using CZuzComplexMember::CZuzComplexMember;
  using CZuzMember::GetAddress;

  uint16_t GetKind() const override { return kZuzSwizzlerDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void*, const void*) const override { return false; }
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  bool LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const override;
  void GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject* owner) const override;
  bool HasRelated(const void* object, CZuzRelatedObject* owner) const override;
  bool Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
              bool useObject) const override;
  void CopyFromOther(void* target, CZuzRelatedObject* targetOwner, CZuzRelatedObject* source) const override;
  bool Revert(void* object) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  bool Purge(void* object, bool& continueFlag) const override;

 private:
  CZuzSwizzlerBase& Field(void* object) const;
  const CZuzSwizzlerBase& Field(const void* object) const;
};

class CZuzIDSwizzlerMember : public CZuzComplexMember {
 public:
  CZuzIDSwizzlerMember(int32_t offset, uint32_t tag, const char* label, uint32_t classID = 0x80000000);
  using CZuzMember::GetAddress;

  uint16_t GetKind() const override { return kZuzIDSwizzlerDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override;
  CZuzKeyBase* NewKey() const override;
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  // The owner of the field read is the object being read (the context),
  // or the object itself.
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  bool LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const override;
  void SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                      CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey, int32_t a,
                      int32_t b) const override;
  void GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject* owner) const override;
  bool HasRelated(const void* object, CZuzRelatedObject* owner) const override;
  bool Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
              bool useObject) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void CopyFromOther(void* target, CZuzRelatedObject* targetOwner, CZuzRelatedObject* source) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  // Copies the source's current ID; a loaded target of another ID is
  // dropped, so that the field names the copied one.
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;

 private:
  CZuzIDSwizzlerBase& Field(void* object) const;
  const CZuzIDSwizzlerBase& Field(const void* object) const;
};

// Makes the two kinds known to CZuzMember::Create.
void ZuzRegisterSwizzlerMembers();
