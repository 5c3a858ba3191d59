// The set-command forms of the single command view.
#include "CmdSetForms.h"

#include <QComboBox>

#include <algorithm>
#include <utility>

#include "CmdControls.h"
#include "CmdFormRules.h"
#include "CmdFlowForms.h"
#include "CmdWidgets.h"
#include "MStringList.h"
#include "OCommandTargets.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

namespace {

// The operand type written for an "Immediate" choice or a register.
nv_cmd_param_t ImmediateOr(bool immediate) { return immediate ? PARAM_IMMEDIATE : PARAM_GPRM; }

// The selected entry, 0 without one.
int32_t EntryOf(const MOptionMenu* menu) { return std::max(0, menu->GetSelection()); }

// Shows one of two controls that share a place.
void ShowOneOf(QWidget* shown, QWidget* hidden) {
  // Hiding comes before showing so that the two controls are not both visible on their shared
  // place.
  hidden->hide();
  shown->show();
}

}  // namespace

// ---- CSetPartsCmdForm -------------------------------------------------------------------------

int32_t CSetPartsCmdForm::CreateControls() {
  // The ids and places come from the parts given for the concrete form, so one body serves every
  // form that ends its own CreateControls with this call. The link box is tried only once the
  // compare box exists, and a failure of either gives -1, which the derived form passes on.
  const SParts& p = mParts;
  return CreateCompareBox(p.compareX, p.compareY, p.compareId) && CreateLinkBox(p.linkX, p.linkY, p.linkId)
             ? 0
             : -1;
}

// Derived forms call this last, after filling their own fields. The two kinds in mParts tell
// LoadParts which family of commands to look for in the compare and the link part.
void CSetPartsCmdForm::LoadCommand(const C_NVCommand& command) {
  LoadParts(command, mParts.compareKind, mParts.linkKind);
}

// Runs after the derived form has written its own instruction: the compare and link parts are
// added to a command that already holds the set part.
void CSetPartsCmdForm::StoreCommand(C_NVCommand& command) { StoreParts(command); }

// Builds the radio group whose choice decides which operand control is visible. It listens to
// clicked, which Qt emits for a user's press but not for a check set by code, so loading a command
// does not pass for an edit.
bool CSetPartsCmdForm::CreateOperandGroup(MRadioButton& group, int32_t x, int32_t y,
                                          const std::vector<SRadioItem>& items) {
  if (!group.Create(this, x, y, items, false)) return false;
  for (int32_t i = 0; i < group.GetCount(); ++i)
    QObject::connect(group.GetButton(i), &QAbstractButton::clicked, this, [this] {
      // Both calls are virtual. The control is swapped first, so whatever reacts to the change
      // already finds the form showing the new kind.
      ShowOperand();
      OnOperandChosen();
    });
  return true;
}

// Does nothing by default, for a form that has no controls to swap; forms with an operand choice
// override it.
void CSetPartsCmdForm::ShowOperand() {}

// The plain reaction is the notice alone. CSetGPRMCmdForm overrides this to bring the compare form
// into line before it notifies.
void CSetPartsCmdForm::OnOperandChosen() { NotifyChanged(); }

// ---- CSetSysCmdForm ------------------------------------------------------------------------------

bool CSetSysCmdForm::CreateOperandChoice() {
  return CreateOperandGroup(mOperand, 10, 10, {{u"Immediate", mImmediateId}, {u"GPRM", mGPRMId}});
}

// Checks the button and swaps the controls without a notice, so that defaults and loading can use
// it freely.
void CSetSysCmdForm::SetOperandKind(int32_t kind) {
  mOperand.SetChecked(kind);
  ShowOperand();
}

nv_cmd_param_t CSetSysCmdForm::GetOperandType() const { return ImmediateOr(IsImmediate()); }

// Any type other than PARAM_IMMEDIATE counts as a register. The result tells the caller which set
// of controls to fill, since the loaded number is a value in one case and a register index in the
// other.
bool CSetSysCmdForm::ChooseOperandOf(nv_cmd_param_t type) {
  const bool immediate = type == PARAM_IMMEDIATE;
  SetOperandKind(immediate ? kSetSysImmediate : kSetSysGPRM);
  return immediate;
}

// ---- CSetAASCmdForm ---------------------------------------------------------------------------

