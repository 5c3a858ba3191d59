// The scenario graph's node display base.
#include "ActionDisplay.h"

#include <QPainter>
#include <QtCore/qglobal.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "CommandIds.h"
#include "Image.h"
#include "NavigationDisplays.h"
#include "OAction.h"
#include "OCell.h"
#include "OCommand.h"
#include "OIcon.h"
#include "ObjectDisplay.h"
#include "ObjectMenu.h"
#include "ScopeLocks.h"
#include "ViewUtils.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

// While set, these take the place of the UViewUtils fonts. Just the pointers are kept, so the
// fonts must stay alive until they are replaced or set back to null.
const QFont* gOverrideDisplayFont = nullptr;
const QFont* gOverrideSmallFont = nullptr;

// The class pictures, by resource id (engine thread only).
std::map<uint32_t, std::unique_ptr<CImage>>& ClassImages() {
  static std::map<uint32_t, std::unique_ptr<CImage>> images;
  return images;
}

}  // namespace

// The class pictures are resources compiled into this static library.
static void InitNodeBitmaps() { Q_INIT_RESOURCE(scenario_editor_bitmaps); }

// -- CActionDisplay -------------------------------------------------------------

bool CActionDisplay::sShowCommandLinks = true;
// Works together with the node's own mUseChildImage; UseChildImage needs both.
bool CActionDisplay::sUseMovieImage = true;

namespace {

// Changes whenever the places of nodes without a stored place may change:
// a node made or gone, shown or hidden, given its object or moved.
uint64_t gLayoutStamp = 1;

}  // namespace

// A node made without a parent is the root display for its whole life. The stamp moves because a
// new node can take a column and push its siblings aside.
CActionDisplay::CActionDisplay(CObjectNode* parent)
    : CObjectIconNode(parent), mRootDisplay(parent == nullptr) {
  ++gLayoutStamp;
}

CActionDisplay::~CActionDisplay() { ++gLayoutStamp; }

// Compared before the base call, which may change the answer. Hidden nodes take no column in the
// automatic layout, so a real change shifts the unplaced siblings that follow; repeating the
// present state leaves the stamp alone.
void CActionDisplay::Show(bool show) {
  if (show != IsVisible()) ++gLayoutStamp;
  CObjectIconNode::Show(show);
}

OAction* CActionDisplay::GetDataObject() const { return dynamic_cast<OAction*>(GetObjectW()); }

void CActionDisplay::SetOverrideFonts(const QFont* display, const QFont* small) {
  gOverrideDisplayFont = display;
  gOverrideSmallFont = small;
}

// Answers a picture that the cache owns; callers must not delete it. Whatever newImage gives is
// stored, a null included, so an id that could not be loaded is not tried again until
// FreeClassImages. Id 0 means no picture.
CImage* CActionDisplay::GetClassImage(uint32_t resourceId) {
  if (resourceId == 0) return nullptr;
  // The static's initialiser registers the resources once, before the first load. Resources in a
  // static library need this explicit call, as the linker may otherwise drop their registration.
  static const bool kResources = (InitNodeBitmaps(), true);
  (void)kResources;
  auto& images = ClassImages();
  auto found = images.find(resourceId);
  if (found == images.end()) {
    std::unique_ptr<CImage> image(CImage::newImage(resourceId, nullptr));
    found = images.emplace(resourceId, std::move(image)).first;
  }
  return found->second.get();
}

// Pointers handed out by GetClassImage dangle after this; the next request loads the picture
// afresh.
void CActionDisplay::FreeClassImages() { ClassImages().clear(); }

// An object that is no OAction, null included, is ignored and the node keeps the one it has, so
// this cannot be used to clear a node.
void CActionDisplay::SetObject(CPropertyObject* object) {
  auto* action = dynamic_cast<OAction*>(object);
  if (object == GetObjectW() || !action) return;
  ++gLayoutStamp;
  CObjectIconNode::SetObject(object);
  // The base's Expand is named on purpose: this class's own would write the state back to the
  // action it was just read from.
  CObjectIconNode::Expand(action->GetIsVisible());
}

