// The simulation window on Qt's offscreen platform over a small project: a
// video track of three scenes with a highlight play, and a menu chain
// whose cell plays the second scene. One window however often it is
// shown; the coalesced updates of the design view's broadcasts from the
// user-interface thread and a worker; the design view's place in the free
// area; "Half Size" in the profile; the edited object; the bars; closing
// while the designer plays; and the program's services: the supervisor
// and the track editor's play-change hook reaching the designer, and the
// navigation icon view's simulation interface opening the chain's cell
// commands.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "BoundedWait.h"
#include "DesignerEncoder.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "FancyFrame.h"
#include "NavigationIconView.h"
#include "ObjectIconNode.h"
#include "NewCommandEditViews.h"
#include "NewObjectDesignView.h"
#include "NewObjectEditPage.h"
#include "NewObjectEditWindow.h"
#include "NewScaledCanvas.h"
#include "NewScenarioDesigner.h"
#include "NewSimWindow.h"
#include "PlayChangeHook.h"
#include "ScenarioEditorUiServices.h"
#include "Services.h"
#include "ShellServices.h"
#include "SimThread.h"
#include "SimTrackTest.h"
#include "SimSupervisor.h"
#include "SimWindowResources.h"
#include "SimulationServices.h"
#include "SimulationUiServices.h"

#include "ShellUiServices.h"
#include "QuillmarkApp.h"
#include "QuillmarkWindows.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"
#include "OScenario.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"
#include "ooObjectSelect.h"

namespace {

// The window's designer: records the row changes it hears, and plays when
// a test says so. Its end is noted with what it still showed.
class SwDesigner : public CNewScenarioDesigner {
 public:
  ~SwDesigner() override {
    // Written to statics because the object is gone when the test looks. The closing test waits
    // for `ended` and then reads `endedWith`.
    ended = true;
    endedWith = GetScenarioObject();
  }
  // The static flag can pretend that something plays without a player; while it is false the real
  // designer's answer counts.
  bool IsPlaying() override { return playing || CNewScenarioDesigner::IsPlaying(); }
  int32_t GetAllowedModes() override { return 0x39; }
  void OnSceneChanged(ooObj* object) override {
    // Noted first and then passed on, so the real designer still does its work for the row.
    rows.emplace_back("scene", object);
    CNewScenarioDesigner::OnSceneChanged(object);
  }
  void OnHighlightChanged(ooObj* object) override {
    rows.emplace_back("highlight", object);
    CNewScenarioDesigner::OnHighlightChanged(object);
  }
  void SetMode(int32_t mode) override {
    // Records each request, whatever the real designer then makes of it.
    modes.push_back(mode);
    CNewScenarioDesigner::SetMode(mode);
  }
  ooObj* GetContentObject(int32_t classId, int32_t memberId) override {
    // An asset set by the test answers for its class number; without one, or for another class,
    // the real lookup runs.
    if (classId == kOStillClassId && shownStill) return shownStill;
    if (classId == kOSubPicClassId && shownSubPic) return shownSubPic;
    return CNewScenarioDesigner::GetContentObject(classId, memberId);
  }
  // The five key calls are only noted and not passed on, so the tests need no playing menu to see
  // which command arrived.
  void Up() override { keys.push_back("Up"); }
  void Down() override { keys.push_back("Down"); }
  void Left() override { keys.push_back("Left"); }
  void Right() override { keys.push_back("Right"); }
  void Enter() override { keys.push_back("Enter"); }
  // Returns the base type because the window's designer factory is a plain function pointer of
  // that form.
  static CNewScenarioDesigner* Make() { return new SwDesigner(); }
  std::vector<std::string> keys;

  std::vector<int32_t> modes;
  // The assets the designer answers for, when set.
  static inline ooObj* shownStill = nullptr;
  static inline ooObj* shownSubPic = nullptr;
  // Static because the window makes the designer itself, so a test has no object to set this on
  // beforehand. Statics outlast a test, which is why SetUp resets them.
  static inline bool playing = false;
  static inline bool ended = false;
  static inline OAction* endedWith = nullptr;
  std::vector<std::pair<std::string, ooObj*>> rows;
};

// Player threads that do nothing, counted until they are deleted.
class SwIdlePlayer : public CSimThread {
 public:
  explicit SwIdlePlayer(std::atomic<int>& alive) : mAlive(alive) { ++mAlive; }
  ~SwIdlePlayer() override { --mAlive; }

 private:
  // Refers to the factory's counter, so the factory must not go before its last player.
  std::atomic<int>& mAlive;
};

class SwIdlePlayers : public IPlayerThreadFactory {
 public:
  // `mServices` is constructed before this body runs and destroyed after the destructor's body, so
  // it spans the whole time in which this factory is entered.
  SwIdlePlayers() { SimulationServices().playerThreads = this; }
  ~SwIdlePlayers() override {
    // Waits for the players because each of them counts down `alive` in its destructor; leaving
    // earlier would let a late one write to a counter that is gone.
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every idle player deleted");
  }
  SwIdlePlayers(const SwIdlePlayers&) = delete;
  SwIdlePlayers& operator=(const SwIdlePlayers&) = delete;
  CSimThread* CreateHardwareThread() override { return new SwIdlePlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new SwIdlePlayer(alive); }
  // Atomic, so that a player can be deleted on another thread than the one polling the count.
  std::atomic<int> alive{0};

 private:
  StServices mServices;
};

// What the designer broadcast, in order.
class SwHeard : public LListener {
 public:
  explicit SwHeard(LBroadcaster& broadcaster) { broadcaster.AddListener(this); }
  // Leaves in this class's own destructor, while ListenToMessage is still the override that can be
  // called.
  ~SwHeard() override { LeaveAllBroadcasters(); }
  SwHeard(const SwHeard&) = delete;
  SwHeard& operator=(const SwHeard&) = delete;
  bool ListenToMessage(int32_t message, void*) override {
    messages.push_back(message);
    return true;
  }
  std::vector<int32_t> messages;
};

// The icon view's node that shows the object; null when none.
CObjectNode* SwNodeOf(CObjectNode* node, CPropertyObject* object) {
  // Covers an icon view without a root node as well as a missing object.
  if (!node || !object) return nullptr;
  // A node that is attached does not count even when it shows the object, but the search still
  // goes on among its children.
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = SwNodeOf(node->GetChild(i), object)) return found;
  return nullptr;
}

