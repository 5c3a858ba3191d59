// Blob values with file places, blob members, blob arrays and CZuzBlob.
#include "ZuzBlob.h"

#include "ZuzContainerStream.h"
#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"

#include <algorithm>
#include <cstring>

namespace {

// The const is dropped because reading a blob can change it: GetData may load the bytes from the
// file and keep them in the value. The address must be that of a constructed blob value.
CZuzBlobValueBase& BlobAt(const void* address) {
  return *static_cast<CZuzBlobValueBase*>(const_cast<void*>(address));
}

// The cast gives null for null and for an object of another kind; the blob then has no owner, and
// so no database of its own to ask.
CZuzPersistBase* AsPersistent(CZuzRelatedObject* object) { return dynamic_cast<CZuzPersistBase*>(object); }

// Null comes out for null or another kind of database. AllocateFileSpace and ReleaseFileSpace then
// do nothing, and Relocate cannot move the block.
CZuzDatabaseBase* AsDatabase(CZuzRelatedDatabase* database) {
  return dynamic_cast<CZuzDatabaseBase*>(database);
}

// The block must lie wholly within the file, after the header area.
void CheckBlock(uint32_t mark, int64_t length, uint64_t fileLength) {
  // The sum is taken in 64 bits so that a large mark and length cannot wrap past the test. With a
  // mark of 300 and a length of 100, a file of 400 bytes passes (400 is not more than 400) and one
  // of 399 bytes throws. The length is signed so that a negative one read from a file is caught
  // here.
  if (length < 0 || mark < 256 || uint64_t(mark) + uint64_t(length) > fileLength)
    ZuzThrowError(kZuzErrNotDatabase);
}

}  // namespace

// ---- blob values -----------------------------------------------------------------------------------

uint8_t* CZuzBlobValue::AllocateBytes(uint32_t count) {
  if (count == 0) return nullptr;
  return static_cast<uint8_t*>(ZuzAllocate(count));
}

// The count must be the one the block was allocated with, as it goes to ZuzFree along with the
// pointer.
void CZuzBlobValue::FreeBytes(uint8_t* bytes, uint32_t count) {
  if (bytes) ZuzFree(bytes, count);
}

CZuzBlobValue::CZuzBlobValue(CZuzPersistBase* owner, bool readFlag) : m_owner(owner) {
  SetFlag(kReadFlag, readFlag);
}

// The copy gets its own bytes but neither the other's file place nor its changed state, so two
// values never claim one block through copying. It does take the other's owner; a copy that
// belongs to another object needs SetOwner afterwards.
CZuzBlobValue::CZuzBlobValue(const CZuzBlobValue& other)
    : CZuzBlobValueBase(),
      m_owner(other.m_owner),
      m_flags(other.m_flags & (kOwnsMemory | kPinned | kReadFlag)) {
  auto& source = const_cast<CZuzBlobValue&>(other);
  // This may read the source's block from the file and leaves the bytes in the source. If they
  // cannot be had, for example without a database, the copy stays empty.
  const uint8_t* bytes = source.GetData(nullptr);
  if (bytes && source.m_length) {
    m_data = AllocateBytes(source.m_length);
    std::memcpy(m_data, bytes, source.m_length);
    m_length = source.m_length;
  }
}

// Unlike the copy constructor, assignment keeps this value's own owner, and its file place too
// when the lengths are equal, because CopyFrom does the work.
CZuzBlobValue& CZuzBlobValue::operator=(const CZuzBlobValue& other) {
  if (this != &other) CopyFrom(const_cast<CZuzBlobValue&>(other));
  return *this;
}

// Only memory is given back. The block in the file stays reserved, since destroying the object in
// memory does not remove the stored blob.
CZuzBlobValue::~CZuzBlobValue() {
  FreeData();
  m_owner = nullptr;
}

// The length is needed to free the block, so this must run before m_length changes. Mark and
// length are left alone, which lets GetData load the same bytes again later.
void CZuzBlobValue::FreeData() {
  if (m_data && (m_flags & kOwnsMemory)) FreeBytes(m_data, m_length);
  m_data = nullptr;
}

void CZuzBlobValue::SetDirty(bool changed) {
  SetFlag(kChanged, changed);
  // Only setting the flag reaches the owner; clearing it here leaves the owner's own changed state
  // as it is.
  if (changed && m_owner) m_owner->SetDirty(kZuzChanged, nullptr);
}

