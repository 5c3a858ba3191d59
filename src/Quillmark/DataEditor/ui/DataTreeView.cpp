// The data module's tree and its commands.
#include "DataTreeView.h"

#include <QColor>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidgetItem>
#include <QUrl>

#include <utility>

#include "CommandIds.h"
#include "DataListView.h"
#include "DataViewRules.h"
#include "ExportEncodeListThread.h"
#include "FileDialogWin.h"
#include "Messager.h"
#include "MultiFilePicker.h"
#include "OData.h"
#include "ObjectImages.h"
#include "ObjectMenu.h"
#include "ObjectReference.h"
#include "PlaceHolderCommands.h"
#include "PlaceHolders.h"
#include "QimPlatform.h"
#include "QuillmarkDragDrop.h"
#include "ReplaceDataFilePath.h"
#include "ooList.h"
#include "ooObj.h"

// The data page's pictures, compiled into this library: pulled in here, as
// a static library's resources are otherwise left out.
static void InitDataBitmaps() { Q_INIT_RESOURCE(data_editor_bitmaps); }

// The module is a function static, so the returned pointer is the same on each call and stays
// valid until the program ends. The pictures are registered first, so a caller can load from it at
// once.
const SQimModule* DataPageImageModule() {
  InitDataBitmaps();
  static const SQimModule program{""};
  return &program;
}

// -- CDataTreeView ------------------------------------------------------------

CDataTreeView::CDataTreeView(QWidget* parent) : CObjectTreeControl(parent) {
  setObjectName(QStringLiteral("Data"));
  setIconSize(QSize(30, 20));
  SetResourceModule(DataPageImageModule());
  SetDropClassId(kODataGroupClassId);
  // Seen before the object drop target, which knows no files.
  installEventFilter(this);
}

CDataTreeView::~CDataTreeView() = default;

namespace {

// Runs when an item is made and at each picture refresh, so both branches set colour and tip: a
// file that has turned up again must lose the red mark it got earlier. Objects that are not data
// files are left alone.
void MarkIfMissing(QTreeWidgetItem* node, CPropertyObject* object) {
  auto* file = dynamic_cast<ODataFile*>(object);
  if (!node || !file) return;
  if (IsDataFileMissing(file)) {
    node->setForeground(0, QColor(Qt::red));
    node->setToolTip(0, QStringLiteral("The file cannot be found: ") +
                            QString::fromStdU16String(std::u16string(file->ODataFile::GetFilePath().view())));
  } else {
    // An empty variant removes the item's own colour, so the text returns to the colour of the
    // palette.
    node->setData(0, Qt::ForegroundRole, QVariant());
    node->setToolTip(0, QString());
  }
}

}  // namespace

void CDataTreeView::AfterInsertItem(CPropertyObject* object, int32_t item) {
  CObjectTreeControl::AfterInsertItem(object, item);
  MarkIfMissing(GetItem(item), object);
}

void CDataTreeView::RefreshImage(CPropertyObject* object) {
  CObjectTreeControl::RefreshImage(object);
  MarkIfMissing(GetItem(GetObjectIndex(object)), object);
}

CObjectTreeControl* CDataTreeView::MakeAssetTree(QWidget* parent) {
  auto* tree = new CDataTreeView(parent);
  tree->SetImageId(kDataTreeIconStrip);
  return tree;
}

void CDataTreeView::SetImageId(int32_t resourceId) {
  // The first id other than 0 stays for the life of the tree. After 565 a call with 564 changes
  // nothing, while a call with 0 leaves the choice open for a later one.
  if (mImageId != 0) return;
  mImageId = resourceId;
  if (resourceId != 0) mImages = LoadImageStrip(resourceId, DataPageImageModule(), QSize(30, 20));
}

int32_t CDataTreeView::GetObjectImage(CPropertyObject* object) {
  return DataTreeImage(dynamic_cast<ooObj*>(object));
}

CPropertyObject* CDataTreeView::GetDataList(CPropertyObject* object) {
  if (auto* folder = dynamic_cast<ODataGroup*>(object)) return folder->GetDataList();
  return CObjectTreeControl::GetDataList(object);
}

bool CDataTreeView::CanSortItemBy(int32_t item, const char16_t* key) {
  // For a folder the answer is final: a key that is not a data sort key is refused without asking
  // the base.
  if (dynamic_cast<ODataGroup*>(GetObjectW(item))) return IsDataSortKey(key);
  return CObjectTreeControl::CanSortItemBy(item, key);
}

