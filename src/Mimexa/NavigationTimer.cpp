// The simulator clock and its window-less tick timer.
#include "NavigationTimer.h"

#include "Clock.h"
#include "ThreadTimers.h"

namespace {

int64_t Now() { return CClock::Get().NowSeconds(); }

}  // namespace

CNavigationTimer::CNavigationTimer() { Reset(); }

CNavigationTimer::~CNavigationTimer() = default;

void CNavigationTimer::Reset() {
  mSpeed = 0;
  mStartTime = Now();
  mPausedSeconds = 0;
  mPauseStart = 0;
  mPaused = 0;
}

int32_t CNavigationTimer::GetElapsedSecond() const {
  const int64_t now = mPaused ? mPauseStart : Now();
  return static_cast<int32_t>(now - mStartTime - mPausedSeconds);
}

int32_t CNavigationTimer::GetElapsedMilliseconds() const { return GetElapsedSecond(); }

void CNavigationTimer::PauseTimer() {
  mPaused = 1;
  mPauseStart = Now();
}

void CNavigationTimer::ResumeTimer() {
  if (!mPaused) return;  // no pause to count
  mPaused = 0;
  mPausedSeconds += static_cast<int32_t>(Now() - mPauseStart);
}

void CNavigationTimer::ChangeSpeed(int32_t speed) {
  mSpeed = speed;
  if (speed == 0) mStartTime = Now();
}

void CNavigationTimer::SetTimeoutCB(NVTimerCallback callback) {
  StopTimer();
  if (!callback) return;
  mTimerId = CThreadTimers::ForThisThread().SetTimer(mInterval, callback, true);
}

void CNavigationTimer::StopTimer() {
  if (mTimerId) CThreadTimers::ForThisThread().KillTimer(mTimerId);
  mTimerId = 0;
}
