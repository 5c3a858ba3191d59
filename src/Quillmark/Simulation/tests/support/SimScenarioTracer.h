// Test support of the simulation front end: plays a whole scenario through
// the scenario player controller and the real navigation nodes on a test
// clock, with a player that plays what it is given at once, and writes one
// trace step (NavigationTraceStep.h) each time navigation enters a cell:
// when it asks the controller to play a scene (57002), or moves on within
// a run of cells the player plays in one go. The key script's keys due at a step are pressed
// then: "enter" activates the selected button (1) of the current
// highlight, "button N" button N, "cmd TEXT" runs the command of that text
// as button 1's; the other keys are the remote control's (the arrows go
// to the player, which moves no highlight here). The trace ends with
// a stop step when the simulation stops.
#pragma once

#include "FakeSimThread.h"
#include "ScenarioNavController.h"
#include "SimControllerFakes.h"
#include "StreamSelection.h"

#include "NavigationTraceStep.h"

#include "OPGCAbstract.h"
#include "OScene.h"
#include "dmListReads.h"

#include "Broadcaster.h"
#include "MString.h"
#include "NVCommand.h"
#include "Clock.h"
#include "ThreadTimers.h"

#include <cstdint>
#include <string>
#include <vector>

class CSimScenarioTracer : public LListener {
 public:
  using Controller = TSimOpenController<CScenarioNavController>;

  // The random source of the simulator is seeded with `seed`; the
  // player's parental level is `parentalLevel` (15: none).
  explicit CSimScenarioTracer(uint32_t seed = 1, int parentalLevel = 15) {
    mClock.Advance(kStart);
    mController.GetSimulator().GetPlayerSetting().SetParentalLevel(parentalLevel);
    mController.SetThread(&mPlayer);
    mController.GetSimulator().GetRandomSource().Seed(seed);
    mController.GetSimulator().AddListener(this);
  }
  ~CSimScenarioTracer() override {
    LeaveAllBroadcasters();
    mController.Stop();
    mController.SetThread(nullptr);
  }
  CSimScenarioTracer(const CSimScenarioTracer&) = delete;
  CSimScenarioTracer& operator=(const CSimScenarioTracer&) = delete;

