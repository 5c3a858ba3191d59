// Story and angle streams: which plays they admit, the story and angle
// scenes their plays lay into the track's scenes, and the plays' own
// audio, sub-picture and highlight streams kept numbered like the track's.
#include "OVideoStream.h"

#include "OData.h"
#include "OScene.h"
#include "OTrack.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooIterator.h"

#include "MessageAction.h"

#include <memory>
#include <vector>

namespace {

// The stream's alternative plays in start-time order, taken first: a play
// that changes its own streams must not disturb the walk.
std::vector<TZuzSwizzler<OAlternativeVideoPlay>> AlternativePlays(ODataStream* stream) {
  std::vector<TZuzSwizzler<OAlternativeVideoPlay>> plays;
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* play = dynamic_cast<OAlternativeVideoPlay*>(found)) plays.emplace_back(play);
  return plays;
}

// The scene an alternative play starts in; reported when there is none.
OScene* SceneOfPlay(OTrackDataStream* stream, OPlayReference* play) {
  OTrack* track = stream->GetTrack();
  OScene* scene = track ? track->GetSceneAt(play->GetStartTimeToVideo()) : nullptr;
  if (!scene) CMessageAction::Error(stream, u"There is no scene.");
  return scene;
}

bool RefuseMixedScene(OTrackDataStream* stream, OScene* scene) {
  MString text;
  text.Format(u"Scene(%s) has story stream already.", dmNameOf(scene).c_str());
  CMessageAction::Error(stream, text.c_str());
  return false;
}

CTimecode LengthOfData(OPlayReference* play) {
  auto* data = dynamic_cast<OData*>(play->GetData());
  CDuration* record = data ? data->GetDurationRecord() : nullptr;
  return record ? record->GetDuration() : CTimecode();
}

OVideoTrack* VideoTrackAbove(ooObj* stream) {
  return dynamic_cast<OVideoTrack*>(stream->FindParentOfClass(kOVideoTrackClassId));
}

}  // namespace

// ---- alternative video -----------------------------------------------------------------------------

bool OAlternativeVideo::CheckPlay(OPlayReference* play) {
  if (!play || !play->IsInstanceOf(kOAlternativeVideoPlayClassId)) return false;
  return OTrackDataStream::CheckPlay(play);
}

void OAlternativeVideo::PlayAdded(OPlayReference* play) { OVideoStream::PlayAdded(play); }
void OAlternativeVideo::PlayRemoved(OPlayReference* play) { OVideoStream::PlayRemoved(play); }

int32_t OAlternativeVideo::GetDataSize() {
  int32_t size = 0;
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this)) size += play->GetPlaySize();
  return size;
}

// The latest play starting before the scene gets an angle scene there when
// it lasts through the scene.
void OAlternativeVideo::AddSceneLink(OScene* scene) {
  if (!scene) return;
  OPlayReference* play = GetPlayBefore(scene->GetSceneTime());
  if (play) scene->CreateAngleScene(play);
}

void OAlternativeVideo::AddAudioStreamNumber(int32_t number) {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->CreateAudioStream(number);
}

void OAlternativeVideo::RemoveAudioStreamNumber(int32_t number) {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->RemoveAudioStreamNumber(number);
}

void OAlternativeVideo::AddSubPicStreamNumber(int32_t number) {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->CreateSubPicStream(number);
}

void OAlternativeVideo::RemoveSubPicStreamNumber(int32_t number) {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->RemoveSubPicStreamNumber(number);
}

void OAlternativeVideo::CreateHighlightStreams() {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->CreateHighlightStream();
}

void OAlternativeVideo::RemoveHighlightStreams() {
  for (const TZuzSwizzler<OAlternativeVideoPlay>& play : AlternativePlays(this))
    play->RemoveHighlightStream();
}

bool OAlternativeVideo::RemoveThisSelf() {
  OVideoTrack* track = VideoTrackAbove(this);
  if (!track) return false;
  if (auto* story = dynamic_cast<OStory*>(this)) return track->RemoveStory(story);
  if (auto* angle = dynamic_cast<OAngle*>(this)) return track->RemoveAngle(angle);
  return false;
}

// ---- stories ---------------------------------------------------------------------------------------

OPlayReference* OStory::CreatePlay(ooObj*) { return OStoryPlay::Create(); }

