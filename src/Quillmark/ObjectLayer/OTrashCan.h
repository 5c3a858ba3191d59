// OTrashCan (56): the per-database list of objects their owners gave up.
// Objects stand in the order in which they were trashed (track data
// streams at the front, the latest first) and are deleted from the
// database a few at a time while the application is idle (PurgeSome).
// The trash keeps object IDs and does not listen to its objects.
#pragma once

#include "ooList.h"

#include <cstdint>

class CZuzDatabaseBase;

inline constexpr int32_t kOTrashCanClassId = 56;
// The most objects one purge step deletes.
inline constexpr int16_t kOTrashPurgeStep = 4;

class OTrashCan : public ooFlatList {
 public:
  OTrashCan();

  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The database's trash (the first object of class 56), made, added and
  // committed on first use; held for the calling thread. Null for a
  // missing or closed database.
  static OTrashCan* GetTrashCan(CZuzDatabaseBase* database);

  // TakeObject, for an object in a database.
  void AddObject(ooObj* object);
  // Appends the object (unique flag off) and tells it it was trashed.
  void TakeObject(ooObj* object);

  // Entries go to the end, track data streams to the front; message 20
  // follows. No class test, no uniqueness, no listening.
  void Add(ooObj* object, bool addToDatabase) override;
  void InsertAt(ooObj* object, int32_t index, bool addToDatabase) override;
  // Without message 21.
  bool Remove(ooObj* object, bool deleteIt) override;
  // Loaded by ID (deep), held for the thread; null for an entry without ID
  // or an object the database does not find.
  ooObj* GetObjectAt(int32_t index) override;
  int32_t FindInsertIndex(ooObj* object) override;
  int32_t FindInsertIndexForEntry(const ooListEntry& entry) override;

  // Whether one of the oldest min(count, 4) objects is an ordered list.
  bool HasOrderedListAmongOldest();
  // Deletes the objects of at most the first 4 entries, the highest index
  // first. An entry whose object the database does not find is taken out
  // of the trash. True when the trash changed.
  bool PurgeSome();

  static ooClassRegistration sClass;
};
