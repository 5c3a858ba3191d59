// The persistent lists: ooList (class 58, abstract), ooFlatList (52),
// ooOrderedList (54, owns its elements) and ooReferenceList (53, records
// itself among its elements' dependents).
//
// A list is a blob whose bytes are its entries end to end, one fixed-size
// record per element (integers little-endian):
//   0  4  the element's object ID (0 for an element that has none yet)
//   4  1  loaded flag: always 0 in the block (see below)
//   5  1  reserved (0)
//   6  2  kListShortKey: the key, 16-bit signed
//   6 64  kListTextKey: at most 31 UTF-16 units and a zero unit
//   8  4  kListLongKey: the key, 32-bit signed
//   8  8  kListDoubleKey: the key, a double
// Entry sizes: 12 (long key), 16 (double key), 72 (text key), else 8; bytes
// an entry's kind does not use are written as zero and ignored when read.
// A loaded entry (one that refers to its element itself and holds one
// reference on it) keeps its element beside the block, at the same index,
// so the block handed to the file always holds IDs with flag 0.
//
// Every read or change of the entry block and of the loaded elements runs
// under the global lock (re-entrant), so worker threads may load elements
// while the engine thread inserts and removes entries. Messages 20 and 21,
// Respond and the MakeDirty climb run outside the lock. Changes run on the
// engine thread.
#pragma once

#include "ooBlob.h"

#include "Broadcaster.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class ooIterator;
class ooKey;

inline constexpr int32_t kooListClassId = 58;
inline constexpr int32_t kooReferenceListClassId = 53;
inline constexpr int32_t kooOrderedListClassId = 54;

inline constexpr uint32_t kooObjectClassIdId = 0x5AC01450;
inline constexpr uint32_t kooListClassIdId = 0x5AC01451;
inline constexpr uint32_t kooListTagId = 0x5AC01452;
inline constexpr uint32_t kooUniqueId = 0x52C01455;
// The property id of an element row of ordered and reference lists.
inline constexpr uint32_t kooListItemId = 5400;

// List kinds (the "List Class Id").
inline constexpr int32_t kListUnsorted = 0;
inline constexpr int32_t kListByObjectID = int32_t(0x815A008B);
inline constexpr int32_t kListShortKey = int32_t(0x81560080);
inline constexpr int32_t kListLongKey = int32_t(0x815A0080);
inline constexpr int32_t kListDoubleKey = int32_t(0x81680080);
inline constexpr int32_t kListTextKey = int32_t(0x81B40080);

// One entry as it is passed around: the record and, for a loaded entry,
// the element (counted).
struct ooListEntry {
  static constexpr int32_t kMaxSize = 72;
  uint8_t bytes[kMaxSize] = {};
  TZuzSwizzler<CZuzPersistBase> loaded;
};

class ooList : public ooBlob, public LResponder {
 public:
  ooList();
  // Gives back the loaded elements.
  ~ooList() override;

  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // ---- adding and removing ----------------------------------------------------
  virtual void InsertAt(ooObj* object, int32_t index, bool addToDatabase);
  virtual void Add(ooObj* object, bool addToDatabase);
  virtual bool Remove(ooObj* object, bool deleteIt);
  // The list itself still leaves its parent like any object.
  using ooObj::Remove;
  virtual void RemoveAll();
  virtual void ReplaceAt(ooObj* object, int32_t index);
  virtual void Replace(ooObj* newObject, ooObj* oldObject);
  virtual void Put(ooObj* object);
  virtual bool MoveTo(ooObj* object, int32_t index);

  // ---- finding --------------------------------------------------------------------
  virtual int32_t IndexOfID(int32_t objectId);
  virtual int32_t IndexOf(ooObj* object);
  virtual bool Contains(ooObj* object);
  virtual int32_t FindEntry(const ooListEntry& entry);
  virtual int32_t FindInsertIndex(ooObj* object);
  virtual int32_t FindInsertIndexForEntry(const ooListEntry& entry);
  virtual bool ObjectPrecedes(ooObj* object, int32_t index);
  virtual bool EntryPrecedes(const ooListEntry& entry, int32_t index);

