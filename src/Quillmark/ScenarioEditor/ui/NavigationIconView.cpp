// The scenario graph: its node displays, commands and printing.
#include "NavigationIconView.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>

#include "CommandIds.h"
#include "ActionDisplay.h"
#include "AskUser.h"
#include "AudioAppModeDialog.h"
#include "CursorUtils.h"
#include "DragSpace.h"
#include "NVCommand.h"
#include "OCell.h"
#include "ObjectNodeSelection.h"
#include "ChapterEditor.h"
#include "DummyCmdUI.h"
#include "ScenarioEditorUiServices.h"
#include "ShellUiServices.h"
#include "ODefaultInfoDE.h"
#include "ObjectMenu.h"
#include "NavigationDisplays.h"
#include "OAction.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoSpace.h"
#include "ODomain.h"
#include "OPGCAbstract.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWizards.h"
#include "WizardInterface.h"
#include "ScenarioNodeRules.h"
#include "ZuzObjectAccess.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

// These names are read in the constructor and written in the destructor. Change one and the value
// a user has stored under the old name is no longer found, so the default applies again.
constexpr char16_t kGraphProfileSection[] = u"Scenario Editor";
constexpr char16_t kGraphMovieImageKey[] = u"Movie Image";
constexpr char16_t kGraphGridVisibleKey[] = u"Grid Visible";
constexpr char16_t kGraphGridOnKey[] = u"Grid On";

// Other selected objects do not matter here, unlike in OnlySelectedIsOfClass: with a title and a
// cell selected, asking for titles still yields the title. Null when there is no selection or no
// match.
ooObj* FirstSelectedOfClass(int32_t classId) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  return selection ? selection->FindFirstOfClass(classId) : nullptr;
}

// Exactly one object is selected and it is of the class.
bool OnlySelectedIsOfClass(int32_t classId) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  // The count is tested before index 0 is read, so an empty selection never reaches GetObjectAt.
  if (!selection || selection->GetCount() != 1) return false;
  ooObj* object = selection->GetObjectAt(0);
  return object && object->IsInstanceOf(classId);
}

// The title a wizard builds into: the only selected object, a title
// without program chains.
bool WizardTitleSelected() {
  // This test also proves that the selection exists and has an object at index 0, which is why the
  // next line uses both unchecked. Keep it first.
  if (!OnlySelectedIsOfClass(kOTitleClassId)) return false;
  auto* title = dynamic_cast<OAction*>(ooObjectSelect::Get()->GetObjectAt(0));
  return title && title->GetChildCount() == 0;
}

// The title with the most audio streams of the first selected title set
// has one.
bool SelectedTitleSetHasAudio() {
  auto* titleSet = dynamic_cast<OVTS*>(FirstSelectedOfClass(kOVTSClassId));
  if (!titleSet) return false;
  OTitle* title = titleSet->GetTitleWithMostAudioStreams();
  return title && title->GetAudioStreamCount() > 0;
}

// The toggled option of the link toggles.
bool* LinkToggleOf(uint32_t id) {
  // Hands out the address of the static itself, so CommandState reads and DoCommand flips the same
  // variable through one lookup. Being static, the options hold for every graph at once.
  switch (id) {
    case kCmdShowCommandLinks:
      return &CActionDisplay::sShowCommandLinks;
    case kCmdShowPrevPgcLinks:
      return &CPGCAbstractDisplay::sShowPrevLinks;
    case kCmdShowNextPgcLinks:
      return &CPGCAbstractDisplay::sShowNextLinks;
    case kCmdShowGoUpPgcLinks:
      return &CPGCAbstractDisplay::sShowGoUpLinks;
    default:
      return nullptr;
  }
}

// The tool mode a tool command chooses; 0 for other commands.
int32_t ToolModeOf(uint32_t id) {
  // The callers read 0 as "not a tool command" and go on to their other cases, so a new tool needs
  // a mode constant other than 0.
  switch (id) {
    case kCmdSelectTool:
      return kGraphModeSelect;
    case kCmdNextPgcLink:
      return kLinkNextPGC;
    case kCmdPreviousPgcLink:
      return kLinkPrevPGC;
    case kCmdGoUpPgcLink:
      return kLinkGoUpPGC;
    case kCmdCommandTool:
      return kLinkCommand;
    default:
      return 0;
  }
}

// The adding commands on the only selected object: the command's text
// and the class the object must be of.
struct SGraphAddCommand {
  uint32_t id;
  const char16_t* text;
  int32_t classId;
};
// Shared by CommandState and DoCommand, so that the class which enables a command is also the one
// it runs on. For example kCmdNewCell is enabled when the sole selected object is a program, and
// then runs "Add Cell..." on that program. A new adding command needs just a row here.
constexpr SGraphAddCommand kGraphAddCommands[] = {
    {kCmdNewTitle, u"Add Title...", kOVTSClassId},
    {kCmdNewLanguage, u"Add Language...", kOVideoSpaceClassId},
    {kCmdNewPgc, u"Add PGC...", kODomainClassId},
    {kCmdNewProgram, u"Add Program...", kOPGCClassId},
    {kCmdNewCell, u"Add Cell...", kOProgramClassId},
};

