// The icon graph's views.
#include "ObjectNodeView.h"

#include <QPainter>

#include "CursorUtils.h"
#include "EntryField.h"
#include "ObjectAccess.h"
#include "ObjectIconNode.h"
#include "ObjectNode.h"
#include "ObjectNodeSelection.h"
#include "ObjectQt.h"
#include "ViewUtils.h"

// -- CObjectNodeView ----------------------------------------------------------

CObjectNodeView::CObjectNodeView(QWidget* parent) : CPlainWindow(parent) {}

// The nodes go first because they and the selection hold plain pointers to the access, which is
// deleted last. The root pointer is nulled so that a call arriving during the remaining steps
// finds no graph.
CObjectNodeView::~CObjectNodeView() {
  delete mRoot;
  mRoot = nullptr;
  delete mSelection;
  delete mAccess;
}

CObjectNodeView* CObjectNodeView::CreateView(QWidget* parent) {
  auto* view = new CObjectNodeView(parent);
  view->Create(QRect(0, 0, 4000, 3000), parent);
  return view;
}

// The view owns the access and deletes the previous one. Root and selection receive the pointer
// when they are made, so set it before calling SetObject or GetSelection.
void CObjectNodeView::SetObjectAccess(CObjectAccess* access) {
  if (access == mAccess) return;
  delete mAccess;
  mAccess = access;
}

CPropertyObject* CObjectNodeView::GetObjectW() const { return mRoot ? mRoot->GetObjectW() : nullptr; }

// The top left corner of the whole graph is the view's zero point. If the root's rectangle starts
// at (-50, 20), graph point (0, 60) appears at (50, 40). The origin shifts when the graph grows to
// the left or upward.
QPoint CObjectNodeView::GetGraphOrigin() const {
  if (!mRoot) return QPoint();
  const SViewRect r = mRoot->GetRefreshRect(true);
  return QPoint(r.left, r.top);
}

void CObjectNodeView::SetObject(CPropertyObject* object) {
  if (mRoot && object == GetObjectW()) return;
  RemoveRootNode();
  mRoot = CreateObjectNode(object);
  if (mRoot) {
    // The order matters: the node takes its data list in SetObject only if it has an access, and
    // the view must be listening by then to hear what the node broadcasts while it is set up.
    mRoot->SetObjectAccess(mAccess);
    mRoot->AddListener(this);
    mRoot->SetObject(object);
  }
  ResizeRect(mRoot);
  RePaint(true);
}

void CObjectNodeView::RemoveRootNode() {
  // The selection holds plain node pointers, which would dangle once the tree is deleted.
  if (mSelection) mSelection->Clear();
  delete mRoot;
  mRoot = nullptr;
}

CObjectNode* CObjectNodeView::CreateObjectNode(CPropertyObject*) { return new CObjectNode(nullptr); }

// The node only has to be non-null; the size is that of the whole graph plus 400 units of room on
// the right and at the bottom. A graph of 600 by 300 gives 1000 by 700.
void CObjectNodeView::ResizeRect(CObjectNode* node) {
  if (!node || !mRoot) return;
  const SViewRect r = mRoot->GetRefreshRect(true);
  LogicalSetSize(r.right - r.left + 400, r.bottom - r.top + 400, false);
}

CObjectNode* CObjectNodeView::GetObjectFromPoint(QPoint point, int32_t& flags, bool order) {
  if (!mRoot) return nullptr;
  // The hit test works in graph coordinates, so the origin is added to the view point.
  return mRoot->GetObjectFromViewPoint(point + GetGraphOrigin(), flags, order);
}

CObjectNodeSelection* CObjectNodeView::GetSelection() {
  if (!mSelection) {
    mSelection = new CObjectNodeSelection;
    mSelection->SetObjectAccess(mAccess);
  }
  return mSelection;
}

// The reverse of CObjectNode::GetDrawX and GetDrawY, so the scale must not be 0. With print origin
// 20, scale 0.5 and graph origin 10, a clip edge at 40 becomes 60 / 0.5 + 10 = 130, and drawing
// 130 gives 40 again.
SViewRect CObjectNodeView::ToGraphClip(const QRect& clip) const {
  const float scale = GetPrintScale();
  const QPoint print = GetPrintOrigin();
  const QPoint origin = GetGraphOrigin();
  return {int32_t(float(clip.left() + print.x()) / scale) + origin.x(),
          int32_t(float(clip.top() + print.y()) / scale) + origin.y(),
          int32_t(float(clip.left() + clip.width() + print.x()) / scale) + origin.x(),
          int32_t(float(clip.top() + clip.height() + print.y()) / scale) + origin.y()};
}

