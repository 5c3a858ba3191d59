// Committing, reverting and closing a database.
//
// A commit writes, in this order: the queued free-space updates (in memory),
// the objects of the transaction's laundry, and, when compacting (or after a
// failed commit), the class catalogue's and the free list's trees until
// neither root moves (at most two free-list passes in a row); then the header
// when it changed; then the file is cut to its logical length and synced.
//
// Crash safety: the file stream runs the whole commit under its rollback
// journal (CZuzFileStream::BeginCommit/EndCommit): the old bytes of every
// range the commit overwrites are synced beside the file before the file is
// touched, and removing the journal is the commit point. A commit that
// raises rolls the file back to its state before the commit; in memory the
// database keeps everything that was to be written (the laundry's objects
// are marked changed again, the header stays marked, and the next commit
// stores every index node), so committing again writes it all.
//
// A save under a new name (the second stream) starts from a copy of the
// committed file under a free temporary name beside the target, commits into
// it and renames it over the target only when it is complete; the database
// then works on the new file and the old one is closed. A new file made for
// a name that already held a file is renamed over it the same way at its
// first commit. A save killed before its rename leaves that file (and, killed
// inside the commit, its journal) under the first free name, "<target>.tmp":
// the next save to the same target removes both (ZuzDatabaseFile.cpp), and a
// save that fails removes its file and the file's journal.
#include "ZuzDatabase.h"

#include "ZuzChore.h"
#include "ZuzClass.h"
#include "ZuzCollection.h"
#include "ZuzContainerStream.h"
#include "ZuzError.h"
#include "ZuzFileStream.h"
#include "ZuzIOState.h"
#include "ZuzIndexRecords.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzSafeFile.h"
#include "ZuzTransaction.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t kCopyChunk = 1u << 20;

// Raises the reuse suspension for a scope.
class CZuzReuseSuspension {
 public:
  explicit CZuzReuseSuspension(CZuzDatabaseBase& database) : m_database(database) {
    database.SuspendSpaceReuse(true);
  }
  ~CZuzReuseSuspension() { m_database.SuspendSpaceReuse(false); }
  CZuzReuseSuspension(const CZuzReuseSuspension&) = delete;
  CZuzReuseSuspension& operator=(const CZuzReuseSuspension&) = delete;

 private:
  CZuzDatabaseBase& m_database;
};

// The laundries' node chains: held, they hold every object in them. No
// change reaches a laundry while the database commits, so the chains keep
// what the commit found in them.
void GatherLaundry(CZuzTransaction* transaction, std::vector<TZuzSwizzler<CZuzLaundry>>& out) {
  for (; transaction; transaction = transaction->GetNextSibling()) {
    if (CZuzLaundry* nodes = transaction->GetLaundryNodes()) out.emplace_back(nodes);
    GatherLaundry(transaction->GetFirstChild(), out);
  }
}

// The committed bytes of one stream into another, from mark 0.
void CopyStream(CZuzContainerStream& from, CZuzContainerStream& to) {
  const uint32_t length = from.GetPhysicalLength();
  std::vector<uint8_t> chunk(kCopyChunk);
  for (uint32_t at = 0; at < length; at += kCopyChunk) {
    const uint32_t n = std::min(kCopyChunk, length - at);
    {
      CZuzIOFocus focus(from, at, kZuzIORead);
      from.ReadChunk(chunk.data(), n);
    }
    CZuzIOFocus focus(to, at, kZuzIOWrite);
    to.WriteChunk(chunk.data(), n);
  }
}

}  // namespace

bool CZuzDatabaseBase::HasPendingWork() {
  return m_headerDirty || m_storeAllNodes || m_dirtyCount.load() >= 1 || m_pendingFreeSpace.load() >= 1;
}

uint32_t CZuzDatabaseBase::GetPhysicalLength() {
  return m_stream ? m_stream->GetPhysicalLength() : CZuzFileStream::kClosedLength;
}

void CZuzDatabaseBase::Flush(bool toDisk) {
  if (m_secondStream)
    m_secondStream->Flush(toDisk);
  else if (m_stream)
    m_stream->Flush(toDisk);
}

