// The track module's page: see TrackModuleView.h.
#include "TrackModuleView.h"

#include <QResizeEvent>

#include "DummyCmdUI.h"
#include "QuillmarkPageView.h"
#include "ShellUiServices.h"
#include "Splitter.h"
#include "TrackEditView.h"
#include "TrackListRules.h"
#include "TrackTreeRules.h"
#include "TrackTreeView.h"
#include "ViewUtils.h"

#include "OTrackGroup.h"
#include "ooObj.h"

namespace {

constexpr int32_t kTrackTreeControlColor = 18;
constexpr int32_t kTrackTreeBackground = 23;
constexpr uint32_t kTrackPaneSize = 200;

}  // namespace

CTrackModuleView::CTrackModuleView(QWidget* parent) : CModuleView(parent) {}

CTrackModuleView::~CTrackModuleView() { RemoveChildWindows(); }

CTrackModuleView* CTrackModuleView::CreateTrackModuleView(QWidget* parent) {
  auto* view = new CTrackModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

int32_t CTrackModuleView::OnCreate() {
  mSplitter = CSplitter::CreateView(this);
  mSplitter->show();

  mTree = CTrackTreeView::CreateTrackTreeView(mSplitter);
  QPalette palette = mTree->palette();
  palette.setColor(QPalette::Base,
                   QColor::fromRgb(UViewUtils::PickColor(Color_Brush(kTrackTreeControlColor))));
  mTree->setPalette(palette);
  mTree->SetBackgroundColor(Color_Brush(kTrackTreeBackground));
  mTree->SetImageId(tracktree::kTreeImageStrip);
  mSplitter->InstallWindow(mTree, kTrackPaneSize, 1);
  mTree->AddListener(this);
  mTree->show();

  mEditView = CTrackEditView::CreateTrackEditView(mSplitter);
  mSplitter->InstallWindow(mEditView, kTrackPaneSize, 2);
  mEditView->AddListener(this);
  mEditView->show();
  OnSize(width(), height());
  return 0;
}

void CTrackModuleView::resizeEvent(QResizeEvent* event) {
  CModuleView::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CTrackModuleView::OnSize(int32_t cx, int32_t cy) {
  if (mSplitter) mSplitter->setGeometry(0, 0, cx, cy);
}

void CTrackModuleView::RemoveChildWindows() {
  if (mTree) mTree->RemoveListener(this);
  if (mEditView) mEditView->RemoveListener(this);
  mPending = nullptr;
  // The splitter owns both panes.
  delete mSplitter;
  mSplitter = nullptr;
  mTree = nullptr;
  mEditView = nullptr;
}

void CTrackModuleView::SetDatabase(CZuzDatabaseBase* database, bool refresh) {
  CModuleView::SetDatabase(database, refresh);
  OTrackGroup* root = database ? OTrackGroup::GetRoot(database) : nullptr;
  if (mTree) mTree->SetRootObject(root);
  if (mEditView) mEditView->ShowTrackObject(root);
}

void CTrackModuleView::ShowObject(ooObj* object) {
  if (object && mTree) mTree->ShowObject(object);
}

void CTrackModuleView::UpdateSelection() {
  if (!mTree) return;
  if (mTree->GetSelectedObject())
    mTree->ChangeSelection();
  else
    mTree->FirstSelection();
}

bool CTrackModuleView::IsTreePaneCommand(uint32_t id) { return tracktree::IsTreeCommand(id); }

bool CTrackModuleView::IsEditPaneCommand(uint32_t id) { return tracklist::IsRoutedCommand(id); }

void CTrackModuleView::DoCommand(uint32_t id) {
  if (IsTreePaneCommand(id)) {
    if (mTree) mTree->DoCommand(id);
    return;
  }
  if (IsEditPaneCommand(id)) {
    if (mEditView) mEditView->DoCommand(id);
    return;
  }
  CModuleView::DoCommand(id);
}

void CTrackModuleView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (IsTreePaneCommand(id)) {
    if (mTree) mTree->UpdateCommandState(id, state);
    return;
  }
  if (IsEditPaneCommand(id)) {
    if (mEditView) mEditView->UpdateCommandState(id, state);
    return;
  }
  CModuleView::UpdateCommandState(id, state);
}

bool CTrackModuleView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageEditCellWanted) {
    BroadcastMessage(CQuillmarkPageView::kMessageEditNavigation, parameter);
    return true;
  }
  if (message != kMessageObjectSelectionChanged && message != kMessageObjectDoubleClicked) return false;
  const bool fromTree = mTree && (parameter == static_cast<CObjectTreeBase*>(mTree) ||
                                  parameter == static_cast<CObjectTreeControl*>(mTree));
  if (message == kMessageObjectSelectionChanged && fromTree && mEditView) {
    if (ooObj* object = mTree->GetSelectedTrackObject()) mEditView->ShowTrackObject(object);
  } else if (message == kMessageObjectDoubleClicked && fromTree && mEditView) {
    mEditView->ShowObject(dynamic_cast<ooObj*>(mTree->GetSelectedObject()));
  } else if (message == kMessageObjectDoubleClicked && mEditView &&
             parameter == static_cast<void*>(mEditView)) {
    mPending = mEditView->GetChosenObject();
    // The private message 0x507: handled once the current event is over.
    QMetaObject::invokeMethod(
        this, [this] { RevealPendingObject(); }, Qt::QueuedConnection);
  }
  return true;
}

ooObj* CTrackModuleView::GetPendingObject() const { return mPending.Get(); }

void CTrackModuleView::RevealPendingObject() {
  ooObj* pending = mPending.Get();
  if (!pending || !mTree) return;
  const int32_t item = mTree->GetObjectIndex(pending);
  if (item) {
    mTree->ExpandTo(mTree->GetParentItem(item));
    mTree->SelectIndex(item, true);
  }
  mPending = nullptr;
}

void InstallTrackModuleView() {
  ShellUiServices().moduleViews[size_t(EEditorPage::kTrack)] = [](QWidget* parent) -> CModuleView* {
    return CTrackModuleView::CreateTrackModuleView(parent);
  };
}

void RemoveTrackModuleView() { ShellUiServices().moduleViews[size_t(EEditorPage::kTrack)] = nullptr; }
