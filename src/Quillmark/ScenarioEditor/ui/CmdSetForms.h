// The single command view's forms for set commands: stream numbers
// (SetSTN), general registers (SET), register mode (SetGPRMMD), the
// highlighted button (SetHL_BTNN), the navigation timer (SetNVTMR), karaoke
// mixing (SetAMXMD), the temporary parental level (SetTmpPML) and the
// Type 3 commands that combine a set, a compare and a link by
// sub-instruction. All but the parental and Type 3 forms carry a "Compare"
// and a "Link" box.
//
// Operands are written with the types of the command words: 0 a general
// register, 1 a system register, 0xFFFF an immediate value.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CmdFormRules.h"
#include "CmdView.h"
#include "CmdWidgets.h"

class MOptionMenu;
class MScrollList;
class MTextField;

// A form with a "Compare" and a "Link" box at its own places: a command
// of its compare kind loads its compare part into the compare form, one of
// its link kind its link part into the link-part form. A subclass shows
// its own values and then lets this class load the parts (which shows the
// form); it writes its own command and then lets this class add the parts.
class CSetPartsCmdForm : public CCmdForm {
 public:
  struct SParts {
    int32_t compareX, compareY, compareId;
    int32_t linkX, linkY, linkId;
    nv_cmdID_t compareKind, linkKind;
  };

  explicit CSetPartsCmdForm(const SParts& parts) : mParts(parts) {}
  // The two boxes (after the subclass's own controls).
  int32_t CreateControls() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
  nv_cmdID_t GetCompareKind() const override { return mParts.compareKind; }

 protected:
  // A radio group of operand kinds whose click shows the chosen kind's
  // controls (ShowOperand), then runs OnOperandChosen.
  bool CreateOperandGroup(MRadioButton& group, int32_t x, int32_t y, const std::vector<SRadioItem>& items);
  // Shows the controls of the chosen operand kind; the base shows none.
  virtual void ShowOperand();
  // The user chose an operand kind; the base notifies.
  virtual void OnOperandChosen();

 private:
  SParts mParts;
};

// The "Immediate" / "GPRM" choice of the set-system forms, in this order.
enum : int32_t { kSetSysImmediate = 0, kSetSysGPRM = 1 };

// A set-system form whose values are numbers or general registers, as its
// "Immediate" / "GPRM" choice at (10, 10) says; choosing shows the chosen
// kind's controls.
class CSetSysCmdForm : public CSetPartsCmdForm {
 public:
  CSetSysCmdForm(const SParts& parts, int32_t immediateId, int32_t gprmId)
      : CSetPartsCmdForm(parts), mImmediateId(immediateId), mGPRMId(gprmId) {}

  int32_t GetOperandKind() const { return mOperand.GetChecked(); }
  // Chooses a kind and shows its controls; nobody is told.
  void SetOperandKind(int32_t kind);
  MRadioButton& GetOperandGroup() { return mOperand; }

 protected:
  bool CreateOperandChoice();
  bool IsImmediate() const { return GetOperandKind() != kSetSysGPRM; }
  // The operand type the command is written with: 0xFFFF or 0.
  nv_cmd_param_t GetOperandType() const;
  // Chooses the kind of a loaded command's operand type (0xFFFF
  // "Immediate", any other "GPRM"); true for "Immediate".
  bool ChooseOperandOf(nv_cmd_param_t type);

 private:
  MRadioButton mOperand;
  int32_t mImmediateId;
  int32_t mGPRMId;
};

