// CZuzSetValue: the in-memory value of the Set data type, embedded in its
// owner (a persistent set, a set attribute, a query): the root reference of
// the set's own index, the owner, the set's settings, its element count, the
// order its elements are keyed by and a reference to the location object of
// the database that holds the elements when that is not the owner's.
//
// Fields:
//   rootRef        mark and counted root node of the set's index, and the
//                  index class (the node class that holds the elements)
//   owner          the persistent object whose field this is (not counted)
//   flags          bit 0 suspended, bit 1 allow duplicates, bit 2 unordered,
//                  bit 3 owns elements
//   memberTag      the set field's tag in its owner, 0xEEC00000
//   elementClass   class of the elements, 0x80000000 for any
//   count          number of elements
//   order          the member tags the elements are keyed by
//   targetLocation object reference, owned by `owner`
//
// Index class: the given one; without one 0x815A008B (an index of object
// IDs), or, when the order's first tag is not the null tag, the index class
// derived from that member in the element class (ZuzIndexClassForType). An
// order that is missing, empty or starts with the null tag becomes the single
// object-ID tag.
//
// Stored form, in the owner's record, for a file of format 0x600:
//   mark (container streams only, 4), index class (Long, 4), count (ULong
//   'sc', 4), order (counted tag list, 20 reserved), element class (Long
//   'st', 4), unordered (Boolean 'sr', 1), allow duplicates (Boolean 'sd',
//   1), target location (object reference 'tg', 4): 42 bytes.
// Older formats: count, mark, index class (in the old numbering), the first
// order tag (the null tag for the object-ID tag), element class (old
// numbering), the two Booleans from 0x500, the target location from 0x501;
// 20, 22 and 26 bytes for 0x400, 0x500 and 0x501. Reading an old index class
// marks the owner changed; reading drops the root node (it is read again
// from the mark when needed).
//
// Operations on the elements (ZuzSetOps.cpp) run with the element class as
// the current class, the order as the current tag list and the elements'
// database as the current database. A set keyed by object ID holds each
// object once unless it allows duplicates; an unordered set appends in
// insertion order (its removals scan); a set that owns its elements adds
// them to its owner's database and removes them with its owner. An object
// of another database than the owner's is refused before anything changes
// ('xdbs'): elements never live in another file, so the target location is
// never set by the set (one read from a file is kept as stored).
#pragma once

#include "ZuzIDSwizzler.h"
#include "ZuzIndexRecords.h"
#include "ZuzTagList.h"
#include "ZuzPersist.h"

#include <cstdint>

class CZuzCollection;
class CZuzDatabaseBase;
class CZuzFormat;
class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzObjectGuard;
class CZuzPersistBase;
class CZuzStream;

// Callbacks the set code fills in at start-up.
using ZuzSetCallbackProc = int32_t (*)(void* a, void* b, void* c, void* d);

class CZuzSetValue {
 public:
  static constexpr uint32_t kDefaultIndexClass = 0x815A008B;
  static constexpr uint32_t kSetTag = 0xEEC00000;
  static constexpr uint32_t kSuspended = 0x1;
  static constexpr uint32_t kAllowDuplicates = 0x2;
  static constexpr uint32_t kUnordered = 0x4;
  static constexpr uint32_t kOwnsElements = 0x8;

