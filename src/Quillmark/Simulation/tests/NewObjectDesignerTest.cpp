// The designer base: its default answers, the modes it allows, the mode
// switch with its player threads and controllers, ShowObject and Play, the
// player commands passed to the controller while playing, the display
// shape checks, the cached picture, and the player's stop taken to the
// user-interface thread.
#include <gtest/gtest.h>

#include "NewObjectDesigner.h"
#include "QuillmarkNavController.h"
#include "SimTrackTest.h"

#include "BoundedWait.h"
#include "HWSimThread.h"
#include "Image.h"
#include "NullSimWidget.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"
#include "ViewColors.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the fakes did, in order; written by the player threads too.
struct SDsnLog {
  // The lock is needed because the test's thread and the player threads add entries at the same
  // time.
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex);
    entries.push_back(entry);
  }
  // Returns a copy made under the lock, so a test can compare it while a player thread is still
  // adding entries.
  std::vector<std::string> Entries() {
    std::lock_guard lock(mutex);
    return entries;
  }
  bool Has(const std::string& entry) {
    std::lock_guard lock(mutex);
    for (const std::string& e : entries)
      if (e == entry) return true;
    return false;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
  }
  // The entries of all but the players ("sw1 ...", "hw2 ...").
  std::vector<std::string> WithoutPlayers() {
    // Works on the copy from Entries() and takes no lock itself; std::mutex is not recursive, so
    // locking here around that call would hang. Players write at moments the test does not
    // control, so tests that compare an exact order usually leave their entries out.
    std::vector<std::string> others = Entries();
    std::erase_if(others,
                  [](const std::string& e) { return e.rfind("sw", 0) == 0 || e.rfind("hw", 0) == 0; });
    return others;
  }
  // Guards entries. The player count below is atomic and needs no lock.
  std::mutex mutex;
  std::vector<std::string> entries;
  // Players made and not yet deleted.
  std::atomic<int> players{0};
};

// A player thread that records its beginning (and whether a design view
// was attached by then), its end, its deletion and the commands that reach
// it. Its own message kDsnSendStop makes it report a stop (72136) from its
// thread, as a player does when a stop completes.
class CDsnPlayer : public CSimThread {
 public:
  // Handled in OnThreadMessage below; a test posts it to make the player report a stop.
  static constexpr uint32_t kDsnSendStop = 0x5F0;
  // The log parameter is moved from, so the body must go through mLog. The count goes up here, on
  // the thread that calls the factory, before the player has begun to run.
  CDsnPlayer(std::shared_ptr<SDsnLog> log, std::string name) : mLog(std::move(log)), mName(std::move(name)) {
    ++mLog->players;
  }
  // The entry is written before the count goes down, so once the count reads zero every "deleted"
  // entry is in the log. The shared pointer keeps the log alive until this has run.
  ~CDsnPlayer() override {
    mLog->Add(mName + " deleted");
    --mLog->players;
  }
  using CSimThread::mPlaying;

  // Passes the level on to the base after recording it, so the volume the designer reads back
  // follows the change.
  void SetVolume(long level) override {
    mLog->Add(mName + " volume " + std::to_string(level));
    CSimThread::SetVolume(level);
  }
  // Recorded and not passed to the base, so no real output is switched.
  void SetDisplayOutputMode(display_output_mode_t mode) override {
    mLog->Add(mName + " output " + std::to_string(int(mode)));
  }

 protected:
  // Asks for the design view before the base's start-up runs, so the entry tells whether the
  // designer had attached the view before the thread began.
  bool InitInstance() override {
    mLog->Add(mName + (GetDesignView() != nullptr ? " begins on the view" : " begins without a view"));
    return CSimThread::InitInstance();
  }
  int ExitInstance() override {
    mLog->Add(mName + " ends");
    return CSimThread::ExitInstance();
  }
  // Records the command without calling the base, so the pause leaves the player's state as it
  // was.
  void OnPause(unsigned, long) override { mLog->Add(mName + " pause"); }
  // Runs on the player's own thread. "stop reported" is added after the broadcast call has
  // returned, so a test that sees the entry knows the broadcast has gone out. Messages other than
  // the test's own go to the base, which needs them for its normal work.
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    if (message != kDsnSendStop) return CSimThread::OnThreadMessage(message, first, second);
    BroadcastMessage(kMessageSimStopped, this);
    mLog->Add("stop reported");
  }

 private:
  std::shared_ptr<SDsnLog> mLog;
  std::string mName;
};

// Makes recording players named "hw1", "sw2" ... in the order made.
class CDsnFactory : public IPlayerThreadFactory {
 public:
  explicit CDsnFactory(std::shared_ptr<SDsnLog> log) : mLog(std::move(log)) {}
  CSimThread* CreateHardwareThread() override { return Make("hw"); }
  CSimThread* CreateSoftwareThread() override { return Make("sw"); }
  int made = 0;

 private:
  // One counter serves both kinds, so the number tells the order of making across them: after sw1
  // and sw2 the first hardware player is hw3. The factory keeps no pointer to what it makes; the
  // players delete themselves when they end.
  CSimThread* Make(const std::string& kind) {
    ++made;
    return new CDsnPlayer(mLog, kind + std::to_string(made));
  }
  std::shared_ptr<SDsnLog> mLog;
};