// The simulation window's services as the program fills them, put back
// afterwards; the window closed.
class SwProgramServices {
 public:
  // Both members are set before the body runs: the hook of before is remembered here, and
  // InstallHook below replaces it.
  SwProgramServices() : mHook(playchange::GetHook()) {
    SShellServices& shell = ShellServices();
    shell.makeSimSupervisor = MakeSimSupervisor;
    shell.deleteSimWindow = &CNewSimWindow::DeleteSimWindow;
    SShellUiServices& shellUi = ShellUiServices();
    shellUi.simWindowExists = SimWindowExists;
    shellUi.openSimWindow = OpenSimWindow;
    ScenarioEditorUiServices().graphSimulation = &SimWindowGraphSimulation();
    playchange::InstallHook(&SupervisorPlayChangeHook());
  }
  ~SwProgramServices() {
    // The window goes first, while the services it was opened with are still in place; then the
    // hook is put back, and `mServices` ends after this body.
    CNewSimWindow::DeleteSimWindow();
    playchange::InstallHook(mHook);
  }
  SwProgramServices(const SwProgramServices&) = delete;
  SwProgramServices& operator=(const SwProgramServices&) = delete;

 private:
  StServices mServices;
  IPlayChangeHook* mHook;
};

// Runs the queued events until the condition holds.
template <typename Ready>
void SwPumpUntil(Ready ready, const std::string& what) {
  // Each round sends the posted events, lets the event loop handle the rest and then asks the
  // condition, all on the calling thread, so the condition may read widgets.
  qm::test::PollUntil(
      [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ready();
      },
      what);
}

// Three rounds, because handling one event can queue another, such as a resize that asks for a new
// placement. Where the result depends on another thread, use SwPumpUntil, which waits for a
// condition.
void SwPump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class SimWindowTest : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    selection = ooObjectSelect::Get();
    ASSERT_NE(selection, nullptr);
    // The window takes up the current selection when it is shown, so one left over would change
    // what it edits.
    selection->DeselectAll();
    // Both makers have to be set before the first window is shown, since the window makes its
    // design view and its designer through them.
    SimulationServices().makeDesignView = MakeObjectDesignView;
    SimulationUiServices().makeSimDesigner = &SwDesigner::Make;
    SwDesigner::playing = false;
    SwDesigner::shownStill = nullptr;
    SwDesigner::shownSubPic = nullptr;
    SwDesigner::ended = false;
    SwDesigner::endedWith = nullptr;
    // A length of 90 cut every 30 gives three scenes, starting at 0, 30 and 60.
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    // The scene that starts at 30 is the second one; the chain's cell below plays it.
    scene = track->GetSceneAt(At(30));
    // The position 40 lies within the second scene, which runs from 30 to 60.
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(40), nullptr, At(0), At(10)));
    ASSERT_NE(highlight, nullptr);
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    auto* managerMenus = dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0));
    ASSERT_NE(managerMenus, nullptr);
    // Builds one program with one cell, which is why the two GetChildAt(0) calls below reach the
    // cell.
    chain = dmBuildPGC(managerMenus, u"Top", {{1}});
    ASSERT_NE(chain, nullptr);
    // Without this link the cell would have no scene to play.
    dynamic_cast<OCell*>(chain->GetChildAt(0)->GetChildAt(0))->LinkObject(scene, kOCellLinkedSceneId, 0);
  }
  void TearDown() override {
    // The window and its designer point into the project, so they go before the base class takes
    // the project down; the pump then runs what the deletion queued.
    CNewSimWindow::DeleteSimWindow();
    SwPump();
    selection->DeselectAll();
    CSimTrackTest::TearDown();
  }

  CNewSimWindow* Show() {
    CNewSimWindow* window = CNewSimWindow::ShowSimWindow(nullptr);
    // The ASSERT macros need a function that returns void, so this one expects and returns null,
    // and each caller asserts on the result.
    EXPECT_NE(window, nullptr);
    // A fixed size, so the layouts and grabs do not depend on a default.
    if (window) window->resize(900, 700);
    SwPump();
    return window;
  }
  static SwDesigner* DesignerOf(CNewSimWindow* window) {
    // The cast succeeds because SetUp made SwDesigner::Make the window's designer factory. The
    // pointer is good for as long as the window is.
    return dynamic_cast<SwDesigner*>(window->GetScenarioDesigner());
  }

  StServices services;
  editpagetest::ProfileFolder folder;
  simtest::CNoPlayers noPlayers;
  ooObjectSelect* selection = nullptr;
  OVideoTrack* track = nullptr;
  OScene* scene = nullptr;
  OHighlightPlay* highlight = nullptr;
  OPGC* chain = nullptr;
};

