// The data module's list and its item display.
#include "DataListView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeView>

#include "CommandIds.h"
#include "CMuxThread.h"
#include "DataTreeView.h"
#include "DataViewRules.h"
#include "OData.h"
#include "OIcon.h"
#include "ObjectMenu.h"
#include "ObjectReference.h"
#include "QuillmarkDragDrop.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

// Gives the object back only when it is an ooObj and an instance of the abstract data class;
// anything else, null included, comes out as null, so callers can use the result both as a test
// and as the converted pointer.
ooObj* DataObjectOf(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  return stored && stored->IsInstanceOf(kODataAbstractClassId) ? stored : nullptr;
}

// The one place that pairs a view command with its list style. IsListCommand, DoCommand and
// IsCommandChecked all search it, so a row added here is recognised, enabled, carried out and
// checked together.
constexpr struct {
  uint32_t id;
  int32_t style;
} kDataListStyles[] = {
    {kCmdDetails, CIconListControl::kViewReport},
    {kCmdLargeIcons, CIconListControl::kViewIcon},
    {kCmdListView, CIconListControl::kViewList},
    {kCmdSmallIcons, CIconListControl::kViewSmallIcon},
};

}  // namespace

// -- CDataDisplay -------------------------------------------------------------

void CDataDisplay::SetObject(CPropertyObject* object) {
  // Null, the object already shown and objects that are not data leave the display as it was, so
  // it cannot be emptied through this call.
  if (object && object != GetObjectW() && DataObjectOf(object)) CObjectDisplay::SetObject(object);
}

OIconElement* CDataDisplay::GetIconElement() {
  // The same condition as in HasIcon; the two must agree, or a display would claim an icon that it
  // then does not return.
  if (!HasDataBorder(dynamic_cast<ooObj*>(GetObjectW()))) return nullptr;
  return CObjectDisplay::GetIconElement();
}

bool CDataDisplay::HasIcon() {
  return HasDataBorder(dynamic_cast<ooObj*>(GetObjectW())) && CObjectDisplay::HasIcon();
}

// -- CDataListView ------------------------------------------------------------

CDataListView::CDataListView(QWidget* parent) : CObjectListControl(parent) {
  setObjectName(QStringLiteral("Raw Data"));
  GetReportView()->setIconSize(QSize(30, 20));
  SetResourceModule(DataPageImageModule());
  // Seen before the object drop target, which knows no files.
  installEventFilter(this);
}

CDataListView::~CDataListView() = default;

void CDataListView::CreateColumns(CPropertyObject*) {
  SetColumns({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("File Path")});
  // With stretching left on, Qt would size the last column to fill the header and the 160 pixels
  // set below would not hold.
  GetReportView()->header()->setStretchLastSection(false);
  GetReportView()->setColumnWidth(0, 80);
  GetReportView()->setColumnWidth(1, 80);
  GetReportView()->setColumnWidth(2, 160);
}

// Fills columns 1 and 2 of row index; the name in column 0 is not set here.
void CDataListView::CreateObjectListSubItem(CPropertyObject* object, int32_t index) {
  ooObj* data = DataObjectOf(object);
  MString type = DataTypeText(data);
  SetItemValueSelf(index, 1, type, 0, 0);
  auto* file = dynamic_cast<ODataFile*>(data);
  // The qualified call takes ODataFile's own path even if a derived class overrides the getter.
  // Folders and objects that are not data files get an empty path.
  MString path = file ? file->ODataFile::GetFilePath() : MString();
  SetItemValueSelf(index, 2, path, 0, 0);
}

int32_t CDataListView::GetObjectImage(CPropertyObject* object) {
  return DataListImage(dynamic_cast<ooObj*>(object));
}

void CDataListView::GetObjectBorderColor(CObjectInterfaceReference* reference, uint8_t& red, uint8_t& green,
                                         uint8_t& blue) {
  DataBorderColor(reference ? dynamic_cast<ooObj*>(reference->GetObjectW()) : nullptr, red, green, blue);
}

