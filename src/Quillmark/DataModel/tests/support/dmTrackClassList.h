// The registrations of the tracks, track folders, streams, recording
// information and subtitle assets, in the order of their golden dump
// (each family's base first).
#pragma once

#include "ODefaultTrack.h"
#include "OReci.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OSubTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "ooClassRegistration.h"

#include <vector>

// Gives a caller the registrations of the track and stream classes as one flat list in a fixed
// order, built anew on each call. The vector holds only the addresses of the classes' static
// sClass objects, so a caller may change its own copy of the list but does not own the
// registrations.
inline std::vector<const ooClassRegistration*> dmTrackAndStreamClasses() {
  // Position matters as much as membership: an entry put in the middle moves each later one, so a
  // new class belongs where the dump has it.
  return {&OTrackAbstract::sClass,
          &OTrackGroup::sClass,
          &OTrack::sClass,
          &OVideoTrack::sClass,
          &OStillTrack::sClass,
          &OStillShowTrack::sClass,
          &OSlideShowTrack::sClass,
          &OStillMenuTrack::sClass,
          &ODefaultTrack::sClass,
          &OTrackDataStream::sClass,
          &OImageStream::sClass,
          &OWebStream::sClass,
          &OAudioStream::sClass,
          &OSubPicStream::sClass,
          &OHighlightStream::sClass,
          &OVideoStream::sClass,
          &OMainVideoStream::sClass,
          &OAlternativeVideo::sClass,
          &OStory::sClass,
          &OAngle::sClass,
          &OStillStream::sClass,
          &OSlideShowStream::sClass,
          &OStillShowStream::sClass,
          &OStillMenuStream::sClass,
          &OReci::sClass,
          &OIsrc::sClass,
          &OSubTitle::sClass};
}
