// Cell pieces and their C_ADT entries (see CellPiece.h).
#include "CellPiece.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"

// Gathers the VOB units of one cell piece into a sector range and a frame count, then turns that
// range into a table entry. Units must arrive in sector order, because each later unit overwrites
// the end instead of being compared with it. The first unit goes through SetRecord, which fixes
// the IDs and the start; GetInfo, GetFirstIlvuEnd and Write then read what has been gathered.
int C_CellPiece::AddVobUnit(const SVobUnitRecord& unit) {
  if (unit.frame > 0) mFrames += unit.frame;
  if (mUnits++ == 0) {
    mFirst = unit;
    SetRecord(unit.vobId, unit.cellId, unit.firstSector, unit.lastSector);
    mFirstRunEnd = unit.lastSector;
  } else {
    if (unit.kind == SVobUnitRecord::kInterleaved) {
      // The flag never returns to 1, so only the first unbroken run counts: units 0-9, 10-19,
      // 40-49 and 50-59 leave the first-run end at 19, although 50 follows 49.
      if (mRunFlag == 1 && unit.firstSector == mLastEnd + 1) {
        mFirstRunEnd = unit.lastSector;
      } else {
        mRunFlag = 0;
      }
    }
    mEnd = unit.lastSector;
  }
  // Set after the gap test above, which needs the previous unit's end.
  mLastStart = unit.firstSector;
  mLastEnd = unit.lastSector;
  return 0;
}

void C_CellPiece::SetRecord(int vobId, int cellId, int startSector, int endSector) {
  mVobId = vobId;
  mCellId = cellId;
  mStart = startSector;
  mEnd = endSector;
}

void C_CellPiece::GetInfo(int* vobId, int* cellId, int* startSector, int* endSector, int* lastUnitStart,
                          int* cellType) const {
  if (vobId) *vobId = mVobId;
  if (cellId) *cellId = mCellId;
  if (startSector) *startSector = mStart;
  if (endSector) *endSector = mEnd;
  if (lastUnitStart) *lastUnitStart = mLastStart;
  if (cellType) *cellType = mFirst.kind;
}

int C_CellPiece::GetFirstIlvuEnd() const {
  if (mFirst.kind == SVobUnitRecord::kCell) return 0;
  if (mFirst.kind == SVobUnitRecord::kInterleaved) return mFirstRunEnd;
  GenError(GenFormat(" invalid cellType-><%d>", mFirst.kind));
  return -1;
}

int C_CellPiece::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(),
                 GenFormat("    %3d   %3d   %8d (0x%08x)   %8d (0x%08x)\n", mVobId, mCellId, mStart,
                           static_cast<unsigned>(mStart), mEnd, static_cast<unsigned>(mEnd)));
  // Zeroed first, so the reserved byte 3 is written as 0.
  unsigned char entry[kEntrySize] = {};
  SetShort(entry, static_cast<int16_t>(mVobId));
  entry[2] = static_cast<unsigned char>(mCellId);
  SetLong(entry + 4, mStart);
  SetLong(entry + 8, mEnd);
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(entry), kEntrySize);
  // A short write becomes -1, so a caller never takes a partial byte count for success.
  if (status != kEntrySize) {
    GenError(GenFormat("Failed to write. (CellPiece, st=%d, size=%d)\n", status, kEntrySize));
    return status < 0 ? status : -1;
  }
  return status;
}
