// What the scenario editor views bring to the main frame, installed by the
// program before start-up: the scenario page's module view, the asset
// manager with what the frame and the document ask of it, the bitmaps of
// the object-trace combos, drags started through the object views' access
// and the scenario graph's button chooser.
#pragma once

class CModuleView;
class QWidget;

// The scenario editor page's module view (CNewScenarioModuleView): a
// hidden child of the parent at 0, 0, 320 x 240 with its panes made.
CModuleView* CreateScenarioModuleView(QWidget* parent);

// Fills the main frame's hooks for the scenario page and the asset
// manager, sets the object-trace combos' bitmaps, lets the object views'
// access start drags through the application's drag source and installs
// the button chooser of the scenario graph's menu and program-chain nodes.
void InstallScenarioEditorViews();
// Empties what InstallScenarioEditorViews filled.
void RemoveScenarioEditorViews();
