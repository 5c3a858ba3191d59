// CThreadPage: the task page, one tab per visible task (labelled with its
// description) over one task status view that shows the selected tab's
// task. Tabs follow the registry's 29000 and 29001, taken on the
// user-interface thread (queued when sent elsewhere); a queued message
// names its task by address only and the page never reads it from the
// message: the description and visible flag come from the registry's copy.
//
// Alongside the tabs, a list of the tasks that are still registered is kept
// under the page's own lock by a plain listener of the registry, which
// takes 29000 and 29001 at once on the sending thread (a task leaves this
// list before it can be deleted); the page hands a task to the status view
// only while it is on that list. Nothing under the page's lock calls the
// registry.
#pragma once

#include <QTabWidget>

#include <cstdint>
#include <mutex>
#include <vector>

#include "Broadcaster.h"

class CQuillmarkThread;
class CThreadStatusView;
struct SThreadActionInfo;
struct SThreadStatusInfo;

class CThreadPage : public QTabWidget, public LListener {
 public:
  explicit CThreadPage(QWidget* parent = nullptr);
  ~CThreadPage() override;

  CThreadStatusView* GetStatusView() const { return mStatusView; }

  // 29000 and 29001 of visible tasks, on the user-interface thread.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // A tab for a visible task (the first one selected, with the status view
  // shown); nothing for an invisible one.
  void AddThreadTab(const SThreadActionInfo& info);
  // Removes the task's tab; when it was selected the tab before it (the
  // first when it was the first) is selected; the status view is hidden
  // once no tab is left.
  void RemoveThreadTab(CQuillmarkThread* task);
  // The task of a 0-based tab (an identity), null outside the tabs.
  CQuillmarkThread* GetThread(int index) const;
  // The 0-based tab of a task, -1 when none.
  int GetThreadIndex(const CQuillmarkThread* task) const;
  // Shows the selected tab's task in the status view while it is still
  // registered, else none.
  void SwitchView();
  // Places the status view over the tabs' display area, 2 pixels inside.
  void SizeView();
  // "Cancel" of the status view: stops the shown task, under the page's
  // lock, only while it is still on the list and can be stopped.
  void CancelThread();
  // Whether the task is registered and visible (the page's own list).
  bool IsLive(const CQuillmarkThread* task) const;

  // 29002 on the reporting thread, under the page's lock: the report goes
  // to the listed task running on this thread (none: dropped), the
  // estimate is worked out, and when the progress on the 0-to-1024 scale
  // moved the view is refreshed (at once on the user-interface thread,
  // else by one queued call however many reports come before it runs).
  void ThreadStatus(const SThreadStatusInfo& status);
  // Refreshes the view when it shows the task of the last report and that
  // task is still listed.
  void OnUpdateThreadStatus();
  bool IsUpdatePending() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Keeps the list of registered visible tasks on the sending thread, and
  // takes the status reports there.
  class CLiveList : public LListener {
   public:
    explicit CLiveList(CThreadPage& page) : mPage(page) {}
    ~CLiveList() override { LeaveAllBroadcasters(); }
    bool ListenToMessage(int32_t message, void* parameter) override;

   private:
    CThreadPage& mPage;
  };

  mutable std::mutex mLock;
  // The listed task running on the calling thread; under mLock.
  CQuillmarkThread* FindRunningThread(uint64_t threadId) const;

  std::vector<CQuillmarkThread*> mLive;  // under mLock
  // The task of the last report: compared, read only while listed.
  CQuillmarkThread* mReportTask = nullptr;  // under mLock
  bool mUpdatePending = false;              // under mLock
  std::vector<CQuillmarkThread*> mTabs;     // user-interface thread
  CThreadStatusView* mStatusView = nullptr;
  CLiveList mLiveList{*this};
};
