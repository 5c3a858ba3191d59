// The menu PGCI unit table (see MenuPgciUnitTab.h).
#include "MenuPgciUnitTab.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LanguageUnit.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "MessageAction.h"
#include "OwnedChain.h"
#include "PgcInfoTab.h"

namespace {

// Builds, sizes and writes a table of menu language units held in an owned chain. UploadFromDB
// adds a unit per language, GetSize predicts the length from the chain, and Write puts out the
// header, the search pointers, the units and the padding in that order. The stored end address and
// offsets are computed before the units are written, so each unit's GetSize must agree with what
// its Write puts out.
void Warn(const std::string& text) { CMessageAction::Warning(nullptr, GenWide(text).c_str()); }

}  // namespace

C_MenuPgciUnitTab::C_MenuPgciUnitTab() = default;

C_MenuPgciUnitTab::~C_MenuPgciUnitTab() { DeleteChain(mHead); }

// Sizes and offsets are computed from mCount as well as from the chain, so units must enter
// through here to keep the two in step.
void C_MenuPgciUnitTab::Add(C_LanguageUnit* unit) {
  if (!unit) return;
  AppendToChain(mHead, mTail, unit);
  ++mCount;
}

int C_MenuPgciUnitTab::GetSize() const {
  // Two units of 100 and 60 bytes give 8 + 16 + 160 = 184, and their offsets in WriteLU_SRP are 24
  // and 124.
  int size = 8 + 8 * mCount;
  for (C_LanguageUnit* unit = mHead; unit; unit = unit->Next()) size += unit->GetSize();
  return size;
}

// A unit's chain search pointers start 8 bytes into it; some players
// cannot read them across a sector boundary. start and end are the unit's
// offsets in the table; a unit ending on a multiple of 8 never warns.
void C_MenuPgciUnitTab::CheckSectorStride(const C_LanguageUnit& unit, int start, int end) const {
  if (end % 8 == 0) return;
  const int p = (start + 8) % 2048;
  // With start 2010, p is 2018 and 30 bytes remain in the sector, not a multiple of 8. Three
  // chains pass (2017 + 24 = 2041), four warn (2017 + 32 = 2049). When the remaining bytes are a
  // multiple of 8, a pointer ends exactly on the boundary and none is split.
  if ((2048 - p) % 8 == 0 || p - 1 + 8 * unit.GetPgcTable().GetCount() <= 2048) return;
  Warn(GenFormat("The Pgci Serch Pointer of %s(Lang:<%s>, Spece:<%s>) strides the sector.",
                 unit.GetLanguageElementName(), unit.GetLanguageName(), unit.GetVideoSpaceName()));
  // Remainder 0 has already returned, so only odd remainders reach the default, which has no
  // advice to give.
  switch (end % 8) {
    case 2:
      Warn("  Solution: Please add a PGC which has 1 Program and 1 Cell");
      break;
    case 4:
      Warn("  Solution: Please add a PGC which has No Cell(Dummy PGC)");
      break;
    case 6:
      Warn(
          "  Solution: Please add a PGC which has 1 Program and 1 Cell and a PGC which has No Cell(Dummy "
          "PGC)");
      break;
    default:
      Warn("");
      break;
  }
  Warn(GenFormat("    %s", "Some DVD players have problems with this limitation."));
}

int C_MenuPgciUnitTab::WriteLU_SRP(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("Language Unit Search Pointer: num=%d, size=%d\n", mCount, 8 * mCount));
  WriteLayoutLog(log, "    num     Address\n");
  int offset = 8 + 8 * mCount;
  int number = 0;
  for (C_LanguageUnit* unit = mHead; unit; unit = unit->Next()) {
    ++number;
    unsigned char* pointer = unit->GetSearchPointer();
    // Only the last 4 bytes of the unit's own record are replaced; its first 4 go out as the unit
    // holds them.
    SetLong(pointer + 4, offset);
    const int32_t status = file.FWrite(reinterpret_cast<const char*>(pointer), 8);
    if (status != 8) {
      GenError(GenFormat("WriteLU_SRP(): Write failed. st<%d>", status));
      return status < 0 ? status : -1;
    }
    WriteLayoutLog(log,
                   GenFormat("    %2d    %8d (0x%08x)\n", number, offset, static_cast<unsigned>(offset)));
    const int start = offset;
    offset += unit->GetSize();
    CheckSectorStride(*unit, start, offset);
  }
  return 8 * mCount;
}

int C_MenuPgciUnitTab::Write(MFile& file) {
  const int size = GetSize();
  SetShort(mInfo, static_cast<int16_t>(mCount));
  SetLong(mInfo + 4, size - 1);
  WriteLayoutLog(
      GetLayoutLog(),
      GenFormat("\nMenu PGCI Unit Table Information: lang=%d, size=%d, total_size=%d\n", mCount, 8, size));
  int status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int>(sizeof mInfo)) {
    GenError("Menu PGCI Unit Table Info write failed.");
    return status < 0 ? status : -1;
  }
  int total = status;
  status = WriteLU_SRP(file);
  if (status < 0) return status;
  total += status;
  for (C_LanguageUnit* unit = mHead; unit; unit = unit->Next()) {
    status = unit->Write(file);
    if (status < 0) return status;
    total += status;
  }
  // A mismatch means the offsets and end address already in the file do not fit the units that
  // follow them.
  if (total != size) {
    GenError(GenFormat("C_MenuPgciUnitTab::Write(): size error. (total:%d <-> %d:size)\n", total, size));
    return -1;
  }
  // The padding is left out of size, so the stored end address marks the last byte of real data.
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  return total + pad;
}

int C_MenuPgciUnitTab::UploadFromDB(VideoSpaceHandle space, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  for (LanguageHandle language : view->GetLanguages(space)) {
    auto* unit = new C_LanguageUnit;
    unit->CopyCommon(*this);
    // Numbers start at 1, because Add raises mCount only after the unit has loaded.
    unit->SetUnitNumber(mCount + 1);
    const int status = unit->UploadFromDB(space, language, vobSet, tvSystem);
    if (status < 0) {
      // The failed unit is not in the chain yet, so the destructor would not free it. Units added
      // earlier stay.
      delete unit;
      return status;
    }
    Add(unit);
  }
  // Counts the whole chain: a second call appends to the units already there.
  return mCount;
}
