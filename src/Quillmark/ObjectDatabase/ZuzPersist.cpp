// The persistent base object: flag word, record, values by tag, and the life
// of a stored object.
#include "ZuzPersist.h"

#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzTypeKey.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzRootMembers.h"
#include "ZuzSelect.h"
#include "ZuzStream.h"
#include "ZuzStreamServices.h"
#include "ZuzString.h"
#include "ZuzTransaction.h"
#include "ZuzTypeMember.h"

#include <exception>
#include <vector>

namespace {

// The root class's record; also the member table of engine classes without
// stored members of their own.
CZuzRecordMember* gRootRecord = nullptr;

// Adding 7 and clearing the low three bits rounds up to a multiple of 8: 13 gives 20, then 16,
// while 16 gives 23, then 16 again. Two record sizes with the same result take up the same file
// space, which is what ChangeFormat compares.
uint32_t RoundToEight(uint32_t size) { return (size + 7) & ~uint32_t(7); }

// Holds the object for a scope when something already holds it, so that a
// release inside the scope cannot end it; an object nobody holds is left as
// it is.
class CSelfHold {
 public:
  // The count is tested once, here. The destructor goes by m_object alone, so a reference is given
  // back exactly when one was taken, even if the count has changed in between.
  explicit CSelfHold(CZuzPersistBase* object) : m_object(object->GetCount() > 0 ? object : nullptr) {
    if (m_object) CZuzRefCntBase::AddReference(m_object);
  }
  ~CSelfHold() {
    if (m_object) CZuzRefCntBase::RemoveReference(m_object);
  }
  CSelfHold(const CSelfHold&) = delete;
  CSelfHold& operator=(const CSelfHold&) = delete;

 private:
  CZuzPersistBase* m_object;
};

// Prepare and Release of a record around a change.
class CPrepared {
 public:
  // Where it stands beside a CSelfHold it is declared after it and so ends first: the members are
  // released while the object is still held. The release also runs when an error leaves the scope.
  CPrepared(CZuzRecordMember& members, void* object) : m_members(members), m_object(object) {
    members.Prepare(object);
  }
  ~CPrepared() { m_members.Release(m_object); }
  CPrepared(const CPrepared&) = delete;
  CPrepared& operator=(const CPrepared&) = delete;

 private:
  CZuzRecordMember& m_members;
  void* m_object;
};

// The process-wide table's answer without a database, remembered as a
// database without a table of its own would remember it.
CZuzMetaClassBase* FindMeta(CZuzDatabaseBase* database, uint32_t classID) {
  return database ? database->FindMetaClass(classID) : ZuzFindMetaClass(nullptr, classID);
}

void* AsContext(CZuzPersistBase* object) { return static_cast<void*>(object); }

}  // namespace

// ---- construction -----------------------------------------------------------------------

CZuzPersistBase::CZuzPersistBase() = default;

// The bases are built afresh and version and mark take their defaults, 1 and 0, so the copy starts
// out unstored whatever the source is. The mask drops the source's passing state: a busy, changed
// source with 0xC222 gives a copy with 0xC020.
CZuzPersistBase::CZuzPersistBase(const CZuzPersistBase& other)
    : CZuzParent(), CZuzRelatedObject(), m_flags(uint16_t(other.m_flags & kZuzCopiedFlags)) {}

CZuzPersistBase::~CZuzPersistBase() = default;

void* CZuzPersistBase::operator new(size_t size) { return ZuzAllocate(size); }

void CZuzPersistBase::operator delete(void* block, size_t size) { ZuzFree(block, size); }

// ---- the reference-count face ---------------------------------------------------------------

uint32_t CZuzPersistBase::GetClassID() const { return kZuzPersistClassID; }

// The members are asked first, and they may refuse or end the purge through continueFlag. The
// count must be exactly 1, the holder's own reference, as anyone else's pointer would otherwise
// lose its object.
bool CZuzPersistBase::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (!Members().Purge(this, continueFlag)) return false;
  if (!continueFlag || GetCount() != 1 || GetChangeState() != kZuzClean || IsBusy()) return false;
  // Clearing the holder gives up the last reference, so nothing after this line may touch a field
  // of the object. The budget check below uses only global figures and the caller's flag, which
  // goes false once the bytes in use are down to the goal.
  holder.Clear();
  if (ZuzGetBytesInUse() <= ZuzGetPurgeGoal()) continueFlag = false;
  return true;
}

