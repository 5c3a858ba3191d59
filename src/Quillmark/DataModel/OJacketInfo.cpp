// Jacket pictures: the member table, the setters with their hooks, the
// type check of a picture, its encoding into a still and the project
// check of the pictures a disc's video standard needs.
#include "OJacketInfo.h"

#include "DVDLimits.h"
#include "ODefaultInfoDE.h"
#include "OProjectInfo.h"

#include "dmMemberChain.h"
#include "dmText.h"

#include "Duration.h"
#include "ExportFilePathList.h"
#include "Image.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "QuillmarkProfile.h"
#include "StillEncoder.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// Keeps the paths of six jacket pictures, three for NTSC and three for PAL, and a flag that says
// whether jacket information exists. Setting a path checks its file type, stores it, runs a hook,
// notifies and then encodes the picture into a still whose path is derived from the project, the
// picture and the size. A separate check reports the pictures that the project's resolution needs
// but lacks. Sizes count from 1 while array positions, member ids and export entries count from a
// base of 0, so labels, hooks and ids must all keep the same order.
const char* const kJacketFileLabels[kOJacketInfoSizeCount] = {"NTSC Large File", "NTSC Medium File",
                                                              "NTSC Small File", "PAL Large File",
                                                              "PAL Medium File", "PAL Small File"};

}  // namespace

ooClassRegistration OJacketInfo::sClass(kOJacketInfoClassId, kooObjClassId, "OJacketInfo", "Jacket Info",
                                        OJacketInfo::New);

DM_DEFINE_PERSISTENT(OJacketInfo, ooObj, kOJacketInfoClassId)

CZuzRecordMember* OJacketInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OJacketInfo, mExists), kOJacketInfoExistsId,
            "Jacket Information exists");
  // The paths lie side by side in mFiles, so each offset moves on by the size of one slot. The ids
  // rise by one in the same way, and JacketSizeOfMember relies on that run without gaps.
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i)
    own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OJacketInfo, mFiles) + i * int32_t(sizeof(mFiles[0])),
              kOJacketInfoFileId + uint32_t(i), kJacketFileLabels[i]);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// A size outside the range gives an empty text, which callers can't tell from a path that is not
// set.
MString OJacketInfo::GetFile(int32_t size) const {
  return size >= 1 && size <= kOJacketInfoSizeCount ? dmReadText(mFiles[size - 1]) : MString();
}

bool OJacketInfo::SetJacketInformationExists(int32_t number) {
  const int32_t checked = ValidateJacketInformationExists(number);
  if (checked == mExists) return false;
  mExists = checked;
  // The hook runs after the flag is stored and before anyone is notified, so it already sees the
  // new value.
  OnJacketInformationExistsChanged();
  Notify(int32_t(kOJacketInfoExistsId), 0, 0);
  // The paths stay the same, but CanModify opens or locks their rows by this flag, so each row is
  // told.
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i) Notify(int32_t(kOJacketInfoFileId + uint32_t(i)), 0, 0);
  Notify(kOJacketInfoRowsChangedMessage, 0, 0);
  MakeDirty(kOJacketInfoExistsId);
  return true;
}

namespace {

using JacketValidateHook = MString (OJacketInfo::*)(std::u16string_view);
using JacketChangeHook = void (OJacketInfo::*)();

// The hooks of the six files, in member order (size 1 first).
const JacketValidateHook kJacketValidateHooks[kOJacketInfoSizeCount] = {
    &OJacketInfo::ValidateNTSCLargeFile, &OJacketInfo::ValidateNTSCMediumFile,
    &OJacketInfo::ValidateNTSCSmallFile, &OJacketInfo::ValidatePALLargeFile,
    &OJacketInfo::ValidatePALMediumFile, &OJacketInfo::ValidatePALSmallFile};
// Both tables are indexed by size - 1: size 5 takes entry 4, the PAL medium hooks. Reordering one
// of them would check or announce the wrong file.
const JacketChangeHook kJacketChangeHooks[kOJacketInfoSizeCount] = {
    &OJacketInfo::OnNTSCLargeFileChanged, &OJacketInfo::OnNTSCMediumFileChanged,
    &OJacketInfo::OnNTSCSmallFileChanged, &OJacketInfo::OnPALLargeFileChanged,
    &OJacketInfo::OnPALMediumFileChanged, &OJacketInfo::OnPALSmallFileChanged};

bool IsJacketSize(int32_t size) { return size >= 1 && size <= kOJacketInfoSizeCount; }

}  // namespace

