// The free space of a database file.
//
// Every record, blob and index node occupies an extent (mark, length) of the
// file; lengths are rounded up to multiples of 8. Freed extents inside the
// file are kept in the free list, a B-tree of CZuzFreeList nodes (index class
// 0x81000095, the header's free-space root) ordered by mark, where no two
// extents overlap or touch: a freed extent merges with its neighbours.
// Extents that reach the end of the file shorten the file instead.
//
// Allocating takes an extent of exactly the size first, else the first
// (lowest) extent that is long enough, keeping its tail; while the
// database's reuse suspension count is above 0, or the free list is busy,
// space comes from the end of the file. Freeing while the free list is busy
// (its own updates allocate and free node places) is deferred as a
// CZuzFreeSpace chore (kind -5), as is freeing into a node that is busy.
//
// Stored form of a node: the flag word, the version (where the format keeps
// versions), "Entry Count" (Short), then the entries in use, each a "Mark"
// (0xF2C00000) and a "Length" (0x706C656E), both stored as marks. The
// record's size is counted for all 32 entries: 264 bytes with 4-byte marks.
#pragma once

#include "ZuzChore.h"
#include "ZuzCollection.h"
#include "ZuzTypeKey.h"

#include <cstdint>

class CZuzDatabaseBase;

inline constexpr uint32_t kZuzFreeExtentMarkTag = 0xF2C00000;
inline constexpr uint32_t kZuzFreeExtentLengthTag = 0x706C656E;

struct EZuzFreeListEntry {
  uint32_t mark = 0;
  uint32_t length = 0;
  uint32_t End() const { return mark + length; }
};

class CZuzFreeList : public CZuzNode {
 public:
  static constexpr uint32_t kClassID = 0x81000095;

  uint32_t GetClassID() const override { return kClassID; }
  // "Mark" and "Length" of entry i.
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override;
  // Free extents refer to no object.
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t) override { out.Clear(); }
  void* GetEntryAddress(int32_t index) override { return &m_entries[index]; }
  void SetEntry(int32_t index, void* entry) override;

  EZuzFreeListEntry& Extent(int32_t index) { return m_entries[index]; }

  // The mark of an extent of round8(size) bytes; 0 for a size below 1.
  static uint32_t Allocate(CZuzDatabaseBase& database, uint32_t size);
  // Gives the extent (mark, round8(size)) back.
  static void FreeSpace(CZuzDatabaseBase& database, uint32_t mark, uint32_t size);
  // Takes an extent of at least (exact: exactly) round8(size) bytes whose
  // mark lies below `bound` (anywhere for 0) out of the free list: the
  // first in mark order; 0 when none (or while the list is busy).
  static uint32_t Find(CZuzDatabaseBase& database, uint32_t size, uint32_t bound, bool exact);
  // Every free extent in mark order (for checks and reports).
  static void Collect(CZuzDatabaseBase& database, void (*visit)(void* context, const EZuzFreeListEntry&),
                      void* context);

  static void Register();
  static void Unregister();

 private:
  // Find's work under the busy flag.
  static uint32_t Take(CZuzDatabaseBase& database, uint32_t n, uint32_t bound, bool exact);
  // Runs the deferred frees once the list is free again.
  static void RunWaitingFrees(CZuzDatabaseBase& database);

  EZuzFreeListEntry m_entries[kMaxEntries];
};

// The key that finds the node for an extent: a ULong key on the mark tag
// holding the extent's mark, with the extent's length beside it.
class CZuzFreeSpaceKey : public CZuzULongKey {
 public:
  CZuzFreeSpaceKey(uint32_t mark, uint32_t length)
      : CZuzULongKey(kZuzFreeExtentMarkTag, mark), length(length) {}

  uint32_t length;
};

// A deferred free of an extent; constructing one counts it in the
// database's pending free-space chores, performing one counts it out.
class CZuzFreeSpace : public CZuzChore {
 public:
  CZuzFreeSpace(CZuzDatabaseBase* database, uint32_t mark, uint32_t length);

  int32_t GetKind() const override { return kZuzChoreFreeSpace; }
  bool Perform(int32_t* budget) override;

  uint32_t GetMark() const { return m_mark; }
  uint32_t GetLength() const { return m_length; }

 private:
  CZuzDatabaseBase* m_database;
  uint32_t m_mark;
  uint32_t m_length;
};
