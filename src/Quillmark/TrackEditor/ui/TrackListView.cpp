// The track module's list: see TrackListView.h.
#include "TrackListView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeView>

#include "CommandIds.h"
#include "QimPlatform.h"
#include "ObjectMenu.h"
#include "ObjectReference.h"
#include "PropertyExplorerView.h"
#include "QuillmarkDragDrop.h"
#include "TrackDisplays.h"
#include "TrackListRules.h"

#include "OImage.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

// The list's image strips are resources of this library.
static void InitTrackListBitmaps() { Q_INIT_RESOURCE(track_editor_bitmaps); }

namespace {

// Shows the contents of a track folder and handles what is done to them. The tracklist functions
// decide what is listed, its texts, image and frame colour, and which classes may be dropped; the
// methods here turn list callbacks into calls to them. Desktop files are caught by the event
// filter and go to OnDropFiles, while dropped objects go through DropObject. View-style commands
// are looked up in this table, which pairs each command id with its list style, and other ids go
// to the base.
constexpr struct {
  uint32_t id;
  int32_t style;
} kTrackListStyles[] = {
    {kCmdDetails, CIconListControl::kViewReport},
    {kCmdLargeIcons, CIconListControl::kViewIcon},
    {kCmdListView, CIconListControl::kViewList},
    {kCmdSmallIcons, CIconListControl::kViewSmallIcon},
};

constexpr int32_t kTrackListColumnWidth = 80;

ooObj* StoredObjectOf(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

}  // namespace

CTrackListView::CTrackListView(QWidget* parent) : CObjectListControl(parent) {
  // A function-local static is initialised once, so the resources are registered when the first
  // list is built and not again for later ones.
  static const bool bitmaps = (InitTrackListBitmaps(), true);
  (void)bitmaps;
  setObjectName(QStringLiteral("Tracks"));
  SetResourceModule(GetImageModule());
  // A track chosen here is the program's selection: the property browser
  // shows it and the track commands (Multiplex Track) act on it.
  SetForceSelect(true);
  // Seen before the object drop target, which knows no files.
  installEventFilter(this);
  // Without this Qt sends the widget no drag events, and the event filter would have nothing to
  // catch.
  setAcceptDrops(true);
}

CTrackListView::~CTrackListView() = default;

CTrackListView* CTrackListView::Create(QWidget* parent) {
  auto* view = new CTrackListView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->create();
  return view;
}

const SQimModule* CTrackListView::GetImageModule() {
  // The static lives until the program ends, so the returned pointer stays valid for whoever keeps
  // it.
  static const SQimModule program{""};
  return &program;
}

// The list does not own the browser. The QPointer turns null when the browser is destroyed, so
// ChangeSelection then simply skips it.
void CTrackListView::SetPropertyBrowser(CPropertyExplorerView* browser) { mBrowser = browser; }

CPropertyExplorerView* CTrackListView::GetPropertyBrowser() const { return mBrowser.data(); }

// -- the object view ----------------------------------------------------------

CPropertyObject* CTrackListView::GetDataList(CPropertyObject* object) {
  if (auto* folder = dynamic_cast<OTrackGroup*>(object)) return folder->GetTrackList();
  return CObjectListControl::GetDataList(object);
}

void CTrackListView::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  ooObj* stored = StoredObjectOf(object);
  // Only stored objects are put to the rule; an object that is not an ooObj goes straight to the
  // base.
  if (stored && !tracklist::IsListed(stored)) return;
  CObjectListControl::CreateObjectListItem(object, position);
}

CObjectReference* CTrackListView::CreateObjectReference(CPropertyObject*) { return new CTrackDisplay(this); }

void CTrackListView::ChangeSelection() {
  // The base runs before the browser test, so its part of a selection change happens with or
  // without a browser.
  CObjectListControl::ChangeSelection();
  if (!mBrowser) return;
  mBrowser->hide();
  mBrowser->SetObject(GetSelectedObject());
  mBrowser->show();
}

bool CTrackListView::AddChildToParent(CPropertyObject* parent, CPropertyObject* child) {
  // An argument that is not an ooObj reaches the rule as null.
  return tracklist::AddToFolder(StoredObjectOf(parent), StoredObjectOf(child));
}

void CTrackListView::FillViewMenuItems(CObjectMenu* menu) {
  CObjectListControl::FillViewMenuItems(menu);
  if (!menu) return;
  menu->AppendItem(MString(u"Make VOB"), kCmdMultiplexTrack);
  menu->AppendItem(MString(u"Clean VOB"), kCmdCleanVob);
}

