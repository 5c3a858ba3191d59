// Drag and drop of objects: the data block written byte by byte, blocks
// from elsewhere (another program's token, forged or zero indexes, counts
// that overrun the block, truncated and padded blocks), the hooks asked
// while a synthetic drag moves over a window and on its drop, and the
// acceptance chain's answer for the last item.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "ByteFields.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"

namespace {

// An object answering its class id and object id (0: not answered).
class IdObject : public CPropertyObject {
 public:
  // Zero doubles as "no answer", so IdObject(0x55, 0) reports a class id but no object id, which
  // is how a test gets an object that has to travel by index.
  IdObject(int32_t classId, int32_t objectId) : mClassId(classId), mObjectId(objectId) {}
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    // An id other than the two known ones also ends as 0, so it takes the same refusal path and
    // value is left unwritten.
    const int32_t answer = id == kPropertyClassId ? mClassId : id == kPropertyObjectId ? mObjectId : 0;
    if (answer == 0) return false;
    *static_cast<int32_t*>(value) = answer;
    return true;
  }

 private:
  int32_t mClassId;
  int32_t mObjectId;
};

// A window that is a filter: answers from tables and logs every hook.
class FilterWindow : public QWidget, public CQuillmarkDropFilter {
 public:
  // Registers the window with its own filter half, so drag events sent to this widget reach the
  // hooks below.
  FilterWindow() { Register(this); }
  ObjectOperation GlobalWillAcceptClass(int32_t classId) override {
    log.push_back("global " + std::to_string(classId));
    return Find(global, classId);
  }
  ObjectOperation WillAcceptClass(int32_t classId) override {
    log.push_back("class " + std::to_string(classId));
    return Find(classes, classId);
  }
  // The null test matters because acceptedObject starts as null: without it an item that resolves
  // to no object would compare equal and be accepted as a move.
  ObjectOperation WillAcceptObject(CPropertyObject* object) override {
    log.push_back("object");
    return object && object == acceptedObject ? kObjectOperationMove : kObjectOperationNone;
  }
  CPropertyObject* GetHighlightPropertyObject() override { return hit; }
  // Answers null for a pair the test did not enter, so an item can have valid ids and still lead
  // to no object.
  CPropertyObject* GetObjectFromId(int32_t classId, int32_t objectId) override {
    auto it = byIds.find({classId, objectId});
    return it == byIds.end() ? nullptr : it->second;
  }
  // Answers true whatever is dropped, so a false result of a whole drop in these tests comes from
  // the acceptance steps and not from here.
  bool DropPropertyObject(CPropertyObject*, CPropertyObject* dropped) override {
    log.push_back("drop");
    dropsDone.push_back(dropped);
    return true;
  }
  void AfterFailedDrop() override { log.push_back("failed"); }
  void BeforeDrop() override { log.push_back("before"); }
  void AfterDrop() override { log.push_back("after"); }

  // The tables and pointers are the test's input, dropsDone and log its record. With everything
  // left at its default the window refuses each class and object.
  std::map<int32_t, ObjectOperation> global;
  std::map<int32_t, ObjectOperation> classes;
  std::map<std::pair<int32_t, int32_t>, CPropertyObject*> byIds;
  CPropertyObject* acceptedObject = nullptr;
  CPropertyObject* hit = nullptr;
  std::vector<CPropertyObject*> dropsDone;
  std::vector<std::string> log;

 private:
  // A class missing from the table counts as refused. Using find leaves the const table unchanged,
  // where operator[] would need to insert an entry.
  static ObjectOperation Find(const std::map<int32_t, ObjectOperation>& table, int32_t id) {
    auto it = table.find(id);
    return it == table.end() ? kObjectOperationNone : it->second;
  }
};

// Builds a block whose count may disagree with its records: the true count in the first four bytes
// is overwritten after writing. Block(3, one record) is 20 bytes long but claims three records,
// which would need 4 + 3 * 16 = 52.
QByteArray Block(uint32_t count, const std::vector<SQuillmarkDragRecord>& records, int padding = 0) {
  QByteArray block = WriteQuillmarkDragData(records);
  SetLB32(block.data(), count);
  block.append(QByteArray(padding, '\0'));
  return block;
}