int32_t CSetAASCmdForm::CreateControls() {
  if (!CreateOperandChoice()) return -1;
  // Makes a check box, or deletes the half-made widget and returns null; the null is caught by the
  // joint test further down.
  const auto box = [this](int32_t x, int32_t y, const char16_t* text, int32_t id) {
    auto* made = new MToggleButton;
    if (!made->Create(this, x, y, text, id, kToggleCheckBox)) {
      delete made;
      return static_cast<MToggleButton*>(nullptr);
    }
    return made;
  };
  mAngleBox = box(5, 25, u"Set Angle Stream ID to", kAngleBoxId);
  mAngle = CreateNumberMenu(this, 220, 35, 1, 9, kAngleMenuId);
  mAngleRegister = CreateGPRMMenu(this, 220, 35, kAngleRegisterId);
  mAudioBox = box(5, 50, u"Set Audio Stream ID to", kAudioBoxId);
  mAudio = CreateNumberMenu(this, 220, 60, 1, 8, kAudioMenuId);
  mAudioRegister = CreateGPRMMenu(this, 220, 60, kAudioRegisterId);
  mDisplayBox = box(5, 75, u"Display Subpicture", kDisplayBoxId);
  mSubpictureBox = box(5, 100, u"Set Subpicture Stream ID to", kSubpictureBoxId);
  mSubpicture = CreateNumberMenu(this, 220, 110, 1, 32, kSubpictureMenuId);
  mSubpictureRegister = CreateGPRMMenu(this, 220, 110, kSubpictureRegisterId);
  // One test covers all the controls made above. It has to stand before the first use of the
  // pointers, which begins with the extra subpicture entry.
  if (!mAngleBox || !mAngle || !mAngleRegister || !mAudioBox || !mAudio || !mAudioRegister || !mDisplayBox ||
      !mSubpictureBox || !mSubpicture || !mSubpictureRegister)
    return -1;
  // Appended after the 32 numbers, which take entries 0 to 31, so this entry has index 32. Loading
  // and storing translate it to and from kDummyStream instead of using the index as the stream.
  mSubpicture->AddItem(u"Dummy(63)", true);
  for (MToggleButton* b : {mAngleBox, mAudioBox})
    QObject::connect(b, &QAbstractButton::clicked, this, [this] { ApplyStreamRules(false); });
  // Only this box passes true: the rules are told when the subpicture choice itself was set, as
  // opposed to another field having changed around it.
  QObject::connect(mSubpictureBox, &QAbstractButton::clicked, this, [this] { ApplyStreamRules(true); });
  for (MToggleButton* b : {mAngleBox, mAudioBox, mSubpictureBox, mDisplayBox}) NotifyOnChange(b);
  for (MOptionMenu* m : {mAngle, mAngleRegister, mAudio, mAudioRegister, mSubpicture, mSubpictureRegister})
    NotifyOnChange(m);
  return CSetPartsCmdForm::CreateControls();
}

void CSetAASCmdForm::SetDefaults() {
  // The checks are set before SetOperandKind and ApplyStreamRules below, because both end up
  // reading them to decide which menus are enabled.
  for (MToggleButton* b : {mAngleBox, mAudioBox, mDisplayBox, mSubpictureBox}) b->SetCheck(true);
  for (MOptionMenu* m : {mAngle, mAngleRegister, mAudio, mAudioRegister, mSubpicture, mSubpictureRegister})
    m->SetSelection(0);
  SetOperandKind(kSetSysImmediate);
  ApplyStreamRules(true);
}

void CSetAASCmdForm::ShowOperand() {
  const bool gprm = !IsImmediate();
  for (auto [number, reg] : {std::pair{mAngle, mAngleRegister}, std::pair{mAudio, mAudioRegister},
                             std::pair{mSubpicture, mSubpictureRegister}})
    gprm ? ShowOneOf(reg, number) : ShowOneOf(number, reg);
  // The operand kind is one of the inputs of the stream rules, so a swap between numbers and
  // registers has to run them again.
  ApplyStreamRules(false);
}

// Collects the operand kind and the four checks, lets StreamFieldsOf decide, and copies the answer
// to the controls. No rule is decided here, so a change of behaviour belongs in that function.
void CSetAASCmdForm::ApplyStreamRules(bool subpictureSet) {
  const SStreamFields fields = StreamFieldsOf({IsImmediate(), mAngleBox->GetCheck(), mAudioBox->GetCheck(),
                                               mSubpictureBox->GetCheck(), mDisplayBox->GetCheck()},
                                              subpictureSet);
  for (auto [menus, on] : {std::pair{std::pair{mAngle, mAngleRegister}, fields.angleMenus},
                           std::pair{std::pair{mAudio, mAudioRegister}, fields.audioMenus},
                           std::pair{std::pair{mSubpicture, mSubpictureRegister}, fields.subpictureMenus}}) {
    // The hidden menu of a pair gets the same state as the visible one, so it is already right
    // when the operand kind changes.
    menus.first->setEnabled(on);
    menus.second->setEnabled(on);
  }
  if (fields.displayChecked != mDisplayBox->GetCheck()) mDisplayBox->SetCheck(fields.displayChecked);
  mDisplayBox->setEnabled(fields.displayEnabled);
}

