// The Edit commands, the sort commands and the removal of the selection.
#include "EditCommands.h"

#include <cstdlib>

#include <string>

#include "CommandIds.h"
#include "AppCommandTable.h"
#include "AskUser.h"
#include "MClipboard.h"
#include "MessageAction.h"
#include "OCell.h"
#include "OScenario.h"
#include "OScene.h"
#include "QuillmarkApp.h"
#include "QuillmarkWindows.h"
#include "ooObj.h"
#include "ooObjectClipboard.h"

namespace {

// Runs the Edit and sort commands on whatever the user is working in. Most commands first ask the
// installed focus whether a text field has the keyboard; if so the field does the work, otherwise
// the application-wide selection is copied, cut, pasted or removed through the object functions.
// The enabling tests registered beside the commands make the same choice, so the two must be
// changed together. The focus pointer is shared by all of this, is not owned and may be null, so
// whoever installed a focus must replace it here before destroying it.
IQuillmarkEditFocus* gEditFocus = nullptr;

// At most this many names are listed in the removal question.
constexpr size_t kRemoveQuestionNames = 6;

// Without an installed focus this answers kNone. A true HasFocusedField() therefore also proves
// gEditFocus is not null, which is why the field branches below use the pointer without testing
// it.
EditFieldKind FocusedField() { return gEditFocus ? gEditFocus->GetFocusedField() : EditFieldKind::kNone; }
bool HasFocusedField() { return FocusedField() != EditFieldKind::kNone; }
MClipboard* Clipboard() { return gEditFocus ? gEditFocus->GetClipboard() : nullptr; }
bool HasSelection() { return !ooSelectedObjects().empty(); }

// Serves Copy and Cut alike. A focused field enables both even when it has no selected text;
// otherwise the class of the first selected object decides.
bool CanCopyOrCut() { return HasFocusedField() || IsSelectionCopyable(ooSelectedObjects()); }

// Whether the clipboard holds text at all (objects are pasted from their
// script text).
bool ClipboardHasText() {
  MClipboard* clipboard = Clipboard();
  return clipboard && clipboard->Has(kClipboardText);
}

bool CanPaste() {
  switch (FocusedField()) {
    // A plain field always offers Paste without a look at the clipboard, while a rich-text field
    // is asked whether it can take the content.
    case EditFieldKind::kPlain:
      return true;
    case EditFieldKind::kRich:
      return gEditFocus->CanFieldPaste();
    case EditFieldKind::kNone:
      break;
  }
  // With nothing on the clipboard a paste could do nothing.
  return HasSelection() && ClipboardHasText();
}

// Removing objects while a worker may read them is refused with the error.
bool RefuseRemovalWhileBusy(CQuillmarkApp& app) {
  // A refusal shows the error box, so this belongs in the commands themselves and not in an
  // enabling test, which would open the box just to grey out an item.
  if (app.NoBackgroundTasks()) return false;
  CMessageAction::Error(nullptr, kRemoveWhileBusyError, kMessageTargetDefault);
  return true;
}

void Copy() {
  if (HasFocusedField()) {
    gEditFocus->FieldCopy();
  } else if (MClipboard* clipboard = Clipboard()) {
    ooCopySelection(*clipboard);
  }
}

void Cut(CQuillmarkApp& app) {
  // The field is served before the busy test: cutting text removes no objects, so running tasks do
  // not hold it up.
  if (HasFocusedField()) {
    gEditFocus->FieldCut();
    return;
  }
  MClipboard* clipboard = Clipboard();
  // The clipboard is tested first. Without one the cut ends silently, with no busy error and with
  // the objects left in place.
  if (!clipboard || RefuseRemovalWhileBusy(app)) return;
  StQuillmarkBusyCursor busy;
  ooCutSelection(*clipboard);
}

void Paste() {
  if (HasFocusedField()) {
    gEditFocus->FieldPaste();
  } else if (MClipboard* clipboard = Clipboard()) {
    StQuillmarkBusyCursor busy;
    ooPasteSelection(*clipboard);
  }
}

MString CopySpecialText() {
  // Asked afresh at each call, so the text follows the selection. The same text being empty is
  // what disables the command in AddEditCommands.
  const std::u16string text = ooCopySpecialMenuText();
  return MString(text.empty() ? kCopySpecialText : text.c_str());
}

void CopySpecial() {
  if (MClipboard* clipboard = Clipboard()) ooCopySpecialSelection(*clipboard);
}

void AddSortCommand(CAppCommandTable& table, uint32_t id, const char16_t* text, const char16_t* key) {
  // The lambdas keep only the key's pointer, so it must outlive the table; the callers pass string
  // literals. gEditFocus is read when a lambda runs, so a focus installed after registration still
  // counts.
  table.Add(
      id, MString(text), [key] { gEditFocus->SortFocusedTree(key); },
      [key] { return gEditFocus && gEditFocus->CanSortFocusedTree(key); });
}

}  // namespace

