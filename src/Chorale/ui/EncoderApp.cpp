// The encoder program's start and end.
#include "EncoderApp.h"

#include "EncoderDialog.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryMeta.h"
#include "ThreadDispatcher.h"
#include "ViewUtils.h"

CEncoderApp::CEncoderApp() {
  UViewUtils::Startup();
  CThreadDispatcher::GetThreadDispatcher();
  RegisterPropertyEntryKinds();
  RegisterPropertyDisplayKinds();
}

CEncoderApp::~CEncoderApp() {
  CThreadDispatcher::DeleteAll();
  UViewUtils::Shutdown();
}

int CEncoderApp::Run(const MString& workingFolder) {
  CEncoderDialog dialog(workingFolder);
  dialog.exec();
  return 0;
}
