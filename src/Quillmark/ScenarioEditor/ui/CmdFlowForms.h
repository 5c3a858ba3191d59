// The single command view's forms for flow control: the compare part that
// most commands may carry, Go to, Break and Exit, the links and title
// jumps, the jump by sub-instructions, the link part of set commands and
// the jump or call to the system space. Each is a bordered child of the
// view, hidden until its kind is chosen, at its fixed rectangle.
#pragma once

#include <array>
#include <cstdint>

#include "CmdFormRules.h"
#include "CmdView.h"
#include "CmdWidgets.h"
#include "CommandKinds.h"

class MLabel;
class MOptionMenu;
class MScrollList;
class MTextField;

// The compare part "if (GPRMn op operand)" of the other forms' commands.
class CCompareCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 0, 360, 70};
  // The operand kinds, in the order of the radio group.
  enum : int32_t {
    kOperandGPRM = kCmdOperandGPRM,
    kOperandSPRM = kCmdOperandSPRM,
    kOperandImmediate = kCmdOperandImmediate,
    kOperandKindCount = kCmdOperandKindCount,
  };
  static constexpr int32_t kOperandIds[kOperandKindCount] = {11000, 11001, 11002};
  static constexpr int32_t kLeftMenuId = 11003;
  static constexpr int32_t kOperatorMenuId = 11004;
  static constexpr int32_t kRightMenuId = 11005;
  static constexpr int32_t kSPRMMenuId = 11006;
  static constexpr int32_t kNumberId = 11007;

  CCompareCmdForm();
  ~CCompareCmdForm() override;

  int32_t CreateControls() override;
  // "GPRM0 == GPRM1"; the hidden SPRM menu at SPRM0, the hidden number
  // field at 0 of 0 to 65535.
  void SetDefaults() override;
  // The compare part: operator, left register and operand.
  void LoadCommand(const C_NVCommand& command) override;
  // Adds the compare part (C_NVCommand::Set_Compare) to the command.
  void StoreCommand(C_NVCommand& command) override;
  // The "Immediate" choice. Disabling it while it is chosen chooses "GPRM":
  // the command then at hand cannot hold an immediate value.
  void EnableImmediate();
  void DisableImmediate();
  bool IsImmediateEnabled() const;
  // Offers every left register (a Type 3 "Set Compare LinkSIns" command
  // offers only the register it sets).
  void EnableAllLeft();
  // Chooses an operand kind and shows only its control; no rule runs and
  // nobody is told (the user's choice does both).
  void SetOperandKind(int32_t kind);
  int32_t GetOperandKind() const;

  MOptionMenu* GetLeftMenu() const { return mLeft; }
  MOptionMenu* GetOperatorMenu() const { return mOperator; }
  MOptionMenu* GetRightMenu() const { return mRight; }
  MOptionMenu* GetSPRMMenu() const { return mSPRM; }
  MTextField* GetNumberField() const { return mNumber; }
  MRadioButton& GetOperandGroup() { return mOperand; }

 private:
  void ShowOperand();
  // The user chose an operand kind: its control, the Type 3 rule, notice.
  void OnOperandChosen();

  MRadioButton mOperand;
  MOptionMenu* mLeft = nullptr;
  MOptionMenu* mOperator = nullptr;
  MOptionMenu* mRight = nullptr;
  MOptionMenu* mSPRM = nullptr;
  MTextField* mNumber = nullptr;
};

class CGotoCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 220, 120};
  static constexpr int32_t kLineId = 10100;
  static constexpr int32_t kCompareId = 10101;

  int32_t CreateControls() override;
  // Line 1 of 1 to 128.
  void SetDefaults() override;
  void LoadCommand(const C_NVCommand& command) override;
  // GoTo the field's line (raised to 1, lowered to 128, which the field
  // then shows), then the compare part.
  void StoreCommand(C_NVCommand& command) override;
  nv_cmdID_t GetCompareKind() const override { return CMD_CMP_GOTO; }
  MTextField* GetLineField() const { return mLine; }

 private:
  MTextField* mLine = nullptr;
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
  // Break compares in the GoTo family, Exit in the jump family.
  nv_cmdID_t GetCompareKind() const override;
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
  // A title jump compares in the jump family, a link in the link family.
  nv_cmdID_t GetCompareKind() const override;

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
  static constexpr int32_t kSubInstructionMenuId = 10501;
  static constexpr int32_t kButtonMenuId = 10502;
  static constexpr int32_t kCompareId = 10500;
  // The sub-instruction menu's entries, "No Jump" to "Resume".
  enum : int32_t { kEntryNoJump = 0, kEntryPostCommand = 11, kEntryResume = 12, kEntryCount = 13 };

  // The sub-instruction code of an entry; -1 outside the menu.
  static int32_t CodeOfEntry(int32_t entry);
  // The entry of a code; -1 for a code the menu does not offer.
  static int32_t EntryOfCode(int32_t code);

  int32_t CreateControls() override;
  // Pre- and post-commands offer only "Resume" (chosen), cell and button
  // commands every entry ("No Jump" chosen); "Resume" is no choice in a
  // title. Then the button rule.
  void SetDefaults() override;
  // Below the kind menu: the sub-instruction, the button and the compare
  // part; the form and its "Compare" box shown.
  void LoadCommand(const C_NVCommand& command) override;
  // LinkSIns with the entry's code and the button, then the compare part.
  void StoreCommand(C_NVCommand& command) override;
  // The link part alone, for the forms that place this one themselves:
  // loading unchecks "Compare" and neither places nor shows the form.
  void LoadSubInstruction(const C_NVCommand& command);
  void StoreSubInstruction(C_NVCommand& command);
  // "No Jump" takes button 0 away (moving to button 1), "Resume" allows
  // button 0 only, the others every button.
  void ApplyButtonRule();
  nv_cmdID_t GetCompareKind() const override { return CMD_CMP_LINK; }

  MOptionMenu* GetSubInstructionMenu() const { return mMenu; }
  MOptionMenu* GetButtonMenu() const { return mButtonMenu; }

 private:
  MOptionMenu* mMenu = nullptr;
  MOptionMenu* mButtonMenu = nullptr;
};

class CSubLinkMenuForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 280, 70};
  static constexpr int32_t kMenuId = 14000;

  int32_t CreateControls() override;
  // "Jump to PGC".
  void SetDefaults() override;
  // The link part of a set command: its link operation chooses the entry,
  // and the Link form (as a link) or the sub-instruction form loads it.
  void LoadCommand(const C_NVCommand& command) override;
  // The chosen link form writes the link part; C_NVCommand::Set_CMD_LINK
  // keeps the set or set-system part the command already holds.
  void StoreCommand(C_NVCommand& command) override;
  // Shows the link form of the chosen entry below this form (the Link
  // form with its destination kind, or the sub-instruction form), its
  // "Compare" box cleared and hidden; hides the other.
  void ShowChosenLink();
  void EnableEntry(int32_t entry, bool enabled);
  MOptionMenu* GetMenu() const { return mMenu; }

 private:
  MOptionMenu* mMenu = nullptr;
};

// JumpSS, and CallSS in the title domain. Two lists under the target name
// its destination: title set and title of a title-set menu, a video
// manager PGC, or (CallSS) the cell to resume at.
class CJumpSSCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 280, 250};
  static constexpr int32_t kTargetMenuId = 10401;
  static constexpr int32_t kFirstListId = 10402;
  static constexpr int32_t kSecondListId = 10403;
  static constexpr int32_t kCompareId = 10400;

  int32_t CreateControls() override;
  // "Title Menu PGC" in the title-set menu domain, else "Root Menu PGC";
  // then the lists of that target.
  void SetDefaults() override;
  void EnableTargets(const std::array<bool, kSystemSpaceTargetCount>& enabled);
  // Labels, contents and enabled state of the two lists for the chosen
  // target in the view's domain.
  void FillLists();
  void LoadJumpSS(const C_NVCommand& command);
  void LoadCallSS(const C_NVCommand& command);
  void StoreJumpSS(C_NVCommand& command);
  void StoreCallSS(C_NVCommand& command);
  nv_cmdID_t GetCompareKind() const override { return CMD_CMP_JUMP; }

  MOptionMenu* GetTargetMenu() const { return mTargetMenu; }
  MLabel* GetFirstLabel() const { return mFirstLabel; }
  MScrollList* GetFirstList() const { return mFirstList; }
  MLabel* GetSecondLabel() const { return mSecondLabel; }
  MScrollList* GetSecondList() const { return mSecondList; }

 private:
  int32_t LoadTarget(const C_NVCommand& command);
  // Whether the first list holds the title sets (a title-set menu target
  // outside the title and title-set menu domains).
  bool ListsTitleSets() const;
  void FillSecondWithTitlesOfSet();
  void OnFirstSelected();

  MOptionMenu* mTargetMenu = nullptr;
  MLabel* mFirstLabel = nullptr;
  MScrollList* mFirstList = nullptr;
  MLabel* mSecondLabel = nullptr;
  MScrollList* mSecondList = nullptr;
};
