// Index collections: the node interface, leaf search, insertion with splits
// and root growth, removal with merges, collapses and root shrink, and the
// node-level services around them.
#include "ZuzCollection.h"

#include "ZuzIDIndex.h"

#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzInode.h"
#include "ZuzKey.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"
#include "ZuzTypedNode.h"

#include <climits>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

// The free list's index class: its own space requests must not reach the
// nodes being split.
constexpr uint32_t kFreeListClassID = 0x81000095;

CZuzPersistBase* AsPersistent(CZuzParent* parent) { return dynamic_cast<CZuzPersistBase*>(parent); }

// Restores the busy bit a scope found.
class CBusyRestore {
 public:
  explicit CBusyRestore(CZuzPersistBase* object) : m_object(object), m_wasBusy(object->IsBusy()) {}
  ~CBusyRestore() { m_object->SetBusy(m_wasBusy); }
  CBusyRestore(const CBusyRestore&) = delete;
  CBusyRestore& operator=(const CBusyRestore&) = delete;

 private:
  CZuzPersistBase* m_object;
  bool m_wasBusy;
};

// The owner of the tree a node belongs to: the index record's, else the
// root's parent.
CZuzParent* TreeOwner(const CZuzIndex& index, CZuzCollection* root) {
  CZuzParent* owner = index.GetOwner();
  return owner ? owner : root->GetParent();
}

bool IsOwnerStored(CZuzParent* owner, CZuzDatabaseBase* database) {
  return owner && database && (owner == database || owner->IsStored());
}

void MarkOwnerChanged(CZuzParent* owner) {
  if (!owner) return;
  if (CZuzPersistBase* object = AsPersistent(owner)) {
    CZuzObjectGuard guard(object);
    return;
  }
  owner->SetDirty(kZuzChanged, nullptr);
}

CZuzNode* AsNode(CZuzPersistBase* object) { return dynamic_cast<CZuzNode*>(object); }

}  // namespace

IZuzNodeIterator::~IZuzNodeIterator() = default;

// ---- construction ---------------------------------------------------------------------

CZuzCollection::CZuzCollection() { SetFlags(uint16_t((GetFlags() & ~0x1800) | kCollectionBits)); }

CZuzCollection::CZuzCollection(const CZuzCollection& other) : CZuzCollectionBase(other) {}

CZuzCollection::~CZuzCollection() {
  while (IZuzNodeIterator* iterator = m_iterators) {
    UnlinkIterator(iterator);
    iterator->Detach();
  }
}

// ---- the persistent object ----------------------------------------------------------------

void CZuzCollection::SetID(uint32_t id) { CZuzRefCntID::SetID(id); }

void CZuzCollection::AddToDatabase(CZuzDatabaseBase& database) {
  CZuzParent* parent = GetParent();
  const uint32_t id = GetID();
  // A word other than 0 keeps the base from drawing an object ID.
  CZuzRefCntID::SetID(1);
  try {
    CZuzPersistBase::AddToDatabase(database);
  } catch (...) {
    CZuzRefCntID::SetID(id);
    SetParent(parent);
    throw;
  }
  CZuzRefCntID::SetID(id);
  SetParent(parent);
}

bool CZuzCollection::GetValue(uint32_t tag, uint8_t type, void* out) {
  if (tag != kEntryListTag) return CZuzPersistBase::GetValue(tag, type, out);
  void* first = GetEntryAddress(0);
  if (type == kZuzPointerType) {
    *static_cast<void**>(out) = first;
    return true;
  }
  return ZuzConvertValue(kZuzPointerType, &first, type, out);
}

// ---- the node interface -------------------------------------------------------------------

CZuzListMember* CZuzCollection::GetEntryList() {
  CZuzRecordMember* members = GetMembers();
  return members ? dynamic_cast<CZuzListMember*>(members->FindMember(kEntryListTag)) : nullptr;
}

bool CZuzCollection::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (index < 0 || index >= GetCount()) return false;
  CZuzListMember* list = GetEntryList();
  void* self = static_cast<CZuzPersistBase*>(this);
  if (list && list->GetEntryMember()->FindMember(tag))
    return list->GetEntryValue(self, index, tag, type, out);
  TZuzSwizzler<CZuzPersistBase> object;
  GetEntryObject(object, index);
  return object && object->GetValue(tag, type, out);
}

void CZuzCollection::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t) { out.Clear(); }

CZuzPersistBase* CZuzCollection::GetLoadedEntryObject(int32_t) { return nullptr; }

bool CZuzCollection::DropUnusedEntryObject(int32_t) { return false; }

bool CZuzCollection::DropUnusedLeaf(int32_t, const CZuzCollection*) { return false; }

int32_t CZuzCollection::Each(void* context, ZuzEachProc callback, void* extra, bool load) {
  if (GetEntryKind(GetClassID()) == 1)
    for (int32_t i = 0; i < GetCount(); ++i) {
      TZuzSwizzler<CZuzPersistBase> object;
      if (load)
        GetEntryObject(object, i);
      else
        object = GetLoadedEntryObject(i);
      if (object)
        if (const int32_t answer = object->Each(context, callback, extra, load)) return answer;
    }
  return CZuzPersistBase::Each(context, callback, extra, load);
}