// Only shifts by the graph origin. Scale and print origin are left out, so the result is in the
// view's logical coordinates.
QRect CObjectNodeView::ToViewRect(const SViewRect& rect) const {
  const QPoint origin = GetGraphOrigin();
  return QRect(QPoint(rect.left - origin.x(), rect.top - origin.y()),
               QSize(rect.right - rect.left, rect.bottom - rect.top));
}

// -- drawing ------------------------------------------------------------------

void CObjectNodeView::OnDraw(QPainter* dc) {
  // The aligned rectangle is rounded outward, so pixels touched only in part are drawn too. A
  // painter without clipping reports an empty rectangle, and then nothing is drawn.
  const QRect clip = dc->clipBoundingRect().toAlignedRect();
  if (clip.isEmpty()) return;
  DrawBackground(dc, clip);
  DrawObjects(dc, clip);
}

void CObjectNodeView::DrawBackground(QPainter*, const QRect&) {}

void CObjectNodeView::DrawObjects(QPainter* dc, const QRect& clip) {
  if (!mRoot) return;
  mRoot->Draw(dc, GetGraphOrigin(), ToGraphClip(clip), GetPrintScale(), GetPrintOrigin());
}

void CObjectNodeView::RedrawObject(CObjectNode* node) {
  if (!node || !isVisible()) return;
  // At once: the node's rectangle is repainted now.
  repaint(LogicalToPhysicalRect(ToViewRect(node->GetRefreshRect(true))));
}

void CObjectNodeView::RePaintNode(CObjectNode* node) {
  if (node) RePaintRect(ToViewRect(node->GetRefreshRect(true)), true);
}

void CObjectNodeView::RePaintNodeRect(const SViewRect* rect) {
  if (rect) RePaintRect(ToViewRect(*rect), true);
}

// The message decides the type behind the parameter. A static_cast from void* adjusts nothing, so
// a sender must pass exactly a CObjectNode* or SViewRect*, not a pointer to another base of the
// node.
bool CObjectNodeView::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageNodeResize:
      ResizeRect(static_cast<CObjectNode*>(parameter));
      return true;
    case kMessageNodeRepaintRect:
      RePaintNodeRect(static_cast<SViewRect*>(parameter));
      return true;
    case kMessageNodeRepaint:
      RePaintNode(static_cast<CObjectNode*>(parameter));
      return true;
    case kMessageNodeRedrawAtOnce:
      RedrawObject(static_cast<CObjectNode*>(parameter));
      return true;
    default:
      return false;
  }
}

// -- tool tips and clicks -----------------------------------------------------

bool CObjectNodeView::GetToolTipText(QPoint point, QString& text, QRect& rect) {
  int32_t flags = GetToolTipLocationFlag();
  CObjectNode* node = GetObjectFromPoint(point, flags, false);
  if (!node) return false;
  // The flags are passed on as the hit test left them, so text and rectangle are asked for with
  // the same value.
  text = ToQString(node->GetQuickDescription(flags));
  rect = ToViewRect(node->GetLocationRect(flags));
  return true;
}

void CObjectNodeView::MouseDoubleClick(QPoint point) {
  int32_t flags = GetToolTipLocationFlag();
  CObjectNode* node = GetObjectFromPoint(point, flags, false);
  if (node && node->GetObjectW()) node->DoubleClick(flags);
}

void CObjectNodeView::MouseDownSelf(QPoint point) {
  setFocus();
  int32_t flags = kLocationIcon;
  if (CObjectNode* node = GetObjectFromPoint(point, flags, false)) node->SelectObject(true);
}

// -- dragging -----------------------------------------------------------------

int32_t CObjectNodeView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  int32_t flags = kLocationIcon;
  CObjectNode* node = mRoot ? GetObjectFromPoint(point, flags, false) : nullptr;
  if (!node) return 0;
  CObjectNodeSelection* selection = GetSelection();
  selection->Clear();
  // Dragging a node that is not selected selects it first, so that the collection below finds it.
  // A node already selected leaves the selection as it is.
  if (start && !node->IsSelected()) node->SelectObject(true);
  selection->CheckSelectNode(mRoot);
  rect = ToViewRect(selection->GetDragRect());
  // Without start only the rectangle is wanted, so no nodes stay listed for a later mouse release
  // to act on.
  if (!start) selection->Clear();
  return BeginDragging(point, rect, IsMovingMode() ? kDragMove : kDragLine);
}

