// CNewSimWindow: the simulation window, the one top-level frame in which
// the author previews the project. A thin shell around what it owns: a
// scenario designer (which shows tracks, assets and navigation objects),
// the designer's design view and the "Edit Object" bar. It is the
// supervisor's CSimInterface: the supervisor hands it the object to show.
//
// The design view relays the designer's broadcasts; those that may come
// from any thread (tool set, object shown, asset or track changed) are
// coalesced into one queued update each (title, design tools, clock):
// a flag is set before the update is queued and cleared when it runs, so
// a burst of broadcasts gives one update. Layout requests made off the
// user-interface thread are queued to it.
//
// Threads: the user-interface thread, which the constructor records;
// ListenToMessage may be called from any thread.
#pragma once

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "CommandHandler.h"
#include "FancyFrame.h"
#include "MString.h"
#include "NavigationCommandHandler.h"
#include "QuillmarkToolBar.h"
#include "SimCommandHandler.h"
#include "SimCommandRules.h"
#include "SimSupervisor.h"
#include "TextCommandHandler.h"
#include "TimeCommandHandler.h"
#include "ZuzSwizzler.h"

class CNewObjectDesignView;
class CNewObjectEditWindow;
class CNewScenarioDesigner;
class CQuillmarkStatusBar;
class IGraphSimulation;
class IQuillmarkSimSupervisor;
class QAction;
class QLabel;
class QPainter;

// The window's private messages, as queued calls.
inline constexpr int32_t kSimWindowTitleMessage = 0x590;
inline constexpr int32_t kSimWindowToolSetMessage = 0x592;
inline constexpr int32_t kSimWindowClockMessage = 0x593;
inline constexpr int32_t kSimWindowEditTextMessage = 0x594;

