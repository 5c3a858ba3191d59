// CNavigationCellDB: the navigation node of the current cell. It uploads
// the target's cell, works out how many consecutive cells the player can
// play in one go, starts the player through the track node, handles the
// cell's still time, runs its cell command and moves on to the next cell,
// over an angle block, or back to the program when the last cell ended.
// The engine asks it about the still time.
//
// The cell's operations are logged as they are called (CNavigationNodeLog);
// the play, pause and stop requests go on to the track node.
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
  // The still time (of a cell or a chain) that lasts until the viewer goes
  // on, and the day it stands for in milliseconds.
  static constexpr uint16_t kEndlessStill = 255;
  static constexpr int32_t kEndlessStillMs = 86400000;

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

  // ---- the engine's questions, on the held cell ---------------------------------------
  // The held cell's Cell Still Time (seconds, 255 endless); 0 without a
  // cell.
  uint16_t GetCellStillTime() override;
  void SetStillDone() override;
  // Whether the held cell has a still time and its still has started;
  // false without a cell.
  bool IsStillDone() override;

  // ---- the cell's operations ---------------------------------------------------------
  // The held cell's Linked Scene when it is a plain cell playing a scene;
  // null otherwise (after an error when no cell is held).
  OScene* GetLinkedScene();
  // Takes the target's cell (0: the program's first) and reports it; in a
  // sequential chain the cell run from it becomes the target's cell play
  // count, otherwise the number of cells of the cell's program. -1 when
  // there is no such cell.
  // Virtual (the PGC node calls it) so that a test can stand a node of
  // its own in for this one.
  virtual int32_t UploadCell(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // Hands the scene to the track node and (re)starts the player unless the
  // cell continues the one before seamlessly and no restart is asked; a
  // run of several cells has its end signalled by a time-out of condition
  // 0 after the cell's duration and a second. The position takes the
  // run's flag. -1 without a cell.
  int32_t DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  // The end of the cell (or run): its still first (once), then its cell
  // command (an angle block's cell chosen by SPRM 3), then the next cell,
  // the cell after the block, or the program node when the cell was the
  // last to play. -1 when the block has no cell for the angle, and (after
  // an error) when no cell is held.
  int32_t CellDone(CNavigationPlayInfoDB* position);
  // The number of cells the player plays in one go from the current cell:
  // the following cells on the same track that continue seamlessly and
  // lie in no block. The run's flag (which the position keeps after the
  // play) becomes 1 for such a run and 2 (restart the player) for a block
  // cell or a change of track; the target takes it, except that a restart
  // the target asks for (2) stays, so the player starts at this cell.
  int32_t CountCellRun(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // Runs the cell command with the simulator's decoder; 0 for a command
  // without kind; a negative result after the error.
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
  // In place of the held block cell, the block's cell that SPRM 3 (the
  // angle) chooses, counted from the position's cell; false (after the
  // error) when the block has no cell for that angle.
  bool HoldAngleCell(CNavigationPlayInfoDB* position);
  // The held cell's still, started when it has one that has not run yet;
  // true when it was.
  bool StartStill();
  // Runs the held cell's cell command; true when it linked or jumped.
  bool RunHeldCellCommand();
  // Queues the play of cell n.
  void QueueCell(int32_t n);
  // The run's count from cell n; sets the run's flag where the run says
  // how the player goes on.
  int32_t CountRunFrom(int32_t n);

  CNavigationProgramDB* mProgram = nullptr;  // not owned
  CNavigationTrackDB* mTrack = nullptr;      // not owned
  TZuzSwizzler<ooObj> mCellObject;
  int32_t mLastCell = 0;
  int32_t mStillDone = 0;
  int32_t mRunCount = 1;
  // How the player goes on after the uploaded cell's run (1 continue, 2
  // restart).
  seamless_flag_t mRunFlag = NV_SEAMLESS_UNKNOWN;
  int32_t mFinishedCell = 0;
};
