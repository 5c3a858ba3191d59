// The playback attribute records of an older workstation script's titles,
// program chains and cells: plain values that the script's member readers
// fill through the setters and the conversion passes read through the
// getters. They hold the fields of the DVD-Video title search pointer,
// program chain information and cell playback information that the
// script sets.
#pragma once

#include <cstdint>

#include "NavigationTypes.h"

// A title's two user-operation flags and its stream availability.
class CTitleAttr {
 public:
  // Every operation permitted, audio streams 1 to 8 and sub-picture
  // streams 1 to 32 available, both policies 0 (the most streams).
  CTitleAttr() = default;

  int32_t GetUOP0() const { return mUOP0; }
  int32_t GetUOP1() const { return mUOP1; }
  // 0 clears, 1 sets; other values change nothing.
  void SetUOP0(int32_t flag);
  void SetUOP1(int32_t flag);

  int32_t GetAudioAvailablePolicy() const { return mAudioPolicy; }
  void SetAudioAvailablePolicy(int32_t policy) { mAudioPolicy = policy; }
  int32_t GetSubpictAvailablePolicy() const { return mSubpictPolicy; }
  void SetSubpictAvailablePolicy(int32_t policy) { mSubpictPolicy = policy; }
  uint32_t GetAudioAvailMask() const { return mAudioMask; }
  uint32_t GetSubpictAvailMask() const { return mSubpictMask; }

  // The availability bit of stream n (audio 1 to 8, sub-picture 1 to 32);
  // -1 outside. The setters take the flag's lowest bit: 0, or -1 and no
  // change outside.
  int32_t GetAudioAvail(int32_t n) const;
  int32_t SetAudioAvail(int32_t n, int32_t flag);
  int32_t GetSubpictAvail(int32_t n) const;
  int32_t SetSubpictAvail(int32_t n, int32_t flag);

 private:
  uint8_t mUOP0 = 0;
  uint8_t mUOP1 = 0;
  int32_t mAudioPolicy = 0;
  uint32_t mAudioMask = 0xFF;
  int32_t mSubpictPolicy = 0;
  uint32_t mSubpictMask = 0xFFFFFFFF;
};

// A program chain's prohibited user operations, stream control, playback
// mode and still time. Stream indexes are 0 to 7 (audio) and 0 to 31
// (sub-picture); outside them the getters give -1 and the setters change
// nothing.
class CPGCAttr {
 public:
  static constexpr int32_t kAudioStreams = 8;
  static constexpr int32_t kSubpictStreams = 32;

  // Every operation permitted; every stream control entry available with
  // its own index as its stream numbers; sequential playback; no still.
  CPGCAttr();

  // 0 permitted, 1 prohibited. Operation 4, and any below 0 or above 24,
  // is reported on the standard error stream: 2.
  int32_t GetUOP(int32_t n) const;
  // Flag 1 prohibits the operation, flag 0 permits it again (the last
  // value read wins); other flags change nothing: 0. An illegal operation
  // is reported as for GetUOP: -1.
  int32_t SetUOP(int32_t n, int32_t flag);
  uint32_t GetUOPMask() const { return mProhibited; }

  int32_t GetAudioAvailable(int32_t i) const;
  // 0 or 1; other values change nothing.
  void SetAudioAvailable(int32_t i, int32_t flag);
  int32_t GetAudioStreamNumber(int32_t i) const;
  // The number's lowest three bits.
  void SetAudioStreamNumber(int32_t i, int32_t number);