class CNewSimWindow : public CFancyFrame,
                      public CSimInterface,
                      public LBroadcaster,
                      public LResponder,
                      public ICommandTarget,
                      public SimCommandActions {
 public:
  // The five bars' tool-bar resources.
  static constexpr uint32_t kModeBar = 492;
  static constexpr uint32_t kPlayerSettingsBar = 501;
  static constexpr uint32_t kDesignToolsBar = 505;
  static constexpr uint32_t kPlaybackTools = 497;
  static constexpr uint32_t kSubtitleTextTools = 507;
  static constexpr uint32_t kClockBar = 452;
  static constexpr uint32_t kAlignmentBar = 524;

  // Ensures the window, shows it and brings it to the top; the live
  // window (null when none could be made).
  static CNewSimWindow* ShowSimWindow(QWidget* parent);
  static void EnsureSimWindow(QWidget* parent);
  static CNewSimWindow* CreateSimWindow(QWidget* parent);
  static CNewSimWindow* GetSimWindow();
  static void DeleteSimWindow();

  // Profile section "Simulation Window"; the designer made (the
  // makeSimDesigner service, SimulationUiServices.h; a plain
  // CNewScenarioDesigner without one); registered as the live window and
  // given to the live supervisor.
  CNewSimWindow();
  // Takes the interface back from the supervisor, forgets the live window,
  // removes the child windows, then deletes the designer.
  ~CNewSimWindow() override;
  CNewSimWindow(const CNewSimWindow&) = delete;
  CNewSimWindow& operator=(const CNewSimWindow&) = delete;

  // A top-level frame titled "Simulation Window" (the parent is ignored),
  // deleted when closed; false when OnCreate failed (the window is then
  // deleted later).
  virtual bool CreateFrame(QWidget* parent);
  // The fourteen steps of creation; -1 on failure.
  int32_t OnCreate();

  // ---- CSimInterface -------------------------------------------------------------------
  void SetObject(ooObj* object) override;
  CNewObjectDesigner* GetDesigner() override;
  QWidget* GetDesignView() override;
  void OnAngleChanged(ooObj* object) override;
  void OnAudioChanged(ooObj* object) override;
  void OnSubPicChanged(ooObj* object) override;
  void OnHighlightChanged(ooObj* object) override;
  void OnSceneChanged(ooObj* object) override;
  void UpdateTitle() override;
  void UpdateDesignTools() override;
  void UpdateClock() override;

  // Stores the names and asks the edit bar (synchronously) to show that
  // page and sub-page.
  void SetEditText(const MString& pageName, const MString& subPageName);

  // ---- layout --------------------------------------------------------------------------
  // The client area the bars leave free, in frame coordinates.
  QRect GetFreeRect() const;
  // The design view centred in the free area, clipped to it; 7453.
  void CenterDesignView();
  // The frame resized so that the free area is the view plus 60 each way.
  void FitToDesignView();
  // The size the window opens at until the user changes it: every bar
  // whole on its line (none folded), the edit bar at its page's minimum
  // and the design view with 60 to spare each way, within the screen.
  void ResizeToDefault();
  void RecalcLayout(bool notify);
  // Client fill in colour 21 framed in 24, and a frame one pixel around
  // the design view.
  void OnDraw(QPainter* dc) override;
  // The edit bar deleted; the half size written to "Simulation"/"Half
  // Size"; the design view deleted.
  void RemoveChildWindows() override;

  // ---- messages ------------------------------------------------------------------------
  bool ListenToMessage(int32_t message, void* parameter) override;
  // 1250 from the edited object: SetObject(null).
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  // The object commands first (code 0 runs, code -1 with a state object
  // updates), then the window's own.
  bool OnCmdMsg(uint32_t id, int32_t code, void* extra, void* handlerInfo);
  // The rule of the id (the window's command table, else the
  // application's commands); false when nobody has one.
  bool UpdateCommand(uint32_t id, CDummyCmdUI& state) override;
  // The window's command, else the application's; then an idle refresh.
  bool OnCommand(uint32_t id) override;

  // ---- commands ------------------------------------------------------------------------
  // What the rules ask now, from the designer, the window and the
  // supervisor.
  SimCommandQueries GetCommandQueries();
  // A command from an item, a button or a key: the bars' handlers first,
  // then OnCmdMsg.
  void RunCommand(uint32_t id);
  // Every action, check mark and status pane set from the rules now.
  void RefreshCommandStates();
  // A refresh on the user-interface thread once the events queued now have
  // run; one at a time (any thread).
  void RequestIdleRefresh();
  // The one action of a command id (menus, bars and keys share it); null
  // for an id the window has none for.
  QAction* GetCommandAction(uint32_t id) const;
  // A status pane by its indicator id; null for another id.
  QLabel* GetStatusPane(uint32_t id) const;
  bool IsAlwaysOnTop() const { return mAlwaysOnTop; }

  // ---- SimCommandActions ---------------------------------------------------------------
  CNewObjectDesigner* GetCommandDesigner() override { return GetDesigner(); }
  QWidget* GetPaletteParent() override;
  void StepTimeField(bool up) override;
  // The shown still (unless an MPEG still) through the designerEncoder
  // service's still encoder, then the shown sub-picture: its text
  // rendered, then encoded; both on this thread.
  void Encode() override;
  void Close() override { close(); }
  // The frame in or out of the top-most band; position and size kept.
  void ToggleAlwaysOnTop() override;
  void ToggleHalfSize() override;
  void ToggleSafeArea() override;
  void ToggleBar(int32_t id) override;

  // ---- parts, for the program and tests ------------------------------------------------
  CNewScenarioDesigner* GetScenarioDesigner() const { return mDesigner.get(); }
  CNewObjectDesignView* GetObjectDesignView() const { return mDesignView; }
  CNewObjectEditWindow* GetEditBar() const { return mEditBar; }
  CQuillmarkToolBar* GetModeBar() const { return mModeBar; }
  CQuillmarkToolBar* GetPlayerSettingsBar() const { return mPlayerSettingsBar; }
  CQuillmarkToolBar* GetClockBar() const { return mClockBar; }
  CQuillmarkToolBar* GetDesignToolsBar() const { return mDesignToolsBar; }
  CQuillmarkToolBar* GetAlignmentBar() const { return mAlignmentBar; }
  CQuillmarkStatusBar* GetStatusBar() const { return mStatusBar; }
  CTimeCommandHandler& GetClockHandler() { return mClockHandler; }
  ooObj* GetEditedObject() const;
  uint32_t GetDesignToolsSet() const { return mDesignToolsSet; }
  const MString& GetEditPageName() const { return mEditPageName; }
  const MString& GetEditSubPageName() const { return mEditSubPageName; }
  std::thread::id GetUserInterfaceThread() const { return mUserInterfaceThread; }
  // How often each update ran.
  int32_t GetTitleUpdates() const { return mTitleUpdates; }
  int32_t GetToolSetUpdates() const { return mToolSetUpdates; }
  int32_t GetClockUpdates() const { return mClockUpdates; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool OnUserInterfaceThread() const { return std::this_thread::get_id() == mUserInterfaceThread; }
  // Sets the flag and queues the handler unless the flag was set.
  void PostOnce(std::atomic<bool>& pending, void (CNewSimWindow::*handler)());
  void OnTitleMessage();
  void OnToolSetMessage();
  void OnClockMessage();
  void OnEditTextMessage();
  void CreateBar(CQuillmarkToolBar*& bar, const QString& title);
  // One action per command of the table, of the menu and of the keys.
  void CreateCommandActions();
  void CreateMenus();
  // The window's bar of a show-or-hide command; null for another id.
  QWidget* GetBarOf(int32_t id) const;
  // Loads a button set into the "Design Tools" bar.
  bool LoadDesignTools(uint32_t resource);

  std::thread::id mUserInterfaceThread;
  std::unique_ptr<CNewScenarioDesigner> mDesigner;
  CNewObjectDesignView* mDesignView = nullptr;
  CQuillmarkToolBar* mModeBar = nullptr;
  CQuillmarkToolBar* mPlayerSettingsBar = nullptr;
  CTimeCommandHandler mClockHandler;
  CQuillmarkToolBar* mClockBar = nullptr;
  CSimCommandHandler mPlayerSettingsHandler;
  CTextCommandHandler mTextHandler;
  CNavigationCommandHandler mNavigationHandler;
  CQuillmarkToolBar* mDesignToolsBar = nullptr;
  CQuillmarkToolBar* mAlignmentBar = nullptr;
  CQuillmarkStatusBar* mStatusBar = nullptr;
  CNewObjectEditWindow* mEditBar = nullptr;
  bool mAlwaysOnTop = false;
  std::atomic<bool> mTitlePending{false};
  std::atomic<bool> mToolSetPending{false};
  std::atomic<bool> mClockPending{false};
  TZuzSwizzler<ooObj> mEditedObject;
  MString mEditPageName;
  MString mEditSubPageName;

  QWidget* mClient = nullptr;
  std::map<uint32_t, QAction*> mActions;
  std::map<uint32_t, QLabel*> mPanes;
  std::atomic<bool> mRefreshPending{false};
  uint32_t mDesignToolsSet = 0;
  int32_t mTitleUpdates = 0;
  int32_t mToolSetUpdates = 0;
  int32_t mClockUpdates = 0;
};

// The simulation window's services for the rest of the program, which the
// program's composition root hands out: the application's supervisor; the
// main frame's window toggle (whether the window exists, opening it over
// the frame: its broadcaster, null when it could not be made); the
// navigation icon view's simulation interface.
std::unique_ptr<IQuillmarkSimSupervisor> MakeSimSupervisor();
bool SimWindowExists();
LBroadcaster* OpenSimWindow(QMainWindow& frame);
IGraphSimulation& SimWindowGraphSimulation();
