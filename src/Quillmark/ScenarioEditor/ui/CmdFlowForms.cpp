// The flow-control forms of the single command view.
#include "CmdFlowForms.h"

#include <QAbstractButton>
#include <QListWidget>

#include <algorithm>

#include "CmdControls.h"
#include "CmdWidgets.h"
#include "MStringList.h"
#include "OCommandTargets.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

namespace {

// The destination names of a link or a title jump.
int32_t TargetKindOfLink(int32_t op) {
  switch (op) {
    case LinkPTT:
      return kTargetNamesParts;
    case LinkPGN:
      return kTargetNamesPrograms;
    case LinkCN:
      return kTargetNamesCells;
    default:
      return kTargetNamesPGCs;
  }
}

int32_t TargetKindOfJump(int32_t op) {
  switch (op) {
    case JUMP_TT:
      return kTargetNamesAllTitles;
    case JUMP_VTS_PTT:
      return kTargetNamesSetParts;
    default:
      return kTargetNamesSetTitles;
  }
}

// The link-part menu's destination kinds, for its first four entries.
constexpr int32_t kSubLinkTargets[kSubLinkSubInstruction] = {kTargetNamesPGCs, kTargetNamesPrograms,
                                                             kTargetNamesCells, kTargetNamesParts};

struct SSystemSpaceTarget {
  nv_jumpss_domain_t domain;
  pgc_menuid_t menu;
};

constexpr SSystemSpaceTarget kSystemSpaceTargets[kSystemSpaceTargetCount] = {
    {FP_DOM, MENUID_NONE},
    {VMGM_DOM_with_MenuID, MENUID_TITLE},
    {VTSM_DOM_with_MenuID, MENUID_ROOT},
    {VTSM_DOM_with_MenuID, MENUID_SUBPICTURE},
    {VTSM_DOM_with_MenuID, MENUID_AUDIO},
    {VTSM_DOM_with_MenuID, MENUID_ANGLE},
    {VTSM_DOM_with_MenuID, MENUID_PTT},
    {VMGM_DOM_with_PGC, MENUID_NONE},
};

}  // namespace

// ---- CGotoCmdForm -----------------------------------------------------------------------------

int32_t CGotoCmdForm::CreateControls() { return CreateCompareBox(30, 30, kCompareId) ? 0 : -1; }

void CGotoCmdForm::LoadCommand(const C_NVCommand& command) { LoadParts(command, CMD_CMP_GOTO); }

void CGotoCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// ---- CBreakCmdForm ----------------------------------------------------------------------------

int32_t CBreakCmdForm::CreateControls() { return CreateCompareBox(10, 0, kCompareId) ? 0 : -1; }

void CBreakCmdForm::LoadBreak(const C_NVCommand& command) { LoadParts(command, CMD_CMP_GOTO); }

void CBreakCmdForm::LoadExit(const C_NVCommand& command) { LoadParts(command, CMD_CMP_JUMP); }

void CBreakCmdForm::StoreBreak(C_NVCommand& command) {
  command.Set_CMD_GOTO(GOTO_BREAK, 0);
  StoreParts(command);
}

void CBreakCmdForm::StoreExit(C_NVCommand& command) {
  command.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE);
  StoreParts(command);
}

// ---- CLinkCmdForm -----------------------------------------------------------------------------

int32_t CLinkCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Jump to")) return -1;
  mList = new MScrollList;
  if (!mList->Create(this, 70, 10, kListId)) return -1;
  mList->resize(200, 100);
  mHighlightLabel = CreateLabel(this, 120, 110, u"Highlight Button");
  if (!mHighlightLabel) return -1;
  mButtonMenu = CreateNumberMenu(this, 200, 110, 0, 36, kButtonMenuId);
  if (!mButtonMenu || !CreateCompareBox(10, 100, kCompareId)) return -1;
  QObject::connect(mList, &QListWidget::itemSelectionChanged, this, [this] { NotifyChanged(); });
  QObject::connect(mButtonMenu, &QComboBox::activated, this, [this] { NotifyChanged(); });
  return 0;
}

void CLinkCmdForm::SetDefaults() { mButtonMenu->SetSelection(0); }

