// The object cache and the holders.
//
// ooObjectHolder keeps, for each thread that was handed an object by the
// object layer (FindObject, iterators, getters), that one object alive until
// the same thread is handed the next one, so that callers may use plain
// pointers. A thread's holder is found by its std::thread::id in a list that
// only grows (under the holder's critical section, which the lookup takes
// too); Clear removes every holder at once. Objects that Hold and Clear let
// go of are given back after the critical section is left, so a final
// release never runs inside it.
//
// ooObjectCache is the application-wide object whose lifetime gates the
// database purge; its hooks do nothing and its lists stay empty.
// ooObjectComparator orders object pointers by object ID, then address.
#pragma once

#include "LComparator.h"
#include "LList.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CZuzDatabaseBase;
class CZuzPersistBase;
class ooObj;

class ooObjectComparator : public LComparator {
 public:
  // Items are ooObj pointers: by object ID ascending, equal IDs by address.
  int32_t Compare(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const override;
  // The key is an ooObjectKey: by object ID, then by database.
  int32_t CompareToKey(const void* item, uint32_t size, const void* key) const override;
};

struct ooObjectKey {
  int32_t objectId;
  CZuzDatabaseBase* database;
};

class ooObjectCache : public LList {
 public:
  // Becomes the cache that Get names.
  ooObjectCache();
  virtual ~ooObjectCache();
  ooObjectCache(const ooObjectCache&) = delete;
  ooObjectCache& operator=(const ooObjectCache&) = delete;

  // The cache while it exists, else null; whether one was ever made.
  static ooObjectCache* Get();
  static bool WasMade();

  // When the cache exists and the database is given: asks the database to
  // purge what persistent objects use.
  static void PurgeDatabase(CZuzDatabaseBase* database);
  // When the cache was made and the object is given: under the global lock,
  // the object's PurgeIfUnused; answers whether it was dropped.
  static bool PurgeObject(ooObj* object);

  // Hooks for an object read, inserted or removed: nothing.
  static void ObjectRead(ooObj* object);
  static void ObjectInserted(ooObj* object);
  static void ObjectRemoved(ooObj* object);

  LList& GetValueList() { return mValues; }

 private:
  LList mValues;
};

class ooThreadObjectHolder {
 public:
  explicit ooThreadObjectHolder(std::thread::id threadId) : mThreadId(threadId) {}
  virtual ~ooThreadObjectHolder() = default;

  std::thread::id GetThreadId() const { return mThreadId; }
  // Holds the new object and hands the previous one to `previous` (which
  // the caller lets go of); answers the new object.
  ooObj* Set(ooObj* object, TZuzSwizzler<CZuzPersistBase>& previous);
  ooObj* GetHeld() const;

 private:
  TZuzSwizzler<CZuzPersistBase> mObject;
  std::thread::id mThreadId;
};

class ooObjectHolder {
 public:
  virtual ~ooObjectHolder();

  // Null for null (the thread's held object stays). Otherwise the object
  // becomes the calling thread's held object (a holder is made on the
  // thread's first Hold) and is answered.
  static ooObj* Hold(ooObj* object);
  // Every thread's holder that holds the object lets go of it (a new
  // object that is dropped without being kept); nothing for null.
  static void Remove(ooObj* object);
  // Destroys every thread's holder, giving back the held objects.
  static void Clear();
  // The object the calling thread holds, or null.
  static ooObj* GetHeld();
  static int32_t GetHolderCount();

 private:
  static ooObjectHolder& Instance();

  std::vector<std::unique_ptr<ooThreadObjectHolder>> mHolders;
  std::mutex mSection;
};