// Shared by the six setters below. The picture is encoded last, from the text read back out of the
// member, so the still belongs to what was really stored.
bool OJacketInfo::SetFile(int32_t size, std::u16string_view path, bool validate) {
  if (!IsJacketSize(size)) return false;
  const size_t index = size_t(size - 1);
  const MString checked = validate ? (this->*kJacketValidateHooks[index])(path) : MString(path);
  // When nothing was stored the method ends here, with no hook, notification, dirty mark or
  // encoding.
  if (!dmStoreText(mFiles[index], checked.c_str())) return false;
  if (validate) (this->*kJacketChangeHooks[index])();
  const uint32_t id = kOJacketInfoFileId + uint32_t(index);
  Notify(int32_t(id), 0, 0);
  MakeDirty(id);
  // A failed encoding is not reported: the build encodes again when the
  // still is missing.
  EncodeJacketPicture(GetFile(size).c_str(), size);
  return true;
}

// The six named setters only fix the size number: 1 to 3 are NTSC large, medium and small, and 4
// to 6 are the same for PAL.
bool OJacketInfo::SetNTSCLargeFile(std::u16string_view path, bool validate) {
  return SetFile(1, path, validate);
}
bool OJacketInfo::SetNTSCMediumFile(std::u16string_view path, bool validate) {
  return SetFile(2, path, validate);
}
bool OJacketInfo::SetNTSCSmallFile(std::u16string_view path, bool validate) {
  return SetFile(3, path, validate);
}
bool OJacketInfo::SetPALLargeFile(std::u16string_view path, bool validate) {
  return SetFile(4, path, validate);
}
bool OJacketInfo::SetPALMediumFile(std::u16string_view path, bool validate) {
  return SetFile(5, path, validate);
}
bool OJacketInfo::SetPALSmallFile(std::u16string_view path, bool validate) {
  return SetFile(6, path, validate);
}

// An unsupported file is answered with the path already stored, so the setter ends up storing the
// old value again and the member is unchanged. The user has been told by CheckJacketFile by then.
MString OJacketInfo::PathOrStoredFile(int32_t size, std::u16string_view path) {
  return CheckJacketFile(path) ? MString(path) : GetFile(size);
}

MString OJacketInfo::ValidateNTSCLargeFile(std::u16string_view path) { return PathOrStoredFile(1, path); }
MString OJacketInfo::ValidateNTSCMediumFile(std::u16string_view path) { return PathOrStoredFile(2, path); }
MString OJacketInfo::ValidateNTSCSmallFile(std::u16string_view path) { return PathOrStoredFile(3, path); }
MString OJacketInfo::ValidatePALLargeFile(std::u16string_view path) { return PathOrStoredFile(4, path); }
MString OJacketInfo::ValidatePALMediumFile(std::u16string_view path) { return PathOrStoredFile(5, path); }
MString OJacketInfo::ValidatePALSmallFile(std::u16string_view path) { return PathOrStoredFile(6, path); }

bool OJacketInfo::CheckJacketFile(std::u16string_view path) {
  // An empty path is accepted, since that is how a picture is removed.
  if (path.empty()) return true;
  const MString text(path);
  const file_type_t type = UQuillmarkFileType::GetFileType(text.c_str());
  if (UQuillmarkFileType::isSupportedImage(type)) return true;
  MString message;
  message.Format(u"File type<%d> of File<%s> is not supported.", int32_t(type), text.c_str());
  CMessageAction::Error(nullptr, message);
  return false;
}

MString OJacketInfo::GetEncodedJacketPath(std::u16string_view picture, int32_t size) {
  CZuzDatabaseBase* database = GetDatabase();
  // An object that is in no database has no project path, so a fixed name takes its place in the
  // folder lookup.
  const std::u16string project = database ? database->GetPathName() : std::u16string(u"temp_");
  const MString folder = CQuillmarkDirectories::GetEncodedJacketDataDirectory(project.c_str());
  // The still's path is not stored anywhere in this class. It has to be asked for with the same
  // picture and size to find the same file again.
  return MakeStillFileName(folder.c_str(), MString(picture).c_str(), size);
}

bool OJacketInfo::EncodeJacketPicture(std::u16string_view picture, int32_t size) {
  // Nothing to encode: a cleared path leaves any older still in place.
  if (picture.empty() || !IsJacketSize(size)) return false;
  const MString source(picture);
  const MString output = GetEncodedJacketPath(picture, size);
  // The image is loaded only to learn its width and height; the encoder is given the path and not
  // these pixels.
  CImage image;
  image.LoadImageW(source.c_str());
  const int32_t width = int32_t(image.GetImageWidth());
  const int32_t height = int32_t(image.GetImageHeight());
  const int32_t videoFormat = IsNTSCStillSize(size) ? 2 : 1;
  // The first pair of dimensions is that of the source picture, and the later pair is the target
  // that belongs to the size number. The encoder answers 0 for success, which becomes true here.
  return StillEncode(source.c_str(), output.c_str(), 4, 0, width, height, 2, 4, 8000000.0, videoFormat,
                     GetStillSizeWidth(size), GetStillSizeHeight(size), nullptr, nullptr, nullptr) == 0;
}

