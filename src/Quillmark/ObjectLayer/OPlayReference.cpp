// Plays: their stored members, their data, their timing and placement, and
// their property rows.
#include "OPlayReference.h"

#include "ODataStream.h"
#include "OIcon.h"
#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzConvert.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzTypes.h"

#include <memory>
#include <string>

namespace {

// One frame is the step between an inclusive end and the start that follows it, and the shortest
// duration ValidateDuration allows.
CTimecode OneFrame(frame_type_t type) { return CTimecode(0, 0, 0, 1, type); }

CTimecode Zero(frame_type_t type) { return CTimecode(0, 0, 0, 0, type); }

// A copy of the time drop-frame numbered from the origin.
CTimecode ToDrop(const CTimecode& time, const CTimecode& origin) {
  CTimecode out;
  time.Nondrop2Drop(origin, out);
  return out;
}

// The way back from ToDrop. Both directions need the same origin, or a time shown and entered
// again would come back as another frame.
CTimecode FromDrop(const CTimecode& time, const CTimecode& origin) {
  CTimecode out;
  time.Drop2Nondrop(origin, out);
  return out;
}

}  // namespace

ooClassRegistration OPlayReference::sClass(kOPlayReferenceClassId, kooObjClassId, "OPlayReference",
                                           "Play Reference", OPlayReference::New);

OPlayReference::OPlayReference() = default;

OPlayReference::~OPlayReference() { mData.Empty(); }

CZuzRecordMember* OPlayReference::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = new ooTimecodeMember(ZUZ_FIELD_OFFSET(OPlayReference, mStartTimeToVideo),
                                         kOPlayStartTimeToVideoId, "Start Time To Video");
  ooAppendMember(own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OPlayReference, mResolution),
                                         kOPlayResolutionId, "Resolution"));
  ooAppendMember(own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OPlayReference, mDropType),
                                         kOPlayDropTypeId, "Drop Type"));
  ooAppendMember(
      own, new ooTimecodeMember(ZUZ_FIELD_OFFSET(OPlayReference, mStart), kOPlayStartTimeId, "Start Time"));
  ooAppendMember(
      own, new ooTimecodeMember(ZUZ_FIELD_OFFSET(OPlayReference, mDuration), kOPlayDurationId, "Duration"));
  ooAppendMember(own, new ooReferenceMember(ZUZ_FIELD_OFFSET(OPlayReference, mData), kOPlayDataId, "Data",
                                            kODataFileClassId));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OPlayReference::Register() { sClass.table = InitMetaClass(nullptr, kOPlayReferenceClassId); }

void OPlayReference::Withdraw() { sClass.Withdraw(); }

void OPlayReference::New(CZuzSwizzlerBase& result) { result.AssignObject(new OPlayReference()); }

uint32_t OPlayReference::GetClassID() const { return kOPlayReferenceClassId; }

CZuzRecordMember* OPlayReference::GetMetaClass() const { return sClass.table; }

bool OPlayReference::IsInstanceOf(int32_t classId) {
  return classId == kOPlayReferenceClassId || ooObj::IsInstanceOf(classId);
}

// The two track keys are not stored members. They are worked out from the current times as a
// double and converted to the type the caller asks for; other tags go to the base.
bool OPlayReference::GetValue(uint32_t tag, uint8_t type, void* out) {
  if (tag != kOPlayEndInTrackKeyId && tag != kOPlayStartInTrackKeyId) return ooObj::GetValue(tag, type, out);
  const CTimecode time = tag == kOPlayEndInTrackKeyId ? GetEndTimeInTrack() : GetStartTimeInTrack();
  const double value = double(time);
  ZuzConvertValue(kZuzDoubleType, &value, type, out);
  return true;
}

// ---- data --------------------------------------------------------------------------------------

