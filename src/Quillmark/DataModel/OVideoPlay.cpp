// Video plays: member tables and the stream lists of story and angle
// plays.
#include "OVideoPlay.h"

#include "OScene.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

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
DM_PROPERTY_PLACEHOLDERS(OAlternativeVideoPlay, OVideoPlay)
DM_DEFINE_PERSISTENT(OAnglePlay, OAlternativeVideoPlay, kOAnglePlayClassId)
DM_DEFINE_PERSISTENT(OStoryPlay, OAlternativeVideoPlay, kOStoryPlayClassId)

CZuzRecordMember* OVideoPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

void OVideoPlay::UpdateSubStreams() {}
ooIterator* OVideoPlay::GetAudioStreamIterator(ooKey*, bool, int32_t) { return nullptr; }
ooOrderedList* OVideoPlay::GetAudioStreamList() { return nullptr; }
ooIterator* OVideoPlay::GetSubPicStreamIterator(ooKey*, bool, int32_t) { return nullptr; }
ooOrderedList* OVideoPlay::GetSubPicStreamList() { return nullptr; }
ooObj* OVideoPlay::GetHighlightStream() { return nullptr; }
bool OVideoPlay::CheckValidity(message_action_t target) { return OTrackPlay::CheckValidity(target); }
ooObj* OVideoPlay::CheckData(ooObj* data) { return OTrackPlay::CheckData(data); }
void OVideoPlay::DataChanged(ooObj* previous) { OTrackPlay::DataChanged(previous); }
CDuration OVideoPlay::ValidateDuration(const CDuration& record) {
  return OTrackPlay::ValidateDuration(record);
}
CTimecode OVideoPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OTrackPlay::ValidateStartTimeToVideo(time);
}
void OVideoPlay::SyncFrameType() { OTrackPlay::SyncFrameType(); }
void OVideoPlay::UpdateDuration() { OTrackPlay::UpdateDuration(); }
int32_t OVideoPlay::GetPlaySize() { return OTrackPlay::GetPlaySize(); }
CTimecode OVideoPlay::DataTimeToVideoTime(const CTimecode& time) {
  return OTrackPlay::DataTimeToVideoTime(time);
}
CTimecode OVideoPlay::VideoTimeToDataTime(const CTimecode& time) {
  return OTrackPlay::VideoTimeToDataTime(time);
}

CZuzRecordMember* OMainVideoPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OVideoPlay>(sClass, nullptr, members, classId);
}

void OMainVideoPlay::FollowMainVideo() {}
bool OMainVideoPlay::CanRemove() { return OVideoPlay::CanRemove(); }
void OMainVideoPlay::DataChanged(ooObj* previous) { OVideoPlay::DataChanged(previous); }
CDuration OMainVideoPlay::ValidateDuration(const CDuration& record) {
  return OVideoPlay::ValidateDuration(record);
}
void OMainVideoPlay::SyncFrameType() { OVideoPlay::SyncFrameType(); }
bool OMainVideoPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OVideoPlay::SetStartTimeToVideo(time, validate);
}
void OMainVideoPlay::UpdateDuration() { OVideoPlay::UpdateDuration(); }
void OMainVideoPlay::FitToData(bool flag, ooObj* object) { OVideoPlay::FitToData(flag, object); }
void OMainVideoPlay::UpdateSubStreams() { OVideoPlay::UpdateSubStreams(); }
ooIterator* OMainVideoPlay::GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) {
  return OVideoPlay::GetAudioStreamIterator(key, forward, start);
}
ooOrderedList* OMainVideoPlay::GetAudioStreamList() { return OVideoPlay::GetAudioStreamList(); }
ooIterator* OMainVideoPlay::GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) {
  return OVideoPlay::GetSubPicStreamIterator(key, forward, start);
}
ooOrderedList* OMainVideoPlay::GetSubPicStreamList() { return OVideoPlay::GetSubPicStreamList(); }
ooObj* OMainVideoPlay::GetHighlightStream() { return OVideoPlay::GetHighlightStream(); }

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

namespace {

// A stream list of the play: its stream class, ordered by Stream Number.
void PrepareStreamList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t streamClassId) {
  if (ooList* list = dmPrepareList(owner, field, kooOrderedListClassId, streamClassId, false)) {
    list->SetListClassId(kListShortKey);
    list->SetListTag(kOStreamNumberId);
  }
}

}  // namespace

void OAlternativeVideoPlay::InitNew() {
  OVideoPlay::InitNew();
  PrepareStreamList(this, mAudioStreams, kOAudioStreamClassId);
  PrepareStreamList(this, mSubPicStreams, kOSubPicStreamClassId);
}

