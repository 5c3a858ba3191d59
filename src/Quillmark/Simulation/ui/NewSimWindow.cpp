/*
 * Builds and runs the simulation window: a free area with a centred design view, surrounded by a
 * menu, five tool bars, an edit bar and status panes. The designer made in the constructor
 * supplies nearly everything shown; SetObject gives it the object, and title, tools and clock are
 * then read back from it. Messages from the view and designer arrive in ListenToMessage, which
 * either lays the window out at once or posts one coalesced update. Commands from menus, bars and
 * keys meet in RunCommand, and their enabled, checked and text states come from rules evaluated
 * over a snapshot of the current state. A single live window is registered in an atomic pointer,
 * and layout work asked for on another thread is queued to the window's own or skipped.
 */
#include "NewSimWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidgetAction>

#include "CommandIds.h"
#include "DesignerEncoder.h"
#include "DummyCmdUI.h"
#include "NavigationIconView.h"
#include "NewObjectDesignView.h"
#include "NewObjectEditWindow.h"
#include "NewScaledCanvas.h"
#include "NewScenarioDesigner.h"
#include "SimulationServices.h"
#include "SimulationUiServices.h"
#include "ObjectCommands.h"
#include "QuillmarkProfile.h"
#include "SimWindowResources.h"
#include "TimeField.h"
#include "ViewUtils.h"

#include "QuillmarkApp.h"
#include "QuillmarkWindows.h"

#include "OImage.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OAudio.h"
#include "OTrack.h"
#include "ooObj.h"

namespace {

// The window does not belong to this pointer. The constructor stores it and the destructor clears
// it, so the pointer is also right after Qt deletes the window on closing.
std::atomic<CNewSimWindow*> gLiveSimWindow{nullptr};

constexpr char16_t kSimSection[] = u"Simulation";
constexpr char16_t kHalfSizeKey[] = u"Half Size";
constexpr int32_t kStatusPaneWidth = 84;
// The total for both sides, in pixels: a centred view has 30 on its left and 30 on its right.
constexpr int32_t kFitMargin = 60;

// The free client area: the frame's central widget, which paints for it.
class CSimWindowClient : public QWidget {
 public:
  explicit CSimWindowClient(CNewSimWindow* frame) : QWidget(frame), mFrame(frame) {}
  // Room for the design view with the fit margin.
  QSize sizeHint() const override {
    const CNewObjectDesignView* view = mFrame->GetObjectDesignView();
    // An invalid size tells the layout that there is no preference, which is the case until
    // OnCreate has made the view and again once it is removed.
    if (!view) return QSize();
    return QSize(view->GetScaledWidth() + kFitMargin, view->GetScaledHeight() + kFitMargin);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    mFrame->OnDraw(&dc);
  }
  // A bar or dock that is shown, hidden or dragged changes the free area without resizing the
  // frame, so the centring has to hang on this widget's size too.
  void resizeEvent(QResizeEvent*) override { mFrame->CenterDesignView(); }

 private:
  CNewSimWindow* mFrame;
};

}  // namespace

// ---- statics -----------------------------------------------------------------------------

CNewSimWindow* CNewSimWindow::ShowSimWindow(QWidget* parent) {
  // Creation can fail, so the pointer is read again afterwards and the result may be null. An
  // existing window is reused, and showNormal also brings it back from the minimised state.
  EnsureSimWindow(parent);
  CNewSimWindow* window = GetSimWindow();
  if (window) {
    window->showNormal();
    window->raise();
    window->activateWindow();
  }
  return window;
}

void CNewSimWindow::EnsureSimWindow(QWidget* parent) {
  if (GetSimWindow() == nullptr) CreateSimWindow(parent);
}

// The constructor registers the window before CreateFrame runs, so code called during creation
// already finds it through GetSimWindow. On failure the destructor takes that registration back.
CNewSimWindow* CNewSimWindow::CreateSimWindow(QWidget* parent) {
  auto* window = new CNewSimWindow();
  if (!window->CreateFrame(parent)) {
    // Creation failed: no window is left registered.
    delete window;
    return nullptr;
  }
  return window;
}

CNewSimWindow* CNewSimWindow::GetSimWindow() { return gLiveSimWindow.load(); }

// Deleting null does nothing, so this may be called without a window. The destructor clears the
// registration.
void CNewSimWindow::DeleteSimWindow() { delete GetSimWindow(); }

// ---- construction ------------------------------------------------------------------------

CNewSimWindow::CNewSimWindow() {
  // The section has to be named before OnCreate, which reads the "run" entry from it.
  SetProfileSection(QStringLiteral("Simulation Window"));
  const auto& make = SimulationUiServices().makeSimDesigner;
  // A registered factory decides which designer is used; without one the window makes a scenario
  // designer. The window owns the result either way.
  mDesigner.reset(make ? make() : new CNewScenarioDesigner());
  gLiveSimWindow.store(this);
  // The thread that constructs the window is taken as the user-interface thread, so the window
  // must be created there.
  mUserInterfaceThread = std::this_thread::get_id();
  if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->SetSimInterface(this);
}

// The order matters: first nothing more may call in (broadcasters, supervisor, registration), then
// the views go, then the bars, and the designer last, because the design view was created from it
// and must not outlive it.
CNewSimWindow::~CNewSimWindow() {
  LeaveAllBroadcasters();
  // Another window may have taken over as the supervisor's interface in the meantime; its
  // registration is left alone.
  if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive();
      supervisor && supervisor->GetSimInterface() == this)
    supervisor->SetSimInterface(nullptr);
  // compare_exchange_strong writes the value it found into its first argument when it fails, so it
  // needs a local variable. If the pointer already names another window, it stays.
  CNewSimWindow* self = this;
  gLiveSimWindow.compare_exchange_strong(self, nullptr);
  RemoveChildWindows();
  // The bars go before the handlers they call.
  delete mModeBar;
  delete mPlayerSettingsBar;
  delete mClockBar;
  delete mDesignToolsBar;
  delete mAlignmentBar;
  mModeBar = mPlayerSettingsBar = mClockBar = mDesignToolsBar = mAlignmentBar = nullptr;
  // The edited object can live on after the window, so it must not keep a listener that no longer
  // exists.
  if (ooObj* edited = mEditedObject.Get()) edited->RemoveListener(this);
  mDesigner.reset();
}

