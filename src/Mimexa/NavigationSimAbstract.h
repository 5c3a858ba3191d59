// The outward face of the navigation simulator: the virtual operations the
// application implements (finding positions in its scenario, messages, its
// player), the register file, the player setting, the two time-out lists
// and the simulator clock with its tick. The simulator constructed last is
// reachable through gNavSimAbstract; the time-out lists and the tick use it.
#pragma once

#include <cstdint>

#include "NavigationCmdDecoder.h"
#include "NavigationParams.h"
#include "NavigationPlayInfo.h"
#include "NavigationPlayerSetting.h"
#include "NavigationTimeOut.h"
#include "NavigationTimer.h"
#include "NavigationTypes.h"

class CNavigationSimAbstract {
 public:
  CNavigationSimAbstract();
  CNavigationSimAbstract(const CNavigationSimAbstract&) = delete;
  CNavigationSimAbstract& operator=(const CNavigationSimAbstract&) = delete;
  virtual ~CNavigationSimAbstract();

  // Implemented by the application. Positions are filled in place; below 0
  // means there is no such target (after the application reported it).
  virtual int32_t GetFirstPlayInfo() = 0;
  virtual int32_t GetPlayPTTInfo(int32_t title, int32_t partOfTitle, CNavigationPlayNumberInfo* info) = 0;
  virtual int32_t GetPlayVTS_TTInfo(int32_t vts, int32_t vtsTitle, CNavigationPlayNumberInfo* info) = 0;
  virtual int32_t GetPlayVTS_PTTInfo(int32_t vts, int32_t vtsTitle, int32_t partOfTitle,
                                     CNavigationPlayNumberInfo* info) = 0;
  virtual int32_t GetPlayJumpSSInfo(int32_t domain, int32_t menuId, int32_t number, int32_t vts,
                                    CNavigationPlayNumberInfo* info) = 0;
  virtual int32_t GetPlayCallSSInfo(int32_t domain, int32_t menuId, int32_t pgc,
                                    CNavigationPlayNumberInfo* info) = 0;
  virtual void StopPlayer() = 0;
  virtual bool Start();
  virtual void Play();
  virtual void Stop();
  virtual void Pause();
  virtual void StillOff();
  virtual CNavigationPlayInfo* GetPlayInfo() = 0;
  virtual int32_t DoTimeoutCallback(nvaction_t action, nvact_condition_t condition, const char16_t* text);
  virtual void DoTimerInterrupt() { mTimer.DoInterrupt(); }
  virtual void WriteInfo(const char16_t* text) = 0;
  virtual void WriteWarning(const char16_t* text) = 0;
  virtual void WriteError(const char16_t* text) = 0;
  virtual int64_t GetPlaybackLocation() = 0;
  virtual uint32_t GetSpSynca(int32_t stream) = 0;

