// Menu languages: member table, defaults and domain kind.
#include "OLanguage.h"

#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OLanguage::sClass(kOLanguageClassId, kODomainClassId, "OLanguage", "Language",
                                      OLanguage::New);

DM_DEFINE_PERSISTENT(OLanguage, ODomain, kOLanguageClassId)
DM_PROPERTY_PLACEHOLDERS(OLanguage, ODomain)

OLanguage::OLanguage() {
  dmStoreText(mLanguageName, u"Not Specified");
  dmStoreText(mName, u"Not Specified");
}

CZuzRecordMember* OLanguage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OLanguage, mLanguageName), 0xB4C05C30, "Language Name");
  return dmFinishMetaClass<ODomain>(sClass, own.Take(), members, classId);
}

MString OLanguage::GetLanguageName() const { return dmReadText(mLanguageName); }

int32_t OLanguage::GetDomainKind() {
  if (FindParentOfClass(kOVideoMgrClassId)) return kDomainVMGMenu;
  if (FindParentOfClass(kOVTSClassId)) return kDomainVTSMenu;
  return kDomainNone;
}
