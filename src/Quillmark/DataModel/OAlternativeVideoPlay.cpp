// Story and angle plays: the audio, sub-picture and highlight streams they
// own, their start on a GOP and on a scene, the story and angle scenes
// that name them, and the start they share with the other plays of their
// first scene.
#include "OVideoPlay.h"

#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "internal/dmKeyedList.h"

#include "ooDataModelFaces.h"
#include "ODataStream.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"

#include <algorithm>
#include <memory>

// The highlight stream is registered as an optional member, the two stream lists as plain handles.
// That is why CreateMaybeObject below answers for the highlight stream's id alone and leaves the
// others to the base.
CZuzRecordMember* OAlternativeVideoPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OAlternativeVideoPlay, mAudioStreams), kOAlternativeVideoPlayAudioStreamsId,
             "Audio Streams", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OAlternativeVideoPlay, mSubPicStreams), kOAlternativeVideoPlaySubPicStreamsId,
              "Sub-Picture Streams", kooOrderedListClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OAlternativeVideoPlay, mHighlightStream),
             kOAlternativeVideoPlayHighlightStreamId, "Highlight Stream", kOHighlightStreamClassId);
  return dmFinishMetaClass<OVideoPlay>(sClass, own.Take(), members, classId);
}

namespace altplay {

// A stream list of the play: its stream class, ordered by Stream Number.
void PrepareStreamList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t streamClassId) {
  // Numbered looks streams up by the same Stream Number key that is set as the tag here, so a
  // change of the key has to be made in both places.
  if (ooList* list = dmPrepareList(owner, field, kooOrderedListClassId, streamClassId, false)) {
    list->SetListClassId(kListShortKey);
    list->SetListTag(kOStreamNumberId);
  }
}

}  // namespace altplay

void OAlternativeVideoPlay::InitNew() {
  OVideoPlay::InitNew();
  altplay::PrepareStreamList(this, mAudioStreams, kOAudioStreamClassId);
  altplay::PrepareStreamList(this, mSubPicStreams, kOSubPicStreamClassId);
}

ooOrderedList* OAlternativeVideoPlay::GetAudioStreamList() {
  // Unlike GetHighlightStream below, reaching a list may make it when it is missing. Callers still
  // check for null or go through dmCount.
  return dmReachPart<ooOrderedList>(this, mAudioStreams, kooOrderedListClassId);
}
ooOrderedList* OAlternativeVideoPlay::GetSubPicStreamList() {
  return dmReachPart<ooOrderedList>(this, mSubPicStreams, kooOrderedListClassId);
}
// Loads only what is already there; making the stream is left to CreateHighlightStream and
// CreateMaybeObject.
ooObj* OAlternativeVideoPlay::GetHighlightStream() { return dmLoadOwned(mHighlightStream); }
ooIterator* OAlternativeVideoPlay::GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetAudioStreamList(), key, forward, start);
}
ooIterator* OAlternativeVideoPlay::GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetSubPicStreamList(), key, forward, start);
}

namespace altplay {

// Null when the play is not inside a track. Callers then leave out whatever depends on the track,
// such as copying languages or moving scene links.
OTrack* TrackOf(ooObj* play) { return dynamic_cast<OTrack*>(play->FindParentOfClass(kOTrackClassId)); }

// 0 stands for "no number": a null stream or one that is not a numbered track stream. The scene
// functions below take 0 to mean that the play is on no angle or story stream and do nothing.
int16_t NumberOf(ooObj* stream) {
  auto* numbered = dynamic_cast<OTrackDataStream*>(stream);
  return numbered ? numbered->GetStreamNumber() : 0;
}

// The stream of the list whose Stream Number equals the number.
ooObj* Numbered(ooOrderedList* list, int32_t number) {
  return list ? dmFindKeyed(list, kOStreamNumberId, number, true, kdmKeyEqual, true) : nullptr;
}

// After a removal: every stream numbered above the removed one moves down
// by one, in rising order, so that the numbers stay 1 to the count.
void CloseGap(ooOrderedList* list, int16_t removed) {
  // The streams are collected and held before any number changes, because the number is the key
  // the list is ordered by and renumbering during the index walk could shift the positions.
  std::vector<TZuzSwizzler<ooObj>> above;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* stream = list->GetObjectAt(i); stream && NumberOf(stream) > removed)
      above.emplace_back(stream);
  // Rising order lets each stream step into a number that has just become free. With 1, 3 and 4
  // left after 2 was removed, 3 becomes 2 first and then 4 becomes 3, so no two streams share a
  // number in between.
  std::sort(above.begin(), above.end(),
            [](auto& a, auto& b) { return NumberOf(a.Get()) < NumberOf(b.Get()); });
  for (auto& stream : above)
    if (auto* numbered = dynamic_cast<OTrackDataStream*>(stream.Get()))
      numbered->SetStreamNumber(int16_t(numbered->GetStreamNumber() - 1));
}

