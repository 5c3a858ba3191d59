// Jacket pictures: their member table and stored values.
#include "OJacketInfo.h"

#include "OProjectInfo.h"

#include "dmMemberChain.h"
#include "dmText.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

const char* const kJacketFileLabels[kOJacketInfoSizeCount] = {"NTSC Large File", "NTSC Medium File",
                                                              "NTSC Small File", "PAL Large File",
                                                              "PAL Medium File", "PAL Small File"};

}  // namespace

ooClassRegistration OJacketInfo::sClass(kOJacketInfoClassId, kooObjClassId, "OJacketInfo", "Jacket Info",
                                        OJacketInfo::New);

DM_DEFINE_PERSISTENT(OJacketInfo, ooObj, kOJacketInfoClassId)
DM_PROPERTY_PLACEHOLDERS(OJacketInfo, ooObj)

CZuzRecordMember* OJacketInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OJacketInfo, mExists), 0x5AC04FB0,
            "Jacket Information exists");
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i)
    own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OJacketInfo, mFiles) + i * int32_t(sizeof(mFiles[0])),
              0xB4C04FB1 + uint32_t(i), kJacketFileLabels[i]);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OJacketInfo::GetFile(int32_t size) const {
  return size >= 1 && size <= kOJacketInfoSizeCount ? dmReadText(mFiles[size - 1]) : MString();
}

// PENDING: Project IV (the jacket pictures).
bool OJacketInfo::SetJacketInformationExists(int32_t) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetNTSCLargeFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetNTSCMediumFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetNTSCSmallFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetPALLargeFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetPALMediumFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::SetPALSmallFile(std::u16string_view, bool) { return false; }
// PENDING: Project IV.
bool OJacketInfo::EncodeJacketPicture(std::u16string_view, int32_t) { return false; }
// PENDING: Project IV.
MString OJacketInfo::GetEncodedJacketPath(std::u16string_view, int32_t) { return MString(); }
// PENDING: Project IV.
bool OJacketInfo::CheckJacketFile(std::u16string_view) { return false; }
// PENDING: Project IV.
bool OJacketInfo::CheckJacketFiles(message_action_t) { return false; }
// PENDING: Project IV (the six files).
void OJacketInfo::CollectFiles(CExportFilePathList* list) { ooObj::CollectFiles(list); }
// PENDING: Project IV (the jacket files' check).
bool OJacketInfo::CheckChildren(message_action_t target) { return ooObj::CheckChildren(target); }

OJacketInfo* OJacketInfo::GetJacketInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetJacketInfo() : nullptr;
}
