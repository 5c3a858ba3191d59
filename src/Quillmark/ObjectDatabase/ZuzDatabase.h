// CZuzDatabaseBase: the database object of one project file, as far as the
// persistent objects, the chores, the laundry and the memory budget need it.
//
// Here: the object IDs it hands out; the add and remove operations with
// their deferral (an add or remove requested while another add or remove of
// the same database is being carried out is queued as a chore on the
// database and performed before the outermost call returns; an add, remove
// or index chore that raises is dropped and its error raised to the
// outermost caller after the other queued chores ran); the recording of
// changes in the current transaction's laundry and the count of dirty
// objects; the database's own class table (made from the process-wide one on
// first need); the recyclable face of the memory budget.
//
// Also here: the header fields and the header itself (ZuzFileHeader.cpp),
// the file stream the database owns, the free space of its file
// (ZuzFreeSpace.h), the process-wide ring of databases with its look-ups,
// the self-commit under memory pressure and the reset to the initial state.
//
// Creating, opening, converting and upgrading the file, and closing it
// (ZuzDatabaseFile.cpp); committing under the file stream's rollback journal,
// saving under a new name and reverting (ZuzDatabaseCommit.cpp). Entering
// objects into the class catalogue belongs to the classes that derive from
// it: CZuzDatabaseATL (ZuzDatabaseATL.h) is the database of a project file.
//
// A database belongs to the engine's thread, as do the objects in it.
#pragma once

#include "ZuzChore.h"
#include "ZuzIndexRecords.h"
#include "ZuzMemory.h"
#include "ZuzRefCount.h"
#include "ZuzRelated.h"
#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZuzClassTableIterator;
class CZuzCollection;
class CZuzContainerStream;
class CZuzException;
class CZuzFileLocation;
class CZuzFormat;
class CZuzIDSwizzlerBase;
class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzLaundry;
class CZuzMetaClassBase;
class CZuzOrder;
class CZuzObjectGuard;
class CZuzMetaClassTable;
class CZuzPersistBase;
class CZuzSelect;
class CZuzStream;
class CZuzTagList;
class CZuzTransaction;

// The class ID the reference-count face of a database answers: 'data'.
inline constexpr uint32_t kZuzDatabaseClassID = 0x64617461;
// Root kinds (GetRootKind).
inline constexpr int32_t kZuzRootCatalogue = 3;
inline constexpr int32_t kZuzRootFreeSpace = 5;
inline constexpr int32_t kZuzRootClassTable = 7;

class CZuzDatabaseBase;

// The database's own notification function: (code, database, data, word).
using ZuzDatabaseCallback = int32_t (*)(int32_t code, CZuzDatabaseBase* database, intptr_t data,
                                        intptr_t word);