const SGraphAddCommand* AddCommandOf(uint32_t id) {
  for (const SGraphAddCommand& command : kGraphAddCommands)
    if (command.id == id) return &command;
  return nullptr;
}

}  // namespace

CNavigationIconView::CNavigationIconView(QWidget* parent)
    : CObjectIconNodeView(parent), mDialogs(this), mCommands(&mDialogs) {
  SetObjectAccess(new CZuzObjectAccess);
  // Objects dragged in go through the application's drop target; files
  // from the desktop reach the view's own drop handlers.
  setAcceptDrops(true);
  Register(this);
  // Without stored values the movie images are on, the grid is hidden and snapping is on. The
  // movie image option is a static, so making another view reads it anew for the existing ones
  // too.
  CActionDisplay::sUseMovieImage =
      CQuillmarkProfile::GetProfileIntW(kGraphProfileSection, kGraphMovieImageKey, 1) != 0;
  SetGridVisible(CQuillmarkProfile::GetProfileIntW(kGraphProfileSection, kGraphGridVisibleKey, 0) != 0);
  SetGridOn(CQuillmarkProfile::GetProfileIntW(kGraphProfileSection, kGraphGridOnKey, 1) != 0);
}

CNavigationIconView::~CNavigationIconView() {
  CQuillmarkProfile::WriteProfileInt(kGraphProfileSection, kGraphMovieImageKey,
                                     CActionDisplay::sUseMovieImage ? 1 : 0);
  CQuillmarkProfile::WriteProfileInt(kGraphProfileSection, kGraphGridVisibleKey, IsGridVisible() ? 1 : 0);
  CQuillmarkProfile::WriteProfileInt(kGraphProfileSection, kGraphGridOnKey, IsGridOn() ? 1 : 0);
  // The displays share these fonts through plain pointers, while the view owns them. They are
  // withdrawn in the destructor's body because the members, the fonts among them, are destroyed
  // right after it.
  CActionDisplay::SetOverrideFonts(nullptr, nullptr);
}

CObjectNode* CNavigationIconView::CreateObjectNode(CPropertyObject* object) {
  return NewNodeDisplay(NodeDisplayOf(object), nullptr);
}

namespace {

void DrawIncomingBelow(CObjectNode* node, QPainter* dc, const QPoint& origin, const SViewRect& clip,
                       float scale, const QPoint& printOrigin) {
  // An invisible node ends the walk for its whole branch. A node whose icon merely lies outside
  // the clip loses just its own links: its children are still visited, since they may lie inside.
  if (!node || !node->IsVisible()) return;
  auto* display = dynamic_cast<CActionDisplay*>(node);
  // The root and attached displays get no incoming links of their own, but the walk still goes on
  // to their children.
  if (display && !display->IsRootDisplay() && !node->IsAttached() &&
      GraphRectsMeet(display->GetIconRect(false), clip))
    display->DrawIncomingCommandLinks(dc, origin, clip, scale, printOrigin, false);
  if (!node->ShouldDrawChildren()) return;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    DrawIncomingBelow(node->GetChild(i), dc, origin, clip, scale, printOrigin);
}

}  // namespace

void CNavigationIconView::DrawLinks(QPainter* dc, const QRect& clip) {
  // The base class draws its links first, so the command links come out on top of them. They are
  // drawn per target node, from the root down, and left out as a whole when their toggle is off.
  CObjectIconNodeView::DrawLinks(dc, clip);
  if (!CActionDisplay::sShowCommandLinks) return;
  DrawIncomingBelow(GetRootNode(), dc, GetGraphOrigin(), ToGraphClip(clip), GetPrintScale(),
                    GetPrintOrigin());
}

int32_t CNavigationIconView::GetLinkFlag() {
  // Lets just the linking modes through. In any other mode, such as kGraphModeSelect, the answer
  // is 0, meaning that no link is being drawn.
  switch (mCurrentMode) {
    case kLinkNextPGC:
    case kLinkPrevPGC:
    case kLinkGoUpPGC:
    case kLinkCommand:
    case kLinkPostCommand:
    case kLinkPreCommand:
    case kLinkCellCommand:
    case kLinkButton:
      return mCurrentMode;
    default:
      return 0;
  }
}

// -- gestures -----------------------------------------------------------------

void CNavigationIconView::MouseMoveSelf(QPoint point) {
  // Drops a mode that DecideLinkMode or a control drag set for one gesture, so that the next plain
  // move shows the chosen tool again.
  mCurrentMode = mToolMode;
  CObjectIconNodeView::MouseMoveSelf(point);
}