// A new stream of the class with the number, handed to add; the added
// stream held for the caller, null when refused.
template <class Add>
ooObj* MakeNumbered(int32_t classId, int32_t number, Add add) {
  auto* stream = dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(classId));
  if (!stream) return nullptr;
  TZuzSwizzler<ooObj> held(stream);
  // The number has to be set before add runs: the add methods refuse a number already in the list,
  // and the list is ordered by it.
  stream->SetStreamNumber(int16_t(number));
  ooObj* added = add(stream);
  // The local holder lets go on return, so the added stream gets a hold of its own that passes to
  // the caller.
  return added ? ooObjectHolder::Hold(added) : nullptr;
}

// The stream leaves the list (and the project); then removed runs.
template <class Removed>
bool TakeOut(ooOrderedList* list, ooObj* stream, Removed removed) {
  if (!list) return false;
  // Keeps the stream alive past its removal, because the removed callback still reads its number
  // to close the gap.
  TZuzSwizzler<ooObj> held(stream);
  // When the list refuses, the callback does not run, so the remaining streams keep their numbers
  // and the track is not marked.
  if (!list->Remove(stream, true)) return false;
  removed(stream);
  return true;
}

// A null object or one that is not a data stream counts as holding no play, so callers can pass
// the result of a lookup unchecked.
bool HoldsPlay(ooObj* stream) {
  auto* data = dynamic_cast<ODataStream*>(stream);
  return data && data->GetFirstPlay() != nullptr;
}

bool AnyHoldsPlay(ooOrderedList* list) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (HoldsPlay(list->GetObjectAt(i))) return true;
  return false;
}

// The kind of alternative stream a play is on: its stream class and the
// scene's video scenes that name its plays.
struct Alternative {
  int32_t streamClassId;
  // Selects between the angle and the story side in VideoSceneFor and SyncStarts, which lets both
  // kinds of play share the walking and positioning code.
  bool angles;
};
inline constexpr Alternative kAngles{kOAngleClassId, true};
inline constexpr Alternative kStories{kOStoryClassId, false};

// The video scene of the scene that names a play of stream n.
OVideoScene* VideoSceneFor(OScene* scene, const Alternative& kind, int16_t n) {
  if (!scene) return nullptr;
  if (kind.angles) return scene->GetAngleScene(n);
  return scene->GetStoryScene(n);
}

// Null both when the scene has no video scene for n and when that video scene names no play;
// PositionIn treats either case as a free scene.
ooObj* PlayOfScene(OScene* scene, const Alternative& kind, int16_t n) {
  OVideoScene* video = VideoSceneFor(scene, kind, n);
  return video ? video->GetVideoPlay() : nullptr;
}

// The first scene, walking the track from one end, whose play for n is
// the play.
OScene* CoveredEnd(OTrack* track, ooObj* play, const Alternative& kind, int16_t n, bool forward) {
  // Coverage is read from the scenes' links, not from times. If scenes 2 to 4 name the play, the
  // forward walk answers scene 2 and the backward walk scene 4; the scenes between them are not
  // checked for gaps.
  if (!track || n == 0) return nullptr;
  for (OScene* scene = forward ? track->GetFirstScene() : track->GetLastScene(); scene;
       scene = forward ? track->GetNextScene(scene) : track->GetPreviousScene(scene))
    if (PlayOfScene(scene, kind, n) == play) return scene;
  return nullptr;
}

// Where a story or angle play starts in the scene: the first scene from
// there whose play for n is free or the play itself, never past the last
// scene it covers; otherwise the current start.
CTimecode PositionIn(OAlternativeVideoPlay* play, OScene* scene, const Alternative& kind, int16_t n) {
  if (!scene || n == 0) return play->GetStartTimeToVideo();
  for (; scene; scene = scene->GetNextScene()) {
    ooObj* taken = PlayOfScene(scene, kind, n);
    // A scene taken by another play is skipped in favour of the next one. With scenes at 0, 10 and
    // 20 s, a play aimed at 0 while another play holds that scene lands at 10 if that one is free.
    if (taken && taken != play) continue;
    OScene* last = play->GetLastScene();
    // A start beyond the last covered scene would leave the play none of its scenes, so the
    // current start is kept instead. A play that covers no scene yet has no such limit and takes
    // the first free one.
    if (last && last->GetSceneTime() < scene->GetSceneTime()) return play->GetStartTimeToVideo();
    return scene->GetSceneTime();
  }
  return play->GetStartTimeToVideo();
}

