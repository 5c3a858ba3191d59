// The palette colour and contrast cell (see TransColorView.h).
#include "TransColorView.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>

#include "CellColor.h"
#include "ColorPaletteWell.h"
#include "ColorSlotRules.h"
#include "DrawButton.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ViewColors.h"

// Edits one slot's palette index through a popup well and its contrast through a spin box.
// SetColorSet and SetPalette store the objects and listen to them; RefreshColor and
// RefreshContrast read them back into the two controls and settle whether the cell is visible.
// User input goes the other way, through ChooseColor and SpinMoved into the sets, and Respond
// refreshes the control whose value is reported as changed.
CTransColorView::CTransColorView(QWidget* parent) : CPlainWindow(parent) {
  SetInterfaceListener(true);
  mWellButton = new CLabeledWellButton(this);
  mWellButton->setProperty("controlId", kWellButtonId);
  mWellButton->setFocusPolicy(Qt::TabFocus);
  mWellButton->setGeometry(1, 1, 40, 25);
  mMenu = new QMenu(mWellButton);
  mPaletteWell = new CColorPaletteWell(mMenu);
  mMenu->addAction(mPaletteWell);
  mWellButton->setMenu(mMenu);
  // Capturing this is sound because the well belongs to the menu, the menu to the button and the
  // button to this cell.
  mPaletteWell->SetChoiceHandler([this](uint32_t color) { ChooseColor(color); });

  mSpin = new QSpinBox(this);
  mSpin->setProperty("controlId", kSpinId);
  mSpin->setGeometry(1, 30, 40, 25);
  // The range is set before the signal is connected, so it can't write to a contrast set.
  mSpin->setRange(0, 15);
  connect(mSpin, &QSpinBox::valueChanged, this, [this](int position) { SpinMoved(position); });
  ShowOrHide();
}

CTransColorView::~CTransColorView() { LeaveAllBroadcasters(); }

OColorPalette* CTransColorView::GetPalette() const { return dynamic_cast<OColorPalette*>(mPalette.Get()); }

OColor* CTransColorView::GetColorSet() const { return dynamic_cast<OColor*>(mColorSet.Get()); }

OContrast* CTransColorView::GetContrastSet() const { return dynamic_cast<OContrast*>(mContrastSet.Get()); }

ORGBColor* CTransColorView::GetShownColor() const { return dynamic_cast<ORGBColor*>(mColor.Get()); }

void CTransColorView::Relisten(TZuzSwizzler<ooObj>& held, ooObj* object) {
  if (ooObj* old = held.Get()) old->RemoveListener(this);
  held = object;
  // The cell listens to up to four objects at once: palette, colour set, contrast set and the
  // shown colour, each held in its own member.
  if (object) object->AddListener(this);
}

void CTransColorView::SetPalette(OColorPalette* palette) {
  if (palette != GetPalette()) {
    Relisten(mPalette, palette);
    // A null palette isn't passed on to the well; ChooseColor ignores clicks while the cell has
    // none.
    if (palette) mPaletteWell->SetPalette(palette);
  }
  RefreshColor();
}

void CTransColorView::SetColorSet(OColor* colors, OContrast* contrasts, int32_t slot) {
  // A new slot is shown from the sets still held; the steps below then replace those that differ.
  if (slot != mSlot) {
    mSlot = slot;
    RefreshColor();
    RefreshContrast();
  }
  if (colors != GetColorSet()) {
    // The new set must be held before SetPalette runs, because that calls RefreshColor, which
    // reads the set's index for the slot.
    Relisten(mColorSet, colors);
    // A default palette is looked up only while the cell has none, so one given earlier is never
    // replaced here.
    if (!GetPalette()) {
      if (OColorPalette* palette = DefaultPaletteFor(colors, contrasts)) SetPalette(palette);
    }
    RefreshColor();
  }
  if (contrasts != GetContrastSet()) Relisten(mContrastSet, contrasts);
  RefreshContrast();
}

void CTransColorView::RefreshColor() {
  ORGBColor* color = SlotPaletteColor(GetPalette(), GetColorSet(), mSlot);
  // Another index or palette means another colour object, so the listening moves along with it.
  if (color != GetShownColor()) Relisten(mColor, color);
  mWellButton->SetColor(CellColor(ColorWordOf(color)));
  ShowOrHide();
}

void CTransColorView::RefreshContrast() {
  if (OContrast* contrasts = GetContrastSet()) {
    const int32_t contrast = contrasts->GetContrast(mSlot);
    {
      // Without the blocker, showing a value would call SpinMoved and write it back to the set. A
      // contrast of 20, for instance, would be limited to 15 by the spin box and stored as 15.
      const QSignalBlocker quiet(mSpin);
      mSpin->setValue(contrast);
    }
    mWellButton->SetLabel(QString::fromStdString(ContrastLabel(contrast).ToUtf8()));
  }
  ShowOrHide();
}

void CTransColorView::ShowOrHide() {
  setVisible(IsColorCellShown(GetPalette(), GetColorSet(), GetShownColor(), GetContrastSet()));
}

void CTransColorView::ChooseColor(uint32_t color) {
  OColor* colors = GetColorSet();
  OColorPalette* palette = GetPalette();
  if (!colors || !palette) return;
  // The well reports a colour, not a cell number, so the index is found from red, green and blue;
  // two entries of the same colour can't be told apart here.
  colors->SetIndex(
      mSlot, PaletteIndexOf(palette, int32_t(UViewColors::Red(color)), int32_t(UViewColors::Green(color)),
                            int32_t(UViewColors::Blue(color))));
}

void CTransColorView::SpinMoved(int position) {
  if (OContrast* contrasts = GetContrastSet()) contrasts->SetContrast(mSlot, position);
}

// Accepts only notices that affect this cell, and returns false for the rest, such as a change to
// another slot of the same set. The slot is checked to be 0 to 3 before it indexes the id tables.
bool CTransColorView::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  const auto member = uint32_t(message);
  ooObj* from = dynamic_cast<ooObj*>(notifier);
  if (from && from == mColor.Get() && member >= kORGBColorRedId && member <= kORGBColorBlueId) {
    RefreshColor();
  } else if (from && from == mContrastSet.Get() && mSlot >= 0 && mSlot < 4 &&
             member == kOContrastIds[mSlot]) {
    RefreshContrast();
  } else if (from && from == mColorSet.Get() && mSlot >= 0 && mSlot < 4 && member == kOColorIds[mSlot]) {
    RefreshColor();
  } else if (from && from == mPalette.Get() && member >= kOColorPaletteColorId &&
             member < kOColorPaletteColorId + kOColorPaletteSize) {
    // A palette entry set through the palette copies into its colour
    // without the colour's own notices.
    RefreshColor();
  } else {
    return false;
  }
  return true;
}

void CTransColorView::resizeEvent(QResizeEvent* event) {
  // The spin box keeps a fixed width at the right edge and the well button takes whatever remains.
  mWellButton->setGeometry(0, 0, width() - kSpinWidth, height());
  mSpin->setGeometry(width() - kSpinWidth, 0, kSpinWidth, height());
  CPlainWindow::resizeEvent(event);
}
