// The palette list and the colour-and-contrast control.
#include "ColorContrastCtrl.h"

#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "ButtonLogic.h"
#include "ObjectQt.h"
#include "ProjectWizardRules.h"
#include "ViewUtils.h"
#include "WizardWidgets.h"

namespace {

// The children of the control (left, top, width, height): the list's closed
// box (its dropped list reaches down to 410 and shows all sixteen items),
// the percentage and the slider.
constexpr QRect kColorListRect(2, 2, 93, 21);
constexpr QRect kPercentRect(2, 27, 28, 20);
constexpr QRect kSliderRect(31, 25, 64, 20);
// Serves both as the number of items put in the list and as how many it shows before scrolling.
constexpr int kVisibleColors = 16;

}  // namespace

CColorArrayComboBox::CColorArrayComboBox(QWidget* parent) : CCustomComboBox(parent) { SetOwnerDrawn(true); }

// The repaint is needed because the closed box draws its swatch from this palette too.
void CColorArrayComboBox::SetColorArray(const CColorArray& palette) {
  mColors = palette;
  update();
}

// The colour comes from the item's text, not from its index. With sixteen colours, "16" passes the
// range check and reads entry 15, while "0", "17" or a word goes to the base class to be drawn as
// text.
void CColorArrayComboBox::DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect,
                                   const QString& text) {
  bool isNumber = false;
  const int32_t n = text.trimmed().toInt(&isNumber);
  if (!isNumber || n < 1 || n > mColors.GetSize()) {
    CCustomComboBox::DrawItem(dc, index, state, rect, text);
    return;
  }
  int r = 0, g = 0, b = 0;
  mColors.GetAtRGB(n - 1, r, g, b);
  const QBrush swatch{QColor(r, g, b)};
  // Focus is tested first, so an item that is both focused and selected is drawn raised.
  const Draw_Affect style = (state & kItemFocus)      ? kDrawRaised
                            : (state & kItemSelected) ? kDrawSunken
                                                      : kDrawFill;
  UViewUtils::FillRect(dc, rect, style, &swatch, nullptr);
}

void CColorArrayComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  // The style draws just the box and its arrow here; the swatch is then painted over the edit
  // field.
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // With nothing chosen the index is -1 and the field stays bare. Only the focus bit is ever
  // passed, so the closed box is raised or flat, never sunken.
  if (currentIndex() >= 0) DrawItem(&painter, currentIndex(), hasFocus() ? uint32_t(kItemFocus) : 0u, field);
}

CColorContrastCtrl* CColorContrastCtrl::Create(QWidget* parent, const CColorArray& palette, int32_t x,
                                               int32_t y) {
  // The parent owns the control. The explicit show matters when the parent is already visible,
  // since Qt leaves a child added then hidden.
  auto* control = new CColorContrastCtrl(parent);
  control->SetColorArray(palette);
  control->setGeometry(x, y, kWidth, kHeight);
  control->show();
  return control;
}

CColorContrastCtrl::CColorContrastCtrl(QWidget* parent) : QWidget(parent) {
  mList = new CColorArrayComboBox(this);
  SetWizardControlId(mList, kColorListId);
  mList->setGeometry(kColorListRect);
  mList->setMaxVisibleItems(kVisibleColors);
  UseWizardFont(mList);
  // Item 0 reads "1" and DrawItem takes one off again, so a list index is also the palette index
  // kept in mColor.
  for (int32_t n = 1; n <= kVisibleColors; ++n) mList->addItem(QString::number(n));
  mPercent = new QLabel(this);
  mPercent->setGeometry(kPercentRect);
  UseWizardFont(mPercent);
  mSlider = new QSlider(Qt::Horizontal, this);
  SetWizardControlId(mSlider, kSliderId);
  mSlider->setGeometry(kSliderRect);
  mSlider->setRange(0, kContrastMax);
  mSlider->setTickPosition(QSlider::TicksBelow);
  mSlider->setTickInterval(1);
  mSlider->setPageStep(1);
  // The label stays empty until a contrast is set or the slider moves.
  mList->setCurrentIndex(mColor);
  // Connected after the list is filled and selected, so building the control does not run this
  // handler.
  QObject::connect(mList, &QComboBox::currentIndexChanged, this, [this](int index) { mColor = index; });
  QObject::connect(mSlider, &QSlider::valueChanged, this, [this](int position) {
    mContrast = position;
    ShowPercent();
  });
}

void CColorContrastCtrl::SetColorArray(const CColorArray& palette) {
  mColors = palette;
  mList->SetColorArray(palette);
}

void CColorContrastCtrl::SetColorContrast(int32_t color, int32_t contrast) {
  mColor = color;
  mContrast = contrast;
  // With both signals blocked, the handlers above do not run and the members keep the values
  // passed in. The label must therefore be refreshed by hand, which also fills it when the slider
  // does not move, as with contrast 0 on a new control.
  const QSignalBlocker listQuiet(mList), sliderQuiet(mSlider);
  mList->setCurrentIndex(color);
  mSlider->setValue(contrast);
  ShowPercent();
}

// Reads the slider's position, which Qt keeps between 0 and kContrastMax.
void CColorContrastCtrl::ShowPercent() {
  mPercent->setText(ToQString(GetContrastPercentText(mSlider->value())));
}

void CColorContrastCtrl::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  UViewUtils::FillRect(&dc, rect(), kDrawFramed, kColorLightGrey, kColorBlack);
}
