// The title, program-chain and cell attribute records of the older script.
#include "SGIPlaybackAttributes.h"

#include <cstdio>

namespace {

// Bit n - 1 of a mask for stream n (1 to count); -1 outside.
int32_t GetStreamBit(uint32_t mask, int32_t n, int32_t count) {
  // The check also keeps the shift within 0 to 31, provided count is at most 32. For mask 5 and n
  // 3 the result is (5 >> 2) & 1, which is 1.
  if (n < 1 || n > count) return -1;
  return static_cast<int32_t>((mask >> (n - 1)) & 1u);
}

// Only the lowest bit of flag counts, so 2 clears the stream and 3 sets it. An n outside 1 to
// count leaves the mask alone and answers -1.
int32_t SetStreamBit(uint32_t& mask, int32_t n, int32_t count, int32_t flag) {
  if (n < 1 || n > count) return -1;
  const uint32_t bit = 1u << (n - 1);
  mask = (flag & 1) ? (mask | bit) : (mask & ~bit);
  return 0;
}

// Any flag other than 0 or 1 is ignored without a report, and the field keeps its value.
void SetFlagByte(uint8_t& field, int32_t flag) {
  if (flag == 0 || flag == 1) field = static_cast<uint8_t>(flag);
}

// The user operations a program chain can prohibit: 0 to 24 but 4.
bool IsPGCUserOperation(int32_t n) { return n >= 0 && n <= 24 && n != 4; }

// In an audio control word, bit 15 says whether the stream is available and bits 8 to 10 hold its
// number.
constexpr uint16_t kAudioAvailable = 0x8000;
constexpr int32_t kAudioNumberShift = 8;
constexpr uint16_t kAudioNumberMask = 0x07;
// Bit 31 of a subpicture control word marks availability; the mask covers one 5-bit stream number,
// and the shift selects which of the four.
constexpr uint32_t kSubpictAvailable = 0x80000000u;
constexpr uint32_t kSubpictNumberMask = 0x1F;
// Shares the playback byte with the repeat count, which has the lower seven bits.
constexpr uint8_t kShuffleBit = 0x80;

}  // namespace

// ---- titles ----------------------------------------------------------------------------------

void CTitleAttr::SetUOP0(int32_t flag) { SetFlagByte(mUOP0, flag); }
void CTitleAttr::SetUOP1(int32_t flag) { SetFlagByte(mUOP1, flag); }

// Title streams count from 1, whereas the control arrays of a program chain are indexed from 0.
int32_t CTitleAttr::GetAudioAvail(int32_t n) const { return GetStreamBit(mAudioMask, n, 8); }
int32_t CTitleAttr::SetAudioAvail(int32_t n, int32_t flag) { return SetStreamBit(mAudioMask, n, 8, flag); }
int32_t CTitleAttr::GetSubpictAvail(int32_t n) const { return GetStreamBit(mSubpictMask, n, 32); }
int32_t CTitleAttr::SetSubpictAvail(int32_t n, int32_t flag) {
  return SetStreamBit(mSubpictMask, n, 32, flag);
}

// ---- program chains ----------------------------------------------------------------------------

CPGCAttr::CPGCAttr() {
  // Every stream starts out available and mapped to its own number; audio stream 3, for example,
  // gets 0x8000 | 0x0300, or 0x8300.
  for (int32_t i = 0; i < kAudioStreams; ++i)
    mAudioControl[i] = static_cast<uint16_t>(kAudioAvailable | (i << kAudioNumberShift));
  for (int32_t i = 0; i < kSubpictStreams; ++i) {
    // Made unsigned before shifting towards the high bits. The same number goes into all four
    // display fields.
    const uint32_t n = static_cast<uint32_t>(i);
    mSubpictControl[i] =
        kSubpictAvailable | n << kShift43 | n << kShiftWide | n << kShiftLetterbox | n << kShiftPanScan;
  }
}

int32_t CPGCAttr::GetUOP(int32_t n) const {
  if (!IsPGCUserOperation(n)) {
    std::fprintf(stderr, "Error: no<%d> is illeagal. (CPGCAttr :: GetUOP()) \n", n);
    // An illegal number answers 2 here, so that it differs from both flag values; SetUOP answers
    // -1 instead.
    return 2;
  }
  return static_cast<int32_t>((mProhibited >> n) & 1u);
}

int32_t CPGCAttr::SetUOP(int32_t n, int32_t flag) {
  if (!IsPGCUserOperation(n)) {
    std::fprintf(stderr, "Error: no<%d> is illeagal. (CPGCAttr :: SetUOP()) \n", n);
    return -1;
  }
  // A flag other than 0 or 1 changes nothing, yet the answer is still 0.
  if (flag == 1) mProhibited |= 1u << n;
  if (flag == 0) mProhibited &= ~(1u << n);
  return 0;
}

int32_t CPGCAttr::GetAudioAvailable(int32_t i) const {
  return IsAudio(i) ? ((mAudioControl[i] & kAudioAvailable) ? 1 : 0) : -1;
}

void CPGCAttr::SetAudioAvailable(int32_t i, int32_t flag) {
  // A bad index or flag is dropped without a report.
  if (!IsAudio(i) || (flag != 0 && flag != 1)) return;
  mAudioControl[i] = static_cast<uint16_t>(flag ? (mAudioControl[i] | kAudioAvailable)
                                                : (mAudioControl[i] & ~kAudioAvailable));
}

