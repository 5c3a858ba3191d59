// Index selection: the tree that serves a key and a tag list for a class
// (its own, or a superclass's shared with other classes), placing index
// iterators on it, and the one-shot search through which every find by ID
// and key goes.
//
// A tree that serves several classes is narrowed by a class filter (an AND
// key of the caller's key and a class key), so that a class never delivers
// the objects of its sibling classes. In a deep walk the tree is walked
// once: a class whose chosen tree an enclosing class of the walk walks
// already (its owner unfiltered, or a superclass through a deep filter) is
// passed over. The one-shot search notes in its scan's class-use table the
// owners whose trees it walked whole, and passes over the classes those
// trees served.
#include "ZuzClass.h"

#include "ZuzComplexKey.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"

namespace {

// The tree chosen for a class: where its slot is (the class's own record or
// its owner's), the class's own slot, the owner class, the scan flag, the
// number of classes using the tree, its index class and its tags.
struct SChoice {
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  int16_t slot = 0;
  int16_t ownSlot = 0;
  uint32_t owner = 0;
  bool scan = true;
  int16_t useCount = 1;
  uint32_t indexClass = 0;
  CZuzTagList tags;

  bool SameTree(const SChoice& other) const {
    return owner == other.owner && indexClass == other.indexClass && tags == other.tags;
  }
  EZuzClassIndex& Slot() const { return node->GetRecord(record).indices[slot]; }
};

// Whether the slot's index rates the key: its tree can be searched for it.
bool SlotServesKey(CZuzDatabaseBase* database, const EZuzClassIndex& slot, CZuzKeyBase* key) {
  const CZuzTagFocus tags(slot.order);
  const uint32_t leafClass = CZuzCollection::GetBaseClassID(slot.GetIndexClass());
  CZuzMetaClassBase* meta =
      database ? database->FindMetaClass(leafClass) : CZuzMetaClassBase::FindByID(leafClass);
  int32_t rating = 0;
  CZuzMetaClassBase::CallCreateHook(meta, &rating, kZuzReasonKeyParts, key, nullptr, nullptr);
  return rating > 0;
}

// The tree serving the key and the tags for record n's class. A slot
// flagged for rebuild, or an owner without the matching slot, falls back to
// the class's own slot 0 with scan. False when the record has no slot.
bool ChooseTree(CZuzDatabaseBase* database, CZuzClass* node, int32_t n, CZuzKeyBase* key,
                const CZuzTagList& tags, SChoice& out) {
  EZuzClassEntry& record = node->GetRecord(n);
  if (record.indexCount <= 0) return false;
  const uint32_t classID = uint32_t(record.id);
  CZuzTagList order = tags;
  int16_t k = 0;
  bool scan = true;
  if ((key || !tags.IsEmpty()) && CZuzClass::ChooseIndex(database, classID, key, order, k, scan) == 0)
    return false;
  if (k < 0 || k >= record.indexCount) k = 0;
  auto useOwn = [&](int16_t slot) {
    out.node = node;
    out.record = n;
    out.slot = slot;
    out.owner = classID;
    out.useCount = node->GetUseCount(n, slot);
  };
  const EZuzClassIndex* own = &record.indices[k];
  if (uint32_t(own->ownerID) == classID) {
    if (own->IsRebuilding()) {
      k = 0;
      scan = true;
    }
    useOwn(k);
  } else {
    TZuzSwizzler<CZuzClass> ownerNode;
    int32_t ownerRecord = -1;
    CZuzClass::FindEntry(ownerNode, database, uint32_t(own->ownerID), ownerRecord, nullptr);
    const int16_t s = ownerNode ? ownerNode->FindIndex(ownerRecord, own->GetIndexClass(), own->order) : -1;
    if (s < 0 || ownerNode->GetRecord(ownerRecord).indices[s].IsRebuilding()) {
      k = 0;
      scan = true;
      useOwn(0);
    } else {
      out.node = ownerNode;
      out.record = ownerRecord;
      out.slot = s;
      out.owner = uint32_t(own->ownerID);
      out.useCount = ownerNode->GetUseCount(ownerRecord, s);
    }
  }
  // The record may have been read again while the owner was looked up.
  const EZuzClassIndex& used = node->GetRecord(n).indices[k];
  out.ownSlot = k;
  out.scan = scan;
  out.indexClass = used.GetIndexClass();
  out.tags = used.order;
  return true;
}

// Whether a class of the walk above the top chose the same tree: its walk
// (unfiltered at the owner, or through a deep class filter) delivers the
// top's objects already.
bool CoveredByAncestor(CZuzDatabaseBase* database, const CZuzClassWalk& walk, CZuzKeyBase* key,
                       const CZuzTagList& tags, const SChoice& choice) {
  for (int32_t depth = 0; depth + 1 < walk.GetDepth(); ++depth) {
    TZuzSwizzler<CZuzClass> node;
    int32_t n = -1;
    CZuzClass::FindEntry(node, database, walk.At(depth), n, nullptr);
    SChoice above;
    if (node && ChooseTree(database, node.Get(), n, key, tags, above) && above.SameTree(choice)) return true;
  }
  return false;
}

// Whether a one-shot search passes over record's class: the tree serving
// the key for it was walked whole already (its owner is in the table), or,
// when no tree serves the key, the class itself was searched already (a
// class reached through two parents). A class searched through its own
// object-ID index for want of a serving tree is noted in the table.
bool PassOver(CZuzDatabaseBase* database, EZuzClassEntry& record, CZuzKeyBase* key, CZuzClassUseTable& used) {
  int16_t slot = 0;
  uint32_t owner = 0;
  if (record.ChooseIndexForKey(database, nullptr, key, slot, owner)) return used.Contains(owner);
  const uint32_t classID = uint32_t(record.id);
  if (used.Contains(classID)) return true;
  used.Add(classID);
  return false;
}

// The search key of a class narrowed to `filter`: the caller's key and a
// class key in an AND key kept in the scan (made on first use).
CZuzKeyBase* FilteredKey(CZuzCursor& scan, uint32_t filter) {
  auto* combined = dynamic_cast<CZuzAndKeyATL*>(scan.walkKey.Get());
  if (!combined) {
    TZuzSwizzler<CZuzAndKeyATL> made(new CZuzAndKeyATL());
    made->SetAllowsReorder(false);
    made->SetOrderCount(1);
    if (CZuzKeyBase* key = scan.select.GetKey()) made->InsertSubKey(key);
    made->InsertSubKey(new CZuzClassKey(filter, scan.select.IsDeeply()));
    scan.walkKey = made.Get();
    return made.Get();
  }
  auto* classKey = static_cast<CZuzClassKey*>(combined->GetSubKeyAt(combined->GetSubKeyCount() - 1));
  classKey->SetTargetClass(filter);
  classKey->SetDeep(scan.select.IsDeeply());
  return combined;
}

}  // namespace

