// The flow-control forms of the single command view.
#include "CmdFlowForms.h"

#include <QAbstractButton>
#include <QListWidget>

#include <algorithm>

#include "CmdControls.h"
#include "CmdSetForms.h"
#include "CmdWidgets.h"
#include "MStringList.h"
#include "OCommandTargets.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

namespace {

// The destination names of a link or a title jump.
int32_t TargetKindOfLink(int32_t op) {
  // LinkPGCN has no case of its own: it and an op outside the three listed both get the PGC names.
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

// A title jump names either a title of the whole disc, a part of a title in the set or, for the
// remaining ops, a title of the set. LoadJump passes the op it reads from the command.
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

// The sub-instruction menu: entry text and the code it writes.
struct SSubInstruction {
  const char16_t* text;
  int32_t code;
};

// The row index is the menu entry: CreateControls adds the texts in this order, and CodeOfEntry
// and EntryOfCode index the same rows. The kEntry constants used by SetDefaults and
// ApplyButtonRule must move with the rows if they are ever reordered.
constexpr SSubInstruction kSubInstructions[CJumpSInsCmdForm::kEntryCount] = {
    {u"No Jump", LINK_NOLINK},
    {u"CurrentCell", LINK_TOPC},
    {u"Next Cell", LINK_NEXTC},
    {u"Previous Cell", LINK_PREVC},
    {u"Current Program", LINK_TOPPG},
    {u"Next Program", LINK_NEXTPG},
    {u"Previous Program", LINK_PREVPG},
    {u"Current PGC", LINK_TOPPGC},
    {u"Next PGC", LINK_NEXTPGC},
    {u"Prev PGC", LINK_PREVPGC},
    {u"Goup PGC", LINK_GOUPPGC},
    {u"Post Command of Current PGC", LINK_TAILPGC},
    {u"Resume", LINK_RSM},
};

constexpr int32_t kButtonCount = 37;  // buttons 0 to 36
// CommandTargetList::GetNumberOfName's kind of a cell name.
constexpr int32_t kNumberOfCell = 1;

// The range test needs the four title set menus between the root and part-of-title entries to stay
// consecutive. An empty selection of -1 falls outside it.
bool IsTitleSetMenuTarget(int32_t target) {
  return target >= kSystemSpaceRootMenu && target <= kSystemSpacePartOfTitleMenu;
}

struct SSystemSpaceTarget {
  nv_jumpss_domain_t domain;
  pgc_menuid_t menu;
};

// Indexed by the entry of the target menu, so the rows must keep the order of the texts in
// CJumpSSCmdForm::CreateControls. Entry 4, "Audio Menu PGC", for example, yields
// VTSM_DOM_with_MenuID with MENUID_AUDIO. StoreJumpSS and StoreCallSS read it; LoadTarget does the
// reverse by its own tests.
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

// ---- CCompareCmdForm --------------------------------------------------------------------------

CCompareCmdForm::CCompareCmdForm() = default;

CCompareCmdForm::~CCompareCmdForm() = default;

// Returns 0, or -1 as soon as a control cannot be made. The right register menu, the system
// register menu and the number field share one position, and ShowOperand leaves one of them
// visible at a time.
int32_t CCompareCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Compare")) return -1;
  if (!mOperand.Create(this, 70, 10,
                       {{u"GPRM", kOperandIds[kOperandGPRM]},
                        {u"SPRM", kOperandIds[kOperandSPRM]},
                        {u"Immediate", kOperandIds[kOperandImmediate]}},
                       false))
    return -1;
  mLeft = CreateGPRMMenu(this, 10, 40, kLeftMenuId);
  // The entries follow the compare ops, whose values are one higher than the entry: "==" is entry
  // 1, which is CMP_EQ - 1. LoadCommand subtracts the one and StoreCommand adds it back.
  mOperator = CreateTextMenu(this, 90, 40, {u"&", u"==", u"!=", u">=", u">", u"<=", u"<"}, kOperatorMenuId);
  mRight = CreateGPRMMenu(this, 170, 40, kRightMenuId);
  mSPRM = CreateNumberMenu(this, 170, 40, 0, kSPRMCount - 1, kSPRMMenuId, u"SPRM%d");
  mNumber = CreateTextField(this, 170, 40, kNumberId);
  if (!mLeft || !mOperator || !mRight || !mSPRM || !mNumber) return -1;
  // The clicked signal comes from a user's click and not from setChecked(), so checking a button
  // in code does not by itself run the coupling in OnOperandChosen.
  for (int32_t kind = 0; kind < kOperandKindCount; ++kind)
    QObject::connect(mOperand.GetButton(kind), &QAbstractButton::clicked, this,
                     [this] { OnOperandChosen(); });
  for (MOptionMenu* menu : {mLeft, mOperator, mRight, mSPRM})
    QObject::connect(menu, &QComboBox::activated, this, [this] { NotifyChanged(); });
  QObject::connect(mNumber, &QLineEdit::editingFinished, this, [this] { NotifyChanged(); });
  return 0;
}

void CCompareCmdForm::SetDefaults() {
  // The immediate operand covers the whole unsigned 16-bit range. The range is set before the
  // value.
  mNumber->SetRange(0, 65535);
  mNumber->SetValue(0);
  mLeft->SetSelection(0);
  mOperator->SetSelection(CMP_EQ - 1);
  // The right side starts at register 1 because the left starts at 0; the default then compares
  // two different registers instead of one with itself.
  mRight->SetSelection(1);
  mSPRM->SetSelection(0);
  SetOperandKind(kOperandGPRM);
}

void CCompareCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmp_op_t op = CMP_NONE;
  int left = 0;
  nv_cmd_param_t type = PARAM_GPRM;
  int operand = 0;
  command.Get_Compare(&op, &left, &type, &operand);
  // An op outside CMP_BC to CMP_LT, such as the initial CMP_NONE, has no entry, so the operator
  // menu keeps what it shows.
  if (op >= CMP_BC && op <= CMP_LT) mOperator->SetSelection(op - 1);
  // A system register on the left (kinds 14 to 16 may name one) is no
  // entry of the menu; it stays as it was.
  SelectIfPresent(mLeft, left);
  // The value is put into its control before the operand kind is switched, so the control that
  // becomes visible already holds it. The two controls for the other kinds keep their old values.
  switch (type) {
    case PARAM_GPRM:
      SelectIfPresent(mRight, operand);
      SetOperandKind(kOperandGPRM);
      break;
    case PARAM_SPRM:
      SelectIfPresent(mSPRM, operand);
      SetOperandKind(kOperandSPRM);
      break;
    case PARAM_IMMEDIATE:
      mNumber->SetValue(operand);
      SetOperandKind(kOperandImmediate);
      break;
  }
}

