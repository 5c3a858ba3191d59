// Still plays: the still assets they take, their time conversions, the
// last still of a stream kept, the slide length rule and the slides that
// hand their new start or length to their slide-show stream, and the menu
// still that covers one frame.
#include "OStillStream.h"
#include "OTrackPlay.h"
#include "dmMemberChain.h"

#include "ODataStream.h"

#include "MessageAction.h"

// Governs how stills placed on a track react to removal, a new start or a new length. A slide does
// not store a validated change itself: it hands the change to PlacePlay of the slide-show stream
// above it, which lays the slides end to end and writes the results back through the setters with
// validate false. Those unvalidated calls go straight to the base class, which ends the round
// trip. With no such stream above, the base class handles the validated change too.
ooClassRegistration OStillPlay::sClass(kOStillPlayClassId, kOTrackPlayClassId, "OStillPlay", "Still Play",
                                       OStillPlay::New);
ooClassRegistration OSlideShowPlay::sClass(kOSlideShowPlayClassId, kOStillPlayClassId, "OSlideShowPlay",
                                           "Slide Show Play", OSlideShowPlay::New);
ooClassRegistration OStillShowPlay::sClass(kOStillShowPlayClassId, kOSlideShowPlayClassId, "OStillShowPlay",
                                           "Still Show Play", OStillShowPlay::New);
ooClassRegistration OStillMenuPlay::sClass(kOStillMenuPlayClassId, kOStillPlayClassId, "OStillMenuPlay",
                                           "Still Menu Play", OStillMenuPlay::New);

// The base named here must agree with the base id in the registration above and with the template
// argument in InitMetaClass below.
DM_DEFINE_PERSISTENT(OStillPlay, OTrackPlay, kOStillPlayClassId)
DM_DEFINE_PERSISTENT(OSlideShowPlay, OStillPlay, kOSlideShowPlayClassId)
DM_DEFINE_PERSISTENT(OStillShowPlay, OSlideShowPlay, kOStillShowPlayClassId)
DM_DEFINE_PERSISTENT(OStillMenuPlay, OStillPlay, kOStillMenuPlayClassId)

CZuzRecordMember* OStillPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OSlideShowPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillPlay>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OStillShowPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSlideShowPlay>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OStillMenuPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillPlay>(sClass, nullptr, members, classId);
}

namespace {

// At least 0.4 second, counted in frames of the length: 12 at 30 frames a
// second, 10 at the other rates.
bool IsLongEnoughSlide(const CTimecode& length) {
  // 0.4 second is 12 frames at 30 frames a second and 10 at 25.
  const int32_t least = length.GetFrameType() == kFrameType30 ? 12 : 10;
  return length.GetTotalFrame() - 1 >= least;
}

void ReportShortSlide() {
  CMessageAction::Error(nullptr, u"Duration of each slide should be at least 0.4 second.");
}

// The slide-show stream above the play; null when none.
OSlideShowStream* SlideShowOf(ooObj* play) {
  return dynamic_cast<OSlideShowStream*>(play->FindParentOfClass(kOSlideShowStreamClassId));
}

}  // namespace

// ---- still play ---------------------------------------------------------------------------------

bool OStillPlay::CanRemove() {
  ODataStream* stream = GetDataStream();
  // Only a count of exactly one blocks removal; a play outside a stream may go.
  if (!stream || stream->GetPlayCount() != 1) return true;
  CMessageAction::Error(nullptr, u"Does not allow removing of a single still.");
  return false;
}

bool OStillPlay::CheckValidity(message_action_t) { return true; }

ooObj* OStillPlay::CheckData(ooObj* data) { return TakeDataOfClass(data, kOStillClassId); }

// Exact inverse of VideoTimeToDataTime. With the play at frame 100 of the video, data start 0 and
// start 10, data frame 25 gives 115, and 115 gives 25 back.
CTimecode OStillPlay::DataTimeToVideoTime(const CTimecode& time) {
  return ((time + GetStartTimeToVideo()) - GetDataStartTime()) - GetStartTime();
}

CTimecode OStillPlay::VideoTimeToDataTime(const CTimecode& time) {
  return ((time + GetDataStartTime()) + GetStartTime()) - GetStartTimeToVideo();
}

// ---- slide-show play ------------------------------------------------------------------------------

bool OSlideShowPlay::SetDurationRecord(const CDuration& record, bool validate) {
  if (!validate) return OStillPlay::SetDurationRecord(record, false);
  if (!IsLongEnoughSlide(record.GetDuration())) {
    ReportShortSlide();
    return false;
  }
  OSlideShowStream* stream = SlideShowOf(this);
  if (!stream) return OStillPlay::SetDurationRecord(record, true);
  CDuration range(record);
  // The play's present start replaces the record's, so PlacePlay sees an unmoved slide and changes
  // lengths only. With slides of 30, 30 and 30 frames, setting the second to 45 puts the third at
  // 75.
  range.SetStartTime(GetStartTimeToVideo());
  // The stream has the last word on length: a still-show stream puts its fixed length in place of
  // the one checked above.
  stream->PlacePlay(this, range);
  SyncFrameType();
  return true;
}

CDuration OSlideShowPlay::ValidateDuration(const CDuration& record) {
  const CDuration r = OStillPlay::ValidateDuration(record);
  // The check falls on the base's result, and a refusal returns the present record, so the caller
  // keeps the old length.
  if (IsLongEnoughSlide(r.GetDuration())) return r;
  ReportShortSlide();
  return GetDurationRecord();
}

bool OSlideShowPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  // PlacePlay comes back through here with validate false; without this exit the two would call
  // each other endlessly.
  if (!validate) return OStillPlay::SetStartTimeToVideo(time, false);
  OSlideShowStream* stream = SlideShowOf(this);
  if (!stream) return OStillPlay::SetStartTimeToVideo(time, true);
  CDuration range = GetDurationRecord();
  range.SetStartTime(time);
  // The slide lands on a slot boundary, not always at the time asked for. With three 30-frame
  // slides, moving the third to frame 40 puts it at 30 and the second at 60.
  stream->PlacePlay(this, range);
  return true;
}

// ---- still-menu play --------------------------------------------------------------------------------

CDuration OStillMenuPlay::ValidateDuration(const CDuration& record) {
  CDuration r = OStillPlay::ValidateDuration(record);
  // The frame type comes from the play's own start, not from the record, whose start and length
  // are both overwritten.
  const frame_type_t type = GetStartTime().GetFrameType();
  r.SetStartTime(CTimecode(0, 0, 0, 0, type));
  r.SetDuration(CTimecode(0, 0, 0, 1, type));
  return r;
}