// The parent is not used: the window is a top-level window of its own. Closing it deletes it, so
// callers must not hold the pointer beyond that. The actions come first because both the menus and
// the bars look them up by id.
bool CNewSimWindow::CreateFrame(QWidget* /*parent*/) {
  setWindowTitle(QStringLiteral("Simulation Window"));
  setAttribute(Qt::WA_DeleteOnClose);
  CreateCommandActions();
  CreateMenus();
  return OnCreate() == 0;
}

void CNewSimWindow::CreateCommandActions() {
  // Makes one action per id and files it in mActions. The window owns the action, and triggering
  // it from a menu, a button or a shortcut ends in RunCommand with the same id.
  const auto add = [this](uint32_t id, const QString& text, const QString& toolTip) {
    auto* action = new QAction(text, this);
    action->setToolTip(toolTip);
    action->setIconVisibleInMenu(false);
    if (const QPixmap face = DrawSimButton(id); !face.isNull()) action->setIcon(QIcon(face));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    mActions[id] = action;
  };
  // The command table goes first, so its text and tool tip win over a menu item with the same id.
  for (const SSimCommand& command : GetSimCommandTable()) {
    add(static_cast<uint32_t>(command.id), QString::fromUtf16(command.menuText),
        QString::fromUtf16(command.toolTip));
  }
  for (const SSimMenuPopup& popup : GetSimWindowMenu())
    for (const SSimMenuItem& item : popup.items) {
      // Skips separators (id 0), items without text and ids that already have an action. What
      // remains are menu items outside the command table, which UpdateCommand and OnCommand pass
      // to the application.
      if (item.id == 0 || item.text == nullptr || mActions.count(item.id) != 0) continue;
      // The tool tip is the text without its key and its mnemonic.
      const QString text = QString::fromUtf16(item.text);
      // For example "&Undo\tCtrl+Z" is cut at the tab to "&Undo" and then becomes "Undo"; the
      // action itself keeps the full text.
      QString tip = text.section(QLatin1Char('\t'), 0, 0);
      tip.remove(QLatin1Char('&'));
      add(item.id, text, tip);
    }
  // The keys run their commands while the focus is in the free area (the
  // design view): the edit bar's fields and lists keep their arrows and
  // Enter; keys that reach the frame run the same commands.
  for (const SSimAccelerator& accelerator : GetSimAccelerators()) {
    QAction* action = GetCommandAction(accelerator.command);
    // A key whose command has no action gets no shortcut here, but keyPressEvent still runs it
    // when the key reaches the frame.
    if (action == nullptr) continue;
    action->setShortcut(QKeySequence(accelerator.key));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
}

void CNewSimWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  for (const SSimMenuPopup& popup : GetSimWindowMenu()) {
    QMenu* menu = bar->addMenu(QString::fromUtf16(popup.title));
    for (const SSimMenuItem& item : popup.items) {
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      // An item for which no action was made is left out of the menu without an error.
      if (QAction* action = GetCommandAction(item.id)) menu->addAction(action);
    }
    // The rules run before a menu shows.
    connect(menu, &QMenu::aboutToShow, this, [this] { RefreshCommandStates(); });
  }
}

// The bar is offered the very QAction objects the menus use, so a state written once by
// RefreshCommandStates holds for both. The reference parameter sets the member, which the handler
// and docking steps in OnCreate rely on.
void CNewSimWindow::CreateBar(CQuillmarkToolBar*& bar, const QString& title) {
  bar = new CQuillmarkToolBar(this);
  bar->setWindowTitle(title);
  bar->setObjectName(title);
  bar->SetCommandTarget(this);
  bar->SetActionSource([this](uint32_t id) { return GetCommandAction(id); });
}

// The set is recorded after a successful load, so mDesignToolsSet keeps naming the last set that
// was loaded without an error.
bool CNewSimWindow::LoadDesignTools(uint32_t resource) {
  if (!LoadSimToolBar(mDesignToolsBar, resource)) return false;
  mDesignToolsSet = resource;
  return true;
}

