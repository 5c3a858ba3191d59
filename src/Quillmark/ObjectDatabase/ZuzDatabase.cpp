// The database object's IDs, deferred adds and removes, change recording,
// class table and recyclable face.
#include "ZuzDatabase.h"

#include "ZuzClass.h"
#include "ZuzCollection.h"
#include "ZuzIDSwizzler.h"
#include "ZuzIndexRecords.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzTransaction.h"
#include "ZuzTypes.h"

#include <cassert>
#include <exception>

ZuzVisitProc CZuzDatabaseBase::reindexCallback1 = nullptr;
ZuzVisitProc CZuzDatabaseBase::reindexCallback2 = nullptr;
ZuzVisitProc CZuzDatabaseBase::openScanCallback = nullptr;

CZuzDatabaseBase::CZuzDatabaseBase() = default;

CZuzDatabaseBase::~CZuzDatabaseBase()
{
    // The trees' roots no longer name the database.
    for (CZuzNodeRef* ref : {&m_catalogueRoot, &m_freeListRoot}) {
        if (CZuzCollection* root = ref->GetRoot())
            if (root->GetParent() == this)
                root->SetParent(nullptr);
        ref->root.Clear();
    }
    // The chores count themselves in this object's counters.
    DestroyChores();
    m_transaction.Clear();
}

int32_t CZuzDatabaseBase::AllocateIDs(int32_t count) { return m_nextObjectID.fetch_add(count); }

// ---- adding and removing ---------------------------------------------------------------------

template <typename MakeChore, typename Work>
bool CZuzDatabaseBase::Carry(MakeChore makeChore, Work work)
{
    assert(ZuzIsEngineThread());
    // Inside an add or remove of this database the work waits as a chore.
    if (ZuzGetOperationState() == kZuzEngineBusy && m_operating) {
        AddChore(makeChore());
        return false;
    }
    {
        TZuzValueGuard<int32_t> operating(m_operating, 1);
        TZuzValueGuard<int32_t> state(ZuzOperationState(), kZuzEngineBusy);
        work();
    }
    return true;
}

void CZuzDatabaseBase::RunDeferredIfOutermost(int32_t kind)
{
    if (ZuzGetOperationState() == kZuzEngineIdle)
        RunDeferred(kind, kind == kZuzChoreAdd ? m_pendingAdds : m_pendingRemoves);
}

void CZuzDatabaseBase::AddObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context)
{
    if (object.IsStored())
        return;
    if (object.GetObjectID() == 0)
        object.SetID(uint32_t(AllocateIDs(1)));
    const bool done = Carry(
        [&] { return new CZuzAddObjectChore(this, &object, kZuzNullTag, withParts ? 1 : 0, context); },
        [&] { EnterObject(object, withParts, context); });
    if (!done)
        return;
    if (withParts)
        CompleteAdd(object);
    RunDeferredIfOutermost(kZuzChoreAdd);
}

void CZuzDatabaseBase::RemoveObject(CZuzPersistBase& object, bool withParts)
{
    const uint32_t mark = object.GetMark();
    CZuzDatabaseBase* owner = object.GetDatabase();
    if (mark == 0 || mark == 0xFFFFFFFF || !owner)
        return;
    if (owner != this) {
        owner->RemoveObject(object, withParts);
        return;
    }
    const bool done = Carry(
        [&] { return new CZuzRemoveObjectChore(this, &object, kZuzNullTag, withParts ? 1 : 0); },
        [&] { LeaveObject(object, withParts); });
    if (done)
        RunDeferredIfOutermost(kZuzChoreRemove);
}

void CZuzDatabaseBase::RemoveObject(CZuzRelatedObject& object)
{
    if (auto* persistent = dynamic_cast<CZuzPersistBase*>(&object))
        RemoveObject(*persistent, false);
}

void CZuzDatabaseBase::AddToIndex(CZuzPersistBase& object, uint32_t tag)
{
    const bool done = Carry(
        [&] { return new CZuzAddObjectChore(this, &object, tag, 0, nullptr); },
        [&] { EnterIntoIndex(object, tag); });
    if (done)
        RunDeferredIfOutermost(kZuzChoreAdd);
}

