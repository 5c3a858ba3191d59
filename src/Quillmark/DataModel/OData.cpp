// Data items and folders: member tables, the duration record and the
// folder's list.
#include "OData.h"

#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODataAbstract::sClass(kODataAbstractClassId, kOIconElementClassId, "ODataAbstract",
                                          "Data Abstract", ODataAbstract::New);
ooClassRegistration OData::sClass(kODataClassId, kODataAbstractClassId, "OData", "Data", OData::New);
ooClassRegistration ODataFile::sClass(kODataFileClassId, kODataClassId, "ODataFile", "Data File",
                                      ODataFile::New);
ooClassRegistration ODataGroup::sClass(kODataGroupClassId, kODataAbstractClassId, "ODataGroup", "Data Folder",
                                       ODataGroup::New);

DM_DEFINE_PERSISTENT(ODataAbstract, OIconElement, kODataAbstractClassId)
DM_DEFINE_PERSISTENT(OData, ODataAbstract, kODataClassId)
DM_PROPERTY_PLACEHOLDERS(OData, ODataAbstract)
DM_DEFINE_PERSISTENT(ODataFile, OData, kODataFileClassId)
DM_PROPERTY_PLACEHOLDERS(ODataFile, OData)
DM_DEFINE_PERSISTENT(ODataGroup, ODataAbstract, kODataGroupClassId)
DM_PROPERTY_PLACEHOLDERS(ODataGroup, ODataAbstract)

CZuzRecordMember* ODataAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OIconElement>(sClass, nullptr, members, classId);
}

bool ODataAbstract::RemoveThisSelf() { return OIconElement::RemoveThisSelf(); }

OData::OData() : mStart(0, 0, 0, 0, kFrameType30), mDuration(0, 0, 10, 0, kFrameType30) {}

CZuzRecordMember* OData::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OData, mResolution), kODataResolutionId, "Resolution")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OData, mDropType), kODataDropTypeId, "Drop Type")
      .Timecode(ZUZ_FIELD_OFFSET(OData, mStart), kODataStartTimeId, "Data Start Time")
      .Timecode(ZUZ_FIELD_OFFSET(OData, mDuration), kODataEndTimeId, "Data End Time");
  return dmFinishMetaClass<ODataAbstract>(sClass, own.Take(), members, classId);
}

CDuration* OData::GetDurationRecord() {
  mRecord.SetResolution(resolution_t(mResolution));
  mRecord.SetDropType(drop_nondrop_t(mDropType));
  mRecord.SetStartTime(mStart);
  mRecord.SetDuration(mDuration);
  return &mRecord;
}

void OData::ResolutionChanged() {}
bool OData::SetResolution(resolution_t) { return false; }
bool OData::SetDropType(drop_nondrop_t) { return false; }
bool OData::SetDurationRecord(CDuration&) { return false; }
bool OData::CheckSameResolution(OData*, message_action_t) { return false; }
CTimecode OData::ConvertTime(const CTimecode& time) { return ODataAbstract::ConvertTime(time); }
bool OData::CheckValidity(message_action_t target) { return ODataAbstract::CheckValidity(target); }
bool OData::CheckSelf(message_action_t target) { return ODataAbstract::CheckSelf(target); }
bool OData::CheckTree(message_action_t target) { return ODataAbstract::CheckTree(target); }
bool OData::CheckChildren(message_action_t target) { return ODataAbstract::CheckChildren(target); }

CZuzRecordMember* ODataFile::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODataFile, mPlaceHolder), kODataFilePlaceHolderId,
            "Place Holder")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(ODataFile, mFile), kODataFileFileId, "File")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(ODataFile, mComment), kODataFileCommentId, "Comment");
  return dmFinishMetaClass<OData>(sClass, own.Take(), members, classId);
}

MString ODataFile::GetComment() const { return dmReadText(mComment); }
MString ODataFile::GetFilePath() { return dmReadText(mFile); }

// PENDING: Assets II (reported only when asked to).
bool ODataFile::IsCompatible(ODataFace* other, bool) {
  return CheckSameResolution(dynamic_cast<OData*>(other), kMessageTargetDefault);
}

bool ODataFile::IsSupportedFileType(int32_t) { return false; }
void ODataFile::PlaceHolderChanged() {}
void ODataFile::FileChanged() {}
bool ODataFile::FillIcon(OIcon*, const CTimecode&, bool) { return false; }
CImage* ODataFile::GetFrameImage(const CTimecode&) { return nullptr; }
void ODataFile::WriteScript(std::vector<MString>&) {}
bool ODataFile::CheckFileExists(message_action_t) { return false; }
bool ODataFile::SetPlaceHolder(bool) { return false; }
bool ODataFile::SetFilePath(const MString&) { return false; }
bool ODataFile::SetComment(const MString&) { return false; }
void ODataFile::MakeIcon() { OData::MakeIcon(); }
bool ODataFile::CheckValidity(message_action_t target) { return OData::CheckValidity(target); }
bool ODataFile::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OData::CleanUp(entry, where);
}

CZuzRecordMember* ODataGroup::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODataGroup, mData), kODataGroupDataId, "Data", kooOrderedListClassId);
  return dmFinishMetaClass<ODataAbstract>(sClass, own.Take(), members, classId);
}

void ODataGroup::InitNew() {
  ODataAbstract::InitNew();
  if (ooList* list = dmPrepareList(this, mData, kooOrderedListClassId, kODataAbstractClassId, true))
    list->SetPasted(true);
}

ooOrderedList* ODataGroup::GetDataList() {
  return dmReachPart<ooOrderedList>(this, mData, kooOrderedListClassId);
}

bool ODataGroup::CanRemoveData(ooObj*) { return false; }
bool ODataGroup::AddData(ooObj*) { return false; }
MString ODataGroup::MakeUniqueName(std::u16string_view name) { return ODataAbstract::MakeUniqueName(name); }
ooObj* ODataGroup::CreateChild(int32_t classId) { return ODataAbstract::CreateChild(classId); }
bool ODataGroup::RemoveChild(ooObj* child) { return ODataAbstract::RemoveChild(child); }
bool ODataGroup::CanAddChild(ooObj* container, int32_t classId) {
  return ODataAbstract::CanAddChild(container, classId);
}
bool ODataGroup::CheckChildren(message_action_t target) { return ODataAbstract::CheckChildren(target); }
bool ODataGroup::CheckValidity(message_action_t target) { return ODataAbstract::CheckValidity(target); }
bool ODataGroup::CheckSelf(message_action_t target) { return ODataAbstract::CheckSelf(target); }
bool ODataGroup::CheckTree(message_action_t target) { return ODataAbstract::CheckTree(target); }
