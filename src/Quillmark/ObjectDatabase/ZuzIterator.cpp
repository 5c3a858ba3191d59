// Iterators over index trees and over the objects of a class.
#include "ZuzIterator.h"

#include "ZuzChore.h"
#include "ZuzClass.h"
#include "ZuzComplexKey.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzKey.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzSelect.h"

#include <atomic>

namespace {

// Walks the entries of index trees and delivers those that match an optional key. An iterator
// stands on one entry of a leaf and is linked to that leaf, while a state tells whether it is in
// range, ran off either end or has no entries. Reset finds the first match by scan or key search,
// and stepping then tests the key entry by entry. The index iterator adds a walk over classes:
// when one tree is used up and the select is deep, it is placed in the next class's tree and goes
// on, with the engine's focus set to match.
std::atomic<uint32_t> gSerial{0};

// Zero would give -1, so the callers pass only counts that still have moves left.
int32_t Sign(int32_t value) { return value > 0 ? 1 : -1; }

}  // namespace

// ---- construction ---------------------------------------------------------------------------

CZuzIteratorBase::CZuzIteratorBase(CZuzNodeRef* root, uint32_t indexClass, CZuzParent* owner, int32_t word,
                                   int32_t slot, CZuzKeyBase* key, bool forward, int32_t context,
                                   bool resetNow)
    : m_forward(forward ? 1 : 0),
      m_context(context),
      m_key(key),
      m_indexRecord(owner ? owner->GetDatabase() : nullptr, kZuzPersistClassID, indexClass, nullptr, root,
                    owner),
      m_word(word) {
  SetID(++gSerial);
  if (root && indexClass != 0) {
    TZuzSwizzler<CZuzCollection> top;
    CZuzObjectGuard read(nullptr, 1);
    root->Load(top, indexClass, owner, false, slot, &read);
    if (top) StandOnEdge(top.Get(), m_forward != 0);
  }
  // During construction this runs the base's own Reset, even when a derived iterator is being
  // built; derived classes therefore pass false and reset in their own constructor.
  if (resetNow) Reset();
}

CZuzIteratorBase::CZuzIteratorBase(const CZuzIteratorBase& other, bool cloneKey)
    : CZuzRefCntID(other),
      IZuzNodeIterator(),
      m_forward(other.m_forward),
      m_scan(other.m_scan),
      m_hasCurrent(other.m_hasCurrent),
      m_state(other.m_state),
      m_context(other.m_context),
      m_key(cloneKey && other.m_key ? other.m_key->Clone() : nullptr),
      m_database(other.m_database),
      m_indexRecord(other.m_indexRecord),
      m_word(other.m_word) {
  SetID(++gSerial);
  // The position goes through SetPosition rather than the initializer list, so that the leaf links
  // the copy as well as the original.
  SetPosition(other.m_node.Get(), other.m_index);
}

// Unlinks the iterator, so that the leaf does not keep a link to a destroyed object.
CZuzIteratorBase::~CZuzIteratorBase() { SetPosition(nullptr, 0); }

CZuzIteratorBase* CZuzIteratorBase::Clone() const { return new CZuzIteratorBase(*this, true); }

// ---- standing on entries --------------------------------------------------------------------------

void CZuzIteratorBase::SetPosition(CZuzCollection* node, int32_t index) {
  // Accepts an inner node too: it descends to the leaf where a walk in the iterator's direction
  // begins, and the index passed in is then ignored. Every change of leaf must come through here
  // or Detach, because both keep the leaf's link to the iterator in step with m_node.
  TZuzSwizzler<CZuzCollection> leaf(node);
  if (node && !node->IsLeaf()) {
    if (m_forward) {
      node->GetFirstLeaf(leaf);
      index = 0;
    } else {
      node->GetLastLeaf(leaf);
      index = leaf ? leaf->GetCount() - 1 : 0;
    }
  }
  if (leaf.Get() != m_node.Get()) {
    // The old node is let go only once the iterator stands on the new.
    TZuzSwizzler<CZuzCollection> old(std::move(m_node));
    if (old) old->UnlinkIterator(this);
    m_node = leaf;
    if (leaf) leaf->LinkIterator(this);
  }
  m_index = index;
}

void CZuzIteratorBase::Detach() {
  TZuzSwizzler<CZuzCollection> old(std::move(m_node));
  if (old) old->UnlinkIterator(this);
  m_index = 0;
  m_state = kNoEntries;
}

void CZuzIteratorBase::StandOnEdge(CZuzCollection* root, bool forward) {
  TZuzSwizzler<CZuzCollection> leaf;
  if (!root) {
    SetPosition(nullptr, 0);
    return;
  }
  if (forward) {
    root->GetFirstLeaf(leaf);
    SetPosition(leaf.Get(), 0);
  } else {
    root->GetLastLeaf(leaf);
    SetPosition(leaf.Get(), leaf ? leaf->GetCount() - 1 : 0);
  }
}

// A read database that was set takes precedence over the one of the index record.
CZuzDatabaseBase* CZuzIteratorBase::GetReadDatabase() const {
  return m_database ? m_database.Get() : m_indexRecord.database;
}

