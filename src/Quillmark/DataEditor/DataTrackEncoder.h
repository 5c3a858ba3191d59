// The program's encoder of the stills and sub-pictures the track module's
// list writer needs: the still encoder with the still's own codes, and
// the sub-picture encoder library on a script that shows the whole
// picture from the unit's start, in its colours as the encoder's rule
// table maps them. Plain paths and values in; no project object is
// touched, so it runs on any thread.
#pragma once

class ITrackEncoder;

ITrackEncoder& GetDataTrackEncoder();
// Makes it the track module's encoder (at the program's start).
void InstallDataTrackEncoder();
