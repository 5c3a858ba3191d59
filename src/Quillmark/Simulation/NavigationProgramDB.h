// CNavigationProgramDB: the navigation node of the current program. Below
// the PGC node it finds the program and the first cell to play, uploads
// the program, starts its cell and, when a cell run ends, moves on to the
// next program or hands the chain's end back to the PGC node.
//
// For now the program's own operations answer -1 (null for the cell
// lookup) without any other effect; each is logged. The play, pause and
// stop requests go on to the cell node.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationCellDB;
class CNavigationPGCDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class OCellAbstract;
class OProgram;
class ooObj;

class CNavigationProgramDB : public CNavigationProgramAbstract, public CNavigationNodeLog {
 public:
  explicit CNavigationProgramDB(CNavigationPlayInfoDB* parent);
  CNavigationProgramDB(const CNavigationProgramDB&) = delete;
  CNavigationProgramDB& operator=(const CNavigationProgramDB&) = delete;
  ~CNavigationProgramDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetCellNode(CNavigationCellDB* node) { mCell = node; }
  void SetPGCNode(CNavigationPGCDB* node) { mPGC = node; }
  CNavigationCellDB* GetCellNode() const { return mCell; }
  CNavigationPGCDB* GetPGCNode() const { return mPGC; }

  // ---- state -------------------------------------------------------------------------
  // The program of the last upload; null before one.
  OProgram* GetHeldProgram() const;
  // Set when the held program is the last one of its chain's pass.
  int32_t IsLastProgram() const { return mLastProgram; }

  // ---- the program's operations ------------------------------------------------------
  // The chain-wide number of the held program's first cell.
  int32_t GetFirstCellNumber();
  // Cell n (1-based over the chain); `last` set to 1 when it is the last
  // one to play.
  OCellAbstract* GetCell(int32_t n, int32_t* last);
  int32_t GetCellCount();
  int32_t UploadPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  int32_t PlayPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  int32_t CellDone(CNavigationPlayInfoDB* position, int32_t fromCell);

  // ---- forwarding to the cell node ---------------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  CNavigationCellDB* mCell = nullptr;  // not owned
  CNavigationPGCDB* mPGC = nullptr;    // not owned
  TZuzSwizzler<ooObj> mProgramObject;
  int32_t mLastProgram = 0;
};