void CZuzCollection::ReadEntry(CZuzStream& stream, int32_t index, void* context) {
  CZuzListMember* list = GetEntryList();
  if (!list) return;
  CZuzObjectGuard guard(this);
  list->ReadEntry(static_cast<CZuzPersistBase*>(this), stream, index, context);
}

void CZuzCollection::WriteEntry(CZuzStream& stream, int32_t index) {
  if (CZuzListMember* list = GetEntryList())
    list->WriteEntry(static_cast<CZuzPersistBase*>(this), stream, index);
}

void CZuzCollection::SetEntryWithKey(int32_t index, void* entry, void*) { SetEntry(index, entry); }

void CZuzCollection::RemoveEntry(CZuzIndex& index, int32_t position) {
  const TZuzSwizzler<CZuzPersistBase> self(this);
  // The iterators on the entry step off it, in list order, until one
  // finds no neighbour; then every iterator of the node is detached.
  std::vector<IZuzNodeIterator*> standing;
  for (IZuzNodeIterator* iterator = m_iterators; iterator; iterator = iterator->m_nextOnNode)
    if (iterator->GetNodeIndex() == position) standing.push_back(iterator);
  bool stranded = false;
  for (IZuzNodeIterator* iterator : standing)
    if (iterator->StepOff()) {
      stranded = true;
      break;
    }
  if (stranded)
    while (IZuzNodeIterator* iterator = m_iterators) {
      UnlinkIterator(iterator);
      iterator->Detach();
    }
  RemoveAt(index, position);
}

void CZuzCollection::Search(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index,
                            int32_t& order, int32_t& match, CZuzObjectGuard* guard) {
  leaf.Clear();
  index = 0;
  const int32_t count = GetCount();
  if (count == 0) {
    order = kZuzOrderAfter;
    match = kZuzOrderAfter;
    return;
  }
  auto answer = [&] {
    leaf = this;
    if (guard) guard->Attach(this);
  };
  if (!key) {
    order = kZuzOrderEqual;
    match = kZuzOrderEqual;
    answer();
    return;
  }
  match = key->Compare(this, 0, order);
  if (order != kZuzOrderAfter) {
    answer();
    return;
  }
  if (count == 1) {
    index = 1;
    answer();
    return;
  }
  index = count - 1;
  match = key->Compare(this, index, order);
  if (order != kZuzOrderBefore) {
    if (order != kZuzOrderEqual) index = count;
    answer();
    return;
  }
  // Between the first and the last entry.
  order = kZuzOrderStop;
  match = kZuzOrderStop;
  if (count == 2) {
    index = 1;
    answer();
    return;
  }
  int32_t low = 1;
  int32_t high = count - 1;
  int32_t last = kZuzOrderStop;
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    index = middle;
    key->Compare(this, middle, last);
    if (last == kZuzOrderAfter) {
      low = middle + 1;
    } else if (last == kZuzOrderEqual) {
      order = kZuzOrderEqual;
      match = kZuzOrderEqual;
      answer();
      return;
    } else if (last == kZuzOrderStop) {
      answer();
      return;
    } else {
      high = middle;
    }
  }
  if (last == kZuzOrderAfter) ++index;
  answer();
}

int32_t CZuzCollection::GetPosition(int32_t index, bool fromStart) {
  int32_t position = fromStart ? index : GetCount() - 1 - index;
  if (CZuzCollection* parent = GetParentNode()) position += parent->GetPosition(int32_t(GetID()), fromStart);
  return position;
}

int32_t CZuzCollection::GetFruitCount() { return GetCount(); }

void CZuzCollection::GetFirstLeaf(TZuzSwizzler<CZuzCollection>& out) { out = this; }

void CZuzCollection::GetLastLeaf(TZuzSwizzler<CZuzCollection>& out) { out = this; }

void CZuzCollection::GetNextLeaf(TZuzSwizzler<CZuzCollection>& out) {
  out.Clear();
  CZuzCollection* parent = GetParentNode();
  if (!parent) return;
  parent->GetChildAfter(out, int32_t(GetID()));
  if (out && !out->IsLeaf()) {
    const TZuzSwizzler<CZuzCollection> inner = out;
    inner->GetFirstLeaf(out);
  }
}

void CZuzCollection::GetPreviousLeaf(TZuzSwizzler<CZuzCollection>& out) {
  out.Clear();
  CZuzCollection* parent = GetParentNode();
  if (!parent) return;
  parent->GetChildBefore(out, int32_t(GetID()));
  if (out && !out->IsLeaf()) {
    const TZuzSwizzler<CZuzCollection> inner = out;
    inner->GetLastLeaf(out);
  }
}

void CZuzCollection::GetChildAfter(TZuzSwizzler<CZuzCollection>& out, int32_t) { out.Clear(); }

void CZuzCollection::GetChildBefore(TZuzSwizzler<CZuzCollection>& out, int32_t) { out.Clear(); }

void CZuzCollection::AdjustFruitCount(int32_t) {}

void CZuzCollection::InsertObject(CZuzIndex&, int32_t, CZuzPersistBase*) {}

int32_t CZuzCollection::ApplyToEntries(intptr_t) { return 0; }

void CZuzCollection::SetEntry(int32_t, void*) {}

void CZuzCollection::Reserved(CZuzIndex&, int32_t, void*, void*, int32_t) {}

