// The wizard's track list and track tree.
#include "WizardTrackListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <algorithm>
#include <map>

#include "GuidewellModule.h"
#include "WizardShellDrop.h"
#include "WizardTrack.h"
#include "WizardTrackAccess.h"
#include "WizardTrackEdits.h"

namespace {

// The 1-based position of the object in the track's list; past the end
// for an object that is not in it, so that strays sort last.
int32_t ListPosition(CWizardTrack* parent, CPropertyObject* object) {
  CPropertyObject* item = object;
  const int32_t position = parent ? parent->FetchIndexOf(&item) : 0;
  return position > 0 ? position : LArray::kLastIndex;
}

// Removes a track of the parent's list and deletes it with its subtree.
bool RemoveTrackOf(CPropertyObject* parent, CPropertyObject* child) {
  auto* list = dynamic_cast<CWizardTrack*>(parent);
  auto* track = dynamic_cast<CWizardTrack*>(child);
  // Only a direct child of the list is removed; a deeper track, or an object that is not a track,
  // gives false and stays.
  if (!list || !track || track->GetParentTrack() != list) return false;
  list->RemoveTrack(track);
  return true;
}

}  // namespace

// Both views take their pictures from here, so a track looks the same in the list and in the tree.
// Null and types without a case share image 0.
int32_t GetWizardTrackImage(const CWizardTrack* track) {
  if (!track) return 0;
  switch (track->GetTrackType()) {
    case kTrackVideo:
      return 1;
    case kTrackStillShow:
      return 2;
    case kTrackSlideShow:
      return 3;
    case kTrackStillMenu:
      return 4;
  }
  return 0;
}

// -- CWizardTrackListView -----------------------------------------------------

CWizardTrackListView::CWizardTrackListView(QWidget* parent) : CDirectListControl(parent) {
  // The control owns its access.
  mAccess = new CWizardTrackAccess;
  mOwnsAccess = true;
  View(kViewReport);
  GetReportView()->setSelectionMode(QAbstractItemView::SingleSelection);
  GetListView()->setSelectionMode(QAbstractItemView::SingleSelection);
  create();
  SetResourceModule(GetGuidewellModule());
  SetImageId(kWizardTrackImages, kImageSmall);
  Register(this);
  // Qt asks the filter installed last first, so this has to come after Register for file drags to
  // be seen ahead of the object drop target.
  mShellDrop = new CWizardShellDrop(this, [this](const std::vector<MString>& paths) { AddFiles(paths); });
}

CWizardTrackListView::~CWizardTrackListView() = default;

CWizardTrack* CWizardTrackListView::GetRootTrack() const {
  return dynamic_cast<CWizardTrack*>(GetRootObject());
}

CWizardTrack* CWizardTrackListView::GetSelectedTrack() const {
  return dynamic_cast<CWizardTrack*>(GetSelectedObject());
}

void CWizardTrackListView::SelectTrack(CWizardTrack* track) {
  // Selected afresh, so that an object selected before is shown again.
  mSelectedObject = nullptr;
  SetSelectedObject(track);
}

// Dropped files become tracks of the root, whatever is selected; without a root track they are
// ignored.
void CWizardTrackListView::AddFiles(const std::vector<MString>& paths) {
  CWizardTrack* root = GetRootTrack();
  if (!root) return;
  for (const MString& path : paths) root->AddTrack(path.c_str());
}

void CWizardTrackListView::CreateColumns(CPropertyObject*) {
  SetColumns({QStringLiteral("Path")});
  GetModel()->setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
  // A stretched last section would make the only column fill the view, and the width set below
  // would have no effect.
  GetReportView()->header()->setStretchLastSection(false);
  GetReportView()->setColumnWidth(0, 200);
}

int32_t CWizardTrackListView::GetObjectImage(CPropertyObject* object) {
  return GetWizardTrackImage(dynamic_cast<CWizardTrack*>(object));
}

void CWizardTrackListView::DrawListItemText(QPainter* dc, int32_t index, const QRect& rect,
                                            const QString& text, uint32_t state, int32_t data) {
  // The base draws the selection (and sets the font and pen); the text goes
  // on the left.
  CDirectListControl::DrawListItemText(dc, index, rect, QString(), state, data);
  dc->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Brings the rows into the order of the root's track list. Rows are moved rather than rebuilt, so
// their items survive, and only the root is handled because the list shows a single level.
void CWizardTrackListView::SortItemSelf(CPropertyObject* object) {
  CWizardTrack* root = GetRootTrack();
  if (!root || object != root) return;
  QStandardItemModel* model = GetModel();
  std::vector<int32_t> positions;
  for (int32_t row = 0; row < GetItemCount(); ++row) positions.push_back(ListPosition(root, GetObjectW(row)));
  // Rows already in order are left alone, which spares the selection a needless change.
  if (std::is_sorted(positions.begin(), positions.end())) return;
  // Read before the rows are taken out, since removing the selected row disturbs the selection.
  CWizardTrack* selected = GetSelectedTrack();
  std::vector<std::pair<int32_t, QList<QStandardItem*>>> taken;
  // Each removal brings the next row to the front, so row 0 always belongs to the current
  // position. Positions 3, 1, 2 are taken in that order and put back as 1, 2, 3.
  for (int32_t position : positions) taken.emplace_back(position, model->takeRow(0));
  // Objects missing from the track's list share one position, and the stable sort keeps them in
  // their present order.
  std::stable_sort(taken.begin(), taken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [position, items] : taken) model->appendRow(items);
  // The selected track may have a new row by now, so its index is looked up again.
  const int32_t index = selected ? GetObjectIndex(selected) : -1;
  if (index >= 0) Select(index);
}

bool CWizardTrackListView::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  return RemoveTrackOf(parent, child);
}