void CZuzDatabaseBase::RemoveFromIndex(CZuzPersistBase& object, uint32_t tag)
{
    const bool done = Carry(
        [&] { return new CZuzRemoveObjectChore(this, &object, tag, 0); },
        [&] { LeaveIndex(object, tag); });
    if (done)
        RunDeferredIfOutermost(kZuzChoreRemove);
}

void CZuzDatabaseBase::AddObjectAndParts(CZuzPersistBase& object)
{
    if (!object.IsStored())
        AddObject(object, false, nullptr);
    CompleteAdd(object);
}

void CZuzDatabaseBase::RemoveObjectAndParts(CZuzPersistBase& object)
{
    if (object.IsStored())
        RemoveObject(object, false);
}

void CZuzDatabaseBase::CompleteAdd(CZuzPersistBase&) {}

void CZuzDatabaseBase::RunDeferred(int32_t kind, const std::atomic<int32_t>& pending)
{
    TZuzValueGuard<int32_t> state(ZuzOperationState(), kZuzEngineRunningChores);
    std::exception_ptr first;
    while (pending.load() > 0) {
        const uint32_t finishedBefore = GetFinishedCount();
        try {
            DoChores(kind);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
        // A run that finished nothing leaves only chores that will not finish
        // now; they wait for a later run.
        if (GetFinishedCount() == finishedBefore)
            break;
    }
    if (first)
        std::rethrow_exception(first);
}

// ---- changes ------------------------------------------------------------------------------------

void CZuzDatabaseBase::RecordDirty(CZuzPersistBase& object, int32_t event)
{
    if (m_committing) {
        object.SetChangeState(event);
        return;
    }
    GetTransaction()->RecordChange(object, event);
}

CZuzTransaction* CZuzDatabaseBase::GetTransaction()
{
    if (m_transaction.IsNull())
        m_transaction = new CZuzTransaction(this, nullptr, 0);
    return m_transaction.Get();
}

// ---- classes ------------------------------------------------------------------------------------

CZuzMetaClassTable& CZuzDatabaseBase::GetClassTable()
{
    if (m_classTable.IsNull()) {
        CZuzMetaClassTable* global = CZuzMetaClassBase::GetTable();
        m_classTable = global ? new CZuzMetaClassTable(*global, this) : new CZuzMetaClassTable();
    }
    return *m_classTable;
}

CZuzMetaClassBase* CZuzDatabaseBase::FindMetaClass(uint32_t classID)
{
    if (!m_classTable.IsNull())
        if (CZuzMetaClassBase* meta = m_classTable->FindByID(classID))
            return meta;
    return CZuzMetaClassBase::FindByID(classID);
}

bool CZuzDatabaseBase::HasMetaClass(uint32_t classID) { return GetClassTable().Contains(classID); }

void CZuzDatabaseBase::RemoveMetaClass(CZuzMetaClassBase* meta)
{
    if (meta)
        GetClassTable().Remove(meta);
}

void CZuzDatabaseBase::DiscardClassTable() { m_classTable.Clear(); }

CZuzOrder* CZuzDatabaseBase::AddIndexDefinition(uint32_t classID, CZuzOrder* definition, bool deeply)
{
    CZuzOrder* held = GetClassTable().AddIndexDefinition(classID, definition, deeply);
    if (held)
        UpdateIndexes(classID, deeply);
    return held;
}

bool CZuzDatabaseBase::RemoveIndexDefinition(uint32_t classID, const CZuzOrder& definition, bool deeply)
{
    if (!GetClassTable().RemoveIndexDefinition(classID, definition, deeply))
        return false;
    UpdateIndexes(classID, deeply);
    return true;
}

bool CZuzDatabaseBase::UpdateIndexes(uint32_t classID, bool deep)
{
    Announce(0x200);
    CZuzCursor scan(this, classID, deep, nullptr, 0);
    uint32_t visited = 0;
    scan.visit.callback = CZuzClass::SyncIndexOwnersStep;
    scan.visit.context = reinterpret_cast<intptr_t>(&visited);
    CZuzClass::ScanClasses(scan);
    const bool changed = CZuzClass::UpdateClassIndexes(this, classID, true);
    Announce(0x201);
    return changed;
}

void CZuzDatabaseBase::RegisterStoredIndexes()
{
    CZuzCursor scan(this, kZuzPersistClassID, true, nullptr, 0);
    uint32_t visited = 0;
    scan.visit.callback = CZuzClass::RegisterIndexesStep;
    scan.visit.context = reinterpret_cast<intptr_t>(&visited);
    CZuzClass::ScanClasses(scan);
}

bool CZuzDatabaseBase::RemoveClass(uint32_t classID) { return CZuzClass::RemoveClassDeep(this, classID); }

void CZuzDatabaseBase::CountClassRemoved()
{
    if (m_classCount > 0)
        --m_classCount;
    m_headerDirty = true;
}

void CZuzDatabaseBase::Announce(int32_t) {}

void CZuzDatabaseBase::FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t option)
{
    holder.Clear();
    CZuzSelect request(select);
    if (request.GetClassID() == 0)
        request.SetClassID(kZuzPersistClassID);
    CZuzCursor scan(this, request, option);
    CZuzClass::FindFirstMatch(holder, scan);
}