// Returns 0, or -1 when a bar's resource does not load; CreateFrame turns that into false and
// CreateSimWindow deletes the half-made window. A missing icon, edit bar or design view is no
// failure, so other methods have to test those pointers. Any step added before the bars must leave
// the window in a state the destructor can take down.
int32_t CNewSimWindow::OnCreate() {
  // 1. The frame: the free area is the central widget.
  mClient = new CSimWindowClient(this);
  setCentralWidget(mClient);
  // 2. The icon.
  const QIcon icon = GetSimWindowIcon();
  if (!icon.isNull()) setWindowIcon(icon);
  // 3. The status bar with its four panes.
  mStatusBar = new CQuillmarkStatusBar(this);
  for (uint32_t indicator : GetSimStatusIndicators()) {
    auto* pane = new QLabel(mStatusBar);
    pane->setObjectName(QString::number(indicator));
    pane->setFixedWidth(kStatusPaneWidth);
    mStatusBar->addPermanentWidget(pane);
    // The panes start empty; RefreshCommandStates fills them by looking up the rule text for the
    // same number.
    mPanes[indicator] = pane;
  }
  setStatusBar(mStatusBar);
  mStatusBar->show();
  // 4. Docking on every side.
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  // 5. The edit bar.
  mEditBar = CNewObjectEditWindow::CreateObjectEditWindow(this, false);
  // The bar keeps the height it was made with against the free area.
  if (mEditBar) resizeDocks({mEditBar}, {mEditBar->height()}, Qt::Vertical);
  // 6. The handlers' ids (the bars take them when they are made).
  mClockHandler.SetCommandIds(kCmdTrackTimecode, kCmdDataTimecode, kCmdTimeField, kCmdTimeSpin);
  mTextHandler.mFontNameId = kCmdFontName;
  mTextHandler.mFontSizeId = kCmdFontSize;
  mTextHandler.mBoldId = kCmdBold;
  mTextHandler.mItalicId = kCmdItalic;
  mTextHandler.mUnderlineId = kCmdUnderline;
  mTextHandler.mOutlineId = kCmdOutline;
  mTextHandler.mAlignLeftId = kCmdAlignTextLeft;
  mTextHandler.mAlignCenterId = kCmdAlignTextCenter;
  mTextHandler.mAlignRightId = kCmdAlignTextRight;
  mNavigationHandler.mCommandIds[0] = kCmdMenu;
  mNavigationHandler.mCommandIds[1] = kCmdTitle;
  mNavigationHandler.mCommandIds[2] = kCmdReturn;
  mNavigationHandler.mTextIds[0] = 61446;
  mNavigationHandler.mTextIds[1] = 61447;
  mNavigationHandler.mTextIds[2] = 61448;
  mPlayerSettingsHandler.mSliderId = kCmdAudioVolume;
  // 7. The five bars, with their handlers.
  struct SBarPlace {
    CQuillmarkToolBar** bar;
    uint32_t resource;
    const char* title;
    Qt::ToolBarArea area;
  };
  const SBarPlace places[] = {
      {&mModeBar, kModeBar, "Mode", Qt::TopToolBarArea},
      {&mPlayerSettingsBar, kPlayerSettingsBar, "Player Settings", Qt::LeftToolBarArea},
      {&mDesignToolsBar, kDesignToolsBar, "Design Tools", Qt::TopToolBarArea},
      {&mClockBar, kClockBar, "Clock", Qt::TopToolBarArea},
      {&mAlignmentBar, kAlignmentBar, "Alignment", Qt::RightToolBarArea},
  };
  // All five bars have to exist before the next lines attach the handlers, and the handlers have
  // to be attached before the buttons are loaded.
  for (const SBarPlace& place : places) CreateBar(*place.bar, QString::fromLatin1(place.title));
  mClockBar->AddCommandHandler(&mClockHandler);
  mDesignToolsBar->AddCommandHandler(&mTextHandler);
  // The design tools bar has two handlers, so an id it is asked about can belong to the text or to
  // the navigation buttons.
  mDesignToolsBar->AddCommandHandler(&mNavigationHandler);
  mPlayerSettingsBar->AddCommandHandler(&mPlayerSettingsHandler);
  for (CQuillmarkToolBar* bar : {mClockBar, mDesignToolsBar, mPlayerSettingsBar}) bar->ResetHandlers();
  for (const SBarPlace& place : places) {
    // The design tools go through LoadDesignTools so that the loaded set is recorded;
    // UpdateDesignTools later swaps it in the same way.
    const bool loaded = *place.bar == mDesignToolsBar ? LoadDesignTools(place.resource)
                                                      : LoadSimToolBar(*place.bar, place.resource);
    if (!loaded) return -1;
  }
  // 8. Docked on their sides; "Alignment" hidden. "Design Tools" and
  // "Clock" share the second line of the top, so that the window need not
  // be as wide as the three bars together.
  for (const SBarPlace& place : places) {
    if (*place.bar == mDesignToolsBar) addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(place.area, *place.bar);
    (*place.bar)->setVisible(*place.bar != mAlignmentBar);
  }
  // 9. The design view.
  mDesignView =
      dynamic_cast<CNewObjectDesignView*>(CNewTrackDesigner::CreateDesignView(mDesigner.get(), mClient));
  // 10. Half size.
  const int32_t half = CQuillmarkProfile::GetProfileIntW(kSimSection, kHalfSizeKey, 1);
  // The cast leaves mDesignView null when the designer makes some other kind of view. The window
  // then stays usable without one.
  if (mDesignView) {
    // Set before the window starts listening, so messages the view sends from this call do not
    // resize a window that is still being built. The stored value defaults to 1, so the first run
    // opens at half size.
    mDesignView->SetHalfSize(half != 0);
    // 11. Heard and shown.
    mDesignView->AddListener(this);
    mDesignView->show();
  }
  // 12. The stored position (and, from the second run on, the bars); until
  // the window has been moved or sized, the size that shows it whole.
  const bool stored = CQuillmarkProfile::GetProfileIntW(
                          reinterpret_cast<const char16_t*>(GetProfileSection().utf16()), u"run", 0) != 0;
  LoadWindowPosition();
  // Runs after the stored position is loaded, so on the first run the computed size is the one
  // that stays.
  if (!stored) ResizeToDefault();
  // 13. The accelerators: the keys' actions serve the free area too, which
  // has the focus when the window opens (a field of a bar shown whole
  // would take it otherwise, and the arrows would step that field).
  for (const SSimAccelerator& accelerator : GetSimAccelerators())
    if (QAction* action = GetCommandAction(accelerator.command)) mClient->addAction(action);
  mClient->setFocusPolicy(Qt::StrongFocus);
  mClient->setFocus();
  // The rules run whenever the event loop is about to wait, as long as
  // the window shows.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      // This catches changes that nobody reports, such as the focus entering or leaving a time
      // field, which the rules also depend on.
      if (isVisible()) RefreshCommandStates();
    });
  RecalcLayout(true);
  // 14. The current selection.
  if (CNewSimSupervisor* supervisor = CNewSimSupervisor::GetSupervisor()) supervisor->TakeSelection();
  RequestIdleRefresh();
  return 0;
}

// ---- CSimInterface -----------------------------------------------------------------------

