// The template library's classes: the items' paths and names, reading the
// tree from disk, saving, applying, moving, renaming and removing.
#include "OTemplate.h"

#include "TemplateFile.h"
#include "dmKeyedList.h"
#include "dmListReads.h"

#include "StReferenceBuffer.h"
#include "ooList.h"

#include "AskUser.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "ObjectCommands.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "ZuzSwizzler.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps a tree of template items in step with files and folders on disk. Giving a folder its path
// through SetPath names it and lists its directory, and the sub-folders found are given paths in
// turn, so the tree is read by recursion. Rename and MoveInto change the tree first, then move on
// disk, and put the tree back if that fails. Removal, saving and new folders act on the disk first
// and touch the tree only after success. Applying a template pastes its file's text into the
// target, or moves the item when the target is a folder.
constexpr dmListShape kTplItems{kOTemplateAbstractClassId, kListTextKey, kOElementNameId};

const char16_t kTplRenameCommand[] = u"Rename...";
const char16_t kTplRemoveCommand[] = u"Remove...";
const char16_t kTplNewFolderCommand[] = u"New Folder...";
const char16_t kTplRootName[] = u"Templates";
const char16_t kTplCheckAccess[] = u". Please check if the file path exist and has read/write access.";

void TplReportPathError(const char16_t* lead, const MString& path) {
  const MString text = MString(lead) + MString(u"\"") + path + MString(u"\"") + MString(kTplCheckAccess);
  CMessageAction::Error(nullptr, text.c_str());
}

void TplReportError(const char16_t* text) { CMessageAction::Error(nullptr, text); }

// Asks for a line of text; false on cancel or for a blank answer.
bool TplAskName(const char16_t* prompt, MString& name) {
  MString answer;
  if (!CAskUser::Prompt(MString(u"Quillmark"), MString(prompt), answer)) return false;
  const std::u16string_view text = answer.view();
  // An empty answer is blank too, because all_of is true for an empty range. Only spaces and tabs
  // count as blank, and name stays untouched on a false return.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; })) return false;
  name = MString(text.substr(0, kdmTextUnits - 1));
  return true;
}

// The entries of a listed directory that the tree takes: plain folders
// (not hidden, not read-only, not ending in ".") and ".tpl" files.
struct TplListing {
  std::vector<MString> folders;
  std::vector<MString> templates;
};

bool TplEndsWithExtension(const std::u16string_view name) {
  // The comparison is case-sensitive, and the length must exceed 4: "a.tpl" passes, while "a.TPL"
  // and a bare ".tpl" do not.
  return name.size() > 4 && name.substr(name.size() - 4) == std::u16string_view(u".tpl");
}

// Lists the folder at path without following symbolic links inside it
// (nor the folder itself when it is not the root). False when it cannot
// be listed.
bool TplListFolder(const MString& path, bool isRoot, TplListing& listed) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
  const int descriptor = ::open(path.ToUtf8().c_str(), flags);
  if (descriptor < 0) return false;
  // On success the stream owns the descriptor and closedir closes it; only when fdopendir fails
  // must it be closed here.
  DIR* directory = ::fdopendir(descriptor);
  if (!directory) {
    ::close(descriptor);
    return false;
  }
  while (const dirent* entry = ::readdir(directory)) {
    const std::string native(entry->d_name);
    const MString name = MString::FromUtf8(native);
    // A name that does not survive the trip through UTF-16 names no file.
    if (name.ToUtf8() != native) continue;
    // The name is looked up relative to the open folder, and a symbolic link is reported as
    // itself. A link is neither a directory nor a regular file, so both branches below leave it
    // out.
    struct stat info {};
    if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::u16string_view text = name.view();
    if (S_ISDIR(info.st_mode)) {
      // This also drops "." and "..", without which the recursive reading would enter the same
      // folder or its parent.
      const bool hidden = native.front() == '.';
      // Only the owner's write bit counts: a folder with mode 0755 is taken, one with 0555 is left
      // out.
      const bool readOnly = (info.st_mode & S_IWUSR) == 0;
      if (!hidden && !readOnly && native.back() != '.') listed.folders.push_back(name);
    } else if (S_ISREG(info.st_mode) && TplEndsWithExtension(text)) {
      listed.templates.push_back(name);
    }
  }
  ::closedir(directory);
  return true;
}

