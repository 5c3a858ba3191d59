// The simulation front end's window part's services record: the designer
// the simulation window shows and the parts of the "Buttons" aspect. Both
// have working defaults (this library's own), which tests replace.
#pragma once

#include <functional>

#include "Services.h"

class CNewScenarioDesigner;
class IButtonEditView;
class IButtonListControl;
class QWidget;

struct SSimulationUiServices : CServiceRecord {
  SSimulationUiServices();

  // Makes the simulation window's designer (a working default here: a
  // plain CNewScenarioDesigner).
  using DesignerFactory = std::function<CNewScenarioDesigner*()>;
  TService<DesignerFactory> makeSimDesigner;
  // Make the "Buttons" aspect's button list and button editor as children
  // of the aspect's view (working defaults here: CButtonListControl and
  // CButtonEditView). Without both the aspect shows no view.
  TService<std::function<IButtonListControl*(QWidget* parent)>> makeButtonList;
  TService<std::function<IButtonEditView*(QWidget* parent)>> makeButtonEditor;
};

// The process's record.
SSimulationUiServices& SimulationUiServices();
