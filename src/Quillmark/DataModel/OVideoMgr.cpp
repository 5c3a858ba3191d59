// The video manager: member table and the dual-scene record.
#include "OVideoMgr.h"

#include "OEncryptionInfo.h"
#include "OParentalCountry.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OVideoMgr::sClass(kOVideoMgrClassId, kOVideoSpaceClassId, "OVideoMgr", "Video Manager",
                                      OVideoMgr::New);

DM_DEFINE_PERSISTENT(OVideoMgr, OVideoSpace, kOVideoMgrClassId)
DM_PROPERTY_PLACEHOLDERS(OVideoMgr, OVideoSpace)

CZuzRecordMember* OVideoMgr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideoMgr, mDisplayMode), 0x5AC05B04, "Display Mode")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideoMgr, mLetterboxed), 0x5AC05B05,
             "Source Picture Letterboxed")
      .Handle(ZUZ_FIELD_OFFSET(OVideoMgr, mDualScene), 0x20C05B08, "Dual Scene", kODualSceneClassId);
  return dmFinishMetaClass<OVideoSpace>(sClass, own.Take(), members, classId);
}

ooObj* OVideoMgr::GetDualScene() { return dmReachOwned(this, mDualScene, kODualSceneClassId); }

uint8_t OVideoMgr::GetParentalBit(OParentalLevel* level) { return level ? level->GetParentalIdBit() : 0; }

OEncryptKey* OVideoMgr::GetEncryptKey() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetVideoManagerKey() : nullptr;
}

OCmi* OVideoMgr::GetCMI() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetVideoManagerCMI() : nullptr;
}