void CNewSimWindow::SetObject(ooObj* object) {
  // Setting the same object again does nothing; null is allowed and leaves the window without an
  // object.
  if (object == mEditedObject.Get()) return;
  if (ooObj* old = mEditedObject.Get()) old->RemoveListener(this);
  mEditedObject = object;
  // The subscription is what lets Respond hear that the object was trashed. It is taken after the
  // old object was released, so the window follows one edited object at a time.
  if (object) object->AddResponder(this);
  // The designer must have the new object before the three calls below, which read title,
  // abilities and clock objects from it. They are called directly rather than posted, so the
  // window is up to date when this returns.
  if (mDesigner) mDesigner->ShowObject(mEditedObject.Get());
  OnTitleMessage();
  OnToolSetMessage();
  OnClockMessage();
}

ooObj* CNewSimWindow::GetEditedObject() const { return mEditedObject.Get(); }

CNewObjectDesigner* CNewSimWindow::GetDesigner() {
  // This is the design view's designer, not mDesigner, so it is null whenever there is no view.
  // The command queries and Encode use it and then have nothing to work on.
  return mDesignView ? mDesignView->GetDesigner() : nullptr;
}

QWidget* CNewSimWindow::GetDesignView() { return mDesignView; }

// Like the four methods after it, hands the change straight to the designer; without a designer
// the change is dropped.
void CNewSimWindow::OnAngleChanged(ooObj* object) {
  if (mDesigner) mDesigner->OnAngleChanged(object);
}

void CNewSimWindow::OnAudioChanged(ooObj* object) {
  if (mDesigner) mDesigner->OnAudioChanged(object);
}

void CNewSimWindow::OnSubPicChanged(ooObj* object) {
  if (mDesigner) mDesigner->OnSubPicChanged(object);
}

void CNewSimWindow::OnHighlightChanged(ooObj* object) {
  if (mDesigner) mDesigner->OnHighlightChanged(object);
}

void CNewSimWindow::OnSceneChanged(ooObj* object) {
  if (mDesigner) mDesigner->OnSceneChanged(object);
}

void CNewSimWindow::UpdateTitle() {
  // Cleared here as well as in OnTitleMessage, so a direct call leaves the flag open for a new
  // message.
  mTitlePending.store(false);
  if (!mDesigner) return;
  ++mTitleUpdates;
  MString text;
  mDesigner->DescribeContent(text);
  setWindowTitle(QStringLiteral("Simulation window: ") + QString::fromUtf16(text.c_str()));
}

// Picks the tool set from the ability bits. The player bit wins over the others; subtitle text
// without design tools gives the subtitle set; subtitle text together with design tools, or
// neither, keeps the full design set.
void CNewSimWindow::UpdateDesignTools() {
  if (!mDesigner) return;
  ++mToolSetUpdates;
  const int32_t abilities = mDesigner->GetEditAbilities();
  uint32_t set = kDesignToolsBar;
  if ((abilities & kEditAbilityPlayer) != 0)
    set = kPlaybackTools;
  else if ((abilities & kEditAbilitySubtitleText) != 0 && (abilities & kEditAbilityDesignTools) == 0)
    set = kSubtitleTextTools;
  if (mDesignToolsBar) LoadDesignTools(set);
  // The new buttons can change the height of the bar and with it the free area, so the view is
  // centred again.
  RecalcLayout(true);
  // Without the edit bar ability the edit bar is not told anything and keeps the designer it had.
  if ((abilities & kEditAbilityEditBar) != 0 && mEditBar) mEditBar->SetDesigner(mDesigner.get());
}

// Gives the clock the track and one data object. The image comes before the subpicture and the
// subpicture before the audio, so a track with a subpicture and audio but no image shows the
// subpicture's time. With none of them the handler receives null.
void CNewSimWindow::UpdateClock() {
  if (!mDesigner) return;
  ++mClockUpdates;
  mClockHandler.SetCurrentObject(mDesigner->GetTrack());
  ooObj* data = mDesigner->GetImageAsset();
  if (data == nullptr) data = mDesigner->GetSubPicAsset();
  if (data == nullptr) data = mDesigner->GetAudioAsset();
  mClockHandler.SetDataObject(data);
}

// The names are stored first because OnEditTextMessage reads them from the members. Without an
// edit bar they are merely kept.
void CNewSimWindow::SetEditText(const MString& pageName, const MString& subPageName) {
  mEditPageName = pageName;
  mEditSubPageName = subPageName;
  OnEditTextMessage();
}

// ---- layout ------------------------------------------------------------------------------

QRect CNewSimWindow::GetFreeRect() const {
  // The result is in the frame's coordinates. CenterDesignView uses the client's own rect instead,
  // because the view is placed inside the client.
  if (mClient == nullptr) return QRect();
  return mClient->geometry();
}

void CNewSimWindow::CenterDesignView() {
  if (!mDesignView || !mClient) return;
  // Widgets may be touched on the user-interface thread alone; from another thread the same call
  // is queued, and the sizes are read when it runs there.
  if (!OnUserInterfaceThread()) {
    QMetaObject::invokeMethod(
        this, [this] { CenterDesignView(); }, Qt::QueuedConnection);
    return;
  }
  const QRect free = mClient->rect();
  // A view of 360 by 240 in a free area of 800 by 600 lands at 220, 180. A view 1000 wide is cut
  // to 800 and starts at 0, so the offset does not become negative.
  const int32_t width = std::min(mDesignView->GetScaledWidth(), free.width());
  const int32_t height = std::min(mDesignView->GetScaledHeight(), free.height());
  mDesignView->setGeometry(free.left() + (free.width() - width) / 2,
                           free.top() + (free.height() - height) / 2, width, height);
  // Listeners are told even when the size is unchanged, since the view may stand somewhere else
  // now. The cast settles which base class address they receive.
  mDesignView->BroadcastMessage(kMsgScrollMoved, static_cast<CScrollWindow*>(mDesignView));
  // While the designer plays, the view is not refreshed from here.
  if (mDesigner && !mDesigner->IsPlaying()) UViewUtils::Refresh(mDesignView);
  // The client paints the sunken border around the view, so it has to be redrawn when the view
  // moves.
  mClient->update();
}

