// The database object's IDs, deferred adds and removes, change recording,
// class table and recyclable face.
#include "ZuzDatabase.h"

#include "ZuzClass.h"
#include "ZuzCollection.h"
#include "ZuzContainerStream.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFreeSpace.h"
#include "ZuzLocation.h"
#include "ZuzIDSwizzler.h"
#include "ZuzIndexRecords.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzTransaction.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <vector>

// These three procedures are static, so each holds one setting for all databases of the process.
// They are null until something sets them.
ZuzVisitProc CZuzDatabaseBase::reindexCallback1 = nullptr;
ZuzVisitProc CZuzDatabaseBase::reindexCallback2 = nullptr;
ZuzVisitProc CZuzDatabaseBase::openScanCallback = nullptr;

namespace {

// The most recently constructed database: the head of the ring.
CZuzDatabaseBase* gRingHead = nullptr;

}  // namespace

// Joins the new database to a circular list. After A, B and C are constructed the links run C to A
// to B and back to C, so a walk from the head meets the newest first and then the others from the
// oldest on.
CZuzDatabaseBase::CZuzDatabaseBase() {
  Reset();
  if (gRingHead) {
    m_nextInRing = gRingHead->m_nextInRing;
    gRingHead->m_nextInRing = this;
  } else {
    m_nextInRing = this;
  }
  gRingHead = this;
}

CZuzDatabaseBase::~CZuzDatabaseBase() {
  // The stream is closed first, while the rest of the object is still whole. An exception must not
  // leave a destructor, hence the catch around Close.
  if (m_stream && m_stream->IsOpen()) {
    try {
      m_stream->Close();
    } catch (...) {
      // A destructor cannot report it; the stream is closed regardless.
    }
  }
  // The location may be held elsewhere, so it is told to forget this database before the reference
  // is dropped.
  if (m_fileLocation) m_fileLocation->Unbind();
  m_fileLocation.Clear();
  // Leave the ring.
  if (m_nextInRing == this) {
    gRingHead = nullptr;
  } else {
    // The list is linked one way, so the predecessor is found by going all the way round.
    CZuzDatabaseBase* before = m_nextInRing;
    while (before->m_nextInRing != this) before = before->m_nextInRing;
    before->m_nextInRing = m_nextInRing;
    // When the head leaves, its successor takes over, which is the oldest remaining database
    // rather than the second newest.
    if (gRingHead == this) gRingHead = m_nextInRing;
  }
  m_nextInRing = nullptr;
  // The trees' roots no longer name the database.
  for (CZuzNodeRef* ref : {&m_catalogueRoot, &m_freeListRoot}) {
    // The parent is cut only if it is this database; a root that has since been given another
    // parent keeps it.
    if (CZuzCollection* root = ref->GetRoot())
      if (root->GetParent() == this) root->SetParent(nullptr);
    ref->root.Clear();
  }
  // The chores count themselves in this object's counters.
  DestroyChores();
  // Released explicitly, ahead of both streams, so that the transaction's teardown runs while they
  // still exist.
  m_transaction.Clear();
  m_secondStream.reset();
  m_stream.reset();
}

// Brings the state back to that of a new, empty database. The constructor relies on it for its
// starting values. The main stream, the file location and the ring links are not touched.
void CZuzDatabaseBase::Reset() {
  for (CZuzNodeRef* ref : {&m_catalogueRoot, &m_freeListRoot}) {
    if (CZuzCollection* root = ref->GetRoot())
      if (root->GetParent() == this) root->SetParent(nullptr);
    ref->root.Clear();
    ref->mark = 0;
  }
  m_operating = 0;
  m_keepObjects = 0;
  m_sweep = true;
  m_headerDirty = false;
  m_extended = false;
  m_committing = false;
  m_spilled = false;
  m_spillFloor = 0;
  m_classRuns.clear();
  m_choreSuppressed = false;
  m_created = false;
  m_pendingAdds = 0;
  m_pendingRemoves = 0;
  SetCloseAction(2);
  m_selfCommitMode = 0;
  m_reuseSuspension = 0;
  m_freeListBusy = false;
  // The length a new database starts with. SetStream hands it to the first stream attached.
  m_length = 256;
  m_dirtyCount = 0;
  m_callback = nullptr;
  m_callbackWord = 0;
  m_classCount = 0;
  // IDs start at 1 because AddObject takes 0 to mean that an object has no ID yet.
  m_nextObjectID = 1;
  m_version = 0x600;
  m_secondStream.reset();
  m_secondReplaceTarget.clear();
  m_secondUseCount = 0;
  m_damage.clear();
  m_storeAllNodes = false;
  m_convertOnOpen = true;
  m_transaction.Clear();
  // Asked of the environment on every reset; the base mark below starts out equal to it.
  m_newFileMark = CZuzEnvironment::Get().GetNewFileMark(this);
  m_baseMark = uint32_t(m_newFileMark);
  // A fresh class table is made from the process-wide one on first need.
  m_classTable.Clear();
}

