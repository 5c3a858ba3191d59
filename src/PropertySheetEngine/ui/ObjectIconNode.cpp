// Icon nodes, their links and their picture task.
#include "ObjectIconNode.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "Image.h"
#include "ViewUtils.h"

namespace {

// Lays out, hit-tests and draws a tree of nodes, each a picture with a name below it, tags at the
// sides and link points on the edges, and draws the arrows between them. Rectangles are kept in
// graph coordinates and converted with an origin and a scale only for drawing. A node that has a
// front node takes its icon and text rectangles from there. Pictures are made by a worker task
// that RefreshImage starts, and are held in an atomic pointer. A link and its target node point at
// each other, so each detaches from the other when it goes.
constexpr int32_t kTagFlags[3][2] = {{kLocationTag0Left, kLocationTag0Right},
                                     {kLocationTag1Left, kLocationTag1Right},
                                     {kLocationTag2Left, kLocationTag2Right}};
constexpr int32_t kLinkSides[4] = {kLocationLinkTop, kLocationLinkBottom, kLocationLinkLeft,
                                   kLocationLinkRight};

// Does [low, high] overlap [begin, end)?
bool RangeMeets(int32_t low, int32_t high, int32_t begin, int32_t end) { return low < end && high >= begin; }

}  // namespace

// -- CObjectIconNode ----------------------------------------------------------

CObjectIconNode::CObjectIconNode(CObjectNode* parent) : CObjectNode(parent) {
  // The name rectangle is derived from the icon rectangle, so the icon comes first.
  RefreshIconRect();
  RefreshTextRect();
}

CObjectIconNode::~CObjectIconNode() {
  // The task's work uses this node's own parts: stop it first.
  if (auto* task = dynamic_cast<CObjectInterfaceReferenceThread*>(GetWorkerTask())) {
    // Both directions are cut: the node forgets the task, and the task forgets the node.
    SetWorkerTask(nullptr);
    task->SetObjectRef(nullptr);
  }
  ResetImage();
  ClearThreadList();
  ClearObjectList();
  // Links that start at other nodes may still point here. This clears their target, so they are
  // not left with a pointer to a deleted node.
  ResetLinkToList();
}

CObjectNode* CObjectIconNode::NewChildNode() { return new CObjectIconNode(this); }

CObjectIconNode* CObjectIconNode::GetFrontNode() const { return dynamic_cast<CObjectIconNode*>(GetFront()); }

void CObjectIconNode::SetObject(CPropertyObject* object) {
  if (object == GetObjectW()) return;
  CObjectNode::SetObject(object);
  RunLinks();
}

// An empty hook that SetObject calls once a different object is in place. Setting the same object
// again does not reach it.
void CObjectIconNode::RunLinks() {}

void CObjectIconNode::Expand(bool expand) {
  mExpanded = expand;
  ShowChildren(expand, false);
}

bool CObjectIconNode::MakeVisible() {
  // The recursive call comes before Expand, so ancestors open from the top of the tree down. The
  // node itself is not expanded. The comparison with this stops the recursion at a node that names
  // itself as its parent.
  if (auto* parent = dynamic_cast<CObjectIconNode*>(GetParentNode()); parent && parent != this) {
    parent->MakeVisible();
    parent->Expand(true);
  }
  return true;
}

bool CObjectIconNode::SetFlagSelf(int32_t flags) {
  // The exclusive or leaves the bits that differ, and it has to be taken before the base call can
  // store the new flags. Only a change of the compact bit invalidates the drawing rectangle here.
  const bool compactChanged = ((flags ^ mFlags) & kDisplayCompact) != 0;
  CObjectNode::SetFlagSelf(flags);
  if (compactChanged) mDrawRectValid = false;
  return true;
}

// -- layout -------------------------------------------------------------------

void CObjectIconNode::RefreshIconRect() { mIconRect = {0, 0, 62, 42}; }

void CObjectIconNode::RefreshTextRect() {
  // The name sits 2 below the icon, is 16 high and reaches 32 past it on both sides. For the icon
  // rectangle 0, 0, 62, 42 this gives -32, 44, 94, 60.
  mNameRect = {mIconRect.left - 32, mIconRect.bottom + 2, mIconRect.right + 32, mIconRect.bottom + 18};
}

void CObjectIconNode::GetSelfRefreshRect() {
  // An attached node adds nothing to the drawing rectangle.
  if (IsAttached()) return;
  RefreshIconRect();
  RefreshTextRect();
  // The argument is false because true would ask for GetRefreshRect again while the rectangles are
  // being rebuilt.
  mDrawRect = UnionGraphRect(mDrawRect, UnionGraphRect(GetTagIconRect(false), mNameRect));
}

