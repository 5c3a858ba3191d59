// The new-project wizard's last pages: the number of video title sets, the
// working folders, the track template and the summary of the finish page.
#pragma once

#include <memory>

#include "ProjectWizard.h"

class CFolderBrowser;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// Step 9: the number of title sets, 1 to 99.
class CProjectWizardStep8 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kNumberFieldId = 2526;

  explicit CProjectWizardStep8(QWidget* parent = nullptr);
  QLineEdit* GetNumberField() const { return mField; }
  void LoadSetting() override;
  // Any other text is refused with the range message; the page stays.
  bool StoreSetting() override;

 private:
  QLineEdit* mField;
};

// Step 10: the target, DVD root, multiplexer and PC files folders, each a
// field with a "..." button; the kind of disc enables the button and lets
// the field be typed in.
class CProjectWizardStep10 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kFieldIds[kWizardFolderCount] = {2509, 2510, 2511, 2512};
  static constexpr int32_t kButtonIds[kWizardFolderCount] = {2505, 2513, 2506, 2507};

  explicit CProjectWizardStep10(QWidget* parent = nullptr);
  ~CProjectWizardStep10() override;
  QLineEdit* GetFolderField(project_wizard_folder_t folder) const { return mFields[folder]; }
  QPushButton* GetBrowseButton(project_wizard_folder_t folder) const { return mButtons[folder]; }
  // Replaces the folder picker (null puts the standard one back).
  void SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser);

  void LoadSetting() override;
  bool StoreSetting() override;
  // "Next": a folder the disc uses left empty (the DVD root and the
  // multiplexer are filled in from a typed target), or naming a file or a
  // read-only volume, is refused with the reason and the page stays.
  bool OnWizardNext() override;
  void OnWizardBack() override { StoreSetting(); }
  // The "..." button of the folder: a folder on a read-only volume is
  // refused and the field keeps its text; otherwise the folder with its
  // separator, and the target fills in the DVD root and the multiplexer.
  void Browse(project_wizard_folder_t folder);

 private:
  // A typed target fills in the DVD root and multiplexer left empty (when
  // the author leaves the field, and at "Next").
  void FillFromTarget();

  QLineEdit* mFields[kWizardFolderCount];
  QPushButton* mButtons[kWizardFolderCount];
  std::unique_ptr<CFolderBrowser> mBrowser;
};

// Step 11: no template, or a loop or branch pattern made with its wizard.
class CProjectWizardStep11 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kNoneId = 2539, kLoopId = 2540, kBranchId = 2541, kRunId = 2542;

  explicit CProjectWizardStep11(QWidget* parent = nullptr);
  void LoadSetting() override;
  bool StoreSetting() override;
  // "Template Wizard": runs the chosen pattern's wizard; a cancelled one
  // falls back to no template.
  void RunTemplateWizard();

 private:
  void EnableRunButton();

  QButtonGroup* mGroup;
  QPushButton* mRun;
};

// The finish page: the summary of the choices, and the hidden "Launch
// Quillmark" check box.
class CProjectWizardFinish : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kSummaryId = 2515, kLaunchId = 2516;

  explicit CProjectWizardFinish(QWidget* parent = nullptr);
  QPlainTextEdit* GetSummaryField() const { return mSummaryField; }
  // The summary as built, its lines ending in CR LF.
  const MString& GetSummary() const { return mSummary; }
  QCheckBox* GetLaunchBox() const { return mLaunch; }

  void LoadSetting() override;
  bool StoreSetting() override;
  void OnWizardBack() override { StoreSetting(); }

 private:
  QPlainTextEdit* mSummaryField;
  QCheckBox* mLaunch;
  MString mSummary;
};
