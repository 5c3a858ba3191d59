// The disc information: its member table and stored values.
#include "ODiscInfo.h"

#include "OProjectInfo.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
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
MString ODiscInfo::GetCreationDate() const { return dmReadText(mCreationDate); }
MString ODiscInfo::GetModificationDate() const { return dmReadText(mModificationDate); }
MString ODiscInfo::GetExpirationDate() const { return dmReadText(mExpirationDate); }
MString ODiscInfo::GetEffectiveDate() const { return dmReadText(mEffectiveDate); }

// ---- setters ---------------------------------------------------------------------------

// PENDING: Project III (the volume set rules).
bool ODiscInfo::SetVolumeNumber(int32_t) { return false; }
// PENDING: Project III.
bool ODiscInfo::SetNumberOfVolumes(int32_t) { return false; }
// PENDING: Project III.
bool ODiscInfo::SetDiscSide(int32_t) { return false; }
// PENDING: Project III.
bool ODiscInfo::SetNumberOfDiscSides(int32_t) { return false; }
// PENDING: Project III (single layer clears the dual scene).
bool ODiscInfo::SetLayerType(int32_t) { return false; }

bool ODiscInfo::SetTrackPath(int32_t number) { return dmSetNumber(this, mTrackPath, number, 0x5AC04EEC); }
bool ODiscInfo::SetDiscSize(int32_t number) { return dmSetNumber(this, mDiscSize, number, 0x5AC04EED); }
bool ODiscInfo::SetBCAFlag(int32_t number) { return dmSetNumber(this, mBCAFlag, number, 0x5AC04EEE); }
bool ODiscInfo::SetFileSystem(int32_t number) { return dmSetNumber(this, mFileSystem, number, 0x5AC04EF3); }
bool ODiscInfo::SetFileNames(int32_t number) { return dmSetNumber(this, mFileNames, number, 0x5AC04EF4); }
bool ODiscInfo::SetDiscType(int32_t number) { return dmSetNumber(this, mDiscType, number, 0x5AC04EF5); }

// PENDING: Project III (the regional hooks).
bool ODiscInfo::SetRegionalCode(int32_t, int32_t) { return false; }
// PENDING: Project III (the volume name rule).
bool ODiscInfo::SetVolumeName(std::u16string_view) { return false; }

bool ODiscInfo::SetProviderID(std::u16string_view text) {
  return dmSetText(this, mProviderID, text, 0xB4C04EF1, true);
}
bool ODiscInfo::SetPosCode(std::u16string_view text) {
  return dmSetText(this, mPosCode, text, 0xB4C04EF2, true);
}
bool ODiscInfo::SetCreationDate(std::u16string_view text) {
  return dmSetText(this, mCreationDate, text, 0xB4C04F11, true);
}
bool ODiscInfo::SetModificationDate(std::u16string_view text) {
  return dmSetText(this, mModificationDate, text, 0xB4C04F12, true);
}
bool ODiscInfo::SetExpirationDate(std::u16string_view text) {
  return dmSetText(this, mExpirationDate, text, 0xB4C04F13, true);
}
bool ODiscInfo::SetEffectiveDate(std::u16string_view text) {
  return dmSetText(this, mEffectiveDate, text, 0xB4C04F15, true);
}

// PENDING: Project III (the file hooks).
bool ODiscInfo::SetDiscManufacturingFile(std::u16string_view) { return false; }
// PENDING: Project III.
bool ODiscInfo::SetContentsProviderFile(std::u16string_view) { return false; }
// PENDING: Project III (the read-only drive check).
bool ODiscInfo::SetPCDirectory(std::u16string_view, bool) { return false; }

bool ODiscInfo::SetFirstFileOfSecondLayer(std::u16string_view text, bool) {
  return dmSetText(this, mFirstFileOfSecondLayer, text, 0xB4C04EF7, false);
}

// ---- checks ---------------------------------------------------------------------------

// PENDING: Project III.
std::optional<int32_t> ODiscInfo::ValidateVolumeNumber(int32_t) { return std::nullopt; }
// PENDING: Project III.
std::optional<int32_t> ODiscInfo::ValidateNumberOfVolumes(int32_t) { return std::nullopt; }
// PENDING: Project III.
std::optional<int32_t> ODiscInfo::ValidateDiscSide(int32_t) { return std::nullopt; }
// PENDING: Project III.
std::optional<int32_t> ODiscInfo::ValidateNumberOfDiscSides(int32_t) { return std::nullopt; }
// PENDING: Project III.
bool ODiscInfo::ValidateVolumeName(std::u16string_view) { return false; }
// PENDING: Project III.
MString ODiscInfo::ValidatePCDirectory(std::u16string_view) { return MString(); }
// PENDING: Project III.
bool ODiscInfo::CheckRegionalCodes(message_action_t) { return false; }

// PENDING: Project III (the PC folder and the lead-in files).
void ODiscInfo::CollectFiles(CExportFilePathList* list) { ooObj::CollectFiles(list); }
// PENDING: Project III (the regional codes' check).
bool ODiscInfo::CheckChildren(message_action_t target) { return ooObj::CheckChildren(target); }
