// The time position's hooks: the shell's interfaces over the scenario
// editor's time wrapper list and time command handler.
#include "TimeHooks.h"

#include "ShellUiServices.h"
#include "QuillmarkApp.h"
#include "TimeCommandHandler.h"
#include "TimeWrapper.h"

namespace {

// The list is held by value, so destroying the object that MakeAppTimeWrappers returned destroys
// the list with it.
class CAppTimeWrappers : public IQuillmarkTimeWrappers {
 public:
  void ReleaseDatabase(CZuzDatabaseBase* database) override { mList.ReleaseDatabase(database); }

 private:
  CTimeWrapperList mList;
};

// GetCommandHandler hands out a reference into this object, so whoever keeps it must let go before
// the hook object is destroyed.
class CFrameTimeHandler : public IQuillmarkTimeHandler {
 public:
  CCommandHandler& GetCommandHandler() override { return mHandler; }
  void SetCommandIds(uint32_t trackCommand, uint32_t dataCommand, uint32_t timeField,
                     uint32_t spinButton) override {
    // All four ids have the same type, so a swapped pair would still compile; the order must stay
    // track, data, field, spin.
    mHandler.SetCommandIds(trackCommand, dataCommand, timeField, spinButton);
  }
  void SetCurrentObject(ooObj* object) override { mHandler.SetCurrentObject(object); }

 private:
  CTimeCommandHandler mHandler;
};

}  // namespace

std::unique_ptr<IQuillmarkTimeWrappers> MakeAppTimeWrappers() { return std::make_unique<CAppTimeWrappers>(); }

// The handler records its thread as it is constructed, so this must be called on the
// user-interface thread.
std::unique_ptr<IQuillmarkTimeHandler> MakeFrameTimeHandler() {
  return std::make_unique<CFrameTimeHandler>();
}
