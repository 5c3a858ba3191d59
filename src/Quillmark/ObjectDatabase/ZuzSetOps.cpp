// Operations of set values on their elements, and the set iterator.
#include "ZuzCollection.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzPersist.h"
#include "ZuzSetIterator.h"
#include "ZuzSetValue.h"
#include "ZuzStream.h"
#include "ZuzTypeKey.h"

#include <vector>

namespace {

// Index classes whose entries the elements fill themselves.
constexpr uint32_t kSelfFilledBit = 0x2000;

// Whether the node's entries own their objects (entry kind 1).
bool ZuzNodeOwnsEntries(CZuzCollection* node) {
  // A null node answers false. Callers read false as "the elements are objects of their own in the
  // database", and then add or remove them separately from their entries.
  return node && CZuzCollection::GetEntryKind(node->GetClassID()) == 1;
}

// The focus every set operation runs under.
class CSetFocus {
 public:
  // Takes the settings as they are now. It must be a named local that lives through the whole
  // operation, because the earlier class, tag list and database come back when it is destroyed. A
  // set without an owner focuses a null database.
  explicit CSetFocus(const CZuzSetValue& set)
      : m_class(set.GetElementClass()), m_tags(set.GetOrder()), m_database(set.GetDatabase()) {}

 private:
  CZuzClassFocus m_class;
  CZuzTagFocus m_tags;
  CZuzDatabaseFocus m_database;
};

}  // namespace

CZuzSetValue::~CZuzSetValue() {
  m_targetLocation.Empty();
  // Others may still hold the root when the set goes away. Its parent pointer is cleared so that
  // it does not keep pointing at the owner, but only when the owner really is its parent.
  if (CZuzCollection* root = m_rootRef.GetRoot())
    if (root->GetParent() == m_owner) root->SetParent(nullptr);
  m_rootRef.root.Clear();
}

// ---- the tree ----------------------------------------------------------------------------------------

CZuzDatabaseBase* CZuzSetValue::GetOwnerDatabase() const {
  return m_owner ? m_owner->GetDatabase() : nullptr;
}

CZuzDatabaseBase* CZuzSetValue::GetDatabase() const { return GetOwnerDatabase(); }

// Callers build a record just before each change, so that it reflects the owner's database and the
// set's classes at that moment.
CZuzIndex CZuzSetValue::MakeIndexRecord() {
  return CZuzIndex(GetOwnerDatabase(), m_elementClass, m_rootRef.indexClass, &m_order, &m_rootRef, m_owner);
}

// With `create` false a set without a tree leaves `out` null, which callers have to test. Reading
// operations ask this way so that looking at an empty set does not give it a tree.
void CZuzSetValue::GetRoot(TZuzSwizzler<CZuzCollection>& out, bool create, CZuzObjectGuard* guard) {
  const CZuzDatabaseFocus database(GetDatabase());
  m_rootRef.Load(out, m_rootRef.indexClass, m_owner, create, -1, guard);
}

// The key is made from the members named by the current tag list, so the focus has to be in place
// first. The key can come back null, and callers then give up.
void CZuzSetValue::MakeKey(TZuzSwizzler<CZuzKeyBase>& out, CZuzPersistBase* object) {
  const CSetFocus focus(*this);
  CZuzCollection::MakeIndexKey(out, GetOwnerDatabase(), m_rootRef.indexClass, object);
}

void CZuzSetValue::MarkOwnerChanged(int32_t state) {
  if (m_owner) m_owner->SetDirty(state, nullptr);
}

// ---- adding and removing ---------------------------------------------------------------------------------