TEST_F(SimWindowTest, ShowingTwiceGivesOneWindowWithItsBarsAndPanes) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  // Asking again has to give the same object, and the count among the top-level widgets shows that
  // no second one was made beside it.
  EXPECT_EQ(CNewSimWindow::ShowSimWindow(nullptr), window);
  EXPECT_EQ(CNewSimWindow::GetSimWindow(), window);
  EXPECT_EQ(QApplication::topLevelWidgets().count(window), 1);
  EXPECT_EQ(window->GetProfileSection().toStdString(), "Simulation Window");
  EXPECT_TRUE(window->isVisible());

  const struct {
    CQuillmarkToolBar* bar;
    const char* title;
    uint32_t resource;
    Qt::ToolBarArea area;
    bool visible;
  } kBars[] = {
      {window->GetModeBar(), "Mode", CNewSimWindow::kModeBar, Qt::TopToolBarArea, true},
      {window->GetPlayerSettingsBar(), "Player Settings", CNewSimWindow::kPlayerSettingsBar,
       Qt::LeftToolBarArea, true},
      {window->GetDesignToolsBar(), "Design Tools", CNewSimWindow::kDesignToolsBar, Qt::TopToolBarArea, true},
      {window->GetClockBar(), "Clock", CNewSimWindow::kClockBar, Qt::TopToolBarArea, true},
      {window->GetAlignmentBar(), "Alignment", CNewSimWindow::kAlignmentBar, Qt::RightToolBarArea, false},
  };
  for (const auto& b : kBars) {
    SCOPED_TRACE(b.title);
    ASSERT_NE(b.bar, nullptr);
    EXPECT_EQ(b.bar->windowTitle().toStdString(), b.title);
    EXPECT_EQ(window->toolBarArea(b.bar), b.area);
    // The alignment bar is the one that starts hidden.
    EXPECT_EQ(b.bar->isVisible(), b.visible);
    // The expected buttons come from the bar's resource, so this checks number and order without a
    // second list to keep up to date.
    const std::vector<uint32_t>& ids = GetSimToolBarResource(b.resource);
    ASSERT_EQ(b.bar->GetButtonCount(), static_cast<int>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(b.bar->GetButton(int(i))->GetId(), ids[i]) << i;
  }
  // The handlers serve their bars; the clock's time field is on its bar.
  EXPECT_EQ(window->GetClockBar()->GetCommandHandlers().size(), 1u);
  EXPECT_EQ(window->GetDesignToolsBar()->GetCommandHandlers().size(), 2u);
  EXPECT_EQ(window->GetPlayerSettingsBar()->GetCommandHandlers().size(), 1u);
  EXPECT_NE(window->GetClockBar()->GetControl(CTimeCommandHandler::kTimeFieldControl), nullptr);
  std::vector<std::string> panes;
  // The object name of each label carries its pane's number as text. The list below has to match
  // in order as well, so no other label may sit in the status bar.
  for (QLabel* pane : window->GetStatusBar()->findChildren<QLabel*>()) {
    EXPECT_EQ(pane->width(), 84);
    panes.push_back(pane->objectName().toStdString());
  }
  EXPECT_EQ(panes, (std::vector<std::string>{"33222", "33223", "33224", "33271"}));
  ASSERT_NE(window->GetEditBar(), nullptr);
  ASSERT_NE(window->GetObjectDesignView(), nullptr);
  EXPECT_EQ(window->GetDesigner(), window->GetScenarioDesigner());
  facettetest::Grab(window, "simulation-window");
}

TEST_F(SimWindowTest, ABurstOfBroadcastsGivesOneUpdateOfEachKind) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  CNewObjectDesignView* view = window->GetObjectDesignView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    int32_t message;
    // A pointer to the counter's getter lets one loop serve all kinds. The asset and the track
    // message share the clock's counter.
    int32_t (CNewSimWindow::*count)() const;
  } kCases[] = {
      {"50400 asset changed", kMessageDataDesignerAssetChanged, &CNewSimWindow::GetClockUpdates},
      {"50410 track changed", kMessageTrackDesignerTrackChanged, &CNewSimWindow::GetClockUpdates},
      {"45249 tool set changed", kMessageDesignViewToolSetChanged, &CNewSimWindow::GetToolSetUpdates},
      {"45250 object shown", kMessageDesignViewObjectShown, &CNewSimWindow::GetTitleUpdates},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Showing the window may already have counted, so the checks compare with the number found
    // here.
    const int32_t before = (window->*c.count)();
    const auto burst = [&] {
      // The message data travels as an untyped pointer, so the view is converted to the type the
      // listener turns it back into; with several base classes the two addresses can differ.
      for (int i = 0; i < 10; ++i) view->BroadcastMessage(c.message, static_cast<CScrollWindow*>(view));
    };
    burst();
    // The same ten messages come once more from a worker, so 20 broadcasts from two threads have
    // to end in one update.
    std::thread worker(burst);
    // Joined before the check, so that all 20 are sent when the count is found unchanged.
    worker.join();
    EXPECT_EQ((window->*c.count)(), before) << "nothing runs before the event loop";
    SwPumpUntil([&] { return (window->*c.count)() != before; }, c.name);
    // Without this further pump the check would run right after the first update, and a second one
    // still in the queue would go unnoticed.
    SwPump();
    EXPECT_EQ((window->*c.count)(), before + 1);
  }
}

TEST_F(SimWindowTest, TheDesignViewSitsCentredInTheFreeAreaOrAtItsTopLeftClipped) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  CNewObjectDesignView* view = window->GetObjectDesignView();
  ASSERT_NE(view, nullptr);
  const QRect free = window->GetFreeRect();
  // Guards against a layout that leaves hardly any room, in which the half-size case would be
  // clipped too.
  ASSERT_GT(free.width(), 400);
  const struct {
    const char* name;
    bool half;
    int width, height;  // the frame's size
  } kCases[] = {
      {"half size fits: centred", true, 900, 700},
      {"full size, larger than the free area: top-left, clipped", false, 500, 400},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    view->SetHalfSize(c.half);
    window->resize(c.width, c.height);
    SwPump();
    window->CenterDesignView();
    const QSize area = window->GetFreeRect().size();
    // The view gets the smaller of its own size and the area. A width of 360 in an area of 800
    // starts at (800 - 360) / 2 = 220; a width of 720 in 480 is cut to 480 and starts at 0.
    const int width = std::min(view->GetScaledWidth(), area.width());
    const int height = std::min(view->GetScaledHeight(), area.height());
    EXPECT_EQ(view->geometry(),
              QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height));
    // The formula gives 0 for a clipped view, so this makes sure that the second case really is
    // too large in both directions.
    if (!c.half) {
      EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    }
  }
  facettetest::Grab(window, "simulation-window-clipped");
  // A resize request from another thread waits for the user-interface
  // thread.
  view->move(7, 7);
  // The view was moved off its place by hand, so that being placed again can be seen.
  std::thread worker(
      [&] { view->BroadcastMessage(kMessageDesignViewResized, static_cast<CScrollWindow*>(view)); });
  worker.join();
  // The worker has finished and the view has not moved: the broadcast alone places nothing, as
  // long as this thread has not run its events.
  EXPECT_EQ(view->pos(), QPoint(7, 7));
  // The frame still has the size of the clipped case, so the proper place is the top-left corner.
  SwPumpUntil([&] { return view->pos() == QPoint(0, 0); }, "the view placed again");
}