// Also flags the header as changed, which the direct assignment in Reset does not do.
void CZuzDatabaseBase::SetNewFileMark(int32_t mark) {
  m_newFileMark = mark;
  m_headerDirty = true;
}

void CZuzDatabaseBase::SetVersion(uint32_t version) {
  m_version = version;
  m_headerDirty = true;
}

// ---- the ring of databases -------------------------------------------------------------------

CZuzDatabaseBase* CZuzDatabaseBase::GetFirstDatabase() { return gRingHead; }

// The ring has no null link, so reaching the head again is what ends a walk.
CZuzDatabaseBase* CZuzDatabaseBase::GetNextDatabase() const {
  return m_nextInRing == gRingHead ? nullptr : m_nextInRing;
}

CZuzDatabaseBase* CZuzDatabaseBase::FindDatabaseByID(uint32_t id) {
  for (CZuzDatabaseBase* database = gRingHead; database; database = database->GetNextDatabase())
    if (database->GetDatabaseID() == id) return database;
  return nullptr;
}

// Counting starts at 1, the head of the ring. Zero, negative numbers and numbers beyond the last
// database give null.
CZuzDatabaseBase* CZuzDatabaseBase::GetDatabaseByNumber(int32_t n) {
  if (n < 1) return nullptr;
  CZuzDatabaseBase* database = gRingHead;
  while (database && --n > 0) database = database->GetNextDatabase();
  return database;
}

// Asking each database for its location may create and bind one as a side effect. Databases
// without a stream path answer null and are passed over.
CZuzDatabaseBase* CZuzDatabaseBase::FindDatabaseByLocation(CZuzFileLocation& location) {
  for (CZuzDatabaseBase* database = gRingHead; database; database = database->GetNextDatabase())
    if (CZuzFileLocation* own = database->GetFileLocation())
      if (location.Matches(*own)) return database;
  return nullptr;
}

CZuzDatabaseBase* CZuzDatabaseBase::FindDatabaseByName(const char* name, bool restricted) {
  // A null name is searched for as the empty string. The comparison is exact, including case, and
  // databases without a stream or path cannot match.
  const std::string wanted(name ? name : "");
  for (CZuzDatabaseBase* database = gRingHead; database; database = database->GetNextDatabase()) {
    // With `restricted` set, databases that are not shareable are skipped before their names are
    // looked at.
    if (restricted && !database->IsShareable()) continue;
    if (CZuzContainerStream* stream = database->m_stream.get())
      if (stream->GetPath() && stream->GetFileNameNarrow() == wanted) return database;
  }
  return nullptr;
}

CZuzDatabaseBase* CZuzDatabaseBase::FindDatabaseByWideName(const char16_t* name, bool restricted) {
  const std::u16string wanted(name ? name : u"");
  for (CZuzDatabaseBase* database = gRingHead; database; database = database->GetNextDatabase()) {
    if (restricted && !database->IsShareable()) continue;
    if (CZuzContainerStream* stream = database->m_stream.get())
      if (stream->GetPath() && stream->GetFileName() == wanted) return database;
  }
  return nullptr;
}

void CZuzDatabaseBase::CloseAllDatabases() {
  // Each database is visited once, head first, and the walk ends: one
  // that stays alive because its close-action flags keep it is not met
  // again. Databases not living by reference counting are left alone.
  std::vector<CZuzDatabaseBase*> ring;
  for (CZuzDatabaseBase* database = gRingHead; database; database = database->GetNextDatabase())
    if (database->CZuzRefCntBase::GetCount() > 0) ring.push_back(database);
  // The counted pointers keep every listed database alive, so closing one cannot destroy another
  // that is still waiting in the list.
  std::vector<TZuzSwizzler<CZuzDatabaseBase>> held(ring.begin(), ring.end());
  for (TZuzSwizzler<CZuzDatabaseBase>& holder : held) {
    CZuzDatabaseBase* database = holder.Get();
    if (database->m_fileLocation) database->m_fileLocation->Unbind();
    database->DestroyChores();
    // Drops references until one is left, the holder's own, so that clearing the holder releases
    // the last. The close action is read again each round; with a value other than 0 or 2 the
    // remaining references stay and so does the database.
    while (database->CZuzRefCntBase::GetCount() >= 2 &&
           (database->m_closeAction == 0 || database->m_closeAction == 2))
      CZuzRefCntBase::RemoveReference(database);
    holder.Clear();
  }
}