ODataStream* OPlayReference::GetDataStream() {
  // Null while the play sits in no stream. Validation then has no neighbours to check against, and
  // CheckPasted and RemoveThisSelf answer false.
  return dynamic_cast<ODataStream*>(FindParentOfClass(kODataStreamClassId));
}

ooObj* OPlayReference::GetData() {
  StGlobalLock lock;
  ooObj* data = mData.Get();
  return data && data->IsInstanceOf(kODataFileClassId) ? data : nullptr;
}

ODataFace* OPlayReference::GetDataFace() { return ooFaceOf<ODataFace>(GetData(), kODataFileClassId); }

// Answers the data the play should hold after the request. A refused item gives back the current
// one, which SetData then sees as no change. Null passes unchecked, as it clears the data.
ooObj* OPlayReference::CheckData(ooObj* data) {
  if (!data) return nullptr;
  ooObj* current = GetData();
  bool accepted = true;
  // The first data is judged by the stream's format, or accepted when there is no stream. A
  // replacement only has to match the drop type of the data it replaces.
  if (!current) {
    if (ODataStream* stream = GetDataStream()) accepted = stream->CheckFormat(data);
  } else {
    ODataFace* offered = ooFaceOf<ODataFace>(data, kODataFileClassId);
    ODataFace* held = ooFaceOf<ODataFace>(current, kODataFileClassId);
    accepted = offered && held && offered->GetDropType() == held->GetDropType();
  }
  if (accepted) return data;
  CMessageAction::Error(nullptr, u"Drop type doesn't match");
  return current;
}

bool OPlayReference::SetData(ooObj* data, bool validate) {
  if (validate) data = CheckData(data);
  // Holds the old data until the end, as it is still passed to DataChanged after the handle has
  // let go of it.
  TZuzSwizzler<ooObj> previous(GetData());
  if (data == previous.Get()) return false;
  // Gets the old and the new data together, so it has to run while the old one is still known and
  // before the handle is switched below.
  ooReferenceMember::Assign(mData, data, previous.Get(), this, GetDatabase());
  {
    StGlobalLock lock;
    mData.Assign(kODataFileClassId, data);
  }
  Notify(int32_t(kOPlayDataId), 0, 0);
  // Without validation the timings stay as they are. LinkObject relies on this when it puts back a
  // reference.
  if (validate) DataChanged(previous.Get());
  MakeDirty(kOPlayDataId);
  return true;
}

void OPlayReference::DataChanged(ooObj*) {
  ODataFace* data = GetDataFace();
  if (!data) return;
  // The resolution comes first because it sets the frame type of the start to video, and
  // ValidateDuration converts the record to that type.
  SetResolution(data->GetResolution());
  const CDuration current = GetDurationRecord();
  // A play without a duration takes the whole length of the data. The start is set to 0 because a
  // play's start is an offset into its data, not a time on the data's own clock.
  if (current.IsNil() && data->GetDurationRecord()) {
    CDuration copy(*data->GetDurationRecord());
    copy.SetStartTime(Zero(copy.GetStartTime().GetFrameType()));
    SetDurationRecord(copy, true);
  } else {
    // A play that already has a duration keeps its cut, and validation shortens it only where the
    // new data or the next play demands it.
    SetDurationRecord(current, true);
  }
}

// Accepts 0, 1 and kResolutionNone and ignores other values. kResolutionNone is handled like NTSC:
// 30 frames and an NTSC record.
void OPlayReference::SetResolution(int32_t resolution) {
  if (resolution != 0 && resolution != 1 && resolution != kResolutionNone) return;
  const bool pal = resolution == 1;
  mStartTimeToVideo.SetFrameType(pal ? kFrameType25 : kFrameType30);
  CDuration record = GetDurationRecord();
  record.SetResolution(pal ? kResolutionPAL : kResolutionNTSC);
  StoreRecord(record);
}

// Drop-frame numbering applies only to NTSC, so the call does nothing for a play of another
// resolution.
void OPlayReference::SetDropType(drop_nondrop_t type) {
  if (mResolution == kResolutionNTSC) mDropType = type;
}

