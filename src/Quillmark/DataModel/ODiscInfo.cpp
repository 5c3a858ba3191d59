// The disc information: its member table, the setters with the rules of
// the volume set, disc sides, layers, regions and volume name, the PC
// folder's check, the property rows and the regional check.
#include "ODiscInfo.h"

#include "OProjectInfo.h"
#include "OVideoMgr.h"
#include "dmAudioKinds.h"
#include "dmFolders.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmText.h"

#include "DvdTables.h"
#include "ExportFilePathList.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzSwizzler.h"
#include "ZuzTypes.h"

// Stores the facts about a disc and guards the rules between them. Property edits enter through
// SetPropertyValue, which uses NumberMember and TextMember to tell the kind of an ID and then
// passes the value to the matching setter. Setters with a rule first call a Validate method; for
// the numbers a refusal reports an error and answers the stored value, so the store that follows
// finds no change. The same two lookups serve reading, CanModify and CanShow. CheckChildren adds
// the regional check, and CollectFiles offers the paths for export.
ooClassRegistration ODiscInfo::sClass(kODiscInfoClassId, kooObjClassId, "ODiscInfo", "Disc Info",
                                      ODiscInfo::New);

DM_DEFINE_PERSISTENT(ODiscInfo, ooObj, kODiscInfoClassId)

CZuzRecordMember* ODiscInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // All numbers share one 32-bit type and all texts are stored as Unicode, which is what lets
  // NumberMember and TextMember answer with a single pointer type each.
  constexpr uint16_t kNumber = kZuzLongDataType;
  constexpr uint16_t kText = kZuzUnicodeDataType;
  dmMemberChain own;
  // The regional codes form a family whose first ID is the base plus 1. The base ID itself is no
  // member, and region n is always the base plus n.
  own.Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mVolumeNumber), kODiscInfoVolumeNumberId, "Volume Number")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mNumberOfVolumes), kODiscInfoNumberOfVolumesId,
             "Number of Volumes")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscSide), kODiscInfoDiscSideId, "Disc Side")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mNumberOfDiscSide), kODiscInfoNumberOfDiscSideId,
             "Number of Disc Side")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mLayerType), kODiscInfoLayerTypeId, "Layer Type")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mTrackPath), kODiscInfoTrackPathId, "Track Path")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscSize), kODiscInfoDiscSizeId, "Disc Size")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mBCAFlag), kODiscInfoBCAFlagId, "BCA Flag")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mFileSystem), kODiscInfoFileSystemId, "File System")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mFileNames), kODiscInfoFileNamesId, "File Names")
      .Value(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscType), kODiscInfoDiscTypeId, "Disc Type")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mDiscManufacturingFile), kODiscInfoDiscManufacturingFileId,
             "Disc Manufacturing File")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mContentsProviderFile), kODiscInfoContentsProviderFileId,
             "Contents Provider File")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mProviderID), kODiscInfoProviderIDId, "Provider ID")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mPosCode), kODiscInfoPosCodeId, "Pos Code")
      .Family(kNumber, ZUZ_FIELD_OFFSET(ODiscInfo, mRegionalCode), int32_t(sizeof(int32_t)),
              kODiscInfoRegionalCodeBaseId + 1, "Regional Code #", 1, kODiscInfoRegionCount)
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mVolumeName), kODiscInfoVolumeNameId, "Volume Name")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mCreationDate), kODiscInfoCreationDateId, "Creation Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mModificationDate), kODiscInfoModificationDateId,
             "Modification Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mExpirationDate), kODiscInfoExpirationDateId,
             "Expiration Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mEffectiveDate), kODiscInfoEffectiveDateId, "Effective Date")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mPCDirectory), kODiscInfoPCDirectoryId, "PC Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(ODiscInfo, mFirstFileOfSecondLayer), kODiscInfoFirstFileOfSecondLayerId,
             "First File of Second Layer");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODiscInfo* ODiscInfo::GetDiscInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  // Without a project there is no disc information, and the caller gets null.
  return project ? project->GetDiscInfo() : nullptr;
}

MString ODiscInfo::GetDiscManufacturingFile() const { return dmReadText(mDiscManufacturingFile); }
MString ODiscInfo::GetContentsProviderFile() const { return dmReadText(mContentsProviderFile); }
MString ODiscInfo::GetProviderID() const { return dmReadText(mProviderID); }
MString ODiscInfo::GetPosCode() const { return dmReadText(mPosCode); }
MString ODiscInfo::GetVolumeName() const { return dmReadText(mVolumeName); }
MString ODiscInfo::GetPCDirectory() const { return dmReadText(mPCDirectory); }
MString ODiscInfo::GetFirstFileOfSecondLayer() const { return dmReadText(mFirstFileOfSecondLayer); }

