// MOptionMenu: the command editor's drop-down list of choices, each entry
// enabled or disabled (item data 1 or 0). It sizes itself to its widest
// text at creation and draws its entries itself: disabled ones greyed,
// the selected one in the highlight colours.
//
// A disabled entry the user chooses is replaced, before the owner hears
// the choice, by the next enabled entry after it, or by no entry when none
// follows. The owner listens to Qt's activated signal (connected after
// construction, so the menu's own handling runs first) and reads
// GetSelection: the signal's index is the one chosen, not the one kept.
#pragma once

#include <QComboBox>
#include <QFont>

#include <cstdint>
#include <memory>

#include "MString.h"

class MStringList;
class QPainter;

class MOptionMenu : public QComboBox {
 public:
  // The drawing requests of DrawItem (a whole entry, a selection change, a
  // focus change) and the entry state bits.
  enum : uint32_t { kDrawEntire = 1, kDrawSelect = 2, kDrawFocus = 4 };
  enum : uint32_t { kStateSelected = 1, kStateDisabled = 4, kStateFocus = 16 };

  explicit MOptionMenu(QWidget* parent = nullptr);
  ~MOptionMenu() override;

  // At (x, y - 3) with the strings, each enabled. The font is the given
  // one, else the interface font (the widget's own when there is none).
  // The width is the widest text (at least 50) plus a scroll bar's width,
  // plus a tenth of that; the drop-down is three text heights a string,
  // cut to three quarters of the screen's width, in which case the width
  // grows by two scroll bars' widths.
  bool Create(QWidget* parent, int32_t x, int32_t y, MStringList& strings, int32_t id,
              const QFont* font = nullptr);
  void AddItem(const MString& text, bool enabled);
  // Selects an entry (-1 or an index that is none: no entry) and tells
  // nobody.
  void SetSelection(int32_t index);
  int32_t GetSelection() const { return currentIndex(); }
  // Nothing for an index outside the entries.
  void EnableItem(int32_t index, bool enabled);
  bool IsItemEnabled(int32_t index) const;
  int32_t GetDropDownHeight() const { return mDropDownHeight; }

  // An entry's height: the font's pixel height, 15 when that is below 16.
  int32_t MeasureItem() const;
  // Draws entry `index` in the rectangle for the request and state.
  void DrawItem(QPainter* dc, int32_t index, uint32_t action, uint32_t state, const QRect& rect) const;
  // The user's choice: a disabled entry gives way to the next enabled one.
  void OnSelectionChange();

 private:
  std::unique_ptr<QFont> mFont;
  int32_t mDropDownHeight = 0;
};
