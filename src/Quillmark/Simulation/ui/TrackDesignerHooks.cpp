// The track designer's services from the shell. See TrackDesignerHooks.h.
#include "TrackDesignerHooks.h"

#include "CreateDataEdit.h"
#include "FileSpec.h"
#include "OData.h"
#include "ObjectDisplay.h"
#include "ZuzSwizzler.h"

// Makes a button display for a view's list, and a sub-picture asset from a dropped image file.
CObjectReference* MakeTrackButtonDisplay(CObjectInterface* view) { return new CButtonDisplay(view); }

bool MakeDroppedSubPicture(const MString& path, resolution_t standard, TZuzSwizzler<ooObj>& made) {
  CreateDataEdit maker;
  const CreateDataEdit::DataRef data = maker.CreateSubPicture(MFileSpecWin(path), standard);
  // On failure `made` is left as the caller passed it; it is assigned only on success.
  if (!data) return false;
  made = static_cast<ooObj*>(data.Get());
  return true;
}