bool CZuzSetValue::Add(CZuzPersistBase* object) {
  // True means that one entry went in. False covers a null object, a missing root or key and a
  // refused duplicate, but also each call on a self-filled set, where the element was counted all
  // the same; false is therefore not a sure sign of failure.
  if (!object) return false;
  CZuzDatabaseBase* ownerDatabase = GetOwnerDatabase();
  // An object that is not stored belongs to no database yet, so null here lets it pass the check
  // below.
  CZuzDatabaseBase* objectDatabase = object->IsStored() ? object->GetDatabase() : nullptr;
  // Elements live in the owner's database only.
  if (objectDatabase && ownerDatabase && objectDatabase != ownerDatabase) ZuzThrowError(kZuzErrOtherDatabase);
  const CSetFocus focus(*this);
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  // The ID has to exist before the key is made, since in a set keyed by object ID it is the key:
  // two new objects that both still had ID 0 would look like duplicates.
  if (object->GetObjectID() == 0 && ownerDatabase) object->SetID(uint32_t(ownerDatabase->AllocateIDs(1)));
  TZuzSwizzler<CZuzCollection> root;
  GetRoot(root, true);
  if (!root) return false;
  TZuzSwizzler<CZuzCollection> last;
  root->GetLastLeaf(last);
  // Without a last leaf the root itself takes the entries.
  if (!last) last = root;
  // The element is added to the database only when the tree is already stored and its entries do
  // not own their objects. While the tree is not stored yet, new elements wait until AddToDatabase
  // brings them in together.
  if (OwnsElements() && last->IsStored() && !ZuzNodeOwnsEntries(last.Get()) && !object->IsStored() &&
      ownerDatabase)
    ownerDatabase->AddObject(*object, false, nullptr);
  if (m_rootRef.indexClass & kSelfFilledBit) {
    // The element reports its values itself.
    object->EnumerateIndexValues(AddIndexValue, m_order, this);
    // Counts elements, not entries: an element that reports three different values can put three
    // entries into the tree but raises the count by one.
    ++m_count;
    MarkOwnerChanged(kZuzChanged);
    return false;
  }
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  if (IsUnordered()) {
    leaf = last;
    // The slot behind the last entry: a leaf with 5 entries uses slots 0 to 4, so the new one goes
    // to slot 5.
    index = last->GetCount();
  } else {
    TZuzSwizzler<CZuzKeyBase> key;
    MakeKey(key, object);
    if (!key) return false;
    // Both start at a value other than equal, so only a Search that really finds the key can be
    // taken for a duplicate.
    int32_t order = kZuzOrderStop;
    int32_t match = kZuzOrderStop;
    root->Search(leaf, key.Get(), index, order, match, nullptr);
    // Search gave no place to insert, so the entry becomes the root's first.
    if (!leaf) {
      leaf = root;
      index = 0;
    }
    if (order == kZuzOrderEqual && !AllowsDuplicates()) return false;
  }
  CZuzIndex record = MakeIndexRecord();
  {
    // The guard covers just the insertion and ends before the owner is marked and the count
    // raised.
    CZuzObjectGuard write(leaf.Get());
    leaf->InsertObject(record, index, object);
  }
  MarkOwnerChanged(kZuzChanged);
  ++m_count;
  return true;
}

namespace {

// The root (created when asked) and the key of a value an element of a
// self-filled set reports; false when either is missing.
bool ReportedKey(CZuzSetValue& set, CZuzPersistBase& element, void* value, int32_t type, bool create,
                 TZuzSwizzler<CZuzCollection>& root, TZuzSwizzler<CZuzKeyBase>& key) {
  // `create` tells adding from removing: a removal passes false, so it never makes a tree just to
  // find nothing in it.
  set.GetRoot(root, create);
  if (!root) return false;
  // The value's type travels in the last pointer argument as a plain number; it is not an address
  // and must not be followed.
  CZuzCollection::MakeIndexKey(key, set.GetOwnerDatabase(), set.GetIndexClass(), &element, value,
                               reinterpret_cast<void*>(intptr_t(type)));
  return !key.IsNull();
}

}  // namespace

// Called back by EnumerateIndexValues once for each reported value, with the set as `context`. It
// sets its own focus and finds the root anew each time, as an earlier value's insertion may have
// changed the tree.
void CZuzSetValue::AddIndexValue(void* element, void* value, int32_t type, void* context) {
  auto* set = static_cast<CZuzSetValue*>(context);
  auto* object = static_cast<CZuzPersistBase*>(element);
  if (!set || !object) return;
  const CSetFocus focus(*set);
  TZuzSwizzler<CZuzCollection> root;
  TZuzSwizzler<CZuzKeyBase> key;
  if (!ReportedKey(*set, *object, value, type, true, root, key)) return;
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  int32_t order = kZuzOrderStop;
  int32_t match = kZuzOrderStop;
  root->Search(leaf, key.Get(), index, order, match, nullptr);
  // An equal key is passed over even in a set that allows duplicates, so a value reported twice
  // gives one entry. The count is left to Add, which raises it once per element.
  if (order == kZuzOrderEqual) return;
  if (!leaf) {
    leaf = root;
    index = 0;
  }
  CZuzIndex record = set->MakeIndexRecord();
  {
    CZuzObjectGuard write(leaf.Get());
    leaf->InsertObject(record, index, object);
  }
  set->MarkOwnerChanged(kZuzChanged);
}