// Every other play of the first scene's stories or angles starts where the
// play does; a move this sets off does not start another round.
void SyncStarts(OAlternativeVideoPlay* play, const Alternative& kind) {
  // The siblings are found through the first scene that names the play, so a play not yet linked
  // to any scene moves nothing.
  OScene* first = play->GetFirstScene();
  if (!first) return;
  if (kind.angles)
    first->SyncAnglePlayStarts(play);
  else
    first->SyncStoryPlayStarts(play);
}

// An angle scene in the scene naming the play.
void LinkAngleScene(OScene* scene, ooObj* play) {
  auto* angleScene = dynamic_cast<OVideoScene*>(ooObj::CreateHeld(kOAngleSceneClassId));
  if (!angleScene) return;
  TZuzSwizzler<ooObj> held(angleScene);
  if (ooOrderedList* list = scene->GetAngleSceneList()) list->Add(angleScene, true);
  // This link makes the scene count as covered: PlayOfScene finds the play through it, and so do
  // the walks for the first and last scene.
  angleScene->LinkObject(play, kOVideoSceneVideoPlayId, 0);
}

// The scene's angle scene naming the play leaves the scene.
void UnlinkAngleScene(OScene* scene, ooObj* play, int16_t n) {
  // The angle scene is looked for by its play first and by the angle number only if that fails.
  // The fallback checks the play again, so an angle scene of the same number that names another
  // play stays.
  if (scene->RemoveAngleSceneOfPlay(play)) return;
  OVideoScene* angleScene = VideoSceneFor(scene, kAngles, n);
  if (angleScene && angleScene->GetVideoPlay() == play) scene->GetAngleSceneList()->Remove(angleScene, true);
}

}  // namespace altplay

ODataStream* OAlternativeVideoPlay::GetAlternativeStream() {
  // An angle parent takes precedence; the story parent is looked for only when there is no angle.
  if (ooObj* angle = FindParentOfClass(kOAngleClassId)) return dynamic_cast<ODataStream*>(angle);
  return dynamic_cast<ODataStream*>(FindParentOfClass(kOStoryClassId));
}
int16_t OAlternativeVideoPlay::GetAlternativeNumber() { return altplay::NumberOf(GetAlternativeStream()); }

// ---- own audio streams ---------------------------------------------------------

ooObj* OAlternativeVideoPlay::GetAudioStream(int32_t number, bool create) {
  // An existing stream is returned even when create is set, so asking twice for the same number
  // does not make a second stream.
  if (ooObj* found = altplay::Numbered(GetAudioStreamList(), number)) return found;
  return create ? CreateAudioStream(number) : nullptr;
}

ooObj* OAlternativeVideoPlay::CreateAudioStream(int32_t number) {
  // The new stream goes through AddAudioStream, so it meets the same duplicate check and follow-up
  // steps as a stream handed in from outside.
  return altplay::MakeNumbered(kOAudioStreamClassId, number,
                               [this](ooObj* stream) { return AddAudioStream(stream); });
}

bool OAlternativeVideoPlay::CanAddAudioStream(ooObj* stream) {
  // Stream numbers are unique within the list: a stream whose number is already present is
  // refused, as is null.
  return stream && !altplay::Numbered(GetAudioStreamList(), altplay::NumberOf(stream));
}

ooObj* OAlternativeVideoPlay::AddAudioStream(ooObj* stream) {
  ooOrderedList* list = GetAudioStreamList();
  if (!list || !CanAddAudioStream(stream)) return nullptr;
  list->Add(stream, true);
  // Runs only after the stream is in the list. A refused stream neither takes over a language nor
  // marks the track.
  AudioStreamAdded(stream);
  return stream;
}

void OAlternativeVideoPlay::AudioStreamAdded(ooObj* stream) {
  OTrack* track = altplay::TrackOf(this);
  auto* own = dynamic_cast<OAudioStream*>(stream);
  // The play's stream takes the language of the track's audio stream with the same number, so own
  // stream 2 follows track stream 2. Without a track or a counterpart it keeps its own language,
  // but the track is still marked below.
  if (OAudioStream* theirs = track && own ? track->GetAudioStream(own->GetStreamNumber()) : nullptr)
    own->SetLanguage(theirs->GetLanguage());
  MarkTrackNotMultiplexed();
}

bool OAlternativeVideoPlay::CanRemoveAudioStream(ooObj* stream) { return stream != nullptr; }

