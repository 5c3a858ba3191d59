// Text data: its member table and stored values.
#include "OTextDataInfo.h"

#include "OProjectInfo.h"

#include "dmMemberChain.h"
#include "dmText.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OTextDataInfo::sClass(kOTextDataInfoClassId, kooObjClassId, "OTextDataInfo",
                                          "Text Data Info", OTextDataInfo::New);

DM_DEFINE_PERSISTENT(OTextDataInfo, ooObj, kOTextDataInfoClassId)
DM_PROPERTY_PLACEHOLDERS(OTextDataInfo, ooObj)

CZuzRecordMember* OTextDataInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTextDataInfo, mTextDataExists), 0x5AC05014,
            "Text Data exists")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OTextDataInfo, mTextDataFile), 0xB4C05015,
             "Text Data File");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OTextDataInfo::GetTextDataFile() const { return dmReadText(mTextDataFile); }

MString OTextDataInfo::ValidateTextDataFile(const MString& path) { return path; }

void OTextDataInfo::OnTextDataFileChanged() {}

void OTextDataInfo::CollectFiles(CExportFilePathList* list) { ooObj::CollectFiles(list); }

bool OTextDataInfo::CheckChildren(message_action_t target) { return ooObj::CheckChildren(target); }

// PENDING: Project II (the file row follows the flag).
bool OTextDataInfo::SetTextDataExists(int32_t) { return false; }
// PENDING: Project II (the file hooks).
bool OTextDataInfo::SetTextDataFile(std::u16string_view) { return false; }
// PENDING: Project II.
bool OTextDataInfo::CheckTextDataFile(message_action_t) { return false; }

OTextDataInfo* OTextDataInfo::GetTextDataInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetTextDataInfo() : nullptr;
}
