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

#include "CommandIds.h"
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
  // The mode values are single bits: the command table below sends Design as 1, Preview as 8,
  // Hardware Simulation as 16 and Software Simulation as 32. Together they make 57, which is 0x39.
  // The case that narrows this to 0x21 keeps 1 and 32, so both hardware modes go off.
  q.allowedModes = 0x39;
  q.contentKind = kDesignerContentTrack;
  // PC output is 1 and TV output is 2, so 3 allows both. The outputs being allowed is not enough
  // for TV, which also needs one of the hardware modes; that is why TV output is off in this
  // unmodified situation.
  q.allowedDisplayOutputs = 3;
  // Four bits, one per shape. The bits do not follow the numbers handed to SetDisplayMode: Pan
  // Scan is sent as 2, and 1 shifted by 2 is 4, which is set in 12, yet the case with 12 expects
  // Pan Scan off. Letter Box and Pan Scan therefore depend on the two low bits that 12 clears.
  q.capableDisplayModes = 15;
  // Five bits for the five colour views. Selection Color is 8 and Action Color is 16, so a mask of
  // 4, as one case uses, rules both out.
  q.allowedColorViews = 0x1F;
  // Nine tool bits, from 1 up to 0x100, the value that marks Pick Color. Vertical Links is 128, so
  // the case that cuts the mask to 1 leaves both of them disabled.
  q.allowedTools = 0x1FF;
  q.hasDesignView = true;
  q.hasEditBar = true;
  // Reset also depends on playback: the playing situation is built from this one and keeps
  // canReset true, yet its Reset is expected to be off.
  q.canReset = true;
  return q;
}

// Builds a situation as a difference from the stopped one. The change runs after the defaults are
// filled in, so it wins over them, and it works on a local copy, so one case cannot leak into the
// next.
SimCommandQueries ScrWith(std::function<void(SimCommandQueries&)> change) {
  SimCommandQueries q = ScrStopped();
  change(q);
  return q;
}

// Playing goes together with the software simulation mode here, which is why the cases built on it
// expect that mode to keep its mark while the item itself is disabled.
SimCommandQueries ScrPlaying() {
  return ScrWith([](SimCommandQueries& q) {
    q.playing = true;
    q.mode = kDesignerModeSoftwareSimulation;
  });
}

// The expected answers have three values. On and off mean the rule decides; an empty optional
// means the rule has no say, which is a different result from disabled and is compared as such.
constexpr std::optional<bool> kScrOn = true;
constexpr std::optional<bool> kScrOff = false;
// Expected where the rule leaves the item as it is, for instance for an item that is handled
// elsewhere or when there is no designer to ask.
constexpr std::optional<bool> kScrLeft = std::nullopt;
// The check mark not looked at (items with different marks in one case).
constexpr std::optional<bool> kScrAnyMark = std::nullopt;

