// The data module's list: the contents of the folder chosen in the tree,
// with details (name, type, file path) or as icons. CDataListView carries
// out the list's commands (the view styles and the multiplexing of one
// asset), takes assets dropped on its folders and files from the desktop;
// CDataDisplay is the item of one data object, whose picture is its icon
// framed in the colour of its kind.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandIds.h"
#include "CommandProcess.h"
#include "MString.h"
#include "ObjectControls.h"
#include "ObjectDisplay.h"

class CDataDisplay : public CObjectDisplay {
 public:
  explicit CDataDisplay(CObjectInterface* view) : CObjectDisplay(view) {}

  // Only another data object (a folder or data file) is taken.
  void SetObject(CPropertyObject* object) override;
  // A video, still or sub-picture shows its icon; other objects show the
  // list's image of their kind.
  OIconElement* GetIconElement() override;
  bool HasIcon() override;
};

class CDataListView : public CObjectListControl, public CCommandProcess {
 public:
  // Named "Raw Data", icons of 30 x 20.
  explicit CDataListView(QWidget* parent = nullptr);
  ~CDataListView() override;

  // "Name" 80, "Type" 80 and "File Path" 160 pixels.
  void CreateColumns(CPropertyObject* root) override;
  // The type and file path of the object's row.
  void CreateObjectListSubItem(CPropertyObject* object, int32_t index) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  void GetObjectBorderColor(CObjectInterfaceReference* reference, uint8_t& red, uint8_t& green,
                            uint8_t& blue) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  // A data object dropped on a folder goes into it.
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override;
  // A data object leaves its folder; the application-wide selection is
  // cleared and the parent refreshed.
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;
  // The engine's items, then "Data -> Place Holder", "Place Holder ->
  // Data" and "Encode".
  void AddViewCommands(CObjectMenu* menu) override;

  // -- drops -------------------------------------------------------------------
  ObjectOperation WillAcceptClass(int32_t classId) override;
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // Files from the desktop go into the folder the list shows.
  void OnDropFiles(const std::vector<MString>& paths);

  // -- commands ----------------------------------------------------------------
  // 33030, 33133, 33134, 33135 and 33137; checked: the style shown.
  static bool IsListCommand(uint32_t id);
  void DoCommand(uint32_t id) override;
  bool IsCommandEnabled(uint32_t id) override;
  bool IsCommandChecked(uint32_t id) override;
  // 33030: a multiplexing task for the selected asset alone; false when
  // none was started.
  bool MultiplexSelected();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
