// The base of the module views split into a tree and an edit pane.
#include "SplitModuleView.h"

#include <QResizeEvent>

#include "Splitter.h"

// Ties the lifetime of two panes to one splitter. CreateSplitter must come before InstallPane,
// which uses the splitter unchecked; FitSplitter then sizes it, as each later resize does.
CSplitModuleView::CSplitModuleView(QWidget* parent) : CModuleView(parent) {}

CSplitModuleView::~CSplitModuleView() { CSplitModuleView::RemoveChildWindows(); }

CSplitter* CSplitModuleView::CreateSplitter() {
  mSplitter = CSplitter::CreateView(this);
  mSplitter->show();
  return mSplitter;
}

void CSplitModuleView::InstallPane(QWidget* pane, LBroadcaster* broadcaster, uint32_t cell) {
  mSplitter->InstallWindow(pane, kPaneSize, cell);
  broadcaster->AddListener(this);
  (cell == kTreeCell ? mTreeBroadcaster : mEditBroadcaster) = broadcaster;
  pane->show();
}

void CSplitModuleView::FitSplitter() { OnSize(width(), height()); }

void CSplitModuleView::resizeEvent(QResizeEvent* event) {
  CModuleView::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CSplitModuleView::OnSize(int32_t cx, int32_t cy) {
  if (mSplitter) mSplitter->setGeometry(0, 0, cx, cy);
}

// Listening stops while the broadcasters still exist, since deleting the splitter destroys the
// panes. Pointers are cleared on the way, so a second call, such as the destructor's, finds
// nothing left to remove. From the destructor, ForgetPanes resolves to the empty base version.
void CSplitModuleView::RemoveChildWindows() {
  for (LBroadcaster** broadcaster : {&mTreeBroadcaster, &mEditBroadcaster}) {
    if (*broadcaster) (*broadcaster)->RemoveListener(this);
    *broadcaster = nullptr;
  }
  ForgetPanes();
  // The splitter owns both panes.
  delete mSplitter;
  mSplitter = nullptr;
}