// The reverse of LoadCommand: the operand is read from the control of the checked kind, and values
// left in the hidden ones are ignored. A register menu without a selection counts as register 0.
void CCompareCmdForm::StoreCommand(C_NVCommand& command) {
  const nv_cmp_op_t op = static_cast<nv_cmp_op_t>(mOperator->GetSelection() + 1);
  const int left = std::max(0, mLeft->GetSelection());
  switch (GetOperandKind()) {
    case kOperandSPRM:
      command.Set_Compare(op, left, PARAM_SPRM, std::max(0, mSPRM->GetSelection()));
      break;
    case kOperandImmediate:
      command.Set_Compare(op, left, PARAM_IMMEDIATE, mNumber->GetValue());
      break;
    default:
      command.Set_Compare(op, left, PARAM_GPRM, std::max(0, mRight->GetSelection()));
      break;
  }
}

void CCompareCmdForm::EnableImmediate() { mOperand.EnableButton(kOperandImmediate, true); }

// A checked but disabled kind would still be stored by StoreCommand, so an immediate operand falls
// back to a register. The number stays in its field and is there again if the kind is chosen
// later.
void CCompareCmdForm::DisableImmediate() {
  mOperand.EnableButton(kOperandImmediate, false);
  if (GetOperandKind() == kOperandImmediate) SetOperandKind(kOperandGPRM);
}

bool CCompareCmdForm::IsImmediateEnabled() const {
  const MToggleButton* button = mOperand.GetButton(kOperandImmediate);
  return button && button->isEnabled();
}

void CCompareCmdForm::EnableAllLeft() {
  for (int32_t r = 0; r < kGPRMCount; ++r) mLeft->EnableItem(r, true);
}

