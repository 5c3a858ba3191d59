// The start-up and shut-down hooks of the application's property kinds,
// which the program fills the application's registerPropertyKinds and
// releasePropertyKinds services with: the entry kinds, then the display
// kinds, so that every property view, script transfer and template finds
// them from before the first project opens until the end.
#pragma once

// Registers the entry kinds, then the display kinds.
void RegisterPropertyKinds();
// Unregisters the entry kinds, then the display kinds, and forgets the
// element renames a paste left; the engine's and the object layer's kinds
// stay.
void UnregisterPropertyKinds();
