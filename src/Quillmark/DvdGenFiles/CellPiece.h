// C_CellPiece: one contiguous piece of a cell in a VOB, built from the VOB
// units the multiplexer reported. It is the 12-byte entry of the cell
// address table (C_ADT: VOB_IDN 2, C_IDN 1, reserved 1, start and end
// sector 4 each, big-endian) and the source of a cell's playback
// addresses (first ILVU end, last VOB unit start and end).
#pragma once

#include <cstdint>

#include "VobUnit.h"

class MFile;

class C_CellPiece : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kEntrySize = 12;

  C_CellPiece() = default;

  // The first unit sets the piece; later ones extend its end, and the
  // first-run end while interleaved units follow each other without a gap.
  int AddVobUnit(const SVobUnitRecord& unit);
  void SetRecord(int vobId, int cellId, int startSector, int endSector);
  void GetInfo(int* vobId, int* cellId, int* startSector, int* endSector, int* lastUnitStart,
               int* cellType) const;
  // 0 for a contiguous cell, the first-run end for an interleaved one, -1
  // (with an error) for any other type.
  int GetFirstIlvuEnd() const;
  bool IsInterleaved() const { return mFirst.kind == SVobUnitRecord::kInterleaved; }
  int GetSize() const { return kEntrySize; }
  // Logs and writes the entry; the bytes written or a negative status.
  int Write(MFile& file);

  const SVobUnitRecord& GetFirstUnit() const { return mFirst; }
  // The video frames of the piece's units as the multiplexer made them.
  int GetFrames() const { return mFrames; }
  int GetCellId() const { return mCellId; }
  C_CellPiece* Next() const { return dynamic_cast<C_CellPiece*>(GetNext()); }

 private:
  SVobUnitRecord mFirst;
  int mUnits = 0;
  int mFrames = 0;
  int mVobId = 0;
  int mCellId = 0;
  int mStart = 0;
  int mEnd = 0;
  int mFirstRunEnd = 0;
  int mRunFlag = 1;
  int mLastStart = 0;
  int mLastEnd = 0;
};
