// CProjectWizard: the new-project wizard, a sheet of thirteen pages over one
// CProjectWizardSetting that it owns (made with the user's defaults), which
// the main program reads once the wizard has finished. Each page is a
// CProjectWizardPropertyPage: it shows the record's values when it becomes
// active and writes them back when the user presses "Next"; a DVD-ROM
// project skips the pages it has no use for, forwards and back.
#pragma once

#include <QRect>
#include <QString>
#include <QWizard>
#include <QWizardPage>

#include <cstdint>
#include <memory>

#include "ProjectWizardRules.h"
#include "ProjectWizardSetting.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class CProjectWizard;

class CProjectWizardPropertyPage : public QWizardPage {
 public:
  // Every page's size, and the places of the title, the text beside the
  // controls and the default buttons.
  static constexpr int32_t kPageWidth = 560, kPageHeight = 330;
  static constexpr QRect kTitleRect{12, 8, 536, 22};
  static constexpr QRect kTextRect{12, 44, 160, 230};
  static constexpr QRect kSaveAsDefaultRect{185, 292, 110, 25};
  static constexpr QRect kResetRect{305, 292, 80, 25};
  static constexpr int32_t kSaveAsDefaultId = 1013, kResetId = 1014;

  // The page of that id with the title shown on it; its caption is
  // "Quillmark Project Wizard".
  CProjectWizardPropertyPage(project_wizard_page_t id, const char16_t* title, QWidget* parent = nullptr);

  project_wizard_page_t GetPageId() const { return mPageId; }
  void SetSetting(CProjectWizardSetting* setting) { mSetting = setting; }
  CProjectWizardSetting* GetSetting() const { return mSetting; }
  CProjectWizard* GetSheet() const;
  QLabel* GetTitleLabel() const { return mTitle; }
  // The control of that id on the page; null when there is none.
  QWidget* GetControl(int32_t id) const;

  // Shows the record's values.
  virtual void LoadSetting() {}
  // Writes the controls into the record; false (and a message) when a
  // value is refused, and then the page stays.
  virtual bool StoreSetting() { return true; }
  // "Save as Default": stores, then writes the page's values to the
  // settings section (pages without defaults write nothing).
  virtual void SaveAsDefault();
  // "Reset": the built-in defaults into the record, shown, then saved.
  virtual void ResetDefaults();

  // Activation loads the record and asks the sheet for the page's buttons.
  virtual void OnSetActive();
  // "Next": stores; false keeps the page.
  virtual bool OnWizardNext() { return StoreSetting(); }
  // "Back": nothing, except where a page stores on the way back.
  virtual void OnWizardBack() {}
  virtual bool OnWizardFinish() { return true; }

  // The sheet's hooks: the page "Next" leads to, "Next" or "Finish"
  // pressed, and "Back" pressed.
  int nextId() const override;
  bool validatePage() override;
  void cleanupPage() override;

 protected:
  // Children at fixed places, named by their control ids.
  QLabel* AddText(const QString& text, const QRect& place);
  QRadioButton* AddRadio(int32_t id, const QString& text, const QRect& place, QButtonGroup* group = nullptr);
  QPushButton* AddButton(int32_t id, const QString& text, const QRect& place);
  // "Save as Default" and "Reset" at their places.
  void AddDefaultButtons();
  // Checks the one button of the group (none for null).
  static void CheckOnly(QButtonGroup* group, QAbstractButton* button);

 private:
  project_wizard_page_t mPageId;
  CProjectWizardSetting* mSetting = nullptr;
  QLabel* mTitle;
};

class CProjectWizard : public QWizard {
 public:
  // What DoModal answers: the wizard finished, or was cancelled.
  static constexpr int kFinishResult = 12325, kCancelResult = 2;

  // The sheet with its pages in order and a record read from the
  // settings; caption "Wizard".
  explicit CProjectWizard(QWidget* parent = nullptr);
  ~CProjectWizard() override;

  CProjectWizardSetting* GetProjectWizardSetting() { return mSetting.get(); }
  // Copies every member of the record into the sheet's own.
  void SetProjectWizardSetting(const CProjectWizardSetting& setting) { *mSetting = setting; }
  CProjectWizardPropertyPage* GetWizardPage(int32_t id) const;

  // Enables the buttons the page asked for (bits of kWizardButtonBack,
  // kWizardButtonNext, kWizardButtonFinish).
  void SetWizardButtons(uint32_t buttons);
  // Runs the wizard modally: kFinishResult when the user finished it.
  int DoModal();

 private:
  void OnPageActivated(int id);

  std::unique_ptr<CProjectWizardSetting> mSetting;
};
