// The object-ID type index (0x8100009C, "CZuzIDTypeIndex"): a leaf whose
// entries own persistent objects like the object-ID index's, and record
// beside each object's ID and file mark its class ID. A dynamic object keeps
// its attribute objects in a set of this index class, ordered by object ID;
// the objects' classes vary, so every entry loads its object as its own
// class (the engine's current class is set to the entry's for the load).
//
// Entry record, in stored order: "Mark" (the object's file mark), "Class
// ID" (0x5AC20000, old class numbers translated in files below 0x600),
// "ID" (the object ID: 0x5AC10000 in files of format 0x600 and later; in
// files of 0x501 and earlier a member tag 'ID  ' whose value is read as a
// member tag, old tags translated), "Pointer" (the loaded object, never
// stored). The node record is the generic one ("Entry", 32 entries).
//
// Entry values: the ID tag as the ID index answers it; 0x5AC20000 the
// class ID (ULong and Long as they are, other types converted from Long).
//
// Creation hook: 'ngky' makes the ID key of an object when the current
// member tag is the null tag, otherwise an ID key on the current tag with
// the object's value of that tag read as Long (no key when it has none);
// 'ncsp' rates a key by an order of the current tag and then the object ID.
#pragma once

#include "ZuzIDIndex.h"

#include <cstdint>

class CZuzIDTypeIndex : public TZuzOwningIDNode<EZuzIDTypeEntry> {
 public:
  static constexpr uint32_t kClassID = 0x8100009C;

  uint32_t GetClassID() const override { return kClassID; }

  static void Register();
  static void Unregister();

 private:
  static int32_t EntriesOffset();
};
