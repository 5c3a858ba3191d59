// The attribute records of an older workstation script's title sets and
// video manager: plain values, copied whole, that the script's member
// readers fill through the setters and the conversion passes read through
// the getters.
//
// CCmiAttr holds the copy-management settings and the keys (title key,
// encrypted title key, disc key). The key texts are secrets: nothing here
// writes them anywhere.
//
// CVTSAttr keeps a title set's attributes in the order of the DVD-Video
// title-set attribute fields: category, menu video, menu audio, menu
// sub-picture, title video, title audio streams 0 to 7, sub-picture streams
// 0 to 31, the multichannel blocks of audio streams 0 to 7, and the titles'
// CCmiAttr. Only the fields with accessors are ever set; the rest stay
// zero. A setter stores only the numbers its field accepts and leaves the
// field as it was for any other; a stream index outside 0 to 7 (audio) or
// 0 to 31 (sub-picture) is refused by every accessor (getters -1, setters
// no change).
//
// CVideoMgrInfo keeps the disc-wide settings of the "VideoManager" block.
#pragma once

#include <cstdint>

#include "MString.h"

class CCmiAttr {
 public:
  static constexpr int32_t kTitleKeyLength = 12;
  static constexpr int32_t kEncryptedTitleKeyLength = 5;
  static constexpr int32_t kDiscKeyLength = 12;

  // Every number 0, every key empty.
  CCmiAttr() = default;

  int32_t GetCPS() const { return mCPS; }
  int32_t GetCPM() const { return mCPM; }
  // CGMS only while CPM marks the material; 0 otherwise.
  int32_t GetCGMS() const { return mCPM != 0 ? mCGMS : 0; }
  // APS only while CGMS (as GetCGMS gives it) forbids copying; 0 otherwise.
  int32_t GetAPS() const { return GetCGMS() == 3 ? mAPS : 0; }
  int32_t GetVendor() const { return mVendor; }
  void SetCPS(int32_t value) { mCPS = value; }
  void SetCPM(int32_t value) { mCPM = value; }
  void SetCGMS(int32_t value) { mCGMS = value; }
  void SetAPS(int32_t value) { mAPS = value; }
  void SetVendor(int32_t value) { mVendor = value; }

  const char16_t* GetTitleKey() const { return mTitleKey; }
  const char16_t* GetEncryptedTitleKey() const { return mEncryptedTitleKey; }
  const char16_t* GetDiscKey() const { return mDiscKey; }
  // Stores the first 12 characters when every one of them (or of a shorter
  // text) is a decimal digit: 1. Otherwise, or for a missing text, nothing
  // is stored: 0.
  int32_t SetTitleKey(const char16_t* text);
  // Store the first 5 and the first 12 characters; a missing text changes
  // nothing.
  void SetEncryptedTitleKey(const char16_t* text);
  void SetDiscKey(const char16_t* text);

 private:
  int32_t mCPS = 0;
  int32_t mCPM = 0;
  int32_t mCGMS = 0;
  int32_t mAPS = 0;
  int32_t mVendor = 0;
  char16_t mTitleKey[kTitleKeyLength + 1] = {};
  char16_t mEncryptedTitleKey[kEncryptedTitleKeyLength + 1] = {};
  char16_t mDiscKey[kDiscKeyLength + 1] = {};
};

class CVTSAttr {
 public:
  static constexpr int32_t kAudioStreams = 8;
  static constexpr int32_t kSubpictStreams = 32;
  static constexpr int32_t kMultiChannelBytes = 24;

  // Display modes 2 (letterbox only), sub-picture type 1 and the language
  // code "en" on every stream; everything else 0.
  CVTSAttr();

  int32_t GetApplicationType() const { return mCategory; }
  void SetApplicationType(int32_t value);

