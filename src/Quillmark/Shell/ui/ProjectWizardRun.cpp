// The project wizard as the shell runs it.
#include "ProjectWizardRun.h"

#include <QApplication>

#include "ProjectWizard.h"
#include "QuillmarkApp.h"
#include "ShellServices.h"

// Puts the wizards library's dialog behind the shell's wizard interface by plain forwarding, and
// registers its maker with the shell services.
CQtProjectWizard::CQtProjectWizard(QWidget* parent) : mWizard(std::make_unique<CProjectWizard>(parent)) {}

// Defined here because unique_ptr needs the complete CProjectWizard to delete it, and the header
// only declares that class.
CQtProjectWizard::~CQtProjectWizard() = default;

CProjectWizardSetting* CQtProjectWizard::GetProjectWizardSetting() {
  return mWizard->GetProjectWizardSetting();
}

int32_t CQtProjectWizard::DoModal() { return mWizard->DoModal(); }

void InstallProjectWizard() {
  // The active window is looked up at each call, not at installation.
  ShellServices().makeProjectWizard = [] {
    return std::make_unique<CQtProjectWizard>(QApplication::activeWindow());
  };
  ShellServices().newProjectFromWizard = NewProjectFromWizard;
}
