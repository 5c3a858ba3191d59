// The idle work's driver.
#include "IdleDriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include "QuillmarkApp.h"

CQuillmarkIdleDriver* CQuillmarkIdleDriver::sRunning = nullptr;

CQuillmarkIdleDriver::CQuillmarkIdleDriver(CQuillmarkApp& app) : mApp(app) {
  sRunning = this;
  mTimer.setInterval(0);
  connect(&mTimer, &QTimer::timeout, this, &CQuillmarkIdleDriver::Run);
  mHeartbeat.setInterval(kHeartbeatMs);
  connect(&mHeartbeat, &QTimer::timeout, this, [this] { mActivity = true; });
  mHeartbeat.start();
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CQuillmarkIdleDriver::AboutToBlock);
}

CQuillmarkIdleDriver::~CQuillmarkIdleDriver() {
  if (sRunning == this) sRunning = nullptr;
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool CQuillmarkIdleDriver::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // What the idle work itself brings about (the spell's timer, the
    // repaints of the command states it brings up to date) starts no
    // spell; anything else may have given it work.
    case QEvent::Timer:
      if (static_cast<QTimerEvent*>(event)->timerId() != mTimer.timerId()) mActivity = true;
      break;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::DeferredDelete:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
      break;
    default:
      mActivity = true;
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CQuillmarkIdleDriver::AboutToBlock() {
  if (mTimer.isActive() || mRunning || !mActivity) return;
  mActivity = false;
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