// kChangePin records that the pin was set here, so that the matching call with false removes only
// that one. A pin that was already there through SetPinned survives the pair of calls.
void CZuzBlobValue::PinForChange(bool pin) {
  if (pin && !IsPinned())
    m_flags |= kPinned | kChangePin;
  else if (!pin && (m_flags & kChangePin))
    m_flags &= ~(kPinned | kChangePin);
}

// The former state is returned so that a caller can pin for a while and then put back what it
// found, as CZuzBlobMember::Initialize does.
bool CZuzBlobValue::SetPinned(bool pinned) {
  const bool was = IsPinned();
  SetFlag(kPinned, pinned);
  return was;
}

CZuzDatabaseBase* CZuzBlobValue::DatabaseOf(CZuzDatabaseBase* database) const {
  if (database) return database;
  return m_owner ? m_owner->GetDatabase() : nullptr;
}

// Loads on first use: bytes already in memory are returned at once, otherwise the block at m_mark
// is read and kept. The result belongs to the value and is valid only until the bytes are freed or
// replaced. Null means an empty blob or no file to read from; a block outside the file throws.
const uint8_t* CZuzBlobValue::GetData(CZuzDatabaseBase* database) {
  if (m_data || m_mark == 0 || m_length == 0) return m_data;
  CZuzDatabaseBase* owner = DatabaseOf(database);
  CZuzStream* stream = owner ? owner->GetFileStream() : nullptr;
  if (!stream) return nullptr;
  CheckBlock(m_mark, m_length, stream->GetLength());
  uint8_t* bytes = AllocateBytes(m_length);
  try {
    CZuzIOFocus focus(*stream, m_mark, kZuzIORead);
    stream->ReadChunk(bytes, m_length);
  } catch (...) {
    // The members are set only after the read has succeeded, so a failed read leaves the value
    // unloaded and a later call can try again.
    FreeBytes(bytes, m_length);
    throw;
  }
  m_data = bytes;
  m_flags |= kOwnsMemory;
  return m_data;
}

// Copies part of the blob without loading the whole of it; bytes read from the file are not kept
// in the value. A request past the end is cut short and still answers true: with a length of 100,
// offset 90 and count 20 give 10 bytes. Offset 100 answers false.
bool CZuzBlobValue::ReadPart(uint32_t offset, uint32_t count, void* destination) {
  if (m_length == 0 || offset >= m_length) return false;
  const uint32_t n = std::min(count, m_length - offset);
  if (m_data) {
    std::memcpy(destination, m_data + offset, n);
    return true;
  }
  CZuzDatabaseBase* owner = DatabaseOf(nullptr);
  CZuzStream* stream = owner ? owner->GetFileStream() : nullptr;
  if (m_mark == 0 || !stream) return false;
  CheckBlock(m_mark, m_length, stream->GetLength());
  CZuzIOFocus focus(*stream, m_mark + offset, kZuzIORead);
  stream->ReadChunk(destination, n);
  return true;
}

// Takes ownership of the buffer, which must come from AllocateBytes with the same count, since
// FreeBytes will release it. An equal length keeps the file place: 40 new bytes over 40 old ones
// at mark 512 stay at 512, while 41 bytes give up 512 and, when the owner is stored, reserve a new
// place.
void CZuzBlobValue::SetData(uint8_t* bytes, uint32_t count) {
  if (!bytes) count = 0;
  const bool wasBusy = IsBusy();
  // While the value is busy, AllocateFileSpace, Relocate and Purge decline to touch it, so calls
  // into the owner and the database cannot disturb a half-made change.
  SetBusy(true);
  try {
    // The old bytes and the old place are both released by the old length, so this has to come
    // before m_length is overwritten. A caller passing back the current buffer does not get it
    // freed.
    if (m_data && m_data != bytes) FreeData();
    m_data = nullptr;
    CZuzDatabaseBase* database = DatabaseOf(nullptr);
    if (m_mark != 0 && count != m_length) {
      if (database) database->FreeSpace(m_mark, m_length);
      m_mark = 0;
    }
    m_data = bytes;
    m_length = count;
    m_flags |= kOwnsMemory;
    SetDirty(true);
    if (database && m_owner && m_owner->IsStored() && m_mark == 0 && count != 0)
      m_mark = database->ReserveSpace(count);
  } catch (...) {
    SetBusy(wasBusy);
    throw;
  }
  SetBusy(wasBusy);
}

