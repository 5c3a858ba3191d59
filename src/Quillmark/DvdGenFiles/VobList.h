// C_VobList: the cell pieces of one VOB_ID of a VOB set, grouped from the
// VOB units of the out lists; they are the set's C_ADT entries.
#pragma once

#include <string>

#include "GenFilesRun.h"
#include "VobUnit.h"

class C_CellPiece;
class MFile;

class C_VobList : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  C_VobList() = default;
  ~C_VobList() override;

  // Adds one row to the VOB's cell pieces: a cell row joins the piece of
  // its CELL_ID; other rows join the piece last started when their names
  // and ids match it, else start a new piece. 0, or a negative status.
  int UploadFrom(const SVobUnitRecord& row, const std::string& setName);

  bool IsVobId(int vobId) const { return mVobId == vobId; }
  C_CellPiece* FindByScene(const std::string& scene) const;
  C_CellPiece* FindBySceneAndStream(const std::string& scene, int stream) const;
  C_CellPiece* FindByCellId(int cellId) const;

  // 12 bytes per cell piece.
  int GetSize() const;
  // Every piece writes its entry: the bytes written or the first negative status.
  int Write(MFile& file);
  void Add(C_CellPiece* piece);

  int GetVobId() const { return mVobId; }
  int GetPieceCount() const { return mPieceCount; }
  C_CellPiece* GetFirstPiece() const { return mHead; }
  C_VobList* Next() const { return dynamic_cast<C_VobList*>(GetNext()); }

 private:
  SLastPieceMemory& Memory();

  int mVobId = 0;
  int mPieceCount = 0;
  int mResult = 0;
  C_CellPiece* mHead = nullptr;
  C_CellPiece* mTail = nullptr;
  std::string mSetName;
  // Used only by a list that belongs to no run.
  SLastPieceMemory mOwnMemory;
};
