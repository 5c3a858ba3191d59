// The scenario page's "Sort Tracks...": the layout module's sort editor
// ("Sort Tracks") run modally on the page's project, installed as the
// module view's action by the program.
#pragma once

void InstallSortTracksAction();
