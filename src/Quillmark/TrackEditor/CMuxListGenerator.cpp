// The preview generator's selection, its video stream and time rules, and
// the mux and cell lists of its one block.
#include "CMuxListGenerator.h"

#include "CMakeMuxList.h"
#include "MuxListWalks.h"
#include "OAudio.h"
#include "OScene.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "OPlayReference.h"

#include "AskUser.h"
#include "FileSpec.h"
#include "QuillmarkProfile.h"

namespace {

// Keeps the frame type of the sample, so that the zero can be compared with and subtracted from
// other times of the same material.
CTimecode ZeroOf(const CTimecode& like) { return CTimecode(0, 0, 0, 0, like.GetFrameType()); }

// A range from the start to the inclusive end, in the start's frame type.
CDuration RangeOf(const CTimecode& start, const CTimecode& end) {
  // The end is inclusive: a range from frame 0 to frame 14 lasts 15 frames. The clipping and the
  // line lengths below count on this.
  CDuration range;
  range.SetFrameType(start.GetFrameType());
  range.SetStartTime(start);
  range.SetEndTime(end);
  return range;
}

// The range moved to start at 00:00:00:00, its duration kept.
CDuration FromZero(const CDuration& range) {
  CDuration moved(range);
  moved.SetStartTime(ZeroOf(range.GetStartTime()));
  return moved;
}

// Equality is told by the ordering alone: neither time lies before the other.
bool SameTime(const CTimecode& a, const CTimecode& b) { return !(a < b) && !(b < a); }

bool IsVideoPlay(OPlayReference* play) {
  return play->IsInstanceOf(kOMainVideoPlayClassId) || play->IsInstanceOf(kOAlternativeVideoPlayClassId);
}

// A play of a track's audio, sub-picture or highlight stream.
bool IsStreamPlay(OPlayReference* play) {
  return play->IsInstanceOf(kOSubPicPlayClassId) || play->IsInstanceOf(kOAudioPlayClassId) ||
         play->IsInstanceOf(kOHighlightPlayClassId);
}

// The angle (else the story) of the Stream Number.
ODataStream* AlternativeStream(OTrack* track, int32_t number) {
  auto* video = dynamic_cast<OVideoTrack*>(track);
  if (!video) return nullptr;
  // An angle wins over a story of the same number; with neither the answer is whatever GetStory
  // gives, which callers test for null.
  if (OAngle* angle = video->GetAngle(number)) return angle;
  return video->GetStory(number);
}

int32_t NumberOf(OTrackDataStream* stream) { return stream->GetStreamNumber(); }

}  // namespace

CMuxListGenerator::CMuxListGenerator() = default;

CMuxListGenerator::~CMuxListGenerator() = default;

// Also drops the chosen angle play; a leftover one would make AddTrackLines skip the plays of a
// newly selected track.
void CMuxListGenerator::Release() {
  mTrack = nullptr;
  mVideo = nullptr;
  mStill = nullptr;
  mAudio = nullptr;
  mSubPicture = nullptr;
  mAnglePlay = nullptr;
}

// The old selection goes first, so a null object or one of another class leaves nothing selected,
// and WriteMuxList then answers false. The name, the ranges and the stream number are not reset in
// that case.
void CMuxListGenerator::SetObject(ooObj* object, int32_t streamNumber) {
  Release();
  if (!object) return;
  if (object->IsInstanceOf(kOTrackClassId)) {
    auto* track = dynamic_cast<OTrack*>(object);
    mTrack = track;
    mStreamNumber = streamNumber;
    mSelectionRange = RangeOf(track->GetStartTime(), track->GetEndTime());
  } else if (object->IsInstanceOf(kOVideoClassId) || object->IsInstanceOf(kOStillClassId) ||
             object->IsInstanceOf(kOAudioClassId) || object->IsInstanceOf(kOSubPicClassId)) {
    auto* data = dynamic_cast<OData*>(object);
    const CDuration own = *data->GetDurationRecord();
    mStreamNumber = 0;
    mSelectionRange = RangeOf(own.GetStartTime(), own.GetEndTime());
    if (object->IsInstanceOf(kOVideoClassId)) {
      mVideo = dynamic_cast<OVideo*>(object);
    } else if (object->IsInstanceOf(kOStillClassId)) {
      mStill = dynamic_cast<OStill*>(object);
      // Half a second in the frame type of the data's start.
      const int32_t frames = data->GetResolution() == kResolutionPAL ? 12 : 15;
      mSelectionRange.SetDuration(CTimecode(0, 0, 0, uint16_t(frames), own.GetStartTime().GetFrameType()));
    } else if (object->IsInstanceOf(kOAudioClassId)) {
      mAudio = dynamic_cast<OAudio*>(object);
    } else {
      mSubPicture = dynamic_cast<OSubPic*>(object);
    }
  } else {
    return;
  }
  // Both ranges start out equal; they part only when SelectVideoStream moves the mux range into an
  // angle's data time or cuts them.
  mMuxRange = mSelectionRange;
  mName = dmNameOrEmpty(object);
}

