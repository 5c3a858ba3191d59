// The build folders: their member table and stored values.
#include "OLayoutInfo.h"

#include "ODiscInfo.h"
#include "OProjectInfo.h"
#include "dmMemberChain.h"
#include "dmText.h"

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
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mMultiplexerDirectory), 0xB4C04E86, "Multiplexer Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mDVDRootDirectory), 0xB4C04E87, "DVD Root Directory");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OLayoutInfo* OLayoutInfo::GetLayoutInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetLayoutInfo() : nullptr;
}

MString OLayoutInfo::GetTargetDirectory() const { return dmReadText(mTargetDirectory); }
MString OLayoutInfo::GetDiscImageDirectory() const { return dmReadText(mDiscImageDirectory); }
MString OLayoutInfo::GetMultiplexerDirectory() const { return dmReadText(mMultiplexerDirectory); }
MString OLayoutInfo::GetDVDRootDirectory() const { return dmReadText(mDVDRootDirectory); }

MString OLayoutInfo::GetPCDirectory() {
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(GetDatabase());
  return disc ? disc->GetPCDirectory() : MString();
}

// PENDING: Project III (the folder checks and the derived work folders).
bool OLayoutInfo::SetTargetDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project III.
bool OLayoutInfo::SetDiscImageDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project III.
bool OLayoutInfo::SetMultiplexerDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project III.
bool OLayoutInfo::SetDVDRootDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project III.
bool OLayoutInfo::SetPCDirectory(std::u16string_view, bool) { return false; }
// PENDING: Project III (the read-only drive check).
MString OLayoutInfo::ValidateTargetDirectory(std::u16string_view) { return MString(); }
// PENDING: Project III.
MString OLayoutInfo::ValidateDiscImageDirectory(std::u16string_view) { return MString(); }
// PENDING: Project III.
MString OLayoutInfo::ValidateMultiplexerDirectory(std::u16string_view) { return MString(); }
// PENDING: Project III.
MString OLayoutInfo::ValidateDVDRootDirectory(std::u16string_view) { return MString(); }
// PENDING: Project III.
void OLayoutInfo::DeriveWorkFolders() {}