int32_t CZuzDatabaseBase::AllocateIDs(int32_t count) {
  m_headerDirty = true;
  // fetch_add answers the value before the addition, which is the first ID of the reserved block.
  // With 10 as the next ID and a count of 3, the caller gets 10, 11 and 12, and the next call
  // starts at 13.
  return m_nextObjectID.fetch_add(count);
}

// ---- adding and removing ---------------------------------------------------------------------

template <typename MakeChore, typename Work>
bool CZuzDatabaseBase::Carry(MakeChore makeChore, Work work) {
  // Either does the work now and answers true, or queues a chore and answers false. Callers must
  // do their follow-up steps only on true.
  assert(ZuzIsEngineThread());
  // Inside an add or remove of this database the work waits as a chore.
  if (ZuzGetOperationState() == kZuzEngineBusy && m_operating) {
    // Both conditions are needed: an operation on another database makes the engine busy but does
    // not set this object's counter, so work here is not deferred for it. The chore is built only
    // when it is really queued.
    AddChore(makeChore());
    return false;
  }
  {
    // The guards put both values back even when the work throws. Without that, later calls would
    // queue chores with no operation left to run them.
    TZuzValueGuard<int32_t> operating(m_operating, 1);
    TZuzValueGuard<int32_t> state(ZuzOperationState(), kZuzEngineBusy);
    work();
  }
  return true;
}

