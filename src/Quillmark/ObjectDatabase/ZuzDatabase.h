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
// The file, its free space and its indexes belong to the classes that derive
// from it: they enter objects into and take them out of the class catalogue,
// reserve and free file space, give the file stream and formats, and find
// objects by select records.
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

class CZuzCollection;
class CZuzFormat;
class CZuzIDSwizzlerBase;
class CZuzIteratorBase;
class CZuzMetaClassBase;
class CZuzOrder;
class CZuzObjectGuard;
class CZuzMetaClassTable;
class CZuzPersistBase;
class CZuzSelect;
class CZuzStream;
class CZuzTransaction;

class CZuzDatabaseBase : public CZuzParent,
                         public CZuzLaborer,
                         public CZuzRecyclable,
                         public CZuzRelatedDatabase {
public:
    CZuzDatabaseBase();
    ~CZuzDatabaseBase() override;

    // ---- the main face ---------------------------------------------------------
    CZuzDatabaseBase* GetDatabase() override { return this; }
    bool IsStored() override { return false; }
    void SetDirty(int32_t, CZuzDatabaseBase*) override {}
    // 3 for the class catalogue's root, 5 for the free space's.
    int32_t GetRootRefOf(CZuzParent* child) override;

    // ---- object IDs ----------------------------------------------------------------
    // Reserves `count` IDs; answers the first.
    int32_t AllocateIDs(int32_t count);
    int32_t GetNextObjectID() const { return m_nextObjectID.load(); }
    void SetNextObjectID(int32_t id) { m_nextObjectID.store(id); }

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
    // records the change.
    virtual void RecordDirty(CZuzPersistBase& object, int32_t event);
    // The innermost transaction, made on first need.
    CZuzTransaction* GetTransaction();
    int32_t GetDirtyCount() const { return m_dirtyCount.load(); }
    void CountDirty(int32_t delta) { m_dirtyCount.fetch_add(delta); }
    bool IsCommitting() const { return m_committing; }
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
    // The type of an attribute of a class the database defines, from the
    // class's prototype object; 0 here (the dynamic objects answer it).
    virtual uint8_t GetAttributeType(uint32_t classID, uint32_t tag);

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
    // Where new objects of the class go: with class 0 the default location
    // (never set in this system), else the class's Add Location, falling
    // back to the default; each resolved as above, so the answer is this
    // database or none.
    CZuzDatabaseBase* GetTargetDatabase(uint32_t classID);

    // ---- the file -------------------------------------------------------------------------------
    CZuzFormat* GetWriteFormat() override = 0;
    // The format of the file as it was opened.
    virtual CZuzFormat* GetReadFormat() = 0;
    virtual CZuzStream* GetFileStream() = 0;
    // A place of `size` bytes (rounded up to 8) for a record.
    virtual uint32_t ReserveSpace(uint32_t size) = 0;
    virtual void FreeSpace(uint32_t mark, uint32_t size) = 0;
    // A free place of `size` bytes before `mark`, taken out of the free
    // space; 0 when there is none.
    virtual uint32_t FindSpaceBefore(uint32_t size, uint32_t mark) = 0;
    // The first object the select record finds, into the holder (cleared
    // when none): the class catalogue's one-shot search (class 0 stands for
    // the root persistent class).
    virtual void FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t option);
    void Select(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t mode)
    {
        FindObject(holder, select, mode);
    }
    // An iterator over the objects the select record names (every stored
    // object without one), placed on the first when `resetNow`.
    void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect* select, bool forward, int32_t context,
                     bool resetNow);

    // ---- the memory budget ------------------------------------------------------------------------
    bool Purge(int32_t* need) override;
    void Hold(CZuzSwizzlerBase& holder) override { holder.AssignObject(this); }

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
    std::atomic<int32_t> m_nextObjectID{1};
    int32_t m_operating = 0;
    bool m_committing = false;
    std::atomic<int32_t> m_pendingAdds{0};
    std::atomic<int32_t> m_pendingRemoves{0};
    std::atomic<int32_t> m_dirtyCount{0};
    TZuzSwizzler<CZuzTransaction> m_transaction;
    TZuzSwizzler<CZuzMetaClassTable> m_classTable;
};
