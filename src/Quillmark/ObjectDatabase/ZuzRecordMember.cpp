// Records of members and fixed lists of entries.
#include "ZuzRecordMember.h"

#include "ZuzError.h"
#include "ZuzRelated.h"
#include "ZuzString.h"

#include <vector>

// ---- record -----------------------------------------------------------------

CZuzRecordMember::CZuzRecordMember(CZuzMember* members, int32_t offset, uint32_t tag, const char* label)
    : CZuzComplexMember(offset, tag, label), m_members(members) {
  // The lists of complex, owner-taking and purgeable members are drawn from the chain, so they are
  // built as soon as the chain is set. A null chain leaves them empty.
  CollectComplex();
}

CZuzRecordMember::~CZuzRecordMember() { DestroyMembers(); }

// The head moves on before each delete and the member is unlinked first, so a member's destructor
// sees no successor and the loop never reads a freed member.
void CZuzRecordMember::DestroyMembers() {
  while (CZuzMember* member = m_members) {
    m_members = member->GetNext();
    member->SetNext(nullptr);
    delete member;
  }
  // The look-up cache and the lists hold plain pointers into the chain just freed, so they are
  // dropped with it.
  m_lastFound = nullptr;
  m_firstComplex = nullptr;
  m_ownerTakers.clear();
  m_purgeable.clear();
}

// With R1, R2 passed in and D1, D2 already in the record, the chain becomes R1, R2, D1, D2. Null
// `members` leaves a given record as it was, but still makes a new, empty record when none was
// given.
CZuzRecordMember* CZuzRecordMember::AddMembers(CZuzMember* members, CZuzRecordMember* record) {
  if (!record) return new CZuzRecordMember(members);
  if (members) {
    // The old head must be linked behind the new members before `m_members` is overwritten, or the
    // old chain would be lost. The members must not be in the record already, since that would
    // close the chain into a ring.
    members->GetLast()->SetNext(record->m_members);
    record->m_members = members;
    record->CollectComplex();
  }
  return record;
}

// Starts from nothing and walks the whole chain, so it can run again after a change. It has to run
// after every change to the chain, because purging, pinning and owner-setting go through these
// lists and not through the chain.
void CZuzRecordMember::CollectComplex() {
  CZuzComplexMember* last = nullptr;
  m_firstComplex = nullptr;
  m_ownerTakers.clear();
  m_purgeable.clear();
  for (CZuzMember* member = m_members; member; member = member->GetNext()) {
    // Asked before the test for complex members, because a member that is not complex can be
    // purgeable too.
    if (member->CanPurge()) m_purgeable.push_back(member);
    CZuzComplexMember* complex = member->AsComplex();
    if (!complex) continue;
    // Clears the link left by an earlier run. Otherwise the last complex member could still point
    // at one that has since left the chain.
    complex->SetNextComplex(nullptr);
    if (last)
      last->SetNextComplex(complex);
    else
      m_firstComplex = complex;
    last = complex;
    if (complex->TakesOwner()) m_ownerTakers.push_back(complex);
  }
}

// Although const, this changes the mutable cache. A hit in the cache keeps its place; only a
// member found through the chain is put at the head. The answer is the member's own, so false can
// also mean that it refused the value.
bool CZuzRecordMember::SetSubValue(void* object, uint32_t tag, uint8_t type, const void* value) const {
  CZuzMember* found = nullptr;
  for (CZuzMember* cached = m_lastFound; cached && !found; cached = cached->GetNextFound())
    if (cached->GetTag() == tag) found = cached;
  if (!found) {
    found = FindMember(tag);
    if (!found) return false;
    // Reached only when the cache did not hold the member, so none is linked twice. The link lies
    // in the member itself, and a second insertion would make the cache circular.
    found->SetNextFound(m_lastFound);
    m_lastFound = found;
  }
  return found->SetValue(GetAddress(object), type, value);
}