// Reads the fields for all three streams in one call, then fills either the number menus or the
// register menus. The menus of the other kind keep what they had.
void CSetAASCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  nv_param_assign_t audioOn = PARAM_UNCHANGED, subOn = PARAM_UNCHANGED, angleOn = PARAM_UNCHANGED;
  int audio = 0, display = 0, sub = 0, angle = 0;
  command.Get_CMD_SetSTN(&type, &audioOn, &audio, &subOn, &display, &sub, &angleOn, &angle);
  const bool immediate = ChooseOperandOf(type);
  if (immediate) {
    SelectIfPresent(mAudio, audio);
    // The dummy stream maps to its own entry, a stream below kDummyEntry is its own entry index,
    // and any other number becomes -1, which is no entry. Stream 4 therefore selects entry 4, the
    // one labelled 5.
    SelectIfPresent(mSubpicture, sub == kDummyStream ? kDummyEntry : sub < kDummyEntry ? sub : -1);
    // Angles count from 1 in the command and entries from 0, so angle 3 selects entry 2. Audio and
    // subpicture streams count from 0 and need no shift.
    SelectIfPresent(mAngle, angle - 1);
  } else {
    SelectIfPresent(mAudioRegister, audio);
    SelectIfPresent(mSubpictureRegister, sub);
    SelectIfPresent(mAngleRegister, angle);
  }
  mAngleBox->SetCheck(angleOn == PARAM_ASSIGN);
  mAudioBox->SetCheck(audioOn == PARAM_ASSIGN);
  mSubpictureBox->SetCheck(subOn == PARAM_ASSIGN);
  // Must follow the three checks it reads and come before the display flag is loaded. The rules
  // may set the display check themselves, and the command's own flag has to have the last word.
  ApplyStreamRules(true);
  // Under a register the word holds no display flag: the box keeps its
  // check.
  if (immediate) mDisplayBox->SetCheck(display != 0);
  CSetPartsCmdForm::LoadCommand(command);
}

void CSetAASCmdForm::StoreCommand(C_NVCommand& command) {
  // An unchecked box writes PARAM_UNCHANGED. The number of that stream is still passed along, but
  // the flag marks it as not assigned.
  const auto assign = [](const MToggleButton* box) {
    return box->GetCheck() ? PARAM_ASSIGN : PARAM_UNCHANGED;
  };
  const bool immediate = IsImmediate();
  // Starts from the register entries and replaces all three for an immediate operand, since one
  // operand type covers the whole command. The shifts undo those of loading: angle entry 2 is
  // stored as 3, audio entry 2 stays 2.
  int audio = EntryOf(mAudioRegister), sub = EntryOf(mSubpictureRegister), angle = EntryOf(mAngleRegister);
  if (immediate) {
    audio = EntryOf(mAudio);
    sub = EntryOf(mSubpicture) == kDummyEntry ? kDummyStream : EntryOf(mSubpicture);
    angle = EntryOf(mAngle) + 1;
  }
  command.Set_CMD_SetSTN(GetOperandType(), assign(mAudioBox), audio, assign(mSubpictureBox),
                         mDisplayBox->GetCheck() ? 1 : 0, sub, assign(mAngleBox), angle);
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CSetGPRMCmdForm --------------------------------------------------------------------------

int32_t CSetGPRMCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Set")) return -1;
  if (!CreateOperandGroup(mOperand, 40, 10,
                          {{u"GPRM", kOperandIds[kOperandGPRM]},
                           {u"SPRM", kOperandIds[kOperandSPRM]},
                           {u"Immediate", kOperandIds[kOperandImmediate]}}))
    return -1;
  // The order of the entries is the order of the operation codes, which start at 1: "Assign" is
  // entry 0 and code 1, "Add" is entry 2 and code 3. Loading subtracts 1 and storing adds 1, so an
  // entry moved or inserted here would change the meaning of stored commands.
  mOperation =
      CreateTextMenu(this, 10, 40,
                     {u"Assign", u"Exchange", u"Add", u"Subtract", u"Multiply", u"Divide", u"Remainder",
                      u"Random Value", u"Bitwise Product", u"Bitwise Sum", u"Exclusive OR"},
                     kOperationMenuId);
  mTarget = CreateGPRMMenu(this, 130, 40, kTargetMenuId);
  // This menu, the SPRM menu and the number field share one place; ShowOperand keeps just the one
  // for the chosen kind visible.
  mSource = CreateGPRMMenu(this, 210, 40, kSourceMenuId);
  mSPRM = CreateNumberMenu(this, 210, 40, 0, kSPRMCount - 1, kSPRMMenuId, u"SPRM%d");
  mNumber = CreateTextField(this, 210, 40, kNumberId);
  if (!mOperation || !mTarget || !mSource || !mSPRM || !mNumber) return -1;
  // The operation rule goes first because it may move the operand to another kind, and the Type 3
  // rule works from the kind that results. The notice comes last, when both forms agree.
  QObject::connect(mOperation, &QComboBox::activated, this, [this] {
    ApplyOperationRule();
    ApplyType3OperandRule();
    NotifyChanged();
  });
  // The register being set can limit what the compare form offers on its left side, so that menu
  // is updated before the notice.
  QObject::connect(mTarget, &QComboBox::activated, this, [this] {
    ApplyTargetRule();
    NotifyChanged();
  });
  NotifyOnChange(mSource);
  NotifyOnChange(mSPRM);
  NotifyOnChange(mNumber);
  return CSetPartsCmdForm::CreateControls();
}

