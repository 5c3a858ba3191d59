// Builders of track state for tests: tracks in folders, scenes at times,
// streams with their numbers, stories and angles, and plays at their
// starts. They go through the lists and stored members only (the values a
// later setter would check are written as the file would hold them), so a
// test can set up what the operations under test expect to find.
#pragma once

#include "OScene.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrackPlay.h"
#include "OTrackGroup.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmReach.h"
#include "dmText.h"

#include "OPlayReference.h"
#include "OTimecode.h"
#include "ooList.h"

#include "Timecode.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes the stored member of that id as the file would hold it (the
// field of type T); false when the object has no such member.
template <class T>
bool dmPokeMember(ooObj* object, uint32_t memberId, const T& value) {
  CZuzRecordMember* table = object ? object->GetMetaClass() : nullptr;
  for (const CZuzMember* member = table ? table->GetMembers() : nullptr; member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    *static_cast<T*>(member->GetAddress(static_cast<CZuzPersistBase*>(object))) = value;
    object->MarkRecordChanged();
    return true;
  }
  return false;
}

// Writes a stored text member (a language, a name) as the file would hold
// it; false when the object has no such member.
inline bool dmPokeText(ooObj* object, uint32_t memberId, std::u16string_view text) {
  CZuzRecordMember* table = object ? object->GetMetaClass() : nullptr;
  for (const CZuzMember* member = table ? table->GetMembers() : nullptr; member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    dmStoreText(static_cast<char16_t*>(member->GetAddress(static_cast<CZuzPersistBase*>(object))), text);
    object->MarkRecordChanged();
    return true;
  }
  return false;
}

// A new track of the class (InitNew run), named, appended to the folder.
template <class Track = OTrack>
Track* dmAddTrack(OTrackGroup* folder, int32_t classId, const std::u16string& name) {
  auto* track = dynamic_cast<Track*>(ooObj::CreateHeld(classId));
  if (!track) return nullptr;
  track->SetName(name, true, false);
  folder->AddTrack(track);
  return track;
}

// A video track of the name in the project's "Tracks" folder, where the
// track editor shows it (in a new folder of the database when the
// database has no project root); `keep` holds the folder and the track
// for the caller and answers its argument.
template <class Keep>
OVideoTrack* dmNewVideoTrack(CZuzDatabaseBase* database, const std::u16string& name, Keep keep) {
  OTrackGroup* folder = OTrackGroup::GetRoot(database);
  if (folder) {
    keep(folder);
  } else {
    folder = keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database, folder);
  }
  return keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, name));
}

// A scene at the time, named, in the track's Scenes list.
inline OScene* dmAddScene(OTrack* track, const CTimecode& time, const std::u16string& name) {
  OScene* scene = OScene::Create();
  dmPokeMember(scene, kOTimecodeTimeId, time);
  scene->SetName(name, true, false);
  track->GetSceneList()->Add(scene, true);
  return scene;
}

// A stream of the class with its Stream Number, in the list.
template <class Stream>
Stream* dmAddNumberedStream(ooOrderedList* list, int32_t classId, int16_t number) {
  auto* stream = dynamic_cast<Stream*>(ooObj::CreateHeld(classId));
  if (!stream) return nullptr;
  dmPokeMember(stream, kOStreamNumberId, number);
  list->Add(stream, true);
  return stream;
}

inline OAudioStream* dmAddAudioStream(OTrack* track, int16_t number) {
  return dmAddNumberedStream<OAudioStream>(track->GetAudioStreamList(), kOAudioStreamClassId, number);
}
inline OSubPicStream* dmAddSubPicStream(OTrack* track, int16_t number) {
  return dmAddNumberedStream<OSubPicStream>(track->GetSubPicStreamList(), kOSubPicStreamClassId, number);
}
inline OStory* dmAddStory(OVideoTrack* track, int16_t number) {
  return dmAddNumberedStream<OStory>(track->GetStoryList(), kOStoryClassId, number);
}
inline OAngle* dmAddAngle(OVideoTrack* track, int16_t number) {
  return dmAddNumberedStream<OAngle>(track->GetAngleList(), kOAngleClassId, number);
}