CZuzMember* CZuzRecordMember::FindMember(uint32_t tag) const {
  // The search is a method of the chain's head, so an empty chain has to be answered here.
  return m_members ? m_members->FindByTag(tag) : nullptr;
}

uint16_t CZuzRecordMember::GetMemberKind(uint32_t tag) const {
  const CZuzMember* member = FindMember(tag);
  return member ? member->GetKind() : kZuzNullDataType;
}

const char* CZuzRecordMember::GetMemberLabel(uint32_t tag) const {
  const CZuzMember* member = FindMember(tag);
  return member ? member->GetLabel() : nullptr;
}

// When the tag is absent, `label` keeps its old text.
bool CZuzRecordMember::CopyMemberLabel(uint32_t tag, CZuzString& label) const {
  const CZuzMember* member = FindMember(tag);
  if (!member) return false;
  label.Assign(member->GetLabel());
  return true;
}

uint8_t CZuzRecordMember::GetMemberDataType(uint32_t tag) const {
  const CZuzMember* member = FindMember(tag);
  return member ? member->GetDataType() : 0;
}

CZuzMember* CZuzRecordMember::FindMemberByLabel(const char* name) const {
  return m_members ? m_members->FindByLabel(name) : nullptr;
}

// Takes out the first member in the chain with this tag. It is unlinked from the chain and the
// cache before it is destroyed, and the derived lists are rebuilt last.
bool CZuzRecordMember::RemoveMember(uint32_t tag) {
  CZuzMember* previous = nullptr;
  CZuzMember* member = m_members;
  while (member && member->GetTag() != tag) {
    previous = member;
    member = member->GetNext();
  }
  if (!member) return false;
  if (previous)
    previous->SetNext(member->GetNext());
  else
    m_members = member->GetNext();
  // The member leaves the look-up cache and the complex chain as well, so
  // neither keeps a pointer to it.
  CZuzMember* previousFound = nullptr;
  for (CZuzMember* cached = m_lastFound; cached; cached = cached->GetNextFound()) {
    if (cached != member) {
      previousFound = cached;
      continue;
    }
    if (previousFound)
      previousFound->SetNextFound(member->GetNextFound());
    else
      m_lastFound = member->GetNextFound();
    // A member stands in the cache at most once, so the search can end here.
    break;
  }
  member->SetNext(nullptr);
  delete member;
  // The lists still name the destroyed member at this point. The rebuild clears them without
  // following their pointers and then walks the chain, which the member has already left.
  CollectComplex();
  return true;
}

// The tag 0x000000C0 makes the record a Pointer kind; for other tags the kind is taken from the
// tag itself.
uint16_t CZuzRecordMember::GetKind() const {
  return GetTag() == 0x000000C0 ? kZuzPointerDataType : ZuzTagDataType(GetTag());
}

bool CZuzRecordMember::GetDefault(uint8_t, void*) const { return false; }

uint32_t CZuzRecordMember::GetSize(const void* object, const CZuzFormat* format) const {
  // A size can be asked for without an object. Null is then passed on as null, not as null plus
  // the offset, so that the members can tell.
  const void* field = object ? GetAddress(object) : nullptr;
  uint32_t size = 0;
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    size += member->GetSize(field, format);
  return size;
}

bool CZuzRecordMember::GetValue(const void*, uint8_t, void*) const { return false; }

// A record has no single value, so the form with a type answers null. The form without a type,
// used throughout this class, gives the address of the record's field.
void* CZuzRecordMember::GetAddress(void*, uint8_t) const { return nullptr; }

void CZuzRecordMember::Initialize(void* object) const {
  void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext()) member->Initialize(field);
}

bool CZuzRecordMember::SetValue(void*, uint8_t, const void*) const { return false; }

bool CZuzRecordMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                                void* context) const {
  void* field = GetAddress(object);
  // The results are joined with |=, which does not stop early: members after the first one moved
  // are relocated too.
  bool moved = false;
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    moved |= member->Relocate(field, database, force, move, context);
  return moved;
}

