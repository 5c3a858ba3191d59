// Sub-picture streams of a track: the display mode against the track's
// video, the language, sub-pictures that last to the end of their scene,
// where dropped sub-pictures go, the program chains told of the first and
// the last play, the checks across scene boundaries and the rows.
#include "OTrackDataStream.h"

#include "ODefaultTrack.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackPlay.h"
#include "dmSetters.h"
#include "internal/dmAudioKinds.h"
#include "internal/dmStreamRules.h"

#include "ODataStream.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"

#include "DvdTables.h"
#include "MessageAction.h"

#include <memory>

namespace {

// The sub-picture a play shows; null without one.
OSubPic* SubPicOf(OPlayReference* play) { return play ? dynamic_cast<OSubPic*>(play->GetData()) : nullptr; }

// Takes its argument by value, so the caller's time stays as it was.
CTimecode NextFrame(CTimecode time) {
  time.IncreaseFrame(1);
  return time;
}

}  // namespace

// ---- display mode --------------------------------------------------------------------------------

bool OSubPicStream::SetDisplayMode(uint8_t mode, bool runHook, bool validate) {
  if (validate) mode = ValidateDisplayMode(mode);
  return dmSetNumber(this, mDisplayMode, mode, kOSubPicStreamDisplayModeId, [this, runHook] {
    if (OTrack* track = runHook ? GetTrack() : nullptr) track->OnSubPicDisplayModeChanged(this);
  });
}

// A 4x3 track takes only mode 0 and a wide one only the other modes. A refusal reports an error
// and returns the present mode; without a track any mode passes.
uint8_t OSubPicStream::ValidateDisplayMode(uint8_t mode) {
  OTrack* track = GetTrack();
  if (!track) return mode;
  const bool wide = track->GetAspectRatio() != 0;
  if (!wide && mode != 0) {
    CMessageAction::Error(
        this, u"Cannot set display mode to Wide or Letterbox or Pan-scan because video(still) is 4x3");
    return mDisplayMode;
  }
  if (wide && mode == 0) {
    CMessageAction::Error(this, u"Cannot set display mode to Normal because video(still) is 16x9");
    return mDisplayMode;
  }
  return mode;
}

void OSubPicStream::SetDefaultDisplayMode(int32_t aspectRatio) {
  static constexpr uint8_t kModeOfAspect[] = {0, 3, 5};
  // Aspect 0 gives mode 0, 1 gives 3 (Wide/Letter) and 2 gives 5 (Wide/Pan); other values are
  // ignored. The mode is still validated against the track's own aspect ratio, so the track must
  // already have the new one: asking for 1 while it is still 4x3 ends in an error.
  if (aspectRatio >= 0 && aspectRatio < 3) SetDisplayMode(kModeOfAspect[aspectRatio], true, true);
}

bool OSubPicStream::IsWideVideo() {
  OTrack* track = GetTrack();
  // Aspect 2, which IsPanScanVideo singles out, counts as wide too.
  return track && track->GetAspectRatio() != 0;
}

bool OSubPicStream::IsPanScanVideo() {
  OTrack* track = GetTrack();
  return track && track->GetAspectRatio() == 2;
}

bool OSubPicStream::IsLetterboxPermitted() {
  OTrack* track = GetTrack();
  return track && (track->GetDisplayMode() == 0 || track->GetDisplayMode() == 2);
}

// ---- language --------------------------------------------------------------------------------------

bool OSubPicStream::SetLanguage(const MString& language, bool tellTrack, bool) {
  // When nothing new was stored, neither the track nor any listener is told.
  if (!dmStoreText(mLanguage, language.c_str())) return false;
  if (OTrack* track = tellTrack ? GetTrack() : nullptr) track->OnSubPicLanguageChanged(this);
  Notify(int32_t(kOSubPicStreamLanguageId), 0, 0);
  MakeDirty(kOSubPicStreamLanguageId);
  return true;
}

bool OSubPicStream::HasLanguage() { return !UDvdLanguage::IsNotSpecified(mLanguage); }

// A missing stream counts as having the same language.
bool OSubPicStream::HasSameLanguage(OSubPicStream* other) {
  return !other || GetLanguage() == other->GetLanguage();
}

