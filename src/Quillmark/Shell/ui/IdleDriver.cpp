// The idle work's driver.
#include "IdleDriver.h"

#include <QAbstractEventDispatcher>

#include "QuillmarkApp.h"

CQuillmarkIdleDriver::CQuillmarkIdleDriver(CQuillmarkApp& app) : mApp(app) {
  mTimer.setInterval(0);
  connect(&mTimer, &QTimer::timeout, this, &CQuillmarkIdleDriver::Run);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CQuillmarkIdleDriver::AboutToBlock);
}

void CQuillmarkIdleDriver::AboutToBlock() {
  if (mTimer.isActive() || mRunning) return;
  mCount = 0;
  Run();
}

void CQuillmarkIdleDriver::Run() {
  // Idle work that opens a dialog runs a loop of its own, which blocks in
  // turn: no second spell starts inside the first.
  if (mRunning) return;
  mRunning = true;
  const bool more = mApp.OnIdle(mCount++);
  mRunning = false;
  if (more && !mTimer.isActive())
    mTimer.start();
  else if (!more)
    mTimer.stop();
}
