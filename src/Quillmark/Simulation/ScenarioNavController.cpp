// The scenario player controller's life. See ScenarioNavController.h; the
// scene playback is in ScenePlayback.cpp.
#include "ScenarioNavController.h"

#include "OScene.h"

CScenarioNavController::CScenarioNavController() = default;

CScenarioNavController::~CScenarioNavController() {
  // The player thread's reports may still come on its own thread while the
  // members go.
  LeaveAllBroadcasters();
}

OScene* CScenarioNavController::GetCurrentScene() const { return mCurrentScene.Get(); }
