// The main frame on Qt's offscreen platform, over a project and stand-ins
// of the editors' module views and the time handler: the four tabs, the
// tool bar and menu of each page, the printing commands' states, the
// status bar, command routing to the page shown (the settings commands'
// default and a page that disables them, Color Palette), the close refused
// while a task is registered, the position kept for the next start, a drag
// over a tab switching the page, the scenario editor's request to edit a
// track, and the time handler following the selection. Each page's frame is
// grabbed to PNG (QM_GRAB_DIR) for a look.
#include <QAction>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "CommandIds.h"
#include "ShellFrameFixture.h"

#include <memory>
#include <set>

#include "DocCommands.h"
#include "DockFrame.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "FrameResources.h"
#include "InfoWindow.h"
#include "ModuleView.h"
#include "OTrack.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProFrame.h"
#include "QuillmarkProView.h"
#include "QuillmarkThread.h"
#include "QuillmarkToolBar.h"
#include "ThreadAction.h"
#include "dmTrackBuilders.h"
#include "ooObjectSelect.h"

namespace {

// A module view that enables the ids it is told to, can disable the
// settings commands as the layout editor's does, and logs what it is told.
class ShellFramePage : public CModuleView {
 public:
  explicit ShellFramePage(QWidget* parent) : CModuleView(parent) {}
  // The set starts empty, so a page offers no command of its own until a test puts the id in. That
  // is why Zoom In reads as disabled on the four pages.
  bool IsCommandEnabled(uint32_t id) override { return enabled.count(id) != 0; }
  // With the switch on, the three ids are disabled and the method returns before the base class
  // can set the state again, so even an id listed in enabled stays off. Other ids, and these three
  // with the switch off, get the base class's answer.
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override {
    if (disablesSettings &&
        (id == kCmdDefaultSettings || id == kCmdProjectSettings || id == kCmdColorPalette)) {
      state.Enable(false);
      return;
    }
    CModuleView::UpdateCommandState(id, state);
  }
  void ShowObject(ooObj* object) override { shown.push_back(object); }
  void OnModuleActivated() override { ++activated; }
  // Logs the flag first, then lets the base class bind the database. Without that call GetDatabase
  // would not answer the document's database, which the first test compares. The last entry of
  // refreshes belongs to the latest binding.
  void SetDatabase(CZuzDatabaseBase* database, bool refresh) override {
    refreshes.push_back(refresh);
    CModuleView::SetDatabase(database, refresh);
  }

  std::set<uint32_t> enabled;
  bool disablesSettings = false;
  std::vector<ooObj*> shown;
  std::vector<bool> refreshes;
  // Counts from the page's creation, and switching pages raises it too, so tests take the value
  // before a step and compare the difference.
  int activated = 0;
};

// The time handler as the frame sees it.
class ShellFrameTimeHandler : public IQuillmarkTimeHandler {
 public:
  // Hands out the member itself, so its address stays the same as long as this object lives. The
  // status bar test looks for that very address among the tool bar's handlers.
  CCommandHandler& GetCommandHandler() override { return handler; }
  void SetCommandIds(uint32_t track, uint32_t data, uint32_t field, uint32_t spin) override {
    ids = {track, data, field, spin};
  }
  // Null is logged like an object: it is what arrives when the selection becomes empty.
  void SetCurrentObject(ooObj* object) override { followed.push_back(object); }

