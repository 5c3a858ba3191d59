// The track editor's class list: one creator for each class the track
// editor works with, in the list's order. Naming them keeps every class,
// with its description and factory, in the program; they run only when
// the list is asked to create, which it never is.
#include "StDataObjects.h"

#include "ODefaultInfoTE.h"
#include "ODefaultTrack.h"
#include "OHighlightPlay.h"
#include "OScene.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OSubTitle.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "OPlayReference.h"
#include "ooObj.h"

#include "ZuzSwizzler.h"

namespace {

using Creator = ooObj* (*)();

template <class Class>
ooObj* Make() {
  return Class::Create();
}

constexpr Creator kTrackEditorCreators[] = {
    Make<OTrackGroup>,      Make<OAngle>,
    Make<OStory>,           Make<OAudioStream>,
    Make<OButton>,          [] { return static_cast<ooObj*>(ODefaultInfoTE::CreateButtonColor()); },
    Make<OHighlightStream>, [] { return ooObj::CreateHeld(kOPlayReferenceClassId); },
    Make<OScene>,           Make<OStillStream>,
    Make<OTrack>,           Make<OAlternativeVideoPlay>,
    Make<OVideoStream>,     Make<ODefaultTrack>,
    Make<OVideoTrack>,      Make<OStillShowTrack>,
    Make<OStillMenuTrack>,  Make<OSlideShowTrack>,
    Make<OAudioPlay>,       Make<OHighlightPlay>,
    Make<OAnglePlay>,       Make<OMainVideoPlay>,
    Make<OVideoPlay>,       Make<OStillPlay>,
    Make<OStoryPlay>,       Make<OTrackPlay>,
    Make<OSubPicPlay>,      Make<OSubTitle>,
};

}  // namespace

StDataObjectsTE::StDataObjectsTE() {
  if (!ShouldCreate()) return;
  TZuzSwizzler<ooObj> made;
  for (Creator create : kTrackEditorCreators) made = create();
  made = nullptr;
}
