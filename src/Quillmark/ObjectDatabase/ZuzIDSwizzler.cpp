// Object references: loading, assigning, comparing and storing.
#include "ZuzIDSwizzler.h"

#include "ZuzFormat.h"
#include "ZuzTypeKey.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzOldClassIDs.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"

CZuzIDSwizzlerBase::CZuzIDSwizzlerBase(CZuzPersistBase* object) : m_object(object) {}

// GetTarget may load the target into the reference being copied, so the const source can change
// here. For a loaded target m_objectID stays 0 in the copy, and GetCurrentID answers from the
// object instead.
CZuzIDSwizzlerBase::CZuzIDSwizzlerBase(const CZuzIDSwizzlerBase& other) {
  CZuzPersistBase* target = const_cast<CZuzIDSwizzlerBase&>(other).GetTarget();
  m_object = target;
  // A target that cannot be loaded is still named by its ID.
  if (!target) m_objectID = other.m_objectID;
}

CZuzIDSwizzlerBase& CZuzIDSwizzlerBase::operator=(const CZuzIDSwizzlerBase& other) {
  m_object = other.m_object;
  m_objectID = other.m_objectID;
  m_owner = other.m_owner;
  return *this;
}

CZuzIDSwizzlerBase::~CZuzIDSwizzlerBase() = default;

uint32_t CZuzIDSwizzlerBase::FieldClassID() const {
  const CZuzMember* member = GetMember();
  return member ? member->GetClassID() : kZuzPersistClassID;
}

// Returns with m_object unchanged when the ID is 0, when there is no owner or when the owner has
// no database. Callers have to test m_object afterwards.
void CZuzIDSwizzlerBase::Resolve(uint32_t classID) {
  if (m_objectID == 0) return;
  CZuzDatabaseBase* database = m_owner ? m_owner->GetDatabase() : nullptr;
  if (!database) return;
  TZuzSwizzler<CZuzPersistBase> found;
  ZuzFindObject(found, database, classID, m_objectID, true);
  const CZuzFormat* format = database->GetReadFormat();
  if (found.IsNull() && format && format->GetVersion() < kZuzFirstCurrentFormat) {
    const uint32_t oldID = ZuzClassIDToOld(classID);
    if (oldID != classID) ZuzFindObject(found, database, oldID, m_objectID, true);
  }
  // Set only on a hit. After a miss m_objectID still names the target, and the next GetTarget
  // looks for it again.
  if (!found.IsNull()) m_object = found.Get();
}

CZuzPersistBase* CZuzIDSwizzlerBase::GetTarget() {
  if (m_object.IsNull()) Resolve(FieldClassID());
  return m_object.Get();
}

CZuzMember* CZuzIDSwizzlerBase::GetMember() const {
  if (!m_owner || !m_owner->IsPersistent()) return nullptr;
  // The field is recognised by its byte distance from the start of the owner, so this works only
  // for a reference that lies inside the object m_owner points at.
  const auto offset = reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(m_owner);
  return m_owner->FindMemberByOffset(int32_t(offset));
}

int32_t CZuzIDSwizzlerBase::GetCurrentID() const {
  return m_object.IsNull() ? m_objectID : m_object->GetObjectID();
}

bool CZuzIDSwizzlerBase::IsSet() const { return m_objectID != 0 || !m_object.IsNull(); }

void CZuzIDSwizzlerBase::Assign(uint32_t classID, CZuzPersistBase* object) {
  const bool ownerStored = m_owner && m_owner->IsStored();
  if (m_object.IsNull()) Resolve(classID);
  const int32_t oldID = GetCurrentID();
  // The same nonzero ID counts as the same identity: if the reference names 7 and the object has
  // ID 7, only the pointer is replaced. ID 0 on both sides counts as new, because 0 identifies
  // nothing.
  const bool newIdentity = object && !(object->GetObjectID() == oldID && oldID != 0);
  if (object != m_object.Get()) m_object = object;
  if (!object) {
    m_objectID = 0;
    return;
  }
  if (newIdentity && ownerStored && !object->IsStored()) {
    // An object referred to by a stored object becomes stored too.
    TZuzSwizzler<CZuzPersistBase> hold(object);
    if (CZuzDatabaseBase* database = m_owner->GetDatabase()) database->AddObject(*object, false, nullptr);
  }
  // Read after AddObject, so that an ID the object gets while it is added is the one recorded.
  m_objectID = object->GetObjectID();
}

