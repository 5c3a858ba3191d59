// The story and angle scenes of a scene and the blocks they form: the
// angle type shared over a block, making, adding and removing story and
// angle scenes (a scene holds one kind only), the look-ups by stream
// number and by play, the cell blocks that angles need, and keeping the
// starts of a scene's alternative plays together.
#include "OScene.h"

#include "OCell.h"
#include "OProgram.h"
#include "OTrack.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "dmListReads.h"

#include "OPlayReference.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MString.h"
#include "MessageAction.h"
#include "ZuzPersist.h"

#include <vector>

namespace {

constexpr int32_t kBlockSeamless = 0;
constexpr int32_t kBlockNonSeamless = 1;
constexpr const char16_t* kBlockAngleHasDataText =
    u"The angle contains audio, subpic or highlight data. Remove them before change the angle type.";

// The first video scene of the list, in list order, whose play lies on the
// stream of that number.
template <class Scene>
Scene* BlockSceneOfStream(ooList* list, int32_t number) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* scene = dmAt<Scene>(list, i);
        scene && scene->GetVideoPlay() && scene->GetStreamNumber() == number)
      return scene;
  return nullptr;
}

// The first video scene of the list whose play is the play.
OVideoScene* BlockSceneOfPlay(ooList* list, ooObj* play) {
  for (int32_t i = 0, count = dmCount(list); play && i < count; ++i)
    if (auto* scene = dmAt<OVideoScene>(list, i); scene && scene->GetVideoPlay() == play) return scene;
  return nullptr;
}

// The play of the first video scene of the list that has one.
ooObj* BlockFirstPlayOf(ooList* list) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* scene = dmAt<OVideoScene>(list, i))
      if (ooObj* play = scene->GetVideoPlay()) return play;
  return nullptr;
}

// "<scene>-a<number>", at most 255 characters.
MString BlockVideoSceneName(OElement* scene, int32_t number) {
  MString name;
  name.Format(u"%s-a%d", dmNameOf(scene), number);
  return MString(name.view().substr(0, 255));
}

// A new video scene of the class on the play, named after the main scene
// and the play's stream, offered to the main scene by `add`; the scene
// added, held for the caller, or null.
template <class Scene, class Add>
Scene* BlockMakeVideoScene(OScene* main, ooObj* play, Add add) {
  // Linking loads other objects: the new scene is kept alive meanwhile.
  TZuzSwizzler<ooObj> keep(Scene::Create());
  auto* made = dynamic_cast<Scene*>(keep.Get());
  if (!made) return nullptr;
  made->SetVideoPlay(play);
  made->SetName(BlockVideoSceneName(main, made->GetStreamNumber()).view(), true, false);
  Scene* added = add(made);
  if (added) ooObjectHolder::Hold(added);
  return added;
}

// Every scene of the block walked from the scene in one direction.
template <class Step>
void BlockWalk(OScene* from, Step step, int32_t angleType) {
  for (OScene* scene = step(from); scene; scene = step(scene)) scene->SetAngleType(angleType, false);
}

}  // namespace

// ---- angle type ---------------------------------------------------------------------------------

bool OScene::SetAngleType(int32_t value, bool validate) {
  const int32_t wanted = validate ? ValidateAngleType(value) : value;
  if (wanted == mAngleType) return false;
  mAngleType = wanted;
  Notify(int32_t(kOSceneAngleTypeId), 0, 0);
  if (validate) OnAngleTypeChanged();
  MakeDirty(kOSceneAngleTypeId);
  return true;
}

int32_t OScene::ValidateAngleType(int32_t value) {
  if (mAngleType != kBlockNonSeamless || value != kBlockSeamless) return value;
  OTrack* track = FindTrack();
  const int32_t angles = track ? track->GetAngleCount() : 0;
  for (int32_t n = 1; n <= angles; ++n) {
    auto* play = dynamic_cast<OAlternativeVideoPlay*>(GetAnglePlay(n));
    if (!play) return kBlockNonSeamless;
    if (play->HasSubStreamPlays()) {
      CMessageAction::Error(nullptr, kBlockAngleHasDataText);
      return kBlockNonSeamless;
    }
  }
  return value;
}

void OScene::OnAngleTypeChanged() {
  BlockWalk(
      this, [](OScene* scene) { return scene->GetPreviousSceneOfBlock(); }, mAngleType);
  BlockWalk(
      this, [](OScene* scene) { return scene->GetNextSceneOfBlock(); }, mAngleType);
  if (OTrack* track = FindTrack()) track->SetMultiplexed(false);
}

// ---- look-ups -----------------------------------------------------------------------------------