  // Plays from the start object; error takes what went wrong (no stop
  // within maxSteps steps).
  std::vector<navtest::STraceStep> Run(ooObj* start, const navtest::TraceKeys& keys, std::string* error,
                                       int maxSteps = 64) {
    mController.SetPlayObject(start);
    mController.Play();
    CNavigationSimAbstract& simulator = mController.GetSimulator();
    for (int guard = 0; guard < 1000 * maxSteps; ++guard) {
      if (Entered()) {
        Record();
        for (const std::string& key : navtest::KeysAt(keys, trace.size())) Press(key);
        // A button that linked: the player stops the stream it was playing,
        // and reports that stream's end.
        if (!simulator.GetFinishDecodeFlag()) mController.ProcessNext();
        continue;
      }
      if (simulator.GetPlayingStatus() == NV_STOPPED) {
        trace.push_back(navtest::StopStep());
        return trace;
      }
      if (static_cast<int>(trace.size()) >= maxSteps) break;
      // The player plays what it was given at once: when navigation waits
      // for nothing else, it reports the end of its stream.
      if (!simulator.GetTimeoutList().ViewHeadTimeOut()) mController.ProcessNext();
      if (Entered()) continue;
      CThreadTimers::ForThisThread().AdvanceAndFire(mClock, 500);
    }
    *error += "no stop within " + std::to_string(maxSteps) + " steps\n";
    return trace;
  }

  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageNavRequestScenePlay) mRequested = true;
    return false;
  }

  Controller& GetController() { return mController; }

  // The steps written, and for each the name of the scene it asked for
  // and the test clock's time since the start.
  std::vector<navtest::STraceStep> trace;
  std::vector<std::string> scenes;
  std::vector<int64_t> milliseconds;

 private:
  void Press(const std::string& key) {
    CNavigationSimAbstract& simulator = mController.GetSimulator();
    if (key.compare(0, 7, "button ") == 0) {
      // A numeric key selects that button and activates it.
      mPlayer.selected = std::stoi(key.substr(7));
      mController.ButtonAction();
      mPlayer.selected = 1;
    }
    if (key.compare(0, 4, "cmd ") == 0) {
      C_NVCommand command;
      command.ConvertFromStr(MString::FromUtf8(key.substr(4)));
      simulator.DoButtonCommand(command, 1);
    }
    if (key == "up") mController.Up();
    if (key == "down") mController.Down();
    if (key == "left") mController.Left();
    if (key == "right") mController.Right();
    if (key == "enter") mController.ButtonAction();
    if (key == "title") simulator.OnTitleButton();
    if (key == "menu") simulator.OnMenuButton();
    if (key == "goup") simulator.OnGoupButton();
    if (key == "next") simulator.SkipNext();
    if (key == "prev") simulator.SkipPrev();
  }

  std::vector<int32_t> Position() {
    CNavigationPlayInfoDB& p = mController.GetSimulator().GetCurrentPosition();
    return {p.GetDomain(),    p.GetVTSNumber(), p.GetTitleNumber(),
            p.GetPGCNumber(), p.GetPGNumber(),  p.GetCellNumber()};
  }

  // The scene the track node last took from a cell it played.
  ooObj* HeldScene() {
    CNavigationTrackDB* track = mController.GetSimulator().GetCurrentPosition().GetCurrentTrack();
    return track ? track->GetHeldScene() : nullptr;
  }

  // Navigation entered a cell: a scene was asked for, or the position
  // moved on to a cell whose scene the track node took, within a run of
  // cells the player plays in one go (a cell only made current, which a
  // link leaves before it plays, is no step).
  bool Entered() {
    if (mController.GetSimulator().GetPlayingStatus() == NV_STOPPED) return false;
    if (mRequested) return true;
    const std::vector<int32_t> now = Position();
    return now[5] >= 1 && now != mLast && HeldScene() != mLastScene;
  }

  void Record() {
    mRequested = false;
    mLast = Position();
    mLastScene = HeldScene();
    if (OScene* scene = mController.GetCurrentScene()) mPlayer.buttonTime = scene->GetSceneTime();
    trace.push_back(Here());
    milliseconds.push_back(mClock.NowMilliseconds() - kStart);
    OScene* scene = mController.GetCurrentScene();
    scenes.push_back(scene ? dmNameOrEmpty(scene).ToUtf8() : std::string("(none)"));
  }

  // The position as navigation enters its cell.
  navtest::STraceStep Here() {
    CThreadNavigationSimDB& simulator = mController.GetSimulator();
    CNavigationPlayInfoDB& p = simulator.GetCurrentPosition();
    navtest::STraceStep s;
    switch (p.GetDomain()) {
      case NV_DOMAIN_FIRST_PGC:
        s.domain = navtest::kTraceFirstPlay;
        break;
      case NV_DOMAIN_VMG:
        s.domain = navtest::kTraceVmgMenu;
        break;
      case NV_DOMAIN_VTS_MENU:
        s.domain = navtest::kTraceVtsMenu;
        break;
      case NV_DOMAIN_VTS_TITLE:
        s.domain = navtest::kTraceTitle;
        break;
      default:
        s.domain = navtest::kTraceStop;
    }
    s.vts = s.domain == navtest::kTraceTitle || s.domain == navtest::kTraceVtsMenu ? p.GetVTSNumber() : 0;
    s.pgc = p.GetPGCNumber();
    s.program = p.GetPGNumber();
    s.cell = p.GetCellNumber();
    if (s.domain == navtest::kTraceTitle) {
      s.title = p.GetTitleNumber();
      s.part = p.GetCurrentPGC() ? p.GetCurrentPGC()->GetPTTNumber(s.program) : 0;
    }
    s.button = mController.CurrentHighlightPlay() ? simulator.GetSystemParam(8) >> 10 : 0;
    // The streams the track node asks the player for: in a title the
    // audio stream of system parameter 1 (0 for 15) and the sub-picture
    // stream of parameter 2 (0 for 62 or more), shown when its display
    // flag is set and the chain holds that stream; elsewhere stream 0 of
    // each, the menu's highlight shown.
    s.audio = 0;
    s.subPicture = 0;
    if (s.domain == navtest::kTraceTitle) {
      const int32_t audio = simulator.GetSystemParam(CScenarioNavController::kSprmAudio);
      const int32_t sub = simulator.GetSystemParam(CScenarioNavController::kSprmSubPic);
      const int32_t stream = (sub & kSubPicStreamBits) >= 62 ? 0 : sub & kSubPicStreamBits;
      OPGCAbstract* chain = p.GetCurrentPGC() ? p.GetCurrentPGC()->GetHeldPGC() : nullptr;
      const bool held = chain && stream < chain->GetSubPicStreamCount();
      s.audio = audio == 15 ? 0 : audio;
      s.subPicture = (sub & kSubPicDisplayFlag) && held ? stream : -1;
    }
    navtest::ReadRegisters(simulator.GetCmdDecoder(), &s);
    return s;
  }

  static constexpr int64_t kStart = 1'000'000;
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  // The player answers the current scene's start as its button time.
  CSimButtonPlayer mPlayer;
  Controller mController;
  // A scene was asked for since the last step.
  bool mRequested = false;
  // The position of the last step: domain, title set, title, PGC,
  // program, cell.
  std::vector<int32_t> mLast;
  ooObj* mLastScene = nullptr;
};