void CLinkCmdForm::SetTargets(int32_t kind, bool keepSelection) {
  MStringList names;
  if (GetOwner()) GetOwner()->GetTargetNames(kind, MString(), names);
  mList->SetStrings(names, keepSelection);
  mTargetKind = kind;
}

void CLinkCmdForm::ShowHighlight(bool shown) {
  mHighlightLabel->setVisible(shown);
  mButtonMenu->setVisible(shown);
}

bool CLinkCmdForm::IsHighlightShown() const { return !mButtonMenu->isHidden(); }

void CLinkCmdForm::FillAndSelect(int32_t kind, const C_NVCommand& command) {
  if (GetOwner()) PlaceBelow(GetOwner()->GetKindMenu());
  SetTargets(kind, false);
  mList->SelectString(command.GetObjName());
}

void CLinkCmdForm::LoadLink(const C_NVCommand& command) {
  nv_link_op_t op = LinkPGCN;
  int number = 0;
  int button = 0;
  command.Get_CMD_LINK(&op, &number, &button);
  FillAndSelect(TargetKindOfLink(op), command);
  ShowHighlight(op != LinkPGCN);
  if (op != LinkPGCN) mButtonMenu->SetSelection(button);
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_LINK);
}

void CLinkCmdForm::StoreLink(C_NVCommand& command) {
  int32_t entry = GetOwner() ? GetOwner()->GetSelectedKind() : -1;
  if (entry != kKindJumpPGC && entry != kKindJumpProgram && entry != kKindJumpCell &&
      entry != kKindJumpPartOfTitle) {
    // The link part of a set command: the link-part form's entry decides.
    constexpr int32_t kKindOfSubLink[kSubLinkSubInstruction] = {kKindJumpPGC, kKindJumpProgram, kKindJumpCell,
                                                                kKindJumpPartOfTitle};
    const int32_t subLink = GetOwner() ? GetOwner()->GetSubLinkForm()->GetMenu()->GetSelection() : -1;
    entry = subLink >= 0 && subLink < kSubLinkSubInstruction ? kKindOfSubLink[subLink] : kKindJumpPGC;
  }
  nv_link_op_t op = LinkPGCN;
  if (entry == kKindJumpProgram) op = LinkPGN;
  if (entry == kKindJumpCell) op = LinkCN;
  if (entry == kKindJumpPartOfTitle) op = LinkPTT;
  const int32_t button = op == LinkPGCN ? 0 : std::max(0, mButtonMenu->GetSelection());
  command.Set_CMD_LINK(op, 1, button);
  MString name;
  mList->GetSelectedText(name);
  command.SetObjName(name);
  StoreParts(command);
}

void CLinkCmdForm::LoadJump(const C_NVCommand& command) {
  nv_jump_op_t op = JUMP_TT;
  command.Get_CMD_JUMP(&op, nullptr, nullptr, nullptr, nullptr);
  FillAndSelect(TargetKindOfJump(op), command);
  ShowHighlight(false);
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_JUMP);
}

void CLinkCmdForm::StoreJump(C_NVCommand& command, nv_jump_op_t op) {
  command.Set_CMD_JUMP(op, 0, 0, FP_DOM, MENUID_NONE);
  MString name;
  mList->GetSelectedText(name);
  command.SetObjName(name);
  StoreParts(command);
}

// ---- CJumpSInsCmdForm -------------------------------------------------------------------------

int32_t CJumpSInsCmdForm::CreateControls() { return CreateCompareBox(0, 70, kCompareId) ? 0 : -1; }

void CJumpSInsCmdForm::LoadCommand(const C_NVCommand& command) {
  if (GetOwner()) PlaceBelow(GetOwner()->GetKindMenu());
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_LINK);
}

void CJumpSInsCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// ---- CSubLinkMenuForm -------------------------------------------------------------------------

int32_t CSubLinkMenuForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Link Command")) return -1;
  mMenu = CreateTextMenu(this, 100, 10,
                         {u"Jump to PGC", u"Jump to Program", u"Jump to Cell", u"Jump to PartOfTitle",
                          u"Jump by Sub-Instructions"},
                         kMenuId);
  if (!mMenu) return -1;
  QObject::connect(mMenu, &QComboBox::activated, this, [this] {
    ShowChosenLink();
    NotifyChanged();
  });
  return 0;
}

