// The class catalogue's operations on objects and classes: finding a class
// record, entering a class, adding and removing objects in every index of
// their class, counts, the temporary flag, placement hints, self-filled
// indexes.
#include "ZuzClass.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzIterator.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzTagList.h"
#include "ZuzTypeKey.h"

namespace {

// After an add or remove, once every index took it in or let it go (their
// updates hold the budget's purges: StZuzPurgeHold): purges when the
// budget has no room for a byte.
void CheckBudget() {
  if (!ZuzHasRoom(1)) ZuzPurge(1);
}

// The record of the class, made through the database when it has none.
void FindOrAddEntry(TZuzSwizzler<CZuzClass>& node, CZuzDatabaseBase* database, uint32_t classID,
                    int32_t& record, CZuzObjectGuard* guard) {
  CZuzClass::FindEntry(node, database, classID, record, guard);
  if (node) return;
  database->AddClass(CZuzMetaClassBase::GetForDatabase(database, classID));
  CZuzClass::FindEntry(node, database, classID, record, guard);
  if (!node) ZuzThrowError(kZuzErrNotFound);
}

// The owner's record: the class's own when the owner is the class, else
// looked up (kept while consecutive slots name the same owner).
struct SOwner {
  uint32_t classID = 0;
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  int16_t slot = -1;

  bool Find(CZuzDatabaseBase* database, uint32_t owner, CZuzClass* classNode, int32_t classRecord,
            uint32_t ownClass) {
    if (owner == classID && node) return true;
    classID = owner;
    if (owner == ownClass) {
      node = classNode;
      record = classRecord;
      return true;
    }
    CZuzClass::FindEntry(node, database, owner, record, nullptr);
    return !node.IsNull();
  }

  // The owner's slot serving the class's slot k, `own`, or null when the
  // owner has no record or no such slot, or the slot is being rebuilt.
  // In the class's own record the slot itself serves, unless an earlier
  // one does.
  EZuzClassIndex* SlotFor(CZuzDatabaseBase* database, const EZuzClassIndex& own, int16_t k,
                          CZuzClass* classNode, int32_t classRecord, uint32_t ownClass) {
    if (!Find(database, uint32_t(own.ownerID), classNode, classRecord, ownClass)) return nullptr;
    slot = node.Get() == classNode && record == classRecord
               ? node->FindIndexOfSlot(record, k)
               : node->FindIndex(record, own.GetIndexClass(), own.order);
    if (slot < 0) return nullptr;
    EZuzClassIndex& target = node->GetRecord(record).indices[slot];
    return target.IsRebuilding() ? nullptr : &target;
  }
};

// Enters the object in the slots of its class's record, `node` and
// `record` (those whose order holds `tag` when it is not the null tag).
void EnterInSlots(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag,
                  const TZuzSwizzler<CZuzClass>& node, int32_t record) {
  const uint32_t classID = object->GetClassID();
  if (!node) return;
  SOwner owner;
  const int16_t count = node->GetRecord(record).indexCount;
  for (int16_t k = 0; k < count; ++k) {
    EZuzClassIndex& slot = node->GetRecord(record).indices[k];
    if (slot.ownerID == 0 || (tag != kZuzNullTag && !slot.OrderHasTag(tag))) continue;
    EZuzClassIndex* target = owner.SlotFor(database, slot, k, node.Get(), record, classID);
    if (!target) continue;
    TZuzSwizzler<CZuzCollection> root;
    target->GetRoot(root, true, owner.record);
    if (!root) continue;
    const CZuzBusyOff notBusy(node.Get(), false);
    CZuzIndexSlotRecord work(database, owner.classID, slot.GetIndexClass(), &slot.order, &target->root,
                             owner.node.Get());
    const CZuzTagFocus tags(slot.order);
    if (slot.GetIndexClass() & kZuzSelfFilledIndexBit) {
      work.recordNumber = owner.record;
      work.slotNumber = owner.slot;
      work.classID = uint32_t(owner.node->GetRecord(owner.record).id);
      work.resolved = false;
      object->EnumerateIndexValues(CZuzClass::AddIndexValue, slot.order, &work);
    } else {
      CZuzCollection::AddObject(work, root.Get(), object);
    }
  }
}

// Counts one object more (or less) of the class whose record is `record`
// of `node`.
void CountObjectIn(CZuzDatabaseBase* database, CZuzClass* node, int32_t record, int32_t delta,
                   bool clearTarget) {
  if (!node) return;
  EZuzClassEntry& entry = node->GetRecord(record);
  if (delta > 0)
    ++entry.objectCount;
  else if (entry.objectCount > 0)
    --entry.objectCount;
  if (clearTarget && entry.objectCount == 0) entry.targetLocation.Empty();
  node->SetDirty(kZuzChanged, database);
}

// Enters the object in the slots of its class's record (those whose order
// holds the tag; every one for kZuzNullTag) and counts it, the budget's
// purges held meanwhile; then purges when the budget has no room.
void EnterAndCount(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag) {
  {
    const StZuzPurgeHold purges;
    // The class's record is looked up once: the adds below change no
    // record's place in the catalogue.
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    {
      CZuzObjectGuard write(nullptr);
      FindOrAddEntry(node, database, object->GetClassID(), record, &write);
      EnterInSlots(database, object, tag, node, record);
    }
    CountObjectIn(database, node.Get(), record, +1, false);
  }
  CheckBudget();
}

// Counts one object more (or less) of the class.
void CountObject(CZuzDatabaseBase* database, uint32_t classID, int32_t delta, bool clearTarget) {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  CZuzClass::FindEntry(node, database, classID, record, nullptr);
  CountObjectIn(database, node.Get(), record, delta, clearTarget);
}

// Takes the object out of the slots of its record, the last first.
void LeaveSlots(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag) {
  const uint32_t classID = object->GetClassID();
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  CZuzClass::FindEntry(node, database, classID, record, nullptr);
  if (!node) return;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  CZuzIndexSlotRecord work(database, classID, 0, nullptr, nullptr, nullptr);
  const CZuzClassFocus focus(classID);
  const CZuzTagFocus tags{CZuzTagList()};
  uint32_t owner = classID;
  for (int16_t k = int16_t(node->GetRecord(record).indexCount - 1); k >= 0; --k) {
    const EZuzClassIndex& slot = node->GetRecord(record).indices[k];
    if (tag != kZuzNullTag && !slot.OrderHasTag(tag)) continue;
    node->GetRecord(record).RemoveFromIndex(object, node.Get(), record, k, owner, work);
  }
}

struct SSubclassCount {
  CZuzDatabaseBase* database;
  int32_t total;
};

// The key of a value a self-filled index is handed.
void MakeValueKey(TZuzSwizzler<CZuzKeyBase>& key, CZuzIndexSlotRecord& work, void* value, void* member,
                  int32_t flag) {
  CZuzCollection::MakeIndexKey(key, work.database, work.indexClassID, value, member,
                               reinterpret_cast<void*>(intptr_t(flag)));
}

}  // namespace

