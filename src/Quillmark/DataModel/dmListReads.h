// Reads of the data model's owned lists, for the getters of the classes
// that keep their children, tracks or settings in one: a missing list
// reads as empty.
#pragma once

#include "dmText.h"

#include "OElement.h"
#include "ooList.h"

#include "MString.h"
#include "MStringList.h"

#include <cstdint>

inline int32_t dmCount(ooList* list) { return list ? list->GetCount() : 0; }

// The element at a 0-based index as T; null out of range.
template <class T = ooObj>
T* dmAt(ooList* list, int32_t index) {
  return list && index >= 0 && index < list->GetCount() ? dynamic_cast<T*>(list->GetObjectAt(index))
                                                        : nullptr;
}

// The 1-based position of an element in the list that holds it; 0 when
// it stands in none.
inline int32_t dmPositionInList(ooObj* element) {
  auto* list = element ? dynamic_cast<ooList*>(element->GetParent()) : nullptr;
  return list ? list->IndexOf(element) + 1 : 0;
}

inline bool dmLacks(ooList* list, ooObj* object) { return !list || !object || list->IndexOf(object) < 0; }

// A new iterator the caller deletes; null without a list.
inline ooIterator* dmIterate(ooList* list, ooKey* key, bool forward, int32_t start) {
  return list ? list->NewIterator(key, forward, start) : nullptr;
}

inline MString dmNameOf(OElement* element) {
  char16_t buffer[kdmTextUnits] = {};
  return MString(element->GetName(buffer));
}

// The Name of an element; empty for null or an object without one.
inline MString dmNameOrEmpty(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  return element ? dmNameOf(element) : MString();
}

// The first element, in list order, whose Name is the text.
template <class T>
T* dmFindNamed(ooList* list, const MString& name) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (T* element = dmAt<T>(list, i); element && name == dmNameOf(element)) return element;
  return nullptr;
}

// Appends every element's Name, in list order.
inline void dmAddNames(ooList* list, MStringList& names) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* element = dmAt<OElement>(list, i)) names.Add(dmNameOf(element));
}

// Calls visit(object) for each object of the list in order (none for a
// null list).
template <class Visit>
void dmForEach(ooList* list, Visit visit) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* object = dmAt(list, i)) visit(object);
}

// The first element, in list order, with the largest count (a later one
// must count more to win); null for an empty list.
template <class T, class Count>
T* dmFirstWithMost(ooList* list, Count count) {
  T* richest = nullptr;
  int32_t most = 0;
  for (int32_t i = 0, size = dmCount(list); i < size; ++i) {
    T* element = dmAt<T>(list, i);
    if (!element) continue;
    const int32_t counted = count(element);
    if (!richest || counted > most) {
      richest = element;
      most = counted;
    }
  }
  return richest;
}
