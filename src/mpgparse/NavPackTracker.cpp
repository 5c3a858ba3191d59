// CNavPackTracker: the VOBU length and the distance to the next VOBU.
#include "NavPackTracker.h"

#include <cstring>

#include "PciDsiData.h"

namespace {

constexpr uint8_t kSystemHeaderCode[4] = {0x00, 0x00, 0x01, 0xBB};
constexpr int kPciOffset = 45;
constexpr int kDsiOffset = 1031;
constexpr int kAngles = 9;

// A DSI address of all ones means "none" and reads as -1.
int64_t Address(uint32_t value) { return value == 0xFFFFFFFFU ? -1 : static_cast<int64_t>(value); }

// An angle destination: the 31-bit address below its flag; the stored word
// of all ones reads as -1 too.
int64_t AngleAddress(uint32_t flag, uint32_t address) {
  return flag && address == 0x7FFFFFFFU ? -1 : static_cast<int64_t>(address);
}

}  // namespace

CNavPackTracker::CNavPackTracker() : mPciDsi(std::make_unique<PciDsiData>()) {
  if (mPciDsi->Init() != 0) mPciDsi.reset();
}

CNavPackTracker::~CNavPackTracker() = default;

void CNavPackTracker::Parse(const uint8_t* pack) {
  std::memcpy(mPack, pack, kPackBytes);
  if (std::memcmp(mPack + 14, kSystemHeaderCode, 4) != 0) {
    if (mVobuLength == 0) mVobuLength = mNextDistance = 64;
    return;
  }
  if (!mPciDsi) return;
  mPci = mPciDsi->PciBufToInfo(mPack + kPciOffset);
  mDsi = mPciDsi->DsiBufToInfo(mPack + kDsiOffset);
  if (!mPci || !mDsi) return;
  const uint32_t end = mDsi->GetDsiGi()->GetVobuEa();
  if (end == 0) {
    // No end address (a VOBU is never the navigation pack alone; muxers
    // that leave the DSI blank write 0): the VOBU's length is unknown,
    // and it runs to the next navigation pack, with no gap to skip.
    mVobuLength = mNextDistance = 0;
    return;
  }
  mVobuLength = static_cast<int64_t>(end) + 1;
  mNextDistance = NextDistance(*mPci, *mDsi);
}

int64_t CNavPackTracker::NextDistance(const Pci& pci, const Dsi& dsi) {
  const SmlPbi& pbi = *dsi.GetSmlPbi();
  if (mAngleMode == kNoInterleaving || !pbi.GetVobuSmlCatIlvuFlag()) return mVobuLength;
  const bool unitEnd = pbi.GetVobuSmlCatUnitEndFlag() != 0;
  const int64_t nextUnit = Address(pbi.GetNtIlvuSa());
  const bool angleChange = mAngle != mLastAngle && mAngle >= 0 && mAngle < kAngles;
  switch (mAngleMode) {
    case kSeamlessAngle:
      if (!unitEnd) return mVobuLength;
      if (angleChange) {
        mLastAngle = mAngle;
        const SmlAglCDsta& entry = *dsi.GetSmlAgli()->GetSmlAglCDsta(mAngle);
        return AngleAddress(entry.GetAglCLocation(), entry.GetAglCDsta());
      }
      return nextUnit;
    case kNonSeamlessAngle:
      if (angleChange) {
        mLastAngle = mAngle;
        const NsmlAglCDsta& entry = *pci.GetNsmlAgli()->GetNsmlAglCDsta(mAngle);
        const int64_t to = AngleAddress(entry.GetAglCLocation(), entry.GetAglCDsta());
        return entry.GetAglCLocation() && to >= 0 ? -to : to;
      }
      return unitEnd ? nextUnit : mVobuLength;
    case kUnitsWithoutAngleChange:
      return unitEnd ? nextUnit : mVobuLength;
    default:
      return 0;
  }
}

void CNavPackTracker::SetAngleMode(int mode) { mAngleMode = mode >= 0 && mode <= 3 ? mode : kNoInterleaving; }

void CNavPackTracker::GetHighlightBytes(uint8_t* out) const {
  std::memcpy(out, mPack + kHighlightOffset, kHighlightBytes);
}

uint32_t CNavPackTracker::GetSpSyncAddress(int subPicture) const {
  if (!mDsi || subPicture < 0 || subPicture >= 32) return 0;
  return mDsi->GetSynci()->GetSpSynca(subPicture);
}

bool CNavPackTracker::InInterleavedUnit() const { return mDsi && mDsi->GetSmlPbi()->GetVobuSmlCatIlvuFlag(); }

int CNavPackTracker::VobId() const { return mDsi ? mDsi->GetDsiGi()->GetVobuVobIdn() : 0; }