bool OScene::HasStoryScenes() { return dmCount(GetStorySceneList()) > 0; }
bool OScene::HasAngleScenes() { return dmCount(GetAngleSceneList()) > 0; }

OStoryScene* OScene::GetStoryScene(int32_t number) {
  return BlockSceneOfStream<OStoryScene>(GetStorySceneList(), number);
}

OAngleScene* OScene::GetAngleScene(int32_t number) {
  return BlockSceneOfStream<OAngleScene>(GetAngleSceneList(), number);
}

OStoryPlay* OScene::GetStoryPlay(int32_t number) {
  OStoryScene* scene = GetStoryScene(number);
  return scene ? dynamic_cast<OStoryPlay*>(scene->GetVideoPlay()) : nullptr;
}

OAnglePlay* OScene::GetAnglePlay(int32_t number) {
  OAngleScene* scene = GetAngleScene(number);
  return scene ? dynamic_cast<OAnglePlay*>(scene->GetVideoPlay()) : nullptr;
}

OAngleScene* OScene::FindAngleSceneOfPlay(ooObj* play) {
  return dynamic_cast<OAngleScene*>(BlockSceneOfPlay(GetAngleSceneList(), play));
}

bool OScene::IsAnglePlayOfScene(ooObj* play) {
  return BlockSceneOfPlay(GetAngleSceneList(), play) != nullptr;
}
bool OScene::IsStoryPlayOfScene(ooObj* play) {
  return BlockSceneOfPlay(GetStorySceneList(), play) != nullptr;
}

bool OScene::IsVideoPlayOfScene(ooObj* play) {
  if (!play) return false;
  if (play->IsInstanceOf(kOAnglePlayClassId)) return IsAnglePlayOfScene(play);
  if (play->IsInstanceOf(kOStoryPlayClassId)) return IsStoryPlayOfScene(play);
  return false;
}

// ---- story scenes -------------------------------------------------------------------------------

bool OScene::CanAddStoryScene(ooObj*) { return !HasAngleScenes(); }
void OScene::OnStorySceneAdded(ooObj*) {}

OStoryScene* OScene::CreateStoryScene(ooObj* storyPlay) {
  return BlockMakeVideoScene<OStoryScene>(this, storyPlay, [this](OStoryScene* made) {
    made->SetSceneTime(mSceneTime);
    return AddStoryScene(made);
  });
}

OStoryScene* OScene::AddStoryScene(OStoryScene* storyScene) {
  if (!storyScene || !CanAddStoryScene(storyScene)) return nullptr;
  GetStorySceneList()->Add(storyScene, true);
  OnStorySceneAdded(storyScene);
  return storyScene;
}

bool OScene::RemoveStorySceneOfStream(int32_t number) {
  OStoryScene* scene = GetStoryScene(number);
  return scene && RemoveStoryScene(scene);
}

bool OScene::RemoveStoryScene(ooObj* storyScene) {
  if (!storyScene || !CanRemoveStoryScene(storyScene)) return false;
  if (!GetStorySceneList()->Remove(storyScene, false)) return false;
  OnStorySceneRemoved(storyScene);
  return true;
}

bool OScene::CanRemoveStoryScene(ooObj*) { return true; }
void OScene::OnStorySceneRemoved(ooObj*) {}

// ---- angle scenes -------------------------------------------------------------------------------

bool OScene::CanCreateAngleScene(ooObj* anglePlay) {
  auto* play = dynamic_cast<OPlayReference*>(anglePlay);
  return play && !(play->GetEndTimeToVideo() < GetEndTime());
}

OAngleScene* OScene::CreateAngleScene(ooObj* anglePlay) {
  if (!CanCreateAngleScene(anglePlay)) return nullptr;
  return BlockMakeVideoScene<OAngleScene>(this, anglePlay,
                                          [this](OAngleScene* made) { return AddAngleScene(made); });
}

OAngleScene* OScene::AddAngleScene(OAngleScene* angleScene) {
  if (!angleScene || !CanAddAngleScene(angleScene)) return nullptr;
  GetAngleSceneList()->Add(angleScene, true);
  OnAngleSceneAdded(angleScene);
  return angleScene;
}

bool OScene::CanAddAngleScene(ooObj*) { return !HasStoryScenes(); }