// A controller recording the operations the designer calls, with fixed
// stream numbers (angle 3, audio 5, sub-picture 7).
class CDsnController : public CQuillmarkNavController {
 public:
  CDsnController(std::shared_ptr<SDsnLog> log, int number)
      : mLog(std::move(log)), mName("c" + std::to_string(number)) {}
  // Notes that an object was handed over, but not which one; tests check the object through the
  // designer's content.
  void SetPlayObject(ooObj*) override { Add("SetPlayObject"); }
  // Tells whether a player thread had been attached by the time Play was called, which shows the
  // order of the two steps in the designer.
  bool Play() override {
    Add(GetThread() != nullptr ? "Play with a player" : "Play without a player");
    return true;
  }
  bool Stop() override {
    Add("Stop");
    return true;
  }
  void Left() override { Add("Left"); }
  void Right() override { Add("Right"); }
  void Up() override { Add("Up"); }
  void Down() override { Add("Down"); }
  void Enter() override { Add("Enter"); }
  bool BackwardSkip() override { return Add("BackwardSkip"); }
  bool ForwardSkip() override { return Add("ForwardSkip"); }
  bool Title() override { return Add("Title"); }
  bool Menu() override { return Add("Menu"); }
  bool Return() override { return Add("Return"); }
  void NextAngle() override { Add("NextAngle"); }
  void NextAudio() override { Add("NextAudio"); }
  void NextSubPicSelf() override { Add("NextSubPicSelf"); }
  // Remembers the state for IsSubPicEnabled. As it starts on, the first switch by the designer
  // must ask for off.
  void EnableSubPic(bool on) override {
    Add(on ? "EnableSubPic on" : "EnableSubPic off");
    subPicOn = on;
  }
  bool IsSubPicEnabled() override { return subPicOn; }
  void SetDisplayMode(decoder_tv_shape_t mode) override {
    Add("SetDisplayMode " + std::to_string(int(mode)));
  }
  // Recorded apart from EnableSubPic and without touching subPicOn, so the set-up before Play
  // cannot be taken for a user's switch.
  void InitializeSubPicEnable(bool on) override {
    Add(on ? "InitializeSubPicEnable on" : "InitializeSubPicEnable off");
  }
  // The three numbers differ from each other and from the designer's own audio number 2, so an
  // answer shows where it came from.
  unsigned long GetAngleId() override { return 3; }
  unsigned long GetAudioId() override { return 5; }
  unsigned long GetSubPicId() override { return 7; }
  bool IsHalfSize() const { return mHalfSize; }
  bool subPicOn = true;

 private:
  // Returns true so that the operations with a bool result can record and succeed in one
  // statement.
  bool Add(const std::string& what) {
    mLog->Add(mName + " " + what);
    return true;
  }
  std::shared_ptr<SDsnLog> mLog;
  std::string mName;
};

// A canvas recording where pictures are drawn; it can call back into the
// designer while it draws.
class CDsnCanvas : public IDesignCanvas {
 public:
  // Turns the position and size into the corners of a rectangle: 720 by 480 at 0, 0 is stored as
  // 0, 0, 720, 480. The hook runs after the entry is stored and before the designer's drawing call
  // returns, so what it does happens in the middle of a draw.
  void DrawImage(CImage* image, int32_t x, int32_t y, int32_t width, int32_t height) override {
    drawn.push_back({image, SViewRect{x, y, x + width, y + height}});
    if (whileDrawing) whileDrawing();
  }
  // Only the picture matters here.
  void FrameObject(const SViewRect&, bool) override {}
  void FrameRect(const SViewRect&, Color_Brush) override {}
  void FillRect(const SViewRect&, Draw_Affect, Color_Brush, Color_Brush) override {}
  void LineWithArrowAtEnd(SViewPoint, SViewPoint, Color_Brush, int32_t) override {}
  uint32_t SetTextColor(uint32_t color) override { return color; }
  bool TextOut(int32_t, int32_t, const MString&, int32_t) override { return false; }
  void DrawLabel(const MString&, bool) override {}
  std::vector<std::pair<CImage*, SViewRect>> drawn;
  std::function<void()> whileDrawing;
};

// A designer with the recording controllers, content that changes with
// the object, its own stream numbers (audio 2) and counts, a picture of its
// own and the threads its stream updates ran on.
class CDsnDesigner : public CNewObjectDesigner {
 public:
  explicit CDsnDesigner(std::shared_ptr<SDsnLog> log) : mLog(std::move(log)) {}
  // Numbers the controllers from one, apart from the players' numbers, so "c2" is the second
  // controller this designer made. The caller owns the result.
  CQuillmarkNavController* CreateController() override { return new CDsnController(mLog, ++controllers); }
  // Reports a change by comparing pointers. The result decides whether ShowObject announces a new
  // object; the same object again returns false. The pointer is kept without ownership.
  bool SetContent(ooObj* object) override {
    mLog->Add(object != nullptr ? "SetContent object" : "SetContent none");
    const bool changed = object != content;
    content = object;
    return changed;
  }
  void ContentShown() override { mLog->Add("ContentShown"); }
  void PrepareToPlay() override { mLog->Add("PrepareToPlay"); }
  // Differs from the controller's 5, so the tests can tell the designer's own answer from one
  // passed on.
  int32_t GetAudioNumberSelf() override { return 2; }
  int32_t GetAngleCount() override { return angles; }
  int32_t GetAudioCount() override { return audios; }
  int32_t GetSubPicCount() override { return subPics; }
  int32_t GetContentDisplayModes() override { return capable; }
  void NextAudioSelf() override { mLog->Add("designer NextAudioSelf"); }
  void SwitchSubPicSelf() override { mLog->Add("designer SwitchSubPicSelf"); }
  void NextSubPicSelf() override { mLog->Add("designer NextSubPicSelf"); }
  // Counts each rendering, which is how the cache test sees whether a picture was reused. The 8 by
  // 8 size has no bearing on where the picture is drawn.
  CImage* CreateImage() override {
    ++rendered;
    return new CImage(8, 8, 32);
  }
  void SetAngleNumber(int32_t number) override { Taken("angle", number); }
  void SetAudioNumber(int32_t number) override { Taken("audio", number); }
  void SetSubPicNumber(int32_t number) override { Taken("subpic", number); }
  // Records the calling thread as well as the call, since the stop handling must reach this method
  // on the user-interface thread.
  void UpdateStreamViews(bool fromController) override {
    mLog->Add(fromController ? "UpdateStreamViews from the controller" : "UpdateStreamViews");
    std::lock_guard lock(mThreadsMutex);
    threads.push_back(std::this_thread::get_id());
  }
  ooObj* content = nullptr;
  int controllers = 0;
  int rendered = 0;
  // Counts of zero mean there is no next stream to offer while stopped; 15 sets all four shape
  // bits.
  int32_t angles = 0, audios = 0, subPics = 0, capable = 15;
  // Guards threads alone; the log has its own lock.
  std::mutex mThreadsMutex;
  std::vector<std::thread::id> threads;

