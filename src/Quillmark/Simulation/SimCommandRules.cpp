// The simulation window's command table, rules and commands. See
// SimCommandRules.h.
#include "SimCommandRules.h"

#include <algorithm>
#include <string>

#include "NewObjectDesigner.h"
#include "SimSupervisor.h"

SimCommandActions::~SimCommandActions() = default;

namespace simcmd {
namespace {

// An id and the value its command sets (a mode, a shape, a colour view,
// a tool).
struct SSimValueCommand {
  int32_t id;
  int32_t value;
};

constexpr SSimValueCommand kSimShapeCommands[] = {
    {kShapeNormal, kTvShapeNormal},
    {kShapeLetterBox, kTvShapeLetterbox},
    {kShapePanScan, kTvShapePanScan},
    {kShapeWide, kTvShapeWide},
};

constexpr SSimValueCommand kSimColorViewCommands[] = {
    {kEditSubtitleText, 0x01}, {kOriginalSubpicture, 0x02}, {kDisplayColor, 0x04},
    {kSelectionColor, 0x08},   {kActionColor, 0x10},
};

constexpr SSimValueCommand kSimToolCommands[] = {
    {kSelectButton, 0x001},    {kNewButton, 0x002},     {kLinkLeft, 0x004},
    {kLinkRight, 0x008},       {kLinkUp, 0x010},        {kLinkDown, 0x020},
    {kHorizontalLinks, 0x040}, {kVerticalLinks, 0x080}, {kPickColor, 0x100},
};

template <size_t N>
const SSimValueCommand* SimFindValueCommand(const SSimValueCommand (&commands)[N], int32_t id) {
  for (const SSimValueCommand& command : commands)
    if (command.id == id) return &command;
  return nullptr;
}

SimCommandState SimEnabled(bool enabled) {
  SimCommandState state;
  state.enabled = enabled;
  return state;
}

SimCommandState SimEnabledChecked(bool enabled, bool checked) {
  SimCommandState state;
  state.enabled = enabled;
  state.checked = checked;
  return state;
}

SimCommandState SimChecked(bool checked) {
  SimCommandState state;
  state.checked = checked;
  return state;
}

SimCommandState SimPaneText(const MString& text) {
  SimCommandState state;
  const int32_t longest = kPaneBufferLength - 1;
  if (text.GetLength() > longest)
    state.text = MString(text.c_str(), longest);
  else
    state.text = text;
  return state;
}

MString SimFormatted(const char16_t* format, int32_t value) {
  MString text;
  text.Format(format, value);
  return text;
}

// The angle pane: "Main Video" for angle 0 and without a designer.
SimCommandState SimAnglePane(const SimCommandQueries& q) {
  if (!q.hasDesigner || q.angleNumber == 0) return SimPaneText(MString(u"Main Video"));
  if (q.angleNumber < 0) return SimPaneText(MString(u"Video: N/A"));
  return SimPaneText(SimFormatted(q.hasAngles ? u"Angle: %d" : u"Story: %d", q.angleNumber));
}

// The rules that need a designer.
SimCommandState SimDesignerRule(int id, const SimCommandQueries& q) {
  const bool stopped = !q.playing;
  if (const SSimValueCommand* shape = SimFindValueCommand(kSimShapeCommands, id))
    return SimEnabledChecked(stopped && (q.capableDisplayModes & shape->value) != 0,
                             q.displayMode == shape->value);
  if (const SSimValueCommand* view = SimFindValueCommand(kSimColorViewCommands, id))
    return SimEnabledChecked(q.mode == kDesignerModeDesign && (q.allowedColorViews & view->value) != 0,
                             q.colorView == view->value);
  if (const SSimValueCommand* tool = SimFindValueCommand(kSimToolCommands, id))
    return SimEnabledChecked((q.allowedTools & tool->value) != 0, q.tool == tool->value);
  const bool asset = q.contentKind == kDesignerContentAsset;
  switch (id) {
    case kDesignMode:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeDesign) != 0,
                               q.mode == kDesignerModeDesign);
    case kSoftwareSimulation:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeSoftwareSimulation) != 0,
                               q.mode == kDesignerModeSoftwareSimulation);
    case kHardwareSimulation:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModeHardwareSimulation) != 0 && !asset,
                               q.mode == kDesignerModeHardwareSimulation);
    case kPreviewMode:
      return SimEnabledChecked(stopped && (q.allowedModes & kDesignerModePreview) != 0 && !asset,
                               q.mode == kDesignerModePreview);
    case kTvOutput: {
      const bool hardware = q.mode == kDesignerModeHardwareSimulation || q.mode == kDesignerModePreview;
      return SimEnabledChecked(stopped && hardware && (q.allowedDisplayOutputs & kDisplayOutputTV) != 0,
                               q.displayOutput == kDisplayOutputTV);
    }
    case kPcOutput:
      return SimEnabledChecked(stopped && (q.allowedDisplayOutputs & kDisplayOutputPC) != 0,
                               q.displayOutput == kDisplayOutputPC);
    case kShowLeftLink:
      return SimEnabledChecked(q.canShowLinks, q.showLeftLink);
    case kShowRightLink:
      return SimEnabledChecked(q.canShowLinks, q.showRightLink);
    case kShowUpLink:
      return SimEnabledChecked(q.canShowLinks, q.showUpLink);
    case kShowDownLink:
      return SimEnabledChecked(q.canShowLinks, q.showDownLink);
    case kAlignLeft:
    case kAlignRight:
    case kAlignTop:
    case kAlignBottom:
    case kMakeSameWidth:
    case kMakeSameHeight:
      return SimEnabled(q.canAlign);
    case kPlay:
      return SimEnabled(true);
    case kStop:
    case kGoLeft:
    case kGoRight:
    case kEnter:
      return SimEnabled(q.playing);
    case kPause:
      return SimEnabledChecked(q.canPause, q.paused);
    case kSlow:
      return SimEnabled(q.canSlow);
    case kStep:
      return SimEnabled(q.canStep);
    case kBackSkip:
      return SimEnabled(q.canBackSkip);
    case kRewind:
      return SimEnabled(q.canRewind);
    case kFastForward:
      return SimEnabled(q.canFastForward);
    case kForwardSkip:
      return SimEnabled(q.canForwardSkip);
    case kGoUp:
    case kGoDown:
      return SimEnabled(q.timeFieldFocused || q.playing);
    case kTitle:
    case kMenu:
    case kReturn:
      return SimEnabled(q.canTitleMenuReturn);
    case kNextAngle:
      return SimEnabled(q.canNextAngle);
    case kSwitchAudio:
      return SimEnabledChecked(q.canSwitchAudio, q.audioOn);
    case kNextAudio:
      return SimEnabled(q.canNextAudio);
    case kIncreaseVolume:
    case kDecreaseVolume:
      return SimEnabled(q.audioOn);
    case kSwitchSubPic:
      return SimEnabledChecked(q.canSwitchSubPic, q.subPicOn);
    case kNextSubPic:
      return SimEnabled(q.canNextSubPic);
    case kPreviousSubPicture:
    case kNextSubPicture:
      return SimEnabled(q.canStepSubPicture);
    case kPickBackgroundVideo:
      return SimEnabled(q.canPickBackgroundVideo);
    case kSaveImageAs:
      return SimEnabled(q.hasImage);
    case kEncode:
      return SimEnabled(q.hasStillToEncode || q.hasSubPicture);
    case kAutoRoute:
      return SimEnabled(q.canAutoRoute);
    case kChoosePalette:
      return SimEnabled(q.canChoosePalette);
    case kAddSubtitleText:
      return SimEnabled(q.canAddSubtitleText);
    case kAlwaysOnTop:
      return SimChecked(q.alwaysOnTop);
    case kSafeArea:
      return q.hasDesignView ? SimChecked(q.safeAreaShown) : SimCommandState{};
    case kEditBar:
      return q.hasEditBar ? SimChecked(q.editBarVisible) : SimCommandState{};
    case kModeBar:
      return SimChecked(q.modeBarVisible);
    case kPlayerSettingsBar:
      return SimChecked(q.playerSettingsBarVisible);
    case kDesignToolsBar:
      return SimChecked(q.designToolsBarVisible);
    case kClockBar:
      return SimChecked(q.clockBarVisible);
    case kAlignmentBar:
      return SimChecked(q.alignmentBarVisible);
    case kStatusBar:
      return SimChecked(q.statusBarVisible);
    case kAudioPane:
      return SimPaneText(q.audioNumber != 0 ? SimFormatted(u"Audio: %d", q.audioNumber)
                                            : MString(u"Audio: N/A"));
    case kSubPicPane:
      return SimPaneText(q.subPicNumber != 0 ? SimFormatted(u"SubPic: %d", q.subPicNumber)
                                             : MString(u"SubPic: N/A"));
    case kVolumePane:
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
  const SSimValueCommand* command = SimFindValueCommand(commands, id);
  if (command == nullptr) return false;
  (designer.*set)(command->value);
  return true;
}

