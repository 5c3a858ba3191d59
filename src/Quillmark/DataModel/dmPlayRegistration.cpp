// The registration step of the plays, scenes, buttons and assets: bases
// before their subclasses, withdrawn in the opposite order.
#include "dmPlayRegistration.h"

#include "ODcsStream.h"
#include "OScene.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OVideoScene.h"

namespace {

void RegisterDisplayControlClasses() {
  OImageArea::Register();
  ODisplayArea::Register();
  OPixelArea::Register();
  OSubPicDcs::Register();
  OSubPicDcsTimed::Register();
  OSubPicDcsDisplayStart::Register();
  OSubPicDcsDisplayStop::Register();
  OSubPicDcsFade::Register();
  OSubPicDcsScroll::Register();
  OSubPicDcsWipe::Register();
  ODcsStream::Register();
}

void WithdrawDisplayControlClasses() {
  ODcsStream::Withdraw();
  OSubPicDcsWipe::Withdraw();
  OSubPicDcsScroll::Withdraw();
  OSubPicDcsFade::Withdraw();
  OSubPicDcsDisplayStop::Withdraw();
  OSubPicDcsDisplayStart::Withdraw();
  OSubPicDcsTimed::Withdraw();
  OSubPicDcs::Withdraw();
  OPixelArea::Withdraw();
  ODisplayArea::Withdraw();
  OImageArea::Withdraw();
}

}  // namespace

void dmRegisterPlayAndAssetClasses() {
  OSceneAbstract::Register();
  OScene::Register();
  OVideoScene::Register();
  OStoryScene::Register();
  OAngleScene::Register();
  RegisterDisplayControlClasses();
}

void dmWithdrawPlayAndAssetClasses() {
  WithdrawDisplayControlClasses();
  OAngleScene::Withdraw();
  OStoryScene::Withdraw();
  OVideoScene::Withdraw();
  OScene::Withdraw();
  OSceneAbstract::Withdraw();
}
