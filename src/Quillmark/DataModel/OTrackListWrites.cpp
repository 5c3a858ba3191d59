// The tracks a video space plays: adding a track to the menu or title
// track list (once, when checked) and taking it out again.
#include "OVTS.h"
#include "OVideoSpace.h"

#include "dmListReads.h"

#include "ooList.h"

namespace {

bool AddTrackTo(ooReferenceList* tracks, ooObj* track, bool check) {
  if (!tracks || !track) return false;
  if (check && !dmLacks(tracks, track)) return false;
  tracks->AddReference(track);
  return true;
}

void RemoveTrackFrom(ooReferenceList* tracks, ooObj* track) {
  if (tracks && track) tracks->RemoveReference(track, false);
}

}  // namespace

bool OVideoSpace::AddMenuTrack(ooObj* track, bool check) {
  return AddTrackTo(GetMenuTrackList(), track, check);
}
void OVideoSpace::RemoveMenuTrack(ooObj* track) { RemoveTrackFrom(GetMenuTrackList(), track); }

bool OVTS::AddTitleTrack(ooObj* track, bool check) { return AddTrackTo(GetTitleTrackList(), track, check); }
void OVTS::RemoveTitleTrack(ooObj* track) { RemoveTrackFrom(GetTitleTrackList(), track); }
