// The page view of the wizard dialog.
#include "WizardPageView.h"

#include "WizardView.h"

// Holds the loop or branch page as a child and keeps it as large as the view. For any other type
// no page is made, and the later steps skip the null pointer.
CWizardPageView::CWizardPageView(wizard_type_t type, QWidget* parent) : CPlainWindow(parent), mType(type) {
  if (type == kWizardLoop) mPage = new CWizardLoopView(this);
  if (type == kWizardBranch) mPage = new CWizardBranchView(this);
  if (!mPage) return;
  FillWithPage();
  mPage->show();
}

CWizardPageView::~CWizardPageView() = default;

void CWizardPageView::SetWizardTracks(SWizardTracks* tracks) {
  mTracks = tracks;
  if (mPage) mPage->SetWizardTracks(tracks);
}

bool CWizardPageView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  const bool created = CPlainWindow::Create(rect, parent, id);
  // Qt holds back the resize event of a hidden widget until it is shown, so the page is fitted
  // here as well.
  FillWithPage();
  return created;
}

void CWizardPageView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  FillWithPage();
}

void CWizardPageView::FillWithPage() {
  if (mPage) mPage->Create(QRect(QPoint(0, 0), size()), this);
}