  CCommandHandler handler;
  std::vector<uint32_t> ids;
  std::vector<ooObj*> followed;
};

// A task that is registered for exactly as long as the object lives. Being registered is enough to
// make the frame refuse to close; no work has to run.
class ShellFrameTask : public CQuillmarkThread {
 public:
  ShellFrameTask() : CQuillmarkThread(false) { CThreadAction::GetThreadAction()->AddThread(this); }
  // Takes the task off the list before its memory goes, so the list keeps no pointer to a dead
  // object. A test that called End itself would have RemoveThread run a second time here.
  ~ShellFrameTask() override { End(); }
  void End() { CThreadAction::GetThreadAction()->RemoveThread(this); }
};

class ShellFrame : public ShellFrameTest {
 protected:
  void SetUp() override {
    ShellFrameTest::SetUp();
    SShellUiServices& hooks = ShellUiServices();
    // The hooks have to be in place before OpenFrame, because the frame calls them to build its
    // views and time handler. The index is captured by value, as the loop variable is gone by the
    // time a hook runs; hook 2, for example, fills pages[2], the scenario editor.
    for (size_t i = 0; i < pages.size(); ++i)
      hooks.moduleViews[i] = [this, i](QWidget* parent) { return pages[i] = new ShellFramePage(parent); };
    // Ownership goes to the caller with the returned pointer; time only borrows the object and
    // must not be used once the frame has let it go.
    hooks.makeTimeHandler = [this] {
      auto made = std::make_unique<ShellFrameTimeHandler>();
      time = made.get();
      return made;
    };
    hooks.showInPropertyWindow = [this](ooObj* object) { propertyShown.push_back(object); };
    // Only records the call, so the Color Palette command can be run without a dialog that waits
    // for an answer.
    hooks.colorPalette = [this](CZuzDatabaseBase* database, QWidget* parent) {
      palettes.push_back({database, parent});
    };
    // A fatal failure inside OpenFrame ends only that function. The macro makes SetUp fail as
    // well, and then GoogleTest skips the test body, which would otherwise work on a frame that is
    // not there.
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
  }
  // Asks the frame anew each time instead of storing the pointer, so it stays right after a test
  // has replaced the frame.
  CQuillmarkPageView* Pages() const { return frame->GetView()->GetPageView(); }
  // Lets the frame lay itself out, then grabs it.
  void Grab(const char* name) {
    // Delivers the waiting layout and paint events first; a page chosen just before could
    // otherwise be grabbed with its old geometry.
    QApplication::processEvents();
    facettetest::Grab(frame.get(), name);
  }
  // Chooses the tab as a click does.
  void Choose(EEditorPage page) { Pages()->GetTabs()->setCurrentIndex(int(page)); }
  // Starts with a fresh state for each question, so nothing carries over from a command asked
  // earlier. The result of UpdateCommand is ignored; only the state it leaves counts.
  bool Enabled(uint32_t id) {
    CDummyCmdUI state;
    frame->UpdateCommand(id, state);
    return state.Enabled() != 0;
  }
  // Lists the buttons in bar order. The entries with id 0 between the groups count as well, so the
  // comparisons fail when a button moves to another group, not just when one is missing.
  std::vector<uint32_t> BarIds() const {
    std::vector<uint32_t> ids;
    for (int i = 0; i < frame->GetToolsBar()->GetButtonCount(); ++i)
      ids.push_back(frame->GetToolsBar()->GetButton(i)->GetId());
    return ids;
  }
  std::vector<std::string> MenuTitles() const {
    std::vector<std::string> titles;
    for (QAction* action : frame->menuBar()->actions()) titles.push_back(action->text().toStdString());
    return titles;
  }

