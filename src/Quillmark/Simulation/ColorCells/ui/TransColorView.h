// CTransColorView: the cell that shows and edits one colour slot (0
// background, 1 pattern, 2 emphasis 1, 3 emphasis 2) of a colour set and a
// contrast set: a well button in the slot's palette colour, labelled with
// the contrast as a percentage, whose menu is the palette popup
// (CColorPaletteWell), and a spin box for the contrast (0 to 15). A colour
// chosen in the popup gives the slot the first palette index with exactly
// that colour; the spin box sets the contrast. The cell listens to the
// palette, the colour set, the palette colour it shows and the contrast
// set, and is shown only while it has all four.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "ZuzSwizzler.h"

class CColorPaletteWell;
class CLabeledWellButton;
class OColor;
class OColorPalette;
class OContrast;
class ORGBColor;
class QMenu;
class QSpinBox;
class ooObj;

class CTransColorView : public CPlainWindow, public LResponder {
 public:
  static constexpr int32_t kWellButtonId = 110;
  static constexpr int32_t kSpinId = 111;
  static constexpr int32_t kSpinWidth = 16;

  explicit CTransColorView(QWidget* parent = nullptr);
  ~CTransColorView() override;

  // A new palette is listened to and handed to the popup; the colour is
  // shown again.
  void SetPalette(OColorPalette* palette);
  // The slot first, then the colour set (a cell without a palette takes
  // the default palette of the sets' project), then the contrast set.
  void SetColorSet(OColor* colors, OContrast* contrasts, int32_t slot);
  // The palette colour of the slot's index on the well button; the cell
  // shown or hidden.
  void RefreshColor();
  // The slot's contrast in the spin box and as the button's label; the
  // cell shown or hidden.
  void RefreshContrast();
  // A colour chosen in the popup, red in the low byte, then green, then
  // blue: the slot takes the first palette index with exactly that colour
  // (0xFFFF when none has it; the colour set decides what it keeps).
  void ChooseColor(uint32_t color);

  OColorPalette* GetPalette() const;
  OColor* GetColorSet() const;
  OContrast* GetContrastSet() const;
  ORGBColor* GetShownColor() const;
  int32_t GetSlot() const { return mSlot; }
  CLabeledWellButton* GetWellButton() const { return mWellButton; }
  QSpinBox* GetSpin() const { return mSpin; }
  CColorPaletteWell* GetPaletteWell() const { return mPaletteWell; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Stops listening to the held object, holds and listens to the new one.
  void Relisten(TZuzSwizzler<ooObj>& held, ooObj* object);
  void ShowOrHide();
  void SpinMoved(int position);

  TZuzSwizzler<ooObj> mPalette;
  TZuzSwizzler<ooObj> mColorSet;
  TZuzSwizzler<ooObj> mColor;
  TZuzSwizzler<ooObj> mContrastSet;
  int32_t mSlot = 0;
  CLabeledWellButton* mWellButton;
  QSpinBox* mSpin;
  QMenu* mMenu;
  CColorPaletteWell* mPaletteWell;
};
