// ODiscInfo (202): the disc information of a project: the volume set and
// disc side, the layers, the file system, the lead-in files, the regional
// codes, the volume name and dates, the PC folder and the file that starts
// the second layer.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>
#include <string_view>

inline constexpr int32_t kODiscInfoClassId = 202;
inline constexpr int32_t kODiscInfoRegionCount = 8;

// Member ids (the labels of the project script are the members' names).
inline constexpr uint32_t kODiscInfoVolumeNumberId = 0x5AC04EE8;
inline constexpr uint32_t kODiscInfoNumberOfVolumesId = 0x5AC04EE9;
inline constexpr uint32_t kODiscInfoDiscSideId = 0x5AC04EEA;
inline constexpr uint32_t kODiscInfoNumberOfDiscSideId = 0x5AC04EF8;
inline constexpr uint32_t kODiscInfoLayerTypeId = 0x5AC04EEB;
inline constexpr uint32_t kODiscInfoTrackPathId = 0x5AC04EEC;
inline constexpr uint32_t kODiscInfoDiscSizeId = 0x5AC04EED;
inline constexpr uint32_t kODiscInfoBCAFlagId = 0x5AC04EEE;
inline constexpr uint32_t kODiscInfoFileSystemId = 0x5AC04EF3;
inline constexpr uint32_t kODiscInfoFileNamesId = 0x5AC04EF4;
inline constexpr uint32_t kODiscInfoDiscTypeId = 0x5AC04EF5;
inline constexpr uint32_t kODiscInfoDiscManufacturingFileId = 0xB4C04EEF;
inline constexpr uint32_t kODiscInfoContentsProviderFileId = 0xB4C04EF0;
inline constexpr uint32_t kODiscInfoProviderIDId = 0xB4C04EF1;
inline constexpr uint32_t kODiscInfoPosCodeId = 0xB4C04EF2;
// Regional Code #n is kODiscInfoRegionalCodeBaseId + n (n = 1 to 8).
inline constexpr uint32_t kODiscInfoRegionalCodeBaseId = 0x5AC04EFB;
inline constexpr uint32_t kODiscInfoVolumeNameId = 0xB4C04F10;
inline constexpr uint32_t kODiscInfoCreationDateId = 0xB4C04F11;
inline constexpr uint32_t kODiscInfoModificationDateId = 0xB4C04F12;
inline constexpr uint32_t kODiscInfoExpirationDateId = 0xB4C04F13;
inline constexpr uint32_t kODiscInfoEffectiveDateId = 0xB4C04F15;
inline constexpr uint32_t kODiscInfoPCDirectoryId = 0xB4C04EF6;
inline constexpr uint32_t kODiscInfoFirstFileOfSecondLayerId = 0xB4C04EF7;
// The row groups (ids of no member).
inline constexpr uint32_t kODiscInfoVideoGroupId = 0x5AC04F1A;
inline constexpr uint32_t kODiscInfoImageGroupId = 0x5AC04F1B;
inline constexpr uint32_t kODiscInfoLeadinGroupId = 0x5AC04F1C;
inline constexpr uint32_t kODiscInfoRegionGroupId = 0x5AC04F1E;

// The export's entry numbers of the object's paths.
inline constexpr int32_t kODiscInfoDiscManufacturingFileEntry = 6;
inline constexpr int32_t kODiscInfoContentsProviderFileEntry = 7;
inline constexpr int32_t kODiscInfoPCDirectoryEntry = 17;

class ODiscInfo : public ooObj {
  DM_PERSISTENT_CLASS(ODiscInfo);
  DM_PROPERTY_INTERFACE();

 public:
  // The disc information of the database's project (made when missing).
  static ODiscInfo* GetDiscInfo(CZuzDatabaseBase* database);

  int32_t GetVolumeNumber() const { return mVolumeNumber; }
  int32_t GetNumberOfVolumes() const { return mNumberOfVolumes; }
  int32_t GetDiscSide() const { return mDiscSide; }
  int32_t GetNumberOfDiscSide() const { return mNumberOfDiscSide; }
  int32_t GetLayerType() const { return mLayerType; }
  int32_t GetTrackPath() const { return mTrackPath; }
  int32_t GetDiscSize() const { return mDiscSize; }
  int32_t GetBCAFlag() const { return mBCAFlag; }
  int32_t GetFileSystem() const { return mFileSystem; }
  int32_t GetFileNames() const { return mFileNames; }
  int32_t GetDiscType() const { return mDiscType; }
  MString GetDiscManufacturingFile() const;
  MString GetContentsProviderFile() const;
  // The text and its zero copied into the caller's buffer of 256 units.
  char16_t* GetDiscManufacturingFile(char16_t* buffer) const;
  char16_t* GetContentsProviderFile(char16_t* buffer) const;
  char16_t* GetPCDirectory(char16_t* buffer) const;
  MString GetProviderID() const;
  MString GetPosCode() const;
  // Region 1 to 8; 0 outside.
  int32_t GetRegionalCode(int32_t region) const;
  MString GetVolumeName() const;
  MString GetPCDirectory() const;
  MString GetFirstFileOfSecondLayer() const;
  MString GetCreationDate() const;
  MString GetModificationDate() const;
  MString GetExpirationDate() const;
  MString GetEffectiveDate() const;

