// Transactions, the laundry and its transition table.
#include "ZuzTransaction.h"

#include "ZuzChore.h"
#include "ZuzContainerStream.h"
#include "ZuzDatabase.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint32_t> gTransactionCounter{0};

// Bits 2-3: the new change state; bits 0-1: 1 into the laundry, 2 out of it.
// Rows: change state * 4 + laundry mark; columns: the event.
constexpr uint8_t kTransitions[16][8] = {
    {0x10, 0x05, 0x19, 0x1D, 0x10, 0x05, 0x19, 0x1D}, {0x10, 0x04, 0x18, 0x1C, 0x12, 0x17, 0x14, 0x12},
    {0x10, 0x13, 0x18, 0x1C, 0x12, 0x1B, 0x18, 0x1C}, {0x10, 0x13, 0x18, 0x1C, 0x12, 0x18, 0x1C, 0x1F},
    {0x12, 0x17, 0x14, 0x12, 0x10, 0x04, 0x18, 0x1C}, {0x10, 0x17, 0x14, 0x10, 0x10, 0x17, 0x14, 0x10},
    {0x10, 0x17, 0x14, 0x10, 0x10, 0x1B, 0x18, 0x1C}, {0x10, 0x17, 0x14, 0x10, 0x10, 0x18, 0x1C, 0x1F},
    {0x12, 0x1B, 0x18, 0x1C, 0x10, 0x14, 0x18, 0x1C}, {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x1B, 0x14, 0x10},
    {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x1B, 0x18, 0x1C}, {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x08, 0x1C, 0x1F},
    {0x02, 0x08, 0x0C, 0x0F, 0x00, 0x04, 0x08, 0x1C}, {0x00, 0x08, 0x0C, 0x0F, 0x00, 0x07, 0x04, 0x00},
    {0x00, 0x08, 0x0C, 0x1C, 0x00, 0x0B, 0x08, 0x1C}, {0x00, 0x08, 0x0C, 0x0F, 0x00, 0x08, 0x0C, 0x0F},
};

// A change to an added object leaves it added whatever its laundry mark,
// and does nothing else: the database skips such changes before they reach
// the transaction.
constexpr bool AddedStaysAddedWhenChanged() {
  for (int32_t mark = 0; mark < 4; ++mark)
    if ((kTransitions[kZuzAdded * 4 + mark][kZuzChanged] & 0x0F) != (kZuzAdded << 2)) return false;
  return true;
}
static_assert(AddedStaysAddedWhenChanged());

}  // namespace

CZuzTransaction::CZuzTransaction(CZuzDatabaseBase* database, CZuzTransaction* parent, uint32_t id)
    : m_parent(parent), m_database(database) {
  SetID(id != 0 ? id : gTransactionCounter.fetch_add(1) + 1);
  SetParent(database);
  if (!parent) return;
  if (parent->m_firstChild.IsNull()) {
    parent->m_firstChild = this;
    return;
  }
  CZuzTransaction* last = parent->m_firstChild.Get();
  while (!last->m_nextSibling.IsNull()) last = last->m_nextSibling.Get();
  last->m_nextSibling = this;
}

CZuzTransaction::~CZuzTransaction() {
  for (CZuzLaundry* node = m_laundry.Get(); node; node = node->GetNextNode()) {
    for (int32_t i = 0; i < node->m_count; ++i) {
      if (CZuzPersistBase* object = node->m_entries[i].Get()) {
        object->SetChangeState(kZuzClean);
        object->SetLaundryMark(0);
      }
    }
  }
  ClearLaundry();
  for (CZuzTransaction* child = m_firstChild.Get(); child; child = child->m_nextSibling.Get())
    child->m_parent = nullptr;
  m_firstChild.Clear();
  Unlink();
}

uint8_t CZuzTransaction::Transition(int32_t state, int32_t mark, int32_t event) {
  return kTransitions[(state & 3) * 4 + (mark & 3)][event & 7];
}