// ---- records -----------------------------------------------------------------------------------------

void CZuzClass::FindEntry(TZuzSwizzler<CZuzClass>& out, CZuzDatabaseBase* database, uint32_t classID,
                          int32_t& record, CZuzObjectGuard* guard) {
  out.Clear();
  record = -1;
  if (!database) return;
  TZuzSwizzler<CZuzCollection> root;
  database->LoadCatalogueRoot(root, false, nullptr);
  if (!root) return;
  auto answer = [&](CZuzClass* node, int32_t n) {
    out = node;
    record = n;
    if (guard) guard->Attach(node);
  };
  // A catalogue of one node (a database of up to 16 classes) answers as
  // its search would, without a key: every add looks its class up.
  if (root->GetClassID() == CZuzClass::kClassID && classID != 0) {
    auto* node = static_cast<CZuzClass*>(root.Get());
    const int32_t found = node->FindOrderedRecord(int32_t(classID));
    if (found >= 0) answer(node, found);
    if (found != CZuzClass::kUnordered) return;
  }
  CZuzIDKey key{int32_t(classID)};
  key.SetRefCounted(false);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  root->Find(leaf, &key, index, nullptr);
  // The catalogue's leaves are records of classes, known by their class
  // ID (CZuzClass has no subclasses): no dynamic cast on every look-up.
  if (!leaf || leaf->GetClassID() != CZuzClass::kClassID) return;
  answer(static_cast<CZuzClass*>(leaf.Get()), index);
}