char16_t* ODiscInfo::GetDiscManufacturingFile(char16_t* buffer) const {
  return dmCopyText(mDiscManufacturingFile, buffer);
}
char16_t* ODiscInfo::GetContentsProviderFile(char16_t* buffer) const {
  return dmCopyText(mContentsProviderFile, buffer);
}
char16_t* ODiscInfo::GetPCDirectory(char16_t* buffer) const { return dmCopyText(mPCDirectory, buffer); }

int32_t ODiscInfo::GetRegionalCode(int32_t region) const {
  // Regions count from 1 and the array from 0. A region out of range answers 0, the same number
  // that stands for "May be played".
  return region >= 1 && region <= kODiscInfoRegionCount ? mRegionalCode[region - 1] : 0;
}
MString ODiscInfo::GetCreationDate() const { return dmReadText(mCreationDate); }
MString ODiscInfo::GetModificationDate() const { return dmReadText(mModificationDate); }
MString ODiscInfo::GetExpirationDate() const { return dmReadText(mExpirationDate); }
MString ODiscInfo::GetEffectiveDate() const { return dmReadText(mEffectiveDate); }

// ---- setters ---------------------------------------------------------------------------

bool ODiscInfo::SetVolumeNumber(int32_t number) {
  // A refused number comes back as the stored one. With volume 2 of 3 stored, 5 is reported, the
  // check answers 2, and nothing changes.
  return dmSetNumber(this, mVolumeNumber, ValidateVolumeNumber(number), kODiscInfoVolumeNumberId);
}
bool ODiscInfo::SetNumberOfVolumes(int32_t number) {
  // The two volume setters depend on each other's stored value, so the order matters. To go from 1
  // of 1 to 2 of 3, set the count first; to go from 3 of 3 to 1 of 1, set the volume number first.
  return dmSetNumber(this, mNumberOfVolumes, ValidateNumberOfVolumes(number), kODiscInfoNumberOfVolumesId);
}
bool ODiscInfo::SetDiscSide(int32_t number) {
  // Side B needs a disc with two sides, so the number of sides has to be raised before this is set
  // to 2.
  return dmSetNumber(this, mDiscSide, ValidateDiscSide(number), kODiscInfoDiscSideId);
}
bool ODiscInfo::SetNumberOfDiscSides(int32_t number) {
  return dmSetNumber(this, mNumberOfDiscSide, ValidateNumberOfDiscSides(number),
                     kODiscInfoNumberOfDiscSideId);
}

// A single-layer disc has no layer change: the video manager's dual-scene
// link goes first. The Track Path row follows the layers (editable only on
// a dual-layer disc), so it is told too.
bool ODiscInfo::SetLayerType(int32_t number) {
  // Setting the same layer type again must end here, or setting 0 twice would clear the dual scene
  // once more.
  if (number == mLayerType) return false;
  if (number == 0) {
    CZuzDatabaseBase* database = GetDatabase();
    // Without a database or a video manager there is no link to remove, and the layer type is
    // still changed. The link is removed while mLayerType still holds the old value.
    if (TZuzSwizzler<OVideoMgr> manager{database ? OVideoMgr::GetVideoManagerOf(database) : nullptr})
      manager->SetDualScene(0, nullptr, nullptr);
  }
  mLayerType = number;
  Notify(int32_t(kODiscInfoLayerTypeId), 0, 0);
  // The track path's value does not change here. What changes is the answer of CanModify for it,
  // which depends on mLayerType.
  Notify(int32_t(kODiscInfoTrackPathId), 0, 0);
  // Only the layer type was written, so only its ID is marked dirty.
  MakeDirty(kODiscInfoLayerTypeId);
  return true;
}