SViewRect CObjectIconNode::GetIconRect(bool recalculate) {
  if (CObjectIconNode* front = GetFrontNode()) return front->GetIconRect(recalculate);
  // Without recalculate the last stored rectangle is returned as it is, which is what code that
  // runs during a layout pass needs.
  if (recalculate) GetRefreshRect(true);
  return mIconRect;
}

SViewRect CObjectIconNode::GetTextRect(bool recalculate) {
  if (CObjectIconNode* front = GetFrontNode()) return front->GetTextRect(recalculate);
  if (recalculate) GetRefreshRect(true);
  return mNameRect;
}

SViewRect CObjectIconNode::GetTagIconRect(bool recalculate) {
  const SViewRect icon = GetIconRect(recalculate);
  // The margin of 32 on each side takes in the tags, which reach 28 beyond the icon.
  return {icon.left - 32, icon.top, icon.right + 32, icon.bottom};
}

bool CObjectIconNode::GetTagRect(SViewRect& rect, int32_t row, int32_t side) {
  const SViewRect icon = GetIconRect(false);
  // For an icon at 0, 0, 62, 42 the middle is 21, so the three rows span 1 to 13, 15 to 27 and 29
  // to 41. The left tags span -28 to 1 and the right ones 61 to 90, overlapping the icon's edge by
  // one unit. A row or side outside the table returns false and leaves the rectangle as it was.
  const int32_t my = (icon.top + icon.bottom) / 2;
  int32_t top = 0;
  int32_t bottom = 0;
  switch (row) {
    case 0:
      top = icon.top + 1;
      bottom = icon.top + 13;
      break;
    case 1:
      top = my - 6;
      bottom = my + 6;
      break;
    case 2:
      top = icon.bottom - 13;
      bottom = icon.bottom - 1;
      break;
    default:
      return false;
  }
  if (side == 0) {
    rect = {icon.left - 28, top, icon.left + 1, bottom};
  } else if (side == 1) {
    rect = {icon.right - 1, top, icon.right + 28, bottom};
  } else {
    return false;
  }
  return true;
}

QPoint CObjectIconNode::GetTopLinkPoint() {
  const SViewRect i = GetIconRect(false);
  // Link points are the middles of the icon's edges. For an icon at 0, 0, 62, 42 they are (31, 0),
  // (31, 42), (0, 21) and (62, 21).
  return QPoint((i.left + i.right) / 2, i.top);
}
QPoint CObjectIconNode::GetBottomLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint((i.left + i.right) / 2, i.bottom);
}
QPoint CObjectIconNode::GetLeftLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.left, (i.top + i.bottom) / 2);
}
QPoint CObjectIconNode::GetRightLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.right, (i.top + i.bottom) / 2);
}
QPoint CObjectIconNode::GetTopLeftLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.left, i.top);
}
QPoint CObjectIconNode::GetTopRightLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.right, i.top);
}
QPoint CObjectIconNode::GetBottomLeftLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.left, i.bottom);
}
QPoint CObjectIconNode::GetBottomRightLinkPoint() {
  const SViewRect i = GetIconRect(false);
  return QPoint(i.right, i.bottom);
}

bool CObjectIconNode::GetLinkRect(SViewRect& rect, int32_t side) {
  QPoint point;
  switch (side) {
    case kLocationLinkTop:
      point = GetTopLinkPoint();
      break;
    case kLocationLinkBottom:
      point = GetBottomLinkPoint();
      break;
    case kLocationLinkLeft:
      point = GetLeftLinkPoint();
      break;
    case kLocationLinkRight:
      point = GetRightLinkPoint();
      break;
    default:
      return false;
  }
  // A square 12 wide around the point: the bottom link at (31, 42) gives 25, 36, 37, 48, half of
  // it outside the icon. The corner points have no such square, since the switch accepts only the
  // four edges.
  rect = {point.x() - 6, point.y() - 6, point.x() + 6, point.y() + 6};
  return true;
}

bool CObjectIconNode::GetTagLinkPoint(int32_t row, int32_t side, QPoint& point) {
  SViewRect box;
  if (!GetTagRect(box, row, side)) return false;
  const bool outer = !IsCompact();
  // In the full display the outer edge is used: the left edge of a left tag, the right edge of a
  // right one. In compact display the choice flips to the inner edge beside the icon, because
  // DrawSelf draws no tags then.
  const int32_t x = (side == 0) == outer ? box.left : box.right;
  point = QPoint(x, (box.top + box.bottom) / 2);
  return true;
}

