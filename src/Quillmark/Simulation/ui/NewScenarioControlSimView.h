// The simulation's remote control: the arrow keys, Enter, Title, Menu,
// Return and Jump as picture buttons, and a button number (1 to 255) that
// "Enter" selects on the player. The number is kept in the controller's
// player setting, so that it survives the view (a tab change). The view
// holds the controller without owning it and takes the designer's new
// controller when the designer replaces it (50343); without a controller
// every button does nothing.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CDrawButton;
class CNavController;
class QLabel;
class QPushButton;
class QSpinBox;

class CNewScenarioControlSimView : public CNewObjectEditView {
 public:
  static constexpr int32_t kEnterId = 1;
  // The number field and its spin, one control here.
  static constexpr int32_t kSpinId = 3;

  explicit CNewScenarioControlSimView(QWidget* parent = nullptr);
  // The child windows go (the button number saved first).
  ~CNewScenarioControlSimView() override;
  // Made hidden at the factory rectangle, then given the controller.
  static CNewScenarioControlSimView* Create(QWidget* parent, CNavController* controller);

  // The label, the number with its spin, "Enter" and the nine keys; the
  // spin at the setting's button number.
  int32_t OnCreate() override;
  // Its controls stand at fixed places.
  QSize GetNeededSize() const override { return GetControlsExtent(); }
  // The spin position saved as the setting's button number first.
  void RemoveChildWindows() override;
  // Takes the controller and shows its setting's button number.
  void SetController(CNavController* controller);
  CNavController* GetController() const { return mController; }
  // 50343 takes the designer's new controller.
  bool ListenToMessage(int32_t message, void* parameter) override;

  QSpinBox* GetSpin() const { return mSpin; }
  QPushButton* GetEnterButton() const { return mEnter; }
  // The key button of that control id (4 to 12); null for another id.
  CDrawButton* GetKeyButton(int32_t id) const;

 private:
  void ShowButtonNumber();
  void SaveButtonNumber();
  void EnterNumber();
  void PressKey(int32_t index);

  CNavController* mController = nullptr;
  QLabel* mLabel = nullptr;
  QSpinBox* mSpin = nullptr;
  QPushButton* mEnter = nullptr;
  CDrawButton* mKeys[9] = {};
};
