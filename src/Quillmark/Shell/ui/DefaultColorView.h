// CDefaultColorView: the colour editor of the Default Settings dialog until
// the simulation front end's colour views take its place: the Colors page
// (the sub-picture defaults' colour and contrast and the three button
// colour sets) and the Subtitle Text page's text colour and contrast. Each
// row is one set of four levels (background, pattern, emphasis 1,
// emphasis 2; 0 to 15) edited in place on the object it shows; colour
// rows show the palette's colour of each index beside it.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "DragWindow.h"
#include "ZuzSwizzler.h"

class OButtonColor;
class OColorPalette;
class QSpinBox;
class ooObj;

class CDefaultColorView : public CPlainWindow {
 public:
  static constexpr int32_t kRowHeight = 16;

  // A view with the colour and contrast rows and `buttonSets` button
  // colour sets of four rows each.
  CDefaultColorView(QWidget* parent, int32_t buttonSets);
  ~CDefaultColorView() override;

  void SetPalette(OColorPalette* palette);
  // The conversion rule is held for the colour tables to come; the colour
  // and contrast are edited here.
  void SetColors(ooObj* rule, ooObj* color, ooObj* contrast);
  // Button colour set 0 to buttonSets - 1 (selection colour and contrast,
  // action colour and contrast).
  void SetButtonColor(int32_t index, OButtonColor* colors);
  // Every row shows its object's levels; rows without an object are hidden.
  void Refresh();

  int32_t GetRowCount() const { return int32_t(mRows.size()); }
  // The level editor of the row (0 to 3: background ... emphasis 2).
  QSpinBox* GetLevelBox(int32_t row, int32_t level) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct SRow {
    QString label;
    bool isColor = false;
    TZuzSwizzler<ooObj> levels;
    QSpinBox* boxes[4] = {};
  };
  void SetRow(int32_t row, ooObj* levels);
  void ChangeLevel(int32_t row, int32_t level, int value);

  std::vector<SRow> mRows;
  TZuzSwizzler<ooObj> mPalette;
  TZuzSwizzler<ooObj> mRule;
};
