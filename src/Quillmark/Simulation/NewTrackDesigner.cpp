// The track designer's chain of followed objects: the set rule, the
// recomputations along the chain and the two times it keeps (the time on
// the track and the time within the shown video asset).
#include "NewTrackDesigner.h"

#include "QuillmarkNavController.h"
#include "ScenarioNavController.h"
#include "StreamSelection.h"

#include "OAudio.h"
#include "OColorPalette.h"
#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OVideoStream.h"
#include "OPlayReference.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ZuzObjectAccess.h"
#include "ooDataModelFaces.h"
#include "ooList.h"
#include "ooObj.h"

#include "MessageIds.h"
#include "NavController.h"
#include "PropertyObject.h"
#include "QuillmarkProfile.h"

namespace trackdesigner {

// OwnListsPlay and GetHighlightStream compare a scene's angle type with this value. The audio and
// sub-picture plays test against 0 instead, so a third value would use the track's stream lists
// but the data time.
constexpr int32_t kAngleTypeNonSeamless = 1;

// Gives null both for an empty slot and for an object of another class, so the getters built on it
// need one null test.
template <class T>
T* As(const TZuzSwizzler<ooObj>& slot) {
  return dynamic_cast<T*>(slot.Get());
}

// The play of the stream at the time; null without a stream.
OPlayReference* PlayAt(ooObj* stream, const CTimecode& time) {
  auto* data = dynamic_cast<ODataStream*>(stream);
  return data ? data->GetPlayAt(time) : nullptr;
}

}  // namespace trackdesigner

using namespace trackdesigner;

CNewTrackDesigner::CNewTrackDesigner() : mObjectAccess(std::make_unique<CZuzObjectAccess>()) {
  // The base gets a plain pointer while mObjectAccess keeps the ownership.
  SetObjectAccess(mObjectAccess.get());
  SetToolMode(1);
  LoadSubtitleDurations();
  // The two times are heard last, so the steps above cannot start a recomputation through Respond
  // while the designer is still being set up.
  mTrackTime.AddResponder(this);
  mCurrentTime.AddResponder(this);
}

CNewTrackDesigner::~CNewTrackDesigner() {
  ClearObjectList();
  // The times are let go of before the slots are emptied, so a late time change cannot search a
  // half-released chain. The loop uses Hold rather than Follow, which releases the objects without
  // broadcasting from a designer that is going away.
  mTrackTime.RemoveListener(this);
  mCurrentTime.RemoveListener(this);
  SetInterest(nullptr, kOTrackClassId);
  for (TZuzSwizzler<ooObj>* slot :
       {&mTrack, &mAlternativeVideoList, &mAudioStreamList, &mSubPicStreamList, &mScene, &mImageStream,
        &mVideoPlay, &mAudioStream, &mAudioPlay, &mSubPicStream, &mSubPicPlay, &mHighlightStream,
        &mHighlightPlay, &mSelectedButton, &mButtonColor, &mShownColor, &mShownContrast})
    Hold(*slot, nullptr);
  mTimeObject = nullptr;
}

bool CNewTrackDesigner::Follow(TZuzSwizzler<ooObj>& slot, ooObj* object, int32_t message) {
  // This comparison also ends the recursion along the chain: time leads to scene, scene to play,
  // play to data time and that back to the track time, until a step finds its object held already.
  // A listener of the broadcast reads the new object from this slot, but slots further down may
  // still hold the former ones, because the callers recompute those after the return.
  if (slot.Get() == object) return false;
  Hold(slot, object);
  BroadcastMessage(message, this);
  return true;
}

OTrack* CNewTrackDesigner::GetTrack() const { return As<OTrack>(mTrack); }
OScene* CNewTrackDesigner::GetScene() const { return As<OScene>(mScene); }
OButton* CNewTrackDesigner::GetSelectedButton() const { return As<OButton>(mSelectedButton); }
OButtonColor* CNewTrackDesigner::GetButtonColor() const { return As<OButtonColor>(mButtonColor); }
ooOrderedList* CNewTrackDesigner::GetAlternativeVideoList() {
  return As<ooOrderedList>(mAlternativeVideoList);
}
ooOrderedList* CNewTrackDesigner::GetAudioStreamList() { return As<ooOrderedList>(mAudioStreamList); }
ooOrderedList* CNewTrackDesigner::GetSubPicStreamList() { return As<ooOrderedList>(mSubPicStreamList); }
ODataStream* CNewTrackDesigner::GetImageStream() { return As<ODataStream>(mImageStream); }
OPlayReference* CNewTrackDesigner::GetVideoPlay() { return As<OPlayReference>(mVideoPlay); }
OAudioStream* CNewTrackDesigner::GetAudioStream() { return As<OAudioStream>(mAudioStream); }
OAudioPlay* CNewTrackDesigner::GetAudioPlay() { return As<OAudioPlay>(mAudioPlay); }
OSubPicStream* CNewTrackDesigner::GetSubPicStream() { return As<OSubPicStream>(mSubPicStream); }
OSubPicPlay* CNewTrackDesigner::GetSubPicPlay() { return As<OSubPicPlay>(mSubPicPlay); }
CTimecode CNewTrackDesigner::GetTime() { return mTrackTime; }