void CZuzDatabaseBase::NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect* select, bool forward,
                                   int32_t context, bool resetNow)
{
    out = new CZuzIndexIterator(this, select, forward, context, false);
    if (resetNow)
        out->Reset();
}

bool CZuzDatabaseBase::HasIndexOnTag(uint32_t classID, uint32_t tag)
{
    if (classID == 0 || tag == kZuzNullTag)
        return false;
    const CZuzMetaClassBase* meta = FindMetaClass(classID);
    if (!meta)
        return false;
    for (const CZuzOrder* order = meta->GetFirstIndex(); order; order = order->GetNext())
        if (order->GetTags().IndexOf(tag) >= 0)
            return true;
    return false;
}

uint8_t CZuzDatabaseBase::GetAttributeType(uint32_t, uint32_t) { return 0; }

// ---- the class catalogue -----------------------------------------------------------------------------

int32_t CZuzDatabaseBase::GetRootRefOf(CZuzParent* child)
{
    if (child && child == m_catalogueRoot.GetRoot())
        return 3;
    if (child && child == m_freeListRoot.GetRoot())
        return 5;
    return -1;
}

void CZuzDatabaseBase::LoadCatalogueRoot(TZuzSwizzler<CZuzCollection>& out, bool create, CZuzObjectGuard* guard)
{
    m_catalogueRoot.Load(out, kZuzCatalogueClassID, this, create, 3, guard);
}

bool CZuzDatabaseBase::AddClass(CZuzMetaClassBase* meta)
{
    if (!CZuzClass::AddClass(this, meta))
        return false;
    ++m_classCount;
    m_headerDirty = true;
    return true;
}

int32_t CZuzDatabaseBase::CountObjects(uint32_t classID, bool deep)
{
    const int32_t count = CZuzClass::GetObjectCount(this, classID == 0 ? kZuzPersistClassID : classID, deep);
    return count < 0 ? 0 : count;
}

// ---- locations ---------------------------------------------------------------------------------------

CZuzDatabaseBase* CZuzDatabaseBase::ResolveLocation(const CZuzIDSwizzlerBase& location)
{
    if (!location.IsSet())
        return nullptr;
    CZuzIDSwizzlerBase own;
    GetLocation(own);
    if (!own.IsSet())
        return nullptr;
    const bool sameObject = own.GetLoadedObject() && own.GetLoadedObject() == location.GetLoadedObject();
    const bool sameID = own.GetCurrentID() != 0 && own.GetCurrentID() == location.GetCurrentID();
    return sameObject || sameID ? this : nullptr;
}

void CZuzDatabaseBase::GetLocation(CZuzIDSwizzlerBase& out) { out.Empty(); }

CZuzDatabaseBase* CZuzDatabaseBase::GetTargetDatabase(uint32_t classID)
{
    // The default location is never set in this system.
    if (classID == 0)
        return nullptr;
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    CZuzClass::FindEntry(node, this, classID, record, nullptr);
    return node ? node->GetAddDatabase(record) : nullptr;
}

// ---- the memory budget -----------------------------------------------------------------------------

bool CZuzDatabaseBase::Purge(int32_t*) { return false; }