void CSetGPRMCmdForm::SetDefaults() {
  for (MOptionMenu* m : {mOperation, mTarget, mSource, mSPRM}) m->SetSelection(0);
  mNumber->SetRange(0, 65535);
  mNumber->SetValue(0);
  SetOperandKind(kOperandGPRM);
  ApplyOperationRule();
}

void CSetGPRMCmdForm::SetOperandKind(int32_t kind) {
  mOperand.SetChecked(kind);
  ShowOperand();
}

// A kind that is none of the three leaves all three controls hidden.
void CSetGPRMCmdForm::ShowOperand() {
  const int32_t kind = GetOperandKind();
  mSource->setVisible(kind == kOperandGPRM);
  mSPRM->setVisible(kind == kOperandSPRM);
  mNumber->setVisible(kind == kOperandImmediate);
}

// The click handler has already swapped the controls through ShowOperand, so only the effect on
// the compare form and the notice are left.
void CSetGPRMCmdForm::OnOperandChosen() {
  ApplyType3OperandRule();
  NotifyChanged();
}

// The chosen Type 3 layout, or -1 when the form has no view or the view shows another kind of
// command. The set form serves both uses, and this is how its rules tell them apart.
int32_t CSetGPRMCmdForm::Type3Type() const {
  const CSingleCmdView* owner = GetOwner();
  if (!owner || owner->GetSelectedKind() != kKindType3) return -1;
  return owner->GetType3Form()->GetTypeMenu()->GetSelection();
}

// Enables the operand kinds the operation accepts and moves to the kind the rule returns if the
// present one differs. That move runs neither the Type 3 rule nor a notice, so a caller that needs
// them must follow up, as the operation menu's handler does.
void CSetGPRMCmdForm::ApplyOperationRule() {
  const SSetOperandChoice choice = SetOperandChoiceOf(mOperation->GetSelection(), GetOperandKind());
  for (int32_t kind = 0; kind < kOperandKindCount; ++kind) mOperand.EnableButton(kind, choice.enabled[kind]);
  if (choice.kind != GetOperandKind()) SetOperandKind(choice.kind);
}

// Keeps the operands of the set and compare parts compatible within one Type 3 command. The set
// form's kind stands and the compare form gives way; its SetOperandKind tells nobody, so the
// change does not bounce back here. For other commands nothing happens.
void CSetGPRMCmdForm::ApplyType3OperandRule() {
  const int32_t type = Type3Type();
  if (type < 0) return;
  CCompareCmdForm* compare = GetOwner()->GetCompareForm();
  const int32_t kind = Type3OtherOperandKind(type, GetOperandKind(), compare->GetOperandKind());
  if (kind != compare->GetOperandKind()) compare->SetOperandKind(kind);
}

// Passes the target register to the left menu of the compare form. With "Set Compare LinkSIns" and
// target GPRM3, only GPRM3 stays on offer there. A negative selection in the choice means that the
// menu keeps its current entry.
void CSetGPRMCmdForm::ApplyTargetRule() {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  const SCompareLeftChoice choice = CompareLeftChoiceOf(Type3Type(), EntryOf(mTarget));
  MOptionMenu* left = owner->GetCompareForm()->GetLeftMenu();
  if (choice.selection >= 0) left->SetSelection(choice.selection);
  for (int32_t r = 0; r < kCmdGPRMCount; ++r) left->EnableItem(r, choice.enabled[r]);
}

// Loads the set fields alone, without placing the form or touching its compare and link boxes, so
// that CType3CmdForm can use it for its own layout.
void CSetGPRMCmdForm::LoadSetPart(const C_NVCommand& command) {
  nv_set_op_t op = SET_MOV;
  int target = 0;
  nv_cmd_param_t type = PARAM_GPRM;
  int operand = 0;
  command.Get_CMD_SET(&op, &target, &type, &operand);
  SelectIfPresent(mOperation, op - 1);
  // Only the control of the command's operand type is filled; the two hidden ones keep their
  // earlier values. A type that is neither SPRM nor immediate is read as a register.
  switch (type) {
    case PARAM_SPRM:
      SelectIfPresent(mSPRM, operand);
      mOperand.SetChecked(kOperandSPRM);
      break;
    case PARAM_IMMEDIATE:
      mNumber->SetValue(operand);
      mOperand.SetChecked(kOperandImmediate);
      break;
    default:
      SelectIfPresent(mSource, operand);
      mOperand.SetChecked(kOperandGPRM);
      break;
  }
  // Needs both the operation and the operand kind loaded above. ShowOperand still has to follow,
  // because the rule swaps controls only when it changes the kind, and SetChecked alone swaps
  // nothing.
  ApplyOperationRule();
  ShowOperand();
  SelectIfPresent(mTarget, target);
}

