// Walks over a video track's stories and angles and their plays, taken
// before they are used: a stream's or a play's operations may load other
// objects and change the lists.
#pragma once

#include "ZuzSwizzler.h"

#include <vector>

class OAlternativeVideo;
class OAlternativeVideoPlay;
class ODataStream;
class OVideoTrack;

// Every story, then every angle, each kind by Stream Number.
std::vector<TZuzSwizzler<OAlternativeVideo>> dmStoriesThenAngles(OVideoTrack* track);
// The stories alone, the angles alone.
std::vector<TZuzSwizzler<OAlternativeVideo>> dmStoriesOf(OVideoTrack* track);
std::vector<TZuzSwizzler<OAlternativeVideo>> dmAnglesOf(OVideoTrack* track);
// The plays of a stream in start order.
std::vector<TZuzSwizzler<OAlternativeVideoPlay>> dmAlternativePlaysOf(ODataStream* stream);
