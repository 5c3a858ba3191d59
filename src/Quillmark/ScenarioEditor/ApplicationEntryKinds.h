// The application's 38 property entry kinds: the engine's twenty and
// eighteen of the program's rows, three of which (the list, reference-list
// and reference rows) the object layer registers; each registration is
// stored in its class's sMeta. The
// program registers them once at start-up, before any property view or
// script transfer exists (with the display kinds of ScenarioEditorUi right
// after), and unregisters them at shut-down.
#pragma once

// Registers the engine's kinds (RegisterPropertyEntryKinds), the object
// layer's (ooRegisterListEntryKind, ooRegisterReferenceEntryKind), then
// creates the others in table order. A kind that is registered already
// keeps its registration; a registration that cannot be allocated leaves
// its class's pointer null, and registration goes on.
void RegisterApplicationEntryKinds();
// Deletes, in table order, the registrations RegisterApplicationEntryKinds
// created; the engine's and the object layer's stay with their owners.
void UnregisterApplicationEntryKinds();
