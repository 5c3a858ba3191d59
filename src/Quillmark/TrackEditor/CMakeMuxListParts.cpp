// Before the list writer's long read: the owned parts its getters reach,
// made now. A getter asked on a worker for a part the project lacks (a
// file written before the part existed, a still track whose still stream
// was never asked for) has the part made on the engine thread and waits;
// the engine thread takes the global lock to make it, so the worker must
// not hold that lock then. This walk holds none: every getter loads what
// is there under the lock itself, or has the engine thread make it.
#include "CMakeMuxList.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "MuxListWalks.h"

void CMakeMuxList::ReachParts(OTrack* track) {
  track->GetMainStream();
  track->GetAudioStreamList();
  track->GetSubPicStreamList();
  if (!dynamic_cast<OVideoTrack*>(track)) return;
  for (OScene* scene : muxlist::ScenesOf(track)) {
    std::vector<OVideoScene*> members = muxlist::Collect<OVideoScene>(scene->GetAngleSceneList());
    for (OVideoScene* story : muxlist::Collect<OVideoScene>(scene->GetStorySceneList()))
      members.push_back(story);
    // A block's own streams: the audio and sub-pictures of its angles'
    // and stories' plays.
    for (OVideoScene* member : members) {
      if (auto* play = dynamic_cast<OVideoPlay*>(member->GetVideoPlay())) {
        play->GetAudioStreamList();
        play->GetSubPicStreamList();
      }
    }
  }
}