// ---- the main face --------------------------------------------------------------------------

void CZuzPersistBase::SetID(uint32_t id) {
  CZuzDatabaseBase* database = GetDatabase();
  // Without a mark or a database there is no index entry to keep in step, so the ID is simply
  // replaced.
  if (!IsStored() || !database) {
    CZuzRefCntID::SetID(id);
    return;
  }
  CSelfHold hold(this);
  CPrepared prepared(Members(), this);
  if (id == GetID()) return;
  // Every index sees the object again under its new ID.
  database->RemoveObject(*this, true);
  // The ID changes only while the object is out of the database: the removal above still works
  // with the old ID, the addition below with the new one. Moving this line to either side would
  // make one of them use the wrong ID.
  CZuzRefCntID::SetID(id);
  database->AddObject(*this, false, nullptr);
}

CZuzDatabaseBase* CZuzPersistBase::GetDatabase() {
  // A persistent parent answers its own parent's database (this function):
  // an object deep in a tree reaches the database through the parents'
  // links alone, not a call at every level (a visit asks for each object's
  // database three times).
  const CZuzParent* at = this;
  while (at->HasPersistentParent()) at = at->GetParent();
  // The walk has stopped at the topmost persistent object. Its parent is either something that is
  // not persistent, which answers for itself, or null, and then the object belongs to no database.
  CZuzParent* parent = at->GetParent();
  return parent ? parent->GetDatabase() : nullptr;
}

void CZuzPersistBase::SetDirty(int32_t state, CZuzDatabaseBase* database) {
  // Clean (0) and changed (2) are even and mean nothing for an object without a mark. Added (1)
  // and removed (3) are odd and pass, which AddToDatabase needs because it reports the addition
  // before it sets the mark.
  if (!IsStored() && (state & 1) == 0) return;
  CZuzDatabaseBase* target = database ? database : GetDatabase();
  const int32_t current = GetChangeState();
  // This function does not alter the change bits itself but leaves the event to RecordDirty.
  // Nothing happens when there is no database to tell, when the state is already the one asked
  // for, or when an added object merely changes.
  if (target && current != state && !ZuzChangeStaysAdded(*target, current, state))
    target->RecordDirty(*this, state);
}

// ---- values by member tag --------------------------------------------------------------------

CZuzRecordMember* CZuzPersistBase::GetMembers() {
  CZuzMetaClassBase* meta = FindMeta(GetDatabase(), GetClassID());
  CZuzRecordMember* members = meta ? meta->GetMembers() : nullptr;
  // A class without a metaclass or without a table of its own falls back to the root members, so
  // the answer is null only while the root record is not set.
  return members ? members : gRootRecord;
}

CZuzRecordMember& CZuzPersistBase::Members() {
  // The other methods use the reference without a check, so a missing table has to end in an error
  // here.
  CZuzRecordMember* members = GetMembers();
  if (!members) ZuzThrowError(kZuzErrNoMetaClass);
  return *members;
}

bool CZuzPersistBase::IsIndexKey(CZuzDatabaseBase* database, uint32_t tag) {
  // A new object ID re-indexes the whole object (SetID).
  return database && tag != kZuzIDTag && database->HasIndexOnTag(GetClassID(), tag);
}

bool CZuzPersistBase::GetValue(uint32_t tag, uint8_t type, void* out) {
  const CZuzMember* member = Members().FindMember(tag);
  return member && member->GetValue(this, type, out);
}

namespace {

bool SetByTag(CZuzPersistBase& object, CZuzRecordMember& members, uint32_t tag, uint8_t type,
              const void* value, bool onlyIfChanged, bool indexed) {
  const CZuzMember* member = members.FindMember(tag);
  if (!member) return false;
  auto set = [&] {
    return onlyIfChanged ? member->SetValueIfChanged(&object, type, value)
                         : member->SetValue(&object, type, value);
  };
  // The guard opens only once the member is found, so an unknown tag leaves the object unmarked.
  // As the first of the scoped objects it ends last: the object is marked changed after it is back
  // in the index and its members are released.
  CZuzObjectGuard guard(&object);
  if (!indexed) return set();
  // The indexes that sort by the member see the object leave with the old
  // value and come back with the new one.
  CSelfHold hold(&object);
  CPrepared prepared(members, &object);
  // No null check is needed: both callers pass indexed as true only when IsIndexKey held, and that
  // requires a database.
  CZuzDatabaseBase* database = object.GetDatabase();
  database->RemoveFromIndex(object, tag);
  const bool result = set();
  database->AddToIndex(object, tag);
  return result;
}

}  // namespace

