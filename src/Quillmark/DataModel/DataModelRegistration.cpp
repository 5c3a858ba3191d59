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

#include "ZuzDatabase.h"
#include "ZuzMetaClass.h"
#include "ZuzTagList.h"
#include "ooReferenceLink.h"

namespace {

// Enters the data model's classes in the class registry, takes them out again, and fills the
// catalogue of a new project database from a fixed list of ids. Registration goes group by group
// with bases first, and withdrawal runs the same steps backwards. The catalogue step looks each id
// up in that registry, so the classes have to be registered before EnterProjectCatalogue runs. The
// disc-root provider is installed as a function pointer, and the same pointer is compared when it
// is removed.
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

// The exact reverse of RegisterProjectAndScenarioClasses; a class added there needs its line at
// the mirrored place here.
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
  // The guard looks at the first and the last class of the project and scenario step, so a
  // repeated call ends here. The object layer and row kind calls above it run on every call.
  if (ODVD::sClass.IsMade() && ODVD::sClass.table && CZuzMetaClassBase::IsRegistered(kOTemplateFolderClassId))
    return;
  RegisterProjectAndScenarioClasses();
  dmRegisterPlayAndAssetClasses();
  dmRegisterProgramChainClasses();
  dmRegisterTrackAndStreamClasses();
  // Installed last, once the classes that the provider depends on are registered.
  ODVDFace::Install(ProvideDiscRoot);
}

void WithdrawDataModelClasses() {
  // Only this module's own provider is removed; one that something else has installed since stays
  // in place.
  if (ODVDFace::Installed() == ProvideDiscRoot) ODVDFace::Install(nullptr);
  // The root goes while its class is still registered; the groups then follow in reverse order of
  // registration.
  ODVD::ReleaseProcessRoot();
  dmWithdrawTrackAndStreamClasses();
  dmWithdrawProgramChainClasses();
  dmWithdrawPlayAndAssetClasses();
  WithdrawProjectAndScenarioClasses();
}

const std::vector<uint32_t>& GetProjectCatalogueClassIds() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<uint32_t> ids = {
      50,  51,  52,  53,  54,  59,  60,  61,  62,  63,  64,  65,  80,  81,  82,  83,  84,  85,  86,  87,
      90,  91,  92,  93,  94,  95,  101, 102, 103, 104, 105, 106, 107, 110, 111, 112, 120, 121, 122, 123,
      124, 125, 130, 131, 132, 133, 134, 135, 136, 137, 140, 141, 150, 151, 152, 153, 154, 155, 156, 157,
      158, 159, 160, 161, 170, 171, 173, 180, 181, 182, 183, 184, 185, 186, 187, 188, 200, 201, 202, 204,
      205, 206, 207, 208, 210, 211, 212, 213, 215, 216, 217, 218, 220, 221, 230, 232, 233, 234, 235, 236,
      237, 240, 241, 242, 243, 244, 245, 246, 250, 251, 252, 253, 260, 262, 270, 271, 272, 273, 274};
  return ids;
}

void EnterProjectCatalogue(CZuzDatabaseBase& database) {
  // An id with no registered class is passed over without an error, and the rest are still
  // entered.
  for (const uint32_t classId : GetProjectCatalogueClassIds())
    if (CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classId)) database.AddClass(meta);
  // The index key is a list of member ids, here the name alone.
  CZuzTagList name;
  name.AddTag(kOElementNameId);
  database.AddIndex(uint32_t(kOElementClassId), name, true, 0);
  // The commit comes after both the classes and the index, so it covers the whole setup.
  ooObj::CommitDatabase(&database);
}