void CZuzRecordMember::VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const {
  void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->VisitPlaces(field, format, visitor);
}

void CZuzRecordMember::Read(void* object, CZuzStream& stream, void* context) const {
  void* field = GetAddress(object);
  // Chain order matters beyond the layout: a list needs its count member, earlier in the chain, to
  // have been read into the object already.
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->Read(field, stream, context);
}

void CZuzRecordMember::Write(const void* object, CZuzStream& stream) const {
  const void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext()) member->Write(field, stream);
}

bool CZuzRecordMember::FindRelated(CZuzRelatedHolder& result, void* object, CZuzRelatedObject* owner) const {
  result.Clear();
  void* field = GetAddress(object);
  // Either sign ends the search: a member that answers true, or one that leaves something in
  // `result`. Members further down the chain are then not asked.
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    if (member->FindRelated(result, field, owner) || !result.IsNull()) return true;
  return false;
}

bool CZuzRecordMember::Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const {
  void* field = GetAddress(object);
  // One failure makes the answer false, but &= still lets the remaining members unrelate.
  bool all = true;
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    all &= member->Unrelate(field, owner, useObject);
  return all;
}

void CZuzRecordMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->OnAdd(field, database, owner);
}

void CZuzRecordMember::CopyFromOther(void* target, CZuzRelatedObject* targetOwner,
                                     CZuzRelatedObject* source) const {
  // Only the target is narrowed to the record's field; `source` goes to the members as the whole
  // object.
  void* field = GetAddress(target);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->CopyFromOther(field, targetOwner, source);
}

void CZuzRecordMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const {
  // The members are handed the record's field, while the base class's step, which follows them,
  // gets the original `object`.
  void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->OnRemove(field, owner, database);
  CZuzComplexMember::OnRemove(object, owner, database);
}

bool CZuzRecordMember::Revert(void* object) const {
  void* field = GetAddress(object);
  bool all = true;
  for (const CZuzMember* member = m_members; member; member = member->GetNext()) all &= member->Revert(field);
  return all;
}

void CZuzRecordMember::CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const {
  void* to = GetAddress(target);
  // Source and target are both moved by the record's offset, so each member finds its value at the
  // same place in either.
  const void* from = GetAddress(source);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    member->CopyValue(to, owner, from);
}

void CZuzRecordMember::Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const {
  void* field = GetAddress(object);
  for (const CZuzMember* member = m_members; member; member = member->GetNext())
    if (member->HasField()) member->Refresh(field, oldFormat, newFormat);
}

// A member that answers false spoils the result but does not stop the loop. One that answers true
// with `continueFlag` cleared ends it at once, with false. With three members, a false from the
// first still lets the second run; if the second then answers true and clears the flag, the third
// is not visited.
bool CZuzRecordMember::Purge(void* object, bool& continueFlag) const {
  if (m_purgeable.empty()) return true;
  void* field = GetAddress(object);
  bool answer = true;
  for (const CZuzMember* member : m_purgeable) {
    if (!member->Purge(field, continueFlag))
      answer = false;
    else if (!continueFlag)
      return false;
  }
  return answer;
}

CZuzMember* CZuzRecordMember::FindByOffset(int32_t offset) {
  return m_members ? m_members->FindByOffset(offset) : nullptr;
}

// Only members a purge can free from need pinning for a change: the
// complex ones and the blob texts, which are not complex.
void CZuzRecordMember::Prepare(void* object) const {
  if (m_purgeable.empty()) return;
  void* field = GetAddress(object);
  for (const CZuzMember* member : m_purgeable) member->Prepare(field);
}

// Goes through the same list as Prepare, so each member pinned there is released here, provided
// the chain does not change in between.
void CZuzRecordMember::Release(void* object) const {
  if (m_purgeable.empty()) return;
  void* field = GetAddress(object);
  for (const CZuzMember* member : m_purgeable) member->Release(field);
}

