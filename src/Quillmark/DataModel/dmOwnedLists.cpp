// The owned child lists of the navigation objects.
#include "dmOwnedLists.h"

#include "dmReach.h"

#include "ooList.h"

// Reaches an owner's child list and, only when this call makes it, sets its element class and list
// class 0; an existing list keeps its settings.
ooOrderedList* dmReachUnsortedList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t elementClassId) {
  return dynamic_cast<ooOrderedList*>(
      dmReachOwned(owner, field, kooOrderedListClassId, [elementClassId](ooObj* made) {
        auto* list = static_cast<ooList*>(made);
        list->SetObjectClassId(elementClassId);
        list->SetListClassId(0);
      }));
}
