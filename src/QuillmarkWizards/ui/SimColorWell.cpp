// The colour well of the project wizard's colour pages.
#include "SimColorWell.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ViewColors.h"
#include "ViewUtils.h"

namespace {

// Keeps a grid of colour words in one row-by-row vector, paints it and lets the user change a
// cell. A left click is matched against the same cell rectangles that painting uses, the cell's
// colour goes through ChooseColor, and a confirmed choice returns through SetColor, which stores
// it and asks for a repaint. Colour words are turned into QColor only for painting and for the
// dialog.
QColor QColorOfWord(uint32_t color) {
  return QColor(int(UViewColors::Red(color)), int(UViewColors::Green(color)), int(UViewColors::Blue(color)));
}

}  // namespace

CSimColorWell::CSimColorWell(int32_t columns, int32_t rows, QWidget* parent)
    : QWidget(parent),
      mColumns(std::max(columns, 0)),
      mRows(std::max(rows, 0)),
      mColors(size_t(mColumns) * size_t(mRows), 0) {
  setFixedSize(mColumns * kCellPitch, mRows * kCellPitch);
}

bool CSimColorWell::SetColor(int32_t column, int32_t row, uint32_t color) {
  if (!Contains(column, row)) return false;
  // Row-major index: with 4 columns, column 1 of row 2 is 2 * 4 + 1 = 9. The mask clears the top
  // byte, so only the three colour bytes are stored.
  mColors[size_t(row) * size_t(mColumns) + size_t(column)] = color & 0x00FFFFFFu;
  update(GetCellRect(column, row));
  return true;
}

uint32_t CSimColorWell::GetColor(int32_t column, int32_t row) const {
  return Contains(column, row) ? mColors[size_t(row) * size_t(mColumns) + size_t(column)] : 0;
}

QRect CSimColorWell::GetCellRect(int32_t column, int32_t row) const {
  const int32_t side = kCellPitch - 2 * kCellInset;
  // Column 1 starts at 1 * 30 + 2 = 32 and is 26 wide, which leaves 4 pixels between neighbouring
  // swatches.
  return QRect(column * kCellPitch + kCellInset, row * kCellPitch + kCellInset, side, side);
}

bool CSimColorWell::ChooseColor(uint32_t& color) {
  if (mChooser) return mChooser(this, color);
  const QColor chosen = QColorDialog::getColor(QColorOfWord(color), this);
  if (!chosen.isValid()) return false;
  color = UViewColors::MakeColor(uint32_t(chosen.red()), uint32_t(chosen.green()), uint32_t(chosen.blue()));
  return true;
}

void CSimColorWell::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  for (int32_t row = 0; row < mRows; ++row) {
    for (int32_t column = 0; column < mColumns; ++column) {
      const QRect cell = GetCellRect(column, row);
      const QBrush swatch{QColorOfWord(GetColor(column, row))};
      UViewUtils::FillRect(&dc, cell, kDrawFill, &swatch, nullptr);
      // The frame lies one pixel outside the swatch, 28 x 28 in a 30-pixel cell, so neighbouring
      // frames do not touch.
      UViewUtils::FillRect(&dc, cell.adjusted(-1, -1, 1, 1), kDrawSunken, nullptr, nullptr);
    }
  }
}

void CSimColorWell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  for (int32_t row = 0; row < mRows; ++row) {
    for (int32_t column = 0; column < mColumns; ++column) {
      // A click in the gap between swatches matches no cell and changes nothing.
      if (!GetCellRect(column, row).contains(at)) continue;
      uint32_t color = GetColor(column, row);
      if (ChooseColor(color)) SetColor(column, row, color);
      return;
    }
  }
}
