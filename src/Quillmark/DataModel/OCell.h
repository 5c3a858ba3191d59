// The cells of a program:
// OCellAbstract (251): what a cell and a cell block share: how it joins
// the unit before it, its access restriction, karaoke cell type, still
// time and cell command number, the scene it plays (a link) and its menus
// (a link to a Menu List that several cells may share);
// OCell (253): a cell that plays one scene;
// OCellBlock (252): a block of cells (its Cell List), the angles of one
// multi-angle scene.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"
#include "OPGCAbstract.h"
#include "OScene.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class C_NVCommand;
class OCommand;
class OMenu;
class OProgram;
class ooOrderedList;

inline constexpr int32_t kOCellAbstractClassId = 251;
inline constexpr int32_t kOCellBlockClassId = 252;
inline constexpr int32_t kOCellClassId = 253;
inline constexpr int32_t kOMenuClassId = 260;

inline constexpr uint32_t kOCellSeamlessFlagId = 0x5AC0620D;
inline constexpr uint32_t kOCellAccessRestrictionFlagId = 0x5AC0620E;
inline constexpr uint32_t kOCellTypeId = 0x5AC0620F;
inline constexpr uint32_t kOCellStillTimeId = 0x56C06210;
inline constexpr uint32_t kOCellCommandId = 0x56C06211;
inline constexpr uint32_t kOCellLinkedSceneId = 0x20C0620C;
inline constexpr uint32_t kOCellMenuListId = 0x20C06214;
inline constexpr uint32_t kOCellBlockCellListId = 0x20C06270;
// Sent by a cell (with 0, 0): a Menu List was made for it; its Menu List
// was made, replaced or dropped.
inline constexpr int32_t kOCellMenuListCreated = 0x20C06220;
inline constexpr int32_t kOCellMenuListChanged = 0x20C06221;
// Sent by each cell of a program chain (with 0, 0) after the program
// chain's cell commands were replaced.
inline constexpr int32_t kOCellCommandCountChanged = 0x20C06213;

class OCellAbstract : public OAction {
  DM_PERSISTENT_CLASS(OCellAbstract);
  DM_PROPERTY_INTERFACE();

 public:
  // ---- stored members ---------------------------------------------------------------------
  int32_t GetSeamlessFlag() const { return mSeamlessFlag; }
  int32_t GetAccessRestrictionFlag() const { return mAccessRestrictionFlag; }
  int32_t GetCellType() const { return mCellType; }
  uint16_t GetCellStillTime() const { return mCellStillTime; }
  uint16_t GetCellCommand() const { return mCellCommand; }
  // The scene played (loaded by ID); null for a dummy cell.
  OSceneAbstract* GetLinkedScene();
  // The Menu List (loaded by ID); null when none. Never makes one.
  ooOrderedList* GetMenuList();
  // The Menu List, made when missing (unsorted, element class 260, the
  // cell its parent; the cell tells kOCellMenuListCreated, then
  // kOCellMenuListChanged).
  ooOrderedList* GetOrCreateMenuList();
  // Links the Menu List (null clears it) and tells kOCellMenuListChanged.
  // True.
  bool SetMenuList(ooOrderedList* list);
  ooIterator* NewMenuIterator(ooKey* key, bool forward, int32_t start);

  // ---- the cell's operations, in slot order -------------------------------------------------
  // Numbers, tracks, seamless joins and stream counts.
  virtual void OnCellCommandCountChanged(int32_t count);
  virtual ooObj* GetTrack();
  virtual int32_t ValidateSeamlessFlag(int32_t value);
  virtual void OnSeamlessFlagChanged();
  virtual bool IsSeamless();
  virtual void OnCellCommandChanged();
  virtual int32_t GetCellCount();
  virtual int32_t GetAudioStreamCount();
  virtual int32_t GetSubPicStreamCount();
  virtual int32_t GetSubPicLanguageCount();
  virtual int32_t GetStreamCount(int32_t kind);
  // "Cell:\"<name>\"", with the parents flag followed by the program
  // chain's qualified name (nothing more without one).
  virtual MString GetQualifiedName(bool withParents);
  virtual bool CheckCell(message_action_t target);
  virtual bool CheckSeamlessFlag(message_action_t target);
  virtual bool CheckHasScene(message_action_t target);