int32_t CZuzIteratorBase::GetPosition() {
  if (!m_node) return -1;
  const TZuzSwizzler<CZuzCollection> node(m_node);
  return node->GetPosition(m_index, m_forward != 0);
}

// ---- stepping ------------------------------------------------------------------------------------------

int16_t CZuzIteratorBase::RunOffState(int32_t direction) const {
  // Start and end are meant along the iterator's own direction: a backward iterator that steps by
  // -1 past the first entry of the tree has run off its end, not its start.
  return (m_forward != 0) == (direction >= 1) ? kRanOffEnd : kRanOffStart;
}

// Moves one entry in tree order without looking at the key. At the edge of the tree only the state
// changes: node and index stay on the last entry, which lets a later step the other way deliver
// that entry again.
void CZuzIteratorBase::StepRaw(int32_t direction) {
  if (!m_node) {
    m_state = kNoEntries;
    return;
  }
  if (StepStaysInLeaf(direction)) {
    m_index += direction < 0 ? -1 : 1;
    return;
  }
  // The neighbouring leaf (an empty one is passed over).
  TZuzSwizzler<CZuzCollection> leaf(m_node);
  for (;;) {
    TZuzSwizzler<CZuzCollection> next;
    if (direction < 0)
      leaf->GetPreviousLeaf(next);
    else
      leaf->GetNextLeaf(next);
    if (!next) {
      m_state = RunOffState(direction);
      return;
    }
    leaf = next;
    if (leaf->GetCount() > 0) break;
  }
  SetPosition(leaf.Get(), direction < 0 ? leaf->GetCount() - 1 : 0);
}

// An index outside the leaf never matches, and without a key any entry inside it does.
bool CZuzIteratorBase::CurrentMatches() {
  if (!m_node || m_index < 0 || m_index >= m_node->GetCount()) return false;
  if (!m_key) return true;
  int32_t order = kZuzOrderEqual;
  return m_key->Compare(m_node.Get(), m_index, order) == kZuzOrderEqual;
}

// Takes one step and goes on until an entry matches or the range ends; direction is in tree order,
// not along the iterator. When the tree itself ends, m_hasCurrent keeps its value, whereas a
// mismatch that ends the range clears it. NextEntry and PreviousEntry use that difference when the
// walk turns round.
bool CZuzIteratorBase::Advance(int32_t direction) {
  if (!m_node) {
    Reset();
    if (!m_node) {
      m_state = kNoEntries;
      return false;
    }
  }
  if (m_state == kInRange) StepRaw(direction);
  while (m_state == kInRange) {
    if (!m_node || m_node->GetCount() == 0) {
      m_state = kNoEntries;
      m_hasCurrent = 0;
      break;
    }
    if (!m_key) {
      m_hasCurrent = 1;
      break;
    }
    int32_t order = kZuzOrderEqual;
    if (m_key->Compare(m_node.Get(), m_index, order) == kZuzOrderEqual) {
      m_hasCurrent = 1;
      break;
    }
    // Entries are sorted, so a mismatch with an unequal order means that the matching range is
    // behind and the walk may stop. A scan cannot conclude that, and a mismatch whose order is
    // still equal may have matches after it, so both step on.
    if (m_scan || order == kZuzOrderEqual) {
      StepRaw(direction);
    } else {
      m_state = RunOffState(direction);
      m_hasCurrent = 0;
    }
  }
  return m_hasCurrent && m_state == kInRange;
}

// Once past the end it stays there and returns null; only a step back or a reset gets it moving
// again. From before the start it comes back in: if the entry it stands on is still current, that
// entry is the answer without a step.
void* CZuzIteratorBase::NextEntry() {
  const int32_t along = m_forward ? 1 : -1;
  if (m_state == kInRange) return Advance(along) ? CurrentEntry() : nullptr;
  if (m_state != kRanOffStart) return nullptr;
  m_state = kInRange;
  if (m_hasCurrent) return CurrentEntry();
  // The iterator stands on a mismatch just outside the range. Without the scan flag, another
  // mismatch on the way in would end the walk at once.
  const TZuzValueGuard<int32_t> scan(m_scan, 1);
  return Advance(along) ? CurrentEntry() : nullptr;
}

// The mirror of NextEntry. A forward walk over three entries that ran off the tree still stands on
// the third, so the first call here returns the third, not the second.
void* CZuzIteratorBase::PreviousEntry() {
  const int32_t against = m_forward ? -1 : 1;
  if (m_state == kInRange) return Advance(against) ? CurrentEntry() : nullptr;
  if (m_state != kRanOffEnd) return nullptr;
  m_state = kInRange;
  if (m_hasCurrent) return CurrentEntry();
  const TZuzValueGuard<int32_t> scan(m_scan, 1);
  return Advance(against) ? CurrentEntry() : nullptr;
}

