// The set-command forms of the single command view.
#include "CmdSetForms.h"

#include <QComboBox>

#include "CmdControls.h"
#include "CmdFlowForms.h"
#include "CmdWidgets.h"
#include "OptionMenu.h"
#include "SingleCmdView.h"

// ---- the set-system forms ---------------------------------------------------------------------

int32_t CSetAASCmdForm::CreateControls() {
  return CreateCompareBox(5, 130, kCompareId) && CreateLinkBox(100, 130, kLinkId) ? 0 : -1;
}

void CSetAASCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, CMD_CMP_SETSYS, CMD_SETSYS_LINK);
}

void CSetAASCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

int32_t CChangeGPRMCmdForm::CreateControls() {
  return CreateCompareBox(10, 90, kCompareId) && CreateLinkBox(100, 90, kLinkId) ? 0 : -1;
}

void CChangeGPRMCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, CMD_CMP_SETSYS, CMD_SETSYS_LINK);
}

void CChangeGPRMCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

int32_t CSetHighlightCmdForm::CreateControls() {
  return CreateCompareBox(10, 60, kCompareId) && CreateLinkBox(100, 60, kLinkId) ? 0 : -1;
}

void CSetHighlightCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, CMD_CMP_SETSYS, CMD_SETSYS_LINK);
}

void CSetHighlightCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

int32_t CSetNavTimerCmdForm::CreateControls() {
  return CreateCompareBox(0, 120, kCompareId) && CreateLinkBox(100, 120, kLinkId) ? 0 : -1;
}

void CSetNavTimerCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, CMD_CMP_SETSYS, CMD_SETSYS_LINK);
}

void CSetNavTimerCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

int32_t CSetKaraokeCmdForm::CreateControls() {
  return CreateCompareBox(10, 110, kCompareId) && CreateLinkBox(100, 110, kLinkId) ? 0 : -1;
}

void CSetKaraokeCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, CMD_CMP_SETSYS, CMD_SETSYS_LINK);
}

void CSetKaraokeCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// ---- CSetGPRMCmdForm --------------------------------------------------------------------------

int32_t CSetGPRMCmdForm::CreateControls() {
  return CreateCompareBox(10, 70, kCompareId) && CreateLinkBox(100, 70, kLinkId) ? 0 : -1;
}

void CSetGPRMCmdForm::LoadCommand(const C_NVCommand& command) {
  if (CSingleCmdView* owner = GetOwner()) {
    PlaceBelow(owner->GetKindMenu());
    ShowLinkBox(owner->GetDomain() != kCmdDomainFirstPlay);
  }
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_SET, CMD_SET_LINK);
}

void CSetGPRMCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// ---- CSetParentalCmdForm ----------------------------------------------------------------------

void CSetParentalCmdForm::LoadCommand(const C_NVCommand&) { show(); }

// ---- CType3CmdForm ----------------------------------------------------------------------------

int32_t CType3CmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Type")) return -1;
  mTypeMenu = CreateTextMenu(this, 50, 10,
                             {u"Set Compare LinkSIns", u"Compare & Set-LinkSIns", u"Compare-Set & LinkSIns"},
                             kTypeMenuId);
  if (!mTypeMenu) return -1;
  QObject::connect(mTypeMenu, &QComboBox::activated, this, [this] {
    Arrange();
    NotifyChanged();
  });
  return 0;
}

void CType3CmdForm::SetDefaults() { mTypeMenu->SetSelection(kSetCompareLinkSIns); }

void CType3CmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmdID_t kind = CMD_NONE;
  command.GetCommandType(&kind, nullptr);
  if (kind >= CMD_SET_CMP_LINKSI && kind <= CMD_CMPSET_LINKSI)
    mTypeMenu->SetSelection(kind - CMD_SET_CMP_LINKSI);
  show();
  Arrange();
}

void CType3CmdForm::Arrange() {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  CSetGPRMCmdForm* set = owner->GetSetGPRMForm();
  CCompareCmdForm* compare = owner->GetCompareForm();
  CJumpSInsCmdForm* subInstruction = owner->GetJumpSInsForm();
  set->ShowLinkBox(false);
  set->ShowCompareBox(false);
  subInstruction->GetCompareBox()->SetCheck(false);
  subInstruction->ShowCompareBox(false);
  if (mTypeMenu->GetSelection() == kSetCompareLinkSIns) {
    set->PlaceBelow(this);
    compare->PlaceBelow(set);
    subInstruction->PlaceBelow(compare);
  } else {
    compare->PlaceBelow(this);
    set->PlaceBelow(compare);
    subInstruction->PlaceBelow(set);
  }
  set->show();
  compare->show();
  subInstruction->show();
}
