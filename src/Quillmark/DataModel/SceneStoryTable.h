// CSceneStoryTable: the multi-story wizard's choice of story per scene of
// one track (0 the scene itself, n the scene's story scene of story n).
#pragma once

#include "MString.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class OTrack;
class ooObj;

class CSceneStoryTable {
 public:
  // Takes the track (held) and resets.
  void SetTrack(OTrack* track);
  // Empties the table; with a track one entry 0 per scene.
  void Reset();
  // With a track and a value >= 0: the entry of the track's scene.
  void SetStory(ooObj* scene, int16_t value);
  // The scene's entry; -1 without track or for a scene of another track.
  int16_t GetStory(ooObj* scene) const;
  // Entry i (0-based); -1 out of range.
  int16_t GetStoryAt(int32_t index) const;
  // The Name of what entry i plays: scene i + 1 of the track for 0, that
  // scene's story scene for a story number; empty for a negative entry or
  // a missing scene.
  MString GetSceneNameAt(int32_t index) const;
  // The track's scenes; 0 without track.
  int32_t GetSceneCount() const;

 private:
  OTrack* Track() const;

  TZuzSwizzler<ooObj> mTrack;
  std::vector<int16_t> mStories;
};
