// What the simulation front end's windows install at the program's
// start: the edit views' makers by tab name (the simulation's parameter
// tabs among them) and the edit page's tabs in
// the designers' registry, and the navigation buttons' texts among the
// tool bars' strings.
//
// Threads: the user-interface thread, before the first window is made.
#pragma once

// Idempotent.
void InstallSimulationUi();
