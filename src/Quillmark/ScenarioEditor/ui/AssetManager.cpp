// The asset manager window and its page.
#include "AssetManager.h"

#include <QMainWindow>
#include <QPainter>
#include <QTabBar>

#include "OData.h"
#include "ODVD.h"
#include "OTrackGroup.h"
#include "ObjectControls.h"
#include "QuillmarkDoc.h"
#include "ScenarioEditorUiServices.h"
#include "TabFrame.h"
#include "ooList.h"
#include "ViewUtils.h"

namespace {

// Holds the live window without owning it. The constructor stores itself here and the destructor
// clears it, so GetAssetManager() answers null when no window exists.
CAssetManagerWindow* sAssetManager = nullptr;

// The tree that stands in for the data and track modules' own: a folder
// shows the items of its list.
class CAssetFolderTree : public CObjectTreeControl {
 public:
  using CObjectTreeControl::CObjectTreeControl;
  // A folder answers with its item list, so the items appear directly under the folder. Objects of
  // other kinds keep the base tree's answer.
  CPropertyObject* GetDataList(CPropertyObject* object) override {
    if (auto* data = dynamic_cast<ODataGroup*>(object)) return data->GetDataList();
    if (auto* tracks = dynamic_cast<OTrackGroup*>(object)) return tracks->GetTrackList();
    return CObjectTreeControl::GetDataList(object);
  }
};

}  // namespace

// -- CAssetManagerPage --------------------------------------------------------

CAssetManagerPage::CAssetManagerPage(QWidget* parent) : QWidget(parent) {
  mTabs = new QTabBar(this);
  mTabs->setFocusPolicy(Qt::NoFocus);
  mTabs->setMouseTracking(true);
  mTabs->setDrawBase(false);
  mTabs->setExpanding(false);
  // The tab constants double as insert positions and as the values ShowSelectedView() compares
  // with, so the insertion order must follow them.
  mTabs->insertTab(kDataTab, QStringLiteral("Data"));
  mTabs->insertTab(kTracksTab, QStringLiteral("Tracks"));
  // Connected only after both tabs are in, because the first insertion into an empty QTabBar
  // changes the current index. ShowSelectedView() would then run with both tree pointers still
  // null.
  connect(mTabs, &QTabBar::currentChanged, this, [this] { ShowSelectedView(); });
  mDataTree = MakeTree(*ScenarioEditorUiServices().makeDataTree, kDataImages);
  mTracksTree = MakeTree(*ScenarioEditorUiServices().makeTrackTree, kTrackImages);
  ShowSelectedView();
}

// The trees go while the page is still a whole listener. Left to QWidget's destructor, they would
// be deleted as children after the LListener and LBroadcaster parts of the page were already gone.
CAssetManagerPage::~CAssetManagerPage() {
  delete mDataTree;
  mDataTree = nullptr;
  delete mTracksTree;
  mTracksTree = nullptr;
}

CObjectTreeControl* CAssetManagerPage::MakeTree(const std::function<CObjectTreeControl*(QWidget*)>& factory,
                                                int32_t images) {
  CObjectTreeControl* tree = factory ? factory(this) : nullptr;
  if (!tree) tree = new CAssetFolderTree(this);
  // Keeps the tree a child of the page even if the factory ignored the parent it was given.
  tree->setParent(this);
  tree->setFrameShape(QFrame::StyledPanel);
  tree->setFrameShadow(QFrame::Sunken);
  tree->SetImageId(images);
  tree->SetForceSelect(false);
  tree->SetExpandWhileDragging(false);
  tree->AddListener(this);
  FitView(tree);
  return tree;
}

void CAssetManagerPage::SetDocument(ODVD* root) {
  if (!root) return;
  CZuzDatabaseBase* database = root->GetDatabase();
  mDataTree->SetRootObject(ODataGroup::GetRoot(database));
  mTracksTree->SetRootObject(OTrackGroup::GetRoot(database));
}

void CAssetManagerPage::SelectTab(int32_t index) {
  {
    // With the signal blocked, the view is switched once, by the call below. That call also covers
    // an index that is already current, for which QTabBar sends no signal.
    const QSignalBlocker quiet(mTabs);
    mTabs->setCurrentIndex(index);
  }
  ShowSelectedView();
}

