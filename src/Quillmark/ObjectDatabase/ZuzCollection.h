// Index collections: every index of the database is a B-tree whose nodes are
// themselves persistent objects in the database file. Leaves hold entries
// (each refers to a stored object or holds a small record); inner nodes
// (ZuzInode.h) hold references to their children and the number of leaf
// entries below them, and no keys: a search compares keys with leaf entries
// only.
//
// CZuzCollectionBase   the entry value and entry object of entry i;
// CZuzCollection       the node interface the tree algorithms, iterators and
//                      owners work through, the list of iterators standing on
//                      the node, and the node-level services (moving entries,
//                      walking leaves, positions, finding, scanning);
// CZuzNode             entry count and purge cursor, capacity 32, and the
//                      insertion with splits and the removal with merges and
//                      collapses.
//
// A node's words: the ID word holds, in the root, the index class (the
// class ID of the tree's leaves) and in any other node its slot in the
// parent (-1 once detached); a node never draws an object ID. The parent is
// the parent inner node, or for the root the owner of the tree (the object
// that holds its root reference, CZuzNodeRef). Flag bits: 15 leaf (stored;
// a reader of a child decides by it between an inner node and a leaf of
// the index class), 14 root, 9 busy, 8 held (a new root while it adopts the
// old one), 11-12 set to 1 by every collection.
//
// Node record: the flag word, the root members ("Version" where the format
// keeps versions), "Entry Count" (Short, 0x4E4E636E), for counted nodes
// "Fruit Count" (Long, 0x5AC06663), then "Entry" (list, 0x4E4E6574): the
// entries in use, in the leaf's or the inner node's entry record. A count
// beyond the capacity, or below 0, marks a damaged record ('~cps').
//
// Capacity m (GetMaxEntries): 32. A node other than the root is under-full
// below (m + 1) / 2 entries. A full node splits (n + 1) / 2 : the rest, or,
// when the new entry goes after the last, n : 1.
#pragma once

#include "ZuzIndexRecords.h"
#include "ZuzPersist.h"

#include <cstdint>

class CZuzCollection;
class CZuzKeyBase;
class CZuzTnode;
class CZuzListMember;
class CZuzMember;

// What the nodes need of an iterator standing on one of their entries; the
// iterators implement it and link themselves into the node's list through
// CZuzCollection::LinkIterator and UnlinkIterator.
class IZuzNodeIterator {
 public:
  virtual ~IZuzNodeIterator();
  // Moves the iterator to entry `index` of the node (null detaches it).
  virtual void SetPosition(CZuzCollection* node, int32_t index) = 0;
  // The iterator's entry is about to go: it moves to a neighbour; true
  // when it found none.
  virtual bool StepOff() = 0;
  // Unlinked from its node, without node, at position 0, in the state
  // "no tree or no entries".
  virtual void Detach() = 0;
  // The entry number within the current node.
  virtual int32_t GetNodeIndex() const = 0;

  IZuzNodeIterator* GetNextOnNode() const { return m_nextOnNode; }

 private:
  friend class CZuzCollection;
  IZuzNodeIterator* m_nextOnNode = nullptr;
  IZuzNodeIterator* m_previousOnNode = nullptr;
};

// The first word every index entry begins with: its key word (the object
// ID of the entries that refer to objects).
struct CZuzNodeEntry {
  int32_t key = 0;

  static void SetKey(CZuzNodeEntry& entry, int32_t value) { entry.key = value; }
  void CopyKey(const CZuzNodeEntry& source) { key = source.key; }
  bool Matches(int32_t value) const { return key == value; }
};

// The callback of FindFirst: (context, leaf, entry, 0, extra); 0 goes on.
using ZuzEntryProc = int32_t (*)(TZuzSwizzler<CZuzPersistBase>& context, CZuzCollection* leaf, int32_t index,
                                 int32_t, intptr_t extra);

class CZuzCollectionBase : public CZuzPersistBase {
 public:
  // The value of the member `tag` of entry i, converted to the type.
  virtual bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) = 0;
  // The object entry i refers to (a child for inner nodes), loaded when
  // needed; null when there is none.
  virtual void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) = 0;
};

