// Index evolution: when the index definitions of a class change, the slots
// of its class record (and, deeply, of its subclasses' records) are brought
// in line: trees of indexes no longer defined go, trees of new or changed
// indexes are made and filled with the objects of every class that uses
// them.
//
// Choices made here:
//  - A slot appended for a new definition is counted in Index Count at
//    once, filled or not, so that its tree is always found among the
//    record's slots.
//  - When a slot is taken out, the slot that moves into its place is
//    compared with the same definition at once (kept when it serves it,
//    taken out too otherwise).
//  - A new tree is filled from the class and every subclass that uses it
//    (a deep search of the class), so that a rebuilt superclass index holds
//    the objects of its inheriting classes too; an object the tree holds
//    already is not entered twice.
//  - Use counts of slots are left to the catalogue's own count (made on
//    demand from the subclass lists) rather than taken from the
//    definitions, whose counts need not know every inheriting class; for
//    the same reason a fill walks every subclass rather than stopping when
//    the owner definition's count of classes is used up.
//  - The owner synchronisation is effective: each slot from 1 on is paired
//    with the class's definition of the same index class and tag list, and
//    a definition naming another owner moves the slot to it, flagging the
//    old and the new owner's trees for rebuilding.
#include "ZuzClass.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzSelect.h"

namespace {

// What a rebuild hands to the fill step.
struct SFill {
  CZuzDatabaseBase* database;
  uint32_t owner;
  uint32_t indexClass;
  CZuzTagList tags;
  int32_t remaining;
};

// The class's definition with exactly the index class and tags.
const CZuzOrder* DefinitionOf(const CZuzMetaClassBase* meta, uint32_t indexClass, const CZuzTagList& tags) {
  for (const CZuzOrder* order = meta ? meta->GetFirstIndex() : nullptr; order; order = order->GetNext())
    if (order->GetIndexClassID() == indexClass && order->GetTagList() == tags) return order;
  return nullptr;
}

bool HasTree(const EZuzClassIndex& slot) { return slot.root.mark != 0 || slot.root.GetRoot() != nullptr; }

void ClearSlot(EZuzClassIndex& slot) {
  slot.Release();
  slot.root.mark = 0;
  slot.root.indexClass = 0;
  slot.ownerID = 0;
  slot.order.Clear();
  slot.useCount = -1;
  slot.rebuild = 0;
}

// Takes slot k out of the record, the later ones moving down.
void RemoveSlot(CZuzClass* node, EZuzClassEntry& record, int16_t k) {
  for (int16_t j = k; j + 1 < record.indexCount; ++j) record.indices[j].MoveFrom(node, record.indices[j + 1]);
  if (record.indexCount > 0) ClearSlot(record.indices[record.indexCount - 1]);
  --record.indexCount;
}

// Removes the slot's tree from the database.
void DropTree(CZuzClass* node, int32_t n, EZuzClassIndex& slot) {
  if (!HasTree(slot)) return;
  const CZuzTagFocus tags(slot.order);
  slot.root.SetRoot(nullptr, slot.GetIndexClass(), node, n);
}

// Whether the tree holds the object's entry already.
bool Holds(CZuzDatabaseBase* database, uint32_t indexClass, CZuzCollection* root, CZuzPersistBase* object) {
  TZuzSwizzler<CZuzKeyBase> key;
  CZuzCollection::MakeIndexKey(key, database, indexClass, object);
  if (!key) return false;
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  root->Find(leaf, key.Get(), position, nullptr);
  return !leaf.IsNull();
}

}  // namespace

bool CZuzClass::UpdateClassIndexes(CZuzDatabaseBase* database, uint32_t classID, bool deep) {
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  FindEntry(node, database, classID, n, nullptr);
  CZuzMetaClassBase* meta = node ? database->FindMetaClass(classID) : nullptr;
  if (!meta) return false;
  const TZuzSwizzler<CZuzMetaClassBase> holdMeta(meta);
  const CZuzTagFocus noTags{CZuzTagList()};
  return node->GetRecord(n).UpdateIndexes(database, meta, deep, node.Get(), n);
}