bool CZuzPersistBase::SetValue(uint32_t tag, uint8_t type, const void* value) {
  // IsStored is asked first, so an object that is not stored costs neither the walk to the
  // database nor the index lookup and takes the plain path through SetByTag.
  return SetByTag(*this, Members(), tag, type, value, false, IsStored() && IsIndexKey(GetDatabase(), tag));
}

bool CZuzPersistBase::SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) {
  return SetByTag(*this, Members(), tag, type, value, true, IsStored() && IsIndexKey(GetDatabase(), tag));
}

bool CZuzPersistBase::SetObject(uint32_t tag, CZuzRelatedObject* object) {
  const CZuzMember* member = Members().FindMember(tag);
  return member && member->LookUp(this, object, this);
}

void CZuzPersistBase::MarkChanged(CZuzRelatedDatabase* database) {
  // A database of another kind turns into null in the cast, and SetDirty then falls back to the
  // object's own database.
  SetDirty(kZuzChanged, dynamic_cast<CZuzDatabaseBase*>(database));
}

bool CZuzPersistBase::HoldReference() {
  // False means that no reference was taken, so a DropReference must follow only a true answer.
  if (GetCount() < 1) return false;
  AddReference(this);
  return true;
}

void CZuzPersistBase::DropReference() { RemoveReference(this); }

void CZuzPersistBase::GetObject(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) {
  holder.Clear();
  if (const CZuzMember* member = Members().FindMember(tag)) {
    // The adapter lets the member code, which knows only related objects, fill the caller's
    // counted pointer. The holder was cleared before, so an unknown tag leaves it empty.
    CZuzCountedHolder related(holder);
    member->GetRelated(related, this, this);
  }
}

bool CZuzPersistBase::HasObject(uint32_t tag) {
  const CZuzMember* member = Members().FindMember(tag);
  return member && member->HasRelated(this, this);
}

uint16_t CZuzPersistBase::GetMemberKind(uint32_t tag) { return Members().GetMemberKind(tag); }

bool CZuzPersistBase::GetMemberName(uint32_t tag, CZuzString& name) {
  return Members().CopyMemberLabel(tag, name);
}

uint8_t CZuzPersistBase::GetMemberType(uint32_t tag) { return Members().GetMemberDataType(tag); }

CZuzMember* CZuzPersistBase::GetMember(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) {
  // The holder is filled before the lookup, so it refers to this object even when the answer is
  // null for an unknown tag.
  holder = this;
  return Members().FindMember(tag);
}

uint32_t CZuzPersistBase::GetMemberTag(int32_t index) { return Members().GetTagAt(index); }

void CZuzPersistBase::NewKey(TZuzSwizzler<CZuzKeyBase>& holder) {
  holder.Clear();
  CZuzDatabaseBase* database = GetDatabase();
  const CZuzMetaClassBase* meta = CZuzMetaClassBase::GetForDatabase(database, GetClassID());
  // The mask clears bit 5 and bits 10 to 15 of the parent's ID and keeps the rest: 0x00014C25
  // becomes 0x00010005. The lookups below work with the reduced ID.
  const uint32_t parentID = meta->GetParentID(0) & 0xFFFF03DF;
  CZuzMetaClassBase* parent = FindMeta(database, parentID);
  // The hook is called through a metaclass, so one is found or made when the database's lookup has
  // none for the parent class.
  if (!parent) parent = CZuzMetaClassBase::FindOrMake(parentID, true);
  CZuzMetaClassBase::CallCreateHook(parent, static_cast<CZuzSwizzlerBase*>(&holder), kZuzReasonNewKey, this,
                                    nullptr, nullptr);
}

void* CZuzPersistBase::GetFieldAddress(uint32_t tag, uint8_t& type) {
  const CZuzMember* member = Members().FindMember(tag);
  if (!member) return nullptr;
  // The type is written only when the member exists; for an unknown tag the caller's variable
  // keeps its old value.
  type = member->GetDataType();
  return member->GetAddress(this, type);
}

void* CZuzPersistBase::GetFieldAddress(uint32_t tag) {
  uint8_t type = 0;
  return GetFieldAddress(tag, type);
}