  // Runs a command through the interpreter (its result).
  int32_t DoNVCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat) {
    return mDecoder.DoCommand(command, stat);
  }
  // A highlighted button's command: SPRM 8 takes the button, the command's
  // text goes to the information page, then the command runs.
  void DoButtonCommand(C_NVCommand& command, int32_t button);

  // The moves a time-out action carries out: each builds a target from
  // the current position and hands it to its PlayTo (that result; below 0
  // when there is no such target).
  int32_t DoPlayPGC(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayPG(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayCELL(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayPTT(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayTT(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayVTS_TT(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayVTS_PTT(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayJumpSS(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayCallSS(nvact_condition_t condition, const char16_t* text);
  // Resume at the start of the resume cell.
  void DoPlayRSM(nvact_condition_t condition, const char16_t* text);
  // Resume where playback was left (the Title and Menu keys).
  void DoPlayRSMFromGUI(nvact_condition_t condition, const char16_t* text);
  int32_t DoPlayFunc();
  void DoPause();
  void DoReplay();
  // Where RSM comes back to; domain 9 when there is none.
  CNavigationPlayNumberInfo& GetResumeInfo() { return mResume; }

  // The remote-control keys.
  void SkipPrev();
  void SkipNext();
  void OnJump();
  void OnTitleButton();
  void OnMenuButton();
  void OnGoupButton();

  CNavigationCmdDecoder& GetCmdDecoder() { return mDecoder; }
  void SetSystemParam(int32_t n, int32_t value, bool validate) {
    mDecoder.SetSystemParam(n, value, validate);
  }
  int32_t GetSystemParam(int32_t n) const { return mDecoder.GetSystemParam(n); }
  CNavigationPlayerSetting& GetPlayerSetting() { return mPlayerSetting; }
  playing_status_t GetPlayingStatus() const { return mPlayingStatus; }

  void AddTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition, const char16_t* text) {
    mTimeOutList.Add(delayMs, action, condition, text);
  }
  void ClearTimeoutList() { mTimeOutList.Clear(); }
  void AddNVTMRTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                           const char16_t* text) {
    mNVTMRTimeOutList.Add(delayMs, action, condition, text);
  }
  void ClearNVTMRTimeoutList() { mNVTMRTimeOutList.Clear(); }
  CNavigationTimeOutList& GetTimeoutList() { return mTimeOutList; }
  CNavigationTimeOutList& GetNVTMRTimeoutList() { return mNVTMRTimeOutList; }

  // Called when the player has played the current stream to its end.
  void FinishDecode();
  void SetFinishDecodeFlag(bool on) { mFinishDecode = on; }
  bool GetFinishDecodeFlag() const { return mFinishDecode; }

  // The clock.
  void StartIntervalTimer(int32_t n);
  void RestartIntervalTimer();
  void StopIntervalTimer() { mTimer.StopTimer(); }
  void PauseIntervalTimer() { mTimer.PauseTimer(); }
  void ResumeIntervalTimer() { mTimer.ResumeTimer(); }
  int32_t GetElapsedTotalTime() const { return mTimer.GetElapsedMilliseconds(); }
  void ClearTotalTime();
  void ClearDataTime() { mTimeOutList.ClearDataTime(); }
  CNavigationTimer& GetTimer() { return mTimer; }

  // The tick: fires what has fallen due, counts the navigation timer down
  // and the counters up (each one tick behind the clock).
  void CallGeneralTimer();
  void DecrementNVTimer(int32_t t);
  void GParamforCounterMode(int32_t t);
  // The timer callback: the live simulator's tick, nothing without one.
  static void TickCallback(uint32_t timerId);

 protected:
  void SetPlayingStatus(playing_status_t status) { mPlayingStatus = status; }

 private:
  // A copy of the current position with the condition set; false without
  // a current position.
  bool MakeTarget(CNavigationPlayNumberInfo& target, nvact_condition_t condition);
  int32_t PlayTarget(CNavigationPlayNumberInfo& target);
  void ResumeFrom(nvact_condition_t condition, bool keepOffset);
  void SetAllGeneralToRegisterMode();
  // Runs a key's action with the simulator clock held.
  template <typename Action>
  void WithClockHeld(Action action) {
    const bool paused = mTimer.IsPaused();
    if (!paused) mTimer.PauseTimer();
    action();
    if (!paused) mTimer.ResumeTimer();
  }

 private:
  int32_t mTickInterval = 500;
  int32_t mLastTickSecond = 0;
  int32_t mTimerReferenceSecond = 0;
  int32_t mCounterReferenceSecond = 0;
  int64_t mSkipReferenceTime = 0;  // time_t
  int64_t mSkipPressTime = 0;      // time_t
  bool mFinishDecode = true;
  CNavigationPlayNumberInfo mResume{this};
  // The highlighted button (system parameter 8) at the call, which the
  // resume puts back with the position.
  int32_t mResumeButton = 1024;
  CNavigationCmdDecoder mDecoder;
  CNavigationPlayerSetting mPlayerSetting;
  playing_status_t mPlayingStatus = NV_STOPPED;
  CNavigationTimeOutList mTimeOutList;
  CNavigationTimeOutList mNVTMRTimeOutList;
  CNavigationTimer mTimer;
};

// The simulator constructed last; null while none exists.
extern CNavigationSimAbstract* gNavSimAbstract;
