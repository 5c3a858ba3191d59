// The editor page view.
#include "QuillmarkPageView.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>

#include "ModuleView.h"
#include "ShellUiServices.h"
#include "TabFrame.h"
#include "ooObj.h"

// Switches between the editor pages and keeps one module view current at a time. A click on a tab,
// a drag over one, a call of ShowPage and an edit request from a module view all end in
// SelectPage, which retires the old view, prepares the new one and broadcasts the switch. The
// views are made once in the constructor and stay hidden until their page is chosen.
CQuillmarkPageTabs::CQuillmarkPageTabs(CQuillmarkPageView& pages) : QTabBar(&pages), mPages(pages) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setDrawBase(false);
  setExpanding(false);
  Register(this);
}

void CQuillmarkPageTabs::ReflectDropOver(QPoint& point) {
  // tabAt gives -1 beside the tabs. The current tab is left out so that a drag resting on it does
  // not switch again with each move.
  const int index = tabAt(point);
  if (index >= 0 && index != currentIndex()) mPages.ShowPage(index);
}

CQuillmarkPageView::CQuillmarkPageView(QWidget* parent) : QWidget(parent) {
  mTabs = new CQuillmarkPageTabs(*this);
  // The tabs are added before the signal is connected: the first one added becomes current and
  // emits currentChanged, which would run SelectPage while mViews still holds nulls.
  for (const char* name : kPageNames) mTabs->addTab(QString::fromLatin1(name));
  // A tab chosen with the mouse switches the page.
  connect(mTabs, &QTabBar::currentChanged, this, [this] { SelectPage(); });
  const SShellUiServices& hooks = ShellUiServices();
  for (size_t i = 0; i < mViews.size(); ++i) {
    CModuleView* view = hooks.moduleViews[i] ? hooks.moduleViews[i](this) : nullptr;
    if (!view) view = new CModuleView(this);
    view->setParent(this);
    view->hide();
    view->AddListener(this);
    mViews[i] = view;
  }
}

CQuillmarkPageView::~CQuillmarkPageView() {
  // The views go before the listener and broadcaster parts.
  for (CModuleView*& view : mViews) {
    // Left to the QWidget base, the child views would be deleted last of all, after the listener
    // part they refer to.
    delete view;
    view = nullptr;
  }
  mCurrent = nullptr;
}

void CQuillmarkPageView::SetDatabase(CZuzDatabaseBase* database) {
  mDatabase = database;
  for (size_t i = 0; i < mViews.size(); ++i) mViews[i]->SetDatabase(database, false);
}

void CQuillmarkPageView::SelectPage() {
  if (mCurrent) {
    mCurrent->OnModuleDeactivated();
    mCurrent->hide();
    mCurrent = nullptr;
  }
  const int32_t index = mTabs->currentIndex();
  // Without a selected tab there is no current view, and nothing is broadcast.
  if (index < 0 || index >= kEditorPageCount) return;
  mCurrent = mViews[size_t(index)];
  mCurrent->SetDatabase(mDatabase, false);
  // Placed before it is shown, so that it does not appear at an old size.
  PlaceCurrentView();
  mCurrent->show();
  mCurrent->OnModuleActivated();
  BroadcastMessage(kMessagePageChanged, this);
}

void CQuillmarkPageView::ShowPage(int32_t index) {
  {
    // With the signal blocked, SelectPage runs exactly once below, also when the tab was already
    // selected and no signal would have come.
    const QSignalBlocker quiet(mTabs);
    mTabs->setCurrentIndex(index);
  }
  SelectPage();
}

bool CQuillmarkPageView::IsScenarioPageCurrent() const {
  return mCurrent && mCurrent == mViews[size_t(EEditorPage::kScenario)];
}

void CQuillmarkPageView::Refresh() {
  mViews[size_t(EEditorPage::kLayout)]->SetDatabase(mDatabase, true);
  if (mCurrent) mCurrent->OnModuleActivated();
}

QRect CQuillmarkPageView::GetDisplayRect() const {
  // In an 800 by 600 view with tabs 25 high this is 798 by 573 at (1, 26); the inset of 2 then
  // gives the module view 794 by 569 at (3, 28).
  return QRect(0, mTabs->height(), width(), height() - mTabs->height()).adjusted(1, 1, -1, -1);
}

bool CQuillmarkPageView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageEditTrack && message != kMessageEditNavigation) return false;
  const EEditorPage page = message == kMessageEditTrack ? EEditorPage::kTrack : EEditorPage::kScenario;
  ShowPage(int32_t(page));
  // The sender must pass a CPropertyObject pointer: the void pointer is cast back to exactly that
  // type before the dynamic cast finds the ooObj. Null, or another kind of object, reaches
  // ShowObject as null.
  auto* object = dynamic_cast<ooObj*>(static_cast<CPropertyObject*>(parameter));
  mViews[size_t(page)]->ShowObject(object);
  return true;
}

void CQuillmarkPageView::PlaceCurrentView() {
  if (mCurrent) mCurrent->setGeometry(GetDisplayRect().adjusted(kInset, kInset, -kInset, -kInset));
}

void CQuillmarkPageView::resizeEvent(QResizeEvent*) {
  mTabs->setGeometry(0, 0, width(), mTabs->sizeHint().height());
  PlaceCurrentView();
}

void CQuillmarkPageView::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  DrawTabFrame(*this, dc, GetDisplayRect(), *mTabs);
}
