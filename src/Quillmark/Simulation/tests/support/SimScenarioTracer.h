// Test support of the simulation front end: plays a whole scenario through
// the scenario player controller and the real navigation nodes on a test
// clock, with a player that ends each cell at once, and writes one trace
// step (NavigationTraceStep.h) each time navigation asks the controller to
// play a scene (57002). The key script's keys due at a step are pressed
// then: "enter" activates the selected button (1) of the current
// highlight; the other keys are the remote control's. The trace ends with
// a stop step when the simulation stops.
#pragma once

#include "FakeSimThread.h"
#include "ScenarioNavController.h"
#include "SimControllerFakes.h"
#include "StreamSelection.h"

#include "NavigationTraceStep.h"

#include "OScene.h"
#include "dmListReads.h"

#include "Broadcaster.h"
#include "Clock.h"
#include "ThreadTimers.h"

#include <cstdint>
#include <string>
#include <vector>

// The player: it answers the current scene's start as its button time and
// button 1 as the selected one.
class CSimTracePlayer : public CFakeSimThread {
 public:
  bool GetButtonTime(CTimecode& time) override {
    time = buttonTime;
    return true;
  }
  int32_t GetSelectedButton() override { return 1; }
  CTimecode buttonTime;
};

class CSimScenarioTracer : public LListener {
 public:
  using Controller = TSimOpenController<CScenarioNavController>;

  // The random source of the simulator is seeded with `seed`.
  explicit CSimScenarioTracer(uint32_t seed = 1) {
    mClock.Advance(kStart);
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
      if (mPending) {
        mPending = false;
        for (const std::string& key : navtest::KeysAt(keys, trace.size())) Press(key);
        // The player has played the cell to its end.
        mController.ProcessNext();
        continue;
      }
      if (simulator.GetPlayingStatus() == NV_STOPPED) {
        trace.push_back(navtest::StopStep());
        return trace;
      }
      if (static_cast<int>(trace.size()) >= maxSteps) break;
      CThreadTimers::ForThisThread().AdvanceAndFire(mClock, 500);
    }
    *error += "no stop within " + std::to_string(maxSteps) + " steps\n";
    return trace;
  }

  bool ListenToMessage(int32_t message, void*) override {
    if (message != kMessageNavRequestScenePlay) return false;
    if (OScene* scene = mController.GetCurrentScene()) mPlayer.buttonTime = scene->GetSceneTime();
    trace.push_back(Here());
    milliseconds.push_back(mClock.NowMilliseconds() - kStart);
    OScene* scene = mController.GetCurrentScene();
    scenes.push_back(scene ? dmNameOrEmpty(scene).ToUtf8() : std::string("(none)"));
    mPending = true;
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
    if (key == "enter") mController.ButtonAction();
    if (key == "title") simulator.OnTitleButton();
    if (key == "menu") simulator.OnMenuButton();
    if (key == "goup") simulator.OnGoupButton();
    if (key == "next") simulator.SkipNext();
    if (key == "prev") simulator.SkipPrev();
  }

  // The position as the controller is asked to play its scene.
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
    // flag is set; elsewhere stream 0 of each, the menu's highlight shown.
    s.audio = 0;
    s.subPicture = 0;
    if (s.domain == navtest::kTraceTitle) {
      const int32_t audio = simulator.GetSystemParam(CScenarioNavController::kSprmAudio);
      const int32_t sub = simulator.GetSystemParam(CScenarioNavController::kSprmSubPic);
      s.audio = audio == 15 ? 0 : audio;
      s.subPicture =
          (sub & kSubPicDisplayFlag) ? ((sub & kSubPicStreamBits) >= 62 ? 0 : sub & kSubPicStreamBits) : -1;
    }
    const CNavigationCmdDecoder& registers = simulator.GetCmdDecoder();
    for (int n = 0; n < 16; ++n) {
      s.gprm[n] = static_cast<uint16_t>(registers.GetGeneralParam(n));
      s.counter[n] = registers.IsCounterMode(n);
    }
    for (int n = 0; n < 24; ++n) s.sprm[n] = static_cast<uint16_t>(registers.GetSystemParam(n));
    s.hasRegisters = true;
    return s;
  }

  static constexpr int64_t kStart = 1'000'000;
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  CSimTracePlayer mPlayer;
  Controller mController;
  bool mPending = false;
};
