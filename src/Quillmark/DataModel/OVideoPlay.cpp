// Video plays and main video plays: member tables, the GOP-aligned start,
// the window cut of the owned streams and the size estimate.
#include "OVideoPlay.h"

#include "OData.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "VideoAttributeNames.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ODataStream.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MessageAction.h"

#include "ZuzPersist.h"

#include <algorithm>
#include <memory>

// Keeps a video play's window in step with its data, its sub-streams and its track. A change of
// duration or frame type runs the base class first and then cuts the audio, sub-picture and
// highlight streams to the window. The stream getters are virtual: a plain video play returns
// null, while the main play hands out its track's streams. The main play also aligns its start to
// the data's GOPs and carries that start on to the track's first scene and the angles' first
// plays. Two scales meet here: the data's own timecode and the position in the video stream.
ooClassRegistration OVideoPlay::sClass(kOVideoPlayClassId, kOTrackPlayClassId, "OVideoPlay", "Video Play",
                                       OVideoPlay::New);
ooClassRegistration OMainVideoPlay::sClass(kOMainVideoPlayClassId, kOVideoPlayClassId, "OMainVideoPlay",
                                           "Main Video Play", OMainVideoPlay::New);
ooClassRegistration OAlternativeVideoPlay::sClass(kOAlternativeVideoPlayClassId, kOVideoPlayClassId,
                                                  "OAlternativeVideoPlay", "Alternative Video Play",
                                                  OAlternativeVideoPlay::New);
ooClassRegistration OAnglePlay::sClass(kOAnglePlayClassId, kOAlternativeVideoPlayClassId, "OAnglePlay",
                                       "Angle Play", OAnglePlay::New);
ooClassRegistration OStoryPlay::sClass(kOStoryPlayClassId, kOAlternativeVideoPlayClassId, "OStoryPlay",
                                       "Story Play", OStoryPlay::New);

DM_DEFINE_PERSISTENT(OVideoPlay, OTrackPlay, kOVideoPlayClassId)
DM_DEFINE_PERSISTENT(OMainVideoPlay, OVideoPlay, kOMainVideoPlayClassId)
DM_DEFINE_PERSISTENT(OAlternativeVideoPlay, OVideoPlay, kOAlternativeVideoPlayClassId)
DM_DEFINE_PERSISTENT(OAnglePlay, OAlternativeVideoPlay, kOAnglePlayClassId)
DM_DEFINE_PERSISTENT(OStoryPlay, OAlternativeVideoPlay, kOStoryPlayClassId)

CZuzRecordMember* OVideoPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

namespace {

// Visits the objects an iterator walks from its start.
template <class Visit>
void ForEachFrom(ooIterator* iterator, Visit visit) {
  // Takes ownership of the iterator, which is deleted when the walk ends. A plain video play's
  // getters hand in null here, so the walk goes through the static Safe calls.
  std::unique_ptr<ooIterator> walk(iterator);
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    TZuzSwizzler<ooObj> held(object);
    visit(object);
  }
}

void CutToWindow(ooObj* object, const CTimecode& start, const CTimecode& end) {
  if (auto* stream = dynamic_cast<ODataStream*>(object)) {
    stream->CutBefore(start);
    stream->CutAfter(end);
  }
}

}  // namespace

OVideo* OVideoPlay::GetVideo() { return dynamic_cast<OVideo*>(GetData()); }

ooObj* OVideoPlay::GetSubPicStreamAt(int32_t n) {
  ooObj* found = nullptr;
  int32_t at = 1;
  ForEachFrom(GetSubPicStreamIterator(nullptr, true, -1), [&](ooObj* stream) {
    // With n = 3 the counter reads 1, 2, 3 and the third stream is taken; with n of 1 or less the
    // first one passes at once. The walk has no early exit, so the !found test keeps later streams
    // from replacing the result.
    if (!found && at++ >= n) found = stream;
  });
  return found ? ooObjectHolder::Hold(found) : nullptr;
}

