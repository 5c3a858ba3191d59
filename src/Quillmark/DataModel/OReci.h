// The recording information of a track:
// OReci (273): the ISRC entries of the video, of audio streams 0 to 7 and
// of sub-picture entries 0 to 7, and the four flags that say which group
// of eight sub-picture streams the entries describe;
// OIsrc (274): one International Standard Recording Code and whether it
// is written to the disc.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr int32_t kOIsrcClassId = 274;
inline constexpr int32_t kOReciClassId = 273;

inline constexpr uint32_t kOReciVideoIsrcId = 0x20C06AA4;
// Audio entry n is kOReciAudioIsrcFirstId + n, sub-picture entry n is
// kOReciSubPicIsrcFirstId + n (n = 0..7); the id between them is unused.
inline constexpr uint32_t kOReciAudioIsrcFirstId = 0x20C06AA5;
inline constexpr uint32_t kOReciSubPicIsrcFirstId = 0x20C06AAE;
inline constexpr uint32_t kOReciDecodingFlagFirstId = 0x5AC06AB8;
inline constexpr int32_t kOReciEntryCount = 8;
inline constexpr int32_t kOReciDecodingFlagCount = 4;

inline constexpr uint32_t kOIsrcValidityFlagId = 0x52C06B0C;
inline constexpr uint32_t kOIsrcCountryCodeId = 0xB4C06B08;
inline constexpr uint32_t kOIsrcCopyrightCodeId = 0xB4C06B09;
inline constexpr uint32_t kOIsrcRecordingYearId = 0x5AC06B0A;
inline constexpr uint32_t kOIsrcRecordingNumberId = 0x5AC06B0B;

class OIsrc;

class OReci : public ooObj {
  DM_PERSISTENT_CLASS(OReci);
  DM_PROPERTY_INTERFACE();

 public:
  // The entries (made and attached when missing); null for n above 7.
  OIsrc* GetVideoIsrc();
  OIsrc* GetAudioIsrc(int32_t n);
  OIsrc* GetSubPicIsrc(int32_t n);
  // The flag of group n (0..3); 0 for any other n.
  int32_t GetDecodingFlag(int32_t n) const;

  // PENDING: Recording information (the flags through their check).
  bool SetDecodingFlag(int32_t n, int32_t value);
  virtual int32_t ValidateDecodingFlag(int32_t index, int32_t value);
  virtual void OnDecodingFlagChanged(int32_t index);

 private:
  TZuzIDSwizzler<ooObj> mVideoIsrc;
  TZuzIDSwizzler<ooObj> mAudioIsrc[kOReciEntryCount];
  TZuzIDSwizzler<ooObj> mSubPicIsrc[kOReciEntryCount];
  int32_t mDecodingFlag[kOReciDecodingFlagCount] = {};
};

class OIsrc : public ooObj {
  DM_PERSISTENT_CLASS(OIsrc);
  DM_PROPERTY_INTERFACE();

 public:
  // "ZZ", "ZZZ", this year's last two digits, number 1, not valid.
  OIsrc();

  bool GetValidityFlag() const { return mValidityFlag != 0; }
  MString GetCountryCode() const;
  MString GetCopyrightCode() const;
  uint32_t GetRecordingYear() const { return mRecordingYear; }
  uint32_t GetRecordingNumber() const { return mRecordingNumber; }

  // PENDING: Recording information (checked codes and numbers).
  bool SetValidityFlag(uint8_t flag);
  bool SetCountryCode(const MString& code);
  bool SetCopyrightCode(const MString& code);
  bool SetRecordingYear(uint32_t year);
  bool SetRecordingNumber(uint32_t number);

 private:
  uint8_t mValidityFlag = 0;
  char16_t mCountryCode[256] = {};
  char16_t mCopyrightCode[256] = {};
  uint32_t mRecordingYear = 0;
  uint32_t mRecordingNumber = 1;
};