  // ---- entries ----------------------------------------------------------------------
  // An ID entry when the object has an ID and the list is in a database,
  // else a loaded entry holding a reference; then the key. False when the
  // key cannot be read.
  virtual bool MakeEntry(ooObj* object, ooListEntry& entry);
  virtual void PutEntry(const ooListEntry& entry);
  // False for a negative index; an index beyond the count leaves ID-0
  // entries between the old end and the new entry.
  virtual bool InsertEntry(const ooListEntry& entry, int32_t entrySize, int32_t index);
  virtual bool RemoveAt(int32_t index);
  virtual bool GetEntry(ooListEntry& entry, int32_t index);
  // The entry's record inside the block (loading it), or null.
  virtual const uint8_t* GetEntryPointer(int32_t index);
  virtual void ReplaceEntry(const ooListEntry& entry, int32_t entrySize, int32_t index);
  virtual int32_t GetEntrySize();
  virtual int32_t GetIDAt(int32_t index);
  virtual int32_t GetCount();
  // The element (loaded by ID on first use, then kept by its entry); null
  // when there is no such entry or the ID finds nothing.
  virtual ooObj* GetObjectAt(int32_t index);
  virtual void SetObjectClassId(int32_t classId);
  virtual void SetListClassId(int32_t kind);
  virtual int32_t GetListClassId();
  virtual void SetListTag(uint32_t memberId);
  virtual uint32_t GetListTag();
  // A new ooListIterator over this list with the optional key (borrowed)
  // and the direction (start is not used); the caller deletes it.
  virtual ooIterator* NewIterator(ooKey* key, bool forward, int32_t start = -1);
  virtual int32_t GetEntryID(const ooListEntry& entry);
  // Nothing outside a database when onlyInDatabase is set (the entries
  // could not be found again by ID).
  virtual void UnloadAll(bool onlyInDatabase);
  virtual void UnloadEntry(int32_t index);
  int32_t GetObjectClassId() const { return mObjectClassId; }
  void SetUnique(bool unique) { mUnique = unique ? 1 : 0; }
  bool IsUnique() const { return mUnique != 0; }
  // Whether the entry at the index is loaded.
  bool IsLoadedAt(int32_t index);
  // For a list that keeps its keys in its records (sorted by ID, or by a
  // short, long, double or text key) and whose stored keys stand in order
  // (every ID given): the first entry whose
  // key is not below the probe's (lower) and the first above it (upper),
  // found by halving. False, nothing set, otherwise.
  bool StoredKeyRange(const ooListEntry& probe, int32_t& lower, int32_t& upper);

  // ---- overrides -----------------------------------------------------------------------
  void WriteObject(CZuzStream& stream) override;
  void OnRemove() override;
  void DeleteContents() override;
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  static ooClassRegistration sClass;

 protected:
  // The key of the object read as the kind asks, into the entry.
  bool ReadKey(ooObj* object, ooListEntry& entry);
  // Compares the keys of two records of this list's kind: negative,
  // zero or positive.
  int32_t CompareKeys(const ooListEntry& a, const ooListEntry& b);
  void Listen(ooObj* object);
  void StopListening(ooObj* object);
  void NotifyItem(int32_t message, ooObj* object);
  // GetObjectAt's loading, looking unloaded entries up in the database
  // given.
  ooObj* LoadEntryFrom(CZuzDatabaseBase* database, int32_t index);
  // The records of the block and the loaded elements (under the lock).
  std::vector<ooListEntry> TakeEntries();
  void StoreEntries(const std::vector<ooListEntry>& entries);

  int32_t mObjectClassId = kooObjClassId;
  int32_t mListClassId = kListByObjectID;
  int32_t mListTag = int32_t(0x5AC10000);
  char mUnique = 1;

 private:
  bool HasStoredKeys() const;
  // HasStoredKeys or sorted by ID.
  bool KeysInRecords() const;
  // The entry's record with, for a list sorted by ID, the entry's ID.
  ooListEntry Probe(const ooListEntry& entry);
  // The stored keys of two records of this list's kind compared.
  int32_t CompareRecords(const uint8_t* a, const uint8_t* b) const;
  // Whether the block's stored keys stand in order (and, for double keys,
  // are all finite), so that searches may halve. Remembered for the block
  // in memory; the changes made here keep the answer up to date.
  bool StoredKeysInOrder();
  // The record at the index keeps the order of its neighbours.
  bool FitsBetweenNeighbours(const uint8_t* block, int32_t count, int32_t index, const uint8_t* record) const;
  void NoteOrder(int8_t state);
  // FindInsertIndexForEntry's search: the first entry the entry precedes.
  int32_t InsertIndexOf(const ooListEntry& entry);
  // Respond's short way: the fresh entry would be put back where the old
  // one stands, so it takes the old one's record in place. False when it
  // would move (or the bytes are not the blob's own).
  bool RefreshInPlace(int32_t index, const ooListEntry& fresh);

  std::vector<TZuzSwizzler<CZuzPersistBase>> mLoaded;
  // The block and length the order state was found for; 1 in order, -1
  // not, 0 not known.
  const uint8_t* mOrderBlock = nullptr;
  uint32_t mOrderLength = 0;
  int8_t mOrderState = 0;
};

class ooFlatList : public ooList {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  static ooClassRegistration sClass;
};

class ooOrderedList : public ooFlatList {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  void Add(ooObj* object, bool addToDatabase) override;
  void InsertAt(ooObj* object, int32_t index, bool addToDatabase) override;
  bool Remove(ooObj* object, bool deleteIt) override;
  void RemoveAll() override;
  // The new object leaves the list when it was an element; the element
  // then at the index loses its parent and goes to the trash, and the new
  // object gets the list as parent and joins its database.
  void ReplaceAt(ooObj* object, int32_t index) override;
  void Replace(ooObj* newObject, ooObj* oldObject) override;
  // Raises the engine's 'prot' for an unregistered class.
  ooObj* CreateChild(int32_t classId) override;
  void AddToDatabase(CZuzDatabaseBase& database) override;

  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

  static ooClassRegistration sClass;
};

class ooReferenceList : public ooFlatList {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  virtual void InsertReference(ooObj* object, int32_t index);
  virtual void AddReference(ooObj* object);
  virtual bool RemoveReference(ooObj* object, bool deleteIt);
  void RemoveAll() override;
  void ReplaceAt(ooObj* object, int32_t index) override;
  void OnDependencyRemoved(ooObj* object) override;
  void OnDependencyTrashed(ooObj* object) override;

  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

  static ooClassRegistration sClass;
};