// ---- choosing an index ---------------------------------------------------------------------------------

uint32_t CZuzClass::ChooseIndex(CZuzDatabaseBase* database, uint32_t classID, CZuzKeyBase* key,
                                CZuzTagList& tags, int16_t& slot, bool& scan) {
  slot = 0;
  scan = true;
  const CZuzTagList given = tags;
  tags.Clear();
  if (!key && given.IsEmpty()) return classID;
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  CZuzObjectGuard read(nullptr, 1);
  FindEntry(node, database, classID, n, &read);
  if (!node) return 0;
  EZuzClassEntry& record = node->GetRecord(n);
  int16_t k = 0;
  uint32_t owner = 0;
  if (given.IsEmpty()) {
    if (!record.ChooseIndexForKey(database, nullptr, key, k, owner)) return classID;
    slot = k;
    tags = record.indices[k].order;
    scan = false;
    return owner;
  }
  if (!record.ChooseIndexForOrder(nullptr, given, k, owner)) return classID;
  slot = k;
  tags = record.indices[k].order;
  // The tree is searched for the key only when its index can position a
  // search for that key; otherwise every entry is tested.
  scan = !key || CZuzKeyBase::GetFlag7(*key) != 0 || !SlotServesKey(database, record.indices[k], key);
  return owner;
}

