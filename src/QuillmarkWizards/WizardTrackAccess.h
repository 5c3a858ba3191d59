// CWizardTrackAccess: the object access through which the wizards' list
// and tree controls show tracks: a track's parent is its parent track, and
// its text is the name of its video file.
#pragma once

#include <cstdint>

#include "MString.h"
#include "ObjectAccess.h"

class CWizardTrackAccess : public CDirectObjectAccess {
 public:
  using CDirectObjectAccess::GetParent;
  // The track's parent track; null for null, a root or an object that is
  // no track.
  CPropertyObject* GetParent(CPropertyObject* object) override;
  // Empty for no track; "Not Specified" for a track without a video file;
  // otherwise the file's name with its extension, without its folder.
  MString GetObjectText(CPropertyObject* object, uint32_t id) override;
};
