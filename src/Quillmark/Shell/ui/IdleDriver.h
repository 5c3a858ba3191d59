// CQuillmarkIdleDriver: runs the application's idle work from the event
// loop. When the loop is about to wait for events and something happened
// since the last spell (an event the idle work did not cause itself, or the
// heartbeat, once a second), it calls OnIdle with count 0, and while
// OnIdle asks for more, a zero-interval timer calls it again with the count
// raised by one. A call that answers false ends the spell. An idle program
// therefore waits in the event loop: no spell starts from the spell's own
// timer or repaints.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class CQuillmarkApp;
class QEvent;

class CQuillmarkIdleDriver : public QObject {
 public:
  explicit CQuillmarkIdleDriver(CQuillmarkApp& app);
  ~CQuillmarkIdleDriver() override;

  bool IsSpellRunning() const { return mTimer.isActive(); }
  // The driver of the program's main loop while it runs (null outside it:
  // a test's own loops, start-up, shut-down).
  static CQuillmarkIdleDriver* GetRunning() { return sRunning; }
  // Whether something happened since the last spell began.
  bool HasActivity() const { return mActivity; }
  // The heartbeat's period: idle work that waits on time (the trash, idle
  // processes) runs at least this often without other events.
  static constexpr int kHeartbeatMs = 1000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AboutToBlock();
  void Run();

  static CQuillmarkIdleDriver* sRunning;

  CQuillmarkApp& mApp;
  QTimer mTimer;
  QTimer mHeartbeat;
  int32_t mCount = 0;
  bool mRunning = false;
  // Something happened since the last spell.
  bool mActivity = true;
};
