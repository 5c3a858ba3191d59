// The main frame.
#include "QuillmarkProFrame.h"

#include <QApplication>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QWidgetAction>

#include "CommandIds.h"
#include "DocCommands.h"
#include "DockFrame.h"
#include "DummyCmdUI.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "UStringUtils.h"
#include "FrameResources.h"
#include "IdleDriver.h"
#include "InfoWindow.h"
#include "MessageAction.h"
#include "ModuleView.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProView.h"
#include "QuillmarkProfile.h"
#include "QuillmarkToolBar.h"
#include "ThreadAction.h"
#include "ZuzDatabase.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

// Builds the main window and carries commands between its menus, tools bar and keys and the
// objects that handle them. Make runs OnCreate, which sets up the parts in a fixed order. A menu
// item carries its command id as a property; OnCommand runs the id and UpdateCommand gives its
// state, both asking the main view, the document, the frame and the application in turn. Tools bar
// states are refreshed before the event loop waits, menu states when a menu opens. Changing the
// page swaps the menus and the tools bar, and closing the frame ends the program's other main
// windows.
constexpr char kCommandIdProperty[] = "commandId";

// Writes a command's state into a menu item: enabled, checked, text (the
// application's texts put their key after a tab).
class CMenuCmdUI : public CDummyCmdUI {
 public:
  explicit CMenuCmdUI(QAction* action) : mAction(action) {}
  void Enable(bool on = true) override {
    CDummyCmdUI::Enable(on);
    mAction->setEnabled(on);
  }
  void SetCheck(int32_t check = 1) override {
    CDummyCmdUI::SetCheck(check);
    // QAction ignores setChecked unless it is checkable, so this comes first. Only a check of 1
    // shows as checked; any other value shows as unchecked.
    mAction->setCheckable(true);
    mAction->setChecked(check == 1);
  }
  void SetText(const MString& text) override {
    CDummyCmdUI::SetText(text);
    QString shown = QString::fromStdString(text.ToUtf8());
    // Qt shows what follows a tab in the key column, so the last space before "Ctrl+" becomes one:
    // "Undo Ctrl+Z" turns into "Undo", a tab and "Ctrl+Z". KeyOf relies on the same tab.
    const qsizetype key = shown.lastIndexOf(QStringLiteral(" Ctrl+"));
    if (key >= 0) shown[key] = u'\t';
    mAction->setText(shown);
  }

 private:
  QAction* mAction;
};

// The key an entry's text shows after a tab; empty without one.
QString KeyOf(const QAction* action) {
  // An item text of "Save", a tab and "Ctrl+S" gives "Ctrl+S".
  const QString text = action->text();
  const qsizetype tab = text.lastIndexOf(u'\t');
  return tab < 0 ? QString() : text.mid(tab + 1).trimmed();
}

CQuillmarkProDoc* Document() {
  CQuillmarkApp* app = CQuillmarkApp::GetApp();
  return app ? app->GetDocument() : nullptr;
}

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

CQuillmarkProFrame::CQuillmarkProFrame() {
  SetProfileSection(QString::fromLatin1(kWindowName));
  mToolsBar = new CQuillmarkToolBar(this);
  mToolsBar->setObjectName(QString::fromLatin1(kToolsBarTitle));
  mToolsBar->SetCommandTarget(this);
  SetQuillmarkDocViews(this);
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->AddListener(this);
  // The tool bar's buttons follow the commands' states whenever the event
  // loop has handled what came.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { UpdateToolBar(); });
}

CQuillmarkProFrame::~CQuillmarkProFrame() {
  if (GetQuillmarkDocViews() == this) SetQuillmarkDocViews(nullptr);
  // Comes before the windows are taken down, so that the selection or the simulation window cannot
  // call Respond on a frame that is partly gone.
  LeaveAllBroadcasters();
  // The tools bar is a child widget and outlives this destructor's body, so it must not keep a
  // pointer to the handler.
  if (mTimeHandler) mToolsBar->RemoveCommandHandler(&mTimeHandler->GetCommandHandler());
  const SShellUiServices& hooks = ShellUiServices();
  if (hooks.simWindowExists && hooks.simWindowExists() && ShellServices().deleteSimWindow)
    ShellServices().deleteSimWindow();
  CloseOtherFrames();
  // The docks and the view are deleted here, while the frame's own members still exist, rather
  // than later with the child widgets in the base class.
  delete mAssetManager;
  delete mInfoWindow;
  delete mPropertyWindow;
  delete mView;
  mView = nullptr;
}

