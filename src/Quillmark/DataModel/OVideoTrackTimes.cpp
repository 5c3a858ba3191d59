// A video track's scenes and times against its main video: scenes placed
// relative to the main data's start and kept 0.4 second apart and inside
// the video, times snapped to the video's GOPs, a place-holder video's
// scene breaks made into scenes, the re-timing pass over stories and
// angles, and the whole track following a moved main video.
#include "OVideoTrack.h"

#include "OData.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmRetime.h"
#include "dmVideoTrackWalks.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "Timecode.h"
#include "ZuzPersist.h"

#include <optional>
#include <vector>

namespace {

// The main video data's own start; none without a main play or its data.
std::optional<CTimecode> MainDataStart(OVideoTrack* track) {
  OVideoPlay* play = track->GetMainVideoPlay();
  auto* data = dynamic_cast<OData*>(play ? play->GetData() : nullptr);
  if (!data) return std::nullopt;
  return data->OData::GetStartTime();
}

// The main video's asset when it is a place holder.
OVideo* PlaceHolderMainVideo(OVideoTrack* track) {
  OVideoPlay* play = track->GetMainVideoPlay();
  OVideo* video = play ? play->GetVideo() : nullptr;
  return video && video->IsPlaceHolder() ? video : nullptr;
}

std::vector<TZuzSwizzler<OScene>> ScenesOf(OTrack* track) {
  std::vector<TZuzSwizzler<OScene>> scenes;
  for (int32_t n = 1, count = track->GetSceneCount(); n <= count; ++n)
    if (OScene* scene = track->GetScene(n)) scenes.emplace_back(scene);
  return scenes;
}

// The play's own audio, sub-picture and highlight plays.
void RetimeOwnStreams(OAlternativeVideoPlay* play) {
  for (ooList* list :
       {static_cast<ooList*>(play->GetAudioStreamList()), static_cast<ooList*>(play->GetSubPicStreamList())})
    for (int32_t i = 0, count = dmCount(list); i < count; ++i) dmRetimeStream(dmAt<ODataStream>(list, i));
  dmRetimeStream(dynamic_cast<ODataStream*>(play->GetHighlightStream()));
}

// The Angle Type of a non-seamless scene.
constexpr int32_t kNonSeamless = 1;

}  // namespace

// The time counts from the start of the main video data.
OScene* OVideoTrack::AddSceneAt(const CTimecode& time, bool flag) {
  const std::optional<CTimecode> start = MainDataStart(this);
  return start ? CreateScene(time + *start, flag) : nullptr;
}

CTimecode OVideoTrack::GetSceneTime(OScene* scene) {
  if (!scene) return CTimecode();
  const std::optional<CTimecode> start = MainDataStart(this);
  return start ? scene->GetSceneTime() - *start : scene->GetSceneTime();
}

// Without a main video no scene is taken, and nothing is said about it.
bool OVideoTrack::PrepareScene(OScene* scene, bool flag) {
  if (!OTrack::PrepareScene(scene, flag)) return false;
  if (!GetMainVideoPlay()) return false;
  return CheckSceneSpacing(scene);
}

// What a scene from the time to the track's end lasts. The end time is the
// track's last frame: the length counts it too, so that a last scene of
// exactly 0.4 second passes as every other scene of 0.4 second does.
CTimecode OVideoTrack::LengthToEnd(const CTimecode& time) { return GetEndTime() + 1 - time; }

bool OVideoTrack::CheckSceneSpacing(OScene* scene) {
  if (!scene || GetSceneCount() == 0) return true;
  const CTimecode time = scene->GetStoredSceneTime();
  OScene* before = GetSceneBefore(time);
  if (!before) return CheckSceneDuration(time - GetStartTime());
  if (!scene->CheckMinimumLength(before)) return false;
  if (OScene* after = GetSceneAfter(time)) return after->CheckMinimumLength(scene);
  return CheckSceneDuration(LengthToEnd(time));
}

// The first scene sits on the main video's start; every other scene 0.4
// second clear of its neighbours and of the video's end.
bool OVideoTrack::CanMoveScene(OScene* scene, const CTimecode& time) {
  if (!OTrack::CanMoveScene(scene, time)) return false;
  if (OScene* previous = GetPreviousScene(scene);
      previous && !CheckSceneDuration(time - previous->GetStoredSceneTime()))
    return false;
  if (OScene* next = GetNextScene(scene); next && !CheckSceneDuration(next->GetStoredSceneTime() - time))
    return false;
  OVideoPlay* main = GetMainVideoPlay();
  if (!main) return false;
  const CTimecode start = main->GetStartTimeToVideo();
  if (scene == GetFirstScene()) return time == start;
  if (time < start) return false;
  return CheckSceneDuration(LengthToEnd(time));
}