namespace {

// SetOwner's loop, apart: most records have no member that takes an owner,
// and every object made (each one a visit reads) asks its record.
[[gnu::noinline]] void GiveOwner(const std::vector<const CZuzComplexMember*>& takers, void* field,
                                 CZuzRelatedObject* owner) {
  // `field` is already the record's own address, so the members add just their own offsets.
  for (const CZuzComplexMember* member : takers) member->SetOwner(field, owner);
}

}  // namespace

void CZuzRecordMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  if (!m_ownerTakers.empty()) GiveOwner(m_ownerTakers, GetAddress(object), owner);
}

uint32_t CZuzRecordMember::GetTagAt(int32_t& index) const {
  for (const CZuzMember* member = m_members; member; member = member->GetNext()) {
    // `index` goes by reference from member to member, so each one sees it as the member before
    // left it. The first tag that is not null ends the walk.
    const uint32_t tag = member->GetTagAt(index);
    if (tag != kZuzNullTag) return tag;
  }
  return kZuzNullTag;
}

// ---- list ---------------------------------------------------------------------

CZuzListMember::CZuzListMember(int32_t offset, uint32_t tag, const char* label, uint32_t entrySize,
                               int32_t fixedCount, CZuzRecordMember* entry)
    : CZuzComplexMember(offset, tag, label),
      m_entrySize(entrySize),
      m_fixedCount(fixedCount > 0 ? fixedCount : 0),
      m_entry(entry) {}

// The entry record is owned; the count member is only borrowed and is not deleted here.
CZuzListMember::~CZuzListMember() { delete m_entry; }

// The count comes back unchecked and may lie outside the array. EntriesInUse trims it, while Read
// and Write refuse it.
bool CZuzListMember::GetCount(const void* object, int32_t& count) const {
  if (!m_countMember) {
    count = m_fixedCount;
    return true;
  }
  return m_countMember->GetValue(object, kZuzLongType, &count);
}

// The forgiving form, for work on objects in memory. With a fixed count of 8, a count of 5 gives
// 5, 12 gives 8, and -1 or an unreadable count gives 0.
int32_t CZuzListMember::EntriesInUse(const void* object) const {
  int32_t count = 0;
  if (!GetCount(object, count) || count < 0) return 0;
  return count < m_fixedCount ? count : m_fixedCount;
}

void* CZuzListMember::GetEntryAddress(void* object, int32_t index) const {
  // With entries of 12 bytes, index 3 lies 36 bytes behind the list's field. The index is not
  // checked here, so callers keep it from 0 to below the fixed count.
  return static_cast<char*>(CZuzMember::GetAddress(object)) + size_t(index) * m_entrySize;
}

const void* CZuzListMember::EntryAt(const void* object, int32_t index) const {
  // The const is cast away only to share the virtual GetEntryAddress, so a subclass's own address
  // rule holds for reading as well.
  return GetEntryAddress(const_cast<void*>(object), index);
}

void CZuzListMember::ReadEntry(void* object, CZuzStream& stream, int32_t index, void* context) const {
  // The limit is the array, not the count in use. A bad index is reported as a damaged file when
  // reading, but as a limit error in WriteEntry.
  if (index < 0 || index >= m_fixedCount) ZuzThrowError(kZuzErrNotDatabase);
  m_entry->Read(GetEntryAddress(object, index), stream, context);
}

void CZuzListMember::WriteEntry(const void* object, CZuzStream& stream, int32_t index) const {
  if (index < 0 || index >= m_fixedCount) ZuzThrowError(kZuzErrLimit);
  m_entry->Write(EntryAt(object, index), stream);
}