void CZuzDatabaseBase::RunDeferredIfOutermost(int32_t kind) {
  // The state is idle again only when no enclosing operation is under way, because Carry restores
  // what it found. Nested calls return here and leave the chores to the outer one.
  if (ZuzGetOperationState() != kZuzEngineIdle) return;
  // The chores of the operation's own kind first, then those of the other
  // kind it requested: none waits beyond the outermost call.
  const int32_t other = kind == kZuzChoreAdd ? kZuzChoreRemove : kZuzChoreAdd;
  std::exception_ptr first;
  // A failure in the first kind does not keep the second from running. The first exception is kept
  // and thrown once both are done.
  for (const int32_t each : {kind, other}) {
    try {
      RunDeferred(each, each == kZuzChoreAdd ? m_pendingAdds : m_pendingRemoves);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void CZuzDatabaseBase::AddObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) {
  // Adding a stored object again does nothing, and does not look at its parts either.
  if (object.IsStored()) return;
  // The ID is given before the work can be deferred, so the caller finds it set even when the add
  // itself is still waiting.
  if (object.GetObjectID() == 0) object.SetID(uint32_t(AllocateIDs(1)));
  const bool done =
      Carry([&] { return new CZuzAddObjectChore(this, &object, kZuzNullTag, withParts ? 1 : 0, context); },
            [&] { EnterObject(object, withParts, context); });
  // For a deferred add the remaining steps are left to the chore, which comes back through
  // PerformChoreAdd.
  if (!done) return;
  if (withParts) CompleteAdd(object);
  RunDeferredIfOutermost(kZuzChoreAdd);
}

void CZuzDatabaseBase::RemoveObject(CZuzPersistBase& object, bool withParts) {
  const uint32_t mark = object.GetMark();
  CZuzDatabaseBase* owner = object.GetDatabase();
  // An object without a database, or with one of these two marks, is left alone without an error.
  if (mark == 0 || mark == 0xFFFFFFFF || !owner) return;
  // A removal asked of the wrong database is passed on to the owner, which applies its own
  // deferral. AdoptObject and RemoveFromIndexes throw in that case.
  if (owner != this) {
    owner->RemoveObject(object, withParts);
    return;
  }
  const bool done =
      Carry([&] { return new CZuzRemoveObjectChore(this, &object, kZuzNullTag, withParts ? 1 : 0); },
            [&] { LeaveObject(object, withParts); });
  if (done) RunDeferredIfOutermost(kZuzChoreRemove);
}

void CZuzDatabaseBase::AdoptObject(CZuzPersistBase& object, bool withParts) {
  CZuzDatabaseBase* owner = object.GetDatabase();
  // An object that belongs to no database yet is accepted; one owned by another is refused before
  // anything changes.
  if (owner && owner != this) ZuzThrowError(kZuzErrOtherDatabase);
  AddObject(object, withParts, nullptr);
}

void CZuzDatabaseBase::RemoveFromIndexes(CZuzPersistBase& object, bool withParts) {
  CZuzDatabaseBase* owner = object.GetDatabase();
  if (owner && owner != this) ZuzThrowError(kZuzErrOtherDatabase);
  const uint32_t mark = object.GetMark();
  if (mark == 0 || mark == 0xFFFFFFFF || !owner) return;
  // Calls the work directly instead of going through Carry, so it is not deferred and starts no
  // waiting chores.
  LeaveObject(object, withParts);
}

void CZuzDatabaseBase::RemoveObject(CZuzRelatedObject& object) {
  // A related object that is not persistent is ignored. Parts are not removed along with it.
  if (auto* persistent = dynamic_cast<CZuzPersistBase*>(&object)) RemoveObject(*persistent, false);
}

void CZuzDatabaseBase::AddToIndex(CZuzPersistBase& object, uint32_t tag) {
  // The tag travels in the chore, and a tag other than kZuzNullTag is what leads PerformChoreAdd
  // back to this method.
  const bool done = Carry([&] { return new CZuzAddObjectChore(this, &object, tag, 0, nullptr); },
                          [&] { EnterIntoIndex(object, tag); });
  if (done) RunDeferredIfOutermost(kZuzChoreAdd);
}

void CZuzDatabaseBase::RemoveFromIndex(CZuzPersistBase& object, uint32_t tag) {
  const bool done = Carry([&] { return new CZuzRemoveObjectChore(this, &object, tag, 0); },
                          [&] { LeaveIndex(object, tag); });
  if (done) RunDeferredIfOutermost(kZuzChoreRemove);
}

// Carries out a queued add. RunDeferred has set the state to running chores, not busy, so Carry
// does the work at once instead of queueing it again, and the nested RunDeferredIfOutermost calls
// return immediately.
void CZuzDatabaseBase::PerformChoreAdd(CZuzRefCntBase& counted, uint32_t tag, int32_t mode,
                                       CZuzRefCntBase* context) {
  // An unchecked cast: it relies on chores being created for CZuzPersistBase objects, as the
  // methods above do.
  auto& object = static_cast<CZuzPersistBase&>(counted);
  // The tag decides before the mode: an index entry first, then an object with its parts, then the
  // object alone.
  if (tag != kZuzNullTag)
    AddToIndex(object, tag);
  else if (mode != 0)
    AddObjectAndParts(object);
  else
    AddObject(object, false, static_cast<CZuzPersistBase*>(context));
}

// The counterpart for queued removals. A tag means one index; otherwise the mode holds the
// withParts flag that RemoveObject saved in the chore.
void CZuzDatabaseBase::PerformChoreRemove(CZuzRefCntBase& counted, uint32_t tag, int32_t mode) {
  auto& object = static_cast<CZuzPersistBase&>(counted);
  if (tag != kZuzNullTag)
    RemoveFromIndex(object, tag);
  else
    RemoveObject(object, mode != 0);
}

void CZuzDatabaseBase::AddObjectAndParts(CZuzPersistBase& object) {
  // The object may have been stored by another add while the chore waited. It is then not entered
  // twice, but the add is still completed.
  if (!object.IsStored()) AddObject(object, false, nullptr);
  CompleteAdd(object);
}

void CZuzDatabaseBase::RemoveObjectAndParts(CZuzPersistBase& object) {
  if (object.IsStored()) RemoveObject(object, false);
}

// Empty at this level, so completing an add does nothing further here.
void CZuzDatabaseBase::CompleteAdd(CZuzPersistBase&) {}

void CZuzDatabaseBase::RunDeferred(int32_t kind, const std::atomic<int32_t>& pending) {
  // A state that is neither idle nor busy lets chores work directly and keeps them from starting
  // another run inside this one.
  TZuzValueGuard<int32_t> state(ZuzOperationState(), kZuzEngineRunningChores);
  std::exception_ptr first;
  // Chores can queue more chores of the same kind, so the counter is read again after each run.
  while (pending.load() > 0) {
    // Compared after the run to detect progress; without it, chores that cannot finish would keep
    // the loop going forever.
    const uint32_t finishedBefore = GetFinishedCount();
    try {
      DoChores(kind);
    } catch (...) {
      // A failing chore does not end the loop. Later failures are dropped in favour of the first,
      // which is thrown after the loop.
      if (!first) first = std::current_exception();
    }
    // A run that finished nothing leaves only chores that will not finish
    // now; they wait for a later run.
    if (GetFinishedCount() == finishedBefore) break;
  }
  if (first) std::rethrow_exception(first);
}

// ---- changes ------------------------------------------------------------------------------------

void CZuzDatabaseBase::RecordDirty(CZuzPersistBase& object, int32_t event) {
  // While a commit is running, the change goes straight into the object's state and is not entered
  // in the transaction being committed.
  if (m_committing) {
    object.SetChangeState(event);
    return;
  }
  if (ZuzChangeStaysAdded(*this, object.GetChangeState(), event)) return;
  // The first recorded change creates the transaction, through GetTransaction.
  GetTransaction()->RecordChange(object, event);
}

CZuzTransaction* CZuzDatabaseBase::GetTransaction() {
  // Made on demand and kept until Reset or the destructor clears it, so callers get the same
  // transaction in between.
  if (m_transaction.IsNull()) m_transaction = new CZuzTransaction(this, nullptr, 0);
  return m_transaction.Get();
}

// ---- classes ------------------------------------------------------------------------------------

CZuzMetaClassTable& CZuzDatabaseBase::GetClassTable() {
  if (m_classTable.IsNull()) {
    CZuzMetaClassTable* global = CZuzMetaClassBase::GetTable();
    // Starts from the process-wide table when there is one, else empty. The database then has a
    // table object of its own.
    m_classTable = global ? new CZuzMetaClassTable(*global, this) : new CZuzMetaClassTable();
  }
  return *m_classTable;
}

CZuzMetaClassBase* CZuzDatabaseBase::FindMetaClass(uint32_t classID) {
  // Passes the table as it is, possibly null, and does not create one. HasMetaClass, by contrast,
  // goes through GetClassTable and may build it.
  return ZuzFindMetaClass(m_classTable.Get(), classID);
}

bool CZuzDatabaseBase::HasMetaClass(uint32_t classID) { return GetClassTable().Contains(classID); }

void CZuzDatabaseBase::RemoveMetaClass(CZuzMetaClassBase* meta) {
  if (meta) GetClassTable().Remove(meta);
}

// The next GetClassTable call builds a new table from the process-wide one.
void CZuzDatabaseBase::DiscardClassTable() { m_classTable.Clear(); }

CZuzOrder* CZuzDatabaseBase::AddIndexDefinition(uint32_t classID, CZuzOrder* definition, bool deeply) {
  CZuzOrder* held = GetClassTable().AddIndexDefinition(classID, definition, deeply);
  // Indexes are rebuilt only when the table answers with a definition. The caller gets the one the
  // table holds, which may not be the object passed in.
  if (held) UpdateIndexes(classID, deeply);
  return held;
}

bool CZuzDatabaseBase::RemoveIndexDefinition(uint32_t classID, const CZuzOrder& definition, bool deeply) {
  // A definition the table did not have leaves the stored indexes alone and skips the costly
  // update.
  if (!GetClassTable().RemoveIndexDefinition(classID, definition, deeply)) return false;
  UpdateIndexes(classID, deeply);
  return true;
}

bool CZuzDatabaseBase::UpdateIndexes(uint32_t classID, bool deep) {
  // Message 0x200 goes out before the scan and 0x201 after the update, so a listener sees the work
  // between the two.
  Announce(0x200);
  CZuzCursor scan(this, classID, deep, nullptr, 0);
  uint32_t visited = 0;
  scan.visit.callback = CZuzClass::SyncIndexOwnersStep;
  // The callback gets the address of a local counter, which is valid only because the scan runs to
  // its end before this method returns.
  scan.visit.context = reinterpret_cast<intptr_t>(&visited);
  CZuzClass::ScanClasses(scan);
  const bool changed = CZuzClass::UpdateClassIndexes(this, classID, true);
  Announce(0x201);
  return changed;
}

void CZuzDatabaseBase::RegisterStoredIndexes() {
  // Starting deeply at the persistent base class makes the scan reach the classes below it as
  // well.
  CZuzCursor scan(this, kZuzPersistClassID, true, nullptr, 0);
  uint32_t visited = 0;
  scan.visit.callback = CZuzClass::RegisterIndexesStep;
  scan.visit.context = reinterpret_cast<intptr_t>(&visited);
  CZuzClass::ScanClasses(scan);
}

bool CZuzDatabaseBase::RemoveClass(uint32_t classID) { return CZuzClass::RemoveClassDeep(this, classID); }

void CZuzDatabaseBase::CountClassRemoved() {
  // Held at zero, so a removal without a counted add cannot make the number negative.
  if (m_classCount > 0) --m_classCount;
  m_headerDirty = true;
}

void CZuzDatabaseBase::Announce(int32_t message) { Notify(message, 0); }

void CZuzDatabaseBase::FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select,
                                  int32_t option) {
  // Cleared before the search, so a miss leaves an empty holder and not an earlier result.
  holder.Clear();
  // Works on a copy because the class may be filled in; the caller's selection stays as it was.
  // Class 0 widens the search to all persistent objects.
  CZuzSelect request(select);
  if (request.GetClassID() == 0) request.SetClassID(kZuzPersistClassID);
  CZuzCursor scan(this, request, option);
  CZuzClass::FindFirstMatch(holder, scan);
}

void CZuzDatabaseBase::NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect* select,
                                   bool forward, int32_t context, bool resetNow) {
  out = new CZuzIndexIterator(this, select, forward, context, false);
  // Without this the new iterator is handed out as constructed, and the reset is left to the
  // caller.
  if (resetNow) out->Reset();
}

