// A new project made as the author makes it, offscreen: the program
// started without a project shows the project manager, whose "New..."
// opens the new-project wizard; the wizard's pages are filled in with
// keys and clicks and left with "Next" and "Finish". Message boxes that
// open meanwhile are answered (OK) by a closer that keeps their texts.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "OpenScenarioDialog.h"
#include "ProgramPages.h"
#include "ProjectWizard.h"
#include "ProjectWizardLastPages.h"
#include "ProjectWizardPages.h"

namespace programtest {

// Answers every message box with its default button and keeps its text;
// leaves every other window alone.
class MessageBoxCloser : public QObject {
 public:
  MessageBoxCloser() {
    mTimer.setInterval(10);
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->text().toStdString());
      QTest::keyClick(box, Qt::Key_Return);
      if (box->isVisible()) box->done(QMessageBox::Ok);
    });
    mTimer.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer mTimer;
};

// Types the text into the field over what it held.
inline void TypeOver(QLineEdit* field, const std::string& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromStdString(text));
  // Leaving the field finishes the edit, as Tab would.
  QTest::keyClick(field, Qt::Key_Tab);
}

// What the author does on the wizard's pages; the default one for each.
struct WizardAnswers {
  std::string scenario;      // typed on the scenario page
  bool pal = false;          // the video standard page's PAL
  std::string target;        // typed on the directories page (empty: left as it was)
  bool clearTarget = false;  // the target field emptied instead
  // Done on the scenario page before its Next (the browse button ...).
  std::function<void(CProjectWizardStep0*)> onScenarioPage;
};

// Where the wizard stopped: the page (its id) that refused, with the
// message boxes' texts; -1 when it finished.
struct WizardOutcome {
  int refusedOn = -1;
  std::vector<std::string> said;
};

// Fills in the wizard that shows as the author would: Next through the
// pages, the answers given on theirs, Finish on the last. A refused page
// (Next leaves it where it was) cancels the wizard.
inline void FillInWizard(CProjectWizard* wizard, const WizardAnswers& answers, WizardOutcome& outcome) {
  MessageBoxCloser boxes;
  QAbstractButton* next = wizard->button(QWizard::NextButton);
  for (int turn = 0; turn < 20; ++turn) {
    const int id = wizard->currentId();
    auto* page = wizard->GetWizardPage(id);
    if (!page) break;
    if (auto* scenario = dynamic_cast<CProjectWizardStep0*>(page)) {
      TypeOver(scenario->GetFileField(), answers.scenario);
      if (answers.onScenarioPage) answers.onScenarioPage(scenario);
    }
    if (auto* standard = dynamic_cast<CProjectWizardStep3*>(page)) {
      auto* radio = qobject_cast<QRadioButton*>(
          standard->GetControl(answers.pal ? CProjectWizardStep3::kPalId : CProjectWizardStep3::kNtscId));
      // On its mark: a radio button takes a click on its mark or text only.
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
      EXPECT_TRUE(radio->isChecked()) << radio->text().toStdString();
    }
    if (auto* folders = dynamic_cast<CProjectWizardStep10*>(page)) {
      QLineEdit* target = folders->GetFolderField(kWizardFolderTarget);
      if (answers.clearTarget) {
        target->setFocus();
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Delete);
      } else if (!answers.target.empty()) {
        TypeOver(target, answers.target);
      }
    }
    if (id == kWizardPageFinish) {
      QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
      QApplication::processEvents();
      outcome.said = boxes.texts;
      if (wizard->isVisible()) {
        outcome.refusedOn = id;
        wizard->reject();
      }
      return;
    }
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    if (wizard->currentId() == id) {
      outcome.refusedOn = id;
      outcome.said = boxes.texts;
      wizard->reject();
      return;
    }
  }
  ADD_FAILURE() << "the wizard never reached its last page";
  wizard->reject();
}

class NewProjectTest : public ProgramPagesTest {
 protected:
  // Starts the program without a project: the project manager shows, and
  // the script acts on it.
  void StartAtProjectManager(const std::function<void(COpenScenarioDialog*)>& script) {
    WhenModalShows([script](QWidget* shown) {
      auto* manager = dynamic_cast<COpenScenarioDialog*>(shown);
      ASSERT_NE(manager, nullptr) << shown->metaObject()->className() << " instead of the project manager";
      script(manager);
      if (manager->isVisible()) manager->reject();
    });
    program = std::make_unique<CQuillmarkProgram>();
    ASSERT_TRUE(program->Start({}));
    program->GetWindows().DismissSplash();
    Settle();
  }
  // The project manager's "New...", then the wizard filled in.
  WizardOutcome NewProject(const WizardAnswers& answers) {
    WizardOutcome outcome;
    bool sawWizard = false;
    StartAtProjectManager([&](COpenScenarioDialog* manager) {
      WhenModalShows([&](QWidget* shown) {
        auto* wizard = dynamic_cast<CProjectWizard*>(shown);
        ASSERT_NE(wizard, nullptr) << shown->metaObject()->className() << " instead of the wizard";
        sawWizard = true;
        FillInWizard(wizard, answers, outcome);
      });
      QTest::mouseClick(manager->GetNewButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(sawWizard) << "New... did not open the wizard";
    return outcome;
  }
};

}  // namespace programtest