void CSetGPRMCmdForm::LoadCommand(const C_NVCommand& command) {
  if (CSingleCmdView* owner = GetOwner()) {
    PlaceBelow(owner->GetKindMenu());
    // In the first-play domain a set command is shown without its link part.
    ShowLinkBox(owner->GetDomain() != kCmdDomainFirstPlay);
  }
  // Type 3 hides this box while it borrows the form, so it has to be brought back for a plain set
  // command.
  ShowCompareBox(true);
  LoadSetPart(command);
  CSetPartsCmdForm::LoadCommand(command);
}

// Writes operation, target and operand. With sub true they go in through Set_CMD_SET_SUB, the way
// CType3CmdForm adds them to a command whose kind it has already chosen; otherwise they make a set
// command of their own.
void CSetGPRMCmdForm::StoreSetPart(C_NVCommand& command, bool sub) {
  const nv_set_op_t op = static_cast<nv_set_op_t>(EntryOf(mOperation) + 1);
  nv_cmd_param_t type = PARAM_GPRM;
  int operand = EntryOf(mSource);
  if (GetOperandKind() == kOperandSPRM) {
    type = PARAM_SPRM;
    operand = EntryOf(mSPRM);
  } else if (GetOperandKind() == kOperandImmediate) {
    type = PARAM_IMMEDIATE;
    operand = mNumber->GetValue();
    // A random value of 0 to 0 is no choice: 1 is the smallest range.
    if (op == SET_RND && operand == 0) {
      operand = 1;
      // The field is corrected along with the command, so the form shows the value that was
      // stored.
      mNumber->SetValue(operand);
    }
  }
  const int target = EntryOf(mTarget);
  if (sub)
    command.Set_CMD_SET_SUB(op, target, type, operand);
  else
    command.Set_CMD_SET(op, target, type, operand);
}

void CSetGPRMCmdForm::StoreCommand(C_NVCommand& command) {
  StoreSetPart(command, false);
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CChangeGPRMCmdForm -----------------------------------------------------------------------

int32_t CChangeGPRMCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Change to")) return -1;
  mTarget = CreateGPRMMenu(this, 80, 10, kTargetMenuId);
  if (!mTarget || !CreateLabel(this, 10, 40, u"Mode")) return -1;
  if (!mMode.Create(this, 80, 40, {{u"Register", kRegisterId}, {u"Counter", kCounterId}}, false)) return -1;
  if (!CreateLabel(this, 10, 70, u"Initial Value")) return -1;
  // Made through CreateOperandGroup, so a click also swaps the source controls. The mode group
  // above changes no visibility and only needs the notices connected below.
  if (!CreateOperandGroup(mInitial, 80, 70, {{u"GPRM", kInitialGPRMId}, {u"Immediate", kInitialImmediateId}}))
    return -1;
  mSource = CreateGPRMMenu(this, 245, 72, kSourceMenuId);
  mNumber = CreateTextField(this, 245, 72, kNumberId);
  if (!mSource || !mNumber) return -1;
  for (int32_t i = 0; i < mMode.GetCount(); ++i) NotifyOnChange(mMode.GetButton(i));
  NotifyOnChange(mTarget);
  NotifyOnChange(mSource);
  NotifyOnChange(mNumber);
  return CSetPartsCmdForm::CreateControls();
}

void CChangeGPRMCmdForm::SetDefaults() {
  mTarget->SetSelection(0);
  mMode.SetChecked(kModeRegister);
  mInitial.SetChecked(kInitialGPRM);
  mSource->SetSelection(0);
  mNumber->SetRange(0, 65535);
  mNumber->SetValue(0);
  // SetChecked does not swap the controls, so the visible one is brought into line with the new
  // choice here.
  ShowOperand();
}

void CChangeGPRMCmdForm::ShowOperand() {
  mInitial.GetChecked() == kInitialImmediate ? ShowOneOf(mNumber, mSource) : ShowOneOf(mSource, mNumber);
}

// The type decides how the loaded value is read: as the number itself for an immediate, else as
// the index of the source register.
void CChangeGPRMCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmd_param_t type = PARAM_GPRM;
  int value = 0, mode = 0, target = 0;
  command.Get_CMD_SetGPRMMD(&type, &value, &mode, &target);
  if (type == PARAM_IMMEDIATE) {
    mInitial.SetChecked(kInitialImmediate);
    mNumber->SetValue(value);
  } else {
    mInitial.SetChecked(kInitialGPRM);
    SelectIfPresent(mSource, value);
  }
  ShowOperand();
  // Any nonzero mode loads as "Counter"; storing writes 1 for it and 0 for "Register".
  mMode.SetChecked(mode ? kModeCounter : kModeRegister);
  SelectIfPresent(mTarget, target);
  CSetPartsCmdForm::LoadCommand(command);
}

