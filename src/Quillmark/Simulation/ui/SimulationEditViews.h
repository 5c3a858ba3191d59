// The simulation front end's edit views as the designers reach them: the
// views of the edit pages' tabs by tab name (the asset, play and track
// views, the sub-picture pages, the navigation command tabs and the
// simulation's parameter tabs), the views of the multi views' aspects by
// tab and aspect name, how a tab is added to an edit page and how a made
// view takes one more of its objects. The program's composition root puts
// them into the simulation's services record.
//
// Threads: the user-interface thread.
#pragma once

#include "EditViewMakers.h"

EditViewMakerTable SimulationEditViews();
EditAspectMakerTable SimulationEditAspects();
// Adds the tab to the page (none without a page).
void AddSimulationEditTab(CNewObjectEditPage* page, const MString& tabName);
// Hands the view one more of its objects (none without a view).
void GiveSimulationEditObject(CNewObjectEditView* view, ooObj* object, int32_t classId);
