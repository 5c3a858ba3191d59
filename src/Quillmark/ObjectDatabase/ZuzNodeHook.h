// The creation hook every index node class answers through its metaclass,
// and the default handling the node classes fall back on.
//
// Reasons (CZuzMetaClassBase::CallCreateHook):
//   'ncsp'  rate a key: how many of its parts the index can use to position
//           a search (0: none). The result is an int32_t.
//   'ngky'  make the index key of an object (argument a). The result is a
//           counted pointer to a key.
//   'ngek'  make the key of an existing entry of the node class.
//
// ZuzNodeCreationHook is the hook of the inner node class: for 'ncsp' it
// counts the leading sub-keys of an AND key that follow the index's tag
// order (the tag array, ended by the null tag), moving later sub-keys
// forward where the key allows reordering; for 'ngky' it makes the
// object-ID key of the object.
#pragma once

#include <cstdint>

class CZuzKeyBase;
class CZuzPersistBase;

inline constexpr uint32_t kZuzReasonEntryKey = 0x6E67656B;  // 'ngek'

// (result, reason, key or object, tag array ending with the null tag, extra)
void ZuzNodeCreationHook(void* result, uint32_t reason, void* a, void* b, void* c);

// The usable prefix of a key for the tag order: the number of leading
// sub-keys of an AND key that follow the tags (sub-keys of later positions
// are swapped forward when the key allows reordering), also set as the
// key's ordering count; 0 for any other key.
int32_t ZuzUsablePrefix(CZuzKeyBase* key, const uint32_t* tags);

// The rating of a key by an index ordered by `tag` and then by object ID
// (the null tag counts as the ID tag): a null key, or a key on the tag, is
// 1 unless the key cannot position a search (0); any other key is rated by
// its usable prefix for (tag, ID).
int32_t ZuzRateKeyForOrder(CZuzKeyBase* key, uint32_t tag);

// Stores a count into the result of an 'ncsp' request.
inline void ZuzSetRating(void* result, int32_t rating) { *static_cast<int32_t*>(result) = rating; }
