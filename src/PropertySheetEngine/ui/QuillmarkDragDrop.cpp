// Drag and drop of objects: the data block, the shared drag source, the
// drop target and the drop filter's acceptance chain.
#include "QuillmarkDragDrop.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <random>

#include "ByteFields.h"
#include "LattimerUiServices.h"
#include "PropertyEntry.h"

// -- the data block -----------------------------------------------------------

QByteArray WriteQuillmarkDragData(const std::vector<SQuillmarkDragRecord>& records) {
  // The block is a 4-byte count followed by 16 bytes per record: class id, object id, instance and
  // address. Two records take 36 bytes, the second starting at offset 20. ReadQuillmarkDragData
  // relies on the same layout.
  QByteArray block(qsizetype(4 + 16 * records.size()), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(block.data());
  SetLB32(bytes, uint32_t(records.size()));
  uint8_t* record = bytes + 4;
  for (const SQuillmarkDragRecord& r : records) {
    SetLB32(record, uint32_t(r.classId));
    SetLB32(record + 4, uint32_t(r.objectId));
    SetLB32(record + 8, r.instance);
    SetLB32(record + 12, r.address);
    record += 16;
  }
  return block;
}

bool ReadQuillmarkDragData(const QByteArray& block, std::vector<SQuillmarkDragRecord>& records) {
  // Cleared before any check, so a refused block leaves the caller with an empty list and not with
  // old records.
  records.clear();
  if (block.size() < 4) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
  // The count is widened to 64 bits so that the size test cannot wrap. In 32 bits a count of
  // 268435456 times 16 would become 0 and pass for a tiny block.
  const uint64_t count = uint32_t(GetLB32(bytes));
  // The test comes before reserve, so a wrong count cannot ask for more records than the block
  // holds. Extra bytes at the end are allowed: 40 bytes with a count of 2 pass, since 36 are
  // needed.
  if (uint64_t(block.size()) < 4 + count * 16) return false;
  records.reserve(size_t(count));
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes + 4 + 16 * i;
    records.push_back({GetLB32(record), GetLB32(record + 4), uint32_t(GetLB32(record + 8)),
                       uint32_t(GetLB32(record + 12))});
  }
  return true;
}

std::vector<MString> DesktopFilesOf(const QMimeData* data) {
  std::vector<MString> paths;
  // Data that also carries the object block counts as an object drag and gives no files.
  if (!data || !data->hasUrls() || data->hasFormat(QString::fromLatin1(kQuillmarkDataMime))) return paths;
  for (const QUrl& url : data->urls()) {
    // Web links are URLs too, but have no local path.
    if (!url.isLocalFile()) continue;
    const QString file = url.toLocalFile();
    paths.emplace_back(
        std::u16string_view(reinterpret_cast<const char16_t*>(file.utf16()), size_t(file.size())));
  }
  return paths;
}

namespace {

// The list stores bare pointers, so the items are deleted one by one before the entries are
// removed. The list itself stays usable.
void DeleteItems(LList& items) {
  CQuillmarkDragItem* item = nullptr;
  for (int32_t i = 1; i <= items.GetCount(); ++i) {
    if (items.FetchItemAt(i, &item)) delete item;
  }
  items.RemoveItemsAt(items.GetCount(), 1);
}

// The list's element is the pointer itself, hence the address of the pointer is passed. Positions
// count from 1, so with three items the new one goes in at 4. DeleteItems later frees it.
void AppendItem(LList& items, CQuillmarkDragItem* item) {
  items.InsertItemsAt(1, items.GetCount() + 1, &item);
}

// Zero stands for an id the object cannot give, which is how AddObject tells whether the ids are
// enough.
int32_t AskId(CPropertyObject* object, CPropertyEntry& entry, uint32_t id) {
  int32_t value = 0;
  if (!object->GetPropertyValue(&entry, id, &value)) return 0;
  return value;
}

// Everything but copy, move and link becomes IgnoreAction, on which eventFilter refuses the drag.
Qt::DropAction ToDropAction(ObjectOperation operation) {
  switch (operation) {
    case kObjectOperationCopy:
      return Qt::CopyAction;
    case kObjectOperationMove:
      return Qt::MoveAction;
    case kObjectOperationLink:
      return Qt::LinkAction;
    default:
      return Qt::IgnoreAction;
  }
}

}  // namespace

