// The disc information: its member table and stored values.
#include "ODiscInfo.h"

#include "OProjectInfo.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODiscInfo::sClass(kODiscInfoClassId, kooObjClassId, "ODiscInfo", "Disc Info",
                                      ODiscInfo::New);

DM_DEFINE_PERSISTENT(ODiscInfo, ooObj, kODiscInfoClassId)
DM_PROPERTY_PLACEHOLDERS(ODiscInfo, ooObj)

CZuzRecordMember* ODiscInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kNumber = kZuzLongDataType;
  constexpr uint16_t kText = kZuzUnicodeDataType;
  dmMemberChain own;
  own.Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mVolumeNumber), 0x5AC04EE8, "Volume Number")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mNumberOfVolumes), 0x5AC04EE9, "Number of Volumes")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscSide), 0x5AC04EEA, "Disc Side")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mNumberOfDiscSide), 0x5AC04EF8, "Number of Disc Side")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mLayerType), 0x5AC04EEB, "Layer Type")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mTrackPath), 0x5AC04EEC, "Track Path")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscSize), 0x5AC04EED, "Disc Size")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mBCAFlag), 0x5AC04EEE, "BCA Flag")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mFileSystem), 0x5AC04EF3, "File System")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mFileNames), 0x5AC04EF4, "File Names")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscType), 0x5AC04EF5, "Disc Type")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscManufacturingFile), 0xB4C04EEF,
             "Disc Manufacturing File")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mContentsProviderFile), 0xB4C04EF0, "Contents Provider File")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mProviderID), 0xB4C04EF1, "Provider ID")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mPosCode), 0xB4C04EF2, "Pos Code")
      .Family(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mRegionalCode), int32_t(sizeof(int32_t)), 0x5AC04EFC,
              "Regional Code #", 1, kODiscInfoRegionCount)
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mVolumeName), 0xB4C04F10, "Volume Name")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mCreationDate), 0xB4C04F11, "Creation Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mModificationDate), 0xB4C04F12, "Modification Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mExpirationDate), 0xB4C04F13, "Expiration Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mEffectiveDate), 0xB4C04F15, "Effective Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mPCDirectory), 0xB4C04EF6, "PC Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mFirstFileOfSecondLayer), 0xB4C04EF7,
             "First File of Second Layer");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODiscInfo* ODiscInfo::GetDiscInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetDiscInfo() : nullptr;
}

MString ODiscInfo::GetDiscManufacturingFile() const { return dmReadText(mDiscManufacturingFile); }
MString ODiscInfo::GetContentsProviderFile() const { return dmReadText(mContentsProviderFile); }
MString ODiscInfo::GetProviderID() const { return dmReadText(mProviderID); }
MString ODiscInfo::GetPosCode() const { return dmReadText(mPosCode); }
MString ODiscInfo::GetVolumeName() const { return dmReadText(mVolumeName); }
MString ODiscInfo::GetPCDirectory() const { return dmReadText(mPCDirectory); }
MString ODiscInfo::GetFirstFileOfSecondLayer() const { return dmReadText(mFirstFileOfSecondLayer); }

int32_t ODiscInfo::GetRegionalCode(int32_t region) const {
  return region >= 1 && region <= kODiscInfoRegionCount ? mRegionalCode[region - 1] : 0;
}
