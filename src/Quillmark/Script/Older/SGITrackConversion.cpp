// The track conversion of an older workstation script.
#include "SGITrackConversion.h"

bool ConvertAudioList(NameTimecodeList&, OAudioStream*, const CTimecode&) { return true; }