bool CZuzDatabaseBase::Commit(bool compact, bool final, CZuzTransaction* transaction) {
  if (m_committing || m_droppingTemporaries || !IsOpen() || IsReadOnly() || IsDamaged()) return false;
  CZuzTransaction* work = transaction ? transaction : m_transaction.Get();
  if (work && work->IsBusy()) return false;
  // Until the writing starts (and with it the commit's own guard against
  // spills and nested commits), the steps below change the indexes, the
  // class runs and the free list: a purge the budget sets off among them
  // would spill objects or commit (and end `work`) in the middle. It waits
  // for the end of those steps.
  std::optional<StZuzPurgeHold> purges(std::in_place);
  // Objects of temporary classes never reach the file.
  {
    const TZuzValueGuard<bool> dropping(m_droppingTemporaries, true);
    CZuzClass::DropTemporaryObjects(this);
  }
  EndClassRuns();
  const bool second = m_secondStream != nullptr;
  CZuzContainerStream* target = second ? m_secondStream.get() : m_stream.get();
  // A save under a new name starts from a copy of the file, so nothing
  // needs forcing out for it.
  const bool force = m_storeAllNodes || (compact && m_freeListRoot.mark != 0);
  const bool move = compact && !second && m_freeListRoot.mark != 0;

  // Queued free-space updates.
  if (!m_choreSuppressed) {
    int32_t n = m_pendingFreeSpace.load();
    if (n > 0) {
      const CZuzReuseSuspension suspended(*this);
      // The transaction is busy while they run: a commit they set off
      // (the memory budget's, say) answers false.
      const TZuzSwizzler<CZuzTransaction> held(work);
      struct BusyMark {
        CZuzTransaction* transaction;
        ~BusyMark() {
          if (transaction) transaction->SetBusy(false);
        }
      } busy{work};
      while (m_pendingFreeSpace.load() > 0 && n > 0) {
        if (work) work->SetBusy(true);
        DoChores(kZuzChoreFreeSpace);
        if (work) work->SetBusy(false);
        --n;
      }
    }
  }
  purges.reset();

  std::vector<TZuzSwizzler<CZuzLaundry>> written;
  GatherLaundry(work, written);
  const uint32_t logical = GetLength();
  auto* file = dynamic_cast<CZuzFileStream*>(target);
  // After a failure the database keeps what it was to write, so the next
  // commit writes it again; places handed out during the commit stay taken
  // in memory. A save under a new name is given up: what it wrote goes with
  // its file, and everything is written again into the database's own.
  auto recover = [&] {
    const uint32_t reached = std::max(logical, GetLength());
    if (second) DropSecondStream();
    m_stream->SetLength(reached, false);
    m_headerDirty = true;
    m_storeAllNodes = true;
    RedirtyAfterFailedCommit(written);
  };
  try {
    TZuzValueGuard<bool> committing(m_committing, true);
    if (file) file->BeginCommit();
    if (second) {
      target->SetLength(0, true);
      CopyStream(*m_stream, *target);
    }
    target->SetLength(GetLength(), true);

    // The laundry's objects. When the pass raises, the transaction keeps
    // what it still holds for the next commit.
    bool again = compact || m_storeAllNodes;
    if (work) {
      // `written` holds every object of the pass.
      if (work->Process(target, nullptr, false, true)) {
        if (work == m_transaction.Get()) m_transaction.Clear();
      } else {
        again = true;
      }
    }
    (void) final;

    // The indexes.
    int32_t freePasses = 0;
    auto runFreeChores = [&] {
      if (m_choreSuppressed) return;
      const CZuzReuseSuspension suspended(*this);
      while (m_pendingFreeSpace.load() > 0) {
        const uint32_t before = GetFinishedCount();
        DoChores(kZuzChoreFreeSpace);
        if (GetFinishedCount() == before) break;
      }
    };
    // Stores one root's tree; true when its root moved.
    auto storeTree = [&](CZuzNodeRef& ref, uint32_t indexClass, int32_t kind) {
      if (!ref.GetRoot() && !(force && ref.mark != 0)) return false;
      const uint32_t before = ref.mark;
      ref.Store(*target, indexClass, this, kind, force, move, true);
      if (ref.mark == before) return false;
      m_headerDirty = true;
      return true;
    };
    while (again && freePasses < 2) {
      again = false;
      if (storeTree(m_catalogueRoot, kZuzCatalogueClassID, kZuzRootCatalogue)) {
        freePasses = 0;
        again = true;
      }
      runFreeChores();
      if (storeTree(m_freeListRoot, kZuzFreeListClassID, kZuzRootFreeSpace)) {
        ++freePasses;
        again = true;
      }
      runFreeChores();
    }
    if (move && m_freeListRoot.GetRoot())
      m_freeListRoot.Store(*target, kZuzFreeListClassID, this, kZuzRootFreeSpace, force, false, true);
    if (second) m_headerDirty = true;
    if (m_headerDirty) WriteHeader(*target, 0);
    target->SetLength(GetLength(), true);
    target->Flush(true);
    if (file) file->EndCommit();
  } catch (...) {
    // The file is as it was before the commit (or, when only the last
    // folder sync failed, holds the commit without its being durable).
    const std::exception_ptr error = std::current_exception();
    if (file) file->AbortCommit();
    recover();
    std::rethrow_exception(error);
  }
  m_headerDirty = false;
  m_storeAllNodes = false;
  const bool spilled = m_spilled;
  m_spilled = false;

  // A new file takes the name it was made for. When the rename cannot be
  // made durable the database moves to the new name all the same (the file
  // has it) and the caller is told afterwards.
  int unsynced = 0;
  if (second) {
    if (!m_secondReplaceTarget.empty()) {
      // The new file keeps its own name when the rename fails.
      try {
        unsynced = ZuzReplaceFile(target->GetPathName(), m_secondReplaceTarget);
      } catch (...) {
        const std::exception_ptr error = std::current_exception();
        m_spilled = spilled;
        recover();
        std::rethrow_exception(error);
      }
      target->SetPath(m_secondReplaceTarget.c_str());
    }
    if (m_stream->IsOpen()) m_stream->Close();
    m_stream = std::move(m_secondStream);
    m_useCount = m_secondUseCount;
    m_secondUseCount = 0;
    m_replaceTarget.clear();
    m_secondReplaceTarget.clear();
    GetFileLocation();
  } else if (!m_replaceTarget.empty()) {
    unsynced = ZuzReplaceFile(m_stream->GetPathName(), m_replaceTarget);
    m_stream->SetPath(m_replaceTarget.c_str());
    m_replaceTarget.clear();
    GetFileLocation();
  }
  if (unsynced != 0) ZuzThrowSystemError(unsynced, kZuzMsgFlushFailed);
  return true;
}

