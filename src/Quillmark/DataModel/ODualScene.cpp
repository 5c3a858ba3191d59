// The dual-layer scene link: member table, the three members set together
// and the links restored after a paste or import.
#include "ODualScene.h"

#include "OAction.h"
#include "OScene.h"
#include "OVideoSpace.h"
#include "dmLink.h"
#include "dmMemberChain.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps one scene domain number together with links to a video space and a scene, and carries all
// three through storage, script text and relinking. Set is the full update: it stores the members,
// then notifies listeners. Values read back from script take two quieter paths, SetPropertyValue
// for the number and LinkObject for the links, and neither calls Notify itself. The property
// methods list three rows for the script while CanShow hides them.
ooClassRegistration ODualScene::sClass(kODualSceneClassId, kooObjClassId, "ODualScene", "Dual Scene",
                                       ODualScene::New);

DM_DEFINE_PERSISTENT(ODualScene, ooObj, kODualSceneClassId)

CZuzRecordMember* ODualScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The domain is stored by value; the other two are references rather than owned handles, each
  // tied to the class its getter and dmLink also name.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODualScene, mSceneDomain), kODualSceneDomainId, "Scene Domain")
      .Reference(ZUZ_FIELD_OFFSET(ODualScene, mVideoSpace), kODualSceneVideoSpaceId, "Scene Video Space",
                 kOVideoSpaceClassId)
      .Reference(ZUZ_FIELD_OFFSET(ODualScene, mScene), kODualSceneSceneId, "Scene", kOSceneClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OVideoSpace* ODualScene::GetVideoSpace() {
  // The cast passes null through, so a missing link and an object of another class both come back
  // as null.
  return dynamic_cast<OVideoSpace*>(dmLinkedObject(mVideoSpace, kOVideoSpaceClassId));
}

OScene* ODualScene::GetScene() { return dynamic_cast<OScene*>(dmLinkedObject(mScene, kOSceneClassId)); }

bool ODualScene::Set(int32_t sceneDomain, ooObj* videoSpace, ooObj* scene) {
  mSceneDomain = sceneDomain;
  dmLink(this, mVideoSpace, kOVideoSpaceClassId, videoSpace, kODualSceneVideoSpaceId);
  dmLink(this, mScene, kOSceneClassId, scene, kODualSceneSceneId);
  // Notifications wait until all three members are stored, so a listener that reads the others
  // back never sees a half-changed set.
  Notify(int32_t(kODualSceneDomainId), 0, 0);
  Notify(int32_t(kODualSceneVideoSpaceId), 0, 0);
  Notify(int32_t(kODualSceneSceneId), 0, 0);
  MakeDirty(kODualSceneDomainId);
  return true;
}

void ODualScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // A null object fails this test and goes to the base, so a link is cleared through Set, not
  // here.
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

// ---- property rows --------------------------------------------------------------------------
// The record travels in script text but never shows in a property window.

bool ODualScene::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kODualSceneDomainId) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mSceneDomain;
  return true;
}

// Read back from script text: stored as it stands, nobody is told.
bool ODualScene::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kODualSceneDomainId) return ooObj::SetPropertyValue(entry, id, value);
  mSceneDomain = *static_cast<const int32_t*>(value);
  return true;
}

bool ODualScene::CanModify(CPropertyEntry* entry, uint32_t id) { return ooObj::CanModify(entry, id); }

bool ODualScene::CanShow(CPropertyEntry* entry, uint32_t id) {
  // These ids must stay in step with the rows AddPropertyEntry adds, or a new row would follow the
  // base's answer.
  switch (id) {
    case kODualSceneDomainId:
    case kODualSceneVideoSpaceId:
    case kODualSceneSceneId:
      return false;
    default:
      return ooObj::CanShow(entry, id);
  }
}

void ODualScene::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kODualSceneDomainId, PropertyKind("enum"), false);
  // Reference rows are given the linked object itself, null when there is none, whereas the domain
  // row is given this object and its number comes from GetPropertyValue.
  group->AddEntry(GetVideoSpace(), kODualSceneVideoSpaceId, PropertyKind("ref "), false);
  group->AddEntry(GetScene(), kODualSceneSceneId, PropertyKind("ref "), false);
}

void ODualScene::AddEnum(CPropertyEntry* entry) {
  if (!entry || entry->GetTag() != kODualSceneDomainId) {
    ooObj::AddEnum(entry);
    return;
  }
  // Each stored number is paired with its text: a domain of kDomainTitle goes with "TT Domain".
  entry->AddEnum(kDomainNone, u"Unknown Domain");
  entry->AddEnum(kDomainVMGMenu, u"VMGM Domain");
  entry->AddEnum(kDomainVTSMenu, u"VTSM Domain");
  entry->AddEnum(kDomainTitle, u"TT Domain");
  entry->AddEnum(kDomainFirstPlay, u"FP Domain");
}