// Writes the four timing members without validation, notification or dirty mark. Callers that
// change what the user sees go through SetDurationRecord instead.
void OPlayReference::StoreRecord(const CDuration& record) {
  mResolution = record.GetResolution();
  mDropType = record.GetDropType();
  mStart = record.GetStartTime();
  mDuration = record.GetDuration();
}

// The record is put together anew on each call, so changing the answer does not change the play
// until it is stored.
CDuration OPlayReference::GetDurationRecord() {
  CDuration record;
  record.SetResolution(resolution_t(mResolution));
  record.SetDropType(drop_nondrop_t(mDropType));
  record.SetStartTime(mStart);
  record.SetDuration(mDuration);
  return record;
}

OIcon* OPlayReference::GetIcon() {
  auto* element = dynamic_cast<OIconElement*>(GetData());
  return element ? element->GetIcon() : nullptr;
}

// While this answers true, ValidateStartTimeToVideo moves no start because of this play.
// ValidateDuration does not ask it and still cuts at the next play.
bool OPlayReference::CanOverlap() { return true; }

void OPlayReference::FitToData(bool, ooObj*) {}

int32_t OPlayReference::GetPlaySize() { return 0; }

// ---- timing --------------------------------------------------------------------------------------

bool OPlayReference::SetDurationRecord(const CDuration& record, bool validate) {
  CDuration copy(record);
  if (validate) copy = ValidateDuration(copy);
  // Compared after validation, so a request that is clipped back to the present timing counts as
  // no change and answers false.
  if (copy == GetDurationRecord()) return false;
  StoreRecord(copy);
  // Several rows show parts of the same record, so each of them is told, whichever part changed.
  for (const uint32_t id : {kOPlayDurationRecordId, kOPlayDebugDurationId, kOPlayStartTimeId,
                            kOPlayDebugStartTimeId, kOPlayDurationId})
    Notify(int32_t(id), 0, 0);
  if (validate) SyncFrameType();
  MakeDirty(kOPlayDurationRecordId);
  return true;
}

// Works on a copy and applies its limits in order: the frame type of the start to video, the
// length of the data, the start of the next play, and at last a minimum of one frame.
CDuration OPlayReference::ValidateDuration(const CDuration& record) {
  CDuration r(record);
  const frame_type_t type = mStartTimeToVideo.GetFrameType();
  r.SetFrameType(type);
  ooObj* data = GetData();
  ODataFace* face = GetDataFace();
  // A still has no running time of its own, so it may be shown for any length.
  if (face && !data->IsInstanceOf(kOStillClassId)) {
    const CTimecode limit = face->GetDuration();
    // With data of 100 frames, a play that starts at frame 20 and asks for 90 is cut to 100 - 20 =
    // 80.
    if (limit < r.GetEndTime()) r.SetDuration(limit - r.GetStartTime());
  }
  if (ODataStream* stream = GetDataStream()) {
    const CTimecode s = mStartTimeToVideo;
    if (OPlayReference* next = stream->GetPlayAfter(s)) {
      const CTimecode nextStart = next->GetStartTimeToVideo();
      // A play that would run past the next start gets one frame less than the gap. From 100 with
      // the next play at 150, a request for 60 gives 150 - 100 - 1 = 49.
      if (nextStart < s + r.GetDuration()) r.SetDuration((nextStart - s) - OneFrame(type));
    }
  }
  // The cuts above can leave nothing: a play at 100 with the next at 101 comes to 0 frames and is
  // raised to 1 here.
  if (r.GetDuration() == Zero(r.GetDuration().GetFrameType()))
    r.SetDuration(OneFrame(r.GetDuration().GetFrameType()));
  return r;
}

