// Iterators: walk the entries of one index tree in key order, forwards or
// backwards, optionally filtered by a key, and hand out the objects the
// entries stand for.
//
// CZuzIteratorBase   all positioning logic ('iter'); stands on one entry of
//                    a leaf and links itself into the leaf's iterator list,
//                    so that the tree's insertions, removals, splits and
//                    merges carry it along (ZuzCollection.h).
// CZuzIteratorATL    the constructors every concrete iterator uses.
// CZuzTempIterator   made by a collection standing on an entry it found.
// CZuzIndexIterator  (0x83690000) walks the objects of a class through the
//                    class catalogue (ZuzClass.h), and with `deeply` those
//                    of every subclass: forwards each class before its
//                    subclasses, backwards in the exact reverse order.
//
// Directions: `forward` walks in ascending key order. A step of +1 goes to
// the next larger entry, -1 to the next smaller, whatever the iterator's
// own direction. Running off the tree in the iterator's own direction sets
// state 1, against it state 2; state 3 means no tree or no entries.
//
// Scan: with `scan` set, positioning starts from the first (or last) entry
// and every entry is tested against the key; without it the tree is
// searched for the key and stepping stops at the first entry the key puts
// beyond its run.
//
// Keys compare entries through the engine's current member-tag list and
// entries find their objects in the current class and database (ZuzFocus.h):
// the index iterator sets both from the index it stands in for each of its
// operations.
#pragma once

#include "ZuzIndexRecords.h"
#include "ZuzSwizzler.h"
#include "ZuzCollection.h"

#include <cstdint>

class CZuzAndKeyATL;
class CZuzDatabaseBase;
class CZuzKeyBase;
class CZuzPersistBase;
class CZuzSelect;

// The callback of Each: (object given to Each, leaf, entry, the iterator's
// context, argument); 0 goes on.
using ZuzIteratorEachProc = int32_t (*)(CZuzPersistBase* object, CZuzCollection* node, int32_t index,
                                        int32_t context, intptr_t argument);

class CZuzIteratorBase : public CZuzRefCntID, public IZuzNodeIterator {
 public:
  static constexpr uint32_t kClassID = 0x69746572;  // 'iter'
  static constexpr int16_t kInRange = 0;
  static constexpr int16_t kRanOffEnd = 1;
  static constexpr int16_t kRanOffStart = 2;
  static constexpr int16_t kNoEntries = 3;

  // Over the tree the root reference holds (its root loaded with the
  // index class through the owner), standing on the first entry (or the
  // last, backwards); with `resetNow` on the first matching one.
  CZuzIteratorBase(CZuzNodeRef* root = nullptr, uint32_t indexClass = 0, CZuzParent* owner = nullptr,
                   int32_t word = 0, int32_t slot = -1, CZuzKeyBase* key = nullptr, bool forward = true,
                   int32_t context = 0, bool resetNow = false);
  // A copy standing on the same entry; the key is cloned when asked,
  // else left out.
  CZuzIteratorBase(const CZuzIteratorBase& other, bool cloneKey);
  CZuzIteratorBase& operator=(const CZuzIteratorBase&) = delete;
  // Detaches from the node.
  ~CZuzIteratorBase() override;

  uint32_t GetClassID() const override { return kClassID; }

