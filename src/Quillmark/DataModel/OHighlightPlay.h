// Highlights of menus and their buttons:
// OHighlightPlay (136): a play of the highlight stream: its button groups
// and their display modes, three button colour sets, the buttons (ordered
// by Button Number), the screen the button areas refer to, the end of the
// selection period and the forced buttons;
// OButton (140): a button: its number, one area per button group, its
// colour set, auto action and its four neighbours. The button colour sets
// (OButtonColor) have their own header.
#pragma once

#include "OButtonColor.h"
#include "OTrackPlay.h"

#include "OElement.h"
#include "ooDataModelFaces.h"

#include "MRect.h"
#include "MString.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OButton;
class OIcon;
class OTrack;
class ORect;
class OSize;
class ooIterator;
class ooKey;
class ooObjectCommands;
class ooOrderedList;

inline constexpr int32_t kOButtonClassId = 140;
inline constexpr int32_t kOHighlightButtonGroups = 3;

inline constexpr uint32_t kOHighlightPlayIconId = 0x20C03530;
inline constexpr uint32_t kOHighlightPlayHasStopId = 0x52C03520;
inline constexpr uint32_t kOHighlightPlayTotalId = 0x56C03527;
// Button Mode n is kOHighlightPlayButtonModeId + n - 1, Button Color n
// kOHighlightPlayButtonColorId + n - 1 (n = 1..3).
inline constexpr uint32_t kOHighlightPlayButtonModeId = 0x52C03528;
inline constexpr uint32_t kOHighlightPlayButtonColorId = 0x20C03521;
inline constexpr uint32_t kOHighlightPlayButtonsId = 0x20C03524;
inline constexpr uint32_t kOHighlightPlayScreenSizeId = 0x20C03525;
inline constexpr uint32_t kOHighlightPlayEndTimeOfSelectId = 0xF0C03526;
inline constexpr uint32_t kOHighlightPlayOffsetNumberId = 0x56C0352B;
inline constexpr uint32_t kOHighlightPlayNumericalSelectButtonsId = 0x56C0352C;
inline constexpr uint32_t kOHighlightPlayForcedSelectedButtonId = 0x56C0352D;
inline constexpr uint32_t kOHighlightPlayForcedActivatedButtonId = 0x56C0352E;

inline constexpr uint32_t kOButtonNumberId = 0x56C036B9;
// Highlight Area No.n is kOButtonHighlightAreaId + n - 1 (n = 1..3).
inline constexpr uint32_t kOButtonHighlightAreaId = 0x20C036B0;
inline constexpr uint32_t kOButtonColorIndexId = 0x56C036B3;
inline constexpr uint32_t kOButtonAutoActionModeId = 0x52C036B4;
inline constexpr uint32_t kOButtonLeftButtonId = 0x20C036B5;
inline constexpr uint32_t kOButtonRightButtonId = 0x20C036B6;
inline constexpr uint32_t kOButtonUpButtonId = 0x20C036B7;
inline constexpr uint32_t kOButtonDownButtonId = 0x20C036B8;

// The button command that puts all four links back to the button itself.
inline constexpr const char16_t* kOButtonRemoveAllLinksCommand = u"Remove All Links";

class OHighlightPlay : public OTrackPlay, public OScreenSizeFace {
  DM_PERSISTENT_CLASS(OHighlightPlay);
  DM_PROPERTY_INTERFACE();

 public:
  // Total 1, Forced Selected Button # 1 (the table's defaults); the
  // Buttons list takes element class 140 ordered by Button Number, the
  // screen size 720 x 480.
  OHighlightPlay();
  void InitNew() override;

  uint16_t GetTotal() const { return mTotal; }
  // The button groups the play's buttons are laid out in: Total when it
  // is 1 to 3, else 1 (a project written elsewhere may hold any value).
  // The button limit and the navigation packs both count with it.
  int32_t GetButtonGroupCount() const;
  // Group 0 to 2; 0 for any other.
  uint8_t GetButtonMode(int32_t group) const;
  bool GetHasStop() const { return mHasStop != 0; }
  uint16_t GetOffsetNumber() const { return mOffsetNumber; }
  uint16_t GetNumericalSelectButtons() const { return mNumericalSelectButtons; }
  uint16_t GetForcedSelectedButton() const { return mForcedSelectedButton; }
  uint16_t GetForcedActivatedButton() const { return mForcedActivatedButton; }
  CTimecode GetEndTimeOfSelect() const { return mEndTimeOfSelect; }
  // The Buttons list (sorted on Button Number), made when missing.
  ooOrderedList* GetButtonList();
  int32_t GetButtonCount();
  // The colour set of group 0 to 2 (made when missing); null otherwise.
  OButtonColor* GetButtonColor(int32_t group);
  OSize* GetScreenSize() override;
  // The own icon; an empty one is first drawn from the track's main
  // picture at the play's start. Off the engine thread the icon as stored
  // (null when none): an empty one is drawn there and stored on the
  // engine thread later.
  OIcon* GetIcon() override;
  // The own icon as it is stored, never made or drawn; null when none.
  OIcon* GetStoredIcon();

