// The attributes a cell carries into the cell playback information: the
// seamless flag, access restriction, karaoke cell type, still time and
// cell command number, with their checks and what a change tells the next
// cell; the cell command object the number designates.
#include "OCell.h"

#include "dmListReads.h"
#include "dmSceneJoins.h"
#include "dmSetters.h"

#include "OCommand.h"
#include "OPGCAbstract.h"
#include "OVTS.h"

#include "MString.h"
#include "MessageAction.h"

namespace {

// The largest still time a cell may hold, in seconds.
constexpr uint16_t kMaxCellStillTime = 255;

// The karaoke application type of a title set.
constexpr int32_t kKaraokeApplication = 1;

OPGCAbstract* ChainOf(OCellAbstract* cell) { return dynamic_cast<OPGCAbstract*>(cell->GetPGCAbstract()); }

}  // namespace

// ---- the setters --------------------------------------------------------------------------------

bool OCellAbstract::SetSeamlessFlag(int32_t value, bool check) {
  if (check) value = ValidateSeamlessFlag(value);
  return dmSetNumber(this, mSeamlessFlag, value, kOCellSeamlessFlagId, [&] {
    if (check) OnSeamlessFlagChanged();
  });
}

bool OCellAbstract::SetAccessRestrictionFlag(int32_t value) {
  return dmSetNumber(this, mAccessRestrictionFlag, value, kOCellAccessRestrictionFlagId);
}

bool OCellAbstract::SetCellType(int32_t value, bool check) {
  if (check) value = ValidateCellType(value);
  return dmSetNumber(this, mCellType, value, kOCellTypeId);
}

int32_t OCellAbstract::ValidateCellType(int32_t value) { return IsKaraokeCell() ? value : 0; }

bool OCellAbstract::SetCellStillTime(uint16_t value, bool check) {
  if (check) value = ValidateCellStillTime(value);
  return dmSetNumber(this, mCellStillTime, value, kOCellStillTimeId, [&] { NotifyNextCellSeamless(); });
}

uint16_t OCellAbstract::ValidateCellStillTime(uint16_t value) {
  if (value > kMaxCellStillTime) return mCellStillTime;
  if (value == 0) return value;
  MString text;
  if (ooObj* track = GetTrack(); IsNonMenuStillShowTrack(track)) {
    text.Format(u"Cell still time shall be set to 0 in still show track(%s).",
                dmNameOf(dynamic_cast<OElement*>(track)));
    CMessageAction::Error(this, text);
    return mCellStillTime;
  }
  if (OPGCAbstract* chain = ChainOf(this); chain && chain->GetPGCStillTime() != 0) {
    text.Format(u"PGC still time in this PGC(%s) shall be set to 0.", dmNameOf(chain));
    CMessageAction::Error(this, text);
    return mCellStillTime;
  }
  return value;
}

bool OCellAbstract::SetCellCommand(uint16_t value, bool check) {
  if (check) value = ValidateCellCommand(value);
  return dmSetNumber(this, mCellCommand, value, kOCellCommandId, [&] {
    if (check) OnCellCommandChanged();
  });
}

uint16_t OCellAbstract::ValidateCellCommand(uint16_t value) {
  OPGCAbstract* chain = ChainOf(this);
  if (!chain) return value;
  const int32_t count = chain->GetCellCommandCount();
  if (value <= count) return value;
  MString text;
  text.Format(u"Command Number should be 0 to %d", count);
  CMessageAction::Error(this, text);
  return mCellCommand;
}

// ---- what a change tells ----------------------------------------------------------------------

void OCellAbstract::NotifyNextCellSeamless() {
  // The next cell's seamless join depends on this cell's still time and
  // command: its views read the flag again.
  if (OCellAbstract* next = GetNextCell()) next->Notify(int32_t(kOCellSeamlessFlagId), 0, 0);
}

void OCellAbstract::OnCellCommandChanged() { NotifyNextCellSeamless(); }

void OCellAbstract::OnCellCommandCountChanged(int32_t count) {
  if (mCellCommand != 0 && mCellCommand > count) SetCellCommand(0, false);
}

// ---- where the cell stands ----------------------------------------------------------------------

OCellAbstract* OCellAbstract::GetNextCell() {
  OPGCAbstract* chain = ChainOf(this);
  const int32_t number = GetCellNumber();
  return chain && number > 0 ? chain->GetCellByNumber(number + 1) : nullptr;
}

bool OCellAbstract::IsKaraokeCell() {
  if (GetDomainKind() != kDomainTitle) return false;
  auto* titleSet = dynamic_cast<OVTS*>(GetVideoSpace());
  return titleSet && titleSet->GetApplicationType() == kKaraokeApplication;
}

bool OCellAbstract::IsOnStillShowTrack() { return IsOnNonMenuStillShowTrack(this); }

// ---- the cell command -------------------------------------------------------------------------

OCommand* OCellAbstract::GetCellCommandObject() {
  OPGCAbstract* chain = ChainOf(this);
  return chain && mCellCommand != 0 ? chain->GetCellCommand(mCellCommand) : nullptr;
}

bool OCellAbstract::HasCellCommandObject() { return GetCellCommandObject() != nullptr; }

MString OCellAbstract::GetQuickDescription(int32_t kind) {
  if (kind == 1) return MString(IsSeamless() ? u"Seamless" : u"Non-Seamless");
  if (kind == 2) return DescribeCellCommand();
  return OAction::GetQuickDescription(kind);
}