 private:
  // Shared by the three number setters, so that each leaves both its value and the thread it was
  // called on.
  void Taken(const std::string& what, int32_t number) {
    mLog->Add("take " + what + " " + std::to_string(number));
    std::lock_guard lock(mThreadsMutex);
    threads.push_back(std::this_thread::get_id());
  }
  std::shared_ptr<SDsnLog> mLog;
};

// Records the designer's broadcasts by id.
class CDsnListener : public LListener {
 public:
  // Leaves the broadcasters before the object goes, so none is left with a pointer to a dead
  // listener.
  ~CDsnListener() override { LeaveAllBroadcasters(); }
  // Checks that each message names the designer as its sender. The message about a broadcaster's
  // death is exempt from the check but is still added to the list. A mismatch is kept in a flag,
  // which EndRig tests.
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != kMessageBroadcasterDied && parameter != designer) wrongParameter = true;
    heard.push_back(message);
    return true;
  }
  // Compared as a bare address, so it must be set from a pointer of the type the designer sends;
  // StartRig casts for that reason.
  void* designer = nullptr;
  bool wrongParameter = false;
  std::vector<int32_t> heard;
};

// The machine's player abilities as a test sets them, restored after.
class CDsnMachine {
 public:
  // The initialisers save both settings before the body changes them. Only the depth is altered in
  // the format; its other fields stay as they were.
  CDsnMachine(int32_t depth, int hardware)
      : mHardware(CQuillmarkHWSimThread::s_iHardware), mFormat(CThreadSimWindow::GetSurfaceFormat()) {
    SSimSurfaceFormat format = mFormat;
    format.bitsPerPixel = depth;
    CThreadSimWindow::SetSurfaceFormat(format);
    CQuillmarkHWSimThread::s_iHardware = hardware;
  }
  // Both settings are static and would otherwise carry over into later tests. Objects of this
  // class may be nested, since each puts back what it found.
  ~CDsnMachine() {
    CThreadSimWindow::SetSurfaceFormat(mFormat);
    CQuillmarkHWSimThread::s_iHardware = mHardware;
  }

 private:
  int mHardware;
  SSimSurfaceFormat mFormat;
};

// A designer over the recording factory, on a machine with a 32-bit screen
// and no decoder board unless a test says otherwise, its broadcasts heard.
class CDsnRig {
 protected:
  // The factory is installed before the designer exists, so no real player can be made. The
  // listener joins last and so hears nothing of the set-up.
  void StartRig() {
    SimulationServices().playerThreads = &factory;
    designer = std::make_unique<CDsnDesigner>(log);
    designer->SetDesignView(&view);
    // The cast to the base gives the address used in broadcasts; with several base classes the
    // address of the derived object could differ from it.
    listener.designer = static_cast<CNewObjectDesigner*>(designer.get());
    designer->AddListener(&listener);
  }
  // The designer goes first, which makes its player quit. The players end on their own threads, so
  // the rig waits for the count to reach zero before the view, the factory and the services they
  // may use are destroyed. The parameter check comes last and so covers the broadcasts sent during
  // destruction.
  void EndRig() {
    designer.reset();
    qm::test::PollUntil([&] { return log->players.load() == 0; }, "every player thread deleted");
    EXPECT_FALSE(listener.wrongParameter);
  }

  // Waits until all the entries are present, in whatever order they came. Tests need it because a
  // player writes from its own thread some time after the call that caused it.
  void WaitForLog(const std::vector<std::string>& entries, const std::string& what) {
    qm::test::PollUntil(
        [&] {
          for (const std::string& entry : entries)
            if (!log->Has(entry)) return false;
          return true;
        },
        what);
  }
  // The static casts hold because the factory and CreateController above make nothing but these
  // types. The result is null when the designer has no player or controller.
  CDsnPlayer* Player() { return static_cast<CDsnPlayer*>(designer->GetPlayerThread()); }
  CDsnController* Controller() { return static_cast<CDsnController*>(designer->GetController()); }

  StServices services;
  // The members are in a needed order: the factory is built from the log, and the designer comes
  // last so that it is destroyed before all the others.
  CDsnMachine machine{32, 0};
  std::shared_ptr<SDsnLog> log = std::make_shared<SDsnLog>();
  CDsnFactory factory{log};
  CFixedDesignView view;
  CDsnListener listener;
  std::unique_ptr<CDsnDesigner> designer;
};

class NewObjectDesignerTest : public ::testing::Test, protected CDsnRig {
 protected:
  void SetUp() override { StartRig(); }
  void TearDown() override { EndRig(); }
};

