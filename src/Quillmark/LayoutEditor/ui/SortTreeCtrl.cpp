// The sort editor's and the dual-layer editors' trees.
#include "SortTreeCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>
#include <vector>

#include "OScene.h"
#include "ObjectQt.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "OAction.h"
#include "SortEditorRules.h"
#include "dmListReads.h"
#include "ooIterator.h"
#include "ooList.h"

namespace {

// Shows two kinds of tree whose items can be reordered by mouse, one filled from project objects
// and one from a parsed file list. Mouse events lead through BeginDrag and DragTo to DropAt, which
// asks the deriving tree's MoveModel to change the data and moves the widget item only if that
// succeeds. The marked flag and both image numbers live in item data roles, and UpdateIcon
// rebuilds the icon from them. Both Fill methods end a running drag before clearing, because the
// drag state points at tree items.
constexpr int kMarkedRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kImageHeight = 16;
// The drag picture's place: the cursor is its point (−16, −16).
constexpr QPoint kDragImageOffset(16, 16);

// An item of the project's tree with its counted reference.
class CSortTreeItem : public QTreeWidgetItem {
 public:
  CSortTreeItem(CSortTreeView::ItemKind kind, ooObj* object) : kind(kind), object(object) {}
  // A title set's item and its menu and title domain items all hold the same set object, so only
  // the kind tells them apart.
  CSortTreeView::ItemKind kind;
  CPropertyObjectHolder object;
};

// An item of the files tree, owning its entry.
class CFileEntryItem : public QTreeWidgetItem {
 public:
  explicit CFileEntryItem(std::unique_ptr<FileListItem> entry) : entry(std::move(entry)) {}
  std::unique_ptr<FileListItem> entry;
};

// The item and its descendants with whether each is expanded.
void CollectExpanded(QTreeWidgetItem* item, std::vector<std::pair<QTreeWidgetItem*, bool>>& states) {
  // A parent is recorded before its children.
  states.emplace_back(item, item->isExpanded());
  for (int i = 0; i < item->childCount(); ++i) CollectExpanded(item->child(i), states);
}

}  // namespace

// ---- CSortTreeCtrl ------------------------------------------------------------------------------

CSortTreeCtrl::CSortTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own drag and drop stays off; the mouse handlers below run the drag themselves.
  setDragEnabled(false);
  // Room for both pictures side by side, 14 + 16 = 30 pixels wide. With a smaller icon size Qt
  // would shrink the combined picture.
  setIconSize(QSize(kStateImageWidth + kItemImageWidth, kImageHeight));
  setFrameShape(QFrame::StyledPanel);
  // As a child of the viewport the label is placed in the same coordinates as the mouse points,
  // and Qt deletes it along with the viewport.
  mDragImage = new QLabel(viewport());
  mDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  mDragImage->hide();
}

CSortTreeCtrl::~CSortTreeCtrl() = default;

// Any number other than kImageFile draws a folder, and only kImageSelected draws it open.
QPixmap CSortTreeCtrl::ItemImage(int32_t image) {
  QPixmap picture(kItemImageWidth, kImageHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QColor(96, 64, 0));
  if (image == kImageFile) {
    // A page with a folded corner.
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(10, 1);
    page.lineTo(13, 4);
    page.lineTo(13, 14);
    page.lineTo(3, 14);
    page.closeSubpath();
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawLine(10, 1, 10, 4);
    painter.drawLine(10, 4, 13, 4);
    painter.setPen(QColor(0, 0, 160));
    // Four lines of text, at y = 6, 8, 10 and 12.
    for (int y = 6; y <= 12; y += 2) painter.drawLine(5, y, 11, y);
  } else {
    // A folder, shut or open.
    painter.setBrush(QColor(224, 184, 64));
    painter.drawRect(1, 3, 6, 2);
    painter.setBrush(image == kImageSelected ? QColor(255, 232, 128) : QColor(240, 200, 80));
    painter.drawRect(1, 5, 13, 9);
    if (image == kImageSelected) {
      painter.setBrush(QColor(255, 244, 176));
      const QPoint flap[] = {QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)};
      painter.drawPolygon(flap, 4);
    }
  }
  return picture;
}