bool CZuzPersistBase::Differs(uint32_t tag, uint8_t type, const void* value) {
  const CZuzMember* member = Members().FindMember(tag);
  return member && member->Differs(this, type, value);
}

// ---- life of a stored object --------------------------------------------------------------------

bool CZuzPersistBase::Store(CZuzStream& stream, bool force, bool move, bool) {
  if (IsBusy()) return false;
  CZuzDatabaseBase* database = GetDatabase();
  // The members are relocated before the object's own state is looked at, so what they moved
  // counts in the answer even if this record turns out to be clean and is not written.
  bool result = Members().Relocate(this, database, force, move, nullptr);
  if (!IsStored() || (GetChangeState() == kZuzClean && !force)) {
    SetChangeState(kZuzClean);
    return result;
  }
  bool moved = false;
  if (move && database) {
    const uint32_t size = GetRecordSize(database->GetWriteFormat());
    const uint32_t place = database->FindSpaceBefore(size, m_mark);
    // The mark is asked for again after the size and space calls. If the object has lost it by
    // now, there is no record to move and the space just found is given back.
    if (place && !IsStored()) {
      database->FreeSpace(place, size);
    } else if (place) {
      // The inner block ends the guard, and so marks the object changed at its new place, before
      // the old space is given up. If recording the change fails, the old space has not been
      // freed.
      const uint32_t old = m_mark;
      {
        CZuzObjectGuard guard(this);
        m_mark = place;
      }
      database->FreeSpace(old, size);
      moved = true;
      result = true;
    }
  }
  if (IsBusy() || !(force || GetChangeState() != kZuzClean || moved)) return result;
  // The record goes out with the busy bit and the change state as they
  // stand; reading clears them again.
  CZuzBusyScope busy(this);
  stream.WriteObject(*this, kZuzObjectTag);
  // The state becomes clean only after the write has returned. An error in WriteObject skips this
  // line, so the change is not forgotten.
  SetChangeState(kZuzClean);
  return result;
}

void CZuzPersistBase::ReadFlagWord(CZuzStream& stream) {
  if (stream.SkipsHeaders()) return;
  uint16_t flags = stream.ReadUShort(kZuzFlagWordTag);
  // Busy, change, laundry, bit 10 and bits 4 and 5 together are 0x063F, so 0xF9C0 of the stored
  // word survives, and then bit 5 is set. A record written while busy and changed, 0xC222, becomes
  // 0xC000 and then 0xC020: clean and not busy.
  flags &= uint16_t(~(kZuzBusyBit | kZuzChangeBits | kZuzLaundryBits | kZuzBit10 | kZuzReadBits));
  m_flags = uint16_t(flags | 0x0020);
}

void CZuzPersistBase::WriteFlagWord(CZuzStream& stream) {
  if (!stream.SkipsHeaders()) stream.WriteUShort(m_flags, kZuzFlagWordTag);
}

void CZuzPersistBase::ReadObject(CZuzStream& stream) {
  // The order must mirror WriteObject: flag word first, then the members. Both helpers skip the
  // word under the same stream condition; if only one did, each member would be read two bytes
  // off.
  ReadFlagWord(stream);
  Members().Read(this, stream, AsContext(this));
}

void CZuzPersistBase::WriteObject(CZuzStream& stream) {
  WriteFlagWord(stream);
  Members().Write(this, stream);
}

void CZuzPersistBase::AddToDatabase(CZuzDatabaseBase& database) {
  // The size is kept in a variable because the error path must free exactly what was reserved,
  // even if the members have changed by then.
  const uint32_t size = GetRecordSize(database.GetWriteFormat());
  const uint32_t mark = database.ReserveObjectSpace(GetClassID(), size);
  CZuzParent* oldParent = GetParent();
  try {
    SetParent(&database);
    // The parent is set already and the mark is still 0. The event passes SetDirty's check for
    // unstored objects only because added is an odd state.
    SetDirty(kZuzAdded, &database);
    m_mark = mark;
    if (GetID() == 0) CZuzRefCntID::SetID(uint32_t(database.AllocateIDs(1)));
    // The members come last, when the object has its parent, mark and ID. A chain of references
    // that leads back here then finds the object stored, and AddTo leaves it alone.
    Members().OnAdd(this, &database, this);
  } catch (...) {
    // Space, mark and parent are put back before the error goes on, so the object counts as
    // unstored again and a mark never points at freed space.
    database.FreeSpace(mark, size);
    m_mark = 0;
    SetParent(oldParent);
    throw;
  }
}