TEST_F(NewObjectDesignerTest, BaseAnswersAndInitialState) {
  // A plain base object and not the rig's designer, whose overrides would hide the default
  // answers.
  CNewObjectDesigner base;
  struct Case {
    const char* what;
    // A 64-bit result lets numbers, flags and enumerators share one table; false compares as 0 and
    // true as 1.
    std::function<int64_t()> answer;
    int64_t expected;
  };
  const Case cases[] = {
      {"mode", [&] { return base.GetMode(); }, kDesignerModeDesign},
      {"display output", [&] { return int(base.GetDisplayOutputMode()); }, kDisplayOutputPC},
      {"display mode", [&] { return base.GetDisplayMode(); }, kTvShapeNormal},
      {"colour mode", [&] { return base.GetSubPicColorMode(); }, 4},
      {"tool", [&] { return base.GetToolMode(); }, 1},
      {"content kind", [&] { return base.GetContentKind(); }, kDesignerContentNothing},
      {"half size", [&] { return base.IsHalfSize(); }, false},
      {"has image", [&] { return base.HasImage(); }, false},
      {"edit abilities", [&] { return base.GetEditAbilities(); }, 0x24},
      {"width", [&] { return base.GetDisplayWidth(); }, 720},
      {"height", [&] { return base.GetDisplayHeight(); }, 480},
      {"aspect ratio", [&] { return base.GetAspectRatio(); }, 3},
      {"title", [&] { return base.GetTitleNumber(); }, 0},
      {"chain", [&] { return base.GetPGCNumber(); }, 0},
      {"program", [&] { return base.GetProgramNumber(); }, 0},
      {"chapter", [&] { return base.GetChapterNumber(); }, 0},
      {"cell", [&] { return base.GetCellNumber(); }, 0},
      {"reserved 1", [&] { return base.ReservedQuery1(); }, false},
      {"reserved 2", [&] { return base.ReservedQuery2(); }, false},
      {"reserved 3", [&] { return base.ReservedQuery3(); }, 0},
      {"capable shapes", [&] { return base.GetCapableDisplayMode(); }, 15},
      {"allowed tools", [&] { return base.GetAllowedToolModes(); }, 1},
      {"allowed colour modes", [&] { return base.GetAllowedSubPicColorModes(); }, 4},
      {"stopped", [&] { return base.IsStopped(); }, true},
      {"audio on", [&] { return base.IsAudioOn(); }, true},
      {"sub-picture on", [&] { return base.IsSubPicOn(); }, true},
      {"next angle", [&] { return base.CanNextAngle(); }, false},
      {"next audio", [&] { return base.CanNextAudio(); }, false},
      {"next sub-picture", [&] { return base.CanNextSubPic(); }, false},
      {"audio number", [&] { return base.GetAudioNumber(); }, 0},
      {"volume", [&] { return base.GetVolume(); }, 0},
      {"pause", [&] { return base.CanPause(); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer(), c.expected) << c.what;

  // The colour view decides the tool bars in design mode.
  const std::pair<int32_t, int32_t> abilities[] = {{1, 0x28}, {2, 0x24},    {4, 0x24},
                                                   {8, 0x24}, {0x10, 0x24}, {3, 0}};
  // Each single colour mode gives a set of tool bars, and mode 1 differs from the rest. The value
  // 3 combines two modes and matches none, so it gives no abilities.
  for (auto [colourMode, expected] : abilities) {
    base.SetSubPicColorMode(colourMode);
    EXPECT_EQ(base.GetEditAbilities(), expected) << colourMode;
  }

  // Without content: "No object selected", and nothing counts as shown.
  MString text;
  base.DescribeContent(text);
  EXPECT_EQ(text.ToUtf8(), "No object selected");
  EXPECT_FALSE(base.IsObjectShown());
}

TEST_F(NewObjectDesignerTest, AllowedModesAndOutputsFollowTheScreenAndTheBoard) {
  struct Case {
    int32_t depth;
    int hardware;
    int32_t modes;
    int32_t outputs;
  };
  // The modes are bits: a screen of 24 or 32 bits adds 0x20 to the basic 0x01, and a board adds
  // 0x18, so 32 bits with a board give 0x01 + 0x20 + 0x18 = 0x39, and 16 bits with one give 0x19.
  // The second output appears in just one row, the 32-bit screen with board 1.
  const Case cases[] = {
      {32, 0, 0x21, 1}, {24, 0, 0x21, 1}, {16, 0, 0x01, 1}, {32, 1, 0x39, 3}, {16, 2, 0x19, 1},
  };
  for (const Case& c : cases) {
    // Lies over the rig's own settings for one round and puts them back before the next row.
    CDsnMachine set(c.depth, c.hardware);
    EXPECT_EQ(designer->GetAllowedModes(), c.modes) << c.depth << " " << c.hardware;
    EXPECT_EQ(designer->GetAllowedDisplayOutputModes(), c.outputs) << c.depth << " " << c.hardware;
  }
}

TEST_F(NewObjectDesignerTest, ModesNotAllowedOrInForceChangeNothing) {
  // A refused mode must leave no trace: no broadcast, no thread and the old mode still in force,
  // as checked below.
  designer->SetMode(kDesignerModeHardwareSimulation);  // no board
  designer->SetMode(kDesignerModePreview);
  designer->SetMode(kDesignerModeDesign);  // in force
  EXPECT_EQ(designer->GetMode(), kDesignerModeDesign);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(factory.made, 0);

  designer->SetMode(kDesignerModeSoftwareSimulation);
  listener.heard.clear();
  designer->SetMode(kDesignerModeSoftwareSimulation);
  EXPECT_TRUE(listener.heard.empty());
  // Still one player and one controller, so asking again for the playback mode in force does not
  // restart it.
  EXPECT_EQ(factory.made, 1);
  EXPECT_EQ(designer->controllers, 1);
}

TEST_F(NewObjectDesignerTest, SwitchingModesQuitsThreadsAndReplacesControllersOnlyForPlayback) {
  designer->SetMode(kDesignerModeSoftwareSimulation);
  // The controller is announced before the mode, so a listener that reacts to the new mode already
  // finds the new controller.
  EXPECT_EQ(listener.heard,
            (std::vector<int32_t>{kMessageDesignerControllerReplaced, kMessageDesignerModeChanged}));
  ASSERT_NE(designer->GetController(), nullptr);
  ASSERT_NE(designer->GetPlayerThread(), nullptr);
  // Attached to the design view before it began.
  WaitForLog({"sw1 begins on the view"}, "the first player's start");
  EXPECT_EQ(designer->GetPlayerThread()->GetDesignView(), &view);
  EXPECT_EQ(designer->GetEditAbilities(), kEditAbilityPlayer);

  // Back to design: the thread quits and deletes itself, the controller
  // stays, the picture is invalidated.
  CQuillmarkNavController* kept = designer->GetController();
  listener.heard.clear();
  designer->SetMode(kDesignerModeDesign);
  EXPECT_EQ(designer->GetPlayerThread(), nullptr);
  EXPECT_EQ(designer->GetController(), kept);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignerModeChanged, kMessageDesignerRedraw}));
  EXPECT_EQ(designer->GetDirtyFlags(), 1);
  // Both entries come from the player's thread after SetMode has returned, so the test has to wait
  // for them.
  WaitForLog({"sw1 ends", "sw1 deleted"}, "the first player's end");

  // And again: a new thread and a new controller.
  listener.heard.clear();
  designer->SetMode(kDesignerModeSoftwareSimulation);
  EXPECT_EQ(listener.heard,
            (std::vector<int32_t>{kMessageDesignerControllerReplaced, kMessageDesignerModeChanged}));
  // Two players and two controllers for two entries into playback; the return to design mode in
  // between made neither.
  EXPECT_EQ(factory.made, 2);
  EXPECT_EQ(designer->controllers, 2);
  WaitForLog({"sw2 begins on the view"}, "the second player's start");

  // With a board, preview and hardware simulation make hardware players
  // (the first one quits at once, and may find its view gone already).
  CDsnMachine board(32, 1);
  // The numbers go on from sw2, so this switch makes hw3 and the next one hw4. Each switch makes
  // the player of the mode before it quit.
  designer->SetMode(kDesignerModeHardwareSimulation);
  designer->SetMode(kDesignerModePreview);
  WaitForLog({"sw2 deleted", "hw3 deleted", "hw4 begins on the view"}, "the hardware players");
}

