// The command editor's labels, buttons, text fields, message window and
// radio groups.
#include "CmdWidgets.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "CmdControls.h"
#include "ObjectQt.h"
#include "UStringUtils.h"
#include "ViewUtils.h"

int32_t ControlIdOf(const QWidget* widget) {
  return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

// Runs before a control is measured, because TextExtent uses the font set here. setParent hides
// the widget in Qt, which is why the Create methods end with show().
void PrepareControl(QWidget* control, QWidget* parent, int32_t id) {
  control->setParent(parent);
  control->setProperty(kControlIdProperty, id);
  if (const QFont* font = UViewUtils::GetFont(false)) control->setFont(*font);
}

QSize TextExtent(const QWidget* control, const QString& text) {
  const QFontMetrics metrics(control->font());
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// The label is made without a parent, so nothing else owns it when Create refuses, and it is
// deleted here. After success the parent deletes it with its other children.
MLabel* CreateLabel(QWidget* parent, int32_t x, int32_t y, const char16_t* text) {
  auto* label = new MLabel;
  if (label->Create(parent, x, y, text)) return label;
  delete label;
  return nullptr;
}

MTextField* CreateTextField(QWidget* parent, int32_t x, int32_t y, int32_t id) {
  auto* field = new MTextField;
  if (field->Create(parent, x, y, MString(), id)) return field;
  delete field;
  return nullptr;
}

// ---- MLabel -----------------------------------------------------------------------------------

MLabel::MLabel(QWidget* parent) : QLabel(parent) {}

bool MLabel::Create(QWidget* parent, int32_t x, int32_t y, const MString& text) {
  if (!parent) return false;
  PrepareControl(this, parent, kLabelId);
  setText(ToQString(text));
  // Measures the text and font the label holds now, so PrepareControl and setText must both come
  // first.
  setGeometry(QRect(QPoint(x, y), TextExtent(this, QLabel::text())));
  show();
  return true;
}

// QLabel keeps its size when its text changes, so without the resize a longer text would be cut
// off.
void MLabel::SetText(const MString& text) {
  setText(ToQString(text));
  resize(TextExtent(this, QLabel::text()));
}

// ---- MPushButton ------------------------------------------------------------------------------

MPushButton::MPushButton(QWidget* parent) : QPushButton(parent) {}

bool MPushButton::Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id) {
  if (!parent) return false;
  PrepareControl(this, parent, id);
  setText(ToQString(text));
  // A text 40 wide and 14 high placed at (100, 0) gives a button at (105, 5), 50 wide and 24 high.
  setGeometry(QRect(QPoint(x + 5, y + 5), TextExtent(this, QPushButton::text()) + QSize(10, 10)));
  show();
  return true;
}

// ---- MToggleButton ----------------------------------------------------------------------------

MToggleButton::MToggleButton(QWidget* parent) : QAbstractButton(parent) { setCheckable(true); }

bool MToggleButton::Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id,
                           EToggleStyle style) {
  if (!parent) return false;
  PrepareControl(this, parent, id);
  mStyle = style;
  // A radio button checked by a click stays checked; its group clears it.
  setAutoExclusive(style == kToggleRadio);
  setText(ToQString(text));
  // A text 40 wide gives a width of 58. paintEvent starts the text at 17 (the 13-pixel indicator
  // and a gap of 4), so it ends at 57 with one pixel to spare.
  setGeometry(QRect(QPoint(x + 5, y + 5), TextExtent(this, QAbstractButton::text()) + QSize(18, 10)));
  show();
  return true;
}

void MToggleButton::SetCheck(bool checked) {
  if (checked || !isChecked()) {
    // setChecked raises toggled but not clicked, so handlers bound to the user's click do not run
    // for changes made by the program.
    setChecked(checked);
    return;
  }
  // Qt keeps the checked button of an exclusive set checked; clearing it
  // here is the program's choice, so the set lets go for the moment.
  QButtonGroup* exclusiveGroup = group() && group()->exclusive() ? group() : nullptr;
  const bool wasAutoExclusive = autoExclusive();
  if (exclusiveGroup) exclusiveGroup->setExclusive(false);
  setAutoExclusive(false);
  setChecked(false);
  // Exclusivity comes back only after the button is clear. Restored earlier, it would make Qt
  // ignore setChecked(false) on the checked button.
  setAutoExclusive(wasAutoExclusive);
  if (exclusiveGroup) exclusiveGroup->setExclusive(true);
}

