// The "Change Color" dialog of the command "Change Color...", which
// recolours every sub-picture of a sub-picture stream: three options
// (change the image sub-pictures' own colour conversion, their
// display colour, the colour of text sub-pictures), at least one of which
// stays chosen, over the colour view that shows the four sub-picture
// colours side by side and lets the user edit them. The dialog edits
// scratch colour objects of its own, made in memory; the command copies
// their values into the project's sub-pictures only after OK.
//
// CSubPicColorPrefView: the dialog's colour view, four CDualColorView rows
// (colour indexes 3, 2, 1, 0 from the top) under the "Display" and "Text"
// headers. CDualColorView: one row, a colour slot row (CDisplayColorView,
// its conversion and display cells) with a text colour cell beside them
// and the row's name.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

#include "DisplayColorView.h"
#include "MString.h"
#include "SubPicColorChange.h"
#include "ZuzSwizzler.h"

class CTransColorView;
class QCheckBox;
class QLabel;

class CDualColorView : public CDisplayColorView {
 public:
  static constexpr int32_t kTextLeft = 293;
  static constexpr int32_t kTextWidth = 64;
  static constexpr QPoint kNamePlace{216, 2};

  explicit CDualColorView(QWidget* parent = nullptr);
  ~CDualColorView() override;

  // "Bg(Background)", "P(Face)", "E1(Inner Edge)", "E2(Outer Edge)" for the
  // colour indexes 0 to 3, "Error" for any other.
  static MString GetColorName(int32_t index);

  void SetTextColors(OColor* color, OContrast* contrast);
  void SetPalette(OColorPalette* palette) override;
  // The base's, then the text part shows the text colour and contrast of
  // the row's index (nothing while either is missing).
  void Refresh() override;
  void ShowConversion(bool shown);
  void ShowDisplay(bool shown);
  void ShowText(bool shown);
  bool IsTextShown() const { return mShowText; }

  CTransColorView* GetTextCell() const { return mTextCell; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The base's title while the display cell is shown, the row's name
  // while the text cell is shown.
  void paintEvent(QPaintEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mTextColor;
  TZuzSwizzler<ooObj> mTextContrast;
  CTransColorView* mTextCell;
  bool mShowDisplay = true;
  bool mShowText = true;
};

class CSubPicColorPrefView : public CPlainWindow {
 public:
  static constexpr int32_t kRowTops[4] = {40, 72, 104, 136};
  static constexpr int32_t kRowHeight = 25;

  // Made as a hidden child of 180 x 100.
  explicit CSubPicColorPrefView(QWidget* parent);
  ~CSubPicColorPrefView() override;

  // Rows 0 to 3 take the colour indexes 3, 2, 1 and 0, each with the rule
  // and the display colour and contrast, and the text colour and contrast.
  void SetColors(OConversionRule* rule, OColor* displayColor, OContrast* displayContrast, OColor* textColor,
                 OContrast* textContrast);
  void SetPalette(OColorPalette* palette);
  void ShowConversion(bool shown);
  void ShowDisplay(bool shown);
  void ShowText(bool shown);

  CDualColorView* GetRow(int32_t row) const { return mRows[size_t(row)]; }
  int32_t GetViewWidth() const { return mViewWidth; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The headers: "Display" / "Color" while the display is shown, "Text" /
  // "Color" while the text is shown.
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<CDualColorView*, 4> mRows{};
  int32_t mViewWidth = 360;
  bool mShowDisplay = true;
  bool mShowText = true;
};

class CChangeDisplayColorDialog : public QDialog, public CChangeDisplayColorDialogFace {
 public:
  static constexpr int32_t kChangeConversionId = 2266;
  static constexpr int32_t kChangeDisplayId = 2267;
  static constexpr int32_t kChangeTextId = 2268;
  static constexpr int32_t kViewPlaceId = 2269;

  explicit CChangeDisplayColorDialog(QWidget* parent = nullptr);
  ~CChangeDisplayColorDialog() override;

  // Holds the stream and seeds the scratch objects from it.
  void LoadFromStream(ooObj* stream) override;
  void SetPalette(OColorPalette* palette) override;
  bool DoModal() override { return exec() == QDialog::Accepted; }
  OConversionRule* GetConversionRule() const override;
  OColor* GetDisplayColor() const override;
  OContrast* GetDisplayContrast() const override;
  OColor* GetTextColor() const override;
  OContrast* GetTextContrast() const override;
  bool GetChangeConversion() const override { return mChangeConversion != 0; }
  bool GetChangeDisplay() const override { return mChangeDisplay != 0; }
  bool GetChangeText() const override { return mChangeText != 0; }

  // 0 conversion, 1 display, 2 text.
  QCheckBox* GetCheckBox(int32_t option) const { return mBoxes[size_t(option)]; }
  CSubPicColorPrefView* GetColorView() const { return mView; }
  OColorPalette* GetPalette() const;

 protected:
  // The first showing: the colour view made over the place of 2269, given
  // the scratch objects and the palette, its parts shown by the flags; the
  // check boxes show the flags.
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  // A click on an option's box: refused when it is the only one chosen;
  // otherwise the option changes and the view shows or hides its part.
  void ClickOption(int32_t option);
  void ShowOptions();

  TZuzSwizzler<ooObj> mStream;
  TZuzSwizzler<ooObj> mPalette;
  TZuzSwizzler<ooObj> mDisplayColor;
  TZuzSwizzler<ooObj> mDisplayContrast;
  TZuzSwizzler<ooObj> mTextColor;
  TZuzSwizzler<ooObj> mTextContrast;
  TZuzSwizzler<ooObj> mConversionRule;
  uint8_t mChangeConversion = 0;
  uint8_t mChangeDisplay = 1;
  uint8_t mChangeText = 1;
  bool mInitialised = false;
  std::array<QCheckBox*, 3> mBoxes{};
  QLabel* mViewPlace = nullptr;
  CSubPicColorPrefView* mView = nullptr;
};

// Installs the colour dialogs: the "Change Color" dialog as the maker of
// the colour changer's dialog and the changer as the document's "Change
// Color" action, and the colour palette editor as the main frame's
// "Color Palette" hook.
void InstallColorDialogs();
