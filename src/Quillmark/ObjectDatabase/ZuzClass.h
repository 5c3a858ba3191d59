// The class catalogue: one class record per persistent class with objects in
// the database, held in a B-tree whose leaves are catalogue nodes
// (CZuzClass, 0x81000093, "CZuzClass") of up to 16 records in ascending
// class-ID order, under the engine's ordinary inner nodes. The database
// holds its root (CZuzDatabaseBase::GetCatalogueRoot).
//
// EZuzClassEntry (a class record): the class ID, the temporary flag, the
// number of objects of exactly this class, the Target Location (where the
// class's objects are stored) and Add Location (where new ones go), the
// root of the subclass list (0x81000094) with the number of direct
// subclasses, the index slots in use, 8 index slots, the root of the lock
// list.
//
// EZuzClassIndex (an index slot): the root of the index tree with its index
// class (the class ID of its leaves; bit 13 marks an index the objects fill
// themselves), the catalogue node that holds it (in memory), the owner
// class (whose record holds the tree: a superclass for an inherited index,
// 0 for no owner), the member-tag list the index sorts by, the number of
// records using the tree (-1 until counted, never stored) and the Rebuild
// flag (additions, removals and scans skip the slot; reset on every read).
//
// Stored record of format 0x600 (numbers big-endian, marks 4 bytes):
//   ID (Long), Temporary (Boolean, 1 byte), Object Count (ULong), Target
//   Location, Add Location (object IDs, Long), subclass-list mark, Subclass
//   Count (Short), Index Count (Short), the slots in use (each: mark, index
//   class, owner ID, tag list: Short count and the tags), lock-list mark.
// Formats 0x501 and older: Temporary, the two locations (from 0x501), the
//   subclass and index counts as single bytes, ID, Object Count, the
//   subclass-list and lock-list marks, then the slots (each: index class,
//   mark, owner ID from format 0x301, one tag).
// A catalogue node reserves room in the file for 16 records of 8 slots each
// (6 in format 0x400), whatever the counts say, so it keeps its place as
// classes and indexes are added.
//
// Locations resolve only to the catalogue's own database (see
// CZuzDatabaseBase::ResolveLocation): every object is placed where it is
// added.
//
// Class searches and walks (ZuzClassSearch.cpp): a class search visits the
// record of one class (or of every class) and, when deep, the records of
// its subclasses at any depth, through their subclass lists (ZuzSubclass.h):
// forwards each class before its subclasses, backwards the exact reverse
// (subclasses, last first, before the class). A class walk steps a path of
// classes through the same order. Index selection places iterators
// (ZuzIterator.h) on the tree that serves a class, with a class filter when
// that tree is shared with other classes, so that a class never delivers
// objects of its sibling classes. Index evolution (ZuzClassEvolution.cpp)
// brings the records' slots in line with the classes' index definitions.
#pragma once

#include "ZuzChore.h"
#include "ZuzCollection.h"
#include "ZuzIDSwizzler.h"
#include "ZuzIndexRecords.h"
#include "ZuzTagList.h"

#include <cstdint>
#include <vector>

class CZuzClass;
class CZuzClassWalk;
class CZuzCursor;
class CZuzFormat;
class CZuzIndexIterator;
class CZuzKeyBase;
class CZuzMember;
class CZuzMetaClassBase;
class CZuzRecordMember;

inline constexpr uint32_t kZuzCatalogueClassID = 0x81000093;
inline constexpr uint32_t kZuzSubclassListClassID = 0x81000094;
inline constexpr uint32_t kZuzFreeListClassID = 0x81000095;
// The index class for which the add path places nothing.
inline constexpr uint32_t kZuzUnplacedIndexClassID = 0x81000098;
inline constexpr uint32_t kZuzLocationClassID = 0xC6000027;
// Bit 13 of an index class: the objects fill the index themselves.
inline constexpr uint32_t kZuzSelfFilledIndexBit = 0x2000;
inline constexpr int32_t kZuzMaxIndexSlots = 8;
inline constexpr int32_t kZuzMaxClassRecords = 16;
// The first format whose slots name their owner.
inline constexpr uint32_t kZuzFirstOwnerFormat = 0x301;

