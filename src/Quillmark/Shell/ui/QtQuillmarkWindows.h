// CQtQuillmarkWindows: the program's windows behind the application's
// IQuillmarkWindows, on Qt Widgets: the drawing kit, drag and drop, the
// splash window, the main frame (CQuillmarkProFrame, or what an installed
// frame factory makes), the cursors,
// the about box, the printer's page set-up and the projects' save dialog. Constructed after the
// QApplication and before the application object, it also joins the
// program's event loop to the task dispatcher and the object database's
// engine (the user-interface thread is the engine thread), answers the
// ask-the-user service with dialogs, tells the simulator the screen's
// depth and sets the property rows' pictures. It installs itself, and the
// Edit commands' view of the focus and the clipboard, while it lives.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

#include "QuillmarkWindows.h"
#include "SplashWindow.h"

class CDialogAnswerer;
class CQtEditFocus;
class IAskUserAnswerer;
class StBusyCursor;
class StTrashCursor;

class CQtQuillmarkWindows : public IQuillmarkWindows {
 public:
  using FrameFactory = std::function<QMainWindow*()>;

  CQtQuillmarkWindows();
  ~CQtQuillmarkWindows() override;
  CQtQuillmarkWindows(const CQtQuillmarkWindows&) = delete;
  CQtQuillmarkWindows& operator=(const CQtQuillmarkWindows&) = delete;

  // Installs the main frame's factory (null: the program's frame).
  static void SetFrameFactory(FrameFactory factory);

  void StartDrawingKit() override;
  void StopDrawingKit() override;
  void StartDragDrop() override;
  void StopDragDrop() override;
  void ShowSplash(const MString& picture, int32_t displayTime) override;
  void DismissSplash() override;
  void ConnectDispatcher() override;
  void ShowMainFrame() override;
  void SetBusyCursor(bool shown) override;
  void SetTrashCursor(bool shown) override;
  void ShowAbout(const MString& title, const std::vector<MString>& modules) override;
  void ShowPrintSetup() override;
  bool OpenExternal(const MString& fileOrAddress) override;
  MString AskSavePath(const MString& path) override;

  QMainWindow* GetMainFrame() const { return mFrame; }
  // The splash picture while it is shown (null once it closed).
  CSplashWindow* GetSplash() const { return mSplash; }

  // The main window's title.
  static constexpr char kTitle[] = "Quillmark";

 private:
  struct SConnections;
  std::unique_ptr<SConnections> mConnections;
  std::unique_ptr<CDialogAnswerer> mAnswerer;
  std::unique_ptr<CQtEditFocus> mEditFocus;
  IAskUserAnswerer* mPreviousAnswerer = nullptr;
  QPointer<QMainWindow> mFrame;
  QPointer<CSplashWindow> mSplash;
  std::unique_ptr<StBusyCursor> mBusy;
  std::unique_ptr<StTrashCursor> mTrash;
};
