// The preview generator's track description for the software player,
// which plays elementary streams without multiplexing: where the mux list
// writes a line this adds an entry, cut by the same rules, and it adds the
// track's highlights with their buttons, which the lists carry in the
// navigation templates.
#include "CMuxListGenerator.h"

#include "MuxListWalks.h"
#include "OAudio.h"
#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "TrackStruct.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "OPlayReference.h"

#include "MessageAction.h"
#include "QuillmarkProfile.h"

namespace {

// Zero in the frame type of the given timecode, so a time line that starts here keeps counting in
// the asset's or track's own frame type.
CTimecode ZeroLike(const CTimecode& like) { return CTimecode(0, 0, 0, 0, like.GetFrameType()); }

// A still's entry: shown from the mux time for length plus one frame, the
// picture's own range the same.
SVideoStruct* NewStillEntry(uint32_t kind, const MString& file, const CTimecode& muxTime,
                            const CTimecode& length) {
  auto* entry = new SVideoStruct;
  entry->mKind = kind;
  entry->mFile = MFileSpecWin(file);
  entry->mPlacement.SetFrameType(muxTime.GetFrameType());
  entry->mPlacement.SetStartTime(muxTime);
  // The end names the last frame shown, not the one after it. Callers pass end minus start: a play
  // over frames 10 to 19 comes in with length 9, and at mux time 0 it ends at 9, which is ten
  // frames.
  entry->mPlacement.SetEndTime(muxTime + length);
  entry->mInPoint = ZeroLike(muxTime);
  entry->mSourceSpan = entry->mPlacement;
  return entry;
}

// The still kind of the track's pictures; 0 for a track of another kind.
uint32_t StillEntryKind(OTrack* track) {
  // An answer of 0 makes DescribeStillTrack pass over the track's pictures before it encodes them;
  // the audio, sub-pictures and highlights are still described.
  if (track->IsInstanceOf(kOStillMenuTrackClassId)) return kVideoKindMenu;
  if (track->IsInstanceOf(kOSlideShowTrackClassId)) return kVideoKindSlide;
  if (track->IsInstanceOf(kOStillShowTrackClassId)) return kVideoKindStill;
  return 0;
}

// The list index of the stream's Stream Number (1 to `lists`); -1, after
// an error on the General page, for a number outside them.
int32_t ListOfStream(OTrackDataStream* stream, int32_t lists, const char16_t* kind) {
  // Stream Numbers count from 1 and lists from 0. With `lists` at 8, number 8 gives index 7, while
  // 0 and 9 give the error and -1. The callers then skip that one stream and go on with the next.
  const int32_t number = stream->GetStreamNumber();
  if (number >= 1 && number <= lists) return number - 1;
  MString text;
  text.Format(u"%s stream %d of track %s cannot be simulated: its number is not 1 to %d.", kind, number,
              dmNameOrEmpty(stream->GetTrack()), lists);
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetGeneral);
  return -1;
}

// Button Number of the linked button; the button's own without a link.
uint16_t NumberOfLink(OButton* button, OButton* linked) {
  // A direction without a link leads back to the button itself: button 3 with no left neighbour
  // gets 3 as its left number, so the player finds a button number in all four directions.
  return (linked ? linked : button)->GetButtonNumber();
}

// Builds a plain copy of the button, with its links turned from object pointers into button
// numbers. The entry is allocated here and handed to the highlight entry's AddButton, so the
// caller must not keep or delete it.
SButtonStruct* NewButtonEntry(OButton* button) {
  auto* entry = new SButtonStruct;
  entry->mIndex = button->GetButtonNumber();
  entry->mColorTable = uint16_t(button->GetColorIndex());
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group)
    button->GetHighlightAreaRect(group, entry->mArea[group]);
  entry->mAutoAction = button->GetAutoActionMode();
  entry->mLeft = NumberOfLink(button, button->GetLeftButton());
  entry->mRight = NumberOfLink(button, button->GetRightButton());
  entry->mUp = NumberOfLink(button, button->GetUpButton());
  entry->mDown = NumberOfLink(button, button->GetDownButton());
  return entry;
}

// Joins the play's cut placement with its button groups, colours and buttons. The range is the
// part of the play inside the stretch as ClipPlay answered it, and muxStart is where that part
// begins in the preview.
SHighlightStruct* NewHighlightEntry(OHighlightPlay* play, const CTimecode& muxStart, const CDuration& range) {
  auto* entry = new SHighlightStruct;
  entry->mPlacement = range;
  entry->mPlacement.SetStartTime(muxStart);
  entry->mGroupCount = play->GetTotal();
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    entry->mGroupDisplayType[group] = play->GetButtonMode(group);
    // A group may have no colour object; its two colour sets then stay as the new entry has them.
    if (OButtonColor* colors = play->GetButtonColor(group)) {
      colors->GetSelectionColors(entry->mSelectionColor[group]);
      colors->GetActionColors(entry->mActionColor[group]);
    }
  }
  // This time and mButtonTime below are copied from the play as they are. Unlike mPlacement they
  // are neither cut to the stretch nor moved to the mux start.
  entry->mSelectionEnd = play->GetEndTimeOfSelect();
  entry->mButtonOffset = play->GetOffsetNumber();
  entry->mNumericallySelectable = play->GetNumericalSelectButtons();
  entry->mForcedSelect = play->GetForcedSelectedButton();
  entry->mForcedActivate = play->GetForcedActivatedButton();
  entry->mTimedEnd = play->HasDisplayStop();
  entry->mButtonTime = play->GetStartTimeToVideo();
  for (OButton* button : muxlist::Collect<OButton>(play->NewButtonIterator(nullptr, true, -1)))
    entry->AddButton(NewButtonEntry(button));
  return entry;
}

}  // namespace