// Numbers other than 1 give a transparent picture of the same width, so item images line up
// whether or not an item is marked.
QPixmap CSortTreeCtrl::StateImage(int32_t image) {
  QPixmap picture(kStateImageWidth, kImageHeight);
  picture.fill(Qt::transparent);
  if (image == 1) {
    // The layer break: a bar with an arrow into it.
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawRect(10, 2, 3, 12);
    const QPoint arrow[] = {QPoint(1, 4), QPoint(8, 8), QPoint(1, 12)};
    painter.drawPolygon(arrow, 3);
  }
  return picture;
}

// Paints the state image and the item image into one pixmap, once for each icon mode. Qt picks the
// Selected pixmap while the item is selected, so no selection handler has to swap images.
void CSortTreeCtrl::UpdateIcon(QTreeWidgetItem* item) {
  const QPixmap state = StateImage(HasMark(item) ? 1 : 0);
  QIcon icon;
  for (const auto& [role, mode] :
       {std::pair{kImageRole, QIcon::Normal}, std::pair{kSelectedImageRole, QIcon::Selected}}) {
    QPixmap both(kStateImageWidth + kItemImageWidth, kImageHeight);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, state);
    painter.drawPixmap(kStateImageWidth, 0, ItemImage(item->data(0, role).toInt()));
    // Painting has to be finished before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(both, mode);
  }
  item->setIcon(0, icon);
}

// The roles are stored first because UpdateIcon reads the image numbers back from them.
void CSortTreeCtrl::SetImages(QTreeWidgetItem* item, int32_t image, int32_t selectedImage) {
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  UpdateIcon(item);
}

// Null, or a mark that already has the wanted value, changes nothing and saves rebuilding the
// icon. Marks on other items are left as they are, so moving the mark takes one call to clear the
// old item and one to set the new.
void CSortTreeCtrl::SetMarked(QTreeWidgetItem* item, bool marked) {
  if (!item || HasMark(item) == marked) return;
  item->setData(0, kMarkedRole, marked);
  UpdateIcon(item);
}

// An item whose role was never set returns an invalid variant, which reads as false, so new items
// start unmarked.
bool CSortTreeCtrl::HasMark(const QTreeWidgetItem* item) {
  return item && item->data(0, kMarkedRole).toBool();
}

// By default every item may be dragged. The files tree keeps this rule, while the project tree
// narrows it to tracks.
bool CSortTreeCtrl::CanDrag(QTreeWidgetItem* item) const { return item != nullptr; }

// Refuses a second drag while one is running. The point is only used to place the picture; the
// item need not lie under it.
bool CSortTreeCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& at) {
  if (mDragging || !CanDrag(item)) return false;
  mDragging = true;
  mDragItem = item;
  const QRect rect = visualItemRect(item);
  // Grabbed while the label is still hidden, so the label is not part of its own picture.
  mDragImage->setPixmap(viewport()->grab(rect));
  mDragImage->resize(rect.size());
  mDragImage->move(at + kDragImageOffset);
  mDragImage->show();
  mDragImage->raise();
  return true;
}

// Needs a running drag, since mDragItem is null otherwise; mDragging is tested before it is used.
// Top-level items all have a null parent and therefore count as siblings of each other.
QTreeWidgetItem* CSortTreeCtrl::DropTarget(const QPoint& at) const {
  QTreeWidgetItem* target = itemAt(at);
  if (!mDragging || !target || target == mDragItem || target->parent() != mDragItem->parent()) return nullptr;
  return target;
}

