// CNavigationCellDB: the navigation node of the current cell. It uploads
// the target's cell, works out how many consecutive cells the player can
// play in one go, starts the player through the track node, handles the
// cell's still time, runs its cell command and moves on to the next cell,
// over an angle block, or back to the program when the last cell ended.
// The engine asks it about the still time.
//
// For now no cell is ever uploaded: the engine's questions answer as for
// no cell (still time 0, never done), and the cell's own operations
// answer -1 (null for the scene) without any other effect; each is
// logged. The play, pause and stop requests go on to the track node.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class C_NVCommand;
class CNavigationCmdDecodeStat;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationProgramDB;
class CNavigationTrackDB;
class OCellAbstract;
class OScene;
class ooObj;

class CNavigationCellDB : public CNavigationCellAbstract, public CNavigationNodeLog {
 public:
  explicit CNavigationCellDB(CNavigationPlayInfoDB* parent);
  CNavigationCellDB(const CNavigationCellDB&) = delete;
  CNavigationCellDB& operator=(const CNavigationCellDB&) = delete;
  ~CNavigationCellDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetProgramNode(CNavigationProgramDB* node) { mProgram = node; }
  void SetTrackNode(CNavigationTrackDB* node) { mTrack = node; }
  CNavigationProgramDB* GetProgramNode() const { return mProgram; }
  CNavigationTrackDB* GetTrackNode() const { return mTrack; }

  // ---- state -------------------------------------------------------------------------
  // The cell of the last upload (or angle-block choice); null before one.
  OCellAbstract* GetHeldCell() const;
  // Set when the held cell is the last one to play before the program or
  // the chain takes over.
  int32_t IsLastCell() const { return mLastCell; }
  // The number of cells the player plays in one go from the held one.
  int32_t GetCellRunCount() const { return mRunCount; }
  // The cell number whose end queued the next cell.
  int32_t GetFinishedCellNumber() const { return mFinishedCell; }

  // ---- the engine's questions --------------------------------------------------------
  uint16_t GetCellStillTime() override;
  void SetStillDone() override;
  bool IsStillDone() override;

  // ---- the cell's operations ---------------------------------------------------------
  OScene* GetLinkedScene();
  int32_t UploadCell(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  int32_t DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  int32_t CellDone(CNavigationPlayInfoDB* position);
  int32_t CountCellRun(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  int32_t RunCellCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat);

  // ---- forwarding to the track node --------------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 protected:
  // The held cell becomes `cell` (the upload's and the angle block's
  // choice).
  void HoldCell(OCellAbstract* cell);

 private:
  CNavigationProgramDB* mProgram = nullptr;  // not owned
  CNavigationTrackDB* mTrack = nullptr;      // not owned
  TZuzSwizzler<ooObj> mCellObject;
  int32_t mLastCell = 0;
  int32_t mStillDone = 0;
  int32_t mRunCount = 1;
  int32_t mFinishedCell = 0;
};
