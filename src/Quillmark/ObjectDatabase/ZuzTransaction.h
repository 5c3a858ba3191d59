// Transactions and the laundry.
//
// A CZuzTransaction groups the changes made to a database's objects until
// they are committed or reverted. Its laundry holds the objects whose state
// differs from the file (chained nodes of 32 counted entries, class
// 0x81000092, walked in the order the objects entered). RecordChange decides
// from a 16 x 8 table, for the object's change state and laundry mark and the
// event asked for, the object's new change state and whether it enters or
// leaves the laundry; the database counts the objects in the laundry as its
// dirty objects (an object a failed commit pass made clean is counted out
// once, though the laundry keeps it for the next pass). Process runs the commit pass (every dirty object with a
// place in the file is written and made clean) or the revert pass (every
// dirty object reverts itself) over the transaction and its children; the
// laundry is emptied when every object came out clean.
//
// Transactions have an ID (given, or the next value of a process-wide
// counter), a parent and children linked in creation order.
#pragma once

#include "ZuzMemory.h"
#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzPersist.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class CZuzContainerStream;
class CZuzDatabaseBase;
class CZuzPersistBase;
class CZuzStream;

// One entry of the laundry: a counted pointer to a changed object.
using EZuzLaundryEntry = TZuzSwizzler<CZuzPersistBase>;

// One node of the laundry; its memory counts against the budget. A large
// transaction's nodes all go at its commit: they come from the heap, which
// gives the memory to whatever comes next.
class CZuzLaundry : public CZuzRefCntID, public CZuzBudgetedOnHeap {
 public:
  static constexpr uint32_t kClassID = 0x81000092;
  static constexpr int32_t kCapacity = 32;

  uint32_t GetClassID() const override { return kClassID; }

  int32_t GetEntryCount() const { return m_count; }
  CZuzPersistBase* GetEntry(int32_t index) const { return m_entries[index].Get(); }
  CZuzLaundry* GetNextNode() const { return m_next.Get(); }

 private:
  friend class CZuzTransaction;

  int16_t m_count = 0;
  EZuzLaundryEntry m_entries[kCapacity];
  TZuzSwizzler<CZuzLaundry> m_next;
};

class CZuzTransaction : public CZuzParent {
 public:
  // An ID of 0 takes the next value of the process-wide counter. With a
  // parent the transaction is appended to the parent's children.
  CZuzTransaction(CZuzDatabaseBase* database, CZuzTransaction* parent, uint32_t id);
  // Empties the laundry (leaving each object clean with laundry mark 0),
  // lets go of the children and leaves the parent's list.
  ~CZuzTransaction() override;

  CZuzDatabaseBase* GetDatabase() override { return m_database; }
  bool IsStored() override { return false; }
  void SetDirty(int32_t, CZuzDatabaseBase*) override {}

  // The laundry transition for the object and the event (0 clean, 1 added,
  // 2 changed, 3 removed, with bit 2 set in some requests).
  void RecordChange(CZuzPersistBase& object, int32_t event);
  // The commit pass (revert false) or the revert pass; true when every
  // object of this transaction and its children came out clean. With
  // `held` the caller holds a counted reference to every object in these
  // laundries until the pass ends (the commit's list of what it writes).
  bool Process(CZuzStream* stream, void* context, bool revert, bool held = false);
  // Removes every entry.
  void ClearLaundry();
  // Spilling under the memory budget: writes each added or changed object
  // of this transaction and its children whose record (and whatever it
  // writes elsewhere) lies at or beyond `floor`, space no committed
  // structure refers to, and takes it out of the laundry clean, so that
  // the purge can drop it and a later use reads it back. Busy objects and
  // objects another laundry holds as well stay. Nothing while the
  // transaction is busy. Answers how many objects went.
  int32_t Spill(CZuzContainerStream& stream, uint32_t floor);
  // An object in the laundry made clean outside a pass leaves the count of
  // dirty objects (once); the laundry keeps it until it is emptied.
  void CountOut(const CZuzPersistBase& object);
  // Leaves the parent's list of children (which let go of it).
  void Detach();

  bool IsBusy() const { return m_busy != 0; }
  // Marks the transaction busy (a commit of it answers false meanwhile).
  void SetBusy(bool busy) { m_busy = busy ? 1 : 0; }
  CZuzTransaction* GetParentTransaction() const { return m_parent; }
  CZuzTransaction* GetFirstChild() const { return m_firstChild.Get(); }
  CZuzTransaction* GetNextSibling() const { return m_nextSibling.Get(); }
  // The objects in the laundry, in laundry order.
  std::vector<CZuzPersistBase*> GetLaundry() const;
  // The laundry's first node, whose chain holds every entry; null when
  // the laundry is empty. A commit holds it until it ends, so that what
  // it wrote outlives the emptied laundry.
  CZuzLaundry* GetLaundryNodes() const { return m_laundry.Get(); }
  // Appends the objects in the laundry, in laundry order, holding each.
  void AppendLaundry(std::vector<TZuzSwizzler<CZuzPersistBase>>& out) const;
  bool InLaundry(const CZuzPersistBase* object) const;

  // The transition byte for (change state, laundry mark, event).
  static uint8_t Transition(int32_t state, int32_t mark, int32_t event);

 private:
  void PutIntoLaundry(CZuzPersistBase& object);
  bool TakeOutOfLaundry(CZuzPersistBase& object);
  void Unlink();

  CZuzTransaction* m_parent;
  int32_t m_busy = 0;
  CZuzDatabaseBase* m_database;
  TZuzSwizzler<CZuzTransaction> m_nextSibling;
  TZuzSwizzler<CZuzTransaction> m_firstChild;
  TZuzSwizzler<CZuzLaundry> m_laundry;
  // The last node of the laundry (null: not known).
  CZuzLaundry* m_tail = nullptr;
  // Whether the object is in this laundry, and whether a failed commit
  // pass counted it out: marks on the object itself, or, for an object
  // another laundry holds as well, entries in the two sets.
  bool Holds(const CZuzPersistBase& object) const;
  bool IsCountedOut(const CZuzPersistBase& object) const;
  void SetCountedOut(CZuzPersistBase& object, bool countedOut);
  // Forgets every object's marks (the laundry is about to be emptied).
  void ForgetMarks();

  int32_t m_entries = 0;
  std::unordered_set<const CZuzPersistBase*> m_inLaundry;
  std::unordered_set<const CZuzPersistBase*> m_countedOut;
};