void CNewSimWindow::FitToDesignView() {
  if (!mDesignView || !mClient) return;
  if (!OnUserInterfaceThread()) {
    QMetaObject::invokeMethod(
        this, [this] { FitToDesignView(); }, Qt::QueuedConnection);
    return;
  }
  const QRect free = GetFreeRect();
  const QRect frame = geometry();
  // Bars and docks are assumed to keep their size, so the frame grows or shrinks by what the free
  // area must change. With a frame 900 wide, a free area of 700 and a view of 720, the new width
  // is 900 + 20 + 60 = 980 and the free area becomes 780, the view plus its margin.
  resize(frame.width() + (mDesignView->GetScaledWidth() - free.width()) + kFitMargin,
         frame.height() + (mDesignView->GetScaledHeight() - free.height()) + kFitMargin);
}

void CNewSimWindow::ResizeToDefault() {
  // The frame's layout asks the bars (side by side on each line), the
  // docked edit bar and the free area (CSimWindowClient) for their sizes;
  // the docks keep theirs, so what the free area still lacks is added.
  QLayout* frameLayout = layout();
  if (frameLayout) frameLayout->activate();
  resize(sizeHint().expandedTo(minimumSizeHint()));
  // The layout has to be applied now, not at the next event, because the next line reads the size
  // the client really got.
  if (frameLayout) frameLayout->activate();
  // If the client wants 780 by 540 and has 700 by 560, the lack is 80 by -20, taken as 80 by 0, so
  // the window is not made smaller in either direction.
  const QSize lacking = (mClient->sizeHint() - mClient->size()).expandedTo(QSize(0, 0));
  QSize size = this->size() + lacking;
  // The whole size is held to the screen's usable area, and the view may then be cut by
  // CenterDesignView.
  if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableGeometry().size());
  resize(size);
}

void CNewSimWindow::RecalcLayout(bool /*notify*/) {
  // Unlike CenterDesignView, a call from another thread is dropped here and not queued. Without a
  // design view there is nothing to lay out.
  if (!mDesignView || !OnUserInterfaceThread()) return;
  if (QLayout* frameLayout = layout()) frameLayout->activate();
  CenterDesignView();
}

// Called from the client's paint event, so the coordinates are the client's. The background goes
// first and the border over it.
void CNewSimWindow::OnDraw(QPainter* dc) {
  if (!mClient) return;
  UViewUtils::FillRect(dc, mClient->rect(), static_cast<Draw_Affect>(0), kColorLightGrey, kColorBlack);
  if (mDesignView) {
    // One pixel larger than the view on each side; the view covers the inside, so just the rim
    // shows.
    const QRect around = mDesignView->geometry().adjusted(-1, -1, 1, 1);
    UViewUtils::FillRect(dc, around, kDrawSunken, kColorBlack, kColorBlack);
  }
}

void CNewSimWindow::RemoveChildWindows() {
  CFancyFrame::RemoveChildWindows();
  delete mEditBar;
  mEditBar = nullptr;
  if (mDesignView) {
    // Must come before the view is deleted, as the view is what knows the setting. OnCreate reads
    // it back for the next window.
    CQuillmarkProfile::WriteProfileInt(kSimSection, kHalfSizeKey, mDesignView->IsHalfSize() ? 1 : 0);
    delete mDesignView;
    mDesignView = nullptr;
  }
}

void CNewSimWindow::moveEvent(QMoveEvent* event) {
  CFancyFrame::moveEvent(event);
  // The view keeps its place inside the window, but its place on the screen has changed, and
  // listeners that follow it need to hear that.
  if (mDesignView && OnUserInterfaceThread())
    mDesignView->BroadcastMessage(kMsgScrollMoved, static_cast<CScrollWindow*>(mDesignView));
}

void CNewSimWindow::resizeEvent(QResizeEvent* event) {
  CFancyFrame::resizeEvent(event);
  CenterDesignView();
}

// ---- messages ----------------------------------------------------------------------------

void CNewSimWindow::PostOnce(std::atomic<bool>& pending, void (CNewSimWindow::*handler)()) {
  // exchange returns the old value: true means a call is already queued and will cover this change
  // too. Ten track changes before the event loop runs thus cause one clock update.
  if (pending.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
}

// Size messages act at once, because the layout must follow the view. Title, tools and clock go
// through PostOnce, since they can come in bursts and the designer is asked for its latest state
// when the update runs.
bool CNewSimWindow::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageDesignViewCanvasSizeChanged:
      FitToDesignView();
      return true;
    case kMessageDesignViewResized:
      CenterDesignView();
      return true;
    case kMessageDesignViewSelectionRequest:
      if (CNewSimSupervisor* supervisor = CNewSimSupervisor::GetSupervisor()) supervisor->TakeSelection();
      return true;
    case kMessageDesignViewToolSetChanged:
      PostOnce(mToolSetPending, &CNewSimWindow::OnToolSetMessage);
      return true;
    case kMessageDesignViewObjectShown:
      PostOnce(mTitlePending, &CNewSimWindow::OnTitleMessage);
      return true;
    case kMessageDataDesignerAssetChanged:
    case kMessageTrackDesignerTrackChanged:
      PostOnce(mClockPending, &CNewSimWindow::OnClockMessage);
      return true;
    default:
      return LResponder::ListenToMessage(message, parameter);
  }
}

bool CNewSimWindow::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  ooObj* edited = mEditedObject.Get();
  // Only the edited object's own trashing counts; the same message from another notifier goes to
  // the base class. SetObject(nullptr) then clears the designer, the title and the clock.
  if (message == kooMessageTrashed && edited && dynamic_cast<ooObj*>(notifier) == edited) {
    SetObject(nullptr);
    return true;
  }
  return LResponder::Respond(message, notifier, value1, value2);
}