// Empties the description first, so nothing of an earlier object remains even when the answer is
// false. A track goes before single assets. True means only that there was an object to describe:
// a track without a main stream, or a still that failed to encode, still answers true with no
// entries.
bool CMuxListGenerator::MakeTrackStruct(STrackStruct& track) {
  track.Reset();
  if (mTrack) {
    if (mTrack->IsInstanceOf(kOVideoTrackClassId))
      DescribeVideoTrack(track);
    else
      DescribeStillTrack(track);
    return true;
  }
  if (!mVideo && !mStill && !mAudio && !mSubPicture) return false;
  DescribeAsset(track);
  return true;
}

// Adds the pictures first, then audio, sub-pictures and highlights of the same video stream.
// Without a stream the description stays empty.
void CMuxListGenerator::DescribeVideoTrack(STrackStruct& track) {
  ODataStream* stream = SelectVideoStream();
  if (!stream) return;
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
    // Of an angle only the play at the stretch's start is previewed.
    if (mAnglePlay && play != mAnglePlay.Get()) continue;
    CTimecode muxStart;
    CDuration range;
    if (ClipPlay(play, true, muxStart, range))
      AddVideoEntry(track, dynamic_cast<ODataFile*>(play->GetData()), range);
  }
  AddAudioEntries(track, stream);
  // The count runs over the whole stream, not just the stretch, and goes by plays: one unencoded
  // sub-picture played twice counts as two. Bitmaps that do not exist are not counted. When the
  // user declines, the video and audio already added stay, but no sub-pictures, not even encoded
  // ones, and no highlights follow.
  const int32_t count = CountSubPicturesToEncode(stream);
  if (count > kEncodeWithoutAsking && !ConfirmEncoding(count)) return;
  AddSubPictureEntries(track, stream);
  AddHighlightEntries(track);
}

// Works like the video track's description, except that the pictures are stills encoded on the way
// and that no question is asked before the sub-pictures are encoded.
void CMuxListGenerator::DescribeStillTrack(STrackStruct& track) {
  ODataStream* main = mTrack->GetMainStream();
  if (!main) return;
  const uint32_t kind = StillEntryKind(mTrack.Get());
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(main)) {
    auto* still = dynamic_cast<OStill*>(play->GetData());
    CTimecode muxStart;
    CDuration range;
    // EncodeStill stands last because it is the slow step: a still that ClipPlay leaves out is
    // never encoded for the preview. One that fails is skipped alone, after its error was shown.
    if (!kind || !still || !ClipPlay(play, true, muxStart, range) || !EncodeStill(still)) continue;
    track.AddVideo(NewStillEntry(kind, still->GetFilePath(), muxStart - mTrack->GetStartTime(),
                                 range.GetEndTime() - range.GetStartTime()));
  }
  AddAudioEntries(track, main);
  AddSubPictureEntries(track, main);
  AddHighlightEntries(track);
}

// Describes the first asset that is set, in the order video, still, audio, sub-picture. Audio and
// sub-pictures have no picture of their own, so they get a background image as the video entry.
void CMuxListGenerator::DescribeAsset(STrackStruct& track) {
  if (mVideo) {
    // AddVideoEntry wants a range counted from the clip's first frame and adds the clip's own
    // start itself. The copy is therefore set to start at zero; leaving the own start in would
    // count it twice.
    CDuration range(*mVideo->GetDurationRecord());
    range.SetStartTime(ZeroLike(range.GetStartTime()));
    AddVideoEntry(track, mVideo.Get(), range);
  } else if (mStill) {
    if (EncodeStill(mStill.Get()))
      track.AddVideo(NewStillEntry(kVideoKindStill, mStill->GetFilePath(), ZeroLike(mMuxRange.GetStartTime()),
                                   mMuxRange.GetEndTime() - mMuxRange.GetStartTime()));
  } else if (mAudio) {
    AddBackgroundEntry(track, mAudio.Get());
    const CDuration& own = *mAudio->GetDurationRecord();
    auto* entry = new SAudioStruct;
    entry->mFile = MFileSpecWin(mAudio->GetFilePath());
    entry->mPlacement = own;
    // Placement and in-point start at zero, while mSourceSpan keeps the asset's own start.
    entry->mPlacement.SetStartTime(ZeroLike(own.GetStartTime()));
    entry->mInPoint = entry->mPlacement.GetStartTime();
    entry->mSourceSpan = own;
    track.AddAudio(0, entry);
  } else if (mSubPicture) {
    AddBackgroundEntry(track, mSubPicture.Get());
    const CDuration& own = *mSubPicture->GetDurationRecord();
    AddSubPictureEntry(track, 0, mSubPicture.Get(), ZeroLike(own.GetStartTime()), own.GetDuration());
  }
}

