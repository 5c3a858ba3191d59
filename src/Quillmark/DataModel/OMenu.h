// OMenu (260): the button commands of a menu cell: one navigation command
// per button of the highlight play (button group) it is linked to, in
// button order; it stands in a cell's Menu List.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"
#include "OCell.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class C_NVCommand;
class C_NVCommandList;
class OCommand;
class OHighlightPlay;
class ODomain;
class ooOrderedList;

inline constexpr uint32_t kOMenuCommandListId = 0x20C06590;
inline constexpr uint32_t kOMenuLinkedHighlightId = 0x20C06592;
// Broadcast after a button command was added or removed.
inline constexpr int32_t kOMenuButtonCommandAdded = 0x20C0659A;
inline constexpr int32_t kOMenuButtonCommandRemoved = 0x20C0659B;

// The first menu linked to the highlight play (its dependents, in order)
// of the domain kind and, for every kind but the video manager's menus,
// in the video space; null when none.
OMenu* FindMenuOfHighlight(ooObj* highlightPlay, int32_t kind, OAction* videoSpace);

class OMenu : public OAction {
  DM_PERSISTENT_CLASS(OMenu);

 public:
  // The Command List (unsorted, element class 262), made when missing.
  ooOrderedList* GetCommandList();
  // The command of button i + 1; null when there is none.
  OCommand* GetCommandObjectAt(int32_t i);
  // The linked highlight play (loaded by ID); null when none.
  OHighlightPlay* GetLinkedHighlight();
  // Links the highlight play; with `check` a refused highlight answers
  // false and the commands follow the new highlight's buttons. True
  // otherwise.
  bool SetLinkedHighlight(ooObj* highlight, bool check);
  // The ordered list that holds the menu (a cell's Menu List); null when
  // none.
  ooOrderedList* GetOwnerList();

  // The menu's cell: the first cell that refers to the Menu List holding
  // the menu; null when none. Its program chain and that one's domain.
  OCellAbstract* GetCell() override;
  OPGCAbstract* GetPGC() override;
  using OAction::GetPGC;
  ODomain* GetPGCDomain();
  // The highlight link, the commands and the sharing of the list.
  bool CanLinkHighlight(ooObj* highlight);
  bool SetCommands(C_NVCommandList& commands, bool byNumber);
  void GetCommands(C_NVCommandList& commands);
  bool GetCommandAt(int32_t i, C_NVCommand& command);
  void AddButtonCommand();
  void RemoveButtonCommand(int32_t i);
  void SyncCommandsWithButtons();
  bool HasCommands();
  bool HasBranchCommand(bool withLinks, bool forcedOnly);
  void ShareMenuList();

  // The Command List's element class and order.
  void InitNew() override;
  // The place is the cell's: the parent action is the cell, the domain
  // kind that of the program chain's domain (0 without).
  OAction* GetParentAction() override;
  OAction* GetVideoSpace() override;
  OAction* GetDomain() override;
  OAction* GetPGCAbstract() override;
  OAction* GetProgram() override;
  OAction* GetCellAbstract() override;
  int32_t GetDomainKind() override;
  // The highlight's icon; removal refused; rows.
  OIcon* GetIcon() override;
  void ConnectTo(OAction* target, int32_t placement) override;
  bool CanRemove() override;
  void OnDependencyTrashed(ooObj* object) override;
  bool CheckChildren(message_action_t target) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool DoCommand(MString& text, int32_t number) override;
  // Kind 2: one "#%2ld." line per button command ("&" as "&&&"), or "No
  // button commands."; other kinds as the base.
  MString GetQuickDescription(int32_t kind) override;

 private:
  TZuzIDSwizzler<ooObj> mCommandList;
  TZuzIDSwizzler<ooObj> mLinkedHighlight;
};