bool OAlternativeVideoPlay::RemoveAudioStream(ooObj* stream) {
  if (!CanRemoveAudioStream(stream)) return false;
  return altplay::TakeOut(GetAudioStreamList(), stream, [this](ooObj* gone) { AudioStreamRemoved(gone); });
}

bool OAlternativeVideoPlay::RemoveAudioStreamNumber(int32_t number) {
  // A number that is not in the list gives null, which RemoveAudioStream refuses; create stays
  // false so that removing does not first make the stream.
  return RemoveAudioStream(GetAudioStream(number, false));
}

void OAlternativeVideoPlay::AudioStreamRemoved(ooObj* stream) {
  // The stream has already left the list but still carries its old number, which tells CloseGap
  // which of the remaining streams have to move down.
  altplay::CloseGap(GetAudioStreamList(), altplay::NumberOf(stream));
  MarkTrackNotMultiplexed();
}

int32_t OAlternativeVideoPlay::GetAudioStreamCount() { return dmCount(GetAudioStreamList()); }

// ---- own sub-picture streams ----------------------------------------------------

ooObj* OAlternativeVideoPlay::GetSubPicStream(int32_t number, bool create) {
  if (ooObj* found = altplay::Numbered(GetSubPicStreamList(), number)) return found;
  return create ? CreateSubPicStream(number) : nullptr;
}

ooObj* OAlternativeVideoPlay::CreateSubPicStream(int32_t number) {
  return altplay::MakeNumbered(kOSubPicStreamClassId, number,
                               [this](ooObj* stream) { return AddSubPicStream(stream); });
}

bool OAlternativeVideoPlay::CanAddSubPicStream(ooObj* stream) {
  return stream && !altplay::Numbered(GetSubPicStreamList(), altplay::NumberOf(stream));
}

ooObj* OAlternativeVideoPlay::AddSubPicStream(ooObj* stream) {
  ooOrderedList* list = GetSubPicStreamList();
  if (!list || !CanAddSubPicStream(stream)) return nullptr;
  list->Add(stream, true);
  SubPicStreamAdded(stream);
  return stream;
}

void OAlternativeVideoPlay::SubPicStreamAdded(ooObj* stream) {
  OTrack* track = altplay::TrackOf(this);
  auto* own = dynamic_cast<OSubPicStream*>(stream);
  // As with audio, the counterpart is the track's stream of the same number; here the display mode
  // is taken over along with the language.
  if (OSubPicStream* theirs = track && own ? track->GetSubPicStream(own->GetStreamNumber()) : nullptr) {
    own->SetDisplayMode(uint8_t(theirs->GetDisplayMode()), false);
    own->SetLanguage(theirs->GetLanguage());
  }
  // Comes after the stream has joined the list, since a highlight stream may be made only while
  // there is a sub-picture stream. The first stream creates it; for later ones the call does
  // nothing, because the member is already set.
  CreateHighlightStream();
  MarkTrackNotMultiplexed();
}

bool OAlternativeVideoPlay::CanRemoveSubPicStream(ooObj* stream) { return stream != nullptr; }

bool OAlternativeVideoPlay::RemoveSubPicStream(ooObj* stream) {
  if (!CanRemoveSubPicStream(stream)) return false;
  return altplay::TakeOut(GetSubPicStreamList(), stream, [this](ooObj* gone) { SubPicStreamRemoved(gone); });
}

bool OAlternativeVideoPlay::RemoveSubPicStreamNumber(int32_t number) {
  return RemoveSubPicStream(GetSubPicStream(number, false));
}

void OAlternativeVideoPlay::SubPicStreamRemoved(ooObj* stream) {
  altplay::CloseGap(GetSubPicStreamList(), altplay::NumberOf(stream));
  // The counterpart of the creation in SubPicStreamAdded: the highlight stream goes with the last
  // sub-picture stream. The count is taken after the removal, so 0 means that none is left.
  if (GetSubPicStreamCount() == 0) RemoveHighlightStream();
  MarkTrackNotMultiplexed();
}

int32_t OAlternativeVideoPlay::GetSubPicStreamCount() { return dmCount(GetSubPicStreamList()); }

// ---- highlight stream -----------------------------------------------------------

bool OAlternativeVideoPlay::HasHighlightStream() { return GetHighlightStream() != nullptr; }

// At most one highlight stream exists, and only next to at least one sub-picture stream. The
// member is tested without loading the object.
bool OAlternativeVideoPlay::CanCreateHighlightStream() {
  return !mHighlightStream.IsSet() && GetSubPicStreamCount() > 0;
}