bool CNewTrackDesigner::TrackTimeMatches() {
  OTrack* track = GetTrack();
  // Guards the searches by time: GetSceneAt and the video play's GetPlayAt are asked with a time
  // of the track's own frame type. Without a track the answer is false.
  return track && track->GetStartTime().GetFrameType() == mTrackTime.GetFrameType();
}

// ---- the track and the scene -----------------------------------------------------------

bool CNewTrackDesigner::SetTrack(OTrack* track) {
  if (mTrack.Get() == track) return false;
  Hold(mTrack, track);
  // The same object as mTrack, kept apart as the one whose time is published and heard. It is
  // assigned without Hold, since the track is being heard through mTrack.
  mTimeObject = track;
  SetInterest(track, kOTrackClassId);
  if (track) {
    // The numbers return before the time does, because the time reset can change the scene, and
    // the recomputation that follows picks the streams by these numbers.
    mAngleNumber = 0;
    mAudioNumber = 1;
    mSubPicNumber = 1;
    StopListening();
    // Forced, because two tracks may start at the same time. SetTime would then see no change and
    // return, leaving the scene of the previous track in the slot.
    ResetTimeToTrackStart(true);
    StartListening();
  }
  // The reset above ran with the image stream of the previous track still held; here the list and
  // the picture stream catch up. For a null track both become null, and UpdateScene then clears
  // the scene through SetScene(nullptr, true), whose inner SetTrack(nullptr) returns at once
  // because the slot is empty by now.
  UpdateAlternativeVideoList();
  UpdateScene();
  Invalidate(1);
  BroadcastMessage(kMessageTrackDesignerTrackChanged, this);
  return true;
}

void CNewTrackDesigner::UpdateScene() {
  // The other branch passes alsoTrack, so a time whose frame type differs from the track's start
  // lets go of the track as well as the scene.
  if (TrackTimeMatches())
    SetScene(GetTrack()->GetSceneAt(mTrackTime), false);
  else
    SetScene(nullptr, true);
}

void CNewTrackDesigner::SetScene(OScene* scene, bool alsoTrack) {
  // The track comes first because the steps below read it. SetTrack has by then moved the time to
  // the track's start and found the scene there, which the Follow below replaces by the scene
  // asked for.
  if (alsoTrack) SetTrack(scene ? dynamic_cast<OTrack*>(scene->FindParentOfClass(kOTrackClassId)) : nullptr);
  if (Follow(mScene, scene, kMessageTrackDesignerSceneChanged)) {
    UpdateColorPalette();
    // The angle number is checked against the new scene before the play is looked up, since a
    // number that falls back to 0 changes the stream the play comes from.
    ValidateAngleNumber();
    UpdateVideoPlay();
    UpdateStreamViews(false);
  }
  // Brings the time into the scene just set. Otherwise the next UpdateScene would return to the
  // scene at the old time.
  if (scene && alsoTrack) SetTime(scene->GetSceneTime(), false);
}

// ---- the picture -----------------------------------------------------------------------

void CNewTrackDesigner::UpdateAlternativeVideoList() {
  ooOrderedList* list = nullptr;
  if (OTrack* track = GetTrack()) {
    // Angles win over stories; a track with neither has no list, and its picture comes from the
    // main stream.
    if (track->GetAngleCount() > 0)
      list = track->GetAngleList();
    else if (track->GetStoryCount() > 0)
      list = track->GetStoryList();
  }
  SetAlternativeVideoList(list);
}

void CNewTrackDesigner::SetAlternativeVideoList(ooOrderedList* list) {
  if (!GetTrack()) list = nullptr;
  Follow(mAlternativeVideoList, list, kMessageTrackDesignerAlternativeVideoListChanged);
  // Runs even when the list stayed the same, because the picture stream depends on the track and
  // the angle number too.
  UpdateImageStream();
}