  // `order` may be null.
  CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass, const CZuzTagList* order,
               bool allowDuplicates, bool unordered, bool ownsElements);
  CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass, uint32_t orderTag,
               bool allowDuplicates, bool unordered, bool ownsElements);
  CZuzSetValue(const CZuzSetValue&) = delete;
  CZuzSetValue& operator=(const CZuzSetValue&) = delete;
  // Releases the target location, then the root node (detached from the
  // owner).
  ~CZuzSetValue();

  // The common end of the constructors.
  void Init(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass, bool allowDuplicates,
            bool unordered, bool ownsElements);

  // ---- fields -------------------------------------------------------------------
  CZuzClassNodeRef& GetRootRef() { return m_rootRef; }
  uint32_t GetIndexClass() const { return m_rootRef.indexClass; }
  // Under a write guard of the owner, which is then marked changed.
  void SetIndexClass(uint32_t indexClass);
  CZuzPersistBase* GetOwner() const { return m_owner; }
  // Sets the owner and the target location's owner.
  void SetOwner(CZuzPersistBase* owner);
  uint32_t GetFlags() const { return m_flags; }
  bool AllowsDuplicates() const { return (m_flags & kAllowDuplicates) != 0; }
  bool IsUnordered() const { return (m_flags & kUnordered) != 0; }
  bool OwnsElements() const { return (m_flags & kOwnsElements) != 0; }
  bool IsSuspended() const { return (m_flags & kSuspended) != 0; }
  // Answers the previous state.
  bool SetSuspended(bool suspended);
  uint32_t GetMemberTag() const { return m_memberTag; }
  void SetMemberTag(uint32_t tag) { m_memberTag = tag; }
  uint32_t GetElementClass() const { return m_elementClass; }
  uint32_t GetCount() const { return m_count; }
  void SetCount(uint32_t count) { m_count = count; }
  const CZuzTagList& GetOrder() const { return m_order; }
  TZuzIDSwizzler<CZuzPersistBase>& GetTargetLocation() { return m_targetLocation; }

  // ---- stored form ----------------------------------------------------------------
  static uint32_t GetStoredSize(const CZuzFormat* format);
  void ReadFrom(CZuzStream& stream);
  void WriteTo(CZuzStream& stream) const;

  // ---- elements (ZuzSetOps.cpp) -----------------------------------------------------
  // Inserts the object; false when refused as a duplicate (and for the
  // self-filled index classes, bit 13, which only count).
  bool Add(CZuzPersistBase* object);
  // Adds the element with the ID: an ID-keyed owning set enters the ID
  // without loading the object; otherwise the object is looked up in the
  // elements' database (false when there is none).
  bool AddByID(int32_t id, bool mustLoad);
  // Removes the element's entry; false when none matched.
  bool Remove(CZuzPersistBase* object);
  bool RemoveByID(int32_t id, bool mustLoad);
  // Removes entry `index` of a leaf of this set's tree (and, for an owning
  // set, the stored object from its database).
  void RemoveAt(CZuzCollection* leaf, int32_t index, CZuzPersistBase* object);
  // Empties the set: an owning set's stored elements leave the elements'
  // database (deleted with `deleteElements`); with `freeTree` the tree
  // leaves `database` (the owner's when null) and the set has none.
  void RemoveAll(CZuzDatabaseBase* database, bool freeTree, bool deleteElements);
  bool Contains(CZuzPersistBase* object);
  // Only unordered sets take an object at a position.
  void InsertAt(CZuzPersistBase* object, CZuzCollection* leaf, int32_t index);
  // Runs the function over the elements through a new set iterator.
  int32_t Each(CZuzPersistBase* object,
               int32_t (*function)(CZuzPersistBase*, CZuzCollection*, int32_t, int32_t, intptr_t),
               intptr_t argument);
  // Offers the visit to the tree: to its root node read from the mark
  // with `load`, else only to a root already in memory; the root's
  // answer, 0 without a root.
  int32_t EachInTree(void* context, ZuzEachProc callback, void* extra, bool load);
  // A set iterator over this set (reset at once).
  void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzKeyBase* key, bool forward, int32_t context);
  // The index key of the object for this set.
  void MakeKey(TZuzSwizzler<CZuzKeyBase>& out, CZuzPersistBase* object);
  // The root node: in memory, read from the mark, or with `create` a new
  // empty leaf (none without an owner).
  void GetRoot(TZuzSwizzler<CZuzCollection>& out, bool create, CZuzObjectGuard* guard = nullptr);
  // Where the elements live: the owner's database.
  CZuzDatabaseBase* GetDatabase() const;
  CZuzDatabaseBase* GetOwnerDatabase() const;
  // An index record of the set's tree.
  CZuzIndex MakeIndexRecord();

  // ---- settings --------------------------------------------------------------------------
  void SetElementClass(uint32_t elementClass);
  void SetUnordered(bool unordered);
  void SetAllowDuplicates(bool allow);
  // Copies the order; with a tag, the index class follows its first tag.
  void SetOrder(const CZuzTagList& order);
  // The one tag (the ID tag for the null tag); the index class follows.
  void SetOrderTag(uint32_t tag);
  // Clears the target location (this system binds no other database).
  void SetTargetLocation(CZuzPersistBase* location);
  void MarkOwnerChanged(int32_t state);

  // ---- following the owner -------------------------------------------------------------------
  // Copies settings and elements (a never-stored tree moves unless `deep`).
  void Assign(CZuzSetValue& source, bool deep);
  void CopyFrom(CZuzSetValue& source) { Assign(source, false); }
  void AddToDatabase(CZuzDatabaseBase& database);
  void RemoveFromDatabase(CZuzDatabaseBase& database);
  bool Store(CZuzStream& stream, bool force, bool move, bool deep);
  bool IsPurgeable(bool& continueFlag);
  // Drops the root node from memory (read again from the mark).
  bool Unload();

  // ---- self-filled index classes (bit 13) ------------------------------------------------
  // The callbacks an element reports its values to (element, value, value
  // type, set value): the entry for the element goes in at its key's place
  // unless an equal one is there; the equal entry leaves. Either marks the
  // owner changed.
  static void AddIndexValue(void* element, void* value, int32_t type, void* set);
  static void RemoveIndexValue(void* element, void* value, int32_t type, void* set);

  // ---- callbacks set at start-up by the set code -------------------------------------
  static ZuzSetCallbackProc addCallback;
  static ZuzSetCallbackProc removeCallback;
  static ZuzSetCallbackProc walkCallback;

 private:
  // The root reference comes first: an index record points at it as the
  // set's root.
  CZuzClassNodeRef m_rootRef;
  CZuzPersistBase* m_owner;
  uint32_t m_flags = 0;
  uint32_t m_memberTag = kSetTag;
  uint32_t m_elementClass = 0;
  uint32_t m_count = 0;
  CZuzTagList m_order;
  TZuzIDSwizzler<CZuzPersistBase> m_targetLocation;
};
