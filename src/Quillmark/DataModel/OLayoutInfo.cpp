// The build folders: their member table and stored values.
#include "OLayoutInfo.h"

#include "ODiscInfo.h"
#include "OProjectInfo.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmText.h"

#include "FileSpec.h"
#include "MessageAction.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OLayoutInfo::sClass(kOLayoutInfoClassId, kooObjClassId, "OLayoutInfo", "Layout Info",
                                        OLayoutInfo::New);

DM_DEFINE_PERSISTENT(OLayoutInfo, ooObj, kOLayoutInfoClassId)
DM_PROPERTY_PLACEHOLDERS(OLayoutInfo, ooObj)

CZuzRecordMember* OLayoutInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kText = kZuzUnicodeDataType;
  dmMemberChain own;
  own.Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mTargetDirectory), 0xB4C04E84, "Target Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mDiscImageDirectory), 0xB4C04E85, "Disc Image Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mMultiplexerDirectory), kLayoutMultiplexerDirectoryId,
             "Multiplexer Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mDVDRootDirectory), 0xB4C04E87, "DVD Root Directory");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OLayoutInfo* OLayoutInfo::GetLayoutInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetLayoutInfo() : nullptr;
}

// The folder check of every build folder: a folder on a read-only volume
// is refused (reported; the stored folder answered), any other gets one
// final separator.
namespace {
MString CheckLayoutFolder(std::u16string_view folder, const MString& stored) {
  MString text(folder);
  if (MFileSpecWin::IsFileOnReadOnlyDrive(text.c_str())) {
    MString message;
    message.Format(u"Folder( %s ) is a read-only drive. please use other drive.", text.c_str());
    CMessageAction::Error(nullptr, message);
    return stored;
  }
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') text += u"/";
  return text;
}
}  // namespace

MString OLayoutInfo::GetTargetDirectory() const { return dmReadText(mTargetDirectory); }
MString OLayoutInfo::GetDiscImageDirectory() const { return dmReadText(mDiscImageDirectory); }
MString OLayoutInfo::GetMultiplexerDirectory() const { return dmReadText(mMultiplexerDirectory); }
MString OLayoutInfo::GetDVDRootDirectory() const { return dmReadText(mDVDRootDirectory); }

MString OLayoutInfo::GetPCDirectory() {
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(GetDatabase());
  return disc ? disc->GetPCDirectory() : MString();
}

// PENDING: Project II (the folder checks and the derived work folders).
bool OLayoutInfo::SetTargetDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project II.
bool OLayoutInfo::SetDiscImageDirectory(std::u16string_view, bool) { return false; }
// Built ahead of the other folders: the data files name their multiplexer
// outputs in it.
bool OLayoutInfo::SetMultiplexerDirectory(std::u16string_view folder, bool check) {
  const MString value = check ? ValidateMultiplexerDirectory(folder) : MString(folder);
  return dmSetText(this, mMultiplexerDirectory, value.c_str(), kLayoutMultiplexerDirectoryId, false);
}
// PENDING: Project II.
bool OLayoutInfo::SetDVDRootDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project II.
bool OLayoutInfo::SetPCDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project II (the read-only drive check).
MString OLayoutInfo::ValidateTargetDirectory(std::u16string_view) { return MString(); }
// PENDING: Project II.
MString OLayoutInfo::ValidateDiscImageDirectory(std::u16string_view) { return MString(); }
MString OLayoutInfo::ValidateMultiplexerDirectory(std::u16string_view folder) {
  return CheckLayoutFolder(folder, GetMultiplexerDirectory());
}
// PENDING: Project II.
MString OLayoutInfo::ValidateDVDRootDirectory(std::u16string_view) { return MString(); }
// PENDING: Project II.
void OLayoutInfo::DeriveWorkFolders() {}