// The caller owns the returned data and has to delete it; the tests wrap it in a unique_ptr.
QMimeData* Mime(const QByteArray& block) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kQuillmarkDataMime), block);
  return data;
}

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    CQuillmarkDragSource::Startup();
    // Stands in for the real drag loop: it counts the call and keeps the block, so BeginDragDrop
    // returns without any mouse input and Drag can hand back the bytes.
    LattimerUiServices().runDrag = [this](QMimeData* data) {
      ++drags;
      block = data->data(QString::fromLatin1(kQuillmarkDataMime));
    };
  }
  void TearDown() override { CQuillmarkDragSource::Shutdown(); }
  QByteArray Drag(const std::vector<CPropertyObject*>& objects) {
    // Objects are added in the order given, which is also the order of their records in the block.
    for (CPropertyObject* object : objects) CQuillmarkDragSource::GetDragSource()->AddObject(object);
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    return block;
  }
  // Enters the window with the block: the drop action shown, or
  // IgnoreAction when the drag was refused.
  static Qt::DropAction Enter(QWidget* window, const QByteArray& data) {
    // The event keeps only a pointer to the data, so the data must outlive it. Both can live on
    // the stack because sendEvent delivers before it returns.
    QMimeData mime;
    mime.setData(QString::fromLatin1(kQuillmarkDataMime), data);
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    // The drop action is read only for an accepted event, since a refused one may still carry a
    // proposed action.
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
  }
  // Enters the window with the block, then drops it: the drop's answer.
  static bool Drop(QWidget* window, const QByteArray& data) {
    // A drop follows an enter, as in a real drag. The hooks asked during the enter are therefore
    // in the log too, ahead of those of the drop.
    Enter(window, data);
    QMimeData mime;
    mime.setData(QString::fromLatin1(kQuillmarkDataMime), data);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    return event.isAccepted();
  }

  const StServices services;
  int drags = 0;
  QByteArray block;
};

TEST_F(DragDrop, TwoObjectsWithIdsTravelByTheirIdsAlone) {
  // The ids are chosen to show byte order and sign: 0x01020304 must come out as 04 03 02 01, and
  // -2 as FE FF FF FF.
  IdObject first(0x101, 7);
  IdObject second(-2, 0x01020304);
  const QByteArray data = Drag({&first, &second});
  // Four bytes of count and two records of 16 bytes each: 4 + 2 * 16 = 36.
  ASSERT_EQ(data.size(), 36);
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  // The token differs from run to run, so its little-endian bytes are worked out here and put into
  // the expected block.
  const uint8_t t[4] = {uint8_t(token), uint8_t(token >> 8), uint8_t(token >> 16), uint8_t(token >> 24)};
  const uint8_t expected[36] = {2,    0,    0,    0,                             // count
                                0x01, 0x01, 0,    0,    7,    0,    0,    0,     // first ids
                                t[0], t[1], t[2], t[3], 0,    0,    0,    0,     // token, address
                                0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,  // second ids
                                t[0], t[1], t[2], t[3], 0,    0,    0,    0};
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(expected), 36), data);
  EXPECT_EQ(CQuillmarkDragSource::GetDragSource()->GetItemCount(), 0);  // emptied by the drag
}

TEST_F(DragDrop, NullAddsNothingAndAnEmptyDragCarriesCountZero) {
  CQuillmarkDragSource::GetDragSource()->AddObject(nullptr);
  EXPECT_EQ(CQuillmarkDragSource::GetDragSource()->GetItemCount(), 0);
  // The drag still runs with nothing to carry, and its block is the count alone, four zero bytes.
  EXPECT_EQ(Drag({}), QByteArray(4, '\0'));
  EXPECT_EQ(drags, 1);
}

