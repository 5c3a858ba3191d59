// Counted and inner nodes of the index B-trees.
//
// CZuzTnode       a node that keeps the number of leaf entries in its
//                 subtree ("Fruit Count"); every change of a leaf's count
//                 reaches every ancestor through AdjustFruitCount.
// CZuzInode       the inner node (class 0x81000080, "CZuzInode"): up to 32
//                 child references, of which the first entry-count ones are
//                 in use, no keys.
// EZuzInodeEntry  a child reference: the child's file mark and a counted
//                 pointer to the child while it is in memory.
//
// Record: the node record (ZuzCollection.h) with "Fruit Count" and an entry
// list of child marks ("Mark", 4 bytes, or 8 where the format's marks are
// wider); the in-memory pointers are never stored and reading leaves every
// child unloaded. Only files of format 0x600 and later hold the count; a
// record of an older format leaves it unknown, and it is then summed from
// the children when it is first needed (an upgraded record stores it).
//
// The guide: an inner node in memory keeps, per child, copies of the first
// and the last entry of the child's subtree (in nodes of the leaves' own
// class, so that keys compare against them as against the real entries),
// filled as searches read the edges and never stored. A search then finds
// the child a key lies in from the copies and descends once. Every change
// of a subtree's edges (an entry placed or removed at a leaf's edge, a
// split, merge or collapse, a node reverted) makes the ancestors forget
// the copies of that subtree; a slot not known is read from the tree.
//
// Children are loaded on demand and purged from memory round robin from the
// node's purge cursor; an inner node itself goes only at purge level 2 and
// above, after all its children. A child that has no file mark is kept: it
// could not be read back.
#pragma once

#include "ZuzCollection.h"
#include "ZuzTypeMember.h"

#include <cstdint>
#include <memory>

class CZuzTnode : public CZuzNode {
 public:
  static constexpr uint32_t kFruitCountTag = 0x5AC06663;

  // Not a leaf; Fruit Count 0.
  CZuzTnode();
  CZuzTnode(const CZuzTnode& other) = default;

  int32_t GetFruitCount() override;
  // Adds the delta here (when the count is known), marks the node changed
  // and passes the delta to the parent unless this is the root.
  void AdjustFruitCount(int32_t delta) override;
  // Passes the delta to the node's parent, under a write guard, as the
  // node's AdjustFruitCount does, with the tree's database (the node's
  // GetDatabase()) known: no node above looks it up again.
  static void AdjustParentCounts(CZuzCollection& node, int32_t delta, CZuzDatabaseBase* database);
  // Collapses an inner node with fewer than two children.
  virtual void Collapse(CZuzIndex& index) = 0;
  // Merges the under-full child at the position with its neighbours.
  virtual void MergeChild(CZuzIndex& index, int32_t position) = 0;
  // Splits the full child at `position` and inserts the entry.
  virtual void SplitChild(CZuzIndex& index, int32_t position, int32_t at, void* entry, void* keyArgument);

  // The stored field: -1 while unknown.
  int32_t GetFruitCountField() const { return m_fruitCount; }
  void SetFruitCountField(int32_t count) { m_fruitCount = count; }

  static CZuzMember* MakeFruitCountMember();

 protected:
  int32_t m_fruitCount = 0;

 private:
  // AdjustFruitCount with the tree's database known.
  void AdjustCounts(int32_t delta, CZuzDatabaseBase* database);
};

// "Fruit Count": stored only in formats that carry it (0x600 and later);
// read from any other it is unknown (-1). Records of those formats have no
// room for it, so it is neither counted nor written there.
class CZuzFruitCountMember : public TZuzTypeMember<PZuzLongType> {
 public:
  using TZuzTypeMember::TZuzTypeMember;
  static bool IsStored(const CZuzFormat* format);
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
};

struct EZuzInodeEntry {
  uint32_t mark = 0;
  TZuzSwizzler<CZuzPersistBase> node;

