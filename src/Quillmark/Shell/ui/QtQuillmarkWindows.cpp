// The program's windows.
#include "QtQuillmarkWindows.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QUrl>

#include <utility>

#include "AboutDialog.h"
#include "DialogAnswerer.h"
#include "FileDialogWin.h"
#include "QtEditFocus.h"
#include "QuillmarkProFrame.h"
#include "QuillmarkDragDrop.h"
#include "ScopeLocks.h"
#include "SplashWindow.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"
#include "ViewGuards.h"
#include "ViewUtils.h"
#include "ZuzRefCount.h"

namespace {

// Makes the program's windows and ties the Qt event loop to the rest of the program while a
// CQtQuillmarkWindows exists. The constructor installs the engine dispatch, the dialog answerer
// and the edit focus, and publishes the object last; the destructor unpublishes it first, deletes
// the windows and then disconnects the services. Work from the dispatcher and the engine comes in
// through PostToLoop and so runs on the application object's thread. The frame factory is held
// outside any instance, so it can be installed before one exists.
CQtQuillmarkWindows::FrameFactory& Factory() {
  static CQtQuillmarkWindows::FrameFactory factory;
  return factory;
}

void PostToLoop(std::function<void()> call) {
  // A queued call is used even when the caller is already on the application's thread, so the work
  // never runs inside Post itself.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

QString Text(const MString& text) { return QString::fromStdString(text.ToUtf8()); }

}  // namespace

struct CQtQuillmarkWindows::SConnections {
  // The task dispatcher's calls on the event loop.
  class CDispatchCalls : public IDispatchLoop {
   public:
    void Post(std::function<void()> call) override { PostToLoop(std::move(call)); }
  };
  // The object database's posted work (changes, last releases from
  // workers) on the event loop, under the lock the workers read under.
  class CEngineDispatch : public IZuzEngineDispatch {
   public:
    void Post(std::function<void()> work) override {
      // The work is moved into the closure because it runs after Post has returned. The lock is
      // taken when the work runs, not when it is posted.
      PostToLoop([work = std::move(work)] {
        StGlobalLock lock;
        work();
      });
    }
  };
  CDispatchCalls calls;
  CEngineDispatch engine;
};

CQtQuillmarkWindows::CQtQuillmarkWindows() : mConnections(std::make_unique<SConnections>()) {
  ZuzSetEngineDispatch(&mConnections->engine);
  mAnswerer = std::make_unique<CDialogAnswerer>();
  mPreviousAnswerer = CAskUser::SetAnswerer(mAnswerer.get());
  // Without a screen the simulator keeps the surface format it has.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    SSimSurfaceFormat format = CThreadSimWindow::GetSurfaceFormat();
    format.bitsPerPixel = screen->depth();
    CThreadSimWindow::SetSurfaceFormat(format);
  }
  mEditFocus = std::make_unique<CQtEditFocus>();
  SetQuillmarkEditFocus(mEditFocus.get());
  SetQuillmarkWindows(this);
}

CQtQuillmarkWindows::~CQtQuillmarkWindows() {
  // Cleared only while this object is still the installed one, so that another installed since
  // keeps its place.
  if (GetQuillmarkWindows() == this) SetQuillmarkWindows(nullptr);
  if (GetQuillmarkEditFocus() == mEditFocus.get()) SetQuillmarkEditFocus(nullptr);
  // A splash still up (a start that ended before its time ran out) goes
  // with the windows that showed it.
  delete mSplash.data();
  // The frame goes while the answerer, the dispatcher's loop and the engine dispatch are still
  // connected. The QPointer is null if the frame was already deleted elsewhere, and deleting null
  // does nothing.
  delete mFrame.data();
  CAskUser::SetAnswerer(mPreviousAnswerer);
  // The dispatcher holds a plain pointer to mConnections->calls, which ends with this object, so
  // it must let go of it here. Without a dispatcher there is nothing to disconnect.
  if (CThreadDispatcher* dispatcher = CThreadDispatcher::PeekThreadDispatcher()) dispatcher->SetLoop(nullptr);
  ZuzSetEngineDispatch(nullptr);
}

void CQtQuillmarkWindows::SetFrameFactory(FrameFactory factory) { Factory() = std::move(factory); }

void CQtQuillmarkWindows::StartDrawingKit() { UViewUtils::Startup(); }
void CQtQuillmarkWindows::StopDrawingKit() { UViewUtils::Shutdown(); }
void CQtQuillmarkWindows::StartDragDrop() { CQuillmarkDragSource::Startup(); }
void CQtQuillmarkWindows::StopDragDrop() { CQuillmarkDragSource::Shutdown(); }

void CQtQuillmarkWindows::ShowSplash(const MString& picture, int32_t displayTime) {
  // The splash deletes itself when it closes.
  auto* splash = new CSplashWindow(0, Text(picture), displayTime, false, false);
  splash->Create(nullptr, true);
  mSplash = splash;
}

void CQtQuillmarkWindows::DismissSplash() {
  if (mSplash) mSplash->Dismiss();
}

void CQtQuillmarkWindows::ConnectDispatcher() {
  CThreadDispatcher::GetThreadDispatcher()->SetLoop(&mConnections->calls);
}

void CQtQuillmarkWindows::ShowMainFrame() {
  if (!mFrame) {
    // When neither the factory nor Make gives a frame, mFrame stays null and the next call tries
    // again.
    mFrame = Factory() ? Factory()() : CQuillmarkProFrame::Make();
    if (!mFrame) return;
    // A closed frame stays alive and is deleted by the destructor, so a later call can show the
    // same one again.
    mFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    if (mFrame->windowTitle().isEmpty()) mFrame->setWindowTitle(kTitle);
  }
  mFrame->show();
  // Paints at once instead of waiting for the event loop to come round.
  mFrame->repaint();
}

void CQtQuillmarkWindows::SetBusyCursor(bool shown) {
  // There is no nesting count: showing twice replaces the cursor object, and a single call with
  // false ends it.
  if (shown)
    mBusy = std::make_unique<StBusyCursor>();
  else
    mBusy.reset();
}

void CQtQuillmarkWindows::SetTrashCursor(bool shown) {
  if (shown)
    mTrash = std::make_unique<StTrashCursor>();
  else
    mTrash.reset();
}

void CQtQuillmarkWindows::ShowAbout(const MString& title, const std::vector<MString>& modules) {
  CQuillmarkAboutDialog dialog(mFrame, Text(title), modules);
  dialog.exec();
}

void CQtQuillmarkWindows::ShowPrintSetup() {
  // Static, so that the page settings chosen once are there when the dialog opens again in the
  // same run.
  static QPrinter printer;
  QPageSetupDialog dialog(&printer, mFrame);
  dialog.exec();
}

bool CQtQuillmarkWindows::OpenExternal(const MString& fileOrAddress) {
  const QString text = Text(fileOrAddress);
  // A path such as /home/a.html has no scheme, so it is made a file URL; other text is parsed as
  // an address.
  const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
  return QDesktopServices::openUrl(url);
}

MString CQtQuillmarkWindows::AskSavePath(const MString& path) {
  MFileSaveDialogWin dialog;
  dialog.SetParent(mFrame);
  dialog.AddFilter(u"Quillmark Project (*.scn)", u"*.scn");
  dialog.AddFilter(u"All Files (*.*)", u"*.*");
  dialog.SetFileSpec(MFileSpecWin(path));
  if (!dialog.Execute()) return MString();
  return dialog.GetFileSpec().GetFilePath();
}
