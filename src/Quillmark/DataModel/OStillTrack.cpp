// Still tracks: the still stream member and the stream each kind makes.
#include "OStillTrack.h"

#include "OStillStream.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ZuzPersist.h"

ooClassRegistration OStillTrack::sClass(kOStillTrackClassId, kOTrackClassId, "OStillTrack", "Still Track",
                                        OStillTrack::New);
ooClassRegistration OStillShowTrack::sClass(kOStillShowTrackClassId, kOStillTrackClassId, "OStillShowTrack",
                                            "Still Show Track", OStillShowTrack::New);
ooClassRegistration OSlideShowTrack::sClass(kOSlideShowTrackClassId, kOStillTrackClassId, "OSlideShowTrack",
                                            "Slide Show Track", OSlideShowTrack::New);
ooClassRegistration OStillMenuTrack::sClass(kOStillMenuTrackClassId, kOStillShowTrackClassId,
                                            "OStillMenuTrack", "Still Menu Track", OStillMenuTrack::New);

DM_DEFINE_PERSISTENT(OStillTrack, OTrack, kOStillTrackClassId)
DM_DEFINE_PERSISTENT(OStillShowTrack, OStillTrack, kOStillShowTrackClassId)
DM_DEFINE_PERSISTENT(OSlideShowTrack, OStillTrack, kOSlideShowTrackClassId)
DM_DEFINE_PERSISTENT(OStillMenuTrack, OStillShowTrack, kOStillMenuTrackClassId)

CZuzRecordMember* OStillTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Maybe(ZUZ_FIELD_OFFSET(OStillTrack, mStillStream), kOStillTrackStillStreamId, "Still Stream",
            kOStillStreamClassId);
  return dmFinishMetaClass<OTrack>(sClass, own.Take(), members, classId);
}

OStillStream* OStillTrack::ReachStillStream(int32_t classId) {
  return dmReachPart<OStillStream>(this, mStillStream, classId);
}

OStillStream* OStillTrack::GetStillStream() { return dynamic_cast<OStillStream*>(dmLoadOwned(mStillStream)); }
ODataStream* OStillTrack::GetMainStream() { return GetStillStream(); }

int32_t OStillTrack::GetDataSize() { return OTrack::GetDataSize(); }
uint64_t OStillTrack::GetDataBytes() { return OTrack::GetDataBytes(); }
uint64_t OStillTrack::GetRequiredDiskSpace() { return OTrack::GetRequiredDiskSpace(); }
ooObj* OStillTrack::GetMainData() { return OTrack::GetMainData(); }
void OStillTrack::OnAudioStreamAdded(OAudioStream* stream) { OTrack::OnAudioStreamAdded(stream); }
bool OStillTrack::PrepareScene(OScene* scene, bool flag) { return OTrack::PrepareScene(scene, flag); }
void OStillTrack::AddPropertyEntry(CPropertyEntry* group) { OTrack::AddPropertyEntry(group); }

CZuzRecordMember* OStillShowTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillTrack>(sClass, nullptr, members, classId);
}

OStillShowTrack* OStillShowTrack::CreateForData(OTrackGroup*, ooObj*) { return nullptr; }
OStillStream* OStillShowTrack::GetStillStream() { return ReachStillStream(kOStillShowStreamClassId); }
void OStillShowTrack::SaveLanguageSettings() { OStillTrack::SaveLanguageSettings(); }
void OStillShowTrack::ApplyLanguageSettings() { OStillTrack::ApplyLanguageSettings(); }
bool OStillShowTrack::CanAddAudioStream(OAudioStream* stream) {
  return OStillTrack::CanAddAudioStream(stream);
}
bool OStillShowTrack::MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) {
  return OStillTrack::MapTime(from, to, in, out);
}

CZuzRecordMember* OSlideShowTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillTrack>(sClass, nullptr, members, classId);
}

OSlideShowTrack* OSlideShowTrack::CreateForData(OTrackGroup*, ooObj*) { return nullptr; }
OStillStream* OSlideShowTrack::GetStillStream() { return ReachStillStream(kOSlideShowStreamClassId); }
CTimecode OSlideShowTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) {
  return OStillTrack::SnapTime(out, in, mode);
}

CZuzRecordMember* OStillMenuTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillShowTrack>(sClass, nullptr, members, classId);
}

OStillMenuTrack* OStillMenuTrack::CreateForData(OTrackGroup*, ooObj*) { return nullptr; }
OStillStream* OStillMenuTrack::GetStillStream() { return ReachStillStream(kOStillMenuStreamClassId); }
bool OStillMenuTrack::CanAddAudioStream(OAudioStream* stream) {
  return OStillShowTrack::CanAddAudioStream(stream);
}
bool OStillMenuTrack::MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) {
  return OStillShowTrack::MapTime(from, to, in, out);
}
CTimecode OStillMenuTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) {
  return OStillShowTrack::SnapTime(out, in, mode);
}
