// Test support of the simulation front end: plays a whole scenario through
// the scenario player controller and the real navigation nodes on a test
// clock, with a player that plays what it is given at once, and writes one
// trace step (NavigationTraceStep.h) each time navigation enters a cell:
// when it asks the controller to play a scene (57002), or moves on within
// a run of cells the player plays in one go. The key script's keys due at a step are pressed
// then: "enter" activates the selected button of the current highlight,
// "button N" button N, "cmd TEXT" runs the command of that text as button
// 1's; the other keys are the remote control's (the arrows go to the
// player, which moves the highlight over the buttons' neighbours). The
// player takes each cell's length on the test clock as it plays it, so
// the timers and the counters run as the cells play. The trace ends with
// a stop step when the simulation stops.
#pragma once

#include "FakeSimThread.h"
#include "ScenarioNavController.h"
#include "SimControllerFakes.h"
#include "StreamSelection.h"

#include "MuxListWalks.h"

#include "NavigationTraceStep.h"

#include "OHighlightPlay.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "dmListReads.h"

#include "Broadcaster.h"
#include "ZuzSwizzler.h"
#include "MString.h"
#include "NVCommand.h"
#include "Clock.h"
#include "ThreadTimers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The stand-in player: it answers the current scene's start as its button
// time and the selected button, and on an arrow key moves the selection to
// that neighbour of the selected button in the menu's highlight (as the
// controller finds it), tells `highlighted` the new button, and
// `activated` when that button acts at once (auto action), as a player
// reports an activation.
class CSimStandInPlayer : public CSimButtonPlayer {
 public:
  void Up() override { Move(&OButton::GetUpButton); }
  void Down() override { Move(&OButton::GetDownButton); }
  void Left() override { Move(&OButton::GetLeftButton); }
  void Right() override { Move(&OButton::GetRightButton); }

  std::function<OHighlightPlay*()> highlight;
  std::function<void(int32_t)> highlighted;
  std::function<void()> activated;

 private:
  void Move(OButton* (OButton::*neighbour)()) {
    TZuzSwizzler<OHighlightPlay> play(highlight ? highlight() : nullptr);
    if (!play) return;
    int32_t next = 0;
    bool autoAction = false;
    for (OButton* button : muxlist::Collect<OButton>(play->NewButtonIterator(nullptr, true, -1))) {
      // Button Numbers count from 0, the player's buttons from 1.
      if (button->GetButtonNumber() + 1 != selected) continue;
      TZuzSwizzler<OButton> moved((button->*neighbour)());
      if (moved) {
        next = moved->GetButtonNumber() + 1;
        autoAction = moved->GetAutoActionMode() != 0;
      }
      break;
    }
    if (next < 1 || next == selected) return;
    selected = next;
    if (highlighted) highlighted(selected);
    if (autoAction && activated) activated();
  }
};

class CSimScenarioTracer : public LListener {
 public:
  using Controller = TSimOpenController<CScenarioNavController>;

  // The random source of the simulator is seeded with `seed`; the
  // player's parental level is `parentalLevel` (15: none).
  explicit CSimScenarioTracer(uint32_t seed = 1, int parentalLevel = 15) {
    mClock.Advance(kStart);
    mController.GetSimulator().GetPlayerSetting().SetParentalLevel(parentalLevel);
    mController.SetThread(&mPlayer);
    mPlayer.highlight = [this] { return mController.CurrentHighlightPlay(); };
    mPlayer.activated = [this] { mController.ButtonAction(); };
    mPlayer.highlighted = [this](int32_t button) {
      mController.GetSimulator().SetSystemParam(kSprmHighlightedButton, button << kButtonShift, true);
    };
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
    // The player plays from then on (the controller hands it the keys).
    mPlayer.mPlaying.store(true);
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
      // The player plays what it was given: when navigation waits for
      // nothing else, the cell's length passes on the test clock (its
      // timers fire), then it reports the end of its stream.
      if (!simulator.GetTimeoutList().ViewHeadTimeOut()) {
        if (!mCellPlayed) {
          mCellPlayed = true;
          PlayHeldCell();
          if (Entered() || simulator.GetPlayingStatus() == NV_STOPPED) continue;
        }
        mController.ProcessNext();
      }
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
      const int32_t selected = mPlayer.selected;
      mPlayer.selected = std::stoi(key.substr(7));
      mController.ButtonAction();
      mPlayer.selected = selected;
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

  // The length of the cell whose scene the track node holds passes on the
  // test clock, its timers firing as they fall due.
  void PlayHeldCell() {
    auto* scene = dynamic_cast<OScene*>(HeldScene());
    if (!scene) return;
    const auto milliseconds =
        static_cast<int64_t>(scene->GetDuration().GetDuration().GetTotalSecond() * 1000);
    if (milliseconds > 0) CThreadTimers::ForThisThread().AdvanceAndFire(mClock, milliseconds);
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
    mCellPlayed = false;
    mLast = Position();
    mLastScene = HeldScene();
    if (OScene* scene = mController.GetCurrentScene()) mPlayer.buttonTime = scene->GetSceneTime();
    // A highlight starts with the button system parameter 8 names.
    const int32_t highlighted =
        mController.GetSimulator().GetSystemParam(kSprmHighlightedButton) >> kButtonShift;
    mPlayer.selected = highlighted >= 1 ? highlighted : 1;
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
  static constexpr int32_t kSprmHighlightedButton = 8;
  static constexpr int32_t kButtonShift = 10;
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  CSimStandInPlayer mPlayer;
  Controller mController;
  // A scene was asked for since the last step.
  bool mRequested = false;
  // The position of the last step: domain, title set, title, PGC,
  // program, cell.
  std::vector<int32_t> mLast;
  ooObj* mLastScene = nullptr;
  // The cell of the last step has played its length.
  bool mCellPlayed = false;
};