MString TplWithSeparator(const MString& folder) { return AddDirectorySeparator(folder.c_str(), true, 1); }

// The last part of a path, with a folder's closing "/".
MString TplLastPart(const MString& path) {
  const std::u16string_view text = path.view();
  const size_t end = text.empty() ? 0 : text.size() - 1;
  // The search starts before the last character, so a closing "/" is not taken for the dividing
  // one: in "A/B/" it finds index 1 and gives "B/", and "A/x.tpl" gives "x.tpl".
  const size_t slash = end == 0 ? std::u16string_view::npos : text.rfind(u'/', end - 1);
  return MString(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

}  // namespace

ooClassRegistration OTemplateAbstract::sClass(kOTemplateAbstractClassId, kOElementClassId,
                                              "OTemplateAbstract", "Template Abstract",
                                              OTemplateAbstract::New);
ooClassRegistration OTemplate::sClass(kOTemplateClassId, kOTemplateAbstractClassId, "OTemplate", "Template",
                                      OTemplate::New);
ooClassRegistration OTemplateFolder::sClass(kOTemplateFolderClassId, kOTemplateAbstractClassId,
                                            "OTemplateFolder", "Template Folder", OTemplateFolder::New);

DM_DEFINE_PERSISTENT(OTemplateAbstract, OElement, kOTemplateAbstractClassId)
DM_DEFINE_PERSISTENT(OTemplate, OTemplateAbstract, kOTemplateClassId)
DM_DEFINE_PERSISTENT(OTemplateFolder, OTemplateAbstract, kOTemplateFolderClassId)

CZuzRecordMember* OTemplateAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The null stands where a member chain would go: no class here describes members of its own, so
  // mPath and mItems get no entry.
  return dmFinishMetaClass<OElement>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OTemplate::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTemplateAbstract>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OTemplateFolder::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTemplateAbstract>(sClass, nullptr, members, classId);
}

// ---- the item and its file or folder ---------------------------------------------------

bool OTemplateAbstract::SetPath(const MString& path) { return ChangePath(ValidatePath(path), true); }

// With scan set, the virtual UpdateFromPath runs and a folder lists its directory; without it only
// the Name is taken. Moves and renames pass false because the items are already in the tree and a
// second listing would add them again.
bool OTemplateAbstract::ChangePath(const MString& path, bool scan) {
  if (path == mPath || int32_t(path.GetLength()) > kOTemplatePathLimit) return false;
  // Stored before the update, since GetTitle and ScanDirectory both read mPath.
  mPath = path;
  if (scan)
    UpdateFromPath();
  else
    OTemplateAbstract::UpdateFromPath();
  Notify(int32_t(kOTemplatePathId), 0, 0);
  MakeDirty(kOTemplatePathId);
  return true;
}

void OTemplateAbstract::UpdateFromPath() { SetName(GetTitle().view(), true, true); }

OTemplateFolder* OTemplateAbstract::GetParentFolder() {
  return dynamic_cast<OTemplateFolder*>(FindParentOfClass(kOTemplateFolderClassId));
}

MString OTemplateAbstract::GetFullPath() {
  OTemplateFolder* parent = GetParentFolder();
  // Recursion climbs to the root, whose stored path is used as it is. Below a root at "/T/", a
  // template named Logo in the folder Menus gets "/T/Menus/Logo.tpl".
  return parent ? TplWithSeparator(parent->GetFullPath()) + GetFileName() : mPath;
}

MString OTemplateAbstract::GetFileName() { return MakeFileNameFromText(dmNameOf(this).c_str()); }