// The commands that need a designer; false for an id that is none of them.
bool SimRunDesignerCommand(int id, const SimCommandQueries& q, CNewObjectDesigner& d,
                           SimCommandActions& actions) {
  if (const SSimValueCommand* shape = SimFindValueCommand(kSimShapeCommands, id)) {
    d.SetDisplayMode(static_cast<decoder_tv_shape_t>(shape->value));
    return true;
  }
  if (SimRunValueCommand(kSimColorViewCommands, id, d, &CNewObjectDesigner::SetSubPicColorMode)) return true;
  if (SimRunValueCommand(kSimToolCommands, id, d, &CNewObjectDesigner::SetToolMode)) return true;
  const auto pc = static_cast<display_output_mode_t>(kDisplayOutputPC);
  switch (id) {
    case kDesignMode:
    case kSoftwareSimulation:
      // Both run on the PC's display.
      d.SetMode(id == kDesignMode ? kDesignerModeDesign : kDesignerModeSoftwareSimulation);
      d.SetDisplayOutputMode(pc);
      actions.UpdateDesignTools();
      return true;
    case kHardwareSimulation:
    case kPreviewMode:
      d.SetMode(id == kHardwareSimulation ? kDesignerModeHardwareSimulation : kDesignerModePreview);
      actions.UpdateDesignTools();
      return true;
    case kTvOutput:
    case kPcOutput:
      d.SetDisplayOutputMode(id == kTvOutput ? static_cast<display_output_mode_t>(kDisplayOutputTV) : pc);
      actions.UpdateDesignTools();
      return true;
    case kShowLeftLink:
      d.SetShowLeftLink(!d.IsShowLeftLink());
      return true;
    case kShowRightLink:
      d.SetShowRightLink(!d.IsShowRightLink());
      return true;
    case kShowUpLink:
      d.SetShowUpLink(!d.IsShowUpLink());
      return true;
    case kShowDownLink:
      d.SetShowDownLink(!d.IsShowDownLink());
      return true;
    case kAlignLeft:
      d.AlignLeft();
      return true;
    case kAlignRight:
      d.AlignRight();
      return true;
    case kAlignTop:
      d.AlignTop();
      return true;
    case kAlignBottom:
      d.AlignBottom();
      return true;
    case kMakeSameWidth:
      d.MakeSameWidth();
      return true;
    case kMakeSameHeight:
      d.MakeSameHeight();
      return true;
    case kPlay:
      d.Play();
      return true;
    case kStop:
      d.Stop();
      return true;
    case kPause:
      d.Pause();
      return true;
    case kSlow:
      d.Slow();
      return true;
    case kStep:
      d.Step();
      return true;
    case kBackSkip:
      d.BackSkip();
      return true;
    case kRewind:
      d.Rewind();
      return true;
    case kFastForward:
      d.FastForward();
      return true;
    case kForwardSkip:
      d.ForwardSkip();
      return true;
    case kGoUp:
    case kGoDown:
      // A focused time field steps its time instead of the player's button.
      if (q.timeFieldFocused)
        actions.StepTimeField(id == kGoUp);
      else if (id == kGoUp)
        d.Up();
      else
        d.Down();
      return true;
    case kGoLeft:
      d.Left();
      return true;
    case kGoRight:
      d.Right();
      return true;
    case kEnter:
      d.Enter();
      return true;
    case kTitle:
      d.Title();
      return true;
    case kMenu:
      d.Menu();
      return true;
    case kReturn:
      d.Return();
      return true;
    case kNextAngle:
      if (q.hasAngles)
        d.NextAngle();
      else
        d.NextStory();
      return true;
    case kSwitchAudio:
      d.SwitchAudio();
      return true;
    case kNextAudio:
      d.NextAudio();
      return true;
    case kIncreaseVolume:
      d.IncreaseVolume();
      return true;
    case kDecreaseVolume:
      d.DecreaseVolume();
      return true;
    case kSwitchSubPic:
      d.SwitchSubPic();
      return true;
    case kNextSubPic:
      d.NextSubPic();
      return true;
    case kPreviousSubPicture:
      d.PreviousSubPicture();
      return true;
    case kNextSubPicture:
      d.NextSubPicture();
      return true;
    case kPickBackgroundVideo:
      d.PickBackgroundVideo();
      return true;
    case kSaveImageAs:
      d.SaveImageAs();
      return true;
    case kEncode:
      actions.Encode();
      return true;
    case kAutoRoute:
      d.AutoRoute();
      return true;
    case kChoosePalette:
      d.ChoosePalette(actions.GetPaletteParent());
      return true;
    case kAddSubtitleText:
      d.AddSubtitleText();
      return true;
    case kReset:
      d.Reset();
      return true;
    case kAlwaysOnTop:
      actions.ToggleAlwaysOnTop();
      return true;
    case kHalfSize:
      actions.ToggleHalfSize();
      return true;
    case kSafeArea:
      actions.ToggleSafeArea();
      return true;
    case kEditBar:
    case kModeBar:
    case kPlayerSettingsBar:
    case kDesignToolsBar:
    case kClockBar:
    case kAlignmentBar:
    case kStatusBar:
      actions.ToggleBar(id);
      return true;
    default:
      return false;
  }
}