void CZuzBlobValue::SetDataCopy(const void* bytes, uint32_t count) {
  // The copy is made before SetData frees the old bytes, so the source may lie inside this blob's
  // own buffer. A null source with a count gives that many zero bytes.
  uint8_t* copy = AllocateBytes(count);
  if (count) {
    if (bytes)
      std::memcpy(copy, bytes, count);
    else
      std::memset(copy, 0, count);
  }
  SetData(copy, count);
}

void CZuzBlobValue::SetBytes(const void* bytes, uint32_t count) {
  // Null means an empty blob here, where SetDataCopy would make a block of zeros.
  if (!bytes) count = 0;
  SetDataCopy(bytes, count);
}

// Copies contents only: owner, file place and flags of the other value are not taken. When the
// other's bytes cannot be had, this value becomes empty.
void CZuzBlobValue::CopyFrom(CZuzBlobValueBase& other) {
  if (&other == this) return;
  const uint32_t count = other.GetLength();
  const uint8_t* bytes = count ? other.GetBytes() : nullptr;
  if (!bytes || count == 0) {
    SetData(nullptr, 0);
    return;
  }
  // With equal lengths the bytes are overwritten in the present buffer, which keeps both the
  // buffer and the file place. GetData is called to make sure that there is a buffer to write
  // into.
  if (count == m_length && GetData(nullptr)) {
    std::memcpy(m_data, bytes, count);
    SetDirty(true);
    return;
  }
  SetDataCopy(bytes, count);
}

// Moves the other's bytes, file place, length and owner here without copying the data. The other
// is left empty and without a mark, so that only one value goes on to free the buffer and the
// place.
void CZuzBlobValue::Adopt(CZuzBlobValue& other) {
  if (&other == this) return;
  FreeData();
  m_owner = other.m_owner;
  m_data = other.m_data;
  m_mark = other.m_mark;
  m_length = other.m_length;
  // The ownership flag must travel with the buffer, or FreeData would treat it wrongly. The
  // remaining flags stay this value's own.
  m_flags = (m_flags & ~(kOwnsMemory | kPinned | kReadFlag)) |
            (other.m_flags & (kOwnsMemory | kPinned | kReadFlag));
  other.m_data = nullptr;
  other.m_mark = 0;
  other.m_length = 0;
  SetBusy(false);
  SetDirty(true);
}

void CZuzBlobValue::AllocateFileSpace(CZuzDatabaseBase* database) {
  if (IsBusy() || m_length == 0 || !m_data || !database) return;
  if (m_mark == 0) m_mark = database->ReserveSpace(m_length);
  // Marking the value as changed makes the next Write to a container put the block at its place;
  // Write skips the bytes of an unchanged blob.
  SetDirty(true);
}

void CZuzBlobValue::ReleaseFileSpace(CZuzDatabaseBase* database) {
  if (m_mark == 0 || IsPinned() || !database) return;
  // The bytes are brought into memory while the place is still ours. After FreeSpace the file copy
  // may be overwritten, and memory then holds the only one.
  GetData(database);
  database->FreeSpace(m_mark, m_length);
  m_mark = 0;
}

// With force, the block is loaded and marked for rewriting where it is. With move, a place found
// before the present one is taken over. True means that the value now needs writing; a blob that
// is busy, has no place, or is neither changed nor forced is left alone.
bool CZuzBlobValue::Relocate(CZuzDatabaseBase* database, bool force, bool move) {
  if (IsBusy() || m_mark == 0 || (!IsChanged() && !force)) return false;
  bool result = false;
  if (force) {
    GetData(database);
    SetDirty(true);
    result = true;
  }
  if (move && database) {
    // The bytes must be loaded through the old mark; once m_mark names the new place, the file
    // does not hold them there until Write has run.
    GetData(database);
    const uint32_t place = database->FindSpaceBefore(m_length, m_mark);
    if (place) {
      database->FreeSpace(m_mark, m_length);
      m_mark = place;
      SetDirty(true);
      result = true;
    }
  }
  return result;
}