  // ---- settings and place -------------------------------------------------------------------
  // The setters with their rules and hooks.
  bool SetSeamlessFlag(int32_t value, bool check);
  bool SetAccessRestrictionFlag(int32_t value);
  bool SetCellType(int32_t value, bool check);
  int32_t ValidateCellType(int32_t value);
  bool SetCellStillTime(uint16_t value, bool check);
  uint16_t ValidateCellStillTime(uint16_t value);
  bool SetCellCommand(uint16_t value, bool check);
  uint16_t ValidateCellCommand(uint16_t value);
  void NotifyNextCellSeamless();
  OCommand* GetCellCommandObject();
  bool HasCellCommandObject();
  bool HasEffectiveCellCommand();
  void GetCellCommandNV(C_NVCommand& command);
  // The cell command's text form; "No cell command." without one.
  MString DescribeCellCommand();
  OCellAbstract* GetNextCell();
  int32_t GetCellNumber();
  bool IsKaraokeCell();
  bool IsOnStillShowTrack();
  // The frames of the scene's duration, at least 15 (30 frames a second)
  // or 12; 0 for a cell without scene.
  int32_t GetLengthInFrames();
  ooObj* GetFirstCellTrack();
  ooObj* GetDomainFirstTrack();
  // The scene link: with `check` a scene whose track fails its check or
  // does not match the domain's or the program chain's first track is
  // refused (the present scene stays). False when nothing changed.
  bool SetLinkedScene(OSceneAbstract* scene, bool check);
  OSceneAbstract* ValidateLinkedScene(OSceneAbstract* scene);
  void OnLinkedSceneChanged();
  void RegisterTrack();
  void SyncMenus(bool resync);
  bool AddMenu(OMenu* menu);
  OMenu* CreateMenu(ooObj* highlightPlay);

  // ---- navigation children: the menus -----------------------------------------------------------
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  OAction* GetCellAbstract() override { return this; }
  // The five numbers 0.
  void InitNew() override;
  // The Linked Scene restored (an object of class 174); then the track
  // registered (when `value` is set) and the menus brought in line.
  // Anything else as the base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;

  // Place in the scenario and removal.
  OAction* GetProgram() override;
  OAction* GetPGC() override;
  OAction* GetDomain() override;
  OAction* GetVideoSpace() override;
  int32_t GetDomainKind() override;
  OIcon* GetIcon() override;
  // Removal keeps the video space's track lists and the Menu List in step.
  void AfterRemove() override;
  void DropReferences() override;
  ooObj* CreateChild(int32_t classId) override;
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OAction::RemoveChild;
  void MoveChild(OAction* child, int32_t index) override;
  void ConnectTo(OAction* target, int32_t placement) override;
  // The checks: the Seamless Flag, the scene, the menus' trees.
  bool CheckValidity(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  MString GetQuickDescription(int32_t kind) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  // Walks the highlight plays: the first one that a menu of the same
  // domain kind and video space serves gives its list to the cell, the
  // others before it get a new menu (when `create` is set).
  void AdoptOrCreateMenus(const std::vector<TZuzSwizzler<ooObj>>& plays, bool create);
  // The menus of a newly linked scene.
  void MakeSceneMenus();

  int32_t mSeamlessFlag = 0;
  int32_t mAccessRestrictionFlag = 0;
  int32_t mCellType = 0;
  uint16_t mCellStillTime = 0;
  uint16_t mCellCommand = 0;
  TZuzIDSwizzler<ooObj> mLinkedScene;
  TZuzIDSwizzler<ooObj> mMenuList;
};

class OCell : public OCellAbstract {
  DM_PERSISTENT_CLASS(OCell);

 public:
  OAction* GetCell() override { return this; }

