// The set-command forms of the single command view.
#include "CmdSetForms.h"

#include <QComboBox>

#include "CmdControls.h"
#include "CmdFlowForms.h"
#include "CmdWidgets.h"
#include "OptionMenu.h"
#include "SingleCmdView.h"

// ---- CSetPartsCmdForm -------------------------------------------------------------------------

int32_t CSetPartsCmdForm::CreateControls() {
  const SParts& p = mParts;
  return CreateCompareBox(p.compareX, p.compareY, p.compareId) && CreateLinkBox(p.linkX, p.linkY, p.linkId)
             ? 0
             : -1;
}

void CSetPartsCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, mParts.compareKind, mParts.linkKind);
}

void CSetPartsCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// ---- CSetGPRMCmdForm --------------------------------------------------------------------------

int32_t CSetGPRMCmdForm::CreateControls() {
  if (!mOperand.Create(this, 40, 10,
                       {{u"GPRM", kOperandIds[kOperandGPRM]},
                        {u"SPRM", kOperandIds[kOperandSPRM]},
                        {u"Immediate", kOperandIds[kOperandImmediate]}},
                       false))
    return -1;
  return CSetPartsCmdForm::CreateControls();
}

void CSetGPRMCmdForm::SetDefaults() { SetOperandKind(kOperandGPRM); }

void CSetGPRMCmdForm::LoadCommand(const C_NVCommand& command) {
  if (CSingleCmdView* owner = GetOwner()) {
    PlaceBelow(owner->GetKindMenu());
    ShowLinkBox(owner->GetDomain() != kCmdDomainFirstPlay);
  }
  ShowCompareBox(true);
  CSetPartsCmdForm::LoadCommand(command);
}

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
  compare->EnableImmediate();
  compare->show();
  subInstruction->show();
}
