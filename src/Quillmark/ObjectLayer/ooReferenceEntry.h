// CReferencePropertyEntry: the row of a link to another object (kind
// 'ref '): a play's data, a program chain's next, previous and go-up
// program chains, a scene link. In script text it is one line holding the
// target's name; pasted, it saves the link by name on the current
// link-restoring scope (StReferenceBuffer), which points the reference
// when the scope ends. The target is never cleaned up or removed by the
// paste that names it. ooRegisterReferenceEntryKind registers the kind
// (with the engine's kinds) for every user of the object layer, so script
// copy and paste need no display library.
#pragma once

#include "PropertyEntry.h"

#include "MString.h"

class CPropertyEntryMetaClass;

class CReferencePropertyEntry : public CObjectPropertyEntry {
 public:
  // One line, no block.
  CReferencePropertyEntry();

  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  uint32_t GetType() override;
  // The target's rows are never expanded under the link while a script
  // is written or read.
  void Expand(bool expand) override;
  // Moving in or out: the target's name (empty without a target or a
  // name); else the target's own text.
  MString GetValueStringSelf() override;
  // Saves the trimmed name after "=" as a link of the owning object; an
  // empty value saves nothing. The position of the line end.
  char16_t* PasteScript(char16_t* text, message_action_t target) override;
};

// Registers the engine's kinds and 'ref ' (parent 'obj ') unless a 'ref '
// kind is registered already.
void ooRegisterReferenceEntryKind();
