// The navigation registers: defaults, range checks and change messages.
#include "NavigationParams.h"

#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

#include "MString.h"
#include "MessageAction.h"
#include "NavShortText.h"

namespace {

constexpr uint16_t kSystemDefaults[CNavigationParams::kSystemParamCount] = {
    0x656E, 15, 62, 1, 1, 1, 1, 1, 1024, 0, 0, 0, 0xFFFF, 15, 0, 0, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, 0};

// One row of the range table: accepted when lo <= value <= hi (and value
// is not `refused`), else warned about and masked (mask 0: kept).
struct SRangeRow {
  int32_t index;
  int32_t lo;
  int32_t hi;
  int32_t alsoAccepted;  // -1 when none
  int32_t refused;       // -1 when none
  int32_t mask;
  const char16_t* warning;
};

constexpr int32_t kAny = 0x7FFFFFFF;

constexpr SRangeRow kRangeRows[] = {
    {1, 0, 7, 15, -1, 0x0F, u"System Parameter(Audio) = %d."},
    {2, 0, 128, -1, 62, 0x7F, u"System Parameter(SubPicture) = %d."},
    {3, 1, 9, -1, -1, 0x0F, u"System Parameter(Angle) = %d."},
    {4, 1, 99, -1, -1, 0x7F, u"System Parameter(Title Number) = %d."},
    {5, 1, 99, -1, -1, 0x7F, u"System Parameter(VTS Title Number) = %d."},
    {6, 1, 32767, -1, -1, 0x7FFF, u"System Parameter(Title PGC Number) = %d."},
    {7, 1, 127, -1, -1, 0x7F, u"System Parameter(Part of Title Number) = %d."},
    {8, 1024, 0x10000000, -1, -1, 0, u"System Parameter(Hilight Button) = %d."},
    {10, 1, 32767, -1, -1, 0x7FFF, u"System Parameter(TT_PGCN for NV_TMR) = %d."},
    {13, 1, 8, 15, -1, 0x7F, u"System Parameter(Parental Level) = %d."},
    {16, -kAny, kAny, -1, 0xFFFF, 0, u"System Parameter(Initial Language Code for AST) = %d."},
    {17, 0, 255, -1, -1, 0xFF, u"System Parameter(Initial Language Code extension for AST) = %d."},
    {18, -kAny, kAny, -1, 0xFFFF, 0, u"System Parameter(Initial Language Code for SPST) = %d."},
    {19, 0, 255, -1, -1, 0xFF, u"System Parameter(Initial Language Code extension for SPST) = %d."},
    {20, 0, 255, -1, -1, 0xFF, u"System Parameter(Player Region Code) = %d."},
};

// The row of each system parameter, -1 for one accepted as it comes.
constexpr auto kRowOfParam = [] {
  std::array<int8_t, CNavigationParams::kSystemParamCount> rows{};
  rows.fill(-1);
  for (size_t n = 0; n < std::size(kRangeRows); ++n) rows[kRangeRows[n].index] = static_cast<int8_t>(n);
  return rows;
}();

void Announce(CNavigationParams& params, int32_t message, int32_t index, int32_t value) {
  SNavigationParamChange change{index, value};
  params.BroadcastMessage(message, &change);
}

}  // namespace

CNavigationParams::CNavigationParams() { SetDefaults(); }

CNavigationParams::CNavigationParams(const CNavigationParams& other) : LBroadcaster(other) {
  std::memcpy(mGeneralParams, other.mGeneralParams, sizeof(mGeneralParams));
  std::memcpy(mSystemParams, other.mSystemParams, sizeof(mSystemParams));
}

CNavigationParams& CNavigationParams::operator=(const CNavigationParams& other) {
  if (this != &other) {
    LBroadcaster::operator=(other);
    std::memcpy(mGeneralParams, other.mGeneralParams, sizeof(mGeneralParams));
    std::memcpy(mSystemParams, other.mSystemParams, sizeof(mSystemParams));
  }
  return *this;
}

CNavigationParams::~CNavigationParams() = default;

void CNavigationParams::ClearGeneralParams() {
  for (int32_t n = 0; n < kGeneralParamCount; ++n) {
    mGeneralParams[n] = {0, 0};
    Announce(*this, kGeneralParamChanged, n, 0);
  }
}

void CNavigationParams::SetDefaults() {
  ClearGeneralParams();
  for (int32_t n = 0; n < kSystemParamCount; ++n) {
    std::atomic_ref<uint16_t>(mSystemParams[n]).store(kSystemDefaults[n], std::memory_order_relaxed);
    Announce(*this, kSystemParamChanged, n, kSystemDefaults[n]);
  }
}

int32_t CNavigationParams::ValidateSystemParam(int32_t /*index*/, int32_t value) const { return value; }

int32_t CNavigationParams::CheckSystemParam(int32_t index, int32_t value) {
  if (index < 0 || index >= kSystemParamCount || kRowOfParam[index] < 0) return value;
  const SRangeRow& row = kRangeRows[kRowOfParam[index]];
  const bool accepted =
      value != row.refused && ((value >= row.lo && value <= row.hi) || value == row.alsoAccepted);
  return accepted ? value : RefuseSystemParam(index, value);
}

int32_t CNavigationParams::RefuseSystemParam(int32_t index, int32_t value) {
  const SRangeRow& row = kRangeRows[kRowOfParam[index]];
  if (index == 2 && value == 62)
    PutWarningTo(u"System Parameter(SubPicture) should not be set 62.");
  else if (CMessageAction::GetMessageAction()->HasListeners())  // else nobody reads it
    PutWarningTo(navtext::Text(row.warning, value));
  // 62 of parameter 2 and the refused 0xFFFF of 16 and 18 are kept.
  if (index == 2 && value == 62) return value;
  return row.mask ? (value & row.mask) : value;
}

void CNavigationParams::SetSystemParam(int32_t index, int32_t value, bool validate) {
  const int32_t passed = value;
  value = CheckSystemParam(index, value);
  if (validate) value = ValidateSystemParam(index, value);
  if (value == static_cast<int32_t>(mSystemParams[index])) return;
  std::atomic_ref<uint16_t>(mSystemParams[index])
      .store(static_cast<uint16_t>(value), std::memory_order_relaxed);
  Announce(*this, kSystemParamChanged, index, passed);
}

int32_t CNavigationParams::LoadSystemParam(int32_t index) const {
  return std::atomic_ref<uint16_t>(const_cast<uint16_t&>(mSystemParams[index]))
      .load(std::memory_order_relaxed);
}

void CNavigationParams::SetGeneralParam(int32_t index, int32_t value) {
  if (value == static_cast<int32_t>(mGeneralParams[index].value)) return;
  mGeneralParams[index].value = static_cast<uint16_t>(value);
  Announce(*this, kGeneralParamChanged, index, value);
}

void CNavigationParams::DoCountUp() {
  for (_S_NV_GENERAL_PARAM& param : mGeneralParams)
    if (param.mode == NV_PARAM_COUNTER) ++param.value;
}

void CNavigationParams::PutMsgTo(const char16_t* text) {
  CMessageAction::Inform(nullptr, text, kMessageTargetSimulation);
}

void CNavigationParams::PutWarningTo(const char16_t* text) {
  CMessageAction::Warning(nullptr, text, kMessageTargetSimulation);
}
