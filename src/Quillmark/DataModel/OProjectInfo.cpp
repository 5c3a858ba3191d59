// The project information: its member table and its five owned parts.
#include "OProjectInfo.h"

#include "ODVD.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ZuzPersist.h"

ooClassRegistration OProjectInfo::sClass(kOProjectInfoClassId, kooObjClassId, "OProjectInfo", "Project Info",
                                         OProjectInfo::New);

DM_DEFINE_PERSISTENT(OProjectInfo, ooObj, kOProjectInfoClassId)

CZuzRecordMember* OProjectInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mJacketInfo), kOProjectInfoJacketId, "Jacket Information",
             kOJacketInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mTextDataInfo), kOProjectInfoTextDataId, "Text Data Information",
              kOTextDataInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mLayoutInfo), kOProjectInfoLayoutId, "Layout Information",
              kOLayoutInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mDiscInfo), kOProjectInfoDiscId, "Disc Information",
              kODiscInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mEncryptionInfo), kOProjectInfoEncryptionId,
              "Encryption Information", kOEncryptionInfoClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OProjectInfo* OProjectInfo::GetProjectInfo(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetProjectInfo() : nullptr;
}

void OProjectInfo::InitNew() {
  ooObj::InitNew();
  if (OEncryptionInfo* encryption = GetEncryptionInfo()) encryption->InitNew();
}

OJacketInfo* OProjectInfo::GetJacketInfo() {
  return dynamic_cast<OJacketInfo*>(dmReachOwned(this, mJacketInfo, kOJacketInfoClassId));
}

OTextDataInfo* OProjectInfo::GetTextDataInfo() {
  return dynamic_cast<OTextDataInfo*>(dmReachOwned(this, mTextDataInfo, kOTextDataInfoClassId));
}

OLayoutInfo* OProjectInfo::GetLayoutInfo() {
  return dynamic_cast<OLayoutInfo*>(dmReachOwned(this, mLayoutInfo, kOLayoutInfoClassId));
}

ODiscInfo* OProjectInfo::GetDiscInfo() {
  return dynamic_cast<ODiscInfo*>(dmReachOwned(this, mDiscInfo, kODiscInfoClassId));
}

OEncryptionInfo* OProjectInfo::GetEncryptionInfo() {
  return dynamic_cast<OEncryptionInfo*>(dmReachOwned(this, mEncryptionInfo, kOEncryptionInfoClassId));
}

// PENDING: Project II (the parts are let go, their IDs kept).
void OProjectInfo::DeleteContents() { ooObj::DeleteContents(); }
// PENDING: Project II.
ooObj* OProjectInfo::GetViewChild(int32_t index, int32_t view) { return ooObj::GetViewChild(index, view); }
// PENDING: Project II.
bool OProjectInfo::CheckValidity(message_action_t target) { return ooObj::CheckValidity(target); }
// PENDING: Project II.
bool OProjectInfo::CheckTree(message_action_t target) { return ooObj::CheckTree(target); }
// PENDING: Project II.
void OProjectInfo::AddPropertyEntry(CPropertyEntry* group) { ooObj::AddPropertyEntry(group); }
