// Chores: small deferred work items of the object database. Work that would
// re-enter a busy database (an add or remove arriving while another add or
// remove of the same database is under way) is packed into a chore, queued
// on a laborer (a chore queue) and run later from a point where the engine
// is no longer busy. Every database is a laborer, and so is the environment.
//
// Running chores (CZuzLaborer::DoChores): the ready chores of a kind are
// performed in queue order with a work allowance of 10. A chore that is not
// finished goes back to the end of the queue and is not tried again in the
// same run, so a run always ends. An error raised by a chore of the free-
// space kind (or any kind other than add, remove and destruct) is swallowed
// and the chore stays queued; an add, remove or destruct chore that raises
// is dropped instead, and after the run the first such error is raised to
// the caller, so an outermost operation that runs chores until its pending
// counter is 0 ends with that error instead of looping.
//
// Everything here runs on the engine's thread; the counters that other code
// reads are atomics.
#pragma once

#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>

class CZuzLaborer;

// Kinds of chores.
inline constexpr int32_t kZuzChoreAny = 0;
inline constexpr int32_t kZuzChoreFreeSpace = -5;
inline constexpr int32_t kZuzChoreAdd = -13;
inline constexpr int32_t kZuzChoreRemove = -21;
inline constexpr int32_t kZuzChoreDestruct = -29;

// The engine operation state: idle, an add or remove being carried out,
// deferred adds or removes being run.
inline constexpr int32_t kZuzEngineIdle = 1;
inline constexpr int32_t kZuzEngineBusy = 2;
inline constexpr int32_t kZuzEngineRunningChores = 4;

int32_t ZuzGetOperationState();
int32_t& ZuzOperationState();

// Stores a value into a word and puts the word's old value back when it goes
// out of scope (also when an error passes). It can be pointed at another
// word, which it then restores instead.
template <typename T>
class TZuzValueGuard {
 public:
  TZuzValueGuard(T& word, T value) : m_word(&word), m_old(word) { word = value; }
  ~TZuzValueGuard() { *m_word = m_old; }
  TZuzValueGuard(const TZuzValueGuard&) = delete;
  TZuzValueGuard& operator=(const TZuzValueGuard&) = delete;

  void Point(T& word, T value) {
    *m_word = m_old;
    m_word = &word;
    m_old = word;
    word = value;
  }

 private:
  T* m_word;
  T m_old;
};

class CZuzChore {
 public:
  explicit CZuzChore(CZuzLaborer* laborer);
  virtual ~CZuzChore();
  CZuzChore(const CZuzChore&) = delete;
  CZuzChore& operator=(const CZuzChore&) = delete;

  virtual int32_t GetKind() const { return kZuzChoreAny; }
  // Does the work, counting down the allowance it is given; true when the
  // chore is finished and may be destroyed, false when it must stay queued.
  virtual bool Perform(int32_t* budget);
  virtual bool IsSame(const CZuzChore* other) const { return other == this; }

  bool IsBusy() const { return m_busy != 0; }
  CZuzLaborer* GetLaborer() const { return m_laborer; }

 private:
  friend class CZuzLaborer;

  int32_t m_busy = 0;
  CZuzLaborer* m_laborer;
  CZuzChore* m_next = nullptr;
  CZuzChore* m_previous = nullptr;
  // The run of DoChores that last tried and re-queued the chore.
  uint32_t m_triedInRun = 0;
};

class CZuzLaborer {
 public:
  // Links itself into the ring of laborers behind the current one and
  // becomes current.
  CZuzLaborer();
  // Leaves the ring and destroys every chore still queued without
  // performing it.
  virtual ~CZuzLaborer();
  CZuzLaborer(const CZuzLaborer&) = delete;
  CZuzLaborer& operator=(const CZuzLaborer&) = delete;