SViewRect CObjectIconNode::GetLocationRect(int32_t flags) {
  // No flags at all means the whole node, not an empty rectangle.
  if (flags == 0) return GetRefreshRect(true);
  SViewRect rect;
  if (flags & kLocationIcon) rect = UnionGraphRect(rect, GetIconRect(true));
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t side = 0; side < 2; ++side) {
      SViewRect box;
      if ((flags & kTagFlags[row][side]) && GetTagRect(box, row, side)) rect = UnionGraphRect(rect, box);
    }
  }
  if (flags & kLocationName) rect = UnionGraphRect(rect, GetTextRect(true));
  return rect;
}

// A compact node draws no tags, so its drag rectangle leaves out their margin.
SViewRect CObjectIconNode::GetDragRect() { return IsCompact() ? GetIconRect(true) : GetTagIconRect(true); }

// -- hit testing --------------------------------------------------------------

CObjectNode* CObjectIconNode::GetObjectFromViewPoint(const QPoint& point, int32_t& flags, bool order) {
  // A hidden node, or a point outside the refresh rectangle, rules out the whole subtree without
  // asking the children.
  if (!mVisible || !GraphRectContains(GetRefreshRect(true), point)) return nullptr;
  // The flags go in as the parts wanted and come out as the parts hit. The test on the node itself
  // clears bits even when it misses, so the request is saved and put back before the children are
  // asked.
  const int32_t requested = flags;
  if (ViewPointOnSelf(point, flags)) return this;
  flags = requested;
  return GetChildFromViewPoint(point, flags, order);
}

bool CObjectIconNode::ViewPointOnSelf(const QPoint& point, int32_t& flags) {
  if (IsAttached()) return false;
  const int32_t allowed = GetValidLocationFlag();
  auto check = [&](const SViewRect& rect, bool exists, int32_t flag) {
    if (!(flags & flag)) return;
    // A requested bit survives only if the part exists, the node allows it and the point lies in
    // it. More than one can survive: with the icon at 0, 0, 62, 42, the point (31, 2) lies both in
    // the icon and in the square of the top link. The caller has to choose between them.
    if (!(exists && (allowed & flag) && GraphRectContains(rect, point))) flags &= ~flag;
  };
  check(GetIconRect(true), true, kLocationIcon);
  check(GetTextRect(true), true, kLocationName);
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t side = 0; side < 2; ++side) {
      SViewRect box;
      const bool exists = GetTagRect(box, row, side);
      check(box, exists, kTagFlags[row][side]);
    }
  }
  for (int32_t side : kLinkSides) {
    SViewRect box;
    const bool exists = GetLinkRect(box, side);
    check(box, exists, side);
  }
  return flags != 0;
}

CObjectNode* CObjectIconNode::GetChildFromViewPoint(const QPoint& point, int32_t& flags, bool order) {
  const int32_t requested = flags;
  const int32_t count = GetChildCount();
  for (int32_t n = 0; n < count; ++n) {
    // With order set the first child is asked first, otherwise the last one. This decides which of
    // two overlapping children wins.
    CObjectNode* child = GetChild(order ? n : count - 1 - n);
    if (!child) continue;
    // Each child starts from the full request, because the one before it may have cleared bits
    // while missing.
    flags = requested;
    if (CObjectNode* hit = child->GetObjectFromViewPoint(point, flags, order)) return hit;
  }
  flags = requested;
  return nullptr;
}

// -- texts and tags -----------------------------------------------------------

MString CObjectIconNode::GetDrawText() {
  CPropertyObject* object = GetObjectW();
  MString text = object ? (mAccess ? GetObjectName(object) : object->GetObjectName()) : MString();
  // The dots mark a collapsed node that has children. ReallyGetTextRect measures this same text,
  // so the name rectangle makes room for them.
  if (!mExpanded && GetChildCount() > 0) text += u"...";
  return text;
}

MString CObjectIconNode::GetTagText(int32_t, int32_t) { return MString(); }

MString CObjectIconNode::GetTagTextByLocation(int32_t flag) {
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t side = 0; side < 2; ++side) {
      // The match is exact, so a combination of two tag flags finds no cell and gives the empty
      // text.
      if (kTagFlags[row][side] == flag) return GetTagText(row, side);
    }
  }
  return MString();
}

const QFont* CObjectIconNode::GetDisplayFont() {
  return IsCompact() ? UViewUtils::GetSmallFont() : UViewUtils::GetFont();
}

