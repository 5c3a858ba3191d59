// The multi-story wizard's story per scene of a track.
#include "SceneStoryTable.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoScene.h"
#include "dmListReads.h"

// The track is held as a plain ooObj, so every use casts it back here; null means there is no
// track to work with.
OTrack* CSceneStoryTable::Track() const { return dynamic_cast<OTrack*>(mTrack.Get()); }

void CSceneStoryTable::SetTrack(OTrack* track) {
  mTrack = TZuzSwizzler<ooObj>(track);
  Reset();
}

// Entry i belongs to the scene at index i when this ran. The table does not follow scenes added,
// removed or moved later.
void CSceneStoryTable::Reset() {
  mStories.clear();
  if (OTrack* track = Track()) mStories.assign(size_t(track->GetSceneCount()), 0);
}

void CSceneStoryTable::SetStory(ooObj* scene, int16_t value) {
  OTrack* track = Track();
  if (!track || value < 0) return;
  const int32_t index = track->GetSceneIndex(dynamic_cast<OScene*>(scene));
  // The size test matters for a scene added since Reset, whose index can lie past the table.
  if (index >= 0 && size_t(index) < mStories.size()) mStories[size_t(index)] = value;
}

int16_t CSceneStoryTable::GetStory(ooObj* scene) const {
  OTrack* track = Track();
  const int32_t index = track ? track->GetSceneIndex(dynamic_cast<OScene*>(scene)) : -1;
  return GetStoryAt(index);
}

int16_t CSceneStoryTable::GetStoryAt(int32_t index) const {
  return index >= 0 && size_t(index) < mStories.size() ? mStories[size_t(index)] : int16_t(-1);
}

MString CSceneStoryTable::GetSceneNameAt(int32_t index) const {
  const int16_t story = GetStoryAt(index);
  OTrack* track = Track();
  // The table counts from 0 but GetScene from 1: index 0 with story 2 names story scene 2 of the
  // track's scene 1.
  OScene* scene = track && story >= 0 ? track->GetScene(index + 1) : nullptr;
  OSceneAbstract* played =
      scene && story > 0 ? static_cast<OSceneAbstract*>(scene->GetStoryScene(story)) : scene;
  return played ? dmNameOf(played) : MString();
}

int32_t CSceneStoryTable::GetSceneCount() const {
  OTrack* track = Track();
  return track ? track->GetSceneCount() : 0;
}