void CTrackListView::CreateColumns(CPropertyObject*) {
  SetColumns({QStringLiteral("Track"), QStringLiteral("Type"), QStringLiteral("VOB Size")});
  QTreeView* report = GetReportView();
  // With stretching off the last column keeps its own width, so the three columns take 3 x 80 =
  // 240 pixels and the rest of the report stays empty.
  report->header()->setStretchLastSection(false);
  for (int column = 0; column < 3; ++column) {
    report->setColumnWidth(column, kTrackListColumnWidth);
    GetModel()->setHeaderData(column, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                              Qt::TextAlignmentRole);
  }
}

void CTrackListView::CreateObjectListSubItem(CPropertyObject* object, int32_t index) {
  ooObj* stored = StoredObjectOf(object);
  MString type(tracklist::TypeText(stored));
  // Index is the row and the next number the column. Column 0, the track's name column, is not
  // written here, and for a folder column 2 is left unset as well.
  SetItemValueSelf(index, 1, type, 0, 0);
  if (stored && stored->IsInstanceOf(kOTrackClassId)) {
    MString size = tracklist::VobSizeText(dynamic_cast<OTrack*>(stored));
    SetItemValueSelf(index, 2, size, 0, 0);
  }
}

int32_t CTrackListView::GetObjectImage(CPropertyObject* object) {
  return tracklist::ImageIndex(StoredObjectOf(object));
}

void CTrackListView::GetObjectBorderColor(CObjectInterfaceReference* reference, uint8_t& red, uint8_t& green,
                                          uint8_t& blue) {
  // A missing reference is passed on as a null object, so the rule also decides the colour for
  // that case.
  tracklist::BorderColor(reference ? StoredObjectOf(reference->GetObjectW()) : nullptr, red, green, blue);
}

// -- drops --------------------------------------------------------------------

ObjectOperation CTrackListView::WillAcceptClass(int32_t classId) {
  return ObjectOperation(tracklist::DropOperation(classId));
}

bool CTrackListView::DropObject(ooObj* dropped, ooObj* target) {
  // A target that is a track, or null, fails this cast, so a drop on a track item is refused even
  // when the dropped class is acceptable.
  auto* folder = dynamic_cast<OTrackGroup*>(target);
  if (!folder || !dropped) return false;
  // An asset's drop can fail and its answer is passed back, whereas a move into the folder is
  // reported as done in every case.
  if (dropped->IsInstanceOf(kOMpegVideoClassId)) return DropData(folder, dropped);
  if (dropped->IsInstanceOf(kOTrackAbstractClassId)) {
    MoveIntoFolder(folder, dropped);
    return true;
  }
  return false;
}

void CTrackListView::AfterDrop() {
  CObjectListControl::AfterDrop();
  // The drop may have added tracks to the shown folder or moved some into another, so the items
  // are built anew.
  Refresh();
}

bool CTrackListView::OnDropFiles(const std::vector<MString>& paths) {
  auto* folder = dynamic_cast<OTrackGroup*>(GetRootObject());
  if (!folder || paths.empty()) return false;
  if (QWidget* top = window()) {
    top->raise();
    top->activateWindow();
  }
  DropFiles(paths, folder);
  // True says that the files were handed to DropFiles, not that each of them was imported.
  return true;
}

// -- commands -----------------------------------------------------------------

void CTrackListView::DoCommand(uint32_t id) {
  // An id found in the table is dealt with here and does not reach the base. For example,
  // kCmdListView calls View with kViewList.
  for (const auto& entry : kTrackListStyles) {
    if (entry.id != id) continue;
    View(entry.style);
    return;
  }
  CCommandProcess::DoCommand(id);
}

bool CTrackListView::IsCommandEnabled(uint32_t id) {
  for (const auto& entry : kTrackListStyles)
    if (entry.id == id) return true;
  return CCommandProcess::IsCommandEnabled(id);
}

bool CTrackListView::IsCommandChecked(uint32_t id) {
  for (const auto& entry : kTrackListStyles)
    if (entry.id == id) return GetListStyle() == entry.style;
  return CCommandProcess::IsCommandChecked(id);
}

// The list is a filter on itself, so it sees these events before its own handlers do. Only drags
// that carry desktop files are consumed; a dragged object yields no paths and goes on to the base.
bool CTrackListView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
    // Qt's drag-enter and drag-move events derive from QDropEvent, so one cast serves all three
    // types.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<MString> paths = DesktopFilesOf(drop->mimeData());
    if (!paths.empty()) {
      // Entering must be accepted too, or Qt would not deliver the drop that follows. The import
      // itself waits for the Drop event.
      drop->acceptProposedAction();
      if (type == QEvent::Drop) OnDropFiles(paths);
      return true;
    }
  }
  return CObjectListControl::eventFilter(watched, event);
}
