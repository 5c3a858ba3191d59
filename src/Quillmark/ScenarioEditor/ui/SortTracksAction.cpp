// The scenario page's "Sort Tracks..." action.
#include "SortTracksAction.h"

#include "ScenarioModuleView.h"
#include "SortEditorDlg.h"

void SortPageTracks(CNewScenarioModuleView& view) { RunSortTracks(view.GetDatabase(), &view); }