// The ids of the table whose commands belong to a bar's handler (the
// volume slider, the clock's two modes) or to nobody.
bool SimIsLeftToOthers(int id) {
  return id == kAudioVolume || id == kTrackTimecode || id == kDataTimecode || id == kAddAudio ||
         id == kAddSubpictureImage;
}

}  // namespace
}  // namespace simcmd

const std::vector<SSimCommand>& GetSimCommandTable() {
  using namespace simcmd;
  static const std::vector<SSimCommand> table = {
      {kDesignMode, u"Design", u"Design Mode"},
      {kSoftwareSimulation, u"Software Simulation", u"Software Simulation"},
      {kHardwareSimulation, u"Hardware Simulation", u"Hardware Simulation"},
      {kPreviewMode, u"Preview Mode", u"Preview Mode"},
      {kTvOutput, u"TV Output", u"TV Output"},
      {kPcOutput, u"PC Output", u"PC Output"},
      {kShapeNormal, u"Normal", u"Normal"},
      {kShapeLetterBox, u"Letter Box", u"Letterbox"},
      {kShapePanScan, u"Pan Scan", u"Panscan"},
      {kShapeWide, u"Wide", u"Wide"},
      {kEditSubtitleText, u"Edit Subtitle Text", u"Edit Subtitle Text"},
      {kOriginalSubpicture, u"Original Subpicture Image", u"Original Subpicture"},
      {kDisplayColor, u"Display Color", u"Display Color"},
      {kSelectionColor, u"Selection Color", u"Selection Color"},
      {kActionColor, u"Action Color", u"Action Color"},
      {kSelectButton, u"Select Button", u"Select Button"},
      {kNewButton, u"New Button", u"New Button"},
      {kLinkLeft, u"Link Left", u"Link Left"},
      {kLinkRight, u"Link Right", u"Link Right"},
      {kLinkUp, u"Link Up", u"Link Up"},
      {kLinkDown, u"Link Down", u"Link Down"},
      {kHorizontalLinks, u"Horizonal Links", u"Horizonal Links"},
      {kVerticalLinks, u"Vertical Links", u"Vertical Links"},
      {kPickColor, u"Pick Color", u"Pick Color"},
      {kShowLeftLink, u"Show Left Link", u"Show Left Link"},
      {kShowRightLink, u"Show Right Link", u"Show Right Link"},
      {kShowUpLink, u"Show Up Link", u"Show Up Link"},
      {kShowDownLink, u"Show Down Link", u"Show Down Link"},
      {kAlignLeft, u"Align Left", u"Left Alignment"},
      {kAlignRight, u"Align Right", u"Right Alignment"},
      {kAlignTop, u"Align Top", u"Top Alignment"},
      {kAlignBottom, u"Align Bottom", u"Bottom Alignment"},
      {kMakeSameWidth, u"Make Same Width", u"Horizontal alignment"},
      {kMakeSameHeight, u"Make Same Height", u"Vertical Alignment"},
      {kPlay, u"Play", u"Play"},
      {kStop, u"Stop", u"Stop"},
      {kPause, u"Pause", u"Pause"},
      {kSlow, u"Slow", u"Slow"},
      {kStep, u"Step", u"Step"},
      {kBackSkip, u"Back Skip", u"Back Skip"},
      {kRewind, u"Rewind", u"Rewind"},
      {kFastForward, u"Fast Forward", u"Fast Forward"},
      {kForwardSkip, u"Forward Skip", u"Forward Skip"},
      {kGoUp, u"Go Up", u"Go Up"},
      {kGoDown, u"Go Down", u"Go Down"},
      {kGoLeft, u"Go Left", u"Go Left"},
      {kGoRight, u"Go Right", u"Go Right"},
      {kEnter, u"Enter", u"Enter"},
      {kTitle, u"Title", u"Title"},
      {kMenu, u"Menu", u"Menu"},
      {kReturn, u"Return", u"Return"},
      {kNextAngle, u"Next Angle", u"Next Angle"},
      {kSwitchAudio, u"Audio On", u"Switch Audio"},
      {kNextAudio, u"Next Audio Stream", u"Next Audio"},
      {kIncreaseVolume, u"Increase Volume", u"Increase Volume"},
      {kDecreaseVolume, u"Descrease Volume", u"Decrease Volume"},
      {kSwitchSubPic, u"Subpicture On", u"Subpicture On/Off"},
      {kNextSubPic, u"Next Subpicture Stream", u"Next Subpicture"},
      {kAudioVolume, u"Audio Volume", u"Audio Volume"},
      {kTrackTimecode, u"Track Timecode", u"Track Timecode"},
      {kDataTimecode, u"Data Timecode", u"Data Timecode"},
      {kPreviousSubPicture, u"Previous Subpicture", u"Previous Subpicture"},
      {kNextSubPicture, u"Next Subpicture", u"Next Subpicture"},
      {kPickBackgroundVideo, u"Pick Background Video...", u"Background Video"},
      {kSaveImageAs, u"Export Video Image As...", u"Save Image As"},
      {kClose, u"Close", u"Close Window"},
      {kEncode, u"Encode", u"Encode"},
      {kAutoRoute, u"Auto Route", u"Auto Route"},
      {kChoosePalette, u"Choose Color Palette...", u"Palette"},
      {kAddSubtitleText, u"Add Subtitle Text", u"Add Subtitle Text"},
      {kReset, u"Reset", u"Reset"},
      {kAddAudio, u"Add Audio", u"Add Audio"},
      {kAddSubpictureImage, u"Add Subpicture Image", u"Add Subpicture Image"},
      {kAlwaysOnTop, u"Alway On Top", u"Always On Top"},
      {kHalfSize, u"Half Size", u"Half Size"},
      {kSafeArea, u"Safe Area", u"Safe Area"},
      {kLock, u"Lock", u"Lock"},
      {kEditBar, u"Edit", u"Edit Bar"},
      {kModeBar, u"Mode", u"Mode"},
      {kPlayerSettingsBar, u"Player Settings", u"Player Settings"},
      {kDesignToolsBar, u"Design Tools", u"Design Tools"},
      {kClockBar, u"Clock", u"Clock Bar"},
      {kAlignmentBar, u"Alignment", u"Alignment"},
      {kStatusBar, u"Status Bar", u"Status Bar"},
  };
  return table;
}

