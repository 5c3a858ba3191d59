// The simulation window's command table, rules and commands. See
// SimCommandRules.h.
#include "SimCommandRules.h"

#include <algorithm>
#include <string>

#include "CommandIds.h"
#include "NewObjectDesigner.h"
#include "SimSupervisor.h"

// Decides how each command of the simulation window is shown and what it does when chosen. ruleFor
// turns an id and a snapshot of the window's and designer's state (SimCommandQueries) into a
// SimCommandState and changes nothing itself. runSimCommand carries the command out, on the
// designer, the lock supervisor or the window through SimCommandActions; it does not ask ruleFor
// first, so a command shown as disabled still runs when its id is passed in. Shapes, colour views
// and tools go through small id-to-value tables that both paths read, so the state shown and the
// value set come from the same entry. GetSimCommandTable holds the texts and also settles which
// ids the window claims while there is no designer.
SimCommandActions::~SimCommandActions() = default;

namespace simcmd {
namespace {

// An id and the value its command sets (a mode, a shape, a colour view,
// a tool).
struct SSimValueCommand {
  int32_t id;
  // Used in three ways: handed to the designer's setter, tested as a mask against the allowed or
  // capable set, and compared for equality with the current setting to place the check mark.
  int32_t value;
};

// The values are the player's own shape constants, so they can be tested against
// capableDisplayModes and cast straight to decoder_tv_shape_t.
constexpr SSimValueCommand kSimShapeCommands[] = {
    {kCmdShapeNormal, kTvShapeNormal},
    {kCmdShapeLetterBox, kTvShapeLetterbox},
    {kCmdShapePanScan, kTvShapePanScan},
    {kCmdShapeWide, kTvShapeWide},
};

// Each view has its own bit, because the rule tests it against allowedColorViews: a set of 0x05
// allows the subtitle text (0x01) and the display colour (0x04) and no other view.
constexpr SSimValueCommand kSimColorViewCommands[] = {
    {kCmdEditSubtitleText, 0x01}, {kCmdOriginalSubpicture, 0x02}, {kCmdDisplayColor, 0x04},
    {kCmdSelectionColor, 0x08},   {kCmdActionColor, 0x10},
};

// One bit per tool, tested against allowedTools. A new tool needs an unused bit, as a shared one
// would enable and check two commands together.
constexpr SSimValueCommand kSimToolCommands[] = {
    {kCmdSelectButton, 0x001},    {kCmdNewButton, 0x002},     {kCmdLinkLeft, 0x004},
    {kCmdLinkRight, 0x008},       {kCmdLinkUp, 0x010},        {kCmdLinkDown, 0x020},
    {kCmdHorizontalLinks, 0x040}, {kCmdVerticalLinks, 0x080}, {kCmdPickColor, 0x100},
};

// The array is taken by reference so that its length N is deduced and the loop cannot run past the
// end. The pointer returned points into a table that lives as long as the program, so callers may
// keep it.
template <size_t N>
const SSimValueCommand* SimFindValueCommand(const SSimValueCommand (&commands)[N], int32_t id) {
  for (const SSimValueCommand& command : commands)
    if (command.id == id) return &command;
  // Null means that the id belongs to another group; callers rely on it to go on to their next
  // table or switch.
  return nullptr;
}

// Sets the enabled flag alone; the check mark and the text keep the defaults of SimCommandState.
SimCommandState SimEnabled(bool enabled) {
  SimCommandState state;
  state.enabled = enabled;
  return state;
}

// The two flags are independent: a command can be disabled and still show its check mark, as the
// current shape does during playback.
SimCommandState SimEnabledChecked(bool enabled, bool checked) {
  SimCommandState state;
  state.enabled = enabled;
  state.checked = checked;
  return state;
}

// Leaves the enabled flag at its default, for toggles whose rule has nothing to say about
// availability.
SimCommandState SimChecked(bool checked) {
  SimCommandState state;
  state.checked = checked;
  return state;
}

// Cuts the text to kPaneBufferLength - 1 characters: a text of exactly kPaneBufferLength
// characters loses its last one, and a shorter one passes unchanged.
SimCommandState SimPaneText(const MString& text) {
  SimCommandState state;
  const int32_t longest = kPaneBufferLength - 1;
  if (text.GetLength() > longest)
    state.text = MString(text.c_str(), longest);
  else
    state.text = text;
  return state;
}

// The format must hold exactly one %d, since value is the only argument passed.
MString SimFormatted(const char16_t* format, int32_t value) {
  MString text;
  text.Format(format, value);
  return text;
}

// The angle pane: "Main Video" for angle 0 and without a designer.
SimCommandState SimAnglePane(const SimCommandQueries& q) {
  // The order of the tests matters: the missing designer comes first, so the angle number is not
  // looked at without one. Then 0 gives "Main Video", -1 gives "Video: N/A", and 2 gives "Angle:
  // 2" for a track with angles or "Story: 2" without.
  if (!q.hasDesigner || q.angleNumber == 0) return SimPaneText(MString(u"Main Video"));
  if (q.angleNumber < 0) return SimPaneText(MString(u"Video: N/A"));
  return SimPaneText(SimFormatted(q.hasAngles ? u"Angle: %d" : u"Story: %d", q.angleNumber));
}

// The rules that need a designer.
SimCommandState SimDesignerRule(int id, const SimCommandQueries& q) {
  // Modes, outputs and shapes can be changed only while nothing plays, so their rules all include
  // this flag.
  const bool stopped = !q.playing;
  // The three value tables are tried before the switch, so an id found in one of them does not
  // reach the cases below. A shape is enabled when the player is stopped and its bit is among the
  // capable modes; the check mark follows the current shape even during playback.
  if (const SSimValueCommand* shape = SimFindValueCommand(kSimShapeCommands, id))
    return SimEnabledChecked(stopped && (q.capableDisplayModes & shape->value) != 0,
                             q.displayMode == shape->value);
  // Colour views can be chosen in design mode only. With allowedColorViews 0x06 and colorView 0x04
  // in that mode, the original subpicture and the display colour are enabled and only the display
  // colour is checked.
  if (const SSimValueCommand* view = SimFindValueCommand(kSimColorViewCommands, id))
    return SimEnabledChecked(q.mode == kDesignerModeDesign && (q.allowedColorViews & view->value) != 0,
                             q.colorView == view->value);
  // Tools depend on allowedTools alone; neither playback nor the mode is tested here, so whoever
  // fills the queries must take those into account.
  if (const SSimValueCommand* tool = SimFindValueCommand(kSimToolCommands, id))
    return SimEnabledChecked((q.allowedTools & tool->value) != 0, q.tool == tool->value);
  // Asset content rules out hardware simulation and preview below, whatever allowedModes says;
  // design and software simulation stay open to it.
  const bool asset = q.contentKind == kDesignerContentAsset;
  switch (id) {
    case kCmdModeDesign:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeDesign) != 0,
                               q.mode == kDesignerModeDesign);
    case kCmdModeSoftwareSimulation:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeSoftwareSimulation) != 0,
                               q.mode == kDesignerModeSoftwareSimulation);
    case kCmdModeHardwareSimulation:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeHardwareSimulation) != 0 && !asset,
                               q.mode == kDesignerModeHardwareSimulation);
    case kCmdModePreview:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModePreview) != 0 && !asset,
                               q.mode == kDesignerModePreview);
    // The TV needs one of the two hardware modes as well as its bit in allowedDisplayOutputs. In
    // design mode the command is therefore disabled even when the TV is an allowed output.
    case kCmdTvOutput: {
      const bool hardware = q.mode == kDesignerModeHardwareSimulation || q.mode == kDesignerModePreview;
      return SimEnabledChecked(stopped && hardware && (q.allowedDisplayOutputs & kDisplayOutputTV) != 0,
                               q.displayOutput == kDisplayOutputTV);
    }
    // Unlike the TV, the PC output is not tied to a mode.
    case kCmdPcOutput:
      return SimEnabledChecked(stopped && (q.allowedDisplayOutputs & kDisplayOutputPC) != 0,
                               q.displayOutput == kDisplayOutputPC);
    // One flag enables all four link directions, while each check mark shows its own setting and
    // stays visible when the command is disabled.
    case kCmdShowLeftLink:
      return SimEnabledChecked(q.canShowLinks, q.showLeftLink);
    case kCmdShowRightLink:
      return SimEnabledChecked(q.canShowLinks, q.showRightLink);
    case kCmdShowUpLink:
      return SimEnabledChecked(q.canShowLinks, q.showUpLink);
    case kCmdShowDownLink:
      return SimEnabledChecked(q.canShowLinks, q.showDownLink);
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignTop:
    case kCmdAlignBottom:
    case kCmdMakeSameWidth:
    case kCmdMakeSameHeight:
      return SimEnabled(q.canAlign);
    // Enabled whenever there is a designer, during playback too, unlike the stop and navigation
    // keys that follow.
    case kCmdPlay:
      return SimEnabled(true);
    case kCmdStop:
    case kCmdGoLeft:
    case kCmdGoRight:
    case kCmdEnter:
      return SimEnabled(q.playing);
    case kCmdPause:
      return SimEnabledChecked(q.canPause, q.paused);
    case kCmdSlow:
      return SimEnabled(q.canSlow);
    case kCmdStep:
      return SimEnabled(q.canStep);
    case kCmdBackSkip:
      return SimEnabled(q.canBackSkip);
    case kCmdRewind:
      return SimEnabled(q.canRewind);
    case kCmdFastForward:
      return SimEnabled(q.canFastForward);
    case kCmdForwardSkip:
      return SimEnabled(q.canForwardSkip);
    // Up and down have a second use: with a time field focused they step its time, so they must
    // stay enabled while nothing plays.
    case kCmdGoUp:
    case kCmdGoDown:
      return SimEnabled(q.timeFieldFocused || q.playing);
    case kCmdTitle:
    case kCmdMenu:
    case kCmdReturn:
      return SimEnabled(q.canTitleMenuReturn);
    case kCmdNextAngle:
      return SimEnabled(q.canNextAngle);
    case kCmdSwitchAudio:
      return SimEnabledChecked(q.canSwitchAudio, q.audioOn);
    case kCmdNextAudio:
      return SimEnabled(q.canNextAudio);
    // Follows the audio switch rather than playback: with the audio off, both volume commands are
    // disabled.
    case kCmdIncreaseVolume:
    case kCmdDecreaseVolume:
      return SimEnabled(q.audioOn);
    case kCmdSwitchSubPic:
      return SimEnabledChecked(q.canSwitchSubPic, q.subPicOn);
    case kCmdNextSubPic:
      return SimEnabled(q.canNextSubPic);
    case kCmdPreviousSubPicture:
    case kCmdNextSubPicture:
      return SimEnabled(q.canStepSubPicture);
    case kCmdPickBackgroundVideo:
      return SimEnabled(q.canPickBackgroundVideo);
    case kCmdSaveImageAs:
      return SimEnabled(q.hasImage);
    // Either kind of data is enough: a still waiting for encoding or a subpicture.
    case kCmdEncodeData:
      return SimEnabled(q.hasStillToEncode || q.hasSubPicture);
    case kCmdAutoRoute:
      return SimEnabled(q.canAutoRoute);
    case kCmdChoosePalette:
      return SimEnabled(q.canChoosePalette);
    case kCmdAddSubtitleText:
      return SimEnabled(q.canAddSubtitleText);
    case kCmdAlwaysOnTop:
      return SimChecked(q.alwaysOnTop);
    // Without a design view there is nothing to check, so the default state is returned instead of
    // an unchecked one built from safeAreaShown. The edit bar does the same.
    case kCmdSafeArea:
      return q.hasDesignView ? SimChecked(q.safeAreaShown) : SimCommandState{};
    case kCmdEditBar:
      return q.hasEditBar ? SimChecked(q.editBarVisible) : SimCommandState{};
    case kCmdModeBar:
      return SimChecked(q.modeBarVisible);
    case kCmdPlayerSettingsBar:
      return SimChecked(q.playerSettingsBarVisible);
    case kCmdDesignToolsBar:
      return SimChecked(q.designToolsBarVisible);
    case kCmdClockBar:
      return SimChecked(q.clockBarVisible);
    case kCmdAlignmentBar:
      return SimChecked(q.alignmentBarVisible);
    case kCmdStatusBar:
      return SimChecked(q.statusBarVisible);
    // Stream number 0 stands for no stream and shows "Audio: N/A"; 2 shows "Audio: 2". The
    // subpicture pane works the same way.
    case kCmdAudioPane:
      return SimPaneText(q.audioNumber != 0 ? SimFormatted(u"Audio: %d", q.audioNumber)
                                            : MString(u"Audio: N/A"));
    case kCmdSubPicPane:
      return SimPaneText(q.subPicNumber != 0 ? SimFormatted(u"SubPic: %d", q.subPicNumber)
                                             : MString(u"SubPic: N/A"));
    // A volume of 0 leaves the pane empty, where the audio and subpicture panes show "N/A".
    case kCmdVolumePane:
      return SimPaneText(q.volume != 0 ? SimFormatted(u"Volume: %d", q.volume) : MString());
    default:
      // The clock handler's two commands, the volume slider and ids of
      // other handlers: left as they are.
      return {};
  }
}