// The track's highlight stream, made and attached when it has none; null
// when the track keeps no such stream.
inline OHighlightStream* dmReachHighlightStream(OTrack* track) {
  for (const CZuzMember* m = track->GetMetaClass()->GetMembers(); m; m = m->GetNext())
    if (m->GetTag() == kOTrackHighlightStreamId)
      return dynamic_cast<OHighlightStream*>(dmReachOwned(
          track, *static_cast<TZuzIDSwizzler<ooObj>*>(m->GetAddress(static_cast<CZuzPersistBase*>(track))),
          kOHighlightStreamClassId));
  return nullptr;
}

// A play of the class starting at the time in the video, in the stream;
// the play links the data when one is given.
inline OPlayReference* dmAddPlay(ODataStream* stream, int32_t playClassId, const CTimecode& start,
                                 ooObj* data = nullptr) {
  auto* play = dynamic_cast<OPlayReference*>(ooObj::CreateHeld(playClassId));
  if (!play) return nullptr;
  dmPokeMember(play, kOPlayStartTimeToVideoId, start);
  stream->Add(play, true);
  if (data) play->SetData(data, false);
  return play;
}

// A story or angle scene of the scene (the classes given), named, in the
// list, linked to a new play on the stream at the scene's time: its
// number is the stream's number.
template <class BlockScene>
BlockScene* dmAddBlockScene(OScene* scene, ODataStream* stream, int32_t playClassId, int32_t sceneClassId,
                            ooOrderedList* list, const std::u16string& name) {
  auto* play = dmAddPlay(stream, playClassId, scene->GetSceneTime());
  auto* blockScene = dynamic_cast<BlockScene*>(ooObj::CreateHeld(sceneClassId));
  if (!play || !blockScene) return nullptr;
  blockScene->SetName(name, true, false);
  list->Add(blockScene, true);
  blockScene->SetVideoPlay(play);
  return blockScene;
}

// An angle scene of the scene on the angle stream (its alternative number
// the stream's number).
inline OAngleScene* dmAddAngleScene(OScene* scene, OAngle* angle, const std::u16string& name) {
  return dmAddBlockScene<OAngleScene>(scene, angle, kOAnglePlayClassId, kOAngleSceneClassId,
                                      scene->GetAngleSceneList(), name);
}

// A story scene of the scene on the story stream.
inline OStoryScene* dmAddStoryScene(OScene* scene, OStory* story, const std::u16string& name) {
  return dmAddBlockScene<OStoryScene>(scene, story, kOStoryPlayClassId, kOStorySceneClassId,
                                      scene->GetStorySceneList(), name);
}

// The tracks that play one asset, in a new folder of the database: a video
// track with a main video play of it, a still-show track with a still
// play of it and a plain track with an audio play of it, all starting at
// 00:00:00:00. `held` keeps every one of them loaded.
struct dmPlayedTracks {
  OVideoTrack* video = nullptr;
  OStillTrack* still = nullptr;
  OTrack* audio = nullptr;
  std::vector<TZuzSwizzler<ooObj>> held;
};

inline dmPlayedTracks dmPlayOnTracks(CZuzDatabaseBase* database, ooObj* data) {
  dmPlayedTracks made;
  auto* folder = OTrackGroup::Create();
  made.held.emplace_back(folder);
  ooObj::InsertIntoDatabase(database, folder);
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  made.video = dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, u"Main");
  made.still = dmAddTrack<OStillTrack>(folder, kOStillShowTrackClassId, u"Stills");
  made.audio = dmAddTrack(folder, kOTrackClassId, u"Other");
  OAudioStream* audio = dmAddAudioStream(made.audio, 1);
  made.held.insert(made.held.end(), {made.video, made.still, made.audio, audio});
  for (ooObj* play :
       {static_cast<ooObj*>(dmAddPlay(made.video->GetMainVideoStream(), kOMainVideoPlayClassId, start, data)),
        static_cast<ooObj*>(dmAddPlay(made.still->GetStillStream(), kOStillShowPlayClassId, start, data)),
        static_cast<ooObj*>(dmAddPlay(audio, kOAudioPlayClassId, start, data))})
    made.held.emplace_back(play);
  return made;
}
