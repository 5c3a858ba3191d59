// Titles: the availability policies of their audio and sub-picture
// streams. Changing a policy re-derives the stream flags: the first n
// streams available, the others not.
#include "OTitle.h"

#include "OVTS.h"

namespace {

// The policy and stream ids equal those of the property rows in OTitleRows.cpp; stream i has the
// first id plus i.
constexpr uint32_t kTitleAudioPolicyId = 0x5AC05C9E;
constexpr uint32_t kTitleFirstAudioStreamId = 0x52C05C9F;
constexpr uint32_t kTitleSubPicPolicyId = 0x5AC05CA8;
constexpr uint32_t kTitleFirstSubPicStreamId = 0x52C05CA9;
constexpr int32_t kTitlePolicyChanged = 1401;
constexpr int32_t kTitleFlagIndexes = 32;

}  // namespace

// Setting the policy already in force changes nothing, so flags set by hand survive it. Otherwise
// a count is derived and all 32 flags rewritten: a count of 3 turns 0 to 2 on and 3 to 31 off.
// Policy 1 without a title set gives 0, so every flag goes off.
bool OTitle::SetAudioAvailabilityFlagPolicy(int32_t value) {
  if (value == mAudioPolicy) return false;
  mAudioPolicy = value;
  auto* set = dynamic_cast<OVTS*>(GetParentAction());
  const int32_t count = value == 0          ? GetMaxAudioStreamCount()
                        : value == 1 && set ? set->GetAudioStreamCount()
                                            : 0;
  for (int32_t i = 0; i < kTitleFlagIndexes; ++i) SetAudioStreamAvailable(i, i < count);
  // Notices go out after the flags are written, so a listener that reads them back gets the new
  // state.
  Notify(int32_t(kTitleAudioPolicyId), 0, 0);
  for (int32_t i = 0; i < kOTitleAudioStreamCount; ++i) Notify(int32_t(kTitleFirstAudioStreamId + i), 0, 0);
  Notify(kTitlePolicyChanged, 0, 0);
  MakeDirty(kTitleAudioPolicyId);
  return true;
}

// Policy 0 counts by aspect ratio: streams for 0, languages for 1 and 2, otherwise none. Policy 1
// takes the stream maximum whatever the aspect ratio.
bool OTitle::SetSubpictureAvailabilityFlagPolicy(int32_t value) {
  if (value == mSubPicPolicy) return false;
  mSubPicPolicy = value;
  int32_t count = 0;
  if (value == 0) {
    const int32_t aspect = GetTitleSetAspectRatio();
    count = aspect == 0                  ? GetMaxSubpictureStreamCount()
            : aspect == 1 || aspect == 2 ? GetMaxSubpictureLanguageCount()
                                         : 0;
  } else if (value == 1) {
    count = GetMaxSubpictureStreamCount();
  }
  for (int32_t i = 0; i < kTitleFlagIndexes; ++i) SetSubpictureStreamAvailable(i, i < count);
  Notify(int32_t(kTitleSubPicPolicyId), 0, 0);
  for (int32_t i = 0; i < kOTitleSubPicStreamCount; ++i) Notify(int32_t(kTitleFirstSubPicStreamId + i), 0, 0);
  Notify(kTitlePolicyChanged, 0, 0);
  MakeDirty(kTitleSubPicPolicyId);
  return true;
}