// Sets the mode for the drag about to start. The next, previous and go-up tools keep their own
// mode wherever the drag starts. With the select or command tool the tag under the point decides:
// from the right tag of row 1 of a program chain the mode becomes kLinkPostCommand, while from the
// chain's icon it stays the tool's mode.
void CNavigationIconView::DecideLinkMode(QPoint point) {
  mCurrentMode = mToolMode;
  if (mToolMode != kGraphModeSelect && mToolMode != kLinkCommand) return;
  // Goes in as the set of parts to look for and comes back as the part that was hit, so it must be
  // read after GetObjectFromPoint.
  int32_t flags = GetToolTipLocationFlag();
  CObjectNode* node = GetRootNode() ? GetObjectFromPoint(point, flags, false) : nullptr;
  auto* object = node ? dynamic_cast<ooObj*>(node->GetObjectW()) : nullptr;
  if (!object) return;
  // Half-size nodes offer no tags to drag from.
  const int32_t part = node->IsCompact() ? 0 : node->GetSupportedDragLocation(flags);
  // The same tag means different things by class, so the chain is told apart first: the right tag
  // of row 2 gives kLinkButton on a chain but kLinkCellCommand on a cell.
  if (object->IsInstanceOf(kOPGCAbstractClassId)) {
    if (part & kLocationTag1Left)
      mCurrentMode = kLinkPreCommand;
    else if (part & kLocationTag1Right)
      mCurrentMode = kLinkPostCommand;
    else if (part & kLocationTag2Right)
      mCurrentMode = kLinkButton;
  } else if (part & kLocationTag2Right) {
    // Other classes keep the tool's mode even when the drag starts on this tag.
    if (object->IsInstanceOf(kOCellAbstractClassId))
      mCurrentMode = kLinkCellCommand;
    else if (object->IsInstanceOf(kOMenuClassId))
      mCurrentMode = kLinkButton;
  }
}

// Serves both a trial and a real start. With start false it just works out the rectangle and
// leaves the drag selection empty. With start true the node is selected and the drag selection is
// kept, because the mouse-up handlers move or link what it holds.
int32_t CNavigationIconView::BeginNodeDrag(CObjectNode* node, QPoint point, QRect& rect, bool start,
                                           int32_t kind) {
  CObjectNodeSelection* selection = GetSelection();
  selection->Clear();
  // A node that is already selected is left alone, so dragging one of several selected nodes does
  // not disturb the others. This has to come before CheckSelectNode, which gathers from the
  // selected nodes.
  if (start && !node->IsSelected()) node->SelectObject(true);
  selection->CheckSelectNode(GetRootNode());
  // The rectangle comes from the drag selection, so it is taken before a trial call clears that
  // selection.
  rect = ToViewRect(selection->GetDragRect());
  if (!start) selection->Clear();
  return BeginDragging(point, rect, kind);
}

int32_t CNavigationIconView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  if (!GetRootNode()) return 0;
  // Settled before the drag begins, because GetLinkFlag and the cursor methods answer from
  // mCurrentMode during the drag.
  DecideLinkMode(point);
  // Any part of a node starts its drag (a tag too, not only the icon).
  int32_t flags = GetToolTipLocationFlag();
  CObjectNode* node = GetObjectFromPoint(point, flags, false);
  if (!node) return CObjectIconNodeView::MouseDownDragSelf(point, rect, start);
  return BeginNodeDrag(node, point, rect, start, IsMovingMode() ? kDragMove : kDragLine);
}

// A control drag draws a chain link without changing the tool. It needs the select tool and a
// start on the icon of a program chain; anything else goes to the base class. Control alone links
// to the next chain, Control with Shift to the previous one.
int32_t CNavigationIconView::MouseDownWithControlDragSelf(QPoint point, QRect& rect, bool start) {
  int32_t flags = kLocationIcon;
  CObjectNode* node = GetRootNode() ? GetObjectFromPoint(point, flags, false) : nullptr;
  auto* object = node ? dynamic_cast<ooObj*>(node->GetObjectW()) : nullptr;
  if (mToolMode != kGraphModeSelect || !object || !object->IsInstanceOf(kOPGCAbstractClassId))
    return CObjectIconNodeView::MouseDownWithControlDragSelf(point, rect, start);
  // A trial call with start false leaves this off, so the move and release handlers treat the
  // gesture as their own only after a real start.
  mControlLinkActive = start;
  mControlLinkPrevious = (GetModifierState() & kKeyShift) != 0;
  mCurrentMode = mControlLinkPrevious ? kLinkPrevPGC : kLinkNextPGC;
  return BeginNodeDrag(node, point, rect, start, kDragLine);
}

void CNavigationIconView::MouseMoveWithControl(QPoint point) {
  if (mControlLinkActive) DragMove(point);
}

void CNavigationIconView::MouseUpWithControlDragSelf(QPoint point, const QRect& rect) {
  // The drag was not begun as a chain link here, so the base class that started it also ends it.
  if (!mControlLinkActive) {
    CObjectIconNodeView::MouseUpWithControlDragSelf(point, rect);
    return;
  }
  // Reset before the checks below, so that the early return cannot leave the link active for the
  // next gesture.
  mControlLinkActive = false;
  CObjectNodeSelection* selection = GetSelection();
  const int32_t type = GetDragType();
  // Without a running drag or with nothing gathered by BeginNodeDrag there is nothing to link, and
  // the release has no effect.
  if ((type != kDragMove && type != kDragLine) || !selection->ContainsSelection()) return;
  if (IsMovingMode())
    MoveObject(selection, point, rect);
  else
    LinkObject(selection, point, rect);
  selection->Clear();
}

