// The subtitle placement of an older workstation script: the sub-picture
// sets of a track's subtitles placed on the project track, or on the angle
// play a track of a multi-angle scene becomes.
#pragma once

class NameTimecodeList;
class OAlternativeVideoPlay;
class OTrack;

// Each subtitle of the list ("SubTitle" blocks by name), set by set, on
// the track's or the angle play's sub-picture streams. Nothing is placed
// yet: true.
bool ConvertSubtitleList(NameTimecodeList& list, OTrack* track);
bool ConvertAngleSubtitleList(NameTimecodeList& list, OAlternativeVideoPlay* anglePlay);
