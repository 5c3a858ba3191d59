// Story and angle scenes: member tables and the Video Play link.
#include "OVideoScene.h"

#include "dmLink.h"
#include "dmMemberChain.h"

#include "OTimecode.h"

#include "ZuzPersist.h"

ooClassRegistration OVideoScene::sClass(kOVideoSceneClassId, kOSceneAbstractClassId, "OVideoScene",
                                        "Video Scene", OVideoScene::New);
ooClassRegistration OStoryScene::sClass(kOStorySceneClassId, kOVideoSceneClassId, "OStoryScene",
                                        "Story Scene", OStoryScene::New);
ooClassRegistration OAngleScene::sClass(kOAngleSceneClassId, kOVideoSceneClassId, "OAngleScene",
                                        "Angle Scene", OAngleScene::New);

DM_DEFINE_PERSISTENT(OVideoScene, OSceneAbstract, kOVideoSceneClassId)
DM_PROPERTY_PLACEHOLDERS(OVideoScene, OSceneAbstract)
DM_DEFINE_PERSISTENT(OStoryScene, OVideoScene, kOStorySceneClassId)
DM_PROPERTY_PLACEHOLDERS(OStoryScene, OVideoScene)
DM_DEFINE_PERSISTENT(OAngleScene, OVideoScene, kOAngleSceneClassId)
DM_PROPERTY_PLACEHOLDERS(OAngleScene, OVideoScene)

CZuzRecordMember* OVideoScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Reference(ZUZ_FIELD_OFFSET(OVideoScene, mVideoPlay), kOVideoSceneVideoPlayId, "Video Play",
                kOAlternativeVideoPlayClassId);
  return dmFinishMetaClass<OSceneAbstract>(sClass, own.Take(), members, classId);
}

ooObj* OVideoScene::GetVideoPlay() { return dmLinkedObject(mVideoPlay, kOAlternativeVideoPlayClassId); }

void OVideoScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id == kOVideoSceneVideoPlayId && (!object || object->IsInstanceOf(kOAlternativeVideoPlayClassId))) {
    dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, object, kOVideoSceneVideoPlayId);
    return;
  }
  OSceneAbstract::LinkObject(object, id, value);
}

void OVideoScene::DropReferences() {
  OSceneAbstract::DropReferences();
  dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, nullptr, kOVideoSceneVideoPlayId);
}

bool OVideoScene::SetVideoPlay(ooObj*) { return false; }
void OVideoScene::RelinkVideoPlay() {}
OScene* OVideoScene::GetMainScene() { return nullptr; }
ooObj* OVideoScene::GetTrack() { return OSceneAbstract::GetTrack(); }
bool OVideoScene::IsFirstScene() { return OSceneAbstract::IsFirstScene(); }
bool OVideoScene::IsLastScene() { return OSceneAbstract::IsLastScene(); }
CDuration OVideoScene::GetDuration() { return OSceneAbstract::GetDuration(); }
OColorPalette* OVideoScene::GetColorPalette() { return OSceneAbstract::GetColorPalette(); }
int32_t OVideoScene::GetSceneNumber() { return OSceneAbstract::GetSceneNumber(); }
CTimecode OVideoScene::GetSceneTime() { return OSceneAbstract::GetSceneTime(); }
CTimecode OVideoScene::GetEndTime() { return OSceneAbstract::GetEndTime(); }
int32_t OVideoScene::GetAngleType() { return OSceneAbstract::GetAngleType(); }
uint16_t OVideoScene::GetStreamNumber() { return OSceneAbstract::GetStreamNumber(); }
ooKey* OVideoScene::MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey) {
  return OSceneAbstract::MakeHighlightRangeKey(lowKey, highKey);
}
ooIterator* OVideoScene::NewHighlightPlayIterator(ooKey* key) {
  return OSceneAbstract::NewHighlightPlayIterator(key);
}
void OVideoScene::MakeIcon() { OSceneAbstract::MakeIcon(); }
bool OVideoScene::CheckValidity(message_action_t target) { return OSceneAbstract::CheckValidity(target); }

CZuzRecordMember* OStoryScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Timecode(ZUZ_FIELD_OFFSET(OStoryScene, mSceneTime), kOTimecodeTimeId, "Scene Time");
  return dmFinishMetaClass<OVideoScene>(sClass, own.Take(), members, classId);
}

CTimecode OStoryScene::GetSceneTime() { return OVideoScene::GetSceneTime(); }
CTimecode OStoryScene::GetEndTime() { return OVideoScene::GetEndTime(); }
CDuration OStoryScene::GetDuration() { return OVideoScene::GetDuration(); }
bool OStoryScene::SetSceneTime(const CTimecode&) { return false; }
CTimecode OStoryScene::ValidateSceneTime(const CTimecode&) { return CTimecode(); }
void OStoryScene::OnSceneTimeChanged() {}
OStoryScene* OStoryScene::GetNextStoryScene() { return nullptr; }
OStoryScene* OStoryScene::GetBlockEndStoryScene() { return nullptr; }

CZuzRecordMember* OAngleScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OVideoScene>(sClass, nullptr, members, classId);
}

OAngleScene* OAngleScene::GetBlockEndAngleScene() { return nullptr; }