void CZuzPersistBase::RemoveFromDatabase(CZuzDatabaseBase& database) {
  // The members are told while the object still has its mark and its database, before any of its
  // own space is given up.
  Members().OnRemove(this, this, &database);
  CZuzBusyScope busy(this);
  database.FreeSpace(m_mark, GetRecordSize(database.GetWriteFormat()));
  SetDirty(kZuzRemoved, &database);
  // The mark goes last because FreeSpace needs it above. From here on IsStored answers false.
  m_mark = 0;
}

bool CZuzPersistBase::Revert(CZuzDatabaseBase* database) {
  // The state is taken before SetDirty reports the object clean, since that call may change it and
  // the branches below must know whether the object had been added.
  const int32_t state = GetChangeState();
  if (!Members().Revert(this)) return false;
  SetDirty(kZuzClean, database);
  CZuzDatabaseBase* owner = database ? database : GetDatabase();
  const bool shared = GetCount() >= 2;
  CZuzStream* stream = owner ? owner->GetFileStream() : nullptr;
  // Reading again pays only when someone besides the caller's reference sees the object, hence the
  // count of at least 2. An added object is left out, and without a file stream there is nothing
  // to read from.
  if (IsStored() && state != kZuzAdded && shared && stream) {
    // Other holders see the stored values again.
    stream->ReadObject(*this, kZuzObjectTag);
  } else if (state == kZuzAdded) {
    m_mark = 0;
  } else if (GetChangeState() != kZuzClean) {
    // Reached when the object was not read again and still carries a change. The bits are cleared
    // by hand, and the transaction is told, so that its count of changed objects stays in step.
    m_flags &= uint16_t(~(kZuzChangeBits | kZuzLaundryBits));
    if (owner) owner->GetTransaction()->CountOut(*this);
  }
  // An added object has just lost its mark, so the answer is false for it.
  return IsStored() && shared;
}

void CZuzPersistBase::CopyFrom(CZuzPersistBase& source) {
  CZuzObjectGuard guard(this);
  CZuzRecordMember& members = Members();
  if (!IsStored()) {
    // An unstored target takes bits 4 to 8 and 13 to 15 from the source; a stored one, further
    // down, keeps its own bits 4 and 5, as the two masks differ by 0x0030. Change state and busy
    // bit remain the target's in both cases.
    m_flags = uint16_t((m_flags & ~kZuzCopiedFlags) | (source.m_flags & kZuzCopiedFlags));
    members.CopyValue(this, this, &source);
    return;
  }
  CZuzDatabaseBase* database = GetDatabase();
  if (!database) database = source.GetDatabase();
  m_flags = uint16_t((m_flags & ~kZuzCopiedStoredFlags) | (source.m_flags & kZuzCopiedStoredFlags));
  // A stored object is copied member by member, so that it leaves an index only for a member that
  // the index sorts by and whose value really differs. All others are copied in place.
  for (CZuzMember* member = members.GetMembers(); member; member = member->GetNext()) {
    const uint32_t tag = member->GetTag();
    if (!IsIndexKey(database, tag) || member->Equal(this, &source)) {
      member->CopyValue(this, this, &source);
      continue;
    }
    CSelfHold hold(this);
    // The index entry must be taken out under the old value and put back under the new one, so the
    // copy stands between the two calls. IsIndexKey is true only with a database, so the pointer
    // is valid here.
    database->RemoveFromIndex(*this, tag);
    member->CopyValue(this, this, &source);
    database->AddToIndex(*this, tag);
  }
}

int32_t CZuzPersistBase::Each(void* context, ZuzEachProc callback, void* extra, bool) {
  return callback ? callback(context, this, extra) : 0;
}

bool CZuzPersistBase::ReleaseEntry(int32_t) { return false; }

void CZuzPersistBase::SetFlagBit13(bool on) {
  if (((m_flags & kZuzBit13) != 0) == on) return;
  CZuzObjectGuard guard(this);
  m_flags = uint16_t(on ? m_flags | kZuzBit13 : m_flags & ~kZuzBit13);
  SetDirty(kZuzChanged, nullptr);
}

uint32_t CZuzPersistBase::GetOwnerWord() { return 0; }

int32_t CZuzPersistBase::SelectHook(uint32_t) { return -1; }

void CZuzPersistBase::AddTo(CZuzDatabaseBase& database) {
  if (!IsStored()) database.AddObject(*this, false, nullptr);
}

