// Menu languages: member table, defaults and domain kind.
#include "OLanguage.h"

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

// The menus of the video space the language belongs to.
int32_t OLanguage::GetDomainKind() {
  OAction* space = GetVideoSpace();
  return space ? space->GetDomainKind() : kDomainNone;
}

// PENDING: Language I (the DVD language table).
MString OLanguage::GetLanguageSymbol() { return MString(); }
// PENDING: Language I.
bool OLanguage::SetLanguageName(const MString&, bool, bool) { return false; }
// PENDING: Language I.
MString OLanguage::ValidateLanguageName(const MString&) { return MString(); }
// PENDING: Language I.
void OLanguage::RenameFromLanguageName() {}
// PENDING: Language I (the player limitation of program chains).
bool OLanguage::CheckPGCCount(message_action_t) { return false; }
// PENDING: Language I.
bool OLanguage::CheckSelf(message_action_t target) { return ODomain::CheckSelf(target); }
// PENDING: Language I (the Language Name follows the Name).
void OLanguage::NameChanged(const char16_t* oldName) { ODomain::NameChanged(oldName); }
// PENDING: Language I (the menu kinds of the domain).
int32_t OLanguage::ValidateMenuID(OAction* pgc, int32_t menuId) {
  return ODomain::ValidateMenuID(pgc, menuId);
}
// PENDING: Language I.
void OLanguage::OnMenuIDChanged(OAction* pgc) { ODomain::OnMenuIDChanged(pgc); }
// PENDING: Language I.
OAction* OLanguage::FindPGCByMenuID(int32_t menuId) { return ODomain::FindPGCByMenuID(menuId); }