CPropertyObject* CActionDisplay::GetDataList(CPropertyObject* object) {
  if (auto* action = dynamic_cast<OAction*>(object)) return action->GetChildList();
  return CObjectIconNode::GetDataList(object);
}

CObjectReference* CActionDisplay::CreateObjectReference(CPropertyObject*) { return new CActionDisplay(this); }

// The kind of node depends on this node's display, its object and the child object. The answer is
// null when no display is made for that kind.
CObjectReference* CActionDisplay::CreateNavigationChild(CPropertyObject* object) {
  const ENodeDisplay kind = NodeChildDisplay(GetNodeDisplay(), GetObjectW(), object);
  CObjectIconNode* child = NewNodeDisplay(kind, this);
  if (!child) return nullptr;
  // The list nodes stand in for this node: it draws on their behalf.
  if (IsListDisplay(kind)) AddAttachment(child);
  // A child made under a collapsed node starts hidden.
  child->Show(IsExpanded());
  return child;
}

void CActionDisplay::FillViewMenuItems(CObjectMenu* menu) {
  if (!menu) return;
  menu->AppendItem(MString(u"Bring to Top"), kCmdBringToTop);
  menu->AppendSeparator();
  CObjectIconNode::FillViewMenuItems(menu);
  menu->AppendItem(MString(u"Use Movie Image for PGC/Program"), kCmdUseMovieImage);
  menu->AppendSeparator();
  menu->AppendItem(MString(u"Loop Wizard..."), kCmdLoopWizard);
  menu->AppendItem(MString(u"Branch Wizard..."), kCmdBranchWizard);
  menu->AppendItem(MString(u"Rearrange Chapters..."), kCmdChaptersEditor);
  menu->AppendItem(MString(u"Audio Application Mode (VTS)..."), kCmdAudioApplicationMode);
}

void CActionDisplay::AppendEditTrack(CObjectMenu* menu) {
  if (!menu) return;
  menu->AppendSeparator();
  menu->AppendItem(MString(u"Edit Track"), kCmdEditTrack);
}

bool CActionDisplay::DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                              const QPoint& printOrigin) {
  // The root draws nothing of itself; its children are drawn all the same.
  if (mRootDisplay) return true;
  return CObjectIconNode::DrawSelf(dc, origin, clip, scale, printOrigin);
}

void CActionDisplay::DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                                   const QPoint& printOrigin) {
  if (!mRootDisplay) CObjectIconNode::DrawChildLink(dc, origin, child, scale, printOrigin);
}

void CActionDisplay::ChangeNodeState(CObjectNode* node) {
  CObjectIconNode::ChangeNodeState(node);
  // A node that shows its first child's picture must follow a change in a direct child as well.
  // The base version is called for this node, so the change climbs one level here and does not run
  // on up the tree.
  if (node && node != this && UseChildImage() && node->GetParentInterface() == this)
    CObjectIconNode::ChangeNodeState(this);
}

void CActionDisplay::DirectRefresh(QPainter* dc, const QPoint& origin, float scale,
                                   const QPoint& printOrigin) {
  // An attached node is drawn by the node that holds it, so it does not redraw itself.
  if (mRootDisplay || IsAttached()) return;
  CObjectIconNode::DirectRefresh(dc, origin, scale, printOrigin);
}

// Moves from where the node is shown, not from its stored point: an unplaced node is stored at 0,
// 0 but shown below its holder, and would otherwise jump. Once either coordinate is stored as
// non-zero the node counts as placed and gives up its column.
void CActionDisplay::MoveSelf(int32_t dx, int32_t dy) {
  OAction* action = GetDataObject();
  if (!action) return;
  // Read once, before either setter. After SetLeftPoint stores a non-zero value the node is no
  // longer unplaced, and a second ShownPlace would give the stored top of 0 instead of the shown
  // one.
  const QPoint from = ShownPlace();
  action->SetLeftPoint(from.x() + NodeStoredMove(dx, IsCompact()));
  action->SetTopPoint(from.y() + NodeStoredMove(dy, IsCompact()));
}