uint32_t CZuzCollection::LeafClassOf(CZuzDatabaseBase* database, uint32_t indexClass) {
  const uint32_t base = GetBaseClassID(indexClass);
  const bool known = database ? database->FindMetaClass(base) : CZuzMetaClassBase::FindByID(base);
  return known ? base : indexClass;
}

CZuzDatabaseBase* CZuzCollection::TargetDatabase(const CZuzIndex& index, CZuzPersistBase* node) {
  return index.database ? index.database : node->GetDatabase();
}

// ---- node-level services ----------------------------------------------------------------------

namespace {

// A shift of entries within a typed leaf of P whose entries SetEntry copies
// as plain bytes (ID and value): one move of the whole run, which leaves
// every entry as the copies one by one in the direction given would. False
// (nothing moved) for a node of any other class, a run outside the entries
// or a direction that would copy over entries not yet moved.
template <typename P>
bool ShiftTypedEntries(CZuzCollection& node, uint32_t classID, int32_t from, int32_t to, int32_t count,
                       int32_t direction) {
  using Node = TZuzNode<P>;
  using Entry = typename Node::Entry;
  static_assert(std::is_trivially_copyable_v<Entry>);
  if (classID != Node::kClassID || typeid(node) != typeid(Node)) return false;
  if (from < 0 || to < 0 || from + count > CZuzNode::kMaxEntries || to + count > CZuzNode::kMaxEntries ||
      (to > from ? direction >= 0 : direction < 0))
    return false;
  Entry& first = static_cast<Node&>(node).EntryAt(0);
  std::memmove(&first + to, &first + from, size_t(count) * sizeof(Entry));
  return true;
}

template <typename... P>
bool ShiftTypedEntriesOf(CZuzCollection& node, int32_t from, int32_t to, int32_t count, int32_t direction) {
  const uint32_t classID = node.GetClassID();
  return (ShiftTypedEntries<P>(node, classID, from, to, count, direction) || ...);
}

}  // namespace

void CZuzCollection::MoveEntries(int32_t from, CZuzCollection* destination, int32_t to, int32_t count,
                                 int32_t direction) {
  if (count <= 0 || !destination) return;
  // The subtree counts of moved children, taken before anything moves.
  int32_t moved = 0;
  if (destination != this && !IsLeaf())
    for (int32_t k = 0; k < count; ++k) {
      TZuzSwizzler<CZuzPersistBase> child;
      GetEntryObject(child, from + k);
      if (CZuzCollection* node = child ? child->AsNode() : nullptr) moved += node->GetFruitCount();
    }
  // Placing an entry in a text leaf shifts half the leaf on average: the
  // typed leaves move the run at once rather than an entry per two calls.
  const bool shifted =
      destination == this &&
      ShiftTypedEntriesOf<PZuzStringType, PZuzUnicodeType, PZuzLongType, PZuzULongType, PZuzShortType,
                          PZuzBooleanType, PZuzLongLongType, PZuzFloatType, PZuzDoubleType,
                          PZuzLongDoubleType>(*this, from, to, count, direction);
  if (!shifted) {
    if (direction >= 0)
      for (int32_t k = 0; k < count; ++k) destination->SetEntry(to + k, GetEntryAddress(from + k));
    else
      for (int32_t k = count - 1; k >= 0; --k) destination->SetEntry(to + k, GetEntryAddress(from + k));
  }
  if (destination != this) {
    if (!IsLeaf()) {
      AdjustFruitCount(-moved);
      destination->AdjustFruitCount(moved);
    } else if (!IsRoot() && GetParent() != destination->GetParent()) {
      CZuzTnode::AdjustParentCounts(*this, -count, GetDatabase());
      CZuzTnode::AdjustParentCounts(*destination, count, destination->GetDatabase());
    }
  }
  std::vector<std::pair<IZuzNodeIterator*, int32_t>> moving;
  for (IZuzNodeIterator* iterator = m_iterators; iterator; iterator = iterator->m_nextOnNode) {
    const int32_t at = iterator->GetNodeIndex();
    if (at >= from && at < from + count) moving.emplace_back(iterator, at + (to - from));
  }
  for (const auto& [iterator, at] : moving) iterator->SetPosition(destination, at);
}

void CZuzCollection::Find(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index,
                          CZuzObjectGuard* guard) {
  int32_t order = kZuzOrderStop;
  int32_t match = kZuzOrderStop;
  Search(leaf, key, index, order, match, nullptr);
  if (order != kZuzOrderEqual)
    leaf.Clear();
  else if (guard && leaf)
    guard->Attach(leaf.Get());
}

void CZuzCollection::MakeIndexKey(TZuzSwizzler<CZuzKeyBase>& key, CZuzDatabaseBase* database,
                                  uint32_t indexClass, void* a, void* b, void* c) {
  key.Clear();
  const uint32_t leafClass = GetBaseClassID(indexClass);
  CZuzMetaClassBase* meta =
      database ? database->FindMetaClass(leafClass) : CZuzMetaClassBase::FindByID(leafClass);
  CZuzMetaClassBase::CallCreateHook(meta, static_cast<CZuzSwizzlerBase*>(&key), kZuzReasonNewKey, a, b, c);
}