// Call it after SetObject, which sets both ranges anew from the object. The range is taken as
// given, without a check against the track.
void CMuxListGenerator::SetDuration(const CDuration& range) {
  mSelectionRange = range;
  mMuxRange = range;
}

bool CMuxListGenerator::WriteList(const MString& path, const Lines& lines) {
  return CMakeMuxList::WriteList(path, lines);
}

// A refusal costs only the line of that asset: the callers leave the line out and go on with the
// rest of the list.
bool CMuxListGenerator::Quotable(ooObj* asset, const MString& path) {
  if (muxlines::IsQuotable(path)) return true;
  muxlines::RefusePath(dmNameOrEmpty(asset), path, kMessageTargetGeneral);
  return false;
}

// ---- the block's lists ----------------------------------------------------------------

bool CMuxListGenerator::MakeMuxList(const MFileSpecWin& infoFile) {
  // The info path is checked before anything is written, since the names of the block's other
  // three lists are derived from it.
  const MString info = infoFile.GetFilePath();
  if (!muxlines::IsQuotableListPath(info, kMessageTargetGeneral)) return false;
  const MString mux = CMakeMuxList::MuxListName(info, 1);
  const MString cells = CMakeMuxList::CellListName(info, 1);
  const MString nav = CMakeMuxList::NavListName(info, 1);
  // The mux list must come first: for a track it runs SelectVideoStream, which may shorten or move
  // the mux range, and the cell list and the MAIN line read that range afterwards. The first
  // failure skips the remaining lists.
  if (!WriteMuxList(mux) || !WriteCellList(cells) || !WriteNavList(MFileSpecWin(nav))) return false;
  // The last frame counted from zero, one less than the duration: a still of 15 frames gives 14
  // here and 15 for the duration beside it.
  const CTimecode last = mMuxRange.GetEndTime() - mMuxRange.GetStartTime();
  return WriteList(info, {muxlines::MainLine(last, mMuxRange.GetDuration(), mux, cells, nav)});
}

// The lines are gathered in memory first, so a failure in AddTrackLines leaves no mux list
// written. An asset whose line was refused does not fail; its list is written without that line.
bool CMuxListGenerator::WriteMuxList(const MString& path) {
  Lines lines;
  if (mTrack) {
    if (!AddTrackLines(lines)) return false;
  } else if (mVideo) {
    AddVideoAssetLines(lines);
  } else if (mStill) {
    AddStillAssetLines(lines);
  } else if (mAudio) {
    AddAudioAssetLines(lines);
  } else if (mSubPicture) {
    AddSubPictureAssetLines(lines);
  } else {
    return false;
  }
  return WriteList(path, lines);
}

