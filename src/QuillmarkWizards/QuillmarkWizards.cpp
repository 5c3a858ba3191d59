// The wizards' interface to the main program and the record it reads.
#include "QuillmarkWizards.h"

#include "GuidewellServices.h"

SWizardTracks::SWizardTracks(const SWizardTracks& other)
    : firstRoot(other.firstRoot, nullptr),
      secondRoot(other.secondRoot, nullptr),
      wizardType(other.wizardType),
      resolution(other.resolution) {}

SWizardTracks& SWizardTracks::operator=(const SWizardTracks& other) {
  firstRoot.CopyTree(other.firstRoot);
  secondRoot.CopyTree(other.secondRoot);
  wizardType = other.wizardType;
  resolution = other.resolution;
  return *this;
}

CWizardDialogRunner::~CWizardDialogRunner() = default;

CQuillmarkWizards::~CQuillmarkWizards() = default;

bool CQuillmarkWizards::RunLoopWizard(resolution_t standard, bool) {
  return Run(kWizardLoop, standard, false);
}

bool CQuillmarkWizards::RunBranchWizard(resolution_t standard, bool) {
  return Run(kWizardBranch, standard, true);
}

bool CQuillmarkWizards::Run(wizard_type_t type, resolution_t standard, bool secondRootAllowsMenu) {
  mTracks.firstRoot.SetAllowMenu(false);
  mTracks.secondRoot.SetAllowMenu(secondRootAllowsMenu);
  // The roots carry the standard too: new tracks take it from their parent,
  // and the dialog's preview is made for the track's standard.
  mTracks.firstRoot.SetResolution(standard);
  mTracks.secondRoot.SetResolution(standard);
  mTracks.wizardType = type;
  mTracks.resolution = standard;
  CWizardDialogRunner* runner = *GuidewellServices().wizardDialog;
  return runner != nullptr && runner->RunWizardDialog(mTracks);
}
