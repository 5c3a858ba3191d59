// The dual-scene link of an older workstation script: the scene the
// "VideoManager" block's "DualScene" names becomes the project video
// manager's dual-scene link once every navigation object exists.
//
// The name is "VM.<scene>" for a scene of the video manager's menus, or
// "<title set>.title.<scene>" or "<title set>.menu.<scene>" for a scene of
// a title set's titles or menus; the scene's name is all that follows the
// leading parts, dots included ("main.title.scene.2" names "scene.2").
#pragma once

class MString;
class OScenario;

// An empty name links nothing: true, without a report. Otherwise "Linking
// Dual Scene" on the Import page, and the converted scene of the name
// becomes the video manager's dual scene (its scene domain 1 for the video
// manager, 4 for titles, 2 for menus, and its video space) when a cell or a
// cell block plays it; a scene no cell plays is left unlinked: true. False
// for a name without "title" or "menu" after a title set's name, a name
// that ends before the scene's name, a scene that was not converted, and a
// title set the scenario does not hold ("DualScene(%s): no title set %s."
// on the Import page).
bool LinkDualScene(OScenario* scenario, const MString& name);
