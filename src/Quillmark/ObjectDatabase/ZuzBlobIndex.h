// CZuzBlobIndex: an index leaf whose entries hold, beside an object's ID, a
// copy of one blob field of the object (the field of the engine's default
// member tag), so that objects can be ordered and found by blob content.
// No class of the system builds one or registers a metaclass for it; it
// answers the root persistent class ID.
//
// Entries (EZuzBlobEntry): the object ID, then the blob value. Moving an
// entry within or between nodes adopts the blob (the block is not copied);
// entering a value copies the bytes. Asked for a field by tag, an entry
// answers its blob for the default tag (Pointer: the data, read on demand;
// Blob: the blob value; other types converted from Blob) and its ID for the
// object-ID tag.
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzCollection.h"

#include <cstdint>

struct EZuzBlobEntry {
  int32_t id = 0;
  CZuzBlobValue blob;
};

class CZuzBlobIndex : public CZuzNode {
 public:
  // Every entry's blob names the node as owner; each frees its own bytes.
  CZuzBlobIndex();
  ~CZuzBlobIndex() override;

  uint32_t GetClassID() const override;

  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override;
  // The object of the entry's ID, found deeply from the engine's current
  // class.
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void* GetEntryAddress(int32_t index) override;
  // The object's blob field of the default tag (an empty entry without
  // one), its bytes copied.
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  // Copies the ID and the bytes of the source entry's blob.
  void SetEntryWithKey(int32_t index, void* entry, void* keyArgument) override;
  // Takes the source entry over: its ID, and its blob adopted.
  void SetEntry(int32_t index, void* entry) override;
  // Empties the entry's blob (its file place given back), then removes it.
  void RemoveEntry(CZuzIndex& index, int32_t position) override;
  void AddToDatabase(CZuzDatabaseBase& database) override;
  void RemoveFromDatabase(CZuzDatabaseBase& database) override;
  // True only when every blob and the node reverted.
  bool Revert(CZuzDatabaseBase* database) override;
  // A busy node keeps everything; otherwise the blobs from the purge
  // cursor round, then the node itself when every blob let go and a
  // purge pass runs.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  // An entry with the ID and the bytes (copied when `copy`, else taken,
  // allocated with CZuzBlobValue::AllocateBytes), inserted at the
  // position.
  void InsertEntryValue(CZuzIndex& index, int32_t position, int32_t id, const void* bytes, bool copy,
                        uint32_t length);

  EZuzBlobEntry& EntryAt(int32_t index) { return m_entries[index]; }

 private:
  EZuzBlobEntry m_entries[kMaxEntries];
};