bool CZuzDatabaseBase::HasIndexOnTag(uint32_t classID, uint32_t tag) {
  if (classID == 0 || tag == kZuzNullTag) return false;
  const CZuzMetaClassBase* meta = FindMetaClass(classID);
  if (!meta) return false;
  for (const CZuzOrder* order = meta->GetFirstIndex(); order; order = order->GetNext())
    if (order->GetTagList().IndexOf(tag) >= 0) return true;
  return false;
}

// ---- the class catalogue -----------------------------------------------------------------------------

int32_t CZuzDatabaseBase::GetRootKind(const void* node) {
  // Null must be sorted out first, since it would compare equal to a root that is not loaded.
  if (!node) return 0;
  if (node == m_catalogueRoot.GetRoot()) return kZuzRootCatalogue;
  if (node == m_freeListRoot.GetRoot()) return kZuzRootFreeSpace;
  if (node == m_classTable.Get()) return kZuzRootClassTable;
  return 0;
}

int32_t CZuzDatabaseBase::GetRootRefOf(CZuzParent* child) {
  // The null check keeps an absent child from matching an absent root. LoadCatalogueRoot passes
  // the same 3 for the catalogue.
  if (child && child == m_catalogueRoot.GetRoot()) return 3;
  if (child && child == m_freeListRoot.GetRoot()) return 5;
  return -1;
}