ooObj* OAlternativeVideoPlay::CreateHighlightStream() {
  if (!CanCreateHighlightStream()) return nullptr;
  ooObj* made = dmReachOwned(this, mHighlightStream, kOHighlightStreamClassId);
  if (!made) return nullptr;
  // The stream is held through the commit and the notification, since the message passes it as a
  // raw pointer and HighlightStreamAdded uses it afterwards.
  TZuzSwizzler<ooObj> held(made);
  MakeDirty(kOAlternativeVideoPlayHighlightStreamId);
  if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  Notify(kOAlternativeVideoPlayHighlightMadeMessage, 0, reinterpret_cast<intptr_t>(made));
  HighlightStreamAdded(made);
  return made;
}

bool OAlternativeVideoPlay::RemoveHighlightStream() {
  ooObj* old = GetHighlightStream();
  if (!old) return false;
  // Once the member is cleared the play no longer keeps the stream, yet the message and
  // HighlightStreamRemoved below still use the old pointer.
  TZuzSwizzler<ooObj> held(old);
  ooHandleMember::Assign(mHighlightStream, nullptr, old, this, GetDatabase());
  {
    // The inner block releases the global lock as soon as the member is empty, so the commit and
    // the notification run without it.
    StGlobalLock lock;
    mHighlightStream.Assign(kOHighlightStreamClassId, nullptr);
  }
  MakeDirty(kOAlternativeVideoPlayHighlightStreamId);
  if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  Notify(kOAlternativeVideoPlayHighlightRemovedMessage, 0, reinterpret_cast<intptr_t>(old));
  HighlightStreamRemoved(old);
  return true;
}

// Looks only at the play's own audio, sub-picture and highlight streams; plays on the track's
// streams do not count.
bool OAlternativeVideoPlay::HasSubStreamPlays() {
  return altplay::AnyHoldsPlay(GetAudioStreamList()) || altplay::AnyHoldsPlay(GetSubPicStreamList()) ||
         altplay::HoldsPlay(GetHighlightStream());
}

// ---- scenes -----------------------------------------------------------------------

CTimecode OAlternativeVideoPlay::PositionInScene(OScene*) { return GetStartTimeToVideo(); }
// Empty at this level: the angle and story plays override it, and UpdateDuration calls it for
// whichever kind the play is.
void OAlternativeVideoPlay::SyncSiblingStarts() {}
// Angle plays override this to add or remove angle scenes when their start moves.
void OAlternativeVideoPlay::UpdateStartSceneLinks() {}

void OAlternativeVideoPlay::ClearSceneIcons() {
  // The number comes from an angle parent only, so a story play gets 0 here and leaves the icons
  // alone.
  const int16_t n = altplay::NumberOf(FindParentOfClass(kOAngleClassId));
  OScene* first = GetFirstScene();
  OScene* last = GetLastScene();
  if (n == 0 || !first || !last) return;
  for (OScene* scene = first; scene; scene = scene->GetNextScene()) {
    scene->ClearAngleSceneIcon(n);
    // The check follows the clearing, so the last covered scene is included; without the break the
    // walk would run on to the end of the track.
    if (scene == last) break;
  }
}

// Goes by time: the scene in effect at the play's start, or the track's first scene when there is
// none. The angle and story plays go by the scenes' links instead.
OScene* OAlternativeVideoPlay::GetFirstScene() {
  OTrack* track = altplay::TrackOf(this);
  if (!track) return nullptr;
  OScene* scene = track->GetSceneAt(GetStartTimeToVideo());
  return scene ? scene : track->GetFirstScene();
}
// No last scene is known at this level, which ClearSceneIcons takes as nothing to clear and
// PositionIn as no limit.
OScene* OAlternativeVideoPlay::GetLastScene() { return nullptr; }

bool OAlternativeVideoPlay::IsNonSeamlessAngle() {
  OScene* first = GetFirstScene();
  return first && first->GetAngleType() == 1;
}

void OAlternativeVideoPlay::MoveToScene(OScene* scene) {
  if (scene) SetStartTimeToVideo(scene->GetSceneTime(), true);
}

void OAlternativeVideoPlay::EndAtScene(OScene* scene) {
  // The play's end is set to the time at which the given scene starts, not to that scene's end.
  if (scene) SetEndTimeToVideo(scene->GetSceneTime(), true);
}

// The sub-picture streams' re-fit of their plays at the scene comes with
// the streams.
void OAlternativeVideoPlay::RefreshAtScene(OScene* scene) {
  // The angle scene is found by number, without checking which play it names. A play outside an
  // angle stream gets 0 and clears nothing.
  const int16_t n = altplay::NumberOf(FindParentOfClass(kOAngleClassId));
  if (OVideoScene* angleScene = n ? altplay::VideoSceneFor(scene, altplay::kAngles, n) : nullptr)
    angleScene->ClearIcon();
}

