// Blobs and binary values.
#include "ooBlob.h"

#include "ooClassRegistration.h"
#include "ooEngineThread.h"

#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <cstring>

// ---- ooBlob ---------------------------------------------------------------------------------------

ooClassRegistration ooBlob::sClass(kooBlobClassId, kooObjClassId, "ooBlob", "Blob", ooBlob::New);

// Hands the blob value its owner, through which it can reach a database when GetData is given
// none.
ooBlob::ooBlob() : mBlob(this) {}

CZuzRecordMember* ooBlob::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0xE2C0, ZUZ_FIELD_OFFSET(ooBlob, mBlob), kooBlobId, "Blob");
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ooBlob::Register() { sClass.table = InitMetaClass(nullptr, kooBlobClassId); }

void ooBlob::Withdraw() { sClass.Withdraw(); }

void ooBlob::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooBlob()); }

uint32_t ooBlob::GetClassID() const { return kooBlobClassId; }

CZuzRecordMember* ooBlob::GetMetaClass() const { return sClass.table; }

bool ooBlob::IsInstanceOf(int32_t classId) {
  return classId == kooBlobClassId || ooObj::IsInstanceOf(classId);
}

// Three steps, cheapest first: bytes in memory are returned at once, a length of zero gives null,
// and only a blob with a length but no bytes in memory takes the lock and loads. The stream
// argument is not used.
const uint8_t* ooBlob::GetData(CZuzDatabaseBase* database, CZuzStream*) {
  if (const uint8_t* loaded = mBlob.Data()) return loaded;
  if (mBlob.GetLength() == 0) return nullptr;
  StGlobalLock lock;
  return mBlob.GetData(database);
}

// The block belongs to the blob after this call, so the caller must not free or reuse it. The
// thread check comes before the lock is taken.
void ooBlob::SetData(uint8_t* block, uint32_t length) {
  ooCheckEngineThread("SetData");
  StGlobalLock lock;
  mBlob.SetData(block, length);
  mBlob.SetDirty(true);
}

uint8_t* ooBlob::EditData() {
  ooCheckEngineThread("EditData");
  StGlobalLock lock;
  // Memory without this flag is not the blob's own and must not be written to; the const_cast
  // below relies on this test.
  if (!(mBlob.GetFlags() & CZuzBlobValue::kOwnsMemory)) return nullptr;
  return const_cast<uint8_t*>(mBlob.Data());
}

void ooBlob::DataEdited() {
  StGlobalLock lock;
  mBlob.SetDirty(true);
}

// ---- ooBinary ---------------------------------------------------------------------------------------

ooClassRegistration ooBinary::sClass(kooBinaryClassId, kooBlobClassId, "ooBinary", "Binary", ooBinary::New);

// Adds no member of its own; the bytes live in the inherited "Blob" member.
CZuzRecordMember* ooBinary::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooBlob::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooBinary::Register() { sClass.table = InitMetaClass(nullptr, kooBinaryClassId); }

void ooBinary::Withdraw() { sClass.Withdraw(); }

void ooBinary::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooBinary()); }

uint32_t ooBinary::GetClassID() const { return kooBinaryClassId; }

CZuzRecordMember* ooBinary::GetMetaClass() const { return sClass.table; }

bool ooBinary::IsInstanceOf(int32_t classId) {
  return classId == kooBinaryClassId || ooBlob::IsInstanceOf(classId);
}

void ooBinary::SetData(const void* bytes, int32_t size) {
  if (size <= 0 || !bytes) {
    ooBlob::SetData(nullptr, 0);
    return;
  }
  // The size is known to be positive here, so the cast cannot turn a negative value into a huge
  // length. A fresh block is needed because ooBlob::SetData adopts what it gets, while the caller
  // keeps its own buffer.
  uint8_t* block = CZuzBlobValue::AllocateBytes(uint32_t(size));
  std::memcpy(block, bytes, size_t(size));
  // The qualified name is essential: a plain SetData would pick this very method, which hides the
  // base's, and recurse without end.
  ooBlob::SetData(block, uint32_t(size));
}
