// Class identifiers of database files older than format 0x600: the fixed
// translation table between the old numbering of the engine's own classes
// (small negative and positive numbers, four-character codes) and the
// current 32-bit class IDs, and the list of classes an upgrade registers
// under their old numbers. Class IDs not in the table pass unchanged.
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
