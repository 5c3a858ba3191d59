// OVTS (234): a video title set: its titles (an owned ordered list of
// OTitle), the tracks of its title domain (an owned reference list), the
// application type, display and letterbox settings, and the stream
// attributes of its eight audio and 32 sub-picture streams (each audio
// stream's 24-byte multichannel record is an owned ooBinary).
#pragma once

#include "dmPersistentClass.h"

#include "OVideoSpace.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ooBinary;

inline constexpr int32_t kOVTSClassId = 234;
inline constexpr int32_t kOVTSAudioStreamCount = 8;
inline constexpr int32_t kOVTSSubPicStreamCount = 32;
inline constexpr int32_t kOVTSMultiChannelRecordSize = 24;

class OVTS : public OVideoSpace {
  DM_PERSISTENT_CLASS(OVTS);
  DM_PROPERTY_INTERFACE();

 public:
  // The video space's defaults, the two lists' classes, 24 zero bytes in
  // every multichannel record.
  void InitNew() override;
  MString GetQualifiedName() override;

  // The navigation children.
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooOrderedList* GetTitleList();
  ooReferenceList* GetTitleTrackList();
  int32_t GetApplicationType() const { return mApplicationType; }
  int32_t GetStoredMenuDisplayMode() const { return mMenuDisplayMode; }
  int32_t GetMenuSourcePictureLetterboxed() const { return mMenuLetterboxed; }
  int32_t GetStoredTitleDisplayMode() const { return mTitleDisplayMode; }
  int32_t GetTitleSourcePictureLetterboxed() const { return mTitleLetterboxed; }
  int32_t GetFilmCameraMode() const { return mFilmCameraMode; }
  // Per stream; a stream out of range answers 3, 5, 0 and 17.
  int32_t GetAudioApplicationMode(int32_t stream) const;
  int32_t GetAudioLanguageCodeExtension(int32_t stream) const;
  int8_t GetAudioApplicationInformation(int32_t stream) const;
  int32_t GetSubpictureLanguageCodeExtension(int32_t stream) const;
  // The owned record of audio stream 0 to 7; null outside.
  ooBinary* GetMultiChannelRecord(int32_t stream);

 private:
  TZuzIDSwizzler<ooObj> mTitleList;
  TZuzIDSwizzler<ooObj> mTitleTrackList;
  int32_t mApplicationType = 0;
  int32_t mMenuDisplayMode = 2;
  int32_t mMenuLetterboxed = 0;
  int32_t mTitleDisplayMode = 2;
  int32_t mTitleLetterboxed = 0;
  int32_t mFilmCameraMode = 0;
  int32_t mAudioApplicationMode[kOVTSAudioStreamCount] = {};
  int32_t mAudioLanguageCodeExtension[kOVTSAudioStreamCount] = {};
  int8_t mAudioApplicationInformation[kOVTSAudioStreamCount] = {};
  TZuzIDSwizzler<ooObj> mMultiChannel[kOVTSAudioStreamCount];
  int32_t mSubpictureLanguageCodeExtension[kOVTSSubPicStreamCount] = {};
};
