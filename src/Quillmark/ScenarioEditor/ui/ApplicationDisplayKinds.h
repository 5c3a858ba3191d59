// The application's 24 property display kinds: the engine's ten rows and
// the fourteen rows of the program's own kinds, each registration stored
// in its class's sMeta. The program registers them at start-up right
// after the entry kinds (RegisterApplicationEntryKinds) and unregisters
// them at shut-down right after those.
#pragma once

// Registers the engine's rows (RegisterPropertyDisplayKinds), then creates
// the program's in table order. A kind that has a row already keeps it; a
// registration that cannot be allocated leaves its class's pointer null,
// and registration goes on.
void RegisterApplicationDisplayKinds();
// Deletes, in table order, the registrations RegisterApplicationDisplayKinds
// created; the engine's stay with the engine.
void UnregisterApplicationDisplayKinds();
