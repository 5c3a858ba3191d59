// The simulation front end's headless part's services record: what the
// designers reach in the program's windows and in the data module. The
// program's composition root fills it; each member's comment says who
// fills it there.
#pragma once

#include <functional>

#include "EditViewMakers.h"
#include "Services.h"

class CNewObjectDesigner;
class CObjectInterface;
class CObjectReference;
class IDesignFileChooser;
class IDesignPaletteChooser;
class IDesignerEncoder;
class IPlayerThreadFactory;
class MString;
class ooObj;
class QWidget;
enum resolution_t : int32_t;
template <class T>
class TZuzSwizzler;

// Makes the designer's view as a hidden child of the parent at (0, 0, 400,
// 300), created (the designer has it as its design view); the caller
// places and shows it.
using DesignViewMaker = QWidget* (*)(CNewObjectDesigner* designer, QWidget* parent);
// Makes the item of one button in the track designer's button list;
// without one the list's plain item.
using ButtonDisplayMaker = CObjectReference* (*)(CObjectInterface* view);
// Makes a sub-picture asset from a dropped image file at the standard's
// resolution (reporting what it refuses); false when nothing was made.
// Without one no file is taken.
using DroppedSubPictureMaker =
    std::function<bool(const MString& path, resolution_t standard, TZuzSwizzler<ooObj>& made)>;

struct SSimulationServices : CServiceRecord {
  SSimulationServices();

  // ---- the designers -----------------------------------------------------------------
  // Encodes a still or sub-picture the asset designer must show (the data
  // editor). Empty: nothing is encoded.
  TService<IDesignerEncoder*> designerEncoder{this, "designerEncoder"};
  // Makes a designer's design view (the simulation front end's window
  // part). Empty: no view is made.
  TService<DesignViewMaker> makeDesignView{this, "makeDesignView"};
  // Makes the player threads of a designer's modes (a working default
  // here: the simulation engine's hardware and software players).
  TService<IPlayerThreadFactory*> playerThreads;

  // ---- the edit pages ------------------------------------------------------------------
  // The views of the edit page's tabs by tab name, and of a multi view's
  // aspects by tab and aspect name; how a tab is added to a page, and an
  // object handed to a made view (the simulation front end's window part).
  TService<EditViewMakerTable> editViews{this, "editViews"};
  TService<EditAspectMakerTable> editAspects{this, "editAspects"};
  TService<EditTabAdder> addEditTab{this, "addEditTab"};
  TService<EditObjectGiver> giveEditObject{this, "giveEditObject"};

  // ---- the track designer ----------------------------------------------------------------
  // Its button list's items: the shell's button displays (the simulation
  // front end's window part).
  TService<ButtonDisplayMaker> makeButtonDisplay{this, "makeButtonDisplay"};
  // A sub-picture made from a file dropped on it (the simulation front
  // end's window part, over the shell's data maker).
  TService<DroppedSubPictureMaker> makeDroppedSubPicture{this, "makeDroppedSubPicture"};
  // Its palette chooser: the shell's palette editor (the simulation front
  // end's window part). Empty: no palette is chosen.
  TService<IDesignPaletteChooser*> choosePalette{this, "choosePalette"};

  // ---- the asset designer ---------------------------------------------------------------
  // The file chooser of "Export Video Image As..." and "Pick Background
  // Video...": the house's file dialogs (the simulation front end's window
  // part). Empty: nothing is chosen.
  TService<IDesignFileChooser*> chooseFile{this, "chooseFile"};
};

// The process's record.
SSimulationServices& SimulationServices();
