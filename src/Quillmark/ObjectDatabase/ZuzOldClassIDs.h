// Class identifiers and member tags of database files older than format
// 0x600: the fixed translation table between the old numbering of the
// engine's own classes (small negative and positive numbers, four-character
// codes) and the current 32-bit class IDs, the list of classes an upgrade
// registers under their old numbers, and the three member tags that changed.
// Class IDs and tags not in the tables pass unchanged.
#pragma once

#include <cstdint>

// The new ID of the first row whose old ID equals the argument; the argument
// itself when no row matches.
uint32_t ZuzClassIDFromOld(uint32_t oldID);
// The old ID of the first row whose new ID equals the argument; the argument
// itself when no row matches.
uint32_t ZuzClassIDToOld(uint32_t newID);
// Fills both outputs from row `index` (0 to 7) of the upgrade list and
// answers true; answers false, leaving the outputs alone, for any other index.
bool ZuzGetUpgradeClass(int16_t index, uint32_t& oldID, uint32_t& newID);

// One row of a look-up table of (key, value) pairs; a table ends with the
// key 'null' (0x6E756C6C).
struct SZuzLookupPair {
  uint32_t key;
  uint32_t value;
};
inline constexpr uint32_t kZuzLookupEnd = 0x6E756C6C;

// The value of the first row whose key equals the argument; the key itself
// when no row before the end row matches.
uint32_t ZuzLookupPair(const SZuzLookupPair* table, uint32_t key);
// The new member tag of an old one ('ID  ' becomes the object-ID tag
// 0x5AC10000 ...); other tags pass unchanged.
uint32_t ZuzTagFromOld(uint32_t tag);
// The old member tag of a new one; other tags pass unchanged.
uint32_t ZuzTagToOld(uint32_t tag);