TEST_F(NewObjectDesignerTest, ThreadCommandsAndOutputGoToThePlayer) {
  // Without a player these calls must do no harm: nothing is logged, and the volume reads 0.
  designer->Pause();
  designer->IncreaseVolume();
  designer->SetDisplayOutputMode(static_cast<display_output_mode_t>(kDisplayOutputTV));
  EXPECT_EQ(designer->GetVolume(), 0);

  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  designer->IncreaseVolume();  // 8 to 9
  designer->DecreaseVolume();
  designer->DecreaseVolume();
  EXPECT_EQ(designer->GetVolume(), 7);
  // Of this call and the reset after it, a single output entry is expected in the log.
  designer->SetDisplayOutputMode(static_cast<display_output_mode_t>(kDisplayOutputTV));  // in force
  designer->ResetDisplayOutputMode();
  // Handled later on the player's thread, unlike the volume calls, so the test waits for its entry
  // before it compares the whole log. With one player whose start was awaited, the order is fixed
  // and its entries need not be left out.
  designer->Pause();  // posted to the player
  WaitForLog({"sw1 pause"}, "the pause");
  EXPECT_EQ(log->Entries(),
            (std::vector<std::string>{"sw1 begins on the view", "sw1 volume 9", "sw1 volume 8",
                                      "sw1 volume 7", "sw1 output 1", "sw1 pause"}));
}