// The counterpart of AddIndexValue. A value whose key is not in the tree is passed over quietly,
// and the count is left to Remove.
void CZuzSetValue::RemoveIndexValue(void* element, void* value, int32_t type, void* context) {
  auto* set = static_cast<CZuzSetValue*>(context);
  auto* object = static_cast<CZuzPersistBase*>(element);
  if (!set || !object) return;
  const CSetFocus focus(*set);
  TZuzSwizzler<CZuzCollection> root;
  TZuzSwizzler<CZuzKeyBase> key;
  if (!ReportedKey(*set, *object, value, type, false, root, key)) return;
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  root->Find(leaf, key.Get(), index, nullptr);
  if (!leaf) return;
  CZuzIndex record = set->MakeIndexRecord();
  leaf->RemoveObjectAt(record, index, object);
  set->MarkOwnerChanged(kZuzChanged);
}

bool CZuzSetValue::AddByID(int32_t id, bool mustLoad) {
  // The short way works only when an entry can be made from the ID alone: elements owned by the
  // set and the default index class. No object is looked up, so an ID that names nothing is
  // accepted too; `mustLoad` forces the lookup.
  if (OwnsElements() && m_rootRef.indexClass == kDefaultIndexClass && !mustLoad) {
    // The ID goes into the tree without the object.
    const CSetFocus focus(*this);
    CZuzIDKey key(id);
    // The key lives on the stack, so counted pointers that take and drop it must not delete it.
    key.SetRefCounted(false);
    TZuzSwizzler<CZuzCollection> root;
    GetRoot(root, true);
    if (!root) return false;
    TZuzSwizzler<CZuzCollection> leaf;
    int32_t index = 0;
    if (IsUnordered()) {
      root->GetLastLeaf(leaf);
      if (!leaf) leaf = root;
      index = leaf->GetCount();
    } else {
      int32_t order = kZuzOrderStop;
      int32_t match = kZuzOrderStop;
      root->Search(leaf, &key, index, order, match, nullptr);
      if (!leaf) {
        leaf = root;
        index = 0;
      }
      if (order == kZuzOrderEqual && !AllowsDuplicates()) return false;
    }
    CZuzNodeEntry entry;
    entry.key = id;
    CZuzIndex record = MakeIndexRecord();
    {
      CZuzObjectGuard write(leaf.Get());
      leaf->InsertAt(record, index, &entry, nullptr);
    }
    ++m_count;
    MarkOwnerChanged(kZuzChanged);
    return true;
  }
  // An object that can't be found answers false. Otherwise the answer is Add's, with the same
  // meaning of false for self-filled sets.
  TZuzSwizzler<CZuzPersistBase> object;
  ZuzFindObject(object, GetDatabase(), m_elementClass, id, true);
  return object && Add(object.Get());
}

bool CZuzSetValue::Remove(CZuzPersistBase* object) {
  if (!object) return false;
  // The tree or the database may hold the last reference to the object, so this one keeps it alive
  // until the removal is finished.
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  if (m_rootRef.indexClass & kSelfFilledBit) {
    CZuzObjectGuard write(m_owner);
    const CSetFocus focus(*this);
    object->EnumerateIndexValues(RemoveIndexValue, m_order, this);
    if (m_count > 0) --m_count;
    // False here says nothing about success, just as in Add: the element reported its values and
    // the count was lowered.
    return false;
  }
  TZuzSwizzler<CZuzKeyBase> key;
  MakeKey(key, object);
  if (!key) return false;
  bool removed = false;
  if (IsUnordered()) {
    // Entries in insertion order can't be searched, so the iterator scans for the key. Only the
    // first match goes: of an element added three times, two entries remain.
    TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(this, key.Get(), true, -1, true));
    if (iterator->CurrentEntry()) removed = iterator->RemoveCurrent();
  } else {
    const CSetFocus focus(*this);
    TZuzSwizzler<CZuzCollection> root;
    GetRoot(root, false);
    if (root) {
      TZuzSwizzler<CZuzCollection> leaf;
      int32_t index = 0;
      int32_t order = kZuzOrderStop;
      int32_t match = kZuzOrderStop;
      root->Search(leaf, key.Get(), index, order, match, nullptr);
      // Search also gives a leaf when the key is missing, namely the place where it would be
      // inserted, so the order has to be equal before anything is removed.
      if (leaf && order == kZuzOrderEqual) {
        RemoveAt(leaf.Get(), index, object);
        removed = true;
      }
    }
  }
  if (m_count == 0) SetTargetLocation(nullptr);
  return removed;
}

bool CZuzSetValue::RemoveByID(int32_t id, bool mustLoad) {
  if (OwnsElements() && m_rootRef.indexClass == kDefaultIndexClass && !mustLoad) {
    CZuzIDKey key(id);
    key.SetRefCounted(false);
    TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(this, &key, true, -1, true));
    const bool removed = iterator->CurrentEntry() && iterator->RemoveCurrent();
    // The iterator refers to the key on the stack, so it is dropped while that key still exists.
    iterator.Clear();
    return removed;
  }
  TZuzSwizzler<CZuzPersistBase> object;
  ZuzFindObject(object, GetDatabase(), m_elementClass, id, true);
  return object && Remove(object.Get());
}