namespace {

// A node whose object was never placed in the diagram: its position is
// still the 0, 0 every new object starts at, and a parent node places it.
CActionDisplay* UnplacedChild(CObjectNode* node) {
  // Both coordinates must be 0: a node at 0, 5 is placed. Hidden and attached nodes are left out
  // too, so they take up no column.
  auto* child = dynamic_cast<CActionDisplay*>(node);
  if (!child || child->IsAttached() || !child->IsVisible()) return nullptr;
  OAction* action = child->GetDataObject();
  return action && action->GetLeftPoint() == 0 && action->GetTopPoint() == 0 ? child : nullptr;
}

// The unplaced nodes that hang below the node, in order: its own children
// and the items of the lists it holds (list nodes are attached to it).
void AddUnplacedItems(CObjectNode* node, std::vector<CActionDisplay*>& items) {
  // A placed navigation node adds nothing, and neither does its subtree. The recursion enters just
  // those nodes that are not CActionDisplay and whose front is this node, which are the lists it
  // holds.
  for (int32_t i = 0; i < node->GetChildCount(); ++i) {
    CObjectNode* child = node->GetChild(i);
    if (!child) continue;
    if (CActionDisplay* item = UnplacedChild(child))
      items.push_back(item);
    else if (!dynamic_cast<CActionDisplay*>(child) && child->GetFront() == node)
      AddUnplacedItems(child, items);
  }
}

// The navigation node the node hangs below: its parent, or for an item of
// a list the node that holds the list.
CActionDisplay* HolderOf(CObjectNode* node) {
  // A node may be its own parent at the top of the tree; that counts as having no holder and ends
  // the climb in ShownPlace.
  CObjectNode* parent = node->GetParentNode();
  if (!parent || parent == node) return nullptr;
  if (auto* holder = dynamic_cast<CActionDisplay*>(parent)) return holder;
  return dynamic_cast<CActionDisplay*>(parent->GetFront());
}

}  // namespace

// The width of the branch in columns, counted as its unplaced leaves. With three unplaced
// children, the second having two of its own, it is 1 + 2 + 1 = 4. A node without unplaced items
// still needs one column for itself.
int32_t CActionDisplay::BranchColumns() {
  std::vector<CActionDisplay*> items;
  AddUnplacedItems(this, items);
  int32_t columns = 0;
  for (CActionDisplay* item : items) columns += item->BranchColumns();
  return std::max(columns, 1);
}

// A placed or hidden node, or one without a holder, answers its stored point. An unplaced one goes
// a row below its holder, moved right by the widths of the siblings before it: after siblings 1
// and 2 columns wide, the third stands in column 3, and the first stands straight below the
// holder.
QPoint CActionDisplay::ShownPlace() {
  OAction* action = GetDataObject();
  if (!action) return {};
  CActionDisplay* holder = HolderOf(this);
  if (!holder || UnplacedChild(this) != this) return {action->GetLeftPoint(), action->GetTopPoint()};
  std::vector<CActionDisplay*> items;
  AddUnplacedItems(holder, items);
  int32_t column = 0;
  for (CActionDisplay* item : items) {
    if (item == this) break;
    column += item->BranchColumns();
  }
  // The holder may be unplaced as well, so this recurses upwards until a node answers with its
  // stored point.
  const QPoint above = holder->ShownPlace();
  return {above.x() + column * kDiagramColumnWidth, above.y() + kDiagramRowHeight};
}

