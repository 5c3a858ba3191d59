// CCmdView and CCmdForm: creation, placement, and the compare and link
// parts shared by the forms.
#include "CmdView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include "CmdFlowForms.h"
#include "CmdWidgets.h"
#include "SingleCmdView.h"
#include "ViewUtils.h"

// ---- CCmdView ---------------------------------------------------------------------------------

CCmdView::CCmdView(QWidget* parent) : CDragWindow(parent) { SetBackground(kColorButtonFace, kDrawFill); }

CCmdView::~CCmdView() = default;

// Succeeds only when the base window was made and CreateControls returned 0; any other value from
// a subclass makes the whole creation fail.
bool CCmdView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  if (!CDragWindow::Create(rect, parent, id)) return false;
  return CreateControls() == 0;
}

int32_t CCmdView::CreateControls() { return 0; }

void CCmdView::SetDefaults() {}

// Moves vertically only, keeping this view's own x. With the other view at top 50 and 100 high,
// this one goes to y 153.
void CCmdView::PlaceBelow(const QWidget* other) {
  if (!other) return;
  const QRect under = UViewUtils::GetRelativeRect(other);
  move(x(), under.top() + under.height() + 3);
}

// ---- CCmdForm ---------------------------------------------------------------------------------

CCmdForm::CCmdForm(QWidget* parent) : CCmdView(parent) {}

CCmdForm::~CCmdForm() = default;

// The owner is set before Create because Create runs the subclass's CreateControls, which can then
// already reach it.
bool CCmdForm::CreateForm(CSingleCmdView* owner, const SViewRect& rect) {
  mOwner = owner;
  hide();
  return Create(ToQRect(rect), owner);
}

void CCmdForm::LoadCommand(const C_NVCommand&) {}

void CCmdForm::StoreCommand(C_NVCommand&) {}

void CCmdForm::NotifyChanged() {
  if (mOwner) mOwner->RefreshLineText();
}

// A form that never created the box counts as unchecked, so callers need no null test of their
// own.
bool CCmdForm::IsCompareChecked() const { return mCompareBox && mCompareBox->GetCheck(); }

bool CCmdForm::IsLinkChecked() const { return mLinkBox && mLinkBox->GetCheck(); }

void CCmdForm::ShowCompareBox(bool shown) {
  if (mCompareBox) mCompareBox->setVisible(shown);
}

void CCmdForm::ShowLinkBox(bool shown) {
  if (mLinkBox) mLinkBox->setVisible(shown);
}

// Brings the owner's shared part forms in line with the two boxes. A box this form lacks leaves
// its part forms untouched.
void CCmdForm::UpdateParts() {
  if (!mOwner) return;
  if (mCompareBox) {
    CCompareCmdForm* compare = mOwner->GetCompareForm();
    if (IsCompareChecked()) {
      compare->PlaceBelow(this);
      // Only a Type 3 "Set Compare LinkSIns" command ties the left
      // register to another form, and that form arranges it itself.
      compare->EnableAllLeft();
      // The kind comes from the subclass: a form with CMD_CMP_SET lets the compare take an
      // immediate, one with CMD_CMP_SETSYS does not. The base's CMD_NONE allows it too.
      if (CompareTakesImmediate(GetCompareKind()))
        compare->EnableImmediate();
      else
        compare->DisableImmediate();
      compare->show();
    } else {
      compare->hide();
    }
  }
  if (mLinkBox) {
    CSubLinkMenuForm* link = mOwner->GetSubLinkForm();
    if (IsLinkChecked()) {
      link->PlaceBelow(this);
      link->show();
      link->ShowChosenLink();
    } else {
      // The link and jump forms are the owner's, not children reached through the link-part form,
      // so each is hidden explicitly; otherwise one could stay up after "Link" is cleared.
      link->hide();
      mOwner->GetLinkForm()->hide();
      mOwner->GetJumpSInsForm()->hide();
    }
  }
}

nv_cmdID_t CCmdForm::GetCompareKind() const { return CMD_NONE; }