namespace {

// Object IDs mostly grow: a key after the last entry of an object-ID index
// goes after it, at the end of the last leaf, found here without a search
// when every node on the way is in memory (a search would take the last
// child at every level and answer the same place). False, with `leaf`
// empty, when the key goes elsewhere or the way is not in memory.
bool PlaceAfterLast(const CZuzIndex& index, CZuzCollection* root, CZuzKeyBase* key,
                    TZuzSwizzler<CZuzCollection>& leaf, int32_t& position) {
  if (CZuzCollection::GetBaseClassID(index.indexClassID) != CZuzIDIndex::kClassID ||
      key->GetRelation() != kZuzRelationEqual)
    return false;
  CZuzCollection* last = CZuzInode::LoadedEdgeLeaf(root, true);
  if (!last || last->GetClassID() != CZuzIDIndex::kClassID || last->GetCount() == 0) return false;
  // Held while the key compares: a comparison may allocate, and an
  // allocation that fails purges.
  leaf = last;
  position = last->GetCount();
  int32_t order = kZuzOrderStop;
  key->Compare(last, position - 1, order);
  if (order == kZuzOrderAfter) return true;
  leaf.Clear();
  return false;
}

// Keys often come in their order, or close to it (names numbered in
// turn, a class's objects added one after another): a key then goes just
// after the entry the last insertion into its tree placed. Where the last
// few insertions went is remembered by tree root, as the child slots down
// to the leaf and the entry's position; a later key that lies strictly
// between that entry and the next one of the same leaf goes there without
// a search. A remembered way is only a guess: it is followed from the
// root the caller gives, through nodes in memory, and the leaf it reaches
// decides by comparing the key with its two entries (no other place lies
// between two neighbouring entries, so a search would answer the same).
constexpr int32_t kInsertWayDepth = 8;
struct SInsertWay {
  const CZuzCollection* root = nullptr;
  int32_t depth = 0;
  int32_t position = 0;
  uint8_t slots[kInsertWayDepth] = {};
};
struct SInsertWays {
  static constexpr size_t kCount = 16;
  SInsertWay ways[kCount];
  size_t next = 0;

  SInsertWay* Find(const CZuzCollection* root) {
    for (SInsertWay& way : ways)
      if (way.root == root) return &way;
    return nullptr;
  }
  // The way remembered longest ago, for another tree.
  SInsertWay& Take() {
    SInsertWay& way = ways[next];
    next = (next + 1) % kCount;
    return way;
  }
};
thread_local SInsertWays tInsertWays;

bool PlaceNearLastInsert(const SInsertWay& way, CZuzCollection* root, CZuzKeyBase* key,
                         TZuzSwizzler<CZuzCollection>& leaf, int32_t& position) {
  if (key->GetRelation() != kZuzRelationEqual) return false;
  CZuzCollection* node = root;
  for (int32_t level = 0; level < way.depth; ++level) {
    if (node->IsLeaf() || node->GetClassID() != CZuzInode::kClassID) return false;
    auto* inner = static_cast<CZuzInode*>(node);
    if (way.slots[level] >= inner->GetCount()) return false;
    node = inner->GetLoadedChild(way.slots[level]);
    if (!node) return false;
  }
  const int32_t at = way.position;
  if (!node->IsLeaf() || at < 0 || at + 1 >= node->GetCount()) return false;
  // Held while the key compares: a comparison may allocate, and an
  // allocation that fails purges.
  leaf = node;
  int32_t order = kZuzOrderStop;
  key->Compare(leaf.Get(), at, order);
  if (order == kZuzOrderAfter) {
    key->Compare(leaf.Get(), at + 1, order);
    if (order == kZuzOrderBefore) {
      position = at + 1;
      return true;
    }
  }
  leaf.Clear();
  return false;
}

// Remembers the way from the root to the leaf, where an entry was just
// placed at the position.
void RememberInsert(SInsertWay& way, const CZuzCollection* root, CZuzCollection* leaf, int32_t position) {
  uint8_t up[kInsertWayDepth];
  int32_t depth = 0;
  for (CZuzCollection* node = leaf; node != root;) {
    CZuzCollection* parent = node->GetParentNode();
    const uint32_t slot = node->GetID();
    if (!parent || depth == kInsertWayDepth || slot >= uint32_t(CZuzInode::kMaxEntries)) {
      way.root = nullptr;
      return;
    }
    up[depth++] = uint8_t(slot);
    node = parent;
  }
  way.root = root;
  way.depth = depth;
  way.position = position;
  for (int32_t level = 0; level < depth; ++level) way.slots[level] = up[depth - 1 - level];
}

}  // namespace

void CZuzCollection::AddObject(CZuzIndex& index, CZuzCollection* root, CZuzPersistBase* object) {
  if (!root || !object) return;
  const CZuzClassFocus focus(index.classID);
  TZuzSwizzler<CZuzKeyBase> key;
  MakeIndexKey(key, TargetDatabase(index, root), index.indexClassID, object);
  if (!key) return;
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  // An object-ID index's keys mostly go after its last entry; others
  // near where the last insertion into their tree went.
  if (PlaceAfterLast(index, root, key.Get(), leaf, position)) {
    leaf->InsertObject(index, position, object);
    return;
  }
  SInsertWays& ways = tInsertWays;
  SInsertWay* way = ways.Find(root);
  if (!way || !PlaceNearLastInsert(*way, root, key.Get(), leaf, position)) {
    int32_t order = kZuzOrderStop;
    int32_t match = kZuzOrderStop;
    root->Search(leaf, key.Get(), position, order, match, nullptr);
  }
  CZuzCollection* target = leaf ? leaf.Get() : root;
  target->InsertObject(index, position, object);
  // An insertion made inside this one (the free list's, say) may have
  // taken this way for its own tree meanwhile: writing it again only
  // forgets that tree's way.
  if (target->IsLeaf()) RememberInsert(way ? *way : ways.Take(), root, target, position);
}