  // A new iterator over the buttons the caller deletes; null without a
  // list.
  ooIterator* NewButtonIterator(ooKey* key, bool forward, int32_t start);
  // The button whose Button Number is the number (found by the list's
  // key), held; null when none.
  OButton* GetButton(int32_t number);
  // False, after an error, when the list holds the most buttons the
  // current Total allows (36, 18, 12).
  bool CanAddButton();
  // A new button, named (the given name or one made from the sub-picture
  // under the play), numbered last and appended; the menus linked to the
  // play add a command. Null when CanAddButton refuses.
  OButton* CreateButton(const char16_t* name);
  // Every button hears of the removal (links to it fall back, higher
  // numbers move down), then it goes; the menus drop its command. False
  // when no button has the number.
  bool RemoveButton(int32_t number);
  // Moves the button to position n (out of range: its own number), the
  // buttons between shift by one; false when nothing changes.
  bool RenumberButton(OButton* button, int32_t number);
  // Links neighbours in number order, wrapping at the ends: mode 0 all
  // four directions, 1 left and right, 2 up and down. Only empty links and
  // links to the button itself change; fewer than two buttons stay as
  // they are.
  void LinkButtons(int32_t mode);

  // With `validate` an invalid value keeps the stored one and a change
  // leaves the track to multiplex again; then: false when unchanged, else
  // stored, notified, marked dirty. A Total outside 1 to 3 is refused,
  // with an error, with or without `validate`: the group count of the
  // navigation packs is a two-bit field. Validated, a Total whose groups
  // cannot hold the play's buttons (36, 18, 12 each) is refused with the
  // error CanAddButton gives.
  bool SetTotal(uint16_t value, bool validate);
  // False for a group outside 0 to 2; validated, the stored mode stays
  // whatever is given.
  bool SetButtonMode(int32_t group, uint8_t value, bool validate);
  bool SetOffsetNumber(uint16_t value, bool validate);
  bool SetNumericalSelectButtons(uint16_t value, bool validate);
  bool SetForcedSelectedButton(uint16_t value, bool validate);
  // Valid: 0 (none), up to the button count, or 63 (the selected button).
  bool SetForcedActivatedButton(uint16_t value, bool validate);
  bool SetHasStop(bool value);
  // Without `notify` a new time is stored silently.
  bool SetEndTimeOfSelect(const CTimecode& time, bool notify);
  bool SetScreenSize(int16_t width, int16_t height);
  // True when sub-picture stream 1 has no sub-picture at the play's
  // start, else whether that sub-picture has a display stop.
  bool HasDisplayStop();
  // The track of the play's highlight stream, held; null outside one.
  OTrack* GetTrack();
  // The track's main video or still; null when none.
  ooObj* GetMainPicture();
  // Sub-picture stream n of the story or angle play around the highlight,
  // else of the track.
  ooObj* GetSubPicStream(int32_t number);
  // The sub-picture asset of that stream's play at the highlight's start.
  ooObj* GetSubPicData(int32_t number);
  // The track's scene at the play's start, inside a story or angle play
  // the story or angle scene of that stream's number; null when none.
  ooObj* GetScene();

  // The three colour sets take the track editor's default sets.
  void BeforeInsert(CZuzDatabaseBase* database) override;
  // Changes reported by the play's own dependents list stop here.
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  bool RemoveChild(ooObj* child) override;
  // Buttons, a Total of 1 to 3 whose groups hold every button, and the
  // sub-pictures under the play; each failure is an error.
  bool CheckValidity(message_action_t target) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  // With `validate` an invalid value (valid false) keeps the stored one.
  template <class T>
  bool SetChecked(T& field, T value, bool validate, bool valid, uint32_t memberId);
  // # of Numerical Select Buttons follows the button count.
  void ButtonCountChanged();
  MString PlaceText();
  // Off the engine thread: draws the empty icon's picture here and posts
  // its storing to the engine thread.
  void DrawIconForEngine();

