// The ask-the-user service answered with the interface engine's dialogs.
#include "DialogAnswerer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "MessagerWin.h"
#include "ScopeLocks.h"

namespace {

QString ToQString(const MString& text) { return QString::fromUtf16(text.c_str()); }

QMessageBox::Icon ToIcon(ask_icon_t icon) {
  switch (icon) {
    case kAskIconInformation:
      return QMessageBox::Information;
    case kAskIconQuestion:
      return QMessageBox::Question;
    case kAskIconExclamation:
      return QMessageBox::Warning;
    case kAskIconStop:
      return QMessageBox::Critical;
    case kAskIconNone:
      break;
  }
  return QMessageBox::NoIcon;
}

bool IsAccepting(const MString& button) {
  return button.view() == std::u16string_view(u"OK") || button.view() == std::u16string_view(u"Yes");
}

// A message or a yes/no question: the buttons in the given order, the
// first the default; closing the box answers as the refusing button.
bool AskInBox(const SAskUserQuestion& question) {
  QMessageBox box(ToIcon(question.icon), ToQString(question.title), ToQString(question.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  QList<QAbstractButton*> accepting;
  QAbstractButton* refusing = nullptr;
  for (size_t i = 0; i < question.buttons.size(); ++i) {
    const bool accepts = IsAccepting(question.buttons[i]);
    QPushButton* button = box.addButton(ToQString(question.buttons[i]),
                                        accepts ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (i == 0) box.setDefaultButton(button);
    if (accepts)
      accepting.append(button);
    else if (!refusing)
      refusing = button;
  }
  if (refusing) box.setEscapeButton(refusing);
  box.exec();
  // A message is acknowledged however its box closes.
  return question.kind == kAskMessage || accepting.contains(box.clickedButton());
}

}  // namespace

bool CDialogAnswerer::Answer(SAskUserQuestion& question) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return CAskUser::DefaultAnswer(question);
  if (QThread::currentThread() == app->thread()) return AnswerHere(question);
  // The dialog runs on the user-interface thread, which in the program is
  // the engine thread and takes the global lock to run the work posted to
  // it: a worker asking while it holds that lock would wait for ever.
  StGlobalLock::CheckFreeToWait("CDialogAnswerer::Answer");
  // The worker waits on a lock of its own rather than on Qt's blocking
  // connection, so that the question handed back and forth is visibly
  // ordered between the two threads (to a race checker too).
  std::mutex lock;
  std::condition_variable answered;
  bool done = false;
  bool answer = false;
  QMetaObject::invokeMethod(
      app,
      [&] {
        const bool result = AnswerHere(question);
        std::lock_guard<std::mutex> hold(lock);
        answer = result;
        done = true;
        answered.notify_one();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> hold(lock);
  answered.wait(hold, [&] { return done; });
  return answer;
}

bool CDialogAnswerer::AnswerHere(SAskUserQuestion& question) {
  QWidget* parent = QApplication::activeWindow();
  switch (question.kind) {
    case kAskMessage:
    case kAskYesNo:
      return AskInBox(question);
    case kAskPrompt: {
      CPrompterWin prompter(parent);
      prompter.SetTitle(question.title);
      prompter.SetPrompt(question.text);
      prompter.SetRespond(question.answer);
      if (!prompter.Execute()) return false;
      question.answer = prompter.GetRespond();
      return true;
    }
    case kAskChoice: {
      CSelectorWin selector(parent);
      selector.SetPrompt(question.text);
      for (const MString& item : question.items) selector.AddItem(item);
      selector.SetRespond(question.answer);
      selector.SetAskApplyToAll(question.askApplyToAll);
      if (!selector.Execute()) return false;
      question.answer = selector.GetRespond();
      question.applyToAll = selector.IfApplyToAll();
      return true;
    }
    case kAskStorySelection:
      // The multi-story wizard answers this one; a plain dialog cannot.
      return false;
  }
  return false;
}