// The Alt gestures run through the Control handlers, so a change to the Control gestures changes
// these as well.
void CNavigationIconView::MouseDownWithAlt(QPoint point) { MouseDownWithControl(point); }
void CNavigationIconView::MouseMoveWithAlt(QPoint point) { MouseMoveWithControl(point); }
void CNavigationIconView::MouseUpWithAlt(QPoint point) { MouseUpWithControl(point); }

// -- double clicks --------------------------------------------------------------

IGraphSimulation::~IGraphSimulation() = default;

namespace {

// The tag's row and side of a part.
bool TagOfPart(int32_t part, int32_t& row, int32_t& side) {
  static constexpr int32_t kTagParts[][3] = {
      {kLocationTag0Left, 0, 0},  {kLocationTag0Right, 0, 1}, {kLocationTag1Left, 1, 0},
      {kLocationTag1Right, 1, 1}, {kLocationTag2Left, 2, 0},  {kLocationTag2Right, 2, 1},
  };
  // Compares for equality, not by bit: a value with several part flags set matches no row. For
  // example kLocationTag1Right gives row 1 and side 1. On false, row and side keep what the caller
  // put in.
  for (const auto& tag : kTagParts)
    if (part == tag[0]) {
      row = tag[1];
      side = tag[2];
      return true;
    }
  return false;
}

}  // namespace

CObjectNode* CNavigationIconView::NodeAt(QPoint point, int32_t& part) {
  // The part is overwritten here, so the caller's value does not matter. It starts as the set of
  // parts to look for and ends as the one hit, or 0 when there is no node.
  part = GetToolTipLocationFlag();
  CObjectNode* node = GetRootNode() ? GetObjectFromPoint(point, part, false) : nullptr;
  if (!node) part = 0;
  return node;
}

// A double click on the icon is the node's own affair. Anywhere else on a node it selects an
// object and brings up the simulation window, turned to the editor page that fits the tag.
void CNavigationIconView::MouseDoubleClick(QPoint point) {
  int32_t part = 0;
  CObjectNode* node = NodeAt(point, part);
  auto* object = node ? dynamic_cast<ooObj*>(node->GetObjectW()) : nullptr;
  if (!object) return;
  if (part == kLocationIcon) {
    node->DoubleClick(kLocationIcon);
    return;
  }
  MString tag;
  int32_t row = 0;
  int32_t side = 0;
  if (auto* icon = dynamic_cast<CObjectIconNode*>(node); icon && TagOfPart(part, row, side))
    tag = icon->GetTagText(row, side);
  // The object is exchanged before Select is called. A "Btns" tag on a chain selects the chain's
  // first menu, if it has one, and a "Cell" tag on a cell selects the chain around it. Without
  // such a menu or chain the clicked object itself is selected.
  if (tag == MString(u"Btns") && object->IsInstanceOf(kOPGCAbstractClassId)) {
    if (auto* chain = dynamic_cast<OAction*>(object); chain && chain->GetFirstMenu())
      object = chain->GetFirstMenu();
  } else if (tag == MString(u"Cell") && object->IsInstanceOf(kOCellAbstractClassId)) {
    if (ooObj* chain = object->FindParentOfClass(kOPGCAbstractClassId)) object = chain;
  }
  object->Select();

  // Read through the service's pointer at each double click, so a simulation registered after this
  // view was made is found too.
  IGraphSimulation* simulation = *ScenarioEditorUiServices().graphSimulation;
  if (simulation) {
    simulation->ShowSimWindow(window());
  } else {
    // Without a simulation the shell is asked to open the window, provided the view sits in a
    // QMainWindow and no such window exists yet. Both hooks may be unset, hence the tests before
    // the calls.
    SShellUiServices& hooks = ShellUiServices();
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (frame && hooks.openSimWindow && !(hooks.simWindowExists && hooks.simWindowExists()))
      hooks.openSimWindow(*frame);
  }
  if (!simulation) return;
  // The chain tags share one page and pass their own text along to name the part of it; the
  // buttons have a page of their own.
  if (tag == MString(u"Cell") || tag == MString(u"Pre") || tag == MString(u"Post"))
    simulation->OpenEditorPage(MString(u"PGC Commands"), tag);
  else if (tag == MString(u"Btns"))
    simulation->OpenEditorPage(MString(u"Button Commands"), MString());
}

// -- context menu and drops -------------------------------------------------------

void CNavigationIconView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus();
  int32_t part = 0;
  // A request from the keyboard carries no meaningful position, so it skips the hit test and gets
  // the root's menu, as does a click on empty ground. The hit test needs logical coordinates,
  // while the menu is placed with global ones.
  CObjectNode* node = event->reason() == QContextMenuEvent::Keyboard
                          ? nullptr
                          : NodeAt(PhysicalToLogicalPoint(event->pos()), part);
  if (!node) node = GetRootNode();
  if (!node) return;
  const QPoint global = event->globalPos();
  node->RunObjectMenu(this, SMenuPoint{global.x(), global.y()}, this);
}

void CNavigationIconView::keyPressEvent(QKeyEvent* event) {
  // Shift must be the sole modifier with F10, so Ctrl+Shift+F10 still goes to the base class. The
  // Menu key counts with any modifiers.
  const bool menuRequest = event->key() == Qt::Key_Menu ||
                           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (!menuRequest) {
    CObjectIconNodeView::keyPressEvent(event);
    return;
  }
  // The position of -1, -1 is never used, because contextMenuEvent does no hit test for the
  // keyboard reason. The menu opens at the view's top left corner.
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(-1, -1), mapToGlobal(QPoint(0, 0)));
  contextMenuEvent(&request);
}

