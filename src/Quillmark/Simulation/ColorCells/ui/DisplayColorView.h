// The colour slot rows of sub-picture and highlight colour tables.
// CDisplayColorView: one slot (0 background, 1 pattern, 2 emphasis 1, 3
// emphasis 2) of a sub-picture, or of given colour sets: at the left the
// slot's conversion cell, then the slot's title, then the display cell
// for the slot's palette colour and contrast. CActionColorView adds, for
// highlights, the slot's selection and action cells of a button colour
// set.
#pragma once

#include <QPoint>

#include <cstdint>

#include "DragWindow.h"
#include "MString.h"
#include "ZuzSwizzler.h"

class CConversionView;
class CTransColorView;
class OButtonColor;
class OColor;
class OColorPalette;
class OContrast;
class OConversion;
class OConversionRule;
class OSubPic;
class ooObj;

class CDisplayColorView : public CPlainWindow {
 public:
  static constexpr int32_t kConversionLeft = 8;
  static constexpr int32_t kConversionWidth = 60;
  static constexpr int32_t kDisplayLeft = 149;
  static constexpr int32_t kDisplayWidth = 64;
  static constexpr QPoint kTitlePlace{72, 2};

  explicit CDisplayColorView(QWidget* parent = nullptr);
  ~CDisplayColorView() override;

  // The sub-picture's conversion rule and slot conversion, its
  // display-start command's colour and contrast sets; nothing when both
  // are unchanged; all cleared without a sub-picture.
  void SetSubPicture(OSubPic* subPicture, int32_t slot);
  // The rule (its conversion of the slot is shown) and the display colour
  // and contrast sets; a sub-picture shown before is let go.
  void SetColors(OConversionRule* rule, OColor* colors, OContrast* contrasts, int32_t slot);
  virtual void SetPalette(OColorPalette* palette);
  // The conversion cell shows the rule's slot conversion, editable without
  // a sub-picture or for an image sub-picture; the display cell shows the
  // slot of the colour and contrast sets when both are there.
  virtual void Refresh();
  // Named for a text sub-picture, numbered otherwise (and without one).
  MString GetSlotTitle() const;

  int32_t GetSlot() const { return mSlot; }
  OSubPic* GetSubPicture() const;
  OConversion* GetConversion() const;
  CConversionView* GetConversionCell() const { return mConversionCell; }
  CTransColorView* GetDisplayCell() const { return mDisplayCell; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The slot's title.
  void paintEvent(QPaintEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mPalette;
  TZuzSwizzler<ooObj> mSubPicture;
  TZuzSwizzler<ooObj> mDisplayStart;
  TZuzSwizzler<ooObj> mColorSet;
  TZuzSwizzler<ooObj> mContrastSet;
  TZuzSwizzler<ooObj> mRule;
  TZuzSwizzler<ooObj> mConversion;
  int32_t mSlot = 0;
  // No row sets it: rows without a sub-picture take numbered titles.
  bool mNamedTitles = false;
  CConversionView* mConversionCell;
  CTransColorView* mDisplayCell;
};

class CActionColorView : public CDisplayColorView {
 public:
  static constexpr int32_t kSelectionLeft = 221;
  static constexpr int32_t kActionLeft = 293;
  static constexpr int32_t kCellWidth = 64;

  explicit CActionColorView(QWidget* parent = nullptr);
  ~CActionColorView() override;

  void SetButtonColor(OButtonColor* buttonColor);
  void SetPalette(OColorPalette* palette) override;
  // The base's, then the selection and action cells show the slot of the
  // button colour set's selection and action sets.
  void Refresh() override;

  OButtonColor* GetButtonColor() const;
  CTransColorView* GetSelectionCell() const { return mSelectionCell; }
  CTransColorView* GetActionCell() const { return mActionCell; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mButtonColor;
  CTransColorView* mSelectionCell;
  CTransColorView* mActionCell;
};
