// CColorConversionDialog: the modal "Color Conversion" dialog that edits one
// colour conversion of a sub-picture, the test that decides which pixels of
// a source picture map to one sub-picture colour. It works on a record of
// six 32-bit words (red operator, red value, green operator, green value,
// blue operator, blue value): for each component an operator list ("and",
// "=", "<", ">", "n/a"), a slider and a value field for a value from 0 to
// 255, a colour well showing the three values as a colour, and four short
// cuts that set the three operators at once. Its caller copies the
// conversion into the record, shows the dialog and takes the record back
// on OK.
//
// CConversionColorWell: the dialog's colour well, a button showing a
// colour; a click picks another in the colour dialog and reports it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <functional>

#include "Broadcaster.h"
#include "MessagerWin.h"

class CEntryField;
class QComboBox;
class QSlider;

class CConversionColorWell : public QPushButton {
 public:
  explicit CConversionColorWell(QWidget* parent = nullptr);
  void SetColor(const QColor& color);
  const QColor& GetColor() const { return mColor; }
  // The chooser a click uses (tests give one that answers); without one,
  // the platform's colour dialog.
  void SetColorChooser(ColorChooser chooser) { mChooser = std::move(chooser); }
  // Called with the picked colour after a pick.
  void SetPickHandler(std::function<void(const QColor&)> handler) { mPicked = std::move(handler); }
  // What a click does: the chooser, then the new colour shown and reported.
  void PickColor();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor mColor{Qt::black};
  ColorChooser mChooser;
  std::function<void(const QColor&)> mPicked;
};

class CColorConversionDialog : public QDialog, public LListener {
 public:
  using Record = std::array<uint32_t, 6>;

  // Control ids, by component: red, green, blue.
  static constexpr int32_t kOperatorListIds[3] = {2056, 2058, 2059};
  static constexpr int32_t kSliderIds[3] = {2143, 1301, 1303};
  static constexpr int32_t kValueFieldIds[3] = {2060, 2061, 2062};
  static constexpr int32_t kWellId = 2145;
  static constexpr int32_t kRedderThanId = 2139;
  static constexpr int32_t kGreenerThanId = 2140;
  static constexpr int32_t kBluerThanId = 2141;
  static constexpr int32_t kCloseToId = 2142;
  static constexpr int32_t kEqualToId = 2144;

  explicit CColorConversionDialog(QWidget* parent = nullptr);
  ~CColorConversionDialog() override;

  // Before the dialog is shown: the six words copied in.
  void SetConversion(const Record& record);
  // After OK: the six words copied out.
  void GetConversion(Record& record) const { record = mRecord; }
  const Record& GetRecord() const { return mRecord; }

  QComboBox* GetOperatorList(int32_t component) const { return mOperators[size_t(component)]; }
  QSlider* GetSlider(int32_t component) const { return mSliders[size_t(component)]; }
  CEntryField* GetValueField(int32_t component) const { return mFields[size_t(component)]; }
  CConversionColorWell* GetWell() const { return mWell; }
  // The short-cut button of the id (2139 to 2144), or null.
  QPushButton* GetShortCut(int32_t id) const;

  // 12040 from a value field: a typed number from 0 to 255 becomes the
  // component's value, any other is ignored; slider, field and well then
  // show the stored values.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The first showing: the sliders' range, each operator list's entry for
  // its code (none for an unknown code), the values in sliders, fields and
  // well.
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  // A list position chosen: its code stored, the list shown again.
  void ChooseOperator(int32_t component, int32_t position);
  void SetOperators(uint32_t red, uint32_t green, uint32_t blue);
  void ShowOperators();
  // Sliders, fields and well from the stored values.
  void ShowValues();
  void SetValue(int32_t component, int32_t value);
  int32_t GetValue(int32_t component) const { return int32_t(mRecord[size_t(2 * component + 1)] & 0xFFFF); }
  void SliderMoved(int32_t component, int32_t position);
  void ColorPicked(const QColor& color);

  Record mRecord{};
  bool mInitialised = false;
  std::array<QComboBox*, 3> mOperators{};
  std::array<QSlider*, 3> mSliders{};
  std::array<CEntryField*, 3> mFields{};
  CConversionColorWell* mWell = nullptr;
  std::array<QPushButton*, 5> mShortCuts{};
};