bool CSortTreeCtrl::LowerHalf(QTreeWidgetItem* item, const QPoint& at) const {
  const QRect rect = visualItemRect(item);
  // QRect's bottom() is the last row inside the rectangle, so 1 is added to pass the edge just
  // below it. An item with top 20 and height 16 has bottom() 35 and is passed as 20 to 36.
  return IsLowerHalf(rect.top(), rect.bottom() + 1, at.y());
}

// Lets a caller aim at one half of an item without knowing its layout. For top 20 and height 16
// the quarter is 4, giving y = 24 for the upper half and 35 - 4 = 31 for the lower.
QPoint CSortTreeCtrl::PointIn(QTreeWidgetItem* item, bool lowerHalf) const {
  const QRect rect = visualItemRect(item);
  const int quarter = rect.height() / 4;
  return QPoint(rect.left() + rect.width() / 2, lowerHalf ? rect.bottom() - quarter : rect.top() + quarter);
}

// Repaints only when the line really moves, as this runs on every mouse move of a drag. A value of
// -1 removes the line.
void CSortTreeCtrl::SetLine(int32_t y) {
  if (y == mLineY) return;
  mLineY = y;
  viewport()->update();
}

// The picture follows the cursor even where no drop is allowed; only the line disappears there.
QTreeWidgetItem* CSortTreeCtrl::DragTo(const QPoint& at) {
  if (!mDragging) return nullptr;
  mDragImage->move(at + kDragImageOffset);
  QTreeWidgetItem* target = DropTarget(at);
  if (!target) {
    SetLine(-1);
    return nullptr;
  }
  const QRect rect = visualItemRect(target);
  SetLine(InsertionLineY(rect.top(), rect.bottom() + 1, at.y()));
  return target;
}

// Also works when no drag is running, which is how both Fill methods use it. Forgetting the
// pressed item means that a new drag needs a new press, even if the button is still down.
void CSortTreeCtrl::EndDrag() {
  mDragging = false;
  mDragItem = nullptr;
  mPressItem = nullptr;
  mDragImage->hide();
  SetLine(-1);
}

bool CSortTreeCtrl::DropAt(const QPoint& at) {
  // Target, dragged item and half are all worked out before EndDrag, which clears the state that
  // DropTarget relies on.
  QTreeWidgetItem* target = DropTarget(at);
  QTreeWidgetItem* dragged = mDragItem;
  const bool lower = target && LowerHalf(target, at);
  // The drag ends before the model is touched, so a refused drop leaves no picture or line behind
  // and onMoved runs with no drag active.
  EndDrag();
  if (!target || !MoveModel(dragged, target, lower)) return false;
  // The item with its subtree goes before or after the target.
  std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
  // The expanded states must be read while the items are still in the tree, because the view
  // forgets them when an item is taken out.
  CollectExpanded(dragged, expanded);
  QTreeWidgetItem* parent = dragged->parent();
  if (parent) {
    // The target's index is looked up after the dragged item is taken out, so one formula serves
    // moves in both directions. With A, B, C, D and A dropped on the lower half of C, the list
    // becomes B, C, D, C has index 1, and A goes in at 2: B, C, A, D.
    parent->takeChild(parent->indexOfChild(dragged));
    parent->insertChild(parent->indexOfChild(target) + (lower ? 1 : 0), dragged);
  } else {
    // Top-level items have no parent item, so the tree's own list is used, with the same order of
    // steps.
    takeTopLevelItem(indexOfTopLevelItem(dragged));
    insertTopLevelItem(indexOfTopLevelItem(target) + (lower ? 1 : 0), dragged);
  }
  // Only possible after the insertion, since an item outside a tree cannot be expanded.
  for (const auto& [item, open] : expanded) item->setExpanded(open);
  setCurrentItem(dragged);
  // Called last, when model and tree are both changed. No item is used after it, so the callback
  // may refill the tree.
  if (onMoved) onMoved();
  return true;
}