// A blob with a place drops its bytes and its length, so GetData answers null until Read sets the
// length again. A blob without a place keeps its bytes, as there is nothing to read them back
// from.
bool CZuzBlobValue::Revert() {
  SetFlag(kChanged, false);
  if (m_mark != 0) {
    FreeData();
    m_length = 0;
  }
  return true;
}

// True means that the value holds no bytes in memory. The continue flag is cleared once memory in
// use has come down to the purge goal, which tells the caller to stop.
bool CZuzBlobValue::Purge(bool& continueFlag) {
  // Bytes without a place exist nowhere else: they stay.
  if (!m_data || m_mark == 0 || IsChanged() || IsBusy() || IsPinned()) return m_data == nullptr;
  FreeData();
  if (ZuzGetBytesInUse() <= ZuzGetPurgeGoal()) continueFlag = false;
  return true;
}

// A plain stream carries the bytes themselves, and they are copied at once. A container carries
// only mark and length here, and the block is normally left for GetData to load on first use.
void CZuzBlobValue::Read(CZuzStream& stream) {
  if (!stream.IsContainer()) {
    uint32_t length = m_length;
    std::unique_ptr<uint8_t[]> block = stream.ReadBlob(m_mark, length, kZuzBlobMarkTag);
    SetDataCopy(block.get(), block ? length : 0);
    return;
  }
  auto& container = static_cast<CZuzContainerStream&>(stream);
  const uint32_t mark = container.ReadMark(kZuzBlobMarkTag);
  const int32_t length = container.ReadLong(kZuzBlobLengthTag);
  const bool empty = mark == 0 || length == 0;
  // The check comes before the old bytes are dropped, so a bad mark or length throws and leaves
  // the value as it was. Zero in either one makes the blob empty, and both are then stored as
  // zero.
  if (!empty) CheckBlock(mark, length, container.GetLength());
  FreeData();
  SetFlag(kChanged, false);
  m_mark = empty ? 0 : mark;
  m_length = empty ? 0 : uint32_t(length);
  // Without an owner no database can be asked later: read now.
  if (!empty && !m_owner) {
    uint8_t* bytes = AllocateBytes(m_length);
    try {
      CZuzIOFocus focus(container, m_mark, kZuzIORead);
      container.ReadChunk(bytes, m_length);
    } catch (...) {
      FreeBytes(bytes, m_length);
      m_mark = 0;
      m_length = 0;
      throw;
    }
    m_data = bytes;
    m_flags |= kOwnsMemory;
  }
}

// In a container, mark and length are written every time but the block only when it changed. In
// any other stream the bytes go out on each call, and the changed flag stays as it is.
void CZuzBlobValue::Write(CZuzStream& stream) {
  if (stream.IsContainer()) {
    auto& container = static_cast<CZuzContainerStream&>(stream);
    container.WriteMark(m_mark, kZuzBlobMarkTag);
    container.WriteLong(int32_t(m_length), kZuzBlobLengthTag);
    // A busy blob keeps its changed flag, so its block is written by a later call.
    if (IsChanged() && !IsBusy()) {
      if (m_mark != 0 && m_length != 0)
        container.WriteBlob(GetData(nullptr), m_mark, m_length, kZuzBlobMarkTag);
      SetFlag(kChanged, false);
    }
    return;
  }
  const uint8_t* bytes = GetData(nullptr);
  stream.WriteBlob(bytes, m_mark, bytes ? m_length : 0, kZuzBlobMarkTag);
}

// ---- the blob lock ----------------------------------------------------------------------------------

CZuzBlobLock::CZuzBlobLock(CZuzBlobValue& blob) : m_blob(blob), m_wasBusy(blob.IsBusy()) {
  blob.SetBusy(true);
  CZuzPersistBase* owner = blob.GetOwner();
  // The owner is remembered only when this lock made it busy. With nested locks the inner one
  // therefore leaves the owner busy for the outer one, and the blob gets back the state it had.
  if (owner && !owner->IsBusy()) {
    owner->SetBusy(true);
    m_owner = owner;
  }
}

CZuzBlobLock::~CZuzBlobLock() {
  if (m_owner) m_owner->SetBusy(false);
  m_blob.SetBusy(m_wasBusy);
}