void CNewTrackDesigner::UpdateImageStream() {
  ODataStream* stream = nullptr;
  if (OTrack* track = GetTrack()) {
    // Number 0 stands for the main stream. Other numbers go to the angles, or to the stories when
    // the track has no angles. A track that is no video track uses its main stream whatever the
    // number.
    if (mAngleNumber != 0 && track->IsInstanceOf(kOVideoTrackClassId)) {
      const auto number = int32_t(mAngleNumber);
      stream = track->GetAngleCount() > 0 ? static_cast<ODataStream*>(track->GetAngle(number))
                                          : static_cast<ODataStream*>(track->GetStory(number));
    } else {
      stream = track->GetMainStream();
    }
  }
  SetImageStream(stream);
}

void CNewTrackDesigner::SetImageStream(ODataStream* stream) {
  if (Follow(mImageStream, stream, kMessageTrackDesignerImageStreamChanged)) UpdateVideoPlay();
}

void CNewTrackDesigner::UpdateVideoPlay() {
  OPlayReference* play = nullptr;
  ODataStream* stream = GetImageStream();
  // The parent test rejects a stream of the previous track: SetTrack resets the time before it
  // replaces the image stream, and a play from the old stream must not be shown for the new track.
  if (stream && TrackTimeMatches() && stream->FindParentOfClass(kOTrackClassId) == mTrack.Get()) {
    play = stream->GetPlayAt(mTrackTime);
    // A time that no play covers, such as one behind the end, falls back to the stream's last
    // play, so the picture does not vanish there.
    if (!play) play = stream->GetLastPlay();
  }
  SetVideoPlay(play);
}

void CNewTrackDesigner::SetVideoPlay(OPlayReference* play) {
  if (!Follow(mVideoPlay, play, kMessageTrackDesignerVideoPlayChanged)) return;
  // The order matters: the asset and the data time come before the stream lists, because with an
  // angle type other than 0 the audio and sub-picture plays are looked up at the data time. The
  // highlight stream is found from the new play as well.
  ShowVideoPlayData();
  UpdateDataTime(true);
  UpdateAudioStreamList();
  UpdateSubPicStreamList();
  UpdateHighlightStream();
}

void CNewTrackDesigner::ShowVideoPlayData() {
  OPlayReference* play = GetVideoPlay();
  StopListening();
  // A play whose data is no OMpegVideo shows no picture. The data time is computed from the track
  // time once the asset is in place, so a change of play leaves the track time as the leading one.
  SetImageAsset(play ? dynamic_cast<OMpegVideo*>(play->GetData()) : nullptr);
  StartListening();
  UpdateDataTime(false);
}

void CNewTrackDesigner::UpdateColorPalette() {
  OColorPalette* palette = nullptr;
  if (OScene* scene = GetScene())
    palette = scene->GetColorPalette();
  else if (CZuzDatabaseBase* database = GetContentDatabase())
    palette = OColorPalette::GetDefaultPalette(database);
  SetColorPalette(palette);
}

// ---- audio and sub-pictures ------------------------------------------------------------

namespace trackdesigner {

// The non-seamless angle scene's video play lists its own streams.
OVideoPlay* OwnListsPlay(OPlayReference* play, OScene* scene) {
  // Null sends the callers to the track's lists. That covers a missing play or scene, a play of
  // another class and any other angle type.
  if (!play || !play->IsInstanceOf(kOVideoPlayClassId) || !scene) return nullptr;
  if (scene->GetAngleType() != kAngleTypeNonSeamless) return nullptr;
  return dynamic_cast<OVideoPlay*>(play);
}

}  // namespace trackdesigner

void CNewTrackDesigner::UpdateAudioStreamList() {
  ooOrderedList* list = nullptr;
  // Without a video play the list becomes null, which then empties the audio stream and its play
  // as well.
  if (OPlayReference* play = GetVideoPlay()) {
    OVideoPlay* own = OwnListsPlay(play, GetScene());
    list = own ? own->GetAudioStreamList() : GetTrack() ? GetTrack()->GetAudioStreamList() : nullptr;
  }
  SetAudioStreamList(list);
}

void CNewTrackDesigner::SetAudioStreamList(ooOrderedList* list) {
  if (!GetTrack()) list = nullptr;
  Follow(mAudioStreamList, list, kMessageTrackDesignerAudioStreamListChanged);
  // Runs even for an unchanged list, because the list's contents or mAudioNumber may have changed
  // since the stream was chosen.
  UpdateAudioStream();
}

void CNewTrackDesigner::UpdateSubPicStreamList() {
  ooOrderedList* list = nullptr;
  if (OPlayReference* play = GetVideoPlay()) {
    OVideoPlay* own = OwnListsPlay(play, GetScene());
    list = own ? own->GetSubPicStreamList() : GetTrack() ? GetTrack()->GetSubPicStreamList() : nullptr;
  }
  SetSubPicStreamList(list);
}