// Only remembers where the press was; the drag starts in mouseMoveEvent once the cursor has gone
// far enough. A press on empty space stores null, which prevents a drag.
void CSortTreeCtrl::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  mPressPoint = event->position().toPoint();
  mPressItem = itemAt(mPressPoint);
}

void CSortTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (mDragging) {
    DragTo(at);
    return;
  }
  // A short slip during a click must not start a drag. With a start distance of 10, moving 6
  // across and 4 down adds up to 10 and starts one, while 5 and 4 does not.
  if ((event->buttons() & Qt::LeftButton) && mPressItem &&
      (at - mPressPoint).manhattanLength() >= QApplication::startDragDistance() &&
      BeginDrag(mPressItem, at)) {
    // Places the line for this same point instead of waiting for the next move.
    DragTo(at);
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

// Releasing the left button ends a running drag whether or not the drop is accepted. Releasing
// another button leaves it running.
void CSortTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (mDragging && event->button() == Qt::LeftButton) {
    DropAt(event->position().toPoint());
    return;
  }
  mPressItem = nullptr;
  QTreeWidget::mouseReleaseEvent(event);
}

void CSortTreeCtrl::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (mLineY < 0) return;
  QPainter painter(viewport());
  // XOR with white inverts the pixels below, so the line shows on light and dark rows alike. It is
  // drawn after the base class has painted, which puts it on top of the items.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawLine(0, mLineY, viewport()->width(), mLineY);
}

// ---- CSortTreeView ------------------------------------------------------------------------------

CSortTreeView::CSortTreeView(QWidget* parent) : CSortTreeCtrl(parent) {}

CSortTreeView::~CSortTreeView() = default;

namespace {

QTreeWidgetItem* NewSortItem(CSortTreeView& tree, QTreeWidgetItem* parent, CSortTreeView::ItemKind kind,
                             ooObj* object) {
  // Attached to its parent or the tree straight away, which then owns it. The label is left to the
  // caller, as some labels need a sum that is known only after the children are added.
  auto* item = new CSortTreeItem(kind, object);
  if (parent)
    parent->addChild(item);
  else
    tree.addTopLevelItem(item);
  tree.SetImages(item, CSortTreeCtrl::kImageItem, CSortTreeCtrl::kImageSelected);
  return item;
}

// The tracks of the iterator (deleted here) under the parent, each with
// its scenes; the sum of their sizes.
double AddTracks(CSortTreeView& tree, QTreeWidgetItem* parent, ooIterator* tracks) {
  std::unique_ptr<ooIterator> owned(tracks);
  double sum = 0;
  for (ooObj* object = ooIterator::SafeCurrent(owned.get()); object;
       object = ooIterator::SafeNext(owned.get())) {
    auto* track = dynamic_cast<OTrack*>(object);
    if (!track) continue;
    const double size = track->GetDataSize();
    // Only track sizes enter the sum. The scenes' estimated sizes appear in their labels but are
    // not added, so tracks of 10 and 20 give 30 whatever their scenes say.
    sum += size;
    QTreeWidgetItem* trackItem = NewSortItem(tree, parent, CSortTreeView::kTrack, track);
    trackItem->setText(0, ToQString(SizedLabel(dmNameOf(track), size)));
    std::unique_ptr<ooIterator> scenes(track->GetSceneIterator(nullptr, true, -1));
    for (ooObj* each = ooIterator::SafeCurrent(scenes.get()); each;
         each = ooIterator::SafeNext(scenes.get())) {
      auto* scene = dynamic_cast<OScene*>(each);
      if (!scene) continue;
      QTreeWidgetItem* sceneItem = NewSortItem(tree, trackItem, CSortTreeView::kScene, scene);
      sceneItem->setText(0, ToQString(SizedLabel(dmNameOf(scene), scene->GetEstimatedSize())));
    }
  }
  return sum;
}

}  // namespace

