// Reference counts, IDs and parents of the engine's objects.
//
// CZuzRefCntBase gives every engine object (persistent objects, databases,
// transactions, metaclasses, keys) its reference count. References are taken
// and dropped only through counted pointers (ZuzSwizzler.h), each with one
// atomic add; the release that takes the count below 1 calls FinalRelease,
// which destroys the object at once while final releases nest at most five
// deep on the calling thread and defers deeper ones to a list of the
// thread's, destroyed in order before the outermost release returns.
//
// The engine belongs to one thread. Other threads may hold counted pointers;
// a last release on such a thread does not destroy the object there: it is
// posted to the engine's thread through the dispatch hook the program
// installs (ZuzSetEngineDispatch), so destructors, pools, caches and chore
// queues are only touched on the engine's thread.
//
// Between such a release and its posted run the object may be reached again
// through a pointer that does not count (a parent, a collection's iterator
// list, the database ring) and taken up once more. So a posted release adds
// kZuzPostedRelease to the count until its run: the count cannot fall below
// 1 meanwhile, a revived object is released again without a second post,
// and the run destroys the object only when its own share was all that was
// left. The adds and drops of references stay one atomic add each.
//
// CZuzRefCntATL adds the COM face, CZuzRefCntID a 32-bit ID, CZuzParent the
// parent pointer (for a persistent object its database) and the main face
// that persistent objects and databases implement.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class CZuzCollection;
class CZuzDatabaseBase;
class CZuzSwizzlerBase;

// COM results of the engine's plain objects.
inline constexpr int32_t kZuzNotImplemented = int32_t(0x80004001);

// The share of the count a last release posted to the engine's thread holds
// until it runs (see above); far above any real number of references.
inline constexpr int32_t kZuzPostedRelease = int32_t(1) << 24;

class CZuzRefCntBase {
 public:
  CZuzRefCntBase() = default;
  // A copy starts without references.
  CZuzRefCntBase(const CZuzRefCntBase&) {}
  CZuzRefCntBase& operator=(const CZuzRefCntBase&) { return *this; }
  virtual ~CZuzRefCntBase();

  // ---- the reference-count face --------------------------------------------
  // Runs the destructor and frees the memory.
  virtual void Destroy();
  virtual uint32_t GetClassID() const;
  // Called once when the count falls below 1.
  virtual void FinalRelease();
  // Asked by the cache: when exactly one reference holds the object, clears
  // the holder (releasing it) and answers true.
  virtual bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag);

  // Adds 1 and answers the previous count (inline: every step of a walk
  // takes and drops references).
  static int32_t AddReference(CZuzRefCntBase* object) {
    return object->m_count.fetch_add(1, std::memory_order_relaxed);
  }
  // Subtracts 1; the release that takes the count below 1 calls
  // FinalRelease.
  static void RemoveReference(CZuzRefCntBase* object) {
    if (object->m_count.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1) object->FinalRelease();
  }

  // The references held (a pending posted release not counted).
  int32_t GetCount() const { return m_count.load(std::memory_order_acquire) & (kZuzPostedRelease - 1); }
  // Whether a last release is waiting for its run on the engine's thread.
  bool IsReleasePosted() const { return m_count.load(std::memory_order_acquire) >= kZuzPostedRelease; }

  // The nesting depth of final releases on the calling thread, and the
  // number of deferred final releases still waiting in the process.
  static int32_t GetReleaseDepth();
  static int32_t GetPendingDestructs();

 protected:
  // For FinalRelease and its overrides: off the engine's thread the release
  // is posted to it and the answer is true; the caller then leaves the
  // object alone. On the engine's thread false: the caller destroys it.
  bool PostRelease();

 private:
  // The posted run of a last release, on the engine's thread.
  void RunPostedRelease();

  std::atomic<int32_t> m_count{0};
};

