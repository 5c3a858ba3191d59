// ODiscInfo (202): the disc information of a project: the volume set and
// disc side, the layers, the file system, the lead-in files, the regional
// codes, the volume name and dates, the PC folder and the file that starts
// the second layer.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kODiscInfoClassId = 202;
inline constexpr int32_t kODiscInfoRegionCount = 8;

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
  MString GetProviderID() const;
  MString GetPosCode() const;
  // Region 1 to 8; 0 outside.
  int32_t GetRegionalCode(int32_t region) const;
  MString GetVolumeName() const;
  MString GetPCDirectory() const;
  MString GetFirstFileOfSecondLayer() const;

 private:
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
