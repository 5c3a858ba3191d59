// The registration step of the plays, scenes, buttons and assets: bases
// before their subclasses, withdrawn in the opposite order.
#include "dmPlayRegistration.h"

#include "OScene.h"
#include "OVideoScene.h"

void dmRegisterPlayAndAssetClasses() {
  OSceneAbstract::Register();
  OScene::Register();
  OVideoScene::Register();
  OStoryScene::Register();
  OAngleScene::Register();
}

void dmWithdrawPlayAndAssetClasses() {
  OAngleScene::Withdraw();
  OStoryScene::Withdraw();
  OVideoScene::Withdraw();
  OScene::Withdraw();
  OSceneAbstract::Withdraw();
}