// Checking the button and showing its control belong together; checking alone would leave the
// previous operand's control on screen.
void CCompareCmdForm::SetOperandKind(int32_t kind) {
  mOperand.SetChecked(kind);
  ShowOperand();
}

int32_t CCompareCmdForm::GetOperandKind() const { return mOperand.GetChecked(); }

// Hiding does not clear a control, so switching to another kind and back brings up the earlier
// value.
void CCompareCmdForm::ShowOperand() {
  const int32_t kind = GetOperandKind();
  mRight->setVisible(kind == kOperandGPRM);
  mSPRM->setVisible(kind == kOperandSPRM);
  mNumber->setVisible(kind == kOperandImmediate);
}

// Runs after a click has already changed the checked button. In a type 3 command the compare
// operand and the set operand constrain each other: Type3OtherOperandKind works out the kind the
// set form must have for the new choice, and that form is switched only if it differs. For other
// commands the left registers are all made selectable again. NotifyChanged comes last, when both
// forms agree.
void CCompareCmdForm::OnOperandChosen() {
  ShowOperand();
  CSingleCmdView* owner = GetOwner();
  if (owner && owner->GetSelectedKind() == kKindType3) {
    CSetGPRMCmdForm* set = owner->GetSetGPRMForm();
    const int32_t kind = Type3OtherOperandKind(owner->GetType3Form()->GetTypeMenu()->GetSelection(),
                                               GetOperandKind(), set->GetOperandKind());
    if (kind != set->GetOperandKind()) set->SetOperandKind(kind);
  } else {
    EnableAllLeft();
  }
  NotifyChanged();
}

// ---- CGotoCmdForm -----------------------------------------------------------------------------

int32_t CGotoCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Go to")) return -1;
  mLine = CreateTextField(this, 50, 10, kLineId);
  if (!mLine || !CreateCompareBox(30, 30, kCompareId)) return -1;
  QObject::connect(mLine, &QLineEdit::editingFinished, this, [this] { NotifyChanged(); });
  return 0;
}

void CGotoCmdForm::SetDefaults() {
  // Lines count from 1, so 0 is no valid destination; LoadCommand starts from 1 for the same
  // reason.
  mLine->SetRange(1, 128);
  mLine->SetValue(1);
}

void CGotoCmdForm::LoadCommand(const C_NVCommand& command) {
  int line = 1;
  command.Get_CMD_GOTO(nullptr, &line);
  mLine->SetValue(line);
  LoadParts(command, CMD_CMP_GOTO);
}

void CGotoCmdForm::StoreCommand(C_NVCommand& command) {
  command.Set_CMD_GOTO(GOTO_GOTO, static_cast<uint16_t>(mLine->GetValue()));
  StoreParts(command);
}

// ---- CBreakCmdForm ----------------------------------------------------------------------------

int32_t CBreakCmdForm::CreateControls() { return CreateCompareBox(10, 0, kCompareId) ? 0 : -1; }

// One form serves Break and Exit, which belong to different command families: Break is written as
// a goto and Exit as a jump. The compare must be read with the matching family, and GetCompareKind
// has to give the same answer for the kind selected in the view.
void CBreakCmdForm::LoadBreak(const C_NVCommand& command) { LoadParts(command, CMD_CMP_GOTO); }

void CBreakCmdForm::LoadExit(const C_NVCommand& command) { LoadParts(command, CMD_CMP_JUMP); }

void CBreakCmdForm::StoreBreak(C_NVCommand& command) {
  // A break has no destination line, hence the 0.
  command.Set_CMD_GOTO(GOTO_BREAK, 0);
  StoreParts(command);
}

void CBreakCmdForm::StoreExit(C_NVCommand& command) {
  // Exit takes no title, part or menu; the zeros, FP_DOM and MENUID_NONE merely fill the
  // arguments.
  command.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE);
  StoreParts(command);
}

// Without an owner the form counts as a Break.
nv_cmdID_t CBreakCmdForm::GetCompareKind() const {
  return GetOwner() && GetOwner()->GetSelectedKind() == kKindExit ? CMD_CMP_JUMP : CMD_CMP_GOTO;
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
  // Unlike activated, itemSelectionChanged also follows selections made in code, so NotifyChanged
  // can run while the list is being filled or loaded.
  QObject::connect(mList, &QListWidget::itemSelectionChanged, this, [this] { NotifyChanged(); });
  QObject::connect(mButtonMenu, &QComboBox::activated, this, [this] { NotifyChanged(); });
  return 0;
}