void CZuzTransaction::RecordChange(CZuzPersistBase& object, int32_t event) {
  TZuzValueGuard<int32_t> busy(m_busy, 1);
  if (!object.IsStored() && (event & ~4) != kZuzAdded) return;
  const uint8_t transition = Transition(object.GetChangeState(), object.GetLaundryMark(), event);
  object.SetChangeState((transition >> 2) & 3);
  switch (transition & 3) {
    case 1:
      PutIntoLaundry(object);
      break;
    case 2:
      TakeOutOfLaundry(object);
      break;
    default:
      break;
  }
}

bool CZuzTransaction::Holds(const CZuzPersistBase& object) const {
  return object.m_laundry == this || (!m_inLaundry.empty() && m_inLaundry.count(&object) != 0);
}

bool CZuzTransaction::IsCountedOut(const CZuzPersistBase& object) const {
  if (object.m_laundry == this) return object.m_countedOut;
  return m_countedOut.count(&object) != 0;
}

void CZuzTransaction::SetCountedOut(CZuzPersistBase& object, bool countedOut) {
  if (object.m_laundry == this)
    object.m_countedOut = countedOut;
  else if (countedOut)
    m_countedOut.insert(&object);
  else
    m_countedOut.erase(&object);
}

void CZuzTransaction::ForgetMarks() {
  for (CZuzLaundry* node = m_laundry.Get(); node; node = node->GetNextNode())
    for (int32_t i = 0; i < node->m_count; ++i)
      if (CZuzPersistBase* object = node->m_entries[i].Get())
        if (object->m_laundry == this) {
          object->m_laundry = nullptr;
          object->m_countedOut = false;
        }
  m_inLaundry.clear();
  m_countedOut.clear();
  m_entries = 0;
}

void CZuzTransaction::PutIntoLaundry(CZuzPersistBase& object) {
  if (Holds(object)) {
    // Changed again after a failed pass counted it out.
    if (IsCountedOut(object)) {
      SetCountedOut(object, false);
      if (m_database) m_database->CountDirty(1);
    }
    return;
  }
  // New entries go behind the last one, so the laundry keeps the order in
  // which the objects entered it.
  // The last node is remembered: appending stays constant-time however
  // long the laundry grows.
  CZuzLaundry* node = m_tail ? m_tail : m_laundry.Get();
  if (!node) {
    m_laundry = new CZuzLaundry();
    node = m_laundry.Get();
  }
  while (!node->m_next.IsNull()) node = node->m_next.Get();
  if (node->m_count == CZuzLaundry::kCapacity) {
    node->m_next = new CZuzLaundry();
    node = node->m_next.Get();
  }
  m_tail = node;
  node->m_entries[node->m_count++] = &object;
  if (!object.m_laundry) {
    object.m_laundry = this;
    object.m_countedOut = false;
  } else {
    m_inLaundry.insert(&object);
  }
  ++m_entries;
  if (m_database) m_database->CountDirty(1);
}

bool CZuzTransaction::TakeOutOfLaundry(CZuzPersistBase& object) {
  if (!Holds(object)) return false;
  const bool countedOut = IsCountedOut(object);
  if (object.m_laundry == this) {
    object.m_laundry = nullptr;
    object.m_countedOut = false;
  } else {
    m_inLaundry.erase(&object);
    m_countedOut.erase(&object);
  }
  --m_entries;
  TZuzSwizzler<CZuzLaundry>* link = &m_laundry;
  for (CZuzLaundry* node = m_laundry.Get(); node; link = &node->m_next, node = node->GetNextNode()) {
    for (int32_t i = 0; i < node->m_count; ++i) {
      if (node->m_entries[i].Get() != &object) continue;
      // Later entries move up to keep the order; an emptied node goes.
      TZuzSwizzler<CZuzPersistBase> hold(std::move(node->m_entries[i]));
      for (int32_t j = i; j + 1 < node->m_count; ++j) node->m_entries[j] = std::move(node->m_entries[j + 1]);
      --node->m_count;
      if (node->m_count == 0) {
        TZuzSwizzler<CZuzLaundry> next = node->m_next;
        m_tail = nullptr;
        *link = next;
      }
      if (m_database && !countedOut) m_database->CountDirty(-1);
      return true;
    }
  }
  return true;
}

