// The track module's page: see TrackModuleView.h.
#include "TrackModuleView.h"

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

// Joins a track tree and an edit pane in a splitter and keeps them in step. A selection or
// double-click in the tree is shown in the edit pane at once. An object opened in the edit pane
// travels the other way: it is kept in mPending and selected in the tree by a queued call.
// Commands are sorted by id, first to the tree, then to the edit pane, then to the base.
constexpr int32_t kTrackTreeControlColor = 18;
constexpr int32_t kTrackTreeBackground = 23;

}  // namespace

CTrackModuleView::CTrackModuleView(QWidget* parent) : TSplitModuleView(parent) {}

CTrackModuleView::~CTrackModuleView() { RemoveChildWindows(); }

CTrackModuleView* CTrackModuleView::CreateTrackModuleView(QWidget* parent) {
  auto* view = new CTrackModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

int32_t CTrackModuleView::OnCreate() {
  // The splitter comes first because both panes are created as its children.
  CSplitter* splitter = CreateSplitter();
  CTrackTreeView* tree = CTrackTreeView::CreateTrackTreeView(splitter);
  QPalette palette = tree->palette();
  palette.setColor(QPalette::Base,
                   QColor::fromRgb(UViewUtils::PickColor(Color_Brush(kTrackTreeControlColor))));
  tree->setPalette(palette);
  tree->SetBackgroundColor(Color_Brush(kTrackTreeBackground));
  tree->SetImageId(tracktree::kTreeImageStrip);
  InstallTree(tree);
  // CreateTrackEditView can return null, so mEditView has to be tested before use, as the methods
  // below do.
  InstallEditPane(CTrackEditView::CreateTrackEditView(splitter));
  FitSplitter();
  return 0;
}

void CTrackModuleView::ForgetPanes() {
  // A reveal that is still queued then finds no pending object and returns without touching the
  // tree.
  mPending = nullptr;
  TSplitModuleView::ForgetPanes();
}

void CTrackModuleView::SetDatabase(CZuzDatabaseBase* database, bool refresh) {
  CModuleView::SetDatabase(database, refresh);
  // Without a database the root is null, which empties the tree and makes the edit pane hide both
  // its children.
  OTrackGroup* root = database ? OTrackGroup::GetRoot(database) : nullptr;
  if (mTree) mTree->SetRootObject(root);
  if (mEditView) mEditView->ShowTrackObject(root);
}

void CTrackModuleView::ShowObject(ooObj* object) {
  // The edit pane is not told directly; it follows when the tree announces a selection.
  if (object && mTree) mTree->ShowObject(object);
}

void CTrackModuleView::UpdateSelection() {
  if (!mTree) return;
  // An existing selection is announced again, so the edit pane is filled from it; otherwise the
  // tree makes a first selection.
  if (mTree->GetSelectedObject())
    mTree->ChangeSelection();
  else
    mTree->FirstSelection();
}

bool CTrackModuleView::IsTreePaneCommand(uint32_t id) { return tracktree::IsTreeCommand(id); }

bool CTrackModuleView::IsEditPaneCommand(uint32_t id) { return tracklist::IsRoutedCommand(id); }

void CTrackModuleView::DoCommand(uint32_t id) {
  // The tree is asked first, so it would win an id that both panes claim. A command whose pane is
  // missing ends here and is not offered to the base.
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
  // The order must match DoCommand, so that the state shown comes from the pane that would carry
  // out the command.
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
  // The tree may announce itself through either base class, whose addresses can differ, so both
  // are compared.
  const bool fromTree = mTree && (parameter == static_cast<CObjectTreeBase*>(mTree) ||
                                  parameter == static_cast<CObjectTreeControl*>(mTree));
  if (message == kMessageObjectSelectionChanged && fromTree && mEditView) {
    // When the tree has no track object selected, the edit pane keeps what it shows.
    if (ooObj* object = mTree->GetSelectedTrackObject()) mEditView->ShowTrackObject(object);
  } else if (message == kMessageObjectDoubleClicked && fromTree && mEditView) {
    mEditView->ShowObject(dynamic_cast<ooObj*>(mTree->GetSelectedObject()));
  } else if (message == kMessageObjectDoubleClicked && mEditView &&
             parameter == static_cast<void*>(mEditView)) {
    // The tree is not changed while the list is still inside its double-click. If a second one
    // arrives before the queued call runs, the later object replaces the first, and the spare call
    // finds nothing pending.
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
  // Index 0 means that the tree has no item for the object; the request is then dropped.
  if (item) {
    // Opening stops at the parent, which is enough to bring the item into view without unfolding
    // the item itself.
    mTree->ExpandTo(mTree->GetParentItem(item));
    mTree->SelectIndex(item, true);
  }
  mPending = nullptr;
}

void InstallTrackModuleView() {
  // The table gets a factory and not a view, so a page is built only when this entry is called.
  ShellUiServices().moduleViews[size_t(EEditorPage::kTrack)] = [](QWidget* parent) -> CModuleView* {
    return CTrackModuleView::CreateTrackModuleView(parent);
  };
}

void RemoveTrackModuleView() { ShellUiServices().moduleViews[size_t(EEditorPage::kTrack)] = nullptr; }
