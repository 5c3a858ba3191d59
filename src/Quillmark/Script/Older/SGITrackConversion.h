// The track conversion of an older workstation script: the placement of a
// track's audio material on a project audio stream, the angle plays that
// the tracks of a multi-angle cell block's members become, and the
// sub-picture display modes a track takes when a video space or title set
// is given it. The track containers' passes (MData::ConvertTracks,
// LinkMenuTracks, LinkTitleTracks) are defined beside these.
#pragma once

#include <cstdint>

class CTimecode;
class MScene;
class NameTimecodeList;
class OAudioStream;
class OTrack;
class OVideoTrack;

// Each (media name, time) of the list as a play of the audio block's
// project audio on the stream, at start plus the time, for the block's
// play duration. A play a synchronised stream refuses is tried once more
// with the stream's synchronisation switched off (it stays off); an
// unsynchronised stream's play starts at its time as given. False when a
// name has no audio block or project audio, or its play is refused.
bool ConvertAudioList(NameTimecodeList& list, OAudioStream* stream, const CTimecode& start);

// The track's sub-picture display setting from its aspect ratio and the
// domain's display mode (0 pan-scan and letterbox, 1 pan-scan, 2
// letterbox): on a 16:9 track that allows pan-scan 0 for display mode 0,
// else 1; on any other track 2. Then each sub-picture stream's display
// mode: from the sub-picture entries of the program chain whose cell
// first plays the track's first scene (wide, letterbox and pan-scan bits
// by which of the entry's numbers name the stream), else, without such a
// chain or an entry naming the stream, every shape the setting allows
// (7, 5 or 3). True; false without a track.
bool AssignSubPictureDisplayModes(OTrack* track, int32_t displayMode);

// The track of the angle entry (a scene that member k of a multi-angle
// cell block plays, on the first scene of its track) as a play of its
// video on angle stream k of the project track, from the track's start,
// filled with that track's streams and scenes. Angles are added only
// until the track has k, so entries in any order, or a second run, fill
// the stream of their own number. False when the entry's track is no
// angle, its video or project video is missing, the play is refused or
// the track's own conversion fails.
bool ConvertAnglePlay(OVideoTrack* track, MScene* angleEntry);