bool CZuzClass::AddClass(CZuzDatabaseBase* database, CZuzMetaClassBase* meta) {
  if (!database || !meta) return false;
  const uint32_t classID = meta->GetID();
  if (GetObjectCount(database, classID, false) != -1) return false;
  {
    CZuzIDKey key{int32_t(classID)};
    key.SetRefCounted(false);
    TZuzSwizzler<CZuzCollection> root;
    database->LoadCatalogueRoot(root, true, nullptr);
    ZuzFailNil(root.Get());
    TZuzSwizzler<CZuzCollection> leaf;
    int32_t position = 0;
    int32_t order = 0;
    int32_t match = 0;
    root->Search(leaf, &key, position, order, match, nullptr);
    if (!leaf) {
      leaf = root;
      order = 0;
    }
    if (order != kZuzOrderEqual) {
      auto* node = dynamic_cast<CZuzClass*>(leaf.Get());
      if (!node) ZuzThrowError(kZuzErrNotDatabase);
      EZuzClassEntry record;
      record.InitFromMetaClass(node, meta);
      const CZuzTagList noTags;
      CZuzIndex index(database, kZuzPersistClassID, kClassID, &noTags, &database->GetCatalogueRoot(),
                      nullptr);
      node->InsertAt(index, position, &record, nullptr);
    }
  }
  // Every parent class has a record, which lists this class.
  for (int32_t i = 0;; ++i) {
    const uint32_t parentID = meta->GetParentID(i);
    if (!parentID) break;
    TZuzSwizzler<CZuzClass> parent;
    int32_t record = -1;
    FindOrAddEntry(parent, database, parentID, record, nullptr);
    parent->AddSubclass(record, classID);
  }
  return true;
}

// ---- objects -------------------------------------------------------------------------------------------

void CZuzClass::AddObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzParent* location) {
  if (!database || !object) return;
  // Placement: a location (the argument, the class's Add Location or the
  // database's default) names this database or resolves to none, so the
  // object is entered here in every case and no Target Location is noted
  // (see CZuzDatabaseBase::ResolveLocation).
  (void)location;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  EnterAndCount(database, object, kZuzNullTag);
}

void CZuzClass::AddObjectByTag(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag) {
  if (!database || !object) return;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  if (!object->IsStored()) database->AddObject(*object, false, nullptr);
  EnterAndCount(database, object, tag);
}

void CZuzClass::RemoveObject(CZuzDatabaseBase* database, CZuzPersistBase* object) {
  if (!database || !object) return;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  {
    const StZuzPurgeHold purges;
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    FindEntry(node, database, object->GetClassID(), record, nullptr);
    if (!node) return;
    LeaveSlots(database, object, kZuzNullTag);
    // Its object-ID index normally lets it go; one that no index held (its
    // first slot missing or being rebuilt) leaves the database all the same.
    if (object->IsStored() && object->GetDatabase() == database) {
      CZuzObjectGuard guard(object);
      object->RemoveFromDatabase(*database);
    }
    CountObject(database, object->GetClassID(), -1, true);
  }
  CheckBudget();
}

void CZuzClass::RemoveObjectByTag(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag) {
  if (!database || !object) return;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  {
    const StZuzPurgeHold purges;
    LeaveSlots(database, object, tag);
    CountObject(database, object->GetClassID(), -1, false);
  }
  CheckBudget();
}

void EZuzClassEntry::RemoveFromIndex(CZuzPersistBase* object, CZuzClass* node, int32_t n, int32_t k,
                                     uint32_t& currentOwner, CZuzIndexSlotRecord& work) {
  EZuzClassIndex& slot = indices[k];
  work.indexClassID = slot.GetIndexClass();
  work.tags = slot.order;
  const CZuzTagFocus tags(slot.order);
  if (k == 0 && object->GetDatabase() == work.database) {
    // The object sits in its class's own object-ID index: its leaf is
    // its parent.
    auto* leaf = dynamic_cast<CZuzCollection*>(object->GetParent());
    const int32_t position = leaf ? leaf->GetRootRefOf(object) : -1;
    if (leaf && position >= 0) {
      TZuzSwizzler<CZuzCollection> root;
      slot.GetRoot(root, false, n);
      work.root = &slot.root;
      work.rootHolder.SetObject(node);
      const TZuzSwizzler<CZuzCollection> hold(leaf);
      leaf->RemoveObjectAt(work, position, object);
      return;
    }
  }
  // Any other slot (and an object its leaf does not hold): the owner's
  // slot, searched by the object's key. The owner is looked up whenever it
  // is not this record's class, also when the previous slot had the same.
  SOwner owner;
  currentOwner = uint32_t(slot.ownerID);
  EZuzClassIndex* target = owner.SlotFor(work.database, slot, int16_t(k), node, n, uint32_t(id));
  if (!target) return;
  TZuzSwizzler<CZuzCollection> root;
  target->GetRoot(root, false, owner.record);
  if (!root) return;
  work.root = &target->root;
  work.rootHolder.SetObject(owner.node.Get());
  work.recordNumber = owner.record;
  work.slotNumber = owner.slot;
  if (slot.GetIndexClass() & kZuzSelfFilledIndexBit) {
    work.resolved = false;
    object->EnumerateIndexValues(CZuzClass::RemoveIndexValue, slot.order, &work);
    return;
  }
  TZuzSwizzler<CZuzKeyBase> key;
  CZuzCollection::MakeIndexKey(key, object->GetDatabase() ? object->GetDatabase() : work.database,
                               slot.GetIndexClass(), object);
  if (!key) return;
  // Only the object's own entry goes: a search that ends between entries
  // removes nothing.
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  root->Find(leaf, key.Get(), position, nullptr);
  if (leaf) leaf->RemoveObjectAt(work, position, object);
}