void CZuzCollection::RemoveObjectAt(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  const TZuzSwizzler<CZuzPersistBase> self(this);
  CZuzObjectGuard guard(this);
  if (GetEntryKind(GetClassID()) == 1 && ReleaseEntry(position) && object) {
    if (object->IsStored())
      if (CZuzDatabaseBase* database = TargetDatabase(index, this)) {
        CZuzObjectGuard objectGuard(object);
        object->RemoveFromDatabase(*database);
      }
    object->SetParent(nullptr);
  }
  RemoveEntry(index, position);
}

int32_t CZuzCollection::FindFirst(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* root,
                                  CZuzPersistBase* object, ZuzEntryProc callback, intptr_t extra) {
  out.Clear();
  if (!root || !callback) return 0;
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  if (object) {
    TZuzSwizzler<CZuzKeyBase> key;
    MakeIndexKey(key, root->GetDatabase(), root->IsRoot() ? root->GetID() : 0, object);
    auto* parent = dynamic_cast<CZuzCollection*>(object->GetParent());
    if (!key || !parent) return 0;
    parent->Find(leaf, key.Get(), index, nullptr);
    if (!leaf) return 0;
  } else {
    root->GetFirstLeaf(leaf);
  }
  while (leaf) {
    for (; index < leaf->GetCount(); ++index)
      if (const int32_t answer = callback(out, leaf.Get(), index, 0, extra)) return answer;
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
    index = 0;
  }
  return 0;
}

bool CZuzCollection::ScanFrom(TZuzSwizzler<CZuzPersistBase>& out, int32_t start, CZuzKeyBase* key,
                              ZuzEntryProc callback, intptr_t extra) {
  out.Clear();
  if (!key) return false;
  auto accepts = [&](CZuzCollection* leaf, int32_t index) {
    if (callback) return callback(out, leaf, index, 0, extra) != 0;
    leaf->GetEntryObject(out, index);
    return !out.IsNull();
  };
  // Backwards from the start, then forwards after it; each direction ends
  // at the first entry that is not equal to the key.
  for (const int32_t direction : {-1, +1}) {
    TZuzSwizzler<CZuzCollection> leaf(this);
    int32_t index = direction < 0 ? start : start + 1;
    while (leaf) {
      if (index < 0 || index >= leaf->GetCount()) {
        TZuzSwizzler<CZuzCollection> next;
        if (direction < 0)
          leaf->GetPreviousLeaf(next);
        else
          leaf->GetNextLeaf(next);
        leaf = next;
        if (leaf) index = direction < 0 ? leaf->GetCount() - 1 : 0;
        continue;
      }
      int32_t order = kZuzOrderStop;
      const int32_t match = key->Compare(leaf.Get(), index, order);
      if (order != kZuzOrderEqual) break;
      if (match == kZuzOrderEqual && accepts(leaf.Get(), index)) return true;
      out.Clear();
      index += direction;
    }
  }
  return false;
}

void CZuzCollection::GetRoot(TZuzSwizzler<CZuzCollection>& out) {
  CZuzCollection* node = this;
  for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
    CZuzCollection* parent = node->GetParentNode();
    if (!parent) break;
    node = parent;
  }
  out = node;
}

// ---- iterators ---------------------------------------------------------------------------------

void CZuzCollection::LinkIterator(IZuzNodeIterator* iterator) {
  if (!iterator) return;
  iterator->m_previousOnNode = nullptr;
  iterator->m_nextOnNode = m_iterators;
  if (m_iterators) m_iterators->m_previousOnNode = iterator;
  m_iterators = iterator;
}

void CZuzCollection::UnlinkIterator(IZuzNodeIterator* iterator) {
  if (!iterator) return;
  if (iterator->m_previousOnNode)
    iterator->m_previousOnNode->m_nextOnNode = iterator->m_nextOnNode;
  else if (m_iterators == iterator)
    m_iterators = iterator->m_nextOnNode;
  else
    return;
  if (iterator->m_nextOnNode) iterator->m_nextOnNode->m_previousOnNode = iterator->m_previousOnNode;
  iterator->m_nextOnNode = nullptr;
  iterator->m_previousOnNode = nullptr;
}

// ---- loading -----------------------------------------------------------------------------------

namespace {

// Whether a leaf of an object-ID index holds its IDs in rising order (as
// signed numbers: prototypes have IDs above 0x7FFFFFFF), as every such leaf
// of a whole file does (other leaves pass). A damaged ID
// would lead a walk to the wrong object.
bool HasOrderedIDs(CZuzCollection& node) {
  if (node.GetClassID() != CZuzIDIndex::kClassID) return true;
  // The engine's own leaf answers from its entries what each entry's value
  // would, without a call per entry.
  if (typeid(node) == typeid(CZuzIDIndex)) return static_cast<const CZuzIDIndex&>(node).HasRisingIDs();
  int64_t last = INT64_MIN;
  for (int32_t i = 0; i < node.GetCount(); ++i) {
    int32_t entryID = 0;
    if (!node.GetEntryValue(i, kZuzIDTag, kZuzLongType, &entryID)) return false;
    if (entryID <= last) return false;
    last = entryID;
  }
  return true;
}

}  // namespace