TEST_F(SimWindowTest, HalfSizeStartsOnAndIsWrittenOnClosing) {
  // With nothing stored, the half size found below has to be the window's own default.
  ASSERT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "(none)");
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetObjectDesignView(), nullptr);
  EXPECT_TRUE(window->GetObjectDesignView()->IsHalfSize());
  // Switched away from the default, so the stored "0" can only come from this window's state.
  window->GetObjectDesignView()->SetHalfSize(false);
  window->close();
  // close() does not delete the window at once, so the events run until it is gone; the profile is
  // read after that.
  SwPumpUntil([] { return CNewSimWindow::GetSimWindow() == nullptr; }, "the closed window deleted");
  EXPECT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "0");

  window = Show();
  ASSERT_NE(window, nullptr);
  // The new window reads the stored value and no longer takes the default.
  EXPECT_FALSE(window->GetObjectDesignView()->IsHalfSize());
  window->GetObjectDesignView()->SetHalfSize(true);
  // The other way to end a window: it is deleted within the call, with no events to run, and has
  // to write the setting as well.
  CNewSimWindow::DeleteSimWindow();
  EXPECT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "1");
}

TEST_F(SimWindowTest, TheEditedObjectChangesOnceAndGoesWhenRemoved) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  // Taken before the first SetObject, so the two checks below can tell one update from two.
  const int32_t titles = window->GetTitleUpdates();
  window->SetObject(chain);
  EXPECT_EQ(window->GetEditedObject(), chain);
  EXPECT_EQ(DesignerOf(window)->GetScenarioObject(), chain);
  // Counted as soon as SetObject returns, without a pump: this update is not queued as those of
  // the broadcasts are.
  EXPECT_EQ(window->GetTitleUpdates(), titles + 1);
  MString described;
  DesignerOf(window)->DescribeContent(described);
  // The title is built from the designer's own description, so the text is asked for here and not
  // spelled out.
  EXPECT_EQ(window->windowTitle().toStdString(), "Simulation window: " + described.ToUtf8());
  EXPECT_EQ(window->GetDesignToolsSet(), CNewSimWindow::kDesignToolsBar);
  EXPECT_EQ(window->GetEditBar()->GetDesigner(), window->GetScenarioDesigner());
  window->SetObject(chain);
  EXPECT_EQ(window->GetTitleUpdates(), titles + 1) << "the same object again does nothing";

  window->SetObject(track);
  EXPECT_EQ(window->GetClockHandler().GetTrack(), track);
  // Sends the message by itself, without moving the track to the trash. The window has to react to
  // the message, and its clock has to let go of the track too.
  track->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(window->GetEditedObject(), nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Simulation window: No object selected");
  EXPECT_EQ(window->GetClockHandler().GetTrack(), nullptr);
}

TEST_F(SimWindowTest, ClosingWhilePlayingDeletesTheDesignerItsControllerAndPlayer) {
  // Declared before the window is shown, because the mode change below asks this factory for the
  // player; its destructor then waits for that player at the end of the test.
  SwIdlePlayers players;
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  window->SetObject(chain);
  SwDesigner* designer = DesignerOf(window);
  // Entering the software simulation makes the controller and one player thread, which the count
  // of 1 confirms.
  designer->SetMode(kDesignerModeSoftwareSimulation);
  ASSERT_NE(designer->GetController(), nullptr);
  ASSERT_EQ(players.alive.load(), 1);
  // Listens from here on, so the messages of the mode change are not in the list and what it holds
  // belongs to the closing.
  SwHeard heard(*designer);
  // From now on the designer claims to play and refuses to let go of its object, which is the
  // state the window has to cope with while closing.
  SwDesigner::playing = true;
  window->close();
  // `designer` points to a deleted object after this, so the checks below use the statics and the
  // listener's list.
  SwPumpUntil([] { return SwDesigner::ended; }, "the designer deleted with the window");
  EXPECT_EQ(CNewSimWindow::GetSimWindow(), nullptr);
  EXPECT_EQ(SwDesigner::endedWith, chain) << "a playing designer ignores ShowObject(null)";
  EXPECT_NE(std::find(heard.messages.begin(), heard.messages.end(), kMessageDesignerControllerReplaced),
            heard.messages.end())
      << "the controller deleted";
  // The player may still be ending when the designer is gone, so this waits for it and does not
  // check at once.
  qm::test::PollUntil([&] { return players.alive.load() == 0; }, "the player thread gone");
}

TEST_F(SimWindowTest, ArrowsAndEnterRunTheirCommandsAndCloseClosesTheWindow) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  const struct {
    int key;
    const char* designerCall;
  } kKeys[] = {{Qt::Key_Up, "Up"},
               {Qt::Key_Down, "Down"},
               {Qt::Key_Left, "Left"},
               {Qt::Key_Right, "Right"},
               {Qt::Key_Return, "Enter"}};
  std::vector<std::string> expected;
  for (const auto& k : kKeys) {
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
    // sendEvent delivers within the call, so the event can live on the stack and the designer's
    // calls come in the order of the keys.
    QApplication::sendEvent(window, &press);
    expected.push_back(k.designerCall);
  }
  EXPECT_EQ(DesignerOf(window)->keys, expected);
  // The true result says that the window knew the command; its deletion comes later through the
  // event loop.
  EXPECT_TRUE(window->OnCmdMsg(kCmdClose, 0, nullptr, nullptr));
  SwPumpUntil([] { return CNewSimWindow::GetSimWindow() == nullptr; }, "the window closed by its command");
}