// The range is relative to the clip. For a clip whose own start is 100 and a range that starts at
// 25, the in-point is 25 and the placement starts at 125. An asset that is no ODataFile arrives
// here as null and adds nothing.
void CMuxListGenerator::AddVideoEntry(STrackStruct& track, ODataFile* asset, const CDuration& range) {
  if (!asset) return;
  const CDuration& own = *asset->GetDurationRecord();
  auto* entry = new SVideoStruct;
  entry->mKind = kVideoKindVideo;
  entry->mFile = MFileSpecWin(asset->GetFilePath());
  entry->mSourceSpan = own;
  entry->mInPoint = range.GetStartTime();
  entry->mPlacement = range;
  entry->mPlacement.SetStartTime(own.GetStartTime() + range.GetStartTime());
  track.AddVideo(entry);
}

// The asset must be an OData, since its duration record and resolution are read at once. The
// resolution picks the image, which is shown as a slide from zero for as long as the asset lasts.
void CMuxListGenerator::AddBackgroundEntry(STrackStruct& track, ooObj* asset) {
  auto* data = dynamic_cast<OData*>(asset);
  const CDuration& own = *data->GetDurationRecord();
  track.AddVideo(NewStillEntry(kVideoKindSlide,
                               CQuillmarkDirectories::GetDefaultBackgroundImageFile(data->GetResolution()),
                               ZeroLike(own.GetStartTime()), own.GetEndTime() - own.GetStartTime()));
}

void CMuxListGenerator::AddAudioEntries(STrackStruct& track, ODataStream* videoStream) {
  for (OTrackDataStream* stream : GetAudioStreams(videoStream)) {
    const int32_t list = ListOfStream(stream, STrackStruct::kAudioStreams, u"Audio");
    if (list < 0) continue;
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
      auto* asset = dynamic_cast<ODataFile*>(play->GetData());
      CTimecode muxStart;
      CDuration range;
      if (!asset || !ClipPlay(play, true, muxStart, range)) continue;
      auto* entry = new SAudioStruct;
      entry->mFile = MFileSpecWin(asset->GetFilePath());
      // The cut range gives two different starts: the placement starts at the mux time, the
      // in-point says how far into the file playing begins. A play cut 25 frames in at the head of
      // the stretch gets placement start 0 and in-point 25. mSourceSpan stays the whole asset,
      // uncut.
      entry->mPlacement = range;
      entry->mPlacement.SetStartTime(muxStart);
      entry->mInPoint = range.GetStartTime();
      entry->mSourceSpan = *asset->GetDurationRecord();
      track.AddAudio(list, entry);
    }
  }
}

void CMuxListGenerator::AddSubPictureEntries(STrackStruct& track, ODataStream* videoStream) {
  for (OTrackDataStream* stream : GetSubPictureStreams(videoStream)) {
    const int32_t list = ListOfStream(stream, STrackStruct::kSubPicStreams, u"Subpicture");
    if (list < 0) continue;
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
      auto* asset = dynamic_cast<OSubPic*>(play->GetData());
      CTimecode muxStart;
      CDuration range;
      // Clipping comes before AddSubPictureEntry because that call encodes: sub-pictures that
      // ClipPlay refuses cost no encoder run.
      if (asset && ClipPlay(play, false, muxStart, range))
        AddSubPictureEntry(track, list, asset, muxStart, range.GetDuration());
    }
  }
}

void CMuxListGenerator::AddSubPictureEntry(STrackStruct& track, int32_t list, OSubPic* asset,
                                           const CTimecode& muxStart, const CTimecode& length) {
  // The file must exist before an entry names it. A sub-picture that cannot be encoded is left out
  // alone, and EncodeSubPicture has already reported it.
  if (!EncodeSubPicture(asset)) return;
  auto* entry = new SSubPicStruct;
  entry->mFile = MFileSpecWin(asset->GetFilePath());
  entry->mPlacement.SetFrameType(muxStart.GetFrameType());
  entry->mPlacement.SetStartTime(muxStart);
  entry->mPlacement.SetDuration(length);
  entry->mTimedEnd = asset->HasDisplayStop();
  entry->mForced = asset->IsForcedStart();
  track.AddSubPic(list, entry);
}

void CMuxListGenerator::AddHighlightEntries(STrackStruct& track) {
  // Reads mTrack without a test, so this may be called only while a track is being described;
  // DescribeAsset does not call it.
  ODataStream* stream = mTrack->GetHighlightStream();
  if (!stream) return;
  for (OHighlightPlay* play : muxlist::Collect<OHighlightPlay>(stream)) {
    CTimecode muxStart;
    CDuration range;
    if (ClipPlay(play, true, muxStart, range)) track.AddHighlight(NewHighlightEntry(play, muxStart, range));
  }
}
