// Track plays, audio, sub-picture and still plays: member tables.
#include "OTrackPlay.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OTrackPlay::sClass(kOTrackPlayClassId, kOPlayReferenceClassId, "OTrackPlay", "Track Play",
                                       OTrackPlay::New);
ooClassRegistration OAudioPlay::sClass(kOAudioPlayClassId, kOTrackPlayClassId, "OAudioPlay", "Audio Play",
                                       OAudioPlay::New);
ooClassRegistration OSubPicPlay::sClass(kOSubPicPlayClassId, kOTrackPlayClassId, "OSubPicPlay",
                                        "Sub-Picture Play", OSubPicPlay::New);
ooClassRegistration OStillPlay::sClass(kOStillPlayClassId, kOTrackPlayClassId, "OStillPlay", "Still Play",
                                       OStillPlay::New);
ooClassRegistration OSlideShowPlay::sClass(kOSlideShowPlayClassId, kOStillPlayClassId, "OSlideShowPlay",
                                           "Slide Show Play", OSlideShowPlay::New);
ooClassRegistration OStillShowPlay::sClass(kOStillShowPlayClassId, kOSlideShowPlayClassId, "OStillShowPlay",
                                           "Still Show Play", OStillShowPlay::New);
ooClassRegistration OStillMenuPlay::sClass(kOStillMenuPlayClassId, kOStillPlayClassId, "OStillMenuPlay",
                                           "Still Menu Play", OStillMenuPlay::New);

DM_DEFINE_PERSISTENT(OTrackPlay, OPlayReference, kOTrackPlayClassId)
DM_DEFINE_PERSISTENT(OAudioPlay, OTrackPlay, kOAudioPlayClassId)
DM_DEFINE_PERSISTENT(OSubPicPlay, OTrackPlay, kOSubPicPlayClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicPlay, OTrackPlay)
DM_DEFINE_PERSISTENT(OStillPlay, OTrackPlay, kOStillPlayClassId)
DM_DEFINE_PERSISTENT(OSlideShowPlay, OStillPlay, kOSlideShowPlayClassId)
DM_DEFINE_PERSISTENT(OStillShowPlay, OSlideShowPlay, kOStillShowPlayClassId)
DM_DEFINE_PERSISTENT(OStillMenuPlay, OStillPlay, kOStillMenuPlayClassId)

CZuzRecordMember* OTrackPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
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
  if (t > last) t = GetStartTimeToVideo();
  if (t < first) t = first;
  if (t > last) t = first;
  return t;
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
  if (playEnd > limitEnd && limit.GetEndTime() > start) r.SetDuration(limitEnd - start);
  return r;
}

void OTrackPlay::SyncFrameType() {
  OPlayReference::SyncFrameType();
  MarkTrackNotMultiplexed();
}

CTimecode OTrackPlay::ValidateStartTimeToVideo(const CTimecode& time) {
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
  return (time - owner->GetStartTimeInTrack()) + owner->GetStartTime() + owner->GetDataStartTime();
}

CTimecode OTrackPlay::ToTrackTime(const CTimecode& time) {
  OPlayReference* owner = TimingPlay(this);
  if (!owner) return time;
  return ((time + owner->GetStartTimeInTrack()) - owner->GetStartTime()) - owner->GetDataStartTime();
}

CTimecode OTrackPlay::GetDropOrigin() {
  if (auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId)))
    return track->GetDataStartTime();
  return CTimecode(0, 0, 0, 0, GetStartTime().GetFrameType());
}

MString OTrackPlay::GetQuickDescription(int32_t) {
  CTimecode start = GetStartTimeToVideo();
  CTimecode end = GetEndTimeToVideo();
  if (GetDropType() == kDropFrame) {
    const CTimecode origin = GetDropOrigin();
    start = ToDropForm(start, origin);
    end = ToDropForm(end, origin);
  }
  return DescribeSpan(start, end);
}

CZuzRecordMember* OAudioPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