class CZuzCollection : public CZuzCollectionBase {
 public:
  static constexpr uint16_t kLeafBit = 0x8000;
  static constexpr uint16_t kRootBit = 0x4000;
  static constexpr uint16_t kHeldBit = 0x0100;
  static constexpr uint16_t kCollectionBits = 0x0800;
  static constexpr uint32_t kEntryCountTag = 0x4E4E636E;
  static constexpr uint32_t kEntryListTag = 0x4E4E6574;
  static constexpr uint32_t kDetached = 0xFFFFFFFF;

  CZuzCollection();
  CZuzCollection(const CZuzCollection& other);
  ~CZuzCollection() override;

  CZuzCollection* AsNode() final { return this; }

  // ---- the persistent object -------------------------------------------------------
  // The ID word only: a node is never re-indexed under an ID.
  void SetID(uint32_t id) override;
  // Reserves the node's place without drawing an object ID; the parent
  // stays the parent.
  void AddToDatabase(CZuzDatabaseBase& database) override;
  // The entry-list tag answers the address of the first entry (type 1).
  bool GetValue(uint32_t tag, uint8_t type, void* out) override;
  // Where entries own their objects (entry kind 1): first each entry's
  // object in memory (every entry's with `load`), then the node.
  int32_t Each(void* context, ZuzEachProc callback, void* extra, bool load) override;

