// The colour tables of sub-pictures and highlights. CSubPicColorView: four
// colour slot rows, emphasis 2 at the top down to background at the
// bottom, column headings over them and a "Set as default" button that
// makes the table's colours the project's defaults for new sub-pictures
// (or subtitle text). CHighlightColorView: the same table whose rows also
// show the selection and action colours of one of the highlight's three
// button colour sets, chosen with the "Color Index" combo box; its "Set as
// default" stores the three sets as the defaults for new highlights too.
// Both bind either to a sub-picture (and highlight) or directly to colour
// objects, as the Default Settings dialog does with its scratch defaults.
#pragma once

#include <QPainter>

#include <array>
#include <cstdint>

#include "DragWindow.h"
#include "ZuzSwizzler.h"

class CDisplayColorView;
class OButtonColor;
class OColor;
class OColorPalette;
class OContrast;
class OConversionRule;
class OHighlightPlay;
class OSubPic;
class QComboBox;
class QPushButton;
class ooObj;

class CSubPicColorView : public CPlainWindow {
 public:
  static constexpr int32_t kSetAsDefaultId = 10700;
  static constexpr int32_t kRowCount = 4;
  static constexpr int32_t kRowHeight = 25;
  static constexpr int32_t kHeaderHeight = 40;
  static constexpr int32_t kRowPitch = 32;

  // A hidden child of 180 x 100 with its rows and button.
  static CSubPicColorView* Create(QWidget* parent);
  ~CSubPicColorView() override;

  // Binds the rows to the sub-picture, slots 3, 2, 1, 0 from the top.
  void SetSubPicture(OSubPic* subPicture);
  void SetPalette(OColorPalette* palette);
  // Binds the rows to the objects themselves, without a sub-picture.
  void SetColors(OConversionRule* rule, OColor* colors, OContrast* contrasts);
  // Every row shows its objects again.
  virtual void Refresh();
  // With a sub-picture, its colours become the project's defaults.
  virtual void SetAsDefault();

  OSubPic* GetSubPicture() const;
  // Row 0 is the top row (slot 3).
  CDisplayColorView* GetRow(int32_t row) const;
  QPushButton* GetSetAsDefaultButton() const { return mSetAsDefault; }

 protected:
  explicit CSubPicColorView(QWidget* parent, int32_t rowWidth = 216);
  // The rows, the button and what a derived table adds; run once after
  // construction so that the derived rows are made.
  virtual void Build();
  // A visible row at (0, y + 40), the row width wide.
  virtual CDisplayColorView* CreateColorRow(int32_t y, int32_t slot);
  // The column headings, with the font and black pen set.
  virtual void DrawHeader(QPainter& dc);
  // One heading, left-aligned and centred vertically in (left, top, right,
  // bottom).
  static void DrawHeading(QPainter& dc, const char* text, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);

  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mSubPicture;
  std::array<CDisplayColorView*, kRowCount> mRows{};
  int32_t mRowWidth;
  QPushButton* mSetAsDefault = nullptr;
};

class CHighlightColorView : public CSubPicColorView {
 public:
  static constexpr int32_t kColorIndexId = 120;
  static constexpr int32_t kSetCount = 3;

  // A hidden child of 360 x 200 with its rows, button and combo box.
  static CHighlightColorView* Create(QWidget* parent);
  ~CHighlightColorView() override;

  // When it differs: takes the highlight's button colour sets 0 to 2 (none
  // without a highlight) and binds every row to the chosen one.
  void SetHighlight(OHighlightPlay* highlight);
  // Button colour set n (0 to 2) without a highlight, as the Default
  // Settings dialog gives its scratch sets; Refresh binds the rows.
  void SetButtonColor(OButtonColor* set, int32_t n);
  // Every row bound to the chosen set, then shown again.
  void Refresh() override;
  // The base's, then with a highlight its three sets become the project's
  // defaults.
  void SetAsDefault() override;
  // The combo box's selection becomes the chosen set when it differs.
  void OnColorIndexChanged();

  OHighlightPlay* GetHighlight() const;
  OButtonColor* GetButtonColor(int32_t n) const;
  int32_t GetChosenSet() const { return mChosenSet; }
  QComboBox* GetColorIndexCombo() const { return mColorIndex; }
  // A highlight, or button colour sets given directly: the combo box and
  // the selection and action headings show.
  bool HasButtonColors() const;

 protected:
  explicit CHighlightColorView(QWidget* parent);
  void Build() override;
  CDisplayColorView* CreateColorRow(int32_t y, int32_t slot) override;
  void DrawHeader(QPainter& dc) override;

 private:
  void BindRows();

  TZuzSwizzler<ooObj> mHighlight;
  std::array<TZuzSwizzler<ooObj>, kSetCount> mSets;
  int32_t mChosenSet = 0;
  QComboBox* mColorIndex = nullptr;
};
