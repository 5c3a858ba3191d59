// The navigation pack parser of the VOB feed (see NavPack.h).
#include "NavPack.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

#include "PciDsiData.h"

namespace {

// Counted from the start of the pack: 14 bytes of pack header, 24 of system header, 6 of packet
// header and one sub-stream byte make 45.
constexpr int kPciOffset = 45;
constexpr int kDsiOffset = 1031;
// Serves as mask and as marker: the top two bits of a search entry are dropped, and all ones in
// the other 30 mean there is no such unit.
constexpr uint32_t kNoEntry = 0x3FFFFFFF;

// Table index of an angle number (angles count from 1).
int AngleIndex(int angle) { return std::clamp(angle, 1, 9) - 1; }

}  // namespace

CNavPack::CNavPack() : mHolder(std::make_unique<PciDsiData>()) { mHolder->Init(); }

CNavPack::~CNavPack() = default;

// Copies kPackBytes from the pack, so the caller must supply that many. Returns 0 when parsed and
// -1 otherwise; after a failure the earlier length and offset remain, apart from the first-time
// fallback below.
int CNavPack::SetNavPack(const uint8_t* pack) {
  static const uint8_t kSystemHeader[4] = {0, 0, 1, 0xBB};
  std::memcpy(mPack, pack, kPackBytes);
  if (std::memcmp(pack + 14, kSystemHeader, 4) != 0) {
    // Before any unit is known, 64 gives the caller a non-zero length and step; later it keeps the
    // last values.
    if (mVobuLength == 0) {
      mVobuLength = 64;
      mNextOffset = 64;
    }
    return -1;
  }
  mPci = mHolder->PciBufToInfo(mPack + kPciOffset);
  mDsi = mHolder->DsiBufToInfo(mPack + kDsiOffset);
  if (mPci == nullptr || mDsi == nullptr) return -1;
  const DsiGi* gi = mDsi->GetDsiGi();
  mFirst = 0;
  // The end address names the last sector, hence the 1: an end of 99 means 100 sectors. While
  // scanning, the length covers only the unit up to its first reference picture.
  mVobuLength = int64_t{mScanSpeed != 0 ? gi->GetVobu1strefEa() : gi->GetVobuEa()} + 1;
  const SmlPbi* pbi = mDsi->GetSmlPbi();
  // Outside interleaved data the scan rule also serves normal play, as speed 0 returns the unit's
  // length.
  if (mCellMode == kNoBlock || pbi->GetVobuSmlCatIlvuFlag() == 0) {
    mNextOffset = GetScanNextOffset();
  } else {
    switch (mCellMode) {
      case kSeamlessAngle:
        mNextOffset = GetSeamlessAngleNextOffset();
        break;
      case kNonSeamlessAngle:
        mNextOffset = GetNonseamlessAngleNextOffset();
        break;
      case kMultiStory:
        mNextOffset = GetMultiStoryNextOffset();
        break;
      default:
        mNextOffset = GetParentalNextOffset();
        break;
    }
  }
  SendHighLightInfo(pack);
  return 0;
}

int64_t CNavPack::GetScanNextOffset() const {
  const VobuSri* sri = mDsi->GetVobuSri();
  if (mScanSpeed == 0) return mVobuLength;
  if (mScanSpeed > 0) {
    // Speed 1 takes the adjacent unit and higher speeds a table step capped at 4, so speed 6 reads
    // GetFwdi(4).
    const uint32_t entry = mScanSpeed == 1 ? sri->GetFwdiNext() : sri->GetFwdi(std::min(mScanSpeed, 4));
    const uint32_t offset = entry & kNoEntry;
    // Without an entry it steps over the whole unit; mVobuLength would not do, as it is the
    // shortened scan length here.
    return offset != kNoEntry ? int64_t{offset} : int64_t{mDsi->GetDsiGi()->GetVobuEa()} + 1;
  }
  const int speed = std::min(-mScanSpeed, 4);
  const uint32_t entry = speed == 1 ? sri->GetBwdiPrev() : sri->GetBwdi(speed);
  const uint32_t offset = entry & kNoEntry;
  // Backward distances are stored as positive numbers: an entry of 0x80000050 masks to 80 and
  // returns -80.
  return offset != kNoEntry ? -int64_t{offset} : -1;
}