QPoint CNavigationIconView::CursorPoint() const {
  return PhysicalToLogicalPoint(mapFromGlobal(QCursor::pos()));
}

// Kept in physical coordinates, as it came; DragPoint converts it on each use.
void CNavigationIconView::ReflectDropOver(QPoint& point) { mDragPoint = point; }

QPoint CNavigationIconView::DragPoint() const {
  // Falls back to the mouse cursor as long as no drag point has been reported.
  return mDragPoint ? PhysicalToLogicalPoint(*mDragPoint) : CursorPoint();
}

// Empty ground counts as the root. Null when there is no graph or when the node found is not a
// CActionDisplay, and then WillAcceptClass refuses and AcceptObject fails.
CActionDisplay* CNavigationIconView::DropNode() {
  int32_t part = 0;
  CObjectNode* node = NodeAt(DragPoint(), part);
  return dynamic_cast<CActionDisplay*>(node ? node : GetRootNode());
}

ObjectOperation CNavigationIconView::WillAcceptClass(int32_t classId) {
  CActionDisplay* node = DropNode();
  return node && node->AcceptsDropClass(classId) ? kObjectOperationMove : kObjectOperationNone;
}

bool CNavigationIconView::AcceptObject(int32_t classId, int32_t objectId) {
  CActionDisplay* node = DropNode();
  if (!node) return false;
  // The new objects are placed from the stored places of the ones they
  // hang below: the places shown are stored first.
  StoreShownPlaces();
  return node->DropObjectById(classId, objectId);
}

// Works in two passes: the walk just collects the places that differ, and they are written after
// it, so no stored place changes while shown ones are still being read. An object stored at 100,
// 40 but shown at 120, 40 gets 120 and 40; one shown where it is stored is not written at all.
void CNavigationIconView::StoreShownPlaces() {
  std::vector<std::pair<OAction*, QPoint>> places;
  std::function<void(CObjectNode*)> collect = [&](CObjectNode* node) {
    // An attached display is not stored, but its children are still walked.
    if (auto* display = dynamic_cast<CActionDisplay*>(node); display && !display->IsAttached())
      if (OAction* action = display->GetDataObject()) {
        const QPoint shown = display->ShownPlace();
        if (shown != QPoint(action->GetLeftPoint(), action->GetTopPoint()))
          places.emplace_back(action, shown);
      }
    // The test against the node itself keeps the recursion from running forever if a node lists
    // itself as a child.
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
      if (CObjectNode* child = node->GetChild(i); child && child != node) collect(child);
  };
  if (CObjectNode* root = GetRootNode()) collect(root);
  for (const auto& [action, shown] : places) {
    action->SetLeftPoint(shown.x());
    action->SetTopPoint(shown.y());
  }
}

CPropertyObject* CNavigationIconView::GetDropTargetObject() {
  int32_t part = 0;
  CObjectNode* node = NodeAt(DragPoint(), part);
  if (!node) return GetGraphRoot();
  auto* object = dynamic_cast<ooObj*>(node->GetObjectW());
  // A node whose object is no action stands for the nearest action above it, which may be null.
  // Empty ground has already been answered with the graph's root.
  if (object && !object->IsInstanceOf(kOActionClassId)) return object->FindParentOfClass(kOActionClassId);
  return object;
}

// Brings the window to the front even for an empty list. True means that the files were handed to
// the factory, not that objects came of them; false means no files, no target or no factory.
bool CNavigationIconView::DropFiles(QPoint point, const std::vector<MString>& paths) {
  if (QWidget* frame = window()) {
    frame->raise();
    frame->activateWindow();
  }
  if (paths.empty()) return false;
  int32_t part = 0;
  CObjectNode* node = NodeAt(point, part);
  auto* target = dynamic_cast<ooObj*>(node ? node->GetObjectW() : GetGraphRoot());
  // Climbs to an action only from a node that was hit. The graph's root is taken as it is.
  if (node && target && !target->IsInstanceOf(kOActionClassId))
    target = target->FindParentOfClass(kOActionClassId);
  if (!target) return false;
  SGraphFileDrop drop;
  drop.target = target;
  // The resolution keeps the default of SGraphFileDrop when the database has no default info.
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(target->GetDatabase()))
    drop.resolution = defaults->GetResolution();
  drop.paths = paths;
  const auto& factory = ScenarioEditorUiServices().createNavigationObjects;
  if (!factory) return false;
  factory(drop);
  return true;
}

void CNavigationIconView::dragEnterEvent(QDragEnterEvent* event) {
  // Drags with URLs are taken here and in the two handlers below; all others go to the base class.
  // The three must use the same test, or a drag accepted on entry would end in the wrong handler.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    CObjectIconNodeView::dragEnterEvent(event);
}

void CNavigationIconView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    CObjectIconNodeView::dragMoveEvent(event);
}

