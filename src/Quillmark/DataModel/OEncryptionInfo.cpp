// Copy protection and copy management: member tables, the CSS folder and
// the paths in it, the owned keys and CMIs with the title sets' lists kept
// in step with the VTS List, and the CMI rules.
#include "OEncryptionInfo.h"

#include "OProjectInfo.h"
#include "OVTS.h"
#include "dmListReads.h"
#include "dmFolders.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"
#include "dmSetters.h"
#include "dmText.h"

#include "ooList.h"

#include "ExportFilePathList.h"
#include "PropertyEntry.h"
#include "FileSpec.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OEncryptionInfo::sClass(kOEncryptionInfoClassId, kooObjClassId, "OEncryptionInfo",
                                            "Encryption Info", OEncryptionInfo::New);
ooClassRegistration OEncryptKey::sClass(kOEncryptKeyClassId, kooObjClassId, "OEncryptKey", "Encrypt Key",
                                        OEncryptKey::New);
ooClassRegistration OCmi::sClass(kOCmiClassId, kooObjClassId, "OCmi", "CMI Information", OCmi::New);

DM_DEFINE_PERSISTENT(OEncryptionInfo, ooObj, kOEncryptionInfoClassId)
DM_DEFINE_PERSISTENT(OEncryptKey, ooObj, kOEncryptKeyClassId)
DM_DEFINE_PERSISTENT(OCmi, ooObj, kOCmiClassId)

CZuzRecordMember* OEncryptionInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptionInfo, mCSSDirectory),
            kOEncryptionInfoCSSDirectoryId, "CSS Directory")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptionInfo, mCSSRequestFile),
             kOEncryptionInfoCSSRequestFileId, "CSS Request File")
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mDiscKey), kOEncryptionInfoDiscKeyId, "Disc Key",
              kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mVideoManagerKey), kOEncryptionInfoVideoManagerKeyId,
              "Video Manager Key", kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mJacketInfoKey), kOEncryptionInfoJacketInfoKeyId,
              "Jacket Information Key", kOEncryptKeyClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mTitleKeys), kOEncryptionInfoTitleKeyId, "Title Key",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mVideoManagerCMI), kOEncryptionInfoVideoManagerCMIId,
              "Video Manager CMI", kOCmiClassId)
      .Handle(ZUZ_FIELD_OFFSET(OEncryptionInfo, mTitleCMIs), kOEncryptionInfoTitleCMIId, "Title CMI",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OEncryptionInfo* OEncryptionInfo::GetEncryptionInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetEncryptionInfo() : nullptr;
}

// The lists come with the object (owned handles are filled when it is
// made): they are given their element classes and made unsorted here.
void OEncryptionInfo::InitNew() {
  ooObj::InitNew();
  dmPrepareList(this, mTitleKeys, kooOrderedListClassId, kOEncryptKeyClassId, true);
  dmPrepareList(this, mTitleCMIs, kooOrderedListClassId, kOCmiClassId, true);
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
  return dmReachUnsortedList(this, mTitleKeys, kOEncryptKeyClassId);
}

OCmi* OEncryptionInfo::GetVideoManagerCMI() {
  return dynamic_cast<OCmi*>(dmReachOwned(this, mVideoManagerCMI, kOCmiClassId));
}

ooOrderedList* OEncryptionInfo::GetTitleCMIList() {
  return dmReachUnsortedList(this, mTitleCMIs, kOCmiClassId);
}

CZuzRecordMember* OEncryptKey::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OEncryptKey, mKey), kOEncryptKeyTextId, "Encrypt Key");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OEncryptKey::GetEncryptKey() const { return dmReadText(mKey); }

bool OEncryptKey::SetEncryptKey(std::u16string_view key) {
  return dmSetText(this, mKey, key, kOEncryptKeyTextId, false);
}

CZuzRecordMember* OCmi::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCPM), kOCmiCPMId, "CPM")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCP_SEC), kOCmiCP_SECId, "CP_SEC")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mCGMS), kOCmiCGMSId, "CGMS")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCmi, mAPS), kOCmiAPSId, "APS");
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

