// CNavigationPGCDB: the navigation node of the current program chain, the
// heart of the simulation. It loads the chain a target names (checked
// against the player's parental ID), runs its pre- and post-commands one
// by one through the simulator's command decoder, chooses the program to
// play (in order, at random or shuffled), handles the chain's end
// (repeats, still time, post-commands, the next chain), chooses the audio
// and sub-picture streams of a title's chains, and answers the engine's
// questions about the chain.
//
// The streams are chosen as a player chooses them, from the title the
// title node holds and its title set's stream languages. The node's
// operations are logged as they are called (CNavigationNodeLog); the
// play, pause and stop requests go on to the program node.
//
// Random and shuffle chains draw their programs from a random source that
// the simulator injects (SetRandomSource); without one the node draws from
// a source of its own.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"
#include "NavigationRandom.h"

#include "NVCommandList.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationCmdDecodeStat;
class CNavigationLangDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationProgramDB;
class CNavigationTitleDB;
class CNavigationVMGDB;
class OPGCAbstract;
class OProgram;
class OTitle;
class OVTS;
class ooObj;

class CNavigationPGCDB : public CNavigationPGCAbstract, public CNavigationNodeLog {
 public:
  // The most commands one run executes before it is taken for an endless
  // loop.
  static constexpr int32_t kCommandLoopLimit = 1000;
  // The most pre-, post- and cell commands a chain holds together.
  static constexpr int32_t kMostCommands = 128;
  // The kinds of command run: the pre-commands ("Pre-") and the
  // post-commands ("Post-").
  static constexpr int32_t kPreCommands = 1;
  static constexpr int32_t kPostCommands = 5;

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
  // The source random and shuffle chains draw from (not owned; null for
  // the node's own).
  void SetRandomSource(CNavigationRandom* random) { mRandom = random; }
  CNavigationRandom& GetRandomSource() { return mRandom ? *mRandom : mOwnRandom; }

  // ---- state -------------------------------------------------------------------------
  // The chain the last upload found (kept when it may not play); null
  // before one and after an upload that found none.
  OPGCAbstract* GetHeldPGC() const;
  // The target's play condition at the last upload (0 once a program
  // plays, 5 once the chain's end is reached).
  nvact_condition_t GetPlayCondition() const { return mCondition; }
  // The commands being run and the 0-based index of the next one.
  const C_NVCommandList& GetCommandList() const { return mCommands; }
  int32_t GetCommandIndex() const { return mCommandIndex; }
  // The chain's still time of the last upload (seconds, 255 endless); 0
  // once the still has run.
  uint16_t GetStillTime() const { return mStillTime; }
  // 5 while single-step execution stands inside the post-commands.
  int32_t GetDebugStopMarker() const { return mDebugStopMarker; }
  int32_t GetLoopLimit() const { return mLoopLimit; }

  // ---- the engine's questions, on the held chain (0 without one) -----------------------
  // The chains the Next, Prev and Goup links name: 0 for an empty link,
  // 0xFFFF for the resume chain.
  int32_t GetNextPGCNumber() override;
  int32_t GetPrevPGCNumber() override;
  int32_t GetGoUpPGCNumber() override;
  int32_t GetProgramCount() override;
  // The program (1-based) holding cell n (1-based over the chain); 0 when
  // the cell or its program is missing.
  int32_t GetProgramOfCell(int32_t cell) override;
  // The decoding stream number of audio entry n.
  uint16_t GetAudioStreamNumber(int32_t stream) override;
  // The decoding stream number of sub-picture entry n for the player's
  // display shape (asked through the simulator; 4:3 without one).
  uint16_t GetSubPicStreamNumber(int32_t stream) override;
  pg_playbackmode_t GetPlaybackMode() override;
  // User operation n: 0 permitted, 1 prohibited, 2 for n = 4 or n > 24.
  int32_t GetUserOperation(int32_t operation) override;