bool CMuxListGenerator::AddTrackLines(Lines& lines) {
  // A track that is not a video track has no angles to choose and is listed whole, without the
  // encoding question. Without a main stream it still succeeds, with an empty list.
  if (!mTrack->IsInstanceOf(kOVideoTrackClassId)) {
    ODataStream* main = mTrack->GetMainStream();
    if (!main) return true;
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(main)) AddStillPlayLine(lines, play);
    AddAudioPlayLines(lines, main);
    AddSubPicturePlayLines(lines, main);
    return true;
  }
  // Needed before the other lines: it settles both ranges and the angle play by which the video,
  // audio and sub-picture plays below are chosen and cut.
  ODataStream* stream = SelectVideoStream();
  if (!stream) return false;
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
    // Of an angle only the play at the stretch's start is previewed: the
    // angle's other plays lie in other blocks, in their own data's time.
    if (mAnglePlay && play != mAnglePlay.Get()) continue;
    AddVideoPlayLine(lines, play);
  }
  AddAudioPlayLines(lines, stream);
  // Asked before any sub-picture is encoded and before any list is written, so a No leaves nothing
  // behind. Ten sub-pictures are encoded without asking, eleven bring the question.
  const int32_t count = CountSubPicturesToEncode(stream);
  if (count > kEncodeWithoutAsking && !ConfirmEncoding(count)) return false;
  AddSubPicturePlayLines(lines, stream);
  return true;
}

bool CMuxListGenerator::ConfirmEncoding(int32_t count) {
  SAskUserQuestion question;
  question.kind = kAskYesNo;
  question.icon = kAskIconExclamation;
  question.title = u"Subpicture";
  question.text.Format(u"To simulate this track %d subpictures must first be encoded.  Proceed?", count);
  return CAskUser::Ask(question);
}

// The line carries the clipped part of the data, not a place in the block, so the mux start that
// ClipPlay returns goes unused. The name is that of the selected track, not of the asset.
void CMuxListGenerator::AddVideoPlayLine(Lines& lines, OPlayReference* play) {
  CTimecode muxStart;
  CDuration range;
  if (!ClipPlay(play, true, muxStart, range)) return;
  ooObj* asset = play->GetData();
  auto* data = dynamic_cast<ODataFile*>(asset);
  if (!data || !Quotable(asset, data->GetFilePath())) return;
  lines.push_back(muxlines::VideoLine(1, data->GetFilePath(), *data->GetDurationRecord(),
                                      range.GetStartTime(), range.GetEndTime(), mName, 0, MString(),
                                      MString()));
}

// Reached only for tracks that are not video tracks, where ClipPlay cuts nothing; the time is
// therefore counted from the track's start.
void CMuxListGenerator::AddStillPlayLine(Lines& lines, OPlayReference* play) {
  const char16_t* kind = muxlines::StillKind(mTrack.Get());
  auto* still = dynamic_cast<OStill*>(play->GetData());
  CTimecode muxStart;
  CDuration range;
  if (!kind || !still || !ClipPlay(play, true, muxStart, range)) return;
  const MString file = still->GetFilePath();
  // The path is tested before the encoder runs, so no still is encoded that the list could not
  // name. A failed encoding drops just this line.
  if (!Quotable(still, file) || !EncodeStill(still)) return;
  lines.push_back(muxlines::StillLine(kind, muxStart - mTrack->GetStartTime(), file,
                                      range.GetEndTime() - range.GetStartTime(), dmNameOrEmpty(still)));
}

void CMuxListGenerator::AddAudioPlayLines(Lines& lines, ODataStream* videoStream) {
  for (OTrackDataStream* stream : GetAudioStreams(videoStream)) {
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
      ooObj* asset = play->GetData();
      auto* data = dynamic_cast<ODataFile*>(asset);
      CTimecode muxStart;
      CDuration range;
      if (!data || !ClipPlay(play, true, muxStart, range) || !Quotable(asset, data->GetFilePath())) continue;
      // The time is relative to the block's start. With a mux range from frame 40, a play whose
      // mux start is 70 is listed at 30.
      lines.push_back(muxlines::AudioLine(NumberOf(stream), muxStart - mMuxRange.GetStartTime(),
                                          data->GetFilePath(), *data->GetDurationRecord(),
                                          range.GetStartTime(), range.GetEndTime(), asset));
    }
  }
}

