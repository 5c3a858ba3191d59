// Small colour cells of the Change Color dialog's rows, standing in for the
// simulation front end's colour views until they are built (they have the
// same operations, so the rows change only their base when those land):
// CTransColorStandIn shows one sub-picture colour of a colour set and a
// contrast set (the palette's colour of its index, the index and the
// contrast, both edited in place on the sets); CDisplayColorStandIn is one
// colour index of a sub-picture: its conversion part (the conversion's
// colour; a double click edits the conversion in the "Color Conversion"
// dialog) and its display part (a CTransColorStandIn).
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "DragWindow.h"
#include "ZuzSwizzler.h"

class CColorConversionDialog;
class OColor;
class OColorPalette;
class OContrast;
class OConversion;
class OConversionRule;
class QSpinBox;
class ooObj;

class CTransColorStandIn : public QWidget {
 public:
  explicit CTransColorStandIn(QWidget* parent = nullptr);
  ~CTransColorStandIn() override;

  // The colour set, the contrast set and the colour index (0 background,
  // 1 pattern, 2 emphasis 1, 3 emphasis 2) shown; nothing is shown while
  // either set is missing.
  void ShowColors(OColor* color, OContrast* contrast, int32_t index);
  void SetPalette(OColorPalette* palette);

  QSpinBox* GetIndexBox() const { return mIndexBox; }
  QSpinBox* GetContrastBox() const { return mContrastBox; }
  // The colour drawn for the shown index (black without a palette).
  QColor GetShownColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();
  OColor* Color() const;
  OContrast* Contrast() const;

  TZuzSwizzler<ooObj> mColor;
  TZuzSwizzler<ooObj> mContrast;
  TZuzSwizzler<ooObj> mPalette;
  int32_t mIndex = 0;
  QSpinBox* mIndexBox;
  QSpinBox* mContrastBox;
};

// The conversion part of a row: the conversion's colour; a double click
// runs the "Color Conversion" dialog on it and stores its answer.
class CConversionStandIn : public QWidget {
 public:
  // Runs the dialog modally; true on OK (tests answer in place).
  using DialogRunner = std::function<bool(CColorConversionDialog& dialog)>;

  explicit CConversionStandIn(QWidget* parent = nullptr);
  ~CConversionStandIn() override;

  void SetConversion(OConversion* conversion);
  OConversion* GetConversion() const;
  static DialogRunner& GetDialogRunner();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mConversion;
};

class CDisplayColorStandIn : public CPlainWindow {
 public:
  static constexpr int32_t kConversionLeft = 8;
  static constexpr int32_t kConversionWidth = 60;
  static constexpr int32_t kDisplayLeft = 149;
  static constexpr int32_t kDisplayWidth = 64;

  explicit CDisplayColorStandIn(QWidget* parent = nullptr);
  ~CDisplayColorStandIn() override;

  // The rule (its conversion of the index is shown), the display colour
  // set and contrast set, and the colour index.
  void SetColors(OConversionRule* rule, OColor* color, OContrast* contrast, int32_t index);
  virtual void SetPalette(OColorPalette* palette);
  virtual void Refresh();

  int32_t GetColorIndex() const { return mIndex; }
  CConversionStandIn* GetConversionPart() const { return mConversionPart; }
  CTransColorStandIn* GetDisplayPart() const { return mDisplayPart; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mRule;
  TZuzSwizzler<ooObj> mColor;
  TZuzSwizzler<ooObj> mContrast;
  int32_t mIndex = 0;
  CConversionStandIn* mConversionPart;
  CTransColorStandIn* mDisplayPart;
};
