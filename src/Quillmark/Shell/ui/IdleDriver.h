// CQuillmarkIdleDriver: runs the application's idle work from the event
// loop: each time the loop is about to wait for events it calls OnIdle
// with count 0, and while OnIdle asks for more, a zero-interval timer calls
// it again with the count raised by one. A call that answers false ends the
// spell; the next wait starts a new one.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class CQuillmarkApp;

class CQuillmarkIdleDriver : public QObject {
 public:
  explicit CQuillmarkIdleDriver(CQuillmarkApp& app);

  bool IsSpellRunning() const { return mTimer.isActive(); }

 private:
  void AboutToBlock();
  void Run();

  CQuillmarkApp& mApp;
  QTimer mTimer;
  int32_t mCount = 0;
  bool mRunning = false;
};