// Without a database the tree is left empty and the result is 0.
double CSortTreeView::Fill(CZuzDatabaseBase* database) {
  EndDrag();
  clear();
  if (!database) return 0;
  double total = 0;
  if (OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database)) {
    QTreeWidgetItem* item = NewSortItem(*this, nullptr, kVideoManager, manager);
    // The manager's tracks hang directly below its item, with no domain item between. SceneDomain
    // depends on this when it takes a track's parent as the domain.
    const double sum = AddTracks(*this, item, manager->NewMenuTrackIterator(nullptr, true, -1));
    item->setText(0, ToQString(SizedLabel(MString(u"Video Manager"), sum)));
    total += sum;
  }
  std::unique_ptr<ooIterator> sets(OVTS::NewVTSIterator(database));
  for (ooObj* object = ooIterator::SafeCurrent(sets.get()); object;
       object = ooIterator::SafeNext(sets.get())) {
    auto* set = dynamic_cast<OVTS*>(object);
    if (!set) continue;
    QTreeWidgetItem* setItem = NewSortItem(*this, nullptr, kTitleSet, set);
    QTreeWidgetItem* menu = NewSortItem(*this, setItem, kMenuDomain, set);
    const double menus = AddTracks(*this, menu, set->NewMenuTrackIterator(nullptr, true, -1));
    menu->setText(0, ToQString(SizedLabel(MString(u"Menu"), menus)));
    QTreeWidgetItem* title = NewSortItem(*this, setItem, kTitleDomain, set);
    const double titles = AddTracks(*this, title, set->NewTitleTrackIterator(nullptr, true, -1));
    title->setText(0, ToQString(SizedLabel(MString(u"Title"), titles)));
    // The set's label combines both domains: menus of 10 and titles of 90 show 100, and the same
    // 100 goes into the total.
    setItem->setText(0, ToQString(SizedLabel(dmNameOf(set), menus + titles)));
    total += menus + titles;
  }
  expandAll();
  return total;
}

// Null or an item of another class also gives kVideoManager, so that answer alone does not prove a
// manager item; ObjectOf returns null in those cases.
CSortTreeView::ItemKind CSortTreeView::KindOf(const QTreeWidgetItem* item) {
  const auto* sortItem = dynamic_cast<const CSortTreeItem*>(item);
  return sortItem ? sortItem->kind : kVideoManager;
}

ooObj* CSortTreeView::ObjectOf(const QTreeWidgetItem* item) {
  const auto* sortItem = dynamic_cast<const CSortTreeItem*>(item);
  return sortItem ? dynamic_cast<ooObj*>(static_cast<CPropertyObject*>(sortItem->object)) : nullptr;
}

namespace {
// Only scene items can match. Searching for a track or title set finds nothing, even though an
// item holds that object.
QTreeWidgetItem* FindIn(QTreeWidgetItem* item, const ooObj* object) {
  if (CSortTreeView::ObjectOf(item) == object && CSortTreeView::KindOf(item) == CSortTreeView::kScene)
    return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = FindIn(item->child(i), object)) return found;
  return nullptr;
}
}  // namespace

QTreeWidgetItem* CSortTreeView::FindItem(const ooObj* object) const {
  if (!object) return nullptr;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = FindIn(topLevelItem(i), object)) return found;
  return nullptr;
}

// Climbs from scene to track to domain. On false neither output is written.
bool CSortTreeView::SceneDomain(const QTreeWidgetItem* scene, int32_t& domainKind, ooObj*& videoSpace) {
  if (KindOf(scene) != kScene || !scene->parent() || !scene->parent()->parent()) return false;
  const QTreeWidgetItem* domain = scene->parent()->parent();
  switch (KindOf(domain)) {
    case kVideoManager:
      domainKind = kDomainVMGMenu;
      break;
    case kMenuDomain:
      domainKind = kDomainVTSMenu;
      break;
    case kTitleDomain:
      domainKind = kDomainTitle;
      break;
    default:
      return false;
  }
  videoSpace = ObjectOf(domain);
  return true;
}