  // Units, connection classes and seamless joins.
  int32_t GetConnectionClass();
  bool CanBeSeamless();
  OCell* GetPreviousCell();
  OCell* GetNextCellOfPGC();
  OCellAbstract* GetPreviousUnit();
  OCellAbstract* GetNextUnit();
  OCell* GetUnitHead();
  int32_t GetSceneAlternativeNumber();
  int32_t GetAngleJoinKind();
  int32_t GetBlockMode();
  bool IsInCellBlock();
  bool IsInSeamlessAngleBlock();
  bool IsInterleaved();
  bool IsAdjacentToPreviousUnit();
  bool IsDualSceneCell();
  bool HasStoryScene();
  bool HasCellCommand();
  bool HasStillTime();
  // Whether one of the cell's menus has a branch command (see
  // OMenu::HasBranchCommand).
  bool HasMenuWithBranchCommand(bool withLinks, bool forcedOnly);
  // The duration of the scene played; 00:00:00:00 without scene.
  CTimecode GetPlaybackDuration();
  bool CheckConnection(message_action_t target);
  bool CheckAngleAfterStill(message_action_t target);
  bool CheckAngleSeamlessMix(message_action_t target);
  bool CheckCommandNumber(message_action_t target);

  // GetStreamCount of kinds 1, 11 and 12.
  int32_t GetAudioStreamCount() override;
  int32_t GetSubPicStreamCount() override;
  int32_t GetSubPicLanguageCount() override;
  // The cell's own answers to the operations above.
  int32_t ValidateSeamlessFlag(int32_t value) override;
  void OnSeamlessFlagChanged() override;
  bool IsSeamless() override;
  void OnCellCommandChanged() override;
  int32_t GetStreamCount(int32_t kind) override;
  int16_t CountMenus() override;
  ooObj* GetFirstMenu() override;
  void OnDependencyTrashed(ooObj* object) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  // The seamless rows; the rest as the base.
  void AddEnum(CPropertyEntry* entry) override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
};

class OCellBlock : public OCellAbstract {
  DM_PERSISTENT_CLASS(OCellBlock);

 public:
  // The Cell List (unsorted, element class 253), made when missing.
  ooOrderedList* GetCellList();
  ooIterator* NewCellIterator(ooKey* key, bool forward, int32_t start);
  // The block's first cell; null for an empty block.
  OCell* GetFirstCell();
  OAction* GetCell() override;

  // A cell named "%s-cell" after the scene (made unique), appended and
  // linked to the scene (with `check` through the link's validation); the
  // Seamless Flag id sent. A refused link trashes the new cell: null.
  OCell* CreateCell(ooObj* scene, bool check);
  // The main scene's cell, then one per angle scene in order; false at the
  // first cell not made (those before stay).
  bool CreateAngleCells(ooObj* scene, bool check);
  // Appends the cell (entering the database); false for null.
  bool AddCell(OCell* cell);
  bool IsSeamlessAngleBlock();

  // ---- navigation children: the cells -----------------------------------------------------------
  ooList* GetChildList() override;
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  // The Cell List element class and order.
  void InitNew() override;

  // The number of cells.
  int32_t GetCellCount() override { return GetChildCount(); }
  // GetStreamCount of kinds 1, 11 and 12.
  int32_t GetAudioStreamCount() override;
  int32_t GetSubPicStreamCount() override;
  int32_t GetSubPicLanguageCount() override;
  ooObj* GetTrack() override;
  int32_t GetStreamCount(int32_t kind) override;
  // Refused with "Cannot delete a cell in the cellblock.": nothing changes.
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OCellAbstract::RemoveChild;
  // The Cell List made unsorted, then the cell moved.
  void MoveChild(OAction* child, int32_t index) override;
  OIcon* GetIcon() override;
  // The Cell List scripted but hidden, with the cell attribute rows.
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  // The block's checks run its cells'; it has no scene of its own to miss.
  bool CheckHasScene(message_action_t target) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

 private:
  TZuzIDSwizzler<ooObj> mCellList;
};