// Runs ruleFor over groups of items that share a situation and an expected answer. The rule sees
// only the id and the query struct, so no window, designer or supervisor has to exist for these
// cases.
TEST(SimCommandRules, EachItemFollowsItsSituation) {
  const struct {
    const char* name;
    SimCommandQueries situation;
    // The items that must give the same answer in this situation; each id is checked on its own.
    std::vector<int> ids;
    std::optional<bool> enabled;
    // An empty value here demands that the rule sets no mark. It does not mean that the mark is
    // ignored; that takes anyMark below.
    std::optional<bool> checked;
    // Needed because kScrAnyMark is the same empty optional as "no mark expected", so the value
    // alone could not tell the two apart. It defaults to false, which lets the other cases leave
    // it out and have their mark checked.
    bool anyMark = false;
  } kCases[] = {
      // Playing: no mode, output, shape or half-size change; Stop, the
      // arrows and Enter only then.
      {"playing: modes, outputs, shapes, half size off",
       ScrPlaying(),
       {kCmdModeDesign, kCmdModeHardwareSimulation, kCmdModePreview, kCmdTvOutput, kCmdPcOutput,
        kCmdShapeNormal, kCmdShapeLetterBox, kCmdShapePanScan, kCmdShapeWide, kCmdHalfSize},
       kScrOff,
       kScrAnyMark,
       true},
      {"playing: the mode in force keeps its mark",
       ScrPlaying(),
       {kCmdModeSoftwareSimulation},
       kScrOff,
       kScrOn},
      {"playing: Stop, arrows, Enter",
       ScrPlaying(),
       {kCmdStop, kCmdGoUp, kCmdGoDown, kCmdGoLeft, kCmdGoRight, kCmdEnter},
       kScrOn,
       std::nullopt},
      {"stopped: Stop, arrows, Enter off",
       ScrStopped(),
       {kCmdStop, kCmdGoUp, kCmdGoDown, kCmdGoLeft, kCmdGoRight, kCmdEnter},
       kScrOff,
       std::nullopt},
      {"stopped: the design mode checked", ScrStopped(), {kCmdModeDesign}, kScrOn, kScrOn},
      {"stopped: the other modes offered",
       ScrStopped(),
       {kCmdModeSoftwareSimulation, kCmdModeHardwareSimulation, kCmdModePreview},
       kScrOn,
       kScrOff},
      {"stopped: half size",
       ScrWith([](SimCommandQueries& q) { q.halfSize = true; }),
       {kCmdHalfSize},
       kScrOn,
       kScrOn},
      {"a mode not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedModes = 0x21; }),
       {kCmdModeHardwareSimulation, kCmdModePreview},
       kScrOff,
       kScrOff},
      // A focused time field: Up and Down step it; Left, Right and Enter
      // stay tied to playing.
      {"time field: Up, Down",
       ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; }),
       {kCmdGoUp, kCmdGoDown},
       kScrOn,
       std::nullopt},
      {"time field: Left, Right, Enter",
       ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; }),
       {kCmdGoLeft, kCmdGoRight, kCmdEnter},
       kScrOff,
       std::nullopt},
      // TV output only in the hardware modes.
      {"TV output in hardware simulation",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x10; }),
       {kCmdTvOutput},
       kScrOn,
       kScrOff},
      {"TV output in preview, checked",
       ScrWith([](SimCommandQueries& q) {
         // Preview counts as a hardware mode here, so TV output is offered just as it is in mode
         // 0x10.
         q.mode = kDesignerModePreview;
         // The mark follows the output in force, not the mode. The hardware simulation case before
         // this one leaves the output alone and expects the same item enabled but unchecked.
         q.displayOutput = kDisplayOutputTV;
       }),
       {kCmdTvOutput},
       kScrOn,
       kScrOn},
      {"no TV output in design or software simulation", ScrStopped(), {kCmdTvOutput}, kScrOff, kScrOff},
      {"no TV output in software simulation",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x20; }),
       {kCmdTvOutput},
       kScrOff,
       kScrOff},
      {"no TV output without a board",
       ScrWith([](SimCommandQueries& q) {
         // This mode alone would enable TV output, as the earlier hardware simulation case shows,
         // so the result here hangs on the output mask in the next statement.
         q.mode = 0x10;
         // Drops the TV bit from the mask of 3 and leaves PC alone, which must disable TV output
         // even in a mode that supports it.
         q.allowedDisplayOutputs = kDisplayOutputPC;
       }),
       {kCmdTvOutput},
       kScrOff,
       kScrOff},
      {"PC output checked", ScrStopped(), {kCmdPcOutput}, kScrOn, kScrOn},
      // An asset: no hardware player.
      {"an asset: no hardware modes",
       ScrWith([](SimCommandQueries& q) { q.contentKind = kDesignerContentAsset; }),
       {kCmdModeHardwareSimulation, kCmdModePreview},
       kScrOff,
       kScrOff},
      {"an asset: software simulation",
       ScrWith([](SimCommandQueries& q) { q.contentKind = kDesignerContentAsset; }),
       {kCmdModeSoftwareSimulation},
       kScrOn,
       kScrOff},
      // Shapes follow what the content can show.
      {"letter box checked",
       ScrWith([](SimCommandQueries& q) { q.displayMode = 1; }),
       {kCmdShapeLetterBox},
       kScrOn,
       kScrOn},
      {"a shape the content cannot show",
       ScrWith([](SimCommandQueries& q) { q.capableDisplayModes = 12; }),
       {kCmdShapeLetterBox, kCmdShapePanScan},
       kScrOff,
       kScrOff},
      // Colour views only in design mode.
      {"colour views in design mode",
       ScrWith([](SimCommandQueries& q) { q.colorView = 8; }),
       {kCmdSelectionColor},
       kScrOn,
       kScrOn},
      {"colour views outside design mode",
       ScrWith([](SimCommandQueries& q) { q.mode = 0x20; }),
       {kCmdEditSubtitleText, kCmdOriginalSubpicture, kCmdDisplayColor, kCmdSelectionColor, kCmdActionColor},
       kScrOff,
       kScrAnyMark,
       true},
      {"a colour view not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedColorViews = 4; }),
       {kCmdEditSubtitleText, kCmdActionColor},
       kScrOff,
       kScrOff},
      // Tools.
      {"the tool in force",
       ScrWith([](SimCommandQueries& q) { q.tool = 0x100; }),
       {kCmdPickColor},
       kScrOn,
       kScrOn},
      {"tools not allowed",
       ScrWith([](SimCommandQueries& q) { q.allowedTools = 1; }),
       {kCmdNewButton, kCmdLinkDown, kCmdVerticalLinks, kCmdPickColor},
       kScrOff,
       kScrOff},
      // The lock follows the supervisor only.
      {"locked",
       ScrWith([](SimCommandQueries& q) {
         // The lock is enabled by the supervisor being there. With locked left false, as in the
         // next case, the item stays enabled and only loses its mark.
         q.hasSupervisor = true;
         q.locked = true;
       }),
       {kCmdLock},
       kScrOn,
       kScrOn},
      {"unlocked",
       ScrWith([](SimCommandQueries& q) { q.hasSupervisor = true; }),
       {kCmdLock},
       kScrOn,
       kScrOff},
      {"no supervisor, no designer", SimCommandQueries{}, {kCmdLock}, kScrOff, kScrOff},
      // Encode.
      {"an encoded still alone: no Encode", ScrStopped(), {kCmdEncodeData}, kScrOff, std::nullopt},
      {"a still to encode",
       ScrWith([](SimCommandQueries& q) { q.hasStillToEncode = true; }),
       {kCmdEncodeData},
       kScrOn,
       std::nullopt},
      {"a sub-picture",
       ScrWith([](SimCommandQueries& q) { q.hasSubPicture = true; }),
       {kCmdEncodeData},
       kScrOn,
       std::nullopt},
      // Player settings and playback queries.
      {"paused",
       ScrWith([](SimCommandQueries& q) { q.canPause = q.paused = true; }),
       {kCmdPause},
       kScrOn,
       kScrOn},
      {"audio off: no volume",
       ScrWith([](SimCommandQueries& q) { q.audioOn = false; }),
       {kCmdIncreaseVolume, kCmdDecreaseVolume},
       kScrOff,
       std::nullopt},
      {"audio switch",
       ScrWith([](SimCommandQueries& q) { q.canSwitchAudio = true; }),
       {kCmdSwitchAudio},
       kScrOn,
       kScrOn},
      {"always on top: never disabled",
       ScrWith([](SimCommandQueries& q) { q.alwaysOnTop = true; }),
       {kCmdAlwaysOnTop},
       kScrLeft,
       kScrOn},
      {"bars",
       ScrWith([](SimCommandQueries& q) { q.clockBarVisible = true; }),
       {kCmdClockBar},
       kScrLeft,
       kScrOn},
      {"Reset needs CanReset and stopped", ScrPlaying(), {kCmdReset}, kScrOff, std::nullopt},
      {"Reset", ScrStopped(), {kCmdReset}, kScrOn, std::nullopt},
      // Left to their handlers, or to nobody.
      {"the clock's modes and the slider",
       ScrPlaying(),
       {kCmdTrackTimecode, kCmdDataTimecode, kCmdAudioVolume},
       kScrLeft,
       std::nullopt},
      {"Add Audio, Add Subpicture Image",
       ScrStopped(),
       {kCmdAddAudio, kCmdAddSubpictureImage},
       kScrOff,
       std::nullopt},
      // Without a designer.
      {"no designer: left as they are",
       ScrWith([](SimCommandQueries& q) {
         // The design view and the edit bar are cleared as well, because some items answer to them
         // even without a designer; the next case keeps the edit bar and gets a different answer
         // for Reset.
         q.hasDesigner = false;
         q.hasDesignView = false;
         q.hasEditBar = false;
       }),
       {kCmdPlay, kCmdModeDesign, kCmdAlwaysOnTop, kCmdEncodeData, kCmdReset},
       kScrLeft,
       std::nullopt},
      {"no designer: half size off, Reset off with the edit bar",
       ScrWith([](SimCommandQueries& q) {
         // The edit bar stays true from the stopped situation. That turns Reset from left alone,
         // as in the case above, into disabled, although canReset is still true.
         q.hasDesigner = false;
         q.hasDesignView = false;
       }),
       {kCmdHalfSize, kCmdReset},
       kScrOff,
       std::nullopt},
  };
  for (const auto& c : kCases) {
    for (int id : c.ids) {
      // Names both the situation and the id in a failure, since one case covers up to ten ids and
      // the expectations below would not say which of them broke.
      SCOPED_TRACE(std::string(c.name) + ", id " + std::to_string(id));
      const SimCommandState state = ruleFor(id, c.situation);
      EXPECT_EQ(state.enabled, c.enabled);
      // Skips the mark only for the cases that mix marked and unmarked items. In the playing case,
      // for example, PC output may be marked while TV output is not.
      if (!c.anyMark) {
        EXPECT_EQ(state.checked, c.checked);
      }
      // Text belongs to the status panes. A menu or tool bar item that came back with text would
      // have its label replaced.
      EXPECT_FALSE(state.text.has_value());
    }
  }
}

