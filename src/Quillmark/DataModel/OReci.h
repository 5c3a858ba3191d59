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

#include <cstddef>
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
// Sent after a change of the Validity Flag: the rows that may be edited
// change with it.
inline constexpr int32_t kOIsrcRowsChangedMessage = 1401;

class OIsrc;

class OReci : public ooObj {
  DM_PERSISTENT_CLASS(OReci);
  DM_PROPERTY_INTERFACE();

 public:
  // The entries (made and attached when missing); null for n above 7.
  OIsrc* GetVideoIsrc();
  OIsrc* GetAudioIsrc(int32_t n);
  OIsrc* GetSubPicIsrc(int32_t n);
  // The entries as stored, never made (for a worker holding the global
  // lock); null when missing or for n above 7.
  OIsrc* GetStoredVideoIsrc();
  OIsrc* GetStoredAudioIsrc(int32_t n);
  OIsrc* GetStoredSubPicIsrc(int32_t n);
  // The flag of group n (0..3); 0 for any other n.
  int32_t GetDecodingFlag(int32_t n) const;

  // For n 0 to 3, through ValidateDecodingFlag: a changed flag is stored,
  // OnDecodingFlagChanged runs, listeners hear 0x5AC06AB8 + n and the
  // member is marked dirty; false otherwise.
  bool SetDecodingFlag(int32_t n, int32_t value);
  // The value itself.
  virtual int32_t ValidateDecodingFlag(int32_t index, int32_t value);
  // The owning track is to be multiplexed again.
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

  // Each setter answers whether the stored value changed. An accepted
  // change leaves the owning track to be multiplexed again, is notified
  // with its member id and marks the member dirty; a refused value keeps
  // the stored one after an error. The codes take only A-Z and 0-9 (lower
  // case is stored upper-cased), two for the country, three for the
  // copyright holder; the year is 0 to 99, the number 0 to 99999.
  // A changed Validity Flag notifies all five member ids and 1401.
  bool SetValidityFlag(uint8_t flag);
  bool SetCountryCode(const MString& code);
  bool SetCopyrightCode(const MString& code);
  bool SetRecordingYear(uint32_t year);
  bool SetRecordingNumber(uint32_t number);

 private:
  // The code when it has the length and only the allowed characters
  // (upper-cased); else the stored one after the error text.
  MString CheckCode(const MString& code, size_t length, const char16_t* stored, const char16_t* error);
  bool StoreCode(char16_t* field, const MString& code, uint32_t memberId);

  uint8_t mValidityFlag = 0;
  char16_t mCountryCode[256] = {};
  char16_t mCopyrightCode[256] = {};
  uint32_t mRecordingYear = 0;
  uint32_t mRecordingNumber = 1;
};