bool CDataTreeView::SortItemBy(int32_t item, const char16_t* key) {
  if (dynamic_cast<ODataGroup*>(GetObjectW(item)) && IsDataSortKey(key)) return SortFolderItem(item, key);
  return CObjectTreeControl::SortItemBy(item, key);
}

// The folder's items take the order; each keeps its expansion and
// selection.
bool CDataTreeView::SortFolderItem(int32_t item, const char16_t* key) {
  QTreeWidgetItem* node = GetItem(item);
  if (!node) return false;
  std::vector<QTreeWidgetItem*> children;
  std::vector<ooObj*> objects;
  for (int i = 0; i < node->childCount(); ++i) {
    children.push_back(node->child(i));
    // An object of another type becomes a null entry rather than being skipped, so that children
    // and objects keep the same indexes.
    objects.push_back(dynamic_cast<ooObj*>(GetObjectW(GetHandle(node->child(i)))));
  }
  // The order lists old indexes by new position: with children A, B, C and the order 2, 0, 1 the
  // folder becomes C, A, B. It must name each child once, since only the items it names are put
  // back.
  const std::vector<size_t> order = SortDataObjects(objects, key);
  const bool wasSorting = mSorting;
  // The former value is saved and restored at the end, so a sort started while the flag is already
  // set does not clear it.
  mSorting = true;
  std::vector<std::pair<bool, bool>> states;
  // Qt loses expansion and selection when items leave the tree, so both are read before
  // takeChildren.
  for (QTreeWidgetItem* child : children) states.emplace_back(child->isExpanded(), child->isSelected());
  // From here until addChildren the items belong to no parent; leaving the method in between would
  // lose them.
  node->takeChildren();
  QList<QTreeWidgetItem*> sorted;
  sorted.reserve(qsizetype(order.size()));
  for (const size_t i : order) sorted.append(children[i]);
  node->addChildren(sorted);
  // The states were recorded by old index, so they are matched with children and not with sorted.
  // This has to follow addChildren, because an item outside a tree ignores both calls.
  for (size_t i = 0; i < children.size(); ++i) {
    if (states[i].first) children[i]->setExpanded(true);
    if (states[i].second) children[i]->setSelected(true);
  }
  mSorting = wasSorting;
  return true;
}

bool CDataTreeView::AddChildToParent(CPropertyObject* parent, CPropertyObject* child) {
  return AddDataToFolder(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child), true);
}

bool CDataTreeView::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  // A refused removal ends here, before any reference is refreshed.
  if (!RemoveDataFromFolder(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child))) return false;
  if (auto* reference = dynamic_cast<CObjectInterfaceReference*>(GetObjectReference(parent)))
    RefreshObjectReference(reference);
  return true;
}

void CDataTreeView::AddViewCommands(CObjectMenu* menu) {
  CObjectTreeControl::AddViewCommands(menu);
  if (!menu) return;
  menu->AppendItem(MString(u"Sort By Type"), kCmdSortByType);
  menu->AppendItem(MString(u"Sort By Name"), kCmdSortByName);
  menu->AppendSeparator();
  menu->AppendItem(MString(u"Data -> Place Holder"), kCmdDataToPlaceHolder);
  menu->AppendItem(MString(u"Place Holder -> Data"), kCmdPlaceHolderToData);
  menu->AppendItem(MString(u"Encode"), kCmdEncodeData);
}

bool CDataTreeView::ListenToMessage(int32_t message, void* parameter) {
  // True reports the message as handled, and the base does not see it.
  if (message == kDataTreeSwallowedMessage) return true;
  return CObjectTreeControl::ListenToMessage(message, parameter);
}

ObjectOperation CDataTreeView::WillAcceptClass(int32_t classId) {
  return ObjectOperation(DataDropOperation(classId));
}

bool CDataTreeView::DropObject(ooObj* dropped, ooObj* target) { return MoveDataInto(dropped, target); }

ODataGroup* CDataTreeView::GetSelectedFolder() {
  // DataFolderOf is asked first; the root stands in when it finds no folder, which includes the
  // case of no selection.
  if (ODataGroup* folder = DataFolderOf(dynamic_cast<ooObj*>(GetSelectedObject()))) return folder;
  return dynamic_cast<ODataGroup*>(GetRootObject());
}

