// Track plays: member table and timing.
#include "OTrackPlay.h"

#include "OData.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps a play within the time span of its stream, converts its times between track and video, and
// marks the track as not multiplexed when the play's data, frame type or duration changes. The
// stream, track and surrounding play are looked up through the parents on each call, so a play
// without such a parent is simply left unlimited or unshifted. The overrides that validate or
// react call the base class first and then work on its result.
ooClassRegistration OTrackPlay::sClass(kOTrackPlayClassId, kOPlayReferenceClassId, "OTrackPlay", "Track Play",
                                       OTrackPlay::New);

DM_DEFINE_PERSISTENT(OTrackPlay, OPlayReference, kOTrackPlayClassId)

CZuzRecordMember* OTrackPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // No member chain is passed, as this class adds no stored members to its base.
  return dmFinishMetaClass<OPlayReference>(sClass, nullptr, members, classId);
}

namespace {

// A copy of the time numbered drop-frame from the origin.
CTimecode ToDropForm(const CTimecode& time, const CTimecode& origin) {
  CTimecode out;
  time.Nondrop2Drop(origin, out);
  return out;
}

}  // namespace

OVideoPlay* OTrackPlay::GetOwnerVideoPlay() {
  auto* stream = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOTrackDataStreamClassId));
  return stream ? stream->GetVideoPlay() : nullptr;
}

// The limit may be used only when this answers true.
bool OTrackPlay::GetStreamLimit(CDuration& limit) {
  auto* stream = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOTrackDataStreamClassId));
  return stream && stream->GetValidDuration(limit);
}

CTimecode OTrackPlay::ConstrainStartTime(const CTimecode& time) {
  CDuration limit;
  if (!GetStreamLimit(limit)) return time;
  const CTimecode first = limit.GetStartTime();
  const CTimecode last = limit.GetEndTime();
  CTimecode t(time);
  if (t < first) t = first;
  // Too late a time falls back to the current start, which may itself lie outside, hence the
  // second pair of checks. With a span of 10 to 20, asking for 30 gives 15 if the play starts at
  // 15, but 10 if it starts at 25.
  if (t > last) t = GetStartTimeToVideo();
  if (t < first) t = first;
  if (t > last) t = first;
  return t;
}

// Refused data gives back the current data, so a caller storing the result changes nothing; null
// passes through as null.
ooObj* OTrackPlay::TakeDataOfClass(ooObj* data, int32_t classId) {
  if (!data) return nullptr;
  ooObj* current = GetData();
  if (OPlayReference::CheckData(data) == data && data->IsInstanceOf(classId) &&
      ODataFile::CanBePlaced(data, this))
    return data;
  return current;
}

CTimecode OTrackPlay::DataTimeToVideoTime(const CTimecode& time) { return time; }
CTimecode OTrackPlay::VideoTimeToDataTime(const CTimecode& time) { return time; }

void OTrackPlay::MarkTrackNotMultiplexed() {
  if (auto* track = dynamic_cast<OTrackFace*>(FindParentOfClass(kOTrackClassId)))
    track->SetMultiplexed(false);
}

void OTrackPlay::DataChanged(ooObj* previous) {
  OPlayReference::DataChanged(previous);
  MarkTrackNotMultiplexed();
}

CDuration OTrackPlay::ValidateDuration(const CDuration& record) {
  CDuration r = OPlayReference::ValidateDuration(record);
  CDuration limit;
  if (!GetStreamLimit(limit)) return r;
  const CTimecode start = GetStartTimeToVideo();
  const CTimecode limitEnd = limit.GetStartTime() + limit.GetDuration();
  const CTimecode playEnd = start + r.GetDuration();
  // In a span from 0 lasting 100, a play of 30 starting at 80 would end at 110 and is cut to 20. A
  // start at or past the span's end time is left alone, as no useful length remains.
  if (playEnd > limitEnd && limit.GetEndTime() > start) r.SetDuration(limitEnd - start);
  return r;
}

void OTrackPlay::SyncFrameType() {
  OPlayReference::SyncFrameType();
  MarkTrackNotMultiplexed();
}

CTimecode OTrackPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  // The stream's span is applied last, so it overrides what the base class allowed.
  return ConstrainStartTime(OPlayReference::ValidateStartTimeToVideo(time));
}

void OTrackPlay::UpdateDuration() {
  OPlayReference::UpdateDuration();
  MarkTrackNotMultiplexed();
}

namespace {

// The story or angle play whose own streams hold the play, when it has
// data; null otherwise.
OPlayReference* TimingPlay(ooObj* play) {
  auto* owner = dynamic_cast<OPlayReference*>(play->FindParentOfClass(kOAlternativeVideoPlayClassId));
  return owner && owner->GetData() ? owner : nullptr;
}

}  // namespace

CTimecode OTrackPlay::ToVideoTime(const CTimecode& time) {
  OPlayReference* owner = TimingPlay(this);
  if (!owner) return time;
  // With a start in the track of 100, a start of 10 and a data start of 5, track time 130 becomes
  // 30 + 10 + 5 = 45.
  return (time - owner->GetStartTimeInTrack()) + owner->GetStartTime() + owner->GetDataStartTime();
}

CTimecode OTrackPlay::ToTrackTime(const CTimecode& time) {
  OPlayReference* owner = TimingPlay(this);
  if (!owner) return time;
  // The inverse of ToVideoTime: 45 + 100 - 10 - 5 is 130 again. A change to one must be matched in
  // the other.
  return ((time + owner->GetStartTimeInTrack()) - owner->GetStartTime()) - owner->GetDataStartTime();
}

CTimecode OTrackPlay::GetDropOrigin() {
  if (auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId)))
    return track->GetDataStartTime();
  // Outside a track the origin is zero, in the frame type of the play's own start.
  return CTimecode(0, 0, 0, 0, GetStartTime().GetFrameType());
}

MString OTrackPlay::GetQuickDescription(int32_t) {
  CTimecode start = GetStartTimeToVideo();
  CTimecode end = GetEndTimeToVideo();
  // Only the local copies are renumbered, both from one origin; the play's times stay as they are.
  if (GetDropType() == kDropFrame) {
    const CTimecode origin = GetDropOrigin();
    start = ToDropForm(start, origin);
    end = ToDropForm(end, origin);
  }
  return DescribeSpan(start, end);
}