template <size_t N>
bool SimRunValueCommand(const SSimValueCommand (&commands)[N], int id, CNewObjectDesigner& designer,
                        void (CNewObjectDesigner::*set)(int32_t)) {
  // Returns false without touching the designer when the id is not in the table, so calls for
  // several tables can be tried in turn. The setter is a member pointer taking int32_t, which lets
  // colour views and tools share this code.
  const SSimValueCommand* command = SimFindValueCommand(commands, id);
  if (command == nullptr) return false;
  (designer.*set)(command->value);
  return true;
}

// The commands that need a designer; false for an id that is none of them.
bool SimRunDesignerCommand(int id, const SimCommandQueries& q, CNewObjectDesigner& d,
                           SimCommandActions& actions) {
  // Shapes cannot go through SimRunValueCommand, because SetDisplayMode takes decoder_tv_shape_t
  // and the value has to be cast.
  if (const SSimValueCommand* shape = SimFindValueCommand(kSimShapeCommands, id)) {
    d.SetDisplayMode(static_cast<decoder_tv_shape_t>(shape->value));
    return true;
  }
  if (SimRunValueCommand(kSimColorViewCommands, id, d, &CNewObjectDesigner::SetSubPicColorMode)) return true;
  if (SimRunValueCommand(kSimToolCommands, id, d, &CNewObjectDesigner::SetToolMode)) return true;
  // Cast once here for the two places that select the PC: the design and software simulation
  // modes, and the PC output command.
  const auto pc = static_cast<display_output_mode_t>(kDisplayOutputPC);
  switch (id) {
    case kCmdModeDesign:
    case kCmdModeSoftwareSimulation:
      // Both run on the PC's display.
      d.SetMode(id == kCmdModeDesign ? kDesignerModeDesign : kDesignerModeSoftwareSimulation);
      // The TV output is offered only in hardware simulation and preview, so entering one of the
      // other two modes puts the output back to the PC.
      d.SetDisplayOutputMode(pc);
      // Comes after the mode and the output have been passed to the designer, so that the tools
      // are updated for the new settings.
      actions.UpdateDesignTools();
      return true;
    // Neither mode sets the output here; the user picks TV or PC with the output commands.
    case kCmdModeHardwareSimulation:
    case kCmdModePreview:
      d.SetMode(id == kCmdModeHardwareSimulation ? kDesignerModeHardwareSimulation : kDesignerModePreview);
      actions.UpdateDesignTools();
      return true;
    case kCmdTvOutput:
    case kCmdPcOutput:
      d.SetDisplayOutputMode(id == kCmdTvOutput ? static_cast<display_output_mode_t>(kDisplayOutputTV) : pc);
      actions.UpdateDesignTools();
      return true;
    // The link toggles invert the designer's present setting, not the snapshot in q, so an
    // outdated snapshot cannot turn the toggle the wrong way.
    case kCmdShowLeftLink:
      d.SetShowLeftLink(!d.IsShowLeftLink());
      return true;
    case kCmdShowRightLink:
      d.SetShowRightLink(!d.IsShowRightLink());
      return true;
    case kCmdShowUpLink:
      d.SetShowUpLink(!d.IsShowUpLink());
      return true;
    case kCmdShowDownLink:
      d.SetShowDownLink(!d.IsShowDownLink());
      return true;
    case kCmdAlignLeft:
      d.AlignLeft();
      return true;
    case kCmdAlignRight:
      d.AlignRight();
      return true;
    case kCmdAlignTop:
      d.AlignTop();
      return true;
    case kCmdAlignBottom:
      d.AlignBottom();
      return true;
    case kCmdMakeSameWidth:
      d.MakeSameWidth();
      return true;
    case kCmdMakeSameHeight:
      d.MakeSameHeight();
      return true;
    case kCmdPlay:
      d.Play();
      return true;
    case kCmdStop:
      d.Stop();
      return true;
    case kCmdPause:
      d.Pause();
      return true;
    case kCmdSlow:
      d.Slow();
      return true;
    case kCmdStep:
      d.Step();
      return true;
    case kCmdBackSkip:
      d.BackSkip();
      return true;
    case kCmdRewind:
      d.Rewind();
      return true;
    case kCmdFastForward:
      d.FastForward();
      return true;
    case kCmdForwardSkip:
      d.ForwardSkip();
      return true;
    // Must use the same timeFieldFocused flag as the rule that enables these ids. When the field
    // has the focus, the designer gets no key at all; true is passed for up and false for down.
    case kCmdGoUp:
    case kCmdGoDown:
      // A focused time field steps its time instead of the player's button.
      if (q.timeFieldFocused)
        actions.StepTimeField(id == kCmdGoUp);
      else if (id == kCmdGoUp)
        d.Up();
      else
        d.Down();
      return true;
    case kCmdGoLeft:
      d.Left();
      return true;
    case kCmdGoRight:
      d.Right();
      return true;
    case kCmdEnter:
      d.Enter();
      return true;
    case kCmdTitle:
      d.Title();
      return true;
    case kCmdMenu:
      d.Menu();
      return true;
    case kCmdReturn:
      d.Return();
      return true;
    // Makes the same choice as the angle pane: hasAngles steps through angles, otherwise through
    // stories, so the pane's "Angle" or "Story" names what this command changes.
    case kCmdNextAngle:
      if (q.hasAngles)
        d.NextAngle();
      else
        d.NextStory();
      return true;
    case kCmdSwitchAudio:
      d.SwitchAudio();
      return true;
    case kCmdNextAudio:
      d.NextAudio();
      return true;
    case kCmdIncreaseVolume:
      d.IncreaseVolume();
      return true;
    case kCmdDecreaseVolume:
      d.DecreaseVolume();
      return true;
    case kCmdSwitchSubPic:
      d.SwitchSubPic();
      return true;
    case kCmdNextSubPic:
      d.NextSubPic();
      return true;
    case kCmdPreviousSubPicture:
      d.PreviousSubPicture();
      return true;
    case kCmdNextSubPicture:
      d.NextSubPicture();
      return true;
    case kCmdPickBackgroundVideo:
      d.PickBackgroundVideo();
      return true;
    case kCmdSaveImageAs:
      d.SaveImageAs();
      return true;
    // Encoding is started through the window's actions, not by a call on the designer as for the
    // neighbouring commands.
    case kCmdEncodeData:
      actions.Encode();
      return true;
    case kCmdAutoRoute:
      d.AutoRoute();
      return true;
    // The designer does not know the window, so the parent for the palette choice comes from the
    // actions.
    case kCmdChoosePalette:
      d.ChoosePalette(actions.GetPaletteParent());
      return true;
    case kCmdAddSubtitleText:
      d.AddSubtitleText();
      return true;
    case kCmdReset:
      d.Reset();
      return true;
    // From here on the commands change the window and do not use the designer. They are still
    // reached only when there is one, since runSimCommand returns earlier without it.
    case kCmdAlwaysOnTop:
      actions.ToggleAlwaysOnTop();
      return true;
    case kCmdHalfSize:
      actions.ToggleHalfSize();
      return true;
    case kCmdSafeArea:
      actions.ToggleSafeArea();
      return true;
    // The id itself tells ToggleBar which bar is meant, so a new bar needs its id here, a rule in
    // SimDesignerRule and support in ToggleBar.
    case kCmdEditBar:
    case kCmdModeBar:
    case kCmdPlayerSettingsBar:
    case kCmdDesignToolsBar:
    case kCmdClockBar:
    case kCmdAlignmentBar:
    case kCmdStatusBar:
      actions.ToggleBar(id);
      return true;
    // False hands the id back to the caller as not handled; the pane ids and those named in
    // SimIsLeftToOthers end here.
    default:
      return false;
  }
}

