// CThreadStatus: the progress sink of the running task (status text,
// range, position, advance, description) as one status record, message
// 29002. Library code reports through the static calls without knowing the
// task; each report is also a poll at which a paused task holds (before
// anything is broadcast, so no lock is held while it waits).
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "MString.h"

// The parameter of 29002 from CThreadStatus. Fields whose flag is clear
// hold 0 or the empty text.
struct SThreadStatusInfo {
  int32_t flags = 0;  // thread_status_flags_t bits
  int64_t position = 0;
  int64_t range = 0;
  MString status;
  MString description;
};

class CThreadStatus : public LBroadcaster {
 public:
  CThreadStatus();
  ~CThreadStatus() override;

  static CThreadStatus* GetThreadStatus() { return &sThreadStatus; }

  static void Status(int64_t position, int64_t range, const char16_t* status);  // flags 7
  static void SetStatus(const char16_t* status);                                // flags 1
  static void SetRange(int64_t range, long unused = 0);                         // flags 2
  static void SetPosition(int64_t position);                                    // flags 4
  static void AdvancePosition(int64_t amount);                                  // flags 8
  static void SetDescription(const char16_t* description);                      // flags 16

  // Builds the record (copying both texts) and broadcasts 29002 with it.
  void BroadcastStatus(int32_t flags, int64_t position, int64_t range, const char16_t* status,
                       const char16_t* description);

 protected:
  LMessageCopy* CopyMessage(int32_t message, void* parameter) override;

 private:
  static void Report(int32_t flags, int64_t position, int64_t range, const char16_t* status,
                     const char16_t* description);

  static CThreadStatus sThreadStatus;
};
