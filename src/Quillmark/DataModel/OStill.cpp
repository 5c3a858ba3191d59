// Still assets: class descriptions (their stored data are the bases').
#include "OStill.h"

#include "ZuzPersist.h"

ooClassRegistration OStill::sClass(kOStillClassId, kOMpegVideoClassId, "OStill", "Still", OStill::New);
ooClassRegistration OYuvStill::sClass(kOYuvStillClassId, kOStillClassId, "OYuvStill", "Yuv Still",
                                      OYuvStill::New);
ooClassRegistration OMpiStill::sClass(kOMpiStillClassId, kOStillClassId, "OMpiStill", "Encoded Still",
                                      OMpiStill::New);

DM_DEFINE_PERSISTENT(OStill, OMpegVideo, kOStillClassId)
DM_PROPERTY_PLACEHOLDERS(OStill, OMpegVideo)
DM_DEFINE_PERSISTENT(OYuvStill, OStill, kOYuvStillClassId)
DM_PROPERTY_PLACEHOLDERS(OYuvStill, OStill)
DM_DEFINE_PERSISTENT(OMpiStill, OStill, kOMpiStillClassId)
DM_PROPERTY_PLACEHOLDERS(OMpiStill, OStill)

CZuzRecordMember* OStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OMpegVideo>(sClass, nullptr, members, classId);
}

bool OStill::CopyIconTo(OIcon*, int32_t) { return false; }
void OStill::DeleteGeneratedFiles() { OMpegVideo::DeleteGeneratedFiles(); }
void OStill::CollectFiles(CExportFilePathList* list) { OMpegVideo::CollectFiles(list); }
void OStill::NameChanged(const char16_t* oldName) { OMpegVideo::NameChanged(oldName); }
void OStill::ResolutionChanged() { OMpegVideo::ResolutionChanged(); }
bool OStill::IsSupportedFileType(int32_t fileType) { return OMpegVideo::IsSupportedFileType(fileType); }
void OStill::PlaceHolderChanged() { OMpegVideo::PlaceHolderChanged(); }
void OStill::FileChanged() { OMpegVideo::FileChanged(); }
MString OStill::GetFilePath() { return OMpegVideo::GetFilePath(); }
CImage* OStill::GetFrameImage(const CTimecode& time) { return OMpegVideo::GetFrameImage(time); }
bool OStill::CheckFileExists(message_action_t target) { return OMpegVideo::CheckFileExists(target); }
void OStill::SizeChanged() { OMpegVideo::SizeChanged(); }
void OStill::AspectRatioChanged() { OMpegVideo::AspectRatioChanged(); }
void OStill::EncodeTypeChanged() { OMpegVideo::EncodeTypeChanged(); }
MString OStill::GetMediaFilePath() { return OMpegVideo::GetMediaFilePath(); }
bool OStill::RemoveThisSelf() { return OMpegVideo::RemoveThisSelf(); }
bool OStill::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OMpegVideo::CleanUp(entry, where);
}

CZuzRecordMember* OYuvStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStill>(sClass, nullptr, members, classId);
}

bool OYuvStill::IsSupportedFileType(int32_t fileType) { return OStill::IsSupportedFileType(fileType); }
void OYuvStill::FileChanged() { OStill::FileChanged(); }
MString OYuvStill::GetFilePath() { return OStill::GetFilePath(); }
CImage* OYuvStill::GetFrameImage(const CTimecode& time) { return OStill::GetFrameImage(time); }
bool OYuvStill::CopyIconTo(OIcon* target, int32_t unused) { return OStill::CopyIconTo(target, unused); }
void OYuvStill::AddCommands(ooObjectCommands* commands) { OStill::AddCommands(commands); }

CZuzRecordMember* OMpiStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStill>(sClass, nullptr, members, classId);
}

void OMpiStill::DeleteGeneratedFiles() { OStill::DeleteGeneratedFiles(); }
bool OMpiStill::IsSupportedFileType(int32_t fileType) { return OStill::IsSupportedFileType(fileType); }
void OMpiStill::FileChanged() { OStill::FileChanged(); }
MString OMpiStill::GetFilePath() { return OStill::GetFilePath(); }
CImage* OMpiStill::GetFrameImage(const CTimecode& time) { return OStill::GetFrameImage(time); }
bool OMpiStill::SetEncoded(bool) { return false; }
bool OMpiStill::RemoveThisSelf() { return OStill::RemoveThisSelf(); }
void OMpiStill::AddCommands(ooObjectCommands* commands) { OStill::AddCommands(commands); }
