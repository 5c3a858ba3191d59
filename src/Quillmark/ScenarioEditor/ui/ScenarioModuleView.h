// The scenario editor page's module view. CNewScenarioModuleView splits
// its area into the navigation tree (left) and the navigation edit view
// (right); it is the page's command processor, passes the scenario
// editor's commands to the edit view, relays the tree's selection and
// activation to the edit view and the edit view's track request to the
// page view.
//
// CNavigationTreeView: the navigation objects of the scenario as an
// indented tree with class icons, in the navigation sibling order; it
// takes scenes and tracks dropped on its items, moves navigation objects
// dropped on a sibling, and runs the scenario object commands with their
// dialogs from its context menu.
#pragma once

#include <cstdint>
#include <functional>

#include "Broadcaster.h"
#include "CommandProcess.h"
#include "ModuleView.h"
#include "SplitModuleView.h"
#include "ObjectCommands.h"
#include "ObjectControls.h"
#include "ScenarioCommandDialogs.h"
#include "ScenarioNavigation.h"

class CNavigationEditView;
class CSplitter;
class OAction;
class QTreeWidgetItem;

class CNavigationTreeView : public CObjectTreeControl,
                            public CCommandProcess,
                            public ooObjectCommandsHandler {
 public:
  // Named "Navigation", icons of 30 x 20, drops aimed at navigation objects.
  explicit CNavigationTreeView(QWidget* parent = nullptr);
  ~CNavigationTreeView() override;

  // The colour of the items' text.
  void SetTextColor(Color_Brush index);

  // The icon of the object's class (strip 465).
  int32_t GetObjectImage(CPropertyObject* object) override;
  // A navigation object's child list; none for the scenario and a title
  // set (their children come through GetObjectIterator).
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  // The scenario and a title set: every child they show, whatever list
  // holds it.
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  // A list's reference is attached to its parent's item, whose children
  // its items become.
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // The First PGC made (0x20C069E7) or removed (0x20C069E8): its item
  // is made under the scenario's or cleared.
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  // Under the scenario and a title set the children, and theirs, take
  // the navigation sibling order.
  void SortItemSelf(CPropertyObject* object) override;

  // -- drops -------------------------------------------------------------------
  // On a navigation object: a scene or track makes its children; a
  // navigation object moves before it. Anything else is refused.
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // Scenes and video, still-show, still-menu and slide-show tracks.
  ObjectOperation WillAcceptClass(int32_t classId) override;

  // -- the object commands -----------------------------------------------------
  // The object's context menu with this tree's commands handler.
  void RunObjectMenu(void* window, const SMenuPoint& point, ooObjectCommandsHandler* handler) override;
  // The scenario object commands with their dialogs.
  bool DoCommand(MString& text, CPropertyObject* object) override;
  using CCommandProcess::DoCommand;

  // The selected object when it is a navigation object, else its nearest
  // navigation ancestor; null without one.
  OAction* GetCurrentAction();

 protected:
  // Sorts the item's children by the order (negative: the first goes
  // first), keeping each one's expansion and selection; with deep, their
  // children too.
  void SortChildrenOf(QTreeWidgetItem* item, int32_t (*order)(ooObj*, ooObj*), bool deep);

 private:
  CScenarioCommandDialogs mDialogs;
  CScenarioObjectCommandsHandler mCommands;
};

class CNewScenarioModuleView : public TSplitModuleView<CNavigationTreeView, CNavigationEditView> {
 public:
  explicit CNewScenarioModuleView(QWidget* parent = nullptr);
  ~CNewScenarioModuleView() override;

  // Makes the splitter with the tree (pane 1) and the edit view (pane 2),
  // listening to both. 0.
  int32_t OnCreate();

  // The project's scenario becomes the tree's root and the edit view's
  // root action; without a project both panes are emptied.
  void SetDatabase(CZuzDatabaseBase* database, bool refresh = false) override;

  // The scenario editor's commands go to the edit view; kCmdParentalEditor
  // "Parental..." and kCmdSortTracks "Sort Tracks..." run their services
  // (ScenarioEditorUiServices.h).
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;
  // kCmdParentalEditor and kCmdSortTracks.
  bool IsCommandEnabled(uint32_t id) override;
  // Whether the id is one of the commands the edit view carries out.
  static bool IsForwardedCommand(uint32_t id);

  // A navigation object (a cell the track editor asked for) selected and
  // shown in the edit view; anything else is passed over.
  void ShowObject(ooObj* object) override;

  // 28132 (a track to edit) becomes 20643 to the page view; the tree's
  // selection (235403) shows its object in the edit view, its activation
  // (235404) makes it the graph's next root.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // Printing prints the scenario graph: each step goes to the edit view
  // (nothing, or false for OnPreparePrinting, without one).
  bool OnPreparePrinting(SPrintInfo* info) override;
  void OnBeginPrinting(QPainter* dc, SPrintInfo* info) override;
  void OnEndPrinting(QPainter* dc, SPrintInfo* info) override;
  void OnPrint(QPainter* dc, SPrintInfo* info) override;
  void OnPrepareDC(QPainter* dc, SPrintInfo* info) override;
};
