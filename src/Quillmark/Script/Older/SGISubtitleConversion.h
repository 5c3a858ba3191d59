// The subtitle placement of an older workstation script: the sub-picture
// sets of a track's subtitles placed on the project track, or on the angle
// play a track of a multi-angle scene becomes.
#pragma once

class NameTimecodeList;
class OAlternativeVideoPlay;
class OTrack;

// Each subtitle of the list ("SubTitle" blocks by name, "Converting
// Subtitle %s" on the Import page), set by set at the set's own time within
// the subtitle: the time of the list's item is not used. Progress marks
// count the sets of each subtitle. False for a name without its "SubTitle"
// block and at the first set that cannot be placed (the sets placed before
// stay); an empty list succeeds.
bool ConvertSubtitleList(NameTimecodeList& list, OTrack* track);
// The same on the angle play's own sub-picture streams, each set's time
// counted from the angle's start in its video, as the angle play's scenes
// are.
bool ConvertAngleSubtitleList(NameTimecodeList& list, OAlternativeVideoPlay* anglePlay);
