// The trash: objects parked by their owners and deleted while idle.
#include "OTrashCan.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzDatabase.h"
#include "ZuzRecordMember.h"

#include <algorithm>
#include <memory>

// Parks given-up objects by ID in a flat list and deletes them from the database in small steps.
// GetTrashCan finds or makes the list; AddObject and TakeObject then pass an object through Add to
// InsertAt, which stores an entry and sends the message. PurgeSome works at the low end of the
// same list: GetObjectAt loads the object behind an entry, the entry goes, then the object. The
// insertion index therefore decides how soon an object is deleted.
ooClassRegistration OTrashCan::sClass(kOTrashCanClassId, kooFlatListClassId, "OTrashCan", "Trash",
                                      OTrashCan::New);

// Lets one object stand in several entries; PurgeSome copes with the entries left over after the
// object is deleted.
OTrashCan::OTrashCan() { SetUnique(false); }

CZuzRecordMember* OTrashCan::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooFlatList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void OTrashCan::Register() { sClass.table = InitMetaClass(nullptr, kOTrashCanClassId); }

void OTrashCan::Withdraw() { sClass.Withdraw(); }

void OTrashCan::New(CZuzSwizzlerBase& result) { result.AssignObject(new OTrashCan()); }

uint32_t OTrashCan::GetClassID() const { return kOTrashCanClassId; }

CZuzRecordMember* OTrashCan::GetMetaClass() const { return sClass.table; }

bool OTrashCan::IsInstanceOf(int32_t classId) {
  return classId == kOTrashCanClassId || ooFlatList::IsInstanceOf(classId);
}

OTrashCan* OTrashCan::GetTrashCan(CZuzDatabaseBase* database) {
  if (!database) return nullptr;
  {
    // The lock covers only the open test and is released before the search and the creation below.
    StGlobalLock lock;
    if (!database->IsOpen()) return nullptr;
  }
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kOTrashCanClassId, nullptr, false));
  if (auto* found = dynamic_cast<OTrashCan*>(ooIterator::SafeCurrent(walk.get()))) return found;
  auto* trash = dynamic_cast<OTrashCan*>(ooObj::CreateHeld(kOTrashCanClassId));
  if (!trash) return nullptr;
  // The insertion lets the search above find this trash next time; without it each call would make
  // another.
  ooObj::InsertIntoDatabase(database, trash);
  ooObj::CommitDatabase(database);
  return trash;
}

void OTrashCan::AddObject(ooObj* object) {
  if (!object || !object->GetDatabase()) return;
  TakeObject(object);
}

void OTrashCan::TakeObject(ooObj* object) {
  SetUnique(false);
  if (!object) return;
  // Holds the object through both the insertion and the notice that follows it.
  TZuzSwizzler<CZuzPersistBase> keep(object);
  Add(object, true);
  object->NotifyTrashed();
}

int32_t OTrashCan::FindInsertIndex(ooObj*) { return GetCount(); }

int32_t OTrashCan::FindInsertIndexForEntry(const ooListEntry&) { return GetCount(); }

// With three entries, an ordinary object gets index 3, while a track data stream gets 0 and so
// falls within the next purge step.
void OTrashCan::Add(ooObj* object, bool addToDatabase) {
  if (!object) return;
  const int32_t index = object->IsInstanceOf(kOTrackDataStreamClassId) ? 0 : FindInsertIndex(object);
  InsertAt(object, index, addToDatabase);
}

void OTrashCan::InsertAt(ooObj* object, int32_t index, bool) {
  if (!object) return;
  ooListEntry entry;
  MakeEntry(object, entry);
  if (!InsertEntry(entry, GetEntrySize(), index)) return;
  NotifyItem(kMessageListItemAdded, object);
}

bool OTrashCan::Remove(ooObj* object, bool) {
  if (!object) return false;
  const int32_t index = IndexOf(object);
  return index >= 0 && RemoveAt(index);
}

ooObj* OTrashCan::GetObjectAt(int32_t index) {
  const int32_t id = GetIDAt(index);
  if (id == 0) return nullptr;
  ooObj* object = ooObj::FindObject(GetDatabase(), kooObjClassId, id, true);
  if (!object) return nullptr;
  Listen(object);
  return object;
}

bool OTrashCan::HasOrderedListAmongOldest() {
  const int32_t n = std::min<int32_t>(GetCount(), kOTrashPurgeStep);
  for (int32_t i = n - 1; i >= 0; --i)
    if (ooObj* object = GetObjectAt(i); object && object->IsInstanceOf(kooOrderedListClassId)) return true;
  return false;
}

bool OTrashCan::PurgeSome() {
  TZuzSwizzler<CZuzPersistBase> self(this);
  CZuzDatabaseBase* database = GetDatabase();
  const int32_t n = std::min<int32_t>(GetCount(), kOTrashPurgeStep);
  bool changed = false;
  // Counting down keeps the removal of an entry from moving those still to be visited: with 6
  // entries n is 4, and taking out index 3 leaves 2, 1 and 0 in place.
  for (int32_t i = n - 1; i >= 0; --i) {
    ooObj* object = GetObjectAt(i);
    if (!object) {
      // An entry whose object is gone (no ID, an unknown ID, or an object
      // trashed twice and deleted at its first entry) would stand in the
      // way of every later step.
      changed = RemoveAt(i) || changed;
      continue;
    }
    TZuzSwizzler<CZuzPersistBase> keep(object);
    // The entry goes before the object does, so the list does not keep the ID of an object just
    // deleted; `keep` holds the object between the two calls.
    Remove(object, true);
    ooObj::RemoveFromDatabase(database, object);
    changed = true;
  }
  return changed;
}
