// CSimColorWell: a grid of colour cells (columns by rows), each a swatch
// in a sunken frame. Colours are colour words 0x00BBGGRR. A click on a cell
// opens the colour dialog on the cell's colour, and a confirmed choice
// becomes the cell's colour.
#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CSimColorWell : public QWidget {
 public:
  // Each cell takes 30 x 30 pixels: a 26 x 26 swatch 2 pixels in.
  static constexpr int32_t kCellPitch = 30, kCellInset = 2;

  // Asks for a colour starting at the given one; true with the chosen
  // colour, false when the user cancels.
  using ColorChooser = std::function<bool(QWidget* owner, uint32_t& color)>;

  // Every cell black; the well's size follows the grid.
  CSimColorWell(int32_t columns, int32_t rows, QWidget* parent = nullptr);

  int32_t GetColumns() const { return mColumns; }
  int32_t GetRows() const { return mRows; }
  // False, and nothing changes, outside the grid.
  bool SetColor(int32_t column, int32_t row, uint32_t color);
  // 0 outside the grid.
  uint32_t GetColor(int32_t column, int32_t row) const;
  // The swatch of a cell in the well's coordinates.
  QRect GetCellRect(int32_t column, int32_t row) const;

  // Replaces the colour dialog (null puts it back).
  void SetColorChooser(ColorChooser chooser) { mChooser = std::move(chooser); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Contains(int32_t column, int32_t row) const {
    return column >= 0 && column < mColumns && row >= 0 && row < mRows;
  }
  bool ChooseColor(uint32_t& color);

  int32_t mColumns;
  int32_t mRows;
  std::vector<uint32_t> mColors;
  ColorChooser mChooser;
};
