// The track conversion of an older workstation script: the placement of a
// track's audio material on a project audio stream.
#pragma once

class CTimecode;
class NameTimecodeList;
class OAudioStream;

// Each (media name, time) of the list as a play of the audio block's
// project audio on the stream, at start plus the time. Nothing is placed
// yet: true.
bool ConvertAudioList(NameTimecodeList& list, OAudioStream* stream, const CTimecode& start);