void CNewSimWindow::OnTitleMessage() {
  // The flag is cleared before the work, so a change that arrives during the update queues another
  // one and is not lost. The tool set and clock handlers do the same.
  mTitlePending.store(false);
  UpdateTitle();
  RequestIdleRefresh();
}

void CNewSimWindow::OnToolSetMessage() {
  mToolSetPending.store(false);
  UpdateDesignTools();
  RequestIdleRefresh();
}

void CNewSimWindow::OnClockMessage() {
  mClockPending.store(false);
  UpdateClock();
  RequestIdleRefresh();
}

void CNewSimWindow::OnEditTextMessage() {
  if (mEditBar) mEditBar->SetEditText(mEditPageName, mEditSubPageName);
}

// ---- commands ----------------------------------------------------------------------------

namespace {

// Writes an update into an action: enable, check (which makes it a check
// item) and text.
class CSimActionCmdUI : public CDummyCmdUI {
 public:
  explicit CSimActionCmdUI(QAction* action) : mAction(action) {}
  void Enable(bool on) override {
    CDummyCmdUI::Enable(on);
    mAction->setEnabled(on);
  }
  void SetCheck(int32_t check) override {
    CDummyCmdUI::SetCheck(check);
    mAction->setCheckable(true);
    // Only 1 counts as checked; any other value clears the mark. setChecked does not emit
    // triggered, so refreshing the states does not run the command.
    mAction->setChecked(check == 1);
  }
  void SetText(const MString& text) override {
    CDummyCmdUI::SetText(text);
    mAction->setText(QString::fromUtf16(text.c_str()));
  }

 private:
  QAction* mAction;
};

// A part the rule leaves empty is not touched, so the action keeps its earlier value for it.
void ApplySimCommandState(const SimCommandState& rule, CDummyCmdUI& state) {
  if (rule.enabled) state.Enable(*rule.enabled);
  if (rule.checked) state.SetCheck(*rule.checked ? 1 : 0);
  if (rule.text) state.SetText(*rule.text);
}

}  // namespace

QAction* CNewSimWindow::GetCommandAction(uint32_t id) const {
  const auto found = mActions.find(id);
  return found == mActions.end() ? nullptr : found->second;
}

QLabel* CNewSimWindow::GetStatusPane(uint32_t id) const {
  const auto found = mPanes.find(id);
  return found == mPanes.end() ? nullptr : found->second;
}

// Collects everything the command rules ask about in one snapshot, so the rules themselves need no
// access to widgets or the designer. It is built anew for each command and each refresh and should
// not be kept.
SimCommandQueries CNewSimWindow::GetCommandQueries() {
  SimCommandQueries q;
  q.timeFieldFocused = dynamic_cast<CTimeField*>(focusWidget()) != nullptr;
  q.alwaysOnTop = mAlwaysOnTop;
  q.hasDesignView = mDesignView != nullptr;
  if (mDesignView) {
    q.halfSize = mDesignView->IsHalfSize();
    q.safeAreaShown = mDesignView->IsShowSafeArea();
  }
  q.hasEditBar = mEditBar != nullptr;
  q.editBarVisible = mEditBar && !mEditBar->isHidden();
  // isHidden asks whether the bar itself was hidden. isVisible would also be false while the whole
  // window is not shown, and the menu marks would then be wrong.
  const auto shown = [](QWidget* bar) { return bar && !bar->isHidden(); };
  q.modeBarVisible = shown(mModeBar);
  q.playerSettingsBarVisible = shown(mPlayerSettingsBar);
  q.designToolsBarVisible = shown(mDesignToolsBar);
  q.clockBarVisible = shown(mClockBar);
  q.alignmentBarVisible = shown(mAlignmentBar);
  q.statusBarVisible = shown(mStatusBar);
  if (CNewSimSupervisor* supervisor = CNewSimSupervisor::GetSupervisor()) {
    q.hasSupervisor = true;
    q.locked = supervisor->IsLocked();
  }
  CNewObjectDesigner* d = GetDesigner();
  // The fields below keep their defaults when there is no designer, so the rules must give
  // sensible states for those defaults.
  if (d == nullptr) return q;
  q.hasDesigner = true;
  q.playing = d->IsPlaying();
  q.mode = d->GetMode();
  q.allowedModes = d->GetAllowedModes();
  q.contentKind = d->GetContentKind();
  q.displayOutput = static_cast<int32_t>(d->GetDisplayOutputMode());
  q.allowedDisplayOutputs = d->GetAllowedDisplayOutputModes();
  q.displayMode = static_cast<int32_t>(d->GetDisplayMode());
  q.capableDisplayModes = d->GetCapableDisplayMode();
  q.colorView = d->GetSubPicColorMode();
  q.allowedColorViews = d->GetAllowedSubPicColorModes();
  q.tool = d->GetToolMode();
  q.allowedTools = d->GetAllowedToolModes();
  q.canShowLinks = d->CanShowLinks();
  q.showLeftLink = d->IsShowLeftLink();
  q.showRightLink = d->IsShowRightLink();
  q.showUpLink = d->IsShowUpLink();
  q.showDownLink = d->IsShowDownLink();
  q.canAlign = d->CanAlign();
  q.canPause = d->CanPause();
  q.paused = d->IsPaused();
  q.canSlow = d->CanSlow();
  q.canStep = d->CanStep();
  q.canBackSkip = d->CanBackSkip();
  q.canRewind = d->CanRewind();
  q.canFastForward = d->CanFastForward();
  q.canForwardSkip = d->CanForwardSkip();
  q.canTitleMenuReturn = d->CanTitleMenuReturn();
  q.hasAngles = d->HasAngles();
  q.canNextAngle = d->CanNextAngle();
  q.canSwitchAudio = d->CanSwitchAudio();
  q.audioOn = d->IsAudioOn();
  q.canNextAudio = d->CanNextAudio();
  q.canSwitchSubPic = d->CanSwitchSubPic();
  q.subPicOn = d->IsSubPicOn();
  q.canNextSubPic = d->CanNextSubPic();
  q.canStepSubPicture = d->CanStepSubPicture();
  q.canPickBackgroundVideo = d->CanPickBackgroundVideo();
  q.hasImage = d->HasImage();
  ooObj* still = d->GetContentObject(kOStillClassId, 0);
  // A still that is an OMpiStill does not count; Encode makes the same test, and the two must stay
  // in step or the command would be offered with nothing to do.
  q.hasStillToEncode = dynamic_cast<OStill*>(still) != nullptr && dynamic_cast<OMpiStill*>(still) == nullptr;
  q.hasSubPicture = dynamic_cast<OSubPic*>(d->GetContentObject(kOSubPicClassId, 0)) != nullptr;
  q.canAutoRoute = d->CanAutoRoute();
  q.canChoosePalette = d->CanChoosePalette();
  q.canAddSubtitleText = d->CanAddSubtitleText();
  q.canReset = d->CanReset();
  q.angleNumber = d->GetAngleNumber();
  q.audioNumber = d->GetAudioNumber();
  q.subPicNumber = d->GetSubPicNumber();
  q.volume = static_cast<int32_t>(d->GetVolume());
  return q;
}