  int32_t GetSubpictAvailable(int32_t i) const;
  void SetSubpictAvailable(int32_t i, int32_t flag);
  // The four 5-bit stream numbers (4:3, wide, letterbox, pan-scan); the
  // setters keep the number's lowest five bits.
  int32_t GetSubpictStreamNumber43(int32_t i) const { return GetSubpictNumber(i, kShift43); }
  void SetSubpictStreamNumber43(int32_t i, int32_t number) { SetSubpictNumber(i, kShift43, number); }
  int32_t GetSubpictStreamNumberWide(int32_t i) const { return GetSubpictNumber(i, kShiftWide); }
  void SetSubpictStreamNumberWide(int32_t i, int32_t number) { SetSubpictNumber(i, kShiftWide, number); }
  int32_t GetSubpictStreamNumberLetterbox(int32_t i) const { return GetSubpictNumber(i, kShiftLetterbox); }
  void SetSubpictStreamNumberLetterbox(int32_t i, int32_t number) {
    SetSubpictNumber(i, kShiftLetterbox, number);
  }
  int32_t GetSubpictStreamNumberPanScan(int32_t i) const { return GetSubpictNumber(i, kShiftPanScan); }
  void SetSubpictStreamNumberPanScan(int32_t i, int32_t number) {
    SetSubpictNumber(i, kShiftPanScan, number);
  }

  // Mode 2 (shuffle) sets the playback-mode byte's top bit, any other mode
  // clears it; the repeat count stays: 0.
  int32_t SetPlaybackMode(int32_t mode);
  // 0 sequential (the byte is 0), 1 random, 2 shuffle.
  int32_t GetPlaybackMode() const;
  // 0 to 127 into the byte's seven lower bits: 0. Any other count is
  // reported on the standard error stream: -1, no change.
  int32_t SetRepeatTimes(int32_t count);
  int32_t GetRepeatTimes() const { return mPlayback & 0x7F; }
  uint8_t GetPlaybackModeByte() const { return mPlayback; }

  int32_t GetStillTime() const { return mStillTime; }
  void SetStillTime(uint8_t still) { mStillTime = still; }

 private:
  static constexpr int32_t kShift43 = 24;
  static constexpr int32_t kShiftWide = 16;
  static constexpr int32_t kShiftLetterbox = 8;
  static constexpr int32_t kShiftPanScan = 0;
  static bool IsAudio(int32_t i) { return i >= 0 && i < kAudioStreams; }
  static bool IsSubpict(int32_t i) { return i >= 0 && i < kSubpictStreams; }
  int32_t GetSubpictNumber(int32_t i, int32_t shift) const;
  void SetSubpictNumber(int32_t i, int32_t shift, int32_t number);

  uint32_t mProhibited = 0;
  uint16_t mAudioControl[kAudioStreams] = {};
  uint32_t mSubpictControl[kSubpictStreams] = {};
  uint8_t mPlayback = 0;
  uint8_t mStillTime = 0;
};

// A cell's category, four bytes: the seamless playback bit (first byte);
// the non-seamless mark, the access restriction bit and the cell type
// (second byte); the still time; the cell command number.
class CCellAttr {
 public:
  CCellAttr() = default;

  // 1 seamless, 2 marked not seamless, 0 neither.
  int32_t GetSeamlessPlaybackFlag() const;
  // 0 clears both bits, 1 and 2 set one and clear the other; any other
  // value changes nothing.
  void SetSeamlessPlaybackFlag(seamless_flag_t flag);

  int32_t GetAccessRestriction() const { return (mBytes[1] & kAccessRestricted) ? 1 : 0; }
  // 0 or 1; other values change nothing.
  void SetAccessRestriction(int32_t flag);
  // 0 to 13; 14 for a larger stored value.
  int32_t GetCellType() const;
  // 0 to 13; other values change nothing.
  void SetCellType(int32_t type);

  int32_t GetStillTime() const { return mBytes[2]; }
  void SetStillTime(uint8_t still) { mBytes[2] = still; }
  int32_t GetCommandNumber() const { return mBytes[3]; }
  void SetCommandNumber(uint8_t number) { mBytes[3] = number; }

 private:
  static constexpr uint8_t kSeamless = 0x08;     // first byte
  static constexpr uint8_t kNotSeamless = 0x80;  // second byte
  static constexpr uint8_t kAccessRestricted = 0x20;
  static constexpr uint8_t kCellTypeMask = 0x1F;
  static constexpr int32_t kLastCellType = 13;

  uint8_t mBytes[4] = {};
};
