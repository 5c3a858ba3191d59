// The simulator clock: whole wall-clock seconds since its start, less the
// pauses, and the periodic window-less timer that drives the simulator's
// tick. Both read the clock in use (CClock), so tests move time by hand.
#pragma once

#include <cstdint>

// The tick callback; it runs on the thread that started the timer.
using NVTimerCallback = void (*)(uint32_t timerId);

class CNavigationTimer {
 public:
  CNavigationTimer();
  CNavigationTimer(const CNavigationTimer& other) = default;
  CNavigationTimer& operator=(const CNavigationTimer& other) = default;
  virtual ~CNavigationTimer();

  virtual void Reset();
  // Whole seconds, like GetElapsedSecond (not milliseconds).
  virtual int32_t GetElapsedMilliseconds() const;
  virtual void ResetIntervalTimer() {}
  virtual void RestartIntervalTimer() {}
  virtual void PauseTimer();
  virtual void ResumeTimer();
  virtual void ChangeSpeed(int32_t speed);
  virtual void SetIntervalTimer(int32_t ms) { mInterval = ms; }
  // Starts the periodic timer with the interval and keeps its id (a timer
  // already running is stopped first).
  virtual void SetTimeoutCB(NVTimerCallback callback);
  virtual int32_t GetIntervalTime() const { return mInterval; }
  virtual void DoInterrupt() {}
  virtual void StopTimer();

  // Whole seconds since the start less the pauses; while paused, the value
  // at the pause start.
  int32_t GetElapsedSecond() const;
  bool IsPaused() const { return mPaused != 0; }
  int32_t GetPausedSeconds() const { return mPausedSeconds; }
  int64_t GetStartTime() const { return mStartTime; }
  int32_t GetSpeed() const { return mSpeed; }
  uint32_t GetTimerId() const { return mTimerId; }

 private:
  int32_t mInterval = 500;
  uint32_t mTimerId = 0;
  int64_t mStartTime = 0;  // time_t
  int32_t mPausedSeconds = 0;
  int64_t mPauseStart = 0;  // time_t
  int32_t mPaused = 0;
  int32_t mSpeed = 0;
};