  int32_t GetMenuAspectRatio() const { return mMenuVideo.aspectRatio; }
  void SetMenuAspectRatio(int32_t value);
  int32_t GetMenuDisplayMode() const { return mMenuVideo.displayMode; }
  void SetMenuDisplayMode(int32_t value);
  int32_t GetMenuLine21Switch1() const { return mMenuVideo.line21Switch1; }
  void SetMenuLine21Switch1(int32_t value);
  int32_t GetMenuLine21Switch2() const { return mMenuVideo.line21Switch2; }
  void SetMenuLine21Switch2(int32_t value);
  int32_t GetMenuLetterBoxed() const { return mMenuVideo.letterboxed; }
  void SetMenuLetterBoxed(int32_t value);
  int32_t GetMenuDRC() const { return mMenuAudio.dynamicRangeControl; }
  void SetMenuDRC(int32_t value);

  int32_t GetTitleAspectRatio() const { return mTitleVideo.aspectRatio; }
  void SetTitleAspectRatio(int32_t value);
  int32_t GetTitleDisplayMode() const { return mTitleVideo.displayMode; }
  void SetTitleDisplayMode(int32_t value);
  int32_t GetTitleLine21Switch1() const { return mTitleVideo.line21Switch1; }
  void SetTitleLine21Switch1(int32_t value);
  int32_t GetTitleLine21Switch2() const { return mTitleVideo.line21Switch2; }
  void SetTitleLine21Switch2(int32_t value);
  int32_t GetTitleLetterBoxed() const { return mTitleVideo.letterboxed; }
  void SetTitleLetterBoxed(int32_t value);
  int32_t GetTitleFilmCameraMode() const { return mTitleVideo.filmCameraMode; }
  void SetTitleFilmCameraMode(int32_t value);

  // ---- audio streams 0 to 7 ----
  int32_t GetMultiChannelExtension(int32_t s) const;
  void SetMultiChannelExtension(int32_t s, int32_t value);
  int32_t GetAudioType(int32_t s) const;
  void SetAudioType(int32_t s, int32_t value);
  int32_t GetAudioApplicationMode(int32_t s) const;
  void SetAudioApplicationMode(int32_t s, int32_t value);
  int32_t GetTitleDRC(int32_t s) const;
  void SetTitleDRC(int32_t s, int32_t value);
  int32_t GetAudioLangCodeExt(int32_t s) const;
  void SetAudioLangCodeExt(int32_t s, int32_t value);
  int32_t GetApplicationInfoAudio(int32_t s) const;
  // Any byte value; the number's lowest byte is kept.
  void SetApplicationInfoAudio(int32_t s, int32_t value);
  // Writes the two characters of the language code and a zero into a
  // buffer of at least 3 characters: 0; -1, nothing written, for a missing
  // buffer.
  int32_t GetLangCode_Audio(int32_t s, char16_t* buffer) const;
  // Stores the text's first two characters as 8-bit text: 0; -1, nothing
  // stored, for a missing text.
  int32_t SetLangCode_Audio(int32_t s, const char16_t* text);
  // Copy the stream's 24-byte multichannel attribute block out or in: 0;
  // -1 for a missing buffer.
  int32_t GetMU_AST_ATR(int32_t s, uint8_t* bytes) const;
  int32_t SetMU_AST_ATR(int32_t s, const uint8_t* bytes);

  // ---- sub-picture streams 0 to 31 ----
  int32_t GetSubpictType(int32_t s) const;
  void SetSubpictType(int32_t s, int32_t value);
  // The script's extension numbers 0, 1, 2, 3, 5, 6, 7, 9, 14, 15, 16;
  // 14 to 16 are kept as the stored codes 13 to 15 and given back as set.
  int32_t GetSubpictLangCodeExt(int32_t s) const;
  void SetSubpictLangCodeExt(int32_t s, int32_t value);
  int32_t GetLangCode_Subpict(int32_t s, char16_t* buffer) const;
  int32_t SetLangCode_Subpict(int32_t s, const char16_t* text);

