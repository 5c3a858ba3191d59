// The data module's page: the module view and the data edit view.
#include "DataModuleView.h"

#include <QResizeEvent>

#include "CommandIds.h"
#include "DataListView.h"
#include "DataTreeView.h"
#include "DataViewRules.h"
#include "DummyCmdUI.h"
#include "ShellUiServices.h"
#include "OData.h"
#include "Splitter.h"
#include "ViewUtils.h"
#include "ooObj.h"

namespace {

constexpr int32_t kDataListSmallStrip = 564;
constexpr int32_t kDataListLargeStrip = 232;
constexpr int32_t kDataTreeControlColor = 18;
constexpr int32_t kDataTreeBackground = 23;

// The commands the module passes to the list that the list leaves
// disabled while the data module is active.
constexpr uint32_t kDataListPassedCommands[] = {kCmdEncodeData, kCmdUnnamed33034, kCmdNewStop,  kCmdNewFade,
                                                kCmdNewScroll,  kCmdNewWipe,      kCmdDataPlay, kCmdSelect,
                                                kCmdDataStop,   kCmdZoomIn,       kCmdZoomOut};

}  // namespace

// -- CDataEditView ------------------------------------------------------------

CDataEditView::CDataEditView(QWidget* parent) : CPlainWindow(parent) {}

CDataEditView::~CDataEditView() {
  // The list is a child widget and is deleted only later, by the QWidget destructor, so it is
  // still alive here and must stop sending messages to a view whose own part is gone.
  if (mList) mList->RemoveListener(this);
}

CDataEditView* CDataEditView::Create(QWidget* parent) {
  auto* view = new CDataEditView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

int32_t CDataEditView::OnCreate() {
  mList = new CDataListView(this);
  mList->setGeometry(0, 0, width(), height());
  mList->SetImageId(kDataListSmallStrip, CSimpleObjectListControl::kImageSmall);
  mList->SetImageId(kDataListLargeStrip, CSimpleObjectListControl::kImageNormal);
  mList->AddListener(this);
  mList->hide();
  return 0;
}

void CDataEditView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  // mList is null until OnCreate has run, so a resize before that only reaches the base.
  if (mList) mList->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CDataEditView::ShowObject(CPropertyObject* object) {
  if (!mList) return;
  // The cast gives null for a null object as well as for another kind, so both end in the hide
  // below.
  if (auto* folder = dynamic_cast<ODataGroup*>(object)) {
    mList->SetRootObject(folder);
    mList->show();
    return;
  }
  mList->hide();
}

void CDataEditView::DoCommand(uint32_t id) {
  // isHidden is true only when the list itself was hidden, as ShowObject does; a list whose parent
  // window happens to be hidden still takes commands.
  if (mList && !mList->isHidden()) mList->DoCommand(id);
}

void CDataEditView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (mList && !mList->isHidden()) mList->UpdateCommandState(id, state);
}

bool CDataEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageObjectDoubleClicked || !mList) return false;
  // The object is stored before the broadcast because the receiver reads it back through
  // GetActivatedObject while handling the message.
  mActivated = mList->GetSelectedObject();
  BroadcastMessage(kMessageObjectDoubleClicked, this);
  (void)parameter;
  return true;
}

// -- CDataModuleView ----------------------------------------------------------

CDataModuleView::CDataModuleView(QWidget* parent) : TSplitModuleView(parent) {}

// Called here, while mPending and this class's ForgetPanes still exist; from a base destructor a
// virtual call would no longer reach them.
CDataModuleView::~CDataModuleView() { RemoveChildWindows(); }

// Both panes are made as children of the splitter and installed, the tree first, before
// FitSplitter is called.
int32_t CDataModuleView::OnCreate() {
  CSplitter* splitter = CreateSplitter();
  auto* tree = new CSCDataTreeView(splitter);
  tree->setGeometry(0, 0, 320, 240);
  QPalette palette = tree->palette();
  palette.setColor(QPalette::Base,
                   QColor::fromRgb(UViewUtils::PickColor(Color_Brush(kDataTreeControlColor))));
  tree->setPalette(palette);
  tree->SetBackgroundColor(Color_Brush(kDataTreeBackground));
  tree->SetImageId(kDataTreeIconStrip);
  InstallTree(tree);
  InstallEditPane(CDataEditView::Create(splitter));
  FitSplitter();
  return 0;
}

void CDataModuleView::ForgetPanes() {
  // A reveal may still be queued when the panes go; with mPending null it returns without touching
  // the tree.
  mPending = nullptr;
  TSplitModuleView::ForgetPanes();
}