void CMuxListGenerator::AddSubPicturePlayLines(Lines& lines, ODataStream* videoStream) {
  for (OTrackDataStream* stream : GetSubPictureStreams(videoStream)) {
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
      auto* asset = dynamic_cast<OSubPic*>(play->GetData());
      CTimecode muxStart;
      CDuration range;
      // The start is not clipped: a sub-picture that began before the stretch is listed whole,
      // from its asset's own duration record, and the clipped range is not used. ClipPlay serves
      // here to drop plays outside the stretch and to give the time.
      if (asset && ClipPlay(play, false, muxStart, range))
        AddSubPictureLine(lines, asset, NumberOf(stream), muxStart - mMuxRange.GetStartTime());
    }
  }
}

// Shared by the plays of a track and the single asset. The path check precedes the encoding, and a
// failure of either leaves out this one line.
void CMuxListGenerator::AddSubPictureLine(Lines& lines, OSubPic* asset, int32_t number,
                                          const CTimecode& muxTime) {
  const MString file = asset->GetFilePath();
  if (!Quotable(asset, file) || !EncodeSubPicture(asset)) return;
  lines.push_back(
      muxlines::SubPictureLine(number, muxTime, file, *asset->GetDurationRecord(), dmNameOrEmpty(asset)));
}

void CMuxListGenerator::AddVideoAssetLines(Lines& lines) {
  const MString file = mVideo->GetFilePath();
  if (!Quotable(mVideo.Get(), file)) return;
  const CDuration& own = *mVideo->GetDurationRecord();
  // The asset is previewed whole, its range moved to zero, while the line also receives the
  // duration record unmoved.
  const CDuration range = FromZero(own);
  lines.push_back(muxlines::VideoLine(1, file, own, range.GetStartTime(), range.GetEndTime(), mName, 0,
                                      MString(), MString()));
}

void CMuxListGenerator::AddStillAssetLines(Lines& lines) {
  const MString file = mStill->GetFilePath();
  if (!Quotable(mStill.Get(), file) || !EncodeStill(mStill.Get())) return;
  // The length comes from the mux range, so it is the half second set by SetObject unless
  // SetDuration replaced it. The kind is fixed here, whereas a still in a track takes its kind
  // from the track.
  lines.push_back(muxlines::StillLine(u"ST", ZeroOf(mMuxRange.GetStartTime()), file,
                                      mMuxRange.GetEndTime() - mMuxRange.GetStartTime(),
                                      dmNameOrEmpty(mStill.Get())));
}

// The asset's resolution picks the image and its own range gives the length, so the still lasts as
// long as the sound or sub-picture over it. The asset must be an OData, which the two callers'
// assets are.
void CMuxListGenerator::AddBackgroundLine(Lines& lines, ooObj* asset) {
  auto* data = dynamic_cast<OData*>(asset);
  const MString background = CQuillmarkDirectories::GetDefaultBackgroundImageFile(data->GetResolution());
  if (!muxlines::IsQuotable(background)) {
    muxlines::RefusePath(u"Background", background, kMessageTargetGeneral);
    return;
  }
  const CDuration& own = *data->GetDurationRecord();
  lines.push_back(muxlines::StillLine(u"SL", ZeroOf(own.GetStartTime()), background,
                                      own.GetEndTime() - own.GetStartTime(), u"Background"));
}

void CMuxListGenerator::AddAudioAssetLines(Lines& lines) {
  // The background is added before the audio path is tested, so a refused path still leaves a list
  // with the background in it.
  AddBackgroundLine(lines, mAudio.Get());
  const MString file = mAudio->GetFilePath();
  if (!Quotable(mAudio.Get(), file)) return;
  const CDuration& own = *mAudio->GetDurationRecord();
  const CDuration range = FromZero(own);
  lines.push_back(muxlines::AudioLine(1, range.GetStartTime(), file, own, range.GetStartTime(),
                                      range.GetEndTime(), mAudio.Get()));
}

void CMuxListGenerator::AddSubPictureAssetLines(Lines& lines) {
  AddBackgroundLine(lines, mSubPicture.Get());
  // The lone sub-picture goes out as stream 1 at the block's start, whatever start its own record
  // has.
  AddSubPictureLine(lines, mSubPicture.Get(), 1, ZeroOf(mSubPicture->GetDurationRecord()->GetStartTime()));
}