void CZuzPersistBase::RemoveFrom(CZuzDatabaseBase* database) {
  if (!IsStored()) return;
  if (CZuzDatabaseBase* from = database ? database : GetDatabase()) from->RemoveObject(*this, false);
}

void CZuzPersistBase::EnumerateIndexValues(void (*)(void*, void*, int32_t, void*), const CZuzTagList&,
                                           void*) {}

uint32_t CZuzPersistBase::ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) {
  CZuzDatabaseBase* database = GetDatabase();
  if (!IsStored() || !database) return 0;
  CSelfHold hold(this);
  CZuzRecordMember& members = Members();
  // The members are refreshed for the new format before either size is taken, so both sizes
  // describe the same contents.
  members.Refresh(this, oldFormat, newFormat);
  const uint32_t oldSize = 2 + members.GetSize(this, oldFormat);
  const uint32_t newSize = 2 + members.GetSize(this, newFormat);
  // Sizes of 18 and 23 both round to 24, so the record keeps its place and the answer is 0; 23 and
  // 25 round to 24 and 32, and it has to move.
  if (RoundToEight(oldSize) == RoundToEight(newSize)) return 0;
  CZuzObjectGuard guard(this);
  // Only the place changes here, no bytes are copied. The guard marks the object changed, and a
  // later Store writes the record at the new mark.
  database->FreeSpace(m_mark, oldSize);
  m_mark = database->ReserveSpace(newSize);
  return m_mark;
}

// ---- non-virtual operations ------------------------------------------------------------------------

void CZuzPersistBase::CreateLike(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database) {
  // The object's own database serves only to create the new one. It is added only when the caller
  // names a database and this object is stored; Clone passes null and so asks for no addition.
  CZuzMetaClassBase::CreateByID(holder, GetClassID(), database ? database : GetDatabase());
  if (!holder.IsNull() && IsStored() && database) database->AddObject(*holder, false, nullptr);
}

void CZuzPersistBase::Clone(TZuzSwizzler<CZuzPersistBase>& holder) {
  CreateLike(holder, nullptr);
  if (!holder.IsNull()) holder->CopyFrom(*this);
}

void CZuzPersistBase::GetClassName(CZuzString& name) {
  const CZuzMetaClassBase* meta = FindMeta(GetDatabase(), GetClassID());
  name.Assign(meta ? meta->GetName() : nullptr);
}

CZuzMetaClassBase* CZuzPersistBase::GetMetaClass(CZuzDatabaseBase* database) {
  return FindMeta(database, GetClassID());
}

uint32_t CZuzPersistBase::GetRecordSize(const CZuzFormat* format) {
  return 2 + Members().GetSize(this, format);
}

CZuzMember* CZuzPersistBase::FindMemberByLabel(const char* name) { return Members().FindMemberByLabel(name); }

CZuzMember* CZuzPersistBase::FindMemberByOffset(int32_t offset) { return Members().FindByOffset(offset); }

void CZuzPersistBase::MakeKeyFor(TZuzSwizzler<CZuzKeyBase>& holder, uint32_t tag) {
  holder.Clear();
  const CZuzMember* member = Members().FindMember(tag);
  if (!member) return;
  const uint8_t type = member->GetDataType();
  const void* value = member->GetAddress(this, type);
  if (!value) return;
  // A failed attempt may leave a key in the holder, so it is cleared: callers can tell success by
  // the holder alone.
  if (!CZuzKeyBase::MakeKeyForType(holder, type, tag, value)) holder.Clear();
}

bool CZuzPersistBase::Relate(uint32_t tag, CZuzPersistBase* object, bool useObject) {
  CZuzRecordMember& members = Members();
  if (tag == kZuzNullTag) return members.Relate(this, this, object, useObject);
  const CZuzMember* member = members.FindMember(tag);
  return member && member->Relate(this, this, object, useObject);
}

void CZuzPersistBase::SelectRelated(uint32_t tag, TZuzSwizzler<CZuzIteratorBase>& result,
                                    const CZuzKeyBase* extraKey, int32_t a, int32_t b) {
  result.Clear();
  if (const CZuzMember* member = Members().FindMember(tag))
    member->SelectMatching(result, this, GetDatabase(), extraKey, a, b);
}

// ---- class set-up ---------------------------------------------------------------------------------------