void CNewTrackDesigner::SetSubPicStreamList(ooOrderedList* list) {
  if (!GetTrack()) list = nullptr;
  Follow(mSubPicStreamList, list, kMessageTrackDesignerSubPicStreamListChanged);
  UpdateSubPicStream();
}

namespace trackdesigner {

ooObj* EntryOf(ooOrderedList* list, uint32_t number) {
  // Stream numbers count from 1 and list positions from 0. In a list of two, number 2 gives
  // position 1, while numbers 0 and 3 give null. The test for 0 must precede the subtraction.
  if (!list || number < 1 || int32_t(number) > list->GetCount()) return nullptr;
  return list->GetObjectAt(int32_t(number) - 1);
}

}  // namespace trackdesigner

void CNewTrackDesigner::UpdateAudioStream() {
  SetAudioStream(dynamic_cast<OAudioStream*>(EntryOf(GetAudioStreamList(), mAudioNumber)));
}

void CNewTrackDesigner::SetAudioStream(OAudioStream* stream) {
  if (Follow(mAudioStream, stream, kMessageTrackDesignerAudioStreamChanged)) UpdateAudioPlay();
}

void CNewTrackDesigner::UpdateAudioPlay() {
  OScene* scene = GetScene();
  OPlayReference* play = nullptr;
  // With angle type 0 the play is searched at the track time, with any other type at mCurrentTime,
  // the time within the shown video asset. UpdateDataTime must therefore have run for the current
  // video play first.
  if (scene && mAudioStream.Get())
    play = PlayAt(mAudioStream.Get(), scene->GetAngleType() == 0 ? mTrackTime : mCurrentTime);
  SetAudioPlay(dynamic_cast<OAudioPlay*>(play));
}

void CNewTrackDesigner::SetAudioPlay(OAudioPlay* play) {
  if (Follow(mAudioPlay, play, kMessageTrackDesignerAudioPlayChanged)) ShowAudioPlayData();
}

void CNewTrackDesigner::ShowAudioPlayData() {
  // Kept apart from SetAudioPlay so that UpdateStreamViews and a removal from the list can hand
  // the asset over again while the play itself stays the same.
  OAudioPlay* play = GetAudioPlay();
  SetAudioAsset(play ? dynamic_cast<OAudio*>(play->GetData()) : nullptr);
}

void CNewTrackDesigner::UpdateSubPicStream() {
  SetSubPicStream(dynamic_cast<OSubPicStream*>(EntryOf(GetSubPicStreamList(), mSubPicNumber)));
}

void CNewTrackDesigner::SetSubPicStream(OSubPicStream* stream) {
  if (Follow(mSubPicStream, stream, kMessageTrackDesignerSubPicStreamChanged)) UpdateSubPicPlay();
}

void CNewTrackDesigner::UpdateSubPicPlay() {
  OScene* scene = GetScene();
  OPlayReference* play = nullptr;
  // Chooses between the two times by the same rule as UpdateAudioPlay.
  if (scene && mSubPicStream.Get())
    play = PlayAt(mSubPicStream.Get(), scene->GetAngleType() == 0 ? mTrackTime : mCurrentTime);
  SetSubPicPlay(dynamic_cast<OSubPicPlay*>(play));
}

void CNewTrackDesigner::SetSubPicPlay(OSubPicPlay* play) {
  if (Follow(mSubPicPlay, play, kMessageTrackDesignerSubPicPlayChanged)) ShowSubPicPlayData();
}

void CNewTrackDesigner::ShowSubPicPlayData() {
  OSubPicPlay* play = GetSubPicPlay();
  SetSubPicAsset(play ? dynamic_cast<OSubPic*>(play->GetData()) : nullptr);
}

// ---- highlights and buttons ------------------------------------------------------------

void CNewTrackDesigner::UpdateHighlightStream() {
  OTrack* track = GetTrack();
  SetHighlightStream(track ? track->GetHighlightStreamFor(GetVideoPlay()) : nullptr);
}

void CNewTrackDesigner::SetHighlightStream(OHighlightStream* stream) {
  if (Follow(mHighlightStream, stream, kMessageTrackDesignerHighlightStreamChanged)) UpdateHighlightPlay();
}

