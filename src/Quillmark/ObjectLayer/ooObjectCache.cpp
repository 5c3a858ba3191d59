// The object cache, its comparator and the per-thread object holders.
#include "ooObjectCache.h"

#include "ooEngineThread.h"
#include "ooObj.h"

#include "ScopeLocks.h"
#include "ZuzDatabase.h"
#include "ZuzMemory.h"

#include <atomic>
#include <functional>
#include <utility>

namespace {

std::atomic<ooObjectCache*> gCache{nullptr};
std::atomic<bool> gCacheMade{false};

int32_t Order(intptr_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

// ---- comparator -------------------------------------------------------------------------------

int32_t ooObjectComparator::Compare(const void* a, const void* b, uint32_t, uint32_t) const {
  ooObj* first = *static_cast<ooObj* const*>(a);
  ooObj* second = *static_cast<ooObj* const*>(b);
  const int32_t firstId = first ? first->GetObjectID() : 0;
  const int32_t secondId = second ? second->GetObjectID() : 0;
  if (firstId != secondId) return firstId < secondId ? -1 : 1;
  return Order(reinterpret_cast<intptr_t>(first) - reinterpret_cast<intptr_t>(second));
}

int32_t ooObjectComparator::CompareToKey(const void* item, uint32_t, const void* key) const {
  ooObj* object = *static_cast<ooObj* const*>(item);
  const auto* wanted = static_cast<const ooObjectKey*>(key);
  const int32_t id = object ? object->GetObjectID() : 0;
  if (id != wanted->objectId) return id < wanted->objectId ? -1 : 1;
  CZuzDatabaseBase* database = object ? object->GetDatabase() : nullptr;
  return Order(reinterpret_cast<intptr_t>(database) - reinterpret_cast<intptr_t>(wanted->database));
}

// ---- cache ------------------------------------------------------------------------------------------

ooObjectCache::ooObjectCache() : LList(sizeof(ooObj*), 0), mValues(sizeof(int32_t), 0) {
  // Each list owns its comparator.
  SetComparator(new ooObjectComparator());
  SetKeepSorted(true);
  mValues.SetComparator(new LLongComparator());
  mValues.SetKeepSorted(true);
  gCache.store(this);
  gCacheMade.store(true);
}

ooObjectCache::~ooObjectCache() {
  ooObjectCache* self = this;
  gCache.compare_exchange_strong(self, nullptr);
}

ooObjectCache* ooObjectCache::Get() { return gCache.load(); }

bool ooObjectCache::WasMade() { return gCacheMade.load(); }

void ooObjectCache::PurgeDatabase(CZuzDatabaseBase* database) {
  if (!Get() || !database) return;
  int32_t inUse = ZuzGetBytesInUse();
  if (inUse <= 0) return;
  ooCheckEngineThread("PurgeDatabase");
  StGlobalLock lock;
  // A goal below what is in use, as the database's own close sets it: the
  // purge walks every loaded object, whose references go back to IDs.
  ZuzSetPurgeGoal(inUse, 1);
  database->Purge(&inUse);
}

bool ooObjectCache::PurgeObject(ooObj* object) {
  if (!WasMade() || !object) return false;
  StGlobalLock lock;
  TZuzSwizzler<CZuzPersistBase> holder(object);
  bool continueFlag = true;
  return object->PurgeIfUnused(holder, continueFlag);
}

void ooObjectCache::ObjectRead(ooObj*) {}

void ooObjectCache::ObjectInserted(ooObj*) {}

void ooObjectCache::ObjectRemoved(ooObj*) {}

// ---- holders ------------------------------------------------------------------------------------------

ooObj* ooThreadObjectHolder::Set(ooObj* object, TZuzSwizzler<CZuzPersistBase>& previous) {
  previous = std::move(mObject);
  mObject = object;
  return object;
}

ooObj* ooThreadObjectHolder::GetHeld() const { return dynamic_cast<ooObj*>(mObject.Get()); }

ooObjectHolder::~ooObjectHolder() = default;

ooObjectHolder& ooObjectHolder::Instance() {
  // Lives to the end of the process: objects still held at exit are not
  // released after the engine's tables are gone.
  static ooObjectHolder* instance = new ooObjectHolder();
  return *instance;
}

ooObj* ooObjectHolder::Hold(ooObj* object) {
  if (!object) return nullptr;
  ooObjectHolder& self = Instance();
  const std::thread::id thread = std::this_thread::get_id();
  TZuzSwizzler<CZuzPersistBase> previous;
  {
    std::lock_guard lock(self.mSection);
    ooThreadObjectHolder* holder = nullptr;
    for (const auto& each : self.mHolders)
      if (each->GetThreadId() == thread) {
        holder = each.get();
        break;
      }
    if (!holder) {
      self.mHolders.push_back(std::make_unique<ooThreadObjectHolder>(thread));
      holder = self.mHolders.back().get();
    }
    holder->Set(object, previous);
  }
  // The previous object is given back here, outside the critical section.
  return object;
}

void ooObjectHolder::Remove(ooObj* object) {
  if (!object) return;
  ooObjectHolder& self = Instance();
  std::vector<TZuzSwizzler<CZuzPersistBase>> released;
  {
    std::lock_guard lock(self.mSection);
    for (const auto& each : self.mHolders)
      if (each->GetHeld() == object) {
        released.emplace_back();
        each->Set(nullptr, released.back());
      }
  }
  // Given back here, outside the critical section.
}

void ooObjectHolder::Clear() {
  ooObjectHolder& self = Instance();
  std::vector<std::unique_ptr<ooThreadObjectHolder>> holders;
  {
    std::lock_guard lock(self.mSection);
    holders.swap(self.mHolders);
  }
  holders.clear();
}

ooObj* ooObjectHolder::GetHeld() {
  ooObjectHolder& self = Instance();
  const std::thread::id thread = std::this_thread::get_id();
  std::lock_guard lock(self.mSection);
  for (const auto& each : self.mHolders)
    if (each->GetThreadId() == thread) return each->GetHeld();
  return nullptr;
}

int32_t ooObjectHolder::GetHolderCount() {
  ooObjectHolder& self = Instance();
  std::lock_guard lock(self.mSection);
  return int32_t(self.mHolders.size());
}
