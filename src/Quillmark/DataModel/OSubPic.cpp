// Sub-picture assets: member table and owned parts.
#include "OSubPic.h"

#include "DVDLimits.h"
#include "ODcsStream.h"
#include "OSubPicDcs.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ooBlob.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

constexpr int32_t kSubPicSizeTypeNTSC = 0;
constexpr int32_t kSubPicSizeTypePAL = 4;

}  // namespace

ooClassRegistration OSubPic::sClass(kOSubPicClassId, kOImageClassId, "OSubPic", "Sub-Picture", OSubPic::New);

DM_DEFINE_PERSISTENT(OSubPic, OImage, kOSubPicClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPic, OImage)

CZuzRecordMember* OSubPic::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OSubPic, mDataStream), kOSubPicDataStreamId, "Data Stream", kODcsStreamClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mScreenSize), kOSubPicScreenSizeId, "Screen Size", kOSizeClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mConversionRule), kOSubPicConversionRuleId, "Conversion Rule",
              kOConversionRuleClassId)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mSizeType), kOSubPicSizeTypeId, "Size Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mType), kOSubPicTypeId, "Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mImageType), kOSubPicImageTypeId, "Image Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mText), kOSubPicTextId, "Text", kooBlobClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mTextRect), kOSubPicTextRectId, "Text Rect", kORectClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPic, mRender), kOSubPicRenderId, "Render")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mImageSizeType), kOSubPicImageSizeTypeId,
             "Image Size Type");
  return dmFinishMetaClass<OImage>(sClass, own.Take(), members, classId);
}

void OSubPic::InitNew() {
  OImage::InitNew();
  mSizeType = OData::GetResolution() == kResolutionPAL ? kSubPicSizeTypePAL : kSubPicSizeTypeNTSC;
}

OSize* OSubPic::GetScreenSize() { return dmReachPart<OSize>(this, mScreenSize, kOSizeClassId); }
OConversionRule* OSubPic::GetConversionRule() {
  return dmReachPart<OConversionRule>(this, mConversionRule, kOConversionRuleClassId);
}
ooBlob* OSubPic::GetText() { return dmReachPart<ooBlob>(this, mText, kooBlobClassId); }
ORect* OSubPic::GetTextRect() { return dmReachPart<ORect>(this, mTextRect, kORectClassId); }
ODcsStream* OSubPic::GetDataStream() {
  return dmReachPart<ODcsStream>(this, mDataStream, kODcsStreamClassId);
}

bool OSubPic::SetImageFile(const MString&, int16_t, int16_t) { return false; }
MString OSubPic::ValidateImageFile(const MString&, int16_t, int16_t) { return MString(); }
OSubPicDcsDisplayStart* OSubPic::GetDisplayStart() { return nullptr; }
ooIterator* OSubPic::NewCommandIterator(ooKey*, bool, int32_t) { return nullptr; }
bool OSubPic::AddCommand(OSubPicDcs*, bool) { return false; }
void OSubPic::RemoveCommand(OSubPicDcs*) {}
OSubPicDcs* OSubPic::GetLastCommand() { return nullptr; }
void OSubPic::SizeTypeChanged() {}

void OSubPic::GetOuterMarginRect(MRect& out, const MRect& area) { ::GetOuterMarginRect(out, area); }

void OSubPic::GetInnerMarginRect(MRect& out, const MRect& area) { ::GetInnerMarginRect(out, area); }

void OSubPic::GetScreenInnerMarginRect(MRect& out, bool pal) { ::GetScreenInnerMarginRect(out, pal); }

void OSubPic::GetMarginRects(MRect& outer, MRect& inner, const MRect& area) {
  ::GetMarginRects(outer, inner, area);
}
void OSubPic::CopyConversionRule(OSubPic&) {}
void OSubPic::UpdateDurationFromCommands() {}
void OSubPic::ReadObject(CZuzStream& stream) { OImage::ReadObject(stream); }
void OSubPic::BeforeInsert(CZuzDatabaseBase* database) { OImage::BeforeInsert(database); }
void OSubPic::DeleteContents() { OImage::DeleteContents(); }
void OSubPic::DescendantChanged(ooObj* changed, uint32_t id) { OImage::DescendantChanged(changed, id); }
bool OSubPic::RemoveChild(ooObj* child) { return OImage::RemoveChild(child); }
void OSubPic::DeleteGeneratedFiles() { OImage::DeleteGeneratedFiles(); }
void OSubPic::CollectFiles(CExportFilePathList* list) { OImage::CollectFiles(list); }
void OSubPic::NameChanged(const char16_t* oldName) { OImage::NameChanged(oldName); }
void OSubPic::ResolutionChanged() { OImage::ResolutionChanged(); }
void OSubPic::DropTypeChanged() { OImage::DropTypeChanged(); }
bool OSubPic::IsSupportedFileType(int32_t fileType) { return OImage::IsSupportedFileType(fileType); }
uint8_t OSubPic::ValidatePlaceHolder(uint8_t flag) { return OImage::ValidatePlaceHolder(flag); }
MString OSubPic::ValidateFilePath(const MString& path) { return OImage::ValidateFilePath(path); }
void OSubPic::FileChanged() { OImage::FileChanged(); }
MString OSubPic::GetFilePath() { return OImage::GetFilePath(); }
CImage* OSubPic::GetFrameImage(const CTimecode& time) { return OImage::GetFrameImage(time); }
bool OSubPic::CheckFileExists(message_action_t target) { return OImage::CheckFileExists(target); }
void OSubPic::WidthChanged() { OImage::WidthChanged(); }
void OSubPic::HeightChanged() { OImage::HeightChanged(); }
int16_t OSubPic::GetWidth() { return OImage::GetWidth(); }
int16_t OSubPic::GetHeight() { return OImage::GetHeight(); }
bool OSubPic::GetPropertyName(uint32_t id, MString& name) const { return OImage::GetPropertyName(id, name); }
bool OSubPic::RemoveThisSelf() { return OImage::RemoveThisSelf(); }
bool OSubPic::CleanUp(CPropertyEntry* entry, message_action_t where) { return OImage::CleanUp(entry, where); }