bool CSortTreeView::CanDrag(QTreeWidgetItem* item) const { return item && KindOf(item) == kTrack; }

// The dragged item and target share a parent, as DropTarget ensures, so both tracks are looked up
// in one list. Title tracks use the title set's own list; menu tracks of the manager and of title
// sets go through OVideoSpace. A missing list or an unlisted track gives -1 and refuses the drop.
bool CSortTreeView::MoveModel(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) {
  QTreeWidgetItem* domain = dragged->parent();
  ooObj* track = ObjectOf(dragged);
  ooObj* onto = ObjectOf(target);
  if (!domain || !track || !onto || KindOf(target) != kTrack) return false;
  if (KindOf(domain) == kTitleDomain) {
    auto* set = dynamic_cast<OVTS*>(ObjectOf(domain));
    ooReferenceList* tracks = set ? set->GetTitleTrackList() : nullptr;
    const int32_t from = tracks ? tracks->IndexOf(track) : -1;
    const int32_t to = tracks ? tracks->IndexOf(onto) : -1;
    if (from < 0 || to < 0) return false;
    set->MoveTitleTrack(track, TrackMoveIndex(from, to, lowerHalf));
    // Success means that the index changed. A track that is at index 1 before and after gives
    // false, and DropAt then leaves its item in place too.
    return set->GetTitleTrackList()->IndexOf(track) != from;
  }
  auto* space = dynamic_cast<OVideoSpace*>(ObjectOf(domain));
  ooReferenceList* tracks = space ? space->GetMenuTrackList() : nullptr;
  const int32_t from = tracks ? tracks->IndexOf(track) : -1;
  const int32_t to = tracks ? tracks->IndexOf(onto) : -1;
  if (from < 0 || to < 0) return false;
  return space->MoveMenuTrack(track, TrackMoveIndex(from, to, lowerHalf));
}

// ---- CDualFilesTreeView -------------------------------------------------------------------------

CDualFilesTreeView::CDualFilesTreeView(const MString& listPath, QWidget* parent)
    : CSortTreeCtrl(parent), CFileListParser(listPath) {}

CDualFilesTreeView::~CDualFilesTreeView() = default;

// Parse adds the items through the AddDirectory and AddFile hooks below. The tree is emptied
// first, so if Parse throws, the former contents are already gone.
void CDualFilesTreeView::Fill() {
  EndDrag();
  clear();
  Parse();
}

// The entry still belongs to the item, so the pointer is good only as long as the item exists.
FileListItem* CDualFilesTreeView::EntryOfItem(const QTreeWidgetItem* item) {
  const auto* entryItem = dynamic_cast<const CFileEntryItem*>(item);
  return entryItem ? entryItem->entry.get() : nullptr;
}

bool CDualFilesTreeView::IsFolder(const QTreeWidgetItem* item) {
  const FileListItem* entry = EntryOfItem(item);
  return entry && entry->kind == u'd';
}

namespace {
// Tests an item before its children, so the first marked item in display order is found.
QTreeWidgetItem* MarkedIn(QTreeWidgetItem* item) {
  if (CSortTreeCtrl::HasMark(item)) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = MarkedIn(item->child(i))) return found;
  return nullptr;
}
}  // namespace

QTreeWidgetItem* CDualFilesTreeView::MarkedItem() const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = MarkedIn(topLevelItem(i))) return found;
  return nullptr;
}

CDualFilesTreeView::Item CDualFilesTreeView::FirstRoot() const { return topLevelItem(0); }

CDualFilesTreeView::Item CDualFilesTreeView::FirstChild(Item item) const {
  const auto* tree = static_cast<const QTreeWidgetItem*>(item);
  return tree && tree->childCount() > 0 ? tree->child(0) : nullptr;
}

