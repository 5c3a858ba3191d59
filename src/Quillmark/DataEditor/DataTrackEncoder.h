// The program's encoder of the stills and sub-pictures the track module's
// list writer needs: the still encoder with the still's own codes, and
// the sub-picture encoder on the control script CSubPicEncode writes from
// the asset (its areas, start and stop, forced start, colour conversions,
// fades, scrolls and wipes), read on the engine thread. The encodings take
// plain paths, values and lines; no project object is touched, so they
// run on any thread.
#pragma once

class ITrackEncoder;

ITrackEncoder& GetDataTrackEncoder();
// Makes it the track module's encoder (at the program's start).
void InstallDataTrackEncoder();
