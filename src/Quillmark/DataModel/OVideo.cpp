// Video assets and chapter breaks: member tables and the break list.
#include "OVideo.h"

#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OVideo::sClass(kOVideoClassId, kOMpegVideoClassId, "OVideo", "Video", OVideo::New);
ooClassRegistration OVideoBreak::sClass(kOVideoBreakClassId, kOTimecodeClassId, "OVideoBreak",
                                        "Chapter Break", OVideoBreak::New);

DM_DEFINE_PERSISTENT(OVideo, OMpegVideo, kOVideoClassId)
DM_PROPERTY_PLACEHOLDERS(OVideo, OMpegVideo)
DM_DEFINE_PERSISTENT(OVideoBreak, OTimecode, kOVideoBreakClassId)
DM_PROPERTY_PLACEHOLDERS(OVideoBreak, OTimecode)

CZuzRecordMember* OVideo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21Switch1), kOVideoLine21Switch1Id,
            "Line21 Switch1")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21Switch2), kOVideoLine21Switch2Id,
             "Line21 Switch2")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21File1), kOVideoLine21File1Id,
             "Line21 File1")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21File2), kOVideoLine21File2Id,
             "Line21 File2")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideo, mBitrateType), kOVideoBitrateTypeId, "Bitrate Type")
      .Timecode(ZUZ_FIELD_OFFSET(OVideo, mIconTime), kOVideoIconTimeId, "Icon Time")
      .Handle(ZUZ_FIELD_OFFSET(OVideo, mChapterBreaks), kOVideoChapterBreaksId, "Chapter Breaks",
              kooOrderedListClassId);
  return dmFinishMetaClass<OMpegVideo>(sClass, own.Take(), members, classId);
}

void OVideo::InitNew() {
  OMpegVideo::InitNew();
  if (ooList* breaks =
          dmPrepareList(this, mChapterBreaks, kooOrderedListClassId, kOVideoBreakClassId, false)) {
    breaks->SetListClassId(kListDoubleKey);
    breaks->SetListTag(kOTimecodeTimeId);
  }
}

ooOrderedList* OVideo::GetChapterBreakList() {
  return dmReachPart<ooOrderedList>(this, mChapterBreaks, kooOrderedListClassId);
}

CTimecode OVideo::ValidateIconTime(const CTimecode&) { return CTimecode(); }
void OVideo::InvalidateIcon() {}
void OVideo::OnRemove() { OMpegVideo::OnRemove(); }
void OVideo::CollectFiles(CExportFilePathList* list) { OMpegVideo::CollectFiles(list); }
void OVideo::MakeIcon() { OMpegVideo::MakeIcon(); }
void OVideo::ResolutionChanged() { OMpegVideo::ResolutionChanged(); }
bool OVideo::IsSupportedFileType(int32_t fileType) { return OMpegVideo::IsSupportedFileType(fileType); }
uint8_t OVideo::ValidatePlaceHolder(uint8_t flag) { return OMpegVideo::ValidatePlaceHolder(flag); }
void OVideo::PlaceHolderChanged() { OMpegVideo::PlaceHolderChanged(); }
MString OVideo::ValidateFilePath(const MString& path) { return OMpegVideo::ValidateFilePath(path); }
void OVideo::FileChanged() { OMpegVideo::FileChanged(); }
MString OVideo::GetFilePath() { return OMpegVideo::GetFilePath(); }
CImage* OVideo::GetFrameImage(const CTimecode& time) { return OMpegVideo::GetFrameImage(time); }
void OVideo::WriteScript(std::vector<MString>& lines) { OMpegVideo::WriteScript(lines); }
bool OVideo::CheckFileExists(message_action_t target) { return OMpegVideo::CheckFileExists(target); }
bool OVideo::SetEncoded(bool) { return false; }
void OVideo::BitRateChanged() { OMpegVideo::BitRateChanged(); }
void OVideo::SizeChanged() { OMpegVideo::SizeChanged(); }
void OVideo::AverageBitrateChanged() { OMpegVideo::AverageBitrateChanged(); }
void OVideo::MinimumBitrateChanged() { OMpegVideo::MinimumBitrateChanged(); }
MString OVideo::GetMediaFilePath() { return OMpegVideo::GetMediaFilePath(); }

CZuzRecordMember* OVideoBreak::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideoBreak, mScene), kOVideoBreakSceneId, "Scene")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideoBreak, mComment), kOVideoBreakCommentId, "Comment");
  return dmFinishMetaClass<OTimecode>(sClass, own.Take(), members, classId);
}

bool OVideoBreak::SetScene(bool) { return false; }
bool OVideoBreak::SetComment(const MString&) { return false; }
MString OVideoBreak::GetComment() { return dmReadText(mComment); }
OVideo* OVideoBreak::GetVideo() { return nullptr; }
CTimecode OVideoBreak::ConvertTime(const CTimecode& time) { return OTimecode::ConvertTime(time); }
bool OVideoBreak::SetTime(const CTimecode& time) { return OTimecode::SetTime(time); }
CTimecode OVideoBreak::GetTime() { return OTimecode::GetTime(); }