void CWizardTrackListView::ReflectDropOver(QPoint& point) { mDropPoint = point; }

ObjectOperation CWizardTrackListView::WillAcceptObject(CPropertyObject* object) {
  auto* track = dynamic_cast<CWizardTrack*>(object);
  CWizardTrack* root = GetRootTrack();
  // The list moves only direct children of the root; a track from a deeper level is refused.
  return track && root && track->GetParentTrack() == root ? kObjectOperationMove : kObjectOperationNone;
}

CPropertyObject* CWizardTrackListView::GetHighlightPropertyObject() {
  // The drop point is in the control's coordinates, while the hit test is given a point in the
  // report's viewport, which begins below the header.
  return CSimpleObjectListControl::GetHitObject(GetReportView()->viewport()->mapFrom(this, mDropPoint));
}

bool CWizardTrackListView::DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) {
  return DropWizardTrackInList(dynamic_cast<CWizardTrack*>(target), dynamic_cast<CWizardTrack*>(dropped));
}

void CWizardTrackListView::AfterDropPropertyObject(CPropertyObject*, CPropertyObject* dropped) {
  SelectTrack(dynamic_cast<CWizardTrack*>(dropped));
}

// -- CWizardTrackTreeView -----------------------------------------------------

CWizardTrackTreeView::CWizardTrackTreeView(QWidget* parent) : CDirectTreeControl(parent) {
  mAccess = new CWizardTrackAccess;
  mOwnsAccess = true;
  setSelectionMode(QAbstractItemView::SingleSelection);
  create();
  SetResourceModule(GetGuidewellModule());
  SetImageId(kWizardTrackImages);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelectionChanged(); });
  Register(this);
  mShellDrop = new CWizardShellDrop(this, [this](const std::vector<MString>& paths) { AddFiles(paths); });
}

// Destroying the items can change the selection, and the signal would then call
// OnTreeSelectionChanged after this class's part of the object is gone.
CWizardTrackTreeView::~CWizardTrackTreeView() { blockSignals(true); }

CWizardTrack* CWizardTrackTreeView::GetRootTrack() const {
  return dynamic_cast<CWizardTrack*>(GetRootObject());
}

CWizardTrack* CWizardTrackTreeView::GetSelectedTrack() const {
  return dynamic_cast<CWizardTrack*>(GetSelectedObject());
}

void CWizardTrackTreeView::SelectTrack(CWizardTrack* track) {
  const int32_t item = GetObjectIndex(track);
  // A track without an item in the tree leaves the selection as it is.
  if (!ValidIndex(item)) return;
  ExpandTo(GetParentItem(item));
  SelectIndex(item, true);
  // Selecting the item normally reaches OnTreeSelectionChanged, which stores the object. If no
  // signal came, for instance because the item was already selected, the object is stored and
  // announced here instead.
  if (GetSelectedObject() != track) {
    mSelectedObject = track;
    ChangeSelection();
  }
}

// Unlike in the list, dropped files go under the selected track, and they are ignored when none is
// selected.
void CWizardTrackTreeView::AddFiles(const std::vector<MString>& paths) {
  CWizardTrack* parent = GetSelectedTrack();
  if (!parent) return;
  for (const MString& path : paths) parent->AddTrack(path.c_str());
}

void CWizardTrackTreeView::SetRootObject(CPropertyObject* root) {
  CDirectTreeControl::SetRootObject(root);
  if (topLevelItemCount() > 0) topLevelItem(0)->setExpanded(true);
}

int32_t CWizardTrackTreeView::GetObjectImage(CPropertyObject* object) {
  return GetWizardTrackImage(dynamic_cast<CWizardTrack*>(object));
}