void CActionDisplay::DoubleClick(int32_t flags) {
  if (flags == kLocationIcon) {
    Expand(!IsExpanded());
    return;
  }
  CObjectIconNode::DoubleClick(flags);
}

// Changes the action, not the node. The node opens or closes in Respond when the message for that
// value arrives, so several nodes showing one action can follow it alike.
void CActionDisplay::Expand(bool expand) {
  if (OAction* action = GetDataObject()) action->SetVisible(expand);
}

void CActionDisplay::DrawIconText(QPainter* dc, const QPoint& origin, const SViewRect&, float scale,
                                  const QPoint& printOrigin, CImage* picture) {
  const MString label = GetIconLabel();
  if (label.IsEmpty()) return;
  const QRect rect = CObjectNode::GetDrawRect(GetIconRect(false), origin, scale, printOrigin);
  DrawTextWithInvertColor(dc, rect, label, picture, GetDisplayFont());
}

void CActionDisplay::DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                   const QPoint& printOrigin) {
  if (sShowCommandLinks) DrawCommandLinks(dc, origin, clip, scale, printOrigin);
}

// An override wins over the default of the same size; a compact node uses the small font for its
// label too.
const QFont* CActionDisplay::GetDisplayFont() {
  if (IsCompact()) return gOverrideSmallFont ? gOverrideSmallFont : UViewUtils::GetSmallFont();
  return gOverrideDisplayFont ? gOverrideDisplayFont : UViewUtils::GetFont();
}

const QFont* CActionDisplay::GetTagFont() {
  return gOverrideSmallFont ? gOverrideSmallFont : UViewUtils::GetSmallFont();
}

void CActionDisplay::RefreshIconRect() {
  const QPoint place = ShownPlace();
  const SNodeRect rect = NodeIconRect(place.x(), place.y(), IsCompact());
  mIconRect = {rect.left, rect.top, rect.right, rect.bottom};
}

// A node can shift because a sibling was hidden or moved, without any message of its own.
// Comparing the shared stamp with the one last seen here finds that out, and noting it first means
// the rectangle is dropped once per change.
SViewRect CActionDisplay::GetRefreshRect(bool recalculate) {
  if (recalculate && mLaidOut != gLayoutStamp) {
    mLaidOut = gLayoutStamp;
    InvalidateDrawRect();
  }
  return CObjectIconNode::GetRefreshRect(recalculate);
}

// The root draws nothing of itself, so it cannot be hit either; the flags are cleared so that no
// part from an earlier test lingers.
bool CActionDisplay::ViewPointOnSelf(const QPoint& point, int32_t& flags) {
  if (mRootDisplay) {
    flags = 0;
    return false;
  }
  return CObjectIconNode::ViewPointOnSelf(point, flags);
}

void CActionDisplay::RefreshImage() {
  if (mRootDisplay || !GetObjectW()) return;
  CObjectIconNode::RefreshImage();
}

CObjectIconNodeThread* CActionDisplay::NewPictureTask() { return new CActionDisplayThread(this); }

bool CActionDisplay::UseChildImage() { return sUseMovieImage && mUseChildImage; }

// The child's answer is not used here: the call is there to have the child refresh its own
// picture. The picture returned is the one the base picks.
CImage* CActionDisplay::GetImage() {
  RefreshImage();
  if (UseChildImage())
    if (auto* first = dynamic_cast<CActionDisplay*>(GetChild(0))) first->GetImage();
  return CObjectIconNode::GetImage();
}

void CActionDisplay::RefreshAfterImage() {
  // Inline, the task ran inside a drawing: a redraw at once would recurse.
  if (RanWorkerThread()) CObjectIconNode::RefreshAfterImage();
}

CImage* CActionDisplay::GetStaticImage() {
  const SNodeStyle style = NodeStyleOf(GetNodeDisplay());
  return GetClassImage(IsCompact() ? style.compactImage : style.image);
}

