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
#include <QMouseEvent>
#include <QTabBar>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "DesignViewMaker.h"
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
#include "SimThread.h"
#include "SimTrackTest.h"
#include "SimWindowResources.h"

#include "FrameHooks.h"
#include "QuillmarkApp.h"
#include "QuillmarkWindows.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"
#include "OScenario.h"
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
    ended = true;
    endedWith = GetScenarioObject();
  }
  bool IsPlaying() override { return playing || CNewScenarioDesigner::IsPlaying(); }
  int32_t GetAllowedModes() override { return 0x39; }
  void OnSceneChanged(ooObj* object) override {
    rows.emplace_back("scene", object);
    CNewScenarioDesigner::OnSceneChanged(object);
  }
  void OnHighlightChanged(ooObj* object) override {
    rows.emplace_back("highlight", object);
    CNewScenarioDesigner::OnHighlightChanged(object);
  }
  void Up() override { keys.push_back("Up"); }
  void Down() override { keys.push_back("Down"); }
  void Left() override { keys.push_back("Left"); }
  void Right() override { keys.push_back("Right"); }
  void Enter() override { keys.push_back("Enter"); }
  static CNewScenarioDesigner* Make() { return new SwDesigner(); }
  std::vector<std::string> keys;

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
  std::atomic<int>& mAlive;
};

class SwIdlePlayers : public IPlayerThreadFactory {
 public:
  SwIdlePlayers() : mBefore(CNewObjectDesigner::SetPlayerThreadFactory(this)) {}
  ~SwIdlePlayers() override {
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every idle player deleted");
    CNewObjectDesigner::SetPlayerThreadFactory(mBefore);
  }
  SwIdlePlayers(const SwIdlePlayers&) = delete;
  SwIdlePlayers& operator=(const SwIdlePlayers&) = delete;
  CSimThread* CreateHardwareThread() override { return new SwIdlePlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new SwIdlePlayer(alive); }
  std::atomic<int> alive{0};

 private:
  IPlayerThreadFactory* mBefore;
};

// What the designer broadcast, in order.
class SwHeard : public LListener {
 public:
  explicit SwHeard(LBroadcaster& broadcaster) { broadcaster.AddListener(this); }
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
  if (!node || !object) return nullptr;
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = SwNodeOf(node->GetChild(i), object)) return found;
  return nullptr;
}

// Puts back what InstallSimulationWindow changes.
class SwInstalledHooksRestorer {
 public:
  SwInstalledHooksRestorer()
      : mApp(CQuillmarkApp::GetHooks()),
        mFrame(GetQuillmarkFrameHooks()),
        mGraph(CNavigationIconView::SetSimulation(nullptr)),
        mHook(playchange::GetHook()) {
    CNavigationIconView::SetSimulation(mGraph);
  }
  ~SwInstalledHooksRestorer() {
    CNewSimWindow::DeleteSimWindow();
    playchange::InstallHook(mHook);
    CNavigationIconView::SetSimulation(mGraph);
    CQuillmarkApp::GetHooks() = mApp;
    GetQuillmarkFrameHooks() = mFrame;
  }
  SwInstalledHooksRestorer(const SwInstalledHooksRestorer&) = delete;
  SwInstalledHooksRestorer& operator=(const SwInstalledHooksRestorer&) = delete;

 private:
  SQuillmarkHooks mApp;
  SQuillmarkFrameHooks mFrame;
  IGraphSimulation* mGraph;
  IPlayChangeHook* mHook;
};

// Runs the queued events until the condition holds.
template <typename Ready>
void SwPumpUntil(Ready ready, const std::string& what) {
  qm::test::PollUntil(
      [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ready();
      },
      what);
}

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
    selection->DeselectAll();
    previousMaker = GetDesignViewMaker();
    InstallDesignViewMaker();
    previousFactory = CNewSimWindow::SetDesignerFactory(&SwDesigner::Make);
    SwDesigner::playing = false;
    SwDesigner::ended = false;
    SwDesigner::endedWith = nullptr;
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    scene = track->GetSceneAt(At(30));
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(40), nullptr, At(0), At(10)));
    ASSERT_NE(highlight, nullptr);
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    auto* managerMenus = dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0));
    ASSERT_NE(managerMenus, nullptr);
    chain = dmBuildPGC(managerMenus, u"Top", {{1}});
    ASSERT_NE(chain, nullptr);
    dynamic_cast<OCell*>(chain->GetChildAt(0)->GetChildAt(0))->LinkObject(scene, kOCellLinkedSceneId, 0);
  }
  void TearDown() override {
    CNewSimWindow::DeleteSimWindow();
    SwPump();
    selection->DeselectAll();
    CNewSimWindow::SetDesignerFactory(previousFactory);
    SetDesignViewMaker(previousMaker);
    CSimTrackTest::TearDown();
  }

  CNewSimWindow* Show() {
    CNewSimWindow* window = CNewSimWindow::ShowSimWindow(nullptr);
    EXPECT_NE(window, nullptr);
    if (window) window->resize(900, 700);
    SwPump();
    return window;
  }
  static SwDesigner* DesignerOf(CNewSimWindow* window) {
    return dynamic_cast<SwDesigner*>(window->GetScenarioDesigner());
  }

  editpagetest::ProfileFolder folder;
  simtest::CNoPlayers noPlayers;
  ooObjectSelect* selection = nullptr;
  DesignViewMaker previousMaker = nullptr;
  CNewSimWindow::DesignerFactory previousFactory = nullptr;
  OVideoTrack* track = nullptr;
  OScene* scene = nullptr;
  OHighlightPlay* highlight = nullptr;
  OPGC* chain = nullptr;
};