bool ODiscInfo::SetTrackPath(int32_t number) {
  // This number and the disc size, BCA flag, file system, file names and disc type have no rule of
  // their own, so they go to the store as given.
  return dmSetNumber(this, mTrackPath, number, kODiscInfoTrackPathId);
}
bool ODiscInfo::SetDiscSize(int32_t number) {
  return dmSetNumber(this, mDiscSize, number, kODiscInfoDiscSizeId);
}
bool ODiscInfo::SetBCAFlag(int32_t number) {
  return dmSetNumber(this, mBCAFlag, number, kODiscInfoBCAFlagId);
}
bool ODiscInfo::SetFileSystem(int32_t number) {
  return dmSetNumber(this, mFileSystem, number, kODiscInfoFileSystemId);
}
bool ODiscInfo::SetFileNames(int32_t number) {
  return dmSetNumber(this, mFileNames, number, kODiscInfoFileNamesId);
}
bool ODiscInfo::SetDiscType(int32_t number) {
  return dmSetNumber(this, mDiscType, number, kODiscInfoDiscTypeId);
}

bool ODiscInfo::SetRegionalCode(int32_t region, int32_t value) {
  // The range test comes before the array is indexed, so region - 1 stays within it.
  if (region < 1 || region > kODiscInfoRegionCount) return false;
  // Region 3 uses slot 2 of the array and the ID base + 3. The change hook goes along for
  // dmSetNumber to call.
  return dmSetNumber(this, mRegionalCode[region - 1], ValidateRegionalCode(region, value),
                     kODiscInfoRegionalCodeBaseId + uint32_t(region), [this] { OnRegionalCodeChanged(); });
}

bool ODiscInfo::SetVolumeName(std::u16string_view text) {
  // A refused name is not stored at all, since && stops before dmSetText. False can therefore mean
  // a refused name as well as an unchanged one.
  return ValidateVolumeName(text) && dmSetText(this, mVolumeName, text, kODiscInfoVolumeNameId, true);
}

bool ODiscInfo::SetProviderID(std::u16string_view text) {
  return dmSetText(this, mProviderID, text, kODiscInfoProviderIDId, true);
}
bool ODiscInfo::SetPosCode(std::u16string_view text) {
  return dmSetText(this, mPosCode, text, kODiscInfoPosCodeId, true);
}
bool ODiscInfo::SetCreationDate(std::u16string_view text) {
  return dmSetText(this, mCreationDate, text, kODiscInfoCreationDateId, true);
}
bool ODiscInfo::SetModificationDate(std::u16string_view text) {
  return dmSetText(this, mModificationDate, text, kODiscInfoModificationDateId, true);
}
bool ODiscInfo::SetExpirationDate(std::u16string_view text) {
  return dmSetText(this, mExpirationDate, text, kODiscInfoExpirationDateId, true);
}
bool ODiscInfo::SetEffectiveDate(std::u16string_view text) {
  return dmSetText(this, mEffectiveDate, text, kODiscInfoEffectiveDateId, true);
}

namespace {

// A lead-in file: stored when the checked path differs, the change hook
// run, then listeners told.
template <class Hook>
bool StoreLeadinFile(ODiscInfo* disc, char16_t* field, const MString& path, uint32_t id, Hook changed) {
  // The comparison is made with the path the check answered, not with the text that was typed.
  // When they are the same, neither the hook nor the listeners run.
  if (!dmStoreText(field, path.c_str())) return false;
  // The hook runs after the store, so it sees the new path, and before the notification, so
  // listeners find its work done.
  changed();
  disc->Notify(int32_t(id), 0, 0);
  disc->MakeDirty(id);
  return true;
}

}  // namespace

bool ODiscInfo::SetDiscManufacturingFile(std::u16string_view text) {
  // The hook is a lambda because the helper is a free function and works for both lead-in files;
  // each setter brings its own field, check and hook.
  return StoreLeadinFile(this, mDiscManufacturingFile, ValidateDiscManufacturingFile(text),
                         kODiscInfoDiscManufacturingFileId, [this] { OnDiscManufacturingFileChanged(); });
}
bool ODiscInfo::SetContentsProviderFile(std::u16string_view text) {
  return StoreLeadinFile(this, mContentsProviderFile, ValidateContentsProviderFile(text),
                         kODiscInfoContentsProviderFileId, [this] { OnContentsProviderFileChanged(); });
}

bool ODiscInfo::SetPCDirectory(std::u16string_view text, bool check) {
  // Without the check the text is taken as it is. SetPropertyValue asks for that when a value is
  // moving in, as the folder may not exist on this machine.
  const MString folder = check ? ValidatePCDirectory(text) : MString(text);
  return dmSetText(this, mPCDirectory, folder.c_str(), kODiscInfoPCDirectoryId, false);
}