// ---- the blob member ----------------------------------------------------------------------------------

CZuzBlobMember::CZuzBlobMember(int32_t offset, uint32_t tag, const char* label)
    : CZuzComplexMember(offset, tag, label) {}

CZuzBlobMember::CZuzBlobMember(int32_t offset, uint32_t tag, const char* label, const void* bytes,
                               uint32_t count)
    : CZuzComplexMember(offset, tag, label) {
  m_default.SetBytes(bytes, count);
  // SetBytes marks the value as changed; a default is no change that would need writing.
  m_default.SetDirty(false);
}

CZuzBlobValue& CZuzBlobMember::Field(void* object) const {
  return *static_cast<CZuzBlobValue*>(GetAddress(object));
}

bool CZuzBlobMember::GetDefault(uint8_t type, void* out) const {
  if (type == kZuzBlobType) {
    BlobAt(out).CopyFrom(m_default);
    return true;
  }
  return ZuzConvertValue(kZuzBlobType, &m_default, type, out);
}

// This is the size of the mark and the 4-byte length in the record, 8 bytes without a format,
// whatever the length of the block.
uint32_t CZuzBlobMember::GetSize(const void*, const CZuzFormat* format) const {
  return (format ? format->GetMarkSize() : 4) + 4;
}

bool CZuzBlobMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  CZuzBlobValue& field = Field(const_cast<void*>(object));
  if (type == kZuzPointerType || type == kZuzStringPtrType) {
    // The caller gets the address of the field's own buffer, not a copy. It goes stale when the
    // blob is changed, purged or reverted.
    const void* address = field.GetData(nullptr);
    std::memcpy(out, &address, sizeof address);
    return true;
  }
  // The text ends at the first zero byte or at the blob's length, and the result gets a terminator
  // of its own. Five bytes "ab", zero, "cd" give count 2 and a result of 3 bytes; "abc" without a
  // terminator gives 4. An empty text gives an empty blob, not a lone zero byte.
  if (type == kZuzBlobStringType) {
    const uint8_t* bytes = field.GetData(nullptr);
    const uint32_t length = bytes ? field.GetLength() : 0;
    const size_t count = bytes ? strnlen(reinterpret_cast<const char*>(bytes), length) : 0;
    std::string text(reinterpret_cast<const char*>(bytes ? bytes : reinterpret_cast<const uint8_t*>("")),
                     count);
    BlobAt(out).SetBytes(count ? text.c_str() : nullptr, count ? uint32_t(count + 1) : 0);
    return true;
  }
  if (type == kZuzBlobType) {
    BlobAt(out).CopyFrom(field);
    return true;
  }
  return ZuzConvertValue(kZuzBlobType, &field, type, out);
}

// The value is converted into a scratch blob and compared by length, then by bytes. No field or a
// failed conversion counts as no difference, so SetValueIfChanged answers false then, just as it
// does for equal values.
bool CZuzBlobMember::Differs(const void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  CZuzBlobValue converted;
  if (type == kZuzBlobType)
    converted.CopyFrom(BlobAt(value));
  else if (!ZuzConvertValue(type, value, kZuzBlobType, &converted))
    return false;
  CZuzBlobValue& field = Field(const_cast<void*>(object));
  const uint8_t* a = field.GetData(nullptr);
  const uint8_t* b = converted.GetData(nullptr);
  return field.GetLength() != converted.GetLength() ||
         (field.GetLength() && std::memcmp(a, b, field.GetLength()));
}

bool CZuzBlobMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  CZuzBlobValue& a = Field(const_cast<void*>(objectA));
  CZuzBlobValue& b = Field(const_cast<void*>(objectB));
  // Lengths are known without the bytes, so blobs of different length are told apart without
  // loading either from the file.
  if (a.GetLength() != b.GetLength()) return false;
  return a.GetLength() == 0 || std::memcmp(a.GetData(nullptr), b.GetData(nullptr), a.GetLength()) == 0;
}

void CZuzBlobMember::Initialize(void* object) const {
  if (!HasField()) return;
  CZuzBlobValue& field = Field(object);
  // Purge passes over a pinned value, so the default's bytes stay put while they are copied. The
  // earlier pin state is restored afterwards.
  const bool pinned = m_default.SetPinned(true);
  field.CopyFrom(m_default);
  m_default.SetPinned(pinned);
  // CopyFrom marked the field as changed, but a freshly initialized field holds only its default.
  field.SetDirty(false);
}

