// CListPropertyEntry: the row of an owned list of sub-objects (kind
// 'list'): a title set's titles, a folder's data, a track's streams, the
// track-editor defaults' language settings. Written, it is the list's
// block, with one "Item" line per element naming the element's class and
// the element's own block after it. Read from a script, each "Item" line
// whose class the catalogue holds adds a new element of that class to the
// list and reads the block that follows into it; a line naming one of the
// list's own rows goes to that row; any other line is passed over.
// ooRegisterListEntryKind registers the kind (with the engine's kinds) for
// every user of the object layer, so that script export and import need no
// display library.
#pragma once

#include "PropertyEntry.h"

#include <cstdint>

class CPropertyEntryMetaClass;

class CListPropertyEntry : public CObjectPropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  uint32_t GetType() override;
  // One line of the list's block; the position where reading goes on,
  // or null once the paste is no longer valid.
  char16_t* ParseLine(char16_t* line, message_action_t target) override;
  // The "Item" line's value at text: the class name of a new element,
  // whose block follows on the next lines. The position after what was
  // read; past the line alone for a class the catalogue does not hold or
  // a list that refuses the element.
  virtual char16_t* PasteItem(char16_t* text, message_action_t target);
  // A new element of the class added to the list, and an entry for it with
  // this entry's transfer flags and all its rows (a list entry for an
  // element that is itself an ordered list); null when the list refuses.
  // The caller owns the entry.
  virtual CPropertyEntry* CreateItemEntry(int32_t classId);
};

// CReferenceListPropertyEntry: the row of a list of links (kind 'rlst'): a
// video space's menu tracks and parental levels. Written, it is the list's
// block with one "Item" line naming each linked object. Read from a
// script, each "Item" line saves a link by name on the current
// link-restoring scope (StReferenceBuffer), for the object that owns the
// list under the row's property id; without a scope the line is passed
// over.
class CReferenceListPropertyEntry : public CListPropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  uint32_t GetType() override;
  char16_t* PasteItem(char16_t* text, message_action_t target) override;
};

// Registers the engine's kinds, 'list' and 'rlst' (parent 'obj '), each
// unless a kind of that name is registered already.
void ooRegisterListEntryKind();