  // Null until the frame calls the matching hook. Each page is made with the parent the hook
  // receives, and a Qt parent deletes its children, so the fixture never deletes them.
  std::array<ShellFramePage*, 4> pages{};
  ShellFrameTimeHandler* time = nullptr;
  std::vector<ooObj*> propertyShown;
  std::vector<std::pair<CZuzDatabaseBase*, QWidget*>> palettes;
};

TEST_F(ShellFrame, PagesSwitchTheirToolBarsAndMenus) {
  std::vector<int32_t> assetTabs;
  // Installed after the frame has opened, so the page shown at the start is not logged. Choosing
  // the track page then logs 0, the scenario page 1, and the layout page nothing, which gives the
  // {0, 1} expected below.
  ShellUiServices().selectAssetTab = [&](CDockFrame& window, int32_t tab) {
    EXPECT_EQ(&window, frame->GetAssetManager());
    assetTabs.push_back(tab);
  };
  EXPECT_EQ(frame->windowTitle(), QString("Project.scn - Quillmark")) << "the title names the project";
  QTabBar* tabs = Pages()->GetTabs();
  ASSERT_EQ(tabs->count(), 4);
  const char* names[] = {"Data Editor", "Track Editor", "Scenario Editor", "Layout Editor"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString(names[i]));
  // Opening the project showed the selected page, the data editor.
  EXPECT_EQ(Pages()->GetCurrentView(), pages[0]);
  EXPECT_EQ(Pages()->GetCurrentView()->GetDatabase(), doc->GetDatabase());
  // Tool bar and menu are checked separately because their numbers need not agree: the data, track
  // and scenario pages use one number for both, the layout page has tool bar 438 with menu 476.
  EXPECT_EQ(frame->GetLoadedToolBar(), 475u);
  EXPECT_EQ(frame->GetShownMenu(), 475u);
  EXPECT_EQ(BarIds(), (std::vector<uint32_t>{kCmdAssetManager,
                                             kCmdInfoWindow,
                                             kCmdPropertyBrowser,
                                             kCmdSimWindowButton,
                                             0,
                                             kCmdClear,
                                             0,
                                             kCmdDefaultSettings,
                                             kCmdProjectSettings,
                                             0,
                                             kCmdNewFolder,
                                             0,
                                             kCmdNewData,
                                             kCmdNewMultiFileData,
                                             kCmdNewPlaceHolder,
                                             kCmdAddSubtitleText,
                                             0,
                                             kCmdEncodeData,
                                             kCmdEncodeList,
                                             kCmdReplacePlaceHolder}));
  EXPECT_EQ(MenuTitles(),
            (std::vector<std::string>{"&File", "&Edit", "&New", "&Tools", "&Settings", "&View", "&Help"}));
  EXPECT_FALSE(Enabled(kCmdPrintPreview));
  Grab("ShellFrameDataEditor");

  Choose(EEditorPage::kTrack);
  EXPECT_EQ(frame->GetLoadedToolBar(), 441u);
  EXPECT_EQ(frame->GetShownMenu(), 441u);
  EXPECT_EQ(BarIds(), (std::vector<uint32_t>{kCmdAssetManager,
                                             kCmdInfoWindow,
                                             kCmdPropertyBrowser,
                                             kCmdSimWindowButton,
                                             0,
                                             kCmdClear,
                                             0,
                                             kCmdTimeField,
                                             kCmdTimeSpin,
                                             0,
                                             kCmdDefaultSettings,
                                             kCmdProjectSettings,
                                             0,
                                             kCmdZoomIn,
                                             kCmdZoomOut,
                                             0,
                                             kCmdNewFolder,
                                             0,
                                             kCmdNewTrack,
                                             kCmdNewScene,
                                             kCmdNewStory,
                                             kCmdNewAngle,
                                             kCmdNewAudioStream,
                                             kCmdNewSubpictureStream,
                                             0,
                                             kCmdShowMainStream,
                                             kCmdShowStories,
                                             kCmdShowAngles,
                                             kCmdShowAudioStreams,
                                             kCmdShowSubpictureStreams,
                                             kCmdShowHighlightStreams,
                                             0,
                                             kCmdMultiplexTrack,
                                             kCmdImportSubtitle,
                                             kCmdColorPalette,
                                             kCmdVerifyTrack}));
  Grab("ShellFrameTrackEditor");

  Choose(EEditorPage::kScenario);
  EXPECT_EQ(frame->GetLoadedToolBar(), 443u);
  EXPECT_EQ(frame->GetShownMenu(), 443u);
  EXPECT_EQ(BarIds(), (std::vector<uint32_t>{kCmdAssetManager,
                                             kCmdInfoWindow,
                                             kCmdPropertyBrowser,
                                             kCmdSimWindowButton,
                                             0,
                                             kCmdClear,
                                             0,
                                             kCmdDefaultSettings,
                                             kCmdProjectSettings,
                                             0,
                                             kCmdZoomIn,
                                             kCmdZoomOut,
                                             0,
                                             kCmdSelectTool,
                                             kCmdPreviousPgcLink,
                                             kCmdNextPgcLink,
                                             kCmdGoUpPgcLink,
                                             kCmdCommandTool,
                                             0,
                                             kCmdShowPrevPgcLinks,
                                             kCmdShowNextPgcLinks,
                                             kCmdShowGoUpPgcLinks,
                                             kCmdShowCommandLinks,
                                             0,
                                             kCmdSortTracks,
                                             kCmdParentalEditor}));
  EXPECT_TRUE(Enabled(kCmdPrintPreview));
  EXPECT_TRUE(Enabled(kCmdPrint));
  EXPECT_TRUE(Pages()->IsScenarioPageCurrent());
  Grab("ShellFrameScenarioEditor");

  Choose(EEditorPage::kLayout);
  EXPECT_EQ(frame->GetLoadedToolBar(), 438u);
  EXPECT_EQ(frame->GetShownMenu(), 476u);
  EXPECT_EQ(BarIds(),
            (std::vector<uint32_t>{kCmdAssetManager, kCmdInfoWindow, kCmdPropertyBrowser, kCmdSimWindowButton,
                                   0, kCmdClear, 0, kCmdDefaultSettings, kCmdProjectSettings}));
  // One title fewer than on the data page: the layout page has no "&New" menu.
  EXPECT_EQ(MenuTitles(),
            (std::vector<std::string>{"&File", "&Edit", "&Tools", "&Settings", "&View", "&Help"}));
  EXPECT_FALSE(Enabled(kCmdPrintPreview));
  Grab("ShellFrameLayoutEditor");

  // The track and scenario editors bring the asset manager's "Data" and
  // "Tracks" tabs forward.
  EXPECT_EQ(assetTabs, (std::vector<int32_t>{0, 1}));
  // The page table's last row.
  frame->SwitchBars(4);
  // Row 4 lies past the four tabs, 0 to 3, and loads the same bars as the scenario page. The tab
  // itself has not changed, so the bars are then set back to row 3 to match the layout page still
  // shown.
  EXPECT_EQ(frame->GetLoadedToolBar(), 443u);
  EXPECT_EQ(frame->GetShownMenu(), 443u);
  frame->SwitchBars(3);

  // Refreshing binds the layout editor's view again and activates the page.
  pages[3]->refreshes.clear();
  const int activated = pages[3]->activated;
  doc->RefreshEditors();
  // The log was emptied just before, so this also proves that the page was bound exactly once,
  // with the refresh flag set. The data editor, not shown now, still has false as its last entry.
  EXPECT_EQ(pages[3]->refreshes, std::vector<bool>{true});
  EXPECT_EQ(pages[3]->activated, activated + 1);
  EXPECT_EQ(pages[0]->refreshes.back(), false);

  // Each shown view fills the tabs' display area less 2 pixels.
  EXPECT_EQ(pages[3]->geometry(), Pages()->GetDisplayRect().adjusted(2, 2, -2, -2));
  EXPECT_TRUE(pages[3]->isVisible());
  EXPECT_FALSE(pages[0]->isVisible());
  EXPECT_EQ(frame->GetToolsBar()->iconSize(), QSize(16, 15));
}

TEST_F(ShellFrame, StatusBarDocksAndTimeHandlerAreInPlace) {
  const std::vector<QLabel*>& panes = frame->GetStatusPanes();
  ASSERT_EQ(panes.size(), 5u);
  std::vector<uint32_t> ids;
  // The id is a dynamic Qt property of the label. A property that is not set also reads as 0
  // through toUInt.
  for (QLabel* pane : panes) ids.push_back(pane->property("paneId").toUInt());
  EXPECT_EQ(ids, (std::vector<uint32_t>{kCmdIndicatorPane, 0, 59137, 59138, 59139}));
  EXPECT_EQ(panes[0]->width(), 84);
  EXPECT_EQ(frame->GetAssetManager()->windowTitle(), QString("Asset Manager"));
  EXPECT_EQ(frame->GetInfoWindow()->windowTitle(), QString("Information Window"));
  EXPECT_EQ(frame->GetPropertyWindow()->windowTitle(), QString("Property Browser"));
  ASSERT_NE(time, nullptr);
  // The order is that of the SetCommandIds parameters: track, data, field, spin.
  EXPECT_EQ(time->ids,
            (std::vector<uint32_t>{kCmdTrackTimecode, kCmdDataTimecode, kCmdTimeField, kCmdTimeSpin}));
  EXPECT_EQ(frame->GetToolsBar()->GetCommandHandlers(), std::vector<CCommandHandler*>{&time->handler});

  // The toggles show and hide their window and check their item.
  struct Case {
    uint32_t id;
    QWidget* window;
  };
  const Case cases[] = {{kCmdToolsBar, frame->GetToolsBar()},
                        {kCmdAssetManager, frame->GetAssetManager()},
                        {kCmdInfoWindow, frame->GetInfoWindow()},
                        {kCmdPropertyBrowser, frame->GetPropertyWindow()}};
  // Each window must be shown when its turn comes: the first run of the command hides it and
  // clears the check, the second brings it back, so the frame ends as it began.
  for (const Case& c : cases) {
    CDummyCmdUI shown;
    EXPECT_TRUE(frame->UpdateCommand(c.id, shown));
    EXPECT_EQ(shown.GetCheck(), 1) << c.id;
    EXPECT_TRUE(frame->OnCommand(c.id));
    // Tests isHidden rather than isVisible, because isHidden tells of the widget's own state and
    // does not depend on whether its parents are on screen.
    EXPECT_TRUE(c.window->isHidden()) << c.id;
    CDummyCmdUI hidden;
    frame->UpdateCommand(c.id, hidden);
    EXPECT_EQ(hidden.GetCheck(), 0) << c.id;
    frame->OnCommand(c.id);
    EXPECT_FALSE(c.window->isHidden()) << c.id;
  }
}

TEST_F(ShellFrame, SimulationWindowOpensOverTheFrameAndCloses) {
  // Takes the place of the simulation window. The frame gets only this broadcaster from the hook,
  // and the test can ask it whether the frame has registered as a listener.
  LBroadcaster simulation;
  // The frame asks whether the window is left when it closes, after this
  // body's locals are gone: the flag lives as long as the hooks.
  auto exists = std::make_shared<bool>(false);
  SShellUiServices& hooks = ShellUiServices();
  hooks.simWindowExists = [exists] { return *exists; };
  hooks.openSimWindow = [&, exists](QMainWindow& over) {
    EXPECT_EQ(&over, frame.get());
    *exists = true;
    return &simulation;
  };
  ShellServices().deleteSimWindow = [exists] { *exists = false; };
  // Both ids must work the same toggle. Each round opens the window with the first command and
  // closes it with the second, so the flag is false again when the next id starts.
  for (uint32_t id : {kCmdSimWindow, kCmdSimWindowButton}) {
    CDummyCmdUI closed;
    frame->UpdateCommand(id, closed);
    EXPECT_EQ(closed.GetCheck(), 0);
    EXPECT_TRUE(frame->OnCommand(id));
    EXPECT_TRUE(*exists);
    CDummyCmdUI open;
    frame->UpdateCommand(id, open);
    EXPECT_EQ(open.GetCheck(), 1);
    EXPECT_TRUE(simulation.HasListener(frame.get())) << "the frame listens to the window";
    EXPECT_TRUE(frame->OnCommand(id));
    EXPECT_FALSE(*exists);
  }
}

TEST_F(ShellFrame, SettingsCommandsFollowThePageAndColorPaletteRunsFromTheBase) {
  // These two lines make the pages differ: the layout page turns the three settings commands off,
  // and the scenario page alone enables Color Palette. The data and track pages keep the defaults.
  pages[3]->disablesSettings = true;
  pages[2]->enabled = {kCmdColorPalette};
  for (EEditorPage page :
       {EEditorPage::kData, EEditorPage::kTrack, EEditorPage::kScenario, EEditorPage::kLayout}) {
    Choose(page);
    const bool layout = page == EEditorPage::kLayout;
    EXPECT_EQ(Enabled(kCmdDefaultSettings), !layout) << int(page);
    EXPECT_EQ(Enabled(kCmdProjectSettings), !layout) << int(page);
    // Unlike the other two settings commands, this one is off unless the page enables it. Data and
    // track do not list it, and layout disables it outright, which leaves the scenario page.
    EXPECT_EQ(Enabled(kCmdColorPalette), page == EEditorPage::kScenario) << int(page);
    EXPECT_FALSE(Enabled(kCmdZoomIn)) << "Zoom In: no page enables it";
  }
  // Carried out on a page that does not enable it, the base still runs it.
  Choose(EEditorPage::kTrack);
  EXPECT_TRUE(frame->OnCommand(kCmdColorPalette));
  ASSERT_EQ(palettes.size(), 1u);
  EXPECT_EQ(palettes[0].first, doc->GetDatabase());
  // The palette's parent is the view of the page shown, here the track editor, and not the frame.
  EXPECT_EQ(palettes[0].second, pages[1]);

  // The module view's settings commands show their objects.
  pages[1]->DoCommand(kCmdDefaultSettings);
  // The command before went straight to the page, this one goes through the frame. Both end in the
  // same hook, so propertyShown holds the default settings first and the project settings second.
  frame->OnCommand(kCmdProjectSettings);
  ASSERT_EQ(propertyShown.size(), 2u);
  EXPECT_EQ(propertyShown[0], ODefaultInfo::GetRoot(doc->GetDatabase()));
  EXPECT_EQ(propertyShown[1], OProjectInfo::GetProjectInfo(doc->GetDatabase()));

  // A tool-bar button that nothing carries out is disabled; the frame's own
  // toggles and the application's Clear are not.
  Choose(EEditorPage::kScenario);
  // Brings the buttons up to date with the page just chosen before their states are read. The
  // lookups below need ids that are on the scenario page's bar; Zoom In, for one, is not on the
  // data or layout page's.
  frame->UpdateToolBar();
  CQuillmarkToolBar* bar = frame->GetToolsBar();
  EXPECT_FALSE(bar->GetButton(bar->GetItemIndex(kCmdZoomIn))->IsEnabled());
  EXPECT_TRUE(bar->GetButton(bar->GetItemIndex(kCmdAssetManager))->IsEnabled());
  EXPECT_EQ(bar->GetButton(bar->GetItemIndex(kCmdAssetManager))->GetCheck(), 1);
  EXPECT_FALSE(bar->GetButton(bar->GetItemIndex(kCmdClear))->IsEnabled()) << "nothing selected to clear";
}

TEST_F(ShellFrame, MenusTakeTheirStatesWhenTheyOpen) {
  Choose(EEditorPage::kScenario);
  QMenu* file = frame->menuBar()->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  // Emitting the signal by hand has the items take their states without the menu being put on
  // screen.
  emit file->aboutToShow();
  // Reading a text that is not in the map adds it as false, so each expectation of true also
  // proves that the menu has an item with exactly that text, ampersand included.
  std::map<std::string, bool> states;
  for (QAction* action : file->actions())
    if (!action->isSeparator()) states[action->text().toStdString()] = action->isEnabled();
  EXPECT_TRUE(states["Print Pre&view"]);
  EXPECT_TRUE(states["Save &As..."]);
  EXPECT_TRUE(states["P&rint Setup..."]);
  EXPECT_FALSE(states["Project &Manager..."]) << "not installed yet";
  Choose(EEditorPage::kData);
  // Fetched again because the menus change with the page; the pointer taken on the scenario page
  // is not relied on.
  file = frame->menuBar()->actions()[0]->menu();
  emit file->aboutToShow();
  for (QAction* action : file->actions()) {
    if (action->text() == QString("Print Pre&view")) {
      EXPECT_FALSE(action->isEnabled());
    }
  }
}

TEST_F(ShellFrame, CloseIsRefusedWhileATaskRunsAndThePositionIsKept) {
  dmMessageCapture messages;
  {
    // The inner block ends the task's life: its destructor unregisters it, and only then can the
    // close further down succeed.
    ShellFrameTask task;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Cannot close the application because there are background tasks running. Please wait for a "
              "moment and try again.");
    EXPECT_EQ(messages.messages[0].kind, 2) << "an information line";
  }
  // Set after the refused close, so the values expected at the end can only come from the close
  // that went through.
  frame->setGeometry(30, 40, 640, 480);
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(frame->isVisible());
  app->CloseAllDocuments();
  // The old frame is destroyed and the profile reloaded before a new frame is made, so the
  // position has to come from what was stored. The pointers in pages and time that belonged to the
  // old frame must not be used after this.
  frame.reset();
  ReloadProfile();
  frame.reset(CQuillmarkProFrame::Make());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->geometry(), QRect(30, 40, 640, 480));
}