void OScene::OnAngleSceneAdded(ooObj* angleScene) {
  // The new angle cells depend on the scene too: only the cells there
  // before are visited.
  std::vector<OCell*> cells;
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* cell = dynamic_cast<OCell*>(dependent.Get()); cell && cell->IsInstanceOf(kOCellClassId))
      cells.push_back(cell);
  for (OCell* cell : cells) {
    OAction* parent = cell->GetParentAction();
    auto* block = dynamic_cast<OCellBlock*>(parent);
    if (!block)
      if (auto* program = dynamic_cast<OProgram*>(parent)) block = program->WrapCellInBlock(cell);
    if (!block) continue;
    block->CreateCell(angleScene, false);
    int32_t column = 0;
    block->ArrangeChildren(column);
  }
}

bool OScene::RemoveAngleSceneOfStream(int32_t number) {
  OAngleScene* scene = GetAngleScene(number);
  return scene && RemoveAngleScene(scene);
}

bool OScene::RemoveAngleScene(ooObj* angleScene) {
  if (!CanRemoveAngleScene(angleScene)) return false;
  if (!GetAngleSceneList()->Remove(angleScene, false)) return false;
  OnAngleSceneRemoved(angleScene);
  return true;
}

bool OScene::RemoveAngleSceneOfPlay(ooObj* play) {
  if (!CanRemoveAngleSceneOfPlay(play)) return false;
  OAngleScene* scene = FindAngleSceneOfPlay(play);
  return scene && RemoveAngleScene(scene);
}

bool OScene::CanRemoveAngleScene(ooObj* angleScene) { return angleScene != nullptr; }
bool OScene::CanRemoveAngleSceneOfPlay(ooObj* play) { return play != nullptr; }
void OScene::OnAngleSceneRemoved(ooObj*) {}

void OScene::ClearAngleSceneIcon(int32_t number) {
  if (OAngleScene* scene = GetAngleScene(number)) scene->ClearIcon();
}

// ---- blocks -------------------------------------------------------------------------------------

ooObj* OScene::GetFirstVideoPlay() {
  if (ooObj* play = BlockFirstPlayOf(GetAngleSceneList())) return play;
  return BlockFirstPlayOf(GetStorySceneList());
}

OScene* OScene::GetPreviousSceneOfBlock() {
  OScene* previous = GetPreviousScene();
  return previous && previous->IsVideoPlayOfScene(GetFirstVideoPlay()) ? previous : nullptr;
}

OScene* OScene::GetNextSceneOfBlock() {
  OScene* next = GetNextScene();
  return next && next->IsVideoPlayOfScene(GetFirstVideoPlay()) ? next : nullptr;
}

OScene* OScene::GetAngleBlockEndScene() {
  if (!HasAngleScenes()) return nullptr;
  auto* first = dmAt<OVideoScene>(GetAngleSceneList(), 0);
  auto* play = first ? dynamic_cast<OPlayReference*>(first->GetVideoPlay()) : nullptr;
  int64_t left = play ? play->GetDuration().GetTotalFrame() - 1 : 0;
  OScene* end = this;
  for (OScene* scene = this; scene;) {
    const int64_t length = scene->GetDuration().GetDuration().GetTotalFrame() - 1;
    if (left < length) break;
    left -= length;
    end = scene;
    scene = scene->GetNextScene();
  }
  return end;
}

OScene* OScene::GetStoryBlockEndScene() {
  auto* scene = dmAt<OStoryScene>(GetStorySceneList(), 0);
  if (!scene) return nullptr;
  while (OStoryScene* next = scene->GetNextStoryScene()) scene = next;
  return scene->GetMainScene();
}

OStoryScene* OScene::GetNextStoryScene(OStoryScene* storyScene) {
  if (!storyScene) return nullptr;
  const CTimecode after = storyScene->GetSceneTime();
  ooList* list = GetStorySceneList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* scene = dmAt<OStoryScene>(list, i); scene && scene->GetSceneTime() > after) return scene;
  return nullptr;
}

// ---- the starts of the alternative plays --------------------------------------------------------

namespace {

// Every play of the list's scenes takes the play's start in the video; the
// guard turns away a call that arrives during the walk.
void BlockSyncStarts(ooList* list, ooObj* leader, bool& guard) {
  auto* from = dynamic_cast<OPlayReference*>(leader);
  if (guard || !from) return;
  guard = true;
  const CTimecode start = from->GetStartTimeToVideo();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* scene = dmAt<OVideoScene>(list, i))
      if (auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay()))
        play->SetStartTimeToVideo(start, false);
  guard = false;
}

}  // namespace

void OScene::SyncAnglePlayStarts(ooObj* play) { BlockSyncStarts(GetAngleSceneList(), play, mSyncingAngles); }
void OScene::SyncStoryPlayStarts(ooObj* play) { BlockSyncStarts(GetStorySceneList(), play, mSyncingStories); }
