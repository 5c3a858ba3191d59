// The subtitle placement of an older workstation script.
#include "SGISubtitleConversion.h"

bool ConvertSubtitleList(NameTimecodeList&, OTrack*) { return true; }

bool ConvertAngleSubtitleList(NameTimecodeList&, OAlternativeVideoPlay*) { return true; }
