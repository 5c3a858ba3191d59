// What the wizards' controls show of a track.
#include "WizardTrackAccess.h"

#include "FileSpec.h"
#include "WizardTrack.h"

// Answers the controls' questions about plain property objects by casting each to CWizardTrack
// first, so null or an object of another class gives a null parent or an empty text.
CPropertyObject* CWizardTrackAccess::GetParent(CPropertyObject* object) {
  auto* track = dynamic_cast<CWizardTrack*>(object);
  return track ? track->GetParentTrack() : nullptr;
}

MString CWizardTrackAccess::GetObjectText(CPropertyObject* object, uint32_t) {
  auto* track = dynamic_cast<CWizardTrack*>(object);
  if (!track) return MString();
  if (track->GetVideoFileSpec().IsNull()) return MString(u"Not Specified");
  MString folder, name, extension;
  SplitPath(track->GetVideoFileSpec().GetFilePath().c_str(), folder, name, extension);
  name += extension;
  return name;
}