const QFont* CObjectIconNode::GetTagFont() { return UViewUtils::GetSmallFont(); }

SViewRect CObjectIconNode::ReallyGetTextRect(const QFont* font, float scale) {
  const QString text = QString::fromUtf16(GetDrawText().c_str());
  const QFontMetrics metrics(font ? *font : QFont());
  // The font is measured in painter units, and dividing by the scale turns the size into graph
  // units, so that the later conversion gives the measured size again. A text 100 wide at scale
  // 0.5 needs 200 graph units. The scale must be greater than zero.
  const int32_t width = int32_t(float(metrics.horizontalAdvance(text)) / scale);
  const int32_t height = int32_t(float(metrics.height()) / scale);
  // The centre of the old rectangle is kept, so the name grows or shrinks evenly to both sides.
  // The right and bottom edges are then counted from the new left and top, which keeps the full
  // size when halving rounds down.
  const int32_t cx = (mNameRect.left + mNameRect.right) / 2;
  const int32_t cy = (mNameRect.top + mNameRect.bottom) / 2;
  mNameRect.left = cx - width / 2;
  mNameRect.right = mNameRect.left + width;
  mNameRect.top = cy - height / 2;
  mNameRect.bottom = mNameRect.top + height;
  return mNameRect;
}

// -- pictures -----------------------------------------------------------------

CImage* CObjectIconNode::GetImage() {
  // A picture made by a task comes before the static one. This path starts no task; only
  // GetDynamicImage does that through RefreshImage.
  if (CImage* picture = GetIconRunImage(UseChildImage())) return picture;
  return GetStaticImage();
}

CImage* CObjectIconNode::GetIconRunImage(bool useChild) {
  if (CImage* image = mDynamicImage.load()) return image;
  if (!useChild) return nullptr;
  // Only the first child is followed, at each level down, until a node with a picture of its own
  // is found. The picture still belongs to that node.
  auto* first = dynamic_cast<CObjectIconNode*>(GetChild(0));
  return first ? first->GetIconRunImage(true) : nullptr;
}

CImage* CObjectIconNode::GetDynamicImage() {
  // Starts a task if one is due, then returns whatever picture is there now, which may be null
  // while the task works.
  RefreshImage();
  return mDynamicImage.load();
}

void CObjectIconNode::RefreshImage() {
  // Nothing starts while a picture exists, a task is already set or the allowed attempts are used
  // up.
  if (mDynamicImage.load() || mAttempts >= mAllowed || GetWorkerTask()) return;
  // Counted before the start, so attempts that fail also use up the allowance and a node without a
  // picture does not try for ever.
  ++mAttempts;
  CObjectIconNodeThread* task = NewPictureTask();
  // Set before Execute, so a further call to RefreshImage finds the task and starts no second one.
  // If Execute refuses, the node is freed for the next attempt.
  SetWorkerTask(task);
  if (!task->Execute()) SetWorkerTask(nullptr);
}

CObjectIconNodeThread* CObjectIconNode::NewPictureTask() { return new CObjectIconNodeThread(this); }

// An empty hook for making the picture, called for the task through RunFromThread. A picture made
// here belongs in SetDynamicImage, which takes it over.
void CObjectIconNode::ReallyRefreshImage() {}

void CObjectIconNode::SetDynamicImage(CImage* image) {
  // The node owns its picture. The exchange swaps the pointers in one atomic step, so two callers
  // cannot both get the same old picture to delete. The comparison guards against deleting the
  // picture that was just stored again.
  CImage* previous = mDynamicImage.exchange(image);
  if (previous != image) delete previous;
}

void CObjectIconNode::ResetImage() {
  delete mDynamicImage.exchange(nullptr);
  // With the count back at zero, RefreshImage may try again after a reset.
  mAttempts = 0;
}

void CObjectIconNode::RunFromThread() { ReallyRefreshImage(); }

void CObjectIconNode::RefreshAfterImage() { ChangeNodeState(this); }

// -- drawing ------------------------------------------------------------------

bool CObjectIconNode::DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin) {
  // Tags and link marks come after the icon, because they overlap its edge and would be covered by
  // it.
  DrawIcon(dc, origin, clip, scale, printOrigin, false);
  DrawTextW(dc, origin, clip, scale, printOrigin);
  if (!IsCompact()) {
    DrawTags(dc, origin, scale, printOrigin);
    DrawLinkCircles(dc, origin, scale, printOrigin);
  }
  return true;
}