void CLinkCmdForm::SetDefaults() { mButtonMenu->SetSelection(0); }

// With keepSelection the list is asked to hold on to the selected name across the refill, which
// ShowChosenLink relies on after a load. Without an owner there is nobody to ask for names, and
// the list is given an empty set.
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

// isHidden() reports the menu's own state. isVisible() would also be false whenever the form or a
// window around it is not shown.
bool CLinkCmdForm::IsHighlightShown() const { return !mButtonMenu->isHidden(); }

// The names must be in the list before the command's name can be selected. The old selection is
// dropped first, so that it cannot stand in for a destination the list lacks.
void CLinkCmdForm::FillAndSelect(int32_t kind, const C_NVCommand& command) {
  if (GetOwner()) PlaceBelow(GetOwner()->GetKindMenu());
  SetTargets(kind, false);
  mList->SelectString(command.GetObjName());
}

// The destination is found by its name; the number read along with it is not used. A PGC link
// carries no highlight button, so the button menu is hidden and left untouched for it.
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
  // The form is used in two ways. When the kind menu holds one of the four link kinds, that kind
  // decides the op. Otherwise the link is part of a set command and the link-part menu decides:
  // its entry 2 gives kKindJumpCell and so LinkCN. Without an owner or a usable entry the result
  // is a PGC link.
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
  // A PGC link always writes button 0, even if the hidden menu still holds another from an earlier
  // link.
  const int32_t button = op == LinkPGCN ? 0 : std::max(0, mButtonMenu->GetSelection());
  // The number is a fixed 1, whatever is selected. The object name set below identifies the
  // destination, and LoadLink goes by that name.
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
  // Title jumps take no highlight button, so the label and menu used by links are hidden when the
  // form changes over to a jump.
  ShowHighlight(false);
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_JUMP);
}

// The caller supplies the op, since the list shows names only. The title and part numbers are
// written as 0 and the destination travels as the object name, as LoadJump expects.
void CLinkCmdForm::StoreJump(C_NVCommand& command, nv_jump_op_t op) {
  command.Set_CMD_JUMP(op, 0, 0, FP_DOM, MENUID_NONE);
  MString name;
  mList->GetSelectedText(name);
  command.SetObjName(name);
  StoreParts(command);
}

// Of the destinations this form offers, the title and the part of title in the VTS are jump
// commands; the rest are links. Without an owner it counts as a link.
nv_cmdID_t CLinkCmdForm::GetCompareKind() const {
  const int32_t kind = GetOwner() ? GetOwner()->GetSelectedKind() : -1;
  return kind == kKindJumpTitle || kind == kKindJumpPartOfTitleInVTS ? CMD_CMP_JUMP : CMD_CMP_LINK;
}

// ---- CJumpSInsCmdForm -------------------------------------------------------------------------

int32_t CJumpSInsCmdForm::CodeOfEntry(int32_t entry) {
  return entry >= 0 && entry < kEntryCount ? kSubInstructions[entry].code : -1;
}

// Gives -1 for a code that has no entry, just as CodeOfEntry gives -1 for an entry outside the
// menu.
int32_t CJumpSInsCmdForm::EntryOfCode(int32_t code) {
  for (int32_t entry = 0; entry < kEntryCount; ++entry)
    if (kSubInstructions[entry].code == code) return entry;
  return -1;
}

int32_t CJumpSInsCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Jump to")) return -1;
  MStringList entries;
  for (const SSubInstruction& sub : kSubInstructions) entries.Add(sub.text);
  mMenu = new MOptionMenu;
  if (!mMenu->Create(this, 70, 10, entries, kSubInstructionMenuId)) return -1;
  if (!CreateLabel(this, 10, 40, u"Highlight Button")) return -1;
  mButtonMenu = CreateNumberMenu(this, 120, 40, 0, kButtonCount - 1, kButtonMenuId);
  if (!mButtonMenu || !CreateCompareBox(0, 70, kCompareId)) return -1;
  QObject::connect(mMenu, &QComboBox::activated, this, [this] {
    // The button is adjusted before the change is announced, so a listener reads a combination the
    // chosen entry allows.
    ApplyButtonRule();
    NotifyChanged();
  });
  QObject::connect(mButtonMenu, &QComboBox::activated, this, [this] { NotifyChanged(); });
  return 0;
}