class CSetAASCmdForm : public CSetSysCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 350, 190};
  static constexpr SParts kParts{5, 130, 10300, 100, 130, 10315, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  static constexpr int32_t kImmediateId = 10301;
  static constexpr int32_t kGPRMId = 10302;
  static constexpr int32_t kAngleBoxId = 10303;
  static constexpr int32_t kAngleMenuId = 10304;
  static constexpr int32_t kAngleRegisterId = 10305;
  static constexpr int32_t kAudioBoxId = 10306;
  static constexpr int32_t kAudioMenuId = 10307;
  static constexpr int32_t kAudioRegisterId = 10308;
  static constexpr int32_t kSubpictureBoxId = 10309;
  static constexpr int32_t kSubpictureMenuId = 10310;
  static constexpr int32_t kSubpictureRegisterId = 10311;
  static constexpr int32_t kDisplayBoxId = 10312;
  // The sub-picture menu's last entry, "Dummy(63)": stream 63.
  static constexpr int32_t kDummyEntry = 32;
  static constexpr int32_t kDummyStream = 63;

  CSetAASCmdForm() : CSetSysCmdForm(kParts, kImmediateId, kGPRMId) {}
  int32_t CreateControls() override;
  // "Immediate", the four boxes checked, every menu at its first entry.
  void SetDefaults() override;
  // The streams (immediate numbers or registers) and the four boxes, each
  // box followed by its rule; then the compare and link parts.
  void LoadCommand(const C_NVCommand& command) override;
  // SetSTN of the boxes and the chosen numbers or registers, then the
  // parts.
  void StoreCommand(C_NVCommand& command) override;

  MToggleButton* GetAngleBox() const { return mAngleBox; }
  MToggleButton* GetAudioBox() const { return mAudioBox; }
  MToggleButton* GetSubpictureBox() const { return mSubpictureBox; }
  MToggleButton* GetDisplayBox() const { return mDisplayBox; }
  MOptionMenu* GetAngleMenu() const { return mAngle; }
  MOptionMenu* GetAudioMenu() const { return mAudio; }
  MOptionMenu* GetSubpictureMenu() const { return mSubpicture; }
  MOptionMenu* GetAngleRegisterMenu() const { return mAngleRegister; }
  MOptionMenu* GetAudioRegisterMenu() const { return mAudioRegister; }
  MOptionMenu* GetSubpictureRegisterMenu() const { return mSubpictureRegister; }

 protected:
  // "GPRM" shows the register menus and disables "Display Subpicture"
  // (which keeps its check); "Immediate" shows the number menus.
  void ShowOperand() override;

 private:
  // The boxes' rules (StreamFieldsOf) on the menus and "Display
  // Subpicture"; subpictureSet after the sub-picture box was set.
  void ApplyStreamRules(bool subpictureSet);

  MToggleButton* mAngleBox = nullptr;
  MToggleButton* mAudioBox = nullptr;
  MToggleButton* mDisplayBox = nullptr;
  MToggleButton* mSubpictureBox = nullptr;
  MOptionMenu* mAngle = nullptr;
  MOptionMenu* mAngleRegister = nullptr;
  MOptionMenu* mAudio = nullptr;
  MOptionMenu* mAudioRegister = nullptr;
  MOptionMenu* mSubpicture = nullptr;
  MOptionMenu* mSubpictureRegister = nullptr;
};

class CSetGPRMCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 300, 150};
  static constexpr SParts kParts{10, 70, 10600, 100, 70, 10615, CMD_CMP_SET, CMD_SET_LINK};
  // The operand kinds, in the order of the radio group.
  enum : int32_t {
    kOperandGPRM = kCmdOperandGPRM,
    kOperandSPRM = kCmdOperandSPRM,
    kOperandImmediate = kCmdOperandImmediate,
    kOperandKindCount = kCmdOperandKindCount,
  };
  static constexpr int32_t kOperandIds[kOperandKindCount] = {10601, 10602, 10603};
  static constexpr int32_t kOperationMenuId = 10604;
  static constexpr int32_t kTargetMenuId = 10605;
  static constexpr int32_t kSourceMenuId = 10606;
  static constexpr int32_t kSPRMMenuId = 10607;
  static constexpr int32_t kNumberId = 10608;

  CSetGPRMCmdForm() : CSetPartsCmdForm(kParts) {}
  // The label, the operand's radio group, the menus and the number field,
  // then the boxes.
  int32_t CreateControls() override;
  // "GPRM", "Assign", every register menu at its first entry, the number 0
  // of 0 to 65535.
  void SetDefaults() override;
  // Below the kind menu with its "Compare" box (and its "Link" box outside
  // the first-play domain): the set part, then the compare and link parts.
  void LoadCommand(const C_NVCommand& command) override;
  // SET, then the compare and link parts.
  void StoreCommand(C_NVCommand& command) override;
  // The operation, target and operand of a set part (SET, CMP_SET,
  // SET_LINK or a Type 3 command), with the operation's rule.
  void LoadSetPart(const C_NVCommand& command);
  // Writes the set part: a new SET command, or (sub) the set part of a
  // command whose kind stays. "Random Value" of an immediate 0 is written
  // (and shown) as 1.
  void StoreSetPart(C_NVCommand& command, bool sub);

  int32_t GetOperandKind() const { return mOperand.GetChecked(); }
  // Chooses an operand kind and shows only its control; no rule runs and
  // nobody is told.
  void SetOperandKind(int32_t kind);
  // The operation's rule: "Exchange" takes a general register only; "Add"
  // to "Random Value" take no system register; the others any operand.
  void ApplyOperationRule();
  // The Type 3 rules: under "Set Compare LinkSIns" the compare's left
  // register is this target and no other; under the two other types the
  // compare and this operand are never both immediate (the compare gives
  // way). Outside Type 3 commands the compare offers every left register.
  void ApplyTargetRule();
  void ApplyType3OperandRule();

  MRadioButton& GetOperandGroup() { return mOperand; }
  MOptionMenu* GetOperationMenu() const { return mOperation; }
  MOptionMenu* GetTargetMenu() const { return mTarget; }
  MOptionMenu* GetSourceMenu() const { return mSource; }
  MOptionMenu* GetSPRMMenu() const { return mSPRM; }
  MTextField* GetNumberField() const { return mNumber; }

 protected:
  void ShowOperand() override;
  void OnOperandChosen() override;

 private:
  // The Type 3 type of the view's command, -1 when the view's kind is not
  // Type 3.
  int32_t Type3Type() const;

  MRadioButton mOperand;
  MOptionMenu* mOperation = nullptr;
  MOptionMenu* mTarget = nullptr;
  MOptionMenu* mSource = nullptr;
  MOptionMenu* mSPRM = nullptr;
  MTextField* mNumber = nullptr;
};

class CChangeGPRMCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 330, 180};
  static constexpr SParts kParts{10, 90, 10700, 100, 90, 10707, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  static constexpr int32_t kTargetMenuId = 10701;
  static constexpr int32_t kRegisterId = 10702;
  static constexpr int32_t kCounterId = 10703;
  static constexpr int32_t kInitialGPRMId = 10704;
  static constexpr int32_t kInitialImmediateId = 10705;
  static constexpr int32_t kSourceMenuId = 10706;
  // The number field's own id (the "Immediate" choice has 10705).
  static constexpr int32_t kNumberId = 10708;
  enum : int32_t { kModeRegister = 0, kModeCounter = 1 };
  enum : int32_t { kInitialGPRM = 0, kInitialImmediate = 1 };

  CChangeGPRMCmdForm() : CSetPartsCmdForm(kParts) {}
  int32_t CreateControls() override;
  // Target GPRM0 in register mode, initial value GPRM0; the number 0 of 0
  // to 65535.
  void SetDefaults() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;

  MOptionMenu* GetTargetMenu() const { return mTarget; }
  MRadioButton& GetModeGroup() { return mMode; }
  MRadioButton& GetInitialGroup() { return mInitial; }
  MOptionMenu* GetSourceMenu() const { return mSource; }
  MTextField* GetNumberField() const { return mNumber; }

 protected:
  void ShowOperand() override;

 private:
  MOptionMenu* mTarget = nullptr;
  MRadioButton mMode;
  MRadioButton mInitial;
  MOptionMenu* mSource = nullptr;
  MTextField* mNumber = nullptr;
};

class CSetHighlightCmdForm : public CSetSysCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 220, 140};
  static constexpr SParts kParts{10, 60, 13000, 100, 60, 13005, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  static constexpr int32_t kImmediateId = 13001;
  static constexpr int32_t kGPRMId = 13002;
  static constexpr int32_t kRegisterMenuId = 13003;
  static constexpr int32_t kButtonMenuId = 13004;

  CSetHighlightCmdForm() : CSetSysCmdForm(kParts, kImmediateId, kGPRMId) {}
  int32_t CreateControls() override;
  // "Immediate" with button 1; GPRM0.
  void SetDefaults() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;

  MOptionMenu* GetRegisterMenu() const { return mRegister; }
  MOptionMenu* GetButtonMenu() const { return mButton; }

 protected:
  void ShowOperand() override;

 private:
  MOptionMenu* mRegister = nullptr;
  MOptionMenu* mButton = nullptr;
};