  TZuzIDSwizzler<ooObj> mIcon;
  uint8_t mHasStop = 0;
  uint16_t mTotal = 1;
  uint8_t mButtonMode[kOHighlightButtonGroups] = {};
  TZuzIDSwizzler<ooObj> mButtonColor[kOHighlightButtonGroups];
  TZuzIDSwizzler<ooObj> mButtons;
  TZuzIDSwizzler<ooObj> mScreenSize;
  CTimecode mEndTimeOfSelect;
  uint16_t mOffsetNumber = 0;
  uint16_t mNumericalSelectButtons = 0;
  uint16_t mForcedSelectedButton = 1;
  uint16_t mForcedActivatedButton = 0;
};

class OButton : public OElement {
  DM_PERSISTENT_CLASS(OButton);
  DM_PROPERTY_INTERFACE();

 public:
  uint16_t GetButtonNumber() const { return mButtonNumber; }
  int16_t GetColorIndex() const { return mColorIndex; }
  uint8_t GetAutoActionMode() const { return mAutoActionMode; }
  // The area of group 0 to 2 (made when missing); null otherwise.
  ORect* GetHighlightArea(int32_t group);
  // The neighbours as linked (null when none is linked).
  OButton* GetLeftButton();
  OButton* GetRightButton();
  OButton* GetUpButton();
  OButton* GetDownButton();

  // Stores the number as it is, notifies it (so the Buttons list keeps
  // its order) and marks it dirty.
  void StoreButtonNumber(uint16_t number);
  // Direct: stored as it is (true); otherwise the highlight play moves the
  // button there (false without one).
  bool SetButtonNumber(uint16_t number, bool direct);
  // 0 to 2; any other keeps the stored index.
  bool SetColorIndex(int16_t index);
  bool SetAutoActionMode(uint8_t mode);
  // False for a group outside 0 to 2. With `clamp` a rectangle that
  // fails the area check is refused: the caller's rectangle takes the
  // stored values and the answer is false (nothing changes, nothing is
  // told). Otherwise the area takes the rectangle, notified, and true.
  bool SetHighlightArea(int32_t group, ORect* area, bool clamp);
  bool SetHighlightAreaRect(int32_t group, const MRect& rect, bool clamp);
  bool GetHighlightAreaRect(int32_t group, MRect& rect);
  // Reports every coordinate outside the screen (an error each); answers
  // the rectangle when all pass, else the stored area.
  MRect ValidateHighlightArea(int32_t group, const MRect& rect);
  // Each area stored again, unchecked.
  void RefreshHighlightAreas();
  // "button <n>: <left>, <top>, <right>, <bottom>".
  MString GetAreaText(int32_t group);
  // Null clears the link; false when it already points there.
  bool SetLeftButton(OButton* button);
  bool SetRightButton(OButton* button);
  bool SetUpButton(OButton* button);
  bool SetDownButton(OButton* button);
  // Another button of the play goes: links to it point back here, and a
  // number above its moves down by one.
  void OnButtonRemoved(OButton* button);
  // The nearest highlight play above, held; null when none.
  OHighlightPlay* GetHighlightPlay();

  // Number 0, colour set 0, no auto action, links to itself, areas 10,
  // 10, 100 x 100.
  void InitNew() override;
  // The four links let go.
  void DropReferences() override;
  // A neighbour of another highlight play is taken by its number in this
  // button's play; anything else as the element base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  MString GetObjectText() override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  MString GetQuickDescription(int32_t kind) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  TZuzIDSwizzler<ooObj>* NeighbourField(uint32_t id);
  bool SetNeighbour(uint32_t id, OButton* button);
  // Leaves the play's track to multiplex again.
  void ButtonChanged();
  bool StoreArea(int32_t group, MRect& rect, bool clamp);

  uint16_t mButtonNumber = 0;
  TZuzIDSwizzler<ooObj> mHighlightArea[kOHighlightButtonGroups];
  int16_t mColorIndex = 0;
  uint8_t mAutoActionMode = 0;
  TZuzIDSwizzler<ooObj> mLeftButton;
  TZuzIDSwizzler<ooObj> mRightButton;
  TZuzIDSwizzler<ooObj> mUpButton;
  TZuzIDSwizzler<ooObj> mDownButton;
};