// Moves from any entry of the tree to the first match as seen in the given direction. A scan only
// goes forward from where it stands; otherwise a key search may have landed amid equal entries, so
// the walk first backs out of the range and then comes in again.
void CZuzIteratorBase::SeekStart(bool forward) {
  const int32_t along = forward ? 1 : -1;
  if (!m_node || m_node->GetCount() == 0) {
    m_hasCurrent = 0;
    return;
  }
  if (m_index >= m_node->GetCount()) m_index = m_node->GetCount() - 1;
  if (m_index < 0) m_index = 0;
  // The steps stay in this tree.
  if (m_scan) {
    if (m_key && !CurrentMatches())
      CZuzIteratorBase::Advance(along);
    else
      m_hasCurrent = 1;
    return;
  }
  m_hasCurrent = CurrentMatches() ? 1 : 0;
  // With entries 3, 5, 5, 5, 7, a key equal to 5 and a landing on index 2, this backs over index 1
  // to the mismatch at index 0, and the scan below returns to index 1. If the matches reach the
  // edge of the tree, it stays on the edge entry with m_hasCurrent set.
  while (CZuzIteratorBase::Advance(-along)) {}
  // Backing out ended in a run-off state, in which no further step would be taken.
  m_state = kInRange;
  if (!m_hasCurrent) {
    const TZuzValueGuard<int32_t> scan(m_scan, 1);
    CZuzIteratorBase::Advance(along);
  }
}

// Finds the leaf and index where the key's value lies or would lie. A null root leaves no leaf and
// kZuzOrderStop.
void CZuzIteratorBase::SearchKey(CZuzCollection* root, TZuzSwizzler<CZuzCollection>& leaf, int32_t& index,
                                 int32_t& order) {
  m_hasCurrent = 0;
  order = kZuzOrderStop;
  index = 0;
  leaf.Clear();
  if (!root) return;
  CZuzKeyBase* primary = m_key ? m_key->GetPrimaryKey() : nullptr;
  const uint32_t relation = primary ? primary->GetRelation() : kZuzRelationEqual;
  const bool changed = primary && relation != kZuzRelationEqual;
  // For a key such as "greater than 5" the search has to land at 5 itself, so the primary key is
  // made an equality for the search only. The key object is the one the iterator goes on using, so
  // its relation is put back even when the search throws.
  if (changed) primary->SetRelation(kZuzRelationEqual);
  int32_t match = kZuzOrderStop;
  try {
    root->Search(leaf, m_key.Get(), index, order, match, nullptr);
  } catch (...) {
    if (changed) primary->SetRelation(relation);
    throw;
  }
  if (changed) {
    primary->SetRelation(relation);
    // The entry found may differ from the key's value and yet lie on the side that the relation
    // asks for, so it counts as a hit.
    if (order != kZuzOrderEqual && (uint32_t(order) & relation) != 0) order = kZuzOrderEqual;
  }
  // The search may answer with a place behind the last entry; the index is brought back to an
  // entry, and to 0 for an empty leaf.
  if (leaf && index >= leaf->GetCount()) index = leaf->GetCount() - 1;
  if (index < 0) index = 0;
}

// Starts again in the tree the iterator stands in. The tree is reached only through the current
// leaf, so without a leaf there is nothing to reset, and the root has to be fetched before the
// position is dropped.
void CZuzIteratorBase::Reset() {
  if (!m_node) {
    m_scan = 0;
    m_state = kNoEntries;
    return;
  }
  TZuzSwizzler<CZuzCollection> root;
  m_node->GetRoot(root);
  SetPosition(nullptr, 0);
  m_state = kInRange;
  m_hasCurrent = 0;
  if (m_scan) {
    StandOnEdge(root.Get(), m_forward != 0);
    // A class without a match is passed over; the loop ends at the first match or when NextClass
    // has no further tree.
    for (;;) {
      SeekStart(m_forward != 0);
      if (m_hasCurrent && m_state == kInRange) break;
      if (!NextClass(m_forward != 0)) break;
    }
  } else {
    TZuzSwizzler<CZuzCollection> leaf;
    int32_t index = 0;
    int32_t order = kZuzOrderStop;
    SearchKey(root.Get(), leaf, index, order);
    SetPosition(leaf.Get(), index);
    // Any other order means that the search found nothing in range here, so m_hasCurrent stays 0
    // and the next class is tried.
    if (order == kZuzOrderEqual || order == kZuzOrderStop) SeekStart(m_forward != 0);
    while (!(m_hasCurrent && m_state == kInRange))
      if (!NextClass(m_forward != 0)) break;
  }
  if (!m_node)
    m_state = kNoEntries;
  else if (!m_hasCurrent && m_state == kInRange)
    // Nothing matches: the walk has run off its end.
    m_state = kRanOffEnd;
}

// A plain iterator knows a single tree, so there is never another class to go to.
bool CZuzIteratorBase::NextClass(bool) { return false; }

