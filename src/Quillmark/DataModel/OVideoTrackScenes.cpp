// A video track keeping its stories and angles in step: the plays' own
// audio, sub-picture and highlight streams follow the track's, the scenes
// tell the angle streams about new boundaries, story scenes follow their
// scene's time, and pasted story and angle scenes find their plays again.
#include "OVideoTrack.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmVideoTrackWalks.h"

#include "OPlayReference.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include <vector>

namespace {

// A stream that belongs to a story or angle play rather than the track.
bool InsideVideoPlay(ooObj* stream) { return stream && stream->FindParentOfClass(kOVideoPlayClassId); }

}  // namespace

void OVideoTrack::OnAudioStreamAdded(OAudioStream* stream) {
  OTrack::OnAudioStreamAdded(stream);
  if (!stream) return;
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->AddAudioStreamNumber(stream->GetStreamNumber());
}

// A play's own stream goes by its number, from the track and every play.
bool OVideoTrack::RemoveAudioStream(OAudioStream* stream) {
  if (InsideVideoPlay(stream)) return RemoveAudioStreamNumber(stream->GetStreamNumber());
  return OTrack::RemoveAudioStream(stream);
}

void OVideoTrack::OnAudioStreamRemoved(OAudioStream* stream) {
  OTrack::OnAudioStreamRemoved(stream);
  if (!stream) return;
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->RemoveAudioStreamNumber(stream->GetStreamNumber());
}

void OVideoTrack::OnSubPicStreamAdded(OSubPicStream* stream) {
  OTrack::OnSubPicStreamAdded(stream);
  if (!stream) return;
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->AddSubPicStreamNumber(stream->GetStreamNumber());
}

bool OVideoTrack::RemoveSubPicStream(OSubPicStream* stream) {
  if (InsideVideoPlay(stream)) return RemoveSubPicStreamNumber(stream->GetStreamNumber());
  return OTrack::RemoveSubPicStream(stream);
}

void OVideoTrack::OnSubPicStreamRemoved(OSubPicStream* stream) {
  OTrack::OnSubPicStreamRemoved(stream);
  if (!stream) return;
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->RemoveSubPicStreamNumber(stream->GetStreamNumber());
}

void OVideoTrack::OnHighlightStreamCreated(OHighlightStream* stream) {
  OTrack::OnHighlightStreamCreated(stream);
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->CreateHighlightStreams();
}

void OVideoTrack::OnHighlightStreamRemoved() {
  OTrack::OnHighlightStreamRemoved();
  for (const TZuzSwizzler<OAlternativeVideo>& each : dmStoriesThenAngles(this))
    each->RemoveHighlightStreams();
}

// An angle play of a seamless scene shares the track's highlights; every
// other alternative play has its own.
OHighlightStream* OVideoTrack::GetHighlightStreamFor(ooObj* owner) {
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(owner);
  if (!play || !play->IsInstanceOf(kOAlternativeVideoPlayClassId))
    return OTrack::GetHighlightStreamFor(owner);
  if (play->FindParentOfClass(kOAngleClassId)) {
    OScene* scene = GetSceneAt(play->GetStartTimeToVideo());
    if (scene && scene->GetAngleType() == 0) return OTrack::GetHighlightStreamFor(owner);
  }
  return dynamic_cast<OHighlightStream*>(play->GetHighlightStream());
}

// A new scene inside an angle play gets an angle scene for it and, when it
// splits that play, the angle type of the scene it was split from. Story
// scenes come only with their plays: stories get no links here. The links
// come before the scene refreshes its streams, so that an angle play the
// scene splits is seen spanning the boundary and stays whole.
void OVideoTrack::OnSceneAdded(OScene* scene) {
  if (!scene) return;
  ooList* angles = GetAngleList();
  for (int32_t i = 0, count = dmCount(angles); i < count; ++i)
    if (auto* angle = dmAt<OAngle>(angles, i)) angle->AddSceneLink(scene);
  OTrack::OnSceneAdded(scene);
  OScene* previous = scene->GetPreviousScene();
  OVideoScene* first = dmAt<OVideoScene>(scene->GetAngleSceneList(), 0);
  if (previous && first && previous->IsAnglePlayOfScene(first->GetVideoPlay()))
    scene->SetAngleType(previous->GetAngleType(), false);
  SetMultiplexed(false);
}

void OVideoTrack::UpdateStreamsForScene(OScene* scene) {
  OTrack::UpdateStreamsForScene(scene);
  ooList* angles = GetAngleList();
  for (int32_t i = 0, count = dmCount(angles); i < count; ++i)
    if (auto* angle = dmAt<OAngle>(angles, i)) angle->UpdateForScene(scene);
}

void OVideoTrack::UpdateSceneTime(OScene* scene) {
  OTrack::UpdateSceneTime(scene);
  if (!scene) return;
  ooList* stories = scene->GetStorySceneList();
  for (int32_t i = 0, count = dmCount(stories); i < count; ++i)
    if (auto* story = dmAt<OStoryScene>(stories, i)) story->SetSceneTime(scene->GetSceneTime());
}

OScene* OVideoTrack::FindSceneOfAlternativePlay(OPlayReference* play) {
  if (!play) return nullptr;
  const bool angle = play->IsInstanceOf(kOAnglePlayClassId);
  const bool story = play->IsInstanceOf(kOStoryPlayClassId);
  OScene* found = nullptr;
  ooList* scenes = GetSceneList();
  for (int32_t i = 0, count = dmCount(scenes); i < count; ++i) {
    OScene* scene = dmAt<OScene>(scenes, i);
    if (scene && ((angle && scene->IsAnglePlayOfScene(play)) || (story && scene->IsStoryPlayOfScene(play))))
      found = scene;
  }
  return found ? static_cast<OScene*>(ooObjectHolder::Hold(found)) : nullptr;
}

// After a paste or an import every story and angle scene finds the play
// of its stream again.
bool OVideoTrack::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OTrack::CleanUp(entry, where)) return false;
  ooList* scenes = GetSceneList();
  for (int32_t i = 0, count = dmCount(scenes); i < count; ++i) {
    OScene* scene = dmAt<OScene>(scenes, i);
    if (!scene) continue;
    for (ooList* list :
         {static_cast<ooList*>(scene->GetAngleSceneList()), static_cast<ooList*>(scene->GetStorySceneList())})
      for (int32_t j = 0, inner = dmCount(list); j < inner; ++j)
        if (auto* video = dmAt<OVideoScene>(list, j)) video->RelinkVideoPlay();
  }
  return true;
}