ooOrderedList* OAlternativeVideoPlay::GetAudioStreamList() {
  return dmReachPart<ooOrderedList>(this, mAudioStreams, kooOrderedListClassId);
}
ooOrderedList* OAlternativeVideoPlay::GetSubPicStreamList() {
  return dmReachPart<ooOrderedList>(this, mSubPicStreams, kooOrderedListClassId);
}
ooObj* OAlternativeVideoPlay::GetHighlightStream() { return dmLoadOwned(mHighlightStream); }
ooIterator* OAlternativeVideoPlay::GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) {
  return OVideoPlay::GetAudioStreamIterator(key, forward, start);
}
ooIterator* OAlternativeVideoPlay::GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) {
  return OVideoPlay::GetSubPicStreamIterator(key, forward, start);
}
CTimecode OAlternativeVideoPlay::PositionInScene() { return GetStartTimeToVideo(); }
void OAlternativeVideoPlay::SyncSiblingStarts() {}
void OAlternativeVideoPlay::UpdateStartSceneLinks() {}
void OAlternativeVideoPlay::ClearSceneIcons() {}
bool OAlternativeVideoPlay::AddAudioStream(ooObj*) { return false; }
ooObj* OAlternativeVideoPlay::CreateAudioStream() { return nullptr; }
bool OAlternativeVideoPlay::CanAddAudioStream(ooObj*) { return false; }
void OAlternativeVideoPlay::AudioStreamAdded(ooObj*) {}
bool OAlternativeVideoPlay::RemoveAudioStream(ooObj*) { return false; }
bool OAlternativeVideoPlay::RemoveAudioStreamNumber(int32_t) { return false; }
bool OAlternativeVideoPlay::CanRemoveAudioStream(ooObj*) { return false; }
void OAlternativeVideoPlay::AudioStreamRemoved(ooObj*) {}
ooObj* OAlternativeVideoPlay::GetAudioStream(int32_t) { return nullptr; }
bool OAlternativeVideoPlay::AddSubPicStream(ooObj*) { return false; }
ooObj* OAlternativeVideoPlay::CreateSubPicStream() { return nullptr; }
bool OAlternativeVideoPlay::CanAddSubPicStream(ooObj*) { return false; }
void OAlternativeVideoPlay::SubPicStreamAdded(ooObj*) {}
bool OAlternativeVideoPlay::RemoveSubPicStream(ooObj*) { return false; }
bool OAlternativeVideoPlay::RemoveSubPicStreamNumber(int32_t) { return false; }
bool OAlternativeVideoPlay::CanRemoveSubPicStream(ooObj*) { return false; }
void OAlternativeVideoPlay::SubPicStreamRemoved(ooObj*) {}
ooObj* OAlternativeVideoPlay::GetSubPicStream(int32_t) { return nullptr; }
ooObj* OAlternativeVideoPlay::CreateHighlightStream() { return nullptr; }
bool OAlternativeVideoPlay::CanCreateHighlightStream() { return false; }
bool OAlternativeVideoPlay::RemoveHighlightStream() { return false; }
bool OAlternativeVideoPlay::HasHighlightStream() { return false; }
bool OAlternativeVideoPlay::HasSubStreamPlays() { return false; }
OScene* OAlternativeVideoPlay::GetFirstScene() { return nullptr; }
OScene* OAlternativeVideoPlay::GetLastScene() { return nullptr; }
bool OAlternativeVideoPlay::CheckValidity(message_action_t target) {
  return OVideoPlay::CheckValidity(target);
}
void OAlternativeVideoPlay::DataChanged(ooObj* previous) { OVideoPlay::DataChanged(previous); }
CDuration OAlternativeVideoPlay::ValidateDuration(const CDuration& record) {
  return OVideoPlay::ValidateDuration(record);
}
void OAlternativeVideoPlay::SyncFrameType() { OVideoPlay::SyncFrameType(); }
CTimecode OAlternativeVideoPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OVideoPlay::ValidateStartTimeToVideo(time);
}
void OAlternativeVideoPlay::UpdateDuration() { OVideoPlay::UpdateDuration(); }
int32_t OAlternativeVideoPlay::GetPlaySize() { return OVideoPlay::GetPlaySize(); }
CPropertyObject* OAlternativeVideoPlay::CreateMaybeObject(uint32_t id) {
  return OVideoPlay::CreateMaybeObject(id);
}

CZuzRecordMember* OAnglePlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OAlternativeVideoPlay>(sClass, nullptr, members, classId);
}

void OAnglePlay::UpdateEndSceneLinks() {}
OScene* OAnglePlay::GetScene() { return nullptr; }
CTimecode OAnglePlay::PositionInScene() { return OAlternativeVideoPlay::PositionInScene(); }
void OAnglePlay::SyncSiblingStarts() { OAlternativeVideoPlay::SyncSiblingStarts(); }
void OAnglePlay::UpdateStartSceneLinks() { OAlternativeVideoPlay::UpdateStartSceneLinks(); }
OScene* OAnglePlay::GetFirstScene() { return OAlternativeVideoPlay::GetFirstScene(); }
OScene* OAnglePlay::GetLastScene() { return OAlternativeVideoPlay::GetLastScene(); }
CDuration OAnglePlay::ValidateDuration(const CDuration& record) {
  return OAlternativeVideoPlay::ValidateDuration(record);
}
void OAnglePlay::SyncFrameType() { OAlternativeVideoPlay::SyncFrameType(); }
void OAnglePlay::UpdateDuration() { OAlternativeVideoPlay::UpdateDuration(); }
CTimecode OAnglePlay::ValidateStartTimeToVideo(const CTimecode& time) {
  return OAlternativeVideoPlay::ValidateStartTimeToVideo(time);
}

CZuzRecordMember* OStoryPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OAlternativeVideoPlay>(sClass, nullptr, members, classId);
}

CTimecode OStoryPlay::PositionInScene() { return OAlternativeVideoPlay::PositionInScene(); }
void OStoryPlay::SyncSiblingStarts() { OAlternativeVideoPlay::SyncSiblingStarts(); }
OScene* OStoryPlay::GetFirstScene() { return OAlternativeVideoPlay::GetFirstScene(); }
OScene* OStoryPlay::GetLastScene() { return OAlternativeVideoPlay::GetLastScene(); }