CQuillmarkProFrame* CQuillmarkProFrame::Make() {
  auto* frame = new CQuillmarkProFrame;
  // A negative result means that a part could not be made; the half-built frame is deleted and the
  // caller gets null.
  if (frame->OnCreate() < 0) {
    delete frame;
    return nullptr;
  }
  // A project opened before the frame was there is shown now.
  if (CQuillmarkProDoc* document = Document()) document->ViewsCreated();
  return frame;
}

int32_t CQuillmarkProFrame::OnCreate() {
  // 1. The docking frame, with the main view as its client area.
  const SViewRect desktop = GetDesktopRect();
  // The window starts at the desktop's top left corner with at most 1024 by 768: a desktop 1920
  // wide gives 1024, one 800 wide gives 800.
  if (!Create(QString::fromLatin1(kTitle),
              QRect(desktop.left, desktop.top, std::min(1024, desktop.right - desktop.left),
                    std::min(768, desktop.bottom - desktop.top))))
    return -1;
  mView = new CQuillmarkProView(this);
  setCentralWidget(mView);
  // 2. The status bar.
  if (!CreateStatusBar()) return -1;
  // 3. Docking on every side.
  setDockNestingEnabled(true);
  // 4. The menus, the main one shown.
  CreateMenus();
  ShowMenu(kMenuMain);
  // 5. The time command handler joins the tools bar.
  const SShellUiServices& hooks = ShellUiServices();
  // The hook is optional. Without a time handler the frame works on, and Respond skips the time
  // display.
  if (hooks.makeTimeHandler) mTimeHandler = hooks.makeTimeHandler();
  if (mTimeHandler) {
    mTimeHandler->SetCommandIds(kCmdTrackTimecode, kCmdDataTimecode, kCmdTimeField, kCmdTimeSpin);
    mToolsBar->AddCommandHandler(&mTimeHandler->GetCommandHandler());
  }
  mToolsBar->ResetHandlers();
  // 6. The tools bar.
  mToolsBar->setWindowTitle(QString::fromLatin1(kToolsBarTitle));
  mToolsBar->setAllowedAreas(Qt::AllToolBarAreas);
  if (!LoadToolsBar(kToolBarTools)) return -1;
  addToolBar(Qt::TopToolBarArea, mToolsBar);
  mToolsBar->show();
  // 7. to 9. The asset manager, the information window, the property window.
  mAssetManager = hooks.makeAssetManager ? hooks.makeAssetManager(*this) : nullptr;
  // A hook that is missing or returns null is made up for by an empty dock, so that the window's
  // toggle command and SwitchBars have something to work on.
  if (!mAssetManager)
    mAssetManager = MakeEmptyDock(QStringLiteral("Asset Manager"), QStringLiteral("AssetManager"),
                                  Qt::LeftDockWidgetArea);
  mAssetManager->show();
  mInfoWindow = CInfoWindow::CreateInfoWindow(this);
  resizeDocks({mInfoWindow}, {kInfoWindowHeight}, Qt::Vertical);
  mInfoWindow->show();
  mPropertyWindow = hooks.makePropertyWindow ? hooks.makePropertyWindow(*this) : nullptr;
  // Replaced by an empty dock in the same way as the asset manager.
  if (!mPropertyWindow)
    mPropertyWindow = MakeEmptyDock(QStringLiteral("Property Browser"), QStringLiteral("PropertyWindow"),
                                    Qt::RightDockWidgetArea);
  mPropertyWindow->show();
  // 10. The stored position and docking state, once there is one.
  if (CQuillmarkProfile::GetProfileIntW(u"Quillmark Pro Window", u"run", 0) != 0) LoadWindowPosition();
  return 0;
}