void CZuzDatabaseBase::DropSecondStream() {
  if (!m_secondStream) return;
  const std::u16string unfinished =
      m_secondReplaceTarget.empty() ? std::u16string() : m_secondStream->GetPathName();
  try {
    m_secondStream->Close();
  } catch (...) {}
  m_secondStream.reset();
  m_secondUseCount = 0;
  m_secondReplaceTarget.clear();
  if (!unfinished.empty()) {
    CZuzFileStream temporary;
    temporary.SetPath(unfinished.c_str());
    try {
      temporary.DeleteFile();
    } catch (const CZuzException&) {}
  }
}

void CZuzDatabaseBase::RedirtyAfterFailedCommit(const std::vector<TZuzSwizzler<CZuzLaundry>>& written) {
  // Listed first: marking an object may add to the current laundry.
  std::vector<CZuzPersistBase*> objects;
  for (const TZuzSwizzler<CZuzLaundry>& chain : written)
    for (const CZuzLaundry* node = chain.Get(); node; node = node->GetNextNode())
      for (int32_t i = 0; i < node->GetEntryCount(); ++i) objects.push_back(node->GetEntry(i));
  for (CZuzPersistBase* held : objects) {
    CZuzPersistBase& object = *held;
    if (!object.IsStored() || object.GetChangeState() != kZuzClean) continue;
    CZuzTransaction* current = m_transaction.Get();
    if (current && current->InLaundry(&object))
      object.SetChangeState(kZuzChanged);
    else
      GetTransaction()->RecordChange(object, kZuzChanged);
  }
}

