// A track's scenes: creating, naming, checking, moving and removing them,
// the colour palette they share, the chapter breaks of a place-holder
// video that follow them, and the re-timing pass over the track's plays.
#include "OTrack.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "dmListReads.h"
#include "dmRetime.h"

#include "OColorPalette.h"
#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "AskUser.h"
#include "MString.h"
#include "MessageAction.h"
#include "Timecode.h"
#include "ZuzPersist.h"

namespace {

constexpr const char16_t* kSceneOccupiedText = u"A scene already exists on the timecode.";
constexpr const char16_t* kFirstSceneText = u"Cannot delete first scene.";
constexpr const char16_t* kBreakQuestionText = u"Do you want to also remove chapter break in Video[%s]?";

// The scene-time mode that stores a time as given.
constexpr int32_t kSceneTimeAsGiven = 3;

// Null unless the track's video data is an OVideo that is a place holder, so adding or removing a
// scene leaves the chapter breaks of other video data alone.
OVideo* PlaceHolderVideo(OTrack* track) {
  auto* video = dynamic_cast<OVideo*>(track->GetVideoData());
  return video && video->IsPlaceHolder() ? video : nullptr;
}

}  // namespace

OScene* OTrack::AddSceneAt(const CTimecode& time, bool flag) { return CreateScene(time, flag); }

// The scene carries the wanted time before AddScene runs, because PrepareScene reads the stored
// time back in order to snap it.
OScene* OTrack::CreateScene(const CTimecode& time, bool flag) {
  OScene* scene = OScene::Create();
  if (!scene) return nullptr;
  scene->SetSceneTime(time, 0, true);
  if (AddScene(scene, flag)) return scene;
  // AddScene entered the scene into the track's file: a refused scene
  // leaves nothing behind there.
  scene->DeleteContents();
  if (CZuzDatabaseBase* database = scene->GetDatabase()) ooObj::RemoveFromDatabase(database, scene);
  return nullptr;
}

// Preparation comes before the list is touched, so a refused scene changes neither the list nor
// the chapter breaks and no listener hears of it. The scene then stays with the caller, which has
// to dispose of it as CreateScene does.
bool OTrack::AddScene(OScene* scene, bool flag) {
  if (!scene) return false;
  // The palette link of PrepareScene needs the scene in the track's file.
  if (!scene->GetDatabase() && GetDatabase()) ooObj::InsertIntoDatabase(GetDatabase(), scene);
  if (!PrepareScene(scene, flag)) return false;
  GetSceneList()->Add(scene, true);
  // The hook runs before the notification, so the chapter break of a place-holder video is already
  // handled when listeners hear of the scene.
  OnSceneAdded(scene);
  Notify(kOTrackSceneAddedMessage, 0, reinterpret_cast<intptr_t>(scene));
  return true;
}

bool OTrack::PrepareScene(OScene* scene, bool) {
  // The snapped time is what the scene keeps and what is compared below. If two requests both snap
  // to 00:00:10:00, the second one is refused even though the wanted times differed.
  scene->SetSceneTime(SnapSceneTime(scene->GetStoredSceneTime()), 0, true);
  const CTimecode time = scene->GetStoredSceneTime();
  // Finding a scene at the time is not enough to refuse; its start must be the same. The scene
  // being prepared is not in the list yet, so it cannot collide with itself.
  if (OScene* present = GetSceneAt(time); present && present->GetStoredSceneTime() == time) {
    CMessageAction::Error(nullptr, kSceneOccupiedText);
    return false;
  }
  MString name;
  name.Format(u"%s-scn", dmNameOf(this));
  scene->SetName(name.c_str(), true, false);
  // The new scene is still outside the list, so this is the palette of the present first scene, or
  // the default palette when the track has no scene.
  scene->SetColorPalette(GetColorPalette(), true);
  return true;
}

CTimecode OTrack::SnapSceneTime(const CTimecode& time) {
  CTimecode snapped;
  SnapTime(snapped, time, kAlignGopNearest);
  return snapped;
}

// The time must lie strictly between the starts of the neighbours, which keeps the scenes in order
// without duplicates. With neighbours at 00:00:10:00 and 00:00:20:00, both of those times are
// refused and 00:00:15:00 is accepted. A missing neighbour sets no limit on its side.
bool OTrack::CanMoveScene(OScene* scene, const CTimecode& time) {
  if (!scene) return false;
  if (OScene* previous = scene->GetPreviousScene(); previous && previous->GetStoredSceneTime() >= time)
    return false;
  if (OScene* next = scene->GetNextScene(); next && next->GetStoredSceneTime() <= time) return false;
  return true;
}