bool CQuillmarkProFrame::CreateStatusBar() {
  auto* bar = new CQuillmarkStatusBar(this);
  bar->setObjectName(QStringLiteral("StatusBar%1").arg(kStatusBarId));
  // The samples only measure how wide the lock indicators must be; the labels get no text here. Id
  // 0 marks the pane that takes the free width.
  const struct {
    uint32_t id;
    const char* sample;
  } panes[] = {{kCmdIndicatorPane, nullptr},
               {0, nullptr},
               {kIndicatorCaps, "CAP"},
               {kIndicatorNum, "NUM"},
               {kIndicatorScroll, "SCRL"}};
  for (const auto& pane : panes) {
    auto* label = new QLabel(bar);
    label->setProperty("paneId", pane.id);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (pane.id == kCmdIndicatorPane) {
      label->setFixedWidth(kIndicatorWidth);
      bar->addWidget(label);
    } else if (pane.id == 0) {
      bar->addWidget(label, 1);
    } else {
      // The lock indicators keep room for their text.
      label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(pane.sample)) + 8);
      // Permanent widgets sit at the right end and are not covered by the status bar's temporary
      // messages.
      bar->addPermanentWidget(label);
    }
    // Kept in the table's order: the indicator pane at 0, the wide pane at 1, the lock indicators
    // from 2 to 4.
    mStatusPanes.push_back(label);
  }
  setStatusBar(bar);
  bar->show();
  return true;
}

void CQuillmarkProFrame::CreateMenus() {
  // The menus of every frame resource are built once and kept in mMenus, so a page change only
  // swaps what the menu bar shows.
  for (uint32_t resource : GetFrameMenus()) {
    std::vector<QMenu*>& menus = mMenus[resource];
    for (const SMenuPopup& popup : GetMenuResource(resource)) {
      auto* menu = new QMenu(Text(popup.title), this);
      for (const SMenuItem& item : popup.items) {
        // Id 0 stands for a separator. It gets no command property, which is how UpdateMenu and
        // RunKey know to pass over it.
        if (item.id == 0) {
          menu->addSeparator();
          continue;
        }
        QAction* action = menu->addAction(Text(item.text));
        action->setProperty(kCommandIdProperty, item.id);
        const uint32_t id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        AddKeyOf(action);
      }
      // The states are worked out just before the menu appears, so they are current each time it
      // opens.
      connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
      menus.push_back(menu);
    }
  }
}

void CQuillmarkProFrame::AddKeyOf(QAction* action) {
  const QString key = KeyOf(action);
  // One shortcut serves a key however many menus use it. Two shortcuts with the same sequence in
  // one window would be ambiguous to Qt, and neither would be activated.
  if (key.isEmpty() || mKeys.contains(key)) return;
  const QKeySequence sequence(key, QKeySequence::PortableText);
  // Text after the tab that does not parse as a key sequence gets no shortcut.
  if (sequence.isEmpty()) return;
  auto* shortcut = new QShortcut(sequence, this);
  // The shortcut remembers the key's text and not an item, because the item it stands for depends
  // on the menus shown when it is pressed.
  connect(shortcut, &QShortcut::activated, this, [this, key] { RunKey(key); });
  mKeys.emplace(key, shortcut);
}

void CQuillmarkProFrame::RunKey(const QString& key) {
  const auto shown = mMenus.find(mShownMenu);
  if (shown == mMenus.end()) return;
  // Only the menus now shown are searched. If two menu resources both have an item with Ctrl+N,
  // the one on the menu bar is run.
  for (QMenu* menu : shown->second)
    for (QAction* action : menu->actions()) {
      const QVariant id = action->property(kCommandIdProperty);
      if (!id.isValid() || KeyOf(action) != key) continue;
      CMenuCmdUI state(action);
      // The menu may not have been opened since the state last changed, so the item is brought up
      // to date before it is tested.
      if (!UpdateCommand(id.toUInt(), state)) action->setEnabled(false);
      if (action->isEnabled()) action->trigger();
      // The first item with the key settles the matter, even when it is disabled.
      return;
    }
}