CZuzRecordMember* CZuzPersistBase::InitClass(CZuzRecordMember* record, uint32_t classID) {
  CZuzMember* identity =
      new CZuzObjectIDMember(ZUZ_FIELD_OFFSET(CZuzPersistBase, m_id), kZuzIDTag, "Identity");
  CZuzMember* version =
      new CZuzVersionMember(ZUZ_FIELD_OFFSET(CZuzPersistBase, m_version), kZuzVersionTag, "Version");
  CZuzMember* mark = new CZuzTransientMember(
      new CZuzMarkMember(ZUZ_FIELD_OFFSET(CZuzPersistBase, m_mark), kZuzMarkTag, "Database Mark"));
  CZuzMember* count =
      new CZuzTransientMember(new CZuzReferenceCountMember(kZuzRefCountTag, "Reference Count"));
  // The links fix the order of the four root members, and AddMembers puts this chain in front of
  // the class's own. Tag, complex members and sharing follow once the chain is whole.
  identity->SetNext(version);
  version->SetNext(mark);
  mark->SetNext(count);
  record = CZuzRecordMember::AddMembers(identity, record);
  record->SetTag(classID);
  record->CollectComplex();
  CZuzMember::Share(record);
  if (CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classID))
    if (CZuzRecordMember** table = meta->GetMemberTable()) *table = record;
  // Only the root class sets the record that GetMembers falls back on; for other class IDs it
  // stays as it is.
  if (classID == kZuzPersistClassID) gRootRecord = record;
  return record;
}

CZuzRecordMember* CZuzPersistBase::GetRootMembers() { return gRootRecord; }

CZuzRecordMember** CZuzPersistBase::GetRootMemberTable() { return &gRootRecord; }

void CZuzPersistBase::ForgetRootMembers() { gRootRecord = nullptr; }

// ---- the COM face ----------------------------------------------------------------------------------------

uint32_t CZuzPersistATL::AddRef() {
  // The answer is always 0 here and in Release, so a caller cannot read the reference count from
  // it.
  AddReference(this);
  return 0;
}

uint32_t CZuzPersistATL::Release() {
  RemoveReference(this);
  return 0;
}

// ---- guards ------------------------------------------------------------------------------------------------

void CZuzObjectGuard::EndWrite() {
  // The busy bit is lifted only by the guard that set it, so an inner guard leaves it to the outer
  // one. It goes before the change is recorded, so an error there does not leave the object busy.
  if (!m_wasBusy) m_object->SetBusy(false);
  try {
    m_object->SetDirty(kZuzChanged, nullptr);
  } catch (...) {
    // While an error unwinds the stack, a failure to record the change
    // cannot be raised as well. Asked only here, as recording rarely fails
    // (inside the handler the failure itself no longer counts as uncaught).
    if (std::uncaught_exceptions() > m_uncaught) return;
    // The error can leave the guard's destructor because that is declared noexcept(false); without
    // this the program would be terminated.
    throw;
  }
}

void CZuzObjectGuard::AttachAndHold(CZuzObjectGuard& guard, TZuzSwizzler<CZuzPersistBase>& holder,
                                    CZuzPersistBase* object) {
  if (!object) return;
  guard.Attach(object);
  holder = object;
}

bool CZuzObjectGuard::AttachHeld(CZuzObjectGuard& guard, TZuzSwizzler<CZuzPersistBase>& holder) {
  if (holder.IsNull()) return false;
  guard.Attach(holder.Get());
  return true;
}

CZuzBusyScope::CZuzBusyScope(CZuzPersistBase* object) : m_object(object) {
  if (object) {
    // The earlier state is kept and put back at the end, so a scope opened inside a write guard
    // does not lift the guard's busy bit.
    m_wasBusy = object->IsBusy();
    object->SetBusy(true);
  }
}

CZuzBusyScope::~CZuzBusyScope() {
  if (m_object) m_object->SetBusy(m_wasBusy);
}

CZuzRelatedObject* CZuzCountedHolder::Get() const { return m_holder.Get(); }

// An object that is not persistent becomes null in the cast and leaves the holder empty.
void CZuzCountedHolder::Set(CZuzRelatedObject* object) { m_holder = dynamic_cast<CZuzPersistBase*>(object); }

// ---- finding, creating and describing objects ---------------------------------------------------------------

void ZuzFindObjectBySelect(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database,
                           const CZuzSelect& select, int32_t option) {
  holder.Clear();
  if (database) database->FindObject(holder, select, option);
}

