// The new-project wizard's colour pages: the four colours taken from
// sub-picture source files, the default palette, and the sub-picture and
// button colours with their contrasts.
#pragma once

#include <QPoint>

#include "ProjectWizard.h"

class CColorContrastCtrl;
class CSimColorWell;

// Step 5: the conversion colours E2, E1, P and Bg in a well of 4 x 1.
class CProjectWizardStep5 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kWellId = 2535;
  static constexpr QPoint kWellPlace{185, 187};

  explicit CProjectWizardStep5(QWidget* parent = nullptr);
  CSimColorWell* GetWell() const { return mWell; }
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  CSimColorWell* mWell;
};

// Step 6: the sixteen palette colours in a well of 4 x 4, entry 4 x row +
// column in cell (column, row).
class CProjectWizardStep4 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kWellId = 2535;
  static constexpr QPoint kWellPlace{185, 134};

  explicit CProjectWizardStep4(QWidget* parent = nullptr);
  CSimColorWell* GetWell() const { return mWell; }
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  CSimColorWell* mWell;
};

// Step 7: colour and contrast of E2, E1, P and Bg, at the places of the
// controls 2537 to 2540.
class CProjectWizardStep6 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kPlaceIds[CProjectWizardSetting::kPairCount] = {2537, 2538, 2539, 2540};

  explicit CProjectWizardStep6(QWidget* parent = nullptr);
  CColorContrastCtrl* GetColorControl(int32_t i) const { return mControls[i]; }
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  CColorContrastCtrl* mControls[CProjectWizardSetting::kPairCount];
};

// Step 8: the button colours, selection E2, E1, P, Bg at the places of
// 2538, 2540, 2541, 2542 and action at 2539, 2543, 2544, 2545.
class CProjectWizardStep7 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kSelectionPlaceIds[CProjectWizardSetting::kPairCount] = {2538, 2540, 2541, 2542};
  static constexpr int32_t kActionPlaceIds[CProjectWizardSetting::kPairCount] = {2539, 2543, 2544, 2545};

  explicit CProjectWizardStep7(QWidget* parent = nullptr);
  CColorContrastCtrl* GetSelectionControl(int32_t i) const { return mSelection[i]; }
  CColorContrastCtrl* GetActionControl(int32_t i) const { return mAction[i]; }
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  CColorContrastCtrl* mSelection[CProjectWizardSetting::kPairCount];
  CColorContrastCtrl* mAction[CProjectWizardSetting::kPairCount];
};
