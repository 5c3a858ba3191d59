// The "Color Conversion" dialog (see ColorConversionDialog.h).
#include "ColorConversionDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include "ConversionChoices.h"
#include "EntryField.h"
#include "MessagerWin.h"
#include "ViewUtils.h"

namespace {

// The dialog is 312 x 141 dialog units; a unit is a quarter of the
// interface font's average character width and an eighth of its height.
constexpr int32_t kCcdUnitsWide = 312;
constexpr int32_t kCcdUnitsHigh = 141;
const char* const kCcdComponentNames[3] = {"Red", "Green", "Blue"};
// The short cuts in button order and the operators each sets (red, green,
// blue); "Close To" sets nothing.
struct SCcdShortCut {
  int32_t id;
  const char* text;
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};
// ShowOperators selects an entry only for a code the lists offer, so these codes have to be among
// those ConversionValueOfIndex returns.
constexpr uint32_t kCcdEqual = 1024;
constexpr uint32_t kCcdGreater = 8192;
// The order matters beyond the layout: the constructor and GetShortCut pair entry i with
// mShortCuts[i], so the table and that array must keep the same length and order.
constexpr SCcdShortCut kCcdShortCuts[5] = {
    {CColorConversionDialog::kRedderThanId, "Redder Than", kCcdGreater, kCcdEqual, kCcdEqual},
    {CColorConversionDialog::kGreenerThanId, "Greener Than", kCcdEqual, kCcdGreater, kCcdEqual},
    {CColorConversionDialog::kBluerThanId, "Bluer Than", kCcdEqual, kCcdEqual, kCcdGreater},
    {CColorConversionDialog::kCloseToId, "Close To", 0, 0, 0},
    {CColorConversionDialog::kEqualToId, "Equal To", kCcdEqual, kCcdEqual, kCcdEqual}};

// A rectangle given in dialog units.
class CCcdUnits {
 public:
  // The lower limits of 4 and 8 keep a dialog unit at one pixel or more, even with a tiny font.
  CCcdUnits() {
    const QFontMetrics metrics(*UViewUtils::GetFont());
    mX = std::max(metrics.averageCharWidth(), 4);
    mY = std::max(metrics.height(), 8);
  }
  // Multiplying before dividing keeps the fraction until the end: with an average width of 6, 7
  // units give 42 / 4 = 10 pixels, where dividing first would give 6.
  int32_t X(int32_t units) const { return units * mX / 4; }
  int32_t Y(int32_t units) const { return units * mY / 8; }
  // Position and size are rounded separately, so an edge can fall a pixel short: with an average
  // width of 6, left 7 and width 7 end at 10 + 10 = 20, while X(14) is 21.
  QRect Rect(int32_t left, int32_t top, int32_t width, int32_t height) const {
    return QRect(X(left), Y(top), X(width), Y(height));
  }

 private:
  int32_t mX;
  int32_t mY;
};

void CcdSetId(QWidget* control, int32_t id) { control->setProperty("controlId", id); }

}  // namespace

CConversionColorWell::CConversionColorWell(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { PickColor(); });
}

void CConversionColorWell::SetColor(const QColor& color) {
  // Setting a colour never calls the pick handler; only PickColor does. The dialog can therefore
  // refresh the well from inside that handler without starting another round.
  if (color == mColor) return;
  mColor = color;
  update();
}

void CConversionColorWell::PickColor() {
  // The chooser starts from the colour shown now; if it is cancelled, neither the well nor the
  // handler sees a change.
  QColor chosen = mColor;
  if (!AskColor(this, chosen, mChooser)) return;
  SetColor(chosen);
  if (mPicked) mPicked(chosen);
}

void CConversionColorWell::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  const QRect area = rect();
  UViewUtils::FillRect(&dc, area, isDown() ? kDrawSunken : kDrawRaised, kColorButtonFace, kColorNone);
  // The layers go inward: 3 pixels are left for the button's edge, the black frame takes the next
  // one, and the colour fills what remains from the fourth pixel on.
  const QRect well = area.adjusted(3, 3, -3, -3);
  UViewUtils::FrameRect(&dc, well, kColorBlack);
  dc.fillRect(well.adjusted(1, 1, -1, -1), mColor);
}