namespace {

struct SClassPosition {
  uint32_t ownerID;
  uint32_t indexClassID;
  uint32_t found;
};

}  // namespace

int32_t CZuzClass::ClassPositionStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* position = reinterpret_cast<SClassPosition*>(context);
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (!position || !classNode || n < 0 || n >= classNode->GetCount()) return 0;
  const EZuzClassEntry& record = classNode->GetRecord(n);
  for (int16_t k = 1; k < record.indexCount; ++k)
    if (record.indices[k].GetIndexClass() == position->indexClassID &&
        uint32_t(record.indices[k].ownerID) == position->ownerID) {
      position->found = uint32_t(record.id);
      return 1;
    }
  return 0;
}

uint32_t CZuzClass::GetClassPosition(CZuzDatabaseBase* database, uint32_t classID, uint32_t ownerID,
                                     uint32_t indexClassID, const CZuzTagList&, int32_t) {
  // Every caller passes a use count above 1, so the search ends at the
  // class's own record: the class when it shares the owner's index.
  SClassPosition position{ownerID, indexClassID, 0};
  VisitOneClass(database, classID, ClassPositionStep, reinterpret_cast<intptr_t>(&position));
  return position.found;
}

// ---- placing iterators -------------------------------------------------------------------------------------

bool CZuzClass::PlaceIterator(CZuzIndexIterator& iterator) {
  if (!iterator.IsDeeply()) return PlaceOnClass(iterator);
  CZuzDatabaseBase* database = iterator.GetIndexRecord().database;
  const uint32_t classID = iterator.GetWalk().Top();
  auto subclasses = [&]() {
    TZuzSwizzler<CZuzClass> node;
    int32_t n = -1;
    CZuzObjectGuard read(nullptr, 1);
    FindEntry(node, database, classID, n, &read);
    return node && PlaceInSubclasses(node.Get(), iterator, n);
  };
  // Backwards the subclasses come before the class, so that the order is
  // the exact reverse of the forward one.
  const bool backward = iterator.GetPlacementDirection() < 0;
  if (backward && subclasses()) return true;
  // A subclass tried last leaves the walk below the class.
  while (iterator.GetWalk().Top() != classID && iterator.GetWalk().GetDepth() > 1) iterator.GetWalk().Pop();
  if (PlaceOnClass(iterator)) return true;
  if (!backward && subclasses()) return true;
  while (iterator.GetWalk().Top() != classID && iterator.GetWalk().GetDepth() > 1) iterator.GetWalk().Pop();
  return false;
}

bool CZuzClass::PlaceInSubclasses(CZuzClass* node, CZuzIndexIterator& iterator, int32_t n) {
  if (!node || n < 0 || n >= node->GetCount() || !node->GetRecord(n).HasSubclasses()) return false;
  const uint32_t parentID = uint32_t(node->GetRecord(n).id);
  CZuzDatabaseBase* database = iterator.GetIndexRecord().database;
  // The list is read first: placing may change the catalogue.
  std::vector<uint32_t> classes;
  GetSubclasses(database, parentID, classes);
  if (iterator.GetPlacementDirection() < 0) std::reverse(classes.begin(), classes.end());
  for (const uint32_t subclassID : classes) {
    TZuzSwizzler<CZuzClass> subclass;
    int32_t k = -1;
    CZuzObjectGuard read(nullptr, 1);
    FindEntry(subclass, database, subclassID, k, &read);
    if (!subclass) continue;
    const CZuzClassFocus focus(subclassID);
    if (CZuzIndexIterator::SeekClass(subclass.Get(), k, int32_t(parentID),
                                     reinterpret_cast<intptr_t>(&iterator)))
      return true;
  }
  return false;
}