// ---- counts, flags, placement ----------------------------------------------------------------------

int32_t CZuzClass::AddSubclassCount(CZuzPersistBase* node, int32_t record, int32_t, intptr_t context) {
  auto* counting = reinterpret_cast<SSubclassCount*>(context);
  if (auto* classNode = dynamic_cast<CZuzClass*>(node))
    counting->total += int32_t(classNode->GetRecord(record).objectCount);
  return 0;
}

int32_t CZuzClass::SetSubclassAddLocation(CZuzPersistBase* node, int32_t record, int32_t, intptr_t) {
  // The hint is always the empty location (see SetAddLocation).
  if (auto* classNode = dynamic_cast<CZuzClass*>(node)) {
    CZuzObjectGuard guard(classNode);
    classNode->GetRecord(record).addLocation.Empty();
  }
  return 0;
}

int32_t CZuzClass::GetObjectCount(CZuzDatabaseBase* database, uint32_t classID, bool deeply) {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  FindEntry(node, database, classID, record, nullptr);
  if (!node) return -1;
  const EZuzClassEntry& entry = node->GetRecord(record);
  SSubclassCount counting{database, int32_t(entry.objectCount)};
  if (deeply && entry.HasSubclasses())
    node->WalkSubclasses(record, AddSubclassCount, reinterpret_cast<intptr_t>(&counting));
  return counting.total;
}

void CZuzClass::SetTemporary(CZuzDatabaseBase* database, uint32_t classID, int32_t flag) {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  FindEntry(node, database, classID, record, nullptr);
  if (!node || node->GetRecord(record).temporary != 0 || node->GetRecord(record).HoldsAnything()) return;
  node->GetRecord(record).temporary = flag;
  node->SetDirty(kZuzChanged, database);
}

namespace {

int32_t NoteTemporaryClass(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  const EZuzClassEntry& record = static_cast<CZuzClass*>(node)->GetRecord(n);
  if (record.temporary != 0)
    reinterpret_cast<std::vector<uint32_t>*>(context)->push_back(uint32_t(record.id));
  return 0;
}

}  // namespace

void CZuzClass::DropTemporaryObjects(CZuzDatabaseBase* database) {
  if (!database) return;
  std::vector<uint32_t> temporary;
  database->WalkClasses(0, false, nullptr, true, 0, NoteTemporaryClass,
                        reinterpret_cast<intptr_t>(&temporary));
  for (const uint32_t classID : temporary) {
    TZuzSwizzler<CZuzClass> node;
    int32_t n = -1;
    FindEntry(node, database, classID, n, nullptr);
    if (!node) continue;
    EZuzClassEntry& record = node->GetRecord(n);
    if (!record.IsDroppable()) {
      record.temporary = 0;
      node->SetDirty(kZuzChanged, database);
      continue;
    }
    if (!record.HoldsAnything()) continue;
    if (record.objectCount != 0) {
      node.Clear();
      {
        const CZuzTagFocus noTags{CZuzTagList()};
        const CZuzSelect select(classID, false);
        TZuzSwizzler<CZuzIteratorBase> objects;
        database->NewIterator(objects, &select, true, 0, true);
        objects->RemoveAll();
      }
      FindEntry(node, database, classID, n, nullptr);
      if (!node) continue;
    }
    // The trees, empty now, go too: the record keeps only its slots'
    // definitions.
    const CZuzClassFocus focus{classID};
    const CZuzTagFocus noTags{CZuzTagList()};
    CZuzObjectGuard guard(node.Get());
    EZuzClassEntry& emptied = node->GetRecord(n);
    for (int16_t k = 0; k < emptied.indexCount && k < kZuzMaxIndexSlots; ++k) {
      EZuzClassIndex& slot = emptied.indices[k];
      if (slot.root.mark != 0 || slot.root.GetRoot())
        slot.root.SetRoot(nullptr, slot.GetIndexClass(), node.Get(), n);
    }
    emptied.objectCount = 0;
    node->SetDirty(kZuzChanged, database);
  }
}