// One extra reference on an object while the scope lasts, so that the
// object outlives work that may release the other references to it.
class CZuzTempRef {
 public:
  explicit CZuzTempRef(CZuzRefCntBase* object) : m_object(object) {
    if (m_object) CZuzRefCntBase::AddReference(m_object);
  }
  ~CZuzTempRef() {
    if (m_object) CZuzRefCntBase::RemoveReference(m_object);
  }
  CZuzTempRef(const CZuzTempRef&) = delete;
  CZuzTempRef& operator=(const CZuzTempRef&) = delete;

 private:
  CZuzRefCntBase* m_object;
};

class CZuzRefCntATL : public CZuzRefCntBase {
 public:
  // The plain engine object's COM face: no interfaces, and AddRef and
  // Release count nothing (both answer 0).
  virtual int32_t QueryInterface(const void* interfaceID, void** result);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
};

class CZuzRefCntID : public CZuzRefCntATL {
 public:
  uint32_t GetID() const { return m_id; }
  virtual void SetID(uint32_t id) { m_id = id; }

  // The destructor chain resets the ID.
  ~CZuzRefCntID() override { m_id = 0; }

 protected:
  // Member descriptors reach it by its offset.
  uint32_t m_id = 0;
};

// The main face of engine objects that live in a database.
class CZuzParent : public CZuzRefCntID {
 public:
  // The database the object belongs to (a database answers itself).
  virtual CZuzDatabaseBase* GetDatabase() = 0;
  virtual bool IsStored() = 0;
  virtual void SetDirty(int32_t state, CZuzDatabaseBase* database) = 0;
  virtual bool IsPersistent() { return false; }
  // The slot of the root reference (or entry) through which this object
  // holds the child: -1 when it holds none. Index nodes answer the entry,
  // the class catalogue the record, the database 3 for its class
  // catalogue and 5 for its free space.
  virtual int32_t GetRootRefOf(CZuzParent* child);
  // The index node this object is, or null (cheaper than a dynamic cast
  // on the walks up a tree).
  virtual CZuzCollection* AsNode() { return nullptr; }

  CZuzParent* GetParent() const { return reinterpret_cast<CZuzParent*>(m_parent & ~kPersistentParent); }
  void SetParent(CZuzParent* parent) {
    m_parent =
        reinterpret_cast<uintptr_t>(parent) | (parent && parent->IsPersistent() ? kPersistentParent : 0);
  }
  // Whether the parent is a persistent object (IsPersistent), whose
  // database is its own parent's: a walk up to the database passes such
  // parents without asking each (CZuzPersistBase::GetDatabase).
  bool HasPersistentParent() const { return (m_parent & kPersistentParent) != 0; }

 private:
  // Parents are aligned: the lowest bit of the address says whether the
  // parent is persistent.
  static constexpr uintptr_t kPersistentParent = 1;
  // Not counted.
  uintptr_t m_parent = 0;
};

// ---- the engine's thread -------------------------------------------------------

// Runs work on the engine's thread; installed by the owner of that thread
// (the program's event loop, or a queue a test pumps).
class IZuzEngineDispatch {
 public:
  virtual ~IZuzEngineDispatch();
  // Any thread: queues the work; it runs later on the engine's thread.
  virtual void Post(std::function<void()> work) = 0;
};

// Installs the dispatch (null removes it); the calling thread becomes the
// engine's thread.
void ZuzSetEngineDispatch(IZuzEngineDispatch* dispatch);
IZuzEngineDispatch* ZuzGetEngineDispatch();
// Counts the installations of a dispatch (0 before the first): work posted
// to an earlier one may never run.
uint32_t ZuzGetEngineDispatchSerial();
// True on the engine's thread, and on every thread while no dispatch is
// installed.
bool ZuzIsEngineThread();
// The lock workers hold while they read the database (the object layer's
// global lock; null: none). A last release posted from a worker is carried
// out on the engine's thread under it: destroying an object changes what a
// reading worker walks (its collection's iterators, the key pools).
void ZuzSetReaderLock(std::recursive_mutex* lock);
std::recursive_mutex* ZuzGetReaderLock();
