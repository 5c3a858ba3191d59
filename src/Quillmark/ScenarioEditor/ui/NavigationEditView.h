// The scenario module's right pane. CNavigationEditView holds along its top
// the action combo (the path from the scenario down to the graph's root)
// and an up button (the root one level up), and below them a scroller with
// the scenario graph. It keeps the combo and the graph in step, carries
// out "Bring To Top" and "Edit Track" on the application-wide selection
// and passes every other scenario-editor command to the graph.
//
// CActionCombo: the object-trace combo of navigation objects only;
// choosing a navigation object announces it (25476).
// The graph itself is CNavigationIconView (NavigationIconView.h).
#pragma once

#include <QPointer>

#include <cstdint>

#include "CommandIds.h"
#include "CommandProcess.h"
#include "DragWindow.h"
#include "OAction.h"
#include "Broadcaster.h"
#include "NavigationIconView.h"
#include "ObjectTraceComboBox.h"
#include "QuillmarkZuzDropFilter.h"
#include "ZuzSwizzler.h"

class CDrawButton;
class CScroller;
class ooObj;

// The action combo chose a navigation object (the combo).
inline constexpr int32_t kMessageActionSelected = 25476;
// The graph asks for a new root (the object).
inline constexpr int32_t kMessageGraphRootWanted = 25477;
// The edit view asks the track editor to show a track (the track).
inline constexpr int32_t kMessageEditTrackWanted = 28132;

// The edit view's own commands.
inline constexpr uint32_t kCommandUpLevel = 132;

class CActionCombo : public CObjectTraceComboBox {
 public:
  explicit CActionCombo(QWidget* parent = nullptr) : CObjectTraceComboBox(parent) {}

  // The nearest navigation ancestor, so that the path holds navigation
  // objects only.
  CPropertyObject* GetParentObject(CPropertyObject* object) override;
  // Broadcasts 25476 with the combo when the selected object is a
  // navigation object.
  void ChangeSelection() override;
  void SetRootAction(CPropertyObject* action) { SetRootObject(action); }
  OAction* GetSelectedAction() const;
};

class CNavigationEditView : public CPlainWindow,
                            public CQuillmarkZuzDropFilter,
                            public CCommandProcess,
                            public LListener {
 public:
  explicit CNavigationEditView(QWidget* parent = nullptr);
  ~CNavigationEditView() override;

  // A child of the parent at 0, 0, 320 x 240, its panes made.
  static CNavigationEditView* Create(QWidget* parent);
  // Makes the combo (at 4, 4, 200 wide, the interface font), the up button
  // (command 132, bitmap 294) and the scroller with the graph (0, 0,
  // 4000 x 3000, scrolled by 10 pixels), and takes drops. 0.
  int32_t OnCreate();
  // Combo at 0, 0, cx - 64 wide, up button at cx - 56 (24 x 23), scroller from 0,
  // 32 to the bottom right.
  void OnSize(int32_t cx, int32_t cy);
  // Deletes the combo, the up button, the graph and the scroller.
  void RemoveChildWindows() override;

  // The combo's root (nothing for null).
  void SetRootAction(CPropertyObject* action);
  // The graph's root.
  void ShowInGraph(CPropertyObject* object);
  // Within the graph's root: the graph scrolls to the object. Else the
  // combo selects its nearest navigation ancestor (the graph's new root)
  // and the graph scrolls to it; without one the combo selects the object
  // and the view scrolls to the origin.
  void ShowObject(CPropertyObject* object);
  // The object (none when it is no navigation object) becomes the graph's
  // root once the present message is done (1259 is posted).
  void SetPendingRoot(CPropertyObject* object);
  // 1259: the combo selects the pending root, which is forgotten. 0.
  int32_t OnPendingRoot();
  CPropertyObject* GetPendingRoot() const;

  bool ListenToMessage(int32_t message, void* parameter) override;
  // 132 (up button), 33314 "Bring To Top", 33419 "Edit Track"; other ids
  // go to the graph.
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  // -- drops -------------------------------------------------------------------
  // Moved for the navigation classes; nothing else.
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // The navigation object of that class and id in the graph root's
  // database becomes the combo's selection; false when there is none.
  bool AcceptObject(int32_t classId, int32_t objectId) override;

  // -- printing: the graph's -----------------------------------------------------
  bool OnPreparePrinting(SPrintInfo* info) override;
  void OnBeginPrinting(QPainter* dc, SPrintInfo* info) override;
  void OnEndPrinting(QPainter* dc, SPrintInfo* info) override;
  void OnPrint(QPainter* dc, SPrintInfo* info) override;
  void OnPrepareDC(QPainter* dc, SPrintInfo* info) override;

  CActionCombo* GetCombo() const { return mCombo; }
  CDrawButton* GetUpButton() const { return mUpButton; }
  CNavigationIconView* GetGraph() const { return mGraph; }
  CScroller* GetScroller() const { return mScroller; }

 protected:
  // The graph: a child of this view at 0, 0, 4000 x 3000.
  virtual CNavigationIconView* CreateIconView();
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The first object of the application-wide selection.
  static ooObj* FirstSelected();
  bool CanBringToTop();

  CActionCombo* mCombo = nullptr;
  CDrawButton* mUpButton = nullptr;
  CNavigationIconView* mGraph = nullptr;
  CScroller* mScroller = nullptr;
  TZuzSwizzler<OAction> mPendingRoot;
};