bool CZuzClass::PlaceOnClass(CZuzIndexIterator& iterator) {
  CZuzDatabaseBase* database = iterator.GetIndexRecord().database;
  const uint32_t classID = iterator.GetWalk().Top();
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  CZuzObjectGuard read(nullptr, 1);
  FindEntry(node, database, classID, n, &read);
  if (!node) return false;
  SChoice choice;
  if (!ChooseTree(database, node.Get(), n, iterator.GetKey(), iterator.GetSelectTags(), choice)) return false;
  uint32_t filter = 0;
  if (choice.useCount > 1) {
    if (choice.owner == classID) {
      // Deeply the owner's walk delivers the objects of every class
      // that uses the tree.
      if (!iterator.IsDeeply()) filter = classID;
    } else {
      if (iterator.IsDeeply() && CoveredByAncestor(database, iterator.GetWalk(), iterator.GetKey(),
                                                   iterator.GetSelectTags(), choice))
        return false;
      filter =
          GetClassPosition(database, classID, choice.owner, choice.indexClass, choice.tags, choice.useCount);
      if (filter == 0) filter = classID;
    }
  }
  iterator.SetPosition(nullptr, 0);
  EZuzClassIndex& slot = choice.Slot();
  TZuzSwizzler<CZuzCollection> root;
  slot.GetRoot(root, false, choice.record);
  if (!root || root->GetCount() == 0) return false;
  CZuzIndex& order = iterator.GetIndexRecord();
  order.root = &slot.root;
  order.rootHolder.SetObject(choice.node.Get());
  order.tags = choice.tags;
  order.classID = choice.owner;
  order.indexClassID = slot.GetIndexClass();
  iterator.SetUseCount(choice.useCount);
  iterator.SetClassFilter(filter);
  const EZuzClassEntry& own = node->GetRecord(n);
  CZuzDatabaseBase* target = nullptr;
  if (choice.ownSlot == 0 && own.targetLocation.IsSet())
    target = database->ResolveLocation(own.targetLocation);
  iterator.SetReadDatabase(target);
  iterator.PlaceInTree(root.Get(), choice.scan, iterator.GetPlacementDirection() > 0);
  return iterator.GetNode() != nullptr;
}

int32_t CZuzClass::PlaceNextClass(CZuzPersistBase*, int32_t, int32_t, intptr_t context) {
  auto* iterator = reinterpret_cast<CZuzIndexIterator*>(context);
  return iterator && PlaceOnClass(*iterator) ? 1 : 0;
}

// ---- the one-shot search ----------------------------------------------------------------------------------

bool CZuzClass::FindFirstMatch(TZuzSwizzler<CZuzPersistBase>& out, CZuzCursor& scan) {
  out.Clear();
  scan.found.Clear();
  scan.classUse.Clear();
  // The combined key leaves go, the caller's key taken out of it first.
  struct CRelease {
    CZuzCursor& scan;
    ~CRelease() {
      if (auto* combined = dynamic_cast<CZuzAndKeyATL*>(scan.walkKey.Get()))
        if (combined->GetSubKeyCount() > 1 && combined->GetFirstSubKey() == scan.select.GetKey())
          combined->RemoveSubKeyAt(0);
      scan.walkKey.Clear();
    }
  } release{scan};
  CZuzCursor walk(scan);
  walk.visit.callback = FindInClass;
  walk.visit.context = reinterpret_cast<intptr_t>(&scan);
  if (ScanClasses(walk) == 0) return false;
  out = scan.found;
  return !out.IsNull();
}