TEST_F(SimWindowTest, ShowingTwiceGivesOneWindowWithItsBarsAndPanes) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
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
    EXPECT_EQ(b.bar->isVisible(), b.visible);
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
    int32_t (CNewSimWindow::*count)() const;
  } kCases[] = {
      {"50400 asset changed", kMessageDataDesignerAssetChanged, &CNewSimWindow::GetClockUpdates},
      {"50410 track changed", kMessageTrackDesignerTrackChanged, &CNewSimWindow::GetClockUpdates},
      {"45249 tool set changed", kMessageDesignViewToolSetChanged, &CNewSimWindow::GetToolSetUpdates},
      {"45250 object shown", kMessageDesignViewObjectShown, &CNewSimWindow::GetTitleUpdates},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t before = (window->*c.count)();
    const auto burst = [&] {
      for (int i = 0; i < 10; ++i) view->BroadcastMessage(c.message, static_cast<CScrollWindow*>(view));
    };
    burst();
    std::thread worker(burst);
    worker.join();
    EXPECT_EQ((window->*c.count)(), before) << "nothing runs before the event loop";
    SwPumpUntil([&] { return (window->*c.count)() != before; }, c.name);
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
    const int width = std::min(view->GetScaledWidth(), area.width());
    const int height = std::min(view->GetScaledHeight(), area.height());
    EXPECT_EQ(view->geometry(),
              QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height));
    if (!c.half) {
      EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    }
  }
  facettetest::Grab(window, "simulation-window-clipped");
  // A resize request from another thread waits for the user-interface
  // thread.
  view->move(7, 7);
  std::thread worker(
      [&] { view->BroadcastMessage(kMessageDesignViewResized, static_cast<CScrollWindow*>(view)); });
  worker.join();
  EXPECT_EQ(view->pos(), QPoint(7, 7));
  SwPumpUntil([&] { return view->pos() == QPoint(0, 0); }, "the view placed again");
}

TEST_F(SimWindowTest, HalfSizeStartsOnAndIsWrittenOnClosing) {
  ASSERT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "(none)");
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetObjectDesignView(), nullptr);
  EXPECT_TRUE(window->GetObjectDesignView()->IsHalfSize());
  window->GetObjectDesignView()->SetHalfSize(false);
  window->close();
  SwPumpUntil([] { return CNewSimWindow::GetSimWindow() == nullptr; }, "the closed window deleted");
  EXPECT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "0");

  window = Show();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->GetObjectDesignView()->IsHalfSize());
  window->GetObjectDesignView()->SetHalfSize(true);
  CNewSimWindow::DeleteSimWindow();
  EXPECT_EQ(editpagetest::ProfileFolder::Stored(u"Simulation", u"Half Size"), "1");
}

TEST_F(SimWindowTest, TheEditedObjectChangesOnceAndGoesWhenRemoved) {
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  const int32_t titles = window->GetTitleUpdates();
  window->SetObject(chain);
  EXPECT_EQ(window->GetEditedObject(), chain);
  EXPECT_EQ(DesignerOf(window)->GetScenarioObject(), chain);
  EXPECT_EQ(window->GetTitleUpdates(), titles + 1);
  MString described;
  DesignerOf(window)->DescribeContent(described);
  EXPECT_EQ(window->windowTitle().toStdString(), "Simulation window: " + described.ToUtf8());
  EXPECT_EQ(window->GetDesignToolsSet(), CNewSimWindow::kDesignToolsBar);
  EXPECT_EQ(window->GetEditBar()->GetDesigner(), window->GetScenarioDesigner());
  window->SetObject(chain);
  EXPECT_EQ(window->GetTitleUpdates(), titles + 1) << "the same object again does nothing";

  window->SetObject(track);
  EXPECT_EQ(window->GetClockHandler().GetTrack(), track);
  track->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(window->GetEditedObject(), nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Simulation window: No object selected");
  EXPECT_EQ(window->GetClockHandler().GetTrack(), nullptr);
}

TEST_F(SimWindowTest, ClosingWhilePlayingDeletesTheDesignerItsControllerAndPlayer) {
  SwIdlePlayers players;
  CNewSimWindow* window = Show();
  ASSERT_NE(window, nullptr);
  window->SetObject(chain);
  SwDesigner* designer = DesignerOf(window);
  designer->SetMode(kDesignerModeSoftwareSimulation);
  ASSERT_NE(designer->GetController(), nullptr);
  ASSERT_EQ(players.alive.load(), 1);
  SwHeard heard(*designer);
  SwDesigner::playing = true;
  window->close();
  SwPumpUntil([] { return SwDesigner::ended; }, "the designer deleted with the window");
  EXPECT_EQ(CNewSimWindow::GetSimWindow(), nullptr);
  EXPECT_EQ(SwDesigner::endedWith, chain) << "a playing designer ignores ShowObject(null)";
  EXPECT_NE(std::find(heard.messages.begin(), heard.messages.end(), kMessageDesignerControllerReplaced),
            heard.messages.end())
      << "the controller deleted";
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
    QApplication::sendEvent(window, &press);
    expected.push_back(k.designerCall);
  }
  EXPECT_EQ(DesignerOf(window)->keys, expected);
  EXPECT_TRUE(window->OnCmdMsg(CNewSimWindow::kCommandClose, 0, nullptr, nullptr));
  SwPumpUntil([] { return CNewSimWindow::GetSimWindow() == nullptr; }, "the window closed by its command");
}