  // ---- the titles' copy management and keys ----
  CCmiAttr& GetCmi() { return mCmi; }
  const CCmiAttr& GetCmi() const { return mCmi; }
  int32_t GetCPS() const { return mCmi.GetCPS(); }
  void SetCPS(int32_t value) { mCmi.SetCPS(value); }
  int32_t GetCPM() const { return mCmi.GetCPM(); }
  void SetCPM(int32_t value) { mCmi.SetCPM(value); }
  int32_t GetCGMS() const { return mCmi.GetCGMS(); }
  void SetCGMS(int32_t value) { mCmi.SetCGMS(value); }
  int32_t GetAPS() const { return mCmi.GetAPS(); }
  void SetAPS(int32_t value) { mCmi.SetAPS(value); }
  const char16_t* GetTitleKey() const { return mCmi.GetTitleKey(); }
  int32_t SetTitleKey(const char16_t* text) { return mCmi.SetTitleKey(text); }
  const char16_t* GetEncryptedTitleKey() const { return mCmi.GetEncryptedTitleKey(); }
  void SetEncryptedTitleKey(const char16_t* text) { mCmi.SetEncryptedTitleKey(text); }

 private:
  struct SVideo {
    uint8_t aspectRatio = 0;
    uint8_t displayMode = 2;
    uint8_t line21Switch1 = 0;
    uint8_t line21Switch2 = 0;
    uint8_t letterboxed = 0;
    uint8_t filmCameraMode = 0;
  };
  struct SAudio {
    uint8_t multiChannelExtension = 0;
    uint8_t audioType = 0;
    uint8_t applicationMode = 0;
    uint8_t dynamicRangeControl = 0;
    uint8_t languageCode[2] = {'e', 'n'};
    uint8_t codeExtension = 0;
    uint8_t applicationInfo = 0;
  };
  struct SSubpict {
    uint8_t type = 1;
    uint8_t languageCode[2] = {'e', 'n'};
    uint8_t codeExtension = 0;
  };

  static bool IsAudio(int32_t s) { return s >= 0 && s < kAudioStreams; }
  static bool IsSubpict(int32_t s) { return s >= 0 && s < kSubpictStreams; }

  int32_t mCategory = 0;
  SVideo mMenuVideo;
  int32_t mMenuAudioCount = 0;
  SAudio mMenuAudio;
  int32_t mMenuSubpictCount = 0;
  SSubpict mMenuSubpict;
  SVideo mTitleVideo;
  int32_t mTitleAudioCount = 0;
  SAudio mAudio[kAudioStreams];
  SSubpict mSubpict[kSubpictStreams];
  uint8_t mMultiChannel[kAudioStreams][kMultiChannelBytes] = {};
  CCmiAttr mCmi;
};

class CVideoMgrInfo {
 public:
  static constexpr int32_t kProviderIDLength = 32;
  static constexpr int32_t kPosCodeLength = 8;
  static constexpr int32_t kPathLength = 255;

  // Volume 1 of 1, side A, regions 7 and 8 barred, display mode 2, track
  // path 1, encrypt-key mode 1; everything else 0 or empty.
  CVideoMgrInfo() = default;

  int32_t GetVolumeNumber() const { return mVolumeNumber; }
  void SetVolumeNumber(int32_t value) { mVolumeNumber = value; }
  int32_t GetNumberOfVolumes() const { return mNumberOfVolumes; }
  void SetNumberOfVolumes(int32_t value) { mNumberOfVolumes = value; }
  int32_t GetDiscSide() const { return mDiscSide; }
  void SetDiscSide(int32_t value) { mDiscSide = value; }

  // 1 when the disc may not play in region n (1 to 8; region 1 the most
  // significant bit of the mask), else 0; 0 outside 1 to 8.
  int32_t GetRegionalArea(int32_t region) const;
  // The flag's lowest bit sets or clears region n's bit; n outside 1 to 8
  // changes nothing.
  void SetRegionalArea(int32_t region, int32_t flag);
  uint8_t GetRegionMask() const { return mRegionMask; }