// Moves n entries in tree order, negative for backwards, using the entry counts of the subtrees
// instead of visiting entries. The key does not influence the count, only m_hasCurrent at the
// landing place. Returns the moves that could not be made, 0 when all were.
int32_t CZuzIteratorBase::Skip(int32_t n) {
  if (!m_node) {
    m_state = kNoEntries;
    return n;
  }
  const bool forward = n > 0;
  const int32_t room = forward ? m_node->GetCount() - m_index : -1 - m_index;
  if (forward ? n < room : n > room) {
    m_index += n;
    m_state = kInRange;
    m_hasCurrent = CurrentMatches() ? 1 : 0;
    return 0;
  }
  // r counts from the first entry after the leaf (forwards) or the last
  // entry before it (backwards).
  int32_t r = n - room;
  TZuzSwizzler<CZuzCollection> target;
  int32_t at = 0;
  // Enters the children of `parent` from `from` on in the direction.
  auto scanChildren = [&](auto& self, CZuzCollection* parent, int32_t from) -> bool {
    for (int32_t i = from; forward ? i < parent->GetCount() : i >= 0; i += forward ? 1 : -1) {
      TZuzSwizzler<CZuzPersistBase> object;
      parent->GetEntryObject(object, i);
      auto* child = dynamic_cast<CZuzCollection*>(object.Get());
      if (!child) ZuzThrowError(kZuzErrNotDatabase);
      const int32_t c = child->GetFruitCount();
      // A subtree that lies wholly before the target is taken off r. Otherwise its count is given
      // back and the search goes down into it: with children of 4 and 6 entries, r = 5 passes the
      // first and lands on index 1 of the second.
      if (forward ? (r -= c) >= 0 : (r += c) <= 0) continue;
      r += forward ? c : -c;
      if (child->IsLeaf()) {
        target = child;
        at = forward ? r : child->GetCount() - 1 + r;
        return true;
      }
      return self(self, child, forward ? 0 : child->GetCount() - 1);
    }
    return false;
  };
  TZuzSwizzler<CZuzCollection> child(m_node);
  for (;;) {
    TZuzSwizzler<CZuzCollection> parent(child->GetParentNode());
    if (!parent) break;
    // A node's ID serves as its slot in the parent.
    const int32_t position = int32_t(child->GetID());
    // From the first child, the parent's count less the child's own is what all the siblings hold.
    // When the target lies beyond them, the walk climbs without loading any of them.
    if (forward && position == 0) {
      const int32_t rest = parent->GetFruitCount() - child->GetFruitCount();
      if (r >= rest) {
        r -= rest;
        child = parent;
        continue;
      }
    }
    if (scanChildren(scanChildren, parent.Get(), forward ? position + 1 : position - 1)) {
      SetPosition(target.Get(), at);
      m_state = kInRange;
      m_hasCurrent = CurrentMatches() ? 1 : 0;
      return 0;
    }
    child = parent;
  }
  // Off the tree: the moves not made, the last entry counted as made.
  m_state = RunOffState(forward ? 1 : -1);
  // At index 7 of a tree with only 10 entries, n = 5 arrives here with r = 2 and returns 3,
  // because just the two moves to index 9 were possible.
  return r + (forward ? 1 : -1);
}

// Here n counts along the iterator's own direction. Without an effective key every entry counts
// and Skip can use the subtree counts; with one, only matches count and they have to be stepped
// through. Returns whether all n moves were made.
bool CZuzIteratorBase::Move(int32_t n) {
  if (!m_key || m_key->IsEmpty()) return Skip(m_forward ? n : -n) == 0;
  // Coming back into the range only puts the iterator on an entry; it is not counted as one of the
  // n moves.
  if (m_state == kRanOffStart && n > 0)
    NextEntry();
  else if (m_state == kRanOffEnd && n < 0)
    PreviousEntry();
  while (n != 0 && m_state == kInRange) {
    const int32_t direction = (n > 0) == (m_forward != 0) ? 1 : -1;
    if (!Advance(direction)) break;
    n -= Sign(n);
  }
  return n == 0;
}

// Begins with the current entry, not the one after it. A nonzero answer from the function ends the
// walk, is returned, and leaves the iterator on that entry.
int32_t CZuzIteratorBase::Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument) {
  if (!function) return 0;
  if (m_state == kRanOffStart) NextEntry();
  while (m_state == kInRange && m_node) {
    if (m_hasCurrent)
      if (const int32_t answer = function(object, m_node.Get(), m_index, m_context, argument)) return answer;
    if (!Advance(m_forward ? 1 : -1)) break;
  }
  return 0;
}

// Moves the iterator off its entry, preferring the next match, then the previous one, then any
// neighbour. Returns true only when it could not leave. A neighbour that does not match is stood
// on with m_hasCurrent cleared, so the position is kept without delivering a wrong entry.
bool CZuzIteratorBase::StepOff() {
  // Holding the old leaf keeps it alive, so the comparison of addresses in inPlace stays
  // meaningful after the iterator has left it.
  const TZuzSwizzler<CZuzCollection> node(m_node);
  const int32_t index = m_index;
  const int32_t hadCurrent = m_hasCurrent;
  auto inPlace = [&] { return m_node.Get() == node.Get() && m_index == index; };
  NextEntry();
  if (inPlace() || m_state != kInRange) {
    const bool ranOff = m_state != kInRange;
    PreviousEntry();
    // After running off, the first step back only returns to the entry that is to be left; the
    // second reaches the one before it.
    if (ranOff && hadCurrent) PreviousEntry();
  }
  if (inPlace()) {
    m_state = kInRange;
    StepRaw(m_forward ? 1 : -1);
    if (inPlace()) {
      m_state = kInRange;
      StepRaw(m_forward ? -1 : 1);
    }
    m_hasCurrent = 0;
    return inPlace();
  }
  if (!hadCurrent) m_hasCurrent = 0;
  return false;
}

