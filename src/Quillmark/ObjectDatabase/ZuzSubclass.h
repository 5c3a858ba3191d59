// Subclass lists: for every class record the class catalogue keeps the list
// of its direct subclasses, a small B-tree of CZuzSubclass nodes (class
// 0x81000094, "CZuzSubclass") of at most 8 class IDs each, in the order the
// subclasses were added (appended after the last entry, never sorted).
//
// Stored form: the node record of the object-ID list (ZuzIDIndex.h), whose
// "Entry" list (0x4E4E6574) is declared with room for 32 entries of one
// 32-bit class ID; a node never holds more than 8. A root read back with
// another ID word is given the list's class ID and marked changed.
//
// The walks over a list read its entries first, so that a callback may
// change the list (remove a class) while the walk goes on.
#pragma once

#include "ZuzIDIndex.h"

#include <cstdint>
#include <vector>

class CZuzCursor;

class CZuzSubclass : public CZuzIDList {
 public:
  static constexpr uint32_t kClassID = 0x81000094;
  static constexpr int32_t kMaxSubclasses = 8;

  uint32_t GetClassID() const override { return kClassID; }
  int32_t GetMaxEntries() const override { return kMaxSubclasses; }
  // A list entry names a class, not an object.
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void ReadObject(CZuzStream& stream) override;

  // ---- operations on a list, given its root ------------------------------------------
  // Appends the class after the last entry of the last leaf.
  static void AddSubclass(CZuzIndex& index, CZuzCollection* root, uint32_t classID);
  // Removes the first entry of the class; false when the list lacks it.
  static bool RemoveSubclass(CZuzIndex& index, CZuzCollection* root, uint32_t classID);
  // The class IDs in list order.
  static void GetEntries(CZuzCollection* root, std::vector<uint32_t>& out);
  // The catalogue's first-object search (CZuzClass::FindFirstObject, deep)
  // for each listed class until one answers non-zero; that answer, or 0.
  static int32_t ForEachSubclass(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database, int32_t slot,
                                 CZuzCollection* root, ZuzEntryProc test, intptr_t context);
  // For each listed class after `resumeAfter` (when not 0; before it when
  // the scan walks backwards), in the scan's direction, a deep class
  // search with the scan's database, direction, callback and context,
  // the extra word naming `parentID`, until one answers non-zero.
  static int32_t SeekSubclass(const CZuzCursor& scan, CZuzCollection* root, uint32_t resumeAfter,
                              uint32_t parentID);

  static void Register();
  static void Unregister();
};