  EZuzInodeEntry() = default;
  EZuzInodeEntry(uint32_t mark, CZuzPersistBase* node) : mark(mark), node(node) {}
  EZuzInodeEntry(const EZuzInodeEntry&) = delete;
  EZuzInodeEntry& operator=(const EZuzInodeEntry&) = delete;
  // A reference that still holds a child clears the child's parent.
  ~EZuzInodeEntry();

  // Takes the other's mark and node (the other keeps no node) and makes
  // `parent` the child's parent.
  void MoveFrom(EZuzInodeEntry& other, CZuzParent* parent);
  // Drops the in-memory child after clearing its parent.
  void Release();
  // Offers the child in memory to be purged (a child without a place in
  // the file stays, as it could not be read back); true when no child is
  // in memory afterwards.
  bool Purge(bool& continueFlag);
};

// What the visitors of index nodes are handed.
struct CZuzNodeVisitor {
  // The purge test: whether the entry holds its child in memory.
  static bool HasLoadedChild(void* /*arguments*/, const EZuzInodeEntry& entry) {
    return !entry.node.IsNull();
  }
};

class CZuzInode : public CZuzTnode {
 public:
  static constexpr uint32_t kClassID = 0x81000080;

  CZuzInode() = default;
  ~CZuzInode() override;

