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
inline constexpr uint32_t kODefaultInfoDEResolutionId = 0x5AC05208;
inline constexpr uint32_t kODefaultInfoDEDropTypeId = 0x5AC05209;
inline constexpr uint32_t kODefaultInfoDEStillId = 0x20C0520A;
inline constexpr uint32_t kODefaultInfoDESubPicId = 0x20C0520B;
inline constexpr uint32_t kODefaultInfoDESubtitleTextId = 0x20C0520C;
inline constexpr uint32_t kODefaultInfoStillBitRateId = 0x5AC0526C;
inline constexpr uint32_t kODefaultInfoStillEncodeTypeId = 0x5AC0526D;
inline constexpr uint32_t kODefaultInfoStillSizeId = 0x5AC0526E;
inline constexpr uint32_t kODefaultInfoStillAspectRatioId = 0x5AC0526F;
inline constexpr uint32_t kODefaultInfoStillResolutionId = 0x5AC05271;
inline constexpr uint32_t kODefaultInfoSubPicRuleId = 0x20C052D0;
inline constexpr uint32_t kODefaultInfoSubPicColorId = 0x20C052D1;
inline constexpr uint32_t kODefaultInfoSubPicContrastId = 0x20C052D2;
// Sent after the standard changed (no values).
inline constexpr int32_t kODefaultInfoStandardChanged = 1401;

class ODefaultInfoDE : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoDE);
  DM_PROPERTY_INTERFACE();

 public:
  static ODefaultInfoDE* GetDefaultInfoDE(CZuzDatabaseBase* database);
  // The database's defaults when its root, settings and defaults are
  // there; nothing is made.
  static ODefaultInfoDE* FindDefaultInfoDE(CZuzDatabaseBase* database);

  // The fresh parts take their defaults.
  void InitNew() override;
  // Each part's contents; the parts are let go, their IDs kept.
  void DeleteContents() override;

  int32_t GetResolution() const { return mResolution; }
  int32_t GetDropType() const { return mDropType; }
  ODefaultInfoStill* GetDefaultStill();
  ODefaultInfoSubPic* GetDefaultSubPic();
  ODefaultSubtitleText* GetDefaultSubtitleText();
  // The subtitle style when it is there; never made.
  ODefaultSubtitleText* FindDefaultSubtitleText();
  ODefaultInfoSubPic* GetDefaultSubpicture() { return GetDefaultSubPic(); }
  // True when a value was stored. A new standard re-checks the still
  // defaults, leaves drop-frame counting under PAL and sends 1401.
  bool SetResolution(int32_t resolution);
  bool SetDropType(int32_t dropType);
  // A new data object takes the defaults of its kind (video, still, audio
  // or sub-picture asset, the first that it is).
  void ApplyDefaults(ooObj* data);
  // The other's values through the setters, then each part's copy.
  void CopyFrom(ODefaultInfoDE* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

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
  // Always true; with revalidate the aspect ratio and size are checked
  // again under the new standard.
  bool SetResolution(int32_t resolution, bool revalidate);
  // A still asset takes the encoding defaults its kind allows.
  void ApplyTo(ooObj* still);
  void CopyFrom(ODefaultInfoStill* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

  // The values the checks make of a wanted value.
  uint32_t CheckedBitRate(uint32_t bitRate) const;
  int32_t CheckedSize(int32_t size) const;
  int32_t CheckedAspectRatio(int32_t aspectRatio) const;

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
  void InitNew() override;
  void DeleteContents() override;
  // The rule copied into the asset's own, the colours and contrasts into
  // its display-start command.
  void ApplyTo(ooObj* subPicture);
  void CopyFrom(ODefaultInfoSubPic* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

 private:
  TZuzIDSwizzler<ooObj> mConversionRule;
  TZuzIDSwizzler<ooObj> mColor;
  TZuzIDSwizzler<ooObj> mContrast;
};
