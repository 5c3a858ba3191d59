// The display-control stream and the command areas: member tables and the
// stream's element class.
#include "ODcsStream.h"

#include "OSubPicDcs.h"
#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODcsStream::sClass(kODcsStreamClassId, kODataStreamClassId, "ODcsStream", "DCS Stream",
                                       ODcsStream::New);
ooClassRegistration OPixelArea::sClass(kOPixelAreaClassId, kooObjClassId, "OPixelArea", "Pixel Area",
                                       OPixelArea::New);
ooClassRegistration ODisplayArea::sClass(kODisplayAreaClassId, kORectClassId, "ODisplayArea", "Display Area",
                                         ODisplayArea::New);
ooClassRegistration OImageArea::sClass(kOImageAreaClassId, kORectClassId, "OImageArea", "Image Area",
                                       OImageArea::New);

DM_DEFINE_PERSISTENT(ODcsStream, ODataStream, kODcsStreamClassId)
DM_DEFINE_PERSISTENT(OPixelArea, ooObj, kOPixelAreaClassId)
DM_PROPERTY_PLACEHOLDERS(OPixelArea, ooObj)
DM_DEFINE_PERSISTENT(ODisplayArea, ORect, kODisplayAreaClassId)
DM_DEFINE_PERSISTENT(OImageArea, ORect, kOImageAreaClassId)

ODcsStream::ODcsStream() { SetObjectClassId(kOSubPicDcsTimedClassId); }

CZuzRecordMember* ODcsStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ODataStream>(sClass, nullptr, members, classId);
}

ooObj* ODcsStream::CreateChild(int32_t classId) { return ODataStream::CreateChild(classId); }
drop_nondrop_t ODcsStream::GetDropType() { return ODataStream::GetDropType(); }
resolution_t ODcsStream::GetResolution() { return ODataStream::GetResolution(); }
void ODcsStream::CommandTimingChanged() {}
bool ODcsStream::HasEffectCommands() { return false; }

CZuzRecordMember* OPixelArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPixelArea, mTop), kOPixelAreaTopId, "Top")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPixelArea, mBottom), kOPixelAreaBottomId, "Bottom");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void OPixelArea::TopChanged(int16_t) {}
void OPixelArea::BottomChanged(int16_t) {}
bool OPixelArea::SetTop(int16_t, bool) { return false; }
bool OPixelArea::SetBottom(int16_t, bool) { return false; }
bool OPixelArea::SetLines(int16_t, int16_t) { return false; }
void OPixelArea::CopyLines(const OPixelArea&) {}

CZuzRecordMember* ODisplayArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ORect>(sClass, nullptr, members, classId);
}

bool ODisplayArea::CanModify(CPropertyEntry* entry, uint32_t id) { return ORect::CanModify(entry, id); }

CZuzRecordMember* OImageArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ORect>(sClass, nullptr, members, classId);
}

int16_t OImageArea::ValidateX(int16_t x) { return ORect::ValidateX(x); }
int16_t OImageArea::ValidateY(int16_t y) { return ORect::ValidateY(y); }
int16_t OImageArea::ValidateWidth(int16_t width) { return ORect::ValidateWidth(width); }
int16_t OImageArea::ValidateHeight(int16_t height) { return ORect::ValidateHeight(height); }
void OImageArea::Assign(ORect& other) { ORect::Assign(other); }
