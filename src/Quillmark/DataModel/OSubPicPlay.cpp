// Sub-picture plays: the repeat flag and its interval, the display stop
// and highlight questions, and the length that follows the asset or the
// stream and scene around the play.
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "dmMemberChain.h"

#include "PropertyEntry.h"

ooClassRegistration OSubPicPlay::sClass(kOSubPicPlayClassId, kOTrackPlayClassId, "OSubPicPlay",
                                        "Sub-Picture Play", OSubPicPlay::New);

DM_DEFINE_PERSISTENT(OSubPicPlay, OTrackPlay, kOSubPicPlayClassId)

inline constexpr int32_t kOSubPicPlayRepeatChangedMessage = 1401;

CZuzRecordMember* OSubPicPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeat), kOSubPicPlayRepeatId,
            "Subpicture Repeat")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeatInterval), kOSubPicPlayRepeatIntervalId,
             "Repeat Interval");
  return dmFinishMetaClass<OTrackPlay>(sClass, own.Take(), members, classId);
}

bool OSubPicPlay::SetSubpictureRepeat(uint8_t repeat) {
  if (repeat == mRepeat) return false;
  mRepeat = repeat;
  SubpictureRepeatChanged();
  Notify(int32_t(kOSubPicPlayRepeatId), 0, 0);
  Notify(int32_t(kOSubPicPlayRepeatIntervalId), 0, 0);
  Notify(kOSubPicPlayRepeatChangedMessage, 0, 0);
  MakeDirty(kOSubPicPlayRepeatId);
  return true;
}

bool OSubPicPlay::HasDisplayStop() {
  auto* subPic = dynamic_cast<OSubPic*>(GetData());
  return subPic && subPic->HasDisplayStop();
}

bool OSubPicPlay::HasHighlightAtStart() {
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  OHighlightStream* highlights = track ? track->GetHighlightStream() : nullptr;
  return highlights && highlights->GetPlayAt(GetStartTimeToVideo()) != nullptr;
}

bool OSubPicPlay::IsOnStillTrack() {
  return FindParentOfClass(kOStillMenuTrackClassId) || FindParentOfClass(kOStillShowTrackClassId);
}

bool OSubPicPlay::CheckSceneBoundary(message_action_t) { return false; }

bool OSubPicPlay::CanOverlap() { return !HasDisplayStop(); }

CDuration OSubPicPlay::ValidateDuration(const CDuration& record) {
  CDuration r = OTrackPlay::ValidateDuration(record);
  auto* subPic = dynamic_cast<OSubPic*>(GetData());
  if (!subPic) return r;
  if (subPic->HasDisplayStop()) {
    const CDuration* own = subPic->GetDurationRecord();
    return own ? *own : r;
  }
  const CTimecode start = GetStartTimeToVideo();
  ODataStream* stream = GetDataStream();
  OPlayReference* next = stream ? stream->GetPlayAfter(start) : nullptr;
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  OScene* scene = track ? track->GetSceneAt(start) : nullptr;
  if (!scene) {
    if (next) r.SetDuration(next->GetStartTimeToVideo() - start);
    return r;
  }
  const CTimecode sceneEnd = scene->GetEndTime();
  if (next && !(next->GetStartTimeToVideo() > sceneEnd))
    r.SetDuration(next->GetStartTimeToVideo() - start);
  else
    r.SetDuration((sceneEnd - start) + 1);
  return r;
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
bool OSubPicPlay::CheckValidity(message_action_t) { return true; }
void OSubPicPlay::DropReferences() { OTrackPlay::DropReferences(); }

// ---- rows ---------------------------------------------------------------------------------------

bool OSubPicPlay::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      *static_cast<uint8_t*>(value) = mRepeat;
      return true;
    case kOSubPicPlayRepeatIntervalId:
      *static_cast<int32_t*>(value) = mRepeatInterval;
      return true;
    default:
      return OTrackPlay::GetPropertyValue(entry, id, value);
  }
}

bool OSubPicPlay::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      return SetSubpictureRepeat(*static_cast<const uint8_t*>(value));
    case kOSubPicPlayRepeatIntervalId:
      mRepeatInterval = *static_cast<const int32_t*>(value);
      MarkRecordChanged();
      return true;
    default:
      return OTrackPlay::SetPropertyValue(entry, id, value);
  }
}

void OSubPicPlay::AddPropertyEntry(CPropertyEntry* group) {
  OTrackPlay::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOSubPicPlayRepeatId, PropertyKind("bool"), false);
  group->AddEntry(this, kOSubPicPlayRepeatIntervalId, PropertyKind("slng"), false);
}

void OSubPicPlay::AddEnum(CPropertyEntry* entry) { OTrackPlay::AddEnum(entry); }

bool OSubPicPlay::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      return true;
    case kOSubPicPlayRepeatIntervalId:
      return mRepeat != 0;
    default:
      return OTrackPlay::CanModify(entry, id);
  }
}

bool OSubPicPlay::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOSubPicPlayRepeatId || id == kOSubPicPlayRepeatIntervalId) return false;
  return OTrackPlay::CanShow(entry, id);
}