OHighlightStream* CNewTrackDesigner::GetHighlightStream() {
  OTrack* track = GetTrack();
  if (track && !mHighlightStream.Get()) {
    OScene* scene = GetScene();
    auto* play = dynamic_cast<OAlternativeVideoPlay*>(GetVideoPlay());
    // A stream other than the main one in a non-seamless angle scene gets a highlight stream of
    // its own, made by its play; otherwise the track makes it. The results of these calls are not
    // used. The slot is filled when the stream-made notification reaches RespondToFollowed, and
    // until then the answer is null.
    if (mImageStream.Get() != track->GetMainStream() && scene && play &&
        scene->GetAngleType() == kAngleTypeNonSeamless)
      play->CreateHighlightStream();
    else
      track->CreateHighlightStream();
  }
  return As<OHighlightStream>(mHighlightStream);
}

void CNewTrackDesigner::UpdateHighlightPlay() {
  // Reads the slot directly, because GetHighlightStream would create a missing stream and a mere
  // lookup must not change the track.
  ODataStream* stream = As<ODataStream>(mHighlightStream);
  SetHighlightPlay(stream ? dynamic_cast<OHighlightPlay*>(stream->GetPlayAt(stream->ToVideoTime(mTrackTime)))
                          : nullptr);
}

void CNewTrackDesigner::SetHighlightPlay(OHighlightPlay* play) {
  if (!Follow(mHighlightPlay, play, kMessageTrackDesignerHighlightPlayChanged)) return;
  UpdateButtonGroup();
  // Called in its own right, because SetButtonGroup returns early when the group number stays the
  // same, yet the new play has another colour set for that number.
  UpdateButtonColor();
  // The selected button belonged to the previous play. The new play then becomes the root of the
  // object list.
  ClearSelectedButton();
  SetRootObject(play);
  BroadcastMessage(kMessageDesignerLinksChanged, this);
}

OHighlightPlay* CNewTrackDesigner::GetHighlightPlay(bool create) {
  if (!mHighlightPlay.Get() && create) {
    // The answer is read from the slot afterwards, not from the call that creates the highlight,
    // so it is null if no highlight play is held by then.
    if (OHighlightStream* stream = GetHighlightStream()) stream->CreateHighlightAt(mTrackTime);
  }
  return As<OHighlightPlay>(mHighlightPlay);
}

void CNewTrackDesigner::ClearSelectedButton() { SetSelectedButton(nullptr); }

void CNewTrackDesigner::SetSelectedButton(OButton* button) {
  Follow(mSelectedButton, button, kMessageTrackDesignerSelectedButtonChanged);
}

void CNewTrackDesigner::UpdateButtonGroup() {
  auto* play = As<OHighlightPlay>(mHighlightPlay);
  SetButtonGroup(play ? GetButtonGroupForShape(play, GetDisplayMode()) : 0);
}

void CNewTrackDesigner::SetButtonGroup(int32_t group) {
  auto* play = As<OHighlightPlay>(mHighlightPlay);
  // Groups count from 0: with a Total of 2, groups 0 and 1 are kept and 2 becomes 0. The fallback
  // is applied before the comparison, so a refused group changes nothing when 0 is current.
  if (!play || group < 0 || group >= int32_t(play->GetTotal())) group = 0;
  if (group == mButtonGroup) return;
  mButtonGroup = group;
  // The colours are replaced before the broadcast, so a listener of the group change reads the
  // matching set.
  UpdateButtonColor();
  BroadcastMessage(kMessageTrackDesignerButtonGroupChanged, this);
}

void CNewTrackDesigner::UpdateButtonColor() {
  auto* play = As<OHighlightPlay>(mHighlightPlay);
  Follow(mButtonColor, play ? play->GetButtonColor(mButtonGroup) : nullptr,
         kMessageTrackDesignerButtonColorChanged);
}

// ---- time ------------------------------------------------------------------------------

void CNewTrackDesigner::ResetTimeToTrackStart(bool force) {
  if (OTrack* track = GetTrack()) SetTime(track->GetStartTime(), force);
}

void CNewTrackDesigner::ResetTime() {
  if (OTrack* track = GetTrack())
    SetTime(track->GetStartTime(), false);
  else
    CNewDataDesigner::ContentShown();
}

void CNewTrackDesigner::SetTime(const CTimecode& time, bool force) {
  // This early return lets the exchange between track time and data time settle: a converted time
  // equal to the one held goes no further.
  if (time == mTrackTime) {
    if (force) UpdateScene();
    return;
  }
  mTrackTime = time;
  if (ooObj* object = mTimeObject.Get()) SetTimeQuietly(object, mTrackTime);
  // Respond recomputes the scene too when it hears mTrackTime change. The direct call keeps the
  // scene right while listening is stopped, as during SetTrack, and costs little when the scene is
  // already held.
  UpdateScene();
}

void CNewTrackDesigner::UpdateDataTime(bool force) {
  // A play that is no OTrackPlay, or none, leaves the data time as it was, since there is nothing
  // to convert with.
  auto* play = dynamic_cast<OTrackPlay*>(GetVideoPlay());
  if (play) SetCurrentTime(play->VideoTimeToDataTime(mTrackTime), force);
}

