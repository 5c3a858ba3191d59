// CSplitModuleView: the base of the module views whose page is a splitter
// with a tree in its first pane and an edit pane in its second (the data,
// track and scenario pages). It makes the splitter, installs the panes
// its view makes on it and listens to them, keeps the splitter filling
// the view, and stops listening and removes both panes together.
// TSplitModuleView keeps the panes with their own types.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "ModuleView.h"

class CSplitter;
class QResizeEvent;

class CSplitModuleView : public CModuleView, public LListener {
 public:
  // The splitter's cells of the two panes; each 200 wide.
  static constexpr uint32_t kTreeCell = 1;
  static constexpr uint32_t kEditCell = 2;
  static constexpr uint32_t kPaneSize = 200;

  ~CSplitModuleView() override;

  // The splitter fills the view.
  void OnSize(int32_t cx, int32_t cy);
  // Stops listening to both panes, forgets them (ForgetPanes) and deletes
  // the splitter, which owns them.
  void RemoveChildWindows() override;

  CSplitter* GetSplitter() const { return mSplitter; }

 protected:
  explicit CSplitModuleView(QWidget* parent);

  // Makes the splitter, shown; the panes are made on it.
  CSplitter* CreateSplitter();
  // Installs a pane made on the splitter in its cell, listens to it and
  // shows it.
  void InstallPane(QWidget* pane, LBroadcaster* broadcaster, uint32_t cell);
  // After both panes: the splitter fitted to the view.
  void FitSplitter();
  // The panes are about to go: a view drops what it keeps of them.
  virtual void ForgetPanes() {}

  void resizeEvent(QResizeEvent* event) override;

 private:
  CSplitter* mSplitter = nullptr;
  LBroadcaster* mTreeBroadcaster = nullptr;
  LBroadcaster* mEditBroadcaster = nullptr;
};

// The split view with its tree and edit pane of their own types.
template <class Tree, class EditPane>
class TSplitModuleView : public CSplitModuleView {
 public:
  Tree* GetTree() const { return mTree; }
  EditPane* GetEditView() const { return mEditView; }

 protected:
  using CSplitModuleView::CSplitModuleView;

  // Installs the tree (cell 1), then the edit pane (cell 2).
  void InstallTree(Tree* tree) {
    mTree = tree;
    InstallPane(tree, tree, kTreeCell);
  }
  void InstallEditPane(EditPane* edit) {
    mEditView = edit;
    InstallPane(edit, edit, kEditCell);
  }
  void ForgetPanes() override {
    mTree = nullptr;
    mEditView = nullptr;
  }

  Tree* mTree = nullptr;
  EditPane* mEditView = nullptr;
};
