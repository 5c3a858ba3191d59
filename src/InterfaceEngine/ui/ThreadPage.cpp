// CThreadPage: the tabs of the visible tasks and the status view under them.
#include "ThreadPage.h"

#include <QTabBar>

#include <algorithm>

#include "QuillmarkThread.h"
#include "TaskPauseGate.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadEstimate.h"
#include "ThreadStatus.h"
#include "ThreadStatusView.h"

CThreadPage::CThreadPage(QWidget* parent) : QTabWidget(parent) {
  mStatusView = CThreadStatusView::CreateView(this);
  mStatusView->hide();
  mStatusView->SetCancelHandler([this] { CancelThread(); });
  QObject::connect(this, &QTabWidget::currentChanged, this, [this](int) { SwitchView(); });
  SetInterfaceListener(true);
  CThreadAction::GetThreadAction()->AddListener(&mLiveList);
  CThreadStatus::GetThreadStatus()->AddListener(&mLiveList);
  CThreadAction::GetThreadAction()->AddListener(this);
}

CThreadPage::~CThreadPage() {
  LeaveAllBroadcasters();
  mLiveList.LeaveAllBroadcasters();
}

bool CThreadPage::CLiveList::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageTaskStatus && parameter) {
    mPage.ThreadStatus(*static_cast<const SThreadStatusInfo*>(parameter));
    return true;
  }
  if (message != kMessageTaskAdded && message != kMessageTaskRemoved) return false;
  const SThreadActionInfo info = CThreadAction::GetTaskInfo(parameter);
  if (!info.task || !info.visible) return false;
  std::lock_guard lock(mPage.mLock);
  auto& live = mPage.mLive;
  live.erase(std::remove(live.begin(), live.end(), info.task), live.end());
  if (message == kMessageTaskAdded) live.push_back(info.task);
  return true;
}

bool CThreadPage::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageTaskAdded && message != kMessageTaskRemoved) return false;
  const SThreadActionInfo info = CThreadAction::GetTaskInfo(parameter);
  if (!info.task || !info.visible) return false;
  if (message == kMessageTaskAdded)
    AddThreadTab(info);
  else
    RemoveThreadTab(info.task);
  return true;
}

void CThreadPage::AddThreadTab(const SThreadActionInfo& info) {
  if (!info.task || !info.visible || GetThreadIndex(info.task) >= 0) return;
  const int n = count();
  mTabs.push_back(info.task);
  // The tab is a place holder: the status view lies over the tabs' area.
  {
    const QSignalBlocker quiet(this);
    insertTab(n, new QWidget, QString::fromUtf16(info.description.c_str()));
  }
  if (n == 0) {
    setCurrentIndex(0);
    mStatusView->show();
    mStatusView->raise();
  }
  SwitchView();
}

void CThreadPage::RemoveThreadTab(CQuillmarkThread* task) {
  const int i = GetThreadIndex(task);
  if (i < 0) return;
  const int selected = currentIndex();
  {
    const QSignalBlocker quiet(this);
    QWidget* page = widget(i);
    removeTab(i);
    delete page;
  }
  mTabs.erase(mTabs.begin() + i);
  if (selected == i && count() > 0) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(std::max(0, i - 1));
  }
  SwitchView();
  if (count() == 0) mStatusView->hide();
}

CQuillmarkThread* CThreadPage::GetThread(int index) const {
  return index >= 0 && index < static_cast<int>(mTabs.size()) ? mTabs[static_cast<size_t>(index)] : nullptr;
}

int CThreadPage::GetThreadIndex(const CQuillmarkThread* task) const {
  const auto it = std::find(mTabs.begin(), mTabs.end(), task);
  return it == mTabs.end() ? -1 : static_cast<int>(it - mTabs.begin());
}

CQuillmarkThread* CThreadPage::FindRunningThread(uint64_t threadId) const {
  for (CQuillmarkThread* task : mLive)
    if (task->GetThreadId() == threadId) return task;
  return nullptr;
}

void CThreadPage::ThreadStatus(const SThreadStatusInfo& status) {
  bool refreshHere = false;
  {
    std::lock_guard lock(mLock);
    CQuillmarkThread* task = FindRunningThread(CQuillmarkThread::CurrentThreadId());
    mReportTask = task;
    if (!task) return;
    // The report already was a pause point: the position is set without
    // one, so no task holds while the page's lock is taken.
    const CTaskPauseGate::StCurrent noPause(nullptr);
    const int32_t before = task->GetStatusPosition();
    if (status.flags & kStatusText) task->SetStatus(status.status.c_str());
    if (status.flags & kStatusRange) {
      task->SetRange(status.range);
      UThreadEstimate::CalculateEstimate(*task);
    }
    if (status.flags & kStatusPosition) {
      task->SetPos(status.position);
      UThreadEstimate::CalculateEstimate(*task);
    }
    if (status.flags & kStatusAdvance) {
      task->SetPos(task->GetPos() + status.position);
      UThreadEstimate::CalculateEstimate(*task);
    }
    if (status.flags & kStatusDescription) task->SetDetail(status.description.c_str());
    if (task->GetStatusPosition() == before) return;
    if (CThreadDispatcher::IsInterfaceThread()) {
      refreshHere = true;
    } else if (!mUpdatePending) {
      mUpdatePending = true;
      QMetaObject::invokeMethod(
          this, [this] { OnUpdateThreadStatus(); }, Qt::QueuedConnection);
    }
  }
  if (refreshHere) OnUpdateThreadStatus();
}

void CThreadPage::OnUpdateThreadStatus() {
  std::lock_guard lock(mLock);
  mUpdatePending = false;
  CQuillmarkThread* task = mReportTask;
  const bool listed = task && std::find(mLive.begin(), mLive.end(), task) != mLive.end();
  if (listed && mStatusView->GetThread() == task) {
    mStatusView->RefreshStatus();
    mStatusView->repaint();
  }
}

bool CThreadPage::IsUpdatePending() const {
  std::lock_guard lock(mLock);
  return mUpdatePending;
}

void CThreadPage::CancelThread() {
  CQuillmarkThread* task = mStatusView->GetThread();
  // Asking to stop calls no listener, so it is safe under the lock; the
  // lock keeps the task from leaving the list, and being deleted, meanwhile.
  std::lock_guard lock(mLock);
  if (task && std::find(mLive.begin(), mLive.end(), task) != mLive.end() && task->CanKill()) task->Kill();
}

bool CThreadPage::IsLive(const CQuillmarkThread* task) const {
  std::lock_guard lock(mLock);
  return std::find(mLive.begin(), mLive.end(), task) != mLive.end();
}

void CThreadPage::SwitchView() {
  CQuillmarkThread* task = GetThread(currentIndex());
  // Under the lock the task cannot leave the list, so it is not deleted
  // while the view reads it here.
  std::lock_guard lock(mLock);
  const bool live = task && std::find(mLive.begin(), mLive.end(), task) != mLive.end();
  mStatusView->SetThread(live ? task : nullptr);
  SizeView();
}

void CThreadPage::SizeView() {
  QRect area = rect();
  area.setTop(tabBar()->height());
  mStatusView->setGeometry(area.adjusted(2, 2, -2, -2));
}

void CThreadPage::resizeEvent(QResizeEvent* event) {
  QTabWidget::resizeEvent(event);
  SizeView();
}