void CChangeGPRMCmdForm::StoreCommand(C_NVCommand& command) {
  const bool immediate = mInitial.GetChecked() == kInitialImmediate;
  command.Set_CMD_SetGPRMMD(ImmediateOr(immediate), immediate ? mNumber->GetValue() : EntryOf(mSource),
                            mMode.GetChecked() == kModeCounter ? 1 : 0, EntryOf(mTarget));
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CSetHighlightCmdForm ---------------------------------------------------------------------

int32_t CSetHighlightCmdForm::CreateControls() {
  if (!CreateOperandChoice()) return -1;
  mRegister = CreateGPRMMenu(this, 10, 40, kRegisterMenuId);
  mButton = CreateNumberMenu(this, 10, 40, 1, 36, kButtonMenuId);
  if (!mRegister || !mButton) return -1;
  NotifyOnChange(mRegister);
  NotifyOnChange(mButton);
  return CSetPartsCmdForm::CreateControls();
}

void CSetHighlightCmdForm::SetDefaults() {
  mButton->SetSelection(0);
  mRegister->SetSelection(0);
  SetOperandKind(kSetSysImmediate);
}

void CSetHighlightCmdForm::ShowOperand() {
  IsImmediate() ? ShowOneOf(mButton, mRegister) : ShowOneOf(mRegister, mButton);
}

void CSetHighlightCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0;
  command.Get_CMD_SetHL_BTNN(&type, &value);
  // Buttons count from 1 and entries from 0, so button 5 selects entry 4. A register index is used
  // as it is.
  if (ChooseOperandOf(type))
    SelectIfPresent(mButton, value - 1);
  else
    SelectIfPresent(mRegister, value);
  CSetPartsCmdForm::LoadCommand(command);
}

void CSetHighlightCmdForm::StoreCommand(C_NVCommand& command) {
  // Undoes the shift of loading: entry 4 is stored as button 5. With no entry selected EntryOf
  // gives 0, which makes button 1.
  command.Set_CMD_SetHL_BTNN(GetOperandType(), IsImmediate() ? EntryOf(mButton) + 1 : EntryOf(mRegister));
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CSetNavTimerCmdForm ----------------------------------------------------------------------

int32_t CSetNavTimerCmdForm::CreateControls() {
  if (!CreateOperandChoice()) return -1;
  if (!CreateLabel(this, 10, 40, u"Timer Value")) return -1;
  mRegister = CreateGPRMMenu(this, 80, 40, kRegisterMenuId);
  mNumber = CreateTextField(this, 80, 40, kNumberId);
  if (!mRegister || !mNumber || !CreateLabel(this, 170, 35, u"PGC for Timer")) return -1;
  mPGCs = new MScrollList;
  if (!mPGCs->Create(this, 170, 55, kPGCListId)) return -1;
  NotifyOnChange(mRegister);
  NotifyOnChange(mNumber);
  NotifyOnChange(mPGCs);
  return CSetPartsCmdForm::CreateControls();
}

void CSetNavTimerCmdForm::SetDefaults() {
  mRegister->SetSelection(0);
  mNumber->SetRange(0, 65535);
  mNumber->SetValue(0);
  SetOperandKind(kSetSysImmediate);
  MStringList names;
  // The names are fetched again each time defaults are set. Without a view the list stays empty.
  if (GetOwner()) GetOwner()->GetTargetNames(kTargetNamesPGCs, MString(), names);
  mPGCs->SetStrings(names, false);
  mPGCs->SetSelection(0);
}

void CSetNavTimerCmdForm::ShowOperand() {
  IsImmediate() ? ShowOneOf(mNumber, mRegister) : ShowOneOf(mRegister, mNumber);
}

void CSetNavTimerCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0, pgc = 0;
  command.Get_CMD_SetNVTMR(&type, &value, &pgc);
  if (ChooseOperandOf(type))
    mNumber->SetValue(value);
  else
    SelectIfPresent(mRegister, value);
  mPGCs->SetSelection(pgc - 1);
  CSetPartsCmdForm::LoadCommand(command);
}

