// The scenario editor's window part's services record and the working
// default of its button chooser's designer.
#include "ScenarioEditorUiServices.h"

#include "ButtonChooser.h"

SScenarioEditorUiServices::SScenarioEditorUiServices()
    : CServiceRecord("scenarioEditorUi"),
      makeButtonChooserDesigner(this, "makeButtonChooserDesigner",
                                []() -> std::unique_ptr<CButtonChooserDesigner> {
                                  return std::make_unique<CMenuPictureDesigner>();
                                }) {}

SScenarioEditorUiServices& ScenarioEditorUiServices() {
  static SScenarioEditorUiServices services;
  return services;
}
