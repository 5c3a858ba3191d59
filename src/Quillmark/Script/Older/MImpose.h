// The menu overlays of an older workstation script: an "Impose" block
// holds a video standard and "Button" blocks, each a highlight set of up
// to 36 buttons in one to three button groups, with their colours, timing
// and commands. A scene's sub-picture set hands a project highlight play
// to the overlay's first button set (Convert); the converter later hands
// it back to set the commands of the menu that uses it (LinkMenu).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Color.h"
#include "MAction.h"
#include "MRect.h"
#include "NVCommand.h"
#include "Duration.h"
#include "Timecode.h"

class C_NVCommandList;
class CSGIScriptFile;
class OButton;
class OHighlightPlay;

// One button of a button set: its command, its area in each button group,
// its four neighbours (button numbers from 1), colour group and auto
// action. Read by its set inside a "ButtonNo" sub-block.
class MButtonInfo : public MElement {
 public:
  static constexpr int32_t kGroups = 3;

  MButtonInfo() : MElement(106) {}
  bool IsAction() const override { return true; }

  // A member of a "ButtonNo" sub-block: 1, 0 malformed, -1 no keyword.
  int32_t ReadButtonMember(const MString& key, CSGIScriptFile& file);
  // The areas of the groups (inclusive bounds: width and height one more
  // than the script's differences; groups past the set's last repeat its
  // area), the colour index and the auto action.
  bool ConvertAreas(OButton* button, int32_t groups) const;
  // Left, right, up and down; a neighbour the play lacks is warned about
  // and the button becomes its own.
  bool LinkNeighbours(OButton* button, OHighlightPlay* play) const;

  const C_NVCommand& GetCommand() const { return mCommand; }
  const MRect& GetArea(int32_t group) const { return mAreas[group]; }
  int32_t GetUp() const { return mUp; }
  int32_t GetDown() const { return mDown; }
  int32_t GetLeft() const { return mLeft; }
  int32_t GetRight() const { return mRight; }
  int32_t GetColorGroup() const { return mColorGroup; }
  bool GetAutoAction() const { return mAutoAction; }

 private:
  C_NVCommand mCommand;
  MRect mAreas[kGroups];
  int32_t mUp = 1;
  int32_t mDown = 1;
  int32_t mLeft = 1;
  int32_t mRight = 1;
  int32_t mColorGroup = 0;
  bool mAutoAction = false;
};

class MButton : public MAction {
 public:
  static constexpr int32_t kButtons = 36;
  static constexpr int32_t kColorGroups = 3;

  MButton() : MAction(105) {}
  bool IsAction() const override { return true; }

  // The keywords of a "Button" block after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  // Fills the highlight play: its groups and their modes, a button per
  // entry named from the import's counter, the selection settings, the
  // three colour sets and the neighbours. False when the play is missing
  // or refuses a button.
  bool Convert(OHighlightPlay* play);
  // "Linking Menu %s", then the commands of the buttons become the command
  // list of the first menu that uses the play; false without a play or a
  // menu, or when the menu's child count is not the button count.
  bool LinkMenu(OHighlightPlay* play);
  // Appends the commands of buttons 1 to the count, in order.
  void CollectCommands(C_NVCommandList& commands) const;
  // Re-reads the duration and the end of selection at 25 frames a second.
  void RetimeForPAL();

  int32_t GetButtonCount() const { return mButtonCount; }
  // Button n from 1 to 36; null otherwise.
  const MButtonInfo* GetButton(int32_t n) const;
  int32_t GetGroups() const { return mGroups; }
  int32_t GetDisplayType(int32_t group) const { return mDisplayTypes[group]; }
  const CButtonColor& GetSelectionColor(int32_t group) const { return mSelectionColors[group]; }
  const CButtonColor& GetActionColor(int32_t group) const { return mActionColors[group]; }
  const CDuration& GetDuration() const { return mDuration; }
  const CTimecode& GetEndOfSelection() const { return mEndOfSelection; }
  int32_t GetOffsetNumber() const { return mOffsetNumber; }
  int32_t GetNumericalSelect() const { return mNumericalSelect; }
  int32_t GetForcedSelect() const { return mForcedSelect; }
  int32_t GetForcedActive() const { return mForcedActive; }

 private:
  int32_t ReadDisplayTypes(CSGIScriptFile& file);
  int32_t ReadColorInfo(CSGIScriptFile& file);
  int32_t ReadButtonNo(CSGIScriptFile& file);
  void ConvertColors(OHighlightPlay* play) const;

  MButtonInfo mButtons[kButtons];
  CButtonColor mSelectionColors[kColorGroups];
  CButtonColor mActionColors[kColorGroups];
  int32_t mDisplayTypes[MButtonInfo::kGroups] = {};
  int32_t mButtonCount = 0;
  CDuration mDuration;
  CTimecode mEndOfSelection;
  int32_t mGroups = 1;
  int32_t mOffsetNumber = 0;
  int32_t mNumericalSelect = 0;
  int32_t mForcedSelect = 1;
  int32_t mForcedActive = 0;
};

class MImpose : public MAction {
 public:
  MImpose();
  ~MImpose() override;
  bool IsAction() const override { return true; }

  // "Button" and "Resolution" after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // A PAL overlay re-times every button set; true.
  bool Check() override;

  int32_t GetStandard() const { return mStandard; }
  int32_t GetButtonSetCount() const { return static_cast<int32_t>(mButtons.size()); }
  // Null out of range.
  MButton* GetButtonSet(int32_t index) const;

 private:
  int32_t mStandard = 0;
  std::vector<std::unique_ptr<MButton>> mButtons;
};
