// The simulation window's commands without a display. Every menu item,
// tool-bar button, key and status pane of the window is bound to one
// command id. Here are the command table (each id with its menu text and
// tool tip, misspellings kept), the rule that says when an item is enabled
// and checked and what a status pane shows (ruleFor, over a record of
// what the designer, the window and the supervisor answer at that moment),
// and what each command does (runSimCommand, over the designer's
// operations and the few the window does itself). The window fills the
// record, applies the states to its actions and panes, and runs the
// commands; tests fill the record by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "MString.h"

class CNewObjectDesigner;
class QWidget;

namespace simcmd {
// Modes and output.
inline constexpr int32_t kDesignMode = 32811;
inline constexpr int32_t kSoftwareSimulation = 32812;
inline constexpr int32_t kHardwareSimulation = 32813;
inline constexpr int32_t kPreviewMode = 32814;
inline constexpr int32_t kTvOutput = 33434;
inline constexpr int32_t kPcOutput = 33435;
// Display shapes.
inline constexpr int32_t kShapeNormal = 32815;
inline constexpr int32_t kShapeLetterBox = 32816;
inline constexpr int32_t kShapePanScan = 32817;
inline constexpr int32_t kShapeWide = 32818;
// Sub-picture colour views.
inline constexpr int32_t kEditSubtitleText = 33370;
inline constexpr int32_t kOriginalSubpicture = 33365;
inline constexpr int32_t kDisplayColor = 33366;
inline constexpr int32_t kSelectionColor = 33367;
inline constexpr int32_t kActionColor = 33368;
// Button tools.
inline constexpr int32_t kSelectButton = 33102;
inline constexpr int32_t kNewButton = 33038;
inline constexpr int32_t kLinkLeft = 33024;
inline constexpr int32_t kLinkRight = 33026;
inline constexpr int32_t kLinkUp = 33028;
inline constexpr int32_t kLinkDown = 33022;
inline constexpr int32_t kHorizontalLinks = 33387;
inline constexpr int32_t kVerticalLinks = 33388;
inline constexpr int32_t kPickColor = 33364;
// Link display.
inline constexpr int32_t kShowLeftLink = 33110;
inline constexpr int32_t kShowRightLink = 33119;
inline constexpr int32_t kShowUpLink = 33122;
inline constexpr int32_t kShowDownLink = 33115;
// Alignment.
inline constexpr int32_t kAlignLeft = 33001;
inline constexpr int32_t kAlignRight = 33003;
inline constexpr int32_t kAlignTop = 33002;
inline constexpr int32_t kAlignBottom = 33000;
inline constexpr int32_t kMakeSameWidth = 33111;
inline constexpr int32_t kMakeSameHeight = 33112;
// Playback.
inline constexpr int32_t kPlay = 33172;
inline constexpr int32_t kStop = 33173;
inline constexpr int32_t kPause = 33174;
inline constexpr int32_t kSlow = 33175;
inline constexpr int32_t kStep = 33176;
inline constexpr int32_t kBackSkip = 33168;
inline constexpr int32_t kRewind = 33169;
inline constexpr int32_t kFastForward = 33170;
inline constexpr int32_t kForwardSkip = 33171;
inline constexpr int32_t kGoUp = 33015;
inline constexpr int32_t kGoDown = 33013;
inline constexpr int32_t kGoLeft = 33014;
inline constexpr int32_t kGoRight = 33016;
inline constexpr int32_t kEnter = 33177;
inline constexpr int32_t kTitle = 33257;
inline constexpr int32_t kMenu = 33258;
inline constexpr int32_t kReturn = 33255;
// Player settings.
inline constexpr int32_t kNextAngle = 33196;
inline constexpr int32_t kSwitchAudio = 33189;
inline constexpr int32_t kNextAudio = 33193;
inline constexpr int32_t kIncreaseVolume = 32908;
inline constexpr int32_t kDecreaseVolume = 32907;
inline constexpr int32_t kSwitchSubPic = 33190;
inline constexpr int32_t kNextSubPic = 33194;
inline constexpr int32_t kAudioVolume = 33405;
// Clock bar.
inline constexpr int32_t kTrackTimecode = 33260;
inline constexpr int32_t kDataTimecode = 33267;
inline constexpr int32_t kPreviousSubPicture = 33373;
inline constexpr int32_t kNextSubPicture = 33372;
// Files, tools and editing.
inline constexpr int32_t kPickBackgroundVideo = 33265;
inline constexpr int32_t kSaveImageAs = 33361;
inline constexpr int32_t kClose = 33420;
inline constexpr int32_t kEncode = 33009;
inline constexpr int32_t kAutoRoute = 33369;
inline constexpr int32_t kChoosePalette = 33268;
inline constexpr int32_t kAddSubtitleText = 33363;
inline constexpr int32_t kReset = 33266;
inline constexpr int32_t kAddAudio = 33375;
inline constexpr int32_t kAddSubpictureImage = 33376;
// Window.
inline constexpr int32_t kAlwaysOnTop = 33247;
inline constexpr int32_t kHalfSize = 33254;
inline constexpr int32_t kSafeArea = 33272;
inline constexpr int32_t kLock = 33244;
inline constexpr int32_t kEditBar = 33245;
inline constexpr int32_t kModeBar = 33178;
inline constexpr int32_t kPlayerSettingsBar = 33378;
inline constexpr int32_t kDesignToolsBar = 33377;
inline constexpr int32_t kClockBar = 33264;
inline constexpr int32_t kAlignmentBar = 33182;
inline constexpr int32_t kStatusBar = 33270;
// Status panes.
inline constexpr int32_t kAnglePane = 33222;
inline constexpr int32_t kAudioPane = 33223;
inline constexpr int32_t kSubPicPane = 33224;
inline constexpr int32_t kVolumePane = 33271;
// A pane's text is formatted into a buffer of this many characters, its
// terminator included.
inline constexpr int32_t kPaneBufferLength = 64;
}  // namespace simcmd

