// The project wizard of the wizards library as the shell runs it for a new
// project: CProjectWizard over the active window, behind the shell's
// IQuillmarkProjectWizard.
#pragma once

#include <QWidget>

#include <memory>

#include "ProjectFromWizard.h"

class CProjectWizard;

class CQtProjectWizard : public IQuillmarkProjectWizard {
 public:
  explicit CQtProjectWizard(QWidget* parent);
  ~CQtProjectWizard() override;
  CQtProjectWizard(const CQtProjectWizard&) = delete;
  CQtProjectWizard& operator=(const CQtProjectWizard&) = delete;

  CProjectWizardSetting* GetProjectWizardSetting() override;
  int32_t DoModal() override;
  CProjectWizard* GetWizard() const { return mWizard.get(); }

 private:
  std::unique_ptr<CProjectWizard> mWizard;
};

// Installs the wizard's maker and NewProjectFromWizard as the
// application's "New" outside start-up.
void InstallProjectWizard();
