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

#include "MString.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OButton;
class OIcon;
class MRect;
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
  // Group 0 to 2; 0 for any other.
  uint8_t GetButtonMode(int32_t group) const;
  bool GetHasStop() const { return mHasStop != 0; }
  uint16_t GetOffsetNumber() const { return mOffsetNumber; }
  uint16_t GetNumericalSelectButtons() const { return mNumericalSelectButtons; }
  uint16_t GetForcedSelectedButton() const { return mForcedSelectedButton; }
  uint16_t GetForcedActivatedButton() const { return mForcedActivatedButton; }
  CTimecode GetEndTimeOfSelect() const { return mEndTimeOfSelect; }
  ooOrderedList* GetButtonList();
  int32_t GetButtonCount();
  // The colour set of group 0 to 2 (made when missing); null otherwise.
  OButtonColor* GetButtonColor(int32_t group);
  OSize* GetScreenSize() override;
  OIcon* GetIcon() override;

  // PENDING: Plays IV (buttons).
  ooIterator* NewButtonIterator(ooKey* key, bool forward, int32_t start);
  OButton* GetButton(int32_t number);
  bool CanAddButton();
  OButton* CreateButton(const char16_t* name);
  bool RemoveButton(int32_t number);
  bool RenumberButton(OButton* button, int32_t number);
  void LinkButtons(int32_t mode);
  // PENDING: Plays IV (validated setters).
  bool SetTotal(uint16_t value, bool validate);
  bool SetButtonMode(int32_t group, uint8_t value, bool validate);
  bool SetOffsetNumber(uint16_t value, bool validate);
  bool SetNumericalSelectButtons(uint16_t value, bool validate);
  bool SetForcedSelectedButton(uint16_t value, bool validate);
  bool SetForcedActivatedButton(uint16_t value, bool validate);
  bool SetHasStop(bool value);
  bool SetEndTimeOfSelect(const CTimecode& time, bool notify);
  bool SetScreenSize(int16_t width, int16_t height);
  // PENDING: Plays IV (the play in its track and scenes).
  bool HasDisplayStop();
  ooObj* GetTrack();
  ooObj* GetMainPicture();
  ooObj* GetSubPicStream(int32_t number);
  ooObj* GetSubPicData(int32_t number);
  ooObj* GetScene();

  // PENDING: Plays IV.
  void BeforeInsert(CZuzDatabaseBase* database) override;
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  bool RemoveChild(ooObj* child) override;
  bool CheckValidity(message_action_t target) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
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

  // PENDING: Plays IV (number, colour, areas, neighbours).
  bool SetButtonNumber(uint16_t number);
  void StoreButtonNumber(uint16_t number);
  bool SetColorIndex(int16_t index);
  bool SetAutoActionMode(uint8_t mode);
  bool SetHighlightArea(int32_t group, ORect* area);
  bool SetHighlightAreaRect(int32_t group, const MRect& rect);
  bool GetHighlightAreaRect(int32_t group, MRect& rect);
  bool ValidateHighlightArea(int32_t group, MRect& rect);
  void RefreshHighlightAreas();
  MString GetAreaText(int32_t group);
  bool SetLeftButton(OButton* button);
  bool SetRightButton(OButton* button);
  bool SetUpButton(OButton* button);
  bool SetDownButton(OButton* button);
  void OnButtonRemoved(OButton* button);
  OHighlightPlay* GetHighlightPlay();

  // PENDING: Plays IV (the links to itself and the areas 10, 10, 100 x
  // 100).
  void InitNew() override;
  // The four links let go.
  void DropReferences() override;
  // A neighbour member takes an OButton (null clears it); anything else
  // as the element base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  // PENDING: Plays IV.
  MString GetObjectText() override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  MString GetQuickDescription(int32_t kind) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  TZuzIDSwizzler<ooObj>* NeighbourField(uint32_t id);

  uint16_t mButtonNumber = 0;
  TZuzIDSwizzler<ooObj> mHighlightArea[kOHighlightButtonGroups];
  int16_t mColorIndex = 0;
  uint8_t mAutoActionMode = 0;
  TZuzIDSwizzler<ooObj> mLeftButton;
  TZuzIDSwizzler<ooObj> mRightButton;
  TZuzIDSwizzler<ooObj> mUpButton;
  TZuzIDSwizzler<ooObj> mDownButton;
};
