// Text data: its member table, the flag and the file with their rows, the
// export of the file and its check.
#include "OTextDataInfo.h"

#include "OProjectInfo.h"

#include "dmFolders.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "ExportFilePathList.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps a flag and a file path in a persistent object, shows them as two property rows and hands
// the path to the export. An edit enters through SetPropertyValue, which picks the setter by id;
// the setter stores the value, notifies listeners and marks the member dirty, or returns false
// when nothing was stored. The flag steers the path in two places: whether its row can be edited,
// and whether CheckTextDataFile looks at the file. Ids that are not handled here go on to ooObj.
ooClassRegistration OTextDataInfo::sClass(kOTextDataInfoClassId, kooObjClassId, "OTextDataInfo",
                                          "Text Data Info", OTextDataInfo::New);

DM_DEFINE_PERSISTENT(OTextDataInfo, ooObj, kOTextDataInfoClassId)

CZuzRecordMember* OTextDataInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The ids given here are the ones the setters pass to Notify and MakeDirty and the property
  // methods compare with, so they must stay the same in all three places.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTextDataInfo, mTextDataExists), kOTextDataExistsId,
            "Text Data exists")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OTextDataInfo, mTextDataFile), kOTextDataFileId,
             "Text Data File");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OTextDataInfo::GetTextDataFile() const { return dmReadText(mTextDataFile); }
char16_t* OTextDataInfo::GetTextDataFile(char16_t* buffer) const { return dmCopyText(mTextDataFile, buffer); }

MString OTextDataInfo::ValidateTextDataFile(const MString& path) { return path; }

void OTextDataInfo::OnTextDataFileChanged() {}

bool OTextDataInfo::SetTextDataExists(int32_t number) {
  if (number == mTextDataExists) return false;
  // Stored before the notices go out, so a listener that reads the flag back gets the new value.
  mTextDataExists = number;
  Notify(int32_t(kOTextDataExistsId), 0, 0);
  Notify(int32_t(kOTextDataFileId), 0, 0);
  Notify(kOTextDataRowsChangedMessage, 0, 0);
  MakeDirty(kOTextDataExistsId);
  return true;
}

bool OTextDataInfo::SetTextDataFile(std::u16string_view path) {
  if (!dmStoreText(mTextDataFile, ValidateTextDataFile(MString(path)).c_str())) return false;
  OnTextDataFileChanged();
  Notify(int32_t(kOTextDataFileId), 0, 0);
  MakeDirty(kOTextDataFileId);
  return true;
}

bool OTextDataInfo::CheckTextDataFile(message_action_t target) {
  // A stored 2 passes here without a look at the path, although CanModify, which tests for
  // nonzero, leaves the path row editable.
  if (mTextDataExists != 1) return true;
  const MString path = GetTextDataFile();
  MString message;
  if (path.IsEmpty())
    message = u"Text Data File is not set.";
  else if (!MFiles::FileExist(path.c_str()))
    message.Format(u"Text Data File<%s> is not found.", path.c_str());
  else
    return true;
  CMessageAction::Error(this, message, target);
  return false;
}

void OTextDataInfo::CollectFiles(CExportFilePathList* list) {
  const MString path = GetTextDataFile();
  // An empty path adds no entry. The flag is not consulted here.
  if (list && !path.IsEmpty()) list->AddPath(path, this, kOTextDataFileEntry);
  ooObj::CollectFiles(list);
}

bool OTextDataInfo::CheckChildren(message_action_t target) {
  // Both results are taken before they are combined, so a failure in the base check does not keep
  // a file fault from being reported.
  const bool children = ooObj::CheckChildren(target);
  const bool file = CheckTextDataFile(target);
  return children && file;
}

// ---- property rows ----------------------------------------------------------------------

bool OTextDataInfo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The row's value is one byte while the member has 32 bits: a stored 2 reads as 2, a stored 256
  // as 0.
  if (id == kOTextDataExistsId) {
    *static_cast<uint8_t*>(value) = uint8_t(mTextDataExists);
    return true;
  }
  if (id == kOTextDataFileId) {
    *static_cast<MString*>(value) = GetTextDataFile();
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

// The path is stored as typed, pasted or imported alike (a Windows
// script's separators made native).
bool OTextDataInfo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOTextDataExistsId) return SetTextDataExists(*static_cast<const uint8_t*>(value));
  if (id == kOTextDataFileId) {
    // Without an entry the value counts as typed and is taken as an MString unchanged.
    const bool movingIn = entry && entry->GetMovingIn();
    const MString path = movingIn ? dmPathMovingIn(value) : *static_cast<const MString*>(value);
    return SetTextDataFile(path.c_str());
  }
  return ooObj::SetPropertyValue(entry, id, value);
}

bool OTextDataInfo::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOTextDataExistsId) return true;
  if (id == kOTextDataFileId) return mTextDataExists != 0;
  return ooObj::CanModify(entry, id);
}

bool OTextDataInfo::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The path row stays visible with the flag at 0; CanModify only locks it.
  return id == kOTextDataExistsId || id == kOTextDataFileId || ooObj::CanShow(entry, id);
}

void OTextDataInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOTextDataExistsId, PropertyKind("bool"), false);
  group->AddEntry(this, kOTextDataFileId, PropertyKind("path"), false);
}

void OTextDataInfo::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

OTextDataInfo* OTextDataInfo::GetTextDataInfo(CZuzDatabaseBase* database) {
  // A database without a project gives null, so callers must test the result.
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetTextDataInfo() : nullptr;
}
