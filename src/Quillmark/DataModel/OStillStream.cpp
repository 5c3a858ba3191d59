// Still, slide-show, still-show and still-menu streams: registration and
// the plays each kind takes.
#include "OStillStream.h"

#include "OTrackPlay.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"

ooClassRegistration OStillStream::sClass(kOStillStreamClassId, kOImageStreamClassId, "OStillStream",
                                         "Still Stream", OStillStream::New);
ooClassRegistration OSlideShowStream::sClass(kOSlideShowStreamClassId, kOStillStreamClassId,
                                             "OSlideShowStream", "Slide Show Stream", OSlideShowStream::New);
ooClassRegistration OStillShowStream::sClass(kOStillShowStreamClassId, kOSlideShowStreamClassId,
                                             "OStillShowStream", "Still Show Stream", OStillShowStream::New);
ooClassRegistration OStillMenuStream::sClass(kOStillMenuStreamClassId, kOStillStreamClassId,
                                             "OStillMenuStream", "Still Menu Stream", OStillMenuStream::New);

DM_DEFINE_PERSISTENT(OStillStream, OImageStream, kOStillStreamClassId)
DM_DEFINE_PERSISTENT(OSlideShowStream, OStillStream, kOSlideShowStreamClassId)
DM_DEFINE_PERSISTENT(OStillShowStream, OSlideShowStream, kOStillShowStreamClassId)
DM_DEFINE_PERSISTENT(OStillMenuStream, OStillStream, kOStillMenuStreamClassId)

OStillStream::OStillStream() { SetObjectClassId(kOStillPlayClassId); }

CZuzRecordMember* OStillStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OImageStream>(sClass, nullptr, members, classId);
}

bool OStillStream::AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) {
  return OImageStream::AcceptsData(classId, objectId, time);
}
OPlayReference* OStillStream::CreatePlay(ooObj* data) { return OImageStream::CreatePlay(data); }
bool OStillStream::CheckPlay(OPlayReference* play) { return OImageStream::CheckPlay(play); }
void OStillStream::PlayAdded(OPlayReference* play) { OImageStream::PlayAdded(play); }
void OStillStream::PlayRemoved(OPlayReference* play) { OImageStream::PlayRemoved(play); }
bool OStillStream::GetValidDuration(CDuration& duration) { return OImageStream::GetValidDuration(duration); }
int32_t OStillStream::GetDataSize() { return OImageStream::GetDataSize(); }

OSlideShowStream::OSlideShowStream() { SetObjectClassId(kOSlideShowPlayClassId); }

CZuzRecordMember* OSlideShowStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillStream>(sClass, nullptr, members, classId);
}

void OSlideShowStream::PlacePlay(OPlayReference*, const CDuration&) {}
CDuration OSlideShowStream::AdjustDuration(const CDuration& own, const CDuration&) { return own; }
OPlayReference* OSlideShowStream::CreatePlay(ooObj* data) { return OStillStream::CreatePlay(data); }
bool OSlideShowStream::CheckData(ooObj* data, CTimecode& time) { return OStillStream::CheckData(data, time); }
bool OSlideShowStream::CheckPlay(OPlayReference* play) { return OStillStream::CheckPlay(play); }
void OSlideShowStream::PlayAdded(OPlayReference* play) { OStillStream::PlayAdded(play); }
OPlayReference* OSlideShowStream::DropData(int32_t classId, int32_t objectId, const CTimecode& time) {
  return OStillStream::DropData(classId, objectId, time);
}

OStillShowStream::OStillShowStream() { SetObjectClassId(kOStillShowPlayClassId); }

CZuzRecordMember* OStillShowStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSlideShowStream>(sClass, nullptr, members, classId);
}

void OStillShowStream::PlacePlay(OPlayReference* play, const CDuration& range) {
  OSlideShowStream::PlacePlay(play, range);
}
CDuration OStillShowStream::AdjustDuration(const CDuration& own, const CDuration& changed) {
  return OSlideShowStream::AdjustDuration(own, changed);
}
OPlayReference* OStillShowStream::CreatePlay(ooObj* data) { return OSlideShowStream::CreatePlay(data); }
bool OStillShowStream::CheckPlay(OPlayReference* play) { return OSlideShowStream::CheckPlay(play); }

OStillMenuStream::OStillMenuStream() { SetObjectClassId(kOStillMenuPlayClassId); }

CZuzRecordMember* OStillMenuStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillStream>(sClass, nullptr, members, classId);
}

OPlayReference* OStillMenuStream::CreatePlay(ooObj* data) { return OStillStream::CreatePlay(data); }
bool OStillMenuStream::CheckData(ooObj* data, CTimecode& time) { return OStillStream::CheckData(data, time); }
bool OStillMenuStream::CheckPlay(OPlayReference* play) { return OStillStream::CheckPlay(play); }