// A story play is taken whatever its class and span: it only needs a scene
// free of angles, and starts where that scene starts.
bool OStory::CheckPlay(OPlayReference* play) {
  if (!play) return false;
  OScene* scene = SceneOfPlay(this, play);
  if (!scene) return false;
  if (scene->HasAngleScenes()) return RefuseMixedScene(this, scene);
  play->SetStartTimeToVideo(scene->GetDuration().GetStartTime(), true);
  return true;
}

// Each scene the data outlasts, compared with that scene's own length,
// gets a story scene; the walk stops at the first scene it does not.
void OStory::PlayAdded(OPlayReference* play) {
  OTrack* track = GetTrack();
  if (!play || !track) return;
  const CTimecode length = LengthOfData(play);
  for (OScene* scene = track->GetSceneAt(play->GetStartTimeToVideo()); scene; scene = scene->GetNextScene()) {
    if (!scene->CreateStoryScene(play)) break;
    if (!(length > scene->GetDuration().GetDuration())) break;
  }
}

void OStory::PlayRemoved(OPlayReference* play) {
  if (OVideoTrack* track = VideoTrackAbove(this)) track->OnStoryPlayRemoved(this, play);
}

bool OStory::GetValidDuration(CDuration&) { return false; }

// ---- angles ----------------------------------------------------------------------------------------

OPlayReference* OAngle::CreatePlay(ooObj*) { return OAnglePlay::Create(); }

bool OAngle::CheckPlay(OPlayReference* play) {
  if (!OAlternativeVideo::CheckPlay(play)) return false;
  OScene* scene = SceneOfPlay(this, play);
  if (!scene) return false;
  if (scene->HasStoryScenes()) return RefuseMixedScene(this, scene);
  OTrack* track = GetTrack();
  auto* video = dynamic_cast<OVideo*>(play->GetData());
  auto* main = track ? dynamic_cast<OVideo*>(track->GetMainData()) : nullptr;
  if (video && main && !video->CheckSameBitrateType(main)) return false;
  const CDuration span = scene->GetDuration();
  if (span.GetDuration() > LengthOfData(play)) {
    CMessageAction::Error(this, u"Video for angle is too short to fill scene.");
    return false;
  }
  if (GetPlayAt(span.GetStartTime())) {
    CMessageAction::Error(this, u"The angle video already exist,please remove first.");
    return false;
  }
  play->SetStartTimeToVideo(span.GetStartTime(), true);
  return true;
}

void OAngle::PlayAdded(OPlayReference* play) {
  OTrack* track = GetTrack();
  if (!play || !track) return;
  if (auto* video = dynamic_cast<OVideo*>(play->GetData())) video->OpenVideoFile();
  for (OScene* scene = track->GetSceneAt(play->GetStartTimeToVideo()); scene; scene = scene->GetNextScene())
    if (!scene->CreateAngleScene(play)) break;
}

// The stream drops a play's data before it reports the removal, so the
// play's scenes go whether it still holds data or not.
void OAngle::PlayRemoved(OPlayReference* play) {
  if (!play) return;
  if (OVideoTrack* track = VideoTrackAbove(this)) track->OnAnglePlayRemoved(this, play);
}

// After a scene's time changed: a play starting in the scene moves onto
// it, a play running across it stays whole and is redrawn, and a play
// that no longer reaches the scene ends one frame before it.
void OAngle::UpdateForScene(OScene* scene) {
  if (!scene) return;
  const int32_t number = GetStreamNumber();
  OScene* previous = scene->GetPreviousScene();
  OAnglePlay* before = previous ? previous->GetAnglePlay(number) : nullptr;
  OAnglePlay* play = scene->GetAnglePlay(number);
  if (play && play != before) play->SetStartTimeToVideo(scene->GetSceneTime(), true);
  if (play && play == before) {
    scene->ClearAngleSceneIcon(number);
    ooList* subPics = play->GetSubPicStreamList();
    for (int32_t i = 0, count = dmCount(subPics); i < count; ++i)
      if (auto* stream = dmAt<OTrackDataStream>(subPics, i)) stream->UpdateForScene(scene);
  }
  if (!play && before) {
    CTimecode end = scene->GetSceneTime();
    end.DecreaseFrame();
    before->SetEndTimeToVideo(end, true);
  }
}