void CZuzDatabaseBase::LoadCatalogueRoot(TZuzSwizzler<CZuzCollection>& out, bool create,
                                         CZuzObjectGuard* guard) {
  m_catalogueRoot.Load(out, kZuzCatalogueClassID, this, create, 3, guard);
}

bool CZuzDatabaseBase::AddClass(CZuzMetaClassBase* meta) {
  // The count and the header change only after the catalogue has accepted the class, so a refusal
  // leaves both as they were.
  if (!CZuzClass::AddClass(this, meta)) return false;
  ++m_classCount;
  m_headerDirty = true;
  return true;
}

void CZuzDatabaseBase::SetFreeSpaceRoot(CZuzCollection* node) {
  if (node && node->GetCount() == 0) {
    // An empty record at the file's end gives its bytes back to the file.
    const uint32_t mark = node->GetMark();
    // Rounds the record size up to a multiple of 8: 45 becomes (45 + 7) & ~7 = 48.
    const uint32_t size = (node->GetRecordSize(GetWriteFormat()) + 7) & ~7u;
    // Only a record that reaches the end can be cut off. With mark 4096, size 48 and length 4144
    // the file shrinks to 4096. A mark of 0 is excluded, as it would cut the file to nothing.
    if (mark != 0 && mark + size >= GetLength()) SetLength(mark);
    // An empty list is represented by no root at all, whether or not its bytes could be given
    // back.
    node = nullptr;
  }
  m_freeListRoot.SetRoot(node, CZuzFreeList::kClassID, this, kZuzRootFreeSpace);
  m_headerDirty = true;
}

void CZuzDatabaseBase::SetClassIndexRoot(CZuzCollection* node, bool keepEmpty) {
  // An empty catalogue node is replaced by no root unless the caller asks to keep it.
  if (node && node->GetCount() == 0 && !keepEmpty) node = nullptr;
  m_catalogueRoot.SetRoot(node, kZuzCatalogueClassID, this, kZuzRootCatalogue);
  m_headerDirty = true;
}

CZuzOrder* CZuzDatabaseBase::FindOrder(uint32_t classID, const CZuzTagList& tags, uint32_t indexClass) {
  const CZuzMetaClassBase* meta = FindMetaClass(classID);
  // An unknown class gives an empty loop and so null. The tag lists must be equal, and an index
  // class of 0 accepts any; the first match in list order wins.
  for (CZuzOrder* order = meta ? meta->GetFirstIndex() : nullptr; order; order = order->GetNext())
    if (order->GetTagList() == tags && (indexClass == 0 || order->GetIndexClassID() == indexClass))
      return order;
  return nullptr;
}

CZuzOrder* CZuzDatabaseBase::FindOrder(uint32_t classID, uint32_t indexClass) {
  const CZuzMetaClassBase* meta = FindMetaClass(classID);
  for (CZuzOrder* order = meta ? meta->GetFirstIndex() : nullptr; order; order = order->GetNext())
    if (indexClass == 0 || order->GetIndexClassID() == indexClass) return order;
  return nullptr;
}

