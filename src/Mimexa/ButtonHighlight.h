// The button highlight of the players: an area and its colours handed to
// the sub-picture decoder, which draws it at its next overlay.
#pragma once

class CAppSPUDecoder;
class CButtonColor;
class MRect;

// The area with the four colours (from colour 4 down to colour 1), each
// the decoder's palette entry of its colour number with its contrast.
void PlayButtonHighlight(CAppSPUDecoder& decoder, const MRect& area, const CButtonColor& color);