MString OTemplateAbstract::GetTitle() {
  std::u16string_view path = mPath.view();
  if (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  const size_t slash = path.rfind(u'/');
  // A path without any "/" is returned whole, extension included.
  if (slash == std::u16string_view::npos) return MString(path);
  std::u16string_view title = path.substr(slash + 1);
  // The Name can thus be shorter than the name on disk: "/T/Menus.old/" is called "Menus". Code
  // that needs the real file name must take it from the path, as FollowPath does.
  if (const size_t dot = title.rfind(u'.'); dot != std::u16string_view::npos) title = title.substr(0, dot);
  return MString(title);
}

bool OTemplateAbstract::ApplyTo(ooObj*) { return false; }

bool OTemplateAbstract::DeleteFromDisk() {
  // unlink works on files only; folders override this method.
  if (::unlink(mPath.ToUtf8().c_str()) == 0) return true;
  TplReportPathError(u"Failed to remove file ", mPath);
  return false;
}

bool OTemplateAbstract::MoveFrom(const MString& oldPath) {
  if (oldPath == mPath) return true;
  // Folder paths end with "/", which is taken off both sides before the rename. The target is the
  // stored path, so ChangePath must have run before this call.
  const MString from = DeleteTailDirectorySeparator(oldPath.c_str());
  const MString to = DeleteTailDirectorySeparator(mPath.c_str());
  if (RenameNoReplace(from.c_str(), to.c_str()) == 0) return true;
  TplReportPathError(u"Failed to move file path ", mPath);
  return false;
}

void OTemplateAbstract::Rename() {
  MString name;
  if (!TplAskName(u"Enter the new name...", name)) return;
  // Holds a reference to the item until the method returns.
  TZuzSwizzler<CZuzPersistBase> keep(this);
  const MString oldPath = mPath;
  const MString oldName = dmNameOf(this);
  // The new name must be set first because GetFullPath builds the path from it: renaming
  // "/T/Logo.tpl" to Menu gives "/T/Menu.tpl".
  SetName(name.view(), true, true);
  if (!ChangePath(GetFullPath(), false)) {
    // The path stays (the root, or a name that makes no new path): so does
    // the name.
    if (GetFullPath() != mPath) SetName(oldName.view(), false, true);
    return;
  }
  if (MoveFrom(oldPath)) {
    // The items below get new paths only once the disk has moved. On failure they still have their
    // old ones, and just this item's name and path need restoring.
    if (OTemplateFolder* folder = dynamic_cast<OTemplateFolder*>(this)) folder->FollowPath();
    return;
  }
  SetName(oldName.view(), false, true);
  ChangePath(oldPath, false);
}

// Template names never get a number appended.
MString OTemplateAbstract::MakeUniqueName(std::u16string_view name) { return MString(name); }

bool OTemplateAbstract::RemoveThisSelf() {
  // The folder's list may hold the last reference.
  TZuzSwizzler<CZuzPersistBase> keep(this);
  // The root stays, and so does the templates folder on disk.
  TZuzSwizzler<OTemplateFolder> parent(GetParentFolder());
  // The disk goes first: if the file or folder cannot be removed, the item stays in the tree and
  // still matches it.
  if (!parent || !DeleteFromDisk()) return false;
  return parent->DeleteChild(this);
}

void OTemplateAbstract::AddItemCommands(ooObjectCommands* commands) {
  commands->AddCommand(kTplRenameCommand, true);
  commands->AddCommand(kTplRemoveCommand, true);
}

void OTemplateAbstract::AddCommands(ooObjectCommands* commands) {
  OElement::AddCommands(commands);
  if (commands) AddItemCommands(commands);
}

bool OTemplateAbstract::DoCommand(MString& text, int32_t number) {
  // Commands are recognised by their text, so adding and testing must use the same constant. True
  // means the command was known, even if the user cancelled or the action failed.
  if (text == MString(kTplRenameCommand)) {
    Rename();
    return true;
  }
  if (text == MString(kTplRemoveCommand)) {
    RemoveThisSelf();
    return true;
  }
  return OElement::DoCommand(text, number);
}

// ---- templates ---------------------------------------------------------------------------

MString OTemplate::GetFileName() { return MakeFileNameFromText(dmNameOf(this).c_str(), u".tpl"); }

OTemplateFolder* OTemplate::GetFolder() { return GetParentFolder(); }

bool OTemplate::ApplyTo(ooObj* target) {
  if (!target) return false;
  // A move reports its own failures, so true here does not mean that the item has moved.
  if (auto* folder = dynamic_cast<OTemplateFolder*>(target)) {
    folder->MoveInto(this);
    return true;
  }
  TZuzSwizzler<CZuzPersistBase> keep(target);
  // PasteScript is given no target; the selection made here tells it where to paste. It happens
  // before the file is read, so the target stays selected even if reading fails.
  target->Select();
  std::u16string text;
  if (!ReadTemplateFile(mPath, text)) {
    TplReportError(u"Cannot open template file.");
    return false;
  }
  StReferenceBuffer scope(true, kMessageTargetDefault);
  std::unique_ptr<CPasteRootEntry> root(CPasteRootEntry::MakePasteRoot(nullptr, false));
  if (root) root->PasteScript(text.data(), kMessageTargetDefault);
  return true;
}

// ---- folders -------------------------------------------------------------------------------

void OTemplateFolder::InitNew() {
  OTemplateAbstract::InitNew();
  if (ooOrderedList* list = dmPrepareKeyedList(this, mItems, kTplItems)) list->SetPasted(true);
}

bool OTemplateFolder::AddItem(OTemplateAbstract* item) {
  ooOrderedList* list = GetItemList();
  if (!list || !item || !CanAddItem(item)) return false;
  list->Add(item, true);
  // Success is judged by looking the item up afterwards, not by a result of Add.
  return list->IndexOf(item) >= 0;
}

bool OTemplateFolder::RemoveItem(OTemplateAbstract* item) {
  ooOrderedList* list = GetItemList();
  if (!list || !item || !CanRemoveItem(item)) return false;
  // Takes the item out of the list only; its file or folder stays on disk. Callers that go on
  // using the item must hold their own reference.
  return list->Remove(item, false);
}

ooOrderedList* OTemplateFolder::GetItemList() { return dmReachKeyedList(this, mItems, kTplItems); }

ooIterator* OTemplateFolder::NewItemIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetItemList(), key, forward, start);
}