  uint32_t GetClassID() const override { return kClassID; }
  // The stored count, or, while unknown, the children's counts summed.
  int32_t GetFruitCount() override;
  // Purges the loaded children round robin, then itself (see above).
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  // ---- the persistent object ----------------------------------------------------------
  // A child's slot is its ID word; -1 for a node that is not its child.
  int32_t GetRootRefOf(CZuzParent* child) override;
  // Stores the loaded children first (`deep`; with `force` every child),
  // records their moved marks (`move`), then the node. True when any
  // node of the subtree moved.
  bool Store(CZuzStream& stream, bool force, bool move, bool deep) override;
  void WriteObject(CZuzStream& stream) override;
  bool ReleaseEntry(int32_t index) override;
  // Loaded children join the database too; the slots take their marks.
  void AddToDatabase(CZuzDatabaseBase& database) override;
  // Removes the whole subtree, children first.
  void RemoveFromDatabase(CZuzDatabaseBase& database) override;
  bool Revert(CZuzDatabaseBase* database) override;
  int32_t Each(void* context, ZuzEachProc callback, void* extra, bool load) override;
  // Every child follows the format change, then the node; the slots take
  // the children's new marks. Answers the node's new mark or 0.
  uint32_t ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) override;

  // ---- the node interface ---------------------------------------------------------------
  // Child i, loaded when needed.
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void GetChild(TZuzSwizzler<CZuzCollection>& out, int32_t index);
  void Search(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index, int32_t& order,
              int32_t& match, CZuzObjectGuard* guard) override;
  int32_t GetPosition(int32_t index, bool fromStart) override;
  void* GetEntryAddress(int32_t index) override;
  void GetFirstLeaf(TZuzSwizzler<CZuzCollection>& out) override;
  void GetLastLeaf(TZuzSwizzler<CZuzCollection>& out) override;
  void GetChildAfter(TZuzSwizzler<CZuzCollection>& out, int32_t index) override;
  void GetChildBefore(TZuzSwizzler<CZuzCollection>& out, int32_t index) override;
  // Inserts the child (CZuzPersistBase*) at the position.
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  void InsertChild(CZuzIndex& index, int32_t position, CZuzCollection* child);
  int32_t ApplyToEntries(intptr_t argument) override;
  // Moves the child reference into slot i; the child takes i as ID word.
  void SetEntry(int32_t index, void* entry) override;
  // Moves the reference into slot i; a child in memory whose ID word is not
  // i gets i and is marked changed.
  void SetChildEntry(int32_t index, EZuzInodeEntry& entry);
  // The search from the first and last entries of each child's subtree;
  // Search takes it for keys it cannot place by first entries alone.
  void SearchByEdges(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index, int32_t& order,
                     int32_t& match, CZuzObjectGuard* guard);
  // The key's order code against the first entry of child i's subtree
  // (kZuzOrderStop when it has none); the guide copies the entry.
  int32_t OrderOfFirst(int32_t slot, CZuzKeyBase* key);
  // Searches the subtree of child i (loaded when needed) with the same
  // outputs and no guard.
  void SearchChild(int32_t slot, TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index,
                   int32_t& order, int32_t& match);
  // Where the key lies against child i's subtree, from the subtree's
  // first and last entries: kZuzOrderAfter after the last, kZuzOrderBefore
  // before the first, kZuzOrderStop within it (or not known).
  // With `edge`, an answer of before (after) also gives the leaf of the
  // first (last) entry compared and, in `edgeMatch`, the comparison's match.
  int32_t PlaceOfKey(int32_t slot, CZuzKeyBase* key, TZuzSwizzler<CZuzCollection>* edge = nullptr,
                     int32_t* edgeMatch = nullptr);
  // The first (last) leaf below the node when every node on the way is in
  // memory, else null. Nothing is loaded, so nothing is purged meanwhile:
  // the pointers are borrowed from the counted child references that hold
  // them.
  static CZuzCollection* LoadedEdgeLeaf(CZuzCollection* node, bool last);
  // The first (last) leaf of child i's subtree, loaded as needed.
  void GetEdgeLeaf(int32_t slot, bool last, TZuzSwizzler<CZuzCollection>& out);
  // Changes of the entry count forget the guide's slots past the shorter.
  void SetCount(int32_t count) override;
  // The guides of the node's ancestors forget their copies of the node's
  // first (last) entry, up to where it is no longer their subtree's edge
  // (called when that entry may change).
  static void ForgetEdges(CZuzCollection* node, bool first, bool last);
  // The same for a leaf whose entries are in place: the guides copy its
  // new first (last) entry instead.
  static void RefreshEdges(CZuzCollection* leaf, bool first, bool last);
  // Every guide forgets all it knows (entries were read back in place).
  static void ForgetAllGuides();
  // The edges of children's subtrees the guide knows (of 2 per child).
  int32_t CountKnownEdges() const;
  // The purge offer: the children from the purge cursor round once, then,
  // at purge level 2 when all went, the node itself.
  bool PurgeChildren(CZuzSwizzlerBase& holder, bool& continueFlag);
  bool DropUnusedLeaf(int32_t slot, const CZuzCollection* leaf) override;
  void Collapse(CZuzIndex& index) override;
  void MergeChild(CZuzIndex& index, int32_t position) override;
  void SplitChild(CZuzIndex& index, int32_t position, int32_t at, void* entry, void* keyArgument) override;

  // The slot's mark.
  uint32_t GetChildMark(int32_t index) const;
  // The child in memory at the slot, or null (inline: searches and
  // changes ask it at every level).
  CZuzCollection* GetLoadedChild(int32_t index) const {
    if (index < 0 || index >= kMaxEntries) return nullptr;
    return static_cast<CZuzCollection*>(m_children[index].node.Get());
  }
  // The sum of the children's subtree counts (children loaded as needed).
  int32_t SumChildCounts();

  static void InitClass();
  static void Register();
  static void Unregister();

 private:
  // Offers the slot's child to be purged; true when the slot holds no
  // child in memory afterwards.
  bool PurgeSlot(int32_t index, bool& continueFlag);

  struct SGuide;
  // The copy of the first (last) entry of child i's subtree, in entry i of
  // the answered node, when the guide knows it; else null.
  CZuzCollection* GetGuideCopy(int32_t slot, bool last);
  // Copies entry `index` of the leaf as the first (last) entry of child
  // i's subtree.
  void RememberEdge(int32_t slot, bool last, CZuzCollection* leaf, int32_t index);
  // The same with the leaf's class ID and the entry's address known (a walk
  // up from one leaf asks the leaf once, not at every level).
  void RememberEntry(int32_t slot, bool last, CZuzCollection& leaf, uint32_t leafClass, void* entry);
  void ForgetSlot(int32_t slot, bool first = true, bool last = true);
  void ForgetGuide();

  EZuzInodeEntry m_children[kMaxEntries];
  std::unique_ptr<SGuide> m_guide;
};