// The program's services: the supervisor the application makes, the
// track editor's hook and the navigation icon view's interface.
TEST_F(SimWindowTest, TheProgramsServicesReachTheWindowAndItsDesigner) {
  SwInstalledHooksRestorer restorer;
  editpagetest::InstalledSimulationUi installed;
  InstallSimulationWindow();
  IGraphSimulation* graph = CNavigationIconView::SetSimulation(nullptr);
  CNavigationIconView::SetSimulation(graph);
  ASSERT_NE(graph, nullptr);
  {
    std::unique_ptr<IQuillmarkSimSupervisor> supervisor = CQuillmarkApp::GetHooks().makeSimSupervisor();
    ASSERT_NE(CNewQuillmarkSimSupervisor::GetLive(), nullptr);
    EXPECT_FALSE(GetQuillmarkFrameHooks().simWindowExists());

    // A double click on a cell's "Cell" tag in the navigation icon view
    // selects its chain, shows the window and opens the chain's cell
    // commands.
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* titleSet = dmAt<OVTS>(scenario->GetVTSList(), 0);
    ASSERT_NE(titleSet, nullptr);
    auto* title = dmAt<OAction>(titleSet->GetTitleList(), 0);
    ASSERT_NE(title, nullptr);
    OPGC* movie = dmBuildPGC(dynamic_cast<ODomain*>(title), u"Movie", {});
    ASSERT_NE(movie, nullptr);
    OProgram* program = dmAppendProgram(movie, u"Movie-pg");
    OCell* cell = dmAppendCell(program->GetCellList(), u"Movie-cell", scene);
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
    iconView.SetGraphRoot(titleSet);
    iconView.SetGridOn(false);
    auto* node = dynamic_cast<CObjectIconNode*>(SwNodeOf(iconView.GetRootNode(), cell));
    ASSERT_NE(node, nullptr);
    SViewRect tag;
    ASSERT_TRUE(node->GetTagRect(tag, 2, 1));
    const QPoint at =
        QPoint((tag.left + tag.right) / 2, (tag.top + tag.bottom) / 2) - iconView.GetGraphOrigin();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), QPointF(iconView.mapToGlobal(at)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&iconView, &doubleClick);
    EXPECT_TRUE(movie->IsSelected());
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    ASSERT_NE(window, nullptr);
    window->resize(900, 700);
    EXPECT_TRUE(GetQuillmarkFrameHooks().simWindowExists());
    EXPECT_EQ(window->GetEditedObject(), movie) << "the selection taken up";
    CNewObjectEditPage* page = window->GetEditBar()->GetEditPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTabBar()->tabText(page->GetTabBar()->currentIndex()).toStdString(), "PGC Commands");
    auto* view = dynamic_cast<CNewPGCCommandEditView*>(page->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetShownList(), CNewPGCCommandEditView::kListCell);
    EXPECT_EQ(window->GetEditPageName(), MString(u"PGC Commands"));
    facettetest::Grab(window, "simulation-window-cell-commands");

    // A row's change reaches the designer through the hook.
    playchange::TellDesigner(scene);
    playchange::TellPlayChanged(playchange::EPlayKind::kHighlight, highlight);
    const std::vector<std::pair<std::string, ooObj*>> rows = {{"scene", scene}, {"highlight", highlight}};
    EXPECT_EQ(DesignerOf(window)->rows, rows);

    // The document dropping its contents empties the window.
    supervisor->DropSimulatedObject();
    EXPECT_EQ(window->GetEditedObject(), nullptr);
    CQuillmarkApp::GetHooks().deleteSimWindow();
    ooObj::DeselectAll();
    EXPECT_EQ(CNewSimWindow::GetSimWindow(), nullptr);
  }
  EXPECT_EQ(CNewSimSupervisor::GetSupervisor(), nullptr);
  EXPECT_EQ(playchange::GetHook(), nullptr) << "the hook leaves with the supervisor";
}

}  // namespace
