// Chores, laborers and the engine operation state.
#include "ZuzChore.h"

#include "ZuzTypes.h"

#include <cassert>
#include <exception>

namespace {

// This pointer is the way into the ring of laborers: constructors link themselves in behind it,
// the destructor moves it on, and DoAllChores starts from it. It is null exactly while the ring is
// empty. Like the state and the run counter below, it is a plain global without a lock.
CZuzLaborer* gCurrentLaborer = nullptr;
int32_t gOperationState = kZuzEngineIdle;
uint32_t gRunCounter = 0;

// Kinds whose failing chores are dropped and their error passed on.
bool DropsOnError(int32_t kind) {
  return kind == kZuzChoreAdd || kind == kZuzChoreRemove || kind == kZuzChoreDestruct;
}

uint32_t NextRun() {
  // Run numbers skip 0 because a new chore starts with m_triedInRun 0. When the counter wraps from
  // 4294967295 to 0 it steps on to 1, so an untried chore is not taken for one already tried in
  // this run.
  if (++gRunCounter == 0) ++gRunCounter;
  return gRunCounter;
}

}  // namespace

int32_t ZuzGetOperationState() { return gOperationState; }

int32_t& ZuzOperationState() { return gOperationState; }

// ---- chores ----------------------------------------------------------------------------

CZuzChore::CZuzChore(CZuzLaborer* laborer) : m_laborer(laborer) {}

CZuzChore::~CZuzChore() = default;

bool CZuzChore::Perform(int32_t*) { return true; }

// ---- laborers ---------------------------------------------------------------------------

CZuzLaborer::CZuzLaborer() {
  if (gCurrentLaborer) {
    m_nextLaborer = gCurrentLaborer->m_nextLaborer;
    gCurrentLaborer->m_nextLaborer = this;
  } else {
    m_nextLaborer = this;
  }
  gCurrentLaborer = this;
}

CZuzLaborer::~CZuzLaborer() {
  // The ring is singly linked, so the predecessor is found by walking round until a link leads
  // back here. A lone laborer links to itself: the walk ends at once and the current pointer
  // becomes null.
  CZuzLaborer* previous = this;
  while (previous->m_nextLaborer != this) previous = previous->m_nextLaborer;
  previous->m_nextLaborer = m_nextLaborer;
  if (gCurrentLaborer == this) gCurrentLaborer = m_nextLaborer == this ? nullptr : m_nextLaborer;
  m_nextLaborer = this;
  // By now the derived part of the object is gone. A derived class whose chores call back into it
  // when destroyed must call DestroyChores from its own destructor.
  DestroyChores();
}

void CZuzLaborer::DestroyChores() {
  // Chores that destroying a chore queues go too.
  while (CZuzChore* chore = m_first) {
    // The chore leaves the queue before it is deleted, so its destructor finds an intact queue and
    // may add to it; the loop reads m_first again afterwards.
    Unlink(chore);
    delete chore;
  }
}

CZuzLaborer* CZuzLaborer::GetCurrent() { return gCurrentLaborer; }

// The queue is a circular doubly linked list, so its last chore is m_first->m_previous and
// appending needs no walk. The chore must not be linked in a queue already, as its links are
// overwritten.
void CZuzLaborer::AddChore(CZuzChore* chore) {
  chore->m_laborer = this;
  if (!m_first) {
    chore->m_next = chore;
    chore->m_previous = chore;
    m_first = chore;
    return;
  }
  CZuzChore* last = m_first->m_previous;
  chore->m_previous = last;
  chore->m_next = m_first;
  last->m_next = chore;
  m_first->m_previous = chore;
}

void CZuzLaborer::Unlink(CZuzChore* chore) {
  if (chore->m_next == chore) {
    m_first = nullptr;
  } else {
    chore->m_previous->m_next = chore->m_next;
    chore->m_next->m_previous = chore->m_previous;
    if (m_first == chore) m_first = chore->m_next;
  }
  chore->m_next = nullptr;
  chore->m_previous = nullptr;
}

CZuzChore* CZuzLaborer::FindReady(int32_t kind, TZuzValueGuard<int32_t>& guard) {
  CZuzChore* chore = m_first;
  if (!chore) return nullptr;
  do {
    if (!chore->m_busy && (kind == kZuzChoreAny || chore->GetKind() == kind)) {
      // The guard sets the flag to 1 and puts 0 back when it goes or is pointed elsewhere. The
      // chore must therefore outlive the guard's hold on its flag.
      guard.Point(chore->m_busy, 1);
      Unlink(chore);
      return chore;
    }
    chore = chore->m_next;
  } while (chore != m_first);
  return nullptr;
}