void OTemplateFolder::ScanDirectory() {
  TplListing listed;
  // A folder that cannot be listed keeps the items it has. The listing is finished and closed
  // before any sub-folder is read, so the recursion does not pile up open directories.
  if (!TplListFolder(mPath, GetParentFolder() == nullptr, listed)) return;
  for (const MString& name : listed.folders) AddSubFolder(name);
  for (const MString& name : listed.templates) AddTemplateFile(name);
}

void OTemplateFolder::AddSubFolder(const MString& directory) {
  TZuzSwizzler<OTemplateFolder> folder(Create());
  if (!folder) return;
  // Added first, so that its own reading knows it is no root.
  AddItem(folder.Get());
  // SetPath reads the sub-folder's own directory, which leads back here for the next level. A path
  // over 255 characters is refused and the folder taken out again; as each level lengthens the
  // path, this limit also ends the recursion.
  if (!folder->SetPath(TplWithSeparator(mPath) + directory + MString(u"/"))) RemoveItem(folder.Get());
}

void OTemplateFolder::AddTemplateFile(const MString& file) {
  TZuzSwizzler<OTemplate> item(OTemplate::Create());
  // Unlike a folder, a file has no directory to read and needs no parent yet. Its path comes
  // first, so it enters the sorted list with its Name already set.
  if (item && item->SetPath(TplWithSeparator(mPath) + file)) AddItem(item.Get());
}

bool OTemplateFolder::SaveAsTemplate(ooObj* object) {
  // True here, and on a cancelled prompt, means that nothing failed, not that a template was
  // saved.
  if (!object || object->IsInstanceOf(kOTemplateAbstractClassId)) return true;
  TZuzSwizzler<CZuzPersistBase> keep(object);
  MString name;
  if (!TplAskName(u"Save the selected object as template...", name)) return true;
  const std::u16string text = TemplateTextOf(object);
  const MString path = MakePathFromText(mPath.c_str(), name.c_str(), u".tpl");
  // Tested before writing, because SetPath would refuse such a path and leave a file on disk whose
  // item has no path.
  if (int32_t(path.GetLength()) > kOTemplatePathLimit) {
    TplReportError(
        (MString(u"Cannot create template file \"") + path + MString(u"\": the path is too long.")).c_str());
    return false;
  }
  // The result is 0 or an error number. An existing file gives EEXIST, which has its own message.
  if (const int error = WriteTemplateFile(path, text); error != 0) {
    if (error == EEXIST)
      TplReportError(u"A template with the same name already exists.");
    else
      TplReportError((MString(u"Cannot create template file \"") + path + MString(u"\": ") +
                      MString::FromUtf8(std::strerror(error)))
                         .c_str());
    return false;
  }
  TZuzSwizzler<OTemplate> item(OTemplate::Create());
  if (!item) return false;
  item->SetPath(path);
  AddItem(item.Get());
  return true;
}

