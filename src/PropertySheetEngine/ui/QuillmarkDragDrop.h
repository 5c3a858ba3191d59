// Drag and drop of objects between the object views. A drag carries, per
// object, its class id, its object id, a token of the running program and
// an index into the drag source's table of objects, in a data block of the
// program's own format "QuillmarkData" (a MIME type of our own). The drag
// side is the shared CQuillmarkDragSource; a window that accepts objects is
// also a CQuillmarkDropFilter, whose CQuillmarkDropTarget reads the block
// when a drag enters, asks the filter's hooks while it moves and hands
// every object to the filter's acceptance chain on the drop.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "LList.h"
#include "MString.h"
#include "PropertyObject.h"

class QMimeData;

// What a window would do with a dragged object or class.
enum ObjectOperation : int32_t {
  kObjectOperationNone = 0,
  kObjectOperationCopy = 1,
  kObjectOperationMove = 2,
  kObjectOperationLink = 4,
};

// The format's name and the MIME type that carries it.
inline constexpr char kQuillmarkDataName[] = "QuillmarkData";
inline constexpr char kQuillmarkDataMime[] = "application/x-QuillmarkData";

// One record of the data block (all little-endian, 16 bytes).
struct SQuillmarkDragRecord {
  int32_t classId = 0;
  int32_t objectId = 0;
  uint32_t instance = 0;
  uint32_t address = 0;  // 1-based index into the writer's table; 0: by ids
};

// The block: the count, then the records. Reading fails (no records) when
// the block is shorter than its count says; a longer block is fine.
QByteArray WriteQuillmarkDragData(const std::vector<SQuillmarkDragRecord>& records);
bool ReadQuillmarkDragData(const QByteArray& block, std::vector<SQuillmarkDragRecord>& records);

// The local files a drag from the desktop carries ("text/uri-list"), in
// order; none for a drag of this program's objects.
std::vector<MString> DesktopFilesOf(const QMimeData* data);

class CQuillmarkDragItem {
 public:
  // The instance value is this program's token.
  CQuillmarkDragItem(int32_t classId, int32_t objectId, CPropertyObject* object);
  CQuillmarkDragItem(int32_t classId, int32_t objectId, uint32_t instance, CPropertyObject* object);
  virtual ~CQuillmarkDragItem();

  int32_t GetClassId() const { return mClassId; }
  int32_t GetObjectId() const { return mObjectId; }
  uint32_t GetInstance() const { return mInstance; }
  CPropertyObject* GetObjectW() const { return mObject; }

 private:
  int32_t mClassId;
  int32_t mObjectId;
  uint32_t mInstance;
  CPropertyObjectHolder mObject;
};

class CQuillmarkDragSource {
 public:
  CQuillmarkDragSource();
  CQuillmarkDragSource(const CQuillmarkDragSource&) = delete;
  CQuillmarkDragSource& operator=(const CQuillmarkDragSource&) = delete;
  virtual ~CQuillmarkDragSource();

  static void Startup();
  static void Shutdown();
  static CQuillmarkDragSource* GetDragSource() { return sDragSource; }
  // A random non-zero 32-bit value per process: records of other running
  // programs never resolve to objects here.
  static uint32_t GetInstanceToken();

  // A drag may start at once.
  virtual bool OnBeginDrag() { return true; }
  void AddObject(CPropertyObject* object);
  void RemoveObjectList();
  // Writes the block, empties the items and runs the drag; returns when the
  // drag has ended.
  void BeginDragDrop();

  int32_t GetItemCount() const { return mItems.GetCount(); }
  // The block of the last drag (empty before the first).
  const QByteArray& GetDragData() const { return mData; }
  // The object the last drag carries at that 1-based index; null for any
  // other index.
  CPropertyObject* GetDragObject(uint32_t index) const;

  static QString sDropType;

 private:
  static CQuillmarkDragSource* sDragSource;

  QByteArray mData;  // the data source of the last drag
  std::vector<std::unique_ptr<CPropertyObjectHolder>> mDragObjects;
  LList mItems;  // of CQuillmarkDragItem*, owned
};

class CQuillmarkDropFilter;

class CQuillmarkDropTarget : public QObject {
 public:
  CQuillmarkDropTarget();
  ~CQuillmarkDropTarget() override;

  // Watches the window's drag events and lets it take drops.
  bool Register(QWidget* window);
  void Revoke();
  QWidget* GetWindow() const { return mWindow; }

  void RemoveObjectList();
  int32_t GetObjectCount() const { return mItems.GetCount(); }
  // The ids of the item at the 1-based position; 0 when there is none.
  int32_t GetClassId(uint32_t index);
  int32_t GetObjId(uint32_t index);
  CQuillmarkDragItem* GetItem(uint32_t index);
  void CacheData(const QMimeData* data);

  ObjectOperation OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                              QPoint& point);
  ObjectOperation OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                             QPoint& point);
  bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect, QPoint& point);

  static QString sDropType;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LList mItems;               // of CQuillmarkDragItem*, owned
  QPointer<QWidget> mWindow;  // forgets a window that is gone
};

class CQuillmarkDropFilter {
 public:
  CQuillmarkDropFilter();
  CQuillmarkDropFilter(const CQuillmarkDropFilter&) = delete;
  CQuillmarkDropFilter& operator=(const CQuillmarkDropFilter&) = delete;
  // Revokes and deletes the drop target.
  virtual ~CQuillmarkDropFilter();

  virtual void ReflectDropOver(QPoint& point);
  virtual ObjectOperation GlobalWillAcceptClass(int32_t classId);
  virtual ObjectOperation WillAcceptClass(int32_t classId);
  virtual ObjectOperation WillAcceptObject(CPropertyObject* object);
  virtual bool GlobalAcceptDropObject(CPropertyObject* object, int32_t classId, int32_t objectId,
                                      bool sameProgram);
  virtual bool AcceptDropObject(CPropertyObject* object, int32_t classId, int32_t objectId, bool byId);
  virtual bool AcceptObjectPtr(CPropertyObject* object);
  virtual bool AcceptObject(int32_t classId, int32_t objectId);
  virtual CPropertyObject* GetObjectFromId(int32_t classId, int32_t objectId);
  virtual CPropertyObject* GetHighlightPropertyObject();
  virtual bool DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped);
  virtual void SortPropertyObject(CPropertyObject* target);
  virtual void AfterDropPropertyObject(CPropertyObject* target, CPropertyObject* dropped);
  virtual void AfterFailedDrop();
  virtual void BeforeDrop();
  virtual void AfterDrop();

  bool Register(QWidget* window);
  void StoreHitObject() { mHitObject = GetHighlightPropertyObject(); }
  void ResetHitObject() { mHitObject = nullptr; }
  CPropertyObject* GetHitObject() const { return mHitObject; }
  CQuillmarkDropTarget* GetDropTarget() const { return mDropTarget; }

 private:
  CQuillmarkDropTarget* mDropTarget;
  CPropertyObjectHolder mHitObject;
};
