// CUiThreadTimers: delivers the user-interface thread's window-less timers
// (CThreadTimers::ForThisThread on that thread) from the Qt event loop.
// One single-shot Qt timer is set for the next due time, again after each
// delivery and whenever a timer is started; with no timer running the loop
// sleeps. Made on the user-interface thread, by the program while it
// lives; a test's own loop (processEvents) delivers them as well.
#pragma once

#include <QObject>
#include <QTimer>

class CUiThreadTimers : public QObject {
 public:
  CUiThreadTimers();
  ~CUiThreadTimers() override;
  CUiThreadTimers(const CUiThreadTimers&) = delete;
  CUiThreadTimers& operator=(const CUiThreadTimers&) = delete;

  // The Qt timer is set for the next due time (stopped without one).
  bool IsArmed() const { return mTimer.isActive(); }

 private:
  void Arm();
  void Deliver();

  QTimer mTimer;
};