class CZuzDatabaseBase : public CZuzParent,
                         public CZuzLaborer,
                         public CZuzRecyclable,
                         public CZuzRelatedDatabase,
                         public IZuzChoreDatabase {
 public:
  // Resets to the initial state and joins the ring of databases.
  CZuzDatabaseBase();
  // Closes the file stream when it is open, unbinds the file location and
  // leaves the ring.
  ~CZuzDatabaseBase() override;

  // ---- the reference-count face ---------------------------------------------------
  uint32_t GetClassID() const override { return kZuzDatabaseClassID; }

  // ---- the main face ---------------------------------------------------------
  CZuzDatabaseBase* GetDatabase() override { return this; }
  bool IsStored() override { return true; }
  // The header-dirty flag follows the low byte of the state.
  void SetDirty(int32_t state, CZuzDatabaseBase*) override { m_headerDirty = (state & 0xFF) != 0; }
  // 3 for the class catalogue's root, 5 for the free space's.
  int32_t GetRootRefOf(CZuzParent* child) override;
  // 3 for the class catalogue's root node, 5 for the free space's, 7 for
  // the class table, 0 for anything else.
  int32_t GetRootKind(const void* node);

  // ---- the ring of databases -----------------------------------------------------
  // Every database is in one process-wide ring from construction to
  // destruction; the most recently constructed is its head. The look-ups
  // answer uncounted pointers (databases may live on the stack).
  static CZuzDatabaseBase* GetFirstDatabase();
  // The database after this one; null after the last.
  CZuzDatabaseBase* GetNextDatabase() const;
  static CZuzDatabaseBase* FindDatabaseByID(uint32_t id);
  // The n-th database from the head, counting from 1; null for 0 and
  // beyond the last.
  static CZuzDatabaseBase* GetDatabaseByNumber(int32_t n);
  // The first database whose file location matches the location.
  static CZuzDatabaseBase* FindDatabaseByLocation(CZuzFileLocation& location);
  // The first database whose file name equals the name; with restricted
  // only databases that answer IsShareable are considered (none here).
  static CZuzDatabaseBase* FindDatabaseByName(const char* name, bool restricted);
  static CZuzDatabaseBase* FindDatabaseByWideName(const char16_t* name, bool restricted);
  // Called when the environment ends: every database that lives by
  // reference counting forgets its location and its chores, gives up
  // the references others hold while its close-action flags are 0 or 2,
  // and is released. The ring is walked once, forward, so a database
  // that stays alive (other close-action flags) ends the walk instead of
  // being met again.
  static void CloseAllDatabases();
  // Whether the database may be shared with another program (never here).
  virtual bool IsShareable() { return false; }

  // ---- state ----------------------------------------------------------------------
  // The initial state again (file stream, database ID, chores, ring link,
  // document and spare format are kept).
  void Reset();
  uint32_t GetDatabaseID() const { return GetID(); }
  void SetDatabaseID(uint32_t id) { CZuzRefCntID::SetID(id); }
  uint32_t GetBaseMark() const { return m_baseMark; }
  void SetBaseMark(uint32_t mark) { m_baseMark = mark; }
  int32_t GetNewFileMark() const { return m_newFileMark; }
  // Also marks the header changed.
  void SetNewFileMark(int32_t mark);
  uint32_t GetVersion() const { return m_version; }
  // Also marks the header changed.
  void SetVersion(uint32_t version);
  int32_t GetCloseAction() const { return m_closeAction; }
  virtual void SetCloseAction(int32_t flags) { m_closeAction = flags; }
  int16_t GetSelfCommitMode() const { return m_selfCommitMode; }
  void SetSelfCommitMode(int16_t mode) { m_selfCommitMode = mode; }
  bool IsChoreSuppressed() const { return m_choreSuppressed; }
  bool IsCreated() const { return m_created; }
  void SetCreated(bool created) { m_created = created; }
  bool GetSweepFlag() const { return m_sweep; }
  void SetSweepFlag(bool sweep) { m_sweep = sweep; }
  bool GetConvertOnOpen() const { return m_convertOnOpen; }
  void SetConvertOnOpen(bool convert) { m_convertOnOpen = convert; }
  int32_t GetKeepObjects() const { return m_keepObjects; }
  void SetKeepObjects(int32_t keep) { m_keepObjects = keep; }
  // The owning document (set by the document glue), not counted.
  void* GetDocument() const { return m_document; }
  void SetDocument(void* document) { m_document = document; }
  void SetCallback(ZuzDatabaseCallback callback, intptr_t word) {
    m_callback = callback;
    m_callbackWord = word;
  }
  ZuzDatabaseCallback GetCallback() const { return m_callback; }
  intptr_t GetCallbackWord() const { return m_callbackWord; }

  // ---- object IDs ----------------------------------------------------------------
  // Reserves `count` IDs; answers the first.
  int32_t AllocateIDs(int32_t count);
  int32_t GetNextObjectID() const { return m_nextObjectID.load(); }
  // A change is part of the next commit (the header is written with it).
  void SetNextObjectID(int32_t id) {
    if (m_nextObjectID.exchange(id) != id) m_headerDirty = true;
  }

  // ---- adding and removing ---------------------------------------------------------
  // Gives an unstored object an ID (when it has none) and enters it into
  // its class's indexes; deferred while an add or remove of this database
  // is under way.
  void AddObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context);
  // Takes a stored object out again (an object of another database is
  // removed by its own database).
  void RemoveObject(CZuzPersistBase& object, bool withParts);
  void RemoveObject(CZuzRelatedObject& object) override;
  // The one index of the object's class that sorts by the tag.
  void AddToIndex(CZuzPersistBase& object, uint32_t tag);
  void RemoveFromIndex(CZuzPersistBase& object, uint32_t tag);
  // Objects live in one database file only. Adopting enters an object of
  // no database or of this one into this database as AddObject does; an
  // object of another database is refused with kZuzErrOtherDatabase
  // before anything changes (no record of the other file is made).
  void AdoptObject(CZuzPersistBase& object, bool withParts);
  // Takes a stored object of this database out of all its class's indexes
  // at once, never deferred as a chore (an unstored object is left
  // alone); an object of another database is never in these indexes and
  // is refused with kZuzErrOtherDatabase.
  void RemoveFromIndexes(CZuzPersistBase& object, bool withParts);
  virtual void AddObjectAndParts(CZuzPersistBase& object);
  virtual void RemoveObjectAndParts(CZuzPersistBase& object);

  bool IsOperating() const { return m_operating != 0; }
  int32_t GetPendingAdds() const { return m_pendingAdds.load(); }
  int32_t GetPendingRemoves() const { return m_pendingRemoves.load(); }
  void CountPendingAdd(int32_t delta) { m_pendingAdds.fetch_add(delta); }
  void CountPendingRemove(int32_t delta) { m_pendingRemoves.fetch_add(delta); }

  // ---- changes ---------------------------------------------------------------------------
  // Called by an object's SetDirty: while a commit is under way only the
  // object's change state is set; otherwise the current transaction
  // records the change. SetDirty does not call it for a change that
  // leaves an object added in the open transaction as it is
  // (ZuzChangeStaysAdded).
  virtual void RecordDirty(CZuzPersistBase& object, int32_t event);
  // The innermost transaction, made on first need.
  CZuzTransaction* GetTransaction();
  int32_t GetDirtyCount() const { return m_dirtyCount.load(); }
  void CountDirty(int32_t delta) { m_dirtyCount.fetch_add(delta); }
  bool IsCommitting() const { return m_committing; }
  bool HasTransaction() const { return !m_transaction.IsNull(); }
  void SetCommitting(bool committing) { m_committing = committing; }

  // ---- classes ------------------------------------------------------------------------------
  CZuzMetaClassTable& GetClassTable();
  // The database's metaclass for the class (the process-wide one when the
  // database's own table has none), or null.
  CZuzMetaClassBase* FindMetaClass(uint32_t classID);
  CZuzMetaClassBase* GetMetaClass(uint32_t classID) { return FindMetaClass(classID); }
  // Whether the database's own table holds the class.
  bool HasMetaClass(uint32_t classID);
  void RemoveMetaClass(CZuzMetaClassBase* meta);
  // Forgets the database's own table (made again from the process-wide
  // one on next need), as when the database is closed.
  void DiscardClassTable();
  // Defines an index for the class (and, deeply, its subclasses) in this
  // database only, then brings the catalogue in line; the definition the
  // class holds, or null when the class is unknown.
  CZuzOrder* AddIndexDefinition(uint32_t classID, CZuzOrder* definition, bool deeply);
  // Drops the class's definition that serves the given one, then brings
  // the catalogue in line; false when there was none.
  bool RemoveIndexDefinition(uint32_t classID, const CZuzOrder& definition, bool deeply);
  // The index update: the slots of the class's record (and of every
  // subclass's) follow the index definitions; true when anything changed.
  // Announces 0x200 before and 0x201 after.
  bool UpdateIndexes(uint32_t classID, bool deep);
  // The index update with the self-commit mode 1 meanwhile.
  bool Reindex(uint32_t classID, bool deeply);
  // Registers the index slots stored in the catalogue with the database's
  // metaclasses (every class reachable from the root persistent class),
  // as when the database is opened.
  void RegisterStoredIndexes();
  // Removes the class, its objects and its subclasses from the database;
  // false when it does not know the class.
  bool RemoveClass(uint32_t classID);
  // A record left the catalogue: the class count falls.
  void CountClassRemoved();
  // Tells the program about a database event (0x200 index update begins,
  // 0x201 ends); nothing here.
  virtual void Announce(int32_t message);
  // Whether an index of the class sorts by the tag.
  bool HasIndexOnTag(uint32_t classID, uint32_t tag);
  // The position (0, 1, ...) among the class's index definitions of the
  // first that sorts by the tag; -1 when none, for class 0 and for the
  // whole-object tag.
  int32_t FindIndexPosition(uint32_t classID, uint32_t tag);
  // The type of the tag: its top byte when bit 23 is set, else the type
  // of the class's member.
  static uint8_t GetTagType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag);
  // The type of an attribute of a class the database defines, from the
  // class's prototype object; 0 when there is none (ZuzDynaObject.cpp).
  virtual uint8_t GetAttributeType(uint32_t classID, uint32_t tag);
  // A new dynamic class (parent 0x88000016 for 0): the first free class
  // ID (12 when none is left), its metaclass with the parent's members
  // and factory, and its prototype added to the database with copies of
  // the inherited attributes of the parent's prototype; the prototype in
  // the holder (ZuzDynaObject.cpp).
  void DefinePrototypeClass(TZuzSwizzler<CZuzPersistBase>& holder, const char* name, uint32_t parentID);

  // ---- the class catalogue --------------------------------------------------------------
  // The root references of the free space (index class 0x81000095) and of
  // the class catalogue (0x81000093); a new database starts both at mark
  // 0.
  CZuzNodeRef& GetFreeListRoot() { return m_freeListRoot; }
  CZuzNodeRef& GetCatalogueRoot() { return m_catalogueRoot; }
  // The catalogue's root: in memory, read from its mark, or with `create`
  // a new empty catalogue node; null otherwise. The guard is attached to
  // it.
  void LoadCatalogueRoot(TZuzSwizzler<CZuzCollection>& out, bool create, CZuzObjectGuard* guard);
  // Enters the class into the catalogue; when it was entered, the class
  // count rises by one and the header is marked changed.
  bool AddClass(CZuzMetaClassBase* meta);
  // The same (the name the catalogue's callers use).
  bool AddClassEntry(CZuzMetaClassBase* meta) { return AddClass(meta); }
  // Install a new root node of the free space (slot 5) or of the class
  // catalogue (slot 3) and mark the header changed. An empty free-space
  // node is not kept (its record is cut off the file's end when it lies
  // there); an empty catalogue node is kept only with keepEmpty. Null
  // empties the reference.
  void SetFreeSpaceRoot(CZuzCollection* node);
  void SetClassIndexRoot(CZuzCollection* node, bool keepEmpty);
  // The order record of the class's metaclass with these tags and index
  // class (any index class for 0), or with the index class alone; null
  // when there is none or the class is unknown.
  CZuzOrder* FindOrder(uint32_t classID, const CZuzTagList& tags, uint32_t indexClass);
  CZuzOrder* FindOrder(uint32_t classID, uint32_t indexClass);
  int32_t GetClassCount() const { return m_classCount; }
  void SetClassCount(int32_t count) { m_classCount = count; }
  bool IsHeaderDirty() const { return m_headerDirty; }
  void SetHeaderDirty(bool dirty) { m_headerDirty = dirty; }
  // The objects of the class (every class for 0), with its subclasses
  // when deep; 0 when the catalogue has no record.
  int32_t CountObjects(uint32_t classID, bool deep);

  // ---- locations ---------------------------------------------------------------------------
  // Locations name database files. This system never sets one, yet a
  // project may hold location references read from a file. Every
  // reference resolves through ResolveLocation, which answers this
  // database when the reference names the database's own location and
  // none otherwise: no other database file is ever opened or created from
  // a path read from a project. The same rule holds where the engine
  // would bind a location itself:
  //  - the class catalogue places every new object in the database it is
  //    added to, whatever a class record's Add Location or the add's
  //    location argument says, and notes no location for the database
  //    itself (unset and its own location resolve alike);
  //  - a set refuses, before it changes anything, an object that belongs
  //    to a database other than its owner's (kZuzErrOtherDatabase); when
  //    its owner leaves a database it records no location; a target
  //    location read from a file is kept as stored and resolves to none,
  //    so its elements are looked up nowhere;
  //  - a query's SetTargetDatabase and SetTargetLocation accept null and
  //    the query's own database (both clear the target) and refuse any
  //    other before they change anything (kZuzErrOtherDatabase); a target
  //    read from a file resolves to none, so the query selects nothing.
  CZuzDatabaseBase* ResolveLocation(const CZuzIDSwizzlerBase& location);
  // The database's own location object into the reference (emptied when
  // it has none, as here).
  virtual void GetLocation(CZuzIDSwizzlerBase& out);
  // The file location of the file stream (made on first need, bound to
  // this database, its path the stream's); null without a stream or a
  // stream without a path.
  CZuzFileLocation* GetFileLocation();
  // Where objects of the class live: this database or none. Class 0 asks
  // for the default location, which is never set in this system.
  CZuzDatabaseBase* GetDatabaseForClass(uint32_t classID);
  // Only this database (or none) is accepted as a default location, and
  // it clears the default; any other database is refused with 'xdbs'
  // before anything changes.
  void SetDefaultLocation(CZuzDatabaseBase* database, uint32_t classID, int32_t option);
  // Where new objects of the class go: with class 0 the default location
  // (never set in this system), else the class's Add Location, falling
  // back to the default; each resolved as above, so the answer is this
  // database or none.
  CZuzDatabaseBase* GetTargetDatabase(uint32_t classID);

  // ---- the file -------------------------------------------------------------------------------
  // The format records are written in: the second stream's write format,
  // else the file stream's; else the format manager's for (the stream,
  // writing, the database's version, the new-file mark), which becomes
  // the file stream's write format; without any stream the spare
  // description, else one asked for (and not kept).
  CZuzFormat* GetWriteFormat() override;
  // The format of the file as it was opened: the file stream's read
  // format, else the spare description (fetched once and kept).
  virtual CZuzFormat* GetReadFormat();
  virtual CZuzStream* GetFileStream();
  // The owned streams (null when there are none).
  CZuzContainerStream* GetContainerStream() const { return m_stream.get(); }
  CZuzContainerStream* GetSecondStream() const { return m_secondStream.get(); }
  // Replaces the file stream (owned); an old one is destroyed and the
  // length becomes 0; a new one takes the length as its logical length
  // and the database's file creator and type words.
  void SetStream(CZuzContainerStream* stream);
  void SetSecondStream(CZuzContainerStream* stream);
  bool IsOpen();
  bool IsStreamOpen();
  bool IsReadOnly();
  // The logical length of the file: the file stream's, else the
  // database's own field (256 while there is no stream).
  uint32_t GetLength();
  virtual void SetLength(uint32_t length);

  // ---- the header (ZuzFileHeader.cpp) ---------------------------------------------------------
  // Reads the header at mark 0 of the file stream (see the source for
  // the steps); a file shorter than the header area is new (when
  // allowCreate) or refused with '~cps'; no format for the file's family
  // and version raises -84.
  void ReadHeader(bool allowCreate);
  // Writes the header with the stream's write format at the mark, and
  // returns to the previous position.
  void WriteHeader(CZuzStream& stream, uint32_t mark);
  // Whether the header read was of an extended (0x500 and later) file.
  bool IsExtended() const { return m_extended; }

  // ---- free space (ZuzFreeSpace.cpp) -------------------------------------------------------------
  // The mark of a new extent of `size` bytes rounded up to 8 (0 for a
  // size below 1).
  uint32_t AllocateSpace(uint32_t size);
  // Gives the extent back (deferred as a chore while the free list is
  // busy).
  void GiveBackSpace(uint32_t mark, uint32_t size);
  // Takes a free extent of at least (exact: exactly) `size` bytes lying
  // before limitMark (anywhere for 0) out of the free list; 0 when none.
  uint32_t FindFreeSpace(uint32_t size, uint32_t limitMark, bool exact);
  // Raises (on) or lowers the reuse suspension count by one.
  void SuspendSpaceReuse(bool on);
  int32_t GetReuseSuspension() const { return m_reuseSuspension.load(); }
  bool IsFreeListBusy() const { return m_freeListBusy; }
  void SetFreeListBusy(bool busy) { m_freeListBusy = busy; }
  int32_t GetPendingFreeSpace() const { return m_pendingFreeSpace.load(); }
  void CountPendingFreeSpace(int32_t delta) { m_pendingFreeSpace.fetch_add(delta); }
  // A place of `size` bytes (rounded up to 8) for a record: AllocateSpace
  // unless a derived class keeps its space otherwise.
  virtual uint32_t ReserveSpace(uint32_t size);
  virtual void FreeSpace(uint32_t mark, uint32_t size);
  // A place for the record of a new object of the class. Once a
  // transaction has added many objects of one class, their places come
  // from runs reserved for that class alone (through ReserveSpace), so
  // that a walk of the class reads few blocks that hold other classes'
  // records; the first objects of each class are placed as ReserveSpace
  // places them.
  uint32_t ReserveObjectSpace(uint32_t classID, uint32_t size);
  // Gives the unused rest of every class's run back (a commit does,
  // before it writes anything).
  void EndClassRuns();
  // Whether places were handed out that no commit has settled: runs kept
  // for one class's records, or records spilled before the commit.
  bool HasUnsettledPlaces() const { return m_spilled || !m_classRuns.empty(); }
  // A free place of `size` bytes before `mark`, taken out of the free
  // space; 0 when there is none.
  virtual uint32_t FindSpaceBefore(uint32_t size, uint32_t mark);

  // ---- opening, creating and closing (ZuzDatabaseFile.cpp) ------------------------------------------
  // Kind 1 puts a new CZuzDatabaseATL into the holder, kind 0 leaves it,
  // any other kind empties it; the creator and type words are not kept.
  static void CreateDatabaseObject(TZuzSwizzler<CZuzDatabaseBase>& holder, int32_t kind, uint32_t creator,
                                   uint32_t type);
  // The kind of database this is (1 for every database of the system).
  virtual int32_t GetDatabaseKind() { return 1; }
  // Binds the database to a file name: the file stream (made on first
  // need) while it is closed; a second stream, the target of a save under
  // a new name, while it is open. Binding the path already bound does
  // nothing. Paths are kept whole.
  void SetFileName(const char16_t* path);
  // The same for the path a file location names.
  void SetFileLocation(CZuzFileLocation* location);
  // The path the database is bound to (the file it will be once a new
  // file replaces an existing one), empty without a stream.
  std::u16string GetPathName();
  virtual bool FileExists();
  virtual void DeleteFile();
  // Prepares a new file for the bound path. An existing file of that name
  // keeps its bytes until the new file is complete: the new file is
  // written under a free name beside it and renamed over it by the first
  // commit (a save under a new name always goes this way). Answers 0.
  virtual int32_t Create();
  // Opens the file (see ZuzDatabaseFile.cpp for the steps); 0 or the
  // error of opening the stream or reading the header; -84 for a file
  // older than 0x600 opened read-only. Every successful open counts one
  // user of the file stream.
  virtual int32_t Open(uint32_t access, bool allowCreate);
  virtual int32_t OpenOrCreate(const char16_t* path, uint32_t access, bool allowCreate);
  // Lowers the user count; the last user closes the file (committing first
  // when the close action asks for it) and resets the database. 0.
  virtual int32_t Close(int32_t keepObjects);
  // Drops the working state (chores, loaded roots, class table,
  // transactions) when the file stream has exactly one user or there is
  // none.
  void CloseBody();
  // Users of the file stream and of the second stream.
  int32_t GetUseCount() const { return m_useCount; }
  int32_t GetSecondUseCount() const { return m_secondUseCount; }

  // ---- damage (ZuzDatabaseFile.cpp) ----------------------------------------------------------------
  // Opening runs the quick integrity check (ZuzIntegrity.h). A file it
  // finds damaged stays open for reading only: its stream is made
  // read-only and no commit runs while the database is open, not even a
  // save under a new name (CopyTo into a new database rescues what can be
  // read). The damage text names the file and each problem; empty for a
  // whole file.
  bool IsDamaged() const { return !m_damage.empty(); }
  const std::string& GetDamage() const { return m_damage; }
  // Runs the full (or the quick) integrity check over the open file and
  // answers the problems, one line each; a problem marks the file damaged
  // as above.
  std::vector<std::string> CheckIntegrity(bool full);
  // Marks the file damaged by the problems (none: nothing), as the checks
  // and the readers of index nodes do.
  void NoteDamage(const std::vector<std::string>& problems);
  // Marks the file damaged by an error raised while the record at the mark
  // was read from it (what names the record's kind); running out of memory
  // is no damage.
  void NoteReadFailure(const char* what, uint32_t mark, const CZuzException& error);
  // Brings an open writable file to its write format (rewriting the free
  // list and the catalogue when the formats differ, then committing).
  virtual void ConvertFormat();
  // Registers the class of every stored prototype object (class
  // 0x88000017) with the database's class table.
  virtual void LoadPrototypeClasses();
  // The metaclass of the class the prototype describes, made for this
  // database (and entered into its class table with addToTable). The
  // prototypeClassHook, when set, does the work instead.
  virtual void RegisterPrototypeClass(CZuzPersistBase& prototype, bool addToTable);
  using ZuzPrototypeClassProc = void (*)(CZuzDatabaseBase& database, CZuzPersistBase& prototype,
                                         bool addToTable);
  static ZuzPrototypeClassProc prototypeClassHook;
  // The walk over the catalogue at the end of an open (0x400 before,
  // 0x401 after).
  void ScanClassCatalogue();
  // Copies `count` objects (-1 all) into the destination, continuing the
  // iterator when one is given; a complete copy commits the destination
  // and empties the iterator.
  void CopyTo(CZuzDatabaseBase& destination, TZuzSwizzler<CZuzIteratorBase>& iterator, int32_t count);
  // Whether the file's base mark and version are the given ones (any
  // known version for 0); opens and closes the file when it is closed.
  bool IsKnownFile(uint32_t baseMark, uint32_t version);
  // A fresh class table, the prototype classes again, every class
  // re-indexed.
  void ResetClassTable();
  // Tells the database's callback, else the environment's, of an event.
  virtual void Notify(int32_t code, intptr_t data);
  // Lets every class record sweep (drop temporary classes and flagged
  // objects).
  virtual void SweepClasses(int32_t flag);
  // The first object of the class (with subclasses when deeply) the key
  // matches (the first of all without a key), or none.
  void Find(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID, bool deeply, CZuzKeyBase* key,
            int32_t option);

  // ---- committing (ZuzDatabaseCommit.cpp) ------------------------------------------------------------
  // Writes the changes to the file: false when it cannot run (a commit
  // under way, not open, read-only, the transaction busy). The file
  // changes under a rollback journal (ZuzJournal.h): a commit that fails
  // or is cut short leaves the file as it was before it. A save under a new
  // name writes a complete new file and renames it over the target.
  virtual bool Commit(bool compact, bool final, CZuzTransaction* transaction);
  // Drops everything not committed: the laundry's objects read themselves
  // again, chores go, the length and the header are the file's.
  virtual void Revert(bool final, CZuzTransaction* transaction);
  // The header changed, objects wait in the laundry or free-space chores
  // are pending.
  bool HasPendingWork();
  uint32_t GetPhysicalLength();
  virtual void Flush(bool toDisk);
  // The first object the select record finds, into the holder (cleared
  // when none): the class catalogue's one-shot search (class 0 stands for
  // the root persistent class).
  virtual void FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t option);
  void Select(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t mode) {
    FindObject(holder, select, mode);
  }
  // An iterator over the objects the select record names (every stored
  // object without one), placed on the first when `resetNow`.
  void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect* select, bool forward,
                   int32_t context, bool resetNow);
  // An iterator over the objects the select record names, in the order of
  // its member tags. When the class has no index sorted by those tags, the
  // matching objects are first gathered into a temporary set (CZuzSet,
  // keyed by the tags, not owning its elements) that the iterator walks;
  // with `addSet` that set is added to the database (it then stays stored
  // until removed), otherwise it lives only as long as the iterator.
  // Without tags, or with an index that serves them: NewIterator.
  void Select(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect& select, bool forward, int32_t context,
              bool addSet);
  void NewSelectIterator(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t classID, bool deeply, CZuzKeyBase* key,
                         const CZuzTagList& tags, bool forward, int32_t context, bool addSet);
  // Walks the objects of the class (every stored object for 0; with its
  // subclasses when `deeply`), calling `callback` (object, context) for
  // each; the first answer other than 0 ends the walk and is answered, 0
  // when the walk ran through.
  using ZuzObjectProc = int32_t (*)(CZuzPersistBase* object, intptr_t context);
  int32_t ForEachObject(uint32_t classID, bool deeply, ZuzObjectProc callback, intptr_t context);
  // The same over the objects the select record names, in the order of
  // the index its key and tags choose; `option` < 0 walks backwards.
  int32_t ForEachInIndex(const CZuzSelect& select, ZuzObjectProc callback, intptr_t context, int32_t option);
  // Asks the visitor about the class-catalogue root node, then the
  // free-space root node: (context, node, a, b, c); the first answer other
  // than 0 is answered, 0 when neither answers. With b 0 only a root node
  // already in memory is visited; otherwise one that is not is read from
  // its mark first.
  using ZuzVisitRelatedProc = int32_t (*)(intptr_t context, CZuzPersistBase* node, int32_t a, int32_t b,
                                          int32_t c);
  int32_t VisitRelated(ZuzVisitRelatedProc visitor, intptr_t context, int32_t a, int32_t b, int32_t c);

  // ---- the memory budget ------------------------------------------------------------------------
  // Under a budget, purges down to seven eighths of it rather than just
  // below it. From purge level 1, with dirty objects: spills (Spill), and
  // then purges down to three quarters of the budget, so that a large
  // transaction spills in batches. With self-commit mode 1
  // or 2, purge level 2 or more and dirty objects still left: commits
  // (queued free-space chores suppressed meanwhile) and counts what that
  // freed. Then lets the loaded free-space and catalogue trees purge.
  // True when the bytes in use reached the purge goal.
  bool Purge(int32_t* need) override;
  // Writes the transaction's added and changed objects whose records lie
  // beyond the file's length at the last commit (or open) to their places
  // and makes them clean (CZuzTransaction::Spill), so that the purge can
  // drop them; they are read back on demand. The file grows to the
  // database's length first and the written bytes reach the file before
  // it answers, so a commit that fails and rolls back keeps them. No
  // committed structure refers to that space: a crash before the next
  // commit leaves the committed contents as they were (with the unused
  // bytes at the file's end), and a revert or a close without a commit
  // cuts the file back. Nothing while committing, while closing, under a
  // save to a new name, or on a read-only or damaged file. Answers how
  // many objects went.
  int32_t Spill();
  void Hold(CZuzSwizzlerBase& holder) override { holder.AssignObject(this); }

  // ---- class-table and catalogue operations, extension points (ZuzDatabaseOps.cpp) ------------------
  // The class record's temporary word takes the value when it is still 0
  // and the class holds nothing (its node is marked changed); nothing for
  // a class without a record (CZuzClass::SetTemporary).
  void SetClassEntryValue(uint32_t classID, int32_t value);
  // Defines an index for the class in this database (deeply: in its
  // subclasses too) and re-indexes the class: with the given definition
  // (taken); with an index object, whose class is the index class; or with
  // a tag list and an index class (0: the class of the first tag's type).
  // The definition the class holds, or null when the class is unknown.
  CZuzOrder* AddIndex(uint32_t classID, CZuzOrder* order, bool deeply);
  CZuzOrder* AddIndex(const CZuzPersistBase& indexObject, uint32_t classID, const CZuzTagList& tags,
                      bool deeply);
  CZuzOrder* AddIndex(uint32_t classID, const CZuzTagList& tags, bool deeply, uint32_t indexClassID);
  // The class's (and, deeply, each subclass's) definition of the order's
  // index class other than the default index takes the order's tags; a
  // class without one gets the order as a new definition. Then re-indexes;
  // false when nothing changed. The second form builds the order as
  // AddIndex does.
  bool SetIndexOrder(uint32_t classID, const CZuzOrder& order, bool deeply);
  bool SetIndexOrder(uint32_t classID, const CZuzTagList& tags, bool deeply, uint32_t indexClassID);
  // Drops the class's definition serving the order (or that of the tag
  // with the index class, 0: derived from the tag) and re-indexes; false
  // when there was none.
  bool RemoveIndex(uint32_t classID, const CZuzOrder& order, bool deeply);
  bool RemoveIndex(uint32_t classID, uint32_t tag, bool deeply, uint32_t indexClassID);
  // The class search over the catalogue (every class for 0), the callback
  // called for each record until one answers non-zero; that answer.
  int32_t WalkClasses(uint32_t classID, bool deeply, CZuzKeyBase* key, bool forward, int32_t extra,
                      ZuzVisitProc callback, intptr_t context);
  // The stored description of a class the database defines (null when
  // there is none).
  void FindPrototypeByID(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID);
  void FindPrototypeByName(TZuzSwizzler<CZuzPersistBase>& holder, const char* name);
  // The objects of exactly the class (0 when the class table does not
  // know it or it has no record); keeps the header-dirty flag.
  int32_t CountClassObjects(uint32_t classID);
  // The first class ID the class table leaves free for a class the
  // database defines (0xC5000000 when all are taken).
  uint32_t NextClassID();
  CZuzMetaClassBase* FindMetaClassByName(const char* name);
  void AddMetaClass(CZuzMetaClassBase* meta);
  // An iterator over the class table's metaclasses in class-ID order
  // (backwards unless forward), only the class the key's value names when
  // a key is given.
  void NewClassTableIterator(TZuzSwizzler<CZuzClassTableIterator>& out, CZuzKeyBase* key, bool forward);
  // Extension points nothing in the system overrides. Hooks 1, 2, 5 and 6
  // answer true for b = 0 and otherwise ask hook 3 (1 and 5) or hook 4 (2
  // and 6) with the flag 1 (1, 2) or 0 (5, 6); hooks 3 and 4 answer true.
  virtual bool ObjectHook1(CZuzPersistBase* object, intptr_t b, intptr_t c, intptr_t d);
  virtual bool ObjectHook2(CZuzPersistBase* object, intptr_t b, intptr_t c);
  virtual bool ObjectHook3(CZuzPersistBase*, intptr_t, intptr_t, intptr_t, int32_t) { return true; }
  virtual bool ObjectHook4(CZuzPersistBase*, intptr_t, intptr_t, int32_t) { return true; }
  virtual bool ObjectHook5(CZuzPersistBase* object, intptr_t b, intptr_t c, intptr_t d);
  virtual bool ObjectHook6(CZuzPersistBase* object, intptr_t b, intptr_t c);
  virtual bool QueryTrue() { return true; }
  virtual bool QueryFalse() { return false; }
  virtual void DoNothing1(intptr_t) {}
  virtual void DoNothing2(intptr_t) {}
  virtual int32_t AnswerZero(intptr_t, intptr_t) { return 0; }
  virtual uint32_t GetFileCreator() { return 0; }
  virtual uint32_t GetFileType() { return 0; }
  virtual void SetFileCreator(uint32_t) {}
  virtual void SetFileType(uint32_t) {}
  // Objects through a stream of another kind than the database file (a
  // sequential stream): each object as its class ID (tag 'all ') and its
  // record, the list ended by the null tag. The stream is opened for
  // writing (reading) when closed and closed again at the end. Writing
  // every stored object, or those the iterator gives from where it
  // stands; one object with the objects its set members hold, each once;
  // reading objects back and adding them (a class the database does not
  // know raises 'prot'). Each answers the number of objects.
  int32_t WriteAllObjects(CZuzStream& stream);
  int32_t WriteObjects(CZuzStream& stream, CZuzIteratorBase& iterator);
  int32_t WriteObjectWithSets(CZuzStream& stream, CZuzPersistBase& object);
  int32_t ReadObjects(CZuzStream& stream);

  // ---- callbacks set at start-up by the index code ---------------------------------------------------
  static ZuzVisitProc reindexCallback1;
  static ZuzVisitProc reindexCallback2;
  static ZuzVisitProc openScanCallback;

 protected:
  // The work of an add or remove: entering the object into every index of
  // its class (where it gets its file space and is recorded as added,
  // CZuzPersistBase::AddToDatabase) and taking it out again.
  virtual void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) = 0;
  virtual void LeaveObject(CZuzPersistBase& object, bool withParts) = 0;
  virtual void EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) = 0;
  virtual void LeaveIndex(CZuzPersistBase& object, uint32_t tag) = 0;
  // Runs after an add with parts, once the add itself is over.
  virtual void CompleteAdd(CZuzPersistBase& object);

 private:
  // ---- IZuzChoreDatabase: what the deferred adds and removes call -----------------------
  CZuzLaborer* GetChoreLaborer() override { return this; }
  void CountChoreAdd(int32_t delta) override { CountPendingAdd(delta); }
  void CountChoreRemove(int32_t delta) override { CountPendingRemove(delta); }
  void PerformChoreAdd(CZuzRefCntBase& object, uint32_t tag, int32_t mode, CZuzRefCntBase* context) override;
  void PerformChoreRemove(CZuzRefCntBase& object, uint32_t tag, int32_t mode) override;

  // Queues the chore while an add or remove of this database is under way
  // (false), else does the work with the operation flag and state set.
  template <typename MakeChore, typename Work>
  bool Carry(MakeChore makeChore, Work work);
  // After the outermost operation: runs the queued chores of the kind
  // until the pending counter is 0 or a run finishes nothing; raises the
  // first error of a dropped chore.
  void RunDeferredIfOutermost(int32_t kind);
  void RunDeferred(int32_t kind, const std::atomic<int32_t>& pending);

  CZuzNodeRef m_freeListRoot;
  CZuzNodeRef m_catalogueRoot;
  int32_t m_classCount = 0;
  bool m_headerDirty = false;
  bool m_extended = false;
  bool m_sweep = true;
  bool m_choreSuppressed = false;
  bool m_created = false;
  bool m_convertOnOpen = true;
  bool m_freeListBusy = false;
  int32_t m_keepObjects = 0;
  int32_t m_closeAction = 2;
  int16_t m_selfCommitMode = 0;
  std::atomic<int32_t> m_pendingFreeSpace{0};
  std::atomic<int32_t> m_reuseSuspension{0};
  uint32_t m_length = 256;
  uint32_t m_baseMark = 0;
  int32_t m_newFileMark = 0;
  uint32_t m_version = 0x600;
  ZuzDatabaseCallback m_callback = nullptr;
  intptr_t m_callbackWord = 0;
  void* m_document = nullptr;
  CZuzFormat* m_spareFormat = nullptr;
  std::unique_ptr<CZuzContainerStream> m_stream;
  std::unique_ptr<CZuzContainerStream> m_secondStream;
  TZuzSwizzler<CZuzFileLocation> m_fileLocation;
  CZuzDatabaseBase* m_nextInRing = nullptr;
  std::atomic<int32_t> m_nextObjectID{1};
  int32_t m_operating = 0;
  bool m_committing = false;
  // A commit is emptying the temporary classes before it writes: a commit
  // that this sets off (a purge's) answers false.
  bool m_droppingTemporaries = false;
  // Whether the transaction spilled since the last commit, and the
  // file's length before it did: no spill writes below it.
  bool m_spilled = false;
  uint32_t m_spillFloor = 0;
  // While a close drops what was not committed: nothing spills.
  bool m_closingBody = false;
  // The places reserved for new objects of one class and not yet given
  // to any, [next, end), and how many bytes of the class's records were
  // placed since the runs last ended. A revert or a close forgets them:
  // the space they held is the file's as it was committed again.
  struct SClassRun {
    uint32_t classID = 0;
    uint64_t placed = 0;
    uint32_t next = 0;
    uint32_t end = 0;
  };
  std::vector<SClassRun> m_classRuns;
  std::atomic<int32_t> m_pendingAdds{0};
  std::atomic<int32_t> m_pendingRemoves{0};
  std::atomic<int32_t> m_dirtyCount{0};
  TZuzSwizzler<CZuzTransaction> m_transaction;
  TZuzSwizzler<CZuzMetaClassTable> m_classTable;

  // Opening, committing and closing (ZuzDatabaseFile.cpp,
  // ZuzDatabaseCommit.cpp).
  int32_t Upgrade(uint32_t access);
  void CloseBodySteps();
  // Re-marks what a failed commit had written (the file was rolled back).
  // `written` holds the node chains of the laundries the commit found.
  void RedirtyAfterFailedCommit(const std::vector<TZuzSwizzler<CZuzLaundry>>& written);
  // Gives up a save under a new name: the second stream is closed and its
  // file, when it was made beside the target, removed; the database stays
  // on its own file. Raises nothing.
  void DropSecondStream();
  // The target a new file replaces when the commit completes it (empty:
  // the stream's own path is the file's).
  std::u16string m_replaceTarget;
  std::u16string m_secondReplaceTarget;
  int32_t m_useCount = 0;
  int32_t m_secondUseCount = 0;
  // A commit failed after the file was touched: the next one stores every
  // index node.
  bool m_storeAllNodes = false;
  // What the integrity check found wrong with the open file (empty: nothing).
  std::string m_damage;
};

// Sets a database's self-commit mode for a scope and restores the previous
// one.
class CZuzSelfCommitGuard {
 public:
  CZuzSelfCommitGuard(CZuzDatabaseBase* database, int16_t mode)
      : m_database(database), m_old(database ? database->GetSelfCommitMode() : 0) {
    if (m_database) m_database->SetSelfCommitMode(mode);
  }
  ~CZuzSelfCommitGuard() {
    if (m_database) m_database->SetSelfCommitMode(m_old);
  }
  CZuzSelfCommitGuard(const CZuzSelfCommitGuard&) = delete;
  CZuzSelfCommitGuard& operator=(const CZuzSelfCommitGuard&) = delete;

 private:
  CZuzDatabaseBase* m_database;
  int16_t m_old;
};