bool CMuxListGenerator::WriteCellList(const MString& path) {
  Lines lines;
  // The scenes become cells only while the mux range still covers the whole track. A stretch, a
  // range shortened by SelectVideoStream or a single asset gets one cell at zero instead.
  if (mTrack && SameTime(mMuxRange.GetStartTime(), mTrack->GetStartTime()) &&
      SameTime(mMuxRange.GetEndTime(), mTrack->GetEndTime())) {
    const CTimecode start = mTrack->GetStartTime();
    int32_t n = 1;
    for (OScene* scene : muxlist::ScenesOf(mTrack.Get()))
      lines.push_back(muxlines::CellLine(n++, scene->GetSceneTime() - start, dmNameOrEmpty(scene)));
  } else {
    lines.push_back(muxlines::CellLine(1, ZeroOf(mMuxRange.GetStartTime()), u"First Scene"));
  }
  return WriteList(path, lines);
}

// ---- the video stream and the time rules -----------------------------------------------

ODataStream* CMuxListGenerator::SelectVideoStream() {
  // Gives the stream to preview and adjusts the ranges to it. The scene at the start of the
  // selection decides: in an angle scene the numbered angle or story is taken, elsewhere the main
  // video stands in. Number 0 takes the main video with the ranges untouched.
  ODataStream* main = mTrack->GetMainStream();
  if (mStreamNumber == 0) return main;
  const CTimecode start = mSelectionRange.GetStartTime();
  OScene* scene = mTrack->GetSceneAt(start);
  if (!scene) return nullptr;
  if (scene->HasAngleScenes()) {
    ODataStream* angle = AlternativeStream(mTrack.Get(), mStreamNumber);
    OPlayReference* play = angle ? angle->GetPlayAt(start) : nullptr;
    if (!play) return nullptr;
    const CTimecode playEnd = play->GetEndTimeInTrack();
    // An angle preview cannot outlast its play. With a stretch of frames 100 to 299 and a play
    // ending at 249, both ranges become 100 to 249.
    if (mSelectionRange.GetEndTime() > playEnd) {
      mSelectionRange.SetEndTime(playEnd);
      mMuxRange = mSelectionRange;
    }
    // Must follow the copy above, which would undo it. The start moves into the data's time and
    // the duration stays: if track frame 100 is data frame 40, the mux range 100 to 249 becomes 40
    // to 189, while the selection range stays in track time.
    if (auto* video = dynamic_cast<OVideoPlay*>(play))
      mMuxRange.SetStartTime(video->VideoTimeToDataTime(start));
    mAnglePlay = play;
    return angle;
  }
  // The main video stands in up to the angle block the stretch reaches:
  // both ranges end before the requested angle's play there, so that the
  // preview never shows the main video in that angle's place.
  for (OScene* next = mTrack->GetNextScene(scene); next; next = mTrack->GetNextScene(next)) {
    // Only the first angle scene after the start matters; the break below ends the search there,
    // whether or not the ranges were cut.
    if (!next->HasAngleScenes()) continue;
    ODataStream* angle = AlternativeStream(mTrack.Get(), mStreamNumber);
    OPlayReference* play = angle ? angle->GetPlayAt(next->GetSceneTime()) : nullptr;
    const CTimecode playStart = play ? play->GetStartTimeInTrack() : CTimecode();
    // The end is inclusive, so a stretch that ends on the play's first frame is cut too. With a
    // play from frame 300, an end of 300 or 499 becomes 299 and an end of 299 stays.
    if (play && !(mSelectionRange.GetEndTime() < playStart)) {
      mSelectionRange.SetEndTime(playStart - 1);
      mMuxRange.SetEndTime(playStart - 1);
    }
    break;
  }
  return main;
}

std::vector<OTrackDataStream*> CMuxListGenerator::GetAudioStreams(ODataStream* videoStream) {
  return StreamsWith(videoStream, true);
}

std::vector<OTrackDataStream*> CMuxListGenerator::GetSubPictureStreams(ODataStream* videoStream) {
  return StreamsWith(videoStream, false);
}

