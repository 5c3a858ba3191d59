// The scene a cell plays: the checks a scene's track must pass against the
// tracks its domain and program chain already play, and what follows a new
// link (the track registered, the program chain's sub-picture entries, the
// still time of a still menu, the menus of the scene's highlights).
#include "OCell.h"

#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "OVideoSpace.h"

#include "dmLink.h"

#include "ooObj.h"

#include "MessageAction.h"

namespace {

constexpr uint16_t kStillForever = 255;

bool PlaysMenus(int32_t kind) { return kind == kDomainVMGMenu || kind == kDomainVTSMenu; }

}  // namespace

ooObj* OCellAbstract::GetDomainFirstTrack() {
  const int32_t kind = GetDomainKind();
  if (PlaysMenus(kind)) {
    auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
    return space ? space->GetMenuTrackAt(0) : nullptr;
  }
  if (kind == kDomainTitle) {
    auto* set = dynamic_cast<OVTS*>(GetVideoSpace());
    return set ? set->GetTitleTrackAt(0) : nullptr;
  }
  return nullptr;
}

ooObj* OCellAbstract::GetFirstCellTrack() {
  auto* chain = dynamic_cast<OPGCAbstract*>(GetPGC());
  OCellAbstract* first = chain ? chain->GetCellByNumber(1) : nullptr;
  return first ? first->GetTrack() : nullptr;
}

void OCellAbstract::RegisterTrack() {
  ooObj* track = GetTrack();
  OAction* space = GetVideoSpace();
  if (!track || !space) return;
  const int32_t kind = GetDomainKind();
  if (PlaysMenus(kind)) {
    if (auto* menus = dynamic_cast<OVideoSpace*>(space)) menus->AddMenuTrack(track, true);
  } else if (kind == kDomainTitle) {
    if (auto* set = dynamic_cast<OVTS*>(space)) set->AddTitleTrack(track, true);
  }
}

OSceneAbstract* OCellAbstract::ValidateLinkedScene(OSceneAbstract* scene) {
  if (!scene) return scene;
  auto* track = dynamic_cast<OTrack*>(scene->GetTrack());
  // A refused scene keeps the cell's present one: the track reports its
  // own findings. A story or angle scene stands in the track's scene.
  auto* played = dynamic_cast<OScene*>(scene);
  if (auto* alternative = dynamic_cast<OVideoScene*>(scene)) played = alternative->GetMainScene();
  if (!track || !track->ValidateForScene(played, kMessageTargetGeneral)) return GetLinkedScene();
  auto* domainFirst = dynamic_cast<OTrack*>(GetDomainFirstTrack());
  if (domainFirst && domainFirst != track &&
      !(domainFirst->HasSameMainStreamAs(track) && domainFirst->HasSameAudioStreamsAs(track)))
    return GetLinkedScene();
  auto* chainFirst = dynamic_cast<OTrack*>(GetFirstCellTrack());
  if (chainFirst && chainFirst != track && !chainFirst->IsCompatibleWith(track)) return GetLinkedScene();
  return scene;
}

bool OCellAbstract::SetLinkedScene(OSceneAbstract* scene, bool check) {
  if (check) scene = ValidateLinkedScene(scene);
  if (scene == GetLinkedScene()) return false;
  dmLink(this, mLinkedScene, kOSceneAbstractClassId, scene, kOCellLinkedSceneId);
  OnLinkedSceneChanged();
  Notify(int32_t(kOCellLinkedSceneId), 0, 0);
  return true;
}

void OCellAbstract::OnLinkedSceneChanged() {
  // A cell without scene is a dummy cell: nothing it plays to follow.
  if (!GetLinkedScene()) return;
  RegisterTrack();
  ooObj* track = GetTrack();
  if (auto* chain = dynamic_cast<OPGCAbstract*>(GetPGC())) chain->ResetSubPicAttributes(track);
  if (track && track->IsInstanceOf(kOStillMenuTrackClassId)) SetCellStillTime(kStillForever, true);
  MakeSceneMenus();
}