  // ---- the node interface ----------------------------------------------------------
  // The entry record's member, else the member of entry i's object.
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override;
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  // GetEntryObject for a caller whose own reference keeps the node alive
  // through the load (an iterator standing on it): a leaf that owns its
  // objects takes no reference on itself then. A walk loads an object at
  // every step, and each reference taken and dropped is a locked
  // instruction that waits for the stores before it.
  virtual void GetHeldEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
    GetEntryObject(out, index);
  }
  // The object of entry i while it is in memory, else null (null here).
  virtual CZuzPersistBase* GetLoadedEntryObject(int32_t index);
  // Drops the object of entry i when a purge would: only the entry holds
  // it, it is stored, clean and not busy, and its members let go. True
  // when it went (never here: only leaves that own their objects drop).
  virtual bool DropUnusedEntryObject(int32_t index);
  // Drops the leaf in slot i, which must be `leaf`, when a purge could:
  // it has a place in the file, none of its entries' objects is in memory,
  // only this node holds it, and it is clean and not busy. True when it
  // went (never here: only inner nodes hold leaves).
  virtual bool DropUnusedLeaf(int32_t slot, const CZuzCollection* leaf);
  void ReadEntry(CZuzStream& stream, int32_t index, void* context);
  void WriteEntry(CZuzStream& stream, int32_t index);
  virtual void SetEntryWithKey(int32_t index, void* entry, void* keyArgument);
  // Settles the iterators standing on entry i, then RemoveAt.
  virtual void RemoveEntry(CZuzIndex& index, int32_t position);
  // The leaf and position of the key (see ZuzCollection.cpp); order 1
  // after, 4 before every entry searched, 2 an equal entry, 0 in between
  // or stopped.
  virtual void Search(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index, int32_t& order,
                      int32_t& match, CZuzObjectGuard* guard);
  virtual int32_t GetCount() const = 0;
  // The number of leaf entries of the tree before entry i (from the
  // start) or after it (from the end).
  virtual int32_t GetPosition(int32_t index, bool fromStart);
  // The leaf entries of the subtree.
  virtual int32_t GetFruitCount();
  virtual void* GetEntryAddress(int32_t index) = 0;
  virtual void GetFirstLeaf(TZuzSwizzler<CZuzCollection>& out);
  virtual void GetLastLeaf(TZuzSwizzler<CZuzCollection>& out);
  virtual int32_t GetMaxEntries() const = 0;
  virtual void GetNextLeaf(TZuzSwizzler<CZuzCollection>& out);
  virtual void GetChildAfter(TZuzSwizzler<CZuzCollection>& out, int32_t index);
  virtual void GetChildBefore(TZuzSwizzler<CZuzCollection>& out, int32_t index);
  virtual void GetPreviousLeaf(TZuzSwizzler<CZuzCollection>& out);
  virtual void AdjustFruitCount(int32_t delta);
  virtual void InsertAt(CZuzIndex& index, int32_t position, void* entry, void* keyArgument) = 0;
  // Leaves build the entry for the object and insert it.
  virtual void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object);
  virtual void RemoveAt(CZuzIndex& index, int32_t position) = 0;
  // Passes the argument to every entry (nothing in the base).
  virtual int32_t ApplyToEntries(intptr_t argument);
  virtual void SetCount(int32_t count) = 0;
  // Copies the entry at the address into slot i.
  virtual void SetEntry(int32_t index, void* entry);
  // A new empty node of this class, never stored, that can hold copies of
  // this class's entries (SetEntry) for keys to compare against as they
  // would against the real entries; null where entries cannot be copied.
  virtual CZuzCollection* NewEntryCopyNode() const { return nullptr; }
  // Takes a value a self-filled index is handed (work record, position,
  // value, member, flag); no node class of the engine takes any.
  virtual void Reserved(CZuzIndex& index, int32_t position, void* value, void* member, int32_t flag);

  // ---- node-level services -----------------------------------------------------------
  // Copies `count` entries from `from` to `to` of the destination, in the
  // direction (+1 first to last, -1 last to first); between nodes the
  // subtree counts follow, and iterators on the moved entries move along.
  void MoveEntries(int32_t from, CZuzCollection* destination, int32_t to, int32_t count, int32_t direction);
  // The leaf of an equal entry (order 2), else null.
  void Find(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index, CZuzObjectGuard* guard);
  // The index key of an object (or of the value, member and flag a
  // self-filled index is handed), from the 'ngky' hook of the index
  // class's base form as the database sees it; null when it makes none.
  static void MakeIndexKey(TZuzSwizzler<CZuzKeyBase>& key, CZuzDatabaseBase* database, uint32_t indexClass,
                           void* a, void* b = nullptr, void* c = nullptr);
  // Makes the object's key through the 'ngky' hook of the index class's
  // base form and inserts the object where the search puts it.
  static void AddObject(CZuzIndex& index, CZuzCollection* root, CZuzPersistBase* object);
  // Removes entry i; for entries that own their object, the object leaves
  // the database.
  void RemoveObjectAt(CZuzIndex& index, int32_t position, CZuzPersistBase* object);
  // Calls the callback for each entry in key order from the first (or
  // from the object's entry) until one answers non-zero; answers that.
  static int32_t FindFirst(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* root, CZuzPersistBase* object,
                           ZuzEntryProc callback, intptr_t extra);
  // Among the entries equal to the key around `start`, the first that
  // matches and that the callback accepts (without one: that has an
  // object), backwards first, then forwards.
  bool ScanFrom(TZuzSwizzler<CZuzPersistBase>& out, int32_t start, CZuzKeyBase* key, ZuzEntryProc callback,
                intptr_t extra);
  // The root of the node's tree.
  void GetRoot(TZuzSwizzler<CZuzCollection>& out);

  // ---- flags and words -----------------------------------------------------------------
  bool IsLeaf() const { return (GetFlags() & kLeafBit) != 0; }
  void SetLeaf(bool leaf) { SetFlagBits(kLeafBit, leaf); }
  bool IsRoot() const { return (GetFlags() & kRootBit) != 0; }
  void SetRoot(bool root) { SetFlagBits(kRootBit, root); }
  bool IsHeld() const { return (GetFlags() & kHeldBit) != 0; }
  void SetHeld(bool held) { SetFlagBits(kHeldBit, held); }
  bool IsDetached() const { return GetID() == kDetached; }
  // The parent as a node (null for the root). Inline: every change of a
  // leaf walks up through it.
  CZuzCollection* GetParentNode() const {
    if (IsRoot()) return nullptr;
    CZuzParent* parent = GetParent();
    return parent ? parent->AsNode() : nullptr;
  }
  // The entry kind of a node class ID: bits 4 to 6.
  static int32_t GetEntryKind(uint32_t classID) { return int32_t(classID >> 4) & 7; }
  // The class ID with the variant bits cleared (mask 0xFFFF03DF).
  static uint32_t GetBaseClassID(uint32_t classID) { return classID & 0xFFFF03DF; }
  // The class of the leaves of an index class: its base form, or the
  // class itself when no class is registered under the base form (the
  // swizzled ID index, 0x815A00A9, whose base form names none).
  static uint32_t LeafClassOf(CZuzDatabaseBase* database, uint32_t indexClass);

  // ---- iterators -------------------------------------------------------------------------
  IZuzNodeIterator* GetFirstIterator() const { return m_iterators; }
  void LinkIterator(IZuzNodeIterator* iterator);
  void UnlinkIterator(IZuzNodeIterator* iterator);

  // ---- loading ------------------------------------------------------------------------------
  // Reads the node at the mark: an inner node when the stored flag word's
  // leaf bit is clear, else a leaf of the index class's base form. Marks
  // 0, marks already held by an ancestor and trees deeper than kMaxDepth
  // mark a damaged file ('~cps').
  static void LoadNode(TZuzSwizzler<CZuzCollection>& out, CZuzDatabaseBase* database, uint32_t indexClass,
                       uint32_t mark, CZuzParent* parent, uint32_t idWord, bool asRoot);
  static constexpr int32_t kMaxDepth = 64;

 protected:
  void SetFlagBits(uint16_t bits, bool set) {
    SetFlags(uint16_t(set ? GetFlags() | bits : GetFlags() & ~bits));
  }
  // The database changes of the tree go to.
  static CZuzDatabaseBase* TargetDatabase(const CZuzIndex& index, CZuzPersistBase* node);
  // Does what node.SetDirty(kZuzChanged, database) does, deciding inline
  // the two cases where it has nothing to do: a node marked changed
  // already, and a node the open transaction added (every new node of a
  // tree that fills, again and again). SetDirty looks the database up
  // first, through every node above; a caller that passes the node's
  // database (the same for every node of a tree) saves that walk.
  static void MarkChanged(CZuzPersistBase& node, CZuzDatabaseBase* database) {
    const int32_t state = node.GetChangeState();
    if (state == kZuzChanged) return;
    if (!database) {
      if (!node.IsStored()) return;
      database = node.GetDatabase();
    }
    if (database && ZuzChangeStaysAdded(*database, state, kZuzChanged)) return;
    node.SetDirty(kZuzChanged, database);
  }
  // Runs the change under what a write guard (CZuzObjectGuard) over the
  // node does: the node busy meanwhile, marked changed (MarkChanged) at
  // the end, also when the change fails (a failure of the marking then
  // gives way to the change's).
  template <typename Change>
  static void ChangeGuarded(CZuzPersistBase& node, CZuzDatabaseBase* database, Change&& change) {
    const bool wasBusy = node.IsBusy();
    node.SetBusy(true);
    try {
      change();
    } catch (...) {
      if (!wasBusy) node.SetBusy(false);
      try {
        MarkChanged(node, database);
      } catch (...) {}
      throw;
    }
    if (!wasBusy) node.SetBusy(false);
    MarkChanged(node, database);
  }
  // The entry list member of the class, or null.
  CZuzListMember* GetEntryList();

 private:
  IZuzNodeIterator* m_iterators = nullptr;
};