// The break goes to the stored, already snapped time; OnSceneRemoved later looks for it by that
// same time.
void OTrack::OnSceneAdded(OScene* scene) {
  scene->Refresh();
  if (OVideo* video = PlaceHolderVideo(this)) {
    CTimecode at = scene->GetStoredSceneTime();
    video->AddChapterBreakAt(at);
  }
}

bool OTrack::RemoveScene(OScene* scene) {
  if (!scene || !CanRemoveScene(scene)) return false;
  // The scene is used by the hook and the notification after the list has let it go, so a
  // reference is held until the end.
  TZuzSwizzler<OScene> held(scene);
  if (!GetSceneList()->Remove(scene, true)) return false;
  OnSceneRemoved(scene);
  Notify(kOTrackSceneRemovedMessage, 0, reinterpret_cast<intptr_t>(scene));
  return true;
}

// A null scene passes here; RemoveScene turns it down itself before asking.
bool OTrack::CanRemoveScene(OScene* scene) {
  if (!scene || !scene->IsFirstScene()) return true;
  CMessageAction::Error(this, kFirstSceneText);
  return false;
}

// The flag works through OnSceneRemoved, which runs inside RemoveScene. The earlier value is put
// back instead of false, so a nested call does not end the outer call's setting.
bool OTrack::RemoveSceneKeepingBreak(OScene* scene) {
  const bool before = mKeepingBreaks;
  mKeepingBreaks = true;
  const bool removed = RemoveScene(scene);
  mKeepingBreaks = before;
  return removed;
}

void OTrack::OnSceneRemoved(OScene* scene) {
  // This stands before the early returns, so the track loses its Multiplexed flag even when the
  // breaks are kept.
  SetMultiplexed(false);
  if (mKeepingBreaks) return;
  OVideo* video = PlaceHolderVideo(this);
  OVideoBreak* mark = video ? video->FindBreakAt(scene->GetStoredSceneTime()) : nullptr;
  // The user is asked only about a break that belongs to a scene and that the video would let go.
  // Otherwise the scene leaves without a question and the break stays.
  if (!mark || !mark->IsScene() || !video->CanRemoveChapterBreak(mark, false)) return;
  MString question;
  question.Format(kBreakQuestionText, dmNameOf(video));
  if (CAskUser::YesNo(question, kAskIconExclamation)) video->RemoveChapterBreak(mark, true);
}

CTimecode OTrack::GetSceneTime(OScene* scene) { return scene ? scene->GetSceneTime() : CTimecode(); }

void OTrack::UpdateStreamsForScene(OScene* scene) {
  ooOrderedList* streams = GetSubPicStreamList();
  for (int32_t i = 0, count = dmCount(streams); i < count; ++i)
    if (auto* stream = dmAt<OTrackDataStream>(streams, i)) stream->UpdateForScene(scene);
}

// A track without scenes gets one at its start time; otherwise the scenes stay as they are and
// only their icons are cleared. The display mode is set from the aspect ratio in both cases.
void OTrack::RefreshScenes() {
  if (!HasScenes()) {
    OpenDataFiles();
    CreateScene(GetStartTime(), false);
  } else {
    // Scene numbers run from 1, so the count itself is the last valid number.
    for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n)
      if (OScene* scene = GetScene(n)) scene->ClearIcon();
  }
  SetDisplayModeOfAspect(GetAspectRatio());
}

// The streams are timed before the scenes. Each scene is then given the time it already stores, in
// the mode that takes it as given, so this pass does not snap it again.
void OTrack::UpdateTimes() {
  dmRetimeTrackStreams(this);
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n) UpdateSceneTime(GetScene(n));
}

void OTrack::UpdateSceneTime(OScene* scene) {
  if (scene) scene->SetSceneTimeUI(scene->GetStoredSceneTime(), kSceneTimeAsGiven);
}

bool OTrack::CheckSceneDuration(const CTimecode& duration) { return OScene::LastsMinimumLength(duration); }

// The first scene speaks for the whole track, since PrepareScene hands its palette to each scene
// that is added.
OColorPalette* OTrack::GetColorPalette() {
  OScene* first = GetFirstScene();
  return first ? first->GetColorPalette() : OColorPalette::GetDefaultPalette(GetDatabase());
}

bool OTrack::SetColorPaletteOfScenes(OColorPalette* palette) { return GivePaletteToScenes(palette, nullptr); }

bool OTrack::SetColorPaletteFromScene(OScene* source) {
  return source && GivePaletteToScenes(source->GetColorPalette(), source);
}

// The source is passed over because it already has the palette. The walk stops at the first scene
// that refuses, and the scenes before it keep the new palette. A track without scenes gives true.
bool OTrack::GivePaletteToScenes(OColorPalette* palette, OScene* source) {
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n) {
    OScene* scene = GetScene(n);
    if (!scene || scene == source) continue;
    if (!scene->SetColorPalette(palette, false)) return false;
  }
  return true;
}
