// The application's Edit commands and the sort commands of object trees.
// Undo and redo step the application's undo list. Copy, cut, paste, clear
// and select all act on the focused text field when there is one (its own
// operations), otherwise on the application-wide selection: copy, cut and
// paste move the objects as property script text through the object
// clipboard (ooObjectClipboard.h), clear removes them into the trash after
// asking. Removing objects, by Clear or by Cut, is refused while a task is
// registered: a worker may be reading them. Copy Special copies the one
// selected object when its class names a special copy.
//
// What the commands need of the windows (the focused field or object tree
// and the system clipboard) comes through the installed
// IQuillmarkEditFocus; without one no field or tree has the focus and
// nothing reaches a clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandIds.h"
#include "MString.h"

class CAppCommandTable;
class CQuillmarkApp;
class MClipboard;
class ooObj;

// The kind of the focused text field: a plain one (a line or plain-text
// edit) or a rich-text one.
enum class EditFieldKind { kNone, kPlain, kRich };

class IQuillmarkEditFocus {
 public:
  virtual ~IQuillmarkEditFocus();

  // The text field with the keyboard focus.
  virtual EditFieldKind GetFocusedField() = 0;
  // Whether the focused rich-text field can paste what the clipboard holds.
  virtual bool CanFieldPaste() = 0;
  // The focused field's own operations.
  virtual void FieldCopy() = 0;
  virtual void FieldCut() = 0;
  virtual void FieldPaste() = 0;
  virtual void FieldSelectAll() = 0;
  // Replaces the field's selected text by nothing (no selection: nothing).
  virtual void FieldDeleteSelection() = 0;
  // Whether an object tree has the focus and can sort by the key ("Type"
  // or "Name"), and the sort.
  virtual bool CanSortFocusedTree(const char16_t* key) = 0;
  virtual void SortFocusedTree(const char16_t* key) = 0;
  // The system clipboard; null when there is none.
  virtual MClipboard* GetClipboard() = 0;
};

// Installs the focus (null: none); not owned.
void SetQuillmarkEditFocus(IQuillmarkEditFocus* focus);
IQuillmarkEditFocus* GetQuillmarkEditFocus();

// The texts of the removal.
inline constexpr char16_t kRemoveWhileBusyError[] =
    u"Cannot delete object because there are background tasks running.";
inline constexpr char16_t kRemoveObjectTitle[] = u"Remove Object";
// The menu text of Copy Special when the selection offers none.
inline constexpr char16_t kCopySpecialText[] = u"   Copy Special";

// True when the first object exists and is neither a menu, a scene nor the
// scenario: those are not copied as script text.
bool IsSelectionCopyable(const std::vector<ooObj*>& objects);

// The question Clear asks: the names of the first six objects (the
// application's GetObjectText) joined by ", ", "..." after the sixth when
// there are more.
MString RemoveObjectsQuestion(CQuillmarkApp& app, const std::vector<ooObj*>& objects);

// Clear: a focused field loses its selected text; otherwise, unless a task
// is registered (then an error on the default page), the user is asked and
// on Yes the selected objects go into the trash under the trash cursor.
void RemoveSelectedObjects(CQuillmarkApp& app);

// Enters the Edit and sort commands into the table.
void AddEditCommands(CQuillmarkApp& app, CAppCommandTable& table);