// Takes out one entry and lowers the count, which is why callers must not lower it again. Without
// an object the entry is removed by its slot alone and no element leaves the database.
void CZuzSetValue::RemoveAt(CZuzCollection* leaf, int32_t index, CZuzPersistBase* object) {
  if (!leaf) return;
  const CSetFocus focus(*this);
  // Removing its last entry may drop the leaf from the tree; this reference keeps it valid to the
  // end.
  const TZuzSwizzler<CZuzCollection> holdLeaf(leaf);
  CZuzIndex record = MakeIndexRecord();
  if (!object) {
    CZuzObjectGuard write(leaf);
    leaf->RemoveEntry(record, index);
  } else {
    const TZuzSwizzler<CZuzPersistBase> hold(object);
    // An element with a database record of its own is taken out of the database but not deleted,
    // while its entry still exists. Nodes that own their entries deal with the object themselves
    // in RemoveObjectAt.
    if (OwnsElements() && object->IsStored() && !ZuzNodeOwnsEntries(leaf))
      if (CZuzDatabaseBase* database = object->GetDatabase()) database->RemoveObject(*object, false);
    leaf->RemoveObjectAt(record, index, object);
  }
  if (m_count > 0) --m_count;
  MarkOwnerChanged(kZuzChanged);
}

void CZuzSetValue::RemoveAll(CZuzDatabaseBase* database, bool freeTree, bool deleteElements) {
  {
    TZuzSwizzler<CZuzCollection> root;
    // The guard is handed to GetRoot empty and takes hold of the root there, in write mode only
    // when the tree itself is to be freed.
    CZuzObjectGuard guard(nullptr, freeTree ? CZuzObjectGuard::kWrite : 2);
    GetRoot(root, false, &guard);
    // A root that was never stored has nothing to take out of the database; dropping the reference
    // further down is enough.
    if (root && root->IsStored()) {
      TZuzSwizzler<CZuzCollection> first;
      root->GetFirstLeaf(first);
      if (OwnsElements() && m_elementClass != 0 && !ZuzNodeOwnsEntries(first ? first.Get() : root.Get())) {
        CZuzDatabaseBase* elements = GetDatabase();
        TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(this, nullptr, true, -1, true));
        TZuzSwizzler<CZuzPersistBase> element;
        iterator->GetCurrent(element);
        while (element) {
          TZuzSwizzler<CZuzPersistBase> next;
          // The following element is fetched before the current one is removed, because the
          // iterator reads from entries and objects that the removal may change.
          iterator->Next(next);
          // An element that is not stored is passed over unless the elements are to be deleted.
          if (elements && (deleteElements || element->IsStored()))
            elements->RemoveObject(*element, deleteElements);
          element = next;
        }
      }
      // The caller's database goes before the owner's, for owners that are just leaving a
      // database.
      if (freeTree)
        m_rootRef.RemoveTree(database ? database : GetOwnerDatabase(), m_rootRef.indexClass, m_owner, -1);
    }
  }
  // The guard on the old root has ended before the root goes.
  if (freeTree) m_rootRef.SetRoot(nullptr, m_rootRef.indexClass, m_owner, -1);
  m_count = 0;
  SetTargetLocation(nullptr);
}

bool CZuzSetValue::Contains(CZuzPersistBase* object) {
  if (!object) return false;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  TZuzSwizzler<CZuzCollection> root;
  // Looking does not create a tree; a set without one contains nothing.
  GetRoot(root, false);
  if (!root) return false;
  // An unordered set is scanned from its start, so the cost grows with the number of entries; an
  // ordered one needs a single search.
  if (IsUnordered()) {
    TZuzSwizzler<CZuzKeyBase> key;
    MakeKey(key, object);
    TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(this, key.Get(), true, -1, true));
    return iterator->CurrentEntry() != nullptr;
  }
  TZuzSwizzler<CZuzKeyBase> key;
  MakeKey(key, object);
  if (!key) return false;
  const CSetFocus focus(*this);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  int32_t order = kZuzOrderStop;
  int32_t match = kZuzOrderStop;
  root->Search(leaf, key.Get(), index, order, match, nullptr);
  // A leaf alone proves nothing, since Search answers one for a missing key as well.
  return leaf && order == kZuzOrderEqual;
}