using CZuzStateSaver = TZuzValueGuard<int32_t>;

// Sets an object's busy bit to the value for a scope (when it differs) and
// restores it, also when an error passes. Inline: an add opens one for
// each index it enters.
class CZuzBusyOff {
 public:
  CZuzBusyOff(CZuzPersistBase* object, bool busy) : m_object(object) {
    if (!object) return;
    m_wasBusy = object->IsBusy();
    if (m_wasBusy != busy) object->SetBusy(busy);
  }
  ~CZuzBusyOff() {
    if (m_object && m_object->IsBusy() != m_wasBusy) m_object->SetBusy(m_wasBusy);
  }
  CZuzBusyOff(const CZuzBusyOff&) = delete;
  CZuzBusyOff& operator=(const CZuzBusyOff&) = delete;

 private:
  CZuzPersistBase* m_object;
  bool m_wasBusy = false;
};

// Marks an object (when one is given) busy for a scope, so that no purge
// or drop lets it go; an object that was busy already stays busy after.
class CZuzBusyPin : public CZuzBusyOff {
 public:
  explicit CZuzBusyPin(CZuzPersistBase* object) : CZuzBusyOff(object, true) {}
};

// The index work record the add and remove paths hand to the trees: the
// target database, the owner class (`classID`), the slot's index class and
// tag list, the address of the slot's root reference and the catalogue node
// holding it; and where the slot is: its record and slot numbers (-1
// unknown), with `resolved` clear while that address must be checked.
class CZuzIndexSlotRecord : public CZuzIndex {
 public:
  CZuzIndexSlotRecord(CZuzDatabaseBase* database, uint32_t ownerClassID, uint32_t indexClassID,
                      const CZuzTagList* tags, CZuzNodeRef* root, CZuzClass* node);

  CZuzClass* GetNode() const;

  bool resolved = false;
  int32_t recordNumber = -1;
  int32_t slotNumber = -1;
};

struct EZuzClassIndex {
  EZuzClassIndex() = default;
  // Releases the root.
  ~EZuzClassIndex();
  EZuzClassIndex(const EZuzClassIndex&) = delete;
  EZuzClassIndex& operator=(const EZuzClassIndex&) = delete;

  uint32_t GetIndexClass() const { return root.indexClass; }
  const CZuzTagList& GetIndexOrder() const { return order; }
  uint32_t GetOrderTag(int16_t index) const { return order.GetTag(index); }
  bool OrderHasTag(uint32_t tag) const { return order.Contains(tag); }
  bool IsRebuilding() const { return rebuild != 0; }
  // The root of the slot's tree (with `create` a new empty root of the
  // index class); the record's number names the reference's slot.
  void GetRoot(TZuzSwizzler<CZuzCollection>& out, bool create, int32_t record,
               CZuzObjectGuard* guard = nullptr);
  // The loaded root forgets the slot and is dropped.
  void Release();
  // Takes the other's root reference (mark, root and index class), owner,
  // order, use count and Rebuild; the root names the node as parent.
  void MoveFrom(CZuzClass* node, EZuzClassIndex& source);

  // The slot's member table.
  static CZuzRecordMember* InitClass();

  CZuzClassNodeRef root;
  CZuzClass* owningNode = nullptr;
  int32_t ownerID = 0;
  CZuzTagList order;
  int16_t useCount = -1;
  int32_t rebuild = 0;
};

struct EZuzClassEntry {
  EZuzClassEntry() = default;
  // Releases the lock-list root, the slots, the subclass-list root and
  // the two locations.
  ~EZuzClassEntry();
  EZuzClassEntry(const EZuzClassEntry&) = delete;
  EZuzClassEntry& operator=(const EZuzClassEntry&) = delete;

