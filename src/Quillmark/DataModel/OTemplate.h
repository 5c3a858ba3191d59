// The template library: saved objects (".tpl" files) in a tree of
// folders. None of the three classes stores a member; their state lives in
// memory only.
// OTemplateAbstract (290): an element with the path of its file or folder;
// OTemplate (291): one saved object;
// OTemplateFolder (292): a folder with its items (an owned ordered list,
// in memory).
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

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

class OTemplateAbstract : public OElement {
  DM_PERSISTENT_CLASS(OTemplateAbstract);

 public:
  MString GetPath() const { return mPath; }

  // ---- the item and its file or folder --------------------------------------------
  bool SetPath(const MString& path);
  virtual MString ValidatePath(const MString& path) { return path; }
  // The Name follows the path's title.
  virtual void UpdateFromPath();
  virtual MString GetFullPath();
  virtual MString GetFileName();
  virtual MString GetTitle();
  // The folder an item goes with: none here.
  virtual OTemplateFolder* GetFolder() { return nullptr; }
  virtual bool ApplyTo(ooObj* target);
  virtual bool DeleteFromDisk();
  virtual bool MoveFrom(const MString& oldPath);
  void Rename();

  // ---- element and property overrides ------------------------------------------------
  MString MakeUniqueName(std::u16string_view name) override;
  bool RemoveThisSelf() override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  MString mPath;
};

class OTemplate : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplate);

 public:
  // The Name followed by ".tpl".
  MString GetFileName() override;
  OTemplateFolder* GetFolder() override;
  bool ApplyTo(ooObj* target) override;
};

class OTemplateFolder : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplateFolder);

 public:
  // ---- items ---------------------------------------------------------------------------
  bool AddItem(OTemplateAbstract* item);
  bool RemoveItem(OTemplateAbstract* item);
  ooOrderedList* GetItemList();
  ooIterator* NewItemIterator(ooKey* key, bool forward, int32_t start);
  // Reading the tree from disk.
  void ScanDirectory();
  void AddSubFolder(const MString& directory);
  void AddTemplateFile(const MString& file);
  bool SaveAsTemplate(ooObj* object);
  OTemplateFolder* CreateSubFolder(const MString& name);
  void NewFolder();
  void MoveInto(OTemplateAbstract* item);
  void MoveItemHere(OTemplateAbstract* item);

  // ---- overrides ---------------------------------------------------------------------------
  void UpdateFromPath() override;
  MString GetFullPath() override;
  OTemplateFolder* GetFolder() override { return this; }
  bool ApplyTo(ooObj* target) override;
  bool DeleteFromDisk() override;
  MString MakeUniqueName(std::u16string_view name) override;
  ooObj* CreateChild(int32_t classId) override;
  bool DeleteChild(ooObj* child);
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;
};
