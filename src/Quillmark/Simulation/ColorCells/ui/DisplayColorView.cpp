// The colour slot rows (see DisplayColorView.h).
#include "DisplayColorView.h"

#include <QPainter>

#include "ColorSlotRules.h"
#include "ConversionView.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "TransColorView.h"
#include "ViewUtils.h"

// Binds one colour slot to a conversion cell and one or more colour cells, with the slot's title
// painted between them. SetSubPicture and SetColors only store the rule and the sets, then call
// the virtual Refresh, which passes them on to the cells. The action row extends Refresh,
// SetPalette and resizeEvent for its two further cells, calling the base's version first. The
// places given in the constructors last only until resizeEvent sets the real ones.
CDisplayColorView::CDisplayColorView(QWidget* parent) : CPlainWindow(parent) {
  mConversionCell = new CConversionView(this);
  mConversionCell->setGeometry(0, 30, 60, 25);
  mDisplayCell = new CTransColorView(this);
  mDisplayCell->setGeometry(0, 60, 64, 60);
}

CDisplayColorView::~CDisplayColorView() = default;

OSubPic* CDisplayColorView::GetSubPicture() const { return dynamic_cast<OSubPic*>(mSubPicture.Get()); }

OConversion* CDisplayColorView::GetConversion() const {
  return dynamic_cast<OConversion*>(mConversion.Get());
}

void CDisplayColorView::SetSubPicture(OSubPic* subPicture, int32_t slot) {
  // With no sub-picture bound, a null one for the same slot returns here too, so objects given
  // through SetColors stay bound.
  if (subPicture == GetSubPicture() && slot == mSlot) return;
  mSubPicture = subPicture;
  mSlot = slot;
  const SSubPicSlotBinding bound = BindSubPictureSlot(subPicture, slot);
  mRule = bound.rule;
  mConversion = bound.conversion;
  mDisplayStart = bound.displayStart;
  mColorSet = bound.colors;
  mContrastSet = bound.contrasts;
  // The slot is stored by now, and a derived Refresh reads it through GetSlot for its own cells.
  Refresh();
}

void CDisplayColorView::SetColors(OConversionRule* rule, OColor* colors, OContrast* contrasts, int32_t slot) {
  // A row bound to a sub-picture before lets it go: its title and
  // editability follow the sub-picture.
  mSubPicture.Clear();
  mDisplayStart.Clear();
  mSlot = slot;
  mRule = rule;
  mColorSet = colors;
  mContrastSet = contrasts;
  mConversion = SlotConversion(rule, slot);
  Refresh();
}

void CDisplayColorView::SetPalette(OColorPalette* palette) {
  mPalette = palette;
  mDisplayCell->SetPalette(palette);
}

void CDisplayColorView::Refresh() {
  if (auto* rule = dynamic_cast<OConversionRule*>(mRule.Get())) {
    // The conversion is looked up again from the rule at each refresh rather than taken from
    // mConversion.
    mConversionCell->SetConversion(SlotConversion(rule, mSlot));
    mConversionCell->SetEditable(IsConversionEditable(GetSubPicture()));
  } else {
    // A null conversion has no colour, which hides the conversion cell.
    mConversionCell->SetConversion(nullptr);
  }
  auto* colors = dynamic_cast<OColor*>(mColorSet.Get());
  auto* contrasts = dynamic_cast<OContrast*>(mContrastSet.Get());
  // The display cell gets both sets or neither; a lone colour or contrast set counts as none.
  if (colors && contrasts)
    mDisplayCell->SetColorSet(colors, contrasts, mSlot);
  else
    mDisplayCell->SetColorSet(nullptr, nullptr, mSlot);
  update();
}

MString CDisplayColorView::GetSlotTitle() const {
  OSubPic* subPicture = GetSubPicture();
  return SlotTitle(mSlot, subPicture ? UsesNamedSlotTitles(subPicture) : mNamedTitles);
}

void CDisplayColorView::resizeEvent(QResizeEvent* event) {
  // Conversion cell 8 to 68, title from 72, display cell 149 to 213: the three share a row of 216
  // pixels without overlapping.
  mConversionCell->setGeometry(kConversionLeft, 0, kConversionWidth, height());
  mDisplayCell->setGeometry(kDisplayLeft, 0, kDisplayWidth, height());
  CPlainWindow::resizeEvent(event);
}

void CDisplayColorView::paintEvent(QPaintEvent* event) {
  CPlainWindow::paintEvent(event);
  QPainter dc(this);
  dc.setFont(*UViewUtils::GetFont());
  dc.setPen(*UViewUtils::PickPen(kColorBlack));
  dc.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics(dc.font());
  // Drawing text at a point places its baseline there, so the ascent is added to make kTitlePlace
  // the top left corner: an ascent of 11 puts the baseline at 13.
  dc.drawText(kTitlePlace + QPoint(0, metrics.ascent()), QString::fromStdString(GetSlotTitle().ToUtf8()));
}

CActionColorView::CActionColorView(QWidget* parent) : CDisplayColorView(parent) {
  mSelectionCell = new CTransColorView(this);
  mSelectionCell->setGeometry(0, 140, 64, 60);
  mActionCell = new CTransColorView(this);
  mActionCell->setGeometry(0, 200, 64, 60);
}

CActionColorView::~CActionColorView() = default;

OButtonColor* CActionColorView::GetButtonColor() const {
  return dynamic_cast<OButtonColor*>(mButtonColor.Get());
}

// Refreshes even when the set is the same one, so a caller can rebind a set to show its current
// contents.
void CActionColorView::SetButtonColor(OButtonColor* buttonColor) {
  mButtonColor = buttonColor;
  Refresh();
}

void CActionColorView::SetPalette(OColorPalette* palette) {
  // The base passes the palette to the display cell only; the two cells made here need it
  // separately.
  CDisplayColorView::SetPalette(palette);
  mSelectionCell->SetPalette(palette);
  mActionCell->SetPalette(palette);
}

void CActionColorView::Refresh() {
  // The base goes first for the conversion and display cells; the selection and action cells then
  // take the same slot from the button colour set.
  CDisplayColorView::Refresh();
  const SButtonColorBinding bound = BindButtonColor(GetButtonColor());
  mSelectionCell->SetColorSet(bound.selectionColors, bound.selectionContrasts, GetSlot());
  mActionCell->SetColorSet(bound.actionColors, bound.actionContrasts, GetSlot());
}

void CActionColorView::resizeEvent(QResizeEvent* event) {
  CDisplayColorView::resizeEvent(event);
  // Selection spans 221 to 285 and action 293 to 357, inside the highlight table's row of 360
  // pixels.
  mSelectionCell->setGeometry(kSelectionLeft, 0, kCellWidth, height());
  mActionCell->setGeometry(kActionLeft, 0, kCellWidth, height());
}