void CDataTreeView::OnDropFiles(const QPoint& point, const std::vector<MString>& paths) {
  CPropertyObject* hit = CObjectTreeBase::GetHitObject(point);
  // Over empty space the files go to the root.
  if (!hit) hit = GetRootObject();
  if (QTreeWidgetItem* item = GetItem(GetObjectIndex(hit))) {
    // GetSelectedFolder works from the selection, so the item under the cursor has to be selected
    // before the import asks for its folder.
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
  }
  if (QWidget* top = window()) {
    top->raise();
    top->activateWindow();
  }
  StartDataImport(GetSelectedFolder(), paths);
}

// Takes drags that carry desktop files before the base sees them; a drag without such files, or
// any other event, goes on to the base filter. Enter and move must be accepted too, since Qt
// delivers no drop to a widget that refused the drag.
bool CDataTreeView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
    // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves the three
    // types tested above.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<MString> paths = DesktopFilesOf(drop->mimeData());
    if (!paths.empty()) {
      drop->acceptProposedAction();
      // The event's position is relative to the whole tree, while OnDropFiles expects viewport
      // coordinates, which differ by the frame and any header.
      if (type == QEvent::Drop) OnDropFiles(viewport()->mapFrom(this, drop->position().toPoint()), paths);
      return true;
    }
  }
  return CObjectTreeControl::eventFilter(watched, event);
}

// -- CSCDataTreeView ----------------------------------------------------------

CSCDataTreeView::CSCDataTreeView(QWidget* parent) : CDataTreeView(parent) {}

CSCDataTreeView::~CSCDataTreeView() = default;

bool CSCDataTreeView::IsTreeCommand(uint32_t id) {
  switch (id) {
    case kCmdNewFolder:
    case kCmdNewData:
    case kCmdNewMultiFileData:
    case kCmdNewPlaceHolder:
    case kCmdReplacePlaceHolder:
    case kCmdEncodeList:
      return true;
    default:
      return false;
  }
}

// The answer depends on the id alone; whether a folder exists is checked when the command is
// carried out.
bool CSCDataTreeView::IsCommandEnabled(uint32_t id) { return IsTreeCommand(id); }

void CSCDataTreeView::DoCommand(uint32_t id) {
  ODataGroup* folder = GetSelectedFolder();
  // No folder means there is no root either, so no command runs, not even those that need only the
  // database. With a root but no selection the folder is the root, while selected below is null.
  if (!folder) return;
  CZuzDatabaseBase* database = folder->GetDatabase();
  auto* selected = dynamic_cast<ooObj*>(GetSelectedObject());
  switch (id) {
    case kCmdNewFolder:
      NewFolder();
      return;
    case kCmdNewData: {
      MFileDialogWin dialog(this);
      dialog.AddFilters(true, true, true);
      if (dialog.Execute()) ImportFiles({dialog.GetFileSpec().GetFilePath()});
      return;
    }
    case kCmdNewMultiFileData: {
      CMultiFilePicker picker(this);
      // An accepted dialog without files imports nothing. Otherwise the single info file path
      // stands for the whole set.
      if (picker.exec() == QDialog::Accepted && picker.GetFiles() && picker.GetFiles()->GetFileNum() > 0)
        ImportFiles({picker.GetFiles()->GetInfoFilePath()});
      return;
    }
    case kCmdNewPlaceHolder:
      PlaceHolderCommand(selected, database, this);
      return;
    case kCmdReplacePlaceHolder:
      ReplacePlaceHolderCommand(database);
      return;
    case kCmdEncodeList: {
      CSelector prompt;
      MFileSaveDialogWin save;
      save.SetParent(this);
      RunEncodeListCommand(selected, database, prompt, save);
      return;
    }
    default:
      return;
  }
}

bool CSCDataTreeView::NewFolder() {
  // The target is fixed before the prompt opens, and without one the user is not asked at all.
  ODataGroup* target = GetSelectedFolder();
  if (!target) return false;
  CPrompter prompt;
  prompt.SetPrompt(u"Enter the folder name.");
  if (!prompt.Execute()) return false;
  auto* folder = dynamic_cast<ODataGroup*>(ooObj::CreateHeld(kODataGroupClassId));
  if (!folder) return false;
  // The folder gets its name before it is added, so it enters the tree already named.
  folder->SetName(prompt.GetRespond().c_str(), true, false);
  if (!AddChildToParent(target, folder)) return false;
  // Committed only once the folder hangs under its target; a refused one returns above without a
  // commit.
  if (CObjectAccess* access = GetObjectAccess()) access->CommitChanges(folder);
  return true;
}

bool CSCDataTreeView::ImportFiles(const std::vector<MString>& paths) {
  return StartDataImport(GetSelectedFolder(), paths);
}
