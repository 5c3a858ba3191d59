// CNavigationProgramDB: the navigation node of the current program. Below
// the PGC node it finds the program and the first cell to play, uploads
// the program, starts its cell and, when a cell run ends, moves on to the
// next program or hands the chain's end back to the PGC node.
//
// Cells are numbered 1-based over the whole chain (the cells of earlier
// programs count, and every cell of an angle block counts). The node's
// operations are logged as they are called (CNavigationNodeLog); the play,
// pause and stop requests go on to the cell node.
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
class OPGCAbstract;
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
  // The chain-wide number of the held program's first cell; -1 without a
  // program or when it has no cell.
  int32_t GetFirstCellNumber();
  // Cell n (1-based over the held program's chain), parked in the thread's
  // object holder; null without a program or such a cell. `last` is set to
  // 1 when the cell is the last one to play before the program or the
  // chain takes over: the chain's last cell, every cell of a random chain,
  // the program's last cell in a shuffle chain (left alone otherwise).
  OCellAbstract* GetCell(int32_t n, int32_t* last);
  // The number of cells of the held program's chain (0 without one).
  int32_t GetCellCount();
  // The three the PGC node calls are virtual so that a test can stand a
  // node of its own in for this one.
  //
  // Takes the target's program (for program 0 the one holding the
  // target's cell) and reports it; a title's part of title goes to SPRM 7
  // in a one-sequential-chain title. Cell 0 becomes the program's first
  // cell (uploaded when `changed` is 1); in single-step mode a given cell
  // is uploaded at once. -1 when there is no program (quietly for program
  // 0 with no cell, and for a negative cell).
  virtual int32_t UploadPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                           int32_t changed);
  // Uploads the target's cell and starts it: 0, or -1 when the cell is
  // missing (nothing starts).
  virtual int32_t PlayPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  // The end of a cell (fromCell 0: handed to the cell node) or of the
  // program's last cell (fromCell 1): the last program's end gives the
  // chain's condition 4 to the PGC node, another program's end queues the
  // next program.
  virtual int32_t CellDone(CNavigationPlayInfoDB* position, int32_t fromCell);

  // ---- forwarding to the cell node ---------------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  // The chain of the held program; null without one.
  OPGCAbstract* ChainOfProgram() const;

  CNavigationCellDB* mCell = nullptr;  // not owned
  CNavigationPGCDB* mPGC = nullptr;    // not owned
  TZuzSwizzler<ooObj> mProgramObject;
  int32_t mLastProgram = 0;
};