// The program's services: the supervisor the application makes, the
// track editor's hook and the navigation icon view's interface.
TEST_F(SimWindowTest, TheProgramsServicesReachTheWindowAndItsDesigner) {
  // Declared first and so destroyed last: the supervisor of the inner block and `installed` are
  // gone before the services are put back.
  SwProgramServices program;
  editpagetest::InstalledSimulationUi installed;
  {
    // Lives in an inner block, so the checks behind the block can see what is left without a
    // supervisor.
    std::unique_ptr<IQuillmarkSimSupervisor> supervisor = ShellServices().makeSimSupervisor();
    ASSERT_NE(CNewQuillmarkSimSupervisor::GetLive(), nullptr);
    // Making the supervisor must not open a window by itself.
    EXPECT_FALSE(ShellUiServices().simWindowExists());

    // A double click on a cell's "Cell" tag in the navigation icon view
    // selects its chain, shows the window and opens the chain's cell
    // commands.
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* titleSet = dmAt<OVTS>(scenario->GetVTSList(), 0);
    ASSERT_NE(titleSet, nullptr);
    auto* title = dmAt<OAction>(titleSet->GetTitleList(), 0);
    ASSERT_NE(title, nullptr);
    // Built without programs; the program and the cell are appended by hand below, so the test has
    // pointers to both.
    OPGC* movie = dmBuildPGC(dynamic_cast<ODomain*>(title), u"Movie", {});
    ASSERT_NE(movie, nullptr);
    OProgram* program = dmAppendProgram(movie, u"Movie-pg");
    OCell* cell = dmAppendCell(program->GetCellList(), u"Movie-cell", scene);
    // One column with steps of 120, so the four icons have known places apart from each other.
    const struct {
      OAction* action;
      int32_t left, top;
    } kPlaces[] = {{title, 340, 20}, {movie, 340, 140}, {program, 340, 260}, {cell, 340, 380}};
    for (const auto& place : kPlaces) {
      place.action->SetLeftPoint(place.left);
      place.action->SetTopPoint(place.top);
    }
    QWidget graphFrame;
    graphFrame.resize(1000, 800);
    CNavigationIconView iconView;
    iconView.Create(QRect(0, 0, 4000, 3000), &graphFrame);
    graphFrame.show();
    // Set after the positions, so the nodes for the title set's objects find their places already
    // given.
    iconView.SetGraphRoot(titleSet);
    iconView.SetGridOn(false);
    auto* node = dynamic_cast<CObjectIconNode*>(SwNodeOf(iconView.GetRootNode(), cell));
    ASSERT_NE(node, nullptr);
    SViewRect tag;
    ASSERT_TRUE(node->GetTagRect(tag, 2, 1));
    // The middle of the tag in the graph's coordinates, less the graph's origin, gives the point
    // in the widget: a tag from 340 to 380 with an origin of 100 gives 360 - 100 = 260.
    const QPoint at =
        QPoint((tag.left + tag.right) / 2, (tag.top + tag.bottom) / 2) - iconView.GetGraphOrigin();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), QPointF(iconView.mapToGlobal(at)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&iconView, &doubleClick);
    // The click was on the cell, but the selection goes to the chain that holds it.
    EXPECT_TRUE(movie->IsSelected());
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    ASSERT_NE(window, nullptr);
    window->resize(900, 700);
    EXPECT_TRUE(ShellUiServices().simWindowExists());
    EXPECT_EQ(window->GetEditedObject(), movie) << "the selection taken up";
    // The page is taken from the window's own edit bar, so the checks below follow the whole way
    // from the double click to the tab shown.
    CNewObjectEditPage* page = window->GetEditBar()->GetEditPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTabBar()->tabText(page->GetTabBar()->currentIndex()).toStdString(), "PGC Commands");
    auto* view = dynamic_cast<CNewPGCCommandEditView*>(page->GetView());
    ASSERT_NE(view, nullptr);
    // The tab alone does not say which of the chain's command lists is open; the click on a cell
    // has to lead to the cell commands.
    EXPECT_EQ(view->GetShownList(), CNewPGCCommandEditView::kListCell);
    EXPECT_EQ(window->GetEditPageName(), MString(u"PGC Commands"));
    facettetest::Grab(window, "simulation-window-cell-commands");

    // A row's change reaches the designer through the hook.
    playchange::TellDesigner(scene);
    playchange::TellPlayChanged(playchange::EPlayKind::kHighlight, highlight);
    // Compared as a whole, so each change has to arrive once, in this order and with its own
    // object.
    const std::vector<std::pair<std::string, ooObj*>> rows = {{"scene", scene}, {"highlight", highlight}};
    EXPECT_EQ(DesignerOf(window)->rows, rows);

    // The document dropping its contents empties the window.
    supervisor->DropSimulatedObject();
    // The window is still there, but without an object; deleting it is a separate step, taken
    // through the service below.
    EXPECT_EQ(window->GetEditedObject(), nullptr);
    ShellServices().deleteSimWindow();
    ooObj::DeselectAll();
    EXPECT_EQ(CNewSimWindow::GetSimWindow(), nullptr);
  }
  // The end of the block destroyed the supervisor, and it has to take itself out of the global
  // access as well.
  EXPECT_EQ(CNewSimSupervisor::GetSupervisor(), nullptr);
  // Without a supervisor the hook reaches no one.
  playchange::TellDesigner(scene);
}

