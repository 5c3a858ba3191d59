// Cell grouping of a VOB's units (see VobList.h).
#include "VobList.h"

#include "CellPiece.h"
#include "GenFormat.h"

// The run's memory may still point at one of these pieces, so it is cleared before the delete; a
// later row could otherwise join a freed piece.
C_VobList::~C_VobList() {
  for (C_CellPiece* piece = mHead; piece;) {
    C_CellPiece* next = piece->Next();
    if (GetRun() && GetRun()->lastPiece.piece == piece) GetRun()->lastPiece.Clear();
    delete piece;
    piece = next;
  }
}

SLastPieceMemory& C_VobList::Memory() { return GetRun() ? GetRun()->lastPiece : mOwnMemory; }

int C_VobList::UploadFrom(const SVobUnitRecord& row, const std::string& setName) {
  SLastPieceMemory& memory = Memory();
  mVobId = row.vobId;
  // The memory is shared by the lists of a run. A new list's name is empty, so its first row under
  // a named set also clears what another list left.
  if (mSetName != setName) {
    mSetName = setName;
    memory.Clear();
  }
  C_CellPiece* piece = nullptr;
  if (row.kind == SVobUnitRecord::kCell) {
    piece = FindByCellId(row.cellId);
    if (piece) {
      // The pointer is put back after Clear, so the names and ids are forgotten but the piece is
      // kept.
      C_CellPiece* remembered = memory.piece;
      memory.Clear();
      memory.piece = remembered;
    }
  }
  if (!piece) {
    // Only the piece last started is compared: interleaved rows of scenes A, B, A with equal ids
    // give three pieces, as B has replaced A by the third row.
    if (row.sceneName == memory.sceneName && row.secondName == memory.secondName &&
        row.vobId == memory.vobId && row.cellId == memory.cellId) {
      piece = memory.piece;
      if (!piece) {
        GenError("pCellPiece is NULL?? ( C_VobList::UploadFrom())");
        return -1;
      }
    } else {
      piece = new C_CellPiece;
      piece->CopyCommon(*this);
      Add(piece);
      ++mPieceCount;
      memory.sceneName = row.sceneName;
      memory.secondName = row.secondName;
      memory.vobId = row.vobId;
      memory.cellId = row.cellId;
      memory.piece = piece;
    }
  }
  const int status = piece->AddVobUnit(row);
  return status < 0 ? status : mResult;
}

// Looks at each piece's first unit only; an empty scene finds nothing.
C_CellPiece* C_VobList::FindByScene(const std::string& scene) const {
  for (C_CellPiece* piece = mHead; piece; piece = piece->Next()) {
    const std::string& name = piece->GetFirstUnit().sceneName;
    if (!name.empty() && name == scene) return piece;
  }
  return nullptr;
}

C_CellPiece* C_VobList::FindBySceneAndStream(const std::string& scene, int stream) const {
  for (C_CellPiece* piece = mHead; piece; piece = piece->Next()) {
    const SVobUnitRecord& unit = piece->GetFirstUnit();
    if (!unit.sceneName.empty() && unit.sceneName == scene && unit.stream == stream) return piece;
  }
  return nullptr;
}

C_CellPiece* C_VobList::FindByCellId(int cellId) const {
  for (C_CellPiece* piece = mHead; piece; piece = piece->Next()) {
    if (piece->GetCellId() == cellId) return piece;
  }
  return nullptr;
}

// Must equal what Write puts out, since the set derives the table's end address from it: two
// 12-byte entries and the 8-byte header give 32, stored as 31.
int C_VobList::GetSize() const {
  int size = 0;
  for (C_CellPiece* piece = mHead; piece; piece = piece->Next()) size += piece->GetSize();
  return size;
}

int C_VobList::Write(MFile& file) {
  int total = 0;
  for (C_CellPiece* piece = mHead; piece; piece = piece->Next()) {
    const int status = piece->Write(file);
    if (status < 0) return status;
    total += status;
  }
  return total;
}

// Takes ownership and keeps the order of arrival, which is the order of the written entries. The
// caller raises mPieceCount.
void C_VobList::Add(C_CellPiece* piece) {
  if (mTail) {
    mTail->SetNext(piece);
  } else {
    mHead = piece;
  }
  mTail = piece;
}