void CQuillmarkProFrame::ShowMenu(uint32_t resource) {
  const auto found = mMenus.find(resource);
  // An unknown resource leaves the menus as they are.
  if (found == mMenus.end()) return;
  QMenuBar* bar = menuBar();
  // Clearing only takes the menus off the bar. They belong to the frame and stay in mMenus for the
  // next switch.
  bar->clear();
  for (QMenu* menu : found->second) bar->addMenu(menu);
  mShownMenu = resource;
}

bool CQuillmarkProFrame::LoadToolsBar(uint32_t resource) {
  const std::vector<uint32_t>& ids = GetToolBarResource(resource);
  // On failure mLoadedToolBar keeps its value, and OnCreate gives up the frame.
  if (ids.empty() || !mToolsBar->SetButtons(ids.data(), static_cast<int>(ids.size()))) return false;
  mToolsBar->setIconSize(kToolBarButtonSize);
  for (int i = 0; i < mToolsBar->GetButtonCount(); ++i) {
    CToolBarButton* button = mToolsBar->GetButton(i);
    QAction* action = button->GetAction();
    // Separators and the entries that hold a control of their own get no picture or name.
    if (button->GetId() == 0 || !action || qobject_cast<QWidgetAction*>(action)) continue;
    const QString name = QString::fromStdString(GetToolBarButtonName(button->GetId()).ToUtf8());
    action->setIcon(QIcon(DrawToolBarButton(button->GetId())));
    action->setText(name);
    action->setToolTip(name);
  }
  mLoadedToolBar = resource;
  // The new buttons take their states at once instead of at the loop's next wait.
  UpdateToolBar();
  return true;
}

CDockFrame* CQuillmarkProFrame::MakeEmptyDock(const QString& title, const QString& section,
                                              Qt::DockWidgetArea area) {
  auto* dock = new CDockFrame(this);
  dock->SetProfileSection(section);
  dock->Create(this, title, 0x8034, 0, QRect(0, 0, 264, 300));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  addDockWidget(area, dock);
  // The size given to Create does not decide the width of a docked window, as the main window's
  // layout does that, so the 264 is asked for again here.
  resizeDocks({dock}, {264}, Qt::Horizontal);
  return dock;
}

void CQuillmarkProFrame::SwitchBars(int32_t page) {
  // Until OnCreate has made the asset manager, a page switch leaves the bars alone.
  if (!mAssetManager) return;
  const SShellUiServices& hooks = ShellUiServices();
  // Pages 1 and 2 select asset tabs 0 and 1; the other pages leave the chosen tab as it is.
  if ((page == 1 || page == 2) && hooks.selectAssetTab) hooks.selectAssetTab(*mAssetManager, page - 1);
  const SPageBars bars = GetPageBars(page);
  LoadToolsBar(bars.toolBar);
  if (menuBar()) ShowMenu(bars.menu);
  mToolsBar->updateGeometry();
  updateGeometry();
}

// ---- routing ----------------------------------------------------------------------------------------

bool CQuillmarkProFrame::UpdateCommand(uint32_t id, CDummyCmdUI& state) {
  // The first to answer decides the state, and true tells the caller to leave the item as it now
  // is. The order must match the one in OnCommand, or an item could show the state of one handler
  // and run another.
  if (mView && mView->UpdateCommand(id, state)) return true;
  CQuillmarkProDoc* document = Document();
  if (document && document->UpdateCommand(id, state)) return true;
  if (UpdateOwnCommand(id, state)) return true;
  CQuillmarkApp* app = CQuillmarkApp::GetApp();
  // The application's table comes last and gives both the enabled state and the text, which may
  // bring a key with it.
  if (app && app->GetCommands().Has(id)) {
    state.Enable(app->GetCommands().IsEnabled(id));
    state.SetText(app->GetCommands().GetText(id));
    return true;
  }
  // A command carried out without an entry for its state keeps its item as
  // it is; one that nothing carries out is disabled by the caller.
  return (document && document->HasCommand(id)) || id == kCmdExit;
}

