// PAL re-timing of older workstation script times. A script writes times
// as hours, minutes, seconds and frames without a rate; they are read at
// the timecode's own rate (30 frames a second for a new one). Once a block
// turns out to describe PAL material, its times keep their written fields
// and count at 25 frames a second; frames 25 to 29 are limited by the
// timecode's own validation (they become 24).
#pragma once

class CDuration;
class CTimecode;

void RetimeTimecodeForPAL(CTimecode& timecode);
// The start and the length are each re-timed and set back, start first;
// the end follows from them at the new rate.
void RetimeDurationForPAL(CDuration& duration);