void CJumpSInsCmdForm::SetDefaults() {
  // A form without an owner behaves like a cell command in the title domain.
  const int32_t domain = GetOwner() ? GetOwner()->GetDomain() : kCmdDomainTitle;
  const int32_t place = GetOwner() ? GetOwner()->GetPlace() : kCmdPlaceCell;
  const bool prePost = place == kCmdPlacePre || place == kCmdPlacePost;
  mMenu->SetSelection(kEntryNoJump);
  mButtonMenu->SetSelection(0);
  // Pre and post commands lose the whole run of entries from "No Jump" to the post command and
  // start at Resume. Other places start at "No Jump", where ApplyButtonRule then moves the button
  // from 0 to 1. The loop needs the kEntry constants of that run to be consecutive.
  for (int32_t entry = kEntryNoJump; entry <= kEntryPostCommand; ++entry) mMenu->EnableItem(entry, !prePost);
  mMenu->EnableItem(kEntryResume, domain != kCmdDomainTitle);
  mMenu->SetSelection(prePost ? kEntryResume : kEntryNoJump);
  ApplyButtonRule();
}

// Keeps the button menu consistent with the chosen entry: "No Jump" needs a button from 1 to 36,
// Resume allows 0 alone, and the others take 0 to 36. With button 5 set, choosing Resume changes
// it to 0, and going back to "No Jump" gives 1; the 5 is not remembered.
void CJumpSInsCmdForm::ApplyButtonRule() {
  switch (mMenu->GetSelection()) {
    case kEntryNoJump:
      mButtonMenu->EnableItem(0, false);
      if (mButtonMenu->GetSelection() == 0) mButtonMenu->SetSelection(1);
      for (int32_t b = 1; b < kButtonCount; ++b) mButtonMenu->EnableItem(b, true);
      break;
    case kEntryResume:
      mButtonMenu->SetSelection(0);
      mButtonMenu->EnableItem(0, true);
      for (int32_t b = 1; b < kButtonCount; ++b) mButtonMenu->EnableItem(b, false);
      break;
    default:
      for (int32_t b = 0; b < kButtonCount; ++b) mButtonMenu->EnableItem(b, true);
      break;
  }
}

void CJumpSInsCmdForm::LoadSubInstruction(const C_NVCommand& command) {
  int code = 0;
  int button = 0;
  command.Get_CMD_LINK(nullptr, &code, &button);
  SelectIfPresent(mMenu, EntryOfCode(code));
  SelectIfPresent(mButtonMenu, button);
  // A button the sub-instruction cannot take (none with "No Jump", only
  // none with "Resume") gives way as if chosen in the form.
  ApplyButtonRule();
  // Clears a check left by a previous command. LoadCommand must therefore call LoadParts after
  // this method, or the loaded compare state would be overwritten.
  GetCompareBox()->SetCheck(false);
}

// Writes the link alone and leaves StoreParts to StoreCommand, because CSubLinkMenuForm also calls
// this for the link part of a set command. A menu without a selection yields code -1, which is
// raised to 0.
void CJumpSInsCmdForm::StoreSubInstruction(C_NVCommand& command) {
  const int32_t code = std::max(0, CodeOfEntry(mMenu->GetSelection()));
  command.Set_CMD_LINK(LinkSIns, code, std::max(0, mButtonMenu->GetSelection()));
}

void CJumpSInsCmdForm::LoadCommand(const C_NVCommand& command) {
  if (GetOwner()) PlaceBelow(GetOwner()->GetKindMenu());
  LoadSubInstruction(command);
  ShowCompareBox(true);
  LoadParts(command, CMD_CMP_LINK);
}

void CJumpSInsCmdForm::StoreCommand(C_NVCommand& command) {
  StoreSubInstruction(command);
  StoreParts(command);
}

// ---- CSubLinkMenuForm -------------------------------------------------------------------------

int32_t CSubLinkMenuForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Link Command")) return -1;
  // The first four entries must keep the order of kSubLinkTargets and of kKindOfSubLink in
  // StoreLink, both of which are indexed by this menu's selection.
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

void CSubLinkMenuForm::LoadCommand(const C_NVCommand& command) {
  int code = 0;
  command.GetCommandType(nullptr, &code);
  int32_t entry = -1;
  // Only the low three bits tell the link ops apart; higher bits of the code are masked off. A
  // value without a case leaves entry at -1, so the menu keeps its selection and neither link form
  // is loaded.
  switch (code & 7) {
    case LinkSIns:
      entry = kSubLinkSubInstruction;
      break;
    case LinkPGCN:
      entry = kSubLinkPGC;
      break;
    case LinkPTT:
      entry = kSubLinkPartOfTitle;
      break;
    case LinkPGN:
      entry = kSubLinkProgram;
      break;
    case LinkCN:
      entry = kSubLinkCell;
      break;
    default:
      break;
  }
  if (entry >= 0) mMenu->SetSelection(entry);
  CSingleCmdView* owner = GetOwner();
  // The chosen form is loaded before ShowChosenLink lays it out. LoadLink selects the destination
  // and shows the compare box; ShowChosenLink then refills the list keeping that selection and
  // hides the box again.
  if (owner && entry == kSubLinkSubInstruction) owner->GetJumpSInsForm()->LoadSubInstruction(command);
  if (owner && entry >= 0 && entry < kSubLinkSubInstruction) owner->GetLinkForm()->LoadLink(command);
  // Loading as a link placed the Link form under the kind menu.
  ShowChosenLink();
}

void CSubLinkMenuForm::StoreCommand(C_NVCommand& command) {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  // Without a selection nothing is written and the command keeps the link it had.
  const int32_t entry = mMenu->GetSelection();
  if (entry == kSubLinkSubInstruction)
    owner->GetJumpSInsForm()->StoreSubInstruction(command);
  else if (entry >= 0)
    owner->GetLinkForm()->StoreLink(command);
}

// Both link forms are hidden first, so at most one is on view and none if the menu has no
// selection. The chosen one is placed under this menu instead of under the kind menu.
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
  // Inside a set command the link form shows no compare box of its own. It is unchecked before it
  // is hidden so that no check from an earlier command stays set out of sight.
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
  mFirstLabel = CreateLabel(this, 10, 40, u"Video Title Set");
  mSecondLabel = CreateLabel(this, 150, 40, u"Title in the VTS");
  if (!mTargetMenu || !mFirstLabel || !mSecondLabel) return -1;
  mFirstList = new MScrollList;
  mSecondList = new MScrollList;
  if (!mFirstList->Create(this, 10, 60, kFirstListId) || !mSecondList->Create(this, 150, 60, kSecondListId))
    return -1;
  if (!CreateCompareBox(0, 160, kCompareId)) return -1;
  QObject::connect(mTargetMenu, &QComboBox::activated, this, [this] {
    FillLists();
    NotifyChanged();
  });
  QObject::connect(mFirstList, &QListWidget::itemSelectionChanged, this, [this] { OnFirstSelected(); });
  QObject::connect(mSecondList, &QListWidget::itemSelectionChanged, this, [this] { NotifyChanged(); });
  return 0;
}

// The target is selected before FillLists runs, since that reads the menu to decide which lists
// apply. Title set menus start at the title menu, other domains at the root menu.
void CJumpSSCmdForm::SetDefaults() {
  const bool titleSetMenu = GetOwner() && GetOwner()->GetDomain() == kCmdDomainTitleSetMenu;
  mTargetMenu->SetSelection(titleSetMenu ? kSystemSpaceTitleMenu : kSystemSpaceRootMenu);
  FillLists();
}

void CJumpSSCmdForm::EnableTargets(const std::array<bool, kSystemSpaceTargetCount>& enabled) {
  for (int32_t t = 0; t < kSystemSpaceTargetCount; ++t) mTargetMenu->EnableItem(t, enabled[t]);
}

// The first list holds title sets only when the target is a title set menu and the command lies
// outside a title and a title set menu. In a title it holds resume cells, and in a title set menu
// it is disabled because the set is the current one.
bool CJumpSSCmdForm::ListsTitleSets() const {
  const int32_t domain = GetOwner() ? GetOwner()->GetDomain() : kCmdDomainTitle;
  return domain != kCmdDomainTitle && domain != kCmdDomainTitleSetMenu &&
         IsTitleSetMenuTarget(mTargetMenu->GetSelection());
}

