// The icon graph's node mechanics.
#include "ObjectNode.h"

#include <QPainter>

#include <algorithm>

#include "ObjectMenuWindow.h"
#include "ObjectNodeSelection.h"

// -- graph rectangles ---------------------------------------------------------

bool GraphRectIsEmpty(const SViewRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Empty rectangles must not take part in the minimum and maximum: {0,0,0,0} joined with
// {100,100,150,140} would otherwise stretch the result back to the graph's zero point. With two
// empty ones the answer is b.
SViewRect UnionGraphRect(const SViewRect& a, const SViewRect& b) {
  if (GraphRectIsEmpty(a)) return b;
  if (GraphRectIsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The comparisons are strict, so rectangles that share only an edge do not meet: 0 to 10 and 10 to
// 20 give 10 < 10. An empty rectangle meets nothing.
bool GraphRectsMeet(const SViewRect& a, const SViewRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool GraphRectContains(const SViewRect& rect, const QPoint& point) {
  return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

// -- CObjectNode --------------------------------------------------------------

namespace {
// One counter serves the nodes of all graphs; it holds the handle given out last.
int32_t gNextNodeHandle = 0;
}  // namespace

// Takes over the parent's object access and flags but does not enter the node in the parent's
// child list; CreateObjectListItemSelf does that.
CObjectNode::CObjectNode(CObjectNode* parent) {
  mHandle = ++gNextNodeHandle;
  // Once INT32_MAX is given out the next handle is 1. This avoids signed overflow and keeps 0
  // free, which GetObjectIndex answers for "not found".
  if (gNextNodeHandle == INT32_MAX) gNextNodeHandle = 0;
  SetInterface(parent);
  if (parent) {
    SetObjectAccess(parent->GetObjectAccess());
    mFlags = parent->GetFlag();
  }
}

// Both clears run here because a virtual call made from a base class destructor would no longer
// reach this class's overrides, such as ClearObjectListSelf, which deletes the children.
CObjectNode::~CObjectNode() {
  ClearThreadList();
  ClearObjectList();
}

// Null also when the parent interface is not a node, so the tree ends there for every upward walk.
CObjectNode* CObjectNode::GetParentNode() const { return dynamic_cast<CObjectNode*>(GetParentInterface()); }

CObjectNode* CObjectNode::GetRootNode() {
  CObjectNode* node = this;
  // The second test ends the walk at a node that is its own parent, which would otherwise loop
  // forever.
  for (CObjectNode* parent = node->GetParentNode(); parent && parent != node; parent = node->GetParentNode())
    node = parent;
  return node;
}

CObjectNode* CObjectNode::GetChild(int32_t index) const {
  return index >= 0 && index < GetChildCount() ? mChildren[size_t(index)] : nullptr;
}

// Searches depth first, the node itself before its children, and skips cleared places.
CObjectNode* CObjectNode::FindHandle(int32_t handle) {
  if (handle == mHandle) return this;
  for (CObjectNode* child : mChildren) {
    if (CObjectNode* found = child ? child->FindHandle(handle) : nullptr) return found;
  }
  return nullptr;
}

// -- visibility and flags -----------------------------------------------------

bool CObjectNode::MakeVisible() { return false; }

// A root counts as visible whatever its own flag says. Below it, one hidden ancestor is enough:
// with root, B and C in a line, hiding B makes C answer false though C's flag is still set.
bool CObjectNode::IsReallyVisible() {
  CObjectNode* parent = GetParentNode();
  if (!parent || parent == this) return true;
  return mVisible && parent->IsReallyVisible();
}

bool CObjectNode::IsParentVisible() {
  CObjectNode* parent = GetParentNode();
  return !parent || parent == this || parent->IsReallyVisible();
}

// Show reaches the direct children only. Deeper nodes keep their own flags, so they come back as
// they were when the children are shown again.
void CObjectNode::ShowChildren(bool show, bool repaint) {
  for (CObjectNode* child : mChildren) {
    if (child) child->Show(show);
  }
  if (repaint) RePaintNode(this);
}

void CObjectNode::SetFlag(int32_t flags) {
  // An override of SetFlagSelf that answers false keeps the flags from the whole subtree.
  if (!SetFlagSelf(flags)) return;
  for (CObjectNode* child : mChildren) {
    if (child) child->SetFlag(flags);
  }
}

bool CObjectNode::SetFlagSelf(int32_t flags) {
  mFlags = flags;
  return true;
}

// -- hit testing and finding --------------------------------------------------

CObjectNode* CObjectNode::GetObjectFromViewPoint(const QPoint&, int32_t&, bool) { return nullptr; }

MString CObjectNode::GetQuickDescription(int32_t flags) {
  CPropertyObject* object = GetObjectW();
  return object ? object->GetQuickDescription(flags) : MString();
}

CImage* CObjectNode::GetImage() { return nullptr; }

// Finds the object among this node's items if its parent object is this node's object, otherwise
// asks the parent node. A search started at a leaf thus finds a sibling through the common parent;
// an object deeper than the items of these nodes is not found.
CObjectNode* CObjectNode::FindNode(CPropertyObject* object) {
  CPropertyObject* own = GetObjectW();
  if (mAccess && own && object && mAccess->GetParent(object) == own)
    return dynamic_cast<CObjectNode*>(GetObjectReference(GetObjectIndex(object)));
  CObjectNode* parent = GetParentNode();
  return parent && parent != this ? parent->FindNode(object) : nullptr;
}

// -- drawing ------------------------------------------------------------------

bool CObjectNode::ShouldDraw(const SViewRect& clip) { return GraphRectsMeet(GetRefreshRect(true), clip); }
bool CObjectNode::ShouldDrawChildren() { return true; }

bool CObjectNode::Draw(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                       const QPoint& printOrigin) {
  // The refresh rectangle covers the children as well, so a node outside the clip can be skipped
  // with its whole subtree.
  if (!mVisible || !ShouldDraw(clip)) return false;
  if (IsAttached()) {
    if (ShouldDrawChildren()) DrawChildNodes(dc, origin, clip, scale, printOrigin);
    return true;
  }
  // An override of DrawSelf that answers false suppresses the children too.
  if (!DrawSelf(dc, origin, clip, scale, printOrigin)) return false;
  if (ShouldDrawChildren()) DrawChildNodes(dc, origin, clip, scale, printOrigin);
  return true;
}

bool CObjectNode::DrawSelf(QPainter*, const QPoint&, const SViewRect&, float, const QPoint&) { return true; }

void CObjectNode::DrawChildNodes(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                 const QPoint& printOrigin) {
  for (CObjectNode* child : mChildren) {
    if (child) DrawChildNode(dc, origin, child, clip, scale, printOrigin);
  }
}

void CObjectNode::DrawChildNode(QPainter* dc, const QPoint& origin, CObjectNode* child, const SViewRect& clip,
                                float scale, const QPoint& printOrigin) {
  child->Draw(dc, origin, clip, scale, printOrigin);
  // The link is drawn whatever the child's Draw answered, because it can cross the clip while the
  // child lies outside it.
  if (!child->IsAttached() && child->IsVisible()) DrawChildLink(dc, origin, child, scale, printOrigin);
}

void CObjectNode::DrawChildLink(QPainter*, const QPoint&, CObjectNode*, float, const QPoint&) {}

// Draws the node alone, with no visibility or clip test and without its children.
void CObjectNode::DirectRefresh(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
  DrawSelf(dc, origin, GetRefreshRect(true), scale, printOrigin);
}

// The cast truncates toward zero before the print origin is taken off. With x 113, origin 10,
// scale 0.5 and print origin 20, 51.5 becomes 51 and the result is 31.
int32_t CObjectNode::GetDrawX(int32_t x, const QPoint& origin, float scale, const QPoint& printOrigin) {
  return int32_t(float(x - origin.x()) * scale) - printOrigin.x();
}

int32_t CObjectNode::GetDrawY(int32_t y, const QPoint& origin, float scale, const QPoint& printOrigin) {
  return int32_t(float(y - origin.y()) * scale) - printOrigin.y();
}

QPoint CObjectNode::GetDrawPoint(const QPoint& point, const QPoint& origin, float scale,
                                 const QPoint& printOrigin) {
  return QPoint(GetDrawX(point.x(), origin, scale, printOrigin),
                GetDrawY(point.y(), origin, scale, printOrigin));
}

QRect CObjectNode::GetDrawRect(const SViewRect& rect, const QPoint& origin, float scale,
                               const QPoint& printOrigin) {
  const QPoint topLeft = GetDrawPoint(QPoint(rect.left, rect.top), origin, scale, printOrigin);
  const QPoint bottomRight = GetDrawPoint(QPoint(rect.right, rect.bottom), origin, scale, printOrigin);
  // QRect takes its second corner as inside, while a graph rectangle's right and bottom lie
  // outside. At scale 1, 0 to 100 becomes corners 0 and 99, a width of 100.
  return QRect(topLeft, bottomRight - QPoint(1, 1));
}

// -- rectangles ---------------------------------------------------------------

SViewRect CObjectNode::GetLocationRect(int32_t) { return GetRefreshRect(true); }

// With recalculate false the stored rectangle is returned even if it is out of date.
SViewRect CObjectNode::GetRefreshRect(bool recalculate) {
  if (!mDrawRectValid && recalculate) RefreshDrawRect(false, false);
  return mDrawRect;
}

SViewRect CObjectNode::GetDragRect() {
  if (auto* front = dynamic_cast<CObjectNode*>(GetFront())) return front->GetDragRect();
  return GetRefreshRect(true);
}

void CObjectNode::GetSelfRefreshRect() {}

// Rebuilds the rectangle from the node's own part and its children. With notify, a change makes
// the parent rebuild by force, and so on upward until a node's rectangle stays the same or no
// parent is left; that node asks for the repaint. If a child moves within a parent that still
// spans 0 to 200, the parent repaints 0 to 200, which covers the child's old and new places.
void CObjectNode::RefreshDrawRect(bool force, bool notify) {
  if (mDrawRectValid && !force) return;
  const SViewRect old = mDrawRect;
  // The following steps only enlarge the rectangle, so without this reset it could never shrink.
  mDrawRect = SViewRect{};
  GetSelfRefreshRect();
  for (CObjectNode* child : mChildren) {
    // No notification here: it would start the parent's rebuild while this rectangle is still half
    // built. Hidden children count as well.
    if (child) ExpandRefreshRect(child->GetRefreshRect(true), false);
  }
  // Set before the parent is told, since its rebuild reads this rectangle and would otherwise
  // compute it again.
  mDrawRectValid = true;
  if (!notify) return;
  CObjectNode* parent = GetParentNode();
  if (parent && !(mDrawRect == old)) {
    BroadcastMessage(kMessageNodeResize, this);
    if (parent != this) {
      parent->RefreshDrawRect(true, true);
      return;
    }
  }
  // The old area is included so that what was drawn there is erased.
  SViewRect changed = UnionGraphRect(old, mDrawRect);
  RePaintRect(&changed);
}

// Can only enlarge the rectangle and leaves the valid flag alone. RefreshDrawRect uses it to add
// up the parts.
void CObjectNode::ExpandRefreshRect(const SViewRect& rect, bool notify) {
  const SViewRect old = mDrawRect;
  mDrawRect = UnionGraphRect(mDrawRect, rect);
  CObjectNode* parent = GetParentNode();
  if (notify && parent && !(mDrawRect == old)) parent->RefreshDrawRect(true, true);
}

// -- repaint requests ---------------------------------------------------------

void CObjectNode::ChangeNodeState(CObjectNode* node) {
  // Goes up one virtual call at a time, so an override on the way can step in. Unlike RePaintNode
  // it leaves the rectangles valid, since a changed state is not taken to change any size.
  CObjectNode* parent = GetParentNode();
  if (parent && parent != this) {
    parent->ChangeNodeState(node);
    return;
  }
  BroadcastMessage(kMessageNodeRedrawAtOnce, node);
}

// Each ancestor's rectangle contains this node's, so all of them up to the root are marked
// invalid. That must precede the broadcast, because a listener that asks for the node's rectangle
// then gets a fresh one.
void CObjectNode::RePaintNode(CObjectNode* node) {
  CObjectNode* current = this;
  for (;;) {
    current->mDrawRectValid = false;
    CObjectNode* parent = current->GetParentNode();
    if (!parent || parent == current) break;
    current = parent;
  }
  current->BroadcastMessage(kMessageNodeRepaint, node);
}

// RefreshDrawRect passes the address of a local variable, so a listener must use the rectangle
// before it returns and must not keep the pointer.
void CObjectNode::RePaintRect(SViewRect* rect) {
  GetRootNode()->BroadcastMessage(kMessageNodeRepaintRect, rect);
}

// -- selection, moving, linking -----------------------------------------------

bool CObjectNode::IsSelected() {
  CPropertyObject* object = GetObjectW();
  return object ? object->SelectAction(kSelectQuery) : false;
}

// Adds a node before its children, so the selection lists nodes in tree order from the top.
void CObjectNode::CheckSelection(CObjectNodeSelection* selection) {
  if (!selection) return;
  if (IsSelected()) selection->AddNode(this);
  for (CObjectNode* child : mChildren) {
    if (child) child->CheckSelection(selection);
  }
}

void CObjectNode::Move(int32_t dx, int32_t dy) {
  // An attached node ignores the move; overrides of MoveSelf need not test for it.
  if (!IsAttached()) MoveSelf(dx, dy);
}

void CObjectNode::MoveSelf(int32_t, int32_t) {}
void CObjectNode::Link(CObjectNode*, int32_t) {}
void CObjectNode::DoubleClick(int32_t) {}

// -- the object view ----------------------------------------------------------

void CObjectNode::SetObject(CPropertyObject* object) {
  if (object == GetObjectW()) return;
  CObjectReference::SetObject(object);
  // Without an object access there is no data list, so SetObjectAccess must be called before
  // SetObject.
  SetDataList(object && mAccess ? GetDataList(object) : nullptr);
  CObjectInterface::SetRootObject(object);
  mDrawRectValid = false;
}

CObjectNode* CObjectNode::NewChildNode() { return new CObjectNode(this); }

CObjectReference* CObjectNode::CreateObjectReference(CPropertyObject*) { return NewChildNode(); }

void CObjectNode::InitObjectReference(CObjectReference* reference) {
  // The constructor copied the flags without a virtual call; SetFlag gives a derived child's
  // SetFlagSelf the chance to act on them.
  if (auto* child = dynamic_cast<CObjectNode*>(reference)) child->SetFlag(mFlags);
}

// Takes ownership of the reference: a node joins the end of the child list, whatever the position
// asked for, and anything else is deleted and answered with 0. The item index is the child's
// handle.
int32_t CObjectNode::CreateObjectListItemSelf(CObjectReference* reference, MString&, int32_t) {
  auto* child = dynamic_cast<CObjectNode*>(reference);
  if (!child) {
    delete reference;
    return 0;
  }
  mChildren.push_back(child);
  mDrawRectValid = false;
  return child->GetHandle();
}

// Indexes are handles, not positions, so they stay right for the other children when one is
// removed.
CObjectReference* CObjectNode::GetObjectReference(int32_t index) {
  return index ? FindHandle(index) : nullptr;
}

int32_t CObjectNode::GetObjectIndex(CPropertyObject* object) {
  CPropertyObject* own = GetObjectW();
  if (object && object == own) return mHandle;
  if (!mAccess || !object) return 0;
  // An object that has a parent but does not lie under this node's object cannot be in this
  // subtree, which saves the search. An object without a parent is still looked for among the
  // children.
  if (!mAccess->IsParent(object, own) && mAccess->GetParent(object)) return 0;
  for (CObjectNode* child : mChildren) {
    if (const int32_t found = child ? child->GetObjectIndex(object) : 0) return found;
  }
  return 0;
}

// The index is a handle. Without remove the place stays as null and the positions of later
// children are kept, which is why every walk over the children tests for null.
void CObjectNode::ClearObjectListItem(int32_t index, bool remove, bool) {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    CObjectNode* child = mChildren[i];
    if (!child || child->GetHandle() != index) continue;
    delete child;
    if (remove) {
      mChildren.erase(mChildren.begin() + std::ptrdiff_t(i));
    } else {
      mChildren[i] = nullptr;
    }
    mDrawRectValid = false;
    return;
  }
}

void CObjectNode::ClearObjectListSelf() {
  for (CObjectNode*& child : mChildren) {
    delete child;
    // Nulled at once, so a walk over the list during a later child's deletion does not meet a
    // deleted node.
    child = nullptr;
  }
  mChildren.clear();
  mDrawRectValid = false;
}

void CObjectNode::RefreshObjectReference(CObjectInterfaceReference* reference) {
  if (auto* node = dynamic_cast<CObjectNode*>(reference)) ChangeNodeState(node);
}

bool CObjectNode::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  auto* object = dynamic_cast<CPropertyObject*>(notifier);
  // Holds an object only for the two list messages; the other cases must not use it.
  auto* item = reinterpret_cast<CPropertyObject*>(value2);
  switch (message) {
    case kMessageSelected:
    case kMessageDeselected:
      ChangeNodeState(this);
      return CObjectInterfaceReference::Respond(message, notifier, value1, value2);
    case kMessageListItemAdded:
      AddListItem(object, item);
      // Comes after the list change so that the next rectangle is computed from the new set of
      // children.
      RePaintNode(this);
      return true;
    case kMessageListItemRemoved:
      GetRefreshRect(true);
      RemoveListItem(object, item);
      RePaintNode(this);
      return true;
    default:
      return CObjectInterfaceReference::Respond(message, notifier, value1, value2);
  }
}

void CObjectNode::TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) {
  // The pointer must have been a QWidget* when it became void*, as the cast back adjusts nothing.
  // The chosen id can be dropped, since ShowObjectMenu has already sent the command.
  if (menu && window) ShowObjectMenu(*menu, static_cast<QWidget*>(window), QPoint(point.x, point.y));
}