  // ---- the chain's operations --------------------------------------------------------
  // Loads the chain the target names (by its domain: the first play, a
  // title's chain, a menu language's chain) and makes it current; -1 when
  // there is none or it may not play (the position's domain becomes 9),
  // and quietly for a chain number below 1.
  int32_t UploadPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // Plays the target in the held chain: the program choice, the
  // pre-commands at the chain's start, the program, or the chain's end.
  int32_t DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  // The position's play condition changed: the end of a cell (handed to
  // the program node), a repeat, the chain's still, its post-commands and
  // the next chain or a halt.
  int32_t ConditionChanged(CNavigationPlayInfoDB* position, bool fromPlay);
  // Program n (1-based) of the held chain; `last` set to 1 whenever the
  // program is found and when the chain does not play in sequence. Null
  // (after an error when a chain is held) when there is none.
  OProgram* GetProgram(int32_t n, int32_t* last);
  // -1 without a chain; 1 for a random or shuffle chain; else program n's
  // part of title (0 after the error when it is missing).
  int32_t GetPTTNumber(int32_t n);
  // Runs the list's command at the command index (kPreCommands or
  // kPostCommands): 0 for an empty list or one without commands, 1 when the
  // list is run through, -1 for a GoTo past its end; else the decoder's
  // result. `stat` holds what the list does next.
  int32_t RunCommand(C_NVCommandList& list, CNavigationCmdDecodeStat* stat, int32_t kind);
  // The program the target plays: its own in a sequential chain or a
  // resume, 0 for a jump to a cell, else one drawn at random (in shuffle
  // mode the next not yet played); -1 when the shuffle fails.
  int32_t SelectProgram(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // The audio, then the sub-picture stream; 1.
  int32_t SelectStreams();
  // SPRM 1 (2): the current stream when the title has it, else the first
  // available one in the player's preferred language (SPRM 16, 18), else
  // the first whose language code extension is the preferred one (17, 19)
  // when that is not 0, else the first available; 15 (62, without the
  // display flag) when none is. The stream number chosen.
  int32_t SelectAudioStream();
  int32_t SelectSubPicStream();
  // Warns of the chain's audio and sub-picture streams that the title
  // marks unavailable, for each kind whose policy is not 0; 0.
  int32_t CheckStreamAvailability();

  // ---- forwarding to the program node ------------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  // The title whose streams are chosen (the title node's) and its title
  // set; null without them.
  OTitle* GetStreamTitle() const;
  OVTS* GetStreamTitleSet() const;
  // The chain the target names, parked in the thread's object holder.
  OPGCAbstract* FindPGC(const CNavigationPlayNumberInfo& target, int32_t n);
  // Whether the player's parental ID admits the chain (after the texts
  // when it does not).
  bool AdmitsParentalID(CNavigationPlayInfoDB* current, OPGCAbstract* chain);
  // The pre-command run of DoPlay's start: 1 when the program (or the
  // chain's end) is next, else DoPlay's result.
  int32_t RunPreCommands(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, bool& goOn);
  // The post-command run of the chain's end: 1 when the next chain is
  // next, else ConditionChanged's result.
  int32_t RunPostCommands(CNavigationPlayInfoDB* position, bool& goOn);
  // Counts a command of a run; false (after the warning) past the limit.
  bool CountCommand(int32_t& count);
  // The repeat or the still at the end of the programs; true when one
  // was queued.
  bool RepeatOrStill(CNavigationPlayInfoDB* position);
  // A failed upload: the position in no domain.
  int32_t FailUpload(CNavigationPlayInfoDB* current);
  // The held chain's number of the link's target.
  static int32_t NumberOf(OPGCAbstract* linked);

  CNavigationProgramDB* mProgram = nullptr;  // not owned
  CNavigationLangDB* mLang = nullptr;        // not owned
  CNavigationTitleDB* mTitle = nullptr;      // not owned
  CNavigationVMGDB* mVMG = nullptr;          // not owned
  CNavigationRandom* mRandom = nullptr;      // not owned
  CNavigationRandom mOwnRandom;
  TZuzSwizzler<ooObj> mPGC;
  nvact_condition_t mCondition = NV_COND_NONE;
  C_NVCommandList mCommands;
  int32_t mCommandIndex = 0;
  uint16_t mStillTime = 0;
  int32_t mDebugStopMarker = 0;
  int32_t mLoopLimit = kCommandLoopLimit;
};
