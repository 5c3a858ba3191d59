// The main view.
#include "QuillmarkProView.h"

#include <QPainter>
#include <QPrinter>

#include "CommandIds.h"
#include "DummyCmdUI.h"
#include "ModuleView.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProFrame.h"
#include "ViewUtils.h"

// Hosts the page view and stands between it and the frame. Page changes arrive in ListenToMessage
// and go up to the frame, while the print commands and the printing steps go down to the module
// view current at that moment, looked up afresh on each call. The constructor makes the page view
// and registers for its messages, and the destructor deletes it.
CQuillmarkProView::CQuillmarkProView(QWidget* parent) : QWidget(parent) {
  mPageView = new CQuillmarkPageView(this);
  mPageView->AddListener(this);
  mPageView->setFont(*UViewUtils::GetFont());
  mPageView->setGeometry(0, 0, 100, 30);
  mPageView->show();
}

// Deleted here rather than left to QWidget's child cleanup, which runs only after the LListener
// part of this view is gone.
CQuillmarkProView::~CQuillmarkProView() {
  delete mPageView;
  mPageView = nullptr;
}

int32_t CQuillmarkProView::GetCurrentPage() const { return mPageView ? mPageView->GetCurrentPage() : -1; }

CModuleView* CQuillmarkProView::GetCurrentModuleView() const {
  return mPageView ? mPageView->GetCurrentView() : nullptr;
}

// True means the id was taken, not that something was printed: a print command without a module
// view, or off the scenario page, is swallowed so that routing stops here. A missing page view
// also gives a null module view, so the first test guards the mPageView call after it.
bool CQuillmarkProView::OnCommand(uint32_t id) {
  if (id != kCmdPrint && id != kCmdPrintDirect && id != kCmdPrintPreview) return false;
  CModuleView* view = GetCurrentModuleView();
  if (!view || !mPageView->IsScenarioPageCurrent()) return true;
  if (id == kCmdPrintPreview) {
    view->PrintPreview();
    return true;
  }
  // Stands in when SetPrinter gave none; it lives only until this call returns.
  QPrinter fallback;
  view->PrintPages(mPrinter ? mPrinter : &fallback, id == kCmdPrintDirect);
  return true;
}

bool CQuillmarkProView::UpdateCommand(uint32_t id, CDummyCmdUI& state) {
  if (id != kCmdPrint && id != kCmdPrintDirect && id != kCmdPrintPreview) return false;
  state.Enable(mPageView && mPageView->IsScenarioPageCurrent());
  return true;
}

bool CQuillmarkProView::OnPreparePrinting(SPrintInfo* info) {
  CModuleView* view = GetCurrentModuleView();
  return view && view->OnPreparePrinting(info);
}

void CQuillmarkProView::OnBeginPrinting(QPainter* dc, SPrintInfo* info) {
  if (CModuleView* view = GetCurrentModuleView()) view->OnBeginPrinting(dc, info);
}

void CQuillmarkProView::OnPrint(QPainter* dc, SPrintInfo* info) {
  if (CModuleView* view = GetCurrentModuleView()) view->OnPrint(dc, info);
}

void CQuillmarkProView::OnEndPrinting(QPainter* dc, SPrintInfo* info) {
  if (CModuleView* view = GetCurrentModuleView()) view->OnEndPrinting(dc, info);
}

void CQuillmarkProView::OnPrepareDC(QPainter* dc, SPrintInfo* info) {
  if (CModuleView* view = GetCurrentModuleView()) view->OnPrepareDC(dc, info);
}

// The page is read back from the page view, not from the message's parameter. Under a window that
// is not the main frame the cast gives null, and the message still counts as handled.
bool CQuillmarkProView::ListenToMessage(int32_t message, void*) {
  if (message != CQuillmarkPageView::kMessagePageChanged) return false;
  if (auto* frame = dynamic_cast<CQuillmarkProFrame*>(window())) frame->SwitchBars(GetCurrentPage());
  return true;
}

void CQuillmarkProView::resizeEvent(QResizeEvent*) {
  if (mPageView) mPageView->setGeometry(rect());
}

void CQuillmarkProView::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  UViewUtils::FillRect(&dc, rect(), kDrawFill, kColorLightGrey, kColorBlack);
}
