// The owned lists of the track side: a list's element class, order (list
// class id, 0 for the order of adding) and sort member, given when the
// list is made (by InitNew, or by the first getter of a stored owner that
// has none) and found again after reopening.
#pragma once

#include <cstdint>

class CZuzIDSwizzlerBase;
class ooObj;
class ooOrderedList;

struct dmListShape {
  int32_t elementClassId;
  int32_t listClassId;
  uint32_t tag;
};

// The owned list of the field, made and shaped when missing; null when none
// can be made.
ooOrderedList* dmReachKeyedList(ooObj* owner, CZuzIDSwizzlerBase& field, const dmListShape& shape);
// The same, shaped even when it was there (for InitNew).
ooOrderedList* dmPrepareKeyedList(ooObj* owner, CZuzIDSwizzlerBase& field, const dmListShape& shape);

// The relations of a key: the element's value below, equal to, at most or
// above the key's.
inline constexpr uint32_t kdmKeyBelow = 1;
inline constexpr uint32_t kdmKeyEqual = 2;
inline constexpr uint32_t kdmKeyBelowOrEqual = 3;
inline constexpr uint32_t kdmKeyAbove = 4;

// The first element the key's relation finds walking the list in the
// direction, held for the thread; null when none.
ooObj* dmFindKeyed(ooOrderedList* list, uint32_t memberId, double value, bool isShort, uint32_t relation,
                   bool forward);
