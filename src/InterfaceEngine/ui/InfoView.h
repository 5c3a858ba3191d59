// The information view: the message page above the task page. The task
// page is shown, 80 pixels high along the bottom, only while the task
// registry counts a visible task; otherwise the message page fills the
// view. Listens to the task registry on the user-interface thread.
#pragma once

#include "Broadcaster.h"
#include "DragWindow.h"

class CMessagePage;
class CThreadPage;

class CInfoView : public CPlainWindow, public LListener {
 public:
  static constexpr int kTaskPageHeight = 80;

  // Creates both pages (the task page hidden) and starts listening to
  // CThreadAction.
  explicit CInfoView(QWidget* parent = nullptr);
  ~CInfoView() override;

  static CInfoView* CreateView(QWidget* parent);

  CMessagePage* GetMessagePage() const { return mMessagePage; }
  CThreadPage* GetThreadPage() const { return mThreadPage; }
  void RePositionViews();

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreatePageViews();

  CMessagePage* mMessagePage = nullptr;
  CThreadPage* mThreadPage = nullptr;
};
