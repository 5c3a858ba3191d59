// Small records the index work carries its state in, held by value on the
// stack of one operation or inside another object:
//
// CZuzNodeRef / CZuzClassNodeRef  the root reference of an index: a file
//                     mark and a counted pointer to the root node in memory
//                     (and, in the class-bearing form, the index class). Its
//                     operations (ZuzCollection.cpp) load, replace, store,
//                     convert and remove the tree it holds; only index nodes
//                     are put into `root`.
// CZuzIndex           names one index of a database and where its root
//                     reference lives (inside the object `rootHolder` holds).
// CZuzVisit           direction, extra word, callback and context of a walk.
// CZuzTally           up to eight (value, tally) pairs.
// CZuzCursor          the scan state with which the database walks its class
//                     catalogue: an index part, a visit part and a select
//                     part (option word, select record, tally, class-use
//                     table, the key the walk combines, the object found).
//
// The walks and node operations that run over them belong to the index code.
#pragma once

#include "ZuzSelect.h"
#include "ZuzSwizzler.h"
#include "ZuzTagList.h"

#include <cstdint>

class CZuzCollection;
class CZuzDatabaseBase;
class CZuzFormat;
class CZuzKeyBase;
class CZuzObjectGuard;
class CZuzParent;
class CZuzPersistBase;
class CZuzStream;

// A walk's callback: (catalogue node, 0-based entry position, extra word,
// context); 0 lets the walk go on, any other answer ends it and becomes the
// walk's result.
using ZuzVisitProc = int32_t (*)(CZuzPersistBase* node, int32_t position, int32_t extra, intptr_t context);

struct CZuzNodeRef {
  uint32_t mark = 0;
  TZuzSwizzler<CZuzPersistBase> root;

  // The root node in memory, or null.
  CZuzCollection* GetRoot() const;
  // The root: the one in memory, else read from the mark (with the owner
  // as parent and the index class as ID word), else, with `create`, a new
  // empty leaf of the index class's base form (12 when none can be made).
  // Without an owner nothing is read or made. The guard, when given, is
  // attached to the root answered.
  void Load(TZuzSwizzler<CZuzCollection>& out, uint32_t indexClass, CZuzParent* owner, bool create,
            int32_t slot, CZuzObjectGuard* guard = nullptr);
  // Makes the node the root (null empties the reference). A stored old
  // root that still carries the root bit is removed from the database
  // with its whole tree first. The new root takes the index class as ID
  // word and the owner as parent, is added to the owner's database when
  // it has no place yet, and the reference takes its mark.
  void SetRoot(CZuzCollection* node, uint32_t indexClass, CZuzParent* owner, int32_t slot);
  // Stores the tree (loading the root first when `force`); with `move`, a
  // moved root's mark is recorded here and the owner marked changed.
  bool Store(CZuzStream& stream, uint32_t indexClass, CZuzParent* owner, int32_t slot, bool force, bool move,
             bool deep);
  // Every node of the tree follows a format change; a moved root's mark
  // is recorded here.
  bool Relocate(const CZuzFormat* from, const CZuzFormat* to, uint32_t indexClass, CZuzParent* owner,
                int32_t slot);
  // Removes the tree from the database; the mark is 0 afterwards, also
  // when the removal fails.
  void RemoveTree(CZuzDatabaseBase* database, uint32_t indexClass, CZuzParent* owner, int32_t slot);
  // Inserts the object at the index of the root through an index record
  // of the root persistent class.
  void InsertObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzCollection* root, int32_t index);
  // When the root is in memory and has no place yet, it joins the
  // database and the reference takes its mark.
  void AddToDatabase(CZuzDatabaseBase& database);
  // The mark alone, only on streams that carry marks (read as 0
  // elsewhere).
  void ReadMark(CZuzStream& stream);
  void WriteMark(CZuzStream& stream) const;
  // Takes the other reference's mark and node, leaving it without node.
  void TakeFrom(CZuzNodeRef& other);
  // The same, and the owner becomes the node's parent.
  void MoveFrom(CZuzParent* owner, CZuzNodeRef& other);
  // True when no node is in memory, or the root let itself be purged.
  bool IsPurgeable(bool& continueFlag);
  // The callback with which SetRoot removes an old tree: detaches a node
  // that is not a root from its parent, empties index nodes and removes
  // the object from the database (`database`); answers 0.
  static int32_t RemoveNode(void* context, CZuzPersistBase* object, void* database);
};

// The root reference that carries a class ID: for the catalogue's index
// slots and for sets the index class of the tree. Stored as the mark (on
// streams that carry marks) and, when asked, the class ID (a file older than
// format 0x600 holds its old number).
struct CZuzClassNodeRef : CZuzNodeRef {
  uint32_t indexClass = 0;