void CObjectNodeView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  const int32_t type = GetDragType();
  // Other kinds of drag, such as a rubber band, leave the nodes alone.
  if ((type != kDragMove && type != kDragLine) || !mSelection || !mSelection->ContainsSelection()) return;
  if (IsMovingMode()) {
    MoveObject(mSelection, point, rect);
  } else {
    LinkObject(mSelection, point, rect);
  }
  // The selection's own Move and Link clear it already; this covers an override of MoveObject or
  // LinkObject that uses neither.
  mSelection->Clear();
}

// View and graph coordinates differ only by a shift, so the distance needs no conversion: from
// (100, 80) to (130, 70) moves the nodes by 30 and -10.
void CObjectNodeView::MoveObject(CObjectNodeSelection* selection, QPoint point, const QRect&) {
  const SViewPoint start = GetOrigPoint();
  selection->Move(point.x() - start.x, point.y() - start.y);
}

void CObjectNodeView::LinkObject(CObjectNodeSelection* selection, QPoint point, const QRect&) {
  int32_t flags = kLocationIcon;
  // The target is null when the button is released over empty ground, so overrides of Link have to
  // accept null.
  selection->Link(GetObjectFromPoint(point, flags, false), GetLinkFlag());
}

const QCursor* CObjectNodeView::GetNodeDragCursor(CObjectNode* dragged, CObjectNode* target) {
  if (!dragged) return nullptr;
  return GetObjectDragCursor(dragged->GetObjectW(), target ? target->GetObjectW() : nullptr);
}

QCursor CObjectNodeView::GetDragCursor(QPoint point) {
  if (IsMovingMode())
    return GetDragType() == kDragMove ? UCursorUtils::GetMoveCursor() : UCursorUtils::GetDragCursor();
  int32_t flags = kLocationIcon;
  CObjectNode* target = GetObjectFromPoint(point, flags, false);
  const QCursor* cursor = GetNodeDragCursor(mSelection ? mSelection->GetFirstNode() : nullptr, target);
  // While linking, a missing cursor means that the pair cannot be joined, and the user sees the
  // error cursor.
  return cursor ? *cursor : UCursorUtils::GetErrorCursor();
}

void CObjectNodeView::RemoveChildWindows() { RemoveRootNode(); }

// -- CObjectIconNodeView ------------------------------------------------------

CObjectIconNodeView::CObjectIconNodeView(QWidget* parent) : CObjectNodeView(parent) {
  // One field serves all nodes; it stays hidden until EditObjectName places it over a name.
  mNameField = new CEntryField(this);
  mNameField->setGeometry(0, 0, 240, 30);
  mNameField->hide();
  mNameField->AddListener(this);
}

CObjectIconNodeView::~CObjectIconNodeView() {
  // The field can outlive this part of the object, so it must stop reporting here first. It is
  // null after RemoveChildWindows.
  if (mNameField) mNameField->RemoveListener(this);
}

CObjectNode* CObjectIconNodeView::CreateObjectNode(CPropertyObject*) { return new CObjectIconNode(nullptr); }

void CObjectIconNodeView::SetGridDistance(int32_t distance) {
  // Zero is ignored because the distance is a divisor in DrawBackground and MoveObject.
  if (distance != 0) mGridDistance = distance;
}

// Existing nodes stay where they are; the setting affects later moves and the colour of the dots.
void CObjectIconNodeView::SetGridOn(bool on) {
  if (on == mGridOn) return;
  mGridOn = on;
  RePaint(false);
}

void CObjectIconNodeView::SetGridVisible(bool visible) {
  if (visible == mGridVisible) return;
  mGridVisible = visible;
  RePaint(false);
}

void CObjectIconNodeView::OnDraw(QPainter* dc) {
  const QRect clip = dc->clipBoundingRect().toAlignedRect();
  if (clip.isEmpty()) return;
  DrawBackground(dc, clip);
  DrawObjects(dc, clip);
  // Drawn last, so the links lie over the nodes.
  DrawLinks(dc, clip);
}