  // Appends the chore at the end of the queue.
  void AddChore(CZuzChore* chore);
  // The first chore of the kind (any kind for 0) that is not busy, set busy
  // and unlinked from the queue; null when none. The guard is pointed at
  // the chore's busy flag.
  CZuzChore* FindReady(int32_t kind, TZuzValueGuard<int32_t>& guard);
  // Runs the queued chores of the kind (all kinds for 0).
  void DoChores(int32_t kind);
  // DoChores on every laborer of the ring, starting at the current one.
  static void DoAllChores(int32_t kind);

  CZuzChore* GetFirstChore() const { return m_first; }
  int32_t CountChores(int32_t kind) const;
  bool HasChores() const { return m_first != nullptr; }

  static CZuzLaborer* GetCurrent();
  CZuzLaborer* GetNextLaborer() const { return m_nextLaborer; }
  // How many chores were finished or dropped so far.
  uint32_t GetFinishedCount() const { return m_finished; }

 protected:
  // Destroys every queued chore without performing it.
  void DestroyChores();

 private:
  void Unlink(CZuzChore* chore);
  CZuzChore* TakeReady(int32_t kind, uint32_t run);

  CZuzChore* m_first = nullptr;
  CZuzLaborer* m_nextLaborer = nullptr;
  uint32_t m_finished = 0;
};

// What the add and remove chores ask of the database they belong to; the
// database implements it (ZuzDatabase.h), so the chores need no more of it.
class IZuzChoreDatabase {
 public:
  // The database's own chore queue.
  virtual CZuzLaborer* GetChoreLaborer() = 0;
  // Counts an add (or remove) chore made (+1) or destroyed (-1).
  virtual void CountChoreAdd(int32_t delta) = 0;
  virtual void CountChoreRemove(int32_t delta) = 0;
  // A deferred add of a persistent object (and its context, a persistent
  // object or null): to the one index sorting by the tag (not the null
  // tag), else the object with its parts (mode not 0), else the object.
  virtual void PerformChoreAdd(CZuzRefCntBase& object, uint32_t tag, int32_t mode,
                               CZuzRefCntBase* context) = 0;
  // A deferred removal of a persistent object: from the one index (not
  // the null tag), else the object, with its parts when the mode is not 0.
  virtual void PerformChoreRemove(CZuzRefCntBase& object, uint32_t tag, int32_t mode) = 0;

 protected:
  ~IZuzChoreDatabase() = default;
};

// A deferred add of an object to a database, or of an object to the one
// index sorting by a member tag.
class CZuzAddObjectChore : public CZuzChore {
 public:
  // The object and the context are persistent objects (ZuzPersist.h).
  CZuzAddObjectChore(IZuzChoreDatabase* database, CZuzRefCntBase* object, uint32_t tag, int32_t mode,
                     CZuzRefCntBase* context);
  ~CZuzAddObjectChore() override;

  int32_t GetKind() const override { return kZuzChoreAdd; }
  bool Perform(int32_t* budget) override;

  CZuzRefCntBase* GetObject() const { return m_object.GetObject(); }
  uint32_t GetTag() const { return m_tag; }
  int32_t GetMode() const { return m_mode; }

 private:
  IZuzChoreDatabase* m_database;
  CZuzSwizzlerBase m_object;
  int32_t m_mode;
  uint32_t m_tag;
  CZuzSwizzlerBase m_context;
};

// A deferred removal of an object from a database, or from one index.
class CZuzRemoveObjectChore : public CZuzChore {
 public:
  // The object is a persistent object (ZuzPersist.h).
  CZuzRemoveObjectChore(IZuzChoreDatabase* database, CZuzRefCntBase* object, uint32_t tag, int32_t mode);
  ~CZuzRemoveObjectChore() override;

  int32_t GetKind() const override { return kZuzChoreRemove; }
  bool Perform(int32_t* budget) override;

  CZuzRefCntBase* GetObject() const { return m_object.GetObject(); }
  uint32_t GetTag() const { return m_tag; }

 private:
  IZuzChoreDatabase* m_database;
  CZuzSwizzlerBase m_object;
  int32_t m_mode;
  uint32_t m_tag;
};
