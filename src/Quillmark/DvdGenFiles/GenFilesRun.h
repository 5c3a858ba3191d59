// CGenFilesRun: what one generator run shares among its objects: the
// layout log, the file-system list and the memory of the cell piece last
// started while out lists are read. Two runs in one process never meet.
#pragma once

#include <string>

#include "GenFsList.h"
#include "LayoutLog.h"

class C_CellPiece;
class ScenarioView;

// The cell piece last started by C_VobList::UploadFrom and the names and
// ids of the row that started it.
struct SLastPieceMemory {
  std::string sceneName;
  std::string secondName;
  int vobId = 0;
  int cellId = 0;
  C_CellPiece* piece = nullptr;

  void Clear() { *this = SLastPieceMemory(); }
};

class CGenFilesRun {
 public:
  CLayoutLog layoutLog;
  C_FsList fsList;
  SLastPieceMemory lastPiece;
  // The project as the uploads read it (not owned; null before Init).
  ScenarioView* view = nullptr;
};