// The scenes after the first are removed and made again on the asset's
// scene breaks. The first scene is passed over: the track keeps it anyway,
// and asking for its removal would report "Cannot delete first scene."
// for something the user did not do. Nobody is asked whether a removed
// scene's break goes too: the breaks are what the scenes are made from.
void OVideoTrack::RefreshScenes() {
  OVideo* video = PlaceHolderMainVideo(this);
  if (!video) {
    OTrack::RefreshScenes();
    return;
  }
  std::vector<TZuzSwizzler<OScene>> scenes = ScenesOf(this);
  for (size_t i = scenes.size(); i > 1; --i) RemoveSceneKeepingBreak(scenes[i - 1].Get());
  // Taken first: each new scene adds its break to the same list.
  std::vector<TZuzSwizzler<OVideoBreak>> breaks;
  ooList* list = video->GetChapterBreakList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* mark = dmAt<OVideoBreak>(list, i)) breaks.emplace_back(mark);
  for (const TZuzSwizzler<OVideoBreak>& mark : breaks)
    if (mark->IsScene()) CreateScene(mark->GetTime(), true);
}

// The track's streams, then each angle play (its own streams too in a
// non-seamless scene), then each story play with its own streams, and
// last the scenes.
void OVideoTrack::UpdateTimes() {
  dmRetimeTrackStreams(this);
  for (const TZuzSwizzler<OAlternativeVideo>& angle : dmAnglesOf(this))
    for (const TZuzSwizzler<OAlternativeVideoPlay>& play : dmAlternativePlaysOf(angle.Get())) {
      dmRetimePlay(play.Get());
      OScene* scene = FindSceneOfAlternativePlay(play.Get());
      if (scene && scene->GetAngleType() == kNonSeamless) RetimeOwnStreams(play.Get());
    }
  for (const TZuzSwizzler<OAlternativeVideo>& story : dmStoriesOf(this))
    for (const TZuzSwizzler<OAlternativeVideoPlay>& play : dmAlternativePlaysOf(story.Get())) {
      dmRetimePlay(play.Get());
      RetimeOwnStreams(play.Get());
    }
  for (const TZuzSwizzler<OScene>& scene : ScenesOf(this)) UpdateSceneTime(scene.Get());
}

// The GOP grid counts from the video's first frame: the time goes there
// and back through the video offset. A time that cannot be aligned stays.
CTimecode OVideoTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) {
  out = in;
  OVideoPlay* main = GetMainVideoPlay();
  OVideo* video = main ? main->GetVideo() : nullptr;
  if (!video) return out;
  const CTimecode offset = GetVideoOffset();
  CTimecode aligned;
  if (video->AlignToGop(in - offset, mode, aligned)) out = aligned + offset;
  return out;
}

void OVideoTrack::ShiftWithMainVideo(bool refreshOnly) {
  std::vector<TZuzSwizzler<OScene>> scenes = ScenesOf(this);
  if (refreshOnly || scenes.empty()) {
    for (const TZuzSwizzler<OScene>& scene : scenes) scene->UpdateIcon();
    return;
  }
  const CTimecode start = GetStartTime();
  const CTimecode first = scenes.front()->GetStoredSceneTime();
  const bool earlier = start < first;
  const CTimecode distance = earlier ? first - start : start - first;
  // Nothing to move: the plays are not set again either.
  if (distance.IsZero()) {
    for (const TZuzSwizzler<OScene>& scene : scenes) scene->UpdateIcon();
    return;
  }
  for (size_t i = scenes.size(); i > 0; --i) {
    OScene* scene = scenes[i - 1].Get();
    const CTimecode time = scene->GetStoredSceneTime();
    scene->SetSceneTime(earlier ? time - distance : time + distance, 0, false);
    scene->UpdateIcon();
  }
  ooOrderedList* audio = GetAudioStreamList();
  for (int32_t i = 0, count = dmCount(audio); i < count; ++i) {
    auto* stream = dmAt<OAudioStream>(audio, i);
    if (!stream) continue;
    const bool synchronized = stream->GetSynchronization();
    stream->SetSynchronization(0);
    stream->ShiftPlays(distance, earlier);
    stream->SetSynchronization(synchronized ? 1 : 0);
  }
  ooOrderedList* subPictures = GetSubPicStreamList();
  for (int32_t i = 0, count = dmCount(subPictures); i < count; ++i)
    if (auto* stream = dmAt<ODataStream>(subPictures, i)) stream->ShiftPlays(distance, earlier);
  if (OHighlightStream* highlights = GetHighlightStream()) highlights->ShiftPlays(distance, earlier);
}