// Only the language decides here; IsCompatibleWith compares the display modes as well.
bool OSubPicStream::IsCompatibleSubPic(OSubPicStream* other) { return HasSameLanguage(other); }

// ---- plays and their sub-pictures -------------------------------------------------------------------

void OSubPicStream::RemoveAllPlays() { RemoveAll(); }

ooObj* OSubPicStream::GetSubPicAt(const CTimecode& time) { return SubPicOf(GetPlayAt(time)); }

ooObj* OSubPicStream::GetSubPicAtIndex(int32_t index) {
  return SubPicOf(dynamic_cast<OPlayReference*>(GetObjectAt(index)));
}

// Both ends of a play count as covered. For a play from frame 10 to 20, the times 20 and 25 give
// true, while 9 and 21 give false. The times are compared with the plays' video times as they are,
// without conversion.
bool OSubPicStream::CoversEitherTime(const CTimecode& first, const CTimecode& second) {
  std::unique_ptr<ooIterator> walk(NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    auto* play = dynamic_cast<OPlayReference*>(found);
    if (!play) continue;
    const CTimecode start = play->GetStartTimeToVideo();
    const CTimecode end = play->GetEndTimeToVideo();
    for (const CTimecode* t : {&first, &second})
      if (!(*t < start) && !(*t > end)) return true;
  }
  return false;
}

OPlayReference* OSubPicStream::GetPlayAt(const CTimecode& time) {
  // Asking for the play before the next frame also finds one that starts exactly at the given
  // time.
  OPlayReference* play = GetPlayBefore(NextFrame(time));
  if (!play) return nullptr;
  OSubPic* subPic = SubPicOf(play);
  // A play without a sub-picture is returned however far behind the time it starts.
  if (!subPic) return play;
  // The end frame itself still shows the sub-picture.
  if (subPic->HasDisplayStop()) return time > play->GetEndTimeToVideo() ? nullptr : play;
  OTrack* track = GetTrack();
  OScene* scene = track ? track->GetSceneAt(ToTrackTime(time)) : nullptr;
  if (!scene) return nullptr;
  // Without a display stop a sub-picture lasts no longer than its scene, so it shows only if it
  // started at or after the start of the scene around the time. With a scene starting at frame
  // 300, a play from 250 is not shown at 310, but one from 300 is. Scene times are track times and
  // play times are video times, hence the conversion.
  return play->GetStartTimeToVideo() < ToVideoTime(scene->GetSceneTime()) ? nullptr : play;
}

// May move the time it is given: the first sub-picture of an empty stream goes to the start of its
// scene if it has a forced start. Once the stream has a play, the time is left alone.
bool OSubPicStream::AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) {
  if (FindParentOfClass(kODefaultTrackClassId) || classId != kOSubPicClassId) return false;
  if (GetFirstPlay()) return true;
  auto* subPic = dynamic_cast<OSubPic*>(FindObject(GetDatabase(), classId, objectId, true));
  OTrack* track = GetTrack();
  // An asset that cannot be found is accepted as well, so DropData looks it up again and tests it
  // itself.
  if (!subPic || !subPic->IsForcedStart() || !track) return true;
  if (OScene* scene = track->GetSceneAt(time)) time = ToTrackTime(scene->GetSceneTime());
  return true;
}

OPlayReference* OSubPicStream::DropData(int32_t classId, int32_t objectId, const CTimecode& time) {
  // A copy, because AcceptsData may move it to the start of a scene.
  CTimecode at(time);
  if (!AcceptsData(classId, objectId, at)) return nullptr;
  ooObj* data = FindObject(GetDatabase(), classId, objectId, true);
  if (!data) return nullptr;
  OPlayReference* play = GetPlayAt(at);
  // A sub-picture without a display stop is not replaced but followed: dropping at frame 150 onto
  // one that began at 100 inserts a new play at 150. One with a display stop keeps its play and
  // only gets the new data.
  if (OSubPic* shown = SubPicOf(play); shown && !shown->HasDisplayStop()) play = nullptr;
  if (!play) return InsertPlay(data, at, true, true);
  if (!play->SetData(data, true)) return nullptr;
  // The play still has the length of its former asset until this call.
  play->UpdateDuration();
  return play;
}

