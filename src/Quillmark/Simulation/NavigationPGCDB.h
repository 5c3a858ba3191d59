// CNavigationPGCDB: the navigation node of the current program chain, the
// heart of the simulation. It loads the chain a target names (checked
// against the player's parental ID), runs its pre- and post-commands one
// by one through the simulator's command decoder, chooses the program to
// play (in order, at random or shuffled), handles the chain's end
// (repeats, still time, post-commands, the next chain), chooses the audio
// and sub-picture streams of a title's chains, and answers the engine's
// questions about the chain.
//
// For now no chain is ever loaded: the engine's questions answer as for
// no chain (0, sequential), and the node's own operations answer -1 (null
// for the program lookup) without any other effect; each is logged. The
// play, pause and stop requests go on to the program node.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "NVCommandList.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationLangDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationProgramDB;
class CNavigationTitleDB;
class CNavigationVMGDB;
class OPGCAbstract;
class OProgram;
class ooObj;

class CNavigationPGCDB : public CNavigationPGCAbstract, public CNavigationNodeLog {
 public:
  // The most commands one run executes before it is taken for an endless
  // loop.
  static constexpr int32_t kCommandLoopLimit = 1000;

  explicit CNavigationPGCDB(CNavigationPlayInfoDB* parent);
  CNavigationPGCDB(const CNavigationPGCDB&) = delete;
  CNavigationPGCDB& operator=(const CNavigationPGCDB&) = delete;
  ~CNavigationPGCDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetProgramNode(CNavigationProgramDB* node) { mProgram = node; }
  void SetLangNode(CNavigationLangDB* node) { mLang = node; }
  void SetTitleNode(CNavigationTitleDB* node) { mTitle = node; }
  void SetVMGNode(CNavigationVMGDB* node) { mVMG = node; }
  CNavigationProgramDB* GetProgramNode() const { return mProgram; }
  CNavigationLangDB* GetLangNode() const { return mLang; }
  CNavigationTitleDB* GetTitleNode() const { return mTitle; }
  CNavigationVMGDB* GetVMGNode() const { return mVMG; }

  // ---- state -------------------------------------------------------------------------
  // The chain of the last upload; null before one.
  OPGCAbstract* GetHeldPGC() const;
  // The target's play condition at the last upload.
  nvact_condition_t GetPlayCondition() const { return mCondition; }
  // The commands being run and the 0-based index of the next one.
  const C_NVCommandList& GetCommandList() const { return mCommands; }
  int32_t GetCommandIndex() const { return mCommandIndex; }
  // The chain's still time of the last upload (seconds, 255 endless).
  uint16_t GetStillTime() const { return mStillTime; }
  // 5 while single-step execution stands inside the post-commands.
  int32_t GetDebugStopMarker() const { return mDebugStopMarker; }
  int32_t GetLoopLimit() const { return mLoopLimit; }

  // ---- the engine's questions --------------------------------------------------------
  int32_t GetNextPGCNumber() override;
  int32_t GetPrevPGCNumber() override;
  int32_t GetGoUpPGCNumber() override;
  int32_t GetProgramCount() override;
  int32_t GetProgramOfCell(int32_t cell) override;
  uint16_t GetAudioStreamNumber(int32_t stream) override;
  uint16_t GetSubPicStreamNumber(int32_t stream) override;
  pg_playbackmode_t GetPlaybackMode() override;
  int32_t GetUserOperation(int32_t operation) override;

  // ---- the chain's operations --------------------------------------------------------
  int32_t UploadPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  int32_t DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  int32_t ConditionChanged(CNavigationPlayInfoDB* position, bool fromPlay);
  // Program n (1-based) of the held chain; `last` set to 1 when it is the
  // last one to play.
  OProgram* GetProgram(int32_t n, int32_t* last);
  int32_t GetPTTNumber(int32_t n);
  int32_t SelectStreams();
  int32_t SelectAudioStream();
  int32_t SelectSubPicStream();
  int32_t CheckStreamAvailability();

  // ---- forwarding to the program node ------------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  CNavigationProgramDB* mProgram = nullptr;  // not owned
  CNavigationLangDB* mLang = nullptr;        // not owned
  CNavigationTitleDB* mTitle = nullptr;      // not owned
  CNavigationVMGDB* mVMG = nullptr;          // not owned
  TZuzSwizzler<ooObj> mPGC;
  nvact_condition_t mCondition = NV_COND_NONE;
  C_NVCommandList mCommands;
  int32_t mCommandIndex = 0;
  uint16_t mStillTime = 0;
  int32_t mDebugStopMarker = 0;
  int32_t mLoopLimit = kCommandLoopLimit;
};