std::vector<OTrackDataStream*> CMuxListGenerator::StreamsWith(ODataStream* videoStream, bool audio) {
  // The track's streams go with its main video and a seamless angle; a
  // non-seamless angle has streams of its own, a story none.
  OAnglePlay* own = nullptr;
  // Call it after SelectVideoStream: the angle play is looked up at the start of the selection
  // range. Clearing the play for a seamless angle sends it on to the track's streams below.
  if (videoStream != mTrack->GetMainStream()) {
    if (!videoStream->IsInstanceOf(kOAngleClassId)) return {};
    own = dynamic_cast<OAnglePlay*>(videoStream->GetPlayAt(mSelectionRange.GetStartTime()));
    if (!own) return {};
    if (own->IsSeamlessAngle()) own = nullptr;
  }
  ooIterator* walk = nullptr;
  if (own)
    walk = audio ? own->GetAudioStreamIterator(nullptr, true, -1)
                 : own->GetSubPicStreamIterator(nullptr, true, -1);
  else
    walk = audio ? mTrack->GetAudioStreamIterator(nullptr, true, -1)
                 : mTrack->GetSubPicStreamIterator(nullptr, true, -1);
  return muxlist::Collect<OTrackDataStream>(walk);
}

CTimecode CMuxListGenerator::GetPlayMuxStart(OPlayReference* play) {
  // A video play is placed by its data's time, the time the mux range has inside an angle; stream
  // plays are converted from track time, and other plays keep it.
  if (IsVideoPlay(play)) return play->GetDataStartTime() + play->GetDurationRecord().GetStartTime();
  if (IsStreamPlay(play)) return ToMuxTime(play->GetStartTimeInTrack());
  return play->GetStartTimeInTrack();
}

CTimecode CMuxListGenerator::ToMuxTime(const CTimecode& trackTime) const {
  const CTimecode selected = mSelectionRange.GetStartTime(), mux = mMuxRange.GetStartTime();
  // Two branches, because a time difference stops at zero and would lose a track time before the
  // selection. With the selection at 100 and the mux range at 40, track frame 130 gives 70, frame
  // 80 gives 20 and frame 50 gives 0.
  return selected < trackTime ? mux + (trackTime - selected) : mux - (selected - trackTime);
}

bool CMuxListGenerator::ClipPlay(OPlayReference* play, bool clipStart, CTimecode& muxStart,
                                 CDuration& range) {
  muxStart = GetPlayMuxStart(play);
  range = play->GetDurationRecord();
  if (!mTrack || !mTrack->IsInstanceOf(kOVideoTrackClassId)) return true;
  // A video play is cut in its data's time to the mux range; any other in
  // track time to the selection range, where a start before the range
  // keeps its distance (mux times stop at zero).
  const bool streamPlay = IsStreamPlay(play);
  // The window and the start must be in the same time, track time for stream plays and mux time
  // for video.
  const CDuration& window = streamPlay ? mSelectionRange : mMuxRange;
  const CTimecode first = window.GetStartTime(), last = window.GetEndTime();
  CTimecode start = streamPlay ? play->GetStartTimeInTrack() : muxStart;
  const CTimecode playEnd = (start + range.GetDuration()) - 1;
  // A play wholly outside the range has nothing in it.
  if (playEnd < first || last < start) return false;
  if (start < first) {
    // With the start kept, a stream play is returned whole, its end uncut as well; a video play is
    // dropped.
    if (!clipStart) return streamPlay;
    // For a window of 100 to 199 and a play of 150 frames at 80, the cut is 20: the range begins
    // 20 frames later and lasts 130. The play's last frame, 229, does not move, so the test below
    // still holds.
    const CTimecode cut = first - start;
    range.SetDuration(range.GetDuration() - cut);
    range.SetStartTime(range.GetStartTime() + cut);
    start = first;
  }
  // Counted from the start as already moved; the play above, now from 100, is left with 100
  // frames.
  if (last < playEnd) range.SetDuration((last - start) + 1);
  muxStart = streamPlay ? ToMuxTime(start) : start;
  return true;
}
