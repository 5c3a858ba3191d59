// The registration step of the plays, scenes, buttons and assets: bases
// before their subclasses, withdrawn in the opposite order.
#include "dmPlayRegistration.h"

#include "OAudio.h"
#include "OData.h"
#include "ODcsStream.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OScene.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OTrackPlay.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoScene.h"

namespace {

// Registers and withdraws the persistent classes for display control, assets, plays and scenes.
// The two public functions call one helper per group and handle the scene classes themselves. Each
// withdraw list is its register list read backwards, and the groups are reversed too, so the last
// class registered is the first withdrawn. A class added here needs a line in both lists, after
// its base in the one and before it in the other.
void RegisterAssetClasses() {
  ODataAbstract::Register();
  OData::Register();
  ODataFile::Register();
  ODataGroup::Register();
  OImage::Register();
  OMpegVideo::Register();
  OVideoBreak::Register();
  OVideo::Register();
  OStill::Register();
  OYuvStill::Register();
  OMpiStill::Register();
  OSubPic::Register();
  OAudio::Register();
  OAC3Audio::Register();
  OPcmAudio::Register();
  OMpegAudio::Register();
  ODtsAudio::Register();
}

// Starts from ODtsAudio, the last asset registered, and ends with ODataAbstract, the first.
void WithdrawAssetClasses() {
  ODtsAudio::Withdraw();
  OMpegAudio::Withdraw();
  OPcmAudio::Withdraw();
  OAC3Audio::Withdraw();
  OAudio::Withdraw();
  OSubPic::Withdraw();
  OMpiStill::Withdraw();
  OYuvStill::Withdraw();
  OStill::Withdraw();
  OVideo::Withdraw();
  OVideoBreak::Withdraw();
  OMpegVideo::Withdraw();
  OImage::Withdraw();
  ODataGroup::Withdraw();
  ODataFile::Withdraw();
  OData::Withdraw();
  ODataAbstract::Withdraw();
}

// Order inside the group counts as much as order between groups: a play class that derives from
// another one here must stand below it.
void RegisterPlayClasses() {
  OTrackPlay::Register();
  OVideoPlay::Register();
  OMainVideoPlay::Register();
  OAlternativeVideoPlay::Register();
  OAnglePlay::Register();
  OStoryPlay::Register();
  OStillPlay::Register();
  OSlideShowPlay::Register();
  OStillShowPlay::Register();
  OStillMenuPlay::Register();
  OAudioPlay::Register();
  OSubPicPlay::Register();
  OButtonColor::Register();
  OButton::Register();
  OHighlightPlay::Register();
}

// OHighlightPlay leaves first and OTrackPlay last, the reverse of how they came in.
void WithdrawPlayClasses() {
  OHighlightPlay::Withdraw();
  OButton::Withdraw();
  OButtonColor::Withdraw();
  OSubPicPlay::Withdraw();
  OAudioPlay::Withdraw();
  OStillMenuPlay::Withdraw();
  OStillShowPlay::Withdraw();
  OSlideShowPlay::Withdraw();
  OStillPlay::Withdraw();
  OStoryPlay::Withdraw();
  OAnglePlay::Withdraw();
  OAlternativeVideoPlay::Withdraw();
  OMainVideoPlay::Withdraw();
  OVideoPlay::Withdraw();
  OTrackPlay::Withdraw();
}

// Registered before the other groups, so a class placed here must not have its base among the
// assets, plays or scenes.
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

// Runs last at withdrawal, when the assets, plays and scenes are already withdrawn.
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
  RegisterDisplayControlClasses();
  RegisterAssetClasses();
  RegisterPlayClasses();
  // The scene classes have no helper of their own; they follow the three groups here and precede
  // them at withdrawal.
  OSceneAbstract::Register();
  OScene::Register();
  OVideoScene::Register();
  OStoryScene::Register();
  OAngleScene::Register();
}

// Undoes dmRegisterPlayAndAssetClasses step by step, so a change of order there has to be repeated
// here in reverse.
void dmWithdrawPlayAndAssetClasses() {
  OAngleScene::Withdraw();
  OStoryScene::Withdraw();
  OVideoScene::Withdraw();
  OScene::Withdraw();
  OSceneAbstract::Withdraw();
  WithdrawPlayClasses();
  WithdrawAssetClasses();
  WithdrawDisplayControlClasses();
}