bool CCmdForm::CompareTakesImmediate(nv_cmdID_t compareKind) {
  return compareKind != CMD_CMP_JUMP && compareKind != CMD_CMP_SETSYS;
}

// QComboBox::activated comes only from a user's choice, so setting the index in code while a
// command is loaded does not notify.
void CCmdForm::NotifyOnChange(QComboBox* menu) {
  QObject::connect(menu, &QComboBox::activated, this, [this] { NotifyChanged(); });
}

void CCmdForm::NotifyOnChange(QAbstractButton* button) {
  QObject::connect(button, &QAbstractButton::clicked, this, [this] { NotifyChanged(); });
}

// editingFinished comes on Return or loss of focus, so the line text is not refreshed at each
// keystroke.
void CCmdForm::NotifyOnChange(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::editingFinished, this, [this] { NotifyChanged(); });
}

// Unlike activated and clicked, itemSelectionChanged also fires when code changes the selection,
// so filling or loading the list can notify.
void CCmdForm::NotifyOnChange(QListWidget* list) {
  QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { NotifyChanged(); });
}

bool CCmdForm::CreateCompareBox(int32_t x, int32_t y, int32_t id) {
  mCompareBox = new MToggleButton;
  if (!mCompareBox->Create(this, x, y, u"Compare", id, kToggleCheckBox)) return false;
  QObject::connect(mCompareBox, &QAbstractButton::clicked, this, [this] { OnCompareClicked(); });
  return true;
}

bool CCmdForm::CreateLinkBox(int32_t x, int32_t y, int32_t id) {
  mLinkBox = new MToggleButton;
  if (!mLinkBox->Create(this, x, y, u"Link", id, kToggleCheckBox)) return false;
  QObject::connect(mLinkBox, &QAbstractButton::clicked, this, [this] { OnLinkClicked(); });
  return true;
}

// Checks the box whose kind equals the command's: for a form with CMD_CMP_SETSYS and
// CMD_SETSYS_LINK, a CMD_SETSYS_LINK command checks "Link" and clears "Compare". A linkKind of
// CMD_NONE never checks "Link", even for a command of kind CMD_NONE.
void CCmdForm::LoadParts(const C_NVCommand& command, nv_cmdID_t compareKind, nv_cmdID_t linkKind) {
  nv_cmdID_t kind = CMD_NONE;
  command.GetCommandType(&kind, nullptr);
  if (mCompareBox) mCompareBox->SetCheck(kind == compareKind);
  if (mLinkBox) mLinkBox->SetCheck(linkKind != CMD_NONE && kind == linkKind);
  // The part forms are loaded before UpdateParts shows them, so ShowChosenLink works on the loaded
  // command's link.
  if (mOwner && IsCompareChecked()) mOwner->GetCompareForm()->LoadCommand(command);
  if (mOwner && IsLinkChecked()) mOwner->GetSubLinkForm()->LoadCommand(command);
  show();
  UpdateParts();
}

void CCmdForm::StoreParts(C_NVCommand& command) {
  if (!mOwner) return;
  if (IsCompareChecked()) mOwner->GetCompareForm()->StoreCommand(command);
  if (IsLinkChecked()) mOwner->GetSubLinkForm()->StoreCommand(command);
}

// The frame is drawn after the base's background, which would otherwise paint over it.
void CCmdForm::OnDrawBackground(QPainter* dc) {
  CCmdView::OnDrawBackground(dc);
  UViewUtils::FrameRect(dc, rect(), kColorBlack);
}

// Checking one box clears the other, so a command gets a compare or a link, not both. The other
// box is cleared before UpdateParts, so that one pass shows the one part and hides the other.
void CCmdForm::OnCompareClicked() {
  if (IsCompareChecked() && mLinkBox) mLinkBox->SetCheck(false);
  UpdateParts();
  NotifyChanged();
}

void CCmdForm::OnLinkClicked() {
  if (IsLinkChecked() && mCompareBox) mCompareBox->SetCheck(false);
  UpdateParts();
  NotifyChanged();
}