// ---- the CSS folder and the files in it ---------------------------------------------------

namespace {

constexpr char16_t kCSSFolderSeparator = u'/';

bool CSSFolderEndsInSeparator(std::u16string_view text) {
  return !text.empty() && (text.back() == u'/' || text.back() == u'\\');
}

}  // namespace

bool OEncryptionInfo::SetCSSDirectory(std::u16string_view folder) {
  std::u16string text(folder);
  if (!text.empty() && !CSSFolderEndsInSeparator(text)) text += kCSSFolderSeparator;
  // A folder cut to fit would name another folder.
  if (text.size() > size_t(kdmTextKeep)) return false;
  if (!dmStoreText(mCSSDirectory, text)) return false;
  UpdateCSSRequestFile();
  Notify(int32_t(kOEncryptionInfoCSSDirectoryId), 0, 0);
  MakeDirty(kOEncryptionInfoCSSDirectoryId);
  return true;
}

bool OEncryptionInfo::SetCSSRequestFile(std::u16string_view path) {
  return dmSetText(this, mCSSRequestFile, path, kOEncryptionInfoCSSRequestFileId, false);
}

void OEncryptionInfo::UpdateCSSRequestFile() {
  const MString folder = GetCSSDirectory();
  if (folder.IsEmpty()) {
    SetCSSRequestFile(u"");
    return;
  }
  MString path = AddDirectorySeparator(folder.c_str(), true, 1);
  path += u"css_request.txt";
  SetCSSRequestFile(path.view());
}

// The folder already ends in a separator: the path holds two before the
// name, which the file system reads as one.
MString OEncryptionInfo::KeyFilePath(const char16_t* name) const {
  const MString folder = GetCSSDirectory();
  if (folder.IsEmpty()) return MString();
  const char16_t separator[] = {kCSSFolderSeparator, 0};
  MString path;
  path.Format(u"%s%s%s", folder.c_str(), separator, name);
  return path;
}

MString OEncryptionInfo::GetEncryptedDiscKeyFilePath() { return KeyFilePath(u"SMA3_ED.BIN"); }
MString OEncryptionInfo::GetEncryptedTitleKeyFilePath() { return KeyFilePath(u"SMA3_ET.BIN"); }
MString OEncryptionInfo::GetACFilePath() { return KeyFilePath(u"SMA3_AC.BIN"); }

void OEncryptionInfo::CollectFiles(CExportFilePathList* list) {
  const MString folder = GetCSSDirectory();
  if (list && !folder.IsEmpty()) list->AddPath(folder, this, 8);
  ooObj::CollectFiles(list);
}

// ---- the title sets' keys and CMIs --------------------------------------------------------

namespace {

// Appends the element to the ordered list; false when the list refused it.
bool AppendToPairList(ooOrderedList* list, ooObj* element) {
  if (!list || !element) return false;
  list->Add(element, true);
  return list->IndexOf(element) >= 0;
}

void RemoveFromPairList(ooOrderedList* list, ooObj* element, bool dispose) {
  if (list && element) list->Remove(element, dispose);
}

// The list made unsorted (a list stored sorted by ID holds the same
// order) and the element at `from` moved to `to`.
void MovePairListEntry(ooOrderedList* list, int32_t from, int32_t to) {
  ooObj* element = dmAt(list, from);
  if (!element || to < 0 || to >= dmCount(list)) return;
  list->SetListClassId(kListUnsorted);
  list->MoveTo(element, to);
}

}  // namespace

OEncryptKey* OEncryptionInfo::GetTitleKey(uint16_t index) {
  return dmAt<OEncryptKey>(GetTitleKeyList(), index);
}
OCmi* OEncryptionInfo::GetTitleCMI(uint16_t index) { return dmAt<OCmi>(GetTitleCMIList(), index); }