void CZuzCollection::LoadNode(TZuzSwizzler<CZuzCollection>& out, CZuzDatabaseBase* database,
                              uint32_t indexClass, uint32_t mark, CZuzParent* parent, uint32_t idWord,
                              bool asRoot) {
  out.Clear();
  if (!database || mark == 0) ZuzThrowError(kZuzErrNotDatabase);
  // A node that cannot be read marks the file damaged (unless reading its
  // record already did).
  const size_t noted = database->GetDamage().size();
  try {
    // Nodes lie at marks that are multiples of 8.
    if (mark % 8 != 0) ZuzThrowError(kZuzErrNotDatabase);
    // A mark that an ancestor already holds would make the tree a loop.
    int32_t depth = 0;
    for (CZuzCollection* above = parent && !asRoot ? parent->AsNode() : nullptr; above;
         above = above->GetParentNode()) {
      if (above->GetMark() == mark || ++depth > kMaxDepth) ZuzThrowError(kZuzErrNotDatabase);
    }
    CZuzStream* stream = database->GetFileStream();
    ZuzFailNil(stream);
    const bool leaf = ZuzIsRecordFlagged(*stream, mark);
    TZuzSwizzler<CZuzPersistBase> made;
    if (CZuzMetaClassBase* meta =
            database->FindMetaClass(leaf ? LeafClassOf(database, indexClass) : CZuzInode::kClassID))
      CZuzMetaClassBase::CreateObject(meta, made);
    ZuzFailNil(made.Get());
    CZuzCollection* node = made->AsNode();
    if (!node) ZuzThrowError(kZuzErrNotDatabase);
    node->SetMark(mark);
    node->SetParent(parent);
    node->SetID(idWord);
    stream->ReadObject(*node, kZuzObjectTag);
    node->SetRoot(asRoot);
    node->SetHeld(false);
    if (node->IsLeaf() != leaf || node->GetCount() < 0 || node->GetCount() > node->GetMaxEntries())
      ZuzThrowError(kZuzErrNotDatabase);
    if (leaf && !HasOrderedIDs(*node)) {
      database->NoteDamage(
          {"the index leaf at mark " + std::to_string(mark) + " holds object IDs out of order"});
      ZuzThrowError(kZuzErrNotDatabase);
    }
    out = node;
  } catch (const CZuzException& error) {
    if (database->GetDamage().size() == noted) database->NoteReadFailure("the index node", mark, error);
    throw;
  }
}

// ---- CZuzNode ------------------------------------------------------------------------------------

CZuzMember* CZuzNode::MakeNodeMembers(CZuzListMember* entryList, CZuzMember* between) {
  CZuzMember* count = CZuzMember::Create(kZuzShortDataType, ZUZ_FIELD_OFFSET(CZuzNode, m_count),
                                         kEntryCountTag, "Entry Count");
  if (between) {
    count->SetNext(between);
    between->SetNext(entryList);
  } else {
    count->SetNext(entryList);
  }
  entryList->SetCountMember(count);
  return count;
}

void CZuzNode::SetCount(int32_t count) {
  if (count == m_count) return;
  if (count <= m_purgeCursor) m_purgeCursor = 0;
  m_count = int16_t(count);
  MarkChanged(*this, nullptr);
}

bool CZuzNode::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (IsBusy() || CZuzRecyclable::GetPurgeLevel() < 1) return false;
  m_purgeCursor = 0;
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}

void CZuzNode::PlaceEntry(int32_t position, void* entry, void* keyArgument) {
  SetCount(m_count + 1);
  if (position < m_count - 1) MoveEntries(position, this, position + 1, m_count - 1 - position, -1);
  if (entry) {
    if (keyArgument)
      SetEntryWithKey(position, entry, keyArgument);
    else
      SetEntry(position, entry);
  }
  if (!IsLeaf()) {
    TZuzSwizzler<CZuzPersistBase> child;
    GetEntryObject(child, position);
    CZuzCollection* node = child ? child->AsNode() : nullptr;
    if (const int32_t count = node ? node->GetFruitCount() : 0) AdjustFruitCount(count);
  } else if (GetParentNode()) {
    CZuzTnode::AdjustParentCounts(*this, 1, GetDatabase());
  }
  // The cursor stays on the entry it was on.
  if (m_count != 1 && position <= m_purgeCursor && m_purgeCursor < m_count - 1) ++m_purgeCursor;
  // A new first or last entry: the inner nodes above forget the old.
  if (position == 0 || position == m_count - 1)
    CZuzInode::RefreshEdges(this, position == 0, position == m_count - 1);
}

