// The 16 colours of a data-model palette as the engine's colour array,
// the form the player thread and the frame grabber take.
#pragma once

#include "Color.h"

class OColorPalette;

// Index 0 to 15 in order; a colour the palette lacks stays black.
CColorArray PaletteColors(OColorPalette* palette);
