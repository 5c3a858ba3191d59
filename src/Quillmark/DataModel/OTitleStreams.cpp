// Titles: the program chain that carries the most streams of a kind, and
// the title set's aspect ratio that decides how sub-picture streams count.
#include "OTitle.h"

#include "OPGCAbstract.h"
#include "OVTS.h"

// Kind 10 stands for the streams (kind 11) under a custom policy, else as
// the title set's aspect ratio counts them: streams for 4:3, languages for
// 16:9 and pan-scan, none without title video.
OAction* OTitle::GetReferencePGC(int32_t kind) {
  if (kind == kStreamKindTitleSubPicture) {
    kind = GetSubpictureAvailabilityFlagPolicy() != 0 ? kStreamKindSubPicture : SubPictureKindOfAspect();
    if (kind == 0) return nullptr;
  }
  return ODomain::GetReferencePGC(kind);
}

int32_t OTitle::SubPictureKindOfAspect() {
  switch (GetTitleSetAspectRatio()) {
    case 0:
      return kStreamKindSubPicture;
    case 1:
    case 2:
      return kStreamKindSubPictureLanguage;
    default:
      return 0;
  }
}

int32_t OTitle::GetTitleSetAspectRatio() {
  auto* set = dynamic_cast<OVTS*>(GetParentAction());
  return set ? set->GetTitleAspectRatio() : kNoAspectRatio;
}