Color_Brush CActionDisplay::GetTextBackgroundColor() {
  return Color_Brush(NodeStyleOf(GetNodeDisplay()).nameColour);
}

bool CActionDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  switch (uint32_t(message)) {
    case kOActionIsVisibleId:
      ++gLayoutStamp;
      if (OAction* action = GetDataObject()) {
        // The base's Expand again, since the action already holds the new value and this class's
        // Expand would set it once more.
        CObjectIconNode::Expand(action->GetIsVisible());
        RePaintNode(this);
      }
      return true;
    case kPropertyElementName:
    case kOActionLeftPointId:
    case kOActionTopPointId:
      // Moving may turn an unplaced node into a placed one or back, which shifts its siblings, so
      // the stamp rises along with this node's own rectangle being dropped and worked out again.
      ++gLayoutStamp;
      InvalidateDrawRect();
      RefreshDrawRect(true, true);
      return true;
    default:
      return CObjectIconNode::Respond(message, notifier, value1, value2);
  }
}

bool CActionDisplay::AcceptsDropClass(int32_t classId) {
  OAction* action = GetDataObject();
  return action && action->AcceptsClass(classId);
}

bool CActionDisplay::DropObjectById(int32_t classId, int32_t objectId) {
  OAction* action = GetDataObject();
  return action && action->DropObjectById(classId, objectId);
}

MString CActionDisplay::GetIconLabel() { return MString(NodeStyleOf(GetNodeDisplay()).label); }

void CActionDisplay::DrawCommandLink(QPainter* dc, const QPoint& origin, ooObj* command, float scale,
                                     const QPoint& printOrigin, bool fromRight) {
  auto* shown = dynamic_cast<OCommand*>(command);
  if (shown) DrawLinkToObject(dc, origin, shown->GetToAction(), scale, printOrigin, fromRight);
}

void CActionDisplay::DrawLinkToObject(QPainter* dc, const QPoint& origin, ooObj* target, float scale,
                                      const QPoint& printOrigin, bool fromRight) {
  if (target)
    DrawLinkToObjectInColor(dc, origin, target, scale, printOrigin, Color_Brush(kNodeLinkColour), fromRight);
}

void CActionDisplay::DrawLinkToObjectInColor(QPainter* dc, const QPoint& origin, ooObj* target, float scale,
                                             const QPoint& printOrigin, Color_Brush colour, bool fromRight) {
  // When no node shows the target, no arrow is drawn.
  if (auto* node = dynamic_cast<CObjectIconNode*>(FindNode(target)))
    DrawLinkTo(dc, origin, node, scale, printOrigin, colour, fromRight);
}

// Draws the arrows that end at this node, found from the other side: among the objects that depend
// on this one it takes the commands, and the node owning each command draws its link here.
void CActionDisplay::DrawIncomingCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip,
                                              float scale, const QPoint& printOrigin, bool fromRight) {
  auto* object = dynamic_cast<ooObj*>(GetObjectW());
  if (!object) return;
  std::vector<TZuzSwizzler<ooObj>> commands;
  {
    // The commands are gathered in holders and the iterator is gone before any node is looked up
    // or drawn.
    std::unique_ptr<ooIterator> walk(object->NewDependentsIterator(0, true, -1));
    for (ooObj* each = ooIterator::SafeCurrent(walk.get()); each; each = ooIterator::SafeNext(walk.get()))
      if (each->IsInstanceOf(kOCommandClassId)) commands.emplace_back(each);
  }
  for (TZuzSwizzler<ooObj>& command : commands) {
    auto* owner = dynamic_cast<CActionDisplay*>(FindNode(CommandArrowOwner(command.Get())));
    // An owner whose icon meets the clip is passed over, its arrows being left to its own drawing;
    // here come those from owners outside it. A command of this node itself is passed over too.
    if (!owner || owner == this || GraphRectsMeet(owner->GetIconRect(false), clip)) continue;
    owner->DrawLinkTo(dc, origin, this, scale, printOrigin, Color_Brush(kNodeLinkColour), fromRight);
  }
}