bool CQuillmarkProFrame::OnCommand(uint32_t id) {
  // Each handler returns true when it has taken the command, which stops the search; false from
  // here means that nothing carried it out.
  if (mView && mView->OnCommand(id)) return true;
  if (CQuillmarkProDoc* document = Document(); document && document->OnCommand(id)) return true;
  if (RunOwnCommand(id)) return true;
  CQuillmarkApp* app = CQuillmarkApp::GetApp();
  return app && app->OnCommand(id);
}

bool CQuillmarkProFrame::UpdateOwnCommand(uint32_t id, CDummyCmdUI& state) {
  switch (id) {
    case kCmdToolsBar:
      // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
      // main window is not shown, and the check would be lost.
      state.SetCheck(mToolsBar->isHidden() ? 0 : 1);
      return true;
    case kCmdAssetManager:
      state.SetCheck(mAssetManager && !mAssetManager->isHidden() ? 1 : 0);
      return true;
    case kCmdInfoWindow:
      state.SetCheck(mInfoWindow && !mInfoWindow->isHidden() ? 1 : 0);
      return true;
    case kCmdPropertyBrowser:
      state.SetCheck(mPropertyWindow && !mPropertyWindow->isHidden() ? 1 : 0);
      return true;
    case kCmdSimWindow:
    case kCmdSimWindowButton: {
      // Checked while a simulation window exists, whether or not it is in view.
      const SShellUiServices& hooks = ShellUiServices();
      state.SetCheck(hooks.simWindowExists && hooks.simWindowExists() ? 1 : 0);
      return true;
    }
    // Claimed without a change of state; false would make UpdateMenu and RunKey disable the item.
    case kCmdNothing:
    case kCmdTrackTimecode:
    case kCmdDataTimecode:
      return true;
    default:
      return false;
  }
}

bool CQuillmarkProFrame::RunOwnCommand(uint32_t id) {
  switch (id) {
    case kCmdToolsBar:
      ToggleWindow(mToolsBar);
      return true;
    case kCmdAssetManager:
      ToggleWindow(mAssetManager);
      return true;
    case kCmdInfoWindow:
      ToggleWindow(mInfoWindow);
      return true;
    case kCmdPropertyBrowser:
      ToggleWindow(mPropertyWindow);
      return true;
    case kCmdSimWindow:
    case kCmdSimWindowButton:
      ToggleSimWindow();
      return true;
    // Taken here with nothing to do, so that they do not go on to the application.
    case kCmdNothing:
    case kCmdTrackTimecode:
    case kCmdDataTimecode:
      return true;
    case kCmdExit:
      // Goes through closeEvent, which can still refuse.
      close();
      return true;
    default:
      return false;
  }
}

void CQuillmarkProFrame::ToggleWindow(QWidget* window) {
  // A window that is missing is passed over; otherwise its hidden state is turned round.
  if (window) window->setVisible(window->isHidden());
}

void CQuillmarkProFrame::ToggleSimWindow() {
  const SShellUiServices& hooks = ShellUiServices();
  // An existing window makes this a close, and none is opened in the same call.
  if (hooks.simWindowExists && hooks.simWindowExists()) {
    if (ShellServices().deleteSimWindow) ShellServices().deleteSimWindow();
    return;
  }
  if (!hooks.openSimWindow) return;
  // The frame listens to the new window; the destructor's LeaveAllBroadcasters ends that.
  if (LBroadcaster* window = hooks.openSimWindow(*this)) window->AddListener(this);
}

void CQuillmarkProFrame::UpdateToolBar() {
  if (mToolsBar) mToolsBar->OnUpdateCmdUI(true);
}

void CQuillmarkProFrame::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    const QVariant id = action->property(kCommandIdProperty);
    if (!id.isValid()) continue;
    CMenuCmdUI state(action);
    // Nothing answers for this command and nothing carries it out, so the item cannot be chosen.
    if (!UpdateCommand(id.toUInt(), state)) action->setEnabled(false);
    // A text the command gives may show a key of its own.
    AddKeyOf(action);
  }
}