void MToggleButton::paintEvent(QPaintEvent*) {
  // A 13-pixel box or circle and the text 4 pixels right of it, so that
  // the text fits the width the button was given.
  constexpr int kIndicator = 13;
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  // initFrom copies only general widget state such as enabled and focus, so the checked and
  // pressed states are added by hand.
  option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
  if (isDown()) option.state |= QStyle::State_Sunken;
  // Centres the indicator vertically: in a button 24 high it starts at (24 - 13) / 2 = 5.
  option.rect = QRect(0, (height() - kIndicator) / 2, kIndicator, kIndicator);
  painter.drawPrimitive(
      mStyle == kToggleRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, option);
  painter.drawItemText(rect().adjusted(kIndicator + 4, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(), text(),
                       QPalette::WindowText);
}

// ---- MTextField -------------------------------------------------------------------------------

MTextField::MTextField(QWidget* parent) : QLineEdit(parent) {}

bool MTextField::Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id) {
  if (!parent) return false;
  PrepareControl(this, parent, id);
  setFrame(true);
  setText(ToQString(text));
  setGeometry(QRect(QPoint(x, y - 5), QSize(60, 25)));
  show();
  return true;
}

void MTextField::SetText(const MString& text) { setText(ToQString(text)); }

MString MTextField::GetText() const { return FromQString(text()); }

// Leaves the text already in the field alone; the new bounds take effect at the next SetValue or
// GetValue.
void MTextField::SetRange(int32_t minimum, int32_t maximum) {
  mMinimum = minimum;
  mMaximum = maximum;
}

void MTextField::SetValue(int32_t value) {
  // The maximum is applied last, so it wins if the bounds are ever crossed, a case std::clamp does
  // not allow. With the default range, -20000 is shown as -10000.
  setText(QString::number(std::min(std::max(value, mMinimum), mMaximum)));
}

// Reading can change the field. With a range of 1 to 99, a text that reads as 0 is replaced by "1"
// and 1 is answered. setText does not raise editingFinished, so the correction does not look like
// a user's edit.
int32_t MTextField::GetValue() {
  const int32_t value = UStringUtils::atoi(GetText().c_str());
  if (value < mMinimum || value > mMaximum) {
    const int32_t bound = value < mMinimum ? mMinimum : mMaximum;
    setText(QString::number(bound));
    return bound;
  }
  return value;
}

// ---- MMessageWnd ------------------------------------------------------------------------------

MMessageWnd::MMessageWnd(QWidget* parent) : QPlainTextEdit(parent) {
  if (const QFont* font = UViewUtils::GetFont(false)) setFont(*font);
}

// ---- MRadioButton -----------------------------------------------------------------------------

MRadioButton::~MRadioButton() { Destroy(); }

// The buttons and the group are children of the parent widget, which may have deleted them
// already. The QPointers are null then, and deleting null does nothing. The count goes back to 0,
// so the object can be filled again.
void MRadioButton::Destroy() {
  for (QPointer<MToggleButton>& button : mButtons) {
    delete button.data();
    button = nullptr;
  }
  delete mGroup.data();
  mGroup = nullptr;
  mCount = 0;
}

bool MRadioButton::Create(QWidget* parent, int32_t x, int32_t y, const std::vector<SRadioItem>& items,
                          bool vertical) {
  // Comes before the checks, so that a refused call also leaves the group empty rather than with
  // its earlier buttons.
  Destroy();
  if (!parent || items.size() > size_t(kMaxButtons)) return false;
  mGroup = new QButtonGroup(parent);
  int32_t at = vertical ? y : x;
  for (const SRadioItem& item : items) {
    auto* button = new MToggleButton;
    if (vertical)
      button->Create(parent, x, at, item.text, item.id, kToggleRadio);
    else
      button->Create(parent, at, y - 7, item.text, item.id, kToggleRadio);
    const QRect placed = button->geometry();
    // Works from the placed rectangle, and the next Create adds its own offset of 5. In a vertical
    // group at y 20 with buttons 24 high, the first spans 25 to 49, the next point is 49 and the
    // next top is 54. In a horizontal group the visible gap is 10 + 5 = 15.
    at = vertical ? placed.top() + placed.height() : placed.left() + placed.width() + 10;
    mGroup->addButton(button);
    mButtons[mCount++] = button;
  }
  return true;
}

// Null covers both an index outside the group and a button that went with its parent, so callers
// need a single test.
MToggleButton* MRadioButton::GetButton(int32_t index) const {
  return index >= 0 && index < mCount ? mButtons[index].data() : nullptr;
}

bool MRadioButton::IsChecked(int32_t index) const {
  const MToggleButton* button = GetButton(index);
  return button && button->GetCheck();
}

int32_t MRadioButton::GetChecked() const {
  for (int32_t i = 0; i < mCount; ++i)
    if (IsChecked(i)) return i;
  return -1;
}

// An index without a button leaves the present choice as it is. The others are cleared through
// SetCheck, since a plain setChecked(false) has no effect on the checked button of an exclusive
// group.
void MRadioButton::SetChecked(int32_t index) {
  if (!GetButton(index)) return;
  for (int32_t i = 0; i < mCount; ++i)
    if (MToggleButton* button = GetButton(i)) button->SetCheck(i == index);
}

void MRadioButton::EnableAll(bool enabled) {
  for (int32_t i = 0; i < mCount; ++i) EnableButton(i, enabled);
}

void MRadioButton::EnableButton(int32_t index, bool enabled) {
  if (MToggleButton* button = GetButton(index)) button->setEnabled(enabled);
}