void OVideoPlay::UpdateSubStreams() {
  if (!GetData()) return;
  // Data that starts at 01:00:00:00, with an in-point of 5 seconds and a length of 20, gives a
  // window from 01:00:05:00 to 01:00:25:00.
  const CTimecode start = GetDataStartTime() + GetStartTime();
  const CTimecode end = start + GetDuration();
  const auto cut = [&](ooObj* stream) { CutToWindow(stream, start, end); };
  ForEachFrom(GetAudioStreamIterator(nullptr, true, -1), cut);
  ForEachFrom(GetSubPicStreamIterator(nullptr, true, -1), cut);
  if (ooObj* highlight = GetHighlightStream()) cut(highlight);
}

ooIterator* OVideoPlay::GetAudioStreamIterator(ooKey*, bool, int32_t) { return nullptr; }
ooOrderedList* OVideoPlay::GetAudioStreamList() { return nullptr; }
ooIterator* OVideoPlay::GetSubPicStreamIterator(ooKey*, bool, int32_t) { return nullptr; }
ooOrderedList* OVideoPlay::GetSubPicStreamList() { return nullptr; }
ooObj* OVideoPlay::GetHighlightStream() { return nullptr; }

bool OVideoPlay::CheckValidity(message_action_t target) {
  const bool valid = OTrackPlay::CheckValidity(target);
  const CTimecode before = GetStartTimeToVideo();
  // Setting the present start again with validation lets the rules move it; a difference
  // afterwards means it broke one. The correction stays in place and raises only a warning, while
  // the returned result is the base class's alone.
  SetStartTimeToVideo(before, true);
  if (GetStartTimeToVideo() == before) return valid;
  if (auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId))) {
    char16_t name[256];
    MString text;
    text.Format(u"The start time of video play in track '%s' has been corrected.", track->GetName(name));
    CMessageAction::Warning(nullptr, text.c_str(), target);
  }
  return valid;
}

ooObj* OVideoPlay::CheckData(ooObj* data) { return TakeDataOfClass(data, kOVideoClassId); }

void OVideoPlay::DataChanged(ooObj* previous) {
  OTrackPlay::DataChanged(previous);
  if (auto* old = dynamic_cast<OVideo*>(previous)) old->CloseVideoFile();
  if (OVideo* video = GetVideo()) video->OpenVideoFile();
}

CDuration OVideoPlay::ValidateDuration(const CDuration& record) {
  return OTrackPlay::ValidateDuration(record);
}
CTimecode OVideoPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OTrackPlay::ValidateStartTimeToVideo(time);
}

void OVideoPlay::SyncFrameType() {
  OTrackPlay::SyncFrameType();
  // Last, because the cut reads the start and duration that the base call may have changed.
  UpdateSubStreams();
}

void OVideoPlay::UpdateDuration() {
  OTrackPlay::UpdateDuration();
  UpdateSubStreams();
}

int32_t OVideoPlay::GetPlaySize() {
  ODataFace* face = GetDataFace();
  if (!face || !face->GetDurationRecord()) return 0;
  const int64_t dataSeconds = int64_t(face->GetDuration().GetTotalSecond());
  const int64_t playSeconds = int64_t(GetDuration().GetTotalSecond());
  // The data's seconds become a divisor in EstimatePlaySize, so 0 must not get through.
  if (dataSeconds <= 0 || playSeconds <= 0) return 0;
  return EstimatePlaySize(face, dataSeconds, playSeconds);
}

int32_t OVideoPlay::EstimatePlaySize(ODataFace* face, int64_t dataSeconds, int64_t playSeconds) {
  int64_t bytes = 0;
  auto* video = dynamic_cast<OMpegVideo*>(GetData());
  auto* file = dynamic_cast<ODataFile*>(GetData());
  if (file && file->IsPlaceHolder() && video) {
    auto* asset = dynamic_cast<OVideo*>(video);
    const int32_t rate =
        asset && asset->GetBitrateType() != 0 ? video->GetAverageBitrate() : video->GetBitRate();
    // Widened before multiplying: 8,000,000 bits a second over 3,600 seconds is 3,600,000,000
    // bytes, more than 32 bits signed can hold.
    bytes = int64_t(rate / 8) * dataSeconds;
  } else {
    bytes = std::max<int64_t>(GetMultiPartFileSize(face->GetFilePath().c_str()), 0);
  }
  // Integer steps, dividing first: 900,000,000 bytes over 1,800 seconds are 500,000 a second, so a
  // play of 60 seconds gives 30,000 thousands, and 30,340 once the overhead is added and the
  // fraction dropped.
  const int64_t kilobytes = bytes / dataSeconds * playSeconds / 1000;
  return int32_t(double(kilobytes) * (2048.0 / 2025.0));
}

