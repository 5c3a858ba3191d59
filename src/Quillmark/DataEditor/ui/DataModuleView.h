// The "Data" page of the main window. CDataModuleView splits its area into
// the data tree (left) and the data edit view (right), binds both to the
// project's root data folder, passes each command to the pane that owns it
// and relays the panes' messages: the tree's selection (235403) shows the
// selected folder in the list, and an object opened in the list (235404)
// is revealed in the tree once the current event is over (the private
// message 0x507, a queued invocation here).
//
// CDataEditView holds the list: it shows a folder (and hides the list for
// anything else), passes the list's commands on while the list is shown
// and remembers the object opened in it.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "CommandProcess.h"
#include "DragWindow.h"
#include "ModuleView.h"
#include "SplitModuleView.h"
#include "PropertyObject.h"

class CDataListView;
class CSCDataTreeView;
class CSplitter;
class ODataGroup;

// The message the module view posts itself to reveal the pending object.
inline constexpr int32_t kDataRevealPendingMessage = 0x507;

class CDataEditView : public CPlainWindow, public CCommandProcess, public LListener {
 public:
  explicit CDataEditView(QWidget* parent = nullptr);
  ~CDataEditView() override;

  // A hidden child of the parent at 0, 0, 320 x 240 with its list made.
  static CDataEditView* Create(QWidget* parent);
  // Makes the list with its icon strips (564 small, 232 large) and listens
  // to it. 0.
  int32_t OnCreate();

  // A folder is shown in the list, which becomes visible; anything else
  // (or nothing) hides the list.
  void ShowObject(CPropertyObject* object);
  CPropertyObject* GetActivatedObject() const { return mActivated; }
  CDataListView* GetList() const { return mList; }

  // The list's commands (and the commands passed to it) go to the list
  // while it is shown; nothing while it is hidden.
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  // 235404 from the list: its selected object becomes the activated one
  // and the message goes on with this view as the sender.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CDataListView* mList = nullptr;
  CPropertyObjectHolder mActivated;
};

class CDataModuleView : public TSplitModuleView<CSCDataTreeView, CDataEditView> {
 public:
  explicit CDataModuleView(QWidget* parent = nullptr);
  ~CDataModuleView() override;

  // The splitter with the tree (pane 1, 200 wide) and the edit view (pane
  // 2, 200 wide), listening to both. 0.
  int32_t OnCreate();

  // The project's root data folder becomes the tree's root and is shown
  // in the list; without a project both are emptied.
  void SetDatabase(CZuzDatabaseBase* database, bool refresh = false) override;
  // The tree announces its selection again (the first item when none).
  void OnModuleActivated() override;

  // Whether the id goes to the list (its own five and the eleven passed
  // on, which it leaves disabled).
  static bool IsListPaneCommand(uint32_t id);
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  bool ListenToMessage(int32_t message, void* parameter) override;
  // 0x507: the tree is expanded down to the pending object, which is
  // selected and forgotten.
  void RevealPendingObject();

  CPropertyObject* GetPendingObject() const { return mPending; }

 protected:
  void ForgetPanes() override;

 private:
  CPropertyObjectHolder mPending;
};

// The data page's module view: a hidden child of the parent at 0, 0,
// 320 x 240 with its panes made.
CModuleView* CreateDataModuleView(QWidget* parent);
// Puts the data page's module view into the main frame's hooks; Remove
// takes it out again.
void InstallDataModuleView();
void RemoveDataModuleView();
