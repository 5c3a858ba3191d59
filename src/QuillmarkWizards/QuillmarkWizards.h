// The loop and branch wizards as the main program reaches them: it makes a
// CQuillmarkWizards, runs one wizard modally, reads the result through
// GetTracks as an SWizardTracks record of two CWizardTrack trees, and
// destroys the object (and every track) when it has built its own tracks
// from them. The dialog itself lives with the windows: the program hands
// their CWizardDialogRunner over as the wizardDialog service
// (GuidewellServices.h); without one no wizard runs.
#pragma once

#include <cstdint>

#include "Duration.h"
#include "WizardTrack.h"

enum wizard_type_t : int32_t {
  kWizardLoop = 0,
  kWizardBranch = 1,
  // No wizard: the project wizard's record of "no track template".
  kWizardNone = 2,
};

// The result of a wizard: the tracks that play first (the first root's
// children) and the loop or branch tracks (the second root's children,
// which nest in a branch wizard). Copies are deep.
struct SWizardTracks {
  SWizardTracks() = default;
  SWizardTracks(const SWizardTracks& other);
  SWizardTracks& operator=(const SWizardTracks& other);

  CWizardTrack firstRoot;
  CWizardTrack secondRoot;
  wizard_type_t wizardType = kWizardNone;
  resolution_t resolution = kResolutionNTSC;
};

// Shows the wizard dialog modally over a record; true when the user closed
// it with OK.
class CWizardDialogRunner {
 public:
  virtual ~CWizardDialogRunner();
  virtual bool RunWizardDialog(SWizardTracks& tracks) = 0;
};

class CQuillmarkWizards {
 public:
  CQuillmarkWizards() = default;
  CQuillmarkWizards(const CQuillmarkWizards& other) = default;
  CQuillmarkWizards& operator=(const CQuillmarkWizards& other) = default;
  // Destroys both trees with every track in them.
  virtual ~CQuillmarkWizards();

  // Each prepares the record for its wizard (the roots' menu flags, the
  // wizard type, the standard) and runs the dialog (the wizardDialog
  // service, GuidewellServices.h); false when it was cancelled or there is
  // no dialog. The flag is not used.
  virtual bool RunLoopWizard(resolution_t standard, bool unused);
  virtual bool RunBranchWizard(resolution_t standard, bool unused);

  // The record, owned by this object and valid until it is destroyed.
  SWizardTracks* GetTracks() { return &mTracks; }

 private:
  bool Run(wizard_type_t type, resolution_t standard, bool secondRootAllowsMenu);

  SWizardTracks mTracks;
};