// An ordered set refuses, as a slot chosen by the caller could break the key order that Search
// relies on. The leaf is not guarded here: the caller has to hold a write guard on it, as
// CZuzSetIterator::Add does.
void CZuzSetValue::InsertAt(CZuzPersistBase* object, CZuzCollection* leaf, int32_t index) {
  if (!IsUnordered() || !object || !leaf) return;
  const CSetFocus focus(*this);
  CZuzIndex record = MakeIndexRecord();
  leaf->InsertObject(record, index, object);
  ++m_count;
  MarkOwnerChanged(kZuzChanged);
}

int32_t CZuzSetValue::Each(CZuzPersistBase* object,
                           int32_t (*function)(CZuzPersistBase*, CZuzCollection*, int32_t, int32_t, intptr_t),
                           intptr_t argument) {
  TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(this, nullptr, true, -1, true));
  return iterator->Each(object, function, argument);
}

int32_t CZuzSetValue::EachInTree(void* context, ZuzEachProc callback, void* extra, bool load) {
  TZuzSwizzler<CZuzCollection> root;
  // Without `load` only a root already in memory is visited, so a set whose tree is not loaded
  // answers 0 even if it has elements.
  if (load)
    GetRoot(root, false);
  else
    root = m_rootRef.GetRoot();
  return root ? root->Each(context, callback, extra, load) : 0;
}

void CZuzSetValue::NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzKeyBase* key, bool forward,
                               int32_t context) {
  out = new CZuzSetIterator(this, key, forward, context, true);
}

// ---- settings ------------------------------------------------------------------------------------------------

void CZuzSetValue::SetElementClass(uint32_t elementClass) {
  CZuzObjectGuard guard(m_owner);
  m_elementClass = elementClass;
}

// Only the flag changes; entries already in the tree keep their places. Choose the mode before the
// first Add, because searches in an ordered set need entries that went in by key.
void CZuzSetValue::SetUnordered(bool unordered) {
  CZuzObjectGuard guard(m_owner);
  m_flags = unordered ? m_flags | kUnordered : m_flags & ~kUnordered;
}

void CZuzSetValue::SetAllowDuplicates(bool allow) {
  CZuzObjectGuard guard(m_owner);
  m_flags = allow ? m_flags | kAllowDuplicates : m_flags & ~kAllowDuplicates;
}

void CZuzSetValue::SetOrder(const CZuzTagList& order) {
  m_order = order;
  // Only the first tag chooses the index class. An empty order keeps the index class the set had.
  if (order.GetCount() > 0)
    SetIndexClass(ZuzIndexClassForType(GetOwnerDatabase(), m_elementClass, order.GetTag(0), 0));
  MarkOwnerChanged(kZuzChanged);
}

void CZuzSetValue::SetOrderTag(uint32_t tag) {
  // The null tag stands for the object ID, so SetOrderTag(kZuzNullTag) gives a set ordered by
  // kZuzIDTag with the default index class, and no member type is looked up.
  if (tag == kZuzNullTag) tag = kZuzIDTag;
  m_order.Clear();
  m_order.AddTag(tag);
  SetIndexClass(tag == kZuzIDTag ? kDefaultIndexClass
                                 : ZuzIndexClassForType(GetOwnerDatabase(), m_elementClass, tag, 0));
  MarkOwnerChanged(kZuzChanged);
}

void CZuzSetValue::SetTargetLocation(CZuzPersistBase*) {
  // The elements are always in the owner's database.
  m_targetLocation.Empty();
}

// ---- following the owner ----------------------------------------------------------------------------------------

