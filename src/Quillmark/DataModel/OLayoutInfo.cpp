// The build folders: their member table, the folder check, the work
// folders derived from a typed target folder, and the property rows.
#include "OLayoutInfo.h"

#include "ODiscInfo.h"
#include "OProjectInfo.h"
#include "dmFolders.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "FileSpec.h"
#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <string_view>

// Stores the build folders of a project and keeps the work folders under the target folder. The
// setters of the four stored folders end in StoreFolder, which writes the text, notifies and marks
// the member dirty. A checked change of the target also runs DeriveWorkFolders, which calls two of
// the other setters in turn. The PC folder is not stored here: its calls are passed on to the disc
// information of the same database. The property rows find their member through FolderMember and
// write through the same setters.
ooClassRegistration OLayoutInfo::sClass(kOLayoutInfoClassId, kooObjClassId, "OLayoutInfo", "Layout Info",
                                        OLayoutInfo::New);

DM_DEFINE_PERSISTENT(OLayoutInfo, ooObj, kOLayoutInfoClassId)

CZuzRecordMember* OLayoutInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kText = kZuzUnicodeDataType;
  dmMemberChain own;
  // Each id ties a member to its row: FolderMember maps the same ids back to these four fields, so
  // a new folder needs an entry in both places.
  own.Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mTargetDirectory), kLayoutTargetDirectoryId,
            "Target Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mDiscImageDirectory), kLayoutDiscImageDirectoryId,
             "Disc Image Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mMultiplexerDirectory), kLayoutMultiplexerDirectoryId,
             "Multiplexer Directory")
      .Value(kText, ZUZ_FIELD_OFFSET(OLayoutInfo, mDVDRootDirectory), kLayoutDVDRootDirectoryId,
             "DVD Root Directory");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OLayoutInfo* OLayoutInfo::GetLayoutInfo(CZuzDatabaseBase* database) {
  // A database without project information gives null, so callers must test the result.
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetLayoutInfo() : nullptr;
}

MString OLayoutInfo::GetTargetDirectory() const { return dmReadText(mTargetDirectory); }
MString OLayoutInfo::GetDiscImageDirectory() const { return dmReadText(mDiscImageDirectory); }
MString OLayoutInfo::GetMultiplexerDirectory() const { return dmReadText(mMultiplexerDirectory); }
MString OLayoutInfo::GetDVDRootDirectory() const { return dmReadText(mDVDRootDirectory); }

MString OLayoutInfo::GetPCDirectory() {
  // Looked up on each call; without disc information the folder reads as empty.
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(GetDatabase());
  return disc ? disc->GetPCDirectory() : MString();
}

char16_t* OLayoutInfo::GetTargetDirectory(char16_t* buffer) const {
  return dmCopyText(mTargetDirectory, buffer);
}
char16_t* OLayoutInfo::GetDiscImageDirectory(char16_t* buffer) const {
  return dmCopyText(mDiscImageDirectory, buffer);
}
char16_t* OLayoutInfo::GetMultiplexerDirectory(char16_t* buffer) const {
  return dmCopyText(mMultiplexerDirectory, buffer);
}
char16_t* OLayoutInfo::GetDVDRootDirectory(char16_t* buffer) const {
  return dmCopyText(mDVDRootDirectory, buffer);
}
char16_t* OLayoutInfo::GetPCDirectory(char16_t* buffer) {
  if (ODiscInfo* disc = ODiscInfo::GetDiscInfo(GetDatabase())) return disc->GetPCDirectory(buffer);
  // The buffer is always left terminated, so it needs room for at least one character even when
  // there is no disc information.
  buffer[0] = u'\0';
  return buffer;
}

// The field and the id must belong to the same member, since the id alone tells listeners what
// changed.
bool OLayoutInfo::StoreFolder(char16_t* field, const MString& folder, uint32_t id, bool derive) {
  // When dmStoreText answers false, nothing is derived, notified or marked dirty.
  if (!dmStoreText(field, folder.c_str())) return false;
  // Must come after the store, because DeriveWorkFolders reads the target from its member. It
  // comes before Notify, so listeners told of the new target already find the new work folders.
  if (derive) DeriveWorkFolders();
  Notify(int32_t(id), 0, 0);
  MakeDirty(id);
  return true;
}

// The check flag decides two things here: whether the folder is validated and whether the work
// folders are derived. An unchecked target is stored alone and leaves them as they are.
bool OLayoutInfo::SetTargetDirectory(std::u16string_view folder, bool check) {
  return StoreFolder(mTargetDirectory, check ? ValidateTargetDirectory(folder) : MString(folder),
                     kLayoutTargetDirectoryId, check);
}
// This folder never derives others, and DeriveWorkFolders does not touch it.
bool OLayoutInfo::SetDiscImageDirectory(std::u16string_view folder, bool check) {
  return StoreFolder(mDiscImageDirectory, check ? ValidateDiscImageDirectory(folder) : MString(folder),
                     kLayoutDiscImageDirectoryId, false);
}
// Built ahead of the other folders: the data files name their multiplexer
// outputs in it.
bool OLayoutInfo::SetMultiplexerDirectory(std::u16string_view folder, bool check) {
  return StoreFolder(mMultiplexerDirectory, check ? ValidateMultiplexerDirectory(folder) : MString(folder),
                     kLayoutMultiplexerDirectoryId, false);
}
bool OLayoutInfo::SetDVDRootDirectory(std::u16string_view folder, bool check) {
  return StoreFolder(mDVDRootDirectory, check ? ValidateDVDRootDirectory(folder) : MString(folder),
                     kLayoutDVDRootDirectoryId, false);
}
bool OLayoutInfo::SetPCDirectory(std::u16string_view folder, bool check) {
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(GetDatabase());
  // False without disc information, where there is nothing to store the folder in.
  return disc && disc->SetPCDirectory(folder, check);
}