void CJumpSSCmdForm::FillLists() {
  CSingleCmdView* owner = GetOwner();
  const int32_t domain = owner ? owner->GetDomain() : kCmdDomainTitle;
  const int32_t target = mTargetMenu->GetSelection();
  // One list: its label's text and enabled state, and its names (kind -1:
  // the contents stay).
  const auto set = [owner](MLabel* label, MScrollList* list, const char16_t* text, int32_t kind,
                           const MString& name = MString()) {
    const bool enabled = text != nullptr;
    // A null text switches the list off but leaves the label's old wording in place, greyed out.
    if (text) label->SetText(text);
    label->setEnabled(enabled);
    list->setEnabled(enabled);
    if (kind < 0) return;
    MStringList names;
    if (owner) owner->GetTargetNames(kind, name, names);
    // The selection is kept because the lists are refilled on each change of target, and a name
    // that is still offered should stay chosen.
    list->SetStrings(names, true);
  };
  // From a title the first list is the cell to resume at, whatever the target; the second is used
  // only for a PGC in the video manager. In the other domains that PGC is picked in the first
  // list.
  if (domain == kCmdDomainTitle) {
    set(mFirstLabel, mFirstList, u"Cell for Resume", kTargetNamesCells);
    if (target == kSystemSpaceManagerPGC)
      set(mSecondLabel, mSecondList, u"PGC in Video Manager", kTargetNamesManagerPGCs);
    else
      set(mSecondLabel, mSecondList, nullptr, -1);
  } else if (IsTitleSetMenuTarget(target)) {
    if (domain == kCmdDomainTitleSetMenu) {
      set(mFirstLabel, mFirstList, nullptr, -1);
      set(mSecondLabel, mSecondList, u"Title in the VTS", kTargetNamesSetTitles);
    } else {
      set(mFirstLabel, mFirstList, u"Video Title Set", kTargetNamesTitleSets);
      set(mSecondLabel, mSecondList, u"Title in the VTS", -1);
      // The titles depend on the selected set, so this must follow the filling of the first list.
      FillSecondWithTitlesOfSet();
    }
  } else if (target == kSystemSpaceManagerPGC) {
    set(mFirstLabel, mFirstList, u"PGC in Video Manager", kTargetNamesManagerPGCs);
    set(mSecondLabel, mSecondList, nullptr, -1);
  } else {  // the first-play PGC and the title menu name no destination
    set(mFirstLabel, mFirstList, nullptr, -1);
    // A kind of -1 leaves the contents alone, so the names of the previous target are removed
    // here.
    mFirstList->Clear();
    set(mSecondLabel, mSecondList, nullptr, -1);
  }
}

void CJumpSSCmdForm::FillSecondWithTitlesOfSet() {
  MString set;
  mFirstList->GetSelectedText(set);
  MStringList names;
  if (GetOwner()) GetOwner()->GetTargetNames(kTargetNamesSetTitles, set, names);
  mSecondList->SetStrings(names, true);
}

void CJumpSSCmdForm::OnFirstSelected() {
  if (ListsTitleSets()) FillSecondWithTitlesOfSet();
  NotifyChanged();
}

// Selects the entry for the command's domain and menu, refills the lists and returns what the menu
// then shows. A combination without an entry leaves the earlier selection, so callers must use the
// returned entry to interpret the numbers.
int32_t CJumpSSCmdForm::LoadTarget(const C_NVCommand& command) {
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menu = MENUID_NONE;
  command.Get_CMD_JUMP(nullptr, nullptr, nullptr, &domain, &menu);
  int32_t target = -1;
  if (domain == FP_DOM) target = kSystemSpaceFirstPlay;
  if (domain == VMGM_DOM_with_MenuID) target = kSystemSpaceTitleMenu;
  // The offset works because the menu ids and the target entries run in the same order: the audio
  // menu is two past the root menu in both, giving entry 2 + 2 = 4.
  if (domain == VTSM_DOM_with_MenuID && menu >= MENUID_ROOT && menu <= MENUID_PTT)
    target = kSystemSpaceRootMenu + (menu - MENUID_ROOT);
  if (domain == VMGM_DOM_with_PGC) target = kSystemSpaceManagerPGC;
  if (target >= 0) mTargetMenu->SetSelection(target);
  FillLists();
  return mTargetMenu->GetSelection();
}

