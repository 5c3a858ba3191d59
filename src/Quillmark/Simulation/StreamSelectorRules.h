// The plain rules behind the track design view's stream selectors and the
// play views, kept apart from their windows: the text of a selector's item
// for an object, the video selector's list for the scene at a time (the
// track's main stream first, then the scene's story or angle streams), and
// which object a play view shows after it pulled its objects.
#pragma once

#include "MString.h"

#include <cstdint>
#include <vector>

class CTimecode;
class OScene;
class OTrack;
class ooList;
class ooObj;

enum class EStreamSelector : int32_t { kVideo, kAudio, kSubPicture };

// "Main Still", "Main Video", "Story n" and "Angle n" in the video
// selector, "Audio n" in the audio one, "Subpic n" in the sub-picture one
// (n the stream's Stream Number); "Error" for any other object or none.
MString StreamItemText(EStreamSelector selector, ooObj* object);

// The list the video selector shows behind the main stream for the
// scene: the track's story streams when the scene has story scenes, else
// its angle streams when it has angle scenes; none for a plain scene or
// no scene.
ooList* VideoSelectorRootList(OTrack* track, OScene* scene);

// The video selector's items for the track at the time, in order: the
// main stream, then the members of the root list of the scene at the time.
// Empty without a track.
std::vector<ooObj*> VideoSelectorItems(OTrack* track, const CTimecode& time);

// What a play view shows after a pull: 0 the data file when one is held,
// else 1 the play when one is held, else 2 the stream when one is held,
// else 0.
int32_t PlayViewKind(bool holdsData, bool holdsPlay, bool holdsStream);