// ---- checks and timing ----------------------------------------------------------

bool OAlternativeVideoPlay::CheckValidity(message_action_t target) {
  bool valid = OVideoPlay::CheckValidity(target);
  OTrack* track = altplay::TrackOf(this);
  // The own streams are validated only for a non-seamless angle; for other plays the base result
  // stands.
  if (!track || !IsNonSeamlessAngle()) return valid;
  // Streams numbered above the track's own count are left out: with two audio streams on the
  // track, own stream 3 is not validated. Validate stands before the && so that every stream
  // within the limit is still checked after one has failed.
  const auto checkUpTo = [&](ooOrderedList* list, int32_t limit) {
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (ooObj* stream = list->GetObjectAt(i); stream && altplay::NumberOf(stream) <= limit)
        valid = stream->Validate(target) && valid;
  };
  checkUpTo(GetAudioStreamList(), track->GetAudioStreamCount());
  checkUpTo(GetSubPicStreamList(), track->GetSubPicStreamCount());
  if (ooObj* highlight = GetHighlightStream()) valid = highlight->Validate(target) && valid;
  return valid;
}

void OAlternativeVideoPlay::DataChanged(ooObj* previous) {
  OVideoPlay::DataChanged(previous);
  ClearSceneIcons();
}

CDuration OAlternativeVideoPlay::ValidateDuration(const CDuration& record) {
  OVideo* video = GetVideo();
  if (!video) return record;
  CTimecode aligned;
  // When no GOP position can be found, the play's current record is returned, which turns the
  // requested change down.
  if (!video->AlignToGop(record.GetStartTime(), kAlignGopNearest, aligned)) return GetDurationRecord();
  CDuration d(record);
  // The end is read before the start moves and is set again afterwards, so aligning changes the
  // length and not the end. If a start of 10.3 s moves to a GOP at 10.0 s with the end at 20.0 s,
  // the duration grows from 9.7 to 10.0 s.
  const CTimecode end = d.GetEndTime();
  d.SetStartTime(aligned);
  d.SetEndTime(end);
  return OVideoPlay::ValidateDuration(d);
}

void OAlternativeVideoPlay::SyncFrameType() { OVideoPlay::SyncFrameType(); }

CTimecode OAlternativeVideoPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  const CTimecode checked = OVideoPlay::ValidateStartTimeToVideo(time);
  OTrack* track = altplay::TrackOf(this);
  if (!track) return checked;
  // The checked time is replaced by a scene's time through the virtual PositionInScene. With
  // scenes at 0, 10 and 20 s, a request for 13 s finds the scene at 10 and gives 10 if that scene
  // is available to the play. A time with no scene in effect uses the track's first scene.
  OScene* scene = track->GetSceneAt(checked);
  return PositionInScene(scene ? scene : track->GetFirstScene());
}

void OAlternativeVideoPlay::UpdateDuration() {
  OVideoPlay::UpdateDuration();
  // Runs before the scene links are updated, so the siblings are found through the first scene as
  // it was linked before the move.
  SyncSiblingStarts();
  UpdateStartSceneLinks();
}

int32_t OAlternativeVideoPlay::GetPlaySize() {
  ODataFace* face = GetDataFace();
  if (!face || !face->GetDurationRecord() || !GetData()) return 0;
  // Lengths under one second count as 1, so the estimate does not receive a zero length for either
  // the data or the play.
  const auto wholeSeconds = [](const CTimecode& t) {
    return std::max<int64_t>(int64_t(t.GetTotalSecond()), 1);
  };
  return EstimatePlaySize(face, wholeSeconds(face->GetDuration()), wholeSeconds(GetDuration()));
}

CPropertyObject* OAlternativeVideoPlay::CreateMaybeObject(uint32_t id) {
  if (id != kOAlternativeVideoPlayHighlightStreamId) return OVideoPlay::CreateMaybeObject(id);
  // Makes the stream without the sub-picture condition, commit, notification and follow-up hook of
  // CreateHighlightStream; it only marks the member as changed.
  ooObj* made = dmReachOwned(this, mHighlightStream, kOHighlightStreamClassId);
  if (!made) return nullptr;
  MakeDirty(kOAlternativeVideoPlayHighlightStreamId);
  return dynamic_cast<CPropertyObject*>(made);
}

// ---- rows -------------------------------------------------------------------------

