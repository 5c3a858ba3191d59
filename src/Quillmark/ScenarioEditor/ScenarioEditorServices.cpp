// The scenario editor's headless part's services record.
#include "ScenarioEditorServices.h"

SScenarioEditorServices& ScenarioEditorServices() {
  static SScenarioEditorServices services;
  return services;
}