bool OSubPicStream::CheckData(ooObj* data, CTimecode& time) {
  if (!OTrackDataStream::CheckData(data, time)) return false;
  OTrack* track = GetTrack();
  // MapTime writes its answer into time, so the time asked for is kept apart from it.
  const CTimecode asked(time);
  return !track || track->MapTime(this, data, asked, time);
}

bool OSubPicStream::CheckFormat(ooObj* data) { return OTrackDataStream::CheckFormat(data); }

// UpdateForScene and CheckValidity cast the stream's plays to OSubPicPlay and skip any other kind.
OPlayReference* OSubPicStream::CreatePlay(ooObj*) { return OSubPicPlay::Create(); }

bool OSubPicStream::CheckPlay(OPlayReference* play) {
  if (!OTrackDataStream::CheckPlay(play)) return false;
  // On a still menu track the stream holds a single play, so another is refused once there is one.
  return !FindParentOfClass(kOStillMenuTrackClassId) || !GetFirstPlay();
}

void OSubPicStream::ResetProgramChains() {
  if (OTrack* track = GetTrack()) track->ResetProgramChainSubPics();
}

void OSubPicStream::PlayAdded(OPlayReference* play) {
  OTrackDataStream::PlayAdded(play);
  // Counted after the base class has run. Only the step from empty to one play matters to the
  // program chains; a second play leaves them alone. PlayRemoved mirrors this at zero.
  if (GetPlayCount() == 1) ResetProgramChains();
}

void OSubPicStream::PlayRemoved(OPlayReference* play) {
  OTrackDataStream::PlayRemoved(play);
  if (GetPlayCount() == 0) ResetProgramChains();
}

int32_t OSubPicStream::GetDataSize() { return 6 * GetPlayCount(); }

// Called with a scene, this measures again the last play that starts before it, as that is the
// play whose end depends on where the scene begins.
void OSubPicStream::UpdateForScene(OScene* scene) {
  auto* play =
      dynamic_cast<OSubPicPlay*>(scene ? GetPlayBefore(ToVideoTime(scene->GetSceneTime())) : nullptr);
  if (!play) return;
  const CTimecode length = play->GetDuration();
  play->SetDuration(length, true);
  // Setting the same length validates it and may change it. Only a length that came out unchanged
  // is checked against the boundary here.
  if (play->GetDuration() == length) play->CheckSceneBoundary(kMessageTargetGeneral);
}

// ---- matching and checks ----------------------------------------------------------------------------

bool OSubPicStream::IsCompatibleWith(ODataStream* other) {
  bool matches = OTrackDataStream::IsCompatibleWith(other);
  auto* theirs = dynamic_cast<OSubPicStream*>(other);
  if (!theirs) return matches;
  // The language test stands before the && so that its report comes out even if the base class
  // already found a mismatch. The display mode is compared in any case, so one call reports every
  // difference it finds.
  matches = dmSameLanguageOrReport(this, GetLanguage(), theirs, theirs->GetLanguage()) && matches;
  if (theirs->GetDisplayMode() != GetDisplayMode()) {
    MString text;
    text.Format(u"%s and %s are different display mode.", dmTrackNameOf(theirs).c_str(),
                dmTrackNameOf(this).c_str());
    CMessageAction::Error(this, text.c_str());
    matches = false;
  }
  return matches;
}