TEST_F(ShellFrame, DragOverATabAndTheEditTrackRequestSwitchPages) {
  QTabBar* tabs = Pages()->GetTabs();
  // The drag below has to start from another page than the track editor, or it would prove no
  // switch.
  ASSERT_EQ(Pages()->GetCurrentPage(), 0);
  // Left empty on purpose of the check: the page switches by the position over the tabs alone,
  // whatever is being dragged.
  QMimeData mime;
  QDragEnterEvent enter(tabs->tabRect(1).center(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  // sendEvent delivers at once and does not take the event over, so it can live on the stack and
  // the new page can be checked on the next line.
  QApplication::sendEvent(tabs, &enter);
  EXPECT_EQ(Pages()->GetCurrentPage(), 1);
  EXPECT_EQ(Pages()->GetCurrentView(), pages[1]);
  EXPECT_EQ(frame->GetLoadedToolBar(), 441u);
  // Over the selected tab nothing changes.
  const int activated = pages[1]->activated;
  QDragMoveEvent move(tabs->tabRect(1).center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tabs, &move);
  EXPECT_EQ(pages[1]->activated, activated);

  Choose(EEditorPage::kScenario);
  OVideoTrack* track =
      dmNewVideoTrack(doc->GetDatabase(), u"Main", [this](auto* object) { return Keep(object); });
  ASSERT_NE(track, nullptr);
  // Sent by the scenario page while it is shown. The page view answers by choosing the track page
  // and passing the track to its ShowObject, so that page's log holds just this one object.
  pages[2]->BroadcastMessage(CQuillmarkPageView::kMessageEditTrack, static_cast<CPropertyObject*>(track));
  EXPECT_EQ(Pages()->GetCurrentView(), pages[1]);
  EXPECT_EQ(pages[1]->shown, std::vector<ooObj*>{track});
}

TEST_F(ShellFrame, TheTimeHandlerFollowsTheSelection) {
  ASSERT_NE(time, nullptr);
  OVideoTrack* first =
      dmNewVideoTrack(doc->GetDatabase(), u"First", [this](auto* object) { return Keep(object); });
  OVideoTrack* second =
      dmNewVideoTrack(doc->GetDatabase(), u"Second", [this](auto* object) { return Keep(object); });
  ASSERT_TRUE(first && second);
  // The scenes lie in different tracks, so the later check can tell the track of the first
  // selected scene from that of the second.
  OScene* scene = Keep(dmAddScene(first, CTimecode(), u"Opening"));
  OScene* other = Keep(dmAddScene(second, CTimecode(), u"Other"));
  // Drops whatever was logged while the tracks and scenes were built, so the entries below come
  // from the selection steps.
  time->followed.clear();
  ooObjectSelect::Get()->Select(scene);
  // Has to be a fatal check, since calling back on an empty vector is undefined.
  ASSERT_FALSE(time->followed.empty());
  EXPECT_EQ(time->followed.back(), scene) << "one selected object is followed itself";
  ooObjectSelect::Get()->Add(other);
  EXPECT_EQ(time->followed.back(), first) << "with two, the track of the first";
  ooObj::DeselectAll();
  // An empty selection is passed on as null, so the handler does not go on following the last
  // track.
  EXPECT_EQ(time->followed.back(), nullptr);
}

}  // namespace