OEncryptKey* OEncryptionInfo::AddTitleKey() {
  OEncryptKey* key = OEncryptKey::Create();
  if (!key) return nullptr;
  AppendTitleKey(key);
  return key;
}

bool OEncryptionInfo::AppendTitleKey(OEncryptKey* key) { return AppendToPairList(GetTitleKeyList(), key); }

void OEncryptionInfo::RemoveTitleKey(OEncryptKey* key) { RemoveFromPairList(GetTitleKeyList(), key, false); }

OCmi* OEncryptionInfo::AddTitleCMI() {
  OCmi* cmi = OCmi::Create();
  if (!cmi) return nullptr;
  AppendTitleCMI(cmi);
  return cmi;
}

bool OEncryptionInfo::AppendTitleCMI(OCmi* cmi) { return AppendToPairList(GetTitleCMIList(), cmi); }

void OEncryptionInfo::RemoveTitleCMI(OCmi* cmi) { RemoveFromPairList(GetTitleCMIList(), cmi, false); }

void OEncryptionInfo::OnVTSAdded(ooObj*) {
  AddTitleKey();
  AddTitleCMI();
}

// The pair goes to the trash, not merely out of the lists: a key left
// behind would stay in the project file for good.
void OEncryptionInfo::OnVTSRemoved(ooObj* titleSet) {
  auto* vts = dynamic_cast<OVTS*>(titleSet);
  const int32_t index = vts ? vts->GetVTSIndex() : -1;
  if (index < 0 || index > 0xFFFF) return;
  TZuzSwizzler<ooObj> key(vts->GetEncryptKey());
  TZuzSwizzler<ooObj> cmi(vts->GetCMI());
  if (!key || !cmi) return;
  // The stored record is rewritten without the key before it is freed, so
  // the file keeps no copy in free space.
  static_cast<OEncryptKey*>(key.Get())->SetEncryptKey(u"");
  RemoveFromPairList(GetTitleKeyList(), key.Get(), true);
  RemoveFromPairList(GetTitleCMIList(), cmi.Get(), true);
}

void OEncryptionInfo::OnVTSMoved(int32_t from, int32_t to) {
  if (from == to) return;
  MovePairListEntry(GetTitleKeyList(), from, to);
  MovePairListEntry(GetTitleCMIList(), from, to);
}

// Member order; a missing part is made first, as every access makes it.
void OEncryptionInfo::DeleteContents() {
  ooObj::DeleteContents();
  dmLetPartGo(this, mDiscKey, kOEncryptKeyClassId);
  dmLetPartGo(this, mVideoManagerKey, kOEncryptKeyClassId);
  dmLetPartGo(this, mJacketInfoKey, kOEncryptKeyClassId);
  GetTitleKeyList();
  dmLetPartGo(this, mTitleKeys, kooOrderedListClassId);
  dmLetPartGo(this, mVideoManagerCMI, kOCmiClassId);
  GetTitleCMIList();
  dmLetPartGo(this, mTitleCMIs, kooOrderedListClassId);
}

// ---- the CMI rules ------------------------------------------------------------------------

namespace {

using CmiValidate = int32_t (OCmi::*)(int32_t);
using CmiChanged = void (OCmi::*)();

// Step 5 of every CMI setter: the validated value, when it differs, is
// stored, the field's hook runs, then listeners hear the member.
bool SetCmiField(OCmi* cmi, int32_t& field, int32_t value, uint32_t memberId, CmiValidate validate,
                 CmiChanged changed) {
  return dmSetNumber(cmi, field, (cmi->*validate)(value), memberId, [&] { (cmi->*changed)(); });
}

}  // namespace