void CNavigationIconView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) {
    CObjectIconNodeView::dropEvent(event);
    return;
  }
  std::vector<MString> paths;
  // URLs that are not local files are left out. If none remain, DropFiles still raises the window
  // and then returns false.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.emplace_back(reinterpret_cast<const char16_t*>(url.toLocalFile().utf16()));
  DropFiles(PhysicalToLogicalPoint(event->position().toPoint()), paths);
  event->acceptProposedAction();
}

// -- cursors ------------------------------------------------------------------

namespace {

// The nearest ancestor of the class of a program chain (the chain's title
// or domain); null for anything else.
ooObj* ChainAncestorOf(CPropertyObject* object, int32_t classId) {
  auto* stored = dynamic_cast<ooObj*>(object);
  if (!stored || !stored->IsInstanceOf(kOPGCAbstractClassId)) return nullptr;
  return stored->FindParentOfClass(classId);
}

bool ChainsShare(CPropertyObject* source, CPropertyObject* target, int32_t classId) {
  ooObj* a = ChainAncestorOf(source, classId);
  // The first test matters: without it two objects that both lack such an ancestor would compare
  // equal as null. Two chains in one domain but under different titles share the domain, so a
  // go-up link fits, but not a title, so a next link does not.
  return a && a == ChainAncestorOf(target, classId);
}

// A navigation command can lead from the source (a cell's chain for a
// cell) to the target.
bool CanCommandTo(CPropertyObject* source, CPropertyObject* target) {
  auto* from = dynamic_cast<OAction*>(source);
  auto* to = dynamic_cast<OAction*>(target);
  if (!from || !to) return false;
  // A cell's command is tried from the chain around it, so a cell outside any chain can lead
  // nowhere.
  if (from->IsInstanceOf(kOCellAbstractClassId)) {
    from = dynamic_cast<OAction*>(from->FindParentOfClass(kOPGCAbstractClassId));
    if (!from) return false;
  }
  // A throwaway: MakeCommandTo fills it in, but only its answer whether a command is possible is
  // used.
  C_NVCommand trial;
  return from->MakeCommandTo(to, trial);
}

}  // namespace

const QCursor* CNavigationIconView::GetObjectDragCursor(CPropertyObject* source, CPropertyObject* target) {
  // Next and previous links have to stay within one title, go-up links within one domain, and
  // command links need a possible command. The stop cursor shows that the target fails its test.
  // Null in the other modes means no special cursor.
  switch (mCurrentMode) {
    case kLinkNextPGC:
      return ChainsShare(source, target, kOTitleClassId) ? &UCursorUtils::GetNextCursor()
                                                         : &UCursorUtils::GetNextStopCursor();
    case kLinkPrevPGC:
      return ChainsShare(source, target, kOTitleClassId) ? &UCursorUtils::GetPreviousCursor()
                                                         : &UCursorUtils::GetPreviousStopCursor();
    case kLinkGoUpPGC:
      return ChainsShare(source, target, kODomainClassId) ? &UCursorUtils::GetUpCursor()
                                                          : &UCursorUtils::GetUpStopCursor();
    case kLinkCommand:
    case kLinkPostCommand:
    case kLinkPreCommand:
    case kLinkCellCommand:
    case kLinkButton:
      return CanCommandTo(source, target) ? &UCursorUtils::GetCommandLinkCursor()
                                          : &UCursorUtils::GetCommandLinkStopCursor();
    default:
      return nullptr;
  }
}

QCursor CNavigationIconView::GetNoneCursor(QPoint point) {
  // With no node under the pointer there is no target to judge, so the link modes show their plain
  // cursor and not the stop one.
  switch (mCurrentMode) {
    case kLinkNextPGC:
      return UCursorUtils::GetNextCursor();
    case kLinkPrevPGC:
      return UCursorUtils::GetPreviousCursor();
    case kLinkGoUpPGC:
      return UCursorUtils::GetUpCursor();
    case kLinkCommand:
    case kLinkPostCommand:
    case kLinkPreCommand:
    case kLinkCellCommand:
    case kLinkButton:
      return UCursorUtils::GetCommandLinkCursor();
    default:
      return CObjectIconNodeView::GetNoneCursor(point);
  }
}

// -- commands -----------------------------------------------------------------

void CNavigationIconView::CommandState(uint32_t id, bool& enabled, int32_t& checked) {
  // The one place that decides state; UpdateCommandState, IsCommandEnabled and IsCommandChecked
  // all ask it. Commands start out enabled and unchecked, so a case that merely returns, like
  // kCmdNewVts, leaves its command available, while ids unknown here are disabled at the end.
  enabled = true;
  checked = 0;
  if (const int32_t mode = ToolModeOf(id)) {
    checked = mToolMode == mode ? 1 : 0;
    return;
  }
  if (const bool* toggle = LinkToggleOf(id)) {
    checked = *toggle ? 1 : 0;
    return;
  }
  if (const SGraphAddCommand* add = AddCommandOf(id)) {
    enabled = OnlySelectedIsOfClass(add->classId);
    return;
  }
  switch (id) {
    case kCmdAudioApplicationMode:
      enabled = SelectedTitleSetHasAudio();
      return;
    case kCmdZoomIn:
    case kCmdZoomOut: {
      // Each zooms to the other size; at its own size it could do nothing.
      const bool compact = GetRootNode() && (GetRootNode()->GetFlag() & kDisplayCompact) != 0;
      // At full size compact is false: for kCmdZoomIn false == true disables it, for kCmdZoomOut
      // false == false enables it. On a compact graph it is the other way round, and without a
      // graph both are off.
      enabled = GetRootNode() && compact == (id == kCmdZoomIn);
      return;
    }
    case kCmdChaptersEditor:
    case kCmdNewVts:
      return;
    case kCmdShowGrid:
      checked = IsGridVisible() ? 1 : 0;
      return;
    case kCmdSnapToGrid:
      checked = IsGridOn() ? 1 : 0;
      return;
    case kCmdUseMovieImage:
      checked = CActionDisplay::sUseMovieImage ? 1 : 0;
      return;
    case kCmdLoopWizard:
    case kCmdBranchWizard:
      enabled = WizardTitleSelected();
      return;
    default:
      enabled = false;
  }
}

