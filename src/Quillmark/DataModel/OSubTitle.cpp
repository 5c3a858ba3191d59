// Subtitle assets: member table, stored values and owned parts.
#include "OSubTitle.h"

#include "OSubPicDcs.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "OConversion.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OSubTitle::sClass(kOSubTitleClassId, kOImageClassId, "OSubTitle", "Sub-Title",
                                      OSubTitle::New);

DM_DEFINE_PERSISTENT(OSubTitle, OImage, kOSubTitleClassId)
DM_PROPERTY_PLACEHOLDERS(OSubTitle, OImage)

CZuzRecordMember* OSubTitle::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OSubTitle, mDisplayStart), kOSubTitleDisplayStartId, "Display Start",
             kOSubPicDcsDisplayStartClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubTitle, mConversionRule), kOSubTitleConversionRuleId, "Conversion Rule",
              kOConversionRuleClassId)
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OSubTitle, mDirectoryPath), kOSubTitleDirectoryPathId,
             "Directory Path")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubTitle, mFormat), kOSubTitleFormatId, "Format");
  return dmFinishMetaClass<OImage>(sClass, own.Take(), members, classId);
}

OSubPicDcsDisplayStart* OSubTitle::GetDisplayStart() {
  return dmReachPart<OSubPicDcsDisplayStart>(this, mDisplayStart, kOSubPicDcsDisplayStartClassId);
}

OConversionRule* OSubTitle::GetConversionRule() {
  return dmReachPart<OConversionRule>(this, mConversionRule, kOConversionRuleClassId);
}

MString OSubTitle::GetDirectoryPath() { return dmReadText(mDirectoryPath); }
int32_t OSubTitle::GetFormat() { return mFormat; }

bool OSubTitle::SetDirectoryPath(const MString&) { return false; }
MString OSubTitle::ValidateDirectoryPath(const MString& path) { return path; }
void OSubTitle::OnDirectoryPathChanged() {}
bool OSubTitle::SetFormat(int32_t) { return false; }
int32_t OSubTitle::ValidateFormat(int32_t format) { return format; }
void OSubTitle::OnFormatChanged() {}
void OSubTitle::SetDisplayStart(OSubPicDcsDisplayStart*) {}
void OSubTitle::SetConversionRule(OConversionRule*) {}
void OSubTitle::DeleteContents() { OImage::DeleteContents(); }
