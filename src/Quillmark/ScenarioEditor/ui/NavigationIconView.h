// The scenario graph of the scenario page: one node display per navigation
// object below the shown root, with the arrows of program-chain links and
// navigation commands. It keeps the tool mode its tool commands choose and
// the mode of the gesture in progress, carries out the graph's commands
// (tools, link toggles, zoom, grid, movie image, the chapters editor, the
// audio application mode, the adding object commands), draws the command
// arrows whose owners lie outside the painted area and prints the graph.
//
// The profile section "Scenario Editor" holds "Movie Image", "Grid
// Visible" and "Grid On": read when a view is made, written when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QPoint>

#include "CommandIds.h"
#include "CommandProcess.h"
#include "ObjectCommands.h"
#include "ObjectNodeView.h"
#include "QuillmarkZuzDropFilter.h"
#include "ZuzSwizzler.h"
#include "ScenarioCommandDialogs.h"
#include "ScenarioNavigation.h"

class CActionDisplay;
class OScenario;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class ooObj;

// Tool and gesture modes of the graph: select and move, the link kinds of
// the node displays (kLinkNextPGC ... kLinkButton) otherwise.
inline constexpr int32_t kGraphModeSelect = 1;

// The simulation window as the graph reaches it: shown over the main
// window, and one of its command editor pages opened ("PGC Commands" with
// the part "Cell", "Pre" or "Post"; "Button Commands"). The simulation
// front end provides it (the graphSimulation service); without one the
// window is opened through the frame's services and no page is opened.
class IGraphSimulation {
 public:
  virtual ~IGraphSimulation();
  virtual void ShowSimWindow(QWidget* frame) = 0;
  virtual void OpenEditorPage(const MString& page, const MString& part) = 0;
};

// Files dropped on the graph: the object they are made into, the
// resolution of its project's data-editor defaults and every path in
// drop order.
struct SGraphFileDrop {
  TZuzSwizzler<ooObj> target;
  int32_t resolution = 0;
  std::vector<MString> paths;
};