TEST_F(DragDrop, BlocksResolveObjectsOnlyForThisProgramsValidIndexes) {
  IdObject byIndex(0x55, 0);  // no object id: travels by index
  const QByteArray dragged = Drag({&byIndex});
  // Offset 16 is the last field of the first record: 4 bytes of count, then class id, object id
  // and token at 4, 8 and 12. Indexes start at 1, which leaves 0 free to mean no index.
  ASSERT_EQ(GetLB32(dragged.constData() + 16), 1);
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  // One record makes a block of 20 bytes, so cutting it to 19 loses the whole item, while bytes
  // beyond the counted records are ignored. A wrong token or index keeps the item and its class id
  // but gives no object.
  const struct {
    const char* name;
    QByteArray block;
    int items;
    bool object;
  } cases[] = {
      {"our own", dragged, 1, true},
      {"padded past its data", dragged + QByteArray(4092, '\x7F'), 1, true},
      {"another token", Block(1, {{0x55, 0, token + 1, 1}}), 1, false},
      {"forged index", Block(1, {{0x55, 0, token, 2}}), 1, false},
      {"index 0", Block(1, {{0x55, 0, token, 0}}), 1, false},
      {"count overruns the block", Block(3, {{0x55, 0, token, 1}}), 0, false},
      {"huge count", Block(0xFFFFFFFF, {{0x55, 0, token, 1}}), 0, false},
      {"truncated", dragged.left(19), 0, false},
      {"shorter than the count", QByteArray(3, '\0'), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuillmarkDropTarget target;
    std::unique_ptr<QMimeData> mime(Mime(c.block));
    target.CacheData(mime.get());
    ASSERT_EQ(target.GetObjectCount(), c.items);
    // A rejected block has no items, so there is no first item to look at.
    if (c.items == 0) continue;
    // Items are numbered from 1. The class id stays readable even where the object could not be
    // resolved.
    EXPECT_EQ(target.GetClassId(1), 0x55);
    EXPECT_EQ(target.GetClassId(2), 0);  // no such item
    EXPECT_EQ(target.GetItem(1)->GetObjectW(), c.object ? &byIndex : nullptr);
  }
}

TEST_F(DragDrop, AnObjectByIndexIsAcceptedThroughWillAcceptObject) {
  IdObject byIndex(0x55, 0);
  IdObject target(9, 9);
  FilterWindow window;
  window.acceptedObject = &byIndex;
  window.hit = &target;
  const QByteArray data = Drag({&byIndex});
  // The class tables are empty, so the move can come only from WillAcceptObject, which needs the
  // index resolved to the very object that was dragged.
  EXPECT_EQ(Enter(&window, data), Qt::MoveAction);
  EXPECT_TRUE(Drop(&window, data));
  EXPECT_EQ(window.dropsDone, std::vector<CPropertyObject*>{&byIndex});
  EXPECT_EQ(window.GetHitObject(), nullptr);  // held only during the drop
  // The same record from another program is only its ids.
  window.log.clear();
  window.dropsDone.clear();
  // Flipping the lowest bit gives a token that is sure to differ from this program's, whatever its
  // value.
  const QByteArray foreign = Block(1, {{0x55, 0, CQuillmarkDragSource::GetInstanceToken() ^ 1, 1}});
  EXPECT_EQ(Enter(&window, foreign), Qt::IgnoreAction);
  // 0x55 is 85. The global hook is asked before the class hook, and "object" is missing because
  // the foreign index gives no object to ask about.
  EXPECT_EQ(window.log, (std::vector<std::string>{"global 85", "class 85"}));
  EXPECT_FALSE(Drop(&window, foreign));
  EXPECT_TRUE(window.dropsDone.empty());
}

TEST_F(DragDrop, TheFirstItemWithAnOperationDecidesWhatTheDragShows) {
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  const struct {
    const char* name;
    std::map<int32_t, ObjectOperation> global, classes;
    Qt::DropAction shown;
  } cases[] = {
      {"refused globally, class gives copy", {}, {{1, kObjectOperationCopy}}, Qt::CopyAction},
      {"first gives nothing, second move", {}, {{2, kObjectOperationMove}}, Qt::MoveAction},
      {"global link wins", {{1, kObjectOperationLink}}, {{1, kObjectOperationCopy}}, Qt::LinkAction},
      {"3 is no operation", {}, {{1, ObjectOperation(3)}}, Qt::IgnoreAction},
      {"nothing anywhere", {}, {}, Qt::IgnoreAction},
  };
  // Both records have index 0 and the window knows no ids, so no object can be found and the
  // answer rests on the class tables. In the second case class 1 gives nothing and the search goes
  // on to class 2, which gives move.
  const QByteArray data = Block(2, {{1, 10, token, 0}, {2, 20, token, 0}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FilterWindow window;
    window.global = c.global;
    window.classes = c.classes;
    EXPECT_EQ(Enter(&window, data), c.shown);
  }
  // The key state does not change the answer.
  FilterWindow window;
  window.classes = {{1, kObjectOperationCopy}};
  // The temporary data is deleted at the end of this statement, so OnDragOver below has to answer
  // from what CacheData took out of it.
  window.GetDropTarget()->CacheData(std::unique_ptr<QMimeData>(Mime(data)).get());
  QPoint point(1, 1);
  EXPECT_EQ(
      window.GetDropTarget()->OnDragOver(&window, nullptr, Qt::ControlModifier | Qt::ShiftModifier, point),
      kObjectOperationCopy);
}

TEST_F(DragDrop, TheDropAnswersTheResultOfTheLastItem) {
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  IdObject target(9, 9);
  IdObject one(1, 1);
  IdObject two(2, 2);
  FilterWindow window;
  window.hit = &target;
  window.classes = {{1, kObjectOperationCopy}, {2, kObjectOperationCopy}};
  window.byIds = {{{1, 1}, &one}, {{2, 2}, &two}};
  // Class 3 is in no table and is refused. The first two items are dropped all the same, yet the
  // answer is false because the refused one comes last.
  const QByteArray lastRefused = Block(3, {{1, 1, token, 0}, {2, 2, token, 0}, {3, 3, token, 0}});
  EXPECT_FALSE(Drop(&window, lastRefused));
  EXPECT_EQ(window.dropsDone, (std::vector<CPropertyObject*>{&one, &two}));
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), "before"), window.log.end());
  // AfterDrop closes the drop even when its answer is false.
  EXPECT_EQ(window.log.back(), "after");

  window.dropsDone.clear();
  // The same three items with the refused one first: the last item succeeds, so the answer turns
  // true.
  const QByteArray firstRefused = Block(3, {{3, 3, token, 0}, {1, 1, token, 0}, {2, 2, token, 0}});
  EXPECT_TRUE(Drop(&window, firstRefused));

  // Without a hit object nothing is accepted, and each refusal that reached
  // the chain ends with AfterFailedDrop.
  window.hit = nullptr;
  window.log.clear();
  // Class 1 is accepted and its ids lead to an object, so the missing hit object is the only
  // reason for the refusal.
  EXPECT_FALSE(Drop(&window, Block(1, {{1, 1, token, 0}})));
  // The count covers the enter and the drop together, so exactly one of them reports the failure.
  EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "failed"), 1);
  // No items: a true answer (the drag shows no drop, so the call is made
  // directly).
  window.log.clear();
  window.GetDropTarget()->CacheData(std::unique_ptr<QMimeData>(Mime(QByteArray(4, '\0'))).get());
  QPoint point(1, 1);
  EXPECT_TRUE(window.GetDropTarget()->OnDrop(&window, nullptr, Qt::CopyAction, point));
  // The hooks around a drop are called even when there is no item between them.
  EXPECT_EQ(window.log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(DragDrop, AWindowThatIsNoFilterShowsNoDropAndCallsNoHook) {
  FilterWindow filter;
  QWidget plain;
  filter.Register(&plain);  // the filter's target now watches another window
  const uint32_t token = CQuillmarkDragSource::GetInstanceToken();
  filter.classes = {{1, kObjectOperationCopy}};
  const QByteArray data = Block(1, {{1, 1, token, 0}});
  EXPECT_EQ(Enter(&plain, data), Qt::IgnoreAction);
  QPoint point(1, 1);
  // The answer is true although the block holds an item. Unlike an empty drop on a filter window,
  // not even BeforeDrop and AfterDrop are called.
  EXPECT_TRUE(filter.GetDropTarget()->OnDrop(&plain, nullptr, Qt::CopyAction, point));
  EXPECT_TRUE(filter.log.empty());
}

// A filter window with drop handlers of its own, for files.
class FileTakingWindow : public FilterWindow {
 protected:
  // Logs its own name so the test can tell whether the event got past the object drop target to
  // the window.
  void dragEnterEvent(QDragEnterEvent* event) override {
    log.push_back("own enter");
    event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    log.push_back("own drop");
    event->acceptProposedAction();
  }
};

// Files from the desktop pass the object drop target to the window's own
// handlers; a drag carrying an object block stays the target's, files or not.
TEST_F(DragDrop, FilesAloneReachTheWindowsOwnHandlers) {
  FileTakingWindow window;
  window.classes = {{1, kObjectOperationCopy}};
  // Sends an enter and a drop with the same data and returns whether the drop was accepted. The
  // data is taken by reference because the events only point to it.
  const auto send = [&](QMimeData& mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
  };
  QMimeData files;
  // Only the URL is carried; the test does not open the file, so it need not exist.
  files.setUrls({QUrl::fromLocalFile("/media/a.m2v")});
  EXPECT_TRUE(send(files));
  EXPECT_EQ(window.log, (std::vector<std::string>{"own enter", "own drop"}));

  window.log.clear();
  QMimeData both;
  both.setUrls({QUrl::fromLocalFile("/media/a.m2v")});
  both.setData(QString::fromLatin1(kQuillmarkDataMime),
               Block(1, {{1, 1, CQuillmarkDragSource::GetInstanceToken(), 0}}));
  // The answer is not checked: the window has no hit object, and the test is only about which side
  // handled the events.
  send(both);
  EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "own enter"), 0);
  EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "own drop"), 0);
  // Entries from the target's hooks show that the events did arrive, so the two zero counts above
  // do not come from a lost drag.
  EXPECT_FALSE(window.log.empty());
}

}  // namespace