const SSimCommand* FindSimCommand(int32_t id) {
  const std::vector<SSimCommand>& table = GetSimCommandTable();
  const auto found =
      std::find_if(table.begin(), table.end(), [id](const SSimCommand& c) { return c.id == id; });
  return found == table.end() ? nullptr : &*found;
}

SimCommandState ruleFor(int id, const SimCommandQueries& q) {
  using namespace simcmd;
  // The rules that hold with or without a designer.
  switch (id) {
    case kAddAudio:
    case kAddSubpictureImage:
      return SimEnabled(false);
    case kLock:
      return SimEnabledChecked(q.hasSupervisor, q.hasSupervisor && q.locked);
    case kHalfSize:
      if (!q.hasDesignView) return SimEnabled(false);
      return SimEnabledChecked(!q.playing, q.halfSize);
    case kReset:
      if (!q.hasEditBar) return {};
      return SimEnabled(q.hasDesigner && q.canReset && !q.playing);
    case kAnglePane:
      return SimAnglePane(q);
    default:
      break;
  }
  if (!q.hasDesigner) return {};
  return SimDesignerRule(id, q);
}

bool runSimCommand(int id, const SimCommandQueries& q, SimCommandActions& actions) {
  using namespace simcmd;
  switch (id) {
    case kClose:
      actions.Close();
      return true;
    case kLock:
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
