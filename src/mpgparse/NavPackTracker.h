// CNavPackTracker: keeps the last navigation pack of a VOB and works out
// how many sectors its VOBU holds and how far ahead (or back) the next VOBU
// to be played begins, by the interleaved-unit information of its DSI, the
// angle mode and the selected angle.
//
// Angle numbers index the nine angle entries from 0 to 8; a number of 9 or
// more in the angle modes is no angle change: the VOBU length inside an
// interleaved unit, the next unit's address at its end, and the angle last
// jumped to is kept.
#pragma once

#include <cstdint>
#include <memory>

class PciDsiData;
class Pci;
class Dsi;

class CNavPackTracker {
 public:
  static constexpr int kPackBytes = 2048;
  static constexpr int kHighlightOffset = 141;
  static constexpr int kHighlightBytes = kPackBytes - kHighlightOffset;  // 1907

  enum AngleMode : int {
    kSeamlessAngle = 0,
    kNonSeamlessAngle = 1,
    kUnitsWithoutAngleChange = 2,
    kNoSkipping = 3,
    kNoInterleaving = 4,
  };

  CNavPackTracker();
  ~CNavPackTracker();
  CNavPackTracker(const CNavPackTracker&) = delete;
  CNavPackTracker& operator=(const CNavPackTracker&) = delete;

  // Takes one 2048-byte pack.
  void Parse(const uint8_t* pack);

  // 0 after a pack whose DSI gives no VOBU end address: the VOBU runs to
  // the next navigation pack (and the next distance is 0 too).
  int64_t GetVobuLength() const { return mVobuLength; }
  int64_t GetNextDistance() const { return mNextDistance; }
  // The VOBU length in bytes.
  int64_t GetVobuBytes() const { return mVobuLength * kPackBytes; }

  // 0 to 3 are kept, anything else gives kNoInterleaving.
  void SetAngleMode(int mode);
  int GetAngleMode() const { return mAngleMode; }
  void SetAngle(int angle) { mAngle = angle; }
  int GetAngle() const { return mAngle; }

  // Bytes 141 to 2047 of the last pack.
  void GetHighlightBytes(uint8_t* out) const;
  // SP_SYNCA of a sub-picture stream; 0 without a DSI or for 32 or more.
  uint32_t GetSpSyncAddress(int subPicture) const;

  const uint8_t* Pack() const { return mPack; }
  // The last pack's VOBU belongs to an interleaved unit; its VOB_ID (0
  // without a DSI).
  bool InInterleavedUnit() const;
  int VobId() const;

 private:
  int64_t NextDistance(const Pci& pci, const Dsi& dsi);

  uint8_t mPack[kPackBytes] = {};
  std::unique_ptr<PciDsiData> mPciDsi;
  Pci* mPci = nullptr;
  Dsi* mDsi = nullptr;
  int64_t mVobuLength = 0;
  int64_t mNextDistance = 0;
  int mAngleMode = kNoInterleaving;
  int mAngle = 0;
  int mLastAngle = 0;
};