void CNewTrackDesigner::UpdateTimeFromDataTime() {
  // The reverse of UpdateDataTime, for a time moved within the asset. It is unforced, so a result
  // equal to the track time ends here.
  auto* play = dynamic_cast<OTrackPlay*>(GetVideoPlay());
  if (play) SetTime(play->DataTimeToVideoTime(mCurrentTime), false);
}

// ---- the designer's operations -----------------------------------------------------------

bool CNewTrackDesigner::SetContent(ooObj* object) {
  // A playing designer reports true although nothing was changed, so the answer does not prove
  // that the object is shown.
  if (IsPlaying()) return true;
  if (object && object->IsInstanceOf(kOTrackClassId)) {
    SetContentKind(kDesignerContentTrack);
    return SetTrack(dynamic_cast<OTrack*>(object));
  }
  if (object) {
    // Both results are taken before they are combined. Writing the calls into the || would skip
    // the asset designer whenever a track had been dropped.
    const bool track = SetTrack(nullptr);
    const bool asset = CNewDataDesigner::SetContent(object);
    return track || asset;
  }
  const bool changed = SetTrack(nullptr);
  // SetTrack returns at once when no track is held, so the chain is emptied step by step here.
  // Slots already empty broadcast nothing.
  SetAlternativeVideoList(nullptr);
  SetAudioStreamList(nullptr);
  SetSubPicStreamList(nullptr);
  SetScene(nullptr, true);
  SetImageStream(nullptr);
  SetVideoPlay(nullptr);
  SetAudioStream(nullptr);
  SetAudioPlay(nullptr);
  SetSubPicStream(nullptr);
  SetSubPicPlay(nullptr);
  SetHighlightStream(nullptr);
  SetHighlightPlay(nullptr);
  ClearSelectedButton();
  Follow(mButtonColor, nullptr, kMessageTrackDesignerButtonColorChanged);
  Hold(mShownColor, nullptr);
  Hold(mShownContrast, nullptr);
  CNewDataDesigner::SetContent(nullptr);
  return changed;
}

bool CNewTrackDesigner::HasContent() { return CNewDataDesigner::HasContent() || GetTrack(); }

bool CNewTrackDesigner::CanReset() { return GetTrack() != nullptr; }

void CNewTrackDesigner::Reset() {
  UpdateStreamViews(false);
  UpdateSubPicImageFile();
  ResetTime();
}

void CNewTrackDesigner::UpdateStreamViews(bool playsOnly) {
  if (!GetTrack()) return;
  if (!playsOnly) {
    UpdateAudioStreamList();
    UpdateSubPicStreamList();
    UpdateHighlightStream();
    UpdateColorPalette();
  }
  // The video play goes before the audio and sub-picture plays, because a new one brings the data
  // time they may be searched at.
  UpdateVideoPlay();
  UpdateAudioPlay();
  UpdateSubPicPlay();
  UpdateHighlightPlay();
  if (!playsOnly) {
    // The assets are shown explicitly, since an unchanged play stops at Follow and would pass
    // nothing on to the asset designer.
    ShowAudioPlayData();
    ShowSubPicPlayData();
  }
}

void CNewTrackDesigner::ContentShown() {
  if (OScene* scene = GetScene())
    SetTime(scene->GetSceneTime(), false);
  else
    CNewDataDesigner::ContentShown();
}

CZuzDatabaseBase* CNewTrackDesigner::GetContentDatabase() {
  if (OTrack* track = GetTrack()) return track->GetDatabase();
  return CNewDataDesigner::GetContentDatabase();
}

namespace trackdesigner {

bool EnclosedBy(ooObj* object, int32_t classId, ooObj* held) {
  // The test of held matters: without it an object with no such parent would match an empty slot,
  // null being equal to null.
  return object && held && object->FindParentOfClass(classId) == held;
}

}  // namespace trackdesigner

void CNewTrackDesigner::OnAngleChanged(ooObj* object) {
  if (EnclosedBy(object, kOTrackDataStreamClassId, mImageStream.Get())) UpdateVideoPlay();
}

void CNewTrackDesigner::OnAudioChanged(ooObj* object) {
  if (EnclosedBy(object, kOAudioStreamClassId, mAudioStream.Get())) UpdateAudioPlay();
}

void CNewTrackDesigner::OnSubPicChanged(ooObj* object) {
  if (EnclosedBy(object, kOSubPicStreamClassId, mSubPicStream.Get())) UpdateSubPicPlay();
}

