// Blobs in the database file: the blob value's file places, the blob member,
// the blob array and its record member, the scoped blob lock and the
// persistent blob object.
//
// A blob value (ZuzBlobValue.h) keeps its bytes in a block of its own in the
// database file. The object's record holds only the block's mark and
// length; the block gets its place from the free space when the owner is
// added to a database (OnAdd) or, for a stored owner, when new bytes are set,
// and gives it back when the owner is removed (the bytes are read into
// memory first) or when bytes of another length are set (bytes of the same
// length keep the place). Reading a record restores mark and length only;
// the first GetData reads the block, its memory charged to the memory
// budget. A pinned blob keeps its bytes in memory and its place.
//
// Stored forms (numbers big-endian; the block itself is kept byte for byte):
//   blob member (kind 0xE2C0)   mark (the format's mark size), Long length
//   blob array                  mark, Long length, Long growth step ("Array
//                               Delta"), Long count ("Array Count"), Long
//                               slots ("Array Slots"): 20 bytes with 4-byte
//                               marks
//   CZuzBlob (0x88000002)       flag word, version, the "Blob" member: 14
//                               bytes, 16 reserved
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzMember.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"

#include <cstdint>

inline constexpr uint32_t kZuzBlobClassID = 0x88000002;
inline constexpr uint32_t kZuzBlobTag = 0xE2C00000;
inline constexpr uint32_t kZuzBlobDataTag = 0x01C0626C;
inline constexpr uint32_t kZuzArrayDeltaTag = 0x5AC06164;
inline constexpr uint32_t kZuzArrayCountTag = 0x5AC06163;
inline constexpr uint32_t kZuzArraySlotsTag = 0x5AC06173;

// Makes a blob busy for a scope (and its owner, when the owner was not busy
// already); both states are put back at the end.
class CZuzBlobLock {
 public:
  explicit CZuzBlobLock(CZuzBlobValue& blob);
  ~CZuzBlobLock();
  CZuzBlobLock(const CZuzBlobLock&) = delete;
  CZuzBlobLock& operator=(const CZuzBlobLock&) = delete;

 private:
  CZuzBlobValue& m_blob;
  bool m_wasBusy;
  CZuzPersistBase* m_owner = nullptr;
};

// The member of a blob field (a CZuzBlobValue). Values as asked:
//   Pointer, StringPtr  the address of the bytes (read on demand)
//   BlobString          a copy of the bytes as text, with a NUL added
//   Blob                a copy of the bytes into the blob at `out`
//   any other type      converted from Blob (ZuzConvertValue)
// Setting takes a Blob by CopyFrom, other types converted into Blob.
class CZuzBlobMember : public CZuzComplexMember {
 public:
  CZuzBlobMember(int32_t offset, uint32_t tag, const char* label);
  // With default bytes, copied.
  CZuzBlobMember(int32_t offset, uint32_t tag, const char* label, const void* bytes, uint32_t count);

  uint16_t GetKind() const override { return kZuzBlobDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_default; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  // Pins the field's bytes (when the member has an offset) and puts the
  // previous pin state back on Release.
  void Prepare(void* object) const override;
  void Release(void* object) const override;
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;

 protected:
  CZuzBlobValue& Field(void* object) const;

 private:
  mutable CZuzBlobValue m_default;
};

// A blob array: a blob followed by its growth step, entry count and slot
// count. Its users decide the entries' layout and growth.
struct CZuzBlobArrayValue {
  CZuzBlobValue blob;
  int32_t arrayDelta = 0;
  int32_t arrayCount = 0;
  int32_t arraySlots = 0;
};

// The record form of a blob array: "Blob Mark", "Blob Length", "Blob Data"
// (transient), "Array Delta", "Array Count", "Array Slots". Writing writes
// the parts in order and hands the block to the stream at the data part
// whenever the length is not 0, changed or not.
class CZuzBlobRecordMember : public CZuzRecordMember {
 public:
  CZuzBlobRecordMember(int32_t offset, uint32_t tag, const char* label);

  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
};

// A persistent object that is nothing but a blob ("Blob", tag 0xE2C00000);
// the blob's owner is the object itself.
class CZuzBlob : public CZuzPersistATL {
 public:
  CZuzBlob();
  CZuzBlob(const CZuzBlob& other);

  uint32_t GetClassID() const override { return kZuzBlobClassID; }
  CZuzBlobValue& GetBlob() { return m_blob; }

  // Registers the blob member kind (0xE2C0) and the class "CZuzBlob".
  static void Register();
  static void Unregister();

 private:
  CZuzBlobValue m_blob;
};
