// CTrackModuleView: the "Track Editor" page of the main window. It splits
// its area into the track tree (left) and the track edit view (right),
// binds both to the project's root track folder and passes each command to
// the pane that owns it: the tree's folder and track commands to the tree,
// the editing commands to the edit view, the rest to the module base. The
// tree's selection (235403) shows the selected track or folder in the edit
// view; an object opened in the tree (235404) is shown there too (a scene
// also moves the track's time line); an object opened in the track list
// is revealed in the tree once the current event is over (the private
// message 0x507, a queued invocation here).
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "ModuleView.h"
#include "SplitModuleView.h"
#include "ZuzSwizzler.h"

class CSplitter;
class CTrackEditView;
class CTrackTreeView;
class ooObj;

// The message the module view posts itself to reveal the pending object.
inline constexpr int32_t kTrackRevealPendingMessage = 0x507;

class CTrackModuleView : public TSplitModuleView<CTrackTreeView, CTrackEditView> {
 public:
  explicit CTrackModuleView(QWidget* parent = nullptr);
  ~CTrackModuleView() override;

  // A hidden child of the parent at 0, 0, 320 x 240 with its panes made.
  static CTrackModuleView* CreateTrackModuleView(QWidget* parent);
  // The splitter with the tree (pane 1, 200 wide, image strip 566) and the
  // edit view (pane 2, 200 wide), listening to both. 0.
  int32_t OnCreate();

  // The project's root track folder becomes the tree's root and is shown
  // in the edit view; without a project both get nothing.
  void SetDatabase(CZuzDatabaseBase* database, bool refresh = false) override;
  // The tree selects and reveals the object.
  void ShowObject(ooObj* object) override;
  // The tree announces its selection again (the first item when none).
  virtual void UpdateSelection();
  void OnModuleActivated() override { UpdateSelection(); }

  // The tree's eight commands go to the tree, the editing commands to the
  // edit view, every other id to the module base.
  static bool IsTreePaneCommand(uint32_t id);
  static bool IsEditPaneCommand(uint32_t id);
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  bool ListenToMessage(int32_t message, void* parameter) override;
  // 0x507: the tree is expanded down to the pending object, which is
  // selected and forgotten.
  void RevealPendingObject();

  ooObj* GetPendingObject() const;

 protected:
  void ForgetPanes() override;

 private:
  TZuzSwizzler<ooObj> mPending;
};

// Puts the track page's module view into the main frame's hooks; Remove
// takes it out again.
void InstallTrackModuleView();
void RemoveTrackModuleView();
