// The single command view's forms for set commands: stream numbers
// (SetSTN), general registers (SET), register mode (SetGPRMMD), the
// highlighted button (SetHL_BTNN), the navigation timer (SetNVTMR), karaoke
// mixing (SetAMXMD), the temporary parental level (SetTmpPML) and the
// Type 3 commands that combine a set, a compare and a link by
// sub-instruction. All but the parental and Type 3 forms carry a "Compare"
// and a "Link" box.
#pragma once

#include <cstdint>

#include "CmdView.h"
#include "CmdWidgets.h"

class MOptionMenu;

// A form with a "Compare" and a "Link" box at its own places: a command
// of its compare kind loads its compare part into the compare form, one of
// its link kind its link part into the link-part form.
class CSetPartsCmdForm : public CCmdForm {
 public:
  struct SParts {
    int32_t compareX, compareY, compareId;
    int32_t linkX, linkY, linkId;
    nv_cmdID_t compareKind, linkKind;
  };

  explicit CSetPartsCmdForm(const SParts& parts) : mParts(parts) {}
  int32_t CreateControls() override;
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
  nv_cmdID_t GetCompareKind() const override { return mParts.compareKind; }

 private:
  SParts mParts;
};

// The set-system forms take CMP_SETSYS and SETSYS_LINK commands' parts.
class CSetAASCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 350, 190};
  static constexpr SParts kParts{5, 130, 10300, 100, 130, 10315, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  CSetAASCmdForm() : CSetPartsCmdForm(kParts) {}
};

class CSetGPRMCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 300, 150};
  static constexpr SParts kParts{10, 70, 10600, 100, 70, 10615, CMD_CMP_SET, CMD_SET_LINK};
  // The operand kinds, in the order of the radio group.
  enum : int32_t { kOperandGPRM = 0, kOperandSPRM = 1, kOperandImmediate = 2, kOperandKindCount = 3 };
  static constexpr int32_t kOperandIds[kOperandKindCount] = {10601, 10602, 10603};

  CSetGPRMCmdForm() : CSetPartsCmdForm(kParts) {}
  // The operand's radio group, then the boxes.
  int32_t CreateControls() override;
  // "GPRM".
  void SetDefaults() override;
  // Below the kind menu with its "Compare" box (and its "Link" box outside
  // the first-play domain).
  void LoadCommand(const C_NVCommand& command) override;
  int32_t GetOperandKind() const { return mOperand.GetChecked(); }
  void SetOperandKind(int32_t kind) { mOperand.SetChecked(kind); }
  MRadioButton& GetOperandGroup() { return mOperand; }

 private:
  MRadioButton mOperand;
};

class CChangeGPRMCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 330, 180};
  static constexpr SParts kParts{10, 90, 10700, 100, 90, 10707, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  CChangeGPRMCmdForm() : CSetPartsCmdForm(kParts) {}
};

class CSetHighlightCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 220, 140};
  static constexpr SParts kParts{10, 60, 13000, 100, 60, 13005, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  CSetHighlightCmdForm() : CSetPartsCmdForm(kParts) {}
};

class CSetNavTimerCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 300, 185};
  static constexpr SParts kParts{0, 120, 13100, 100, 120, 13106, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  CSetNavTimerCmdForm() : CSetPartsCmdForm(kParts) {}
};

class CSetKaraokeCmdForm : public CSetPartsCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 340, 170};
  static constexpr SParts kParts{10, 110, 13200, 100, 110, 13210, CMD_CMP_SETSYS, CMD_SETSYS_LINK};
  CSetKaraokeCmdForm() : CSetPartsCmdForm(kParts) {}
};

class CSetParentalCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 40, 250, 110};
  void LoadCommand(const C_NVCommand& command) override;
};

class CType3CmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 40, 250, 85};
  static constexpr int32_t kTypeMenuId = 13400;
  // The type menu's entries.
  enum : int32_t { kSetCompareLinkSIns = 0, kCompareAndSetLinkSIns = 1, kCompareSetAndLinkSIns = 2 };

  int32_t CreateControls() override;
  // "Set Compare LinkSIns".
  void SetDefaults() override;
  // Kind 14, 15 or 16 selects the type; the form is shown and arranged.
  void LoadCommand(const C_NVCommand& command) override;
  // Shows the Set GPRM, compare and sub-instruction forms under this form
  // in the type's order, the Set GPRM form without its boxes and the
  // sub-instruction form without its "Compare" box.
  void Arrange();
  MOptionMenu* GetTypeMenu() const { return mTypeMenu; }

 private:
  MOptionMenu* mTypeMenu = nullptr;
};