bool OCmi::SetCPM(int32_t value) {
  return SetCmiField(this, mCPM, value, kOCmiCPMId, &OCmi::ValidateCPM, &OCmi::OnCPMChanged);
}
bool OCmi::SetCP_SEC(int32_t value) {
  return SetCmiField(this, mCP_SEC, value, kOCmiCP_SECId, &OCmi::ValidateCP_SEC, &OCmi::OnCP_SECChanged);
}
bool OCmi::SetCGMS(int32_t value) {
  return SetCmiField(this, mCGMS, value, kOCmiCGMSId, &OCmi::ValidateCGMS, &OCmi::OnCGMSChanged);
}
bool OCmi::SetAPS(int32_t value) {
  return SetCmiField(this, mAPS, value, kOCmiAPSId, &OCmi::ValidateAPS, &OCmi::OnAPSChanged);
}

// ---- property rows ----------------------------------------------------------------------------
// Every row is read-only in the property sheet; values still arrive from
// scripts and pastes.

namespace {

bool IsEncryptionInfoText(uint32_t id) {
  return id == kOEncryptionInfoCSSDirectoryId || id == kOEncryptionInfoCSSRequestFileId;
}

}  // namespace

bool OEncryptionInfo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOEncryptionInfoCSSDirectoryId) {
    *static_cast<MString*>(value) = GetCSSDirectory();
    return true;
  }
  if (id == kOEncryptionInfoCSSRequestFileId) {
    *static_cast<MString*>(value) = GetCSSRequestFile();
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

// A folder from a script written on Windows gets native separators.
bool OEncryptionInfo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (!IsEncryptionInfoText(id)) return ooObj::SetPropertyValue(entry, id, value);
  const bool movingIn = entry && entry->GetMovingIn();
  const MString text = movingIn ? dmPathMovingIn(value) : *static_cast<const MString*>(value);
  return id == kOEncryptionInfoCSSDirectoryId ? SetCSSDirectory(text.view()) : SetCSSRequestFile(text.view());
}

bool OEncryptionInfo::CanModify(CPropertyEntry* entry, uint32_t id) {
  return IsEncryptionInfoText(id) ? false : ooObj::CanModify(entry, id);
}

bool OEncryptionInfo::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOEncryptionInfoJacketInfoKeyId || id == kOEncryptionInfoCSSRequestFileId) return false;
  return ooObj::CanShow(entry, id);
}

// The request file stays home while the object moves out: it is derived
// from the folder again on the way in.
void OEncryptionInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOEncryptionInfoCSSDirectoryId, PropertyKind("dir "), false);
  if (!group->GetMovingOut())
    group->AddEntry(this, kOEncryptionInfoCSSRequestFileId, PropertyKind("path"), false);
  group->AddEntry(GetDiscKey(), kOEncryptionInfoDiscKeyId, PropertyKind("obj "), false);
  group->AddEntry(GetVideoManagerKey(), kOEncryptionInfoVideoManagerKeyId, PropertyKind("obj "), false);
  group->AddEntry(GetJacketInfoKey(), kOEncryptionInfoJacketInfoKeyId, PropertyKind("obj "), false);
  group->AddEntry(GetTitleKeyList(), kOEncryptionInfoTitleKeyId, PropertyKind("list"), false);
  group->AddEntry(GetVideoManagerCMI(), kOEncryptionInfoVideoManagerCMIId, PropertyKind("obj "), false);
  group->AddEntry(GetTitleCMIList(), kOEncryptionInfoTitleCMIId, PropertyKind("list"), false);
}

void OEncryptionInfo::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

namespace {

constexpr char16_t kEncryptKeyMask = u'*';

}  // namespace

// Shown, the key is a row of mask characters as long as the key; moving
// out (export, copy) or in (import, paste) it is the key itself, as the
// script and the clipboard must read back what they wrote.
bool OEncryptKey::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOEncryptKeyTextId) return ooObj::GetPropertyValue(entry, id, value);
  const bool moving = entry && (entry->GetMovingOut() || entry->GetMovingIn());
  const MString key = GetEncryptKey();
  *static_cast<MString*>(value) =
      moving ? key : MString(std::u16string(size_t(key.GetLength()), kEncryptKeyMask).c_str());
  return true;
}

