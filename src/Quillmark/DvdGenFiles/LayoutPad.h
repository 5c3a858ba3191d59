// LayoutPutPad: pads an IFO table to the next sector boundary.
#pragma once

class MFile;

// Writes 2048 - size % 2048 zero bytes unless size is a multiple of 2048:
// the bytes written, 0, or a negative status (with an error).
int LayoutPutPad(MFile& file, long long size);