  int16_t GetIndexCount() const { return indexCount; }
  CZuzClass* GetNode() const { return indices[0].owningNode; }
  // The node becomes the owner of both locations and of every slot.
  void SetOwner(CZuzClass* node);
  // Moves the source record here (the tree algorithms' SetEntry): counts
  // and locations copied, the roots taken over.
  void MoveFrom(CZuzClass* node, EZuzClassEntry& source);
  // Fills a new record of the metaclass's class: its flag, one slot per
  // index definition. A superclass slot that an inherited index uses
  // counts one use more when it is counted.
  void InitFromMetaClass(CZuzClass* node, CZuzMetaClassBase* meta);

  // ---- per-record work of the catalogue node (record n) -----------------------------
  bool StoreRoots(CZuzStream& stream, int32_t n, bool load, bool move, bool deep);
  void Revert(CZuzClass* node, int32_t n);
  int32_t Each(void* context, int32_t n, ZuzEachProc callback, void* extra, bool load);
  void Relocate(const CZuzFormat* from, const CZuzFormat* to, int32_t n);
  void DiscardTemporaries(CZuzClass* node, int32_t n, intptr_t flag);
  void Release();
  bool Purge(bool& continueFlag);

  // ---- the object paths ----------------------------------------------------------------
  // Takes the object out of slot k (record n of node); `currentOwner` is
  // the owner class last looked up.
  void RemoveFromIndex(CZuzPersistBase* object, CZuzClass* node, int32_t n, int32_t k, uint32_t& currentOwner,
                       CZuzIndexSlotRecord& work);
  // The slot that best serves the key and its owner class; false when
  // none rates it, or the use table already holds the owner.
  bool ChooseIndexForKey(CZuzDatabaseBase* database, CZuzClassUseTable* useTable, CZuzKeyBase* key,
                         int16_t& slot, uint32_t& owner);
  // The first slot whose order begins with the tags.
  bool ChooseIndexForOrder(CZuzClassUseTable* useTable, const CZuzTagList& tags, int16_t& slot,
                           uint32_t& owner);

  // ---- searches, registration and evolution -------------------------------------------
  // Calls the scan's callback for this record (record n of the node) and,
  // when the scan is deep, runs the class search over each subclass;
  // backwards the subclasses come first.
  int32_t Visit(const CZuzCursor& scan, CZuzClass* node, int32_t n);
  // Adds the index definitions the slots hold to the database's
  // metaclasses when they lack them.
  void RegisterIndexes(CZuzClass* node, int32_t n);
  // Brings the slots in line with the metaclass's index definitions;
  // true when anything changed.
  bool UpdateIndexes(CZuzDatabaseBase* database, CZuzMetaClassBase* meta, bool deep, CZuzClass* node,
                     int32_t n);
  // Takes the owner each definition names for its slot, flagging the
  // trees of the old and the new owner for rebuilding.
  void SyncIndexOwners(CZuzClass* node, int32_t n);
  bool HasSubclasses() const { return subclasses.mark != 0 || subclasses.GetRoot() != nullptr; }
  // Whether the record holds objects, an index tree or a subclass list.
  bool HoldsAnything() const;
  // A temporary class whose objects a commit drops: one without a
  // subclass list (its trees may serve its subclasses' objects). Every
  // commit empties such a class first, so none of its objects is ever in
  // the file; a temporary record that a file holds with objects, trees or
  // a subclass list is damage (ZuzIntegrity.h).
  bool IsDroppable() const { return temporary != 0 && !HasSubclasses(); }

  static CZuzRecordMember* InitClass();
  // The subclass-list reference with "Subclass Count" after it.
  static CZuzMember* MakeSubclassesMember(int32_t offset, uint32_t tag, const char* label);

  int32_t id = 0;
  int32_t temporary = 0;
  uint32_t objectCount = 0;
  TZuzIDSwizzler<CZuzPersistBase> targetLocation;
  TZuzIDSwizzler<CZuzPersistBase> addLocation;
  CZuzNodeRef subclasses;
  int16_t subclassCount = 0;
  int16_t indexCount = 0;
  EZuzClassIndex indices[kZuzMaxIndexSlots];
  CZuzNodeRef locks;
};

class CZuzClass final : public CZuzNode {
 public:
  static constexpr uint32_t kClassID = kZuzCatalogueClassID;

  CZuzClass();
  ~CZuzClass() override;

