// The scenario page's "Sort Tracks...": the layout module's sort editor
// ("Sort Tracks") run modally on the page's project (the scenario page's
// sortTracks service).
#pragma once

class CNewScenarioModuleView;

void SortPageTracks(CNewScenarioModuleView& view);
