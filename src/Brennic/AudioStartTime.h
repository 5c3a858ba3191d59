// The start of an audio stream that a time stamp moves ahead: what its
// sample offset is worth in video frames, and the note that tells the user
// (the AC-3 and DTS readers).
#pragma once

#include <cstdint>

#include "Timecode.h"

class MString;

// samples at sampleRate in frames of the type (24, 25 or 30 a second),
// rounded to the nearest: (samples - 1 + d / 2) / d with d = sampleRate /
// frames a second; 0 for other types.
int32_t StartOffsetFrames(uint16_t samples, int32_t sampleRate, frame_type_t type);

// Tells the user that the start of the file at path was moved frames
// ahead; nothing when frames is not positive.
void InformStartTimeAdjusted(const MString& path, int32_t frames);