bool CZuzBlobMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!Differs(object, type, value)) return false;
  return SetValue(object, type, value);
}

bool CZuzBlobMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField() || !value) return false;
  CZuzBlobValue& field = Field(object);
  if (type == kZuzBlobType) {
    field.CopyFrom(BlobAt(value));
    return true;
  }
  return ZuzConvertValue(type, value, kZuzBlobType, &field);
}

bool CZuzBlobMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                              void*) const {
  return HasField() && Field(object).Relocate(AsDatabase(database), force, move);
}

void CZuzBlobMember::VisitPlaces(void* object, const CZuzFormat*, IZuzPlaceVisitor& visitor) const {
  if (HasField()) visitor.VisitBlob(Field(object));
}

void CZuzBlobMember::Read(void* object, CZuzStream& stream, void*) const {
  if (HasField()) {
    Field(object).Read(stream);
    return;
  }
  // Without a field the data is still read, into a scratch value, so that the stream stands at the
  // next member afterwards.
  CZuzBlobValue scratch;
  scratch.Read(stream);
}

void CZuzBlobMember::Write(const void* object, CZuzStream& stream) const {
  if (HasField()) {
    Field(const_cast<void*>(object)).Write(stream);
    return;
  }
  // An empty blob is written in place of the absent field, which keeps the record's layout the
  // same for the reader.
  CZuzBlobValue scratch;
  scratch.Write(stream);
}

void CZuzBlobMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject*) const {
  if (HasField()) Field(object).AllocateFileSpace(AsDatabase(database));
}

void CZuzBlobMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const {
  // The blob's bytes end up in memory and its place is given back, so the object still has its
  // value after removal. A pinned blob keeps its place.
  if (HasField()) Field(object).ReleaseFileSpace(AsDatabase(database));
  CZuzComplexMember::OnRemove(object, owner, database);
}

bool CZuzBlobMember::Revert(void* object) const { return !HasField() || Field(object).Revert(); }

void CZuzBlobMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (HasField()) Field(target).CopyFrom(Field(const_cast<void*>(source)));
}

bool CZuzBlobMember::Purge(void* object, bool& continueFlag) const {
  return !HasField() || Field(object).Purge(continueFlag);
}

// From here until Release the field is pinned, so Purge keeps its bytes and ReleaseFileSpace keeps
// its place. Both methods test the same condition, so each pin has its counterpart.
void CZuzBlobMember::Prepare(void* object) const {
  if (GetOffset() != 0 && HasField()) Field(object).PinForChange(true);
}

void CZuzBlobMember::Release(void* object) const {
  if (GetOffset() != 0 && HasField()) Field(object).PinForChange(false);
}

void CZuzBlobMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  if (HasField()) Field(object).SetOwner(AsPersistent(owner));
}

// ---- blob arrays ----------------------------------------------------------------------------------

namespace {

// One part of a blob in a blob array's record. The mark part carries the
// blob's life (places, reverting, purging, owner, copying); reading and
// writing are the record's.
class CBlobPartMember : public CZuzComplexMember {
 public:
  enum Part { kMarkPart, kLengthPart, kDataPart };

  // The parts have offset 0 because they do not address fields of their own; each reaches the same
  // blob through Blob(), which expects the address of the whole array value.
  CBlobPartMember(Part part, uint32_t tag, const char* label)
      : CZuzComplexMember(0, tag, label), m_part(part) {}

