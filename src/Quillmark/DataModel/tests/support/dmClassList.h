// The registrations of the data model's classes for the tests' tables:
// the project and scenario classes by ascending class id, then the plays,
// scenes, buttons and assets.
#pragma once

#include "OAction.h"
#include "OAudio.h"
#include "ODVD.h"
#include "OData.h"
#include "ODcsStream.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODefaultSubtitleText.h"
#include "ODiscInfo.h"
#include "ODomain.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLanguage.h"
#include "OLayoutInfo.h"
#include "OParentalCountry.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OScene.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OTemplate.h"
#include "OTextDataInfo.h"
#include "OTitle.h"
#include "OTrackPlay.h"
#include "OTrackLanguage.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoMgr.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoSpace.h"

#include "dmPgcClassList.h"
#include "dmTrackClassList.h"

#include "ooClassRegistration.h"

#include <vector>

// Builds a new vector on each call, but its elements are addresses of the classes' static
// registrations. The caller owns the vector and must not delete what it points to; the pointers
// stay good after the vector is gone.
inline std::vector<const ooClassRegistration*> dmProjectAndScenarioClasses() {
  // A new class goes in where its id falls, not at the end: ODVD (59) opens the list, OScenario
  // (271) follows OTitle (237), and OTemplateFolder (292) closes it.
  return {&ODVD::sClass,
          &OProjectInfo::sClass,
          &OLayoutInfo::sClass,
          &ODiscInfo::sClass,
          &OJacketInfo::sClass,
          &OTextDataInfo::sClass,
          &OEncryptionInfo::sClass,
          &OEncryptKey::sClass,
          &OCmi::sClass,
          &ODefaultInfoDE::sClass,
          &ODefaultInfoStill::sClass,
          &ODefaultInfoSubPic::sClass,
          &ODefaultInfoTE::sClass,
          &ODefaultInfo::sClass,
          &ODefaultSubtitleText::sClass,
          &OTrackLanguage::sClass,
          &OLanguageSetting::sClass,
          &OParentalCountry::sClass,
          &OParentalLevel::sClass,
          &OAction::sClass,
          &OVideoSpace::sClass,
          &OVideoMgr::sClass,
          &OVTS::sClass,
          &ODomain::sClass,
          &OLanguage::sClass,
          &OTitle::sClass,
          &OScenario::sClass,
          &OTemplateAbstract::sClass,
          &OTemplate::sClass,
          &OTemplateFolder::sClass};
}

// The registrations of the plays, scenes, buttons and assets registered so
// far, in the order of their golden dump (each group's base first).
inline std::vector<const ooClassRegistration*> dmPlayAndAssetClasses() {
  // Ids do not set the order here: OTrackPlay (139) stands before OVideoPlay (132), and
  // ODataAbstract (88) before OData (80), because a base leads its group. Sorting this list by id
  // would break its match with the golden dump.
  return {&OTrackPlay::sClass,
          &OVideoPlay::sClass,
          &OMainVideoPlay::sClass,
          &OAlternativeVideoPlay::sClass,
          &OAnglePlay::sClass,
          &OStoryPlay::sClass,
          &OStillPlay::sClass,
          &OSlideShowPlay::sClass,
          &OStillShowPlay::sClass,
          &OStillMenuPlay::sClass,
          &OAudioPlay::sClass,
          &OSubPicPlay::sClass,
          &OHighlightPlay::sClass,
          &OButton::sClass,
          &OButtonColor::sClass,
          &OSceneAbstract::sClass,
          &OScene::sClass,
          &OVideoScene::sClass,
          &OStoryScene::sClass,
          &OAngleScene::sClass,
          &OSubPicDcs::sClass,
          &OSubPicDcsTimed::sClass,
          &OSubPicDcsDisplayStart::sClass,
          &OSubPicDcsDisplayStop::sClass,
          &OSubPicDcsFade::sClass,
          &OSubPicDcsScroll::sClass,
          &OSubPicDcsWipe::sClass,
          &ODcsStream::sClass,
          &OPixelArea::sClass,
          &ODisplayArea::sClass,
          &OImageArea::sClass,
          &ODataAbstract::sClass,
          &OData::sClass,
          &ODataFile::sClass,
          &ODataGroup::sClass,
          &OImage::sClass,
          &OMpegVideo::sClass,
          &OVideoBreak::sClass,
          &OVideo::sClass,
          &OStill::sClass,
          &OYuvStill::sClass,
          &OMpiStill::sClass,
          &OSubPic::sClass,
          &OAudio::sClass,
          &OAC3Audio::sClass,
          &OPcmAudio::sClass,
          &OMpegAudio::sClass,
          &ODtsAudio::sClass};
}

// Every data-model class registered so far.
inline std::vector<const ooClassRegistration*> dmDataModelClasses() {
  // Starts from the returned vector itself, so appending below changes no other caller's list.
  std::vector<const ooClassRegistration*> classes = dmProjectAndScenarioClasses();
  // The loop keeps the temporary vector alive until it ends, and what is copied out are pointers
  // to static objects, so nothing dangles afterwards. With 30 entries before them, these 48 take
  // positions 30 to 77.
  for (const ooClassRegistration* registration : dmPlayAndAssetClasses()) classes.push_back(registration);
  // Program chains start at position 78; their list comes from dmPgcClassList.h, so a class added
  // there shows up here without a change in this function.
  for (const ooClassRegistration* registration : dmProgramChainClasses()) classes.push_back(registration);
  // Tracks and streams come last, from dmTrackClassList.h, and follow the order of that list.
  for (const ooClassRegistration* registration : dmTrackAndStreamClasses()) classes.push_back(registration);
  // The result is a plain concatenation, neither sorted nor checked for repeats: a class named in
  // two of the four lists would appear twice, so each belongs in one list. The order is by list,
  // not by id across the whole.
  return classes;
}