TEST_F(NewObjectDesignerTest, ForwardsReachTheControllerOnlyWhilePlaying) {
  struct Case {
    const char* what;
    // Takes the base type, so each call goes in through the base class's own interface.
    std::function<void(CNewObjectDesigner&)> call;
    std::string whilePlaying;  // the controller's entry
    // Empty where a stopped designer must do nothing. The three audio and sub-picture commands
    // have an entry here, because the designer then handles them itself.
    std::string whileStopped;  // the designer's own entry, or none
  };
  const Case cases[] = {
      {"Left", [](CNewObjectDesigner& d) { d.Left(); }, "Left", ""},
      {"Right", [](CNewObjectDesigner& d) { d.Right(); }, "Right", ""},
      {"Up", [](CNewObjectDesigner& d) { d.Up(); }, "Up", ""},
      {"Down", [](CNewObjectDesigner& d) { d.Down(); }, "Down", ""},
      {"Enter", [](CNewObjectDesigner& d) { d.Enter(); }, "Enter", ""},
      {"BackSkip", [](CNewObjectDesigner& d) { d.BackSkip(); }, "BackwardSkip", ""},
      {"ForwardSkip", [](CNewObjectDesigner& d) { d.ForwardSkip(); }, "ForwardSkip", ""},
      {"Title", [](CNewObjectDesigner& d) { d.Title(); }, "Title", ""},
      {"Menu", [](CNewObjectDesigner& d) { d.Menu(); }, "Menu", ""},
      {"Return", [](CNewObjectDesigner& d) { d.Return(); }, "Return", ""},
      {"NextAngle", [](CNewObjectDesigner& d) { d.NextAngle(); }, "NextAngle", ""},
      {"NextAudio", [](CNewObjectDesigner& d) { d.NextAudio(); }, "NextAudio", "designer NextAudioSelf"},
      {"NextSubPic", [](CNewObjectDesigner& d) { d.NextSubPic(); }, "NextSubPicSelf",
       "designer NextSubPicSelf"},
      {"SwitchSubPic", [](CNewObjectDesigner& d) { d.SwitchSubPic(); }, "EnableSubPic off",
       "designer SwitchSubPicSelf"},
      {"SetDisplayMode", [](CNewObjectDesigner& d) { d.SetDisplayMode(kTvShapeWide); }, "SetDisplayMode 4",
       ""},
  };
  // Made once for both passes, so the controller is c1 throughout and exists while stopped too;
  // the playing flag alone decides where a command goes.
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  for (bool playing : {false, true}) {
    // Sets the player's flag directly, so the designer believes playback is running although
    // nothing is played.
    Player()->mPlaying.store(playing);
    for (const Case& c : cases) {
      // Cleared before each command, so an extra entry from the same command would fail the
      // comparison.
      log->Clear();
      c.call(*designer);
      const std::string expected = playing ? "c1 " + c.whilePlaying : c.whileStopped;
      EXPECT_EQ(log->WithoutPlayers(),
                expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
          << c.what << (playing ? " playing" : " stopped");
    }
  }
  // Ends as stopped, so the teardown does not meet a player that claims to be playing.
  Player()->mPlaying.store(false);
}

TEST_F(NewObjectDesignerTest, StreamAnswersComeFromTheControllerWhilePlaying) {
  // Two audio streams make a next one possible; the angle and sub-picture counts stay zero and
  // refuse it.
  designer->audios = 2;
  // Stopped, without a thread: the designer's own numbers and counts.
  EXPECT_EQ(designer->GetAudioNumber(), 2);
  EXPECT_EQ(designer->GetAngleNumber(), 0);
  EXPECT_TRUE(designer->CanNextAudio());
  EXPECT_FALSE(designer->CanNextAngle());
  EXPECT_FALSE(designer->CanNextSubPic());

  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  EXPECT_EQ(designer->GetAudioNumber(), 2);  // not playing yet
  Player()->mPlaying.store(true);
  EXPECT_EQ(designer->GetAudioNumber(), 5);
  EXPECT_EQ(designer->GetAngleNumber(), 3);
  EXPECT_EQ(designer->GetSubPicNumber(), 7);
  // The designer's angle and sub-picture counts are still zero, so these answers show that the
  // counts do not hold the commands back during playback.
  EXPECT_TRUE(designer->CanNextAngle());
  EXPECT_TRUE(designer->CanNextSubPic());
  // Changed in the controller alone: the designer answers off while playing, and its own on again
  // once stopped.
  Controller()->subPicOn = false;
  EXPECT_FALSE(designer->IsSubPicOn());
  Player()->mPlaying.store(false);
  EXPECT_TRUE(designer->IsSubPicOn());
}

// The rig over a project with tracks.
class NewObjectDesignerContentTest : public CSimTrackTest, protected CDsnRig {
 protected:
  // The project is set up before the rig and taken down after it, so the designer is gone before
  // the tracks and other objects it may point to.
  void SetUp() override {
    CSimTrackTest::SetUp();
    StartRig();
  }
  void TearDown() override {
    EndRig();
    CSimTrackTest::TearDown();
  }
};

TEST_F(NewObjectDesignerContentTest, ShowObjectIsIgnoredWhilePlayingAndReturnsToDesignMode) {
  OVideoTrack* track = SceneTrack(u"Main", 90, 30);
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  Player()->mPlaying.store(true);
  log->Clear();
  listener.heard.clear();
  designer->ShowObject(track);
  // Not even SetContent may be called during playback, so the refusal has to come before the
  // content is touched.
  EXPECT_TRUE(log->WithoutPlayers().empty());
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(designer->GetMode(), kDesignerModeSoftwareSimulation);

  // Stopped: back to design mode, the content taken and handed to the
  // controller, ContentShown last.
  Player()->mPlaying.store(false);
  // The player is stopped but the mode is still playback, so the first two broadcasts come from
  // the return to design mode and the last from the new object.
  designer->ShowObject(track);
  EXPECT_EQ(designer->GetMode(), kDesignerModeDesign);
  EXPECT_EQ(designer->content, track);
  EXPECT_TRUE(designer->IsObjectShown());
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignerModeChanged, kMessageDesignerRedraw,
                                                  kMessageDesignerObjectShown}));
  EXPECT_EQ(log->WithoutPlayers(),
            (std::vector<std::string>{"SetContent object", "c1 SetPlayObject", "ContentShown"}));

  // The same object again: no 50336. Null, from a playback mode, returns
  // to design mode and clears the content.
  log->Clear();
  listener.heard.clear();
  designer->ShowObject(track);
  EXPECT_TRUE(listener.heard.empty());
  designer->SetMode(kDesignerModeSoftwareSimulation);
  // The switch above made a new player, so the null player checked below shows that clearing the
  // content ends it as well.
  designer->ShowObject(nullptr);
  EXPECT_EQ(designer->GetMode(), kDesignerModeDesign);
  EXPECT_EQ(designer->GetPlayerThread(), nullptr);
  EXPECT_EQ(designer->content, nullptr);
  // Looks at the last message alone, since the two mode switches have sent others before it.
  EXPECT_EQ(listener.heard.back(), kMessageDesignerObjectShown);
  // No SetPlayObject entry appears: the same object is not handed over again, and null is not
  // handed over at all. ContentShown follows in both cases.
  EXPECT_EQ(log->WithoutPlayers(), (std::vector<std::string>{"SetContent object", "ContentShown",
                                                             "SetContent none", "ContentShown"}));
}