namespace {

// The files of each video standard and what an empty one says.
struct JacketStandardFile {
  int32_t size;
  const char16_t* message;
};
const JacketStandardFile kJacketNTSCFiles[] = {{1, u"NTSC Large File for Jacket is not set."},
                                               {2, u"NTSC Medium File for Jacket is not set."},
                                               {3, u"NTSC Small File for Jacket is not set."}};
const JacketStandardFile kJacketPALFiles[] = {{4, u"Pal Large File for Jacket is not set."},
                                              {5, u"Pal Medium File for Jacket is not set."},
                                              {6, u"Pal Small File for Jacket is not set."}};

}  // namespace

bool OJacketInfo::CheckJacketFiles(message_action_t target) {
  // Without jacket information there is nothing to demand, so empty paths are fine.
  if (mExists != 1) return true;
  CZuzDatabaseBase* database = GetDatabase();
  ODefaultInfoDE* defaults = database ? ODefaultInfoDE::GetDefaultInfoDE(database) : nullptr;
  // Without the project defaults the resolution is unknown, and so is the set of files needed; the
  // check then passes.
  if (!defaults) return true;
  const int32_t resolution = defaults->GetResolution();
  if (resolution != kResolutionNTSC && resolution != kResolutionPAL) return true;
  bool valid = true;
  // The two lists must have the same length: with different lengths the conditional would no
  // longer give an array and the loop would not compile.
  for (const JacketStandardFile& file : resolution == kResolutionNTSC ? kJacketNTSCFiles : kJacketPALFiles) {
    // The loop goes on after a missing file, so that each one gets its own message.
    if (!GetFile(file.size).IsEmpty()) continue;
    CMessageAction::Error(this, file.message, target);
    valid = false;
  }
  return valid;
}

bool OJacketInfo::CheckChildren(message_action_t target) {
  // Both checks run before the results are joined. Joining the calls directly would skip the
  // jacket messages whenever a child fails.
  const bool children = ooObj::CheckChildren(target);
  const bool files = CheckJacketFiles(target);
  return children && files;
}

void OJacketInfo::CollectFiles(CExportFilePathList* list) {
  // A null list ends the loop at once but is still passed to the base class. The entry number
  // follows the size and not the count of files: if only size 3 is set, it is the first entry
  // number plus 2.
  for (int32_t i = 0; list && i < kOJacketInfoSizeCount; ++i) {
    const MString path = GetFile(i + 1);
    if (!path.IsEmpty()) list->AddPath(path, this, kOJacketInfoFirstExportEntry + i);
  }
  ooObj::CollectFiles(list);
}

namespace {

// The size whose file the member holds; 0 for another member.
int32_t JacketSizeOfMember(uint32_t id) {
  // The member id kOJacketInfoFileId + 4 gives size 5. As sizes start at 1, the 0 for other
  // members works as false in the conditions that call this.
  return id >= kOJacketInfoFileId && id < kOJacketInfoFileId + uint32_t(kOJacketInfoSizeCount)
             ? int32_t(id - kOJacketInfoFileId) + 1
             : 0;
}

}  // namespace

bool OJacketInfo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The flag is a 32-bit number in storage but travels as one byte, and any non-zero value is
  // reported as 1.
  if (id == kOJacketInfoExistsId) {
    *static_cast<uint8_t*>(value) = mExists != 0 ? 1 : 0;
    return true;
  }
  if (const int32_t size = JacketSizeOfMember(id)) {
    *static_cast<MString*>(value) = GetFile(size);
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

bool OJacketInfo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOJacketInfoExistsId) return SetJacketInformationExists(*static_cast<const uint8_t*>(value));
  if (const int32_t size = JacketSizeOfMember(id)) {
    // A value moving in (import, paste) is stored as it comes.
    const bool validate = !(entry && entry->GetMovingIn());
    // Without validation the file type check and the hook are skipped, but SetFile still encodes
    // the picture when the path was stored.
    return SetFile(size, static_cast<const MString*>(value)->c_str(), validate);
  }
  return ooObj::SetPropertyValue(entry, id, value);
}

bool OJacketInfo::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOJacketInfoExistsId) return true;
  // The file rows are locked until jacket information exists; the paths they hold are kept
  // meanwhile.
  if (JacketSizeOfMember(id) != 0) return mExists != 0;
  return ooObj::CanModify(entry, id);
}

// Every row stays visible, without asking the base class; the flag affects only whether the file
// rows can be edited.
bool OJacketInfo::CanShow(CPropertyEntry*, uint32_t) { return true; }

void OJacketInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base class is called even with a null group, but rows can be added only to a real one.
  if (!group) return;
  group->AddEntry(this, kOJacketInfoExistsId, PropertyKind("bool"), false);
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i)
    group->AddEntry(this, kOJacketInfoFileId + uint32_t(i), PropertyKind("path"), false);
}

void OJacketInfo::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

// Null when no project info is found, so callers must test the result.
OJacketInfo* OJacketInfo::GetJacketInfo(CZuzDatabaseBase* database) {
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database);
  return project ? project->GetJacketInfo() : nullptr;
}
