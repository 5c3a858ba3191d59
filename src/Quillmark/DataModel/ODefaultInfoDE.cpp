// The data editor's defaults: member tables and owned parts.
#include "ODefaultInfoDE.h"

#include "ODefaultInfo.h"
#include "ODefaultSubtitleText.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OConversion.h"
#include "ORGBColor.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODefaultInfoDE::sClass(kODefaultInfoDEClassId, kooObjClassId, "ODefaultInfoDE",
                                           "Default Setting of Data Editor", ODefaultInfoDE::New);
ooClassRegistration ODefaultInfoStill::sClass(kODefaultInfoStillClassId, kooObjClassId, "ODefaultInfoStill",
                                              "Still Settings", ODefaultInfoStill::New);
ooClassRegistration ODefaultInfoSubPic::sClass(kODefaultInfoSubPicClassId, kooObjClassId,
                                               "ODefaultInfoSubPic", "Sub-picture Settings",
                                               ODefaultInfoSubPic::New);

DM_DEFINE_PERSISTENT(ODefaultInfoDE, ooObj, kODefaultInfoDEClassId)
DM_PROPERTY_PLACEHOLDERS(ODefaultInfoDE, ooObj)
DM_DEFINE_PERSISTENT(ODefaultInfoStill, ooObj, kODefaultInfoStillClassId)
DM_PROPERTY_PLACEHOLDERS(ODefaultInfoStill, ooObj)
DM_DEFINE_PERSISTENT(ODefaultInfoSubPic, ooObj, kODefaultInfoSubPicClassId)
DM_PROPERTY_PLACEHOLDERS(ODefaultInfoSubPic, ooObj)

CZuzRecordMember* ODefaultInfoDE::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoDE, mResolution), 0x5AC05208, "Resolution")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoDE, mDropType), 0x5AC05209, "Drop Type")
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mStill), 0x20C0520A, "Default Still",
              kODefaultInfoStillClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mSubPic), 0x20C0520B, "Default Subpicture",
              kODefaultInfoSubPicClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mSubtitleText), 0x20C0520C, "Default Subtitle Text",
              kODefaultSubtitleTextClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfoDE* ODefaultInfoDE::GetDefaultInfoDE(CZuzDatabaseBase* database) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database);
  return settings ? settings->GetDefaultInfoDE() : nullptr;
}

ODefaultInfoStill* ODefaultInfoDE::GetDefaultStill() {
  return dynamic_cast<ODefaultInfoStill*>(dmReachOwned(this, mStill, kODefaultInfoStillClassId));
}

ODefaultInfoSubPic* ODefaultInfoDE::GetDefaultSubPic() {
  return dynamic_cast<ODefaultInfoSubPic*>(dmReachOwned(this, mSubPic, kODefaultInfoSubPicClassId));
}

ODefaultSubtitleText* ODefaultInfoDE::GetDefaultSubtitleText() {
  return dynamic_cast<ODefaultSubtitleText*>(dmReachOwned(this, mSubtitleText, kODefaultSubtitleTextClassId));
}

// Member number 21104 (0x5AC05270) is not used.
CZuzRecordMember* ODefaultInfoStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mBitRate), 0x5AC0526C, "Still Bit rate")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mEncodeType), 0x5AC0526D,
             "Still Encode Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mSize), 0x5AC0526E, "Still Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mAspectRatio), 0x5AC0526F,
             "Still Aspect Ratio")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mResolution), 0x5AC05271, "Resolution");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

CZuzRecordMember* ODefaultInfoSubPic::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mConversionRule), 0x20C052D0,
             "Default Subpicture Conversion Rule", kOConversionRuleClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mColor), 0x20C052D1, "Default Subpicture Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mContrast), 0x20C052D2, "Default Subpicture Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ooObj* ODefaultInfoSubPic::GetConversionRule() {
  return dmReachOwned(this, mConversionRule, kOConversionRuleClassId);
}

ooObj* ODefaultInfoSubPic::GetColor() { return dmReachOwned(this, mColor, kOColorClassId); }

ooObj* ODefaultInfoSubPic::GetContrast() { return dmReachOwned(this, mContrast, kOContrastClassId); }

// PENDING: Project VI (the drop type follows the resolution).
bool ODefaultInfoDE::SetResolution(int32_t) { return false; }
// PENDING: Project VI.
bool ODefaultInfoDE::SetDropType(int32_t) { return false; }
// PENDING: Project VI (the defaults of a new asset).
void ODefaultInfoDE::ApplyDefaults(ooObj*) {}
// PENDING: Project VI.
void ODefaultInfoDE::CopyFrom(ODefaultInfoDE*) {}

// PENDING: Project VI (the still rules).
bool ODefaultInfoStill::SetBitRate(uint32_t) { return false; }
// PENDING: Project VI.
bool ODefaultInfoStill::SetEncodeType(int32_t) { return false; }
// PENDING: Project VI.
bool ODefaultInfoStill::SetSize(int32_t) { return false; }
// PENDING: Project VI.
bool ODefaultInfoStill::SetAspectRatio(int32_t) { return false; }
// PENDING: Project VI.
bool ODefaultInfoStill::SetResolution(int32_t, bool) { return false; }
// PENDING: Project VI.
void ODefaultInfoStill::ApplyTo(ooObj*) {}
// PENDING: Project VI.
void ODefaultInfoStill::CopyFrom(ODefaultInfoStill*) {}

// PENDING: Project VI.
void ODefaultInfoSubPic::ApplyTo(ooObj*) {}
// PENDING: Project VI.
void ODefaultInfoSubPic::CopyFrom(ODefaultInfoSubPic*) {}