void CNewTrackDesigner::OnHighlightChanged(ooObj* object) {
  if (EnclosedBy(object, kOHighlightStreamClassId, mHighlightStream.Get())) UpdateHighlightPlay();
}

void CNewTrackDesigner::OnSceneChanged(ooObj* object) {
  if (EnclosedBy(object, kOTrackClassId, mTrack.Get())) UpdateScene();
}

void CNewTrackDesigner::TimeChanged(ooObj* object) {
  if (!GetTrack()) {
    CNewDataDesigner::TimeChanged(object);
    return;
  }
  // With a track only the track's time and the picture's count: the audio
  // and sub-picture assets keep times of their own, which are no time
  // within the picture.
  CTimecode time;
  if (object && object == mTimeObject.Get()) {
    // SetTime publishes the time on the same object again; the equal time then stops at its first
    // comparison.
    if (CTimeInterest::GetTime(object, time, true)) SetTime(time, false);
  } else if (object && object == GetImageAsset()) {
    if (CTimeInterest::GetTime(object, time, false)) SetCurrentTime(time, false);
  }
}

void CNewTrackDesigner::TimeHook(ooObj* object) {
  if (!object) return;
  SetTimeQuietly(object, object == mTimeObject.Get() ? mTrackTime : mCurrentTime);
}

bool CNewTrackDesigner::ListenToMessage(int32_t message, void* parameter) {
  CQuillmarkNavController* controller = GetController();
  // The parameter is a bare address, so the own controller must be converted to CNavController*
  // before comparing, as a base part may lie at a different address. Time updates of other
  // controllers pass on to the base.
  if (message == kMessageNavTimeUpdate && controller &&
      parameter == static_cast<CNavController*>(controller)) {
    SetTime(controller->GetCurrentTimecode(), false);
    return true;
  }
  // This message and the track change below do not end here; the asset designer sees them too.
  if (message == kMessageNavPlayStarts) Invalidate(0);
  // The scenario controller sends the track as an OTrack*.
  if (message == kMessageNavTrackChanged) SetTrack(static_cast<OTrack*>(parameter));
  if (CNewDataDesigner::ListenToMessage(message, parameter)) return true;
  // A notification was unpacked into Respond already, which asked the
  // object list.
  if (message == kMessageNotification) return false;
  return CDirectObjectInterface::ListenToMessage(message, parameter);
}

bool CNewTrackDesigner::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (notifier == &mCurrentTime && message == kMessageTimecodeChanged) {
    // A moved data time is carried to the track time first, and then the plays are looked up
    // again. The lists and assets are left alone, since a step in time does not alter them by
    // itself.
    BroadcastMessage(kMessageDesignerDataTimeChanged, this);
    UpdateTimeFromDataTime();
    UpdateStreamViews(true);
    return true;
  }
  if (notifier == &mTrackTime && message == kMessageTimecodeChanged) {
    // The opposite direction: the scene and the play are settled first, because the data time is
    // converted by the play then held.
    UpdateScene();
    UpdateVideoPlay();
    UpdateDataTime(false);
    return true;
  }
  auto* object = dynamic_cast<ooObj*>(notifier);
  if (object && RespondToFollowed(message, object)) return true;
  if (CNewDataDesigner::Respond(message, notifier, value1, value2)) return true;
  return CDirectObjectInterface::Respond(message, notifier, value1, value2);
}