CTimecode OVideoPlay::DataTimeToVideoTime(const CTimecode& time) {
  // With data starting at 01:00:00:00, an in-point of 5 seconds and the play placed at second 10
  // of the video, 01:00:07:00 becomes second 12. VideoTimeToDataTime applies the same terms with
  // opposite signs.
  return ((time + GetStartTimeToVideo()) - GetDataStartTime()) - GetStartTime();
}

CTimecode OVideoPlay::VideoTimeToDataTime(const CTimecode& time) {
  return ((time + GetDataStartTime()) + GetStartTime()) - GetStartTimeToVideo();
}

CZuzRecordMember* OMainVideoPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OVideoPlay>(sClass, nullptr, members, classId);
}

namespace {

OTrack* OwningTrack(ooObj* play) { return dynamic_cast<OTrack*>(play->FindParentOfClass(kOTrackClassId)); }

}  // namespace

void OMainVideoPlay::FollowMainVideo() {
  if (auto* track = dynamic_cast<OVideoTrack*>(FindParentOfClass(kOVideoTrackClassId)))
    track->ShiftWithMainVideo(false);
}

bool OMainVideoPlay::CanRemove() {
  ODataStream* stream = GetDataStream();
  if (!stream || stream->GetPlayCount() != 1) return true;
  CMessageAction::Error(nullptr, u"Does not allow removing of main video.");
  return false;
}

void OMainVideoPlay::DataChanged(ooObj* previous) {
  OVideoPlay::DataChanged(previous);
  FollowMainVideo();
}

CDuration OMainVideoPlay::ValidateDuration(const CDuration& record) {
  OVideo* video = GetVideo();
  if (!video) return record;
  const CDuration current = GetDurationRecord();
  CTimecode aligned;
  if (!video->AlignToGop(record.GetStartTime(), kAlignGopNearest, aligned)) return current;
  CDuration d(record);
  // The end is read before the start moves and set again after it, so the length absorbs the
  // alignment: 10.2 to 20 seconds with a GOP at 10 becomes 10 to 20.
  const CTimecode end = d.GetEndTime();
  d.SetStartTime(aligned);
  d.SetEndTime(end);
  d = OVideoPlay::ValidateDuration(d);

  const CTimecode dataStart = GetDataStartTime();
  const CTimecode first = dataStart + d.GetStartTime();
  CDuration limit;
  // The limit is compared in the data's timecode, hence the added dataStart. Only a window wholly
  // outside is refused; one that overlaps or just touches the limit passes.
  if (GetStreamLimit(limit) &&
      (first > limit.GetEndTime() || dataStart + d.GetEndTime() < limit.GetStartTime()))
    return current;

  OTrack* track = OwningTrack(this);
  if (!track) return d;
  OScene* firstScene = track->GetFirstScene();
  OScene* second = firstScene ? track->GetNextScene(firstScene) : nullptr;
  // UpdateDuration puts the first scene on the play's start, so a start beyond the second scene
  // would break the scene order. Returning the current record is how a change is refused.
  if (second && second->GetSceneTime() < first) return current;
  OScene* last = track->GetLastScene();
  if (!last) return current;
  // A lone scene moves along with the start, so the end need not be tested against it.
  if (last == firstScene) return d;
  return last->GetSceneTime() > first + d.GetDuration() ? current : d;
}

