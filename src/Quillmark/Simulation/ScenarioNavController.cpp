// The scenario player controller's life. See ScenarioNavController.h; the
// scene playback is in ScenePlayback.cpp.
#include "ScenarioNavController.h"

#include "OScene.h"

CScenarioNavController::CScenarioNavController() = default;

CScenarioNavController::~CScenarioNavController() = default;

OScene* CScenarioNavController::GetCurrentScene() const { return mCurrentScene.Get(); }
