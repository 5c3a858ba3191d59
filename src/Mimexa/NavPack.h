// CNavPack: parses the navigation pack at the start of each VOBU the
// hardware player feeds to its board, and works out how many sectors of
// the VOBU to send and where the next VOBU to play starts. That depends on
// the scan speed (VOBU_SRI), and inside interleaved units of angle and
// multi-story blocks on the cell mode, the unit's end and a requested angle
// change. Each pack's highlight information is broadcast (26342) with a
// pointer into the pack given.
//
// Threads: the hardware player's thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Broadcaster.h"

class PciDsiData;
class Pci;
class Dsi;

// The kind of block the played cells lie in.
enum decode_seamless_flag_t : int32_t {
  kSeamlessAngle = 0,
  kNonSeamlessAngle = 1,
  kMultiStory = 2,
  kParental = 3,
  kNoBlock = 4,
};

inline constexpr int32_t kMessageNavPackHighlight = 26342;

class CNavPack : public LBroadcaster {
 public:
  static constexpr int kPackBytes = 2048;
  static constexpr int kHliOffset = 141;

  CNavPack();
  ~CNavPack() override;

  // 0 for a navigation pack, -1 otherwise (the earlier values stay; 64 and
  // 64 when no navigation pack was seen yet).
  int SetNavPack(const uint8_t* pack);
  // In sectors: 0, the VOBU length, the offset to the next VOBU (-1: none).
  int GetVobuOffset(int64_t& first, int64_t& length, int64_t& next) const;
  int SetCellMode(decode_seamless_flag_t mode);
  decode_seamless_flag_t GetCellMode() const { return mCellMode; }
  int SetAngleID(int angle);
  int SetScanSpeed(int speed);
  // C_ELTM of the PCI (BCD hours, minutes, seconds, frames); 0 without.
  unsigned long GetCellElapsedTime() const;
  unsigned long GetSpSynca(int stream) const;
  unsigned long GetSeamlessDestination() const;
  unsigned long GetNonSeamlessDestination() const;
  int GetCurrentAngle() const { return mCurrentAngle; }

 private:
  void SendHighLightInfo(const uint8_t* pack);
  bool AngleChangeRequested() const { return mRequestedAngle != mCurrentAngle; }
  void AngleHasChanged() { mCurrentAngle = mRequestedAngle; }
  int64_t GetSeamlessAngleNextOffset();
  int64_t GetNonseamlessAngleNextOffset();
  int64_t GetMultiStoryNextOffset() const;
  // A parental block is played along the unit chain of the pack's own
  // path, as a multi-story block.
  int64_t GetParentalNextOffset() const { return GetMultiStoryNextOffset(); }
  int64_t GetScanNextOffset() const;
  int64_t GetNextInterleavedUnit() const;

  uint8_t mPack[kPackBytes] = {};
  std::unique_ptr<PciDsiData> mHolder;
  Pci* mPci = nullptr;
  Dsi* mDsi = nullptr;
  int64_t mFirst = 0;
  int64_t mVobuLength = 0;
  int64_t mNextOffset = 0;
  decode_seamless_flag_t mCellMode = kNoBlock;
  int32_t mRequestedAngle = 0;
  int32_t mCurrentAngle = 0;
  int32_t mScanSpeed = 0;
};
