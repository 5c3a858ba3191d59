// The single command view's forms for flow control: the compare part that
// most commands may carry, Go to, Break and Exit, the links and title
// jumps, the jump by sub-instructions, the link part of set commands and
// the jump or call to the system space. Each is a bordered child of the
// view, hidden until its kind is chosen, at its fixed rectangle.
#pragma once

#include <array>
#include <cstdint>

#include "CmdView.h"
#include "CommandKinds.h"

class MLabel;
class MOptionMenu;
class MScrollList;

class CCompareCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 0, 360, 70};
};

class CGotoCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 220, 120};
  static constexpr int32_t kCompareId = 10101;

  int32_t CreateControls() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CBreakCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 150, 90};
  static constexpr int32_t kCompareId = 10900;

  int32_t CreateControls() override;
  void LoadBreak(const C_NVCommand& command);
  void LoadExit(const C_NVCommand& command);
  // Break (GoTo family, line 0) or Exit (jump family, all operands 0),
  // then the compare part.
  void StoreBreak(C_NVCommand& command);
  void StoreExit(C_NVCommand& command);
};

class CLinkCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 320, 165};
  static constexpr int32_t kListId = 10200;
  static constexpr int32_t kButtonMenuId = 10201;
  static constexpr int32_t kCompareId = 10202;

  int32_t CreateControls() override;
  // Highlight button 0.
  void SetDefaults() override;
  // Fills the destination list with the view's names of a kind
  // (CommandTargetList's kinds).
  void SetTargets(int32_t kind, bool keepSelection);
  int32_t GetTargetKind() const { return mTargetKind; }
  // The "Highlight Button" label and menu.
  void ShowHighlight(bool shown);
  bool IsHighlightShown() const;
  // A link (LinkPGCN, LinkPTTN, LinkPGN, LinkCN): below the kind menu, the
  // destination list of its kind with the command's object name selected
  // (the first line when none matches), its button, its compare part.
  void LoadLink(const C_NVCommand& command);
  // By the view's entry (4, 5, 6, 9), else by the link-part form's entry:
  // the link with number 1, the selected button (none for a PGC) and the
  // selected destination's name (empty without one); the compare part.
  void StoreLink(C_NVCommand& command);
  // JumpTT, JumpVTS_TT or JumpVTS_PTT: as a link, with the titles of the
  // disc, of the title set, or the parts of title of the title set.
  void LoadJump(const C_NVCommand& command);
  void StoreJump(C_NVCommand& command, nv_jump_op_t op);

  MScrollList* GetList() const { return mList; }
  MOptionMenu* GetButtonMenu() const { return mButtonMenu; }

 private:
  void FillAndSelect(int32_t kind, const C_NVCommand& command);

  MScrollList* mList = nullptr;
  MLabel* mHighlightLabel = nullptr;
  MOptionMenu* mButtonMenu = nullptr;
  int32_t mTargetKind = -1;
};

class CJumpSInsCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 320, 150};
  static constexpr int32_t kCompareId = 10500;

  int32_t CreateControls() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CSubLinkMenuForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 280, 70};
  static constexpr int32_t kMenuId = 14000;

  int32_t CreateControls() override;
  // "Jump to PGC".
  void SetDefaults() override;
  // Shows the link form of the chosen entry below this form (the Link form
  // with its destination kind, or the sub-instruction form), its "Compare"
  // box cleared and hidden; hides the other.
  void ShowChosenLink();
  void EnableEntry(int32_t entry, bool enabled);
  MOptionMenu* GetMenu() const { return mMenu; }

 private:
  MOptionMenu* mMenu = nullptr;
};

class CJumpSSCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 280, 250};
  static constexpr int32_t kTargetMenuId = 10401;
  static constexpr int32_t kCompareId = 10400;

  int32_t CreateControls() override;
  // "Title Menu PGC" in the title-set menu domain, else "Root Menu PGC".
  void SetDefaults() override;
  void EnableTargets(const std::array<bool, kSystemSpaceTargetCount>& enabled);
  void LoadJumpSS(const C_NVCommand& command);
  void LoadCallSS(const C_NVCommand& command);
  void StoreJumpSS(C_NVCommand& command);
  void StoreCallSS(C_NVCommand& command);
  MOptionMenu* GetTargetMenu() const { return mTargetMenu; }

 private:
  void LoadTarget(const C_NVCommand& command);
  void StoreTarget(C_NVCommand& command, nv_jump_op_t op);

  MOptionMenu* mTargetMenu = nullptr;
};
