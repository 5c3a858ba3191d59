// A video track's main video: the track made for a video asset, the main
// play and its data, a new asset or a prepared stream made the main video;
// the children views show and the story and angle streams that leave
// through the track.
#include "OVideoTrack.h"

#include "OTrackGroup.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmListReads.h"

#include "OIcon.h"
#include "ooEngineThread.h"
#include "ooObjectCache.h"

#include "MString.h"
#include "Timecode.h"
#include "ZuzPersist.h"

OVideoTrack* OVideoTrack::CreateForData(OTrackGroup* folder, ooObj* data) {
  ooCheckEngineThread("OVideoTrack::CreateForData");
  auto* asset = dynamic_cast<OElement*>(data);
  if (!folder || !asset) return nullptr;
  OVideoTrack* track = Create();
  if (!track) return nullptr;
  MString name;
  name.Format(u"%s-t", dmNameOf(asset));
  track->SetName(name.c_str(), true, false);
  folder->AddTrack(track);
  // The stream moves the play to the asset's own start and builds the
  // track's first scene.
  if (OMainVideoStream* main = track->GetMainVideoStream())
    main->InsertPlay(data, CTimecode(0, 0, 0, 0, kFrameType30), true, true);
  if (CZuzDatabaseBase* database = data->GetDatabase()) CommitDatabase(database);
  track->Notify(int32_t(kOIconElementIconId), 0, 0);
  return track;
}

OVideoPlay* OVideoTrack::GetMainVideoPlay() {
  OMainVideoStream* main = GetMainVideoStream();
  return main ? dynamic_cast<OVideoPlay*>(main->GetFirstPlay()) : nullptr;
}

ooObj* OVideoTrack::GetMainData() {
  OVideoPlay* play = GetMainVideoPlay();
  return play ? play->GetData() : nullptr;
}

// The asset goes into a fresh stream in the track's database, whose play
// the track's own stream takes over; the emptied fresh stream leaves the
// database again.
bool OVideoTrack::SetMainVideoData(ooObj* data) {
  if (!data) return false;
  TZuzSwizzler<OMainVideoStream> fresh(OMainVideoStream::Create());
  if (!fresh) return false;
  CZuzDatabaseBase* database = GetDatabase();
  if (database) InsertIntoDatabase(database, fresh.Get());
  fresh->InsertPlay(data, CTimecode(0, 0, 0, 0, kFrameType30), true, true);
  const bool taken = SetMainVideoStream(fresh.Get());
  if (database && fresh->GetDatabase()) RemoveFromDatabase(database, fresh.Get());
  return taken;
}

bool OVideoTrack::SetMainVideoStream(OMainVideoStream* stream) {
  stream = ValidateMainVideoStream(stream);
  OMainVideoStream* own = GetMainVideoStream();
  if (!stream || !own) return false;
  own->AssignFrom(stream);
  OnMainVideoStreamChanged();
  Notify(int32_t(kOVideoTrackVideoStreamId), 0, 0);
  return true;
}

OMainVideoStream* OVideoTrack::ValidateMainVideoStream(OMainVideoStream* stream) { return stream; }
void OVideoTrack::OnMainVideoStreamChanged() { SetMultiplexed(false); }

ooObj* OVideoTrack::GetViewChild(int32_t index, int32_t view) {
  switch (index) {
    case 0:
      return GetMainVideoStream();
    case 1:
      return GetStoryList();
    case 2:
      return GetAngleList();
    case 3:
      return GetAudioStreamList();
    case 4:
      return GetSubPicStreamList();
    case 5:
      return GetHighlightStream();
    default:
      return OTrack::GetViewChild(index, view);
  }
}

bool OVideoTrack::RemoveChild(ooObj* child) {
  if (auto* angle = dynamic_cast<OAngle*>(child)) {
    RemoveAngle(angle);
    return true;
  }
  if (auto* story = dynamic_cast<OStory*>(child)) {
    RemoveStory(story);
    return true;
  }
  return OTrack::RemoveChild(child);
}