  uint16_t GetKind() const override {
    return m_part == kMarkPart     ? kZuzMarkDataType
           : m_part == kLengthPart ? kZuzLongDataType
                                   : kZuzPointerDataType;
  }
  bool GetDefault(uint8_t type, void* out) const override {
    // One 64-bit zero is wide enough to be read as any of the three data types: mark, length or
    // pointer.
    static const uint64_t zero = 0;
    return ZuzConvertValue(GetDataType(), &zero, type, out);
  }
  const void* GetDefaultAddress() const override { return nullptr; }
  uint32_t GetSize(const void*, const CZuzFormat* format) const override {
    if (m_part == kMarkPart) return format ? format->GetMarkSize() : 4;
    // The data part takes no room in the record, as the block lies elsewhere; only mark and length
    // count.
    return m_part == kLengthPart ? 4 : 0;
  }
  bool GetValue(const void* object, uint8_t type, void* out) const override {
    CZuzBlobValue& blob = Blob(object);
    if (m_part == kDataPart) {
      if (type != kZuzPointerType) return false;
      const void* address = blob.GetData(nullptr);
      std::memcpy(out, &address, sizeof address);
      return true;
    }
    const uint32_t mark = blob.GetMark();
    const int32_t length = int32_t(blob.GetLength());
    return m_part == kMarkPart ? ZuzConvertValue(kZuzULongType, &mark, type, out)
                               : ZuzConvertValue(kZuzLongType, &length, type, out);
  }
  // Mark, length and bytes must agree with each other, so no part can be set alone.
  bool SetValue(void*, uint8_t, const void*) const override { return false; }
  void Read(void*, CZuzStream&, void*) const override {}
  void Write(const void*, CZuzStream&) const override {}
  void CopyValue(void* target, CZuzRelatedObject*, const void* source) const override {
    // Only the mark part acts, here and in the methods below. All three parts stand for one blob,
    // and a walk over the members would otherwise copy, place or free it three times.
    if (m_part == kMarkPart) Blob(target).CopyFrom(Blob(source));
  }
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move, void*) const override {
    return m_part == kMarkPart && Blob(object).Relocate(AsDatabase(database), force, move);
  }
  void VisitPlaces(void* object, const CZuzFormat*, IZuzPlaceVisitor& visitor) const override {
    if (m_part == kMarkPart) visitor.VisitBlob(Blob(object));
  }
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject*) const override {
    if (m_part == kMarkPart) Blob(object).AllocateFileSpace(AsDatabase(database));
  }
  void OnRemove(void* object, CZuzRelatedObject*, CZuzRelatedDatabase* database) const override {
    if (m_part == kMarkPart) Blob(object).ReleaseFileSpace(AsDatabase(database));
  }
  bool Revert(void* object) const override { return m_part != kMarkPart || Blob(object).Revert(); }
  bool Purge(void* object, bool& continueFlag) const override {
    return m_part != kMarkPart || Blob(object).Purge(continueFlag);
  }
  void SetOwner(void* object, CZuzRelatedObject* owner) const override {
    if (m_part == kMarkPart) Blob(object).SetOwner(AsPersistent(owner));
  }

 private:
  static CZuzBlobValue& Blob(const void* object) {
    return static_cast<CZuzBlobArrayValue*>(const_cast<void*>(object))->blob;
  }

  Part m_part;
};

// Chains the members as mark, length, data, delta, count, slots. ArrayNumbers depends on this
// order: it takes everything after the data part as the array's own numbers.
CZuzMember* MakeBlobArrayParts() {
  CZuzMember* mark = new CBlobPartMember(CBlobPartMember::kMarkPart, kZuzBlobMarkTag, "Blob Mark");
  CZuzMember* length = new CBlobPartMember(CBlobPartMember::kLengthPart, kZuzBlobLengthTag, "Blob Length");
  CZuzMember* data = new CBlobPartMember(CBlobPartMember::kDataPart, kZuzBlobDataTag, "Blob Data");
  CZuzMember* delta = CZuzMember::Create(kZuzLongDataType,
                                         ZuzFieldOffset<CZuzBlobArrayValue>(&CZuzBlobArrayValue::arrayDelta),
                                         kZuzArrayDeltaTag, "Array Delta");
  CZuzMember* count = CZuzMember::Create(kZuzLongDataType,
                                         ZuzFieldOffset<CZuzBlobArrayValue>(&CZuzBlobArrayValue::arrayCount),
                                         kZuzArrayCountTag, "Array Count");
  CZuzMember* slots = CZuzMember::Create(kZuzLongDataType,
                                         ZuzFieldOffset<CZuzBlobArrayValue>(&CZuzBlobArrayValue::arraySlots),
                                         kZuzArraySlotsTag, "Array Slots");
  // The array part is made first; the blob part goes in front of it.
  delta->SetNext(count);
  count->SetNext(slots);
  data->SetNext(delta);
  length->SetNext(data);
  mark->SetNext(length);
  return mark;
}

