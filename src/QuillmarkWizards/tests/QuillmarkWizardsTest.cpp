// Tests of the wizards' interface: what running a wizard prepares in the
// record, the dialog runner, and deep copies of the record.
#include <gtest/gtest.h>

#include "GuidewellServices.h"
#include "QuillmarkWizards.h"

namespace {

// A dialog that adds one track to the second list and answers as told.
class ScriptedWizardDialog : public CWizardDialogRunner {
 public:
  explicit ScriptedWizardDialog(bool ok) : mOk(ok) {}
  bool RunWizardDialog(SWizardTracks& tracks) override {
    seen = &tracks;
    firstAllowsMenu = tracks.firstRoot.GetAllowMenu();
    secondAllowsMenu = tracks.secondRoot.GetAllowMenu();
    tracks.secondRoot.AddTrack();
    return mOk;
  }
  SWizardTracks* seen = nullptr;
  bool firstAllowsMenu = true;
  bool secondAllowsMenu = false;

 private:
  bool mOk;
};

// Installs a dialog runner for one scope and puts the previous one back.
class RunnerScope {
 public:
  explicit RunnerScope(CWizardDialogRunner* runner) { GuidewellServices().wizardDialog = runner; }

 private:
  StServices mServices;
};

TEST(QuillmarkWizardsRun, EachWizardPreparesTheRecordThenRunsTheDialog) {
  {
    RunnerScope none(nullptr);
    CQuillmarkWizards wizards;
    wizards.GetTracks()->firstRoot.SetAllowMenu(true);
    EXPECT_FALSE(wizards.RunLoopWizard(kResolutionPAL, true));
    const SWizardTracks* tracks = wizards.GetTracks();
    EXPECT_FALSE(tracks->firstRoot.GetAllowMenu());
    EXPECT_FALSE(tracks->secondRoot.GetAllowMenu());
    EXPECT_EQ(kWizardLoop, tracks->wizardType);
    EXPECT_EQ(kResolutionPAL, tracks->resolution);
    // The roots take the standard, and so the tracks made under them.
    EXPECT_EQ(kResolutionPAL, tracks->firstRoot.GetResolution());
    EXPECT_EQ(kResolutionPAL, wizards.GetTracks()->secondRoot.AddTrack()->GetResolution());
    EXPECT_FALSE(wizards.RunBranchWizard(kResolutionNTSC, false));
    EXPECT_FALSE(tracks->firstRoot.GetAllowMenu());
    EXPECT_TRUE(tracks->secondRoot.GetAllowMenu());
    EXPECT_EQ(kWizardBranch, tracks->wizardType);
    EXPECT_EQ(kResolutionNTSC, tracks->resolution);
    EXPECT_EQ(kResolutionNTSC, tracks->firstRoot.GetResolution());
    EXPECT_EQ(kResolutionNTSC, tracks->secondRoot.GetResolution());
  }
  for (bool ok : {true, false}) {
    ScriptedWizardDialog dialog(ok);
    RunnerScope scope(&dialog);
    CQuillmarkWizards wizards;
    EXPECT_EQ(ok, wizards.RunBranchWizard(kResolutionPAL, false));
    EXPECT_EQ(wizards.GetTracks(), dialog.seen);
    EXPECT_FALSE(dialog.firstAllowsMenu);
    EXPECT_TRUE(dialog.secondAllowsMenu);
    // The record keeps what the dialog made; a second run keeps it too.
    EXPECT_EQ(ok, wizards.RunLoopWizard(kResolutionNTSC, false));
    EXPECT_FALSE(dialog.secondAllowsMenu);
    EXPECT_EQ(2, wizards.GetTracks()->secondRoot.GetCount());
  }
}

TEST(QuillmarkWizardsCopy, CopiesOfTheRecordAreDeep) {
  CQuillmarkWizards original;
  SWizardTracks& tracks = *original.GetTracks();
  tracks.wizardType = kWizardBranch;
  tracks.resolution = kResolutionPAL;
  tracks.firstRoot.AddTrack();
  CWizardTrack* branch = tracks.secondRoot.AddTrack();
  branch->SetResolution(kResolutionPAL);
  branch->SetAllowMenu(false);
  branch->AddTrack()->AddTrack();

  CQuillmarkWizards copied(original);
  CQuillmarkWizards assigned;
  assigned.GetTracks()->firstRoot.AddTrack()->AddTrack();
  assigned = original;
  for (CQuillmarkWizards* copy : {&copied, &assigned}) {
    SWizardTracks& c = *copy->GetTracks();
    EXPECT_EQ(kWizardBranch, c.wizardType);
    EXPECT_EQ(kResolutionPAL, c.resolution);
    ASSERT_EQ(1, c.firstRoot.GetCount());
    EXPECT_EQ(0, c.firstRoot.GetTrackAt(1)->GetCount());
    ASSERT_EQ(1, c.secondRoot.GetCount());
    CWizardTrack* copiedBranch = c.secondRoot.GetTrackAt(1);
    EXPECT_NE(branch, copiedBranch);
    EXPECT_EQ(&c.secondRoot, copiedBranch->GetParentTrack());
    EXPECT_EQ(kResolutionPAL, copiedBranch->GetResolution());
    EXPECT_FALSE(copiedBranch->GetAllowMenu());
    ASSERT_EQ(1, copiedBranch->GetCount());
    EXPECT_EQ(copiedBranch, copiedBranch->GetTrackAt(1)->GetParentTrack());
    EXPECT_EQ(1, copiedBranch->GetTrackAt(1)->GetCount());

    // Changing the copy's tree leaves the original alone.
    CWizardTrack* below = copiedBranch->GetTrackAt(1);
    copiedBranch->RemoveTrack(below);
    copiedBranch->SetTrackType(kTrackStillMenu);
    c.firstRoot.AddTrack();
  }
  EXPECT_EQ(1, tracks.firstRoot.GetCount());
  ASSERT_EQ(1, branch->GetCount());
  EXPECT_EQ(1, branch->GetTrackAt(1)->GetCount());
  EXPECT_EQ(kTrackVideo, branch->GetTrackType());
}

}  // namespace
