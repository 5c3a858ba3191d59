// The start-up and shut-down hooks of the application's property kinds,
// which the program installs in the application object (its
// registerPropertyKinds and releasePropertyKinds hooks): the entry kinds,
// then the display kinds, and the script paste root with the element
// rename map, so that every property view, script transfer and template
// finds them from before the first project opens until the end.
#pragma once

// Registers the entry kinds, then the display kinds, and installs the
// script paste hooks.
void RegisterPropertyKinds();
// Unregisters the entry kinds, then the display kinds, and removes the
// script paste hooks; the engine's and the object layer's kinds stay.
void UnregisterPropertyKinds();