// -- CQuillmarkDragItem -------------------------------------------------------

CQuillmarkDragItem::CQuillmarkDragItem(int32_t classId, int32_t objectId, CPropertyObject* object)
    : CQuillmarkDragItem(classId, objectId, CQuillmarkDragSource::GetInstanceToken(), object) {}

// The drop target uses this form to keep the instance read from the block; the shorter form stamps
// the item with this process's own token.
CQuillmarkDragItem::CQuillmarkDragItem(int32_t classId, int32_t objectId, uint32_t instance,
                                       CPropertyObject* object)
    : mClassId(classId), mObjectId(objectId), mInstance(instance), mObject(object) {}

CQuillmarkDragItem::~CQuillmarkDragItem() = default;

// -- CQuillmarkDragSource -----------------------------------------------------

CQuillmarkDragSource* CQuillmarkDragSource::sDragSource = nullptr;
QString CQuillmarkDragSource::sDropType;

CQuillmarkDragSource::CQuillmarkDragSource() : mItems(sizeof(CQuillmarkDragItem*), 0) {}

CQuillmarkDragSource::~CQuillmarkDragSource() { RemoveObjectList(); }

// A repeated call keeps the existing source and the items already in it.
void CQuillmarkDragSource::Startup() {
  sDropType = QString::fromLatin1(kQuillmarkDataMime);
  if (!sDragSource) sDragSource = new CQuillmarkDragSource;
}

void CQuillmarkDragSource::Shutdown() {
  delete sDragSource;
  sDragSource = nullptr;
}

// The token is drawn once, on the first call, and stays the same for the life of the process. It
// lets a drop tell records made here from those of another process, where ids and addresses refer
// to other objects. Zero is never used.
uint32_t CQuillmarkDragSource::GetInstanceToken() {
  static const uint32_t token = [] {
    std::random_device device;
    uint32_t value = 0;
    while (value == 0) value = device();
    return value;
  }();
  return token;
}

void CQuillmarkDragSource::AddObject(CPropertyObject* object) {
  if (!object) return;
  CObjectPropertyEntry entry;
  entry.SetObject(object);
  const int32_t classId = AskId(object, entry, kPropertyClassId);
  const int32_t objectId = AskId(object, entry, kPropertyObjectId);
  // The object itself is kept only when an id is missing. With class id 7 and object id 12 the
  // drop can find it again through GetObjectFromId; with 7 and 0 the pointer has to travel by way
  // of mDragObjects.
  CPropertyObject* held = classId != 0 && objectId != 0 ? nullptr : object;
  AppendItem(mItems, new CQuillmarkDragItem(classId, objectId, held));
}

void CQuillmarkDragSource::RemoveObjectList() { DeleteItems(mItems); }

// The index counts from 1, because 0 in a record's address means that no object is held.
CPropertyObject* CQuillmarkDragSource::GetDragObject(uint32_t index) const {
  if (index == 0 || index > mDragObjects.size()) return nullptr;
  return *mDragObjects[index - 1];
}

void CQuillmarkDragSource::BeginDragDrop() {
  // The holders of the previous drag are let go only now. They outlive BeginDragDrop, so that the
  // drop can still fetch the objects.
  mDragObjects.clear();
  std::vector<SQuillmarkDragRecord> records;
  CQuillmarkDragItem* item = nullptr;
  for (int32_t i = 1; i <= mItems.GetCount(); ++i) {
    if (!mItems.FetchItemAt(i, &item)) continue;
    SQuillmarkDragRecord record{item->GetClassId(), item->GetObjectId(), item->GetInstance(), 0};
    if (CPropertyObject* object = item->GetObjectW()) {
      mDragObjects.push_back(std::make_unique<CPropertyObjectHolder>(object));
      // The address is a position in mDragObjects and not a pointer. If the first of three items
      // has both ids and the other two are held, their addresses are 0, 1 and 2.
      record.address = uint32_t(mDragObjects.size());
    }
    records.push_back(record);
  }
  // The items can go before the drag starts: the block now carries the ids, and the holders keep
  // the objects.
  RemoveObjectList();
  mData = WriteQuillmarkDragData(records);
  QMimeData data;
  data.setData(QString::fromLatin1(kQuillmarkDataMime), mData);
  // The mime data lives on the stack, so the handler must be done with it when it returns. If no
  // handler is set, the block and holders are prepared but no drag runs.
  if (const auto& run = LattimerUiServices().runDrag) run(&data);
}