// What an update does to an item: each part left out leaves that part of
// the item as it is (no check mark: the item is not a check item).
struct SimCommandState {
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<MString> text;
};

// What the rules ask, answered at the moment of the update. Without a
// designer only the window's, the supervisor's and the bars' answers are
// read.
struct SimCommandQueries {
  bool hasDesigner = false;
  bool playing = false;
  int32_t mode = 1;
  int32_t allowedModes = 0;
  int32_t contentKind = 1;
  int32_t displayOutput = 1;
  int32_t allowedDisplayOutputs = 0;
  int32_t displayMode = 8;
  int32_t capableDisplayModes = 0;
  int32_t colorView = 4;
  int32_t allowedColorViews = 0;
  int32_t tool = 1;
  int32_t allowedTools = 0;
  bool canShowLinks = false;
  bool showLeftLink = false;
  bool showRightLink = false;
  bool showUpLink = false;
  bool showDownLink = false;
  bool canAlign = false;
  bool canPause = false;
  bool paused = false;
  bool canSlow = false;
  bool canStep = false;
  bool canBackSkip = false;
  bool canRewind = false;
  bool canFastForward = false;
  bool canForwardSkip = false;
  bool canTitleMenuReturn = false;
  bool hasAngles = false;
  bool canNextAngle = false;
  bool canSwitchAudio = false;
  bool audioOn = true;
  bool canNextAudio = false;
  bool canSwitchSubPic = false;
  bool subPicOn = true;
  bool canNextSubPic = false;
  bool canStepSubPicture = false;
  bool canPickBackgroundVideo = false;
  bool hasImage = false;
  // A still asset that is not an MPEG still (encoded already), and a
  // sub-picture asset.
  bool hasStillToEncode = false;
  bool hasSubPicture = false;
  bool canAutoRoute = false;
  bool canChoosePalette = false;
  bool canAddSubtitleText = false;
  bool canReset = false;
  int32_t angleNumber = 0;
  int32_t audioNumber = 0;
  int32_t subPicNumber = 0;
  int32_t volume = 0;
  // The window.
  bool timeFieldFocused = false;
  bool alwaysOnTop = false;
  bool hasDesignView = false;
  bool halfSize = false;
  bool safeAreaShown = false;
  bool hasEditBar = false;
  bool editBarVisible = false;
  bool modeBarVisible = false;
  bool playerSettingsBarVisible = false;
  bool designToolsBarVisible = false;
  bool clockBarVisible = false;
  bool alignmentBarVisible = false;
  bool statusBarVisible = false;
  // The supervisor.
  bool hasSupervisor = false;
  bool locked = false;
};

// The operations of the window that commands run besides the designer's.
class SimCommandActions {
 public:
  virtual ~SimCommandActions();
  // The window's designer; null when there is none.
  virtual CNewObjectDesigner* GetCommandDesigner() = 0;
  // The design view, the parent of the palette chooser.
  virtual QWidget* GetPaletteParent() = 0;
  virtual void UpdateDesignTools() = 0;
  // One step of the focused time field, up or down.
  virtual void StepTimeField(bool up) = 0;
  virtual void Encode() = 0;
  virtual void Close() = 0;
  virtual void ToggleAlwaysOnTop() = 0;
  virtual void ToggleHalfSize() = 0;
  virtual void ToggleSafeArea() = 0;
  // Shows a hidden bar and hides a shown one: the edit bar, the five tool
  // bars and the status bar, by their commands.
  virtual void ToggleBar(int32_t id) = 0;
};

// One entry of the command table: the menu text and the tool tip (the
// same text when the tool tip is not a text of its own).
struct SSimCommand {
  int32_t id;
  const char16_t* menuText;
  const char16_t* toolTip;
};
// Every command of the window that has a text, in the order of the table.
const std::vector<SSimCommand>& GetSimCommandTable();
// The entry of an id; null for an id without one.
const SSimCommand* FindSimCommand(int32_t id);

// The state of the item of command `id` in the situation `queries`
// describes; an id the window has no rule for is left unchanged.
SimCommandState ruleFor(int id, const SimCommandQueries& queries);

// Runs command `id`: the designer's operation (nothing without a
// designer), the window's own, or the supervisor's lock. False for an id
// the window does not handle.
bool runSimCommand(int id, const SimCommandQueries& queries, SimCommandActions& actions);