// ---- the document's view of the editors -------------------------------------------------------------

void CQuillmarkProFrame::SetDatabase(CZuzDatabaseBase* database) {
  CQuillmarkPageView* pages = mView ? mView->GetPageView() : nullptr;
  if (pages) {
    pages->SetDatabase(database);
    // Selecting the page again, though the tab is unchanged, activates its view with the new
    // database and broadcasts the page change.
    pages->SelectPage();
  }
  const SShellUiServices& hooks = ShellUiServices();
  if (mAssetManager && hooks.setAssetDatabase) hooks.setAssetDatabase(*mAssetManager, database);
  // The title names the open project: "Film.scn - Quillmark".
  QString title = QString::fromLatin1(kTitle);
  // With no database, or one without a path, the title is the program's name alone.
  if (database && !database->GetPathName().empty()) {
    const MString name = BaseName(MString(database->GetPathName().c_str()));
    title = QString::fromStdU16String(std::u16string(name.view())) + QStringLiteral(" - ") + title;
  }
  setWindowTitle(title);
}

void CQuillmarkProFrame::ConnectAssetManager(const MString& templateFolder, LListener* document) {
  const SShellUiServices& hooks = ShellUiServices();
  if (mAssetManager && hooks.connectAssetManager)
    hooks.connectAssetManager(*mAssetManager, templateFolder, document);
}

void CQuillmarkProFrame::RefreshEditors() {
  if (mView && mView->GetPageView()) mView->GetPageView()->Refresh();
}

CCommandProcess* CQuillmarkProFrame::GetActiveCommandProcess() {
  return mView ? mView->GetCurrentModuleView() : nullptr;
}

bool CQuillmarkProFrame::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  if (message != kMessageListItemAdded && message != kMessageListItemRemoved) return false;
  ooObjectSelect* selection = ooObjectSelect::Get();
  // The frame also listens to the simulation window, so a list message counts only when the
  // selection itself sent it.
  if (!selection || notifier != static_cast<LNotifier*>(selection)) return false;
  if (!mTimeHandler) return true;
  const int32_t count = selection->GetCount();
  ooObj* first = count > 0 ? selection->GetObjectAt(0) : nullptr;
  // An empty selection passes null and a single object passes itself. With three selected, the
  // handler gets the track above the first one, or null if it has none.
  if (count <= 1)
    mTimeHandler->SetCurrentObject(first);
  else
    mTimeHandler->SetCurrentObject(first ? first->FindParentOfClass(kOTrackClassId) : nullptr);
  return true;
}

void CQuillmarkProFrame::CloseOtherFrames() {
  // The program's other windows of their own (the subtitle import, say)
  // end with the main window.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible() && qobject_cast<QMainWindow*>(window)) window->close();
}

void CQuillmarkProFrame::closeEvent(QCloseEvent* event) {
  // While the thread action still counts threads, the close is refused with a message and the
  // window stays open.
  if (CThreadAction::GetThreadAction()->GetThreadCount() > 0) {
    CMessageAction::Inform(nullptr, kCloseRefused, kMessageTargetDefault);
    event->ignore();
    return;
  }
  CFancyFrame::closeEvent(event);
  // The base class can refuse as well; then the simulation window and the other frames must stay
  // open too.
  if (!event->isAccepted()) return;
  // The main window's close ends the program with every window it opened:
  // the simulation window would otherwise keep the program running alone.
  const SShellUiServices& services = ShellUiServices();
  if (services.simWindowExists && services.simWindowExists() && ShellServices().deleteSimWindow)
    ShellServices().deleteSimWindow();
  CloseOtherFrames();
  // Only the program's main loop is ended (never a loop of a test or a
  // dialog), and only the loop: the shut-down closes what is left, where
  // a quit would first close every window of the process.
  if (CQuillmarkIdleDriver::GetRunning()) QCoreApplication::exit(0);
}