// -- CQuillmarkDropTarget -----------------------------------------------------

QString CQuillmarkDropTarget::sDropType;

CQuillmarkDropTarget::CQuillmarkDropTarget() : mItems(sizeof(CQuillmarkDragItem*), 0) {
  // The target has its own copy of the type name and fills it here, so it does not depend on
  // CQuillmarkDragSource::Startup.
  if (sDropType.isEmpty()) sDropType = QString::fromLatin1(kQuillmarkDataMime);
}

CQuillmarkDropTarget::~CQuillmarkDropTarget() {
  Revoke();
  RemoveObjectList();
}

// A target serves one window at a time: a new window replaces the earlier one, while a null window
// is refused and leaves the earlier one registered.
bool CQuillmarkDropTarget::Register(QWidget* window) {
  if (!window) return false;
  Revoke();
  mWindow = window;
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  return true;
}

void CQuillmarkDropTarget::Revoke() {
  if (!mWindow) return;
  mWindow->removeEventFilter(this);
  mWindow = nullptr;
}

void CQuillmarkDropTarget::RemoveObjectList() { DeleteItems(mItems); }

CQuillmarkDragItem* CQuillmarkDropTarget::GetItem(uint32_t index) {
  CQuillmarkDragItem* item = nullptr;
  // The range is checked while the index is still unsigned, so a huge value is refused before the
  // cast could make it negative.
  if (index == 0 || index > uint32_t(mItems.GetCount()) || !mItems.FetchItemAt(int32_t(index), &item))
    return nullptr;
  return item;
}

int32_t CQuillmarkDropTarget::GetClassId(uint32_t index) {
  CQuillmarkDragItem* item = GetItem(index);
  return item ? item->GetClassId() : 0;
}

int32_t CQuillmarkDropTarget::GetObjId(uint32_t index) {
  CQuillmarkDragItem* item = GetItem(index);
  return item ? item->GetObjectId() : 0;
}

void CQuillmarkDropTarget::CacheData(const QMimeData* data) {
  // The old items go first, so data without a readable block leaves the list empty and OnDragOver
  // then offers no operation.
  RemoveObjectList();
  if (!data || !data->hasFormat(sDropType)) return;
  std::vector<SQuillmarkDragRecord> records;
  if (!ReadQuillmarkDragData(data->data(sDropType), records)) return;
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  CQuillmarkDragSource* source = CQuillmarkDragSource::GetDragSource();
  for (const SQuillmarkDragRecord& r : records) {
    CPropertyObject* object = nullptr;
    // An address means something only in the process that wrote it, so it is looked up only under
    // the same token. Records from elsewhere keep their ids and get a null object.
    if (r.instance == token && r.address != 0 && source) object = source->GetDragObject(r.address);
    AppendItem(mItems, new CQuillmarkDragItem(r.classId, r.objectId, r.instance, object));
  }
}

// The block is read once, on entry. The moves and the drop that follow work from the cached items
// and do not look at their data again.
ObjectOperation CQuillmarkDropTarget::OnDragEnter(QWidget* window, const QMimeData* data,
                                                  Qt::KeyboardModifiers keys, QPoint& point) {
  CacheData(data);
  return OnDragOver(window, data, keys, point);
}