  // The class ID is read unless one is given.
  void Read(CZuzStream& stream, uint32_t classID);
  void Write(CZuzStream& stream, bool withClassID) const;
  bool Store(CZuzStream& stream, CZuzParent* owner, int32_t slot, bool force, bool move, bool deep);
  bool Relocate(const CZuzFormat* from, const CZuzFormat* to, CZuzParent* owner, int32_t slot);
  // Inserts the object at the root's position through an index record of
  // the class's default index.
  void InsertObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzCollection* root, int32_t index);
  void TakeFrom(CZuzClassNodeRef& other);
  void MoveFrom(CZuzParent* owner, CZuzClassNodeRef& other);
  // A mark and a class ID of the format.
  static uint32_t GetStoredSize(const CZuzFormat* format);
};

class CZuzIndex {
 public:
  // `tags` may be null (an empty list); `rootHolder` takes a reference.
  CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID, const CZuzTagList* tags,
            CZuzNodeRef* root, CZuzRefCntBase* rootHolder);
  // The list holds exactly the tag (the null tag counts as one).
  CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID, uint32_t tag,
            CZuzNodeRef* root, CZuzRefCntBase* rootHolder);
  // Copies every field; one more reference on the root holder.
  CZuzIndex(const CZuzIndex& other) = default;
  CZuzIndex& operator=(const CZuzIndex& other) = default;
  // Releases the root holder; the database is left alone.
  ~CZuzIndex() = default;

  // The owner of the tree: the object the root holder holds, or null.
  CZuzParent* GetOwner() const;

  CZuzDatabaseBase* database;
  CZuzNodeRef* root;
  CZuzSwizzlerBase rootHolder;
  uint32_t classID;
  CZuzTagList tags;
  uint32_t indexClassID;
};

struct CZuzVisit {
  explicit CZuzVisit(ZuzVisitProc callback = nullptr, intptr_t context = 0)
      : callback(callback), context(context) {}

  // Non-zero walks in ascending order.
  int32_t forward = 1;
  int32_t extra = 0;
  ZuzVisitProc callback;
  intptr_t context;
};

struct CZuzTally {
  static constexpr int32_t kMaxPairs = 8;
  struct SPair {
    uint32_t value;
    uint16_t tally;
  };

  // Only the count is set.
  CZuzTally() : count(0) {}

  uint8_t count;
  SPair pairs[kMaxPairs];
};

// The classes a deep walk has met, each with a use count: up to eight.
class CZuzClassUseTable {
 public:
  static constexpr int32_t kMaxEntries = 8;

  bool Contains(uint32_t classID) const;
  // Adds the class with the count and answers true; a class present
  // already counts one use more and answers false (as does a full table).
  bool Add(uint32_t classID, uint16_t count = 1);
  // One use less; true when that was the last and the class left.
  bool Remove(uint32_t classID);
  int32_t GetCount() const { return m_count; }
  // The uses of the class (0 when absent).
  uint16_t GetUses(uint32_t classID) const;
  void Clear() { m_count = 0; }

 private:
  struct SEntry {
    uint32_t classID;
    uint16_t count;
  };
  uint8_t m_count = 0;
  SEntry m_entries[kMaxEntries] = {};
};

// The path of a deep class walk: the class the walk started from, then each
// subclass down to the class being walked (the top). It is never stored.
class CZuzClassWalk {
 public:
  static constexpr int32_t kMaxDepth = 32;

  // The walk holds the class alone (nothing for class 0).
  void Start(uint32_t classID);
  void Clear() { m_count = 0; }
  // The class being walked (0 when the walk is empty).
  uint32_t Top() const { return m_count > 0 ? m_path[m_count - 1] : 0; }
  // The class at a depth, 0 the start class.
  uint32_t At(int32_t depth) const { return depth >= 0 && depth < m_count ? m_path[depth] : 0; }
  int32_t GetDepth() const { return m_count; }
  // The class the top was reached from (0 at the start class).
  uint32_t Parent() const { return m_count > 1 ? m_path[m_count - 2] : 0; }
  void Pop();
  // 'LmtE' beyond kMaxDepth classes.
  void Push(uint32_t classID);
  bool operator==(const CZuzClassWalk& other) const;

 private:
  int32_t m_count = 0;
  uint32_t m_path[kMaxDepth] = {};
};

class CZuzCursor {
 public:
  // Index part (database, classID); select record (classID, deeply, key
  // with one reference taken, empty tag list).
  CZuzCursor(CZuzDatabaseBase* database, uint32_t classID, bool deeply, CZuzKeyBase* key, int32_t option);
  // The index part takes the select record's class ID (not its tags); the
  // select part a copy of the select record.
  CZuzCursor(CZuzDatabaseBase* database, const CZuzSelect& select, int32_t option);
  CZuzCursor(const CZuzCursor& other) = default;
  CZuzCursor& operator=(const CZuzCursor& other) = default;
  // Releases `found`, then `walkKey`, then the select record's key, then
  // the index part.
  ~CZuzCursor() = default;

  // ---- index part
  CZuzIndex index;
  // ---- visit part
  CZuzVisit visit;
  // ---- select part
  int32_t option;
  CZuzSelect select;
  CZuzTally tally;
  // The owners whose shared trees a deep one-shot search walked whole.
  CZuzClassUseTable classUse;
  TZuzSwizzler<CZuzKeyBase> walkKey;
  TZuzSwizzler<CZuzPersistBase> found;
};
