// The property kinds' start-up and shut-down hooks.
#include "PropertyKindHooks.h"

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryKinds.h"
#include "PastePropertyEntry.h"

void RegisterPropertyKinds() {
  RegisterApplicationEntryKinds();
  RegisterApplicationDisplayKinds();
  InstallScriptPasteHooks();
}

void UnregisterPropertyKinds() {
  UnregisterApplicationEntryKinds();
  UnregisterApplicationDisplayKinds();
  RemoveScriptPasteHooks();
}