void CZuzIDSwizzlerBase::AssignID(uint32_t classID, int32_t id) {
  // Naming the current ID again keeps the loaded target. ID 0 goes on and empties the reference.
  if (id == GetCurrentID() && id != 0) return;
  const bool ownerStored = m_owner && m_owner->IsStored();
  if (ownerStored && m_object.IsNull()) Resolve(classID);
  // Cleared before the new lookup, because Resolve leaves m_object alone on a miss and the old
  // target would then stay beside the new ID.
  m_object.Clear();
  m_objectID = id;
  // With an owner that is not stored only the ID is recorded, and the lookup waits for GetTarget.
  if (!ownerStored) return;
  Resolve(classID);
  CZuzPersistBase* target = m_object.Get();
  if (target && !target->IsStored())
    if (CZuzDatabaseBase* database = m_owner->GetDatabase()) database->AddObject(*target, false, nullptr);
}

// Compares without loading either side. A loaded target with ID 12 equals an unloaded reference to
// 12, while an object whose ID is still 0 equals only a reference to that very object, never an
// empty one.
bool CZuzIDSwizzlerBase::Equals(const CZuzIDSwizzlerBase& other) const {
  const CZuzPersistBase* mine = m_object.Get();
  if (!mine) {
    const CZuzPersistBase* theirs = other.m_object.Get();
    if (theirs && theirs->GetObjectID() == 0) return false;
    return GetCurrentID() == other.GetCurrentID();
  }
  if (mine->GetObjectID() != 0) return mine->GetObjectID() == other.GetCurrentID();
  return mine == other.m_object.Get();
}

// Looks at the recorded ID alone and does not ask the loaded target, unlike Equals.
bool CZuzIDSwizzlerBase::RefersToID(const CZuzPersistBase* object) const {
  if (!object) return m_objectID == 0;
  return m_objectID != 0 && m_objectID == object->GetObjectID();
}

bool CZuzIDSwizzlerBase::Unswizzle() {
  CZuzPersistBase* target = m_object.Get();
  if (!target) return true;
  const int32_t id = target->GetObjectID();
  if (id == 0) return false;
  // The ID must be brought up to date before the pointer is dropped, since afterwards it is all
  // that names the target.
  if (id != m_objectID) {
    m_objectID = id;
    if (m_owner) m_owner->SetDirty(kZuzChanged, nullptr);
  }
  m_object.Clear();
  return true;
}

CZuzIDKey* CZuzIDSwizzlerBase::NewKey() const {
  const int32_t id = GetCurrentID();
  return id == 0 ? nullptr : new CZuzIDKey(id);
}

void CZuzIDSwizzlerBase::AttachToOwner(CZuzDatabaseBase* database, CZuzPersistBase* owner) {
  // Set before GetTarget, which finds both the database and the field's class through the owner.
  m_owner = owner;
  CZuzPersistBase* target = GetTarget();
  if (!target) return;
  if (database && !target->IsStored()) {
    TZuzSwizzler<CZuzPersistBase> hold(target);
    database->AddObject(*target, false, nullptr);
  }
  m_objectID = target->GetObjectID();
}

void CZuzIDSwizzlerBase::DetachFromOwner(CZuzDatabaseBase*) {
  // Called for its effect: the target is loaded while the owner still leads to a database. Once
  // m_owner is null, Resolve can find nothing.
  GetTarget();
  m_owner = nullptr;
}

// Loads nothing. The owner is recorded with the ID because the later lookup goes through the
// owner's database.
void CZuzIDSwizzlerBase::ReadFrom(CZuzStream& stream, uint32_t tag, CZuzPersistBase* owner) {
  m_objectID = stream.ReadID(tag);
  m_owner = owner;
}

void CZuzIDSwizzlerBase::WriteTo(CZuzStream& stream, uint32_t tag) {
  if (!m_object.IsNull()) m_objectID = m_object->GetObjectID();
  stream.WriteID(m_objectID, tag);
}

void CZuzIDSwizzlerBase::Empty() {
  m_object.Clear();
  m_objectID = 0;
}

void CZuzIDSwizzlerBase::SetObjectID(int32_t id) {
  if (GetCurrentID() == id) return;
  m_object.Clear();
  m_objectID = id;
}
