// CInstanceLock: the lock that keeps a second copy of the program from
// starting for the same user: a lock file named "Torvan Quillmark" in the
// user's runtime folder ($XDG_RUNTIME_DIR; the system's temporary folder
// with the user id in the name when that is unset). A lock left by a
// program that died is taken over.
#pragma once

#include <memory>
#include <string>

class QLockFile;

class CInstanceLock {
 public:
  CInstanceLock();
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // True when this process now holds the lock (or held it already); false
  // when another running program holds it.
  bool Acquire();
  void Release();
  bool IsHeld() const { return mHeld; }

  // The lock file's path for the current environment.
  static std::string GetLockPath();
  static constexpr char kLockName[] = "Torvan Quillmark";

 private:
  std::unique_ptr<QLockFile> mLock;
  bool mHeld = false;
};