bool CNewTrackDesigner::RespondToFollowed(int32_t message, ooObj* object) {
  const auto is = [object](const TZuzSwizzler<ooObj>& slot) { return slot.Get() == object; };
  // Message numbers and member ids share one switch, so both are brought to the same unsigned
  // type.
  switch (uint32_t(message)) {
    case uint32_t(kMessageListItemAdded):
    case uint32_t(kMessageListItemRemoved):
      if (is(mAlternativeVideoList)) {
        // A removal can leave the play in its slot unchanged, and Follow would then pass nothing
        // on, so the asset is shown again directly.
        if (message == kMessageListItemRemoved) ShowVideoPlayData();
        UpdateImageStream();
      } else if (is(mAudioStreamList)) {
        if (message == kMessageListItemRemoved) ShowAudioPlayData();
        // The number stays while the positions shift. With streams A, B and C and number 2, B is
        // followed; once A is removed, position 1 holds C, and C is followed.
        UpdateAudioStream();
      } else if (is(mSubPicStreamList)) {
        if (message == kMessageListItemRemoved) ShowSubPicPlayData();
        UpdateSubPicStream();
      } else if (!RefreshPlayOf(object)) {
        return false;
      }
      return true;
    case uint32_t(kooMessageSelected):
      if (!GetRootObject()) return false;
      SetSelectedObject(object);
      return true;
    case kOPlayStartTimeToVideoId:
    case kOPlayDurationRecordId:
      // A moved or resized play may no longer cover the time, so the search runs again and may
      // find a neighbour.
      if (is(mVideoPlay))
        UpdateVideoPlay();
      else if (is(mAudioPlay))
        UpdateAudioPlay();
      else if (is(mSubPicPlay))
        UpdateSubPicPlay();
      else if (is(mHighlightPlay))
        UpdateHighlightPlay();
      else
        return false;
      return true;
    case uint32_t(kooMessageTrashed):
      return RespondToTrashed(object);
    case uint32_t(kOTrackHighlightStreamMadeMessage):
    case uint32_t(kOTrackHighlightStreamRemovedMessage):
      UpdateHighlightStream();
      return true;
    case kORectSizeId:
    case kORectX2Id:
    case kORectY2Id:
    case kOPointXId:
    case kOPointYId:
    case kOPixelAreaTopId:
    case kOPixelAreaBottomId:
      // The links are drawn between the edges of the buttons, so a changed rectangle calls for new
      // links.
      BroadcastMessage(kMessageDesignerLinksChanged, this);
      return true;
    case kOSceneAngleTypeId:
      // The angle type decides whose stream lists apply, so they are looked up again while an
      // angle or story stream is shown. With the main stream the answer is false and Respond
      // offers the message to the base.
      if (OTrack* track = GetTrack(); track && track->GetMainStream() != mImageStream.Get()) {
        UpdateAudioStreamList();
        UpdateSubPicStreamList();
        UpdateHighlightStream();
        return true;
      }
      return false;
    default:
      break;
  }
  for (int i = 0; i < 4; ++i) {
    // A contrast id counts when it comes from the shown contrast and a colour id when it comes
    // from the shown colour; the same change on another object is left to the base.
    if ((uint32_t(message) == kOContrastIds[i] && is(mShownContrast)) ||
        (uint32_t(message) == kOColorIds[i] && is(mShownColor))) {
      UpdateColors();
      return true;
    }
  }
  return false;
}

bool CNewTrackDesigner::RefreshPlayOf(ooObj* stream) {
  // The caller passes an existing object, so an empty slot cannot match here.
  if (stream == mImageStream.Get())
    UpdateVideoPlay();
  else if (stream == mAudioStream.Get())
    UpdateAudioPlay();
  else if (stream == mSubPicStream.Get())
    UpdateSubPicPlay();
  else if (stream == mHighlightStream.Get())
    UpdateHighlightPlay();
  else
    return false;
  return true;
}

bool CNewTrackDesigner::RespondToTrashed(ooObj* object) {
  const auto is = [object](const TZuzSwizzler<ooObj>& slot) { return slot.Get() == object; };
  if (is(mTrack)) {
    // Containers such as the track, lists and streams are replaced by null, and their setters
    // carry that down the chain. The scene and the video, audio and sub-picture plays are searched
    // for again instead, because another may apply at the same time.
    SetTrack(nullptr);
    BroadcastMessage(kMessageDesignerObjectShown, this);
  } else if (is(mScene)) {
    UpdateScene();
  } else if (is(mAlternativeVideoList)) {
    SetAlternativeVideoList(nullptr);
  } else if (is(mAudioStreamList)) {
    SetAudioStreamList(nullptr);
  } else if (is(mSubPicStreamList)) {
    SetSubPicStreamList(nullptr);
  } else if (is(mImageStream)) {
    SetImageStream(nullptr);
  } else if (is(mAudioStream)) {
    SetAudioStream(nullptr);
  } else if (is(mSubPicStream)) {
    SetSubPicStream(nullptr);
  } else if (is(mHighlightStream)) {
    SetHighlightStream(nullptr);
  } else if (is(mHighlightPlay)) {
    SetHighlightPlay(nullptr);
  } else if (is(mSelectedButton)) {
    ClearSelectedButton();
  } else if (is(mVideoPlay)) {
    UpdateVideoPlay();
  } else if (is(mAudioPlay)) {
    UpdateAudioPlay();
  } else if (is(mSubPicPlay)) {
    UpdateSubPicPlay();
  } else {
    return false;
  }
  return true;
}

// ---- the design view ---------------------------------------------------------------------

QWidget* CNewTrackDesigner::CreateDesignView(CNewObjectDesigner* designer, QWidget* parent) {
  // The service entry is itself a pointer to the maker: it must be valid, while the maker it
  // points to may be null.
  const DesignViewMaker maker = *SimulationServices().makeDesignView;
  return maker != nullptr ? maker(designer, parent) : nullptr;
}
