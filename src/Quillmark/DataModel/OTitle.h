// OTitle (237): a title of a title set: its user operations, its parts of
// title (an owned reference list of programs, in PTT order) and which of
// its audio and sub-picture streams are available, by policy or one by
// one.
#pragma once

#include "dmPersistentClass.h"

#include "ODomain.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ooReferenceList;

inline constexpr int32_t kOTitleClassId = 237;
inline constexpr int32_t kOProgramClassId = 250;
inline constexpr int32_t kOTitleAudioStreamCount = 8;
inline constexpr int32_t kOTitleSubPicStreamCount = 32;

class OTitle : public ODomain {
  DM_PERSISTENT_CLASS(OTitle);
  DM_PROPERTY_INTERFACE();

 public:
  // The domain's defaults and the Part of Title list (element class 250,
  // unsorted).
  void InitNew() override;
  int32_t GetDomainKind() override { return kDomainTitle; }

  int32_t GetUOP0() const { return mUOP0; }
  int32_t GetUOP1() const { return mUOP1; }
  ooReferenceList* GetPartOfTitleList();
  int32_t GetAudioPolicy() const { return mAudioPolicy; }
  int32_t GetSubPicPolicy() const { return mSubPicPolicy; }
  // Stream n (0-based); false out of range.
  bool IsAudioStreamAvailable(int32_t stream) const;
  bool IsSubPicStreamAvailable(int32_t stream) const;

 private:
  int32_t mUOP0 = 0;
  int32_t mUOP1 = 0;
  TZuzIDSwizzler<ooObj> mPartOfTitle;
  int32_t mAudioPolicy = 0;
  int8_t mAudioStreams[kOTitleAudioStreamCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  int32_t mSubPicPolicy = 0;
  int8_t mSubPicStreams[kOTitleSubPicStreamCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