  // ---- setters: true when a value was stored ----------------------------------
  bool SetVolumeNumber(int32_t number);
  bool SetNumberOfVolumes(int32_t number);
  bool SetDiscSide(int32_t number);
  bool SetNumberOfDiscSides(int32_t number);
  // Single layer clears the video manager's dual-scene link first.
  bool SetLayerType(int32_t number);
  // Stored when changed, no range check.
  bool SetTrackPath(int32_t number);
  bool SetDiscSize(int32_t number);
  bool SetBCAFlag(int32_t number);
  bool SetFileSystem(int32_t number);
  bool SetFileNames(int32_t number);
  bool SetDiscType(int32_t number);
  // Region 1 to 8, else false.
  bool SetRegionalCode(int32_t region, int32_t value);
  bool SetVolumeName(std::u16string_view text);
  // Stored and notified even when unchanged.
  bool SetProviderID(std::u16string_view text);
  bool SetPosCode(std::u16string_view text);
  bool SetCreationDate(std::u16string_view text);
  bool SetModificationDate(std::u16string_view text);
  bool SetExpirationDate(std::u16string_view text);
  bool SetEffectiveDate(std::u16string_view text);
  bool SetDiscManufacturingFile(std::u16string_view text);
  bool SetContentsProviderFile(std::u16string_view text);
  bool SetPCDirectory(std::u16string_view text, bool check);
  // Stored when changed; the flag changes nothing.
  bool SetFirstFileOfSecondLayer(std::u16string_view text, bool check);

  // ---- checks ---------------------------------------------------------------------
  // Each answers the value to store; a refusal is reported (sender this
  // object) and answers the stored value.
  int32_t ValidateVolumeNumber(int32_t number);
  int32_t ValidateNumberOfVolumes(int32_t number);
  int32_t ValidateDiscSide(int32_t number);
  int32_t ValidateNumberOfDiscSides(int32_t number);
  // At most 32 d-characters; a refusal is reported.
  bool ValidateVolumeName(std::u16string_view text);
  // The empty path as it is; a folder on a read-only volume refused
  // (reported; the stored folder answered); any other with one final
  // separator.
  MString ValidatePCDirectory(std::u16string_view path);
  // Warns when every region is "Shall not be played"; always true.
  bool CheckRegionalCodes(message_action_t target);

  // ---- object layer -----------------------------------------------------------------
  void CollectFiles(CExportFilePathList* list) override;
  bool CheckChildren(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

  // ---- hooks a subclass may replace: here every value is accepted unchanged --
  virtual MString ValidateDiscManufacturingFile(std::u16string_view path) { return MString(path); }
  virtual void OnDiscManufacturingFileChanged() {}
  virtual MString ValidateContentsProviderFile(std::u16string_view path) { return MString(path); }
  virtual void OnContentsProviderFileChanged() {}
  virtual int32_t ValidateRegionalCode(int32_t, int32_t value) { return value; }
  virtual void OnRegionalCodeChanged() {}

 private:
  // The member's field; null for an id of another kind.
  int32_t* NumberMember(uint32_t id);
  char16_t* TextMember(uint32_t id);
  bool SetNumberProperty(uint32_t id, int32_t number);
  bool SetTextProperty(uint32_t id, std::u16string_view text, bool check);

  int32_t mVolumeNumber = 1;
  int32_t mNumberOfVolumes = 1;
  int32_t mDiscSide = 1;
  int32_t mNumberOfDiscSide = 1;
  int32_t mLayerType = 0;
  int32_t mTrackPath = 1;
  int32_t mDiscSize = 0;
  int32_t mBCAFlag = 0;
  int32_t mFileSystem = 0;
  int32_t mFileNames = 0;
  int32_t mDiscType = 0;
  char16_t mDiscManufacturingFile[256] = {};
  char16_t mContentsProviderFile[256] = {};
  char16_t mProviderID[256] = {};
  char16_t mPosCode[256] = {};
  int32_t mRegionalCode[kODiscInfoRegionCount] = {};
  char16_t mVolumeName[256] = {};
  char16_t mCreationDate[256] = {};
  char16_t mModificationDate[256] = {};
  char16_t mExpirationDate[256] = {};
  char16_t mEffectiveDate[256] = {};
  char16_t mPCDirectory[256] = {};
  char16_t mFirstFileOfSecondLayer[256] = {};
};