// The stored folder is handed over beside the new one, and whatever dmCheckFolder returns is what
// the setter stores. The three hooks below work alike, each with its own folder.
MString OLayoutInfo::ValidateTargetDirectory(std::u16string_view folder) {
  return dmCheckFolder(folder, GetTargetDirectory());
}
MString OLayoutInfo::ValidateDiscImageDirectory(std::u16string_view folder) {
  return dmCheckFolder(folder, GetDiscImageDirectory());
}
MString OLayoutInfo::ValidateMultiplexerDirectory(std::u16string_view folder) {
  return dmCheckFolder(folder, GetMultiplexerDirectory());
}
MString OLayoutInfo::ValidateDVDRootDirectory(std::u16string_view folder) {
  return dmCheckFolder(folder, GetDVDRootDirectory());
}

// One separator between the target folder and each work folder, however
// many the target ends with.
void OLayoutInfo::DeriveWorkFolders() {
  // With the target "Disc", base is "Disc" and one separator, and the work folders become its
  // subfolders "mux_data" and "0".
  const MString base = AddDirectorySeparator(GetTargetDirectory().c_str(), true, 1);
  // Replaces a folder set by hand earlier. Both setters validate, notify and mark their own
  // member, and neither derives further, so this cannot call itself again.
  SetMultiplexerDirectory((base + u"mux_data").c_str(), true);
  SetDVDRootDirectory((base + u"0").c_str(), true);
}

// ---- property rows ----------------------------------------------------------------------

char16_t* OLayoutInfo::FolderMember(uint32_t id) {
  // Serves as lookup and as test: null means that the id is not one of the four folders and
  // belongs to the base class.
  switch (id) {
    case kLayoutTargetDirectoryId:
      return mTargetDirectory;
    case kLayoutDiscImageDirectoryId:
      return mDiscImageDirectory;
    case kLayoutMultiplexerDirectoryId:
      return mMultiplexerDirectory;
    case kLayoutDVDRootDirectoryId:
      return mDVDRootDirectory;
    default:
      return nullptr;
  }
}

bool OLayoutInfo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // For the folder rows, value must point to an MString.
  if (const char16_t* field = FolderMember(id)) {
    *static_cast<MString*>(value) = dmReadText(field);
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

// Typed folders are checked (the target derives the work folders); pasted
// and imported ones are stored as they come, with native separators.
bool OLayoutInfo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Foreign ids leave here, before value is read as a folder.
  if (!FolderMember(id)) return ooObj::SetPropertyValue(entry, id, value);
  // Without an entry the folder counts as typed and is checked.
  const bool movingIn = entry && entry->GetMovingIn();
  const MString folder = movingIn ? dmPathMovingIn(value) : *static_cast<const MString*>(value);
  switch (id) {
    case kLayoutTargetDirectoryId:
      // A target that is moving in goes unchecked, so it does not overwrite work folders that were
      // pasted or imported with it.
      return SetTargetDirectory(folder.c_str(), !movingIn);
    case kLayoutDiscImageDirectoryId:
      return SetDiscImageDirectory(folder.c_str(), !movingIn);
    case kLayoutMultiplexerDirectoryId:
      return SetMultiplexerDirectory(folder.c_str(), !movingIn);
    // Only the DVD root id can get here, because FolderMember has already turned away ids outside
    // the four. A fifth folder would need its own case.
    default:
      return SetDVDRootDirectory(folder.c_str(), !movingIn);
  }
}

bool OLayoutInfo::CanModify(CPropertyEntry* entry, uint32_t id) {
  // Tested ahead of FolderMember, which knows this id too and would make the row editable.
  // SetPropertyValue still accepts the folder.
  if (id == kLayoutDiscImageDirectoryId) return false;
  if (FolderMember(id)) return true;
  return ooObj::CanModify(entry, id);
}

bool OLayoutInfo::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void OLayoutInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base class is called even without a group; only the rows added here need one.
  if (!group) return;
  // The rows appear in this order, after the inherited ones.
  for (const uint32_t id : {kLayoutTargetDirectoryId, kLayoutDiscImageDirectoryId,
                            kLayoutMultiplexerDirectoryId, kLayoutDVDRootDirectoryId})
    group->AddEntry(this, id, PropertyKind("dir "), false);
}

// The four folder rows are not choice lists, so there is nothing to add to the base class here.
void OLayoutInfo::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }
