// Data items and folders: member tables, the duration record and the
// folder's list.
#include "OData.h"

#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "MessageAction.h"
#include "PropertyEntry.h"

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
DM_DEFINE_PERSISTENT(ODataFile, OData, kODataFileClassId)
DM_PROPERTY_PLACEHOLDERS(ODataFile, OData)
DM_DEFINE_PERSISTENT(ODataGroup, ODataAbstract, kODataGroupClassId)
DM_PROPERTY_PLACEHOLDERS(ODataGroup, ODataAbstract)

CZuzRecordMember* ODataAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OIconElement>(sClass, nullptr, members, classId);
}

bool ODataAbstract::RemoveThisSelf() {
  ooObj* folder = FindParentOfClass(kODataGroupClassId);
  return folder ? folder->RemoveChild(this) : false;
}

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

void OData::StoreRecord(const CDuration& record) {
  mResolution = record.GetResolution();
  mDropType = record.GetDropType();
  mStart = record.GetStartTime();
  mDuration = record.GetDuration();
}

CTimecode OData::GetEndTime() { return GetDurationRecord()->GetEndTime(); }
CTimecode OData::GetStartTimeUI() { return GetDurationRecord()->GetStartTimeUI(); }

int32_t OData::GetFrameWidth() {
  return mResolution == kResolutionNTSC || mResolution == kResolutionPAL ? 720 : 0;
}

int32_t OData::GetFrameHeight() {
  if (mResolution == kResolutionNTSC) return 480;
  return mResolution == kResolutionPAL ? 576 : 0;
}

resolution_t OData::ValidateResolution(resolution_t resolution) {
  if (!HasDependentOfClass(kOPlayReferenceClassId)) return resolution;
  CMessageAction::Error(nullptr, u"Data is used by track editor and cannot change resolution.");
  return GetResolution();
}

drop_nondrop_t OData::ValidateDropType(drop_nondrop_t dropType) {
  if (!HasDependentOfClass(kOPlayReferenceClassId)) return dropType;
  CMessageAction::Error(nullptr, u"Data is used by track editor and cannot change drop type.");
  return GetDropType();
}

void OData::ResolutionChanged() {
  if (GetResolution() == kResolutionPAL && GetDropType() == kDropFrame) SetDropType(kNonDrop);
}

bool OData::SetResolution(resolution_t resolution) {
  const resolution_t checked = ValidateResolution(resolution);
  if (checked == GetResolution()) return false;
  CDuration* record = GetDurationRecord();
  record->SetResolution(checked);
  StoreRecord(*record);
  ResolutionChanged();
  for (const int32_t id : {kODataResolutionChangedMessage, int32_t(kODataEndTimeId),
                           int32_t(kODataStartTimeId), int32_t(kODataDropTypeId)})
    Notify(id, 0, 0);
  MakeDirty(kODataDropTypeId);
  MakeDirty(uint32_t(kODataResolutionChangedMessage));
  return true;
}

bool OData::SetDropType(drop_nondrop_t dropType) {
  const drop_nondrop_t checked = ValidateDropType(dropType);
  if (checked == GetDropType()) return false;
  CDuration* record = GetDurationRecord();
  if (!record->SetDropType(checked)) return false;
  StoreRecord(*record);
  DropTypeChanged();
  Notify(int32_t(kODataEndTimeId), 0, 0);
  Notify(int32_t(kODataDropTypeId), 0, 0);
  MakeDirty(kODataDropTypeId);
  return true;
}

bool OData::SetDurationRecord(CDuration& record) {
  const bool changed = *GetDurationRecord() != record;
  StoreRecord(record);
  // Callers mark nothing: without this a new duration could miss the commit.
  if (changed) MarkRecordChanged();
  Notify(kODataRecordReplacedMessage, 0, 0);
  NotifyDependents(uint32_t(kODataRecordReplacedMessage), 0);
  return true;
}

bool OData::CheckSameResolution(OData* other, message_action_t target) {
  if (!other) return true;
  const resolution_t mine = GetResolution();
  const resolution_t theirs = other->GetResolution();
  if (mine == kResolutionNone || theirs == kResolutionNone || mine == theirs) return true;
  char16_t otherName[256];
  char16_t ownName[256];
  MString text;
  text.Format(u"%s and %s are different resolution.", other->GetName(otherName), GetName(ownName));
  CMessageAction::Error(this, text, target);
  return false;
}

CTimecode OData::ConvertTime(const CTimecode& time) {
  CTimecode in = time;
  in.SetFrameType(GetStartTime().GetFrameType());
  if (in < GetStartTime()) return GetStartTime();
  const CTimecode end = GetEndTime();
  return in > end ? end : in;
}

bool OData::CheckValidity(message_action_t) { return true; }
bool OData::CheckSelf(message_action_t) { return true; }
bool OData::CheckTree(message_action_t target) { return ODataAbstract::CheckTree(target); }
bool OData::CheckChildren(message_action_t target) {
  const bool children = ODataAbstract::CheckChildren(target);
  return CheckData(target) && children;
}

bool OData::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODataResolutionId:
      *static_cast<int32_t*>(value) = mResolution;
      return true;
    case kODataDropTypeId:
      *static_cast<int32_t*>(value) = mDropType;
      return true;
    case kODataStartTimeId:
      *static_cast<CTimecode*>(value) = GetStartTimeUI();
      return true;
    case kODataEndTimeId:
      *static_cast<CTimecode*>(value) = GetDurationRecord()->GetEndTimeUI();
      return true;
    default:
      return ODataAbstract::GetPropertyValue(entry, id, value);
  }
}

bool OData::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODataResolutionId:
      return SetResolution(resolution_t(*static_cast<const int32_t*>(value)));
    case kODataDropTypeId:
      return SetDropType(drop_nondrop_t(*static_cast<const int32_t*>(value)));
    case kODataStartTimeId:
    case kODataEndTimeId: {
      CDuration* record = GetDurationRecord();
      const CTimecode& time = *static_cast<const CTimecode*>(value);
      const bool changed =
          id == kODataStartTimeId ? record->SetStartTimeUI(time) : record->SetEndTimeUI(time);
      StoreRecord(*record);
      return changed;
    }
    default:
      return ODataAbstract::SetPropertyValue(entry, id, value);
  }
}

bool OData::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataResolutionId:
    case kODataStartTimeId:
    case kODataEndTimeId:
      return false;
    case kODataDropTypeId:
      return mResolution == kResolutionNTSC;
    default:
      return ODataAbstract::CanModify(entry, id);
  }
}

bool OData::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kODataDropTypeId) return mResolution == kResolutionNTSC;
  return ODataAbstract::CanShow(entry, id);
}

void OData::AddPropertyEntry(CPropertyEntry* group) {
  ODataAbstract::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kODataResolutionId, PropertyKind("enum"), false);
  group->AddEntry(this, kODataDropTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kODataStartTimeId, PropertyKind("time"), false);
  group->AddEntry(this, kODataEndTimeId, PropertyKind("time"), false);
}

void OData::AddEnum(CPropertyEntry* entry) {
  if (!ooAddTimingEnum(entry, kODataResolutionId, kODataDropTypeId)) ODataAbstract::AddEnum(entry);
}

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