// ---- reverting -------------------------------------------------------------------------------

void CZuzDatabaseBase::Revert(bool, CZuzTransaction* transaction) {
  CZuzTransaction* work = transaction ? transaction : m_transaction.Get();
  if (work && IsOpen()) {
    work->Process(GetFileStream(), nullptr, true);
    DestroyChores();
    m_pendingFreeSpace = CountChores(kZuzChoreFreeSpace);
    m_pendingAdds = 0;
    m_pendingRemoves = 0;
  } else {
    CloseBody();
  }
  m_storeAllNodes = false;
  m_classRuns.clear();
  // What the transaction spilled lies beyond the committed contents.
  if (m_spilled && (!transaction || transaction == m_transaction.Get()) && m_stream && m_stream->IsOpen() &&
      !m_stream->IsReadOnly() && m_spillFloor < m_stream->GetPhysicalLength())
    m_stream->SetLength(m_spillFloor, true);
  if (!transaction || transaction == m_transaction.Get()) m_spilled = false;
  if (m_stream && m_stream->IsOpen()) m_stream->SetLength(m_stream->GetPhysicalLength(), false);
  if (IsOpen()) ReadHeader(true);
}

// ---- closing ---------------------------------------------------------------------------------------

int32_t CZuzDatabaseBase::Close(int32_t keepObjects) {
  if (!IsOpen()) return 0;
  if (m_useCount > 0 && m_useCount-- > 1) return 0;
  if (m_closeAction & 4) Commit((m_closeAction & 12) == 12, true, nullptr);
  m_keepObjects = keepObjects;
  CloseBodySteps();
  // A new file that never got complete is not left beside its target.
  const std::u16string unfinished = m_replaceTarget.empty() ? std::u16string() : m_stream->GetPathName();
  std::exception_ptr error;
  try {
    m_stream->Close();
  } catch (...) {
    error = std::current_exception();
  }
  m_useCount = 0;
  DropSecondStream();
  if (!unfinished.empty()) {
    try {
      m_stream->DeleteFile();
    } catch (const CZuzException&) {}
    m_stream->SetPath(m_replaceTarget.c_str());
    m_replaceTarget.clear();
  }
  Reset();
  if (error) std::rethrow_exception(error);
  return 0;
}

void CZuzDatabaseBase::CloseBody() {
  if (m_stream && m_useCount != 1) return;
  CloseBodySteps();
}

void CZuzDatabaseBase::CloseBodySteps() {
  if (IsOpen() && m_sweep && !IsReadOnly()) SweepClasses(0);
  DestroyChores();
  m_pendingFreeSpace = CountChores(kZuzChoreFreeSpace);
  if (!m_keepObjects) {
    if (m_catalogueRoot.GetRoot()) {
      const TZuzValueGuard<bool> closing(m_closingBody, true);
      ZuzSetPurgeGoal(ZuzGetBytesInUse(), 1);
      int32_t need = ZuzGetBudget();
      Purge(&need);
    }
    for (CZuzNodeRef* ref : {&m_catalogueRoot, &m_freeListRoot}) {
      if (CZuzCollection* root = ref->GetRoot())
        if (root->GetParent() == this) root->SetParent(nullptr);
      ref->root.Clear();
    }
  }
  DiscardClassTable();
  if (m_transaction) {
    m_transaction.Clear();
    m_dirtyCount = 0;
  }
  // What the transaction spilled lies beyond the committed contents: left
  // there, a later commit would place records after it, and no place
  // would ever hold it again. A file that cannot be cut keeps it, as after
  // a crash.
  try {
    if (m_spilled && m_stream && m_stream->IsOpen() && !m_stream->IsReadOnly() &&
        m_spillFloor < m_stream->GetPhysicalLength())
      m_stream->SetLength(m_spillFloor, true);
  } catch (const CZuzException&) {}
  Reset();
}