bool ODiscInfo::SetFirstFileOfSecondLayer(std::u16string_view text, bool) {
  // The check flag is part of the signature only; this path is stored the same way with or without
  // it.
  return dmSetText(this, mFirstFileOfSecondLayer, text, kODiscInfoFirstFileOfSecondLayerId, false);
}

// ---- checks ---------------------------------------------------------------------------

namespace {

// The largest unsigned 16-bit number. The two messages below spell out the range as text, so they
// have to change together with it.
constexpr int32_t kDiscInfoLargestVolume = 65535;
constexpr int32_t kDiscInfoLongestVolumeName = 32;

// Reports the refusal (sender the disc information, default page) and
// answers the stored value.
int32_t RefuseDiscValue(ODiscInfo* disc, const MString& message, int32_t stored) {
  CMessageAction::Error(disc, message);
  // Answering the stored value lets a setter pass the result straight to dmSetNumber without a
  // separate branch for failure.
  return stored;
}

}  // namespace

int32_t ODiscInfo::ValidateVolumeNumber(int32_t number) {
  MString message;
  // The absolute range is tested first, so a number such as 0 or 70000 gets the range message and
  // not the one about the number of volumes.
  if (number < 1 || number > kDiscInfoLargestVolume) {
    message.Format(u"Invalid Volume Number<%d>. (should be 1 - 65535)", number);
    return RefuseDiscValue(this, message, mVolumeNumber);
  }
  // Together with ValidateNumberOfVolumes this keeps the volume number no larger than the number
  // of volumes. Equal is allowed: volume 3 of 3 passes, 4 of 3 is refused.
  if (number > mNumberOfVolumes) {
    message.Format(u"The Volume Number<%d> is larger than Number of Volume<%d>.", number, mNumberOfVolumes);
    return RefuseDiscValue(this, message, mVolumeNumber);
  }
  return number;
}

int32_t ODiscInfo::ValidateNumberOfVolumes(int32_t number) {
  MString message;
  if (number < 1 || number > kDiscInfoLargestVolume) {
    message.Format(u"Invalid Number of Volume<%d>. (should be 1 - 65535)", number);
    return RefuseDiscValue(this, message, mNumberOfVolumes);
  }
  // The same rule seen from the other side: with volume 3 stored, the count may fall to 3 but not
  // to 2.
  if (number < mVolumeNumber) {
    message.Format(u"The Number of Volume<%d> is less than Volume Number<%d>.", number, mVolumeNumber);
    return RefuseDiscValue(this, message, mNumberOfVolumes);
  }
  return number;
}

int32_t ODiscInfo::ValidateDiscSide(int32_t number) {
  // Only side 2 on a disc with one side is refused here; another number passes unchanged.
  if (number == 2 && mNumberOfDiscSide == 1)
    return RefuseDiscValue(
        this,
        u"You cannot set Side B on a single-sided disc. To be able to Side B, you must first "
        u"set the Number of Disc Side text box to 2.",
        mDiscSide);
  return number;
}

int32_t ODiscInfo::ValidateNumberOfDiscSides(int32_t number) {
  // Two sides fit whichever side is stored, so nothing else has to be tested.
  if (number == 2) return number;
  if (number == 1) {
    // One side is possible only while the stored side is not B. To turn side 2 of 2 into a
    // single-sided disc, set the side to 1 first and then the number of sides to 1.
    if (mDiscSide != 2) return number;
    return RefuseDiscValue(this, u"You can not set Number of Disc Side 1 in case of Side B(Disc Side).",
                           mNumberOfDiscSide);
  }
  MString message;
  message.Format(u"Invalid Number of Disc Side<%d>. (should be 1 or 2)", number);
  return RefuseDiscValue(this, message, mNumberOfDiscSide);
}

bool ODiscInfo::ValidateVolumeName(std::u16string_view text) {
  // The length counts UTF-16 units: 32 pass and 33 are refused.
  if (text.size() > size_t(kDiscInfoLongestVolumeName)) {
    CMessageAction::Error(this, u"Volume Name shall be less than 32 characters.");
    return false;
  }
  // The first character outside the set ends the test, so one message appears however many are
  // wrong. An empty name has nothing to test and is accepted.
  for (const char16_t c : text)
    if (!IsDChar(c)) {
      CMessageAction::Error(this, u"Volume Name shall be exist D-Char. ");
      return false;
    }
  return true;
}

