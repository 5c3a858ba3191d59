// Copy protection and copy management: member tables, the owned keys,
// CMIs and their lists.
#include "OEncryptionInfo.h"

#include "OProjectInfo.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

inline constexpr uint32_t kOEncryptKeyTextId = 0xB4C050DC;

ooClassRegistration OEncryptionInfo::sClass(kOEncryptionInfoClassId, kooObjClassId, "OEncryptionInfo",
                                            "Encryption Info", OEncryptionInfo::New);
ooClassRegistration OEncryptKey::sClass(kOEncryptKeyClassId, kooObjClassId, "OEncryptKey", "Encrypt Key",
                                        OEncryptKey::New);
ooClassRegistration OCmi::sClass(kOCmiClassId, kooObjClassId, "OCmi", "CMI Information", OCmi::New);

DM_DEFINE_PERSISTENT(OEncryptionInfo, ooObj, kOEncryptionInfoClassId)
DM_PROPERTY_PLACEHOLDERS(OEncryptionInfo, ooObj)
DM_DEFINE_PERSISTENT(OEncryptKey, ooObj, kOEncryptKeyClassId)
DM_PROPERTY_PLACEHOLDERS(OEncryptKey, ooObj)
DM_DEFINE_PERSISTENT(OCmi, ooObj, kOCmiClassId)
DM_PROPERTY_PLACEHOLDERS(OCmi, ooObj)

CZuzRecordMember* OEncryptionInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptionInfo, mCSSDirectory), 0xB4C05078,
            "CSS Directory")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptionInfo, mCSSRequestFile), 0xB4C0507C,
             "CSS Request File")
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mDiscKey), 0x20C0507D, "Disc Key", kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mVideoManagerKey), 0x20C0507E, "Video Manager Key",
              kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mJacketInfoKey), 0x20C0507F, "Jacket Information Key",
              kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mTitleKeys), 0x20C05080, "Title Key", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mVideoManagerCMI), 0x20C05081, "Video Manager CMI",
              kOCmiClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mTitleCMIs), 0x20C05082, "Title CMI", kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OEncryptionInfo* OEncryptionInfo::GetEncryptionInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetEncryptionInfo() : nullptr;
}

void OEncryptionInfo::InitNew() {
  ooObj::InitNew();
  if (ooOrderedList* keys = GetTitleKeyList()) keys->SetObjectClassId(kOEncryptKeyClassId);
  if (ooOrderedList* cmis = GetTitleCMIList()) cmis->SetObjectClassId(kOCmiClassId);
}

MString OEncryptionInfo::GetCSSDirectory() const { return dmReadText(mCSSDirectory); }
MString OEncryptionInfo::GetCSSRequestFile() const { return dmReadText(mCSSRequestFile); }

OEncryptKey* OEncryptionInfo::GetDiscKey() {
  return dynamic_cast<OEncryptKey*>(dmReachOwned(this, mDiscKey, kOEncryptKeyClassId));
}

OEncryptKey* OEncryptionInfo::GetVideoManagerKey() {
  return dynamic_cast<OEncryptKey*>(dmReachOwned(this, mVideoManagerKey, kOEncryptKeyClassId));
}

OEncryptKey* OEncryptionInfo::GetJacketInfoKey() {
  return dynamic_cast<OEncryptKey*>(dmReachOwned(this, mJacketInfoKey, kOEncryptKeyClassId));
}

ooOrderedList* OEncryptionInfo::GetTitleKeyList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mTitleKeys, kooOrderedListClassId));
}

OCmi* OEncryptionInfo::GetVideoManagerCMI() {
  return dynamic_cast<OCmi*>(dmReachOwned(this, mVideoManagerCMI, kOCmiClassId));
}

ooOrderedList* OEncryptionInfo::GetTitleCMIList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mTitleCMIs, kooOrderedListClassId));
}

