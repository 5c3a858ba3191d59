// The tracks' re-timing of plays through their display forms.
#include "dmRetime.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooList.h"

#include "Timecode.h"

// Re-applies each play's start and duration through the UI setters, for the plays of a track's
// main, audio, sub-picture and highlight streams.
void dmRetimePlay(OPlayReference* play) {
  if (!play) return;
  play->SetStartTimeToVideoUI(play->GetStartTimeToVideo(), false);
  // Read after the start has been set again, so both constants carry the frame type the play has
  // now.
  const frame_type_t type = play->GetStartTime().GetFrameType();
  const CTimecode zero(0, 0, 0, 0, type);
  const CTimecode one(0, 0, 0, 1, type);
  CTimecode end = play->GetEndTimeToVideo();
  CTimecode start = play->GetStartTimeToVideo();
  end.Nondrop2Drop(zero);
  start.Nondrop2Drop(zero);
  // The end counts as the last frame played, hence the added frame: start 0 and end 9 give (9 + 1)
  // - 0 = 10.
  play->SetDurationUI((end + one) - start, false);
}

void dmRetimeStream(ODataStream* stream) {
  for (int32_t i = 0, count = dmCount(stream); i < count; ++i) dmRetimePlay(dmAt<OPlayReference>(stream, i));
}

void dmRetimeTrackStreams(OTrack* track) {
  dmRetimeStream(track->GetMainStream());
  for (ooOrderedList* list : {track->GetAudioStreamList(), track->GetSubPicStreamList()})
    for (int32_t i = 0, count = dmCount(list); i < count; ++i) dmRetimeStream(dmAt<ODataStream>(list, i));
  dmRetimeStream(track->GetHighlightStream());
}
