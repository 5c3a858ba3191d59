// CNamePropertyEntry: the row of an element's Name (kind 'name'). An
// element may not keep a pasted name that another element holds: it makes
// the name unique, and the entry remembers the name the script asked for
// and the one the element took in the process-wide rename map, so that
// links restored by name when the paste ends (StReferenceBuffer) find the
// element under its new name. A changed name is never reported as a value
// that failed to paste.
#pragma once

#include <cstdint>

#include "FieldPropertyEntry.h"
#include "MString.h"

class ooElementRenameMap;

class CNamePropertyEntry : public CStringPropertyEntry {
 public:
  DECLARE_ENTRY_KIND

  // Stores the name into the object and reads it back; when the element
  // took another name, the map gets requested -> taken (a key already
  // there is overwritten). The object's answer; null gives false.
  bool SetValue(void* value) override;

  // Whether the map holds the pasted name; renamed receives the name taken.
  static bool FindRename(const char16_t* pasted, MString& renamed);
  // Forgets every rename: when a paste starts and when a link-restoring
  // scope ends.
  static void ClearRenames();
  // The map as the object layer reads it (the program fills the object
  // layer's elementRenameMap service with it).
  static ooElementRenameMap& GetRenameMap();
};
