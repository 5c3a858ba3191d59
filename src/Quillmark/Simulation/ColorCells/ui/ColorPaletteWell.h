// CColorPaletteWell: the popup of a colour cell's well button, an action
// of the button's menu showing the palette's 16 colours in a 4 x 4 grid
// (index 0 to 15 row by row; all black without a palette). A click on a
// colour reports it, red in the low byte, then green, then blue, and
// closes the menu.
#pragma once

#include <QWidgetAction>

#include <array>
#include <cstdint>
#include <functional>

#include "ZuzSwizzler.h"

class OColorPalette;
class ooObj;

class CColorPaletteWell : public QWidgetAction {
 public:
  static constexpr int32_t kColumns = 4;
  static constexpr int32_t kRows = 4;
  static constexpr int32_t kCellCount = kColumns * kRows;
  // Each colour's square and the gap around it, in pixels.
  static constexpr int32_t kCellSize = 18;
  static constexpr int32_t kCellGap = 2;

  using Table = std::array<uint32_t, kCellCount>;
  using ChoiceHandler = std::function<void(uint32_t color)>;

  explicit CColorPaletteWell(QObject* parent = nullptr);
  ~CColorPaletteWell() override;

  void SetPalette(OColorPalette* palette);
  OColorPalette* GetPalette() const;
  // One entry per palette index: red, green, blue and a zero byte (red in
  // the low byte); zero without a palette.
  Table GetColorTable() const;
  void SetChoiceHandler(ChoiceHandler handler) { mChoice = std::move(handler); }
  // What a click on the cell (0 to 15) does: its colour is reported.
  void ChooseCell(int32_t cell);
  // The grid's cell under a point of the grid; -1 between cells.
  static int32_t CellAt(QPoint point);
  static QRect CellRect(int32_t cell);

 protected:
  QWidget* createWidget(QWidget* parent) override;

 private:
  TZuzSwizzler<ooObj> mPalette;
  ChoiceHandler mChoice;
};