bool OAlternativeVideoPlay::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OVideoPlay::GetPropertyValue(entry, id, value);
}
bool OAlternativeVideoPlay::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OVideoPlay::SetPropertyValue(entry, id, value);
}
bool OAlternativeVideoPlay::CanModify(CPropertyEntry* entry, uint32_t id) {
  return OVideoPlay::CanModify(entry, id);
}
bool OAlternativeVideoPlay::CanShow(CPropertyEntry* entry, uint32_t id) {
  return OVideoPlay::CanShow(entry, id);
}
void OAlternativeVideoPlay::AddEnum(CPropertyEntry* entry) { OVideoPlay::AddEnum(entry); }

// The stream lists (made when missing); the highlight stream only when
// there is one, or empty while the rows move in by a paste or an import.
void OAlternativeVideoPlay::AddPropertyEntry(CPropertyEntry* group) {
  OVideoPlay::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetAudioStreamList(), kOAlternativeVideoPlayAudioStreamsId, PropertyKind("list"), false);
  group->AddEntry(GetSubPicStreamList(), kOAlternativeVideoPlaySubPicStreamsId, PropertyKind("list"), false);
  ooObj* highlight = GetHighlightStream();
  if (highlight || group->GetMovingIn())
    group->AddEntry(highlight, kOAlternativeVideoPlayHighlightStreamId, PropertyKind("list"), false);
}

// ---- angle plays ------------------------------------------------------------------

CZuzRecordMember* OAnglePlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OAlternativeVideoPlay>(sClass, nullptr, members, classId);
}

OScene* OAnglePlay::GetScene() { return GetFirstScene(); }

// Null while no angle scene names the play, which UpdateStartSceneLinks takes as a play still to
// be linked.
OScene* OAnglePlay::GetFirstScene() {
  return altplay::CoveredEnd(altplay::TrackOf(this), this, altplay::kAngles, GetAlternativeNumber(), true);
}
OScene* OAnglePlay::GetLastScene() {
  return altplay::CoveredEnd(altplay::TrackOf(this), this, altplay::kAngles, GetAlternativeNumber(), false);
}

// A play without a first scene counts as seamless, which agrees with IsNonSeamlessAngle answering
// false in that case.
bool OAnglePlay::IsSeamlessAngle() {
  OScene* first = GetFirstScene();
  return !first || first->GetAngleType() == 0;
}

CTimecode OAnglePlay::PositionInScene(OScene* scene) {
  return altplay::PositionIn(this, scene, altplay::kAngles, GetAlternativeNumber());
}

void OAnglePlay::SyncSiblingStarts() {
  if (GetAlternativeNumber() != 0) altplay::SyncStarts(this, altplay::kAngles);
}

void OAnglePlay::UpdateStartSceneLinks() {
  OTrack* track = altplay::TrackOf(this);
  const int16_t n = GetAlternativeNumber();
  if (!track || n == 0) return;
  // Keeps the play alive while angle scenes that name it are removed from their scenes.
  TZuzSwizzler<ooObj> held(this);
  OScene* start = track->GetSceneAt(GetStartTimeToVideo());
  if (!start) return;
  OScene* first = GetFirstScene();
  if (!first) {
    // A play no scene names yet is linked to every scene that begins before its end. With scenes
    // at 0, 10, 20 and 30 s, a play from 10 to 25 gets angle scenes at 10 and 20.
    const CTimecode end = GetEndTimeToVideo();
    for (OScene* scene = start; scene && scene->GetSceneTime() < end; scene = scene->GetNextScene())
      altplay::LinkAngleScene(scene, this);
  } else if (first->GetSceneTime() > start->GetSceneTime()) {
    // The start moved to an earlier scene: the scenes from there up to the old first one are
    // added, and the old first one is left out because it already names the play.
    for (OScene* scene = start; scene && scene != first; scene = scene->GetNextScene())
      altplay::LinkAngleScene(scene, this);
  } else if (first->GetSceneTime() < start->GetSceneTime()) {
    // The start moved to a later scene: with the first link at 10 s and the new start at 30, the
    // scenes at 10 and 20 lose their angle scenes while the one at 30 keeps its own.
    for (OScene* scene = first; scene && scene != start; scene = scene->GetNextScene())
      altplay::UnlinkAngleScene(scene, this, n);
  }
}