bool CNewSimWindow::OnCmdMsg(uint32_t id, int32_t code, void* extra, void* handlerInfo) {
  // Code 0 with no further arguments runs the command. Code -1 with an extra asks for its state.
  // Other combinations are reported as not handled.
  if (code == 0 && extra == nullptr && handlerInfo == nullptr) {
    if (ooObjectCommands::HandleObjectCommand(id) != 0) return true;
    return OnCommand(id);
  }
  if (code == -1 && extra != nullptr) {
    // The cast is unchecked: a caller that passes code -1 must pass a CDummyCmdUI.
    auto& state = *static_cast<CDummyCmdUI*>(extra);
    if (ooObjectCommands::IsObjectCommand(id) != 0) {
      state.Enable(ooObjectCommands::sObjectCommands.EnableCommand(id));
      return true;
    }
    return UpdateCommand(id, state);
  }
  return false;
}

bool CNewSimWindow::UpdateCommand(uint32_t id, CDummyCmdUI& state) {
  const auto command = static_cast<int32_t>(id);
  // Status panes have no entry in the action map, but their numbers have rules like the commands,
  // so both are answered in the same way.
  if (FindSimCommand(command) != nullptr || GetStatusPane(id) != nullptr) {
    ApplySimCommandState(ruleFor(command, GetCommandQueries()), state);
    return true;
  }
  // The frame's ordinary routing: the application's commands (the Edit
  // items).
  CQuillmarkApp* app = CQuillmarkApp::GetApp();
  if (app == nullptr || !app->GetCommands().Has(id)) return false;
  state.Enable(app->GetCommands().IsEnabled(id));
  return true;
}

bool CNewSimWindow::OnCommand(uint32_t id) {
  // The queries are taken at this moment, so a command is judged by the present state and not by
  // what its button showed. What the simulation does not handle goes to the application.
  bool handled = runSimCommand(static_cast<int32_t>(id), GetCommandQueries(), *this);
  if (!handled) {
    CQuillmarkApp* app = CQuillmarkApp::GetApp();
    handled = app != nullptr && app->OnCommand(id);
  }
  RequestIdleRefresh();
  return handled;
}

// The common way in for actions and keys. A bar's own handler is asked first, and the first that
// takes the id ends the search; otherwise object commands, simulation commands and the application
// follow in that order.
void CNewSimWindow::RunCommand(uint32_t id) {
  for (CQuillmarkToolBar* bar : {mModeBar, mPlayerSettingsBar, mDesignToolsBar, mClockBar, mAlignmentBar})
    if (bar && bar->HandledByCommandHandler(id)) {
      RequestIdleRefresh();
      return;
    }
  OnCmdMsg(id, 0, nullptr, nullptr);
}

void CNewSimWindow::RefreshCommandStates() {
  mRefreshPending.store(false);
  // One snapshot serves all actions and panes, so the states shown together agree with each other.
  const SimCommandQueries queries = GetCommandQueries();
  for (const auto& [id, action] : mActions) {
    if (qobject_cast<QWidgetAction*>(action)) continue;
    CSimActionCmdUI state(action);
    bool updated = false;
    // The bars are asked in the same order as in RunCommand, so the handler that would run a
    // command also decides its state.
    for (CQuillmarkToolBar* bar : {mModeBar, mPlayerSettingsBar, mDesignToolsBar, mClockBar, mAlignmentBar})
      if (bar && bar->UpdatedByCommandHandler(state, id)) {
        updated = true;
        break;
      }
    if (updated) continue;
    if (ooObjectCommands::IsObjectCommand(id) != 0) {
      state.Enable(ooObjectCommands::sObjectCommands.EnableCommand(id));
      continue;
    }
    const auto command = static_cast<int32_t>(id);
    if (FindSimCommand(command) != nullptr) {
      ApplySimCommandState(ruleFor(command, queries), state);
      continue;
    }
    // An Edit item: the application's, else nobody's.
    CQuillmarkApp* app = CQuillmarkApp::GetApp();
    state.Enable(app != nullptr && app->GetCommands().IsEnabled(id));
  }
  for (const auto& [id, pane] : mPanes) {
    const SimCommandState rule = ruleFor(static_cast<int32_t>(id), queries);
    if (rule.text) {
      const QString text = QString::fromUtf16(rule.text->c_str());
      // The refresh runs before the event loop waits, so unchanged text is not set again and the
      // pane is not laid out for nothing.
      if (pane->text() != text) pane->setText(text);
    }
  }
}

