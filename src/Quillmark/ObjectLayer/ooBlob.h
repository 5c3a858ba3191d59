// ooBlob (class 50) and ooBinary (class 51): persistent objects whose
// content is one block of bytes, the "Blob" member 0xE2C00000 (the
// database's blob value). The bytes are stored as they are and loaded from
// the file on the first GetData; loading and replacing them take the global
// lock, while bytes already in memory are answered without it. ooBlob is
// the base of the persistent lists; ooBinary is the plain byte value.
#pragma once

#include "ooObj.h"

#include "ZuzBlobValue.h"

#include <cstdint>

inline constexpr int32_t kooBlobClassId = 50;
inline constexpr int32_t kooBinaryClassId = 51;
inline constexpr uint32_t kooBlobId = 0xE2C00000;

class ooBlob : public ooObj {
 public:
  ooBlob();

  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The bytes (null when empty), read through the owner's database when
  // both arguments are null and the bytes are not in memory yet.
  const uint8_t* GetData(CZuzDatabaseBase* database = nullptr, CZuzStream* stream = nullptr);
  // Adopts the block (made with CZuzBlobValue::AllocateBytes, or null for
  // an empty blob) as the new content and marks the blob changed.
  void SetData(uint8_t* block, uint32_t length);
  uint32_t GetLength() const { return mBlob.GetLength(); }
  // The bytes in memory, without loading them.
  const uint8_t* GetLoadedData() const { return mBlob.Data(); }

  static ooClassRegistration sClass;

 protected:
  // The bytes in memory for a change in place, or null when they are not
  // in memory or not the blob's own (then SetData a new block); after the
  // change, DataEdited marks the blob changed as SetData would.
  uint8_t* EditData();
  void DataEdited();

  CZuzBlobValue mBlob;
};

class ooBinary : public ooBlob {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // Hides ooBlob::SetData (block, length), which stays reachable by name.
  // A copy of `size` bytes of the caller's buffer becomes the value; a size
  // of zero or less empties it.
  void SetData(const void* bytes, int32_t size);

  static ooClassRegistration sClass;
};
