// The progress sink.
#include "ThreadStatus.h"

#include "TaskPauseGate.h"

// Funnels the static progress calls into one record, which the single static sink broadcasts. A
// call passes through Report, which polls the pause gate first, and then BroadcastStatus, which
// builds the record on its stack. CopyMessage can make a separate copy of that record, since the
// original ends with the call.
CThreadStatus CThreadStatus::sThreadStatus;

namespace {

class CThreadStatusCopy : public LMessageCopy {
 public:
  // Holds its own record, so GetParameter stays valid after the one in BroadcastStatus has gone.
  explicit CThreadStatusCopy(const SThreadStatusInfo& info) : mInfo(info) {}
  void* GetParameter() override { return &mInfo; }

 private:
  SThreadStatusInfo mInfo;
};

}  // namespace

CThreadStatus::CThreadStatus() = default;
CThreadStatus::~CThreadStatus() = default;

void CThreadStatus::Report(int32_t flags, int64_t position, int64_t range, const char16_t* status,
                           const char16_t* description) {
  CTaskPauseGate::CheckCurrent();
  sThreadStatus.BroadcastStatus(flags, position, range, status, description);
}

void CThreadStatus::Status(int64_t position, int64_t range, const char16_t* status) {
  Report(kStatusText | kStatusRange | kStatusPosition, position, range, status, nullptr);
}
void CThreadStatus::SetStatus(const char16_t* status) { Report(kStatusText, 0, 0, status, nullptr); }
void CThreadStatus::SetRange(int64_t range, long) { Report(kStatusRange, 0, range, nullptr, nullptr); }
void CThreadStatus::SetPosition(int64_t position) { Report(kStatusPosition, position, 0, nullptr, nullptr); }
void CThreadStatus::AdvancePosition(int64_t amount) { Report(kStatusAdvance, amount, 0, nullptr, nullptr); }
void CThreadStatus::SetDescription(const char16_t* description) {
  Report(kStatusDescription, 0, 0, nullptr, description);
}

void CThreadStatus::BroadcastStatus(int32_t flags, int64_t position, int64_t range, const char16_t* status,
                                    const char16_t* description) {
  SThreadStatusInfo info;
  info.flags = flags;
  info.position = position;
  info.range = range;
  // A null text leaves the field empty. Listeners must go by the flags: SetRange sends position 0
  // with the position flag clear, which does not mean a move to 0.
  if (status) info.status = status;
  if (description) info.description = description;
  BroadcastMessage(kMessageTaskStatus, &info);
}

LMessageCopy* CThreadStatus::CopyMessage(int32_t message, void* parameter) {
  if (message == kMessageTaskStatus && parameter) {
    return new CThreadStatusCopy(*static_cast<const SThreadStatusInfo*>(parameter));
  }
  return LBroadcaster::CopyMessage(message, parameter);
}
