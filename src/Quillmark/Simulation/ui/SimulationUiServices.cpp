// The simulation front end's window part's services record and the
// working defaults of its members.
#include "SimulationUiServices.h"

#include "ButtonEditView.h"
#include "ButtonListControl.h"
#include "NewScenarioDesigner.h"

// Builds the one record from which the simulation window gets its designer and the "Buttons"
// aspect its list and editor. Each member takes the record, its own name and a lambda that makes
// the default object when called.
SSimulationUiServices::SSimulationUiServices()
    : CServiceRecord("simulationUi"),
      makeSimDesigner(this, "makeSimDesigner",
                      []() -> CNewScenarioDesigner* { return new CNewScenarioDesigner(); }),
      makeButtonList(
          this, "makeButtonList",
          [](QWidget* parent) -> IButtonListControl* { return CButtonListControl::Create(parent); }),
      makeButtonEditor(this, "makeButtonEditor",
                       [](QWidget* parent) -> IButtonEditView* { return CButtonEditView::Create(parent); }) {}

SSimulationUiServices& SimulationUiServices() {
  // Built on the first call and shared by later ones, so a replaced factory stays in force until
  // it is set again.
  static SSimulationUiServices services;
  return services;
}