int32_t CPGCAttr::GetAudioStreamNumber(int32_t i) const {
  return IsAudio(i) ? (mAudioControl[i] >> kAudioNumberShift) & kAudioNumberMask : -1;
}

void CPGCAttr::SetAudioStreamNumber(int32_t i, int32_t number) {
  if (!IsAudio(i)) return;
  // The old number is cleared first, since OR alone would mix the two. Setting 9 in 0x8300 keeps
  // its low three bits and gives 0x8100; the availability bit survives.
  const uint16_t cleared = static_cast<uint16_t>(mAudioControl[i] & ~(kAudioNumberMask << kAudioNumberShift));
  mAudioControl[i] = static_cast<uint16_t>(cleared | ((number & kAudioNumberMask) << kAudioNumberShift));
}

int32_t CPGCAttr::GetSubpictAvailable(int32_t i) const {
  return IsSubpict(i) ? ((mSubpictControl[i] & kSubpictAvailable) ? 1 : 0) : -1;
}

void CPGCAttr::SetSubpictAvailable(int32_t i, int32_t flag) {
  if (!IsSubpict(i) || (flag != 0 && flag != 1)) return;
  mSubpictControl[i] =
      flag ? (mSubpictControl[i] | kSubpictAvailable) : (mSubpictControl[i] & ~kSubpictAvailable);
}

int32_t CPGCAttr::GetSubpictNumber(int32_t i, int32_t shift) const {
  // shift picks one of the four display fields, and the mask cuts off its neighbours.
  return IsSubpict(i) ? static_cast<int32_t>((mSubpictControl[i] >> shift) & kSubpictNumberMask) : -1;
}

void CPGCAttr::SetSubpictNumber(int32_t i, int32_t shift, int32_t number) {
  if (!IsSubpict(i)) return;
  // Only the field at shift is cleared; the other three and the availability bit stay. The number
  // is cut to five bits, so 33 is stored as 1.
  const uint32_t cleared = mSubpictControl[i] & ~(kSubpictNumberMask << shift);
  mSubpictControl[i] = cleared | ((static_cast<uint32_t>(number) & kSubpictNumberMask) << shift);
}

int32_t CPGCAttr::SetPlaybackMode(int32_t mode) {
  // Only mode 2 sets the shuffle bit and any other mode clears it; the repeat count is kept in
  // both cases.
  mPlayback = static_cast<uint8_t>(mode == 2 ? (mPlayback | kShuffleBit) : (mPlayback & ~kShuffleBit));
  return 0;
}

int32_t CPGCAttr::GetPlaybackMode() const {
  // The mode is derived from the whole byte: 0x00 gives 0, a count alone such as 0x03 gives 1, and
  // 0x83 gives 2.
  if (mPlayback == 0) return 0;
  return (mPlayback & kShuffleBit) ? 2 : 1;
}

int32_t CPGCAttr::SetRepeatTimes(int32_t count) {
  // 127 is the most that seven bits hold; a larger count would spill into the shuffle bit. Count 5
  // with shuffle on is stored as 0x85.
  if (count < 0 || count > 127) {
    std::fprintf(stderr, "Error: repeattimes<%d> is illeagel \n", count);
    return -1;
  }
  mPlayback = static_cast<uint8_t>((mPlayback & kShuffleBit) | count);
  return 0;
}

// ---- cells ---------------------------------------------------------------------------------------

int32_t CCellAttr::GetSeamlessPlaybackFlag() const {
  // The bit in the first byte wins if both happen to be set.
  if (mBytes[0] & kSeamless) return 1;
  return (mBytes[1] & kNotSeamless) ? 2 : 0;
}

void CCellAttr::SetSeamlessPlaybackFlag(seamless_flag_t flag) {
  // Three states are spread over one bit in each of two bytes, so each valid case writes both;
  // otherwise a bit of the former state would remain. An unlisted value changes neither.
  switch (flag) {
    case NV_SEAMLESS_OFF:
      mBytes[0] &= static_cast<uint8_t>(~kSeamless);
      mBytes[1] &= static_cast<uint8_t>(~kNotSeamless);
      break;
    case NV_SEAMLESS_ON:
      mBytes[0] |= kSeamless;
      mBytes[1] &= static_cast<uint8_t>(~kNotSeamless);
      break;
    case NV_SEAMLESS_UNKNOWN:
      mBytes[0] &= static_cast<uint8_t>(~kSeamless);
      mBytes[1] |= kNotSeamless;
      break;
    default:
      break;
  }
}

void CCellAttr::SetAccessRestriction(int32_t flag) {
  // The second byte also holds the not-seamless bit and the cell type, so only this bit is
  // touched, and only for 0 or 1.
  if (flag == 0) mBytes[1] &= static_cast<uint8_t>(~kAccessRestricted);
  if (flag == 1) mBytes[1] |= kAccessRestricted;
}

int32_t CCellAttr::GetCellType() const {
  const int32_t stored = mBytes[1] & kCellTypeMask;
  // All stored values above the last known type are answered as one value, just past the valid
  // range.
  return stored > kLastCellType ? kLastCellType + 1 : stored;
}

void CCellAttr::SetCellType(int32_t type) {
  // An invalid type is ignored before the write, and the mask below keeps the other flags of the
  // byte.
  if (type < 0 || type > kLastCellType) return;
  mBytes[1] = static_cast<uint8_t>((mBytes[1] & ~kCellTypeMask) | type);
}