TEST_F(NewObjectDesignerContentTest, PlayNeedsAControllerAndAnObjectShown) {
  OVideoTrack* track = SceneTrack(u"Main", 90, 30);
  designer->Play();  // neither
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  log->Clear();
  // A controller exists by now, so the empty log comes from the missing object.
  designer->Play();  // a controller, no object shown
  EXPECT_TRUE(log->WithoutPlayers().empty());

  // Showing the track leaves playback and ends the first player, so the mode is set again below.
  // That makes the second player and the second controller, hence "sw2" and "c2".
  designer->ShowObject(track);  // design mode; the controller stays
  designer->SetHalfSize(true);
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw2 begins on the view"}, "the second player's start");
  log->Clear();
  designer->Play();
  // The controller gets the display shape and the sub-picture state before it is told to play. The
  // 8 is the normal shape, the designer's initial one.
  EXPECT_EQ(log->WithoutPlayers(),
            (std::vector<std::string>{"PrepareToPlay", "c2 SetDisplayMode 8", "c2 InitializeSubPicEnable on",
                                      "c2 Play with a player"}));
  auto* controller = static_cast<CDsnController*>(designer->GetController());
  EXPECT_TRUE(controller->IsHalfSize());
  EXPECT_EQ(controller->GetThread(), designer->GetPlayerThread());
  // Play makes the designer listen to the controller, and Stop, checked further down, ends that.
  EXPECT_TRUE(controller->HasListener(designer.get()));

  // Playing already: no preparation again.
  Player()->mPlaying.store(true);
  log->Clear();
  designer->Play();
  EXPECT_EQ(log->WithoutPlayers(), (std::vector<std::string>{"c2 Play with a player"}));
  designer->Stop();
  EXPECT_FALSE(controller->HasListener(designer.get()));
  Player()->mPlaying.store(false);
}

TEST_F(NewObjectDesignerContentTest, DescribeObjectNamesTheClassAndTheName) {
  OVideoTrack* track = SceneTrack(u"Main", 90, 30);
  MString text;
  designer->DescribeObject(track, text);
  EXPECT_EQ(text.ToUtf8(), track->GetObjectName().ToUtf8() + ": Main");
  EXPECT_TRUE(designer->IsObjectShown());
  // Describing an object also decides whether one counts as shown, so null must both give the
  // fixed text and reset that state.
  designer->DescribeObject(nullptr, text);
  EXPECT_EQ(text.ToUtf8(), "No object selected");
  EXPECT_FALSE(designer->IsObjectShown());
}

TEST_F(NewObjectDesignerTest, ValidateDisplayModeMovesToAShapeTheContentCanShow) {
  struct Case {
    decoder_tv_shape_t stored;
    int32_t capable;
    decoder_tv_shape_t expected;
  };
  // A stored shape found in the mask stays. Otherwise a stored normal moves to wide when the mask
  // has it, and the other rows move to normal: wide with letterbox and pan-scan becomes normal.
  const Case cases[] = {
      {kTvShapeWide, kTvShapeLetterbox | kTvShapePanScan, kTvShapeNormal},
      {kTvShapeNormal, kTvShapeWide | kTvShapeLetterbox, kTvShapeWide},
      {kTvShapeNormal, kTvShapeWide | kTvShapeNormal, kTvShapeNormal},
      {kTvShapeLetterbox, kTvShapeWide | kTvShapeLetterbox, kTvShapeLetterbox},
      {kTvShapeLetterbox, kTvShapeNormal, kTvShapeNormal},
  };
  for (const Case& c : cases) {
    // Stored before the list is cleared, so whatever it sends is not counted against the
    // validation.
    designer->StoreDisplayMode(c.stored);
    designer->capable = c.capable;
    listener.heard.clear();
    designer->ValidateDisplayMode();
    EXPECT_EQ(designer->GetDisplayMode(), c.expected) << c.stored << " " << c.capable;
    // A change redraws.
    EXPECT_EQ(listener.heard.empty(), c.stored == c.expected) << c.stored << " " << c.capable;
  }
}