void CObjectIconNode::DrawIcon(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin, bool highlight) {
  const SViewRect icon = GetIconRect(true);
  const QRect rect = CObjectNode::GetDrawRect(icon, origin, scale, printOrigin);
  if (highlight) dc->fillRect(rect, *UViewUtils::PickBrush(Color_Brush(19)));
  if (CImage* picture = GetImage()) {
    // The picture is inset by one unit on each side, so a 62 by 42 icon holds a picture of 60 by
    // 40 and its rim stays free.
    const QPoint at = GetDrawPoint(QPoint(icon.left + 1, icon.top + 1), origin, scale, printOrigin);
    picture->Draw(dc, at.x(), at.y(), int32_t(scale * float(icon.right - icon.left - 2)),
                  int32_t(scale * float(icon.bottom - icon.top - 2)), false);
    // Text goes only over the node's own task picture, not over a static picture or one borrowed
    // from a child.
    if (picture == mDynamicImage.load() && !IsCompact())
      DrawIconText(dc, origin, clip, scale, printOrigin, picture);
  }
  // Drawn after the picture, which would otherwise hide the selection mark.
  if (IsSelected()) UViewUtils::DotObject(dc, rect, true);
}

void CObjectIconNode::DrawTextW(QPainter* dc, const QPoint& origin, const SViewRect&, float scale,
                                const QPoint& printOrigin) {
  const QFont* font = GetDisplayFont();
  // The text is measured again for the current font and scale, so the background filled below fits
  // the name exactly as it is drawn.
  const QRect rect = CObjectNode::GetDrawRect(ReallyGetTextRect(font, scale), origin, scale, printOrigin);
  dc->save();
  dc->fillRect(rect, *UViewUtils::PickBrush(GetTextBackgroundColor()));
  if (font) dc->setFont(*font);
  dc->setPen(*UViewUtils::PickPen(kColorBlack));
  // Rounding to whole units can leave the rectangle slightly narrower than the text, so clipping
  // is turned off.
  dc->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
               QString::fromUtf16(GetDrawText().c_str()));
  dc->restore();
}

void CObjectIconNode::DrawTextWithInvertColor(QPainter* dc, const QRect& rect, const MString& text,
                                              const CImage* picture, const QFont* font) {
  if (!picture) return;
  const int32_t right = int32_t(picture->GetImageWidth()) - 1;
  const int32_t bottom = int32_t(picture->GetImageHeight()) - 1;
  dc->save();
  if (font) dc->setFont(*font);
  // The pen colour is worked out from the whole picture, from pixel 0, 0 to the last one, so that
  // the text stands out against it. This is why a null picture ends the method early.
  dc->setPen(*UViewUtils::PickPen(UViewUtils::GetInvertColor(picture, 0, 0, right, bottom)));
  dc->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf16(text.c_str()));
  dc->restore();
}

void CObjectIconNode::DrawTag(QPainter* dc, const QPoint& origin, int32_t row, int32_t side, float scale,
                              const QPoint& printOrigin, Color_Brush colour) {
  SViewRect box;
  if (!GetTagRect(box, row, side)) return;
  const QRect rect = CObjectNode::GetDrawRect(box, origin, scale, printOrigin);
  dc->save();
  dc->fillRect(rect, *UViewUtils::PickBrush(colour));
  if (const QFont* font = GetTagFont()) dc->setFont(*font);
  dc->setPen(*UViewUtils::PickPen(kColorBlack));
  // The text area is drawn in by 2 at the sides and 1 above and below, which keeps it off the
  // frame. The frame comes last, on top of the fill and the text.
  dc->drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextSingleLine,
               QString::fromUtf16(GetTagText(row, side).c_str()));
  UViewUtils::FrameRect(dc, rect, kColorBlack);
  dc->restore();
}

void CObjectIconNode::DrawLinkCircles(QPainter* dc, const QPoint& origin, float scale,
                                      const QPoint& printOrigin) {
  for (int32_t side : kLinkSides) {
    bool active = false;
    // A side that the node does not offer as a link is left out altogether. For the others the
    // call also reports whether the link is active.
    if (!ValidLink(side, active)) continue;
    const Color_Brush colour = active ? kColorBlue : kColorLightGrey;
    switch (side) {
      case kLocationLinkBottom:
        DrawLinkCircle(dc, origin, GetBottomLinkPoint(), scale, printOrigin, colour);
        break;
      case kLocationLinkTop:
        DrawBracketLinkCircle(dc, origin, GetTopLinkPoint(), side, scale, printOrigin);
        break;
      case kLocationLinkLeft:
        DrawBracketLinkCircle(dc, origin, GetLeftLinkPoint(), side, scale, printOrigin);
        break;
      default:
        DrawBracketLinkCircle(dc, origin, GetRightLinkPoint(), side, scale, printOrigin);
        break;
    }
  }
}