OTemplateFolder* OTemplateFolder::CreateSubFolder(const MString& name) {
  TZuzSwizzler<OTemplateFolder> folder(Create());
  if (!folder) return nullptr;
  // Added before SetPath for the same reason as in AddSubFolder. No directory is made here;
  // NewFolder does that before calling.
  AddItem(folder.Get());
  folder->SetPath(MakePathFromText(mPath.c_str(), name.c_str(), nullptr) + MString(u"/"));
  return folder.Get();
}

void OTemplateFolder::NewFolder() {
  MString name;
  if (!TplAskName(u"Enter the name for the new folder...", name)) return;
  const MString path = MakePathFromText(mPath.c_str(), name.c_str(), nullptr);
  // The directory comes first and must be new: a folder already there
  // would otherwise be shown twice.
  if (int32_t(path.GetLength()) >= kOTemplatePathLimit || ::mkdir(path.ToUtf8().c_str(), 0777) != 0) {
    // A path that is too long never reaches mkdir, so errno would say nothing about it and the
    // error is supplied here. Otherwise errno is read before another call can change it.
    const int error = int32_t(path.GetLength()) >= kOTemplatePathLimit ? ENAMETOOLONG : errno;
    TplReportError((MString(u"Cannot create the folder \"") + path + MString(u"\": ") +
                    MString::FromUtf8(std::strerror(error)))
                       .c_str());
    return;
  }
  CreateSubFolder(name);
}

void OTemplateFolder::MoveInto(OTemplateAbstract* item) {
  if (!item) return;
  TZuzSwizzler<CZuzPersistBase> keep(item);
  // The old path and folder are noted before the move because MoveItemHere overwrites both, and
  // undoing it needs them.
  const MString oldPath = item->GetPath();
  TZuzSwizzler<OTemplateFolder> oldFolder(item->GetParentFolder());
  if (!MoveItemHere(item)) return;
  // The tree already shows the new place, and the disk now follows. Only after that do a moved
  // folder's items get their new paths.
  if (item->MoveFrom(oldPath)) {
    if (auto* folder = dynamic_cast<OTemplateFolder*>(item)) folder->FollowPath();
    return;
  }
  // The disk refused: the item leaves this list, returns to its old folder and takes back its old
  // path, without listing any directory.
  RemoveItem(item);
  if (oldFolder) oldFolder->AddItem(item);
  item->ChangePath(oldPath, false);
}

bool OTemplateFolder::MoveItemHere(OTemplateAbstract* item) {
  // Putting a folder into itself or into one of its own descendants would cut that branch off from
  // the root.
  if (!item || item == this || IsDescendantOf(item)) return false;
  // Between RemoveItem and AddItem no list holds the item, so this reference keeps it alive.
  TZuzSwizzler<CZuzPersistBase> keep(item);
  TZuzSwizzler<OTemplateFolder> parent(item->GetParentFolder());
  if (!parent || parent.Get() == this) return false;
  parent->RemoveItem(item);
  AddItem(item);
  // Must follow AddItem, since GetFullPath asks the item's present parent. Moving Logo from
  // "/T/A/" to "/T/B/" gives "/T/B/Logo.tpl".
  item->ChangePath(item->GetFullPath(), false);
  return true;
}

// This folder's own mPath must already be the new one. Each item's path is set before descending,
// because the next level builds on it: after "/T/A/" becomes "/T/B/", "/T/A/Menus.old/" becomes
// "/T/B/Menus.old/" with its full disk name.
void OTemplateFolder::FollowPath() {
  ooOrderedList* list = GetItemList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* item = dmAt<OTemplateAbstract>(list, i);
    if (!item) continue;
    TZuzSwizzler<CZuzPersistBase> keep(item);
    // The item keeps its own file name: only the folders above it moved.
    item->ChangePath(TplWithSeparator(mPath) + TplLastPart(item->GetPath()), false);
    if (auto* folder = dynamic_cast<OTemplateFolder*>(item)) folder->FollowPath();
  }
}