// The members after the data part: the array's own numbers.
const CZuzMember* ArrayNumbers(const CZuzRecordMember& record) {
  const CZuzMember* member = record.GetMembers();
  while (member && member->GetTag() != kZuzBlobDataTag) member = member->GetNext();
  return member ? member->GetNext() : nullptr;
}

}  // namespace

CZuzBlobRecordMember::CZuzBlobRecordMember(int32_t offset, uint32_t tag, const char* label)
    : CZuzRecordMember(MakeBlobArrayParts(), offset, tag, label) {}

void CZuzBlobRecordMember::Read(void* object, CZuzStream& stream, void* context) const {
  if (!HasField()) {
    CZuzBlobArrayValue scratch;
    CZuzBlobRecordMember::Read(&scratch, stream, context);
    return;
  }
  void* field = GetAddress(object);
  // The blob reads its mark and length itself because the part members' Read does nothing. The
  // numbers follow in the stream, so this order must match Write.
  static_cast<CZuzBlobArrayValue*>(field)->blob.Read(stream);
  for (const CZuzMember* member = ArrayNumbers(*this); member; member = member->GetNext())
    member->Read(field, stream, context);
}

void CZuzBlobRecordMember::Write(const void* object, CZuzStream& stream) const {
  CZuzBlobArrayValue scratch;
  void* field = HasField() ? GetAddress(const_cast<void*>(object)) : &scratch;
  CZuzBlobValue& blob = static_cast<CZuzBlobArrayValue*>(field)->blob;
  if (stream.IsContainer()) {
    auto& container = static_cast<CZuzContainerStream&>(stream);
    // Mark and length are written here instead of through CZuzBlobValue::Write, which would leave
    // out the block of an unchanged blob.
    container.WriteMark(blob.GetMark(), kZuzBlobMarkTag);
    container.WriteLong(int32_t(blob.GetLength()), kZuzBlobLengthTag);
  }
  // The block goes out whether or not it changed.
  if (blob.GetLength() != 0)
    stream.WriteBlob(blob.GetData(nullptr), blob.GetMark(), blob.GetLength(), kZuzNullTag);
  // Only a container now holds the block at its mark. Writing to another stream must not clear the
  // flag, or the change would be missed at the next container write.
  if (stream.IsContainer()) blob.SetDirty(false);
  for (const CZuzMember* member = ArrayNumbers(*this); member; member = member->GetNext())
    member->Write(field, stream);
}

// ---- CZuzBlob -------------------------------------------------------------------------------------------

namespace {

CZuzRecordMember* gBlobTable = nullptr;
CZuzMetaClassHolder gBlobMeta;

void MakeBlob(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzBlob()); }

CZuzMember* MakeBlobMember(uint16_t, int32_t offset, uint32_t tag, const char* label) {
  return new CZuzBlobMember(offset, tag, label);
}

}  // namespace

// With this object as owner, the blob can find the database to load from and passes its changes
// on.
CZuzBlob::CZuzBlob() : m_blob(this) {}

CZuzBlob::CZuzBlob(const CZuzBlob& other) : CZuzPersistATL(other), m_blob(other.m_blob) {
  // The blob's copy constructor took over the other object's owner. Without this line, changes to
  // the new blob would mark the other object as changed.
  m_blob.SetOwner(this);
}

void CZuzBlob::Register() {
  // The member kind is registered on every call, the class only if its identifier is not yet
  // known, so a repeated call does not build a second metaclass or member table.
  CZuzMember::RegisterKind(kZuzBlobDataType, MakeBlobMember);
  if (CZuzMetaClassBase::IsRegistered(kZuzBlobClassID)) return;
  gBlobMeta.Set(new CZuzMetaClassATL(kZuzBlobClassID, kZuzPersistClassID, "CZuzBlob", &gBlobTable, MakeBlob,
                                     nullptr, nullptr, false));
  CZuzPersistBase::InitClass(
      CZuzRecordMember::AddMembers(
          new CZuzBlobMember(ZUZ_FIELD_OFFSET(CZuzBlob, m_blob), kZuzBlobTag, "Blob"), nullptr),
      kZuzBlobClassID);
}

// Only the metaclass is released; the member kind stays registered.
void CZuzBlob::Unregister() { gBlobMeta.Reset(); }
