// The owned child lists of the navigation objects (program chains,
// programs, cell blocks, menus): unsorted lists of one element class,
// reached through dmReachOwned and set up when they have to be made.
#pragma once

#include <cstdint>

class CZuzIDSwizzlerBase;
class ooObj;
class ooOrderedList;

// The list of the field, made when missing (unsorted, its elements of
// `elementClassId`) silently, as every owned part is.
ooOrderedList* dmReachUnsortedList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t elementClassId);
