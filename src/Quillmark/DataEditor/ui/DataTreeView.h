// The data module's tree: the project's data folders and assets under the
// root folder. CDataTreeView is the tree with its rules (icons, the
// "Type" and "Name" sorts of a folder, drops: assets and folders moved
// into the folder under the cursor, files from the desktop imported into
// it); CSCDataTreeView adds the commands the module view passes to it:
// new folder, import of one file or of a multi-part file, place holders,
// their replacement and the encode list.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandIds.h"
#include "CommandProcess.h"
#include "MString.h"
#include "ObjectControls.h"

class ODataGroup;

// A message the tree takes and keeps to itself.
inline constexpr int32_t kDataTreeSwallowedMessage = 82344;
// The tree's icon strip (bitmap resource).
inline constexpr int32_t kDataTreeIconStrip = 565;

struct SQimModule;
// The resources the data page's pictures are found in.
const SQimModule* DataPageImageModule();

class CDataTreeView : public CObjectTreeControl {
 public:
  // Named "Data", icons of 30 x 20, drops aimed at folders; it takes files
  // dragged from the desktop.
  explicit CDataTreeView(QWidget* parent = nullptr);
  ~CDataTreeView() override;

  // The strip's pictures are 30 x 20, from the program's own resources.
  void SetImageId(int32_t resourceId) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // An asset whose file is missing is marked: its name in red, the path
  // it was looked for at as the item's tip; set as the item is made and
  // whenever its picture is refreshed.
  void AfterInsertItem(CPropertyObject* object, int32_t item) override;
  void RefreshImage(CPropertyObject* object) override;
  // A folder's list of data objects; other objects as the base.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  // A folder sorts by "Type" and "Name", nothing else; other items as the
  // base.
  bool CanSortItemBy(int32_t item, const char16_t* key) override;
  bool SortItemBy(int32_t item, const char16_t* key) override;
  // A data object goes into the item when it is a folder, else into its
  // nearest folder; anything else is refused.
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override;
  // A data object leaves its folder; the application-wide selection is
  // cleared and the parent refreshed.
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;
  // The engine's items, then "Sort By Type", "Sort By Name", a separator,
  // "Data -> Place Holder", "Place Holder -> Data" and "Encode".
  void AddViewCommands(CObjectMenu* menu) override;
  // 82344 is kept here; everything else as the base.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // -- drops -------------------------------------------------------------------
  // Folders, videos, stills, sub-pictures and audio are moved (2).
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // Into the target's folder (never into itself or one of its folders).
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // Files dropped at the point (viewport coordinates): the item there is
  // selected (the root over empty space), the window brought to the front
  // and the files imported, in order, into the selected folder.
  void OnDropFiles(const QPoint& point, const std::vector<MString>& paths);

  // The selected folder: the selected object when it is a folder, else
  // its nearest folder, else the root; null without a project.
  ODataGroup* GetSelectedFolder();

  // The tree of the asset manager's "Data" tab: a child of the parent with
  // the data page's icons.
  static CObjectTreeControl* MakeAssetTree(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SortFolderItem(int32_t item, const char16_t* key);
};

class CSCDataTreeView : public CDataTreeView, public CCommandProcess {
 public:
  explicit CSCDataTreeView(QWidget* parent = nullptr);
  ~CSCDataTreeView() override;

  // Whether the id is one of the tree's six commands.
  static bool IsTreeCommand(uint32_t id);
  // Carries out the tree's commands; others go nowhere.
  void DoCommand(uint32_t id) override;
  // The six commands, always.
  bool IsCommandEnabled(uint32_t id) override;

  // 33043: "Enter the folder name." and a new folder under the selected
  // one, named with the answer; false when cancelled or without a folder.
  bool NewFolder();
  // The files imported into the selected folder with the data editor's
  // default standard; false without a folder or a file.
  bool ImportFiles(const std::vector<MString>& paths);
};
