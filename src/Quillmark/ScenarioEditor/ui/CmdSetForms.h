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

class MOptionMenu;

class CSetAASCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 350, 190};
  static constexpr int32_t kCompareId = 10300;
  static constexpr int32_t kLinkId = 10315;

  int32_t CreateControls() override;
  // The parts of CMP_SETSYS and SETSYS_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CSetGPRMCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 300, 150};
  static constexpr int32_t kCompareId = 10600;
  static constexpr int32_t kLinkId = 10615;

  int32_t CreateControls() override;
  // Below the kind menu with its "Compare" box (and its "Link" box outside
  // the first-play domain); the parts of CMP_SET and SET_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CChangeGPRMCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 330, 180};
  static constexpr int32_t kCompareId = 10700;
  static constexpr int32_t kLinkId = 10707;

  int32_t CreateControls() override;
  // The parts of CMP_SETSYS and SETSYS_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CSetHighlightCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 50, 220, 140};
  static constexpr int32_t kCompareId = 13000;
  static constexpr int32_t kLinkId = 13005;

  int32_t CreateControls() override;
  // The parts of CMP_SETSYS and SETSYS_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CSetNavTimerCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 300, 185};
  static constexpr int32_t kCompareId = 13100;
  static constexpr int32_t kLinkId = 13106;

  int32_t CreateControls() override;
  // The parts of CMP_SETSYS and SETSYS_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
};

class CSetKaraokeCmdForm : public CCmdForm {
 public:
  static constexpr SViewRect kRect{10, 30, 340, 170};
  static constexpr int32_t kCompareId = 13200;
  static constexpr int32_t kLinkId = 13210;

  int32_t CreateControls() override;
  // The parts of CMP_SETSYS and SETSYS_LINK commands.
  void LoadCommand(const C_NVCommand& command) override;
  void StoreCommand(C_NVCommand& command) override;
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