void CZuzNode::InsertAt(CZuzIndex& index, int32_t position, void* entry, void* keyArgument) {
  if (position < 0 || position > m_count) ZuzThrowError(kZuzErrLimit);
  // A split or a new root allocates nodes: no purge drops or spills the
  // tree's nodes while they are half changed.
  const StZuzPurgeHold purges;
  const TZuzSwizzler<CZuzPersistBase> self(this);
  CBusyRestore restore(this);
  SetBusy(false);
  if (m_count < GetMaxEntries()) {
    {
      std::optional<CZuzBusyScope> busy;
      if (!IsHeld()) busy.emplace(this);
      PlaceEntry(position, entry, keyArgument);
    }
    MarkChanged(*this, index.database);
    return;
  }
  CZuzTnode* target = IsRoot() ? GrowRoot(index) : dynamic_cast<CZuzTnode*>(GetParentNode());
  if (!target) ZuzThrowError(kZuzErrNotDatabase);
  target->SplitChild(index, int32_t(GetID()), position, entry, keyArgument);
}

CZuzTnode* CZuzNode::GrowRoot(CZuzIndex& index) {
  CZuzDatabaseBase* database = TargetDatabase(index, this);
  CZuzParent* owner = TreeOwner(index, this);
  const int32_t slot = owner ? owner->GetRootRefOf(this) : -1;
  std::optional<CZuzBusyScope> freeList;
  if (index.indexClassID == kFreeListClassID) freeList.emplace(this);
  TZuzSwizzler<CZuzPersistBase> made;
  CZuzMetaClassBase::CreateByID(made, CZuzInode::kClassID, database);
  TZuzSwizzler<CZuzInode> root(dynamic_cast<CZuzInode*>(made.Get()));
  ZuzFailNil(root.Get());
  ZuzFailNil(index.root);
  if (IsStored() && database) root->AddToDatabase(*database);
  root->SetParent(GetParent());
  root->SetID(GetID());
  root->SetDirty(kZuzChanged, database);
  SetRoot(false);
  SetID(0);
  root->SetRoot(true);
  const bool held = root->IsHeld();
  root->SetHeld(true);
  try {
    root->InsertChild(index, 0, this);
  } catch (...) {
    root->SetHeld(held);
    throw;
  }
  root->SetHeld(held);
  index.root->SetRoot(root.Get(), index.indexClassID, owner, slot);
  return root.Get();
}

void CZuzNode::RemoveAt(CZuzIndex& index, int32_t position) {
  if (position < 0 || position >= m_count) ZuzThrowError(kZuzErrLimit);
  // Merges and collapses load and free nodes: no purge in between.
  const StZuzPurgeHold purges;
  const TZuzSwizzler<CZuzPersistBase> self(this);
  if (position == 0 || position == m_count - 1)
    CZuzInode::ForgetEdges(this, position == 0, position == m_count - 1);
  {
    CZuzBusyScope busy(this);
    ReleaseEntry(position);
    if (position < m_count - 1) MoveEntries(position + 1, this, position, m_count - 1 - position, +1);
    SetCount(m_count - 1);
    if (IsLeaf() && GetParentNode()) CZuzTnode::AdjustParentCounts(*this, -1, GetDatabase());
    if (position <= m_purgeCursor && m_purgeCursor != 0) --m_purgeCursor;
  }
  CZuzDatabaseBase* database = TargetDatabase(index, this);
  const int32_t halfFull = (GetMaxEntries() + 1) / 2;
  if (m_count != 0 && m_count < halfFull)
    if (auto* parent = dynamic_cast<CZuzTnode*>(GetParentNode()); parent && !parent->IsBusy())
      parent->MergeChild(index, int32_t(GetID()));
  if (m_count < 2 && !IsLeaf()) {
    if (auto* inner = dynamic_cast<CZuzTnode*>(this)) inner->Collapse(index);
    return;
  }
  if (m_count == 0) {
    if (!IsRoot()) {
      std::exception_ptr failure;
      if (CZuzCollection* parent = GetParentNode()) {
        const TZuzSwizzler<CZuzPersistBase> parentHold(parent);
        try {
          CZuzObjectGuard guard(parent);
          parent->RemoveEntry(index, int32_t(GetID()));
        } catch (...) {
          failure = std::current_exception();
        }
      }
      if (IsStored() && database) RemoveFromDatabase(*database);
      if (failure) std::rethrow_exception(failure);
      return;
    }
    if (index.root) index.root->SetRoot(nullptr, index.indexClassID, TreeOwner(index, this), -1);
    if (IsStored() && database) RemoveFromDatabase(*database);
  }
  SetDirty(kZuzChanged, database);
}

// ---- root references ------------------------------------------------------------------------------

CZuzCollection* CZuzNodeRef::GetRoot() const { return static_cast<CZuzCollection*>(root.Get()); }

namespace {

// The root of a reference that holds none in memory: read from its mark,
// else (with `create`) a new empty leaf. Kept out of Load, whose calls
// nearly all find the root held: inlined there, its registers and frame
// would be set up for every one of them.
[[gnu::noinline]] void LoadRootOf(CZuzNodeRef& ref, TZuzSwizzler<CZuzCollection>& out, uint32_t indexClass,
                                  CZuzParent& owner, bool create, int32_t slot) {
  CZuzDatabaseBase* database = owner.GetDatabase();
  if (ref.mark != 0) {
    CZuzCollection::LoadNode(out, database, indexClass, ref.mark, &owner, indexClass, true);
    ref.root = out.Get();
  } else if (create) {
    TZuzSwizzler<CZuzPersistBase> made;
    CZuzMetaClassBase::CreateByID(made, CZuzCollection::LeafClassOf(database, indexClass), database);
    auto* node = dynamic_cast<CZuzCollection*>(made.Get());
    if (!node) ZuzThrowError(kZuzErrOutOfMemory);
    node->SetLeaf(true);
    ref.SetRoot(node, indexClass, &owner, slot);
    out = node;
  }
}

}  // namespace