void ZuzFindObjectByClass(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                          bool deeply, CZuzKeyBase* key, int32_t option) {
  const CZuzSelect select(classID, deeply, key);
  ZuzFindObjectBySelect(holder, database, select, option);
}

void ZuzMakeMemberKey(TZuzSwizzler<CZuzKeyBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                      uint32_t tag, uint8_t type, const void* value) {
  holder.Clear();
  // The key gets the member's own type, not that of the value passed in. Type 0 means that no
  // member was found, and the holder stays empty.
  const uint8_t memberType = CZuzMetaClassBase::GetMemberType(database, classID, tag);
  if (memberType == 0) return;
  // Made without a value, the key answers false: whether one was made
  // shows in the holder.
  CZuzKeyBase::MakeKeyForType(holder, memberType, tag, nullptr);
  // The value is set under the caller's type. A missing value or one the key refuses clears the
  // holder, so a key without a value is never handed out.
  if (!holder || !value || !holder->SetValue(type, value)) holder.Clear();
}

void ZuzFindObject(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                   int32_t objectID, bool deeply) {
  holder.Clear();
  if (!database || objectID == 0) return;
  // A counted key, not one on the stack: a search made on another thread
  // than the engine's leaves its iterator to be ended later on the engine's
  // thread, and the iterator still refers to the key then.
  TZuzSwizzler<CZuzKeyBase> key(new CZuzIDKey(objectID));
  const CZuzSelect select(classID, deeply, key.Get());
  database->FindObject(holder, select, 0);
}

void ZuzCreateObject(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID, CZuzDatabaseBase* database) {
  CZuzMetaClassBase::CreateByID(holder, classID, database);
}

uint16_t ZuzGetMemberKind(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  // A tag with bit 23 set carries its kind, and no class is looked up for it: 0x58C07672 (the
  // version) has the bit, while 0x4E507263 (the reference count) lacks it and needs the member
  // table.
  if (tag & 0x00800000) return ZuzTagDataType(tag);
  const CZuzMetaClassBase* meta = FindMeta(database, classID);
  const CZuzRecordMember* members = meta ? meta->GetMembers() : nullptr;
  return members ? members->GetMemberKind(tag) : kZuzNullDataType;
}

uint8_t ZuzGetMemberType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  return CZuzMetaClassBase::GetMemberType(database, classID, tag);
}

bool ZuzGetMemberName(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag, CZuzString& name) {
  const CZuzMetaClassBase* meta = FindMeta(database, classID);
  const CZuzRecordMember* members = meta ? meta->GetMembers() : nullptr;
  if (!members || !members->CopyMemberLabel(tag, name)) {
    // The name is emptied on failure, so the caller does not go on with text left from an earlier
    // call.
    name.MakeEmpty();
    return false;
  }
  return true;
}

bool ZuzIsRecordFlagged(CZuzStream& stream, uint32_t mark) {
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  // Only the flag word is read, not the object. A stored 0xC020 answers true, 0x4020 false.
  return (stream.ReadUShort(kZuzFlagWordTag) & 0x8000) != 0;
}

// ---- reading and writing through the stream layer -------------------------------------------
// Installed into the stream layer when this file is linked in.

namespace {

// The link between the stream layer and the virtual methods: Store hands the object to the stream,
// which comes back through here to the object's own WriteObject, so derived classes can write
// their records in their own way.
class CZuzPersistStreamIO final : public IZuzObjectIO {
 public:
  uint32_t GetMark(const CZuzPersistBase& object) override { return object.GetMark(); }
  // A record of a database's own file that cannot be read marks the file
  // damaged.
  void ReadObject(CZuzPersistBase& object, CZuzStream& stream) override {
    try {
      object.ReadObject(stream);
    } catch (const CZuzException& error) {
      CZuzDatabaseBase* database = object.GetDatabase();
      // The stream is compared with the database's own, so a failed read from some other stream is
      // not held against the file. The error goes on to the caller in either case.
      if (database && database->GetFileStream() == &stream)
        database->NoteReadFailure("the record", object.GetMark(), error);
      throw;
    }
  }
  void WriteObject(CZuzPersistBase& object, CZuzStream& stream) override { object.WriteObject(stream); }
};

// Never destroyed: objects may still be read or written while statics are
// destroyed.
[[maybe_unused]] const bool gPersistStreamIOInstalled = (ZuzSetObjectIO(new CZuzPersistStreamIO), true);

}  // namespace
