// The stand-in colour cells of the Change Color dialog (see
// ColorStandInViews.h).
#include "ColorStandInViews.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ColorConversionDialog.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ORGBColor.h"
#include "ViewUtils.h"

namespace {

// The cell's swatch, then the index and the contrast boxes.
constexpr int32_t kCsiSwatchWidth = 16;
// The swatch and the two boxes fill the cell exactly: 16 + 24 + 24 = 64, which is kDisplayWidth in
// the header. Change one of these and the other has to follow.
constexpr int32_t kCsiBoxWidth = 24;

// The parent owns the box. QSpinBox clamps what setValue gives it to the range, so a set that
// answers 20 would be shown as 15.
QSpinBox* CsiNewLevelBox(QWidget* parent, int32_t left) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, 15);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignRight);
  box->setFont(*UViewUtils::GetFont());
  box->setGeometry(left, 2, kCsiBoxWidth, 21);
  return box;
}

QColor CsiColorOf(ORGBColor* color) {
  if (!color) return QColor(Qt::black);
  // QColor is invalid for a component outside 0 to 255, so the low byte alone is used: 0x1FF gives
  // 255.
  return QColor(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF);
}

}  // namespace

CTransColorStandIn::CTransColorStandIn(QWidget* parent) : QWidget(parent) {
  mIndexBox = CsiNewLevelBox(this, kCsiSwatchWidth);
  mContrastBox = CsiNewLevelBox(this, kCsiSwatchWidth + kCsiBoxWidth);
  // valueChanged also fires for setValue from code, not just for typing. The new value goes to the
  // set first and Refresh then reads it back with signals blocked, so the handler does not call
  // itself.
  QObject::connect(mIndexBox, &QSpinBox::valueChanged, this, [this](int value) {
    if (OColor* color = Color()) color->SetIndex(mIndex, value);
    Refresh();
  });
  QObject::connect(mContrastBox, &QSpinBox::valueChanged, this, [this](int value) {
    if (OContrast* contrast = Contrast()) contrast->SetContrast(mIndex, value);
    Refresh();
  });
  Refresh();
}

CTransColorStandIn::~CTransColorStandIn() = default;

// Null when nothing is held and also when the held object is of another type, so callers need a
// single test.
OColor* CTransColorStandIn::Color() const { return dynamic_cast<OColor*>(mColor.Get()); }

OContrast* CTransColorStandIn::Contrast() const { return dynamic_cast<OContrast*>(mContrast.Get()); }

void CTransColorStandIn::ShowColors(OColor* color, OContrast* contrast, int32_t index) {
  mColor = color;
  mContrast = contrast;
  mIndex = index;
  Refresh();
}

// The boxes show numbers that do not depend on the palette, so a repaint is enough here.
void CTransColorStandIn::SetPalette(OColorPalette* palette) {
  mPalette = palette;
  update();
}

void CTransColorStandIn::Refresh() {
  OColor* color = Color();
  OContrast* contrast = Contrast();
  const bool shown = color && contrast;
  // The sets' answers are shown, whatever they kept.
  for (QSpinBox* box : {mIndexBox, mContrastBox}) {
    // Hiding a spin box can make it settle half-typed text and emit valueChanged; blocked, that
    // cannot write to the sets.
    const QSignalBlocker quiet(box);
    box->setVisible(shown);
  }
  if (shown) {
    // The blockers in the loop above ended with each pass, so the boxes need new ones before their
    // values are set.
    const QSignalBlocker quietIndex(mIndexBox);
    const QSignalBlocker quietContrast(mContrastBox);
    mIndexBox->setValue(color->GetIndex(mIndex));
    mContrastBox->setValue(contrast->GetContrast(mIndex));
  }
  update();
}

// Black stands for three cases: no palette, no colour set, or a palette that returns no colour for
// the index. The contrast set plays no part.
QColor CTransColorStandIn::GetShownColor() const {
  auto* palette = dynamic_cast<OColorPalette*>(mPalette.Get());
  OColor* color = Color();
  if (!palette || !color) return QColor(Qt::black);
  return CsiColorOf(palette->GetColor(color->GetIndex(mIndex)));
}

void CTransColorStandIn::paintEvent(QPaintEvent*) {
  if (!Color() || !Contrast()) return;
  QPainter dc(this);
  const QRect swatch(1, 3, kCsiSwatchWidth - 3, height() - 6);
  dc.fillRect(swatch, GetShownColor());
  dc.setPen(Qt::black);
  // A one-pixel pen draws drawRect one pixel beyond the given width and height. Taking one off
  // keeps the frame on the fill's edge: the 13-pixel swatch is framed from x = 1 to x = 13.
  dc.drawRect(swatch.adjusted(0, 0, -1, -1));
}

