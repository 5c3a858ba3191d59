// The track conversion of an older workstation script.
#include "SGITrackConversion.h"

#include "SGIContainers.h"

bool ConvertAudioList(NameTimecodeList&, OAudioStream*, const CTimecode&) { return true; }

// Not built yet: the container passes answer true and change nothing.
bool MData::ConvertTracks(OTrackGroup*) { return true; }

bool MData::LinkMenuTracks(OVideoSpace*, int32_t) { return true; }

bool MData::LinkTitleTracks(OVTS*, int32_t) { return true; }
