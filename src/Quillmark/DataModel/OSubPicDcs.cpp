// Display-control commands: member tables, the command types and the
// display start's owned parts.
#include "OSubPicDcs.h"

#include "ODcsStream.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OSubPicDcs::sClass(kOSubPicDcsClassId, kOPlayReferenceClassId, "OSubPicDcs",
                                       "Sub-Picture DCS", OSubPicDcs::New);
ooClassRegistration OSubPicDcsTimed::sClass(kOSubPicDcsTimedClassId, kOSubPicDcsClassId, "OSubPicDcsTimed",
                                            "Timed DCS", OSubPicDcsTimed::New);
ooClassRegistration OSubPicDcsDisplayStart::sClass(kOSubPicDcsDisplayStartClassId, kOSubPicDcsTimedClassId,
                                                   "OSubPicDcsDisplayStart", "Display Start",
                                                   OSubPicDcsDisplayStart::New);
ooClassRegistration OSubPicDcsDisplayStop::sClass(kOSubPicDcsDisplayStopClassId, kOSubPicDcsTimedClassId,
                                                  "OSubPicDcsDisplayStop", "Display Stop",
                                                  OSubPicDcsDisplayStop::New);

DM_DEFINE_PERSISTENT(OSubPicDcs, OPlayReference, kOSubPicDcsClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicDcs, OPlayReference)
DM_DEFINE_PERSISTENT(OSubPicDcsTimed, OSubPicDcs, kOSubPicDcsTimedClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsDisplayStart, OSubPicDcsTimed, kOSubPicDcsDisplayStartClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicDcsDisplayStart, OSubPicDcsTimed)
DM_DEFINE_PERSISTENT(OSubPicDcsDisplayStop, OSubPicDcsTimed, kOSubPicDcsDisplayStopClassId)

CZuzRecordMember* OSubPicDcs::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcs, mDcsType), kOSubPicDcsTypeId, "DCS type");
  return dmFinishMetaClass<OPlayReference>(sClass, own.Take(), members, classId);
}

OColor* OSubPicDcs::GetColor() { return nullptr; }
OContrast* OSubPicDcs::GetContrast() { return nullptr; }
OImageArea* OSubPicDcs::GetImageArea() { return nullptr; }
ODisplayArea* OSubPicDcs::GetDisplayArea() { return nullptr; }
OPixelArea* OSubPicDcs::GetPixelArea() { return nullptr; }
OPixelArea* OSubPicDcs::GetWipePixelArea() { return nullptr; }
void OSubPicDcs::ImageChanged(bool) {}
void OSubPicDcs::UpdateDisplayArea(OImageArea*, OPixelArea*, ODisplayArea*) {}
void OSubPicDcs::UpdateImageArea(ODisplayArea*, OPixelArea*, OImageArea*, int16_t, int16_t) {}
void OSubPicDcs::ClampPixelArea(OPixelArea*, OPixelArea*) {}
bool OSubPicDcs::CheckDcsTime(const CTimecode&) { return false; }
void OSubPicDcs::DescendantChanged(ooObj* changed, uint32_t id) {
  OPlayReference::DescendantChanged(changed, id);
}
CDuration OSubPicDcs::ValidateDuration(const CDuration& record) {
  return OPlayReference::ValidateDuration(record);
}
void OSubPicDcs::SyncFrameType() { OPlayReference::SyncFrameType(); }
CTimecode OSubPicDcs::ValidateStartTimeToVideo(const CTimecode& time) {
  return OPlayReference::ValidateStartTimeToVideo(time);
}
void OSubPicDcs::UpdateDuration() { OPlayReference::UpdateDuration(); }
bool OSubPicDcs::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OPlayReference::CleanUp(entry, where);
}

CZuzRecordMember* OSubPicDcsTimed::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSubPicDcs>(sClass, nullptr, members, classId);
}

bool OSubPicDcsTimed::RemoveThisSelf() { return OSubPicDcs::RemoveThisSelf(); }

CZuzRecordMember* OSubPicDcsDisplayStart::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mForcedStart),
            kOSubPicDcsForcedStartId, "Forced Start")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mDisplayArea), kOSubPicDcsDisplayAreaId,
              "Display Area", kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mColor), kOSubPicDcsColorId, "Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

OColor* OSubPicDcsDisplayStart::GetColor() { return dmReachPart<OColor>(this, mColor, kOColorClassId); }
OContrast* OSubPicDcsDisplayStart::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsDisplayStart::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsDisplayStart::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsDisplayStart::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}
bool OSubPicDcsDisplayStart::SetForcedStart(bool) { return false; }
void OSubPicDcsDisplayStart::SetupForImage(int16_t, int16_t, int32_t) {}
void OSubPicDcsDisplayStart::Assign(OSubPicDcsDisplayStart&) {}
void OSubPicDcsDisplayStart::InitNew() { OSubPicDcsTimed::InitNew(); }
void OSubPicDcsDisplayStart::DeleteContents() { OSubPicDcsTimed::DeleteContents(); }

CZuzRecordMember* OSubPicDcsDisplayStop::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, nullptr, members, classId);
}

void OSubPicDcsDisplayStop::InitNew() { OSubPicDcsTimed::InitNew(); }
bool OSubPicDcsDisplayStop::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OSubPicDcsTimed::SetStartTimeToVideo(time, validate);
}
bool OSubPicDcsDisplayStop::CanShow(CPropertyEntry* entry, uint32_t id) {
  return OSubPicDcsTimed::CanShow(entry, id);
}