// Works from the selected name, not from the line's position, and asks the view for the number
// that belongs to it.
void CSetNavTimerCmdForm::StoreCommand(C_NVCommand& command) {
  MString name;
  mPGCs->GetSelectedText(name);
  // The PGC by the number its name has now; 0 when none is chosen or the
  // source has no chain of that name.
  int32_t number = 0;
  if (!name.IsEmpty() && GetOwner()) GetOwner()->GetTargetNumber(kTargetNamesPGCs, name, number);
  // The lower bound turns a negative lookup result into 0, the number stored for no PGC.
  command.Set_CMD_SetNVTMR(GetOperandType(), IsImmediate() ? mNumber->GetValue() : EntryOf(mRegister),
                           std::max(0, number));
  // The name is stored beside the number, even when the lookup found no number for it.
  command.SetObj2Name(name);
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CSetKaraokeCmdForm -----------------------------------------------------------------------

namespace {

// A mixing box: its text, place and id, in the order of SetAMXMD's flags.
struct SMixingBox {
  const char16_t* text;
  int32_t x, y, id;
};

// The index in this table is the flag's position in SetAMXMD and also the index into mMixing.
// Entry 3, "ACH4 mixing ACH1", is read from and written to f[3], so reordering the rows would make
// boxes drive the wrong flags.
constexpr SMixingBox kMixingBoxes[CSetKaraokeCmdForm::kMixingCount] = {
    {u"ACH4 mixing ACH0", 10, 30, 13204},  {u"ACH3 mixing ACH0", 10, 55, 13206},
    {u"ACH2 mixing ACH0", 10, 80, 13208},  {u"ACH4 mixing ACH1", 160, 30, 13205},
    {u"ACH3 mixing ACH1", 160, 55, 13207}, {u"ACH2 mixing ACH1", 160, 80, 13209},
};

// The boxes are made in the order of their ids (left, right, row by row).
constexpr int32_t kMixingCreationOrder[CSetKaraokeCmdForm::kMixingCount] = {0, 3, 1, 4, 2, 5};

}  // namespace

int32_t CSetKaraokeCmdForm::CreateControls() {
  if (!CreateOperandChoice()) return -1;
  mRegister = CreateGPRMMenu(this, 10, 40, kRegisterMenuId);
  if (!mRegister) return -1;
  NotifyOnChange(mRegister);
  // Creation follows the ids while storage follows the flags: the second box made is flag 3 with
  // id 13205, and it lands in mMixing[3]. Loading and storing can then use one index for box and
  // flag.
  for (int32_t flag : kMixingCreationOrder) {
    const SMixingBox& b = kMixingBoxes[flag];
    auto* box = new MToggleButton;
    if (!box->Create(this, b.x, b.y, b.text, b.id, kToggleCheckBox)) {
      delete box;
      return -1;
    }
    mMixing[flag] = box;
    NotifyOnChange(box);
  }
  return CSetPartsCmdForm::CreateControls();
}

// A flag outside the table gives null, so callers with an unchecked index have to test the result.
MToggleButton* CSetKaraokeCmdForm::GetMixingBox(int32_t flag) const {
  return flag >= 0 && flag < kMixingCount ? mMixing[flag] : nullptr;
}

void CSetKaraokeCmdForm::SetDefaults() {
  mRegister->SetSelection(0);
  SetOperandKind(kSetSysImmediate);
}

// A register replaces all six boxes at once, as the operand type applies to the whole command.
void CSetKaraokeCmdForm::ShowOperand() {
  mRegister->setVisible(!IsImmediate());
  for (MToggleButton* box : mMixing) box->setVisible(IsImmediate());
}

void CSetKaraokeCmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  std::array<int, kMixingCount> f{};
  command.Get_CMD_SetAMXMD(&type, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  if (ChooseOperandOf(type)) {
    for (int32_t k = 0; k < kMixingCount; ++k) mMixing[k]->SetCheck(f[k] != 0);
  } else {
    // With a register operand the first value carries the register index and the other five are
    // not used; StoreCommand puts it in the same place.
    SelectIfPresent(mRegister, f[0]);
  }
  CSetPartsCmdForm::LoadCommand(command);
}

void CSetKaraokeCmdForm::StoreCommand(C_NVCommand& command) {
  // Starts at zero, so with a register operand the five values after the first are stored as 0.
  std::array<int, kMixingCount> f{};
  if (IsImmediate()) {
    for (int32_t k = 0; k < kMixingCount; ++k) f[k] = mMixing[k]->GetCheck() ? 1 : 0;
  } else {
    f[0] = EntryOf(mRegister);
  }
  command.Set_CMD_SetAMXMD(GetOperandType(), f[0], f[1], f[2], f[3], f[4], f[5]);
  CSetPartsCmdForm::StoreCommand(command);
}

// ---- CSetParentalCmdForm ----------------------------------------------------------------------

int32_t CSetParentalCmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Parental Level")) return -1;
  mLevel = CreateNumberMenu(this, 100, 10, 1, 8, kLevelMenuId);
  if (!mLevel || !CreateLabel(this, 10, 40, u"Navigation Command Number")) return -1;
  mLine = CreateTextField(this, 170, 40, kLineId);
  if (!mLine) return -1;
  NotifyOnChange(mLevel);
  NotifyOnChange(mLine);
  // Returns without the shared CreateControls of the set forms: this command gets no compare or
  // link box here, and loading and storing below handle no such parts either.
  return 0;
}