// Clearing the folder is always allowed: the empty path is not tested.
MString ODiscInfo::ValidatePCDirectory(std::u16string_view path) {
  return path.empty() ? MString() : dmCheckFolder(path, GetPCDirectory());
}

bool ODiscInfo::CheckRegionalCodes(message_action_t target) {
  // A single region with code 0 is enough to pass without a warning, because the disc can then be
  // played somewhere.
  for (const int32_t code : mRegionalCode)
    if (code == 0) return true;
  CMessageAction::Warning(this, u"All Regional Code (#1-#8) are \"Shall not be played\".", target);
  // The result is true even after the warning, so a disc that plays nowhere is reported but does
  // not make CheckChildren fail.
  return true;
}

// ---- object layer ---------------------------------------------------------------------

void ODiscInfo::CollectFiles(CExportFilePathList* list) {
  // Each path is paired with an entry number that goes to the list with it, so the list can tell
  // which of this object's paths it received.
  const struct {
    const char16_t* field;
    int32_t entry;
  } paths[] = {{mPCDirectory, kODiscInfoPCDirectoryEntry},
               {mDiscManufacturingFile, kODiscInfoDiscManufacturingFileEntry},
               {mContentsProviderFile, kODiscInfoContentsProviderFileEntry}};
  for (const auto& path : paths) {
    const MString text = dmReadText(path.field);
    // A path that was not set is skipped, and a null list takes nothing. The base is called
    // afterwards in either case.
    if (list && !text.IsEmpty()) list->AddPath(text, this, path.entry);
  }
  ooObj::CollectFiles(list);
}

bool ODiscInfo::CheckChildren(message_action_t target) {
  const bool children = ooObj::CheckChildren(target);
  // Both checks run before their results are joined. Writing the two calls with && would drop the
  // regional warning whenever a child fails.
  const bool regions = CheckRegionalCodes(target);
  return children && regions;
}

// ---- property rows ----------------------------------------------------------------------

namespace {

// The region whose code the member holds; 0 for another member.
int32_t DiscRegionOfMember(uint32_t id) {
  // The lower bound is exclusive because the base ID is no region. Base + 1 gives region 1, and
  // the 0 for other members can serve as "no" in a condition.
  return id > kODiscInfoRegionalCodeBaseId &&
                 id <= kODiscInfoRegionalCodeBaseId + uint32_t(kODiscInfoRegionCount)
             ? int32_t(id - kODiscInfoRegionalCodeBaseId)
             : 0;
}

bool IsDiscInfoPathMember(uint32_t id) {
  // These are the members whose text gets its separators converted when it moves in.
  return id == kODiscInfoDiscManufacturingFileId || id == kODiscInfoContentsProviderFileId ||
         id == kODiscInfoPCDirectoryId || id == kODiscInfoFirstFileOfSecondLayerId;
}

}  // namespace

int32_t* ODiscInfo::NumberMember(uint32_t id) {
  // Regions are a range of IDs and cannot be listed as cases, so they are sorted out before the
  // switch.
  if (const int32_t region = DiscRegionOfMember(id)) return &mRegionalCode[region - 1];
  switch (id) {
    case kODiscInfoVolumeNumberId:
      return &mVolumeNumber;
    case kODiscInfoNumberOfVolumesId:
      return &mNumberOfVolumes;
    case kODiscInfoDiscSideId:
      return &mDiscSide;
    case kODiscInfoNumberOfDiscSideId:
      return &mNumberOfDiscSide;
    case kODiscInfoLayerTypeId:
      return &mLayerType;
    case kODiscInfoTrackPathId:
      return &mTrackPath;
    case kODiscInfoDiscSizeId:
      return &mDiscSize;
    case kODiscInfoBCAFlagId:
      return &mBCAFlag;
    case kODiscInfoFileSystemId:
      return &mFileSystem;
    case kODiscInfoFileNamesId:
      return &mFileNames;
    case kODiscInfoDiscTypeId:
      return &mDiscType;
    default:
      // Null means that the ID is not one of the numbers. Callers rely on this to tell the kind of
      // a member, so a new number has to be added here to be read, edited or shown.
      return nullptr;
  }
}