bool EZuzClassEntry::UpdateIndexes(CZuzDatabaseBase* database, CZuzMetaClassBase* meta, bool deep,
                                   CZuzClass* node, int32_t n) {
  const uint32_t classID = uint32_t(id);
  const TZuzSwizzler<CZuzPersistBase> hold(node);
  bool changed = false;
  auto markChanged = [&] {
    changed = true;
    node->SetDirty(kZuzChanged, database);
  };
  const int16_t definitions = meta->GetIndexCount();
  int16_t k = 0;
  const CZuzOrder* d = meta->GetFirstIndex();
  // The objects stand in slot 0's tree, which stays.
  if (objectCount != 0) {
    k = 1;
    d = d ? d->GetNext() : nullptr;
  }
  const CZuzFormat* format = database->GetWriteFormat();
  while (k < definitions && k < kZuzMaxIndexSlots && d) {
    if (d->GetClassID() != classID && format && format->GetVersion() < kZuzFirstOwnerFormat)
      ZuzThrowError(kZuzErrFormatMismatch);
    EZuzClassIndex& slot = indices[k];
    if (k < indexCount) {
      const bool serves = slot.GetIndexClass() == d->GetIndexClassID() && slot.order == d->GetTagList() &&
                          uint32_t(slot.ownerID) == d->GetClassID();
      if (serves && !slot.IsRebuilding()) {
        slot.useCount = -1;
        ++k;
        d = d->GetNext();
        continue;
      }
      try {
        if (HasTree(slot)) {
          DropTree(node, n, slot);
          markChanged();
        }
      } catch (...) {
        RemoveSlot(node, *this, k);
        node->SetDirty(kZuzChanged, database);
        throw;
      }
      if (!serves) {
        // The slot that moves here is compared with d in turn.
        RemoveSlot(node, *this, k);
        markChanged();
        continue;
      }
    }
    // Build slot k for d.
    const uint32_t ownerID = d->GetClassID();
    const CZuzOrder* ownerDefinition = d;
    if (ownerID != classID) {
      const CZuzMetaClassBase* ownerMeta = database->FindMetaClass(ownerID);
      ownerDefinition = nullptr;
      for (const CZuzOrder* order = ownerMeta ? ownerMeta->GetFirstIndex() : nullptr; order;
           order = order->GetNext())
        if (order->GetIndexClassID() == d->GetIndexClassID() &&
            order->GetTagList().GetTag(0) == d->GetTagList().GetTag(0)) {
          ownerDefinition = order;
          break;
        }
    }
    if (k >= indexCount) indexCount = int16_t(k + 1);
    DropTree(node, n, slot);
    slot.root.mark = 0;
    slot.root.indexClass = d->GetIndexClassID();
    slot.owningNode = node;
    slot.ownerID = int32_t(ownerID);
    slot.order = d->GetTagList();
    slot.useCount = -1;
    markChanged();
    if (ownerDefinition && ownerDefinition->GetUseCount() != 0) {
      SFill fill{database, ownerID, d->GetIndexClassID(), d->GetTagList(), ownerDefinition->GetUseCount()};
      CZuzCursor scan(database, classID, true, nullptr, 0);
      scan.visit.callback = CZuzClass::FillIndexStep;
      scan.visit.context = reinterpret_cast<intptr_t>(&fill);
      scan.index.tags = d->GetTagList();
      const CZuzTagFocus tags(d->GetTagList());
      CZuzClass::ScanClasses(scan);
      // Counted again on demand.
      TZuzSwizzler<CZuzClass> ownerNode;
      int32_t ownerRecord = -1;
      CZuzClass::FindEntry(ownerNode, database, ownerID, ownerRecord, nullptr);
      const int16_t ownerSlot =
          ownerNode ? ownerNode->FindIndex(ownerRecord, d->GetIndexClassID(), d->GetTagList()) : -1;
      if (ownerSlot >= 0) ownerNode->GetRecord(ownerRecord).indices[ownerSlot].useCount = -1;
    }
    indices[k].rebuild = 0;
    ++k;
    d = d->GetNext();
  }
  // Slots of definitions that are gone.
  const int16_t keep = definitions < kZuzMaxIndexSlots ? definitions : int16_t(kZuzMaxIndexSlots);
  for (int16_t j = keep; j < indexCount; ++j) {
    if (HasTree(indices[j])) {
      DropTree(node, n, indices[j]);
      markChanged();
    }
    ClearSlot(indices[j]);
  }
  if (indexCount > keep) {
    indexCount = keep;
    markChanged();
  }
  if (deep) {
    std::vector<uint32_t> subclasses;
    CZuzClass::GetSubclasses(database, classID, subclasses);
    for (const uint32_t subclass : subclasses)
      if (CZuzClass::UpdateClassIndexes(database, subclass, true)) changed = true;
  }
  return changed;
}

int32_t CZuzClass::UpdateClassIndexesStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (classNode && UpdateClassIndexes(classNode->GetDatabase(), uint32_t(classNode->GetRecord(n).id), true) &&
      context)
    *reinterpret_cast<int32_t*>(context) = 1;
  return 0;
}