// ---- what callers see ---------------------------------------------------------------------------------

CZuzKeyBase* CZuzIteratorBase::GetKey() const { return m_key.Get(); }

CZuzKeyBase* CZuzIteratorBase::GetActiveKey() const { return m_key.Get(); }

void CZuzIteratorBase::SetKey(CZuzKeyBase* key) { m_key = key; }

void CZuzIteratorBase::Add(CZuzPersistBase*, int32_t) {}

// The object goes in directly behind the current entry.
void CZuzIteratorBase::Insert(CZuzPersistBase* object) {
  if (!m_node || !object) return;
  const TZuzSwizzler<CZuzCollection> node(m_node);
  CZuzObjectGuard write(node.Get());
  node->InsertObject(m_indexRecord, m_index + 1, object);
}

void CZuzIteratorBase::GetCurrent(TZuzSwizzler<CZuzPersistBase>& out) {
  // Clearing first means that a caller never keeps the previous object when there is no current
  // entry.
  out.Clear();
  if (!CurrentEntry()) return;
  const CZuzDatabaseFocus database(FocusDatabase());
  LoadCurrent(out);
}

void CZuzIteratorBase::LoadCurrent(TZuzSwizzler<CZuzPersistBase>& out) {
  const TZuzSwizzler<CZuzCollection> node(m_node);
  node->GetEntryObject(out, m_index);
}

int32_t CZuzIteratorBase::GetCount() { return 0; }

bool CZuzIteratorBase::IsValid() { return CurrentEntry() != nullptr; }

void CZuzIteratorBase::Next(TZuzSwizzler<CZuzPersistBase>& out) {
  const CZuzDatabaseFocus database(FocusDatabase());
  if (NextEntry())
    GetCurrent(out);
  else
    out.Clear();
}

void CZuzIteratorBase::Previous(TZuzSwizzler<CZuzPersistBase>& out) {
  const CZuzDatabaseFocus database(FocusDatabase());
  if (PreviousEntry())
    GetCurrent(out);
  else
    out.Clear();
}

// Relies on a successful removal taking the iterator to another entry or leaving it without a
// current one; it ends at the first removal that fails.
void CZuzIteratorBase::RemoveAll() {
  while (RemoveCurrent()) {}
}

bool CZuzIteratorBase::RemoveCurrent() {
  if (!m_node || !m_hasCurrent || m_state != kInRange) return false;
  // The removal may move the iterator, so the leaf and the root are held here and not just through
  // m_node.
  const TZuzSwizzler<CZuzCollection> node(m_node);
  TZuzSwizzler<CZuzCollection> root;
  node->GetRoot(root);
  CZuzObjectGuard plain(root.Get(), 2);
  CZuzObjectGuard write(node.Get());
  node->RemoveEntry(m_indexRecord, m_index);
  return true;
}

// ---- temporary iterators ------------------------------------------------------------------------------

CZuzTempIterator::CZuzTempIterator(CZuzNodeRef* root, uint32_t indexClass, CZuzParent* owner, int32_t word,
                                   int32_t slot, CZuzCollection* node, int32_t index)
    : CZuzIteratorATL(root, indexClass, owner, word, slot, nullptr, true, -1, false) {
  // Replaces any edge position the base constructor found. The given entry is taken as current
  // without a test, as there is no key.
  SetPosition(node, index);
  m_hasCurrent = node ? 1 : 0;
}

// ---- index iterators ------------------------------------------------------------------------------------

// The engine's focus for one operation: the index's owner class, its tags
// and the iterator's database.
class CZuzIndexIterator::CFocus {
 public:
  // The members are set up in the order of their declaration and undone in reverse when the scope
  // ends. A focus belongs to one class, so code that moves to another class makes a new one
  // afterwards.
  explicit CFocus(const CZuzIndexIterator& iterator)
      : m_class(iterator.m_indexRecord.classID),
        m_tags(iterator.m_indexRecord.tags),
        m_database(iterator.FocusDatabase()) {}

 private:
  CZuzClassFocus m_class;
  CZuzTagFocus m_tags;
  CZuzDatabaseFocus m_database;
};

CZuzIndexIterator::CZuzIndexIterator(CZuzDatabaseBase* database, const CZuzSelect* select, bool forward,
                                     int32_t context, bool resetNow)
    : CZuzIteratorATL(nullptr, 0, nullptr, 0, -1, select ? select->GetKey() : nullptr, forward, context,
                      false) {
  // The base was given no root, so no tree is loaded here; the class walk in Reset finds the first
  // one.
  m_indexRecord.database = database;
  m_indexRecord.rootHolder.SetObject(database);
  if (select) {
    m_classID = select->GetClassID();
    m_deeply = select->IsDeeply() ? 1 : 0;
    m_selectTags = select->GetTagList();
    m_indexRecord.tags = m_selectTags;
  } else {
    m_indexRecord.tags.Clear();
    m_indexRecord.tags.AddTag(kZuzNullTag);
  }
  m_indexRecord.classID = m_classID;
  m_indexRecord.indexClassID = 0;
  m_walk.Start(m_classID);
  // The base constructor was told not to reset, since only from here on does the call reach this
  // class's Reset with its class walk.
  if (resetNow) Reset();
}

