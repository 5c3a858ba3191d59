// The colour controls of the project wizard's colour pages.
// CColorArrayComboBox: a drop-down list of palette colours whose items are
// the numbers "1" to "16", each drawn as a swatch of its palette colour.
// CColorContrastCtrl: a small panel (99 x 50) that pairs such a list with a
// contrast slider (0 to 15) and the contrast as a percentage.
#pragma once

#include <QWidget>

#include <cstdint>

#include "Color.h"
#include "CustomComboBox.h"

class QLabel;
class QSlider;

class CColorArrayComboBox : public CCustomComboBox {
 public:
  explicit CColorArrayComboBox(QWidget* parent = nullptr);

  // Copies the palette into the box.
  void SetColorArray(const CColorArray& palette);
  const CColorArray& GetColorArray() const { return mColors; }

  // An item whose text reads as a number n from 1 to the palette's size is
  // filled with colour n - 1: raised when it has the focus, sunken when it
  // is selected, flat otherwise. Any other item is drawn as text.
  using CCustomComboBox::DrawItem;
  void DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect, const QString& text) override;

 protected:
  // The closed box shows the chosen item the same way.
  void paintEvent(QPaintEvent* event) override;

 private:
  CColorArray mColors;
};

class CColorContrastCtrl : public QWidget {
 public:
  static constexpr int32_t kWidth = 99, kHeight = 50;
  // The control ids of the colour list and the slider.
  static constexpr int32_t kColorListId = 1, kSliderId = 2;
  static constexpr int32_t kContrastMax = 15;

  // Builds a control with a copy of the palette, shown at (x, y) in the
  // parent with the size 99 x 50.
  static CColorContrastCtrl* Create(QWidget* parent, const CColorArray& palette, int32_t x, int32_t y);

  explicit CColorContrastCtrl(QWidget* parent = nullptr);

  void SetColorArray(const CColorArray& palette);
  // Stores both, selects the colour in the list and moves the slider (the
  // label follows).
  void SetColorContrast(int32_t color, int32_t contrast);
  int32_t GetColor() const { return mColor; }
  int32_t GetContrast() const { return mContrast; }

  CColorArrayComboBox* GetColorList() const { return mList; }
  QSlider* GetSlider() const { return mSlider; }
  QLabel* GetPercentLabel() const { return mPercent; }

 protected:
  // Silver framed in black.
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowPercent();

  CColorArrayComboBox* mList;
  QSlider* mSlider;
  QLabel* mPercent;
  CColorArray mColors;
  int32_t mColor = 0;
  int32_t mContrast = 0;
};