ObjectOperation CQuillmarkDropTarget::OnDragOver(QWidget* window, const QMimeData*, Qt::KeyboardModifiers,
                                                 QPoint& point) {
  // The window must itself derive from CQuillmarkDropFilter; any other widget is offered nothing.
  auto* filter = dynamic_cast<CQuillmarkDropFilter*>(window);
  if (!filter) return kObjectOperationNone;
  filter->ReflectDropOver(point);
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  ObjectOperation operation = kObjectOperationNone;
  // The first item that finds acceptance decides for the whole drag. Each item is tried by global
  // class, then by object if it is held in this process, then by class. If item 1 is refused three
  // times and item 2's class gives copy, copy is shown.
  for (uint32_t i = 1; i <= uint32_t(mItems.GetCount()) && operation == kObjectOperationNone; ++i) {
    CQuillmarkDragItem* item = GetItem(i);
    if (!item) continue;
    operation = filter->GlobalWillAcceptClass(item->GetClassId());
    if (operation == kObjectOperationNone && item->GetInstance() == token && item->GetObjectW())
      operation = filter->WillAcceptObject(item->GetObjectW());
    if (operation == kObjectOperationNone) operation = filter->WillAcceptClass(item->GetClassId());
  }
  switch (operation) {
    case kObjectOperationCopy:
    case kObjectOperationMove:
    case kObjectOperationLink:
      return operation;
    default:
      return kObjectOperationNone;
  }
}

bool CQuillmarkDropTarget::OnDrop(QWidget* window, const QMimeData*, Qt::DropAction, QPoint&) {
  auto* filter = dynamic_cast<CQuillmarkDropFilter*>(window);
  if (!filter) return true;
  filter->BeforeDrop();
  // The hit object is stored once, before the loop, so that all items of the drop go to the same
  // target.
  filter->StoreHitObject();
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  bool result = true;
  for (uint32_t i = 1; i <= uint32_t(mItems.GetCount()); ++i) {
    CQuillmarkDragItem* item = GetItem(i);
    if (!item) {
      result = false;
      continue;
    }
    const bool same = item->GetInstance() == token;
    CPropertyObject* object = item->GetObjectW();
    const int32_t classId = item->GetClassId();
    const int32_t objectId = item->GetObjectId();
    // The global path must both accept the class and take the object. If either step fails, the
    // item still gets its chance on the ordinary path below.
    if (filter->GlobalWillAcceptClass(classId) != kObjectOperationNone &&
        filter->GlobalAcceptDropObject(object, classId, objectId, same)) {
      result = true;
      continue;
    }
    // An item that travels by its ids has a null object here, so an override of WillAcceptObject
    // must cope with null.
    const bool acceptable = (same && filter->WillAcceptObject(object) != kObjectOperationNone) ||
                            filter->WillAcceptClass(classId) != kObjectOperationNone;
    result = acceptable && filter->AcceptDropObject(object, classId, objectId, same);
  }
  // The reset comes before AfterDrop, so an override of AfterDrop must not count on the hit
  // object.
  filter->ResetHitObject();
  filter->AfterDrop();
  return result;
}

namespace {

// Files dragged from the desktop carry no object block: they are the
// window's own drop handlers' to take.
bool CarriesFilesOnly(QEvent* event, const QString& objectType) {
  const QMimeData* data = nullptr;
  // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. For other event types
  // data stays null and the result is false.
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
    data = static_cast<QDragMoveEvent*>(event)->mimeData();
  else if (event->type() == QEvent::Drop)
    data = static_cast<QDropEvent*>(event)->mimeData();
  return data && data->hasUrls() && !data->hasFormat(objectType);
}

}  // namespace

