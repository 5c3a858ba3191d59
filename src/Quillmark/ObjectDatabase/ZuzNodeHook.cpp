// The index nodes' default creation hook and key ratings.
#include "ZuzNodeHook.h"

#include "ZuzComplexKey.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzTypeKey.h"
#include "ZuzTypes.h"

namespace {

// Rates how well a key fits an index's tag order and makes object-ID keys, both on request through
// the creation hook. Rating an AND key also changes it: ZuzUsablePrefix may reorder its sub-keys
// and sets its order count, calling itself through IsUsable for nested AND keys.
CZuzAndKeyBase* AsAndKey(CZuzKeyBase* key) {
  if (!key || key->GetTag() != CZuzAndKeyBase::kClassID) return nullptr;
  return dynamic_cast<CZuzAndKeyBase*>(key);
}

bool IsUsable(CZuzKeyBase* sub, const uint32_t* tags) {
  if (AsAndKey(sub)) return ZuzUsablePrefix(sub, tags) != 0;
  return sub && sub->GetTag() == tags[0] && CZuzKeyBase::GetFlag7(*sub) == 0;
}

}  // namespace

int32_t ZuzUsablePrefix(CZuzKeyBase* key, const uint32_t* tags) {
  CZuzAndKeyBase* andKey = AsAndKey(key);
  if (!andKey || !tags) return 0;
  const int32_t count = andKey->GetSubKeyCount();
  int32_t matched = 0;
  // The count must start at 0, as the loop compares against it to see whether a tag added
  // anything.
  andKey->SetOrderCount(0);
  for (const uint32_t* tag = tags; *tag != kZuzNullTag && matched < count; ++tag) {
    for (int32_t j = matched; j < count; ++j) {
      if (!IsUsable(andKey->GetSubKeyAt(j), tag)) continue;
      if (j != matched) {
        if (!andKey->AllowsReorder()) break;
        // For tags (A, ID) and sub-keys [ID, A], the swap gives [A, ID] and a result of 2; without
        // reordering the result is 0.
        andKey->SwapSubKeysAt(j, matched);
      }
      ++matched;
    }
    // A tag that no sub-key follows ends the prefix.
    if (matched == andKey->GetOrderCount()) break;
    andKey->SetOrderCount(int16_t(matched));
  }
  return matched;
}

int32_t ZuzRateKeyForOrder(CZuzKeyBase* key, uint32_t tag) {
  // Left as the null tag, it would end the tag array at once.
  if (tag == kZuzNullTag) tag = kZuzIDTag;
  if (!key || key->GetTag() == tag) return key && CZuzKeyBase::GetFlag7(*key) != 0 ? 0 : 1;
  const uint32_t byValue[] = {tag, kZuzIDTag, kZuzNullTag};
  const uint32_t byID[] = {kZuzIDTag, kZuzNullTag};
  return ZuzUsablePrefix(key, tag == kZuzIDTag ? byID : byValue);
}

void ZuzNodeCreationHook(void* result, uint32_t reason, void* a, void* b, void*) {
  if (!result) return;
  if (reason == kZuzReasonKeyParts) {
    ZuzSetRating(result, ZuzUsablePrefix(static_cast<CZuzKeyBase*>(a), static_cast<const uint32_t*>(b)));
    return;
  }
  if (reason == kZuzReasonNewKey && a) {
    auto& key = *static_cast<CZuzSwizzlerBase*>(result);
    key.AssignObject(new CZuzIDKey(static_cast<CZuzPersistBase*>(a)->GetObjectID()));
  }
}