int32_t CZuzClass::FindInClass(CZuzPersistBase* visited, int32_t n, int32_t, intptr_t context) {
  auto& scan = *reinterpret_cast<CZuzCursor*>(context);
  auto* node = dynamic_cast<CZuzClass*>(visited);
  CZuzDatabaseBase* database = scan.index.database;
  if (!node || !database) return 0;
  const uint32_t classID = uint32_t(node->GetRecord(n).id);
  CZuzKeyBase* key = scan.select.GetKey();
  const bool deep = scan.select.IsDeeply();
  if (key && PassOver(database, node->GetRecord(n), key, scan.classUse)) return 0;
  SChoice choice;
  if (!ChooseTree(database, node, n, key, CZuzTagList(), choice)) return 0;
  uint32_t filter = 0;
  if (choice.ownSlot != 0 && choice.useCount > 1) {
    if (choice.owner == classID) {
      // Deeply the owner's tree is walked whole: it delivers the
      // objects of every subclass using it, which are passed over.
      if (!deep)
        filter = classID;
      else if (!scan.classUse.Contains(classID))
        scan.classUse.Add(classID, 1);
    } else {
      filter =
          GetClassPosition(database, classID, choice.owner, choice.indexClass, choice.tags, choice.useCount);
      // Without a position the class itself narrows the tree: the
      // owner's tree holds its siblings too.
      if (filter == 0) filter = classID;
      // The search's own class walks the tree for itself and every
      // class below it; the later classes of the search are all below.
      if (deep && classID == scan.select.GetClassID() && !scan.classUse.Contains(choice.owner))
        scan.classUse.Add(choice.owner, 1);
    }
  }
  EZuzClassIndex& slot = choice.Slot();
  TZuzSwizzler<CZuzCollection> root;
  slot.GetRoot(root, false, choice.record);
  if (!root) return 0;
  CZuzKeyBase* searchKey = filter ? FilteredKey(scan, filter) : key;
  // The entries are tested with the search key by a copy of the scan.
  CZuzCursor local(scan);
  local.select.SetKey(searchKey);
  local.walkKey.Clear();
  const CZuzClassFocus focus(choice.owner);
  const CZuzTagFocus tags(choice.tags);
  CZuzDatabaseBase* target = nullptr;
  const EZuzClassEntry& own = node->GetRecord(n);
  if (choice.ownSlot == 0 && own.targetLocation.IsSet())
    target = database->ResolveLocation(own.targetLocation);
  const CZuzDatabaseFocus databaseFocus(target);
  TZuzSwizzler<CZuzIteratorBase> walk(new CZuzIteratorATL(&slot.root, slot.GetIndexClass(), choice.node.Get(),
                                                          0, choice.record, searchKey, true, 0, false));
  walk->SetScan(choice.scan);
  walk->Reset();
  while (walk->CurrentEntry()) {
    if (MatchEntry(local.found, walk->GetNode(), walk->GetNodeIndex(), 0,
                   reinterpret_cast<intptr_t>(&local))) {
      scan.found = local.found;
      // A deep search carrying a context without a callback goes on
      // through every class; the object found stays in the scan.
      return deep && scan.visit.context != 0 && !scan.visit.callback ? 0 : 1;
    }
    if (!walk->Advance(1)) break;
  }
  return 0;
}

int32_t CZuzClass::MatchEntry(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* node, int32_t n, int32_t,
                              intptr_t context) {
  auto& scan = *reinterpret_cast<CZuzCursor*>(context);
  if (!node) return 0;
  if (CZuzKeyBase* key = scan.select.GetKey()) {
    int32_t order = kZuzOrderStop;
    if (key->Compare(node, n, order) != kZuzOrderEqual) return 0;
  }
  out.Clear();
  if (!scan.visit.callback) {
    node->GetEntryObject(out, n);
    return out ? 1 : 0;
  }
  const int32_t answer = scan.visit.callback(node, n, 0, scan.visit.context);
  if (answer) node->GetEntryObject(out, n);
  return answer;
}
