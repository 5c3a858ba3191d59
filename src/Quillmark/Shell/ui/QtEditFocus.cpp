// The Edit commands' view of the Qt focus and clipboard.
#include "QtEditFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "ObjectTreeControl.h"

namespace {

// Applies the Edit commands to whichever widget has the Qt keyboard focus at the moment of the
// call. The focus is looked up and cast afresh in each operation and nothing is remembered, so a
// query and the operation after it can see different widgets. Field operations go through OnField
// and do nothing when no text field has the focus; the sort calls look for an object tree in the
// same way.
QLineEdit* FocusedLine() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
QPlainTextEdit* FocusedPlainText() { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); }
QTextEdit* FocusedRichText() { return qobject_cast<QTextEdit*>(QApplication::focusWidget()); }
CSimpleObjectTreeControl* FocusedTree() {
  return dynamic_cast<CSimpleObjectTreeControl*>(QApplication::focusWidget());
}

// Runs the operation on whichever kind of field has the focus.
template <typename Line, typename Text>
void OnField(Line onLine, Text onText) {
  // None of the three Qt classes derives from another, so at most one cast succeeds. The text
  // operation is a generic lambda because the two text edits share method names but no base class
  // that declares them.
  if (QLineEdit* line = FocusedLine())
    onLine(line);
  else if (QPlainTextEdit* plain = FocusedPlainText())
    onText(plain);
  else if (QTextEdit* rich = FocusedRichText())
    onText(rich);
}

}  // namespace

EditFieldKind CQtEditFocus::GetFocusedField() {
  if (FocusedLine() || FocusedPlainText()) return EditFieldKind::kPlain;
  if (FocusedRichText()) return EditFieldKind::kRich;
  return EditFieldKind::kNone;
}

bool CQtEditFocus::CanFieldPaste() {
  QTextEdit* rich = FocusedRichText();
  // Only a rich field is asked; a focused plain field gives false here.
  return rich && rich->canPaste();
}

void CQtEditFocus::FieldCopy() {
  OnField([](QLineEdit* line) { line->copy(); }, [](auto* text) { text->copy(); });
}

void CQtEditFocus::FieldCut() {
  OnField([](QLineEdit* line) { line->cut(); }, [](auto* text) { text->cut(); });
}

void CQtEditFocus::FieldPaste() {
  OnField([](QLineEdit* line) { line->paste(); }, [](auto* text) { text->paste(); });
}

void CQtEditFocus::FieldSelectAll() {
  OnField([](QLineEdit* line) { line->selectAll(); }, [](auto* text) { text->selectAll(); });
}

void CQtEditFocus::FieldDeleteSelection() {
  OnField(
      [](QLineEdit* line) {
        // Inserting an empty string replaces the selection with nothing. insert() also works on a
        // read-only field, hence the explicit test.
        if (line->hasSelectedText() && !line->isReadOnly()) line->insert(QString());
      },
      [](auto* text) {
        if (text->isReadOnly()) return;
        QTextCursor cursor = text->textCursor();
        cursor.removeSelectedText();
        // textCursor() returned a copy, so the widget takes the changed cursor back.
        text->setTextCursor(cursor);
      });
}

bool CQtEditFocus::CanSortFocusedTree(const char16_t* key) {
  CSimpleObjectTreeControl* tree = FocusedTree();
  return tree && tree->CanSortBy(key);
}

void CQtEditFocus::SortFocusedTree(const char16_t* key) {
  if (CSimpleObjectTreeControl* tree = FocusedTree()) tree->SortBy(key);
}