CZuzChore* CZuzLaborer::TakeReady(int32_t kind, uint32_t run) {
  CZuzChore* chore = m_first;
  if (!chore) return nullptr;
  do {
    if (!chore->m_busy && chore->m_triedInRun != run && (kind == kZuzChoreAny || chore->GetKind() == kind)) {
      chore->m_busy = 1;
      Unlink(chore);
      return chore;
    }
    chore = chore->m_next;
  } while (chore != m_first);
  return nullptr;
}

void CZuzLaborer::DoChores(int32_t kind) {
  assert(ZuzIsEngineThread());
  const uint32_t run = NextRun();
  std::exception_ptr dropped;
  // A taken chore is out of the queue while it is performed, so Perform may add chores or destroy
  // queued ones without touching it. Chores added meanwhile can still be taken in this same run.
  CZuzChore* chore = TakeReady(kind, run);
  while (chore) {
    int32_t budget = 10;
    bool finished = false;
    try {
      finished = chore->Perform(&budget);
    } catch (...) {
      if (DropsOnError(chore->GetKind())) {
        if (!dropped) dropped = std::current_exception();
        ++m_finished;
        delete chore;
        chore = TakeReady(kind, run);
        continue;
      }
    }
    if (finished) {
      ++m_finished;
      delete chore;
      chore = TakeReady(kind, run);
      continue;
    }
    // Unfinished: it waits behind the other chores, and this run does not
    // try it again.
    chore->m_busy = 0;
    chore->m_triedInRun = run;
    // The next chore is taken before this one is appended again. With A unfinished ahead of B, B
    // is taken first and the queue then ends with A.
    CZuzChore* next = TakeReady(kind, run);
    AddChore(chore);
    chore = next;
  }
  if (dropped) std::rethrow_exception(dropped);
}

void CZuzLaborer::DoAllChores(int32_t kind) {
  CZuzLaborer* start = gCurrentLaborer;
  if (!start) return;
  CZuzLaborer* laborer = start;
  do {
    CZuzLaborer* next = laborer->m_nextLaborer;
    laborer->DoChores(kind);
    laborer = next;
  } while (laborer != start);
}

int32_t CZuzLaborer::CountChores(int32_t kind) const {
  int32_t count = 0;
  const CZuzChore* chore = m_first;
  if (!chore) return 0;
  do {
    if (kind == kZuzChoreAny || chore->GetKind() == kind) ++count;
    chore = chore->m_next;
  } while (chore != m_first);
  return count;
}

// ---- add and remove chores -------------------------------------------------------------------

CZuzAddObjectChore::CZuzAddObjectChore(IZuzChoreDatabase* database, CZuzRefCntBase* object, uint32_t tag,
                                       int32_t mode, CZuzRefCntBase* context)
    : CZuzChore(database->GetChoreLaborer()),
      m_database(database),
      m_object(object),
      m_mode(mode),
      m_tag(tag),
      m_context(context) {
  // Making the chore counts it but does not queue it; that takes a separate AddChore. The
  // destructor takes the count back whether the chore was finished, dropped or destroyed
  // unperformed.
  database->CountChoreAdd(1);
}

CZuzAddObjectChore::~CZuzAddObjectChore() { m_database->CountChoreAdd(-1); }

bool CZuzAddObjectChore::Perform(int32_t*) {
  // While an add or remove is being carried out the chore reports itself unfinished, and DoChores
  // puts it back in the queue.
  if (ZuzGetOperationState() == kZuzEngineBusy) return false;
  if (CZuzRefCntBase* object = m_object.GetObject())
    m_database->PerformChoreAdd(*object, m_tag, m_mode, m_context.GetObject());
  m_object.Clear();
  return true;
}

CZuzRemoveObjectChore::CZuzRemoveObjectChore(IZuzChoreDatabase* database, CZuzRefCntBase* object,
                                             uint32_t tag, int32_t mode)
    : CZuzChore(database->GetChoreLaborer()),
      m_database(database),
      m_object(object),
      m_mode(mode),
      m_tag(tag) {
  database->CountChoreRemove(1);
}

CZuzRemoveObjectChore::~CZuzRemoveObjectChore() { m_database->CountChoreRemove(-1); }

bool CZuzRemoveObjectChore::Perform(int32_t*) {
  if (ZuzGetOperationState() == kZuzEngineBusy) return false;
  // A chore without an object counts as finished, so it cannot hold up the queue.
  if (CZuzRefCntBase* object = m_object.GetObject()) m_database->PerformChoreRemove(*object, m_tag, m_mode);
  m_object.Clear();
  return true;
}