int32_t CZuzDatabaseBase::CountObjects(uint32_t classID, bool deep) {
  const int32_t count = CZuzClass::GetObjectCount(this, classID == 0 ? kZuzPersistClassID : classID, deep);
  // A negative answer is turned into 0, so callers can use the result as a count without a check.
  return count < 0 ? 0 : count;
}

// ---- locations ---------------------------------------------------------------------------------------

CZuzDatabaseBase* CZuzDatabaseBase::ResolveLocation(const CZuzIDSwizzlerBase& location) {
  if (!location.IsSet()) return nullptr;
  CZuzIDSwizzlerBase own;
  GetLocation(own);
  if (!own.IsSet()) return nullptr;
  const bool sameObject = own.GetLoadedObject() && own.GetLoadedObject() == location.GetLoadedObject();
  // Zero is excluded because two references without an ID would otherwise count as the same place.
  const bool sameID = own.GetCurrentID() != 0 && own.GetCurrentID() == location.GetCurrentID();
  return sameObject || sameID ? this : nullptr;
}

// At this level a database has no location, so ResolveLocation, which asks here first, answers
// null.
void CZuzDatabaseBase::GetLocation(CZuzIDSwizzlerBase& out) { out.Empty(); }

CZuzFileLocation* CZuzDatabaseBase::GetFileLocation() {
  CZuzContainerStream* stream = m_stream.get();
  const char16_t* path = stream ? stream->GetPath() : nullptr;
  if (!path) return nullptr;
  if (!m_fileLocation) m_fileLocation = new CZuzFileLocation();
  // The location object is kept between calls and brought up to date only where the stream's path
  // or the binding differs.
  if (m_fileLocation->GetPath() != std::u16string(path)) m_fileLocation->SetPath(path);
  if (m_fileLocation->GetBoundDatabase() != this) m_fileLocation->Bind(this);
  return m_fileLocation.Get();
}

CZuzDatabaseBase* CZuzDatabaseBase::GetDatabaseForClass(uint32_t classID) {
  // Locations never lead out of this database.
  return classID == 0 ? nullptr : GetTargetDatabase(classID);
}

void CZuzDatabaseBase::SetDefaultLocation(CZuzDatabaseBase* database, uint32_t, int32_t) {
  // Null and this database are accepted without any effect; only a different database is an error.
  if (database && database != this) ZuzThrowError(kZuzErrOtherDatabase);
}

// ---- the file -------------------------------------------------------------------------------------

CZuzStream* CZuzDatabaseBase::GetFileStream() { return m_stream.get(); }

// Takes ownership of the stream. The first one attached after a reset gets the starting length of
// 256; one that replaces another gets length 0, because the old stream's length is not carried
// over. Null detaches.
void CZuzDatabaseBase::SetStream(CZuzContainerStream* stream) {
  if (m_stream) {
    // The location is dropped before the old stream, so none remains that names the old path.
    if (m_fileLocation) m_fileLocation->Unbind();
    m_fileLocation.Clear();
    m_stream.reset();
    m_length = 0;
  }
  m_stream.reset(stream);
  if (stream) stream->SetLength(m_length, false);
}

void CZuzDatabaseBase::SetSecondStream(CZuzContainerStream* stream) { m_secondStream.reset(stream); }

bool CZuzDatabaseBase::IsOpen() {
  CZuzStream* stream = GetFileStream();
  return stream && stream->IsOpen();
}

bool CZuzDatabaseBase::IsStreamOpen() { return m_secondStream && m_secondStream->IsOpen(); }

bool CZuzDatabaseBase::IsReadOnly() {
  // The second stream decides while there is one. A database without any stream counts as
  // read-only.
  if (m_secondStream) return m_secondStream->IsReadOnly();
  CZuzStream* stream = GetFileStream();
  return !stream || stream->IsReadOnly();
}

uint32_t CZuzDatabaseBase::GetLength() {
  CZuzStream* stream = GetFileStream();
  // Once a stream is attached it alone holds the length; m_length serves only before that and is
  // not kept in step.
  return stream ? stream->GetLength() : m_length;
}

void CZuzDatabaseBase::SetLength(uint32_t length) {
  if (CZuzStream* stream = GetFileStream())
    stream->SetLength(length, false);
  else
    m_length = length;
}