void OTemplateFolder::UpdateFromPath() {
  // Naming comes first, then the listing. ChangePath without scan calls the base version directly
  // and so skips the listing.
  OTemplateAbstract::UpdateFromPath();
  ScanDirectory();
}

MString OTemplateFolder::GetFileName() { return MakeFileNameFromText(dmNameOf(this).c_str()); }

MString OTemplateFolder::GetFullPath() {
  OTemplateFolder* parent = GetParentFolder();
  return parent ? TplWithSeparator(parent->GetFullPath()) + GetFileName() + MString(u"/") : mPath;
}

bool OTemplateFolder::ApplyTo(ooObj* target) {
  if (!target) return false;
  if (auto* folder = dynamic_cast<OTemplateFolder*>(target)) {
    folder->MoveInto(this);
    return true;
  }
  TZuzSwizzler<CZuzPersistBase> keepTarget(target);
  bool any = false;
  ooOrderedList* list = GetItemList();
  // The count is asked for again on each pass, so the loop follows a list that changes while items
  // are applied.
  for (int32_t i = 0; i < dmCount(list); ++i) {
    auto* item = dmAt<OTemplateAbstract>(list, i);
    if (!item) continue;
    TZuzSwizzler<CZuzPersistBase> keep(item);
    // ApplyTo stands on the left so that it runs for each item; with any first, the short circuit
    // would skip the rest after one success. A sub-folder applies its own items in the same way.
    any = item->ApplyTo(target) || any;
  }
  return any;
}

bool OTemplateFolder::DeleteFromDisk() {
  // rmdir removes only an empty directory. A folder that still has something in it is reported
  // and, through RemoveThisSelf, stays in the tree.
  if (::rmdir(DeleteTailDirectorySeparator(mPath.c_str()).ToUtf8().c_str()) == 0) return true;
  TplReportPathError(u"Failed to remove file path ", mPath);
  return false;
}

MString OTemplateFolder::MakeUniqueName(std::u16string_view name) {
  return dmNameOf(this) == MString(kTplRootName) ? MString(kTplRootName) : MString(name);
}

// Makes an item in memory only, with no path and nothing on disk. Class IDs other than the two
// tested leave child empty and give null.
ooObj* OTemplateFolder::CreateChild(int32_t classId) {
  TZuzSwizzler<OTemplateAbstract> child;
  if (classId == kOTemplateClassId)
    child = OTemplate::Create();
  else if (classId == kOTemplateFolderClassId)
    child = Create();
  if (!child || !AddItem(child.Get())) return nullptr;
  return child.Get();
}

bool OTemplateFolder::DeleteChild(ooObj* child) {
  auto* item = dynamic_cast<OTemplateAbstract*>(child);
  // Only the list changes here; RemoveThisSelf has already dealt with the disk when it calls this.
  return item && child->IsInstanceOf(kOTemplateAbstractClassId) && RemoveItem(item);
}

void OTemplateFolder::AddCommands(ooObjectCommands* commands) {
  // Calls OElement directly rather than OTemplateAbstract, which would add the rename and remove
  // commands itself and make them appear twice.
  OElement::AddCommands(commands);
  if (!commands) return;
  commands->AddCommand(kTplNewFolderCommand, true);
  AddItemCommands(commands);
}

bool OTemplateFolder::DoCommand(MString& text, int32_t number) {
  if (text == MString(kTplNewFolderCommand)) {
    NewFolder();
    return true;
  }
  return OTemplateAbstract::DoCommand(text, number);
}

void OTemplateFolder::AddPropertyEntry(CPropertyEntry* group) {
  OTemplateAbstract::AddPropertyEntry(group);
  if (group) group->AddEntry(GetItemList(), kOTemplateFolderItemsId, PropertyKind("list"), false);
}

bool OTemplateFolder::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kOTemplateFolderItemsId) {
    name = u"Items";
    return true;
  }
  return OTemplateAbstract::GetPropertyName(id, name);
}
