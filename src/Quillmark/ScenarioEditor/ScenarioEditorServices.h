// The scenario editor's headless part's services record: what its object
// access reaches in the program's windows. The program's composition root
// fills it; each member's comment says who fills it there.
#pragma once

#include <functional>

#include "Services.h"

class CPropertyObject;

struct SScenarioEditorServices : CServiceRecord {
  SScenarioEditorServices() : CServiceRecord("scenarioEditor") {}

  // Starts a drag of the object (none for null) through the application's
  // drag source, for the object views' access (the scenario editor's
  // window part). Empty: nothing is dragged.
  TService<std::function<void(CPropertyObject* object)>> startObjectDrag{this, "startObjectDrag"};
};

// The process's record.
SScenarioEditorServices& ScenarioEditorServices();