void CNavigationIconView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  bool enabled = false;
  int32_t checked = 0;
  CommandState(id, enabled, checked);
  state.Enable(enabled);
  state.SetCheck(checked);
}

bool CNavigationIconView::IsCommandEnabled(uint32_t id) {
  bool enabled = false;
  int32_t checked = 0;
  CommandState(id, enabled, checked);
  return enabled;
}

bool CNavigationIconView::IsCommandChecked(uint32_t id) {
  bool enabled = false;
  int32_t checked = 0;
  CommandState(id, enabled, checked);
  return checked != 0;
}

void CNavigationIconView::DoCommand(uint32_t id) {
  if (const int32_t mode = ToolModeOf(id)) {
    SetToolMode(mode);
    return;
  }
  if (bool* toggle = LinkToggleOf(id)) {
    *toggle = !*toggle;
    RePaint(false);
    return;
  }
  if (const SGraphAddCommand* add = AddCommandOf(id)) {
    // Tests the selection again, so the command does nothing when it arrives without its state
    // having been asked. As the object is the only one selected, the first of the class is that
    // same object.
    if (OnlySelectedIsOfClass(add->classId)) RunObjectCommand(add->text, FirstSelectedOfClass(add->classId));
    return;
  }
  switch (id) {
    case kCmdAudioApplicationMode:
      RunAudioMode();
      return;
    case kCmdZoomIn:
      Zoom(0);
      return;
    case kCmdZoomOut:
      Zoom(kDisplayCompact);
      return;
    case kCmdShowGrid:
      SetGridVisible(!IsGridVisible());
      return;
    case kCmdSnapToGrid:
      SetGridOn(!IsGridOn());
      return;
    case kCmdChaptersEditor:
      RunChapters();
      return;
    case kCmdUseMovieImage:
      CActionDisplay::sUseMovieImage = !CActionDisplay::sUseMovieImage;
      RePaint(true);
      return;
    case kCmdNewVts:
      // Goes to the scenario whatever is selected. When no scenario is found, RunObjectCommand
      // gets null and does nothing.
      RunObjectCommand(u"Add VTS...", GetRootScenario());
      return;
    case kCmdLoopWizard:
      RunWizard(false);
      return;
    case kCmdBranchWizard:
      RunWizard(true);
      return;
    default:
      return;
  }
}

bool CNavigationIconView::DoCommand(MString& text, CPropertyObject* object) {
  return mCommands.DoCommand(text, object);
}

OScenario* CNavigationIconView::GetRootScenario() const {
  auto* root = dynamic_cast<ooObj*>(GetGraphRoot());
  if (!root) return nullptr;
  // The graph may show just a part of the scenario, so the root is tested first and then its
  // ancestors are searched. Null when there is no root or no scenario above it.
  if (auto* scenario = dynamic_cast<OScenario*>(root)) return scenario;
  return dynamic_cast<OScenario*>(root->FindParentOfClass(kOScenarioClassId));
}

void CNavigationIconView::Zoom(int32_t flag) {
  if (!GetRootNode()) return;
  // CommandState reads this flag back from the root to tell which zoom is still possible, so both
  // must keep to the same node.
  GetRootNode()->SetFlag(flag);
  RePaint(true);
}

void CNavigationIconView::RunObjectCommand(const char16_t* text, ooObj* object) {
  if (!object) return;
  // A named string is needed because DoCommand takes its text by non-const reference.
  MString command(text);
  DoCommand(command, object);
}

void CNavigationIconView::RunAudioMode() {
  auto* titleSet = dynamic_cast<OVTS*>(FirstSelectedOfClass(kOVTSClassId));
  if (!titleSet) return;
  OTitle* title = titleSet->GetTitleWithMostAudioStreams();
  if (!title) return;
  // The command is normally disabled in this case by SelectedTitleSetHasAudio; the message answers
  // a call that comes without that check.
  if (title->GetAudioStreamCount() == 0) {
    CAskUser::Message(MString(u"The VTS does not contain an audio stream."), kAskIconExclamation);
    return;
  }
  CAudioAppMode dialog(titleSet, titleSet->GetDatabase(), this);
  dialog.DoModal();
}

