// Test support for tracks and their streams: a small track kind whose
// main stream is an image stream with a span in track time the test gives
// (dmLimitedStream) and whose main data is the data of that stream's first
// play (it stores as a plain track); and a fixture with a track folder in
// the project, video assets of a given format and plays placed in a
// stream.
#pragma once

#include "dmAssetTest.h"
#include "dmLimitedStream.h"
#include "dmTrackBuilders.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"

#include "ooObjectCache.h"

#include <string>

class dmPictureTrack : public OTrack {
 public:
  ODataStream* GetMainStream() override { return picture; }
  ooObj* GetMainData() override {
    OPlayReference* first = picture ? picture->GetFirstPlay() : nullptr;
    return first ? first->GetData() : nullptr;
  }
  dmLimitedStream<OImageStream>* picture = nullptr;
};

// A picture track (of the kind, which derives from dmPictureTrack) named
// and added to the folder, with its image stream (in the folder's
// database, the track as its parent); held.
template <class Track = dmPictureTrack>
Track* dmAddPictureTrack(OTrackGroup* folder, const std::u16string& name) {
  auto* track = new Track();
  track->InitNew();
  ooObjectHolder::Hold(track);
  track->SetName(name, true, false);
  folder->AddTrack(track);
  auto* picture = new dmLimitedStream<OImageStream>();
  picture->InitNew();
  ooObjectHolder::Hold(picture);
  if (CZuzDatabaseBase* database = folder->GetDatabase()) ooObj::InsertIntoDatabase(database, picture);
  picture->SetParent(track);
  track->picture = picture;
  return track;
}

class dmTrackTest : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    tracks = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), tracks);
  }

  // A video asset of the format whose own timecode starts at the start, of
  // the length, in the root data folder.
  OVideo* Video(resolution_t resolution, drop_nondrop_t dropType, int32_t aspectRatio, const CTimecode& start,
                const CTimecode& length) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    CDuration record = dmSpan(start, length);
    record.SetResolution(resolution);
    record.SetDropType(dropType);
    video->SetDurationRecord(record);
    video->SetAspectRatio(aspectRatio, false);
    return video;
  }

  // A play of the class at the start in the video, showing the data (or
  // none) from its in-point, of the length; in the stream, or in none when
  // the stream is null.
  OPlayReference* Play(ODataStream* stream, int32_t classId, const CTimecode& start, ooObj* data,
                       const CTimecode& from, const CTimecode& length) {
    OPlayReference* play = nullptr;
    if (stream) {
      play = dmAddPlay(stream, classId, start, data);
    } else {
      play = dynamic_cast<OPlayReference*>(ooObj::CreateHeld(classId));
      if (play) dmPokeMember(play, kOPlayStartTimeToVideoId, start);
      if (play && data) play->SetData(data, false);
    }
    if (!play) return nullptr;
    Keep(play);
    dmPokeMember(play, kOPlayStartTimeId, from);
    dmPokeMember(play, kOPlayDurationId, length);
    return play;
  }

  // A picture track whose video (NTSC, 3000 frames from 00:00:00:00) is
  // of the aspect ratio, played from the track's start.
  dmPictureTrack* PictureTrack(const std::u16string& name, int32_t aspect,
                               resolution_t resolution = kResolutionNTSC) {
    dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, name));
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length = start + 3000;
    Play(track->picture, kOPlayReferenceClassId, start, Video(resolution, kNonDrop, aspect, start, length),
         start, length);
    return track;
  }

  OTrackGroup* tracks = nullptr;
};