  uint32_t GetClassID() const override { return kClassID; }
  // Visits every record from the purge cursor round; the node itself goes
  // when every record let go of everything.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;
  // The record whose slot, subclass list or lock list holds the node as
  // its loaded root, or -1.
  int32_t GetRootRefOf(CZuzParent* child) override;

  // ---- the persistent object ------------------------------------------------------------
  bool Store(CZuzStream& stream, bool force, bool move, bool deep) override;
  bool Revert(CZuzDatabaseBase* database) override;
  int32_t Each(void* context, ZuzEachProc callback, void* extra, bool load) override;
  bool ReleaseEntry(int32_t index) override;
  // Every record's trees follow the format change, then the node.
  uint32_t ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) override;

  // ---- the node interface ----------------------------------------------------------------
  // For the ID tag, record n's class ID.
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override;
  int32_t GetMaxEntries() const override { return kZuzMaxClassRecords; }
  void* GetEntryAddress(int32_t index) override;
  int32_t ApplyToEntries(intptr_t argument) override;
  void SetEntry(int32_t index, void* entry) override;

  EZuzClassEntry& GetRecord(int32_t n) { return m_records[n]; }
  // What an object-ID search of this node alone answers for the class
  // (not 0) while the records' class IDs rise, as the catalogue keeps
  // them: the record holding it, or -1. kUnordered for records out of
  // order (a damaged node), whose search only the key can answer.
  static constexpr int32_t kUnordered = -2;
  int32_t FindOrderedRecord(int32_t classID) const;
  // Slot k of record n serving the index class (or its base form) with
  // exactly the tags, or -1.
  int16_t FindIndex(int32_t n, uint32_t indexClass, const CZuzTagList& tags);
  // FindIndex with slot k's own index class and tags: k, unless an
  // earlier slot serves them too (without comparing slot k with itself).
  int16_t FindIndexOfSlot(int32_t n, int16_t k);
  // Slot k's use count, counted on first demand.
  int16_t GetUseCount(int32_t n, int32_t k);
  void CountIndexUses(int32_t n);
  // Takes the class out of (puts it into) record n's subclass list and
  // counts it.
  void RemoveSubclass(int32_t n, uint32_t subclassID);
  void AddSubclass(int32_t n, uint32_t subclassID);

  // ---- the catalogue --------------------------------------------------------------------------
  // The node and record number of the class (null when it has none); the
  // catalogue root is never created here. The guard is attached to the
  // node found.
  static void FindEntry(TZuzSwizzler<CZuzClass>& out, CZuzDatabaseBase* database, uint32_t classID,
                        int32_t& record, CZuzObjectGuard* guard);
  // Enters a record for the metaclass's class (and for its parent classes
  // that have none); false when the class has one.
  static bool AddClass(CZuzDatabaseBase* database, CZuzMetaClassBase* meta);
  // Enters a new object in every usable slot of its class's record (the
  // record made when missing) and counts it. `location` is where the
  // caller wants it (see ResolveLocation): the object is entered here in
  // every case.
  static void AddObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzParent* location);
  static void AddObjectByTag(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag);
  // Takes the object out of every slot, the last first, and uncounts it.
  static void RemoveObject(CZuzDatabaseBase* database, CZuzPersistBase* object);
  static void RemoveObjectByTag(CZuzDatabaseBase* database, CZuzPersistBase* object, uint32_t tag);
  // -1 when the class has no record.
  static int32_t GetObjectCount(CZuzDatabaseBase* database, uint32_t classID, bool deeply);
  // Makes the class temporary (the word takes the flag) while its record's
  // word is 0 and the class holds nothing (no object, tree or subclass
  // list): a class with objects, committed or not, is never made one whose
  // objects a commit drops.
  static void SetTemporary(CZuzDatabaseBase* database, uint32_t classID, int32_t flag);
  // Before a commit: every droppable temporary class loses its objects and
  // its trees, and a temporary class that gained a subclass list becomes an
  // ordinary one (it keeps everything); so no file ever holds a temporary
  // class with contents.
  static void DropTemporaryObjects(CZuzDatabaseBase* database);
  static void SetAddLocation(CZuzDatabaseBase* database, CZuzParent* location, uint32_t classID, bool deeply);
  static uint32_t GetIndexClassIDOf(CZuzDatabaseBase* database, uint32_t classID, int32_t slot);
  static int16_t GetIndexUseCount(CZuzIndexSlotRecord& work);
  // The database of record n's Add Location (this database or none).
  CZuzDatabaseBase* GetAddDatabase(int32_t n);

  // The callbacks of self-filled indexes: (value, member, flag, work
  // record).
  static void AddIndexValue(void* value, void* member, int32_t flag, void* work);
  static void RemoveIndexValue(void* value, void* member, int32_t flag, void* work);

  // ---- subclass lists -------------------------------------------------------------------
  // Record n's subclass list (null when it has none; with `create` a new
  // empty list).
  void LoadSubclasses(TZuzSwizzler<CZuzCollection>& out, int32_t n, bool create);
  // Runs a deep class search over every subclass of record n (at any
  // depth) with the callback until one answers non-zero; that answer.
  int32_t WalkSubclasses(int32_t n, ZuzVisitProc callback, intptr_t context);
  // The direct subclasses of the class, in list order.
  static void GetSubclasses(CZuzDatabaseBase* database, uint32_t classID, std::vector<uint32_t>& out);

  // Subclass-walk callbacks (catalogue node, record, parent class,
  // context): AddSubclassCount adds the visited class's own object count
  // to the running total of GetObjectCount; SetSubclassAddLocation
  // stores SetAddLocation's hint in the visited record (always the
  // empty location here, see ResolveLocation); CountSubclassUses counts,
  // in the counting record, each slot a visited subclass shares with it.
  // Each answers 0 so that the walk goes on.
  static int32_t AddSubclassCount(CZuzPersistBase* node, int32_t record, int32_t parentID, intptr_t context);
  static int32_t SetSubclassAddLocation(CZuzPersistBase* node, int32_t record, int32_t parentID,
                                        intptr_t context);
  static int32_t CountSubclassUses(CZuzPersistBase* node, int32_t record, int32_t parentID, intptr_t context);

  // ---- class search and class walks -------------------------------------------------------
  // The class search: the record of the scan's class (every record, in
  // the scan's direction, for class 0), deep when the scan is, the
  // callback called for each until one answers non-zero; that answer.
  static int32_t ScanClasses(const CZuzCursor& scan);
  // The callback for the class's record; 0 when it has none.
  static int32_t VisitOneClass(CZuzDatabaseBase* database, uint32_t classID, ZuzVisitProc callback,
                               intptr_t context);
  // Moves the walk to the next class of the depth-first order (forwards:
  // a class before its subclasses, in list order; backwards the reverse)
  // and calls the callback for it (extra word: the class it was reached
  // from) until one answers non-zero; that answer. With `resumeAfter` the
  // walk's top is the parent and the step continues after that subclass.
  // At the end the walk keeps its last class and 0 is answered.
  static int32_t NextClass(CZuzDatabaseBase* database, CZuzClassWalk& walk, bool forward,
                           uint32_t resumeAfter, ZuzVisitProc callback, intptr_t context);
  // Moves the walk one class on in the depth-first order; false (the walk
  // unchanged) at the end.
  static bool StepClass(CZuzDatabaseBase* database, CZuzClassWalk& walk, bool forward);
  // Extends the walk to the last class of the depth-first order below its
  // top.
  static void DescendToLast(CZuzDatabaseBase* database, CZuzClassWalk& walk);
  // The first entry of slot k's tree of the class (of the object's class,
  // from the object's entry on) that the test accepts, then, when deep,
  // the same in each subclass; the test's answer, 0 when none accepted.
  static int32_t FindFirstObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzPersistBase* object,
                                 CZuzDatabaseBase* database, uint32_t classID, int32_t slot, bool deep,
                                 ZuzEntryProc test, intptr_t context);

  // ---- index selection ---------------------------------------------------------------------------
  // The slot serving the key and the tag list for the class: the owner
  // class of the chosen slot (the class itself when none serves; 0 when
  // the class has no record), the slot, whether every entry is to be
  // tested (scan) rather than the tree searched for the key, and the
  // slot's tags in `tags`.
  static uint32_t ChooseIndex(CZuzDatabaseBase* database, uint32_t classID, CZuzKeyBase* key,
                              CZuzTagList& tags, int16_t& slot, bool& scan);
  // Places the iterator on the tree serving the walk's current class;
  // a deep walk goes on into the subclasses (backwards before the class
  // itself, forwards when the class placed nothing), leaving the walk on
  // the class that placed it. False when nothing was placed.
  static bool PlaceIterator(CZuzIndexIterator& iterator);
  // Places the iterator on the tree serving the walk's current class
  // alone; false when nothing was placed there.
  static bool PlaceOnClass(CZuzIndexIterator& iterator);
  // Tries the subclasses of record n of the node, in the iterator's
  // placing direction, through the iterator's SeekClass (which places it
  // deeply on each); true when one of them placed it.
  static bool PlaceInSubclasses(CZuzClass* node, CZuzIndexIterator& iterator, int32_t n);
  // The class-search step of GetClassPosition (context: the position
  // state): non-zero when the visited record has a slot from 1 on of the
  // state's index class owned by the state's owner.
  static int32_t ClassPositionStep(CZuzPersistBase* node, int32_t n, int32_t parentID, intptr_t context);
  // The class-walk callback of the iterators (context: the iterator):
  // places it on the record's class; non-zero when it stands in a tree.
  static int32_t PlaceNextClass(CZuzPersistBase* node, int32_t n, int32_t parentID, intptr_t context);
  // The class whose filter narrows the owner's shared index to the walked
  // class: the walked class when its record has a slot (from 1 on) of the
  // index class owned by the owner; 0 otherwise.
  static uint32_t GetClassPosition(CZuzDatabaseBase* database, uint32_t classID, uint32_t ownerID,
                                   uint32_t indexClassID, const CZuzTagList& tags, int32_t useCount);
  // The first object the scan's select record finds (its class, and its
  // subclasses when deep).
  static bool FindFirstMatch(TZuzSwizzler<CZuzPersistBase>& out, CZuzCursor& scan);
  // The class-search callback of FindFirstMatch (context: the scan).
  static int32_t FindInClass(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);
  // The entry callback: a matching entry's object into `out`, or the
  // scan's own callback.
  static int32_t MatchEntry(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* node, int32_t n, int32_t,
                            intptr_t context);

  // ---- classes in the catalogue --------------------------------------------------------------
  // Removes the objects of the class and of its subclasses, the
  // subclasses' records, the class from its parents' lists, its record
  // and its metaclass; false when the database does not know the class.
  static bool RemoveClass(CZuzDatabaseBase* database, uint32_t classID);
  // The same, each subclass deeply first, and the class's prototype.
  static bool RemoveClassDeep(CZuzDatabaseBase* database, uint32_t classID);
  // The stored description (class 0x88000017) of a class the database
  // defines, by class ID or by name; null when there is none.
  static void FindPrototypeByID(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database,
                                uint32_t classID);
  static void FindPrototypeByName(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database,
                                  const char* name);
  // Whether the class ID names a class a database defines.
  static bool IsDatabaseDefined(uint32_t classID);
  static int32_t RemoveClassStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);
  static int32_t RemoveClassDeepStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);
  static int32_t RegisterIndexesStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);

  // ---- index evolution ---------------------------------------------------------------------------
  // Brings the class's record (and, deeply, its subclasses' records) in
  // line with the index definitions; true when anything changed.
  static bool UpdateClassIndexes(CZuzDatabaseBase* database, uint32_t classID, bool deep);
  static int32_t UpdateClassIndexesStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);
  static int32_t FillIndexStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);
  static int32_t SyncIndexOwnersStep(CZuzPersistBase* node, int32_t n, int32_t extra, intptr_t context);

  static void Register();
  static void Unregister();
  static int32_t RecordsOffset();

 private:
  EZuzClassEntry m_records[kZuzMaxClassRecords];
};