// Left unchanged when the play covers no scene or no scene is in effect at
// its end.
void OAnglePlay::UpdateEndSceneLinks() {
  OTrack* track = altplay::TrackOf(this);
  const int16_t n = GetAlternativeNumber();
  if (!track || n == 0) return;
  TZuzSwizzler<ooObj> held(this);
  OScene* last = GetLastScene();
  OScene* end = track->GetSceneAt(GetEndTimeToVideo());
  if (!last || !end) return;
  if (last->GetSceneTime() < end->GetSceneTime()) {
    // The play now reaches further: linking begins after the old last scene, which is already
    // covered, and includes the new end scene.
    for (OScene* scene = last->GetNextScene(); scene; scene = scene->GetNextScene()) {
      altplay::LinkAngleScene(scene, this);
      if (scene == end) break;
    }
  } else if (last->GetSceneTime() > end->GetSceneTime()) {
    // The play now ends earlier: the new end scene keeps its link, and those after it are unlinked
    // up to and including the old last one. With the last link at 30 s and the end scene at 10,
    // the scenes at 20 and 30 are dropped.
    for (OScene* scene = end->GetNextScene(); scene; scene = scene->GetNextScene()) {
      altplay::UnlinkAngleScene(scene, this, n);
      if (scene == last) break;
    }
  }
}

CDuration OAnglePlay::FitEndToScene(OScene* scene, const CDuration& record) {
  ODataFace* face = GetDataFace();
  if (!scene || !face || !GetData()) return GetDurationRecord();
  const CTimecode start = GetStartTimeToVideo();
  // The first video time for which the data has no more frames: the data's length less the part
  // skipped by the record's start, counted from the play's start. A start at frame 1000, 500
  // frames of data and a record start of 100 give 1400.
  const CTimecode firstAfter = (start + face->GetDuration()) - record.GetStartTime();
  for (; scene; scene = scene->GetPreviousScene()) {
    const CTimecode last = scene->GetEndTime();
    // Walks back to a scene that the data can fill to its last frame. With the limit at 1400, a
    // scene ending at 1499 is passed over and the one before it, ending at 1299, is taken.
    if (firstAfter > last) {
      CDuration fitted(record);
      // The scene's end time is its last frame and belongs to the play, hence the + 1: from 1000
      // to 1299 is 300 frames.
      fitted.SetDuration((last - start) + 1);
      return fitted;
    }
  }
  // No scene can be filled, so the current record stays as it is.
  return GetDurationRecord();
}

CDuration OAnglePlay::ValidateDuration(const CDuration& record) {
  // The start is aligned to a GOP first, because the record's start decides how much data is left
  // for fitting the end.
  const CDuration checked = OAlternativeVideoPlay::ValidateDuration(record);
  OTrack* track = altplay::TrackOf(this);
  if (!track) return checked;
  // The last frame inside the play, not the first one after it. A play of 300 frames from 1000
  // ends at 1299, so one that stops exactly at a scene boundary is fitted to the scene before the
  // boundary.
  const CTimecode lastFrame = (GetStartTimeToVideo() + checked.GetDuration()) - 1;
  OScene* scene = track->GetSceneAt(lastFrame);
  return FitEndToScene(scene ? scene : track->GetLastScene(), checked);
}

void OAnglePlay::SyncFrameType() {
  OAlternativeVideoPlay::SyncFrameType();
  EndSceneLinksHook();
  // The links at the play's end are brought up to date here, while those at its start follow from
  // UpdateDuration.
  UpdateEndSceneLinks();
}

void OAnglePlay::UpdateDuration() { OAlternativeVideoPlay::UpdateDuration(); }

CTimecode OAnglePlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OAlternativeVideoPlay::ValidateStartTimeToVideo(time);
}

// ---- story plays ------------------------------------------------------------------

CZuzRecordMember* OStoryPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OAlternativeVideoPlay>(sClass, nullptr, members, classId);
}

// Places the play by the scenes' story scenes, so a scene whose angles are taken can still be free
// for a story.
CTimecode OStoryPlay::PositionInScene(OScene* scene) {
  return altplay::PositionIn(this, scene, altplay::kStories, GetAlternativeNumber());
}

void OStoryPlay::SyncSiblingStarts() {
  // A play outside a numbered story or angle stream has no siblings to move, so the walk over the
  // track is spared.
  if (GetAlternativeNumber() != 0) altplay::SyncStarts(this, altplay::kStories);
}

OScene* OStoryPlay::GetFirstScene() {
  // The first scene is the one whose story scene for this play's number names the play, whatever
  // the play's start time says.
  return altplay::CoveredEnd(altplay::TrackOf(this), this, altplay::kStories, GetAlternativeNumber(), true);
}
OScene* OStoryPlay::GetLastScene() {
  // The same walk from the track's end; PositionIn uses the result as the furthest scene to which
  // the start may move.
  return altplay::CoveredEnd(altplay::TrackOf(this), this, altplay::kStories, GetAlternativeNumber(), false);
}
