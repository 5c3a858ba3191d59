// The wizards library's services record: what its headless part reaches in
// the program above it. The program's composition root fills it; each
// member's comment says who fills it there.
#pragma once

#include "Services.h"

class CWizardDialogRunner;

struct SGuidewellServices : CServiceRecord {
  SGuidewellServices() : CServiceRecord("guidewell") {}

  // Shows the loop and branch wizards' dialog modally over a record (the
  // wizards' window part). Empty: no wizard runs.
  TService<CWizardDialogRunner*> wizardDialog{this, "wizardDialog"};
};

// The process's record.
SGuidewellServices& GuidewellServices();