CDualFilesTreeView::Item CDualFilesTreeView::NextSibling(Item item) const {
  // The cast is needed because Qt's index lookups take a non-const pointer; the item is not
  // changed.
  auto* tree = const_cast<QTreeWidgetItem*>(static_cast<const QTreeWidgetItem*>(item));
  if (!tree) return nullptr;
  if (QTreeWidgetItem* parent = tree->parent()) {
    // For the last of three children next is 3, which is not below the count, so the walk ends
    // with null.
    const int next = parent->indexOfChild(tree) + 1;
    return next < parent->childCount() ? parent->child(next) : nullptr;
  }
  const int next = indexOfTopLevelItem(tree) + 1;
  return next < topLevelItemCount() ? topLevelItem(next) : nullptr;
}

// The item must be one of this tree's file entries. Null or a foreign item has no entry to refer
// to.
const FileListItem& CDualFilesTreeView::EntryOf(Item item) const {
  return *EntryOfItem(static_cast<const QTreeWidgetItem*>(item));
}

bool CDualFilesTreeView::IsMarked(Item item) const {
  return HasMark(static_cast<const QTreeWidgetItem*>(item));
}

namespace {
QTreeWidgetItem* FindFolder(QTreeWidgetItem* item, const MString& path) {
  const FileListItem* entry = CDualFilesTreeView::EntryOfItem(item);
  if (entry && entry->discPath == path) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = FindFolder(item->child(i), path)) return found;
  return nullptr;
}
}  // namespace

// Tries the current item and then its ancestors before searching the whole tree. If current is a
// file in folder B inside folder A, a search for A ends after two steps up.
CFileListParser::TreeItem CDualFilesTreeView::FindParentFrom(const MString& folderDiscPath,
                                                             TreeItem current) {
  for (auto* item = static_cast<QTreeWidgetItem*>(current); item; item = item->parent()) {
    const FileListItem* entry = EntryOfItem(item);
    if (entry && entry->discPath == folderDiscPath) return item;
  }
  return FindParent(folderDiscPath, nullptr);
}

// A given start limits the search to that item and its descendants, with no second try elsewhere.
// Only a null start searches from every top-level item.
CFileListParser::TreeItem CDualFilesTreeView::FindParent(const MString& folderDiscPath, TreeItem start) {
  if (auto* item = static_cast<QTreeWidgetItem*>(start)) return FindFolder(item, folderDiscPath);
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = FindFolder(topLevelItem(i), folderDiscPath)) return found;
  return nullptr;
}

CFileListParser::TreeItem CDualFilesTreeView::AddEntry(std::unique_ptr<FileListItem> entry, TreeItem parent,
                                                       int32_t image, int32_t selectedImage) {
  // The mark and the name are read before the entry is moved into the item, because the pointer is
  // null afterwards.
  const bool marked = entry->layerBreak;
  const QString name = ToQString(entry->name);
  auto* item = new CFileEntryItem(std::move(entry));
  item->setText(0, name);
  if (auto* above = static_cast<QTreeWidgetItem*>(parent))
    above->addChild(item);
  else
    addTopLevelItem(item);
  SetImages(item, image, selectedImage);
  SetMarked(item, marked);
  return item;
}

CFileListParser::TreeItem CDualFilesTreeView::AddDirectory(std::unique_ptr<FileListItem> entry,
                                                           TreeItem parent) {
  // The dot entries get no item, so the caller must expect null; the entry is deleted on return.
  if (entry->name == MString(u".") || entry->name == MString(u"..")) return nullptr;
  return AddEntry(std::move(entry), parent, kImageItem, kImageSelected);
}

CFileListParser::TreeItem CDualFilesTreeView::AddFile(std::unique_ptr<FileListItem> entry, TreeItem parent) {
  return AddEntry(std::move(entry), parent, kImageFile, kImageFile);
}

// This tree is itself the model. Each item owns its entry, so moving the item is the whole change,
// and returning true lets DropAt do it.
bool CDualFilesTreeView::MoveModel(QTreeWidgetItem*, QTreeWidgetItem*, bool) { return true; }
