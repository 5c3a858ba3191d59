// The scenario editor's button chooser served by the simulation window's
// designer: CScenarioChooserDesigner shows the menu through a
// CNewScenarioDesigner of its own (the menu's scene at its highlight's
// start, with the buttons), in the designer's design view, and passes on
// the designer's 50425 (a button picked in the choose-button tool) to the
// chooser. The program makes it the chooser's designer
// (MakeScenarioChooserDesigner).
//
// Threads: the user-interface thread.
#pragma once

#include "ButtonChooser.h"
#include "NewScenarioDesigner.h"

class CScenarioChooserDesigner : public CButtonChooserDesigner, public LListener {
 public:
  CScenarioChooserDesigner();
  ~CScenarioChooserDesigner() override;
  CScenarioChooserDesigner(const CScenarioChooserDesigner&) = delete;
  CScenarioChooserDesigner& operator=(const CScenarioChooserDesigner&) = delete;

  void ShowObject(OMenu* menu) override;
  // The designer's display size.
  int32_t GetFrameWidth() override;
  int32_t GetFrameHeight() override;
  // The designer's design view (the makeDesignView service's; none
  // without one).
  QWidget* CreateDesignView(QWidget* parent) override;
  void SetHalfSize(bool half) override;
  void SetToolMode(int32_t mode) override;

  // 50425 from the designer goes on to the chooser.
  bool ListenToMessage(int32_t message, void* parameter) override;

  CNewScenarioDesigner& GetDesigner() { return mDesigner; }

 private:
  CNewScenarioDesigner mDesigner;
};

// A scenario designer for a button chooser (the scenario graph's
// makeButtonChooserDesigner service in the program).
std::unique_ptr<CButtonChooserDesigner> MakeScenarioChooserDesigner();