  // ---- the iterator's operations ----------------------------------------------------------
  virtual CZuzIteratorBase* Clone() const;
  virtual CZuzKeyBase* GetKey() const;
  virtual uint32_t GetTargetClass() const { return 0; }
  virtual int32_t QueryOption() const { return 0; }
  virtual void SetKey(CZuzKeyBase* key);
  virtual void Add(CZuzPersistBase* object, int32_t flag);
  // Inserts the object after the current entry.
  virtual void Insert(CZuzPersistBase* object);
  // The object of the current entry; null off the entries.
  virtual void GetCurrent(TZuzSwizzler<CZuzPersistBase>& out);
  // Calls the function for each matching entry from the current one until
  // it answers non-zero; that answer.
  virtual int32_t Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument);
  virtual int32_t GetCount();
  // Moves n matching entries along the iterator's direction (against it
  // for negative n); true when every move succeeded.
  virtual bool Move(int32_t n);
  virtual bool IsValid();
  // Steps one matching entry along (against) the direction and answers
  // its object, or null.
  virtual void Next(TZuzSwizzler<CZuzPersistBase>& out);
  virtual void Previous(TZuzSwizzler<CZuzPersistBase>& out);
  virtual void RemoveAll();
  // Removes the current entry from the tree; false without one.
  virtual bool RemoveCurrent();
  // Stands on the first matching entry.
  virtual void Reset();
  // Goes on in the next class of a deep walk (nothing here).
  virtual bool NextClass(bool forward);
  // Steps to the next matching entry in the direction (+1 or -1).
  virtual bool Advance(int32_t direction);
  // Moves n entries by position (negative: towards smaller keys); the
  // number left when the tree ran out.
  virtual int32_t Skip(int32_t n);

  // ---- the node's side ---------------------------------------------------------------------
  // A null node detaches; an inner node stands for its first (last) leaf.
  void SetPosition(CZuzCollection* node, int32_t index) override;
  bool StepOff() override;
  void Detach() override;
  int32_t GetNodeIndex() const override { return m_index; }

  // ---- the rest ----------------------------------------------------------------------------------
  // The iterator's database when set, else the index record's.
  CZuzDatabaseBase* GetReadDatabase() const;
  uint32_t GetIndexClass() const { return m_indexRecord.indexClassID; }
  // The current entry's record, or null (no node, no matching entry, or
  // off the entries). Inline: a step of a walk asks for it three times.
  void* CurrentEntry() {
    CZuzCollection* node = m_node.Get();
    if (!node || !m_hasCurrent || m_state != kInRange || m_index < 0 || m_index >= node->GetCount())
      return nullptr;
    return node->GetEntryAddress(m_index);
  }
  void* NextEntry();
  void* PreviousEntry();
  // The ordinal of the current entry from the start (backwards: from the
  // end); -1 without a node.
  int32_t GetPosition();

  CZuzCollection* GetNode() const { return m_node.Get(); }
  void SetScan(bool scan) { m_scan = scan ? 1 : 0; }
  int16_t GetState() const { return m_state; }
  bool HasCurrent() const { return m_hasCurrent != 0; }
  bool IsForward() const { return m_forward != 0; }
  bool IsScanning() const { return m_scan != 0; }
  int32_t GetContext() const { return m_context; }
  CZuzIndex& GetIndexRecord() { return m_indexRecord; }
  // The key the entries are compared with (the class filter when one is
  // in place).
  CZuzKeyBase* GetActiveKey() const;
  // The serial number of the iterator.
  uint32_t GetSerial() const { return GetID(); }

 protected:
  // One step in the direction, matching or not.
  void StepRaw(int32_t direction);
  // The object of the current entry, which must be one, into out (the
  // database focus set).
  void LoadCurrent(TZuzSwizzler<CZuzPersistBase>& out);
  // Whether that step stays in the current leaf (a node is required).
  bool StepStaysInLeaf(int32_t direction) const {
    const int32_t count = m_node->GetCount();
    return direction < 0 ? m_index >= 1 && m_index <= count : m_index < count - 1;
  }
  int16_t RunOffState(int32_t direction) const;
  // Whether the key (when any) matches the entry the iterator stands on.
  bool CurrentMatches();
  // From somewhere inside the run of matching entries to the first one in
  // the direction; never leaves the tree.
  void SeekStart(bool forward);
  // Searches the tree for the key: leaf, index and order code.
  void SearchKey(CZuzCollection* root, TZuzSwizzler<CZuzCollection>& leaf, int32_t& index, int32_t& order);
  // Stands on the first (last) entry of the tree.
  void StandOnEdge(CZuzCollection* root, bool forward);
  // Sets the current database for the iterator's operations.
  CZuzDatabaseBase* FocusDatabase() const { return m_database.Get(); }

  int32_t m_forward = 1;
  int32_t m_scan = 1;
  int32_t m_hasCurrent = 0;
  int16_t m_state = kInRange;
  int32_t m_index = 0;
  int32_t m_context = 0;
  TZuzSwizzler<CZuzKeyBase> m_key;
  TZuzSwizzler<CZuzDatabaseBase> m_database;
  CZuzIndex m_indexRecord;
  int32_t m_word = 0;
  TZuzSwizzler<CZuzCollection> m_node;
};

class CZuzIteratorATL : public CZuzIteratorBase {
 public:
  using CZuzIteratorBase::CZuzIteratorBase;
  CZuzIteratorBase* Clone() const override { return new CZuzIteratorATL(*this, true); }
};

