// The navigation command interpreter of the simulator: CNavigationCmdDecoder
// executes one DVD-Video navigation command at a time on the general and
// system parameters (it is the register file too). Links, jumps, calls and
// exits are not carried out here: they are queued as time-out actions on
// the simulator's general time-out list, and the navigation timer's action
// on the navigation-timer list. What the caller running a command list does
// next comes back in a CNavigationCmdDecodeStat.
//
// A command holding an operation the command set leaves unassigned (see
// C_NVCommand::IsReserved) runs its compare and nothing else, so that the
// list goes on as if it were not there.
//
// The command is read from its record (_S_NV_Command, as the setters and
// the 8-byte decoder leave it) field by field. Register numbers the
// command's fields allow beyond the register files (general parameters 16
// and above, system parameters 24 and above) read as 0 and are not written,
// with an error on the Simulation page.
#pragma once

#include <cstdint>

#include "NVCommand.h"
#include "NavigationParams.h"
#include "NavigationTypes.h"

class CNavigationTimeOutList;
class MString;

// What the caller running a command list does next.
enum nvcmd_next_t : int32_t {
  NVCMD_NEXT = 0,   // go on: with the line of the argument when not 0
  NVCMD_BREAK = 1,  // stop executing this command list
  NVCMD_LEAVE = 2,  // a link, jump, call or exit was queued
};

class CNavigationCmdDecodeStat {
 public:
  CNavigationCmdDecodeStat() = default;

  void ClearStatus(int32_t word) { mStatus = word; }
  // System parameter n sets bit n + 1.
  void SetStatus(int32_t n) { mStatus |= int32_t{1} << (n + 1); }
  int32_t GetStatus(int32_t n) const { return mStatus & (int32_t{1} << (n + 1)); }
  int32_t IsStatusChanged() const { return mStatus; }
  void SetAction(nvcmd_next_t action) { mAction = action; }
  nvcmd_next_t GetAction() const { return mAction; }
  void SetArg(int32_t argument) { mArgument = argument; }
  int32_t GetArg() const { return mArgument; }

 private:
  int32_t mStatus = 0;
  nvcmd_next_t mAction = NVCMD_NEXT;
  int32_t mArgument = 0;
};

class CNavigationCmdDecoder : public CNavigationParams {
 public:
  CNavigationCmdDecoder();
  CNavigationCmdDecoder(const CNavigationCmdDecoder& other);
  CNavigationCmdDecoder& operator=(const CNavigationCmdDecoder& other);
  ~CNavigationCmdDecoder() override;

  // Executes one command and copies the decode status into stat (when not
  // null); 0, or 1 for a refused command or an unknown operation.
  int32_t DoCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat);

  void SetNVTimeOutList(CNavigationTimeOutList* list) { mTimeOutList = list; }
  void SetNVTMRNVTimeOutList(CNavigationTimeOutList* list) { mNVTMRTimeOutList = list; }
  void InitStatus();
  void CopyStatus(CNavigationCmdDecodeStat* stat) const;
  const CNavigationCmdDecodeStat& GetDecodeStat() const { return mStat; }

  // The compare operators (0 and unknown ones: true).
  static bool DoCompare(int32_t op, int32_t a, int32_t b);
  // The first register (a general parameter, or 0x80 plus the number of a
  // system parameter) against a 16-bit second operand: kind 0xFFFF an
  // immediate, 1 a system parameter, else a general one.
  bool DoCommandCompare(int32_t op, int32_t reg, int32_t kind, int32_t operand);
  // The same with the one-byte register form of the second operand.
  bool DoCommandCompare(int32_t op, int32_t reg, uint8_t operand);
  // The source operand of a set command: kind 0xFFFF (an immediate, reg 0),
  // 1 a system parameter or 0 a general one; 0.
  int32_t DoDVD_GetSS(int32_t* reg, int32_t* value, int32_t* kind);

  void AddTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition, const char16_t* text);
  void ClearTimeoutList();
  void AddNVTMRTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                           const char16_t* text);
  void ClearNVTMRTimeoutList();
  virtual void DoTimerInterrupt();

  static void WriteError(const char16_t* text);
  static void WriteWarning(const char16_t* text);
  static void WriteInfo(const char16_t* text);

  // True while SetTmpPML waits for the user's answer: the simulator holds
  // its tick meanwhile, so that no command runs inside the question.
  bool IsQuestionOpen() const { return mQuestionOpen; }

 private:
  // Runs the record's kind: the return value of DoCommand.
  int32_t Run(const _S_NV_Command& record);
  int32_t DoReservedCommand();
  int32_t DoDVD_CMD_GOTO();
  int32_t DoDVD_CMD_LINK();
  int32_t DoDVD_CMD_LINK_SIns(int32_t subInstruction);
  int32_t DoDVD_CMD_JUMP();
  int32_t DoDVD_CMD_SETSYS();
  int32_t DoDVD_CMD_SET();
  int32_t DoDVD_CMD_SetTmpPML();
  int32_t DoDVD_CMD_SETSYS_SetSTN();
  int32_t DoDVD_CMD_SETSYS_SetNVTMR();
  int32_t DoDVD_CMD_SETSYS_SetGPRMMD();
  int32_t DoDVD_CMD_SETSYS_SetHL_BTNN();
  int32_t DoDVD_CMD_LinkSubInstructionAndButton();
  // The command's compare, with the 16-bit or the one-byte second operand
  // as its kind keeps it.
  bool CompareHolds(const _S_NV_Command& record);
  int32_t SetSysValue();
  // Empties the general list, queues with delay 0 and leaves the list; the
  // action's text is the format with its numbers (written out when read).
  void Queue(nvaction_t action, nvact_condition_t condition, const char16_t* format, int32_t first = 0,
             int32_t second = 0, int32_t third = 0, int32_t fourth = 0);
  void SetButton(int32_t button);

  // Register access that stays inside the register files.
  int32_t ReadGeneral(int32_t index);
  int32_t ReadSystem(int32_t index);
  void WriteGeneral(int32_t index, int32_t value);
  void WriteSystem(int32_t index, int32_t value);
  bool IsCounter(int32_t index) const;

  // Two draws of 0 to 32767 from the interpreter's own generator.
  int32_t NextRandom();

  const _S_NV_Command* mRecord = nullptr;  // the command being run, not owned
  CNavigationCmdDecodeStat mStat;
  CNavigationTimeOutList* mTimeOutList = nullptr;       // not owned
  CNavigationTimeOutList* mNVTMRTimeOutList = nullptr;  // not owned
  uint32_t mRandomState = 1;
  bool mQuestionOpen = false;
};
