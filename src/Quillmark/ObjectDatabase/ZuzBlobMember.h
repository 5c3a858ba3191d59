// Members over blob text fields (the field is a CZuzBlobValue, ZuzBlobValue.h):
//
//   member                 kind    field text
//   CZuzBlobStringMember   0x98C0  8-bit text and a NUL (a CZuzBlobString)
//   CZuzBlobUnicodeMember  0xB8C0  UTF-16 units low byte first and a NUL unit
//
// Stored form: the blob's (mark and Long length on container streams); the
// size in a record is the format's mark size plus 4. Values as asked:
//   Pointer, StringPtr  the address of the bytes (blob string; "" when empty)
//   the own type        a copy of the text into the blob at `out`
//   Blob                a copy of the bytes into the blob at `out`
//   any other type      converted from the own type (ZuzConvertValue)
// Setting takes a blob of the own type or Blob as it is, other types
// converted into the own type; an empty text empties the blob. Two fields
// are equal when their lengths and texts are.
//
// Registered as member kinds (CZuzMember::RegisterKind) by
// ZuzRegisterBlobMembers. The block gets its file place when the owner is
// added to a database and gives it back when the owner is removed; purging,
// reverting, moving and pinning go to the blob as for the blob member.
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzMember.h"

class CZuzBlobTextMember : public CZuzMember {
 public:
  CZuzBlobTextMember(int32_t offset, uint32_t tag, const char* label, uint16_t kind);

  uint16_t GetKind() const override { return m_kind; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_default; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  // The block's file place, purging and pinning, as for the blob member.
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  bool CanPurge() const override { return true; }
  void Prepare(void* object) const override;
  void Release(void* object) const override;

 protected:
  uint8_t OwnType() const { return uint8_t(m_kind >> 8); }
  CZuzBlobValue& Field(void* object) const;
  // The value of the type into the blob.
  bool Assign(CZuzBlobValue& field, uint8_t type, const void* value) const;
  // Whether two blobs hold the same text of this member's kind.
  bool SameText(CZuzBlobValueBase& a, CZuzBlobValueBase& b) const;

 private:
  uint16_t m_kind;
  mutable CZuzBlobValue m_default;
};

class CZuzBlobStringMember : public CZuzBlobTextMember {
 public:
  CZuzBlobStringMember(int32_t offset, uint32_t tag, const char* label)
      : CZuzBlobTextMember(offset, tag, label, kZuzBlobStringDataType) {}
};

class CZuzBlobUnicodeMember : public CZuzBlobTextMember {
 public:
  CZuzBlobUnicodeMember(int32_t offset, uint32_t tag, const char* label)
      : CZuzBlobTextMember(offset, tag, label, kZuzBlobUnicodeDataType) {}
};

// Makes CZuzMember::Create build the two kinds.
void ZuzRegisterBlobMembers();