void CAssetManagerPage::ShowSelectedView() {
  // An index other than kDataTab selects the tracks tree, so a third tab would need its own case
  // here.
  const bool data = mTabs->currentIndex() == kDataTab;
  CObjectTreeControl* shown = data ? mDataTree : mTracksTree;
  CObjectTreeControl* hidden = data ? mTracksTree : mDataTree;
  hidden->hide();
  FitView(shown);
  shown->show();
}

bool CAssetManagerPage::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageObjectDoubleClicked) return false;
  for (CObjectTreeControl* tree : {mDataTree, mTracksTree}) {
    // The sender is recognised by address, so the parameter must be a CObjectTreeControl pointer
    // turned into void*. A pointer to another base of the same tree could differ and would not
    // match.
    if (parameter != static_cast<void*>(tree)) continue;
    BroadcastMessage(kMessageAssetDoubleClicked, tree->GetSelectedObject());
  }
  return true;
}

// For a 200 x 300 page with 24-pixel tabs this gives 198 x 274 at 1, 25. FitView() then takes
// kInset off each side, which leaves a tree 194 x 270 at 3, 27.
QRect CAssetManagerPage::GetDisplayRect() const {
  const int top = mTabs->sizeHint().height();
  return QRect(0, top, width(), height() - top).adjusted(1, 1, -1, -1);
}

void CAssetManagerPage::FitView(QWidget* view) {
  if (view) view->setGeometry(GetDisplayRect().adjusted(kInset, kInset, -kInset, -kInset));
}

void CAssetManagerPage::resizeEvent(QResizeEvent*) {
  // Uses the same height hint as GetDisplayRect(), so the tabs end exactly where the display
  // area's top is measured from.
  mTabs->setGeometry(0, 0, width(), mTabs->sizeHint().height());
  FitView(mDataTree);
  FitView(mTracksTree);
}

void CAssetManagerPage::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  // The tab bar's own base line is switched off in the constructor, so the frame around the tree
  // is painted here.
  DrawTabFrame(*this, dc, GetDisplayRect(), *mTabs);
}

// -- CAssetManagerWindow ------------------------------------------------------

CAssetManagerWindow::CAssetManagerWindow(QWidget* parent) : CDockFrame(parent) {
  SetProfileSection(QString::fromLatin1(kProfileSection));
  SetBarId(kBarId);
  sAssetManager = this;
}

CAssetManagerWindow::~CAssetManagerWindow() {
  // A later window may have taken over the pointer, and it must not be cleared by the end of an
  // earlier one.
  if (sAssetManager == this) sAssetManager = nullptr;
  CAssetManagerWindow::RemoveChildWindows();
}

CAssetManagerWindow* CAssetManagerWindow::GetAssetManager() { return sAssetManager; }

CAssetManagerWindow* CAssetManagerWindow::Create(QMainWindow* frame) {
  auto* window = new CAssetManagerWindow(frame);
  window->CDockFrame::Create(frame, QString::fromLatin1(kTitle), kBarStyle, 0, QRect(0, 0, 400, 300));
  window->PreCreateWindow();
  if (window->OnCreate() < 0) {
    // The destructor also clears sAssetManager, so no dangling pointer stays behind.
    delete window;
    return nullptr;
  }
  window->setAllowedAreas(Qt::AllDockWidgetAreas);
  // Docking at the left comes before LoadWindowPosition(), so the stored place is applied over
  // this default. Without a frame the window is not docked here.
  if (frame) frame->addDockWidget(Qt::LeftDockWidgetArea, window);
  window->LoadWindowPosition();
  window->show();
  return window;
}

void CAssetManagerWindow::PreCreateWindow() { resize(kCreateWidth, kCreateHeight); }

int32_t CAssetManagerWindow::OnCreate() {
  // A repeated call keeps the existing page and its trees.
  if (mPage) return 0;
  mPage = new CAssetManagerPage(GetInside());
  mPage->setObjectName(QStringLiteral("AssetManagerPage"));
  if (const QFont* font = UViewUtils::GetFont(false)) mPage->setFont(*font);
  SizeWindow(mPage);
  mPage->show();
  return 0;
}

void CAssetManagerWindow::SetDocument(ODVD* root) {
  if (mPage) mPage->SetDocument(root);
}

void CAssetManagerWindow::SelectTab(int32_t index) {
  if (mPage) mPage->SelectTab(index);
}

// May run more than once, since deleting null does nothing. Once the page is gone, SetDocument()
// and SelectTab() do nothing until OnCreate() makes a new one.
void CAssetManagerWindow::RemoveChildWindows() {
  delete mPage;
  mPage = nullptr;
}
