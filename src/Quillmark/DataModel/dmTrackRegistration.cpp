// The registration step of the tracks and their streams: bases before
// their subclasses, withdrawn in the opposite order.
#include "dmTrackRegistration.h"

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

namespace {

// Registers and withdraws the track model's classes through one entry point each. Streams go
// first, then tracks, then OReci, OIsrc and OSubTitle, and withdrawal mirrors that line by line. A
// class added to one list must be added to its counterpart at the mirrored place, or it stays
// registered after the withdrawal or is withdrawn while a subclass still stands.
void RegisterStreamClasses() {
  OTrackDataStream::Register();
  OImageStream::Register();
  OWebStream::Register();
  OAudioStream::Register();
  OSubPicStream::Register();
  OHighlightStream::Register();
  OVideoStream::Register();
  OMainVideoStream::Register();
  OAlternativeVideo::Register();
  OStory::Register();
  OAngle::Register();
  OStillStream::Register();
  OSlideShowStream::Register();
  OStillShowStream::Register();
  OStillMenuStream::Register();
}

// The exact reverse of RegisterStreamClasses, so the stream base OTrackDataStream goes last, after
// the classes built on it.
void WithdrawStreamClasses() {
  OStillMenuStream::Withdraw();
  OStillShowStream::Withdraw();
  OSlideShowStream::Withdraw();
  OStillStream::Withdraw();
  OAngle::Withdraw();
  OStory::Withdraw();
  OAlternativeVideo::Withdraw();
  OMainVideoStream::Withdraw();
  OVideoStream::Withdraw();
  OHighlightStream::Withdraw();
  OSubPicStream::Withdraw();
  OAudioStream::Withdraw();
  OWebStream::Withdraw();
  OImageStream::Withdraw();
  OTrackDataStream::Withdraw();
}

// The order within the list matters: the abstract track leads, and the still track precedes its
// show, slide show and menu kinds.
void RegisterTrackClasses() {
  OTrackAbstract::Register();
  OTrackGroup::Register();
  OTrack::Register();
  OVideoTrack::Register();
  OStillTrack::Register();
  OStillShowTrack::Register();
  OSlideShowTrack::Register();
  OStillMenuTrack::Register();
  ODefaultTrack::Register();
}

// Reverses RegisterTrackClasses entry for entry; keep the two in step.
void WithdrawTrackClasses() {
  ODefaultTrack::Withdraw();
  OStillMenuTrack::Withdraw();
  OSlideShowTrack::Withdraw();
  OStillShowTrack::Withdraw();
  OStillTrack::Withdraw();
  OVideoTrack::Withdraw();
  OTrack::Withdraw();
  OTrackGroup::Withdraw();
  OTrackAbstract::Withdraw();
}

}  // namespace

void dmRegisterTrackAndStreamClasses() {
  RegisterStreamClasses();
  RegisterTrackClasses();
  OReci::Register();
  OIsrc::Register();
  OSubTitle::Register();
}

void dmWithdrawTrackAndStreamClasses() {
  // The classes registered last leave first, and the streams, registered first, leave after the
  // tracks.
  OSubTitle::Withdraw();
  OIsrc::Withdraw();
  OReci::Withdraw();
  WithdrawTrackClasses();
  WithdrawStreamClasses();
}
