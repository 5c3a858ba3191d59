// The property window's object for the selection (see
// PropertyWindowSelection.h).
#include "PropertyWindowSelection.h"

#include <vector>

#include "QuillmarkMultiSelect.h"
#include "ooObjectClipboard.h"

ooObj* PropertyWindowObjectForSelection(CQuillmarkMultiSelect* multi) {
  const std::vector<ooObj*> selected = ooSelectedObjects();
  if (selected.empty()) return nullptr;
  if (selected.size() == 1) return selected.front();
  if (multi) multi->ResetRows();
  return multi;
}
