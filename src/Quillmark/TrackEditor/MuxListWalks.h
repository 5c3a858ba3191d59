// The walks the track's list writer shares: the objects of an iterator or
// an ordered list as a vector of one class, and the track's scenes in time
// order, all or those starting within a stretch.
#pragma once

#include "OScene.h"
#include "OTrack.h"

#include "ooIterator.h"
#include "ooList.h"

#include "Timecode.h"

#include <memory>
#include <vector>

namespace muxlist {

// The iterator's objects of the class, in its order (the iterator freed).
template <class T>
inline std::vector<T*> Collect(ooIterator* walk) {
  std::unique_ptr<ooIterator> owned(walk);
  std::vector<T*> found;
  for (ooObj* object = ooIterator::SafeCurrent(walk); object; object = ooIterator::SafeNext(walk))
    if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
  return found;
}

// The list's objects of the class, in list order.
template <class T>
inline std::vector<T*> Collect(ooList* list) {
  std::vector<T*> found;
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (auto* typed = dynamic_cast<T*>(list->GetObjectAt(i))) found.push_back(typed);
  return found;
}

inline std::vector<OScene*> ScenesOf(OTrack* track) {
  std::vector<OScene*> scenes;
  const int32_t count = track->GetSceneCount();
  for (int32_t n = 1; n <= count; ++n)
    if (OScene* scene = track->GetScene(n)) scenes.push_back(scene);
  return scenes;
}

// The track's scenes whose start lies from `from` up to `to` (inclusive).
inline std::vector<OScene*> ScenesBetween(OTrack* track, const CTimecode& from, const CTimecode& to) {
  std::vector<OScene*> picked;
  for (OScene* scene : ScenesOf(track)) {
    const CTimecode start = scene->GetSceneTime();
    if (start >= from && start <= to) picked.push_back(scene);
  }
  return picked;
}

}  // namespace muxlist