// The ids of the table whose commands belong to a bar's handler (the
// volume slider, the clock's two modes) or to nobody.
bool SimIsLeftToOthers(int id) {
  // Must name exactly the table ids that SimRunDesignerCommand does not run. runSimCommand then
  // gives the same answer with and without a designer: kCmdAudioVolume yields false in both cases,
  // kCmdPlay true in both. A table entry added without a command has to be added here too.
  return id == kCmdAudioVolume || id == kCmdTrackTimecode || id == kCmdDataTimecode || id == kCmdAddAudio ||
         id == kCmdAddSubpictureImage;
}

}  // namespace
}  // namespace simcmd

// The ids of the four text panes (angle, audio, subpicture, volume) are not in the table, so
// FindSimCommand returns null for them although ruleFor has rules for them.
const std::vector<SSimCommand>& GetSimCommandTable() {
  using namespace simcmd;
  // Built on the first call and kept until the program ends. It is const and never resized, so
  // references and entry pointers given out stay valid.
  static const std::vector<SSimCommand> table = {
      {kCmdModeDesign, u"Design", u"Design Mode"},
      {kCmdModeSoftwareSimulation, u"Software Simulation", u"Software Simulation"},
      {kCmdModeHardwareSimulation, u"Hardware Simulation", u"Hardware Simulation"},
      {kCmdModePreview, u"Preview Mode", u"Preview Mode"},
      {kCmdTvOutput, u"TV Output", u"TV Output"},
      {kCmdPcOutput, u"PC Output", u"PC Output"},
      {kCmdShapeNormal, u"Normal", u"Normal"},
      {kCmdShapeLetterBox, u"Letter Box", u"Letterbox"},
      {kCmdShapePanScan, u"Pan Scan", u"Panscan"},
      {kCmdShapeWide, u"Wide", u"Wide"},
      {kCmdEditSubtitleText, u"Edit Subtitle Text", u"Edit Subtitle Text"},
      {kCmdOriginalSubpicture, u"Original Subpicture Image", u"Original Subpicture"},
      {kCmdDisplayColor, u"Display Color", u"Display Color"},
      {kCmdSelectionColor, u"Selection Color", u"Selection Color"},
      {kCmdActionColor, u"Action Color", u"Action Color"},
      {kCmdSelectButton, u"Select Button", u"Select Button"},
      {kCmdNewButton, u"New Button", u"New Button"},
      {kCmdLinkLeft, u"Link Left", u"Link Left"},
      {kCmdLinkRight, u"Link Right", u"Link Right"},
      {kCmdLinkUp, u"Link Up", u"Link Up"},
      {kCmdLinkDown, u"Link Down", u"Link Down"},
      {kCmdHorizontalLinks, u"Horizonal Links", u"Horizonal Links"},
      {kCmdVerticalLinks, u"Vertical Links", u"Vertical Links"},
      {kCmdPickColor, u"Pick Color", u"Pick Color"},
      {kCmdShowLeftLink, u"Show Left Link", u"Show Left Link"},
      {kCmdShowRightLink, u"Show Right Link", u"Show Right Link"},
      {kCmdShowUpLink, u"Show Up Link", u"Show Up Link"},
      {kCmdShowDownLink, u"Show Down Link", u"Show Down Link"},
      {kCmdAlignLeft, u"Align Left", u"Left Alignment"},
      {kCmdAlignRight, u"Align Right", u"Right Alignment"},
      {kCmdAlignTop, u"Align Top", u"Top Alignment"},
      {kCmdAlignBottom, u"Align Bottom", u"Bottom Alignment"},
      {kCmdMakeSameWidth, u"Make Same Width", u"Horizontal alignment"},
      {kCmdMakeSameHeight, u"Make Same Height", u"Vertical Alignment"},
      {kCmdPlay, u"Play", u"Play"},
      {kCmdStop, u"Stop", u"Stop"},
      {kCmdPause, u"Pause", u"Pause"},
      {kCmdSlow, u"Slow", u"Slow"},
      {kCmdStep, u"Step", u"Step"},
      {kCmdBackSkip, u"Back Skip", u"Back Skip"},
      {kCmdRewind, u"Rewind", u"Rewind"},
      {kCmdFastForward, u"Fast Forward", u"Fast Forward"},
      {kCmdForwardSkip, u"Forward Skip", u"Forward Skip"},
      {kCmdGoUp, u"Go Up", u"Go Up"},
      {kCmdGoDown, u"Go Down", u"Go Down"},
      {kCmdGoLeft, u"Go Left", u"Go Left"},
      {kCmdGoRight, u"Go Right", u"Go Right"},
      {kCmdEnter, u"Enter", u"Enter"},
      {kCmdTitle, u"Title", u"Title"},
      {kCmdMenu, u"Menu", u"Menu"},
      {kCmdReturn, u"Return", u"Return"},
      {kCmdNextAngle, u"Next Angle", u"Next Angle"},
      {kCmdSwitchAudio, u"Audio On", u"Switch Audio"},
      {kCmdNextAudio, u"Next Audio Stream", u"Next Audio"},
      {kCmdIncreaseVolume, u"Increase Volume", u"Increase Volume"},
      {kCmdDecreaseVolume, u"Descrease Volume", u"Decrease Volume"},
      {kCmdSwitchSubPic, u"Subpicture On", u"Subpicture On/Off"},
      {kCmdNextSubPic, u"Next Subpicture Stream", u"Next Subpicture"},
      {kCmdAudioVolume, u"Audio Volume", u"Audio Volume"},
      {kCmdTrackTimecode, u"Track Timecode", u"Track Timecode"},
      {kCmdDataTimecode, u"Data Timecode", u"Data Timecode"},
      {kCmdPreviousSubPicture, u"Previous Subpicture", u"Previous Subpicture"},
      {kCmdNextSubPicture, u"Next Subpicture", u"Next Subpicture"},
      {kCmdPickBackgroundVideo, u"Pick Background Video...", u"Background Video"},
      {kCmdSaveImageAs, u"Export Video Image As...", u"Save Image As"},
      {kCmdClose, u"Close", u"Close Window"},
      {kCmdEncodeData, u"Encode", u"Encode"},
      {kCmdAutoRoute, u"Auto Route", u"Auto Route"},
      {kCmdChoosePalette, u"Choose Color Palette...", u"Palette"},
      {kCmdAddSubtitleText, u"Add Subtitle Text", u"Add Subtitle Text"},
      {kCmdReset, u"Reset", u"Reset"},
      {kCmdAddAudio, u"Add Audio", u"Add Audio"},
      {kCmdAddSubpictureImage, u"Add Subpicture Image", u"Add Subpicture Image"},
      {kCmdAlwaysOnTop, u"Alway On Top", u"Always On Top"},
      {kCmdHalfSize, u"Half Size", u"Half Size"},
      {kCmdSafeArea, u"Safe Area", u"Safe Area"},
      {kCmdLock, u"Lock", u"Lock"},
      {kCmdEditBar, u"Edit", u"Edit Bar"},
      {kCmdModeBar, u"Mode", u"Mode"},
      {kCmdPlayerSettingsBar, u"Player Settings", u"Player Settings"},
      {kCmdDesignToolsBar, u"Design Tools", u"Design Tools"},
      {kCmdClockBar, u"Clock", u"Clock Bar"},
      {kCmdAlignmentBar, u"Alignment", u"Alignment"},
      {kCmdStatusBar, u"Status Bar", u"Status Bar"},
  };
  return table;
}