int64_t CNavPack::GetNextInterleavedUnit() const {
  const uint32_t next = mDsi->GetSmlPbi()->GetNtIlvuSa();
  return next == 0xFFFFFFFFu ? -1 : int64_t{next};
}

int64_t CNavPack::GetSeamlessAngleNextOffset() {
  const SmlPbi* pbi = mDsi->GetSmlPbi();
  // A requested angle waits until the interleaved unit ends; until then units follow one another.
  if (pbi->GetVobuSmlCatUnitEndFlag() == 0) return mVobuLength;
  if (AngleChangeRequested()) {
    // The entry is looked up before AngleHasChanged, which is called even when the entry is
    // missing and the result is -1.
    const SmlAglCDsta* entry = mDsi->GetSmlAgli()->GetSmlAglCDsta(AngleIndex(mRequestedAngle));
    AngleHasChanged();
    return entry ? int64_t{entry->GetAglCDsta()} : -1;
  }
  return GetNextInterleavedUnit();
}

int64_t CNavPack::GetNonseamlessAngleNextOffset() {
  // Tested before the unit-end flag, so unlike the seamless case the change takes effect at any
  // unit.
  if (AngleChangeRequested()) {
    const NsmlAglCDsta* entry = mPci->GetNsmlAgli()->GetNsmlAglCDsta(AngleIndex(mRequestedAngle));
    AngleHasChanged();
    if (entry == nullptr) return -1;
    const int64_t destination = entry->GetAglCDsta();
    // The location flag gives the direction: destination 500 with a non-zero flag returns -500.
    return entry->GetAglCLocation() == 0 ? destination : -destination;
  }
  if (mDsi->GetSmlPbi()->GetVobuSmlCatUnitEndFlag() == 0) return mVobuLength;
  return GetNextInterleavedUnit();
}

int64_t CNavPack::GetMultiStoryNextOffset() const {
  return mDsi->GetSmlPbi()->GetVobuSmlCatUnitEndFlag() != 0 ? GetNextInterleavedUnit() : mVobuLength;
}

void CNavPack::SendHighLightInfo(const uint8_t* pack) {
  // Points into the caller's buffer, not mPack, so it lasts no longer than that buffer. The cast
  // only suits the broadcast's parameter type; listeners must not write through it.
  BroadcastMessage(kMessageNavPackHighlight, const_cast<uint8_t*>(pack + kHliOffset));
}

// Reports what the last SetNavPack worked out. A mode, angle or speed set since then shows only
// after the next pack.
int CNavPack::GetVobuOffset(int64_t& first, int64_t& length, int64_t& next) const {
  first = mFirst;
  length = mVobuLength;
  next = mNextOffset;
  return 0;
}

int CNavPack::SetCellMode(decode_seamless_flag_t mode) {
  mCellMode = mode;
  return 0;
}

int CNavPack::SetAngleID(int angle) {
  mRequestedAngle = angle;
  return 0;
}

int CNavPack::SetScanSpeed(int speed) {
  mScanSpeed = speed;
  return 0;
}

// Like the getters below, answers 0 until a pack has been parsed.
unsigned long CNavPack::GetCellElapsedTime() const { return mPci ? mPci->GetPciGi()->GetCEltm() : 0; }

unsigned long CNavPack::GetSpSynca(int stream) const {
  return mDsi ? mDsi->GetSynci()->GetSpSynca(stream) : 0;
}

unsigned long CNavPack::GetSeamlessDestination() const {
  // Index 0 is the first angle, whatever angle is requested.
  const SmlAglCDsta* entry = mDsi ? mDsi->GetSmlAgli()->GetSmlAglCDsta(0) : nullptr;
  return entry ? entry->GetAglCDsta() : 0;
}

unsigned long CNavPack::GetNonSeamlessDestination() const {
  const NsmlAglCDsta* entry = mPci ? mPci->GetNsmlAgli()->GetNsmlAglCDsta(0) : nullptr;
  return entry ? entry->GetAglCDsta() : 0;
}