void CObjectIconNodeView::DrawBackground(QPainter* dc, const QRect& clip) {
  // The dots are an aid on the screen and are left out on a printer.
  if (!GetRootNode() || !mGridVisible || (dc->device() && dc->device()->devType() == QInternal::Printer))
    return;
  const QPoint origin = GetGraphOrigin();
  const int32_t d = mGridDistance;
  // Dots at the graph coordinates that are multiples of the distance.
  auto firstMultiple = [d](int32_t value) {
    return value >= 0 ? (value + d - 1) / d * d : -((-value) / d * d);
  };
  // Blue dots tell the user that moves snap to the grid, black ones that the grid is merely shown.
  const QPen& pen = *UViewUtils::PickPen(mGridOn ? kColorBlue : kColorBlack);
  dc->save();
  dc->setPen(pen);
  for (int32_t y = firstMultiple(clip.top() + origin.y()); y < clip.top() + clip.height() + origin.y();
       y += d) {
    for (int32_t x = firstMultiple(clip.left() + origin.x()); x < clip.left() + clip.width() + origin.x();
         x += d)
      dc->drawPoint(x - origin.x(), y - origin.y());
  }
  dc->restore();
}

void CObjectIconNodeView::DrawLinks(QPainter* dc, const QRect& clip) {
  auto* root = dynamic_cast<CObjectIconNode*>(GetRootNode());
  if (!root) return;
  root->DrawLinks(dc, GetGraphOrigin(), ToGraphClip(clip), GetPrintScale(), GetPrintOrigin());
}

void CObjectIconNodeView::MoveObject(CObjectNodeSelection* selection, QPoint point, const QRect& rect) {
  if (!mGridOn) {
    CObjectNodeView::MoveObject(selection, point, rect);
    return;
  }
  const SViewPoint start = GetOrigPoint();
  const SViewRect drag = selection->GetDragRect();
  const int32_t d = mGridDistance;
  // Snaps the left edge of the whole selection to a grid line and moves all nodes by the same
  // amount, so their spacing is kept. With distance 20, left edge 33 and a drag of 10, 43 / 20 *
  // 20 = 40 and dx is 7. The division truncates, so a drag of 0 gives 20 - 33 = -13.
  const int32_t dx = d * ((point.x() - start.x + drag.left) / d) - drag.left;
  const int32_t dy = d * ((point.y() - start.y + drag.top) / d) - drag.top;
  selection->Move(dx, dy);
}

void CObjectIconNodeView::MouseDownSelf(QPoint point) {
  setFocus();
  int32_t flags = kLocationIcon | kLocationName;
  CObjectNode* node = GetObjectFromPoint(point, flags, false);
  if (!node) return;
  node->SelectObject(true);
  // The hit test has narrowed the flags by now; editing starts only if the name alone was hit, not
  // the icon.
  if (flags == kLocationName) EditObjectName(node);
}

void CObjectIconNodeView::MouseUpSelf(QPoint point) {
  setFocus();
  int32_t flags = kLocationIcon;
  if (CObjectNode* node = GetObjectFromPoint(point, flags, false)) {
    node->SelectObject(true);
  } else if (GetObjectAccess()) {
    GetObjectAccess()->DeSelectAll();
  }
}

void CObjectIconNodeView::MouseDownWithShiftSelf(QPoint point) {
  if (!IsMovingMode()) return;
  setFocus();
  int32_t flags = kLocationIcon;
  if (CObjectNode* node = GetObjectFromPoint(point, flags, false))
    node->SetSelected(!node->IsObjectSelected());
}

int32_t CObjectIconNodeView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  if (start && IsMovingMode()) {
    int32_t flags = kLocationIcon;
    // Empty ground starts a rubber band: it begins with no size and grows from the opposite
    // corner. If the drag cannot begin, the ordinary handling below follows.
    if (!GetObjectFromPoint(point, flags, false)) {
      mMultiSelect = true;
      if (GetObjectAccess()) GetObjectAccess()->DeSelectAll();
      rect = QRect(point, QSize(0, 0));
      if (const int32_t type = BeginDragging(point, rect, kDragOppCorner)) return type;
    }
  }
  // Keeps the release of an ordinary drag from being taken for the end of a rubber band.
  mMultiSelect = false;
  CObjectNodeView::MouseDownDragSelf(point, rect, start);
  return 0;
}