CObjectReference* CDataListView::CreateObjectReference(CPropertyObject*) { return new CDataDisplay(this); }

// A folder answers with its own list of contents; every other object is left to the base class.
CPropertyObject* CDataListView::GetDataList(CPropertyObject* object) {
  if (auto* folder = dynamic_cast<ODataGroup*>(object)) return folder->GetDataList();
  return CObjectListControl::GetDataList(object);
}

bool CDataListView::AddChildToParent(CPropertyObject* parent, CPropertyObject* child) {
  return AddDataToFolder(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child), false);
}

bool CDataListView::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  if (!RemoveDataFromFolder(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child))) return false;
  // Reached only after a successful removal. A parent without a reference in this list is simply
  // not refreshed, and the result is still true.
  if (auto* reference = dynamic_cast<CObjectInterfaceReference*>(GetObjectReference(parent)))
    RefreshObjectReference(reference);
  return true;
}

void CDataListView::AddViewCommands(CObjectMenu* menu) {
  CObjectListControl::AddViewCommands(menu);
  if (!menu) return;
  menu->AppendItem(MString(u"Data -> Place Holder"), kCmdDataToPlaceHolder);
  menu->AppendItem(MString(u"Place Holder -> Data"), kCmdPlaceHolderToData);
  menu->AppendItem(MString(u"Encode"), kCmdEncodeData);
}

ObjectOperation CDataListView::WillAcceptClass(int32_t classId) {
  // The rule's result is cast straight to the enumeration, so its values must stay in step with
  // ObjectOperation.
  return ObjectOperation(DataDropOperation(classId));
}

bool CDataListView::DropObject(ooObj* dropped, ooObj* target) {
  if (!dynamic_cast<ODataGroup*>(target)) return false;
  return MoveDataInto(dropped, target);
}

void CDataListView::OnDropFiles(const std::vector<MString>& paths) {
  StartDataImport(dynamic_cast<ODataGroup*>(GetRootObject()), paths);
}

bool CDataListView::IsListCommand(uint32_t id) {
  if (id == kCmdMultiplexTrack) return true;
  for (const auto& entry : kDataListStyles)
    if (entry.id == id) return true;
  return false;
}

void CDataListView::DoCommand(uint32_t id) {
  if (id == kCmdMultiplexTrack) {
    MultiplexSelected();
    return;
  }
  for (const auto& entry : kDataListStyles)
    if (entry.id == id) View(entry.style);
}

// Enabled whatever is selected; for multiplexing, the selection is tested only when the command
// runs.
bool CDataListView::IsCommandEnabled(uint32_t id) { return IsListCommand(id); }

// Multiplexing has no row in the table and so is never checked. In the kViewIcon style,
// kCmdLargeIcons answers true and kCmdDetails false.
bool CDataListView::IsCommandChecked(uint32_t id) {
  for (const auto& entry : kDataListStyles)
    if (entry.id == id) return GetListStyle() == entry.style;
  return false;
}

// False covers both a selection that fails the test, where no task is made, and a task whose
// Execute refuses.
bool CDataListView::MultiplexSelected() {
  auto* selected = dynamic_cast<ooObj*>(GetSelectedObject());
  if (!CanMultiplexDataAlone(selected)) return false;
  auto* task = new CMuxThread(selected, 0);
  return task->Execute();
}

bool CDataListView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
    // One cast serves all three types, because Qt's drag enter and drag move events derive from
    // QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<MString> paths = DesktopFilesOf(drop->mimeData());
    if (!paths.empty()) {
      // Enter and move must be accepted too, or Qt would not deliver the drop; the import itself
      // starts only on the drop.
      drop->acceptProposedAction();
      if (type == QEvent::Drop) OnDropFiles(paths);
      // True ends the handling here. A drag without desktop files falls through to the base class,
      // which keeps object drags working.
      return true;
    }
  }
  return CObjectListControl::eventFilter(watched, event);
}
