// The scenes of the older script's main blocks.
#include "MScene.h"

void MScene::RetimeForPAL() {}

bool MScene::CheckTimes(const CTimecode&) { return true; }

bool MScene::LinkImposes(MVolManager&) { return true; }

bool MScene::Convert(OScene*) { return true; }

bool MScene::ConvertAngleScene(OAlternativeVideoPlay*) { return true; }

MSceneBlock::~MSceneBlock() = default;

void MSceneBlock::AddAngleScene(const CTimecode& start, std::unique_ptr<MAngleScene> scene) {
  if (scene) mAngleScenes.push_back(STimedAngleScene{start, std::move(scene)});
}

MAngleScene* MSceneBlock::GetAngleScene(int32_t index) const {
  return index >= 0 && index < GetAngleSceneCount() ? mAngleScenes[size_t(index)].scene.get() : nullptr;
}

bool MSlideScene::ConvertInto(OStillStream*) { return true; }