void CSetParentalCmdForm::SetDefaults() {
  mLevel->SetSelection(0);
  mLine->SetRange(1, 128);
  mLine->SetValue(1);
}

void CSetParentalCmdForm::LoadCommand(const C_NVCommand& command) {
  int level = 1, line = 1;
  command.Get_CMD_SetTmpPML(&level, &line);
  // Levels count from 1, so level 8 selects entry 7; storing adds the 1 back.
  SelectIfPresent(mLevel, level - 1);
  mLine->SetValue(line);
  show();
}

void CSetParentalCmdForm::StoreCommand(C_NVCommand& command) {
  command.Set_CMD_SetTmpPML(EntryOf(mLevel) + 1, mLine->GetValue());
}

// ---- CType3CmdForm ----------------------------------------------------------------------------

int32_t CType3CmdForm::CreateControls() {
  if (!CreateLabel(this, 10, 10, u"Type")) return -1;
  // The entries must keep the order of the command kinds that start at CMD_SET_CMP_LINKSI, because
  // loading and storing convert between them by offset. The third entry is that kind plus 2.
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

// Spreads one command over three forms borrowed from the view: the set part, the compare part and
// the sub-instruction. The type is selected first because the layout and the operand rules read it
// from the menu.
void CType3CmdForm::LoadCommand(const C_NVCommand& command) {
  nv_cmdID_t kind = CMD_NONE;
  command.GetCommandType(&kind, nullptr);
  // A command of another kind leaves the type menu as it was.
  if (kind >= CMD_SET_CMP_LINKSI && kind <= CMD_CMPSET_LINKSI)
    mTypeMenu->SetSelection(kind - CMD_SET_CMP_LINKSI);
  show();
  if (CSingleCmdView* owner = GetOwner()) {
    // The partial loaders are used for the set and sub-instruction forms because their full
    // LoadCommand would place them below the kind menu, as for commands of their own.
    owner->GetSetGPRMForm()->LoadSetPart(command);
    owner->GetCompareForm()->LoadCommand(command);
    owner->GetJumpSInsForm()->LoadSubInstruction(command);
  }
  // Comes last: it overrides the visibility of the boxes and applies the rules to the values just
  // loaded.
  Arrange();
}

// Builds the command in steps: cleared, given its kind, then filled by each borrowed form in turn.
// Without a view there are no forms to ask, and the command is left untouched.
void CType3CmdForm::StoreCommand(C_NVCommand& command) {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  // The kind is set over the fields a command holds: start from none.
  command.Set_CMD_NOP();
  // With no type selected the first one is used. Entry 1 gives CMD_SET_CMP_LINKSI plus 1, "Compare
  // & Set-LinkSIns".
  command.Set_CommandID(static_cast<nv_cmdID_t>(CMD_SET_CMP_LINKSI + std::max(0, mTypeMenu->GetSelection())));
  owner->GetSetGPRMForm()->StoreSetPart(command, true);
  owner->GetCompareForm()->StoreCommand(command);
  owner->GetJumpSInsForm()->StoreSubInstruction(command);
}

// Stacks the three borrowed forms below this one in the order the chosen type names its parts, and
// applies the rules that tie them together. It runs after loading and after each choice of a type
// by the user.
void CType3CmdForm::Arrange() {
  CSingleCmdView* owner = GetOwner();
  if (!owner) return;
  CSetGPRMCmdForm* set = owner->GetSetGPRMForm();
  CCompareCmdForm* compare = owner->GetCompareForm();
  CJumpSInsCmdForm* subInstruction = owner->GetJumpSInsForm();
  // The borrowed forms' own boxes would offer a second compare or link part, while here those
  // parts come from the compare and sub-instruction forms, so the boxes are hidden.
  set->ShowLinkBox(false);
  set->ShowCompareBox(false);
  subInstruction->GetCompareBox()->SetCheck(false);
  subInstruction->ShowCompareBox(false);
  if (mTypeMenu->GetSelection() == kSetCompareLinkSIns) {
    // Each form is placed relative to the one above it, so the calls must go from top to bottom;
    // otherwise a form would be placed by a position its neighbour is about to leave.
    set->PlaceBelow(this);
    compare->PlaceBelow(set);
    subInstruction->PlaceBelow(compare);
  } else {
    compare->PlaceBelow(this);
    set->PlaceBelow(compare);
    subInstruction->PlaceBelow(set);
  }
  // Both rules depend on the type, so they run again whenever it changes: the first settles the
  // compare operand's kind, the second the registers offered on its left side.
  set->ApplyType3OperandRule();
  set->ApplyTargetRule();
  set->show();
  // The compare form is shared with other kinds of command, which may have left its immediate
  // choice disabled.
  compare->EnableImmediate();
  compare->show();
  subInstruction->show();
}
