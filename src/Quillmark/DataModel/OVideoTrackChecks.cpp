// A video track's languages, display modes, captions, video readers and
// checks over its main video, stories and angles: a language or display
// mode set on one stream reaches the stream of that number on the track
// and in every story and angle play.
#include "OVideoTrack.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmVideoTrackWalks.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "ZuzPersist.h"

#include <functional>
#include <vector>

namespace {

// Every story play's, then every angle play's, own stream of the number
// (audio or sub-picture), given to the visitor.
template <class Stream, class Visit>
void VisitPlayStreams(OVideoTrack* track, int32_t number, bool audio, Visit visit) {
  for (const TZuzSwizzler<OAlternativeVideo>& stream : dmStoriesThenAngles(track))
    for (const TZuzSwizzler<OAlternativeVideoPlay>& play : dmAlternativePlaysOf(stream.Get())) {
      ooObj* own = audio ? play->GetAudioStream(number) : play->GetSubPicStream(number);
      if (auto* typed = dynamic_cast<Stream*>(own)) visit(typed);
    }
}

// The video asset of every play of the stream.
void ForEachVideo(ODataStream* stream, const std::function<void(OVideo*)>& visit) {
  for (int32_t i = 0, count = dmCount(stream); i < count; ++i)
    if (auto* play = dmAt<OVideoPlay>(stream, i))
      if (OVideo* video = play->GetVideo()) visit(video);
}

// The main video's first play's asset and every angle play's asset.
void ForEachReadVideo(OVideoTrack* track, const std::function<void(OVideo*)>& visit) {
  if (OVideoPlay* main = track->GetMainVideoPlay())
    if (OVideo* video = main->GetVideo()) visit(video);
  for (const TZuzSwizzler<OAlternativeVideo>& angle : dmAnglesOf(track)) ForEachVideo(angle.Get(), visit);
}

}  // namespace

// The language reaches the track's stream of the number and every story
// and angle play's; the track's own step (nothing) comes last.
void OVideoTrack::OnAudioLanguageChanged(OAudioStream* stream) {
  if (stream) {
    const int32_t number = stream->GetStreamNumber();
    const MString language = stream->GetLanguage();
    const auto give = [&](OAudioStream* other) {
      if (other != stream) other->SetLanguage(language);
    };
    if (OAudioStream* own = GetAudioStream(int16_t(number))) give(own);
    VisitPlayStreams<OAudioStream>(this, number, true, give);
  }
  OTrack::OnAudioLanguageChanged(stream);
}

void OVideoTrack::OnSubPicLanguageChanged(OSubPicStream* stream) {
  if (stream) {
    const int32_t number = stream->GetStreamNumber();
    const MString language = stream->GetLanguage();
    const auto give = [&](OSubPicStream* other) {
      if (other != stream) other->SetLanguage(language);
    };
    if (OSubPicStream* own = GetSubPicStream(int16_t(number))) give(own);
    VisitPlayStreams<OSubPicStream>(this, number, false, give);
  }
  OTrack::OnSubPicLanguageChanged(stream);
}

// The mode is validated on each stream, whose own change hook stays quiet.
void OVideoTrack::OnSubPicDisplayModeChanged(OSubPicStream* stream) {
  if (stream) {
    const int32_t number = stream->GetStreamNumber();
    const auto mode = uint8_t(stream->GetDisplayMode());
    const auto give = [&](OSubPicStream* other) {
      if (other != stream) other->SetDisplayMode(mode, false, true);
    };
    if (OSubPicStream* own = GetSubPicStream(int16_t(number))) give(own);
    VisitPlayStreams<OSubPicStream>(this, number, false, give);
  }
  OTrack::OnSubPicDisplayModeChanged(stream);
}

// The main video first, then the angles, then the stories.
bool OVideoTrack::HasLine21(bool fieldOne, bool fromFile) {
  if (OMainVideoStream* main = GetMainVideoStream(); main && main->HasLine21(fieldOne, fromFile)) return true;
  for (const auto& streams : {dmAnglesOf(this), dmStoriesOf(this)})
    for (const TZuzSwizzler<OAlternativeVideo>& stream : streams)
      if (stream->HasLine21(fieldOne, fromFile)) return true;
  return false;
}

void OVideoTrack::OpenDataFiles() {
  ForEachReadVideo(this, [](OVideo* video) { video->OpenVideoFile(); });
}

void OVideoTrack::CloseDataFiles() {
  ForEachReadVideo(this, [](OVideo* video) { video->CloseVideoFile(); });
}

// The main video is checked before the scenes, whose times depend on its
// start, and only there; a scene's check refreshes its own Valid member
// and may correct its time (with a warning), but does not decide the
// answer.
bool OVideoTrack::CheckValidity(message_action_t target) {
  bool passes = true;
  if (OMainVideoStream* main = GetMainVideoStream()) passes = main->Validate(target);
  std::vector<TZuzSwizzler<OScene>> scenes;
  if (mCheckedScene) {
    scenes.emplace_back(mCheckedScene);
  } else {
    for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n)
      if (OScene* scene = GetScene(n)) scenes.emplace_back(scene);
  }
  for (const TZuzSwizzler<OScene>& scene : scenes) scene->Validate(target);
  passes = CheckFirstScene(target) && passes;
  for (const auto& streams : {dmAnglesOf(this), dmStoriesOf(this)})
    for (const TZuzSwizzler<OAlternativeVideo>& stream : streams) passes = stream->Validate(target) && passes;
  return OTrack::CheckValidityBesideMain(target) && passes;
}

// The multiplexer makes a cell of each scene from the first one on: video
// before the first scene belongs to no cell and would be left out of the
// VOB, which would then end early without the build failing.
bool OVideoTrack::CheckFirstScene(message_action_t target) {
  OVideoPlay* main = GetMainVideoPlay();
  if (!main) return true;
  const CTimecode start = main->GetStartTimeToVideo();
  OScene* first = GetFirstScene();
  if (first && first->GetStoredSceneTime() == start) return true;
  MString at;
  start.GetTime(at);
  MString text;
  text.Format(u"The first scene of Track(%s) shall start with its main video at %s.", dmNameOf(this).c_str(),
              at.c_str());
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

bool OVideoTrack::ValidateForScene(OScene* scene, message_action_t target) {
  if (!scene || scene->GetTrack() != this) return Validate(target);
  OScene* const outer = mCheckedScene;
  mCheckedScene = scene;
  const bool valid = Validate(target);
  mCheckedScene = outer;
  return valid;
}

// The main video stream's children are checked once, by the track's own
// tree check (its main stream's tree); the stories and angles here.
bool OVideoTrack::CheckTree(message_action_t target) {
  bool passes = OTrack::CheckTree(target);
  for (const auto& streams : {dmStoriesOf(this), dmAnglesOf(this)})
    for (const TZuzSwizzler<OAlternativeVideo>& stream : streams)
      passes = stream->CheckChildren(target) && passes;
  return passes;
}