void CObjectIconNode::DrawLinkCircle(QPainter* dc, const QPoint& origin, const QPoint& point, float scale,
                                     const QPoint& printOrigin, Color_Brush) {
  // Only the centre is scaled. The radius stays at 4 painter units at any scale, while the square
  // that GetLinkRect uses for hits is measured in graph units.
  const QPoint at = GetDrawPoint(point, origin, scale, printOrigin);
  dc->drawEllipse(at, 4, 4);
}

void CObjectIconNode::DrawBracketLinkCircle(QPainter* dc, const QPoint& origin, const QPoint& point,
                                            int32_t side, float scale, const QPoint& printOrigin) {
  const QPoint at = GetDrawPoint(point, origin, scale, printOrigin);
  dc->fillRect(QRect(at.x() - 2, at.y() - 2, 5, 5), *UViewUtils::PickBrush(kColorLightGrey));
  // A bracket opening away from the icon, with a highlight and a shadow.
  const int32_t dx = side == kLocationLinkLeft ? -1 : side == kLocationLinkRight ? 1 : 0;
  const int32_t dy = side == kLocationLinkTop ? -1 : 0;
  // The long stroke lies 4 units outside the point and the two arms run 3 units back. For a right
  // link drawn at (62, 21) the stroke runs from (66, 17) to (66, 25), and the arms end at x 63.
  const QPoint out(at.x() + 4 * dx, at.y() + 4 * dy);
  const QPoint along = dx != 0 ? QPoint(0, 4) : QPoint(4, 0);
  UViewUtils::Line(dc, out - along, out + along, kColorBlack);
  UViewUtils::Line(dc, out - along, out - along - QPoint(3 * dx, 3 * dy), kColorBlack);
  UViewUtils::Line(dc, out + along, out + along - QPoint(3 * dx, 3 * dy), kColorBlack);
  // One unit towards the icon. The first half of this inner line is white and the second half
  // grey.
  const QPoint inner(-dx, -dy);
  UViewUtils::Line(dc, out - along + inner, out + inner, kColorWhite);
  UViewUtils::Line(dc, out + inner, out + along + inner, kColorMiddleGrey);
}

void CObjectIconNode::DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                                    const QPoint& printOrigin) {
  auto* node = dynamic_cast<CObjectIconNode*>(child);
  // Attached nodes are left out of layout, hit testing and selection, so no line is drawn to or
  // from one. The same goes for a child that is not an icon node.
  if (!node || node->IsAttached() || IsAttached() || !ShouldDrawChildLink(child)) return;
  QPoint from;
  QPoint to;
  GetBottomChildLinkPoint(from);
  node->GetTopChildLinkPoint(to);
  DrawChildLinkLine(dc, GetDrawPoint(from, origin, scale, printOrigin),
                    GetDrawPoint(to, origin, scale, printOrigin));
}

void CObjectIconNode::DrawChildLinkLine(QPainter* dc, const QPoint& from, const QPoint& to) {
  UViewUtils::Line(dc, from, to, kColorBlack);
}

void CObjectIconNode::DirectRefresh(QPainter* dc, const QPoint& origin, float scale,
                                    const QPoint& printOrigin) {
  // Redraws the icon alone, with its highlight, without the name, tags or links.
  if (IsReallyVisible()) DrawIcon(dc, origin, GetRefreshRect(true), scale, printOrigin, true);
}

void CObjectIconNode::DrawLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                const QPoint& printOrigin) {
  // A node that is not really visible ends the walk, so the links of its whole subtree are left
  // out too.
  if (!IsReallyVisible()) return;
  DrawLinksSelf(dc, origin, clip, scale, printOrigin);
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (auto* child = dynamic_cast<CObjectIconNode*>(GetChild(i)))
      child->DrawLinks(dc, origin, clip, scale, printOrigin);
  }
}

void CObjectIconNode::DrawLinkTo(QPainter* dc, const QPoint& origin, CObjectIconNode* target, float scale,
                                 const QPoint& printOrigin, Color_Brush colour, bool fromRight) {
  if (!target || !target->IsReallyVisible()) return;
  const QPoint from = fromRight ? GetRightLinkPoint() : GetLeftLinkPoint();
  // The arrow ends at the target's left edge whichever side it leaves from.
  UViewUtils::LineWithArrowAtEnd(dc, GetDrawPoint(from, origin, scale, printOrigin),
                                 GetDrawPoint(target->GetLeftLinkPoint(), origin, scale, printOrigin), colour,
                                 GetArrowSize());
}