CZuzIndexIterator::CZuzIndexIterator(const CZuzIndexIterator& other)
    : CZuzIteratorATL(other, true),
      m_classID(other.m_classID),
      m_deeply(other.m_deeply),
      m_startForward(other.m_startForward),
      m_walk(other.m_walk),
      m_filtered(other.m_filtered),
      m_selectTags(other.m_selectTags),
      m_useCount(other.m_useCount),
      m_placing(other.m_placing) {
  // The cloned key is the clone of the filter when one was in place.
  if (m_filtered) m_classFilter = dynamic_cast<CZuzAndKeyATL*>(m_key.Get());
  // Other methods use m_classFilter unchecked whenever m_filtered is set, so the flag is dropped
  // if the cloned key is not a filter.
  m_filtered = m_filtered && m_classFilter;
}

// Leaves the tree while the derived part still exists; the base destructor then finds nothing to
// unlink.
CZuzIndexIterator::~CZuzIndexIterator() { SetPosition(nullptr, 0); }

// Hides the class filter from callers. The filter holds the caller's key first and the class key
// last, so a single subkey means that the caller gave none.
CZuzKeyBase* CZuzIndexIterator::GetKey() const {
  if (!m_filtered) return m_key.Get();
  return m_classFilter->GetSubKeyCount() > 1 ? m_classFilter->GetFirstSubKey() : nullptr;
}

void CZuzIndexIterator::SetKey(CZuzKeyBase* key) {
  if (!m_filtered) {
    m_key = key;
    return;
  }
  // Only the first subkey is exchanged; the class key stays last, where SetClassFilter and
  // GetWalkClass look for it.
  if (m_classFilter->GetSubKeyCount() > 1) m_classFilter->RemoveSubKeyAt(0);
  if (key) m_classFilter->InsertSubKey(key, 0);
}

// Wraps the caller's key in an and-key that also tests the class, or with 0 unwraps it again. A
// filter already in place is only pointed at the new class.
void CZuzIndexIterator::SetClassFilter(uint32_t classID) {
  if (classID != 0) {
    if (m_filtered) {
      auto* classKey =
          static_cast<CZuzClassKey*>(m_classFilter->GetSubKeyAt(m_classFilter->GetSubKeyCount() - 1));
      classKey->SetTargetClass(classID);
      classKey->SetDeep(m_deeply != 0);
      return;
    }
    // The filter is made also without a caller's key: a shared index
    // must not deliver the objects of other classes.
    const TZuzSwizzler<CZuzKeyBase> callerKey(m_key);
    if (!m_classFilter) m_classFilter = new CZuzAndKeyATL();
    m_classFilter->RemoveAllSubKeys();
    m_classFilter->SetOrderCount(1);
    // Finding the caller's key and the class key depends on their places, so the subkeys must keep
    // their order.
    m_classFilter->SetAllowsReorder(false);
    if (callerKey) m_classFilter->InsertSubKey(callerKey.Get());
    m_classFilter->InsertSubKey(new CZuzClassKey(classID, m_deeply != 0));
    m_key = m_classFilter.Get();
    m_filtered = true;
    return;
  }
  if (!m_filtered) return;
  TZuzSwizzler<CZuzKeyBase> callerKey;
  if (m_classFilter->GetSubKeyCount() > 1) {
    // Held before it is removed from the filter, so that it lives on until m_key takes it over.
    callerKey = m_classFilter->GetFirstSubKey();
    m_classFilter->RemoveSubKeyAt(0);
  }
  m_key = callerKey;
  m_filtered = false;
}

uint32_t CZuzIndexIterator::GetWalkClass() const {
  if (m_filtered) {
    const auto* classKey =
        static_cast<const CZuzClassKey*>(m_classFilter->GetSubKeyAt(m_classFilter->GetSubKeyCount() - 1));
    return classKey->GetTargetClass();
  }
  return m_walk.Top();
}

// Callback of a visit through the class tree, with the iterator itself as context. It cuts the
// walk back to the parent and pushes the class found: a path 1, 4, 9 and a class 12 under parent 1
// become 1, 12. Returns 1 once the iterator could be placed there, and 0 also for a node or record
// number that does not fit.
int32_t CZuzIndexIterator::SeekClass(CZuzPersistBase* node, int32_t n, int32_t parentID, intptr_t context) {
  auto* iterator = reinterpret_cast<CZuzIndexIterator*>(context);
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (!iterator || !classNode || n < 0 || n >= classNode->GetCount()) return 0;
  CZuzClassWalk& walk = iterator->m_walk;
  while (walk.GetDepth() > 1 && walk.Top() != uint32_t(parentID)) walk.Pop();
  walk.Push(uint32_t(classNode->GetRecord(n).id));
  return CZuzClass::PlaceIterator(*iterator) ? 1 : 0;
}

