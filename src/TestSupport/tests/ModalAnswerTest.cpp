// The modal answer: a dialog opened by the call after it is answered, one
// opening late too; one that never opens fails within the bound, naming
// the dialog expected, and a wrong dialog open then is closed so that the
// call returns.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ModalAnswer.h"

namespace {

using namespace std::chrono_literals;
using qm::test::AnswerModal;
using qm::test::CModalAnswer;

QApplication& App() {
  static int argc = 1;
  static char name[] = "TestSupportUiTests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

class TitledDialog : public QDialog {
 public:
  explicit TitledDialog(const char* title) { setWindowTitle(title); }
};

class ModalAnswer : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(ModalAnswer, AnswersTheDialogTheCallOpens) {
  struct Case {
    const char* what;
    bool byTitle;
  };
  for (const Case& c : {Case{"by class", false}, Case{"by title", true}}) {
    TitledDialog dialog("Sort Tracks");
    CModalAnswer answer =
        c.byTitle ? CModalAnswer("Sort Tracks", [](QWidget* w) { static_cast<QDialog*>(w)->accept(); })
                  : AnswerModal<TitledDialog>("Sort Tracks", [](TitledDialog* d) { d->accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << c.what;
    EXPECT_TRUE(answer.Answered()) << c.what;
    EXPECT_EQ(answer.Wait(), "") << c.what;
  }
}

TEST_F(ModalAnswer, AnswersADialogThatOpensLate) {
  TitledDialog dialog("Late");
  int result = -1;
  CModalAnswer answer = AnswerModal<TitledDialog>("Late", [](TitledDialog* d) { d->reject(); });
  // The dialog opens from the event loop after the answer has polled.
  QTimer::singleShot(50, [&] { result = dialog.exec(); });
  EXPECT_EQ(answer.Wait(), "");
  EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ModalAnswer, FailsNamingTheDialogWhenNoneOpensInTime) {
  CModalAnswer answer = AnswerModal<TitledDialog>(
      "Never Shown", [](TitledDialog* d) { d->accept(); }, 100ms);
  EXPECT_EQ(answer.Wait(), "no modal dialog \"Never Shown\" opened within 100 ms");
  EXPECT_FALSE(answer.Answered());
}

TEST_F(ModalAnswer, AnotherDialogOpenPastTheBoundIsClosedAndNamed) {
  TitledDialog other("Unexpected Error");
  bool acted = false;
  CModalAnswer answer(
      "Expected", [&](QWidget*) { acted = true; }, 100ms);
  // Without the answer closing it, exec would never return.
  EXPECT_EQ(other.exec(), QDialog::Rejected);
  EXPECT_FALSE(acted);
  EXPECT_EQ(answer.Wait(),
            "no modal dialog \"Expected\" opened within 100 ms (\"Unexpected Error\" was open)");
}

}  // namespace