void CNewSimWindow::RequestIdleRefresh() {
  // Works as PostOnce does: requests made before the queued refresh runs are merged into one.
  if (mRefreshPending.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this] { RefreshCommandStates(); }, Qt::QueuedConnection);
}

// ---- the window's own commands -----------------------------------------------------------

QWidget* CNewSimWindow::GetPaletteParent() { return mDesignView; }

void CNewSimWindow::StepTimeField(bool up) {
  auto* field = dynamic_cast<CTimeField*>(focusWidget());
  // With the focus elsewhere there is no field to step, and the command does nothing.
  if (field == nullptr) return;
  if (up)
    field->UpTime();
  else
    field->DownTime();
}

// Encodes the still and the subpicture of the current content, each if present; one does not
// exclude the other.
void CNewSimWindow::Encode() {
  CNewObjectDesigner* designer = GetDesigner();
  if (designer == nullptr) return;
  // The service's pointer is followed without a test, so designerEncoder must be set up before
  // this runs. The encoder it leads to may be null.
  IDesignerEncoder* encoder = *SimulationServices().designerEncoder;
  ooObj* stillObject = designer->GetContentObject(kOStillClassId, 0);
  auto* still = dynamic_cast<OStill*>(stillObject);
  if (still && dynamic_cast<OMpiStill*>(still) == nullptr && encoder) encoder->EncodeStill(still);
  if (auto* subPic = dynamic_cast<OSubPic*>(designer->GetContentObject(kOSubPicClassId, 0))) {
    // The text has to be rendered to its file before the encoder gets the subpicture. This happens
    // even without an encoder.
    subPic->RenderTextToFile();
    if (encoder) encoder->EncodeSubPicture(subPic);
  }
}

void CNewSimWindow::ToggleAlwaysOnTop() {
  mAlwaysOnTop = !mAlwaysOnTop;
  const QRect frame = geometry();
  // setWindowFlag hides the window, so its visibility has to be read before and restored after.
  const bool shown = isVisible();
  // Changing the flags makes the window anew: put it back where it was.
  setWindowFlag(Qt::WindowStaysOnTopHint, mAlwaysOnTop);
  setGeometry(frame);
  if (shown) show();
}

void CNewSimWindow::ToggleHalfSize() {
  if (mDesignView) mDesignView->SetHalfSize(!mDesignView->IsHalfSize());
}

void CNewSimWindow::ToggleSafeArea() {
  if (mDesignView) mDesignView->SetShowSafeArea(!mDesignView->IsShowSafeArea());
}

QWidget* CNewSimWindow::GetBarOf(int32_t id) const {
  switch (id) {
    case kCmdEditBar:
      return mEditBar;
    case kCmdModeBar:
      return mModeBar;
    case kCmdPlayerSettingsBar:
      return mPlayerSettingsBar;
    case kCmdDesignToolsBar:
      return mDesignToolsBar;
    case kCmdClockBar:
      return mClockBar;
    case kCmdAlignmentBar:
      return mAlignmentBar;
    case kCmdStatusBar:
      return mStatusBar;
    default:
      return nullptr;
  }
}

void CNewSimWindow::ToggleBar(int32_t id) {
  // An unknown id gives no bar and changes nothing. isHidden again asks about the bar's own state,
  // so the toggle also works while the window is not shown.
  if (QWidget* bar = GetBarOf(id)) bar->setVisible(bar->isHidden());
}

void CNewSimWindow::keyPressEvent(QKeyEvent* event) {
  for (const SSimAccelerator& accelerator : GetSimAccelerators()) {
    // Keys with Ctrl, Shift or Alt, and keys from the numeric pad, which carry a modifier of their
    // own, go on to the base class.
    if (event->key() == accelerator.key && event->modifiers() == Qt::NoModifier) {
      RunCommand(accelerator.command);
      return;
    }
  }
  CFancyFrame::keyPressEvent(event);
}

void CNewSimWindow::closeEvent(QCloseEvent* event) {
  // The designer lets go of the object while the view still exists. Once the close is accepted the
  // window is deleted, and RemoveChildWindows stores the half size setting on the way.
  if (mDesigner) mDesigner->ShowObject(nullptr);
  // The frame's own closing (which saves the position) is left out.
  QMainWindow::closeEvent(event);
}

// ---- the program's services --------------------------------------------------------------

namespace {

// Holds the supervisor as a member, so the supervisor lives exactly as long as the service object
// that the program owns.
class CShellSimSupervisor : public IQuillmarkSimSupervisor {
 public:
  void DropSimulatedObject() override { mSupervisor.ClearObject(); }

 private:
  CNewQuillmarkSimSupervisor mSupervisor;
};

class CSimWindowGraphSimulation : public IGraphSimulation {
 public:
  void ShowSimWindow(QWidget* frame) override { CNewSimWindow::ShowSimWindow(frame); }
  void OpenEditorPage(const MString& page, const MString& part) override {
    // Does not open a window: without a live one the request is dropped.
    if (CNewSimWindow* window = CNewSimWindow::GetSimWindow()) window->SetEditText(page, part);
  }
};

}  // namespace

std::unique_ptr<IQuillmarkSimSupervisor> MakeSimSupervisor() {
  return std::make_unique<CShellSimSupervisor>();
}

bool SimWindowExists() { return CNewSimWindow::GetSimWindow() != nullptr; }

// The broadcaster returned is the window itself and still belongs to it, so the caller must not
// delete it and must expect it to go when the window closes. Null means that creation failed.
LBroadcaster* OpenSimWindow(QMainWindow& frame) {
  CNewSimWindow* window = CNewSimWindow::ShowSimWindow(&frame);
  return window ? static_cast<LBroadcaster*>(window) : nullptr;
}

IGraphSimulation& SimWindowGraphSimulation() {
  // Made at the first call and shared by all callers until the program ends; it keeps no state and
  // looks up the window each time.
  static CSimWindowGraphSimulation simulation;
  return simulation;
}