char16_t* ODiscInfo::TextMember(uint32_t id) {
  // The counterpart of NumberMember for texts. The pointer leads to the stored characters, so
  // changes should go through the setters, which also check, notify and mark dirty.
  switch (id) {
    case kODiscInfoDiscManufacturingFileId:
      return mDiscManufacturingFile;
    case kODiscInfoContentsProviderFileId:
      return mContentsProviderFile;
    case kODiscInfoProviderIDId:
      return mProviderID;
    case kODiscInfoPosCodeId:
      return mPosCode;
    case kODiscInfoVolumeNameId:
      return mVolumeName;
    case kODiscInfoCreationDateId:
      return mCreationDate;
    case kODiscInfoModificationDateId:
      return mModificationDate;
    case kODiscInfoExpirationDateId:
      return mExpirationDate;
    case kODiscInfoEffectiveDateId:
      return mEffectiveDate;
    case kODiscInfoPCDirectoryId:
      return mPCDirectory;
    case kODiscInfoFirstFileOfSecondLayerId:
      return mFirstFileOfSecondLayer;
    default:
      return nullptr;
  }
}

bool ODiscInfo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The kind of member decides the type behind value: an int32_t for numbers, an MString for
  // texts. IDs of neither kind go to the base.
  if (const int32_t* number = NumberMember(id)) {
    *static_cast<int32_t*>(value) = *number;
    return true;
  }
  if (const char16_t* text = TextMember(id)) {
    *static_cast<MString*>(value) = dmReadText(text);
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

bool ODiscInfo::SetNumberProperty(uint32_t id, int32_t number) {
  // The region number found from the ID is what SetRegionalCode expects, counted from 1.
  if (const int32_t region = DiscRegionOfMember(id)) return SetRegionalCode(region, number);
  switch (id) {
    case kODiscInfoVolumeNumberId:
      return SetVolumeNumber(number);
    case kODiscInfoNumberOfVolumesId:
      return SetNumberOfVolumes(number);
    case kODiscInfoDiscSideId:
      return SetDiscSide(number);
    case kODiscInfoNumberOfDiscSideId:
      return SetNumberOfDiscSides(number);
    case kODiscInfoLayerTypeId:
      return SetLayerType(number);
    case kODiscInfoTrackPathId:
      return SetTrackPath(number);
    case kODiscInfoDiscSizeId:
      return SetDiscSize(number);
    case kODiscInfoBCAFlagId:
      return SetBCAFlag(number);
    case kODiscInfoFileSystemId:
      return SetFileSystem(number);
    case kODiscInfoFileNamesId:
      return SetFileNames(number);
    case kODiscInfoDiscTypeId:
      return SetDiscType(number);
    default:
      // SetPropertyValue comes here only for IDs that NumberMember knows. An ID listed there but
      // not here could be read but never set, since this false is not passed on to the base.
      return false;
  }
}

bool ODiscInfo::SetTextProperty(uint32_t id, std::u16string_view text, bool check) {
  // The check flag reaches only the PC directory and the first file of the second layer. The other
  // setters apply their own rules whatever it says.
  switch (id) {
    case kODiscInfoDiscManufacturingFileId:
      return SetDiscManufacturingFile(text);
    case kODiscInfoContentsProviderFileId:
      return SetContentsProviderFile(text);
    case kODiscInfoProviderIDId:
      return SetProviderID(text);
    case kODiscInfoPosCodeId:
      return SetPosCode(text);
    case kODiscInfoVolumeNameId:
      return SetVolumeName(text);
    case kODiscInfoCreationDateId:
      return SetCreationDate(text);
    case kODiscInfoModificationDateId:
      return SetModificationDate(text);
    case kODiscInfoExpirationDateId:
      return SetExpirationDate(text);
    case kODiscInfoEffectiveDateId:
      return SetEffectiveDate(text);
    case kODiscInfoPCDirectoryId:
      return SetPCDirectory(text, check);
    case kODiscInfoFirstFileOfSecondLayerId:
      return SetFirstFileOfSecondLayer(text, check);
    default:
      return false;
  }
}

bool ODiscInfo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The pointer from NumberMember is used only as a test. The write goes through the setters, so a
  // number moving in meets the same rules as one typed in.
  if (NumberMember(id)) return SetNumberProperty(id, *static_cast<const int32_t*>(value));
  if (TextMember(id)) {
    // A value moving in (paste, import) is stored as it comes, unchecked;
    // a path from a script written on Windows gets native separators.
    const bool movingIn = entry && entry->GetMovingIn();
    const MString text =
        movingIn && IsDiscInfoPathMember(id) ? dmPathMovingIn(value) : *static_cast<const MString*>(value);
    // The flag is turned round: a value moving in asks for no check, an edit by hand does.
    return SetTextProperty(id, text.c_str(), !movingIn);
  }
  return ooObj::SetPropertyValue(entry, id, value);
}

