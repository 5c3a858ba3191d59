// The simulation window's command rules without a display: one table of
// situations and items (enabled, checked, pane text) and one table of
// commands with what they call on a recording designer, the window and the
// supervisor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NewObjectDesigner.h"
#include "SimCommandRules.h"
#include "SimSupervisor.h"

namespace {

using namespace simcmd;

// What the fakes were asked to do, in order.
using ScrCalls = std::vector<std::string>;

// A designer in design mode, stopped, that allows every mode, output,
// shape, colour view and tool.
SimCommandQueries ScrStopped() {
  SimCommandQueries q;
  q.hasDesigner = true;
  q.mode = kDesignerModeDesign;
  q.allowedModes = 0x39;
  q.contentKind = kDesignerContentTrack;
  q.allowedDisplayOutputs = 3;
  q.capableDisplayModes = 15;
  q.allowedColorViews = 0x1F;
  q.allowedTools = 0x1FF;
  q.hasDesignView = true;
  q.hasEditBar = true;
  q.canReset = true;
  return q;
}

SimCommandQueries ScrWith(std::function<void(SimCommandQueries&)> change) {
  SimCommandQueries q = ScrStopped();
  change(q);
  return q;
}

SimCommandQueries ScrPlaying() {
  return ScrWith([](SimCommandQueries& q) {
    q.playing = true;
    q.mode = kDesignerModeSoftwareSimulation;
  });
}

constexpr std::optional<bool> kScrOn = true;
constexpr std::optional<bool> kScrOff = false;
constexpr std::optional<bool> kScrLeft = std::nullopt;
// The check mark not looked at (items with different marks in one case).
constexpr std::optional<bool> kScrAnyMark = std::nullopt;

TEST(SimCommandRules, EachItemFollowsItsSituation) {
  const struct {
    const char* name;
    SimCommandQueries situation;
    std::vector<int> ids;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    bool anyMark = false;
  } kCases[] = {
      // Playing: no mode, output, shape or half-size change; Stop, the
      // arrows and Enter only then.
      {"playing: modes, outputs, shapes, half size off",
       ScrPlaying(),
       {kDesignMode, kHardwareSimulation, kPreviewMode, kTvOutput, kPcOutput, kShapeNormal, kShapeLetterBox,
        kShapePanScan, kShapeWide, kHalfSize},
       kScrOff,
       kScrAnyMark,
       true},
      {"playing: the mode in force keeps its mark", ScrPlaying(), {kSoftwareSimulation}, kScrOff, kScrOn},
      {"playing: Stop, arrows, Enter",
       ScrPlaying(),
       {kStop, kGoUp, kGoDown, kGoLeft, kGoRight, kEnter},
       kScrOn,
       std::nullopt},
      {"stopped: Stop, arrows, Enter off",
       ScrStopped(),
       {kStop, kGoUp, kGoDown, kGoLeft, kGoRight, kEnter},
       kScrOff,
       std::nullopt},
      {"stopped: the design mode checked", ScrStopped(), {kDesignMode}, kScrOn, kScrOn},
      {"stopped: the other modes offered",
       ScrStopped(),
       {kSoftwareSimulation, kHardwareSimulation, kPreviewMode},
       kScrOn,
       kScrOff},
      {"stopped: half size",
       ScrWith([](SimCommandQueries& q) { q.halfSize = true; }),
       {kHalfSize},
       kScrOn,
       kScrOn},
      {"a mode not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedModes = 0x21; }),
       {kHardwareSimulation, kPreviewMode},
       kScrOff,
       kScrOff},
      // A focused time field: Up and Down step it; Left, Right and Enter
      // stay tied to playing.
      {"time field: Up, Down",
       ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; }),
       {kGoUp, kGoDown},
       kScrOn,
       std::nullopt},
      {"time field: Left, Right, Enter",
       ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; }),
       {kGoLeft, kGoRight, kEnter},
       kScrOff,
       std::nullopt},
      // TV output only in the hardware modes.
      {"TV output in hardware simulation",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x10; }),
       {kTvOutput},
       kScrOn,
       kScrOff},
      {"TV output in preview, checked",
       ScrWith([](SimCommandQueries& q) {
         q.mode = kDesignerModePreview;
         q.displayOutput = kDisplayOutputTV;
       }),
       {kTvOutput},
       kScrOn,
       kScrOn},
      {"no TV output in design or software simulation", ScrStopped(), {kTvOutput}, kScrOff, kScrOff},
      {"no TV output in software simulation",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x20; }),
       {kTvOutput},
       kScrOff,
       kScrOff},
      {"no TV output without a board",
       ScrWith([](SimCommandQueries& q) {
         q.mode = 0x10;
         q.allowedDisplayOutputs = kDisplayOutputPC;
       }),
       {kTvOutput},
       kScrOff,
       kScrOff},
      {"PC output checked", ScrStopped(), {kPcOutput}, kScrOn, kScrOn},
      // An asset: no hardware player.
      {"an asset: no hardware modes",
       ScrWith([](SimCommandQueries& q) { q.contentKind = kDesignerContentAsset; }),
       {kHardwareSimulation, kPreviewMode},
       kScrOff,
       kScrOff},
      {"an asset: software simulation",
       ScrWith([](SimCommandQueries& q) { q.contentKind = kDesignerContentAsset; }),
       {kSoftwareSimulation},
       kScrOn,
       kScrOff},
      // Shapes follow what the content can show.
      {"letter box checked",
       ScrWith([](SimCommandQueries& q) { q.displayMode = 1; }),
       {kShapeLetterBox},
       kScrOn,
       kScrOn},
      {"a shape the content cannot show",
       ScrWith([](SimCommandQueries& q) { q.capableDisplayModes = 12; }),
       {kShapeLetterBox, kShapePanScan},
       kScrOff,
       kScrOff},
      // Colour views only in design mode.
      {"colour views in design mode",
       ScrWith([](SimCommandQueries& q) { q.colorView = 8; }),
       {kSelectionColor},
       kScrOn,
       kScrOn},
      {"colour views outside design mode",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x20; }),
       {kEditSubtitleText, kOriginalSubpicture, kDisplayColor, kSelectionColor, kActionColor},
       kScrOff,
       kScrAnyMark,
       true},
      {"a colour view not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedColorViews = 4; }),
       {kEditSubtitleText, kActionColor},
       kScrOff,
       kScrOff},
      // Tools.
      {"the tool in force",
       ScrWith([](SimCommandQueries& q) { q.tool = 0x100; }),
       {kPickColor},
       kScrOn,
       kScrOn},
      {"tools not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedTools = 1; }),
       {kNewButton, kLinkDown, kVerticalLinks, kPickColor},
       kScrOff,
       kScrOff},
      // The lock follows the supervisor only.
      {"locked",
       ScrWith([](SimCommandQueries& q) {
         q.hasSupervisor = true;
         q.locked = true;
       }),
       {kLock},
       kScrOn,
       kScrOn},
      {"unlocked", ScrWith([](SimCommandQueries& q) { q.hasSupervisor = true; }), {kLock}, kScrOn, kScrOff},
      {"no supervisor, no designer", SimCommandQueries{}, {kLock}, kScrOff, kScrOff},
      // Encode.
      {"an encoded still alone: no Encode", ScrStopped(), {kEncode}, kScrOff, std::nullopt},
      {"a still to encode",
       ScrWith([](SimCommandQueries& q) { q.hasStillToEncode = true; }),
       {kEncode},
       kScrOn,
       std::nullopt},
      {"a sub-picture",
       ScrWith([](SimCommandQueries& q) { q.hasSubPicture = true; }),
       {kEncode},
       kScrOn,
       std::nullopt},
      // Player settings and playback queries.
      {"paused",
       ScrWith([](SimCommandQueries& q) { q.canPause = q.paused = true; }),
       {kPause},
       kScrOn,
       kScrOn},
      {"audio off: no volume",
       ScrWith([](SimCommandQueries& q) { q.audioOn = false; }),
       {kIncreaseVolume, kDecreaseVolume},
       kScrOff,
       std::nullopt},
      {"audio switch",
       ScrWith([](SimCommandQueries& q) { q.canSwitchAudio = true; }),
       {kSwitchAudio},
       kScrOn,
       kScrOn},
      {"always on top: never disabled",
       ScrWith([](SimCommandQueries& q) { q.alwaysOnTop = true; }),
       {kAlwaysOnTop},
       kScrLeft,
       kScrOn},
      {"bars",
       ScrWith([](SimCommandQueries& q) { q.clockBarVisible = true; }),
       {kClockBar},
       kScrLeft,
       kScrOn},
      {"Reset needs CanReset and stopped", ScrPlaying(), {kReset}, kScrOff, std::nullopt},
      {"Reset", ScrStopped(), {kReset}, kScrOn, std::nullopt},
      // Left to their handlers, or to nobody.
      {"the clock's modes and the slider",
       ScrPlaying(),
       {kTrackTimecode, kDataTimecode, kAudioVolume},
       kScrLeft,
       std::nullopt},
      {"Add Audio, Add Subpicture Image",
       ScrStopped(),
       {kAddAudio, kAddSubpictureImage},
       kScrOff,
       std::nullopt},
      // Without a designer.
      {"no designer: left as they are",
       ScrWith([](SimCommandQueries& q) {
         q.hasDesigner = false;
         q.hasDesignView = false;
         q.hasEditBar = false;
       }),
       {kPlay, kDesignMode, kAlwaysOnTop, kEncode, kReset},
       kScrLeft,
       std::nullopt},
      {"no designer: half size off, Reset off with the edit bar",
       ScrWith([](SimCommandQueries& q) {
         q.hasDesigner = false;
         q.hasDesignView = false;
       }),
       {kHalfSize, kReset},
       kScrOff,
       std::nullopt},
  };
  for (const auto& c : kCases) {
    for (int id : c.ids) {
      SCOPED_TRACE(std::string(c.name) + ", id " + std::to_string(id));
      const SimCommandState state = ruleFor(id, c.situation);
      EXPECT_EQ(state.enabled, c.enabled);
      if (!c.anyMark) {
        EXPECT_EQ(state.checked, c.checked);
      }
      EXPECT_FALSE(state.text.has_value());
    }
  }
}

