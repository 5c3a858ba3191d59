// The title set's title video aspect ratio: that of its first title
// track, 3 without one.
#include "OTrack.h"
#include "OVTS.h"

int32_t OVTS::GetTitleAspectRatio() {
  auto* first = dynamic_cast<OTrack*>(GetTitleTrackAt(0));
  return first ? first->GetAspectRatio() : 3;
}