  const MString& GetProviderID() const { return mProviderID; }
  // Stores a text of at most 32 characters; a longer one changes nothing.
  void SetProviderID(const MString& text);
  int32_t GetAspectRatio() const { return mAspectRatio; }
  void SetAspectRatio(int32_t value) { mAspectRatio = value; }
  int32_t GetDisplayMode() const { return mDisplayMode; }
  void SetDisplayMode(int32_t value) { mDisplayMode = value; }
  int32_t GetLine21Switch1() const { return mLine21Switch1; }
  void SetLine21Switch1(int32_t value) { mLine21Switch1 = value; }
  int32_t GetLine21Switch2() const { return mLine21Switch2; }
  void SetLine21Switch2(int32_t value) { mLine21Switch2 = value; }
  int32_t GetSubpictureCodingMode() const { return mSubpictureCodingMode; }
  void SetSubpictureCodingMode(int32_t value) { mSubpictureCodingMode = value; }
  const MString& GetPosCode() const { return mPosCode; }
  // Stores a text of at most 8 characters; a longer one changes nothing.
  void SetPosCode(const MString& text);
  int32_t GetSourcePictureLetterboxed() const { return mSourcePictureLetterboxed; }
  void SetSourcePictureLetterboxed(int32_t value) { mSourcePictureLetterboxed = value; }

  CCmiAttr& GetCmi() { return mCmi; }
  const CCmiAttr& GetCmi() const { return mCmi; }
  int32_t GetCPS() const { return mCmi.GetCPS(); }
  void SetCPS(int32_t value) { mCmi.SetCPS(value); }
  int32_t GetCPM() const { return mCmi.GetCPM(); }
  void SetCPM(int32_t value) { mCmi.SetCPM(value); }
  int32_t GetCGMS() const { return mCmi.GetCGMS(); }
  void SetCGMS(int32_t value) { mCmi.SetCGMS(value); }
  int32_t GetAPS() const { return mCmi.GetAPS(); }
  void SetAPS(int32_t value) { mCmi.SetAPS(value); }
  int32_t GetVendor() const { return mCmi.GetVendor(); }
  void SetVendor(int32_t value) { mCmi.SetVendor(value); }
  const char16_t* GetDiscKey() const { return mCmi.GetDiscKey(); }
  void SetDiscKey(const char16_t* text) { mCmi.SetDiscKey(text); }

  int32_t GetLayerType() const { return mLayerType; }
  void SetLayerType(int32_t value) { mLayerType = value; }
  int32_t GetTrackPath() const { return mTrackPath; }
  void SetTrackPath(int32_t value) { mTrackPath = value; }
  int32_t GetDiscSize() const { return mDiscSize; }
  void SetDiscSize(int32_t value) { mDiscSize = value; }
  int32_t GetTextSwitch() const { return mTextSwitch; }
  void SetTextSwitch(int32_t value) { mTextSwitch = value; }
  int32_t GetJacket() const { return mJacket; }
  void SetJacket(int32_t value) { mJacket = value; }
  int32_t GetBCAFlag() const { return mBCAFlag; }
  void SetBCAFlag(int32_t value) { mBCAFlag = value; }

  // The two information files' paths ("DiscManifactInfoFile",
  // "ContensProviderInfoFile"); a path over 255 characters changes
  // nothing.
  const MString& GetDiscManifactInfoFile() const { return mDiscManifactInfoFile; }
  void SetDiscManifactInfoFile(const MString& path);
  const MString& GetContensProviderInfoFile() const { return mContensProviderInfoFile; }
  void SetContensProviderInfoFile(const MString& path);

  int32_t GetEncryptKey() const { return mEncryptKey; }
  void SetEncryptKey(int32_t value) { mEncryptKey = value; }

 private:
  int32_t mVolumeNumber = 1;
  int32_t mNumberOfVolumes = 1;
  int32_t mDiscSide = 1;
  uint8_t mRegionMask = 0x03;
  MString mProviderID;
  int32_t mAspectRatio = 0;
  int32_t mDisplayMode = 2;
  int32_t mLine21Switch1 = 0;
  int32_t mLine21Switch2 = 0;
  int32_t mSubpictureCodingMode = 0;
  MString mPosCode;
  int32_t mSourcePictureLetterboxed = 0;
  CCmiAttr mCmi;
  int32_t mLayerType = 0;
  int32_t mTrackPath = 1;
  int32_t mDiscSize = 0;
  int32_t mTextSwitch = 0;
  int32_t mJacket = 0;
  int32_t mBCAFlag = 0;
  MString mDiscManifactInfoFile;
  MString mContensProviderInfoFile;
  int32_t mEncryptKey = 1;
};