TEST(SimCommandRules, StatusPanesSayTheStreamsAndVolume) {
  const struct {
    const char* name;
    SimCommandQueries situation;
    int id;
    const char16_t* text;
  } kCases[] = {
      {"angle 0", ScrStopped(), kAnglePane, u"Main Video"},
      {"no designer", SimCommandQueries{}, kAnglePane, u"Main Video"},
      {"no video", ScrWith([](SimCommandQueries& q) { q.angleNumber = -1; }), kAnglePane, u"Video: N/A"},
      {"an angle", ScrWith([](SimCommandQueries& q) {
         q.angleNumber = 2;
         q.hasAngles = true;
       }),
       kAnglePane, u"Angle: 2"},
      {"a story", ScrWith([](SimCommandQueries& q) { q.angleNumber = 3; }), kAnglePane, u"Story: 3"},
      {"no audio", ScrStopped(), kAudioPane, u"Audio: N/A"},
      {"audio 2", ScrWith([](SimCommandQueries& q) { q.audioNumber = 2; }), kAudioPane, u"Audio: 2"},
      {"no sub-picture", ScrStopped(), kSubPicPane, u"SubPic: N/A"},
      {"sub-picture 31", ScrWith([](SimCommandQueries& q) { q.subPicNumber = 31; }), kSubPicPane,
       u"SubPic: 31"},
      {"no volume", ScrStopped(), kVolumePane, u""},
      {"volume 8", ScrWith([](SimCommandQueries& q) { q.volume = 8; }), kVolumePane, u"Volume: 8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const SimCommandState state = ruleFor(c.id, c.situation);
    ASSERT_TRUE(state.text.has_value());
    EXPECT_EQ(*state.text, MString(c.text));
    EXPECT_FALSE(state.enabled.has_value());
    EXPECT_FALSE(state.checked.has_value());
  }
  EXPECT_FALSE(ruleFor(kAudioPane, SimCommandQueries{}).text.has_value()) << "no designer: left as it is";
}

// A designer that records the commands that reach it.
class ScrDesigner : public CNewObjectDesigner {
 public:
  explicit ScrDesigner(ScrCalls& calls) : mCalls(calls) {}
  void SetMode(int32_t mode) override { mCalls.push_back("SetMode " + std::to_string(mode)); }
  void SetDisplayOutputMode(display_output_mode_t mode) override {
    mCalls.push_back("SetDisplayOutputMode " + std::to_string(int32_t(mode)));
  }
  void SetDisplayMode(decoder_tv_shape_t mode) override {
    mCalls.push_back("SetDisplayMode " + std::to_string(int32_t(mode)));
  }
  void SetSubPicColorMode(int32_t mode) override {
    mCalls.push_back("SetSubPicColorMode " + std::to_string(mode));
  }
  void SetToolMode(int32_t tool) override { mCalls.push_back("SetToolMode " + std::to_string(tool)); }
  bool IsShowUpLink() override { return true; }
  void SetShowUpLink(bool show) override { mCalls.push_back(show ? "SetShowUpLink 1" : "SetShowUpLink 0"); }
  void Up() override { mCalls.push_back("Up"); }
  void Down() override { mCalls.push_back("Down"); }
  void Left() override { mCalls.push_back("Left"); }
  void Enter() override { mCalls.push_back("Enter"); }
  void Stop() override { mCalls.push_back("Stop"); }
  void NextAngle() override { mCalls.push_back("NextAngle"); }
  void NextStory() override { mCalls.push_back("NextStory"); }
  void ChoosePalette(QWidget* parent) override {
    mCalls.push_back(parent == kParent ? "ChoosePalette(design view)" : "ChoosePalette(?)");
  }
  void Reset() override { mCalls.push_back("Reset"); }

  static inline QWidget* const kParent = reinterpret_cast<QWidget*>(0x1000);

 private:
  ScrCalls& mCalls;
};

// The window's side of the commands.
class ScrActions : public SimCommandActions {
 public:
  ScrActions(ScrCalls& calls, CNewObjectDesigner* designer) : mCalls(calls), mDesigner(designer) {}
  CNewObjectDesigner* GetCommandDesigner() override { return mDesigner; }
  QWidget* GetPaletteParent() override { return ScrDesigner::kParent; }
  void UpdateDesignTools() override { mCalls.push_back("UpdateDesignTools"); }
  void StepTimeField(bool up) override { mCalls.push_back(up ? "time field up" : "time field down"); }
  void Encode() override { mCalls.push_back("Encode"); }
  void Close() override { mCalls.push_back("Close"); }
  void ToggleAlwaysOnTop() override { mCalls.push_back("ToggleAlwaysOnTop"); }
  void ToggleHalfSize() override { mCalls.push_back("ToggleHalfSize"); }
  void ToggleSafeArea() override { mCalls.push_back("ToggleSafeArea"); }
  void ToggleBar(int32_t id) override { mCalls.push_back("ToggleBar " + std::to_string(id)); }

 private:
  ScrCalls& mCalls;
  CNewObjectDesigner* mDesigner;
};

// A supervisor that records when it takes the selection up.
class ScrSupervisor : public CNewSimSupervisor {
 public:
  explicit ScrSupervisor(ScrCalls& calls) : mCalls(calls) {}
  void TakeSelection() override { mCalls.push_back("TakeSelection"); }

 private:
  ScrCalls& mCalls;
};

TEST(SimCommandRules, CommandsCallTheDesignerTheWindowOrTheSupervisor) {
  const SimCommandQueries focused = ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; });
  const SimCommandQueries angles = ScrWith([](SimCommandQueries& q) { q.hasAngles = true; });
  const struct {
    const char* name;
    SimCommandQueries situation;
    int id;
    bool withDesigner;
    bool locked;  // the supervisor's lock before the command
    bool handled;
    ScrCalls calls;
  } kCases[] = {
      {"Design resets the output to PC",
       ScrPlaying(),
       kDesignMode,
       true,
       false,
       true,
       {"SetMode 1", "SetDisplayOutputMode 1", "UpdateDesignTools"}},
      {"Software Simulation resets the output to PC",
       ScrStopped(),
       kSoftwareSimulation,
       true,
       false,
       true,
       {"SetMode 32", "SetDisplayOutputMode 1", "UpdateDesignTools"}},
      {"Hardware Simulation keeps the output",
       ScrStopped(),
       kHardwareSimulation,
       true,
       false,
       true,
       {"SetMode 16", "UpdateDesignTools"}},
      {"Preview keeps the output",
       ScrStopped(),
       kPreviewMode,
       true,
       false,
       true,
       {"SetMode 8", "UpdateDesignTools"}},
      {"TV output",
       ScrStopped(),
       kTvOutput,
       true,
       false,
       true,
       {"SetDisplayOutputMode 2", "UpdateDesignTools"}},
      {"Pan Scan", ScrStopped(), kShapePanScan, true, false, true, {"SetDisplayMode 2"}},
      {"Action Color", ScrStopped(), kActionColor, true, false, true, {"SetSubPicColorMode 16"}},
      {"Vertical Links", ScrStopped(), kVerticalLinks, true, false, true, {"SetToolMode 128"}},
      {"Show Up Link turns it off", ScrStopped(), kShowUpLink, true, false, true, {"SetShowUpLink 0"}},
      {"Go Up steps a focused time field", focused, kGoUp, true, false, true, {"time field up"}},
      {"Go Down steps a focused time field", focused, kGoDown, true, false, true, {"time field down"}},
      {"Go Left stays the player's", focused, kGoLeft, true, false, true, {"Left"}},
      {"Go Up without a time field", ScrPlaying(), kGoUp, true, false, true, {"Up"}},
      {"Go Down without a time field", ScrPlaying(), kGoDown, true, false, true, {"Down"}},
      {"Next Angle with angles", angles, kNextAngle, true, false, true, {"NextAngle"}},
      {"Next Angle with stories", ScrStopped(), kNextAngle, true, false, true, {"NextStory"}},
      {"the palette over the design view",
       ScrStopped(),
       kChoosePalette,
       true,
       false,
       true,
       {"ChoosePalette(design view)"}},
      {"Encode", ScrStopped(), kEncode, true, false, true, {"Encode"}},
      {"Half Size", ScrStopped(), kHalfSize, true, false, true, {"ToggleHalfSize"}},
      {"Status Bar", ScrStopped(), kStatusBar, true, false, true, {"ToggleBar 33270"}},
      {"unlocking takes the selection up", ScrStopped(), kLock, true, true, true, {"TakeSelection"}},
      {"locking does not", ScrStopped(), kLock, true, false, true, {}},
      {"no designer: nothing runs", SimCommandQueries{}, kStop, false, false, true, {}},
      {"no designer: Close still closes", SimCommandQueries{}, kClose, false, false, true, {"Close"}},
      {"no designer: the lock still toggles",
       SimCommandQueries{},
       kLock,
       false,
       true,
       true,
       {"TakeSelection"}},
      {"the clock's mode belongs to its handler", ScrStopped(), kTrackTimecode, true, false, false, {}},
      {"an Edit command is not the window's", ScrStopped(), 57634, true, false, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrCalls calls;
    ScrDesigner designer(calls);
    ScrSupervisor supervisor(calls);
    supervisor.SetLocked(c.locked);
    calls.clear();
    ScrActions actions(calls, c.withDesigner ? &designer : nullptr);
    EXPECT_EQ(runSimCommand(c.id, c.situation, actions), c.handled);
    EXPECT_EQ(calls, c.calls);
    if (c.id == kLock) {
      EXPECT_EQ(supervisor.IsLocked(), !c.locked);
    }
  }
}