// Brings the start to video and the record to one frame type, so that sums of the two, as in
// GetEndTimeToVideo, count the same frames.
void OPlayReference::SyncFrameType() {
  CDuration record = GetDurationRecord();
  const frame_type_t type = record.GetFrameType();
  mStartTimeToVideo.SetFrameType(type);
  record.SetFrameType(type);
  StoreRecord(record);
}

// The same duration placed at the start to video, in place of the offset into the data.
CDuration OPlayReference::GetVideoDurationRecord() {
  CDuration record = GetDurationRecord();
  record.SetStartTime(mStartTimeToVideo);
  return record;
}

CDuration OPlayReference::GetTrackDurationRecord() {
  CDuration record = GetDurationRecord();
  record.SetStartTime(GetStartTimeInTrack());
  return record;
}

bool OPlayReference::SetVideoDurationRecord(const CDuration& record, bool validate) {
  SetStartTimeToVideo(record.GetStartTime(), validate);
  // The duration is applied only when the start was taken exactly as asked. If validation moved
  // it, the play keeps the moved start and the requested duration is dropped.
  if (!(mStartTimeToVideo == record.GetStartTime())) return false;
  return SetDuration(record.GetDuration(), validate);
}

bool OPlayReference::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  const CTimecode c = validate ? ValidateStartTimeToVideo(time) : time;
  if (c == mStartTimeToVideo) return false;
  mStartTimeToVideo = c;
  Notify(int32_t(kOPlayStartTimeToVideoId), 0, 0);
  Notify(int32_t(kOPlayDebugStartTimeToVideoId), 0, 0);
  // The room up to the next play depends on the start, so the duration is validated again after
  // each validated move.
  if (validate) UpdateDuration();
  MakeDirty(kOPlayStartTimeToVideoId);
  return true;
}

// Answers the nearest allowed start. It also stores the record in the frame type of the time, so
// it changes the play even when the start stays the same.
CTimecode OPlayReference::ValidateStartTimeToVideo(const CTimecode& time) {
  CTimecode c(time);
  ODataStream* stream = GetDataStream();
  if (!stream) return c;
  OPlayReference* previous = stream->GetPlayBefore(c);
  // The play may itself be in the stream and be found as its own neighbour, and it must not push
  // itself away.
  if (previous && previous != this) {
    const CTimecode end = previous->GetEndTimeToVideo();
    // The end is the last frame shown, so the next free frame is one later. If the previous play
    // ends at 149 and 140 is asked for, the start becomes 150.
    if (end >= c && !previous->CanOverlap()) c = end + OneFrame(end.GetFrameType());
  }
  OPlayReference* next = stream->GetPlayAfter(c);
  CDuration record = GetDurationRecord();
  // The length has to be in the frame type of the start before the two are added below.
  record.SetFrameType(c.GetFrameType());
  StoreRecord(record);
  const CTimecode length = mDuration;
  const CTimecode end = (c + length) - OneFrame(c.GetFrameType());
  // With start 100 and length 50 the last frame is 149, so a next play at 149 or earlier collides.
  // One at 140 moves the start to 140 - 50 = 90.
  if (next && next != this && next->GetStartTimeToVideo() <= end && !CanOverlap())
    c = next->GetStartTimeToVideo() - length;
  return c;
}

void OPlayReference::UpdateDuration() { ReapplyDuration(); }

// Sends the present record through validation again. Rows are notified only when a limit has
// changed it.
void OPlayReference::ReapplyDuration() { SetDurationRecord(GetDurationRecord(), true); }

// The end is inclusive, hence the added frame: start 100 and end 149 make 50 frames.
// GetEndTimeToVideo is the reverse.
bool OPlayReference::SetEndTimeToVideo(const CTimecode& time, bool validate) {
  return SetDuration((time - mStartTimeToVideo) + OneFrame(mStart.GetFrameType()), validate);
}

bool OPlayReference::SetStartTimeInTrack(const CTimecode& time, bool validate) {
  return SetStartTimeToVideo(ToVideoTime(time), validate);
}