namespace {

// Depth first, a node before its children. An attached node is not an answer itself, but its
// children are still searched.
CObjectNode* FindNodeBelow(CObjectNode* node, CPropertyObject* object) {
  if (!node) return nullptr;
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i) {
    if (CObjectNode* found = FindNodeBelow(node->GetChild(i), object)) return found;
  }
  return nullptr;
}

}  // namespace

// Tries the base's search first and then the whole tree from the root, so a link can reach a node
// in another branch.
CObjectNode* CActionDisplay::FindNode(CPropertyObject* object) {
  if (!object) return nullptr;
  if (CObjectNode* found = CObjectIconNode::FindNode(object)) return found;
  return FindNodeBelow(GetRootNode(), object);
}

// The search starts with this node itself. It ends at the first node showing the object, with null
// if that is no icon node, and the check for a node that is its own parent keeps it from looping
// at the top.
CObjectIconNode* CActionDisplay::FindAncestorShowing(CPropertyObject* object) {
  for (CObjectNode* node = this; node; node = node->GetParentNode()) {
    if (node->GetObjectW() == object) return dynamic_cast<CObjectIconNode*>(node);
    if (node->GetParentNode() == node) break;
  }
  return nullptr;
}

// Each row pairs a mask of part flags with the id to describe. The first row sharing a bit wins,
// so order is priority: flags 6 against masks 2 and then 4 takes the row of 2.
MString CActionDisplay::QuickDescriptionByPart(int32_t flags, const int32_t (*table)[2], int32_t count) {
  CPropertyObject* object = GetObjectW();
  if (!object) return MString();
  for (int32_t i = 0; i < count; ++i) {
    if (flags & table[i][0]) return object->GetQuickDescription(table[i][1]);
  }
  return MString();
}

// -- CActionIconDisplay -----------------------------------------------------------

CActionIconDisplay::CActionIconDisplay(CObjectNode* parent) : CActionDisplay(parent) {
  SetAttemptsAllowed(2);
}

// The global lock covers making the image and is released before it is handed to the node. When no
// image results, the node keeps what it had.
void CActionIconDisplay::ReallyRefreshImage() {
  CImage* image = nullptr;
  {
    StGlobalLock lock;
    image = NewImageFromIcon(GetIconObject());
  }
  if (image) SetDynamicImage(image);
}

bool CActionIconDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  return CActionDisplay::Respond(message, notifier, value1, value2);
}

// -- CCellAbstractDisplay ---------------------------------------------------------

bool CCellAbstractDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (message != kOCellMenuListChanged) return CActionIconDisplay::Respond(message, notifier, value1, value2);
  // The old children go first, then the list is fetched again and the children are built from it.
  // The base's Expand then applies the present state to the new children without writing to the
  // action.
  ClearObjectList();
  SetDataList(GetDataList(GetObjectW()));
  PopulateObjectList();
  CObjectIconNode::Expand(IsExpanded());
  RePaintNode(this);
  return true;
}

// -- CActionDisplayThread ---------------------------------------------------------

CActionDisplayThread::CActionDisplayThread(CActionDisplay* node) : CObjectIconNodeThread(node) {
  // The choice of a worker thread is made once, here. The object whose icon is to be made is taken
  // now as well, so RunSelf need not ask the node for it.
  const bool worker = node && node->NeedsIconImage();
  SetWorkerThread(worker);
  if (worker) mToMake = NodeIconToMake(dynamic_cast<ooObj*>(node->GetObjectW()));
}

void CActionDisplayThread::RunSelf() {
  // Empty when no worker was needed or there was no icon to make; then the base's run is all that
  // happens.
  if (ooObj* owner = mToMake.Get()) MakeNodeIcon(owner);
  CObjectIconNodeThread::RunSelf();
}
