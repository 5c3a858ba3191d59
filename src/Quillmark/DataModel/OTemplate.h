// The template library: saved objects (".tpl" files, TemplateFile.h) in a
// tree of folders under the program's templates folder. The three classes
// are elements so that object views can show, select, drag and drop them,
// but they never enter a project: the tree is read from the disk when the
// root folder is given its path, and every change (new template, new
// folder, rename, move, removal) is made on the disk at once.
// OTemplateAbstract (290): an element with the path of its file or folder
// (a folder's path ends with "/");
// OTemplate (291): one saved object;
// OTemplateFolder (292): a folder with its items, an owned list in memory
// sorted by Name.
//
// Names the user types become file names through MakePathFromText, so
// they stay inside their folder; moves and renames never replace a file.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"
#include "ZuzIDSwizzler.h"

#include "MString.h"

#include <cstdint>

class OTemplateFolder;
class ooIterator;
class ooKey;
class ooObjectCommands;
class ooOrderedList;

inline constexpr int32_t kOTemplateAbstractClassId = 290;
inline constexpr int32_t kOTemplateClassId = 291;
inline constexpr int32_t kOTemplateFolderClassId = 292;

// The path in notifications; the folder's item-list row.
inline constexpr uint32_t kOTemplatePathId = 0xB4C07148;
inline constexpr uint32_t kOTemplateFolderItemsId = 0x20C07210;
// Paths longer than this are refused.
inline constexpr int32_t kOTemplatePathLimit = 255;

class OTemplateAbstract : public OElement {
  DM_PERSISTENT_CLASS(OTemplateAbstract);

 public:
  MString GetPath() const { return mPath; }

  // ---- the item and its file or folder --------------------------------------------
  // Stores the path and reads what it names (the Name; a folder's items).
  // False when the path is the stored one or longer than the limit.
  bool SetPath(const MString& path);
  virtual MString ValidatePath(const MString& path) { return path; }
  // The Name follows the path's title.
  virtual void UpdateFromPath();
  // Where the item belongs: its parent folder's full path and its file
  // name; the stored path without a parent folder.
  virtual MString GetFullPath();
  virtual MString GetFileName();
  // The last part of the path, without a trailing "/" and cut before its
  // last dot ("Menus.old/" gives "Menus", "Logo menu.tpl" "Logo menu").
  virtual MString GetTitle();
  // The folder an item goes with: none here.
  virtual OTemplateFolder* GetFolder() { return nullptr; }
  virtual bool ApplyTo(ooObj* target);
  virtual bool DeleteFromDisk();
  // Moves the file or folder from the old path to the stored one, never
  // replacing anything; reports a failure.
  virtual bool MoveFrom(const MString& oldPath);
  // Asks for a new name and moves the file or folder; when the move on
  // disk fails, the name, the path and the items below stay as they were.
  void Rename();
  // The nearest folder above the item; null for the root.
  OTemplateFolder* GetParentFolder();

  // ---- element and property overrides ------------------------------------------------
  MString MakeUniqueName(std::u16string_view name) override;
  bool RemoveThisSelf() override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  friend class OTemplateFolder;
  // Stores the path and takes the Name from it (a folder reads its
  // directory only when scan is set), then tells the path's listeners.
  bool ChangePath(const MString& path, bool scan);
  // "Rename..." and "Remove...".
  static void AddItemCommands(ooObjectCommands* commands);

  MString mPath;
};

class OTemplate : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplate);

 public:
  // The Name as a file name, followed by ".tpl".
  MString GetFileName() override;
  OTemplateFolder* GetFolder() override;
  // Onto a folder: moves there. Otherwise selects the target alone and
  // pastes the saved text into it.
  bool ApplyTo(ooObj* target) override;
};

class OTemplateFolder : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplateFolder);

 public:
  void InitNew() override;

  // ---- items ---------------------------------------------------------------------------
  virtual bool CanAddItem(OTemplateAbstract*) { return true; }
  virtual bool CanRemoveItem(OTemplateAbstract*) { return true; }
  bool AddItem(OTemplateAbstract* item);
  bool RemoveItem(OTemplateAbstract* item);
  ooOrderedList* GetItemList();
  ooIterator* NewItemIterator(ooKey* key, bool forward, int32_t start);
  // Reading the tree from disk: sub-folders and ".tpl" files are added,
  // nothing is removed; symbolic links are never followed.
  void ScanDirectory();
  void AddSubFolder(const MString& directory);
  void AddTemplateFile(const MString& file);
  // Asks for a name and saves the object's copy text as a new template
  // here; a template item is not saved. False when the file could not be
  // written.
  bool SaveAsTemplate(ooObj* object);
  OTemplateFolder* CreateSubFolder(const MString& name);
  // Asks for a name and makes the folder, its directory first.
  void NewFolder();
  // Moves the item here and its file or folder on disk; when the disk
  // refuses, the item goes back where it was.
  void MoveInto(OTemplateAbstract* item);
  // Moves the item here in the tree only; never this folder itself nor a
  // folder above it. True when it moved.
  bool MoveItemHere(OTemplateAbstract* item);
  // The items below take their paths from this folder's (after it moved).
  void FollowPath();

  // ---- overrides ---------------------------------------------------------------------------
  void UpdateFromPath() override;
  MString GetFileName() override;
  MString GetFullPath() override;
  OTemplateFolder* GetFolder() override { return this; }
  bool ApplyTo(ooObj* target) override;
  bool DeleteFromDisk() override;
  MString MakeUniqueName(std::u16string_view name) override;
  ooObj* CreateChild(int32_t classId) override;
  bool DeleteChild(ooObj* child);
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

 private:
  TZuzIDSwizzler<ooObj> mItems;
};