bool CQuillmarkDropTarget::eventFilter(QObject* watched, QEvent* event) {
  // The base filter returns false, which lets the event go on to the window's own handlers.
  if (watched != mWindow || CarriesFilesOnly(event, sDropType)) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      QPoint point = move->position().toPoint();
      const ObjectOperation operation = event->type() == QEvent::DragEnter
                                            ? OnDragEnter(mWindow, move->mimeData(), move->modifiers(), point)
                                            : OnDragOver(mWindow, move->mimeData(), move->modifiers(), point);
      const Qt::DropAction action = ToDropAction(operation);
      if (action == Qt::IgnoreAction) {
        move->ignore();
      } else {
        move->setDropAction(action);
        move->accept();
      }
      // True ends the event here, so the window's own drag handlers do not see it and cannot
      // overrule the answer given above.
      return true;
    }
    // The cached items stay after a leave; the next DragEnter replaces them.
    case QEvent::DragLeave:
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      QPoint point = drop->position().toPoint();
      if (OnDrop(mWindow, drop->mimeData(), drop->dropAction(), point)) {
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

// -- CQuillmarkDropFilter -----------------------------------------------------

CQuillmarkDropFilter::CQuillmarkDropFilter() : mDropTarget(new CQuillmarkDropTarget) {}

CQuillmarkDropFilter::~CQuillmarkDropFilter() {
  mDropTarget->Revoke();
  delete mDropTarget;
}

bool CQuillmarkDropFilter::Register(QWidget* window) { return mDropTarget->Register(window); }

void CQuillmarkDropFilter::ReflectDropOver(QPoint&) {}
// These defaults refuse everything. A window has to override a Will... method for the drag to be
// offered, and also GlobalAcceptDropObject or the DropPropertyObject path for the drop to do
// something.
ObjectOperation CQuillmarkDropFilter::GlobalWillAcceptClass(int32_t) { return kObjectOperationNone; }
ObjectOperation CQuillmarkDropFilter::WillAcceptClass(int32_t) { return kObjectOperationNone; }
ObjectOperation CQuillmarkDropFilter::WillAcceptObject(CPropertyObject*) { return kObjectOperationNone; }
bool CQuillmarkDropFilter::GlobalAcceptDropObject(CPropertyObject*, int32_t, int32_t, bool) { return false; }

bool CQuillmarkDropFilter::AcceptDropObject(CPropertyObject* object, int32_t classId, int32_t objectId,
                                            bool byId) {
  // The object itself is tried first, then the ids, which count only if the drag began in this
  // process. AfterFailedDrop runs only when both ways have failed.
  if (AcceptObjectPtr(object)) return true;
  if (byId && AcceptObject(classId, objectId)) return true;
  AfterFailedDrop();
  return false;
}

bool CQuillmarkDropFilter::AcceptObjectPtr(CPropertyObject* object) {
  CPropertyObject* hit = mHitObject;
  // The drop stands last in the test, so nothing is changed unless the object is acceptable and
  // there is a hit object to receive it.
  if (WillAcceptObject(object) == kObjectOperationNone || !hit || !DropPropertyObject(hit, object))
    return false;
  SortPropertyObject(hit);
  AfterDropPropertyObject(hit, object);
  return true;
}

// The same steps as AcceptObjectPtr, but the object is looked up first. Sorting and the follow-up
// call happen only after the drop has succeeded.
bool CQuillmarkDropFilter::AcceptObject(int32_t classId, int32_t objectId) {
  CPropertyObject* hit = mHitObject;
  if (WillAcceptClass(classId) == kObjectOperationNone || !hit) return false;
  CPropertyObject* object = GetObjectFromId(classId, objectId);
  if (!object || !DropPropertyObject(hit, object)) return false;
  SortPropertyObject(hit);
  AfterDropPropertyObject(hit, object);
  return true;
}

// With this default each drop by ids fails, so a filter that takes such items must override it.
CPropertyObject* CQuillmarkDropFilter::GetObjectFromId(int32_t, int32_t) { return nullptr; }
CPropertyObject* CQuillmarkDropFilter::GetHighlightPropertyObject() { return nullptr; }
bool CQuillmarkDropFilter::DropPropertyObject(CPropertyObject*, CPropertyObject*) { return false; }
void CQuillmarkDropFilter::SortPropertyObject(CPropertyObject*) {}
void CQuillmarkDropFilter::AfterDropPropertyObject(CPropertyObject*, CPropertyObject*) {}
void CQuillmarkDropFilter::AfterFailedDrop() {}
void CQuillmarkDropFilter::BeforeDrop() {}
void CQuillmarkDropFilter::AfterDrop() {}
