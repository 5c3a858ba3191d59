// The information view (see InfoView.h).
#include "InfoView.h"

#include <QTabWidget>

#include "MessageIds.h"
#include "MessagePage.h"
#include "ThreadAction.h"
#include "ThreadPage.h"
#include "ViewUtils.h"

CInfoView::CInfoView(QWidget* parent) : CPlainWindow(parent) {
  setGeometry(0, 0, 300, 600);
  CreatePageViews();
  SetInterfaceListener(true);
  CThreadAction::GetThreadAction()->AddListener(this);
}

CInfoView::~CInfoView() { LeaveAllBroadcasters(); }

CInfoView* CInfoView::CreateView(QWidget* parent) { return new CInfoView(parent); }

void CInfoView::CreatePageViews() {
  mMessagePage = new CMessagePage(this);
  mMessagePage->setGeometry(0, 0, 300, 600);
  mMessagePage->show();
  mThreadPage = new CThreadPage(this);
  mThreadPage->setFocusPolicy(Qt::NoFocus);
  if (const QFont* font = UViewUtils::GetFont()) mThreadPage->setFont(*font);
  mThreadPage->setGeometry(0, 0, 300, 600);
  mThreadPage->hide();
  RePositionViews();
}

void CInfoView::RePositionViews() {
  if (!mMessagePage || !mThreadPage) return;
  const int width = this->width();
  const int height = this->height();
  if (CThreadAction::GetThreadAction()->GetVisibleCount() > 0) {
    mMessagePage->setGeometry(0, 0, width, height - kTaskPageHeight);
    mThreadPage->setGeometry(0, height - kTaskPageHeight, width, kTaskPageHeight);
    mThreadPage->show();
  } else {
    mThreadPage->hide();
    mMessagePage->setGeometry(0, 0, width, height);
  }
}

void CInfoView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  RePositionViews();
}

bool CInfoView::ListenToMessage(int32_t message, void*) {
  if (message != kMessageTaskAdded && message != kMessageTaskRemoved) return false;
  // A queued delivery carries the task's address only, and the task may be
  // gone by now: the layout follows the registry's visible count instead of
  // the task, which gives the same pages for a visible task and changes
  // nothing for an invisible one.
  RePositionViews();
  mMessagePage->update();
  mThreadPage->update();
  return true;
}