bool CZuzTransaction::Process(CZuzStream* stream, void* context, bool revert, bool held) {
  if (m_busy) return false;
  // No spill writes the laundry's objects while the pass works on them.
  const TZuzValueGuard<int32_t> busy(m_busy, 1);
  bool failed = false;
  for (CZuzTransaction* child = m_firstChild.Get(); child; child = child->m_nextSibling.Get())
    if (!child->Process(stream, context, revert, held)) failed = true;
  // One object's step; false when it did not come out clean. With
  // `countedOut`, an object this laundry marks is counted out there, for
  // the database's count to take at once.
  const auto pass = [&](CZuzPersistBase& object, int32_t* countedOut) {
    if (revert) {
      object.Revert(m_database);
    } else if (!object.IsBusy()) {
      if (object.IsStored() && stream) stream->WriteObject(object, kZuzObjectTag);
      object.SetChangeState(kZuzClean);
      // A failed pass keeps the laundry: each object is counted out once.
      if (countedOut && object.m_laundry == this && !object.m_countedOut) {
        object.m_countedOut = true;
        ++*countedOut;
      } else {
        CountOut(object);
      }
    }
    return object.GetChangeState() == kZuzClean;
  };
  if (!failed && m_entries > 0) {
    if (!revert && m_database && m_database->IsCommitting()) {
      // While the database commits, changes reach the objects alone
      // (CZuzDatabaseBase::RecordDirty): the laundry, whose entries hold
      // the objects, stays as it is, and the pass walks it in place. Nor
      // does anything act on the count of dirty objects meanwhile (a spill
      // or a commit the budget sets off does nothing during a commit): the
      // objects written leave it together when the pass ends, or fails.
      struct SCountedOut {
        CZuzDatabaseBase& database;
        int32_t count = 0;
        ~SCountedOut() { database.CountDirty(-count); }
      } counted{*m_database};
      for (CZuzLaundry* node = m_laundry.Get(); node && !failed; node = node->GetNextNode())
        for (int32_t i = 0; i < node->m_count && !failed; ++i)
          failed = !pass(*node->m_entries[i].Get(), &counted.count);
    } else {
      // Otherwise the pass walks a copy of the laundry: writing may change
      // it, and reverting takes objects out of it. The copy counts its
      // references unless the caller holds every object.
      const std::vector<CZuzPersistBase*> objects = GetLaundry();
      std::vector<TZuzSwizzler<CZuzPersistBase>> holds;
      if (!held || revert) holds.assign(objects.begin(), objects.end());
      for (CZuzPersistBase* object : objects)
        if (!pass(*object, nullptr)) {
          failed = true;
          break;
        }
    }
  }
  if (!failed) ClearLaundry();
  return !failed;
}