bool ODiscInfo::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODiscInfoTrackPathId:
      // The track path matters only with two layers. SetLayerType notifies this ID so that the row
      // can follow.
      return mLayerType != 0;
    case kODiscInfoDiscTypeId:
    case kODiscInfoPosCodeId:
    case kODiscInfoPCDirectoryId:
    case kODiscInfoFirstFileOfSecondLayerId:
      // These four are closed to editing only. SetPropertyValue does not ask this method, so a
      // value that is set directly still reaches them.
      return false;
    default:
      break;
  }
  // The members with a special answer were handled above, so the remaining numbers and texts are
  // open to change.
  if (NumberMember(id) || TextMember(id)) return true;
  return ooObj::CanModify(entry, id);
}

bool ODiscInfo::CanShow(CPropertyEntry* entry, uint32_t id) {
  // This test has to come before the general one, because TextMember knows both IDs and would make
  // them visible.
  if (id == kODiscInfoDiscManufacturingFileId || id == kODiscInfoContentsProviderFileId) return false;
  if (NumberMember(id) || TextMember(id)) return true;
  // The groups are neither numbers nor texts, so the lookups above do not find them and they have
  // to be named here.
  switch (id) {
    case kODiscInfoVideoGroupId:
    case kODiscInfoImageGroupId:
    case kODiscInfoLeadinGroupId:
    case kODiscInfoRegionGroupId:
      return true;
    default:
      return ooObj::CanShow(entry, id);
  }
}

namespace {

// A group row; the rows meant for it go to parent when no group was made.
CPropertyEntry* AddDiscGroup(CPropertyEntry* parent, ODiscInfo* disc, uint32_t id) {
  CPropertyEntry* group = parent->AddEntry(disc, id, PropertyKind("grp "), false);
  // The answer is not null as long as parent is not, so callers add rows to it without a test.
  return group ? group : parent;
}

struct DiscRow {
  uint32_t id;
  // The four-character kind of the row, which has to agree with the member's type: numbers for
  // "enum" and "slng", texts for "text" and "path".
  uint32_t kind;
};

void AddDiscRows(CPropertyEntry* parent, ODiscInfo* disc, std::initializer_list<DiscRow> rows) {
  // The rows come out in the order of the list, and all of them belong to the same disc object.
  for (const DiscRow& row : rows) parent->AddEntry(disc, row.id, row.kind, false);
}

constexpr uint32_t kDiscEnum = PropertyKind("enum");
constexpr uint32_t kDiscNumber = PropertyKind("slng");
constexpr uint32_t kDiscText = PropertyKind("text");
constexpr uint32_t kDiscPath = PropertyKind("path");

}  // namespace

void ODiscInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The helpers below use their parent without a test, so a null group must end here.
  if (!group) return;
  group->AddEntry(this, kODiscInfoDiscTypeId, kDiscEnum, false);
  // The disc type stays at the top, followed by the video, image and lead-in groups; the regions
  // get a group of their own inside the video group.
  CPropertyEntry* video = AddDiscGroup(group, this, kODiscInfoVideoGroupId);
  AddDiscRows(video, this,
              {{kODiscInfoVolumeNumberId, kDiscNumber},
               {kODiscInfoNumberOfVolumesId, kDiscNumber},
               {kODiscInfoDiscSideId, kDiscEnum},
               {kODiscInfoNumberOfDiscSideId, kDiscNumber},
               {kODiscInfoLayerTypeId, kDiscEnum},
               {kODiscInfoTrackPathId, kDiscEnum},
               {kODiscInfoDiscSizeId, kDiscEnum},
               {kODiscInfoProviderIDId, kDiscText},
               {kODiscInfoPosCodeId, kDiscText}});
  CPropertyEntry* regions = AddDiscGroup(video, this, kODiscInfoRegionGroupId);
  // The loop starts at 1 because the base ID is not a member, so the first row is base + 1.
  for (int32_t region = 1; region <= kODiscInfoRegionCount; ++region)
    regions->AddEntry(this, kODiscInfoRegionalCodeBaseId + uint32_t(region), kDiscEnum, false);
  CPropertyEntry* image = AddDiscGroup(group, this, kODiscInfoImageGroupId);
  AddDiscRows(image, this,
              {{kODiscInfoPCDirectoryId, PropertyKind("dir ")},
               {kODiscInfoFirstFileOfSecondLayerId, kDiscPath},
               {kODiscInfoVolumeNameId, kDiscText},
               {kODiscInfoFileSystemId, kDiscEnum},
               {kODiscInfoFileNamesId, kDiscEnum}});
  CPropertyEntry* leadin = AddDiscGroup(group, this, kODiscInfoLeadinGroupId);
  // Rows are also added for the two files that CanShow answers false for. Adding a row and showing
  // it are separate decisions.
  AddDiscRows(leadin, this,
              {{kODiscInfoBCAFlagId, kDiscEnum},
               {kODiscInfoDiscManufacturingFileId, kDiscPath},
               {kODiscInfoContentsProviderFileId, kDiscPath}});
}

