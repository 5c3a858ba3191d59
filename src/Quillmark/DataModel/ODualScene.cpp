// The dual-layer scene link: member table, the three members set together
// and the links restored after a paste or import.
#include "ODualScene.h"

#include "OScene.h"
#include "OVideoSpace.h"
#include "dmLink.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODualScene::sClass(kODualSceneClassId, kooObjClassId, "ODualScene", "Dual Scene",
                                       ODualScene::New);

DM_DEFINE_PERSISTENT(ODualScene, ooObj, kODualSceneClassId)
DM_PROPERTY_PLACEHOLDERS(ODualScene, ooObj)

CZuzRecordMember* ODualScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODualScene, mSceneDomain), kODualSceneDomainId, "Scene Domain")
      .Reference(ZUZ_FIELD_OFFSET(ODualScene, mVideoSpace), kODualSceneVideoSpaceId, "Scene Video Space",
                 kOVideoSpaceClassId)
      .Reference(ZUZ_FIELD_OFFSET(ODualScene, mScene), kODualSceneSceneId, "Scene", kOSceneClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OVideoSpace* ODualScene::GetVideoSpace() {
  return dynamic_cast<OVideoSpace*>(dmLinkedObject(mVideoSpace, kOVideoSpaceClassId));
}

OScene* ODualScene::GetScene() { return dynamic_cast<OScene*>(dmLinkedObject(mScene, kOSceneClassId)); }

bool ODualScene::Set(int32_t sceneDomain, ooObj* videoSpace, ooObj* scene) {
  mSceneDomain = sceneDomain;
  dmLink(this, mVideoSpace, kOVideoSpaceClassId, videoSpace, kODualSceneVideoSpaceId);
  dmLink(this, mScene, kOSceneClassId, scene, kODualSceneSceneId);
  Notify(int32_t(kODualSceneDomainId), 0, 0);
  Notify(int32_t(kODualSceneVideoSpaceId), 0, 0);
  Notify(int32_t(kODualSceneSceneId), 0, 0);
  MakeDirty(kODualSceneDomainId);
  return true;
}

void ODualScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id == kODualSceneVideoSpaceId && object && object->IsInstanceOf(kOVideoSpaceClassId)) {
    dmLink(this, mVideoSpace, kOVideoSpaceClassId, object, id);
    return;
  }
  if (id == kODualSceneSceneId && object && object->IsInstanceOf(kOSceneClassId)) {
    dmLink(this, mScene, kOSceneClassId, object, id);
    return;
  }
  ooObj::LinkObject(object, id, value);
}
