// The tracks a video space plays: adding a track to the menu or title
// track list (once, when checked) and taking it out again.
#include "OVTS.h"
#include "OVideoSpace.h"

#include "dmListReads.h"

#include "ooList.h"

namespace {

// Unchecked, a track the list holds already is accepted as it is: a list
// that keeps each object once would not take it again, and the track must
// not record the list as its dependent a second time.
bool AddTrackTo(ooReferenceList* tracks, ooObj* track, bool check) {
  if (!tracks || !track) return false;
  const bool listed = !dmLacks(tracks, track);
  if (check && listed) return false;
  if (!listed || !tracks->IsUnique()) tracks->AddReference(track);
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