CTimecode OPlayReference::GetStartTimeInTrack() { return ToTrackTime(mStartTimeToVideo); }

CTimecode OPlayReference::GetEndTimeInTrack() { return ToTrackTime(GetEndTimeToVideo()); }

CTimecode OPlayReference::ToVideoTime(const CTimecode& time) { return ooObj::ConvertTime(time); }

// The time passes unchanged, so with this conversion the track times above equal the video times.
CTimecode OPlayReference::ToTrackTime(const CTimecode& time) { return time; }

CTimecode OPlayReference::GetStartTime() { return mStart; }

CTimecode OPlayReference::GetDuration() { return mDuration; }

CTimecode OPlayReference::GetEndTime() { return GetDurationRecord().GetEndTime(); }

// This and the next two setters change one part of a copied record and leave the validation,
// comparison and notifying to SetDurationRecord. Moving the start may therefore shorten the
// duration too.
bool OPlayReference::SetStartTime(const CTimecode& time, bool validate) {
  CDuration copy = GetDurationRecord();
  copy.SetStartTime(time);
  return SetDurationRecord(copy, validate);
}

bool OPlayReference::SetEndTime(const CTimecode& time, bool validate) {
  CDuration copy = GetDurationRecord();
  copy.SetEndTime(time);
  return SetDurationRecord(copy, validate);
}

bool OPlayReference::SetDuration(const CTimecode& time, bool validate) {
  CDuration copy = GetDurationRecord();
  copy.SetDuration(time);
  return SetDurationRecord(copy, validate);
}

// The point from which the times to video are numbered when they are shown as drop-frame. Getters
// and setters must both use it.
CTimecode OPlayReference::GetDropOrigin() { return Zero(mStart.GetFrameType()); }

// The last frame shown, not the one after it: start 100 and duration 50 give 149.
CTimecode OPlayReference::GetEndTimeToVideo() {
  CTimecode end = mStartTimeToVideo + mDuration;
  end.DecreaseFrame();
  return end;
}

CTimecode OPlayReference::GetDataStartTime() {
  ODataFace* face = GetDataFace();
  return face ? face->GetStartTime() : Zero(mStartTimeToVideo.GetFrameType());
}

CTimecode OPlayReference::GetAbsoluteStartTime() { return GetDataStartTime() + mStart; }

// Numbered from the data's own start, while GetStartTimeUI numbers the offset from zero.
CTimecode OPlayReference::GetAbsoluteStartTimeUI() {
  const CTimecode absolute = GetAbsoluteStartTime();
  return mDropType == kDropFrame ? ToDrop(absolute, GetDataStartTime()) : absolute;
}

// This end is exclusive, unlike GetEndTimeToVideo. Data starting at 1000, offset 20 and duration
// 50 give 1070, while the last frame played is 1069.
CTimecode OPlayReference::GetAbsoluteEndTime() { return GetDataStartTime() + mStart + mDuration; }

bool OPlayReference::OverlapsData(ooObj* other) {
  ODataFace* face = ooFaceOf<ODataFace>(other, kODataFileClassId);
  if (!GetDataFace() || !face || !face->GetDurationRecord()) return false;
  CDuration stretch = GetDurationRecord();
  // The play's start is an offset into its data. It is moved to absolute time before it is
  // compared with the other data's record.
  stretch.SetStartTime(GetAbsoluteStartTime());
  CDuration common;
  return stretch.GetOverlapDuration(*face->GetDurationRecord(), common);
}

CTimecode OPlayReference::GetStartTimeUI() {
  if (mDropType != kDropFrame) return mStart;
  // Drop-frame skips numbers and not frames: from zero, frame 1800 is 00:01:00:00 in non-drop and
  // 00:01:00:02 in drop-frame.
  return ToDrop(mStart, Zero(mStart.GetFrameType()));
}