void OMainVideoPlay::SyncFrameType() {
  OVideoPlay::SyncFrameType();
  if (GetData()) {
    if (auto* track = dynamic_cast<OVideoTrack*>(FindParentOfClass(kOVideoTrackClassId))) {
      const CTimecode start = GetStartTime();
      std::unique_ptr<ooIterator> walk(track->GetAngleIterator(nullptr, true, -1));
      for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
           object = ooIterator::SafeNext(walk.get())) {
        TZuzSwizzler<ooObj> held(object);
        if (auto* angle = dynamic_cast<ODataStream*>(object))
          if (OPlayReference* play = angle->GetFirstPlay()) play->SetStartTime(start, true);
      }
    }
  }
  // Without validation, since the validating form would move the in-point instead of the place in
  // the video. It must precede UpdateDuration, which copies this place to the first scene.
  SetStartTimeToVideo(GetDataStartTime() + GetStartTime(), false);
  UpdateDuration();
  Notify(int32_t(kOPlayStartTimeToVideoId), 0, 0);
}

bool OMainVideoPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  if (!validate) return OVideoPlay::SetStartTimeToVideo(time, false);
  const CTimecode dataStart = GetDataStartTime();
  // With data starting at 01:00:00:00, a time of 01:00:12:00 asks for an in-point of 12 seconds; a
  // time at or before the data's start asks for zero.
  const CTimecode start =
      time > dataStart ? time - dataStart : CTimecode(0, 0, 0, 0, dataStart.GetFrameType());
  const bool moved = SetStartTime(start, true);
  // An unchanged in-point moves nothing above: the play still stands at
  // the data's start plus its in-point.
  const bool placed = OVideoPlay::SetStartTimeToVideo(dataStart + GetStartTime(), false);
  return moved || placed;
}

void OMainVideoPlay::UpdateDuration() {
  OVideoPlay::UpdateDuration();
  if (OTrack* track = OwningTrack(this))
    if (OScene* scene = track->GetFirstScene()) scene->SetSceneTime(GetStartTimeToVideo(), 0, true);
}

void OMainVideoPlay::FitToData(bool placeHolder, ooObj* object) {
  OVideo* video = GetVideo();
  auto* file = dynamic_cast<ODataFile*>(object ? object : GetData());
  if (!placeHolder && video && file) {
    CDuration d = GetDurationRecord();
    CTimecode s = d.GetStartTime();
    CTimecode aligned;
    if (video->AlignToGop(s, kAlignGopNearest, aligned)) s = aligned;
    SetStartTimeToVideo(GetDataStartTime() + s, false);
    const CDuration old = file->GetRecordBeforeChange();
    const CTimecode newLength = video->GetDuration();
    // Tested with the in-point before alignment, against the old length. A play from 10 to 60 in a
    // 60-second file ran to the end, so a new file of 50 seconds makes it 40 long, if 10 is still
    // a GOP start; one from 10 to 30 keeps its 20.
    const bool ranToEnd = d.GetStartTime() + d.GetDuration() == old.GetDuration();
    if (ranToEnd || s + d.GetDuration() > newLength) d.SetDuration(newLength - s);
    d.SetStartTime(s);
    d.SetFrameType(old.GetFrameType());
    SetDurationRecord(d, false);
  }
  FollowMainVideo();
}

void OMainVideoPlay::UpdateSubStreams() { OVideoPlay::UpdateSubStreams(); }

// UpdateSubStreams reaches these getters through virtual calls, so cutting a main play's window
// cuts the streams of the whole track.
ooIterator* OMainVideoPlay::GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) {
  OTrack* track = OwningTrack(this);
  return track ? track->GetAudioStreamIterator(key, forward, start) : nullptr;
}
ooOrderedList* OMainVideoPlay::GetAudioStreamList() {
  OTrack* track = OwningTrack(this);
  return track ? track->GetAudioStreamList() : nullptr;
}
ooIterator* OMainVideoPlay::GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) {
  OTrack* track = OwningTrack(this);
  return track ? track->GetSubPicStreamIterator(key, forward, start) : nullptr;
}
ooOrderedList* OMainVideoPlay::GetSubPicStreamList() {
  OTrack* track = OwningTrack(this);
  return track ? track->GetSubPicStreamList() : nullptr;
}
ooObj* OMainVideoPlay::GetHighlightStream() {
  OTrack* track = OwningTrack(this);
  return track ? track->GetHighlightStream() : nullptr;
}