class CZuzNode : public CZuzCollection {
 public:
  static constexpr int32_t kMaxEntries = 32;

  CZuzNode() = default;
  CZuzNode(const CZuzNode& other) = default;

  int32_t GetCount() const override { return m_count; }
  int32_t GetMaxEntries() const override { return kMaxEntries; }
  // Marks the node changed when the count changes; a purge cursor at or
  // beyond the new count goes back to 0.
  void SetCount(int32_t count) override;
  void InsertAt(CZuzIndex& index, int32_t position, void* entry, void* keyArgument) override;
  void RemoveAt(CZuzIndex& index, int32_t position) override;
  // Leaves go only while a purge pass runs (purge level 1 and above) and
  // when not busy.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  uint16_t GetPurgeCursor() const { return m_purgeCursor; }
  void SetPurgeCursor(uint16_t cursor) { m_purgeCursor = cursor; }
  // Sets the count without marking anything.
  void SetCountField(int32_t count) { m_count = int16_t(count); }
  // Raises the count, opens the gap at the position, puts the entry there
  // and passes the new subtree count on; the purge cursor stays on its
  // entry. The node must have room.
  void PlaceEntry(int32_t position, void* entry, void* keyArgument);

  // The node members in front of the entry list: "Entry Count", then
  // `between` (the counted nodes' "Fruit Count", or null), then the list,
  // which takes "Entry Count" as its count. Answers the chain's head.
  static CZuzMember* MakeNodeMembers(CZuzListMember* entryList, CZuzMember* between);

 protected:
  int16_t m_count = 0;
  uint16_t m_purgeCursor = 0;

 private:
  // A full root gets a new inner root above it, which adopts it as child 0.
  CZuzTnode* GrowRoot(CZuzIndex& index);
};