void CZuzIndexIterator::SetReadDatabase(CZuzDatabaseBase* database) { m_database = database; }

// Only puts the iterator near its start in a class's tree. Whether the entry matches is not
// settled here: m_hasCurrent stays 0 until SeekStart runs, from Reset or NextClass.
void CZuzIndexIterator::PlaceInTree(CZuzCollection* root, bool scan, bool forward) {
  SetPosition(nullptr, 0);
  m_scan = scan ? 1 : 0;
  m_hasCurrent = 0;
  m_state = kInRange;
  if (!root) return;
  const CFocus focus(*this);
  if (scan) {
    StandOnEdge(root, forward);
    return;
  }
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = 0;
  int32_t order = kZuzOrderStop;
  SearchKey(root, leaf, index, order);
  SetPosition(leaf.Get(), index);
}

// Begins the whole walk anew: the tags, class, walk path and caller's key go back to what was
// selected before the first class is placed. Clearing the filter matters because a previous run
// may have ended in a shared index.
void CZuzIndexIterator::Reset() {
  CZuzDatabaseBase* database = m_indexRecord.database;
  m_indexRecord.tags = m_selectTags;
  m_indexRecord.classID = m_classID;
  m_scan = 1;
  m_startForward = m_forward;
  m_walk.Start(m_classID);
  SetClassFilter(0);
  SetPosition(nullptr, 0);
  m_state = kInRange;
  m_hasCurrent = 0;
  if (database && m_classID != 0) {
    const CZuzDatabaseFocus databaseFocus(FocusDatabase());
    // A deep walk finds its first class through the subclasses (backwards
    // the last class of the order comes first).
    m_placing = m_forward ? 1 : -1;
    CZuzClass::PlaceIterator(*this);
  }
  if (!m_node) {
    m_scan = 0;
    m_state = kNoEntries;
    return;
  }
  const CFocus focus(*this);
  // The placed leaf serves to reach its root; the base then seeks the first match and goes on
  // through NextClass if this tree has none.
  CZuzIteratorBase::Reset();
}

// Places the iterator in the tree of the next class, or the previous one when forward is false.
// True means only that a tree was found: it may hold no match, so callers also look at
// m_hasCurrent and m_state.
bool CZuzIndexIterator::NextClass(bool forward) {
  CZuzDatabaseBase* database = m_indexRecord.database;
  if (!m_deeply || !database) return false;
  const CZuzDatabaseFocus databaseFocus(FocusDatabase());
  m_placing = forward ? 1 : -1;
  bool placed = false;
  // After the walk ran off its end its last class comes first.
  if (m_indexRecord.classID == 0)
    placed = CZuzClass::VisitOneClass(database, m_walk.Top(), CZuzClass::PlaceNextClass,
                                      reinterpret_cast<intptr_t>(this)) != 0;
  if (!placed)
    placed = CZuzClass::NextClass(database, m_walk, forward, 0, CZuzClass::PlaceNextClass,
                                  reinterpret_cast<intptr_t>(this)) != 0;
  if (!placed) {
    m_indexRecord.classID = 0;
    SetClassFilter(0);
    SetPosition(nullptr, 0);
    m_hasCurrent = 0;
    m_state = RunOffState(forward ? 1 : -1);
    return false;
  }
  m_state = kInRange;
  const CFocus focus(*this);
  // Seeks from the side the movement comes from, which may differ from the iterator's own
  // direction.
  SeekStart(forward);
  return true;
}

// Steps within the current tree first and, for a deep select, goes on through further classes
// until one yields a match.
bool CZuzIndexIterator::Advance(int32_t direction) {
  if (!m_node) {
    if (!m_deeply || !NextClass(direction > 0)) return false;
    // The first match of a newly entered class is itself the step.
    if (m_hasCurrent && m_state == kInRange) return true;
  }
  bool found = false;
  if (m_node) {
    const CFocus focus(*this);
    found = CZuzIteratorBase::Advance(direction);
  }
  while (!found && m_deeply) {
    if (!NextClass(direction > 0)) break;
    found = m_hasCurrent && m_state == kInRange;
  }
  return found;
}

// Carries the moves left over from one tree into the next. With 5 moves to make at index 7 of 10
// entries, the base leaves 3; entering the next class uses one, and the remaining 2 end on its
// index 2.
int32_t CZuzIndexIterator::Skip(int32_t n) {
  if (n == 0) return 0;
  const bool forward = n > 0;
  if (!m_node) {
    if (!m_deeply || !NextClass(forward)) return n;
    // Standing on the new class's first entry is one move.
    n -= Sign(n);
  }
  for (;;) {
    if (n == 0) return 0;
    {
      const CFocus focus(*this);
      n = CZuzIteratorBase::Skip(n);
    }
    if (m_state == kInRange) return n;
    if (!m_deeply || !NextClass(forward)) return n;
    n -= Sign(n);
  }
}

// The database files the object, so the position argument has no effect. An iterator that stood
// nowhere is reset, so that it can find the new entry.
void CZuzIndexIterator::Add(CZuzPersistBase* object, int32_t) {
  if (object && m_indexRecord.database) m_indexRecord.database->AddObject(*object, true, nullptr);
  if (!m_node) Reset();
}

