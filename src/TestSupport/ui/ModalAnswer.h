// Answering a modal dialog that the code under test opens. The answer is
// armed before the call that opens the dialog; while the call runs the
// dialog's event loop, it polls for the active modal widget, and acts on
// the first one it expects (fills fields, accepts, rejects). A dialog that
// does not open within the bound is a failure naming the dialog expected;
// whatever modal widget is open then is closed, so that the call returns
// and the test ends instead of hanging the run. So is the dialog an act
// leaves open when an assertion in it fails.
//
//   qm::test::CModalAnswer answer = qm::test::AnswerModal<CSortDialog>(
//       "Sort Tracks", [](CSortDialog* dialog) { dialog->reject(); });
//   view->DoCommand(kCommandSort);
//   EXPECT_EQ(answer.Wait(), "");
//
// On the test's (the application's) thread only.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "BoundedWait.h"

namespace qm::test {

class CModalAnswer {
 public:
  using Match = std::function<bool(QWidget*)>;
  using Act = std::function<void(QWidget*)>;

  // Answers the first active modal widget that `matches` accepts; `title`
  // names the dialog expected in the failure.
  CModalAnswer(QString title, Match matches, Act act, std::chrono::milliseconds bound = kHangBound)
      : mTitle(std::move(title)), mMatches(std::move(matches)), mAct(std::move(act)), mBound(bound) {
    mClock.start();
    mPoll.setInterval(5);
    QObject::connect(&mPoll, &QTimer::timeout, &mPoll, [this] { Poll(); });
    mPoll.start();
  }
  // Answers the first active modal widget whose window title is `title`.
  CModalAnswer(const QString& title, Act act, std::chrono::milliseconds bound = kHangBound)
      : CModalAnswer(
            title, [title](QWidget* widget) { return widget->windowTitle() == title; }, std::move(act),
            bound) {}
  CModalAnswer(const CModalAnswer&) = delete;
  CModalAnswer& operator=(const CModalAnswer&) = delete;

  bool Answered() const { return mAnswered; }

  // Runs the event loop until the dialog has been answered or the bound
  // has passed: "" once answered, else the failure.
  std::string Wait() {
    // The poll's timer wakes the loop until then.
    while (!mAnswered && mError.empty()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return mAnswered ? std::string() : mError;
  }

 private:
  void Poll() {
    if (mActing || mAnswered) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (mError.empty() && modal && mMatches(modal)) {
      mActing = true;
      mPoll.stop();
      const bool failedBefore = ::testing::Test::HasFatalFailure();
      QPointer<QWidget> answered = modal;
      mAct(modal);
      // An assertion that ended the act early leaves the dialog to close.
      if (!failedBefore && ::testing::Test::HasFatalFailure() && answered && answered->isVisible())
        Close(answered);
      mActing = false;
      mAnswered = true;
      return;
    }
    if (mClock.elapsed() < std::chrono::milliseconds(mBound).count()) return;
    if (mError.empty()) {
      mError = "no modal dialog \"" + mTitle.toStdString() + "\" opened within " +
               std::to_string(mBound.count()) + " ms";
      if (modal) mError += " (\"" + modal->windowTitle().toStdString() + "\" was open)";
    }
    // Past the bound: any modal widget is closed, so the call returns.
    if (modal) Close(modal);
  }

  static void Close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QString mTitle;
  Match mMatches;
  Act mAct;
  std::chrono::milliseconds mBound;
  QElapsedTimer mClock;
  QTimer mPoll;
  bool mActing = false;
  bool mAnswered = false;
  std::string mError;
};

// Answers the first active modal widget of the class Dialog; `title`
// names it in the failure. act takes the Dialog.
template <class Dialog, class DialogAct>
CModalAnswer AnswerModal(const QString& title, DialogAct act, std::chrono::milliseconds bound = kHangBound) {
  return CModalAnswer(
      title, [](QWidget* widget) { return dynamic_cast<Dialog*>(widget) != nullptr; },
      [act = std::move(act)](QWidget* widget) mutable { act(dynamic_cast<Dialog*>(widget)); }, bound);
}

}  // namespace qm::test
