// The colour conversion cell (see ConversionView.h).
#include "ConversionView.h"

#include <QPainter>

#include "CellColor.h"
#include "ColorCellsUiServices.h"
#include "ColorConversionDialog.h"
#include "ColorSlotRules.h"
#include "OConversion.h"
#include "ORGBColor.h"
#include "ViewColors.h"
#include "ViewUtils.h"

// Shows the colour of a conversion as a swatch and lets a double click edit both. SetConversion
// takes the conversion and the colour it owns up as two separately held objects and registers the
// cell as a listener of each. Respond drops the cached brush when a red, green or blue member of
// either changes, and the next paintEvent makes it anew from the current colour.
CConversionView::CConversionView(QWidget* parent) : CPlainWindow(parent) {
  SetInterfaceListener(true);
  hide();
}

// The cell is still registered with the objects it holds, so it must leave them before it goes.
CConversionView::~CConversionView() { LeaveAllBroadcasters(); }

OConversion* CConversionView::GetConversion() const { return dynamic_cast<OConversion*>(mConversion.Get()); }

ORGBColor* CConversionView::GetColor() const { return dynamic_cast<ORGBColor*>(mColor.Get()); }

void CConversionView::Relisten(TZuzSwizzler<ooObj>& held, ooObj* object) {
  // The old object has to be left before held is overwritten, as held is the only way to reach it.
  // Either object may be null.
  if (ooObj* old = held.Get()) old->RemoveListener(this);
  held = object;
  if (object) object->AddListener(this);
}

void CConversionView::SetConversion(OConversion* conversion) {
  if (conversion != GetConversion()) Relisten(mConversion, conversion);
  ORGBColor* color = conversion ? conversion->GetRGBColor() : nullptr;
  // With the same colour object the visibility and the brush still fit, so both are kept.
  if (color == GetColor()) return;
  Relisten(mColor, color);
  setVisible(color != nullptr);
  // The brush was made from the previous colour, and paintEvent would go on using it if it stayed.
  mBrush.reset();
  update();
}

bool CConversionView::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  const auto member = uint32_t(message);
  ooObj* from = dynamic_cast<ooObj*>(notifier);
  // The null test on from matters: a notifier that isn't an ooObj casts to null and would
  // otherwise equal an empty mConversion or mColor.
  const bool factor =
      from && from == mConversion.Get() && member >= kOConversionRedId && member <= kOConversionBlueId;
  const bool channel =
      from && from == mColor.Get() && member >= kORGBColorRedId && member <= kORGBColorBlueId;
  if (!factor && !channel) return false;
  mBrush.reset();
  update();
  return true;
}

void CConversionView::paintEvent(QPaintEvent*) {
  if (!mEditable) return;
  ORGBColor* color = GetColor();
  if (!mBrush && color) mBrush = std::make_unique<QBrush>(CellColor(ColorWordOf(color)));
  if (!mBrush) return;
  QPainter dc(this);
  // Two pixels are left free on each side, so a 60 x 25 cell gets a 56 x 21 swatch.
  UViewUtils::FillRect(&dc, rect().adjusted(2, 2, -2, -2), kDrawSunken, mBrush.get(), nullptr);
  OConversion* conversion = GetConversion();
  if (!conversion || conversion->IsAllEqual()) return;
  const uint32_t word = ColorWordOf(color);
  dc.setFont(*UViewUtils::GetFont());
  // The dots take the inverse of the swatch's colour to stand out from it.
  dc.setPen(*UViewUtils::PickPen(UViewUtils::GetInvertColor(word)));
  dc.setBackgroundMode(Qt::TransparentMode);
  dc.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("..."));
}

void CConversionView::mouseDoubleClickEvent(QMouseEvent*) {
  if (!mEditable) return;
  OConversion* conversion = GetConversion();
  ORGBColor* color = GetColor();
  if (!conversion || !color) return;
  CColorConversionDialog dialog(this);
  // The record alternates conversion and colour for red, green and blue: entries 0, 2 and 4 belong
  // to the conversion, 1, 3 and 5 to the colour. The write-back below depends on this order.
  dialog.SetConversion({uint32_t(conversion->GetRed()), uint32_t(color->GetRed()),
                        uint32_t(conversion->GetGreen()), uint32_t(color->GetGreen()),
                        uint32_t(conversion->GetBlue()), uint32_t(color->GetBlue())});
  const auto& run = ColorCellsUiServices().runConversionDialog;
  // A service that is set takes the place of the modal exec and decides by its result whether the
  // edit is accepted.
  const bool accepted = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted) return;
  CColorConversionDialog::Record record;
  dialog.GetConversion(record);
  conversion->SetRed(int32_t(record[0]));
  conversion->SetGreen(int32_t(record[2]));
  conversion->SetBlue(int32_t(record[4]));
  // Colour members are 16 bits wide, so only the low half of the entry is passed on: 0x000000FF
  // gives 255.
  color->SetRed(int16_t(record[1] & 0xFFFF));
  color->SetGreen(int16_t(record[3] & 0xFFFF));
  color->SetBlue(int16_t(record[5] & 0xFFFF));
}