// The menu items of the window with their popup titles, in order.
std::vector<std::pair<std::string, QAction*>> SwMenuItems(CNewSimWindow* window) {
  // Walks the menu bar's popups and their direct items; separators are left out because they carry
  // no command.
  std::vector<std::pair<std::string, QAction*>> items;
  for (QAction* popup : window->menuBar()->actions())
    for (QAction* item : popup->menu()->actions())
      if (!item->isSeparator()) items.emplace_back(popup->text().toStdString(), item);
  return items;
}

// The window with one of its menus open below its title, for a look.
void SwGrabWithMenu(CNewSimWindow* window, const QString& title, const char* name) {
  // Does nothing unless a folder for pictures is set, so an ordinary run opens no menu here.
  if (!std::getenv("QM_GRAB_DIR")) return;
  for (QAction* popup : window->menuBar()->actions()) {
    if (popup->text() != title) continue;
    QMenu* menu = popup->menu();
    // The title's lower left corner is relative to the menu bar, so the bar's own position is
    // added to get a point in the window.
    const QPoint at = window->menuBar()->actionGeometry(popup).bottomLeft() + window->menuBar()->pos();
    menu->popup(window->mapToGlobal(at));
    SwPump();
    QPixmap picture = window->grab();
    const QPixmap open = menu->grab();
    // Large enough for both pictures: a menu 300 wide at x = 50 needs 350, so a window 900 wide
    // decides; a menu reaching below the frame makes the canvas higher.
    QPixmap canvas(std::max(picture.width(), at.x() + open.width()),
                   std::max(picture.height(), at.y() + open.height()));
    // A new pixmap has undefined content, so the parts that neither picture covers are filled
    // first.
    canvas.fill(Qt::white);
    QPainter dc(&canvas);
    dc.drawPixmap(0, 0, picture);
    dc.drawPixmap(at, open);
    // The painter has to let go of the canvas before it is saved.
    dc.end();
    menu->hide();
    canvas.save(QString::fromUtf8(std::getenv("QM_GRAB_DIR")) + "/" + name + ".png");
  }
}

TEST_F(SimWindowTest, EachCommandIsOneActionSharedByTheMenusTheBarsAndTheKeys) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  // Brings the enabled and checked states up to date, as the checks further down read them without
  // opening a menu.
  window->RefreshCommandStates();
  const std::vector<std::pair<std::string, QAction*>> items = SwMenuItems(window);
  std::vector<std::string> titles;
  for (QAction* popup : window->menuBar()->actions()) titles.push_back(popup->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Mode", "&Controls", "&Alignment", "&Tools",
                                              "&View"}));
  const std::vector<CQuillmarkToolBar*> bars = {window->GetModeBar(), window->GetPlayerSettingsBar(),
                                                window->GetDesignToolsBar(), window->GetClockBar(),
                                                window->GetAlignmentBar()};
  // The playback set shows the playback commands on the "Design Tools" bar.
  SwDesigner* designer = DesignerOf(window);
  for (const SSimCommand& command : GetSimCommandTable()) {
    SCOPED_TRACE(command.id);
    const auto id = static_cast<uint32_t>(command.id);
    QAction* action = window->GetCommandAction(id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf16(command.menuText));
    EXPECT_EQ(action->toolTip(), QString::fromUtf16(command.toolTip));
    for (const auto& [popup, item] : items)
      if (item->data().toUInt() == id) {
        EXPECT_EQ(item, action) << popup;
      }
    // The "Design Tools" bar holds one set at a time, so each of its three sets is loaded in turn
    // to find the commands in all of them.
    for (uint32_t set :
         {CNewSimWindow::kDesignToolsBar, CNewSimWindow::kPlaybackTools, CNewSimWindow::kSubtitleTextTools}) {
      for (CQuillmarkToolBar* bar : bars) {
        // Just this bar changes its buttons; the others are looked through again unchanged.
        if (bar == window->GetDesignToolsBar()) LoadSimToolBar(bar, set);
        const int index = bar->GetItemIndex(id);
        // A negative index means that the command has no button on this bar, which is no error.
        if (index >= 0) {
          EXPECT_EQ(bar->GetButton(index)->GetAction(), action) << bar->windowTitle().toStdString();
        }
      }
    }
  }
  // The loop leaves the subtitle tools loaded, so the bar is given the set that fits the designer
  // again.
  window->UpdateDesignTools();
  // The Edit items: the platform's commands with their keys as texts,
  // left to the application's routing; none here, so they are disabled.
  const std::vector<std::pair<uint32_t, std::string>> kEdit = {
      {kCmdUndo, "&Undo\tCtrl+Z"},           {kCmdCut, "Cu&t\tCtrl+X"},     {kCmdCopy, "&Copy\tCtrl+C"},
      {kCmdCopySpecial, "Copy S&pecial"},    {kCmdPaste, "&Paste\tCtrl+V"}, {kCmdClear, "C&lear\tCtrl+K"},
      {kCmdSelectAll, "Select &All\tCtrl+A"}};
  for (const auto& [id, text] : kEdit) {
    SCOPED_TRACE(text);
    QAction* action = window->GetCommandAction(id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), text);
    EXPECT_FALSE(action->isEnabled());
    // The key stands in the text behind the tab character as a label; the action itself must not
    // claim it.
    EXPECT_TRUE(action->shortcut().isEmpty()) << "only the five keys are the window's";
  }
  EXPECT_EQ(window->GetModeBar()->GetButton(0)->GetAction(), window->GetCommandAction(kCmdClear));
  EXPECT_FALSE(window->GetCommandAction(kCmdAddAudio)->isEnabled());
  EXPECT_FALSE(window->GetCommandAction(kCmdAddSubpictureImage)->isEnabled());
  // The five keys are their commands' actions.
  for (const SSimAccelerator& key : GetSimAccelerators()) {
    QAction* action = window->GetCommandAction(key.command);
    EXPECT_EQ(action->shortcut(), QKeySequence(key.key)) << key.command;
    // Such a shortcut works while the focus is in a widget that has the action or in one of its
    // children, so it matters which widgets the action was added to.
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut) << key.command;
    EXPECT_TRUE(action->associatedObjects().contains(window->centralWidget()))
        << key.command << ": the key serves the free area";
  }
  // Checks and panes follow the designer in design mode.
  EXPECT_TRUE(window->GetCommandAction(kCmdModeDesign)->isChecked());
  EXPECT_FALSE(window->GetCommandAction(kCmdModeSoftwareSimulation)->isChecked());
  EXPECT_FALSE(window->GetCommandAction(kCmdStop)->isEnabled()) << "Stop while not playing";
  const std::vector<std::pair<uint32_t, std::string>> kPanes = {{kCmdAnglePane, "Main Video"},
                                                                {kCmdAudioPane, "Audio: N/A"},
                                                                {kCmdSubPicPane, "SubPic: N/A"},
                                                                {kCmdVolumePane, ""}};
  for (const auto& [id, text] : kPanes)
    EXPECT_EQ(window->GetStatusPane(id)->text().toStdString(), text) << id;
  // Refreshing the states and loading the bars must not have asked the designer for any mode.
  EXPECT_EQ(designer->modes.size(), 0u);
  SwGrabWithMenu(window, QStringLiteral("&Mode"), "simulation-window-menu-mode");
  SwGrabWithMenu(window, QStringLiteral("&View"), "simulation-window-menu-view");
  SwGrabWithMenu(window, QStringLiteral("&Edit"), "simulation-window-menu-edit");
}

