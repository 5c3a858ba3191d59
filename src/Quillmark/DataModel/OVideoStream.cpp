// Video, main video, story and angle streams: registration and the plays
// each kind takes.
#include "OVideoStream.h"

#include "OVideoPlay.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"

// Ties five video stream classes to the persistent class system and sets the class of play each
// stream holds. The registrations repeat the C++ inheritance by id: OStory (160) and OAngle (161)
// name OAlternativeVideo (137), which names OVideoStream (156). OAlternativeVideo's constructor
// runs after OVideoStream's, so its play class replaces the one set first, and stories and angles
// take it over. The overrides here keep no state and pass their arguments to the direct base, so a
// check on an OAlternativeVideo climbs through OVideoStream to OImageStream.
ooClassRegistration OVideoStream::sClass(kOVideoStreamClassId, kOImageStreamClassId, "OVideoStream",
                                         "Video Stream", OVideoStream::New);
ooClassRegistration OMainVideoStream::sClass(kOMainVideoStreamClassId, kOVideoStreamClassId,
                                             "OMainVideoStream", "Main Video Stream", OMainVideoStream::New);
ooClassRegistration OAlternativeVideo::sClass(kOAlternativeVideoClassId, kOVideoStreamClassId,
                                              "OAlternativeVideo", "AlternativeVideo",
                                              OAlternativeVideo::New);
// The parent id must agree with the base named in DM_DEFINE_PERSISTENT and with the template
// argument in InitMetaClass; a change of base has to be made in all three places as well as in the
// class declaration.
ooClassRegistration OStory::sClass(kOStoryClassId, kOAlternativeVideoClassId, "OStory", "Story", OStory::New);
ooClassRegistration OAngle::sClass(kOAngleClassId, kOAlternativeVideoClassId, "OAngle", "Angle", OAngle::New);

DM_DEFINE_PERSISTENT(OVideoStream, OImageStream, kOVideoStreamClassId)
DM_DEFINE_PERSISTENT(OMainVideoStream, OVideoStream, kOMainVideoStreamClassId)
DM_DEFINE_PERSISTENT(OAlternativeVideo, OVideoStream, kOAlternativeVideoClassId)
DM_DEFINE_PERSISTENT(OStory, OAlternativeVideo, kOStoryClassId)
DM_DEFINE_PERSISTENT(OAngle, OAlternativeVideo, kOAngleClassId)

// ---- video stream ------------------------------------------------------------------------------------

OVideoStream::OVideoStream() { SetObjectClassId(kOVideoPlayClassId); }

CZuzRecordMember* OVideoStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The null second argument says that the class adds no stored members of its own. A new stored
  // field would need a member chain passed here, as OVideoTrack does with its own.
  return dmFinishMetaClass<OImageStream>(sClass, nullptr, members, classId);
}

OVideoPlay* OVideoStream::GetFirstVideoPlay() { return nullptr; }
// The time is a non-const reference handed on as it is, so a base that adjusts it changes the
// caller's value too.
bool OVideoStream::AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) {
  return OImageStream::AcceptsData(classId, objectId, time);
}
int32_t OVideoStream::GetDataSize() { return OImageStream::GetDataSize(); }
// The base is named in each of these calls to bypass virtual dispatch; an unqualified call would
// reach the same override again and recurse without end.
bool OVideoStream::CheckValidity(message_action_t target) { return OImageStream::CheckValidity(target); }
bool OVideoStream::CheckTree(message_action_t target) { return OImageStream::CheckTree(target); }
bool OVideoStream::CheckChildren(message_action_t target) { return OImageStream::CheckChildren(target); }
bool OVideoStream::CheckSelf(message_action_t target) { return OImageStream::CheckSelf(target); }

// ---- main video stream -----------------------------------------------------------------------------

CZuzRecordMember* OMainVideoStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OVideoStream>(sClass, nullptr, members, classId);
}

ooObj* OMainVideoStream::CreateChild(int32_t classId) { return OVideoStream::CreateChild(classId); }
// As in AcceptsData, the caller's own time object travels up the chain, so the caller must read it
// again after a successful check.
bool OMainVideoStream::CheckData(ooObj* data, CTimecode& time) { return OVideoStream::CheckData(data, time); }
OPlayReference* OMainVideoStream::CreatePlay(ooObj* data) { return OVideoStream::CreatePlay(data); }
bool OMainVideoStream::CheckPlay(OPlayReference* play) { return OVideoStream::CheckPlay(play); }
void OMainVideoStream::PlayAdded(OPlayReference* play) { OVideoStream::PlayAdded(play); }
bool OMainVideoStream::CheckValidity(message_action_t target) { return OVideoStream::CheckValidity(target); }
bool OMainVideoStream::CheckTree(message_action_t target) { return OVideoStream::CheckTree(target); }
bool OMainVideoStream::CheckChildren(message_action_t target) { return OVideoStream::CheckChildren(target); }
bool OMainVideoStream::CheckSelf(message_action_t target) { return OVideoStream::CheckSelf(target); }

// ---- alternative video, stories and angles ---------------------------------------------------------

OAlternativeVideo::OAlternativeVideo() { SetObjectClassId(kOAlternativeVideoPlayClassId); }

CZuzRecordMember* OAlternativeVideo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // OVideoStream is the direct base here, and the members and classId go to the helper untouched.
  return dmFinishMetaClass<OVideoStream>(sClass, nullptr, members, classId);
}

bool OAlternativeVideo::CheckValidity(message_action_t target) { return OVideoStream::CheckValidity(target); }
bool OAlternativeVideo::CheckTree(message_action_t target) { return OVideoStream::CheckTree(target); }
bool OAlternativeVideo::CheckChildren(message_action_t target) { return OVideoStream::CheckChildren(target); }
bool OAlternativeVideo::CheckSelf(message_action_t target) { return OVideoStream::CheckSelf(target); }

CZuzRecordMember* OStory::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Names OAlternativeVideo rather than OVideoStream, so the chain of bases skips no level between
  // a story and its video stream.
  return dmFinishMetaClass<OAlternativeVideo>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OAngle::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OAlternativeVideo>(sClass, nullptr, members, classId);
}
