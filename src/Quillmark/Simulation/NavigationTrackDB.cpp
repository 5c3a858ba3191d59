// The track's navigation node (see the header).
#include "NavigationTrackDB.h"

#include "NavigationCellDB.h"
#include "NavigationPlayInfoDB.h"
#include "NavigationSimDB.h"

#include "NavController.h"
#include "OCell.h"
#include "OScene.h"
#include "OVideoScene.h"
#include "StreamSelection.h"

namespace {

// SPRMs 1 (audio stream), 2 (sub-picture stream and display flag) and 3
// (angle).
constexpr int32_t kAudioRegister = 1;
constexpr int32_t kSubPicRegister = 2;
constexpr int32_t kTrackAngleRegister = 3;
// SPRM 1's "no audio stream" and the first of SPRM 2's "no sub-picture
// stream" numbers.
constexpr int32_t kNoAudioStream = 15;
constexpr int32_t kFirstNoSubPicStream = 62;

}  // namespace

CNavigationTrackDB::CNavigationTrackDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationTrackDB::~CNavigationTrackDB() = default;

void CNavigationTrackDB::SetPlayObject(ooObj* object) { mPlayObject = object; }

ooObj* CNavigationTrackDB::GetPlayObject() const { return mPlayObject.Get(); }

OSceneAbstract* CNavigationTrackDB::GetHeldScene() const {
  return dynamic_cast<OSceneAbstract*>(mScene.Get());
}

CNavigationSimDB* CNavigationTrackDB::GetSimulator() const {
  return dynamic_cast<CNavigationSimDB*>(GetParentNavSim());
}

// ---- the track's operations ----------------------------------------------------------------

void CNavigationTrackDB::UpdateScene() {
  LogCall("UpdateScene");
  ooObj* scene = mCell ? mCell->GetLinkedScene() : nullptr;
  // The cell node answers main scenes only; a cell of a story or angle
  // block links its story or angle scene, which plays as well.
  if (!scene && mCell) {
    OCellAbstract* cell = mCell->GetHeldCell();
    if (cell && cell->IsInstanceOf(kOCellClassId)) scene = cell->GetLinkedScene();
  }
  mScene = scene;
}

int32_t CNavigationTrackDB::Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                 int32_t changed) {
  LogCall("Play", changed);
  OSceneAbstract* scene = GetHeldScene();
  if (!scene) {
    PutErrorTo(u"Track: scene is NULL.\n");
    return -1;
  }
  mDomain = target->GetDomain();
  CNavigationSimDB* sim = GetSimulator();
  if (!sim) return 0;
  sim->StopPlayer();
  sim->RequestScene(scene);
  sim->SetCellPlayCount(target->GetCellPlayCount());
  if (mDomain == NV_DOMAIN_VTS_TITLE) {
    int32_t audio = GetSystemParam(kAudioRegister);
    if (audio == kNoAudioStream) audio = 0;
    int32_t subPicture = GetSystemParam(kSubPicRegister);
    if ((subPicture & kSubPicStreamBits) >= kFirstNoSubPicStream) subPicture = 0;
    sim->SelectAudioStream(audio);
    sim->SelectSubPicStream(subPicture & kSubPicStreamBits);
    sim->SetSubPicDisplay((subPicture & kSubPicDisplayFlag) != 0);
    sim->SelectAngle(GetSystemParam(kTrackAngleRegister));
  } else {
    sim->SelectAudioStream(0);
    sim->SelectSubPicStream(0);
  }
  if (auto* story = scene->IsInstanceOf(kOStorySceneClassId) ? dynamic_cast<OVideoScene*>(scene) : nullptr) {
    // The angle message carries the story's stream number (-1 without a
    // story stream); SelectAngle sends its argument less one.
    const uint16_t stream = story->GetStreamNumber();
    sim->SelectAngle(stream == 0xFFFF ? 0 : int32_t(stream) + 1);
  }
  sim->SetResumeOffset(target->GetResumeOffset());
  sim->RequestScenePlay();
  current->SetCellPlayCount(sim->GetCellPlayCount());
  return 0;
}

int32_t CNavigationTrackDB::Pause() {
  LogCall("Pause");
  if (CNavigationSimDB* sim = GetSimulator()) sim->BroadcastMessage(kMessageNavNothing, nullptr);
  return 0;
}

// ---- the end of the forwarding chain ---------------------------------------------------------

int32_t CNavigationTrackDB::PlayCurrent() {
  ++Forwarded().play;
  return 0;
}

int32_t CNavigationTrackDB::PauseCurrent() {
  ++Forwarded().pause;
  Pause();
  return 0;
}

int32_t CNavigationTrackDB::StopCurrent() {
  ++Forwarded().stop;
  return 0;
}