class CNavigationIconView : public CObjectIconNodeView,
                            public CQuillmarkZuzDropFilter,
                            public CCommandProcess,
                            public ooObjectCommandsHandler {
 public:
  // With its own object access; the grid and the movie image as the
  // profile last stored them.
  explicit CNavigationIconView(QWidget* parent = nullptr);
  // Stores the grid and the movie image in the profile.
  ~CNavigationIconView() override;

  void SetGraphRoot(CPropertyObject* root) { SetObject(root); }
  CPropertyObject* GetGraphRoot() const { return GetObjectW(); }
  void SetToolMode(int32_t mode) { mToolMode = mode; }
  int32_t GetToolMode() const { return mToolMode; }
  int32_t GetCurrentMode() const { return mCurrentMode; }

  // The display of the object's class as a root display; none for other
  // objects and null.
  CObjectNode* CreateObjectNode(CPropertyObject* object) override;
  // The engine's arrows, then the command arrows that lead to nodes in the
  // painted area from nodes outside it.
  void DrawLinks(QPainter* dc, const QRect& clip) override;
  bool IsMovingMode() override { return mCurrentMode == kGraphModeSelect; }
  // The current mode when it is a link kind, else 0.
  int32_t GetLinkFlag() override;
  bool IsControlLinkActive() const { return mControlLinkActive; }
  bool IsControlLinkPrevious() const { return mControlLinkPrevious; }

  // -- gestures -------------------------------------------------------------------
  // The current mode goes back to the tool mode.
  void MouseMoveSelf(QPoint point) override;
  // The link mode from the part pressed, then the engine's press (select,
  // move or link; the rubber band outside every node).
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  // In select mode on a program chain: a next-PGC link (with Shift a
  // previous-PGC link) from the chain; else the engine's.
  int32_t MouseDownWithControlDragSelf(QPoint point, QRect& rect, bool start) override;
  // Moves while a chain link is dragged; else nothing.
  void MouseMoveWithControl(QPoint point) override;
  // Ends the chain link: the selection linked (or moved) and cleared.
  void MouseUpWithControlDragSelf(QPoint point, const QRect& rect) override;
  // Alt (and Ctrl with Shift) as Ctrl.
  void MouseDownWithAlt(QPoint point) override;
  void MouseMoveWithAlt(QPoint point) override;
  void MouseUpWithAlt(QPoint point) override;

  // The icon expands or collapses the node; elsewhere the object (a
  // chain's first menu on its "Btns" tag, a cell's chain on its "Cell"
  // tag) is selected alone, the simulation window shown and, by the tag,
  // its command editor page opened.
  void MouseDoubleClick(QPoint point) override;

  // -- drops ----------------------------------------------------------------------
  // The drag's point in the view, as the drop target reports it while
  // objects are dragged over the view.
  void ReflectDropOver(QPoint& point) override;
  // The node under the dragged objects, or else the root node, answers.
  ObjectOperation WillAcceptClass(int32_t classId) override;
  bool AcceptObject(int32_t classId, int32_t objectId) override;
  // The navigation object of the node under the dragged objects; without
  // a node the root object.
  CPropertyObject* GetDropTargetObject();
  // Files dropped at the view point: one creation request for the
  // navigation object under it (else the root object) handed to the
  // factory. False when nothing was handed.
  bool DropFiles(QPoint point, const std::vector<MString>& paths);

  // -- cursors --------------------------------------------------------------------
  // The allowed or stop cursor of the current link mode for a drag from the
  // source object onto the target; none in other modes.
  const QCursor* GetObjectDragCursor(CPropertyObject* source, CPropertyObject* target) override;
  // Off every node: the allowed cursor of the link mode.
  QCursor GetNoneCursor(QPoint point) override;

  // -- commands -----------------------------------------------------------------
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;
  bool IsCommandEnabled(uint32_t id) override;
  bool IsCommandChecked(uint32_t id) override;
  // The scenario object commands ("Add VTS..." ...) with their dialogs.
  bool DoCommand(MString& text, CPropertyObject* object) override;

  // The scenario of the shown root: the root itself or its scenario
  // ancestor; null without one.
  OScenario* GetRootScenario() const;

  // -- printing -----------------------------------------------------------------
  // The display family's fonts at the print scale while the graph prints.
  void OnBeginPrinting(QPainter* dc, SPrintInfo* info) override;
  void OnEndPrinting(QPainter* dc, SPrintInfo* info) override;
  // The pages across (down) the root's rectangle takes at the print
  // scale; 0 without a root.
  int32_t GetPrintCol(const SPrintInfo* info) const override;
  int32_t GetPrintRow(const SPrintInfo* info) const override;

 protected:
  // The node's context menu: the node under the point, else the root
  // node. The keyboard's request (Shift+F10 or the menu key) names no
  // point: the root node's menu.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The node under the view point with the part hit (any part); null
  // when none.
  CObjectNode* NodeAt(QPoint point, int32_t& part);
  // The cursor's view point.
  QPoint CursorPoint() const;
  // The view point objects are dragged over: the last one the drop target
  // reported, else the cursor's.
  QPoint DragPoint() const;
  // The node under the dragged objects, or else the root node.
  CActionDisplay* DropNode();
  // Nodes without a stored place keep the place they are shown at.
  void StoreShownPlaces();
  // The state of a command: enabled and checked.
  void CommandState(uint32_t id, bool& enabled, int32_t& checked);
  void RunAudioMode();
  void RunChapters();
  // The loop (branch) wizard on the first selected title, built into it.
  void RunWizard(bool branch);
  // The object command on the object; nothing for null.
  void RunObjectCommand(const char16_t* text, ooObj* object);
  // The zoom of the root node (0 full, 1 half scale).
  void Zoom(int32_t flag);
  // The current mode for a press at the point.
  void DecideLinkMode(QPoint point);
  // Selects the node (and what else is selected), and drags the
  // selection's rectangle with the kind.
  int32_t BeginNodeDrag(CObjectNode* node, QPoint point, QRect& rect, bool start, int32_t kind);

  int32_t mToolMode = kGraphModeSelect;
  int32_t mCurrentMode = kGraphModeSelect;
  bool mControlLinkActive = false;
  bool mControlLinkPrevious = true;
  // Where objects were last dragged over the view (view coordinates).
  std::optional<QPoint> mDragPoint;
  CScenarioCommandDialogs mDialogs;
  CScenarioObjectCommandsHandler mCommands;
  std::unique_ptr<QFont> mPrintFont;
  std::unique_ptr<QFont> mPrintSmallFont;
};
