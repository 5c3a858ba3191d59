// The encoder program's start and end.
#include "EncoderApp.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "EncoderDialog.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryMeta.h"
#include "ThreadDispatcher.h"
#include "ViewUtils.h"

namespace {

// Runs the dispatcher's calls on Qt's event loop.
class CQtDispatchLoop : public IDispatchLoop {
 public:
  // Queued even when the caller is already on the main thread, so Post returns before the call has
  // run. The application object must exist by then.
  void Post(std::function<void()> call) override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
  }
};

// Static, because the dispatcher is handed only its address and the loop must outlive that use.
CQtDispatchLoop gQtLoop;

}  // namespace

// Must be complete before Run, whose dialog works with the property kinds registered here.
CEncoderApp::CEncoderApp() {
  UViewUtils::Startup();
  CThreadDispatcher::GetThreadDispatcher()->SetLoop(&gQtLoop);
  RegisterPropertyEntryKinds();
  RegisterPropertyDisplayKinds();
}

CEncoderApp::~CEncoderApp() {
  // The loop is detached before the dispatcher goes, and the drawing kit that was started first is
  // shut down last.
  CThreadDispatcher::GetThreadDispatcher()->SetLoop(nullptr);
  CThreadDispatcher::DeleteAll();
  UViewUtils::Shutdown();
}

int CEncoderApp::Run(const MString& workingFolder) {
  CEncoderDialog dialog(workingFolder);
  dialog.exec();
  return 0;
}