bool OPlayReference::SetStartTimeUI(const CTimecode& time, bool validate) {
  if (mDropType != kDropFrame) return SetStartTime(time, validate);
  // Entered times are turned back into the non-drop count first, since validation and the stored
  // members work in that count.
  return SetStartTime(FromDrop(time, Zero(time.GetFrameType())), validate);
}

CTimecode OPlayReference::GetStartTimeToVideoUI() {
  if (mDropType != kDropFrame) return mStartTimeToVideo;
  return ToDrop(mStartTimeToVideo, GetDropOrigin());
}

bool OPlayReference::SetStartTimeToVideoUI(const CTimecode& time, bool validate) {
  if (mDropType != kDropFrame) return SetStartTimeToVideo(time, validate);
  return SetStartTimeToVideo(FromDrop(time, GetDropOrigin()), validate);
}

CTimecode OPlayReference::GetEndTimeToVideoUI() {
  if (mDropType != kDropFrame) return GetEndTimeToVideo();
  return ToDrop(GetEndTimeToVideo(), GetDropOrigin());
}

bool OPlayReference::SetEndTimeToVideoUI(const CTimecode& time, bool validate) {
  if (mDropType != kDropFrame) return SetEndTimeToVideo(time, validate);
  return SetEndTimeToVideo(FromDrop(time, GetDropOrigin()), validate);
}

CTimecode OPlayReference::GetDurationUI() {
  if (mDropType != kDropFrame) return mDuration;
  // How many numbers are skipped depends on where the play lies, so the shown duration is the
  // difference of its two shown ends and not a conversion of the length. The added frame makes the
  // inclusive end exclusive.
  return (GetEndTimeToVideoUI() + OneFrame(mStart.GetFrameType())) - GetStartTimeToVideoUI();
}

bool OPlayReference::SetDurationUI(const CTimecode& time, bool validate) {
  if (mDropType != kDropFrame) return SetDuration(time, validate);
  // Builds the shown end from the shown start and lets the end setter convert it, the reverse of
  // GetDurationUI.
  return SetEndTimeToVideoUI((GetStartTimeToVideoUI() + time) - OneFrame(mStart.GetFrameType()), validate);
}

// Gives a pasted play a start of its own. It fails without a stream, changes nothing when no other
// play has the same start, and otherwise moves the play behind the last one.
bool OPlayReference::CheckPasted() {
  ODataStream* stream = GetDataStream();
  if (!stream) return false;
  if (!SharesStartInStream(stream)) return true;
  return SetStartTimeToVideo(GetTimeBehindStream(stream), true);
}

bool OPlayReference::SharesStartInStream(ODataStream* stream) {
  ooDoubleKey key(kOPlayStartTimeToVideoId, double(mStartTimeToVideo));
  key.SetRelation(3);
  // The iterator is owned here and freed on each way out of the loop.
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(&key, false, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    if (found == this) continue;
    auto* other = dynamic_cast<OPlayReference*>(found);
    // The first play met other than this one decides. The times are compared once more as
    // timecodes, not by the double used as the key.
    return other && other->GetStartTimeToVideo() == mStartTimeToVideo;
  }
  return false;
}

// A play that shares the last play's start is sorted after it, so it is
// itself the stream's last entry: the play before it is the last other.
CTimecode OPlayReference::GetTimeBehindStream(ODataStream* stream) {
  OPlayReference* last = stream->GetLastPlay();
  if (last == this) {
    // Needs an entry before this one. When this is the only play, last becomes null and the
    // present start is kept.
    const int32_t at = stream->IndexOf(this);
    last = at > 0 ? dynamic_cast<OPlayReference*>(stream->GetObjectAt(at - 1)) : nullptr;
  }
  if (!last) return mStartTimeToVideo;
  CTimecode behind = last->GetEndTimeToVideo();
  // The end is the last play's final frame, so a play ending at 149 puts this one at 150.
  behind.IncreaseFrame(1);
  return behind;
}