void CObjectIconNodeView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  if (IsMovingMode() && mMultiSelect) {
    mMultiSelect = false;
    MouseUpMultiSelect(point, rect);
    return;
  }
  CObjectNodeView::MouseUpDragSelf(point, rect);
}

void CObjectIconNodeView::MouseUpMultiSelect(QPoint, const QRect& rect) {
  auto* root = dynamic_cast<CObjectIconNode*>(GetRootNode());
  if (!root) return;
  const QPoint origin = GetGraphOrigin();
  // A band drawn up or to the left has negative sizes; normalizing swaps the edges so that left
  // lies before right.
  const QRect band = rect.normalized();
  root->SelectRect({band.left() + origin.x(), band.top() + origin.y(),
                    band.left() + band.width() + origin.x(), band.top() + band.height() + origin.y()});
}

const QFont* CObjectIconNodeView::GetEditFont() {
  if (auto* root = dynamic_cast<CObjectIconNode*>(GetRootNode())) return root->GetDisplayFont();
  return UViewUtils::GetFont();
}

void CObjectIconNodeView::EditObjectName(CObjectNode* node) {
  if (!node) return;
  // A name is changed through the view that lists the object, the parent; a root without one acts
  // for itself.
  CObjectInterface* owner = node->GetParentInterface() ? node->GetParentInterface() : node;
  CPropertyObject* object = node->GetObjectW();
  if (!object || !owner->CanModifyName(object)) return;
  // Set only after the checks, so EnterObjectName has a node only while an edit is open.
  mEditedNode = node;
  auto* icon = dynamic_cast<CObjectIconNode*>(node);
  const QRect box = ToViewRect(icon ? icon->GetTextRect(true) : node->GetRefreshRect(true));
  // Leaves room around the text for the field: a box of 80 by 16 becomes 84 by 18.
  mNameField->setGeometry(LogicalToPhysicalRect(box.adjusted(-2, -1, 2, 1)));
  if (const QFont* font = GetEditFont()) mNameField->setFont(*font);
  mNameField->setText(ToQString(owner->GetObjectName(object)));
  mNameField->show();
  mNameField->setFocus();
}

void CObjectIconNodeView::EnterObjectName() {
  if (!mEditedNode) return;
  CObjectNode* node = mEditedNode;
  // Forgotten before the renaming and hiding, so a further field message caused by either returns
  // at the first test instead of entering the name twice.
  mEditedNode = nullptr;
  CObjectInterface* owner = node->GetParentInterface() ? node->GetParentInterface() : node;
  const MString name = FromQString(mNameField->text());
  if (CPropertyObject* object = node->GetObjectW()) owner->SetObjectName(object, name.c_str());
  mNameField->hide();
}

bool CObjectIconNodeView::ListenToMessage(int32_t message, void* parameter) {
  // Only this view's own field ends the edit; everything else goes to the base class.
  if (message == kMsgFieldChanged && parameter == static_cast<void*>(mNameField)) {
    EnterObjectName();
    return true;
  }
  return CObjectNodeView::ListenToMessage(message, parameter);
}

void CObjectIconNodeView::BringObjectIntoFocus(CPropertyObject* object, int32_t type) {
  CObjectNode* root = GetRootNode();
  if (!root) return;
  // An object not in the graph gives index 0, which yields a null reference, and nothing happens.
  if (auto* node = dynamic_cast<CObjectNode*>(root->GetObjectReference(root->GetObjectIndex(object))))
    BringNodeIntoFocus(node, type);
}

void CObjectIconNodeView::BringNodeIntoFocus(CObjectNode* node, int32_t type) {
  // A hidden node gets one chance to show itself through MakeVisible. CObjectNode's version
  // answers false, so without an override there is no scrolling.
  if (!node || (!node->IsReallyVisible() && !node->MakeVisible())) return;
  auto* icon = dynamic_cast<CObjectIconNode*>(node);
  const QRect box = ToViewRect(icon ? icon->GetIconRect(true) : node->GetRefreshRect(true));
  ScrollIntoView(box.center(), type);
}

void CObjectIconNodeView::RemoveChildWindows() {
  delete mNameField;
  // Nulled so that the destructor does not touch the deleted field.
  mNameField = nullptr;
  RemoveRootNode();
}