void CJumpSSCmdForm::LoadJumpSS(const C_NVCommand& command) {
  int number = 0;
  int second = 0;
  command.Get_CMD_JUMP(nullptr, &number, &second, nullptr, nullptr);
  const int32_t target = LoadTarget(command);
  const bool titleSetMenu = GetOwner() && GetOwner()->GetDomain() == kCmdDomainTitleSetMenu;
  // Numbers in the command count from 1, list entries from 0. With second 2 and number 3, set
  // entry 1 is selected, the titles of that set are listed, and then title entry 2 is selected.
  // Selecting the title before that refill would pick it from the wrong set's list.
  if (IsTitleSetMenuTarget(target)) {
    if (!titleSetMenu) {
      mFirstList->SetSelection(second - 1);
      if (ListsTitleSets()) FillSecondWithTitlesOfSet();
    }
    mSecondList->SetSelection(number - 1);
  } else if (target == kSystemSpaceManagerPGC) {
    mFirstList->SetSelection(number - 1);
  }
  LoadParts(command, CMD_CMP_JUMP);
}

// In a call the second number is the resume cell and not a title set, so it always goes to the
// first list: 4 selects entry 3. The number matters only for a PGC in the video manager.
void CJumpSSCmdForm::LoadCallSS(const C_NVCommand& command) {
  int number = 0;
  int second = 0;
  command.Get_CMD_JUMP(nullptr, &number, &second, nullptr, nullptr);
  const int32_t target = LoadTarget(command);
  mFirstList->SetSelection(second - 1);
  if (target == kSystemSpaceManagerPGC) mSecondList->SetSelection(number - 1);
  LoadParts(command, CMD_CMP_JUMP);
}

void CJumpSSCmdForm::StoreJumpSS(C_NVCommand& command) {
  const int32_t target = mTargetMenu->GetSelection();
  // Without a selected target the first row is used, which is the first-play PGC.
  const SSystemSpaceTarget at = target >= 0 ? kSystemSpaceTargets[target] : kSystemSpaceTargets[0];
  int number = 1;
  int second = 0;
  MString name;
  if (IsTitleSetMenuTarget(target)) {
    // No selected title counts as title 1, whereas no selected set gives second = 0 below, because
    // -1 + 1 is 0.
    number = std::max(0, mSecondList->GetSelection()) + 1;
    MString title;
    mSecondList->GetSelectedText(title);
    if (GetOwner() && GetOwner()->GetDomain() == kCmdDomainTitleSetMenu) {
      name.Format(u"Current-VTS,%s", title);
    } else {
      second = mFirstList->GetSelection() + 1;
      MString set;
      mFirstList->GetSelectedText(set);
      name.Format(u"%s,%s", set, title);
    }
  } else if (target == kSystemSpaceManagerPGC) {
    number = mFirstList->GetSelection() + 1;
  }
  command.Set_CMD_JUMP(JUMP_SS, number, second, at.domain, at.menu);
  // Set for each target, so one without a title passes an empty name instead of leaving the
  // previous destination's.
  command.SetObjName(name);
  StoreParts(command);
}

void CJumpSSCmdForm::StoreCallSS(C_NVCommand& command) {
  const int32_t target = mTargetMenu->GetSelection();
  const SSystemSpaceTarget at = target >= 0 ? kSystemSpaceTargets[target] : kSystemSpaceTargets[0];
  const int number = target == kSystemSpaceManagerPGC ? mSecondList->GetSelection() + 1 : 0;
  MString cell;
  mFirstList->GetSelectedText(cell);
  // The resume cell by its number; 0 (resume where the title left) when
  // the source has no cell of that name.
  int32_t resume = 0;
  if (GetOwner()) GetOwner()->GetTargetNumber(kNumberOfCell, cell, resume);
  command.Set_CMD_JUMP(CALL_SS, number, std::max(0, resume), at.domain, at.menu);
  // The cell goes into the second object name, matching its place as the second number. LoadCallSS
  // selects the cell by number and does not read this name.
  command.SetObj2Name(cell);
  StoreParts(command);
}