OPlayReference* OPlayReference::GetNextPlay() {
  ODataStream* stream = GetDataStream();
  return stream ? stream->GetPlayAfterPlay(this) : nullptr;
}

OPlayReference* OPlayReference::GetEarlierPlay() {
  ODataStream* stream = GetDataStream();
  return stream ? stream->GetPlayBeforePlay(this) : nullptr;
}

// ---- ooObj -----------------------------------------------------------------------------------------

void OPlayReference::DropReferences() {
  ooObj::DropReferences();
  // Lets the data go in the same two steps as SetData, but with no notification, dirty mark or
  // DataChanged, so the timings stay as they are.
  TZuzSwizzler<ooObj> previous(GetData());
  ooReferenceMember::Assign(mData, nullptr, previous.Get(), this, GetDatabase());
  StGlobalLock lock;
  mData.Assign(kODataFileClassId, nullptr);
}

void OPlayReference::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id == kOPlayDataId && object && object->IsInstanceOf(kODataFileClassId)) {
    // Taken without validation: no format check, no error message and no change to the timings.
    SetData(object, false);
    return;
  }
  ooObj::LinkObject(object, id, value);
}

void OPlayReference::LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) {
  ooObj::LinkedObjectChanged(object, id, value);
  // Only a change of the data now held is passed on to the parent, with this play named as the
  // changed descendant.
  if (!object || object != GetData()) return;
  if (ooObj* parent = GetParent()) parent->DescendantChanged(this, id);
}

// Makes nothing: it hands out the data already held, or null, and other classes are not passed to
// the base.
ooObj* OPlayReference::CreateChild(int32_t classId) {
  return classId == kODataFileClassId ? GetData() : nullptr;
}

// ---- property interface --------------------------------------------------------------------------

bool OPlayReference::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The caller's value must point to a CTimecode for the time rows and to an int32_t for
  // resolution and drop type.
  auto time = [value](const CTimecode& t) {
    *static_cast<CTimecode*>(value) = t;
    return true;
  };
  switch (id) {
    // The plain rows answer times in the numbering shown to the user, drop-frame where it applies.
    // The debug rows answer the stored non-drop times.
    case kOPlayStartTimeToVideoId:
      return time(GetStartTimeToVideoUI());
    case kOPlayDebugStartTimeToVideoId:
      return time(GetStartTimeToVideo());
    case kOPlayDebugStartTimeId:
      return time(GetStartTime());
    case kOPlayDebugDurationId:
      return time(GetDuration());
    case kOPlayStartTimeId:
      return time(GetStartTimeUI());
    case kOPlayDurationId:
      return time(GetDurationUI());
    case kOPlayResolutionId:
      *static_cast<int32_t*>(value) = mResolution;
      return true;
    case kOPlayDropTypeId:
      *static_cast<int32_t*>(value) = mDropType;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

bool OPlayReference::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Values of an entry being moved in are stored as given, with no clipping to the data or the
  // neighbouring plays.
  const bool validate = !(entry && entry->GetMovingIn());
  const CTimecode* time = static_cast<const CTimecode*>(value);
  switch (id) {
    case kOPlayStartTimeToVideoId:
      return SetStartTimeToVideoUI(*time, validate);
    case kOPlayDebugStartTimeToVideoId:
      return SetStartTimeToVideo(*time, validate);
    case kOPlayDebugStartTimeId:
      return SetStartTime(*time, validate);
    case kOPlayDebugDurationId:
      return SetDuration(*time, validate);
    case kOPlayStartTimeId:
      return SetStartTimeUI(*time, validate);
    case kOPlayDurationId:
      return SetDurationUI(*time, validate);
    case kOPlayResolutionId:
      // Resolution and drop type are written straight to their members, without conversion of the
      // times or notification. CanModify refuses both rows.
      mResolution = *static_cast<const int32_t*>(value);
      return true;
    case kOPlayDropTypeId:
      mDropType = *static_cast<const int32_t*>(value);
      return true;
    default:
      return CPropertyObject::SetPropertyValue(entry, id, value);
  }
}

