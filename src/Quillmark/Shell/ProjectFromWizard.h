// New projects from the project wizard: "New" outside start-up (and "New"
// of the project manager) runs the wizard of the wizards library; when the
// user finishes it, a project file is created under a name that does not
// exist yet, opened, and filled with the wizard's answers (disc and layer
// kind, video standard, default colours, layout folders, more title sets,
// the default palette and the tracks of a loop or branch template), then
// committed.
//
// The wizard's window comes from the window part; the program's
// composition root fills the shell's makeProjectWizard and
// newProjectFromWizard services with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "MString.h"

class CProjectWizardSetting;
class CQuillmarkDBApp;
class CZuzDatabaseBase;

// What the wizard's modal run answers when the user finished it.
inline constexpr int32_t kProjectWizardFinish = 12325;

// The project wizard as the shell runs it: a sheet over its own settings
// record, shown modally.
class IQuillmarkProjectWizard {
 public:
  virtual ~IQuillmarkProjectWizard();
  virtual CProjectWizardSetting* GetProjectWizardSetting() = 0;
  virtual int32_t DoModal() = 0;
};

// The wizard (over the main window) comes from the shell's services record
// (makeProjectWizard); without one "New" does nothing.

// The busy guard (the create text), then the wizard with an empty list of
// existing scenario names; only a finished wizard creates a project.
void NewProjectFromWizard(CQuillmarkDBApp& app);
// Under the wait cursor: opens a new project at the first free name of the
// settings' path and, when it has a database, builds its initial scenario
// and commits it.
void CreateProjectFromSettings(CQuillmarkDBApp& app, CProjectWizardSetting& settings);
// The path itself when no file has it, else the first of "<path without
// extension>_1.scn", "_2.scn" ... that does not exist.
MString FirstFreeProjectPath(const MString& path);
// Writes the settings into the new project's database.
void BuildInitialScenario(CZuzDatabaseBase* database, CProjectWizardSetting& settings);
