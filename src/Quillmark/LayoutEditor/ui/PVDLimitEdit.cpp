// The limited edits: the volume descriptor's identifier edits and the
// digits-only edit.
#include "PVDLimitEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "AskUser.h"
#include "PvdEditRules.h"

namespace {

// The one character a key press types, or 0 (none, several, or a
// shortcut with Ctrl, Alt or Meta).
char16_t TypedCharacter(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  const QString text = event->text();
  return text.size() == 1 ? text.at(0).unicode() : 0;
}

}  // namespace

CPVDLimitEdit::CPVDLimitEdit(int32_t id, QWidget* parent) : QLineEdit(parent), mId(id) {
  setObjectName(QString::number(id));
}

void CPVDLimitEdit::keyPressEvent(QKeyEvent* event) {
  if (const char16_t typed = TypedCharacter(event)) {
    const PvdEditRules::CharDecision decision = PvdEditRules::LimitChar(mId, typed);
    if (decision.verdict == PvdEditRules::CharVerdict::kAccept) {
      insert(QString(QChar(decision.character)));
      event->accept();
      return;
    }
    if (decision.verdict == PvdEditRules::CharVerdict::kRefuse) {
      event->accept();
      CAskUser::Message(MString(decision.message), kAskIconInformation);
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

CDecEdit::CDecEdit(QWidget* parent) : QLineEdit(parent) {}

void CDecEdit::keyPressEvent(QKeyEvent* event) {
  const char16_t typed = TypedCharacter(event);
  if (typed && !PvdEditRules::DecEditPasses(typed)) {
    event->accept();
    InformationBeep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CDecEdit::InformationBeep() { QApplication::beep(); }