CColorConversionDialog::CColorConversionDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Color Conversion"));
  setFont(*UViewUtils::GetFont());
  const CCcdUnits units;
  setFixedSize(units.X(kCcdUnitsWide), units.Y(kCcdUnitsHigh));
  auto* operators = new QLabel(QStringLiteral("Operators"), this);
  operators->setGeometry(units.Rect(40, 7, 50, 10));
  auto* values = new QLabel(QStringLiteral("Color Value"), this);
  values->setGeometry(units.Rect(96, 7, 120, 10));
  for (int32_t c = 0; c < 3; ++c) {
    // The rows for red, green and blue start at 20, 40 and 60 units.
    const int32_t top = 20 + 20 * c;
    auto* name = new QLabel(QString::fromLatin1(kCcdComponentNames[c]), this);
    name->setGeometry(units.Rect(7, top + 2, 30, 10));
    auto* list = new QComboBox(this);
    CcdSetId(list, kOperatorListIds[c]);
    for (int32_t i = 0; i < kConversionChoiceCount; ++i)
      list->addItem(QString::fromStdU16String(ConversionChoiceText(i).c_str()));
    // Qt selects the first item added to an empty combo box, so the selection is cleared until
    // ShowOperators sets it from the record.
    list->setCurrentIndex(-1);
    list->setGeometry(units.Rect(40, top, 50, 14));
    // Qt emits activated only for a choice by the user, so setting the index in ShowOperators does
    // not come back here.
    connect(list, &QComboBox::activated, this, [this, c](int position) { ChooseOperator(c, position); });
    mOperators[size_t(c)] = list;
    auto* slider = new QSlider(Qt::Horizontal, this);
    CcdSetId(slider, kSliderIds[c]);
    slider->setGeometry(units.Rect(96, top, 120, 14));
    // Unlike activated, valueChanged is also emitted when code moves the slider, which is why
    // InitDialog and ShowValues block the slider's signals.
    connect(slider, &QSlider::valueChanged, this, [this, c](int position) { SliderMoved(c, position); });
    mSliders[size_t(c)] = slider;
    auto* field = new CEntryField(this);
    CcdSetId(field, kValueFieldIds[c]);
    field->setGeometry(units.Rect(222, top, 30, 14));
    mFields[size_t(c)] = field;
  }
  mWell = new CConversionColorWell(this);
  CcdSetId(mWell, kWellId);
  mWell->setGeometry(units.Rect(262, 20, 42, 54));
  mWell->SetPickHandler([this](const QColor& color) { ColorPicked(color); });

  auto* shortCuts = new QLabel(QStringLiteral("Short Cuts"), this);
  shortCuts->setGeometry(units.Rect(7, 86, 60, 10));
  int32_t left = 7;
  for (size_t i = 0; i < mShortCuts.size(); ++i) {
    const SCcdShortCut& cut = kCcdShortCuts[i];
    auto* button = new QPushButton(QString::fromLatin1(cut.text), this);
    CcdSetId(button, cut.id);
    mShortCuts[i] = button;
    if (cut.id == kCloseToId) {
      // Kept hidden: it has no action.
      button->hide();
      // The left edge is not advanced for the hidden button, so the shown ones stand at 7, 69, 131
      // and 193 units without a hole.
      continue;
    }
    button->setGeometry(units.Rect(left, 98, 56, 14));
    left += 62;
    connect(button, &QPushButton::clicked, this, [this, cut] { SetOperators(cut.red, cut.green, cut.blue); });
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  CcdSetId(ok, 1);
  ok->setDefault(true);
  ok->setGeometry(units.Rect(200, 120, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  CcdSetId(cancel, 2);
  cancel->setGeometry(units.Rect(255, 120, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CColorConversionDialog::~CColorConversionDialog() {
  // The fields are child widgets, which the QWidget base destructor deletes after this body, so
  // they still exist here.
  for (CEntryField* field : mFields) field->RemoveListener(this);
}

// Only the record changes here; the controls read it at the first showing, so a call after that
// does not refresh them.
void CColorConversionDialog::SetConversion(const Record& record) { mRecord = record; }

QPushButton* CColorConversionDialog::GetShortCut(int32_t id) const {
  for (size_t i = 0; i < mShortCuts.size(); ++i)
    if (kCcdShortCuts[i].id == id) return mShortCuts[i];
  return nullptr;
}

void CColorConversionDialog::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

void CColorConversionDialog::InitDialog() {
  // A later showing must not add the listener again or reset the controls, so the set-up runs once
  // per dialog.
  if (mInitialised) return;
  mInitialised = true;
  for (CEntryField* field : mFields) field->AddListener(this);
  for (QSlider* slider : mSliders) {
    const QSignalBlocker quiet(slider);
    // A Qt slider starts with the range 0 to 99 and clamps what it is given, so the range has to
    // be set before ShowValues; otherwise a stored 200 would show as 99.
    slider->setRange(0, 255);
  }
  ShowOperators();
  ShowValues();
}

void CColorConversionDialog::ShowOperators() {
  for (int32_t c = 0; c < 3; ++c) {
    // Operators are the even words of the record, 0, 2 and 4; the value of each component follows
    // in the odd word after it.
    const int32_t code = int32_t(mRecord[size_t(2 * c)]);
    // A code the lists do not offer selects nothing.
    int32_t position = ConversionIndexOfValue(code);
    // Converting the position back proves the match: if its code differs from the stored one, the
    // list is left without a selection and the record keeps its code.
    if (ConversionValueOfIndex(position) != code) position = -1;
    const QSignalBlocker quiet(mOperators[size_t(c)]);
    mOperators[size_t(c)]->setCurrentIndex(position);
  }
}

void CColorConversionDialog::ChooseOperator(int32_t component, int32_t position) {
  // A position outside the list leaves the record alone, and the call below puts the list back to
  // the stored operator.
  if (position >= 0 && position < kConversionChoiceCount)
    mRecord[size_t(2 * component)] = uint32_t(ConversionValueOfIndex(position));
  ShowOperators();
}

void CColorConversionDialog::SetOperators(uint32_t red, uint32_t green, uint32_t blue) {
  // Only the operator words are replaced; the values in words 1, 3 and 5 stay.
  mRecord[0] = red;
  mRecord[2] = green;
  mRecord[4] = blue;
  ShowOperators();
}

void CColorConversionDialog::ShowValues() {
  for (int32_t c = 0; c < 3; ++c) {
    // Without the blocker, setValue would call SliderMoved and write the slider's clamped number
    // into the record: a stored 300 would become 255 just by being shown.
    const QSignalBlocker quiet(mSliders[size_t(c)]);
    mSliders[size_t(c)]->setValue(GetValue(c));
    mFields[size_t(c)]->SetValue(GetValue(c));
  }
  // QColor takes components from 0 to 255 only, so the low byte is used: a stored 300 colours the
  // well with 44.
  mWell->SetColor(QColor(GetValue(0) & 0xFF, GetValue(1) & 0xFF, GetValue(2) & 0xFF));
}

void CColorConversionDialog::SetValue(int32_t component, int32_t value) {
  uint32_t& word = mRecord[size_t(2 * component + 1)];
  // Only the lower 16 bits hold the value and the upper half is kept: writing 32 into 0x00050010
  // gives 0x00050020.
  word = (word & 0xFFFF0000U) | uint32_t(value & 0xFFFF);
}

bool CColorConversionDialog::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  for (int32_t c = 0; c < 3; ++c) {
    CEntryField* field = mFields[size_t(c)];
    // The message names its sender only by address, and comparing it with the three fields tells
    // which component was edited.
    if (parameter != static_cast<void*>(field)) continue;
    const int32_t typed = field->GetValue();
    if (typed >= 0 && typed <= 255) SetValue(c, typed);
    // This runs for a rejected number too, so a typed 300 is replaced in the field by the stored
    // value.
    ShowValues();
    return true;
  }
  return false;
}

void CColorConversionDialog::SliderMoved(int32_t component, int32_t position) {
  if (position >= 0 && position <= 255) SetValue(component, position);
  ShowValues();
}

void CColorConversionDialog::ColorPicked(const QColor& color) {
  // All three values are stored before the single refresh, so the controls never show a mix of the
  // old and new colour. The colour's alpha is dropped.
  SetValue(0, color.red());
  SetValue(1, color.green());
  SetValue(2, color.blue());
  ShowValues();
}
