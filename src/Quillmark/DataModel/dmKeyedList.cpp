// Owned lists of the track side: making, shaping and keyed look-ups.
#include "dmKeyedList.h"

#include "dmReach.h"

#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"

#include <memory>

namespace {

// Makes, shapes and searches ordered lists that an owner holds through a swizzler field.
// dmReachKeyedList shapes a list only when the call makes it, while dmPrepareKeyedList shapes it
// again each time. dmFindKeyed looks an element up by the value of one member.
void Shape(ooOrderedList* list, const dmListShape& shape) {
  list->SetObjectClassId(shape.elementClassId);
  list->SetListClassId(shape.listClassId);
  if (shape.tag) list->SetListTag(shape.tag);
}

}  // namespace

ooOrderedList* dmReachKeyedList(ooObj* owner, CZuzIDSwizzlerBase& field, const dmListShape& shape) {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(owner, field, kooOrderedListClassId, [shape](ooObj* made) {
    if (auto* list = dynamic_cast<ooOrderedList*>(made)) Shape(list, shape);
  }));
}

ooOrderedList* dmPrepareKeyedList(ooObj* owner, CZuzIDSwizzlerBase& field, const dmListShape& shape) {
  ooOrderedList* list = dmReachKeyedList(owner, field, shape);
  if (list) Shape(list, shape);
  return list;
}

ooObj* dmFindKeyed(ooOrderedList* list, uint32_t memberId, double value, bool isShort, uint32_t relation,
                   bool forward) {
  if (!list) return nullptr;
  // Declared before the iterator, so the key is destroyed after it. A short key drops the
  // fraction: 2.7 searches for 2.
  std::unique_ptr<ooKey> key;
  if (isShort)
    key = std::make_unique<ooShortKey>(memberId, int16_t(value));
  else
    key = std::make_unique<ooDoubleKey>(memberId, value);
  key->SetRelation(relation);
  std::unique_ptr<ooIterator> walk(list->NewIterator(key.get(), forward, -1));
  return ooIterator::SafeCurrent(walk.get());
}