void CZuzNodeRef::Load(TZuzSwizzler<CZuzCollection>& out, uint32_t indexClass, CZuzParent* owner, bool create,
                       int32_t slot, CZuzObjectGuard* guard) {
  out.Clear();
  if (root)
    out = static_cast<CZuzCollection*>(root.Get());
  else if (owner && (mark != 0 || create))
    LoadRootOf(*this, out, indexClass, *owner, create, slot);
  if (out && guard) guard->Attach(out.Get());
}

void CZuzNodeRef::SetRoot(CZuzCollection* node, uint32_t indexClass, CZuzParent* owner, int32_t slot) {
  CZuzCollection* current = GetRoot();
  if ((node && node == current) || (!node && !current && mark == 0)) return;
  CZuzDatabaseBase* database = owner ? owner->GetDatabase() : nullptr;
  if (mark != 0) {
    TZuzSwizzler<CZuzCollection> old(current);
    if (!old && owner) Load(old, indexClass, owner, false, slot);
    // A root replaced by growth or shrink has lost the root bit already.
    if (old && old->IsRoot()) {
      const uint32_t keep = mark;
      try {
        old->Each(nullptr, RemoveNode, database, true);
      } catch (...) {
        mark = keep;
        throw;
      }
      mark = keep;
    }
  }
  if (!node) {
    if (current && current->GetParent() == owner) current->SetParent(nullptr);
    root.Clear();
    mark = 0;
  } else {
    const TZuzSwizzler<CZuzCollection> hold(node);
    node->SetID(indexClass);
    node->SetRoot(true);
    if (IsOwnerStored(owner, database) && !node->IsStored()) node->AddToDatabase(*database);
    node->SetParent(owner);
    root = node;
    mark = node->GetMark();
  }
  MarkOwnerChanged(owner);
}

bool CZuzNodeRef::Store(CZuzStream& stream, uint32_t indexClass, CZuzParent* owner, int32_t slot, bool force,
                        bool move, bool deep) {
  TZuzSwizzler<CZuzCollection> node(GetRoot());
  if (!node && force && owner) Load(node, indexClass, owner, false, slot);
  if (!node) return false;
  const uint32_t before = node->GetMark();
  bool stored = node->Store(stream, force, move, deep);
  if (move && node->GetMark() != before && node->GetMark() != 0) {
    mark = node->GetMark();
    stored = true;
    MarkOwnerChanged(owner);
  }
  return stored;
}

bool CZuzNodeRef::Relocate(const CZuzFormat* from, const CZuzFormat* to, uint32_t indexClass,
                           CZuzParent* owner, int32_t slot) {
  TZuzSwizzler<CZuzCollection> node;
  Load(node, indexClass, owner, false, slot);
  if (!node) return false;
  const uint32_t moved = node->ChangeFormat(from, to);
  if (moved == 0) return false;
  mark = moved;
  MarkOwnerChanged(owner);
  return true;
}

void CZuzNodeRef::RemoveTree(CZuzDatabaseBase* database, uint32_t indexClass, CZuzParent* owner,
                             int32_t slot) {
  struct CClearMark {
    uint32_t& mark;
    ~CClearMark() { mark = 0; }
  } clear{mark};
  TZuzSwizzler<CZuzCollection> node;
  Load(node, indexClass, owner, false, slot);
  if (!database && owner) database = owner->GetDatabase();
  if (node && database && node->IsStored()) node->RemoveFromDatabase(*database);
}

void CZuzNodeRef::InsertObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzCollection* node,
                               int32_t index) {
  if (!node) return;
  CZuzIndex record(database, kZuzPersistClassID, node->IsRoot() ? node->GetID() : 0, nullptr, this, database);
  node->InsertObject(record, index, object);
}

void CZuzNodeRef::TakeFrom(CZuzNodeRef& other) {
  mark = other.mark;
  root = std::move(other.root);
}

void CZuzNodeRef::MoveFrom(CZuzParent* owner, CZuzNodeRef& other) {
  TakeFrom(other);
  if (CZuzCollection* node = GetRoot()) node->SetParent(owner);
}

bool CZuzNodeRef::IsPurgeable(bool& continueFlag) {
  CZuzCollection* node = GetRoot();
  return !node || node->PurgeIfUnused(root, continueFlag);
}

int32_t CZuzNodeRef::RemoveNode(void*, CZuzPersistBase* object, void* database) {
  const TZuzSwizzler<CZuzPersistBase> pin(object);
  auto* node = dynamic_cast<CZuzCollection*>(object);
  if (node && !node->IsRoot()) {
    if (CZuzCollection* parent = node->GetParentNode()) parent->ReleaseEntry(parent->GetRootRefOf(node));
  }
  if ((object->GetClassID() >> 24) == 0x81)
    if (CZuzNode* emptied = AsNode(object)) emptied->SetCountField(0);
  if (object->IsStored() && database) object->RemoveFromDatabase(*static_cast<CZuzDatabaseBase*>(database));
  return 0;
}