void CWizardTrackTreeView::SortItemSelf(CPropertyObject* object) {
  auto* parent = dynamic_cast<CWizardTrack*>(object);
  QTreeWidgetItem* node = GetItem(GetObjectIndex(object));
  if (!parent || !node) return;
  // Moving an item takes it out of the tree for a moment: its subtree's
  // expansion and the selection are put back afterwards, unannounced.
  std::map<QTreeWidgetItem*, bool> expanded;
  // An explicit stack visits the node and its whole subtree; the order of the visit does not
  // matter, since the states are kept by item.
  std::vector<QTreeWidgetItem*> walk = {node};
  while (!walk.empty()) {
    QTreeWidgetItem* item = walk.back();
    walk.pop_back();
    expanded[item] = item->isExpanded();
    for (int i = 0; i < item->childCount(); ++i) walk.push_back(item->child(i));
  }
  const QList<QTreeWidgetItem*> selected = selectedItems();
  std::vector<std::pair<int32_t, QTreeWidgetItem*>> children;
  for (int i = 0; i < node->childCount(); ++i)
    children.emplace_back(ListPosition(parent, GetObjectW(GetHandle(node->child(i)))), node->child(i));
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool inOrder = true;
  for (int i = 0; i < int(children.size()); ++i)
    inOrder = inOrder && node->child(i) == children[size_t(i)].second;
  // Nothing has been changed up to here, so children already in order keep their state without any
  // restoring.
  if (inOrder) return;
  const bool blocked = blockSignals(true);
  // Taken children still belong to no tree and are not deleted; each must be added back below, or
  // it would be lost with its subtree.
  node->takeChildren();
  for (auto& [position, child] : children) node->addChild(child);
  for (auto& [item, open] : expanded) item->setExpanded(open);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  // The current item is restored along with the selection, because ClearObjectListItem starts from
  // it to find out whether a removal takes the selection away.
  if (selected.size() == 1) setCurrentItem(selected.front());
  // Puts back the earlier state instead of plain false, so a caller that had already blocked
  // signals keeps them blocked.
  blockSignals(blocked);
}

bool CWizardTrackTreeView::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  return RemoveTrackOf(parent, child);
}

void CWizardTrackTreeView::ClearObjectListItem(int32_t index, bool remove, bool wasSelected) {
  if (!remove) {
    CDirectTreeControl::ClearObjectListItem(index, remove, wasSelected);
    return;
  }
  QTreeWidgetItem* node = GetItem(index);
  bool holdsSelection = false;
  // Climbs from the current item to the top. With C current below B below A, removing A compares
  // C, B and then A, and finds a match. This has to happen before the base removes the node.
  for (QTreeWidgetItem* item = currentItem(); item && !holdsSelection; item = item->parent())
    holdsSelection = item == node;
  {
    // Qt may make a neighbour current when an item goes, which would announce a track nobody
    // chose. Signals stay blocked until that stray selection is cleared.
    const QSignalBlocker quiet(this);
    CDirectTreeControl::ClearObjectListItem(index, remove, wasSelected);
    if (holdsSelection) clearSelection();
  }
  // The loss of the selection is announced once, after the blocking has ended, and not at all if
  // no object was selected.
  if (holdsSelection && GetSelectedObject()) {
    mSelectedObject = nullptr;
    ChangeSelection();
  }
}

void CWizardTrackTreeView::ReflectDropOver(QPoint& point) { mDropPoint = point; }

ObjectOperation CWizardTrackTreeView::WillAcceptObject(CPropertyObject* object) {
  auto* track = dynamic_cast<CWizardTrack*>(object);
  CWizardTrack* root = GetRootTrack();
  // The test is IsParentOf on the root, not the comparison of the direct parent that the list
  // makes.
  return track && root && root->IsParentOf(track) ? kObjectOperationMove : kObjectOperationNone;
}

CPropertyObject* CWizardTrackTreeView::GetHighlightPropertyObject() {
  CPropertyObject* hit = CObjectTreeBase::GetHitObject(viewport()->mapFrom(this, mDropPoint));
  // A drop on empty space counts as a drop on the root.
  return hit ? hit : GetRootObject();
}

bool CWizardTrackTreeView::DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) {
  return DropWizardTrackInTree(dynamic_cast<CWizardTrack*>(target), dynamic_cast<CWizardTrack*>(dropped));
}

void CWizardTrackTreeView::AfterDropPropertyObject(CPropertyObject*, CPropertyObject* dropped) {
  SelectTrack(dynamic_cast<CWizardTrack*>(dropped));
}

void CWizardTrackTreeView::AfterInsertItem(CPropertyObject*, int32_t item) {
  // Opens the parent so that the new item can be seen; an item without a parent item needs
  // nothing.
  if (QTreeWidgetItem* parent = GetItem(GetParentItem(item))) parent->setExpanded(true);
}

void CWizardTrackTreeView::OnTreeSelectionChanged() {
  // Selection changes made while the root is being set are not the user's and are not announced.
  if (mSettingRoot) return;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // Anything but exactly one selected item counts as no selection.
  CPropertyObject* object = selected.size() == 1 ? GetObjectW(GetHandle(selected.front())) : nullptr;
  // Stops a second announcement when the stored object already matches, as after SortItemSelf or a
  // repeated signal.
  if (object == GetSelectedObject()) return;
  mSelectedObject = object;
  ChangeSelection();
}