bool OAudioPlay::StoreStartTime(const CTimecode&) { return false; }
ooObj* OAudioPlay::CheckData(ooObj* data) { return OTrackPlay::CheckData(data); }
bool OAudioPlay::CanOverlap() { return OTrackPlay::CanOverlap(); }
bool OAudioPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OTrackPlay::SetStartTimeToVideo(time, validate);
}
CTimecode OAudioPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OTrackPlay::ValidateStartTimeToVideo(time);
}
void OAudioPlay::UpdateDuration() { OTrackPlay::UpdateDuration(); }
void OAudioPlay::FitToData(bool flag, ooObj* object) { OTrackPlay::FitToData(flag, object); }
int32_t OAudioPlay::GetPlaySize() { return OTrackPlay::GetPlaySize(); }
bool OAudioPlay::CheckPasted() { return OTrackPlay::CheckPasted(); }
void OAudioPlay::SyncFrameType() { OTrackPlay::SyncFrameType(); }
bool OAudioPlay::CheckValidity(message_action_t target) { return OTrackPlay::CheckValidity(target); }

CZuzRecordMember* OSubPicPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeat), kOSubPicPlayRepeatId,
            "Subpicture Repeat")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeatInterval), kOSubPicPlayRepeatIntervalId,
             "Repeat Interval");
  return dmFinishMetaClass<OTrackPlay>(sClass, own.Take(), members, classId);
}

bool OSubPicPlay::SetSubpictureRepeat(bool) { return false; }
bool OSubPicPlay::CheckSceneBoundary(message_action_t) { return false; }
bool OSubPicPlay::CanOverlap() { return OTrackPlay::CanOverlap(); }
CDuration OSubPicPlay::ValidateDuration(const CDuration& record) {
  return OTrackPlay::ValidateDuration(record);
}
void OSubPicPlay::SyncFrameType() { OTrackPlay::SyncFrameType(); }
CTimecode OSubPicPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OTrackPlay::ValidateStartTimeToVideo(time);
}
void OSubPicPlay::UpdateDuration() { OTrackPlay::UpdateDuration(); }
bool OSubPicPlay::CheckPasted() { return OTrackPlay::CheckPasted(); }
void OSubPicPlay::LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) {
  OTrackPlay::LinkedObjectChanged(object, id, value);
}
bool OSubPicPlay::CheckValidity(message_action_t target) { return OTrackPlay::CheckValidity(target); }
void OSubPicPlay::DropReferences() { OTrackPlay::DropReferences(); }

CZuzRecordMember* OStillPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

bool OStillPlay::CanRemove() { return OTrackPlay::CanRemove(); }
bool OStillPlay::CheckValidity(message_action_t target) { return OTrackPlay::CheckValidity(target); }
ooObj* OStillPlay::CheckData(ooObj* data) { return OTrackPlay::CheckData(data); }
void OStillPlay::UpdateDuration() { OTrackPlay::UpdateDuration(); }
CTimecode OStillPlay::DataTimeToVideoTime(const CTimecode& time) {
  return OTrackPlay::DataTimeToVideoTime(time);
}
CTimecode OStillPlay::VideoTimeToDataTime(const CTimecode& time) {
  return OTrackPlay::VideoTimeToDataTime(time);
}

CZuzRecordMember* OSlideShowPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillPlay>(sClass, nullptr, members, classId);
}

bool OSlideShowPlay::SetDurationRecord(const CDuration& record, bool validate) {
  return OStillPlay::SetDurationRecord(record, validate);
}
CDuration OSlideShowPlay::ValidateDuration(const CDuration& record) {
  return OStillPlay::ValidateDuration(record);
}
bool OSlideShowPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OStillPlay::SetStartTimeToVideo(time, validate);
}
void OSlideShowPlay::DataChanged(ooObj* previous) { OStillPlay::DataChanged(previous); }
void OSlideShowPlay::SyncFrameType() { OStillPlay::SyncFrameType(); }

CZuzRecordMember* OStillShowPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSlideShowPlay>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OStillMenuPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillPlay>(sClass, nullptr, members, classId);
}

CDuration OStillMenuPlay::ValidateDuration(const CDuration& record) {
  return OStillPlay::ValidateDuration(record);
}
void OStillMenuPlay::DataChanged(ooObj* previous) { OStillPlay::DataChanged(previous); }
void OStillMenuPlay::SyncFrameType() { OStillPlay::SyncFrameType(); }
