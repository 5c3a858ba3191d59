// The "Layout Editor" page of the main window. CLayoutModuleView splits its
// area into the layout tree (left) and the layout page (right, 555 x 655
// in a scroll area); it binds both to the project, refreshes the page
// when the module is shown, and answers the module commands: "Default
// Settings", "Project Settings" and "Color Palette" are unavailable here,
// "CSS Settings..." opens the "CMI Setting" dialog for the project.
//
// CLayoutTreeView: the project's settings objects under the project
// information, each object's direct children below it, labelled by class.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "CommandIds.h"
#include "ModuleView.h"
#include "ObjectControls.h"

class CLayoutEditView;
class CSplitter;
class QScrollArea;

class CLayoutTreeView : public CObjectTreeControl {
 public:
  // Named "Preference", icons of 30 x 20.
  explicit CLayoutTreeView(QWidget* parent = nullptr);
  ~CLayoutTreeView() override;

  // The colour of the items' text.
  void SetTextColor(Color_Brush index);

  // The object's direct children.
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  // "Project Information", "Disc", "Jacket", "Layout", "Text data" or
  // "Encryption" by the object's class; "Error" for any other.
  MString GetObjectName(CPropertyObject* object) override;
};

class CLayoutModuleView : public CModuleView {
 public:
  explicit CLayoutModuleView(QWidget* parent = nullptr);
  ~CLayoutModuleView() override;

  // Makes the splitter with the tree (pane 1) and the scroll area holding
  // the page (pane 2). 0.
  int32_t OnCreate();
  // The splitter fills the view.
  void OnSize(int32_t cx, int32_t cy);
  void RemoveChildWindows() override;

  // The tree's root becomes the project information and the page is bound
  // to the project; without a project the tree is emptied and the page
  // bound to nothing.
  void SetDatabase(CZuzDatabaseBase* database, bool force = false) override;
  // The page's module refresh.
  void OnModuleActivated() override;

  // 33235 opens the "CMI Setting" dialog, modal; the rest as the base.
  void DoCommand(uint32_t id) override;
  // 33006, 33064 and 33105 disabled, 33235 enabled; the rest as the
  // command processor answers.
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  CSplitter* GetSplitter() const { return mSplitter; }
  CLayoutTreeView* GetTree() const { return mTree; }
  CLayoutEditView* GetEditView() const { return mEditView; }
  QScrollArea* GetScroller() const { return mScroller; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CSplitter* mSplitter = nullptr;
  CLayoutTreeView* mTree = nullptr;
  QScrollArea* mScroller = nullptr;
  CLayoutEditView* mEditView = nullptr;
};

// The layout page's module view: a hidden child of the parent at 0, 0,
// 320 x 240 with its panes made.
CModuleView* CreateLayoutModuleView(QWidget* parent);
// Puts the layout page's module view into the main frame's hooks; Remove
// takes it out again.
void InstallLayoutModuleView();
void RemoveLayoutModuleView();