// A linear search that returns the first entry with the id, so ids must be unique in the table: a
// second entry with the same id would never be found. Null means the id is not in the table.
const SSimCommand* FindSimCommand(int32_t id) {
  const std::vector<SSimCommand>& table = GetSimCommandTable();
  const auto found =
      std::find_if(table.begin(), table.end(), [id](const SSimCommand& c) { return c.id == id; });
  return found == table.end() ? nullptr : &*found;
}

// Ids whose state does not simply depend on a designer are settled in this first switch; the rest
// go to SimDesignerRule. An id without a rule gets the default SimCommandState.
SimCommandState ruleFor(int id, const SimCommandQueries& q) {
  using namespace simcmd;
  // The rules that hold with or without a designer.
  switch (id) {
    // Disabled in every state of the window; runSimCommand likewise returns false for both.
    case kCmdAddAudio:
    case kCmdAddSubpictureImage:
      return SimEnabled(false);
    // Without a supervisor the command is disabled and unchecked, whatever q.locked holds.
    case kCmdLock:
      return SimEnabledChecked(q.hasSupervisor, q.hasSupervisor && q.locked);
    // A missing design view disables the command explicitly, unlike the safe area, which then gets
    // the default state. No designer is needed for this rule.
    case kCmdHalfSize:
      if (!q.hasDesignView) return SimEnabled(false);
      return SimEnabledChecked(!q.playing, q.halfSize);
    // Two different answers: without an edit bar the default state is returned, and with one the
    // command is enabled only for a designer that can be reset while nothing plays.
    case kCmdReset:
      if (!q.hasEditBar) return {};
      return SimEnabled(q.hasDesigner && q.canReset && !q.playing);
    // Handled before the designer test because the pane has a text without one too: "Main Video".
    case kCmdAnglePane:
      return SimAnglePane(q);
    default:
      break;
  }
  // Must stay ahead of SimDesignerRule, whose rules read fields that describe the designer.
  if (!q.hasDesigner) return {};
  return SimDesignerRule(id, q);
}

// The result tells whether the id is the window's, not whether anything happened: a lock command
// without a supervisor, or a play command without a designer, returns true and does nothing.
bool runSimCommand(int id, const SimCommandQueries& q, SimCommandActions& actions) {
  using namespace simcmd;
  // Closing and locking come before the designer is asked for, so both work when there is none.
  switch (id) {
    case kCmdClose:
      actions.Close();
      return true;
    // The new lock state comes from the supervisor at this moment and not from q.locked.
    case kCmdLock:
      // Unlocking takes the selection up again (the supervisor's own rule).
      if (CNewSimSupervisor* supervisor = CNewSimSupervisor::GetSupervisor())
        supervisor->SetLocked(!supervisor->IsLocked());
      return true;
    default:
      break;
  }
  CNewObjectDesigner* designer = actions.GetCommandDesigner();
  // Without a designer nothing runs, but the ids stay the window's.
  if (designer == nullptr) return FindSimCommand(id) != nullptr && !SimIsLeftToOthers(id);
  return SimRunDesignerCommand(id, q, *designer, actions);
}