TEST_F(NewObjectDesignerTest, ThePictureIsCachedUntilInvalidatedButNotWhileDrawn) {
  CDsnCanvas canvas;
  EXPECT_FALSE(designer->DrawImage(nullptr));
  EXPECT_EQ(designer->rendered, 1);  // rendered all the same
  ASSERT_TRUE(designer->DrawImage(&canvas));
  // One entry although DrawImage was called twice: the call with a null canvas drew nothing. The
  // picture it rendered is reused here, so the count of renderings stays at one.
  ASSERT_EQ(canvas.drawn.size(), 1u);
  EXPECT_EQ(canvas.drawn[0].second, (SViewRect{0, 0, 720, 480}));
  EXPECT_EQ(designer->rendered, 1);

  // Design mode renders again only when drawn.
  designer->Invalidate(2);
  EXPECT_FALSE(designer->HasImage());
  EXPECT_EQ(designer->GetDirtyFlags(), 2);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignerRedraw}));

  // An invalidation while the picture is drawn keeps it.
  canvas.whileDrawing = [&] { designer->Invalidate(1); };
  ASSERT_TRUE(designer->DrawImage(&canvas));
  EXPECT_EQ(designer->rendered, 2);
  EXPECT_TRUE(designer->HasImage());
  // Flags add up over the calls: 2 from the first invalidation and 1 from the one during the draw
  // give 3.
  EXPECT_EQ(designer->GetDirtyFlags(), 3);
  // Removed so that a later draw would not invalidate again.
  canvas.whileDrawing = nullptr;

  // Half size invalidates once per change.
  listener.heard.clear();
  designer->SetHalfSize(true);
  designer->SetHalfSize(true);
  EXPECT_TRUE(designer->IsHalfSize());
  EXPECT_FALSE(designer->HasImage());
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignerRedraw, kMessageDesignerHalfSizeChanged}));

  // Outside design mode the picture is rendered at once.
  designer->SetMode(kDesignerModeSoftwareSimulation);
  // Passing zero shows that the picture is renewed even when the call names no flag.
  designer->Invalidate(0);
  EXPECT_TRUE(designer->HasImage());
  EXPECT_EQ(designer->rendered, 3);
}

TEST_F(NewObjectDesignerTest, DesignChangesAndDragsInDesignMode) {
  designer->NotifyDesignChanged();
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{kMessageDesignerDesignChanged}));
  designer->SetMode(kDesignerModeSoftwareSimulation);
  listener.heard.clear();
  // The same call that was announced in design mode must be silent during playback.
  designer->NotifyDesignChanged();
  EXPECT_TRUE(listener.heard.empty());

  // A drag of the right edge follows the point.
  const SViewRect rect{100, 100, 200, 150};
  // The point lies on the right edge, x = 200, and between the top at 100 and the bottom at 150
  // away from both corners, so the right edge alone is taken.
  EXPECT_EQ(designer->BeginDrag(SViewPoint{200, 120}, rect, kDragDefaultMask), kDragRight);
  // The right edge moves from 200 to 230. The point also moved down by 5, which must not change
  // the top or the bottom.
  EXPECT_EQ(designer->DragRect(SViewPoint{230, 125}), (SViewRect{100, 100, 230, 150}));
}

TEST_F(NewObjectDesignerTest, DestructionDropsTheControllerAndQuitsThePlayer) {
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  listener.heard.clear();
  // TearDown resets the pointer again, which does nothing once it is null.
  designer.reset();
  // The dropped controller is announced while the designer still exists, and the message about its
  // death comes last. No mode change is sent.
  EXPECT_EQ(listener.heard,
            (std::vector<int32_t>{kMessageDesignerControllerReplaced, kMessageBroadcasterDied}));
  WaitForLog({"sw1 ends", "sw1 deleted"}, "the player's end");
}

// The player reports its stop from its own thread; the designer takes the
// stream numbers and updates its views on the user-interface thread.
TEST_F(NewObjectDesignerContentTest, PlayersStopIsHandledOnTheInterfaceThread) {
  CDispatchQueue& queue = CThreadDispatcher::GetThreadDispatcher()->GetQueue();
  // The thread comparison further down would prove nothing if the test ran on some other thread.
  ASSERT_TRUE(CThreadDispatcher::IsInterfaceThread());
  OVideoTrack* track = SceneTrack(u"Main", 90, 30);
  // Comes before the switch to playback, because showing an object returns the designer to design
  // mode.
  designer->ShowObject(track);
  designer->SetMode(kDesignerModeSoftwareSimulation);
  WaitForLog({"sw1 begins on the view"}, "the player's start");
  // Makes the designer a listener of the controller; the entries that Play itself adds are cleared
  // next.
  designer->Play();
  log->Clear();

  ASSERT_TRUE(Player()->PostThreadMessage(CDsnPlayer::kDsnSendStop, 0, 0));
  // Runs the queued work on this thread while it waits. The stop's handling was posted to this
  // queue, so a wait that did not pump would never see it.
  qm::test::PumpUntil(
      queue, [&] { return log->Has("UpdateStreamViews from the controller"); }, "the stop's handling");
  std::vector<std::string> entries = log->WithoutPlayers();
  // Written by the player's thread, so its place among the others is not fixed, and it lacks the
  // prefix that WithoutPlayers filters on.
  std::erase(entries, "stop reported");
  // The numbers 3, 5 and 7 are the controller's, so the designer took over the streams last played
  // before it updated its views.
  EXPECT_EQ(entries, (std::vector<std::string>{"take angle 3", "take audio 5", "take subpic 7",
                                               "UpdateStreamViews from the controller"}));
  {
    std::lock_guard lock(designer->mThreadsMutex);
    // The threads recorded by the three setters and by the view update must all be this one,
    // though the stop came from the player's thread.
    for (std::thread::id id : designer->threads) EXPECT_EQ(id, std::this_thread::get_id());
  }

  // A designer gone before the posted handling runs: it is dropped.
  log->Clear();
  ASSERT_TRUE(Player()->PostThreadMessage(CDsnPlayer::kDsnSendStop, 0, 0));
  // This wait polls without pumping, so the handling is still in the queue when the designer is
  // destroyed. Pumping here would run it too early and the test would lose its point.
  WaitForLog({"stop reported"}, "the second stop");
  designer.reset();
  // Runs the leftover handling after the designer has gone; it must find that out and do nothing.
  queue.Pump();
  // The rig holds the log itself, so it can still be read here. No entry may show a stream number
  // being taken.
  for (const std::string& entry : log->Entries()) EXPECT_EQ(entry.find("take"), std::string::npos) << entry;
}

}  // namespace