void CDataModuleView::SetDatabase(CZuzDatabaseBase* database, bool refresh) {
  CModuleView::SetDatabase(database, refresh);
  // Without a database the root is null, which ShowObject answers by hiding the list.
  ODataGroup* root = database ? ODataGroup::GetRoot(database) : nullptr;
  if (mTree) mTree->SetRootObject(root);
  if (mEditView) mEditView->ShowObject(root);
}

void CDataModuleView::OnModuleActivated() {
  if (!mTree) return;
  // An existing selection is kept and only announced again, so that the list pane follows it; the
  // first item is chosen only when nothing is selected.
  if (mTree->GetSelectedItems().empty())
    mTree->FirstSelection();
  else
    mTree->OnTreeSelectionChanged();
}

bool CDataModuleView::IsListPaneCommand(uint32_t id) {
  if (CDataListView::IsListCommand(id)) return true;
  for (const uint32_t passed : kDataListPassedCommands)
    if (passed == id) return true;
  return false;
}

void CDataModuleView::DoCommand(uint32_t id) {
  // The tree's ids are tested before the list's, and each branch returns even when its pane is
  // missing, so a pane's command never falls through to the base. UpdateCommandState uses the same
  // order, which keeps a command's state and its execution with the same pane.
  if (CSCDataTreeView::IsTreeCommand(id)) {
    if (mTree) mTree->DoCommand(id);
    return;
  }
  if (IsListPaneCommand(id)) {
    if (mEditView) mEditView->DoCommand(id);
    return;
  }
  CModuleView::DoCommand(id);
}

void CDataModuleView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (CSCDataTreeView::IsTreeCommand(id)) {
    if (mTree) mTree->UpdateCommandState(id, state);
    return;
  }
  if (IsListPaneCommand(id)) {
    if (mEditView) mEditView->UpdateCommandState(id, state);
    return;
  }
  CModuleView::UpdateCommandState(id, state);
}

bool CDataModuleView::ListenToMessage(int32_t message, void* parameter) {
  // The sender arrives as a bare pointer, and the base parts of one object can lie at different
  // addresses. The tree is therefore compared through both base types under which it may announce
  // itself.
  const bool fromTree = mTree && (parameter == static_cast<CObjectTreeBase*>(mTree) ||
                                  parameter == static_cast<CObjectTreeControl*>(mTree));
  if (message == kMessageObjectSelectionChanged && fromTree) {
    if (!mEditView) return true;
    ODataGroup* folder = DataFolderOf(dynamic_cast<ooObj*>(mTree->GetSelectedObject()));
    // A selection that leads to no folder shows the root folder instead.
    if (!folder) folder = dynamic_cast<ODataGroup*>(mTree->GetRootObject());
    mEditView->ShowObject(folder);
    return true;
  }
  // The edit view sends itself as a CDataEditView pointer, so it is compared without a cast to a
  // base.
  if (message == kMessageObjectDoubleClicked && mEditView && parameter == static_cast<void*>(mEditView)) {
    // A second double click before the queued call runs replaces the pending object: the first
    // call then reveals the newer object and clears it, and the second call finds null and
    // returns. Qt drops the queued call if this view is destroyed first.
    mPending = mEditView->GetActivatedObject();
    // The private message 0x507: handled once the current event is over.
    QMetaObject::invokeMethod(
        this, [this] { RevealPendingObject(); }, Qt::QueuedConnection);
    return true;
  }
  return false;
}

void CDataModuleView::RevealPendingObject() {
  CPropertyObject* pending = mPending;
  if (!pending || !mTree) return;
  const int32_t item = mTree->GetObjectIndex(pending);
  // An object without an item in the tree is not revealed, but it is still forgotten below.
  if (QTreeWidgetItem* node = mTree->GetItem(item)) {
    mTree->ExpandTo(mTree->GetParentItem(item));
    // Clearing first leaves the revealed item as the only selected one.
    mTree->clearSelection();
    mTree->setCurrentItem(node);
    node->setSelected(true);
  }
  mPending = nullptr;
}

CModuleView* CreateDataModuleView(QWidget* parent) {
  auto* view = new CDataModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

void InstallDataModuleView() {
  // The hook holds the function, not a view, so each call through it makes a new view.
  ShellUiServices().moduleViews[size_t(EEditorPage::kData)] = CreateDataModuleView;
}

void RemoveDataModuleView() { ShellUiServices().moduleViews[size_t(EEditorPage::kData)] = nullptr; }