IQuillmarkEditFocus::~IQuillmarkEditFocus() = default;

void SetQuillmarkEditFocus(IQuillmarkEditFocus* focus) { gEditFocus = focus; }
IQuillmarkEditFocus* GetQuillmarkEditFocus() { return gEditFocus; }

bool IsSelectionCopyable(const std::vector<ooObj*>& objects) {
  // Only the first object is examined; the classes of the others do not matter here.
  if (objects.empty() || !objects.front()) return false;
  ooObj* first = objects.front();
  return !first->IsInstanceOf(kOMenuClassId) && !first->IsInstanceOf(kOSceneClassId) &&
         !first->IsInstanceOf(kOScenarioClassId);
}

MString RemoveObjectsQuestion(CQuillmarkApp& app, const std::vector<ooObj*>& objects) {
  std::u16string text = u"Are you sure you want to remove the selected ";
  for (size_t i = 0; i < objects.size() && i < kRemoveQuestionNames; ++i) {
    if (i != 0) text += u", ";
    text += app.GetObjectText(objects[i]).c_str();
  }
  // Six objects are all named and end in "?" alone; seven give six names followed by "...?".
  if (objects.size() > kRemoveQuestionNames) text += u"...";
  text += u"?";
  return MString(text.c_str());
}

void RemoveSelectedObjects(CQuillmarkApp& app) {
  if (HasFocusedField()) {
    gEditFocus->FieldDeleteSelection();
    return;
  }
  // Tested before the question, so that the user does not confirm a removal that is then refused.
  if (RefuseRemovalWhileBusy(app)) return;
  SAskUserQuestion question;
  question.kind = kAskYesNo;
  question.title = MString(kRemoveObjectTitle);
  question.text = RemoveObjectsQuestion(app, ooSelectedObjects());
  if (!CAskUser::Ask(question)) return;
  StQuillmarkTrashCursor trash;
  ooObj::RemoveSelected();
}

void AddEditCommands(CQuillmarkApp& app, CAppCommandTable& table) {
  // The lambdas hold the application by reference, so it must outlive the table's entries.
  table.Add(
      kCmdUndo, MString(u"&Undo Ctrl+Z"), [&app] { app.GetUndoList().undo(); },
      [&app] { return app.GetUndoList().canUndo(); });
  table.Add(
      kCmdRedo, MString(u"&Redo Ctrl+Y"), [&app] { app.GetUndoList().redo(); },
      [&app] { return app.GetUndoList().canRedo(); });
  table.Add(kCmdCopy, MString(u"&Copy Ctrl+C"), Copy, CanCopyOrCut);
  table.Add(
      kCmdCut, MString(u"Cu&t Ctrl+X"), [&app] { Cut(app); }, CanCopyOrCut);
  table.Add(kCmdPaste, MString(u"&Paste Ctrl+V"), Paste, CanPaste);
  // Enabled more widely than Cut: a selected menu or scene cannot be copied as script text, but it
  // can be removed.
  table.Add(
      kCmdClear, MString(u"C&lear Ctrl+K"), [&app] { RemoveSelectedObjects(app); },
      [] { return HasFocusedField() || HasSelection(); });
  table.Add(
      kCmdSelectAll, MString(u"&Select All Ctrl+A"), [] { gEditFocus->FieldSelectAll(); }, HasFocusedField);
  table.Add(
      kCmdCopySpecial, MString(kCopySpecialText), CopySpecial,
      [] { return !ooCopySpecialMenuText().empty(); }, CopySpecialText);
  AddSortCommand(table, kCmdSortByType, u"Sort By Type", u"Type");
  AddSortCommand(table, kCmdSortByName, u"Sort By Name", u"Name");
}
