// The single-instance lock.
#include "InstanceLock.h"

#include <unistd.h>

#include <QDir>
#include <QLockFile>

#include <cstdlib>

std::string CInstanceLock::GetLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + kLockName;
  return QDir::tempPath().toStdString() + "/" + kLockName + " " + std::to_string(::getuid());
}

CInstanceLock::CInstanceLock() = default;

CInstanceLock::~CInstanceLock() { Release(); }

bool CInstanceLock::Acquire() {
  if (mHeld) return true;
  mLock = std::make_unique<QLockFile>(QString::fromStdString(GetLockPath()));
  // A lock whose owner is gone is found stale at once and taken over.
  mLock->setStaleLockTime(0);
  mHeld = mLock->tryLock(0);
  if (!mHeld) mLock.reset();
  return mHeld;
}

void CInstanceLock::Release() {
  if (mLock) mLock->unlock();
  mLock.reset();
  mHeld = false;
}