TEST(SimCommandRules, EveryCommandHasItsTextsOnce) {
  const std::vector<SSimCommand>& table = GetSimCommandTable();
  std::vector<int32_t> ids;
  for (const SSimCommand& command : table) {
    ASSERT_NE(command.menuText, nullptr);
    ASSERT_NE(command.toolTip, nullptr);
    ids.push_back(command.id);
    EXPECT_EQ(FindSimCommand(command.id), &command);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id twice";
  const struct {
    int32_t id;
    const char16_t* menu;
    const char16_t* tip;
  } kTexts[] = {
      {kDesignMode, u"Design", u"Design Mode"},
      {kHorizontalLinks, u"Horizonal Links", u"Horizonal Links"},
      {kDecreaseVolume, u"Descrease Volume", u"Decrease Volume"},
      {kAlwaysOnTop, u"Alway On Top", u"Always On Top"},
      {kMakeSameWidth, u"Make Same Width", u"Horizontal alignment"},
  };
  for (const auto& t : kTexts) {
    const SSimCommand* command = FindSimCommand(t.id);
    ASSERT_NE(command, nullptr) << t.id;
    EXPECT_EQ(MString(command->menuText), MString(t.menu));
    EXPECT_EQ(MString(command->toolTip), MString(t.tip));
  }
  EXPECT_EQ(FindSimCommand(57634), nullptr);
}

}  // namespace
