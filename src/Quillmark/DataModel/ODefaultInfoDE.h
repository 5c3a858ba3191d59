// The data editor's defaults:
// ODefaultInfoDE (210): the video standard and timecode counting of new
// data objects, and the owned still, sub-picture and subtitle text
// defaults;
// ODefaultInfoStill (211): how still pictures are encoded;
// ODefaultInfoSubPic (212): how imported sub-picture images are converted
// and coloured (owned conversion rule, colour and contrast).
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ODefaultInfoStill;
class ODefaultInfoSubPic;
class ODefaultSubtitleText;

inline constexpr int32_t kODefaultInfoDEClassId = 210;
inline constexpr int32_t kODefaultInfoStillClassId = 211;
inline constexpr int32_t kODefaultInfoSubPicClassId = 212;

class ODefaultInfoDE : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoDE);
  DM_PROPERTY_INTERFACE();

 public:
  static ODefaultInfoDE* GetDefaultInfoDE(CZuzDatabaseBase* database);

  int32_t GetResolution() const { return mResolution; }
  int32_t GetDropType() const { return mDropType; }
  ODefaultInfoStill* GetDefaultStill();
  ODefaultInfoSubPic* GetDefaultSubPic();
  ODefaultSubtitleText* GetDefaultSubtitleText();
  ODefaultInfoSubPic* GetDefaultSubpicture() { return GetDefaultSubPic(); }
  // True when a value was stored.
  bool SetResolution(int32_t resolution);
  bool SetDropType(int32_t dropType);
  // A new data object takes the defaults.
  void ApplyDefaults(ooObj* data);
  void CopyFrom(ODefaultInfoDE* other);

 private:
  int32_t mResolution = 0;
  int32_t mDropType = 0;
  TZuzIDSwizzler<ooObj> mStill;
  TZuzIDSwizzler<ooObj> mSubPic;
  TZuzIDSwizzler<ooObj> mSubtitleText;
};

class ODefaultInfoStill : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoStill);
  DM_PROPERTY_INTERFACE();

 public:
  uint32_t GetBitRate() const { return mBitRate; }
  int32_t GetEncodeType() const { return mEncodeType; }
  int32_t GetStillSize() const { return mSize; }
  int32_t GetAspectRatio() const { return mAspectRatio; }
  int32_t GetResolution() const { return mResolution; }
  int32_t GetSize() const { return mSize; }
  // True when the stored value changed.
  bool SetBitRate(uint32_t bitRate);
  bool SetEncodeType(int32_t encodeType);
  bool SetSize(int32_t size);
  bool SetAspectRatio(int32_t aspectRatio);
  // Always true.
  bool SetResolution(int32_t resolution, bool revalidate);
  void ApplyTo(ooObj* still);
  void CopyFrom(ODefaultInfoStill* other);

 private:
  uint32_t mBitRate = 8000000;
  int32_t mEncodeType = 0;
  int32_t mSize = 0;
  int32_t mAspectRatio = 0;
  int32_t mResolution = 0;
};

class ODefaultInfoSubPic : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoSubPic);
  DM_PROPERTY_INTERFACE();

 public:
  ooObj* GetConversionRule();
  ooObj* GetColor();
  ooObj* GetContrast();
  ooObj* GetDefaultSubpictureConversionRule() { return GetConversionRule(); }
  ooObj* GetDefaultSubpictureColor() { return GetColor(); }
  ooObj* GetDefaultSubpictureContrast() { return GetContrast(); }
  void ApplyTo(ooObj* subPicture);
  void CopyFrom(ODefaultInfoSubPic* other);

 private:
  TZuzIDSwizzler<ooObj> mConversionRule;
  TZuzIDSwizzler<ooObj> mColor;
  TZuzIDSwizzler<ooObj> mContrast;
};
