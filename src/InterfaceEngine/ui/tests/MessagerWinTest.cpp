// The message box, prompt dialog and selector dialog driven offscreen: a
// zero-delay timer finds the modal dialog, checks it and answers it.
#include "FacetteUiTestSupport.h"
#include "DialogAnswerer.h"
#include "MessagerWin.h"
#include "ModalAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <functional>
#include <utility>
#include <thread>

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// Runs answer on the dialog (its title given) once its modal loop runs.
template <typename Dialog>
CModalAnswer WhenShown(const char* title, std::function<void(Dialog*)> answer) {
  return AnswerModal<Dialog>(title, std::move(answer));
}

// Installs the dialog answerer for one test.
class AnswererScope {
 public:
  AnswererScope() : mPrevious(CAskUser::SetAnswerer(&mAnswerer)) {}
  ~AnswererScope() { CAskUser::SetAnswerer(mPrevious); }

 private:
  CDialogAnswerer mAnswerer;
  IAskUserAnswerer* mPrevious;
};

TEST(PrompterWin, CancelLeavesTheAnswer) {
  AnswererScope scope;
  MString answer(u"kept");
  CModalAnswer modal = WhenShown<CPrompterDialog>("Quillmark", [](CPrompterDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quillmark"));
    EXPECT_EQ(dialog->GetPromptText()->text(), QStringLiteral("Name?"));
    EXPECT_EQ(dialog->GetEdit()->text(), QStringLiteral("kept"));
    dialog->GetEdit()->setText(QStringLiteral("changed"));
    dialog->reject();
  });
  EXPECT_FALSE(CPrompter::Prompt(MString(u"Name?"), answer));
  EXPECT_EQ(modal.Wait(), "");
  EXPECT_TRUE(answer == MString(u"kept"));

  CModalAnswer accepted = WhenShown<CPrompterDialog>("Quillmark", [](CPrompterDialog* dialog) {
    dialog->GetEdit()->setText(QStringLiteral("changed"));
    dialog->accept();
  });
  EXPECT_TRUE(CPrompter::Prompt(MString(u"Name?"), answer));
  EXPECT_EQ(accepted.Wait(), "");
  EXPECT_TRUE(answer == MString(u"changed"));
}

class SelectorWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSelector.SetPrompt(u"Which one?");
    for (const char16_t* item : {u"Chapter", u"Title 1", u"Title 2", u"title 3"}) mSelector.AddItem(item);
  }
  CSelectorWin mSelector;
};

TEST_F(SelectorWinTest, PreselectsByTheAnswer) {
  struct Case {
    const char16_t* answer;
    int row;
    const char16_t* chosen;
  } cases[] = {{u"Tit", 1, u"Title 1"}, {u"", 0, u"Chapter"}, {u"title 2", 2, u"Title 2"}, {u"zzz", -1, u""}};
  for (const Case& c : cases) {
    mSelector.SetRespond(c.answer);
    int row = -2;
    CModalAnswer modal = WhenShown<CSelectorDialog>("Prompt", [&row](CSelectorDialog* dialog) {
      row = dialog->GetList()->selectedItems().isEmpty() ? -1 : dialog->GetList()->currentRow();
      EXPECT_EQ(dialog->height(), 196);
      EXPECT_EQ(dialog->GetList()->geometry(), QRect(16, 48, 234, 102));
      EXPECT_EQ(dialog->GetList()->count(), 4);
      EXPECT_FALSE(dialog->GetEdit()->isVisible());
      EXPECT_EQ(dialog->GetApplyToAll(), nullptr);
      dialog->accept();
    });
    // OK answers true; without a selection the answer is empty.
    EXPECT_TRUE(mSelector.Execute());
    EXPECT_EQ(modal.Wait(), "");
    EXPECT_EQ(row, c.row);
    EXPECT_TRUE(mSelector.GetRespond() == MString(c.chosen));
  }
}

TEST_F(SelectorWinTest, CancelChangesNothing) {
  mSelector.SetRespond(u"Tit");
  CModalAnswer modal = WhenShown<CSelectorDialog>("Prompt", [](CSelectorDialog* dialog) {
    dialog->GetList()->setCurrentRow(3);
    dialog->reject();
  });
  EXPECT_FALSE(mSelector.Execute());
  EXPECT_EQ(modal.Wait(), "");
  EXPECT_TRUE(mSelector.GetRespond() == MString(u"Tit"));
}

