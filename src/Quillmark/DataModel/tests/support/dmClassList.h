// The registrations of the data model's project and scenario classes, by
// ascending class id, for the tests' tables.
#pragma once

#include "OAction.h"
#include "ODVD.h"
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
#include "OTemplate.h"
#include "OTextDataInfo.h"
#include "OTitle.h"
#include "OTrackLanguage.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"

#include "ooClassRegistration.h"

#include <vector>

inline std::vector<const ooClassRegistration*> dmProjectAndScenarioClasses() {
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