TEST_F(SimWindowTest, SoftwareSimulationChosenInTheMenuSwitchesTheDesignerAndItsTools) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  window->SetObject(chain);
  SwDesigner* designer = DesignerOf(window);
  // Drops whatever was recorded up to here, so the list below holds just what the menu causes.
  designer->modes.clear();
  QMenu* modeMenu = nullptr;
  for (QAction* popup : window->menuBar()->actions())
    if (popup->text() == "&Mode") modeMenu = popup->menu();
  ASSERT_NE(modeMenu, nullptr);
  QAction* software = nullptr;
  for (QAction* item : modeMenu->actions())
    if (item->text() == "Software Simulation") software = item;
  ASSERT_NE(software, nullptr);
  // Showing the menu runs the rules.
  software->setEnabled(false);
  // The item was disabled by hand just before, so finding it enabled proves that opening the menu
  // brought the states up to date.
  modeMenu->popup(window->mapToGlobal(QPoint(40, 40)));
  SwPump();
  EXPECT_TRUE(software->isEnabled());
  modeMenu->hide();
  // Runs the command within the call: the mode, the output and the tool set are checked without a
  // pump.
  software->trigger();
  EXPECT_EQ(designer->modes, std::vector<int32_t>{kDesignerModeSoftwareSimulation});
  EXPECT_EQ(designer->GetMode(), kDesignerModeSoftwareSimulation);
  EXPECT_EQ(int32_t(designer->GetDisplayOutputMode()), kDisplayOutputPC);
  EXPECT_EQ(window->GetDesignToolsSet(), CNewSimWindow::kPlaybackTools) << "the player's tools";
  // The check mark is not set by the command itself but by a later refresh, so the events have to
  // run first.
  SwPumpUntil([&] { return software->isChecked(); }, "the refresh after the command");
  EXPECT_FALSE(window->GetCommandAction(kCmdModeDesign)->isChecked());
  // While the designer plays: no mode or shape change, Stop and the keys
  // enabled.
  SwDesigner::playing = true;
  // Setting the static flag tells nobody, so the refresh is asked for here.
  window->RefreshCommandStates();
  for (uint32_t id : {kCmdModeDesign, kCmdModeSoftwareSimulation, kCmdModeHardwareSimulation, kCmdModePreview,
                      kCmdTvOutput, kCmdPcOutput, kCmdShapeNormal, kCmdShapeWide, kCmdHalfSize})
    EXPECT_FALSE(window->GetCommandAction(id)->isEnabled()) << id;
  for (uint32_t id : {kCmdStop, kCmdGoUp, kCmdGoDown, kCmdGoLeft, kCmdGoRight, kCmdEnter})
    EXPECT_TRUE(window->GetCommandAction(id)->isEnabled()) << id;
  SwDesigner::playing = false;
  // Needed before the next trigger: the mode items are still disabled from the time the designer
  // played.
  window->RefreshCommandStates();
  window->GetCommandAction(kCmdModeDesign)->trigger();
  // Both entries together, so the playing phase in between has added no request of its own.
  EXPECT_EQ(designer->modes, (std::vector<int32_t>{kDesignerModeSoftwareSimulation, kDesignerModeDesign}));
  EXPECT_EQ(window->GetDesignToolsSet(), CNewSimWindow::kDesignToolsBar);
}

// The still and sub-picture encoders, recording what they ran and where.
class SwEncoders : public IDesignerEncoder {
 public:
  // The window's encode command finds its encoder through this service; `mServices` is in place
  // before the body and goes after the object's end.
  SwEncoders() { SimulationServices().designerEncoder = this; }
  SwEncoders(const SwEncoders&) = delete;
  SwEncoders& operator=(const SwEncoders&) = delete;
  void EncodeStill(OStill* still) override { runs.push_back({"still", still, std::this_thread::get_id()}); }
  void EncodeSubPicture(OSubPic* subPic) override {
    runs.push_back({"sub-picture", subPic, std::this_thread::get_id()});
  }
  struct SRun {
    std::string what;
    ooObj* asset;
    // Kept for each run, so the test can compare it with the window's own thread.
    std::thread::id thread;
  };
  std::vector<SRun> runs;

 private:
  StServices mServices;
};

