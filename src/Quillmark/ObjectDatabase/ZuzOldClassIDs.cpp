// The translation tables of old class identifiers and member tags, and the
// upgrade list.
#include "ZuzOldClassIDs.h"

#include "ZuzTypes.h"

#include <iterator>

namespace {

// Maps old class IDs and member tags to current ones and back by scanning small fixed tables from
// the top. The class tables are bounded by their array size, while the tag tables share
// ZuzLookupPair and rely on an end row. A value with no matching row comes back as it went in, so
// callers cannot tell a miss from an identity mapping by the result alone.
struct ClassIDPair {
  uint32_t oldID;
  uint32_t newID;
};

// Negative numbers wrap to the top of the 32-bit range: -45 becomes 0xFFFFFFD3.
constexpr uint32_t Old(int32_t number) { return uint32_t(number); }

// Look-ups take the first matching row, so the order matters.
constexpr ClassIDPair kTranslation[] = {
    {Old(1), 0x80000000},
    {Old(-45), 0x84980000},
    {Old(-44), 0x845E0000},
    {Old(-42), 0x81988080},
    {Old(-37), 0x84560000},
    {Old(-36), 0x84500000},
    {Old(-35), 0x846C0000},
    {Old(-34), 0x81500080},
    {Old(-33), 0x81560080},
    {Old(-32), 0x816C0080},
    {Old(-31), 0x815A2080},
    {Old(-27), 0x8100008E},
    {Old(-26), 0x84000000},
    {Old(-24), 0x81980080},
    {Old(-21), 0x8100009C},
    {Old(-20), 0x84E20000},
    {Old(-19), 0x84680000},
    {Old(-18), 0x84640000},
    {Old(-17), 0x845A0000},
    {Old(-16), 0x849C0000},
    {Old(-15), 0x84EE0000},
    {Old(-14), 0x84940000},
    {Old(-13), 0x84580000},
    {Old(-8), 0x81580080},
    {Old(-7), 0x815A0080},
    {Old(-6), 0x81940080},
    {Old(-5), 0x819C0080},
    {Old(-4), 0x81640080},
    {Old(-3), 0x81680080},
    {Old(3), 0x81000093},
    {Old(4), 0x81000094},
    {Old(5), 0x81000095},
    {Old(6), 0x81000080},
    {Old(7), 0x815A0097},
    {Old(9), 0x81560080},
    {Old(-33), 0x81560080},
    {Old(11), 0x815A008B},
    {Old(18), 0x81000098},
    {Old(-22), 0x88000016},
    {Old(-23), 0x88000017},
    {Old(-9), 0x88000009},
    {Old(-40), 0xC6000028},
    {Old(-38), 0xC6000026},
    {Old(-39), 0xC6000027},
    {ZuzFourCC("doub"), 0x82680000},
    {ZuzFourCC("sing"), 0x82640000},
    {ZuzFourCC("long"), 0x825A0000},
    {ZuzFourCC("exte"), 0x826C0000},
    {ZuzFourCC("LONG"), 0x825E0000},
    {ZuzFourCC("TEXT"), 0x829C0000},
    {ZuzFourCC("shor"), 0x82560000},
    {ZuzFourCC("text"), 0x82940000},
    {ZuzFourCC("ul~g"), 0x82580000},
};
// Adding or removing a row stops the build until this count is changed too.
static_assert(std::size(kTranslation) == 53);

// The row for -30 is in this list only, so ZuzClassIDFromOld returns that number unchanged.
constexpr ClassIDPair kUpgrade[] = {
    {Old(1), 0x80000000},   {Old(-22), 0x88000016}, {Old(-23), 0x88000017}, {Old(-9), 0x88000009},
    {Old(-40), 0xC6000028}, {Old(-38), 0xC6000026}, {Old(-39), 0xC6000027}, {Old(-30), 0x8800001E},
};

// Old and new member tags, in look-up order.
constexpr SZuzLookupPair kTagsFromOld[] = {
    {0x49442020, 0x5AC10000},  // 'ID  ': the object ID
    {0x4E644E41, 0x9CC0706E},  // 'NdNA': the prototype name
    {0x4E647349, 0x5AC26473},  // 'NdsI': the prototype class ID
    {kZuzLookupEnd, 0},
};
// These are the rows of kTagsFromOld with the columns swapped; a change to one table needs the
// same change in the other for tags to survive a round trip.
constexpr SZuzLookupPair kTagsToOld[] = {
    {0x5AC10000, 0x49442020},
    {0x9CC0706E, 0x4E644E41},
    {0x5AC26473, 0x4E647349},
    {kZuzLookupEnd, 0},
};

}  // namespace

uint32_t ZuzClassIDFromOld(uint32_t oldID) {
  for (const ClassIDPair& row : kTranslation)
    if (row.oldID == oldID) return row.newID;
  return oldID;
}

// Several old numbers can share one new ID, so going there and back may not restore the number: 9
// becomes 0x81560080, which comes back as -33 because that row stands earlier.
uint32_t ZuzClassIDToOld(uint32_t newID) {
  for (const ClassIDPair& row : kTranslation)
    if (row.newID == newID) return row.oldID;
  return newID;
}

bool ZuzGetUpgradeClass(int16_t index, uint32_t& oldID, uint32_t& newID) {
  if (index < 0 || size_t(index) >= std::size(kUpgrade)) return false;
  oldID = kUpgrade[index].oldID;
  newID = kUpgrade[index].newID;
  return true;
}

uint32_t ZuzLookupPair(const SZuzLookupPair* table, uint32_t key) {
  // A null table acts as an empty one. A table without its end row would be read past its end.
  for (const SZuzLookupPair* row = table; row && row->key != kZuzLookupEnd; ++row)
    if (row->key == key) return row->value;
  return key;
}

uint32_t ZuzTagFromOld(uint32_t tag) { return ZuzLookupPair(kTagsFromOld, tag); }

uint32_t ZuzTagToOld(uint32_t tag) { return ZuzLookupPair(kTagsToOld, tag); }
