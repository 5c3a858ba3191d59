// CLayoutEditView: the layout page's window, the right-hand pane of the
// layout module: a plain window with the controls of the three-step page
// (choose the disc format, the work directories, the operations and
// "Start"), built from the page's control table at its rectangles in the
// interface's standard font, each named by its command id (the others by
// a name of their own). The rules live in its CLayoutEditPage: the window
// hands them every click and choice of the author and then shows the
// state they keep, also after a notification of the project, and runs
// the timers they ask for. The page's directory choosers pick through
// its folder browser, and its editor buttons open their dialogs over it.
//
// Threads: the user-interface thread.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

#include "DragWindow.h"
#include "LayoutEditPage.h"

class CFolderBrowser;
class CZuzDatabaseBase;
class QTimer;

class CLayoutEditView : public CPlainWindow, public ILayoutPageHost {
 public:
  // The page's size as the layout module creates it.
  static constexpr int32_t kPageWidth = 555;
  static constexpr int32_t kPageHeight = 655;

  explicit CLayoutEditView(QWidget* parent = nullptr);
  ~CLayoutEditView() override;

  CLayoutEditPage& Page() { return mPage; }
  // The widget of a control of the page, or null.
  QWidget* Control(int32_t key) const;
  // A control's object name: its command id, or its own name.
  static QString ControlName(int32_t key);

  // The page's operations, each followed by showing the controls.
  void SetDatabase(CZuzDatabaseBase* database, bool force);
  void RefreshModule();
  int32_t ForwardedOperation1() { return mPage.ForwardedOperation1(); }
  void ForwardedOperation2() { mPage.ForwardedOperation2(); }
  void ForwardedOperation3() { mPage.ForwardedOperation3(); }
  void ForwardedOperation4() { mPage.ForwardedOperation4(); }
  void ForwardedOperation5() { mPage.ForwardedOperation5(); }

  // Shows the rules' state in the controls.
  void Sync();

  // ILayoutPageHost.
  bool StartTimer(int32_t id, int32_t milliseconds) override;
  void StopTimer(int32_t id) override;
  void ControlsChanged() override { Sync(); }
  bool IsLeftControlDown() override;
  void ShowWaitCursor(bool on) override;
  // The information window shown and raised.
  void ShowMessages() override;
  // The folder picker (CFolderBrowser over the page) and the editors the
  // page's buttons open, modal over the page.
  bool BrowseFolder(const MString& title, MString& folder) override;
  bool EditVolumeDescriptor(ODiscInfo* disc, VolHead& header) override;
  bool EditDualLayer(int32_t formatKind, const MString& listPath) override;
  void EditMidSettings(MString (&texts)[4]) override;
  // The folder picker the choosers use (a test's scripted one).
  void SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser);
  // Whether the timer of the id runs (and its interval).
  bool IsTimerRunning(int32_t id, int32_t* milliseconds = nullptr) const;

 private:
  void Build();
  template <typename F>
  void Handle(F&& event) {
    if (mSyncing) return;
    event();
    Sync();
  }

  CLayoutEditPage mPage;
  std::map<int32_t, QWidget*> mControls;
  std::map<int32_t, QTimer*> mTimers;
  std::unique_ptr<CFolderBrowser> mBrowser;
  bool mSyncing = false;
};