void CNavigationIconView::RunChapters() {
  // Finds the narrowest target: a title, selected or above the selected object, then the title set
  // above it, then the whole scenario. With a cell inside a title selected, for instance, the
  // editor opens on that title.
  ooObj* target = nullptr;
  if (ooObj* selected = FirstSelectedOfClass(kOActionClassId)) {
    if (selected->IsInstanceOf(kOTitleClassId))
      target = selected;
    else if (ooObj* title = selected->FindParentOfClass(kOTitleClassId))
      target = title;
    else
      target = selected->FindParentOfClass(kOVTSClassId);
  }
  OScenario* scenario = GetRootScenario();
  if (!target) target = scenario;
  if (!target) return;
  // Reached without a scenario only if the target came from the selection, since the scenario was
  // the sole other source. Its database is then asked instead.
  if (!scenario) scenario = OScenario::GetScenario(target->GetDatabase(), false);
  CChapterEditor editor(this);
  editor.SetScenario(scenario);
  editor.SetTarget(target);
  editor.exec();
}

void CNavigationIconView::RunWizard(bool branch) {
  // Fetched before DeselectAll below, which empties the selection it is looked up in.
  TZuzSwizzler<OTitle> title(dynamic_cast<OTitle*>(FirstSelectedOfClass(kOTitleClassId)));
  if (!title) return;
  TZuzSwizzler<ODefaultInfoDE> defaults(ODefaultInfoDE::GetDefaultInfoDE(title->GetDatabase()));
  // NTSC applies when the title's database has no default info.
  const resolution_t resolution = defaults ? resolution_t(defaults->GetResolution()) : kResolutionNTSC;
  CQuillmarkWizards wizards;
  ooObj::DeselectAll();
  const bool built =
      branch ? wizards.RunBranchWizard(resolution, false) : wizards.RunLoopWizard(resolution, false);
  // When the wizard does not finish, the title stays as it was, but the selection has already been
  // cleared.
  if (!built) return;
  std::unique_ptr<CWizardInterface> bridge;
  if (branch)
    bridge = std::make_unique<CBranchWizardInterface>();
  else
    bridge = std::make_unique<CLoopWizardInterface>();
  // The title and the tracks are both set before Run, which builds from them.
  bridge->SetTitle(title.Get());
  bridge->SetTracks(wizards.GetTracks());
  bridge->Run();
  RePaint(true);
}

// -- printing -----------------------------------------------------------------

void CNavigationIconView::OnBeginPrinting(QPainter* dc, SPrintInfo* info) {
  // The base class goes first, and the print scale is read after it, so that the fonts are sized
  // for this print job.
  CObjectIconNodeView::OnBeginPrinting(dc, info);
  // A second call before OnEndPrinting keeps the fonts already made and already handed to the
  // displays.
  if (mPrintFont) return;
  const float scale = GetPrintScale();
  mPrintFont = std::make_unique<QFont>(QStringLiteral("Tahoma"));
  mPrintFont->setWeight(QFont::Normal);
  // The size is cut to whole pixels: at a scale of 2.5 this font gets 27 and the small one 22. The
  // lower bound of 1 is needed because QFont takes no pixel size of 0, which a scale of 0.05 would
  // give.
  mPrintFont->setPixelSize(std::max(1, static_cast<int32_t>(11.0f * scale)));
  mPrintSmallFont = std::make_unique<QFont>(QStringLiteral("Tahoma"));
  mPrintSmallFont->setWeight(QFont::Normal);
  mPrintSmallFont->setPixelSize(std::max(1, static_cast<int32_t>(9.0f * scale)));
  CActionDisplay::SetOverrideFonts(mPrintFont.get(), mPrintSmallFont.get());
}

void CNavigationIconView::OnEndPrinting(QPainter* dc, SPrintInfo* info) {
  // Withdrawn before the fonts are deleted, since the displays would otherwise be left pointing at
  // freed fonts.
  CActionDisplay::SetOverrideFonts(nullptr, nullptr);
  mPrintFont.reset();
  mPrintSmallFont.reset();
  CObjectIconNodeView::OnEndPrinting(dc, info);
}

int32_t CNavigationIconView::GetPrintCol(const SPrintInfo* info) const {
  CObjectNode* root = GetRootNode();
  const int32_t page = GetPageWidth(info);
  if (!root || page <= 0) return 0;
  const SViewRect r = root->GetRefreshRect(true);
  // Rounds up so that a partly filled page is still printed: a graph 2500 wide at scale 2 on pages
  // 2000 wide makes 2.5, hence 3 columns. Without a graph or with a page of no width the answer is
  // 0, which also avoids the division by zero.
  return static_cast<int32_t>(std::ceil(float(r.right - r.left) * GetPrintScale() / float(page)));
}

int32_t CNavigationIconView::GetPrintRow(const SPrintInfo* info) const {
  CObjectNode* root = GetRootNode();
  const int32_t page = GetPageHeight(info);
  if (!root || page <= 0) return 0;
  const SViewRect r = root->GetRefreshRect(true);
  // Counts the rows as GetPrintCol counts the columns: a scaled height of 900 on pages 1000 high
  // gives one row, 1001 gives two.
  return static_cast<int32_t>(std::ceil(float(r.bottom - r.top) * GetPrintScale() / float(page)));
}
