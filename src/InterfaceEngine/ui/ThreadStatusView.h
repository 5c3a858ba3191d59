// The task status view: the status line, the progress bar (0 to 1024),
// the detail line and, for a task that can be stopped now, a "Cancel"
// button. Shows one task, not owned; whoever removes the task sets another
// (or none) first. User-interface thread only. A view inside the task page
// hands "Cancel" to the page, which stops the task only while it is still
// registered (a task may leave, and be deleted, before the view is told).
#pragma once

#include <functional>
#include <utility>

#include "DragWindow.h"

class CQuillmarkThread;
class QLabel;
class QProgressBar;
class QPushButton;

class CThreadStatusView : public CPlainWindow {
 public:
  static constexpr int32_t kCommandCancel = 2;

  explicit CThreadStatusView(QWidget* parent = nullptr);
  ~CThreadStatusView() override;

  static CThreadStatusView* CreateView(QWidget* parent);

  // Shows the task (or nothing for null) and refreshes.
  void SetThread(CQuillmarkThread* task);
  CQuillmarkThread* GetThread() const { return mThread; }
  // Reads the task's texts and progress into the controls.
  void RefreshStatus();
  // Stops the shown task when it can be stopped now; with a cancel handler
  // set, the handler decides instead.
  void OnCancel();
  // Who takes "Cancel" (none: the view stops its task itself).
  void SetCancelHandler(std::function<void()> handler) { mCancelHandler = std::move(handler); }

  QLabel* GetDescriptionLabel() const { return mDescription; }
  QLabel* GetStatusLabel() const { return mStatus; }
  QLabel* GetDetailLabel() const { return mDetail; }
  QProgressBar* GetProgressBar() const { return mProgress; }
  QPushButton* GetCancelButton() const { return mCancel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool CanStop() const;
  // Sizes the bar by whether the task could be stopped at the last
  // refresh: a resize reads nothing from the task, which may be gone.
  void PlaceBar();

  CQuillmarkThread* mThread = nullptr;
  bool mCanStop = false;  // as of the last RefreshStatus
  std::function<void()> mCancelHandler;
  QLabel* mDescription = nullptr;
  QLabel* mStatus = nullptr;
  QLabel* mDetail = nullptr;
  QProgressBar* mProgress = nullptr;
  QPushButton* mCancel = nullptr;
};