void CZuzSetValue::Assign(CZuzSetValue& source, bool deep) {
  if (&source == this) return;
  {
    // The index class, element class and order are taken over before anything else, as the new
    // root and each inserted entry are handled by them.
    CZuzObjectGuard guard(m_owner, 2);
    m_rootRef.indexClass = source.m_rootRef.indexClass;
    m_elementClass = source.m_elementClass;
    m_order = source.m_order;
  }
  TZuzSwizzler<CZuzCollection> sourceRoot;
  source.GetRoot(sourceRoot, false);
  // An empty source empties this set too, while the settings taken over above stay.
  if (!sourceRoot) {
    m_rootRef.SetRoot(nullptr, m_rootRef.indexClass, m_owner, -1);
    m_count = 0;
    return;
  }
  // The tree can change hands only if the source's was never stored, a deep copy is not asked for
  // and this set has neither a root nor a mark. A source with 3 elements then ends with 0 and this
  // set with 3. The local root reference keeps the tree alive between the two sets.
  if (!sourceRoot->IsStored() && !deep && !GetRootRef().GetRoot() && GetRootRef().mark == 0) {
    // A tree never stored moves.
    source.m_rootRef.root.Clear();
    source.m_rootRef.mark = 0;
    m_rootRef.SetRoot(sourceRoot.Get(), m_rootRef.indexClass, m_owner, -1);
    m_count = source.m_count;
    source.m_count = 0;
    return;
  }
  // Otherwise the entries are copied in the source's order.
  TZuzSwizzler<CZuzIteratorBase> iterator(new CZuzSetIterator(&source, nullptr, true, -1, true));
  TZuzSwizzler<CZuzCollection> root;
  GetRoot(root, true);
  if (!root) return;
  const CSetFocus focus(*this);
  CZuzIndex record = MakeIndexRecord();
  for (void* entry = iterator->CurrentEntry(); entry; entry = iterator->NextEntry()) {
    // The root is fetched again in each round, because an insertion that fills a node may give the
    // tree a new root. Appending behind the last leaf needs no search: the source already delivers
    // its entries in the order both sets now share.
    GetRoot(root, false);
    TZuzSwizzler<CZuzCollection> leaf;
    root->GetLastLeaf(leaf);
    if (!leaf) leaf = root;
    CZuzObjectGuard write(leaf.Get());
    // Nodes that own their entries need the object itself. For others the raw entry is enough, so
    // the element does not have to be loaded.
    if (ZuzNodeOwnsEntries(leaf.Get())) {
      TZuzSwizzler<CZuzPersistBase> object;
      iterator->GetCurrent(object);
      if (object) leaf->InsertObject(record, leaf->GetCount(), object.Get());
    } else {
      leaf->InsertAt(record, leaf->GetCount(), entry, nullptr);
    }
    ++m_count;
  }
  MarkOwnerChanged(kZuzChanged);
}