CConversionStandIn::CConversionStandIn(QWidget* parent) : QWidget(parent) {}

CConversionStandIn::~CConversionStandIn() = default;

void CConversionStandIn::SetConversion(OConversion* conversion) {
  mConversion = conversion;
  update();
}

OConversion* CConversionStandIn::GetConversion() const {
  return dynamic_cast<OConversion*>(mConversion.Get());
}

// One runner is shared by all cells and handed out by reference so that a caller can replace it.
// While it is empty, a double click runs the dialog itself.
CConversionStandIn::DialogRunner& CConversionStandIn::GetDialogRunner() {
  static DialogRunner runner;
  return runner;
}

void CConversionStandIn::paintEvent(QPaintEvent*) {
  OConversion* conversion = GetConversion();
  if (!conversion) return;
  QPainter dc(this);
  const QRect swatch = rect().adjusted(2, 3, -2, -3);
  dc.fillRect(swatch, CsiColorOf(conversion->GetRGBColor()));
  dc.setPen(Qt::black);
  dc.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CConversionStandIn::mouseDoubleClickEvent(QMouseEvent*) {
  OConversion* conversion = GetConversion();
  ORGBColor* color = conversion ? conversion->GetRGBColor() : nullptr;
  if (!color) return;
  CColorConversionDialog dialog(this);
  // The record alternates the two objects: slots 0, 2 and 4 are the conversion's red, green and
  // blue, slots 1, 3 and 5 those of its RGB colour. The code that stores the answer below must
  // keep the same order.
  dialog.SetConversion({uint32_t(conversion->GetRed()), uint32_t(color->GetRed()),
                        uint32_t(conversion->GetGreen()), uint32_t(color->GetGreen()),
                        uint32_t(conversion->GetBlue()), uint32_t(color->GetBlue())});
  DialogRunner& runner = GetDialogRunner();
  const bool accepted = runner ? runner(dialog) : dialog.exec() == QDialog::Accepted;
  // Nothing has been written yet, so a cancelled dialog leaves both objects as they were.
  if (!accepted) return;
  CColorConversionDialog::Record record;
  dialog.GetConversion(record);
  conversion->SetRed(int32_t(record[0]));
  conversion->SetGreen(int32_t(record[2]));
  conversion->SetBlue(int32_t(record[4]));
  // The slots are 32 bits wide and the colour takes 16, so the low half is kept. A component of -1
  // went in as 0xFFFFFFFF, is masked to 0xFFFF and comes back as -1.
  color->SetRed(int16_t(record[1] & 0xFFFF));
  color->SetGreen(int16_t(record[3] & 0xFFFF));
  color->SetBlue(int16_t(record[5] & 0xFFFF));
  update();
}

// The parts get no position here; resizeEvent places them.
CDisplayColorStandIn::CDisplayColorStandIn(QWidget* parent) : CPlainWindow(parent) {
  mConversionPart = new CConversionStandIn(this);
  mDisplayPart = new CTransColorStandIn(this);
}

CDisplayColorStandIn::~CDisplayColorStandIn() = default;

void CDisplayColorStandIn::SetColors(OConversionRule* rule, OColor* color, OContrast* contrast,
                                     int32_t index) {
  mRule = rule;
  mColor = color;
  mContrast = contrast;
  mIndex = index;
  Refresh();
}

void CDisplayColorStandIn::SetPalette(OColorPalette* palette) { mDisplayPart->SetPalette(palette); }

// Hands the held objects down to both parts again. A missing rule gives the conversion part null,
// which makes it paint nothing, while the display part can still show its colours.
void CDisplayColorStandIn::Refresh() {
  auto* rule = dynamic_cast<OConversionRule*>(mRule.Get());
  mConversionPart->SetConversion(rule ? rule->GetConversion(mIndex) : nullptr);
  mDisplayPart->ShowColors(dynamic_cast<OColor*>(mColor.Get()), dynamic_cast<OContrast*>(mContrast.Get()),
                           mIndex);
  update();
}

// The horizontal places are fixed and the height follows the row. The conversion part covers 8 to
// 68 and the display part 149 to 213, which leaves a gap between them.
void CDisplayColorStandIn::resizeEvent(QResizeEvent* event) {
  mConversionPart->setGeometry(kConversionLeft, 0, kConversionWidth, height());
  mDisplayPart->setGeometry(kDisplayLeft, 0, kDisplayWidth, height());
  CPlainWindow::resizeEvent(event);
}