CZuzDatabaseBase* CZuzDatabaseBase::GetTargetDatabase(uint32_t classID) {
  // The default location is never set in this system.
  if (classID == 0) return nullptr;
  TZuzSwizzler<CZuzClass> node;
  int32_t record = -1;
  CZuzClass::FindEntry(node, this, classID, record, nullptr);
  // A class without an entry leaves the node empty and gives null. `record` is meaningful only
  // when a node was found.
  return node ? node->GetAddDatabase(record) : nullptr;
}

// ---- the memory budget -----------------------------------------------------------------------------

int32_t CZuzDatabaseBase::Spill() {
  // Writes changed objects out early to free memory, and answers 0 whenever that is not possible:
  // no work, a busy transaction, a commit or close under way, a second stream, or a main stream
  // that is absent, closed, read-only or damaged.
  CZuzTransaction* work = m_transaction.Get();
  if (!work || work->IsBusy() || m_committing || m_closingBody || m_secondStream || !m_stream || !IsOpen() ||
      IsReadOnly() || IsDamaged())
    return 0;
  CZuzContainerStream& stream = *m_stream;
  // The physical length at the first spill is kept as the floor for later ones, so the floor does
  // not climb as spilled records make the file grow.
  if (!m_spilled) {
    m_spillFloor = stream.GetPhysicalLength();
    m_spilled = true;
  }
  const uint32_t length = GetLength();
  // With no space allocated beyond the floor there is nowhere to spill to.
  if (length <= m_spillFloor) return 0;
  if (stream.GetCommittedLength() < length) stream.SetLength(length, true);
  // Holds a reference so that the transaction cannot go away during its own Spill.
  const TZuzSwizzler<CZuzTransaction> held(work);
  const int32_t spilled = work->Spill(stream, m_spillFloor);
  stream.Flush(false);
  return spilled;
}

bool CZuzDatabaseBase::Purge(int32_t* need) {
  int32_t none = 0;
  // `need` is read and lowered as memory is freed. A caller that passes null gets a local zero in
  // its place.
  if (!need) need = &none;
  // A purge the budget set off goes on down to a share of the budget, so
  // that a long walk or transaction purges now and then in batches rather
  // than at every allocation past the budget.
  const auto lowerGoal = [&](int32_t eighths) {
    const int32_t budget = ZuzGetBudget();
    const int32_t inUse = ZuzGetBytesInUse();
    // With a budget of 8000000 and 7 eighths the target is 7000000; if 8100000 bytes are in use,
    // 1100000 are to be freed. The product is formed in 64 bits because a large budget times 7
    // would overflow 32.
    const int32_t target = int32_t(int64_t(budget) * eighths / 8);
    // Nothing changes without a budget, when use is already at the target, or when the current
    // goal is at least as low.
    if (budget <= 0 || inUse <= target || ZuzGetPurgeGoal() <= target) return;
    ZuzSetPurgeGoal(inUse - target, CZuzRecyclable::GetPurgeLevel());
    *need = std::max(*need, inUse - ZuzGetPurgeGoal());
  };
  lowerGoal(7);
  // Spilling comes last in the test, so it is tried only at purge level 1 or above with changed
  // objects present. If it wrote something, the goal drops to 6 eighths, 6000000 in the example.
  if (CZuzRecyclable::GetPurgeLevel() >= 1 && m_dirtyCount.load() != 0 && Spill() > 0) lowerGoal(6);
  // Committing to free memory needs self-commit mode 1 or 2 and purge level 2, so it is a stronger
  // step than spilling.
  if ((m_selfCommitMode == 1 || m_selfCommitMode == 2) && CZuzRecyclable::GetPurgeLevel() >= 2 &&
      m_dirtyCount.load() != 0) {
    const int32_t before = ZuzGetBytesInUse();
    {
      // Chores stay suppressed for the length of this commit only; the guard restores the flag on
      // every way out.
      TZuzValueGuard<bool> suppressed(m_choreSuppressed, true);
      Commit(false, false, m_transaction.Get());
    }
    *need -= before - ZuzGetBytesInUse();
  }
  // The free list's root is tried before the catalogue's, and the loop ends as soon as enough has
  // been freed.
  for (CZuzNodeRef* ref : {&m_freeListRoot, &m_catalogueRoot}) {
    if (*need <= 0) break;
    CZuzCollection* root = ref->GetRoot();
    if (!root) continue;
    const int32_t before = ZuzGetBytesInUse();
    bool continueFlag = true;
    // The reference itself is passed so that the purge can release it. `root` must not be used
    // afterwards, and the bytes freed are measured from the overall use.
    root->PurgeIfUnused(ref->root, continueFlag);
    *need -= before - ZuzGetBytesInUse();
  }
  // Success is judged by total use against the purge goal, not by what is left of `need`.
  return ZuzGetBytesInUse() <= ZuzGetPurgeGoal();
}