int32_t CZuzTransaction::Spill(CZuzContainerStream& stream, uint32_t floor) {
  if (m_busy) return 0;
  TZuzValueGuard<int32_t> busy(m_busy, 1);
  int32_t spilled = 0;
  for (CZuzTransaction* child = m_firstChild.Get(); child; child = child->m_nextSibling.Get())
    spilled += child->Spill(stream, floor);
  if (m_entries == 0) return spilled;
  // Writing may change other objects: the pass walks a copy, and a
  // written object is marked (out of this laundry, counted out) until the
  // entries are swept.
  std::vector<EZuzLaundryEntry> objects;
  AppendLaundry(objects);
  int32_t written = 0;
  // The laundry's objects were made long before and lie anywhere: their
  // loads overlap when asked for ahead.
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < objects.size(); ++k) {
    if (k + kAhead < objects.size()) __builtin_prefetch(objects[k + kAhead].Get());
    CZuzPersistBase& object = *objects[k];
    const int32_t state = object.GetChangeState();
    if (object.m_laundry != this || object.IsBusy() || !object.IsStored() || object.GetMark() < floor ||
        object.GetMark() == 0xFFFFFFFF || (state != kZuzAdded && state != kZuzChanged))
      continue;
    if (!stream.WriteObjectAbove(object, floor)) continue;
    object.SetChangeState(kZuzClean);
    if (m_database && !object.m_countedOut) m_database->CountDirty(-1);
    object.m_laundry = nullptr;
    object.m_countedOut = true;
    ++written;
  }
  if (written == 0) return spilled;
  // The entries that stay move up in laundry order; emptied nodes go.
  CZuzLaundry* kept = m_laundry.Get();
  int32_t keptCount = 0;
  for (CZuzLaundry* node = m_laundry.Get(); node; node = node->GetNextNode()) {
    const int32_t count = node->m_count;
    for (int32_t i = 0; i < count; ++i) {
      if (i + 8 < count) __builtin_prefetch(node->m_entries[i + 8].Get());
      EZuzLaundryEntry entry = std::move(node->m_entries[i]);
      CZuzPersistBase* object = entry.Get();
      if (object && !object->m_laundry && object->m_countedOut) {
        object->m_countedOut = false;
        --m_entries;
        continue;
      }
      if (keptCount == CZuzLaundry::kCapacity) {
        kept->m_count = int16_t(keptCount);
        kept = kept->GetNextNode();
        keptCount = 0;
      }
      kept->m_entries[keptCount++] = std::move(entry);
    }
    if (node == kept) node->m_count = int16_t(keptCount);
  }
  kept->m_count = int16_t(keptCount);
  m_tail = nullptr;
  if (keptCount == 0 && kept == m_laundry.Get())
    m_laundry.Clear();
  else
    kept->m_next.Clear();
  return spilled + written;
}

void CZuzTransaction::CountOut(const CZuzPersistBase& object) {
  if (!Holds(object) || IsCountedOut(object)) return;
  SetCountedOut(const_cast<CZuzPersistBase&>(object), true);
  if (m_database) m_database->CountDirty(-1);
}

void CZuzTransaction::ClearLaundry() {
  ForgetMarks();
  m_tail = nullptr;
  m_laundry.Clear();
}

void CZuzTransaction::Detach() {
  TZuzSwizzler<CZuzTransaction> hold(this);
  Unlink();
}

void CZuzTransaction::Unlink() {
  CZuzTransaction* parent = m_parent;
  if (!parent) return;
  m_parent = nullptr;
  TZuzSwizzler<CZuzTransaction> next = m_nextSibling;
  m_nextSibling.Clear();
  if (parent->m_firstChild.Get() == this) {
    parent->m_firstChild = next;
    return;
  }
  for (CZuzTransaction* child = parent->m_firstChild.Get(); child; child = child->m_nextSibling.Get()) {
    if (child->m_nextSibling.Get() == this) {
      child->m_nextSibling = next;
      return;
    }
  }
}

std::vector<CZuzPersistBase*> CZuzTransaction::GetLaundry() const {
  std::vector<CZuzPersistBase*> objects;
  objects.reserve(size_t(m_entries));
  for (CZuzLaundry* node = m_laundry.Get(); node; node = node->GetNextNode())
    for (int32_t i = 0; i < node->m_count; ++i) objects.push_back(node->m_entries[i].Get());
  return objects;
}

void CZuzTransaction::AppendLaundry(std::vector<TZuzSwizzler<CZuzPersistBase>>& out) const {
  out.reserve(out.size() + size_t(m_entries));
  for (CZuzLaundry* node = m_laundry.Get(); node; node = node->GetNextNode()) {
    // Each copy counts a reference in its object: their loads overlap when
    // asked for ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < std::min(kAhead, int32_t(node->m_count)); ++i)
      __builtin_prefetch(node->m_entries[i].Get(), 1);
    for (int32_t i = 0; i < node->m_count; ++i) {
      if (i + kAhead < node->m_count) __builtin_prefetch(node->m_entries[i + kAhead].Get(), 1);
      out.emplace_back(node->m_entries[i].Get());
    }
  }
}

bool CZuzTransaction::InLaundry(const CZuzPersistBase* object) const { return object && Holds(*object); }