bool OPlayReference::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOPlayResolutionId:
    case kOPlayDropTypeId:
    case kOPlayDataId:
      return false;
    case kOPlayStartTimeId:
    case kOPlayDurationId:
    case kOPlayStartTimeToVideoId:
    case kOPlayDebugStartTimeToVideoId:
    case kOPlayDebugStartTimeId:
    case kOPlayDebugDurationId:
      return true;
    default:
      return CPropertyObject::CanModify(entry, id);
  }
}

void OPlayReference::AddPropertyEntry(CPropertyEntry* group) {
  if (!group) return;
  // The Data row is added on the data object itself and comes before the rows of the base class.
  group->AddEntry(GetData(), kOPlayDataId, PropertyKind("ref "), false);
  CPropertyObject::AddPropertyEntry(group);
  group->AddEntry(this, kOPlayStartTimeToVideoId, PropertyKind("time"), false);
  group->AddEntry(this, kOPlayResolutionId, PropertyKind("enum"), false);
  group->AddEntry(this, kOPlayDropTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOPlayStartTimeId, PropertyKind("time"), false);
  group->AddEntry(this, kOPlayDurationId, PropertyKind("time"), false);
}

bool OPlayReference::GetPropertyName(uint32_t id, MString& name) const {
  switch (id) {
    case kOPlayDebugStartTimeToVideoId:
      name = MString(u"Debug - Start Time To Video");
      return true;
    case kOPlayDebugStartTimeId:
      name = MString(u"Debug - Start Time");
      return true;
    case kOPlayDebugDurationId:
      name = MString(u"Debug - Duration");
      return true;
    default:
      return ooObj::GetPropertyName(id, name);
  }
}

// Takes the two tags as arguments, so it is not tied to this class's rows. Both must be non-zero,
// because a null entry counts as tag 0. False tells the caller that the row is not one of them.
bool ooAddTimingEnum(CPropertyEntry* entry, uint32_t resolutionId, uint32_t dropTypeId) {
  const uint32_t id = entry ? entry->GetTag() : 0;
  if (id == resolutionId) {
    entry->AddEnum(0, u"NTSC");
    entry->AddEnum(1, u"PAL");
  } else if (id == dropTypeId) {
    entry->AddEnum(0, u"Non-drop frame");
    entry->AddEnum(1, u"Drop frame");
  } else {
    return false;
  }
  return true;
}

void OPlayReference::AddEnum(CPropertyEntry* entry) {
  if (!ooAddTimingEnum(entry, kOPlayResolutionId, kOPlayDropTypeId)) CPropertyObject::AddEnum(entry);
}

bool OPlayReference::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!CPropertyObject::CleanUp(entry, where)) return false;
  // Only a pasted play is given a new place. An imported one keeps its times even when it shares
  // its start with another play.
  if (entry && entry->GetPasting() && !entry->GetImporting()) return CheckPasted();
  return true;
}

bool OPlayReference::RemoveThisSelf() {
  ODataStream* stream = GetDataStream();
  return stream ? stream->RemoveChild(this) : false;
}

// Uses the stored times and the inclusive end, not the drop-frame numbering of the property rows.
MString OPlayReference::GetQuickDescription(int32_t) {
  return DescribeSpan(mStartTimeToVideo, GetEndTimeToVideo());
}

MString OPlayReference::DescribeSpan(const CTimecode& start, const CTimecode& end) {
  MString startText;
  MString endText;
  start.GetTime(startText);
  end.GetTime(endText);
  std::u16string text;
  // The file path and a blank come first only when the play has data. Without it the text is just
  // the two times joined by "to".
  if (ODataFace* face = GetDataFace()) {
    text += face->GetFilePath().c_str();
    text += u' ';
  }
  text += startText.c_str();
  text += u" to ";
  text += endText.c_str();
  return MString(text.c_str());
}