// -- links --------------------------------------------------------------------

bool CObjectIconNode::GetLinkFromPoint(QPoint& point, int32_t, bool) {
  // The location is ignored here, so links leave from the right edge whatever their location. An
  // override can return false to refuse one, and GetDrawPoints then draws no link.
  point = GetRightLinkPoint();
  return true;
}

bool CObjectIconNode::GetLinkToPoint(QPoint& point, bool) {
  point = GetLeftLinkPoint();
  return true;
}

void CObjectIconNode::AddLinkTo(CObjectIconNodeLink* link) {
  // Null and repeated links are ignored, so a link stands in the list once at most. The list does
  // not own its links.
  if (link && std::find(mLinksTo.begin(), mLinksTo.end(), link) == mLinksTo.end()) mLinksTo.push_back(link);
}

void CObjectIconNode::RemoveLinkTo(CObjectIconNodeLink* link) {
  mLinksTo.erase(std::remove(mLinksTo.begin(), mLinksTo.end(), link), mLinksTo.end());
}

void CObjectIconNode::ResetLinkToList() {
  // Works on a copy, because SetToNode calls back into RemoveLinkTo, which erases from mLinksTo
  // and would upset a loop over the list itself.
  const std::vector<CObjectIconNodeLink*> links = mLinksTo;
  for (CObjectIconNodeLink* link : links) link->SetToNode(nullptr);
  mLinksTo.clear();
}

// -- selection and moving -----------------------------------------------------

void CObjectIconNode::SelectRect(const SViewRect& rect) {
  if (!IsReallyVisible()) return;
  // Only adds to the selection: a node outside the rectangle keeps the state it had. An attached
  // node is not selected itself, but its children are still visited when it is expanded.
  if (!IsAttached() && GraphRectsMeet(GetIconRect(true), rect)) SetSelected(true);
  if (!mExpanded) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (auto* child = dynamic_cast<CObjectIconNode*>(GetChild(i))) child->SelectRect(rect);
  }
}

void CObjectIconNode::Move(int32_t dx, int32_t dy) {
  CObjectNode::Move(dx, dy);
  // The children take the same step as their parent, so the subtree keeps its shape.
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (CObjectNode* child = GetChild(i)) child->Move(dx, dy);
  }
}

// -- CObjectIconNodeLink ------------------------------------------------------

bool CObjectIconNodeLink::sDrawLabel = false;

CObjectIconNodeLink::~CObjectIconNodeLink() {
  // Both nodes hold pointers to this link, so it leaves both lists before it is gone. The location
  // must be the one it was registered under in Link.
  if (mFrom) mFrom->RemoveLinkFrom(this, mLocation);
  if (mTo) mTo->RemoveLinkTo(this);
}

bool CObjectIconNodeLink::GetLabelText(MString& text) { return mFrom && mFrom->GetLinkText(this, text); }

bool CObjectIconNodeLink::Link(CObjectIconNode* from, CObjectIconNode* to, int32_t location) {
  // The start node has to accept the link before any field is set, so a refused link does not
  // record a node that does not know it. The target may be null, in which case FindToNode can look
  // it up later.
  if (!from || !from->AddLinkFrom(this, location)) return false;
  mFrom = from;
  mLocation = location;
  if (to) SetToNode(to);
  return true;
}

void CObjectIconNodeLink::SetToNode(CObjectIconNode* node) {
  if (node == mTo) return;
  // The link leaves the old target's list before it joins the new one, so it is in one list at
  // most. A null node just detaches it.
  if (mTo) mTo->RemoveLinkTo(this);
  mTo = node;
  if (node) node->AddLinkTo(this);
}

void CObjectIconNodeLink::FindToNode() {
  CPropertyObject* target = mToObject;
  // The search starts from the link's start node. When no icon node is found for the object, mTo
  // stays null and the next call to GetDrawPoints searches again.
  if (mFrom && target) SetToNode(dynamic_cast<CObjectIconNode*>(mFrom->FindNode(target)));
}

bool CObjectIconNodeLink::GetDrawPoints(QPoint& from, QPoint& to, bool forceFrom, bool forceTo) {
  // The target is looked up only when it is needed, so a link may be made before the node of its
  // object exists.
  if (!mTo) FindToNode();
  if (!mFrom || !mTo) return false;
  // Each force flag skips the visibility test for its own end only.
  if (!forceFrom && !mFrom->IsReallyVisible()) return false;
  if (!forceTo && !mTo->IsReallyVisible()) return false;
  if (!mFrom->GetLinkFromPoint(from, mLocation, forceFrom)) return false;
  mTo->GetLinkToPoint(to, forceTo);
  return true;
}