bool CZuzListMember::GetEntryValue(const void* object, int32_t index, uint32_t tag, uint8_t type,
                                   void* out) const {
  const CZuzMember* member = m_entry->FindMember(tag);
  if (!member || index < 0 || index >= m_fixedCount) return false;
  // The entry record may have an offset of its own, so its GetAddress is applied to the entry
  // before the member adds its offset. Entries beyond the count in use can be reached too.
  return member->GetValue(m_entry->GetAddress(EntryAt(object, index)), type, out);
}

bool CZuzListMember::SetEntryValue(void* object, int32_t index, uint32_t tag, uint8_t type,
                                   const void* value) const {
  const CZuzMember* member = m_entry->FindMember(tag);
  if (!member || index < 0 || index >= m_fixedCount) return false;
  // Setting a field in an entry beyond the count in use does not raise the count.
  return member->SetValue(m_entry->GetAddress(GetEntryAddress(object, index)), type, value);
}

uint32_t CZuzListMember::GetSize(const void* object, const CZuzFormat* format) const {
  const void* first = object ? EntryAt(object, 0) : nullptr;
  // Counts the whole array, with the first entry's size standing for each: four entries of 12
  // bytes give 48 even when one is in use and Write puts out just that one.
  return m_entry->GetSize(first, format) * uint32_t(m_fixedCount);
}

bool CZuzListMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (type != kZuzListType && type != kZuzPointerType) return false;
  // `out` receives a pointer into the object itself, not a copy of the entries.
  const void* field = CZuzMember::GetAddress(object);
  *static_cast<const void**>(out) = field;
  return true;
}

void CZuzListMember::Initialize(void* object) const {
  // Depends on the count already in the object, so entries beyond it are left as they are.
  const int32_t count = EntriesInUse(object);
  for (int32_t i = 0; i < count; ++i) m_entry->Initialize(GetEntryAddress(object, i));
}

void CZuzListMember::Read(void* object, CZuzStream& stream, void* context) const {
  // The count member was read before the list: a count beyond the array is
  // a damaged record, and nothing is read past the array.
  int32_t count = 0;
  if (!GetCount(object, count) || count < 0 || count > m_fixedCount) ZuzThrowError(kZuzErrNotDatabase);
  for (int32_t i = 0; i < count; ++i) m_entry->Read(GetEntryAddress(object, i), stream, context);
}

void CZuzListMember::Write(const void* object, CZuzStream& stream) const {
  int32_t count = 0;
  // Checked before the first entry goes out, so a bad count throws with nothing of the list
  // written.
  if (!GetCount(object, count) || count < 0 || count > m_fixedCount) ZuzThrowError(kZuzErrLimit);
  for (int32_t i = 0; i < count; ++i) m_entry->Write(EntryAt(object, i), stream);
}

bool CZuzListMember::Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const {
  const int32_t count = EntriesInUse(object);
  bool all = true;
  for (int32_t i = 0; i < count; ++i) all &= m_entry->Unrelate(GetEntryAddress(object, i), owner, useObject);
  return all;
}

void CZuzListMember::CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const {
  // Copies the full array whatever the count, so the result does not depend on whether the
  // target's count has been copied yet.
  for (int32_t i = 0; i < m_fixedCount; ++i)
    m_entry->CopyValue(GetEntryAddress(target, i), owner, EntryAt(source, i));
}

void CZuzListMember::Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const {
  const int32_t count = EntriesInUse(object);
  for (int32_t i = 0; i < count; ++i) m_entry->Refresh(GetEntryAddress(object, i), oldFormat, newFormat);
}

void CZuzListMember::Prepare(void* object) const {
  // Release works out its entries from the count again, so the count must stay the same between
  // the two calls for both to cover the same entries.
  const int32_t count = EntriesInUse(object);
  for (int32_t i = 0; i < count; ++i) m_entry->Prepare(GetEntryAddress(object, i));
}

void CZuzListMember::Release(void* object) const {
  const int32_t count = EntriesInUse(object);
  for (int32_t i = 0; i < count; ++i) m_entry->Release(GetEntryAddress(object, i));
}