CZuzRecordMember* OEncryptKey::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptKey, mKey), kOEncryptKeyTextId, "Encrypt Key");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OEncryptKey::GetEncryptKey() const { return dmReadText(mKey); }

bool OEncryptKey::SetEncryptKey(std::u16string_view key) {
  if (!dmStoreText(mKey, key)) return false;
  MakeDirty(kOEncryptKeyTextId);
  return true;
}

CZuzRecordMember* OCmi::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCPM), 0x5AC05140, "CPM")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCP_SEC), 0x5AC05141, "CP_SEC")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCGMS), 0x5AC05142, "CGMS")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mAPS), 0x5AC05143, "APS");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

int32_t OCmi::ValidateCPM(int32_t value) { return value; }

void OCmi::OnCPMChanged() {
  if (mCPM != 0) return;
  mCP_SEC = 0;
  mCGMS = 0;
  mAPS = 0;
}

int32_t OCmi::ValidateCP_SEC(int32_t value) { return value; }

void OCmi::OnCP_SECChanged() {}

int32_t OCmi::ValidateCGMS(int32_t value) { return value; }

void OCmi::OnCGMSChanged() { mAPS = 0; }

int32_t OCmi::ValidateAPS(int32_t value) { return value; }

void OCmi::OnAPSChanged() {}

// PENDING: Project V (the request file follows the folder).
bool OEncryptionInfo::SetCSSDirectory(std::u16string_view) { return false; }
// PENDING: Project V.
bool OEncryptionInfo::SetCSSRequestFile(std::u16string_view) { return false; }
// PENDING: Project V.
void OEncryptionInfo::UpdateCSSRequestFile() {}

OEncryptKey* OEncryptionInfo::GetTitleKey(uint16_t index) {
  return dmAt<OEncryptKey>(GetTitleKeyList(), index);
}
OCmi* OEncryptionInfo::GetTitleCMI(uint16_t index) { return dmAt<OCmi>(GetTitleCMIList(), index); }

// PENDING: Project V (the title sets' keys and CMIs).
OEncryptKey* OEncryptionInfo::AddTitleKey() { return nullptr; }
// PENDING: Project V.
bool OEncryptionInfo::AppendTitleKey(OEncryptKey*) { return false; }
// PENDING: Project V.
void OEncryptionInfo::RemoveTitleKey(OEncryptKey*) {}
// PENDING: Project V.
OCmi* OEncryptionInfo::AddTitleCMI() { return nullptr; }
// PENDING: Project V.
bool OEncryptionInfo::AppendTitleCMI(OCmi*) { return false; }
// PENDING: Project V.
void OEncryptionInfo::RemoveTitleCMI(OCmi*) {}
// PENDING: Project V.
void OEncryptionInfo::OnVTSAdded(ooObj*) {}
// PENDING: Project V.
void OEncryptionInfo::OnVTSRemoved(ooObj*) {}
// PENDING: Project V (the files under the CSS folder).
MString OEncryptionInfo::GetEncryptedDiscKeyFilePath() { return MString(); }
// PENDING: Project V.
MString OEncryptionInfo::GetEncryptedTitleKeyFilePath() { return MString(); }
// PENDING: Project V.
MString OEncryptionInfo::GetACFilePath() { return MString(); }
// PENDING: Project V (the parts let go).
void OEncryptionInfo::DeleteContents() { ooObj::DeleteContents(); }
// PENDING: Project V (the CSS files).
void OEncryptionInfo::CollectFiles(CExportFilePathList* list) { ooObj::CollectFiles(list); }

// PENDING: Project V (the copy-management rules).
bool OCmi::SetCPM(int32_t) { return false; }
// PENDING: Project V.
bool OCmi::SetCP_SEC(int32_t) { return false; }
// PENDING: Project V.
bool OCmi::SetCGMS(int32_t) { return false; }
// PENDING: Project V.
bool OCmi::SetAPS(int32_t) { return false; }