bool CObjectIconNodeLink::Draw(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin, bool forceFrom, bool forceTo) {
  QPoint from;
  QPoint to;
  // The clip is tested in graph coordinates, before the points are converted for the painter.
  if (!GetDrawPoints(from, to, forceFrom, forceTo) || !ShouldDraw(clip, from, to)) return false;
  const Color_Brush colour = mFrom->GetLinkColor(mLocation);
  const QPoint first = CObjectNode::GetDrawPoint(from, origin, scale, printOrigin);
  const QPoint second = CObjectNode::GetDrawPoint(to, origin, scale, printOrigin);
  UViewUtils::LineWithArrowAtEnd(dc, first, second, colour, 10);
  MString text;
  if (sDrawLabel && GetLabelText(text)) DrawLabel(dc, first, second, text, colour);
  return true;
}

bool CObjectIconNodeLink::ShouldDraw(const SViewRect& clip, const QPoint& first, const QPoint& second) {
  if (first.y() == second.y() && first.x() != second.x())
    return RangeMeets(std::min(first.x(), second.x()), std::max(first.x(), second.x()), clip.left,
                      clip.right);
  if (first.x() == second.x())
    return RangeMeets(std::min(first.y(), second.y()), std::max(first.y(), second.y()), clip.top,
                      clip.bottom);
  // The points are put in order from left to right. Vertical lines have been dealt with above, so
  // the width that the slope is divided by is greater than zero.
  return first.x() < second.x() ? ShouldDrawOrderedPoints(clip, first, second)
                                : ShouldDrawOrderedPoints(clip, second, first);
}

bool CObjectIconNodeLink::ShouldDrawOrderedPoints(const SViewRect& clip, const QPoint& left,
                                                  const QPoint& right) {
  // The line is cut to the clip's width, and the heights at both cuts are compared with the clip's
  // height. From (0, 0) to (100, 50) with a clip from x 20 to 60, the slope is 0.5 and the heights
  // are 10 and 30. A clip from y 0 to 20 is met, one from 40 to 80 is not.
  const int32_t x0 = std::max(left.x(), clip.left);
  const int32_t x1 = std::min(right.x(), clip.right);
  if (x0 >= x1) return false;
  const float slope = float(right.y() - left.y()) / float(right.x() - left.x());
  const int32_t y0 = left.y() + int32_t(slope * float(x0 - left.x()));
  const int32_t y1 = left.y() + int32_t(slope * float(x1 - left.x()));
  return RangeMeets(std::min(y0, y1), std::max(y0, y1), clip.top, clip.bottom);
}

QRect CObjectIconNodeLink::GetLabelRect(const QPoint& first, const QPoint& second) {
  const int32_t mx = (first.x() + second.x()) / 2;
  const int32_t my = (first.y() + second.y()) / 2;
  // A QRect made from two points includes both corners, so the 1 is taken off to give a box of
  // exactly 12 by 16 around the middle of the line.
  return QRect(QPoint(mx - 6, my - 8), QPoint(mx + 6 - 1, my + 8 - 1));
}

bool CObjectIconNodeLink::DrawLabel(QPainter* dc, const QPoint& first, const QPoint& second,
                                    const MString& text, Color_Brush colour) {
  const QRect box = GetLabelRect(first, second);
  dc->save();
  UViewUtils::FillRect(dc, box, kDrawFramed, kColorWhite, colour);
  if (mFrom)
    if (const QFont* font = mFrom->GetDisplayFont()) dc->setFont(*font);
  dc->setPen(*UViewUtils::PickPen(colour));
  // The box has a fixed size whatever the label says, so clipping is off and a longer text runs
  // past its edges.
  dc->drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
               QString::fromUtf16(text.c_str()));
  dc->restore();
  return true;
}

// -- CObjectIconNodeThread ----------------------------------------------------

CObjectIconNodeThread::CObjectIconNodeThread(CObjectIconNode* node) : CObjectInterfaceReferenceThread(node) {
  // The base class holds the node as the task's reference, the one that the node's destructor
  // clears. These fields are set after the base constructor has run, so they replace whatever it
  // chose.
  mThreadType = kObjectIconNodeTaskType;
  SetDescription(u"Extracting icon image...");
  mSingleRun = false;
  mVisible = false;
  mWorker = true;
}
