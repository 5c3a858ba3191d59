// CPastePropertyEntry: the program's paste root. It reads property script
// text ("Object" "=" class name, then the object's braced block, for each
// top-level object) and makes each top-level object a new child of the
// first object of the application-wide selection, pasting its block into
// it through the rows of the child and committing the child's database
// after each block. An object whose class the catalogue does not hold, or
// that the selected object refuses as a child, is passed over with its
// whole block; with nothing selected nothing is made. Links named in the
// text are saved on the caller's link-restoring scope (StReferenceBuffer),
// which restores them when it ends; each paste starts with an empty
// rename map.
//
// The object clipboard, the templates and the script import make it
// through the engine's paste-root maker (the program fills the engine's
// makePasteRoot service with Make, and the object layer's element-rename
// map with the name entry's).
#pragma once

#include <cstdint>

#include "MessageAction.h"
#include "PasteRoot.h"

class CPropertyEntry;
class CPropertyObject;

class CPastePropertyEntry : public CPasteRootEntry {
 public:
  // Pasting, importing as asked, the paste valid.
  explicit CPastePropertyEntry(bool importing);

  // The program's paste-root maker (the object is not used: the root
  // pastes into the selection).
  static CPasteRootEntry* Make(CPropertyObject* object, bool importing);

  // Empties the rename map, then reads the text line after line.
  char16_t* PasteScript(char16_t* text, message_action_t target) override;
  // The value of an object line at text: the class name; a new child of
  // that class gets the block that follows. Where reading goes on.
  virtual char16_t* PasteObject(char16_t* text, message_action_t target);
  // A new child of the class added to the first selected object, with an
  // entry holding this root's transfer flags (a list row for a child that
  // is an ordered list); null when nothing is selected or the child is
  // refused. The caller owns the entry.
  CPropertyEntry* CreateObjectEntry(int32_t classId);

 protected:
  // A line whose name begins with "Object" is an object line; any other
  // line is passed over.
  char16_t* ParseRootLine(char16_t* line, message_action_t target) override;
};
