// The 'conv' row's in-place editor: one colour-conversion rule of a
// sub-picture encoding setting. Three drop-down lists choose the red,
// green and blue comparisons ("and", "=", "<", ">", "n/a"), each committed
// when the user picks an item while accepting; the "..." button chooses
// the rule's colour, which fills the editor's background.
#pragma once

#include <QBrush>
#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>

#include "MessagerWin.h"
#include "PropertyEntryView.h"

class OConversion;
class QComboBox;
class QPushButton;

class CConversionPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  ~CConversionPropertyEntryView() override;
  static CPropertyEntryView* New(QWidget* parent);

  // The red (id 1, left 20), green (id 2, left 80) and blue (id 3, left
  // 140) lists, then the "..." button (id 4) at 200, 10 to 240, 30.
  void SetupInterface() override;
  void CleanupInterface() override;
  // Selects in each list the index of the rule's comparison code.
  void Refresh() override;
  void SetControlFont(const QFont* font) override;
  // Repaints the editor and its lists.
  void RePaintAll() override;
  // Fills the client area with the rule's colour (its brush made on the
  // first drawing).
  void OnDraw(QPainter* dc) override;
  MString GetString() override { return MString(u"Error"); }
  // The button: while accepting, asks for a colour preset with the rule's;
  // on OK stores its red, green and blue and repaints in it.
  void ChooseColor();
  // The chooser the button uses (tests give one that answers); without
  // one, the platform's colour dialog.
  void SetColorChooser(ColorChooser chooser) { mChooser = std::move(chooser); }

  // The stored codes of the lists' choices (0x100 for "n/a" or none).
  int32_t GetRed() const { return Chosen(0); }
  int32_t GetGreen() const { return Chosen(1); }
  int32_t GetBlue() const { return Chosen(2); }
  // Red, green, blue.
  QComboBox* GetList(int32_t index) const { return mLists[index]; }
  QPushButton* GetColorButton() const { return mButton; }
  bool HasBrush() const { return mBrush.has_value(); }

 private:
  QComboBox* CreateList(int32_t left, int32_t id);
  int32_t Chosen(int32_t index) const;
  // The row's rule, or null.
  OConversion* Rule() const;

  QComboBox* mLists[3] = {};
  QPushButton* mButton = nullptr;
  std::optional<QBrush> mBrush;
  ColorChooser mChooser;
};
