// CButtonReferencePropertyEntry: the row of a button's left, right, up and
// down links (kind 'bref'). It reads and writes the link as a reference
// row does; its display names a linked button by number.
#pragma once

#include <cstdint>

#include "MString.h"
#include "ooReferenceEntry.h"

class CButtonReferencePropertyEntry : public CReferencePropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;
  uint32_t GetType() override;

  // "Button %d" with the linked button's Button Number plus one; for a
  // target that is no button (or none), the row's value text.
  MString GetDisplayText();
};
