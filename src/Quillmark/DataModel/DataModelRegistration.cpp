// The registration steps of the data model.
#include "DataModelRegistration.h"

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
#include "ooListEntry.h"
#include "ooReferenceEntry.h"
#include "OTextDataInfo.h"
#include "OTitle.h"
#include "OTrackLanguage.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "dmPlayRegistration.h"
#include "dmProgramChainRegistration.h"
#include "dmTrackRegistration.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"

#include "ZuzMetaClass.h"

namespace {

ooObj* ProvideDiscRoot(CZuzDatabaseBase* database) { return ODVD::GetDVD(database); }

// The project and scenario classes, bases before their subclasses.
void RegisterProjectAndScenarioClasses() {
  ODVD::Register();
  OProjectInfo::Register();
  OLayoutInfo::Register();
  ODiscInfo::Register();
  OJacketInfo::Register();
  OTextDataInfo::Register();
  OEncryptionInfo::Register();
  OEncryptKey::Register();
  OCmi::Register();
  ODefaultInfoDE::Register();
  ODefaultInfoStill::Register();
  ODefaultInfoSubPic::Register();
  ODefaultInfoTE::Register();
  ODefaultInfo::Register();
  ODefaultSubtitleText::Register();
  OTrackLanguage::Register();
  OLanguageSetting::Register();
  OParentalCountry::Register();
  OParentalLevel::Register();
  OAction::Register();
  OVideoSpace::Register();
  OVideoMgr::Register();
  OVTS::Register();
  ODomain::Register();
  OLanguage::Register();
  OTitle::Register();
  OScenario::Register();
  OTemplateAbstract::Register();
  OTemplate::Register();
  OTemplateFolder::Register();
}

void WithdrawProjectAndScenarioClasses() {
  OTemplateFolder::Withdraw();
  OTemplate::Withdraw();
  OTemplateAbstract::Withdraw();
  OScenario::Withdraw();
  OTitle::Withdraw();
  OLanguage::Withdraw();
  ODomain::Withdraw();
  OVTS::Withdraw();
  OVideoMgr::Withdraw();
  OVideoSpace::Withdraw();
  OAction::Withdraw();
  OParentalLevel::Withdraw();
  OParentalCountry::Withdraw();
  OLanguageSetting::Withdraw();
  OTrackLanguage::Withdraw();
  ODefaultSubtitleText::Withdraw();
  ODefaultInfo::Withdraw();
  ODefaultInfoTE::Withdraw();
  ODefaultInfoSubPic::Withdraw();
  ODefaultInfoStill::Withdraw();
  ODefaultInfoDE::Withdraw();
  OCmi::Withdraw();
  OEncryptKey::Withdraw();
  OEncryptionInfo::Withdraw();
  OTextDataInfo::Withdraw();
  OJacketInfo::Withdraw();
  ODiscInfo::Withdraw();
  OLayoutInfo::Withdraw();
  OProjectInfo::Withdraw();
  ODVD::Withdraw();
}

}  // namespace

void RegisterDataModelClasses() {
  ooRegisterObjectLayerClasses();
  // Links travel in script text as reference rows, owned lists as list
  // rows.
  ooRegisterReferenceEntryKind();
  ooRegisterListEntryKind();
  if (ODVD::sClass.IsMade() && ODVD::sClass.table && CZuzMetaClassBase::IsRegistered(kOTemplateFolderClassId))
    return;
  RegisterProjectAndScenarioClasses();
  dmRegisterPlayAndAssetClasses();
  dmRegisterProgramChainClasses();
  dmRegisterTrackAndStreamClasses();
  ODVDFace::Install(ProvideDiscRoot);
}

void WithdrawDataModelClasses() {
  if (ODVDFace::Installed() == ProvideDiscRoot) ODVDFace::Install(nullptr);
  ODVD::ReleaseProcessRoot();
  dmWithdrawTrackAndStreamClasses();
  dmWithdrawProgramChainClasses();
  dmWithdrawPlayAndAssetClasses();
  WithdrawProjectAndScenarioClasses();
}
