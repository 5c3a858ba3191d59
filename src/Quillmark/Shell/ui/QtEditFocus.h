// CQtEditFocus: what the Edit commands see of the windows, on Qt Widgets:
// the widget with the keyboard focus (QApplication::focusWidget) as a text
// field (a QLineEdit or QPlainTextEdit is plain, a QTextEdit rich) or as
// an object tree (CSimpleObjectTreeControl), and the system clipboard
// (MClipboardQt). CQtQuillmarkWindows installs one while it lives.
#pragma once

#include "EditCommands.h"
#include "MClipboardQt.h"

class CQtEditFocus : public IQuillmarkEditFocus {
 public:
  EditFieldKind GetFocusedField() override;
  bool CanFieldPaste() override;
  void FieldCopy() override;
  void FieldCut() override;
  void FieldPaste() override;
  void FieldSelectAll() override;
  void FieldDeleteSelection() override;
  bool CanSortFocusedTree(const char16_t* key) override;
  void SortFocusedTree(const char16_t* key) override;
  MClipboard* GetClipboard() override { return &mClipboard; }

 private:
  MClipboardQt mClipboard;
};
