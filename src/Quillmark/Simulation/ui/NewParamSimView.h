// The simulation's register views: the virtual machine's 16 general
// parameters (CNewGeneralParamSimView) and 21 system parameters
// (CNewSystemParamSimView), live while the scenario plays. Both show the
// registers in decimal or, with "Hexadecimal Display", in hexadecimal,
// follow every change the engine announces (26200, 26201), and write the
// fields the author edited when "Set" is clicked. A field whose text does
// not match the format shown is refused: its register keeps its value and
// the field is framed in red.
//
// The views hold the engine's parameters without owning them: they drop
// them when the parameters go (202) and take the new controller's when the
// designer replaces its controller (50343).
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "NewObjectEditView.h"

class CEntryField;
class CNavigationParams;
class QCheckBox;
class QLabel;
class QPushButton;

class CNewParamSimView : public CNewObjectEditView {
 public:
  static constexpr int32_t kHexadecimalId = 1;
  static constexpr int32_t kSetId = 2;

  CNewParamSimView(QWidget* parent, CNavigationParams* params);
  ~CNewParamSimView() override;

  // Every field written from its register; nothing without params.
  virtual void ShowValues() = 0;
  // The edited fields' registers written; nothing without params.
  virtual void ApplyValues() = 0;

  // The check box and the button; subclasses add their fields after.
  int32_t OnCreate() override;
  // Its fields stand at fixed places.
  QSize GetNeededSize() const override { return GetControlsExtent(); }
  // On a change: no longer hears the old params, hears the new and shows
  // their values.
  void SetParams(void* params) override;  // a CNavigationParams*
  // 202 from the params drops them; 50343 takes the new controller's.
  bool ListenToMessage(int32_t message, void* parameter) override;

  void SetScenarioDesigner(CNewObjectDesigner* designer) { mScenarioDesigner = designer; }
  CNewObjectDesigner* GetScenarioDesigner() const { return mScenarioDesigner; }
  CNavigationParams* GetParams() const { return mParams; }
  QCheckBox* GetHexadecimalBox() const { return mHexadecimal; }
  QPushButton* GetSetButton() const { return mSet; }
  CEntryField* GetField(int32_t index) const;
  int32_t GetFieldCount() const { return static_cast<int32_t>(mFields.size()); }
  // Whether the field was refused by the last "Set".
  bool IsFieldInvalid(int32_t index) const;

 protected:
  // The value in the format shown; the field's refusal mark cleared.
  void FormatValue(int32_t index, int32_t value);
  // Writes every edited field whose text matches the format shown through
  // the setter; marks the others.
  template <class Setter>
  void ApplyFields(Setter set);
  // A label and an entry field at their rectangles (left, top, right,
  // bottom); the field gets the next id.
  void AddField(const QString& label, const QRect& labelRect, const QRect& fieldRect, bool rightAligned);
  // The register number a change message carries.
  static int32_t ChangedIndex(void* parameter);

 private:
  void MarkInvalid(CEntryField* field, bool invalid);

  CNavigationParams* mParams;
  CNewObjectDesigner* mScenarioDesigner = nullptr;
  QCheckBox* mHexadecimal = nullptr;
  QPushButton* mSet = nullptr;
  std::vector<QLabel*> mLabels;
  std::vector<CEntryField*> mFields;
};

class CNewGeneralParamSimView : public CNewParamSimView {
 public:
  explicit CNewGeneralParamSimView(QWidget* parent = nullptr, CNavigationParams* params = nullptr);
  // Made hidden at the factory rectangle, hearing the params when given.
  static CNewGeneralParamSimView* Create(QWidget* parent, CNavigationParams* params);

  int32_t OnCreate() override;
  void ShowValues() override;
  void ApplyValues() override;
  // 26200 from the params rewrites that register's field.
  bool ListenToMessage(int32_t message, void* parameter) override;
};

class CNewSystemParamSimView : public CNewParamSimView {
 public:
  explicit CNewSystemParamSimView(QWidget* parent = nullptr, CNavigationParams* params = nullptr);
  static CNewSystemParamSimView* Create(QWidget* parent, CNavigationParams* params);

  int32_t OnCreate() override;
  void ShowValues() override;
  void ApplyValues() override;
  // 26201 from the params rewrites that register's field (0 to 20 only).
  bool ListenToMessage(int32_t message, void* parameter) override;
};