void CZuzClass::SetAddLocation(CZuzDatabaseBase* database, CZuzParent* location, uint32_t classID,
                               bool deeply) {
  if (!database) return;
  // A location is this database or resolves to none: either way new
  // objects of the class are placed here, so the hint is cleared.
  (void)location;
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  FindOrAddEntry(node, database, classID, record, nullptr);
  {
    CZuzObjectGuard guard(node.Get());
    node->GetRecord(record).addLocation.Empty();
  }
  const EZuzClassEntry& entry = node->GetRecord(record);
  if (deeply && entry.HasSubclasses()) node->WalkSubclasses(record, SetSubclassAddLocation, 0);
}

uint32_t CZuzClass::GetIndexClassIDOf(CZuzDatabaseBase* database, uint32_t classID, int32_t slot) {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  FindEntry(node, database, classID, record, nullptr);
  if (!node || slot < 0 || slot >= kZuzMaxIndexSlots) return 0;
  return node->GetRecord(record).indices[slot].GetIndexClass();
}

int16_t CZuzClass::GetIndexUseCount(CZuzIndexSlotRecord& work) {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  FindEntry(node, work.database, work.classID, record, nullptr);
  if (!node) return -1;
  const int16_t slot = node->FindIndex(record, work.indexClassID, work.tags);
  return slot < 0 ? -1 : node->GetUseCount(record, slot);
}

// ---- self-filled indexes ------------------------------------------------------------------------------

void CZuzClass::AddIndexValue(void* value, void* member, int32_t flag, void* context) {
  auto& work = *static_cast<CZuzIndexSlotRecord*>(context);
  const CZuzClassFocus focus(work.classID);
  CZuzClass* node = work.GetNode();
  if (!work.resolved) {
    // The catalogue may have changed since the slot was named.
    if (!node || work.recordNumber < 0 || work.recordNumber >= node->GetCount() ||
        uint32_t(node->GetRecord(work.recordNumber).id) != work.classID) {
      TZuzSwizzler<CZuzClass> found;
      FindEntry(found, work.database, work.classID, work.recordNumber, nullptr);
      work.rootHolder.SetObject(found.Get());
      node = found.Get();
    }
    if (!node || work.slotNumber < 0 || work.slotNumber >= kZuzMaxIndexSlots) return;
    work.root = &node->GetRecord(work.recordNumber).indices[work.slotNumber].root;
    work.resolved = true;
  }
  TZuzSwizzler<CZuzCollection> root;
  node->GetRecord(work.recordNumber).indices[work.slotNumber].GetRoot(root, true, work.recordNumber);
  if (!root) return;
  TZuzSwizzler<CZuzKeyBase> key;
  MakeValueKey(key, work, value, member, flag);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  int32_t order = 0;
  int32_t match = 0;
  root->Search(leaf, key.Get(), position, order, match, nullptr);
  if (order == kZuzOrderEqual) return;
  CZuzCollection* target = leaf ? leaf.Get() : root.Get();
  CZuzObjectGuard guard(target);
  target->Reserved(work, position, value, member, flag);
}

void CZuzClass::RemoveIndexValue(void* value, void* member, int32_t flag, void* context) {
  auto& work = *static_cast<CZuzIndexSlotRecord*>(context);
  CZuzClass* node = work.GetNode();
  if (!node || work.recordNumber < 0 || work.recordNumber >= node->GetCount() || work.slotNumber < 0 ||
      work.slotNumber >= kZuzMaxIndexSlots)
    return;
  TZuzSwizzler<CZuzCollection> root;
  node->GetRecord(work.recordNumber).indices[work.slotNumber].GetRoot(root, false, work.recordNumber);
  if (!root) return;
  TZuzSwizzler<CZuzKeyBase> key;
  MakeValueKey(key, work, value, member, flag);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  root->Find(leaf, key.Get(), position, nullptr);
  if (leaf) leaf->RemoveObjectAt(work, position, nullptr);
}