class CSetNavTimerCmdForm : public CSetSysCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 300, 185};
  static constexpr SParts kParts{0, 120, 13100, 100, 120, 13106, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  static constexpr int32_t kImmediateId = 13101;
  static constexpr int32_t kGPRMId = 13102;
  static constexpr int32_t kRegisterMenuId = 13103;
  static constexpr int32_t kNumberId = 13104;
  static constexpr int32_t kPGCListId = 13105;

  CSetNavTimerCmdForm() : CSetSysCmdForm(kParts, kImmediateId, kGPRMId) {}
  int32_t CreateControls() override;
  // "Immediate" 0 of 0 to 65535, GPRM0; the program chains of the source's
  // domain, the first selected.
  void SetDefaults() override;
  // The timer value and the PGC by its number.
  void LoadCommand(const C_NVCommand& command) override;
  // SetNVTMR with the selected PGC's number (0 without one), its name as
  // the command's second object name.
  void StoreCommand(C_NVCommand& command) override;

  MOptionMenu* GetRegisterMenu() const { return mRegister; }
  MTextField* GetNumberField() const { return mNumber; }
  MScrollList* GetPGCList() const { return mPGCs; }

 protected:
  void ShowOperand() override;

 private:
  MOptionMenu* mRegister = nullptr;
  MTextField* mNumber = nullptr;
  MScrollList* mPGCs = nullptr;
};

class CSetKaraokeCmdForm : public CSetSysCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 340, 170};
  static constexpr SParts kParts{10, 110, 13200, 100, 110, 13210, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  static constexpr int32_t kImmediateId = 13201;
  static constexpr int32_t kGPRMId = 13202;
  static constexpr int32_t kRegisterMenuId = 13203;
  static constexpr int32_t kMixingCount = 6;

  CSetKaraokeCmdForm() : CSetSysCmdForm(kParts, kImmediateId, kGPRMId) {}
  int32_t CreateControls() override;
  // "Immediate"; GPRM0.
  void SetDefaults() override;
  void LoadCommand(const C_NVCommand& command) override;
  // SetAMXMD: the six flags, or the register and five zeros.
  void StoreCommand(C_NVCommand& command) override;

  MOptionMenu* GetRegisterMenu() const { return mRegister; }
  // The mixing boxes in the order SetAMXMD takes their flags: "ACH4 mixing
  // ACH0", "ACH3 mixing ACH0", "ACH2 mixing ACH0", "ACH4 mixing ACH1",
  // "ACH3 mixing ACH1", "ACH2 mixing ACH1".
  MToggleButton* GetMixingBox(int32_t flag) const;

 protected:
  void ShowOperand() override;

 private:
  MOptionMenu* mRegister = nullptr;
  std::array<MToggleButton*, kMixingCount> mMixing{};
};

class CSetParentalCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 40, 250, 110};
  static constexpr int32_t kLevelMenuId = 13300;
  // The number field's own id (the level menu has 13300).
  static constexpr int32_t kLineId = 13301;

  int32_t CreateControls() override;
  // Level 1; line 1 of 1 to 128.
  void SetDefaults() override;
  // The level and the line; the form shown.
  void LoadCommand(const C_NVCommand& command) override;
  // SetTmpPML with the line raised to 1 and lowered to 128 (the field then
  // shows it).
  void StoreCommand(C_NVCommand& command) override;

  MOptionMenu* GetLevelMenu() const { return mLevel; }
  MTextField* GetLineField() const { return mLine; }

 private:
  MOptionMenu* mLevel = nullptr;
  MTextField* mLine = nullptr;
};

class CType3CmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 40, 250, 85};
  static constexpr int32_t kTypeMenuId = 13400;
  // The type menu's entries.
  enum : int32_t {
    kSetCompareLinkSIns = kType3SetCompareLinkSIns,
    kCompareAndSetLinkSIns = kType3CompareAndSetLinkSIns,
    kCompareSetAndLinkSIns = kType3CompareSetAndLinkSIns,
  };

  int32_t CreateControls() override;
  // "Set Compare LinkSIns".
  void SetDefaults() override;
  // Kind 14, 15 or 16 selects the type; the set part, the compare part
  // and the sub-instruction go to their forms; the forms shown and
  // arranged.
  void LoadCommand(const C_NVCommand& command) override;
  // The kind of the type, the set part, the compare part and the link by
  // sub-instruction, on a command cleared first.
  void StoreCommand(C_NVCommand& command) override;
  // Shows the Set GPRM, compare and sub-instruction forms under this form
  // in the type's order, the Set GPRM form without its boxes (its operand
  // and target rules applied) and the sub-instruction form without its
  // "Compare" box.
  void Arrange();
  MOptionMenu* GetTypeMenu() const { return mTypeMenu; }

 private:
  MOptionMenu* mTypeMenu = nullptr;
};