bool ODiscInfo::GetPropertyName(uint32_t id, MString& name) const {
  // The four groups have IDs but no entry in the member table, so their names are supplied here.
  // The names of real members come through the base.
  switch (id) {
    case kODiscInfoVideoGroupId:
      name = u"DVD Video Information";
      return true;
    case kODiscInfoImageGroupId:
      name = u"Disc Image Information";
      return true;
    case kODiscInfoLeadinGroupId:
      name = u"Leadin Information";
      return true;
    case kODiscInfoRegionGroupId:
      name = u"Regional Area";
      return true;
    default:
      return ooObj::GetPropertyName(id, name);
  }
}

void ODiscInfo::AddEnum(CPropertyEntry* entry) {
  // The numbers are the stored values and other code depends on them: CheckRegionalCodes looks for
  // 0, ValidateDiscSide takes 2 as Side B, and SetLayerType takes 0 as a single layer.
  static constexpr dmEnumText kRegionTexts[] = {{0, u"May be played"}, {1, u"Shall not be played"}};
  static constexpr dmEnumText kSideTexts[] = {{1, u"Side A"}, {2, u"Side B"}};
  static constexpr dmEnumText kLayerTexts[] = {{0, u"Single Layer"}, {1, u"Dual Layer"}};
  static constexpr dmEnumText kTrackPathTexts[] = {{0, u"Parallel Track"}, {1, u"Opposite Track"}};
  static constexpr dmEnumText kSizeTexts[] = {{0, u"12cm"}, {1, u"8cm"}};
  static constexpr dmEnumText kBCATexts[] = {{0, u"BCA does not exist"}, {1, u"BCA exists"}};
  static constexpr dmEnumText kFileSystemTexts[] = {{0, u"DVD Video"}, {1, u"DVD Video with Joliet"}};
  static constexpr dmEnumText kFileNameTexts[] = {
      {0, u"Restricted(8+3 characters)"}, {1, u"MS-DOS(8+3 characters)"}, {2, u"Unchanged (Max 30)"}};
  static constexpr dmEnumText kDiscTypeTexts[] = {{0, u"DVD Video"},
                                                  {1, u"DVD ROM"},
                                                  {2, u"Enhanced DVD (Video First)"},
                                                  {3, u"Enhanced DVD (PC Files First)"}};
  // A null entry counts as tag 0, so it is not read here.
  const uint32_t id = entry ? entry->GetTag() : 0;
  // All regions share one list of choices. They are tested first because their IDs form a range.
  if (DiscRegionOfMember(id)) return dmAddEnumTexts(entry, kRegionTexts);
  switch (id) {
    case kODiscInfoDiscSideId:
      return dmAddEnumTexts(entry, kSideTexts);
    case kODiscInfoLayerTypeId:
      return dmAddEnumTexts(entry, kLayerTexts);
    case kODiscInfoTrackPathId:
      return dmAddEnumTexts(entry, kTrackPathTexts);
    case kODiscInfoDiscSizeId:
      return dmAddEnumTexts(entry, kSizeTexts);
    case kODiscInfoBCAFlagId:
      return dmAddEnumTexts(entry, kBCATexts);
    case kODiscInfoFileSystemId:
      return dmAddEnumTexts(entry, kFileSystemTexts);
    case kODiscInfoFileNamesId:
      return dmAddEnumTexts(entry, kFileNameTexts);
    case kODiscInfoDiscTypeId:
      return dmAddEnumTexts(entry, kDiscTypeTexts);
    default:
      ooObj::AddEnum(entry);
  }
}