bool OSubPicStream::CheckValidity(message_action_t target) {
  if (!OTrackDataStream::CheckValidity(target)) return false;
  bool valid = true;
  if (!GetFirstPlay()) {
    MString text;
    text.Format(u"Track(%s) Sub-Picture stream %d does't have Sub-Picture data.", dmTrackNameOf(this).c_str(),
                int32_t(GetStreamNumber()));
    // For an empty stream the helper's answer decides the validity; the scene warnings below never
    // change it.
    valid = dmReportEmptyStream(this, text, target);
  }
  OTrack* track = GetTrack();
  std::unique_ptr<ooIterator> scenes(track ? track->GetSceneIterator(nullptr, true, -1) : nullptr);
  for (ooObj* found = ooIterator::SafeCurrent(scenes.get()); found;
       found = ooIterator::SafeNext(scenes.get())) {
    auto* scene = dynamic_cast<OScene*>(found);
    auto* play =
        dynamic_cast<OSubPicPlay*>(scene ? GetPlayBefore(ToVideoTime(scene->GetSceneTime())) : nullptr);
    if (!play) continue;
    OScene* startScene = track->GetSceneAt(ToTrackTime(play->GetStartTimeToVideo()));
    // Warns once for each play, at the first boundary behind it. A play that starts in scene 1 and
    // runs into scene 3 is the last one before both scene 2 and scene 3, but only for scene 2 is
    // the previous scene the one it starts in. The null test keeps a play without a scene from
    // matching a scene that has no predecessor.
    if (startScene && startScene == track->GetPreviousScene(scene)) play->CheckSceneBoundary(target);
  }
  return valid;
}

// ---- rows ----------------------------------------------------------------------------------------------

bool OSubPicStream::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicStreamDisplayModeId:
      *static_cast<int32_t*>(value) = mDisplayMode;
      return true;
    case kOSubPicStreamLanguageId:
      *static_cast<int32_t*>(value) = dmLanguageIndex(GetLanguage());
      return true;
    default:
      return OTrackDataStream::GetPropertyValue(entry, id, value);
  }
}

// A display mode that moves in through a paste or an import is stored as
// it comes; one the user picks is checked against the track.
bool OSubPicStream::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicStreamDisplayModeId: {
      // One flag governs both the check and the hook, so a mode that moves in does not notify the
      // track either. A call without an entry counts as the user's choice.
      const bool checked = !(entry && entry->GetMovingIn());
      return SetDisplayMode(uint8_t(*static_cast<const int32_t*>(value)), checked, checked);
    }
    case kOSubPicStreamLanguageId: {
      const char16_t* name = dmLanguageOfIndex(*static_cast<const int32_t*>(value));
      // An index that has no language is refused and the present language stays.
      return name && SetLanguage(MString(name), true, true);
    }
    default:
      return OTrackDataStream::SetPropertyValue(entry, id, value);
  }
}

bool OSubPicStream::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOSubPicStreamDisplayModeId || id == kOSubPicStreamLanguageId ||
         OTrackDataStream::CanModify(entry, id);
}

bool OSubPicStream::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The language row gets no such exception: whether it shows is up to the base class.
  return id == kOSubPicStreamDisplayModeId || OTrackDataStream::CanShow(entry, id);
}

void OSubPicStream::AddPropertyEntry(CPropertyEntry* group) {
  OTrackDataStream::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOSubPicStreamDisplayModeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOSubPicStreamLanguageId, PropertyKind("enum"), false);
}

void OSubPicStream::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOSubPicStreamDisplayModeId) {
    // The numbers are the stored modes and add up from 1 for Wide, 2 for Letter and 4 for Pan: 5
    // is Wide/Pan and 7 is all three. SetDefaultDisplayMode relies on the same numbers.
    static constexpr dmEnumText kModes[] = {
        {0, u"Normal"}, {1, u"Wide"},     {2, u"Letter"},     {3, u"Wide/Letter"},
        {4, u"Pan"},    {5, u"Wide/Pan"}, {6, u"Letter/Pan"}, {7, u"Wide/Letter/Pan"}};
    dmAddEnumTexts(entry, kModes);
  } else if (entry && entry->GetTag() == kOSubPicStreamLanguageId) {
    dmAddLanguageChoices(entry);
  } else {
    OTrackDataStream::AddEnum(entry);
  }
}

bool OSubPicStream::RemoveThisSelf() {
  return dmRemoveTrackStream(this, u"Please select the main video to remove sub-picture streams.");
}

bool OSubPicStream::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OTrackDataStream::CleanUp(entry, where)) return false;
  // Numbering comes only after the base class has succeeded; a stream without a track skips it and
  // still returns true.
  if (OTrack* track = GetTrack()) dmNumberPastedStream(this, entry, track->GetSubPicStreamCount());
  return true;
}