bool OEncryptKey::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOEncryptKeyTextId) return ooObj::SetPropertyValue(entry, id, value);
  return SetEncryptKey(static_cast<const MString*>(value)->view());
}

bool OEncryptKey::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOEncryptKeyTextId ? false : ooObj::CanModify(entry, id);
}

bool OEncryptKey::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void OEncryptKey::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOEncryptKeyTextId, PropertyKind("text"), false);
}

void OEncryptKey::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

namespace {

struct CmiChoice {
  int32_t value;
  const char16_t* text;
};

// The property values and texts of each field, in rising value order.
const CmiChoice kCmiCPMChoices[] = {{0, u"Not copyrighted"}, {1, u"copyrighted"}};
const CmiChoice kCmiCP_SECChoices[] = {{0, u"NO Protection System"}, {1, u"Protection System"}};
const CmiChoice kCmiCGMSChoices[] = {{0, u"permitted"}, {1, u"One generation"}, {2, u"No Copying"}};
const CmiChoice kCmiAPSChoices[] = {{0, u"Off"}, {1, u"Type 1"}, {2, u"Type 2"}, {3, u"Type 3"}};

// CGMS is stored as the copy generation code (0, 2, 3) and shown as the
// choice (0, 1, 2). A stored code no setter makes shows as -1, which no
// choice names.
constexpr int32_t kCmiCGMSCodes[] = {0, 2, 3};

int32_t CmiCGMSChoiceOfCode(int32_t code) {
  for (int32_t choice = 0; choice < 3; ++choice)
    if (kCmiCGMSCodes[choice] == code) return choice;
  return -1;
}

bool IsCmiField(uint32_t id) {
  return id == kOCmiCPMId || id == kOCmiCP_SECId || id == kOCmiCGMSId || id == kOCmiAPSId;
}

}  // namespace

bool OCmi::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  auto* out = static_cast<int32_t*>(value);
  switch (id) {
    case kOCmiCPMId:
      *out = mCPM;
      return true;
    case kOCmiCP_SECId:
      *out = mCP_SEC;
      return true;
    case kOCmiCGMSId:
      *out = CmiCGMSChoiceOfCode(mCGMS);
      return true;
    case kOCmiAPSId:
      *out = mAPS;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

bool OCmi::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (!IsCmiField(id)) return ooObj::SetPropertyValue(entry, id, value);
  const int32_t in = *static_cast<const int32_t*>(value);
  switch (id) {
    case kOCmiCPMId:
      return SetCPM(in);
    case kOCmiCP_SECId:
      return SetCP_SEC(in);
    case kOCmiCGMSId:
      return in >= 0 && in <= 2 && SetCGMS(kCmiCGMSCodes[in]);
    default:
      return SetAPS(in);
  }
}

bool OCmi::CanModify(CPropertyEntry* entry, uint32_t id) {
  return IsCmiField(id) ? false : ooObj::CanModify(entry, id);
}

bool OCmi::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void OCmi::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  for (const uint32_t id : {kOCmiCPMId, kOCmiCP_SECId, kOCmiCGMSId, kOCmiAPSId})
    group->AddEntry(this, id, PropertyKind("enum"), false);
}

namespace {

template <size_t N>
void AddCmiChoices(CPropertyEntry* entry, const CmiChoice (&choices)[N]) {
  for (const CmiChoice& choice : choices) entry->AddEnum(choice.value, choice.text);
}

}  // namespace

void OCmi::AddEnum(CPropertyEntry* entry) {
  switch (entry ? entry->GetTag() : 0) {
    case kOCmiCPMId:
      return AddCmiChoices(entry, kCmiCPMChoices);
    case kOCmiCP_SECId:
      return AddCmiChoices(entry, kCmiCP_SECChoices);
    case kOCmiCGMSId:
      return AddCmiChoices(entry, kCmiCGMSChoices);
    case kOCmiAPSId:
      return AddCmiChoices(entry, kCmiAPSChoices);
    default:
      return ooObj::AddEnum(entry);
  }
}
