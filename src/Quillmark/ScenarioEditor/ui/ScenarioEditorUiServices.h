// The scenario editor's window part's services record: what the asset
// manager, the scenario graph, the scenario page and the object-trace
// combos reach in the program's other windows. The program's composition
// root fills it; each member's comment says who fills it there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Services.h"

class CButtonChooserDesigner;
class CNewScenarioModuleView;
class CObjectTreeControl;
class IGraphSimulation;
class OMenu;
class QWidget;
struct SGraphFileDrop;

// The bitmap ids of the object-trace combos' entries: the selected
// object's entry linked to the entry above or not, any other entry linked
// or not. 0 draws none.
struct STraceComboImages {
  uint32_t currentLinked = 0;
  uint32_t currentUnlinked = 0;
  uint32_t linked = 0;
  uint32_t unlinked = 0;
};

struct SScenarioEditorUiServices : CServiceRecord {
  SScenarioEditorUiServices();

  // ---- the asset manager ----------------------------------------------------------
  // The trees of its "Data" and "Tracks" tabs, made as children of the
  // page (the data editor's and the track editor's window parts). Empty: a
  // tree of folders stands in.
  using TreeFactory = std::function<CObjectTreeControl*(QWidget* parent)>;
  TService<TreeFactory> makeDataTree{this, "makeDataTree"};
  TService<TreeFactory> makeTrackTree{this, "makeTrackTree"};

  // ---- the scenario graph ------------------------------------------------------------
  // The button chooser over a menu: true with the chosen button's "Button
  // Number" (0 for the first), false when cancelled (the scenario editor's
  // window part: ChooseMenuButton's dialog). Empty: a button link is
  // cancelled.
  TService<std::function<bool(OMenu* menu, int32_t& buttonNumber)>> chooseMenuButton{this,
                                                                                     "chooseMenuButton"};
  // The designer the button chooser shows the menu in: the simulation's
  // scenario designer (the simulation front end's window part; a working
  // default here: the menu's picture with its buttons framed).
  TService<std::function<std::unique_ptr<CButtonChooserDesigner>()>> makeButtonChooserDesigner;
  // Makes and starts the task that makes files dropped on the graph into
  // navigation objects (the scenario editor's window part: the track
  // module's import task, CZephalCreateDataObjectThread). Empty: dropped
  // files are let go.
  TService<std::function<void(const SGraphFileDrop& drop)>> createNavigationObjects{
      this, "createNavigationObjects"};
  // The simulation window as a double click on a node uses it (the
  // simulation front end's window part). Empty: the shell's window
  // services open the simulation window, and no editor page is chosen.
  TService<IGraphSimulation*> graphSimulation{this, "graphSimulation"};

  // ---- the scenario page -------------------------------------------------------------
  // "Parental..." and "Sort Tracks..." over the page's project (the
  // scenario editor's window part: the parental editor and the layout
  // editor's sort editor, each modal over the page). Empty: nothing.
  TService<std::function<void(CNewScenarioModuleView& view)>> editParentalLevels{this, "editParentalLevels"};
  TService<std::function<void(CNewScenarioModuleView& view)>> sortTracks{this, "sortTracks"};

  // ---- the object-trace combos ---------------------------------------------------------
  // Their entries' bitmaps, among the program's bitmaps (the program's
  // composition root).
  TService<STraceComboImages> traceComboImages{this, "traceComboImages"};
};

// The process's record.
SScenarioEditorUiServices& ScenarioEditorUiServices();