void CZuzSetValue::AddToDatabase(CZuzDatabaseBase& database) {
  // A suspended field keeps its tree where it is while the owner is re-indexed. Without a root in
  // memory there is nothing new to add.
  if (IsSuspended() || !m_rootRef.GetRoot()) return;
  m_rootRef.AddToDatabase(database);
  TZuzSwizzler<CZuzCollection> root;
  GetRoot(root, false);
  if (!root || !OwnsElements() || m_elementClass == 0) return;
  TZuzSwizzler<CZuzCollection> first;
  root->GetFirstLeaf(first);
  if (ZuzNodeOwnsEntries(first ? first.Get() : root.Get())) return;
  // Elements not stored yet join the owner's database (their entries
  // already name them, so they are found by ID once they are stored).
  const CSetFocus focus(*this);
  TZuzSwizzler<CZuzCollection> leaf(first ? first : root);
  // The elements are gathered first and added after the walk, so AddObject can't disturb the
  // leaves being walked. The vector's references keep the elements alive in between.
  std::vector<TZuzSwizzler<CZuzPersistBase>> pending;
  while (leaf) {
    for (int32_t i = 0; i < leaf->GetCount(); ++i) {
      TZuzSwizzler<CZuzPersistBase> element;
      leaf->GetEntryObject(element, i);
      if (element && !element->IsStored()) pending.push_back(element);
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  for (auto& element : pending) database.AddObject(*element, false, nullptr);
}

void CZuzSetValue::RemoveFromDatabase(CZuzDatabaseBase& database) {
  if (IsSuspended()) return;
  // The tree stays in memory while the elements are taken out.
  TZuzSwizzler<CZuzCollection> root;
  GetRoot(root, false);
  // The tree leaves the database first; `root`, fetched before, is what still allows the walk over
  // its leaves below.
  m_rootRef.RemoveTree(&database, m_rootRef.indexClass, m_owner, -1);
  if (!root || !OwnsElements() || m_elementClass == 0) return;
  TZuzSwizzler<CZuzCollection> first;
  root->GetFirstLeaf(first);
  if (ZuzNodeOwnsEntries(first ? first.Get() : root.Get())) return;
  std::vector<TZuzSwizzler<CZuzPersistBase>> elements;
  {
    // The three focuses are set singly instead of through CSetFocus, which would take the owner's
    // database; here the database given by the caller must be the current one for the entries to
    // be resolved.
    const CZuzClassFocus cls(m_elementClass);
    const CZuzTagFocus tags(m_order);
    const CZuzDatabaseFocus focus(&database);
    TZuzSwizzler<CZuzCollection> leaf(first ? first : root);
    while (leaf) {
      for (int32_t i = 0; i < leaf->GetCount(); ++i) {
        TZuzSwizzler<CZuzPersistBase> element;
        leaf->GetEntryObject(element, i);
        if (element && element->IsStored()) elements.push_back(element);
      }
      TZuzSwizzler<CZuzCollection> next;
      leaf->GetNextLeaf(next);
      leaf = next;
    }
  }
  // False keeps the elements themselves: they leave the database but are not deleted.
  for (auto& element : elements) database.RemoveObject(*element, false);
}

bool CZuzSetValue::Store(CZuzStream& stream, bool force, bool move, bool deep) {
  // The nodes are stored with the set's order and element class as the current ones; the database
  // focus is not set here, as the target is given by the stream.
  const CZuzTagFocus tags(m_order);
  const CZuzClassFocus cls(m_elementClass);
  return m_rootRef.Store(stream, m_owner, -1, force, move, deep);
}

bool CZuzSetValue::IsPurgeable(bool& continueFlag) {
  const bool purgeable = m_rootRef.IsPurgeable(continueFlag);
  // The target location is let go when no tree is in memory or the purge level is 4 or higher; at
  // level 3 with a loaded tree it stays.
  if (!m_rootRef.GetRoot() || CZuzRecyclable::GetPurgeLevel() >= 4) m_targetLocation.Unswizzle();
  return purgeable;
}

bool CZuzSetValue::Unload() {
  m_targetLocation.Unswizzle();
  if (CZuzCollection* root = m_rootRef.GetRoot())
    if (root->GetParent() == m_owner && m_rootRef.mark != 0) m_rootRef.root.Clear();
  return true;
}

// ---- the set iterator ---------------------------------------------------------------------------------------------

class CZuzSetIterator::CFocus {
 public:
  // Works without a set as well: the class is then 0 and the tag list empty.
  explicit CFocus(const CZuzSetIterator& iterator)
      : m_class(iterator.GetTargetClass()),
        m_tags(iterator.m_set ? iterator.m_set->GetOrder() : CZuzTagList()),
        m_database(iterator.FocusDatabase()) {}

 private:
  CZuzClassFocus m_class;
  CZuzTagFocus m_tags;
  CZuzDatabaseFocus m_database;
};

CZuzSetIterator::CZuzSetIterator(CZuzSetValue* set, CZuzKeyBase* key, bool forward, int32_t context,
                                 bool resetNow)
    : CZuzIteratorATL(set ? &set->GetRootRef() : nullptr, set ? set->GetIndexClass() : 0,
                      set ? set->GetOwner() : nullptr, 0, -1, key, forward, context, false) {
  // The base constructor is told not to reset, since m_set is still null while it runs. The set is
  // bound first, and only then can Reset find the root and choose between search and scan.
  SetSet(set);
  if (resetNow) Reset();
}

// The position comes from the base copy, so no reset follows; a reset would send the copy back to
// the start.
CZuzSetIterator::CZuzSetIterator(const CZuzSetIterator& other)
    : CZuzIteratorATL(other, true), m_set(other.m_set) {}

CZuzSetIterator::~CZuzSetIterator() { m_set = nullptr; }

void CZuzSetIterator::SetSet(CZuzSetValue* set) {
  m_set = set;
  if (!set) {
    SetPosition(nullptr, 0);
    m_database = nullptr;
    return;
  }
  m_indexRecord = set->MakeIndexRecord();
  m_database = set->GetDatabase();
  TZuzSwizzler<CZuzCollection> root;
  // Binding does not create a tree, so an empty set leaves the iterator without a node. Insert and
  // Advance both rely on that.
  set->GetRoot(root, false);
  SetPosition(root.Get(), 0);
}

uint32_t CZuzSetIterator::GetTargetClass() const { return m_set ? m_set->GetElementClass() : 0; }

void CZuzSetIterator::Reset() {
  if (!m_set) {
    CZuzIteratorATL::Reset();
    return;
  }
  const CFocus focus(*this);
  // Scanning is the default, kept for iterators without a key, for unordered sets and for keys
  // whose second flag is set.
  m_scan = 1;
  if (m_key && !m_key->GetFlag2() && !m_set->IsUnordered()) {
    int32_t rating = 0;
    CZuzDatabaseBase* database = GetReadDatabase();
    const uint32_t leafClass = CZuzCollection::GetBaseClassID(m_set->GetIndexClass());
    CZuzMetaClassBase* meta =
        database ? database->FindMetaClass(leafClass) : CZuzMetaClassBase::FindByID(leafClass);
    // The index class's hook rates how well it can search for this key. A rating of 0, also the
    // result when the hook doesn't answer, leaves m_scan at 1; a rating of 2, say, sets it to 0
    // and the key is searched for.
    CZuzMetaClassBase::CallCreateHook(meta, &rating, kZuzReasonKeyParts, m_key.Get(), nullptr, nullptr);
    m_scan = rating == 0 ? 1 : 0;
  }
  TZuzSwizzler<CZuzCollection> root;
  // The root may have been created or replaced since the last reset, so it is fetched anew. The
  // base Reset comes last because it starts from this position and from m_scan.
  m_set->GetRoot(root, false);
  SetPosition(root.Get(), 0);
  CZuzIteratorATL::Reset();
}

void CZuzSetIterator::Add(CZuzPersistBase* object, int32_t atCurrent) {
  if (!m_set || !object) return;
  const TZuzSwizzler<CZuzPersistBase> hold(object);
  TZuzSwizzler<CZuzCollection> root;
  m_set->GetRoot(root, true);
  if (!root) return;
  TZuzSwizzler<CZuzCollection> node(m_node);
  int32_t index = m_index;
  bool reset = false;
  if (node && m_state == kInRange && m_hasCurrent) {
    // Standing on slot 4, the object goes to slot 5, or with `atCurrent` to slot 4, ahead of the
    // current entry.
    if (atCurrent == 0) ++index;
  } else {
    // Without a current entry the object becomes the first of the first leaf, and the iterator is
    // reset afterwards so that it stands on an entry of the changed tree.
    node = root;
    index = 0;
    reset = true;
    if (!root->IsLeaf()) {
      root->GetFirstLeaf(node);
    }
  }
  // The same rule as in CZuzSetValue::Add: once the tree is stored, elements that its nodes do not
  // own have to join the database too.
  if (node->IsStored() && !ZuzNodeOwnsEntries(node.Get()) && !object->IsStored())
    if (CZuzDatabaseBase* database = GetReadDatabase()) database->AddObject(*object, false, nullptr);
  {
    CZuzObjectGuard write(node.Get());
    m_set->InsertAt(object, node.Get(), index);
  }
  if (reset) Reset();
}

void CZuzSetIterator::Insert(CZuzPersistBase* object) {
  if (!m_set) return;
  // Noted before the Add, which may create the set's first root. Only an iterator that had no node
  // is reset; another keeps its place.
  const bool hadNode = m_node.Get() != nullptr;
  m_set->Add(object);
  if (!hadNode) Reset();
}

void CZuzSetIterator::GetCurrent(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  CZuzIteratorATL::GetCurrent(out);
}

int32_t CZuzSetIterator::Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument) {
  const CFocus focus(*this);
  return CZuzIteratorATL::Each(object, function, argument);
}

void CZuzSetIterator::Next(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  CZuzIteratorATL::Next(out);
}

void CZuzSetIterator::Previous(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  CZuzIteratorATL::Previous(out);
}

int32_t CZuzSetIterator::GetCount() {
  if (!m_set) return 0;
  if (!m_key) return int32_t(m_set->GetCount());
  int32_t count = 0;
  // The matches are counted by a second iterator, so this one's position does not move.
  TZuzSwizzler<CZuzIteratorBase> walk(new CZuzSetIterator(m_set, m_key.Get(), IsForward(), 0, true));
  walk->Each(nullptr, ZuzCountEntry, reinterpret_cast<intptr_t>(&count));
  return count;
}

bool CZuzSetIterator::Move(int32_t n) {
  // A move by nothing succeeds even when there is no current entry.
  if (n == 0) return true;
  const CFocus focus(*this);
  return CZuzIteratorATL::Move(n);
}

bool CZuzSetIterator::Advance(int32_t direction) {
  // A set without a tree has no entries to step to, so the state says so and the base class is not
  // asked.
  if (!m_node) {
    m_state = kNoEntries;
    return false;
  }
  const CFocus focus(*this);
  return CZuzIteratorATL::Advance(direction);
}

bool CZuzSetIterator::RemoveCurrent() {
  if (!m_set || !CurrentEntry()) return false;
  // Owner, node and object are held for the whole removal, since taking the entry out may drop the
  // last other reference to them or change m_node.
  const TZuzSwizzler<CZuzPersistBase> owner(m_set->GetOwner());
  CZuzObjectGuard write(m_set->GetOwner());
  const TZuzSwizzler<CZuzCollection> node(m_node);
  TZuzSwizzler<CZuzPersistBase> object;
  GetCurrent(object);
  const CFocus focus(*this);
  // In a self-filled set one element can have several entries. RemoveAt would take out just the
  // current one, so Remove lets the element report its values and takes them all out.
  if ((m_set->GetIndexClass() & kSelfFilledBit) == 0)
    m_set->RemoveAt(node.Get(), m_index, object.Get());
  else
    m_set->Remove(object.Get());
  return true;
}
