// CDeleteObjectThread: a message-driven worker thread of the shell's
// thread classes, made through its creation function (CreateObject, as
// CQuillmarkUIThread::BeginUIThread takes it). No command starts it. It
// keeps no window: the program's windows live on the user-interface thread
// only.
#pragma once

#include "QuillmarkWinThread.h"

class CDeleteObjectThread : public CQuillmarkWinThread {
 public:
  static CQuillmarkWinThread* CreateObject() { return new CDeleteObjectThread; }

 protected:
  CDeleteObjectThread() = default;
};
