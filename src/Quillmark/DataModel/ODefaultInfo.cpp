// The editors' default settings: the member table and the two parts.
#include "ODefaultInfo.h"

#include "ODVD.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ZuzPersist.h"

ooClassRegistration ODefaultInfo::sClass(kODefaultInfoClassId, kooObjClassId, "ODefaultInfo",
                                         "Default Setting", ODefaultInfo::New);

DM_DEFINE_PERSISTENT(ODefaultInfo, ooObj, kODefaultInfoClassId)

CZuzRecordMember* ODefaultInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfo, mDataEditor), kODefaultInfoDataEditorId,
             "Default Setting of Data Editor", kODefaultInfoDEClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfo, mTrackEditor), kODefaultInfoTrackEditorId,
              "Default Setting of Track Editor", kODefaultInfoTEClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfo* ODefaultInfo::GetRoot(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetSettings() : nullptr;
}

ODefaultInfoDE* ODefaultInfo::GetDefaultInfoDE() {
  return dynamic_cast<ODefaultInfoDE*>(dmReachOwned(this, mDataEditor, kODefaultInfoDEClassId));
}

ODefaultInfoTE* ODefaultInfo::GetDefaultInfoTE() {
  return dynamic_cast<ODefaultInfoTE*>(dmReachOwned(this, mTrackEditor, kODefaultInfoTEClassId));
}

// PENDING: Project II (the parts are let go, their IDs kept).
void ODefaultInfo::DeleteContents() { ooObj::DeleteContents(); }
// PENDING: Project II.
ooObj* ODefaultInfo::GetViewChild(int32_t index, int32_t view) { return ooObj::GetViewChild(index, view); }
// PENDING: Project II.
void ODefaultInfo::AddPropertyEntry(CPropertyEntry* group) { ooObj::AddPropertyEntry(group); }

// PENDING: Project II (the editors' defaults copied).
void ODefaultInfo::CopyFrom(ODefaultInfo*) {}
