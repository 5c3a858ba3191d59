// The property kinds' start-up and shut-down hooks.
#include "PropertyKindHooks.h"

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryKinds.h"
#include "NamePropertyEntry.h"

// Passes start-up and shut-down on to the entry kinds, then the display kinds; shut-down finally
// clears the name entries' renames.
void RegisterPropertyKinds() {
  RegisterApplicationEntryKinds();
  RegisterApplicationDisplayKinds();
}

void UnregisterPropertyKinds() {
  UnregisterApplicationEntryKinds();
  UnregisterApplicationDisplayKinds();
  CNamePropertyEntry::ClearRenames();
}