TEST_F(SelectorWinTest, ApplyToAllAnswersTheNextQuestions) {
  mSelector.SetAskApplyToAll(true);
  CModalAnswer modal = WhenShown<CSelectorDialog>("Prompt", [](CSelectorDialog* dialog) {
    ASSERT_NE(dialog->GetApplyToAll(), nullptr);
    EXPECT_EQ(dialog->GetApplyToAll()->text(), QStringLiteral("Apply to All"));
    EXPECT_EQ(dialog->GetApplyToAll()->geometry(), QRect(16, 150, 150, 20));
    dialog->GetList()->setCurrentRow(2);
    dialog->GetApplyToAll()->setChecked(true);
    dialog->accept();
  });
  EXPECT_TRUE(mSelector.Execute());
  EXPECT_EQ(modal.Wait(), "");
  EXPECT_TRUE(mSelector.IfApplyToAll());
  // No dialog now: a modal loop here would never end.
  EXPECT_TRUE(mSelector.Execute());
  EXPECT_TRUE(mSelector.GetRespond() == MString(u"Title 2"));
  mSelector.SetAskApplyToAll(false);
  EXPECT_FALSE(mSelector.IfApplyToAll());
}

TEST(MessagerWin, ShowsTheText) {
  QString shown;
  CModalAnswer modal = WhenShown<QMessageBox>("Quillmark", [&shown](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  CMessagerWin::Message(u"Something to know.");
  EXPECT_EQ(modal.Wait(), "");
  EXPECT_EQ(shown, QStringLiteral("Something to know."));
}

TEST(DialogAnswerer, YesNoFollowsTheButtons) {
  AnswererScope scope;
  struct Case {
    bool defaultYes;
    const char* press;  // a button's text; null for Escape
    bool answer;
  } cases[] = {{true, "Yes", true},
               {true, "No", false},
               {false, "No", false},
               {false, "Yes", true},
               {true, nullptr, false}};
  for (const Case& c : cases) {
    QString first;
    CModalAnswer modal = WhenShown<QMessageBox>("Quillmark", [&c, &first](QMessageBox* box) {
      ASSERT_EQ(box->buttons().size(), 2);
      first = box->defaultButton()->text();
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(box->text(), QStringLiteral("Go on?"));
      if (!c.press) {
        box->reject();
        return;
      }
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QLatin1String(c.press)) button->click();
    });
    EXPECT_EQ(CAskUser::YesNo(MString(u"Go on?"), kAskIconQuestion, c.defaultYes), c.answer);
    EXPECT_EQ(modal.Wait(), "");
    EXPECT_EQ(first, c.defaultYes ? QStringLiteral("Yes") : QStringLiteral("No"));
  }
}

// A question asked on a worker thread is shown on this thread, and the
// worker waits for the answer.
TEST(DialogAnswerer, WorkerThreadWaitsForTheDialog) {
  AnswererScope scope;
  CSelector selector;
  selector.SetPrompt(u"Which one?");
  for (const char16_t* item : {u"Chapter", u"Title 1"}) selector.AddItem(item);
  selector.SetAskApplyToAll(true);
  bool shownHere = false;
  QEventLoop loop;
  bool answer = false;
  // The question arrives after the first turn of the loop: look again on
  // every turn until the dialog is there.
  QTimer waiting;
  waiting.setInterval(0);
  QObject::connect(&waiting, &QTimer::timeout, [&waiting, &shownHere] {
    auto* dialog = dynamic_cast<CSelectorDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    waiting.stop();
    shownHere = QThread::currentThread() == qApp->thread();
    dialog->GetList()->setCurrentRow(1);
    dialog->GetApplyToAll()->setChecked(true);
    dialog->accept();
  });
  waiting.start();
  std::thread worker([&] {
    answer = selector.Execute();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  EXPECT_TRUE(shownHere);
  EXPECT_TRUE(answer);
  EXPECT_TRUE(selector.GetRespond() == MString(u"Title 1"));
  EXPECT_TRUE(selector.IfApplyToAll());
}

}  // namespace