void CZuzIndexIterator::Insert(CZuzPersistBase* object) {
  if (object && m_indexRecord.database) m_indexRecord.database->AddObject(*object, true, nullptr);
}

void CZuzIndexIterator::GetCurrent(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  CZuzIteratorBase::GetCurrent(out);
}

int32_t CZuzIndexIterator::Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument) {
  const CFocus focus(*this);
  return CZuzIteratorBase::Each(object, function, argument);
}

// Without a key the database counts by class. With one, a separate iterator over the same
// selection does the counting, so this one keeps its position.
int32_t CZuzIndexIterator::GetCount() {
  CZuzDatabaseBase* database = m_indexRecord.database;
  if (!database) return 0;
  CZuzKeyBase* key = GetKey();
  if (!key) return database->CountObjects(m_classID, m_deeply != 0);
  const CZuzSelect select(m_classID, m_deeply != 0, key, m_selectTags);
  TZuzSwizzler<CZuzIteratorBase> walk;
  database->NewIterator(walk, &select, m_forward != 0, 0, true);
  int32_t count = 0;
  walk->Each(nullptr, ZuzCountEntry, reinterpret_cast<intptr_t>(&count));
  return count;
}

bool CZuzIndexIterator::Move(int32_t n) {
  const CFocus focus(*this);
  return CZuzIteratorBase::Move(n);
}

void CZuzIndexIterator::Next(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  // Past a quarter of the budget (ZuzWalkDropsObjects) the object the walk
  // leaves goes at once when nobody else holds it (the caller's holder
  // lets go first): a walk over more objects than the budget holds would
  // otherwise fill it, touching fresh memory all the way, and purge its
  // way through the trees again and again, and a walk seldom comes back.
  // Objects in memory before the walk go too, as a purge would take them.
  // Only the engine's thread drops objects; a worker reads under the lock.
  const bool dropping = m_node && ZuzWalkDropsObjects() && ZuzIsEngineThread();
  if (dropping && m_hasCurrent && m_state == kInRange && m_index >= 0 && m_index < m_node->GetCount()) {
    out.Clear();
    m_node->DropUnusedEntryObject(m_index);
  }
  // Most steps of a walk without a key land on the next entry of the same
  // leaf, which matches: that step, and the object under this one focus
  // (which holds the database GetCurrent would set), without the general
  // path's focuses, leaf and class changes and tests.
  const int32_t along = m_forward ? 1 : -1;
  // A class filter is itself stored as m_key, so an absent key also means that there is no class
  // to test.
  if (m_node && !m_key && m_state == kInRange && StepStaysInLeaf(along) && m_index + along >= 0) {
    m_index += along;
    m_hasCurrent = 1;
    // The iterator's reference keeps the leaf through the load: loading
    // an object changes no tree, so nothing moves the iterator meanwhile.
    m_node->GetHeldEntryObject(out, m_index);
    return;
  }
  if (!dropping) return CZuzIteratorBase::Next(out);
  // The leaf the walk leaves goes as well once its objects went: the
  // next leaf then takes its memory, and the walk runs in the memory it
  // had when it began dropping rather than collecting every leaf until a
  // purge.
  TZuzSwizzler<CZuzCollection> left(m_node);
  CZuzIteratorBase::Next(out);
  // Still in the same leaf, so it is in use and nothing is to be dropped.
  if (left.Get() == m_node.Get()) return;
  CZuzCollection* parent = left->GetParentNode();
  const int32_t slot = int32_t(left->GetID());
  const CZuzCollection* leaf = left.Get();
  // The parent and slot are read before the hold is released, since the leaf cannot count as
  // unused while it is held here; afterwards its address only identifies it.
  left.Clear();
  if (parent) parent->DropUnusedLeaf(slot, leaf);
}

void CZuzIndexIterator::Previous(TZuzSwizzler<CZuzPersistBase>& out) {
  const CFocus focus(*this);
  CZuzIteratorBase::Previous(out);
}

// Removes the object from the database rather than just this index entry. The holder keeps the
// object alive for the removal and for the comparison after it. Returns true even when no entry
// follows.
bool CZuzIndexIterator::RemoveCurrent() {
  TZuzSwizzler<CZuzPersistBase> object;
  GetCurrent(object);
  CZuzDatabaseBase* database = m_indexRecord.database;
  if (!object || !database) return false;
  database->RemoveObject(*object, true);
  // The removal moved the iterator off the object; when it could not (a
  // removal left for later), it steps on by itself.
  TZuzSwizzler<CZuzPersistBase> now;
  GetCurrent(now);
  if (!m_hasCurrent || now.Get() == object.Get()) {
    TZuzSwizzler<CZuzPersistBase> next;
    Next(next);
  }
  return true;
}

// The argument is the address of an int32_t counter; the answer 0 keeps Each going.
int32_t ZuzCountEntry(CZuzPersistBase*, CZuzCollection*, int32_t, int32_t, intptr_t argument) {
  ++*reinterpret_cast<int32_t*>(argument);
  return 0;
}