TEST_F(SimWindowTest, EncodeRunsTheStillThenTheSubPictureOnTheUserInterfaceThread) {
  SwEncoders encoders;
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
  auto* encoded = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOMpiStillClassId)));
  OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
  ASSERT_NE(still, nullptr);
  ASSERT_NE(encoded, nullptr);
  ASSERT_NE(subPic, nullptr);
  QAction* encode = window->GetCommandAction(kCmdEncodeData);
  ASSERT_NE(encode, nullptr);
  // An MPEG still calls for no run: alone it leaves the command disabled, and beside a sub-picture
  // the sub-picture alone is encoded. A plain still is encoded, and before the sub-picture when
  // both are shown.
  const struct {
    const char* name;
    ooObj* still;
    ooObj* subPic;
    bool enabled;
    std::vector<std::pair<std::string, ooObj*>> runs;
  } kCases[] = {
      {"nothing", nullptr, nullptr, false, {}},
      {"an MPEG still alone", encoded, nullptr, false, {}},
      {"an MPEG still and a sub-picture", encoded, subPic, true, {{"sub-picture", subPic}}},
      {"a still alone", still, nullptr, true, {{"still", still}}},
      {"a still and a sub-picture", still, subPic, true, {{"still", still}, {"sub-picture", subPic}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both are set before the refresh, because the command's state depends on what the designer
    // answers for these classes.
    SwDesigner::shownStill = c.still;
    SwDesigner::shownSubPic = c.subPic;
    encoders.runs.clear();
    window->RefreshCommandStates();
    EXPECT_EQ(encode->isEnabled(), c.enabled);
    // Called in the disabled cases as well, where it has to run nothing.
    window->RunCommand(kCmdEncodeData);
    std::vector<std::pair<std::string, ooObj*>> runs;
    // Takes the runs apart: the thread is checked here, and what ran on which asset is compared as
    // a list with its order.
    for (const auto& run : encoders.runs) {
      runs.emplace_back(run.what, run.asset);
      EXPECT_EQ(run.thread, window->GetUserInterfaceThread()) << run.what;
    }
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(SimWindowTest, AlwaysOnTopTogglesTheHintAndKeepsTheFrameWhereItIs) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  // A place and size unlike those of Show, so a window put back to a default would be noticed.
  window->setGeometry(120, 90, 880, 660);
  SwPump();
  // Read back after the pump, since the platform has the last word on the geometry.
  const QRect frame = window->geometry();
  QAction* onTop = window->GetCommandAction(kCmdAlwaysOnTop);
  ASSERT_NE(onTop, nullptr);
  // The first trigger turns the hint on and the second turns it off, so both directions are
  // covered.
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected ? "on" : "off");
    onTop->trigger();
    SwPump();
    EXPECT_EQ(window->IsAlwaysOnTop(), expected);
    EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), expected);
    EXPECT_EQ(window->geometry(), frame);
    // Qt hides a window when its flags change, so it has to be shown again each time.
    EXPECT_TRUE(window->isVisible());
    window->RefreshCommandStates();
    EXPECT_EQ(onTop->isChecked(), expected);
  }
}

TEST_F(SimWindowTest, UpAndDownStepAFocusedTimeFieldOnceAndTheBarsFollowTheirItems) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  // Wide enough for the time field not to go into the bars' overflow.
  window->resize(1900, 700);
  SwPump();
  // The field gets the keyboard focus only in an active window, and the state of the Up command
  // depends on that focus.
  QApplication::setActiveWindow(window);
  window->activateWindow();
  auto* field =
      dynamic_cast<CTimeField*>(window->GetClockBar()->GetControl(CTimeCommandHandler::kTimeFieldControl));
  ASSERT_NE(field, nullptr);
  // Starts above zero, so there is room for a step down.
  field->SetTime(CTimecode(0, 0, 10, 0, kFrameType30));
  field->setFocus();
  SwPump();
  // The rest of the test makes sense only if the field really has the focus, hence the assert.
  ASSERT_EQ(window->focusWidget(), field);
  window->RefreshCommandStates();
  EXPECT_TRUE(window->GetCommandAction(kCmdGoUp)->isEnabled()) << "a focused time field, not playing";
  EXPECT_FALSE(window->GetCommandAction(kCmdGoLeft)->isEnabled()) << "Left stays the player's";
  // The key in the field, the command from the bar, and the key at the
  // frame each step once.
  const CTimecode start = field->GetTime();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(field, &up);
  SwPump();
  const CTimecode once = field->GetTime();
  EXPECT_GT(once, start);
  // The step is measured and not assumed. If the key had counted both in the field and as the
  // window's shortcut, the step would be twice what the command adds below, and the comparison
  // would fail.
  const CTimecode step = once - start;
  window->RunCommand(kCmdGoUp);
  SwPump();
  EXPECT_EQ(field->GetTime(), once + step);
  window->RunCommand(kCmdGoDown);
  SwPump();
  EXPECT_EQ(field->GetTime(), once);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Sent to the frame and not to the field, so the step has to come through the window. The four
  // moves of up, up, down and down end at the start.
  QApplication::sendEvent(window, &down);
  SwPump();
  EXPECT_EQ(field->GetTime(), start);
  EXPECT_TRUE(DesignerOf(window)->keys.empty()) << "the player saw no arrow";

  // The bars' items show and hide them, with their check marks.
  for (uint32_t id : {kCmdModeBar, kCmdPlayerSettingsBar, kCmdDesignToolsBar, kCmdClockBar, kCmdAlignmentBar,
                      kCmdStatusBar, kCmdEditBar}) {
    SCOPED_TRACE(id);
    // Brings the check mark in line with the bar before it is read.
    window->RefreshCommandStates();
    QAction* action = window->GetCommandAction(id);
    // Whatever the start is, the item has to turn it round: the alignment bar starts hidden and
    // the others shown.
    const bool before = action->isChecked();
    action->trigger();
    window->RefreshCommandStates();
    EXPECT_EQ(action->isChecked(), !before);
    // Puts the bar back, so each one is tried with the others as they were.
    action->trigger();
  }
}

}  // namespace
