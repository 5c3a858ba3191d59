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

#include "CommandIds.h"
#include "MString.h"

class CNewObjectDesigner;
class QWidget;

namespace simcmd {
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