class CZuzTempIterator : public CZuzIteratorATL {
 public:
  // Over the tree of the root reference, standing on entry `index` of the
  // node; no key, forwards, context -1.
  CZuzTempIterator(CZuzNodeRef* root, uint32_t indexClass, CZuzParent* owner, int32_t word, int32_t slot,
                   CZuzCollection* node, int32_t index);
  CZuzTempIterator(const CZuzTempIterator& other) : CZuzIteratorATL(other, false) {}
  CZuzIteratorBase* Clone() const override { return new CZuzTempIterator(*this); }
};

class CZuzIndexIterator final : public CZuzIteratorATL {
 public:
  static constexpr uint32_t kClassID = 0x83690000;

  // Over the objects the select record names (without one, every stored
  // object, deeply), in the database.
  CZuzIndexIterator(CZuzDatabaseBase* database, const CZuzSelect* select, bool forward, int32_t context,
                    bool resetNow);
  CZuzIndexIterator(const CZuzIndexIterator& other);
  ~CZuzIndexIterator() override;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzIteratorBase* Clone() const override { return new CZuzIndexIterator(*this); }
  // The caller's key (never the class filter around it).
  CZuzKeyBase* GetKey() const override;
  uint32_t GetTargetClass() const override { return m_classID; }
  void SetKey(CZuzKeyBase* key) override;
  // Adds the object to the database.
  void Add(CZuzPersistBase* object, int32_t flag) override;
  void Insert(CZuzPersistBase* object) override;
  void GetCurrent(TZuzSwizzler<CZuzPersistBase>& out) override;
  int32_t Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument) override;
  // Without a key the catalogue's count; with one, the matching objects.
  int32_t GetCount() override;
  bool Move(int32_t n) override;
  void Next(TZuzSwizzler<CZuzPersistBase>& out) override;
  void Previous(TZuzSwizzler<CZuzPersistBase>& out) override;
  // Removes the current object from the database and stands on the next.
  bool RemoveCurrent() override;
  void Reset() override;
  // Only a deep walk goes on in other classes.
  bool NextClass(bool forward) override;
  bool Advance(int32_t direction) override;
  int32_t Skip(int32_t n) override;

  // ---- what the class catalogue sets while it places the iterator -------------------------
  // Narrows the walk to objects of the class (and its subclasses when
  // deep) by a class key behind the caller's key; 0 removes it.
  void SetClassFilter(uint32_t classID);
  // The class the filter admits, else the walk's current class.
  uint32_t GetWalkClass() const;
  // The per-subclass step of the catalogue's subclass placing (context:
  // the iterator): brings the class walk back to the parent class, goes
  // down to the class of record n of the node and places the iterator
  // there (deeply); non-zero when it stands in a tree.
  static int32_t SeekClass(CZuzPersistBase* node, int32_t n, int32_t parentID, intptr_t context);
  // Stands in the tree at the entry the scan flag asks for: the edge in
  // the direction, or (without scan) where the key search puts it.
  void PlaceInTree(CZuzCollection* root, bool scan, bool forward);

  uint32_t GetSelectClass() const { return m_classID; }
  bool IsDeeply() const { return m_deeply != 0; }
  const CZuzTagList& GetSelectTags() const { return m_selectTags; }
  CZuzClassWalk& GetWalk() { return m_walk; }
  // The number of classes the index in use serves.
  int16_t GetUseCount() const { return m_useCount; }
  void SetUseCount(int16_t count) { m_useCount = count; }
  void SetReadDatabase(CZuzDatabaseBase* database);
  // The direction a placement stands in the new tree (+1 first entry).
  int32_t GetPlacementDirection() const { return m_placing; }
  void SetPlacementDirection(int32_t direction) { m_placing = direction; }

 private:
  // Sets the engine's focus from the index in use for one operation.
  class CFocus;

  uint32_t m_classID = 0x80000000;
  int32_t m_deeply = 1;
  int32_t m_startForward = 1;
  CZuzClassWalk m_walk;
  TZuzSwizzler<CZuzAndKeyATL> m_classFilter;
  // The filter is in place (the key is the filter).
  bool m_filtered = false;
  CZuzTagList m_selectTags;
  int16_t m_useCount = 1;
  int32_t m_placing = 1;
};

// The counting callback of GetCount: adds one to the int32_t the argument
// points to; answers 0.
int32_t ZuzCountEntry(CZuzPersistBase* object, CZuzCollection* node, int32_t index, int32_t context,
                      intptr_t argument);