// Checks the panes, whose rule answers with text alone. Zero and -1 mean different things for the
// angle: 0 gives "Main Video", -1 gives "Video: N/A", and a higher number is printed after a word
// chosen by hasAngles.
TEST(SimCommandRules, StatusPanesSayTheStreamsAndVolume) {
  const struct {
    const char* name;
    SimCommandQueries situation;
    int id;
    const char16_t* text;
  } kCases[] = {
      {"angle 0", ScrStopped(), kCmdAnglePane, u"Main Video"},
      {"no designer", SimCommandQueries{}, kCmdAnglePane, u"Main Video"},
      {"no video", ScrWith([](SimCommandQueries& q) { q.angleNumber = -1; }), kCmdAnglePane, u"Video: N/A"},
      {"an angle", ScrWith([](SimCommandQueries& q) {
         // The number and the flag work together: 2 with hasAngles gives "Angle: 2", while the
         // next case sets 3 without the flag and gets "Story: 3".
         q.angleNumber = 2;
         q.hasAngles = true;
       }),
       kCmdAnglePane, u"Angle: 2"},
      {"a story", ScrWith([](SimCommandQueries& q) { q.angleNumber = 3; }), kCmdAnglePane, u"Story: 3"},
      {"no audio", ScrStopped(), kCmdAudioPane, u"Audio: N/A"},
      {"audio 2", ScrWith([](SimCommandQueries& q) { q.audioNumber = 2; }), kCmdAudioPane, u"Audio: 2"},
      {"no sub-picture", ScrStopped(), kCmdSubPicPane, u"SubPic: N/A"},
      {"sub-picture 31", ScrWith([](SimCommandQueries& q) { q.subPicNumber = 31; }), kCmdSubPicPane,
       u"SubPic: 31"},
      {"no volume", ScrStopped(), kCmdVolumePane, u""},
      {"volume 8", ScrWith([](SimCommandQueries& q) { q.volume = 8; }), kCmdVolumePane, u"Volume: 8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const SimCommandState state = ruleFor(c.id, c.situation);
    // Stops the test here if there is no text, because the next check dereferences the optional.
    // "No volume" passes this too: its text is present but empty, so the pane is cleared and not
    // left alone.
    ASSERT_TRUE(state.text.has_value());
    EXPECT_EQ(*state.text, MString(c.text));
    EXPECT_FALSE(state.enabled.has_value());
    EXPECT_FALSE(state.checked.has_value());
  }
  // The audio pane differs from the angle pane here: with no designer the angle pane still says
  // "Main Video", but the audio pane gets no text, not even "Audio: N/A".
  EXPECT_FALSE(ruleFor(kCmdAudioPane, SimCommandQueries{}).text.has_value()) << "no designer: left as it is";
}

// A designer that records the commands that reach it.
class ScrDesigner : public CNewObjectDesigner {
 public:
  // Keeps a reference to the caller's list, which must outlive the designer. The window and the
  // supervisor fakes write to the same list, so one comparison checks the order across the three
  // of them.
  explicit ScrDesigner(ScrCalls& calls) : mCalls(calls) {}
  // Records the raw number, so the expected strings pin the values sent to the designer, such as
  // "SetMode 32" for Software Simulation.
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
  // A fixed answer, so Show Up Link, which flips the current state, has one possible outcome:
  // SetShowUpLink with false, recorded as "SetShowUpLink 0".
  bool IsShowUpLink() override { return true; }
  void SetShowUpLink(bool show) override { mCalls.push_back(show ? "SetShowUpLink 1" : "SetShowUpLink 0"); }
  void Up() override { mCalls.push_back("Up"); }
  void Down() override { mCalls.push_back("Down"); }
  void Left() override { mCalls.push_back("Left"); }
  void Enter() override { mCalls.push_back("Enter"); }
  void Stop() override { mCalls.push_back("Stop"); }
  void NextAngle() override { mCalls.push_back("NextAngle"); }
  void NextStory() override { mCalls.push_back("NextStory"); }
  // Compares the parent by address and records whether it is the one the window handed out. The
  // widget is not touched.
  void ChoosePalette(QWidget* parent) override {
    mCalls.push_back(parent == kParent ? "ChoosePalette(design view)" : "ChoosePalette(?)");
  }
  void Reset() override { mCalls.push_back("Reset"); }

  // A made-up address that stands for the design view, so no real widget or display is needed. It
  // may be compared but must not be dereferenced.
  static inline QWidget* const kParent = reinterpret_cast<QWidget*>(0x1000);

 private:
  ScrCalls& mCalls;
};

// The window's side of the commands.
class ScrActions : public SimCommandActions {
 public:
  // The designer may be null, which is how the cases without one are run. It is borrowed, not
  // owned.
  ScrActions(ScrCalls& calls, CNewObjectDesigner* designer) : mCalls(calls), mDesigner(designer) {}
  CNewObjectDesigner* GetCommandDesigner() override { return mDesigner; }
  QWidget* GetPaletteParent() override { return ScrDesigner::kParent; }
  void UpdateDesignTools() override { mCalls.push_back("UpdateDesignTools"); }
  // Go Up and Go Down arrive here instead of at the designer while the time field has the focus.
  // Left has no such detour and still reaches the designer.
  void StepTimeField(bool up) override { mCalls.push_back(up ? "time field up" : "time field down"); }
  void Encode() override { mCalls.push_back("Encode"); }
  void Close() override { mCalls.push_back("Close"); }
  void ToggleAlwaysOnTop() override { mCalls.push_back("ToggleAlwaysOnTop"); }
  void ToggleHalfSize() override { mCalls.push_back("ToggleHalfSize"); }
  void ToggleSafeArea() override { mCalls.push_back("ToggleSafeArea"); }
  // Records the id it is given, so the expected "ToggleBar 33270" also shows that the command's
  // own id is passed through to name the bar.
  void ToggleBar(int32_t id) override { mCalls.push_back("ToggleBar " + std::to_string(id)); }

 private:
  ScrCalls& mCalls;
  CNewObjectDesigner* mDesigner;
};

// A supervisor that records when it takes the selection up.
class ScrSupervisor : public CNewSimSupervisor {
 public:
  explicit ScrSupervisor(ScrCalls& calls) : mCalls(calls) {}
  // Replaces the real work with a record, so unlocking can be observed without any selection or
  // project behind it.
  void TakeSelection() override { mCalls.push_back("TakeSelection"); }

 private:
  ScrCalls& mCalls;
};

// Runs commands against the three recording fakes and compares the full list of calls. Design and
// Software Simulation must also put the output back to PC, between setting the mode and refreshing
// the tools; the hardware modes, where TV output is offered, leave the output as it is.
TEST(SimCommandRules, CommandsCallTheDesignerTheWindowOrTheSupervisor) {
  const SimCommandQueries focused = ScrWith([](SimCommandQueries& q) { q.timeFieldFocused = true; });
  const SimCommandQueries angles = ScrWith([](SimCommandQueries& q) { q.hasAngles = true; });
  const struct {
    const char* name;
    SimCommandQueries situation;
    int id;
    bool withDesigner;
    bool locked;  // the supervisor's lock before the command
    // Tells whether the command belongs to this window, not whether it did anything. Stop without
    // a designer is handled and calls nothing, while Copy returns false and is left to others.
    bool handled;
    // The calls in exact order. An empty list is a real expectation: nothing may be called.
    ScrCalls calls;
  } kCases[] = {
      {"Design resets the output to PC",
       ScrPlaying(),
       kCmdModeDesign,
       true,
       false,
       true,
       {"SetMode 1", "SetDisplayOutputMode 1", "UpdateDesignTools"}},
      {"Software Simulation resets the output to PC",
       ScrStopped(),
       kCmdModeSoftwareSimulation,
       true,
       false,
       true,
       {"SetMode 32", "SetDisplayOutputMode 1", "UpdateDesignTools"}},
      {"Hardware Simulation keeps the output",
       ScrStopped(),
       kCmdModeHardwareSimulation,
       true,
       false,
       true,
       {"SetMode 16", "UpdateDesignTools"}},
      {"Preview keeps the output",
       ScrStopped(),
       kCmdModePreview,
       true,
       false,
       true,
       {"SetMode 8", "UpdateDesignTools"}},
      {"TV output",
       ScrStopped(),
       kCmdTvOutput,
       true,
       false,
       true,
       {"SetDisplayOutputMode 2", "UpdateDesignTools"}},
      {"Pan Scan", ScrStopped(), kCmdShapePanScan, true, false, true, {"SetDisplayMode 2"}},
      {"Action Color", ScrStopped(), kCmdActionColor, true, false, true, {"SetSubPicColorMode 16"}},
      {"Vertical Links", ScrStopped(), kCmdVerticalLinks, true, false, true, {"SetToolMode 128"}},
      {"Show Up Link turns it off", ScrStopped(), kCmdShowUpLink, true, false, true, {"SetShowUpLink 0"}},
      {"Go Up steps a focused time field", focused, kCmdGoUp, true, false, true, {"time field up"}},
      {"Go Down steps a focused time field", focused, kCmdGoDown, true, false, true, {"time field down"}},
      {"Go Left stays the player's", focused, kCmdGoLeft, true, false, true, {"Left"}},
      {"Go Up without a time field", ScrPlaying(), kCmdGoUp, true, false, true, {"Up"}},
      {"Go Down without a time field", ScrPlaying(), kCmdGoDown, true, false, true, {"Down"}},
      {"Next Angle with angles", angles, kCmdNextAngle, true, false, true, {"NextAngle"}},
      {"Next Angle with stories", ScrStopped(), kCmdNextAngle, true, false, true, {"NextStory"}},
      {"the palette over the design view",
       ScrStopped(),
       kCmdChoosePalette,
       true,
       false,
       true,
       {"ChoosePalette(design view)"}},
      {"Encode", ScrStopped(), kCmdEncodeData, true, false, true, {"Encode"}},
      {"Half Size", ScrStopped(), kCmdHalfSize, true, false, true, {"ToggleHalfSize"}},
      {"Status Bar", ScrStopped(), kCmdStatusBar, true, false, true, {"ToggleBar 33270"}},
      {"unlocking takes the selection up", ScrStopped(), kCmdLock, true, true, true, {"TakeSelection"}},
      {"locking does not", ScrStopped(), kCmdLock, true, false, true, {}},
      {"no designer: nothing runs", SimCommandQueries{}, kCmdStop, false, false, true, {}},
      {"no designer: Close still closes", SimCommandQueries{}, kCmdClose, false, false, true, {"Close"}},
      {"no designer: the lock still toggles",
       SimCommandQueries{},
       kCmdLock,
       false,
       true,
       true,
       {"TakeSelection"}},
      {"the clock's mode belongs to its handler", ScrStopped(), kCmdTrackTimecode, true, false, false, {}},
      {"an Edit command is not the window's", ScrStopped(), kCmdCopy, true, false, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrCalls calls;
    ScrDesigner designer(calls);
    // It is not passed to runSimCommand. Constructing it makes it the one
    // CNewSimSupervisor::GetSupervisor returns, and leaving the loop body ends that, so each case
    // has its own supervisor and lock.
    ScrSupervisor supervisor(calls);
    supervisor.SetLocked(c.locked);
    // Putting the lock into its starting state can itself record a TakeSelection, so the list is
    // emptied to leave only what the command does.
    calls.clear();
    ScrActions actions(calls, c.withDesigner ? &designer : nullptr);
    EXPECT_EQ(runSimCommand(c.id, c.situation, actions), c.handled);
    EXPECT_EQ(calls, c.calls);
    if (c.id == kCmdLock) {
      // The calls alone cannot prove that locking worked, since it records none. The state must
      // flip both ways, from locked to unlocked and back.
      EXPECT_EQ(supervisor.IsLocked(), !c.locked);
    }
  }
}

// Checks the command table itself: both texts present, ids unique, and lookup by id leading back
// to the entry.
TEST(SimCommandRules, EveryCommandHasItsTextsOnce) {
  const std::vector<SSimCommand>& table = GetSimCommandTable();
  std::vector<int32_t> ids;
  for (const SSimCommand& command : table) {
    ASSERT_NE(command.menuText, nullptr);
    ASSERT_NE(command.toolTip, nullptr);
    ids.push_back(command.id);
    // Compares addresses, so the lookup must return the table's own entry and not an equal copy or
    // another entry with the same id.
    EXPECT_EQ(FindSimCommand(command.id), &command);
  }
  std::sort(ids.begin(), ids.end());
  // Sorting puts equal ids side by side, where adjacent_find sees them: 3, 1, 3 becomes 1, 3, 3
  // and the pair is found. Reaching the end means there is no duplicate.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id twice";
  const struct {
    int32_t id;
    const char16_t* menu;
    const char16_t* tip;
  } kTexts[] = {
      {kCmdModeDesign, u"Design", u"Design Mode"},
      {kCmdHorizontalLinks, u"Horizonal Links", u"Horizonal Links"},
      {kCmdDecreaseVolume, u"Descrease Volume", u"Decrease Volume"},
      {kCmdAlwaysOnTop, u"Alway On Top", u"Always On Top"},
      {kCmdMakeSameWidth, u"Make Same Width", u"Horizontal alignment"},
  };
  // Menu text and tool tip are separate strings and may differ for one command, as with "Design"
  // and "Design Mode", so both are compared in full.
  for (const auto& t : kTexts) {
    const SSimCommand* command = FindSimCommand(t.id);
    ASSERT_NE(command, nullptr) << t.id;
    EXPECT_EQ(MString(command->menuText), MString(t.menu));
    EXPECT_EQ(MString(command->toolTip), MString(t.tip));
  }
  // Copy has an id but no entry, and the lookup answers null for it. This agrees with the command
  // table above, where the window does not handle Copy.
  EXPECT_EQ(FindSimCommand(kCmdCopy), nullptr);
}

}  // namespace