int32_t CZuzClass::FillIndexStep(CZuzPersistBase* visited, int32_t n, int32_t, intptr_t context) {
  auto& fill = *reinterpret_cast<SFill*>(context);
  auto* node = dynamic_cast<CZuzClass*>(visited);
  if (!node) return 0;
  const uint32_t classID = uint32_t(node->GetRecord(n).id);
  CZuzDatabaseBase* database = fill.database;
  const CZuzOrder* definition = DefinitionOf(database->FindMetaClass(classID), fill.indexClass, fill.tags);
  if (!definition || definition->GetClassID() != fill.owner) return 0;
  TZuzSwizzler<CZuzClass> ownerNode;
  int32_t ownerRecord = -1;
  if (fill.owner == classID) {
    ownerNode = node;
    ownerRecord = n;
  } else {
    FindEntry(ownerNode, database, fill.owner, ownerRecord, nullptr);
  }
  const int16_t ownerSlot = ownerNode ? ownerNode->FindIndex(ownerRecord, fill.indexClass, fill.tags) : -1;
  if (ownerSlot < 0) return 0;
  if (fill.remaining > 0) --fill.remaining;
  if (GetObjectCount(database, classID, false) > 0) {
    const CZuzSelect select(classID, false);
    TZuzSwizzler<CZuzIteratorBase> objects;
    database->NewIterator(objects, &select, true, 0, true);
    TZuzSwizzler<CZuzPersistBase> object;
    objects->GetCurrent(object);
    while (object) {
      // The owner's record may have moved while objects were read.
      if (ownerNode->GetCount() <= ownerRecord ||
          uint32_t(ownerNode->GetRecord(ownerRecord).id) != fill.owner)
        FindEntry(ownerNode, database, fill.owner, ownerRecord, nullptr);
      if (!ownerNode) break;
      EZuzClassIndex& slot = ownerNode->GetRecord(ownerRecord).indices[ownerSlot];
      CZuzIndexSlotRecord work(database, classID, fill.indexClass, &fill.tags, &slot.root, ownerNode.Get());
      const CZuzTagFocus tags(fill.tags);
      if (fill.indexClass & kZuzSelfFilledIndexBit) {
        work.recordNumber = ownerRecord;
        work.slotNumber = ownerSlot;
        work.classID = fill.owner;
        object->EnumerateIndexValues(AddIndexValue, fill.tags, &work);
      } else {
        TZuzSwizzler<CZuzCollection> root;
        slot.GetRoot(root, true, ownerRecord);
        const CZuzClassFocus focus(classID);
        if (root && !Holds(database, fill.indexClass, root.Get(), object.Get()))
          CZuzCollection::AddObject(work, root.Get(), object.Get());
      }
      objects->Next(object);
    }
  }
  return 0;
}

void EZuzClassEntry::SyncIndexOwners(CZuzClass* node, int32_t) {
  CZuzDatabaseBase* database = node ? node->GetDatabase() : nullptr;
  const CZuzMetaClassBase* meta = database ? database->FindMetaClass(uint32_t(id)) : nullptr;
  if (!meta) return;
  auto flag = [&](uint32_t owner, const EZuzClassIndex& slot) {
    TZuzSwizzler<CZuzClass> ownerNode;
    int32_t ownerRecord = -1;
    CZuzClass::FindEntry(ownerNode, database, owner, ownerRecord, nullptr);
    const int16_t s = ownerNode ? ownerNode->FindIndex(ownerRecord, slot.GetIndexClass(), slot.order) : -1;
    if (s < 0) return;
    CZuzObjectGuard write(ownerNode.Get());
    ownerNode->GetRecord(ownerRecord).indices[s].rebuild = 1;
  };
  for (int16_t k = 1; k < indexCount; ++k) {
    EZuzClassIndex& slot = indices[k];
    const CZuzOrder* definition = DefinitionOf(meta, slot.GetIndexClass(), slot.order);
    if (!definition || definition->GetClassID() == uint32_t(slot.ownerID)) continue;
    const uint32_t oldOwner = uint32_t(slot.ownerID);
    const uint32_t newOwner = definition->GetClassID();
    if (newOwner != 0) flag(newOwner, slot);
    if (oldOwner != 0) flag(oldOwner, slot);
    // The record may have been read again meanwhile: the slot is found
    // again by its class.
    TZuzSwizzler<CZuzClass> own;
    int32_t record = -1;
    CZuzClass::FindEntry(own, database, uint32_t(id), record, nullptr);
    if (!own) return;
    CZuzObjectGuard write(own.Get());
    own->GetRecord(record).indices[k].ownerID = int32_t(newOwner);
  }
}

int32_t CZuzClass::SyncIndexOwnersStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (!classNode) return 0;
  const TZuzSwizzler<CZuzPersistBase> hold(classNode);
  CZuzObjectGuard plain(classNode, 2);
  classNode->GetRecord(n).SyncIndexOwners(classNode, n);
  if (context) *reinterpret_cast<uint32_t*>(context) = uint32_t(classNode->GetRecord(n).id);
  return 0;
}
