// The Default Settings dialog's colour editor.
#include "DefaultColorView.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>

#include "OButtonColor.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ViewUtils.h"

namespace {

// Left edge of level 0's box. With a step of 50 the four boxes start at 158, 208, 258 and 308.
constexpr int32_t kLevelBoxLeft = 158;
constexpr int32_t kLevelBoxWidth = 34;
// A box and its colour swatch.
constexpr int32_t kLevelStep = 50;
// Together with the box width this makes up the step: 34 + 16 = 50.
constexpr int32_t kSwatchWidth = 16;
// The order has to match the one in which SetButtonColor fills a set's rows. Even entries are
// colours, which the constructor uses to set isColor.
const char* const kLevelSetNames[4] = {"Selection Color", "Selection Contrast", "Action Color",
                                       "Action Contrast"};

// Colours and contrasts are both edited through this common type, so one row type serves both.
// Null for an empty row or an object of another type.
OSubPictureLevels* LevelsOf(ooObj* object) { return dynamic_cast<OSubPictureLevels*>(object); }

}  // namespace

CDefaultColorView::CDefaultColorView(QWidget* parent, int32_t buttonSets) : CPlainWindow(parent) {
  // Two rows for the colour and contrast, then four per button set; three sets give 14 rows.
  mRows.resize(size_t(2 + 4 * buttonSets));
  mRows[0].label = QStringLiteral("Color");
  mRows[0].isColor = true;
  mRows[1].label = QStringLiteral("Contrast");
  for (int32_t set = 0; set < buttonSets; ++set) {
    for (int32_t part = 0; part < 4; ++part) {
      // Set 1, part 2 lands on row 2 + 4 + 2 = 8 and is labelled "Set 2 Action Color".
      SRow& row = mRows[size_t(2 + 4 * set + part)];
      row.label = QStringLiteral("Set %1 %2").arg(set + 1).arg(QLatin1String(kLevelSetNames[part]));
      row.isColor = part % 2 == 0;
    }
  }
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    for (int32_t level = 0; level < 4; ++level) {
      auto* box = new QSpinBox(this);
      box->setRange(0, 15);
      box->setButtonSymbols(QAbstractSpinBox::NoButtons);
      box->setAlignment(Qt::AlignRight);
      box->setFont(*UViewUtils::GetFont());
      box->setGeometry(kLevelBoxLeft + level * kLevelStep, 4 + r * kRowHeight, kLevelBoxWidth,
                       kRowHeight - 1);
      box->hide();
      // The handler captures the row and level numbers and looks the object up when it runs, so a
      // row can be given another object without connecting again.
      QObject::connect(box, &QSpinBox::valueChanged, this,
                       [this, r, level](int value) { ChangeLevel(r, level, value); });
      mRows[size_t(r)].boxes[level] = box;
    }
  }
}

CDefaultColorView::~CDefaultColorView() = default;

void CDefaultColorView::SetPalette(OColorPalette* palette) {
  mPalette = palette;
  update();
}

// Stores the objects without touching the boxes; call Refresh afterwards to show their levels.
void CDefaultColorView::SetColors(ooObj* rule, ooObj* color, ooObj* contrast) {
  mRule = rule;
  SetRow(0, color);
  SetRow(1, contrast);
}

void CDefaultColorView::SetButtonColor(int32_t index, OButtonColor* colors) {
  // For 14 rows, index 2 gives first = 10 and last row 13, which still fits; index 3 would end at
  // 17 and is ignored. Null colors empties the set's four rows. As with SetColors, Refresh has to
  // follow.
  const int32_t first = 2 + 4 * index;
  if (index < 0 || first + 3 >= GetRowCount()) return;
  SetRow(first, colors ? colors->GetSelectionColor() : nullptr);
  SetRow(first + 1, colors ? colors->GetSelectionContrast() : nullptr);
  SetRow(first + 2, colors ? colors->GetActionColor() : nullptr);
  SetRow(first + 3, colors ? colors->GetActionContrast() : nullptr);
}

void CDefaultColorView::SetRow(int32_t row, ooObj* levels) { mRows[size_t(row)].levels = levels; }

void CDefaultColorView::Refresh() {
  for (SRow& row : mRows) {
    OSubPictureLevels* levels = LevelsOf(row.levels.Get());
    for (int32_t level = 0; level < 4; ++level) {
      // Without the block, filling a box would run ChangeLevel and write to the object while it is
      // merely being shown.
      const QSignalBlocker quiet(row.boxes[level]);
      row.boxes[level]->setVisible(levels != nullptr);
      if (levels) row.boxes[level]->setValue(levels->GetLevel(level));
    }
  }
  update();
}

QSpinBox* CDefaultColorView::GetLevelBox(int32_t row, int32_t level) const {
  if (row < 0 || row >= GetRowCount() || level < 0 || level > 3) return nullptr;
  return mRows[size_t(row)].boxes[level];
}

// Writes one level, then shows what the object answers, so a value it changed or refused does not
// stay in the box. A row without an object ignores the change.
void CDefaultColorView::ChangeLevel(int32_t row, int32_t level, int value) {
  OSubPictureLevels* levels = LevelsOf(mRows[size_t(row)].levels.Get());
  if (!levels) return;
  levels->SetLevel(level, value);
  // The object's answer is shown, whatever it kept.
  const QSignalBlocker quiet(mRows[size_t(row)].boxes[level]);
  mRows[size_t(row)].boxes[level]->setValue(levels->GetLevel(level));
  update();
}

void CDefaultColorView::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  dc.setFont(*UViewUtils::GetFont());
  auto* palette = dynamic_cast<OColorPalette*>(mPalette.Get());
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const SRow& row = mRows[size_t(r)];
    OSubPictureLevels* levels = LevelsOf(row.levels.Get());
    if (!levels) continue;
    UViewUtils::DrawTextLeftOf(&dc, row.label, row.boxes[0]);
    // Contrast rows have a label and boxes but no swatches; colour rows go without them too until
    // a palette is set.
    if (!row.isColor || !palette) continue;
    for (int32_t level = 0; level < 4; ++level) {
      const ORGBColor* rgb = palette->GetColor(levels->GetLevel(level));
      if (!rgb) continue;
      const QRect box = row.boxes[level]->geometry();
      // QRect::right() is left + width - 1. For level 0 that is 191, so the swatch covers 194 to
      // 205 and ends before the next box at 208.
      const QRect swatch(box.right() + 3, box.top() + 1, kSwatchWidth - 4, box.height() - 2);
      dc.fillRect(swatch, QColor(rgb->GetRed(), rgb->GetGreen(), rgb->GetBlue()));
      dc.setPen(Qt::black);
      dc.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
  }
}
