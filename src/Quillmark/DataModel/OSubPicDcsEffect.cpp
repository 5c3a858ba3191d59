// Fade, scroll and wipe commands: member tables and owned parts.
#include "OSubPicDcsEffect.h"

#include "ODcsStream.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OSubPicDcsFade::sClass(kOSubPicDcsFadeClassId, kOSubPicDcsTimedClassId, "OSubPicDcsFade",
                                           "Fade", OSubPicDcsFade::New);
ooClassRegistration OSubPicDcsScroll::sClass(kOSubPicDcsScrollClassId, kOSubPicDcsTimedClassId,
                                             "OSubPicDcsScroll", "Scroll", OSubPicDcsScroll::New);
ooClassRegistration OSubPicDcsWipe::sClass(kOSubPicDcsWipeClassId, kOSubPicDcsTimedClassId, "OSubPicDcsWipe",
                                           "Wipe", OSubPicDcsWipe::New);

DM_DEFINE_PERSISTENT(OSubPicDcsFade, OSubPicDcsTimed, kOSubPicDcsFadeClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicDcsFade, OSubPicDcsTimed)
DM_DEFINE_PERSISTENT(OSubPicDcsScroll, OSubPicDcsTimed, kOSubPicDcsScrollClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicDcsScroll, OSubPicDcsTimed)
DM_DEFINE_PERSISTENT(OSubPicDcsWipe, OSubPicDcsTimed, kOSubPicDcsWipeClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicDcsWipe, OSubPicDcsTimed)

CZuzRecordMember* OSubPicDcsFade::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OSubPicDcsFade, mStartContrast), kOSubPicDcsFadeStartContrastId,
             "Start Contrast", kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsFade, mStopContrast), kOSubPicDcsFadeStopContrastId, "Stop Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

OContrast* OSubPicDcsFade::GetContrast() { return GetStartContrast(); }
OContrast* OSubPicDcsFade::GetStartContrast() {
  return dmReachPart<OContrast>(this, mStartContrast, kOContrastClassId);
}
OContrast* OSubPicDcsFade::GetStopContrast() {
  return dmReachPart<OContrast>(this, mStopContrast, kOContrastClassId);
}

CZuzRecordMember* OSubPicDcsScroll::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mType), kOSubPicDcsScrollTypeId, "Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mDisplayArea), kOSubPicDcsDisplayAreaId, "Display Area",
              kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

OContrast* OSubPicDcsScroll::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsScroll::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsScroll::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsScroll::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}
bool OSubPicDcsScroll::SetType(int32_t) { return false; }

CZuzRecordMember* OSubPicDcsWipe::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mType), kOSubPicDcsWipeTypeId, "Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mDisplayArea), kOSubPicDcsDisplayAreaId, "Display Area",
              kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mColor), kOSubPicDcsColorId, "Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mWipePixelArea), kOSubPicDcsWipePixelAreaId, "Wipe Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mInitialColor), kOSubPicDcsWipeInitialColorId, "Initial Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mInitialContrast), kOSubPicDcsWipeInitialContrastId,
              "Initial Contrast", kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mChangeColor), kOSubPicDcsWipeChangeColorId, "Change Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mChangeContrast), kOSubPicDcsWipeChangeContrastId,
              "Change Contrast", kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

OColor* OSubPicDcsWipe::GetColor() { return dmReachPart<OColor>(this, mColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsWipe::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsWipe::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsWipe::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}
OPixelArea* OSubPicDcsWipe::GetWipePixelArea() {
  return dmReachPart<OPixelArea>(this, mWipePixelArea, kOPixelAreaClassId);
}
bool OSubPicDcsWipe::SetType(int32_t) { return false; }
OColor* OSubPicDcsWipe::GetInitialColor() { return dmReachPart<OColor>(this, mInitialColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetInitialContrast() {
  return dmReachPart<OContrast>(this, mInitialContrast, kOContrastClassId);
}
OColor* OSubPicDcsWipe::GetChangeColor() { return dmReachPart<OColor>(this, mChangeColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetChangeContrast() {
  return dmReachPart<OContrast>(this, mChangeContrast, kOContrastClassId);
}