void CSubLinkMenuForm::SetDefaults() { mMenu->SetSelection(kSubLinkPGC); }

void CSubLinkMenuForm::ShowChosenLink() {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  CLinkCmdForm* link = owner->GetLinkForm();
  CJumpSInsCmdForm* subInstruction = owner->GetJumpSInsForm();
  link->hide();
  subInstruction->hide();
  const int32_t entry = mMenu->GetSelection();
  CCmdForm* shown = nullptr;
  if (entry >= 0 && entry < kSubLinkSubInstruction) {
    link->SetTargets(kSubLinkTargets[entry], true);
    link->ShowHighlight(entry != kSubLinkPGC);
    shown = link;
  } else if (entry == kSubLinkSubInstruction) {
    shown = subInstruction;
  }
  if (!shown) return;
  shown->GetCompareBox()->SetCheck(false);
  shown->ShowCompareBox(false);
  shown->PlaceBelow(this);
  shown->show();
}

void CSubLinkMenuForm::EnableEntry(int32_t entry, bool enabled) { mMenu->EnableItem(entry, enabled); }

// ---- CJumpSSCmdForm ---------------------------------------------------------------------------

int32_t CJumpSSCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Jump to")) return -1;
  mTargetMenu =
      CreateTextMenu(this, 100, 10,
                     {u"First Play PGC", u"Title Menu PGC", u"Root Menu PGC", u"Subpicture Menu PGC",
                      u"Audio Menu PGC", u"Angle Menu PGC", u"Part of Title PGC", u"PGC in Video Manager"},
                     kTargetMenuId);
  if (!mTargetMenu || !CreateCompareBox(0, 160, kCompareId)) return -1;
  QObject::connect(mTargetMenu, &QComboBox::activated, this, [this] { NotifyChanged(); });
  return 0;
}

void CJumpSSCmdForm::SetDefaults() {
  const bool titleSetMenu = GetOwner() && GetOwner()->GetDomain() == kCmdDomainTitleSetMenu;
  mTargetMenu->SetSelection(titleSetMenu ? kSystemSpaceTitleMenu : kSystemSpaceRootMenu);
}

void CJumpSSCmdForm::EnableTargets(const std::array<bool, kSystemSpaceTargetCount>& enabled) {
  for (int32_t t = 0; t < kSystemSpaceTargetCount; ++t) mTargetMenu->EnableItem(t, enabled[t]);
}

void CJumpSSCmdForm::LoadTarget(const C_NVCommand& command) {
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menu = MENUID_NONE;
  command.Get_CMD_JUMP(nullptr, nullptr, nullptr, &domain, &menu);
  int32_t target = -1;
  if (domain == FP_DOM) target = kSystemSpaceFirstPlay;
  if (domain == VMGM_DOM_with_MenuID) target = kSystemSpaceTitleMenu;
  if (domain == VTSM_DOM_with_MenuID && menu >= MENUID_ROOT && menu <= MENUID_PTT)
    target = kSystemSpaceRootMenu + (menu - MENUID_ROOT);
  if (domain == VMGM_DOM_with_PGC) target = kSystemSpaceManagerPGC;
  if (target >= 0) mTargetMenu->SetSelection(target);
  LoadParts(command, CMD_CMP_JUMP);
}

void CJumpSSCmdForm::LoadJumpSS(const C_NVCommand& command) { LoadTarget(command); }

void CJumpSSCmdForm::LoadCallSS(const C_NVCommand& command) { LoadTarget(command); }

void CJumpSSCmdForm::StoreTarget(C_NVCommand& command, nv_jump_op_t op) {
  // The target's domain and menu; the numbers and names of its
  // destinations belong to the destination lists.
  const int32_t target = mTargetMenu->GetSelection();
  const SSystemSpaceTarget at = target >= 0 ? kSystemSpaceTargets[target] : kSystemSpaceTargets[0];
  command.Set_CMD_JUMP(op, 0, 0, at.domain, at.menu);
  StoreParts(command);
}

void CJumpSSCmdForm::StoreJumpSS(C_NVCommand& command) { StoreTarget(command, JUMP_SS); }

void CJumpSSCmdForm::StoreCallSS(C_NVCommand& command) { StoreTarget(command, CALL_SS); }
