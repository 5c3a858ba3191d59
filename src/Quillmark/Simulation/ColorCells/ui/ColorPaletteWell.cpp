// The palette popup of the colour cells (see ColorPaletteWell.h).
#include "ColorPaletteWell.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "CellColor.h"
#include "ColorSlotRules.h"
#include "OColorPalette.h"
#include "ViewColors.h"
#include "ViewUtils.h"

namespace {

// The grid a menu shows: it draws the well's table as it is at painting.
class CPaletteGrid : public QWidget {
 public:
  CPaletteGrid(CColorPaletteWell* well, QWidget* parent) : QWidget(parent), mWell(well) {
    // One pitch per column plus a last gap leaves the same margin on both sides. The height uses
    // the column count as well, so there is room for as many rows as columns.
    const int32_t side =
        CColorPaletteWell::kColumns * (CColorPaletteWell::kCellSize + CColorPaletteWell::kCellGap) +
        CColorPaletteWell::kCellGap;
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    dc.fillRect(rect(), QColor(UViewUtils::PickColor(kColorButtonFace)));
    // The table is fetched once per painting, so all cells come from the same reading of the
    // palette.
    const CColorPaletteWell::Table table = mWell->GetColorTable();
    for (int32_t cell = 0; cell < CColorPaletteWell::kCellCount; ++cell) {
      const uint32_t color = table[size_t(cell)];
      const QRect square = CColorPaletteWell::CellRect(cell);
      dc.fillRect(square, CellColor(color));
      // The sunken edge lies one pixel outside the coloured square, around it rather than over it.
      UViewUtils::FillRect(&dc, square.adjusted(-1, -1, 1, 1), kDrawSunken, nullptr, nullptr);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int32_t cell = CColorPaletteWell::CellAt(event->position().toPoint());
    // A release in a gap between the cells chooses nothing and does not close the menu here.
    if (cell < 0) return;
    // The menu closes before the choice changes anything under it.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
      // Only the nearest menu above the grid is closed.
      if (auto* menu = qobject_cast<QMenu*>(up)) {
        menu->close();
        break;
      }
    }
    mWell->ChooseCell(cell);
  }

 private:
  CColorPaletteWell* mWell;
};

}  // namespace

CColorPaletteWell::CColorPaletteWell(QObject* parent) : QWidgetAction(parent) {}

CColorPaletteWell::~CColorPaletteWell() = default;

void CColorPaletteWell::SetPalette(OColorPalette* palette) { mPalette = palette; }

OColorPalette* CColorPaletteWell::GetPalette() const { return dynamic_cast<OColorPalette*>(mPalette.Get()); }

CColorPaletteWell::Table CColorPaletteWell::GetColorTable() const {
  // The table starts zeroed, so without a palette each cell holds 0.
  Table table{};
  OColorPalette* palette = GetPalette();
  if (!palette) return table;
  for (int32_t index = 0; index < kCellCount; ++index) {
    table[size_t(index)] = ColorWordOf(palette->GetColor(index));
  }
  return table;
}

void CColorPaletteWell::ChooseCell(int32_t cell) {
  if (cell < 0 || cell >= kCellCount || !mChoice) return;
  // The handler receives the colour word, not the cell number, read from the palette at the moment
  // of the choice.
  mChoice(GetColorTable()[size_t(cell)]);
}

QRect CColorPaletteWell::CellRect(int32_t cell) {
  const int32_t pitch = kCellSize + kCellGap;
  // Cells run row by row: cell kColumns + 1 lies in column 1 of row 1, one pitch right of and one
  // below the first cell.
  return QRect(kCellGap + (cell % kColumns) * pitch, kCellGap + (cell / kColumns) * pitch, kCellSize,
               kCellSize);
}

int32_t CColorPaletteWell::CellAt(QPoint point) {
  // Testing the same rectangles that are painted keeps clicks and drawing in step; a point in a
  // gap or outside gives -1.
  for (int32_t cell = 0; cell < kCellCount; ++cell)
    if (CellRect(cell).contains(point)) return cell;
  return -1;
}

// The grid keeps a plain pointer to this action and asks it for the colours at each painting.
QWidget* CColorPaletteWell::createWidget(QWidget* parent) { return new CPaletteGrid(this, parent); }
