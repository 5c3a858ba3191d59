// An index of test objects for the engine's tests of the B-tree: a leaf
// class whose entries hold an object ID and a copy of the test object's
// "Number" (the value), ordered by value and then by ID, and a tree held by
// a root reference with the operations the tests drive it through.
//
// CZuzTestLeaf (class 0x815A0300, "TestLeaf"): 32 entries of (ID, value),
// stored as two Longs each; its creation hook makes, for reason 'ngky', an
// AND key of a Long key on the value and an ID key, both ordering. Purging
// counts the leaves that went; with a purge allowance set, the request is
// satisfied once that many leaves went.
#pragma once

#include "ZuzCollection.h"
#include "ZuzIndexRecords.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <string>
#include <vector>

class CZuzDatabaseBase;
class CZuzKeyBase;
class CZuzTestObject;

inline constexpr uint32_t kTestLeafClassID = 0x815A0300;

struct STestEntry {
  int32_t id = 0;
  int32_t value = 0;
  bool operator==(const STestEntry&) const = default;
};

class CZuzTestLeaf : public CZuzNode {
 public:
  uint32_t GetClassID() const override { return kTestLeafClassID; }
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override;
  // The test object with the entry's ID, in the current database or the
  // leaf's own.
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void* GetEntryAddress(int32_t index) override;
  void SetEntry(int32_t index, void* entry) override;
  CZuzCollection* NewEntryCopyNode() const override { return new CZuzTestLeaf(); }
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  STestEntry entries[kMaxEntries];

  // Leaves purged so far; the number that satisfies a purge request (-1
  // for no limit).
  static int32_t purged;
  static int32_t purgeAllowance;
};

// Registers the engine's classes, the test classes and the leaf class.
void ZuzRegisterTestIndex();

// The AND key that finds the entry (value, ID).
TZuzSwizzler<CZuzKeyBase> ZuzTestEntryKey(int32_t value, int32_t id);

// A tree of test leaves. Its owner is the database when one is given (the
// nodes then get places in its file), else a test object outside any
// database.
class CZuzTestTree {
 public:
  explicit CZuzTestTree(CZuzDatabaseBase* database = nullptr);
  ~CZuzTestTree();
  CZuzTestTree(const CZuzTestTree&) = delete;
  CZuzTestTree& operator=(const CZuzTestTree&) = delete;

  // Inserts the entry where the search for its key puts it.
  void Insert(int32_t value, int32_t id);
  // Removes the entry; false when it is not there.
  bool Remove(int32_t value, int32_t id);
  // The leaf and position of the entry, or a null leaf.
  TZuzSwizzler<CZuzCollection> Find(int32_t value, int32_t id, int32_t& position);
  // Every entry, leaf by leaf from the first.
  std::vector<STestEntry> Entries();
  // The root (loaded from its mark when it is not in memory), or null.
  CZuzCollection* Root();
  // The root's subtree count (0 without a root).
  int32_t Count();
  // The tree's shape, "[16 17]" for a root with two leaves of 16 and 17
  // entries, nested for deeper trees ("[[32 32] [16 17]]").
  std::string Shape();
  // Checks every node: ID words, parents, subtree counts, equal depths,
  // entries in order. Answers the first fault found, or an empty text.
  std::string Check();

  CZuzNodeRef ref;
  CZuzIndex index;
  CZuzParent* owner;

 private:
  TZuzSwizzler<CZuzTestObject> m_ownerObject;
};
