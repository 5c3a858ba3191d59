// The size of the DVD-Video files on each side of a layer break.
#include "DualLayerSizes.h"

#include <memory>

#include "OAction.h"
#include "OScene.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "ooIterator.h"

namespace {

// The walk's running state: the break is passed once the scene is met in
// the part where it is looked for.
struct SLayerWalk {
  ooObj* scene = nullptr;
  bool passed = false;
  double layer0 = 0;
  double layer1 = 0;
};

void AddTrackScenes(SLayerWalk& walk, OTrack* track, bool lookHere) {
  std::unique_ptr<ooIterator> scenes(track->GetSceneIterator(nullptr, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(scenes.get()); object;
       object = ooIterator::SafeNext(scenes.get())) {
    auto* scene = dynamic_cast<OScene*>(object);
    if (!scene) continue;
    if (lookHere && walk.scene && scene == walk.scene) walk.passed = true;
    (walk.passed ? walk.layer1 : walk.layer0) += scene->GetEstimatedSize();
  }
}

// Every track of the iterator (which the walk deletes), in its order.
void AddTracks(SLayerWalk& walk, ooIterator* tracks, bool lookHere) {
  std::unique_ptr<ooIterator> owned(tracks);
  for (ooObj* object = ooIterator::SafeCurrent(owned.get()); object;
       object = ooIterator::SafeNext(owned.get()))
    if (auto* track = dynamic_cast<OTrack*>(object)) AddTrackScenes(walk, track, lookHere);
}

}  // namespace

void EstimateDualLayerSizes(CZuzDatabaseBase* database, ooObj* scene, int32_t domainKind, ooObj* videoSpace,
                            double* layer0, double* layer1) {
  SLayerWalk walk;
  walk.scene = scene;
  if (database) {
    if (OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database))
      AddTracks(walk, manager->NewMenuTrackIterator(nullptr, true, -1), domainKind == kDomainVMGMenu);
    std::unique_ptr<ooIterator> sets(OVTS::NewVTSIterator(database));
    for (ooObj* object = ooIterator::SafeCurrent(sets.get()); object;
         object = ooIterator::SafeNext(sets.get())) {
      auto* set = dynamic_cast<OVTS*>(object);
      if (!set) continue;
      const bool thisSet = videoSpace && videoSpace == set;
      AddTracks(walk, set->NewMenuTrackIterator(nullptr, true, -1), thisSet && domainKind == kDomainVTSMenu);
      AddTracks(walk, set->NewTitleTrackIterator(nullptr, true, -1), thisSet && domainKind == kDomainTitle);
    }
  }
  if (layer0) *layer0 = walk.layer0;
  if (layer1) *layer1 = walk.layer1;
}
