// The count of one thread's error messages.
#include "ThreadErrorCount.h"

#include "MessageAction.h"
#include "MessageIds.h"

// Listens to the message action for as long as it lives and counts the errors sent on the thread
// that built it.
CThreadErrorCount::CThreadErrorCount() { CMessageAction::GetMessageAction()->AddListener(this); }

CThreadErrorCount::~CThreadErrorCount() { LeaveAllBroadcasters(); }

bool CThreadErrorCount::ListenToMessage(int32_t message, void*) {
  const int32_t offset = message - kMessageUserBase;
  // Offsets 0 to 49 are blocks of ten whose last digit is the kind.
  if (offset >= 0 && offset < 50 && offset % 10 == kMessageKindError && std::this_thread::get_id() == mThread)
    mErrors.fetch_add(1);
  return false;
}
