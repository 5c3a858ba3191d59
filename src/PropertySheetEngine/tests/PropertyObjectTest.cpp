// Tests of property objects: the base answers, the end announced once,
// the holder's locks, and the list object's rows, names and notifications.
#include <gtest/gtest.h>

#include "MessageIds.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"
#include "TestObjects.h"

namespace {

class PropertyObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineKinds(); }
};

// Remembers the notifications (message, value2) of the objects it hears.
class NotificationLog : public LResponder {
 public:
  // The sender and the first value are left out: the list puts the item's address in the second
  // value, and that is what the tests compare.
  bool Respond(int32_t message, LNotifier*, int32_t, intptr_t value2) override {
    heard.emplace_back(message, value2);
    return true;
  }
  std::vector<std::pair<int32_t, intptr_t>> heard;
};

TEST_F(PropertyObjectTest, PlainObjectAnswers) {
  // The base class itself rather than TestObject, so each answer is the one a derived class
  // inherits until it overrides it.
  CPropertyObject object;
  CObjectPropertyEntry entry;
  entry.SetObject(&object, kPropertySelf);
  uint8_t buffer[8] = {};
  // Starts with text in it, so the empty name after the failed lookup shows that the call cleared
  // it and did not merely leave it alone.
  MString name(u"x");
  EXPECT_TRUE(object.GetObjectName().IsEmpty());
  EXPECT_TRUE(object.GetObjectText().IsEmpty());
  EXPECT_FALSE(object.GetPropertyValue(&entry, 7, buffer));
  EXPECT_FALSE(object.SetPropertyValue(&entry, 7, buffer));
  EXPECT_FALSE(object.CanModify(&entry, 7));
  EXPECT_TRUE(object.CanShow(&entry, 7));
  EXPECT_TRUE(object.CanShow(&entry, 0xFFFFFFFF));
  EXPECT_FALSE(object.GetPropertyName(7, name));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(object.GetPropertyName(kPropertySelf, name));
  EXPECT_EQ(name, u"Object");
  EXPECT_FALSE(object.IsInstanceOf(60));
  EXPECT_EQ(object.GetParentObject(60), nullptr);
  EXPECT_EQ(object.AddChild(60), nullptr);
  EXPECT_EQ(object.CreateMaybeObject(7), nullptr);
  EXPECT_FALSE(object.RemoveThisSelf());
  // The default accepts, so an object that does not override CleanUp() is never rejected by a
  // paste.
  EXPECT_TRUE(object.CleanUp(&entry, kMessageTargetGeneral));
  for (select_t action : {kSelectExtend, kSelectSelect, kSelectDeselect, kSelectQuery}) {
    EXPECT_FALSE(object.SelectAction(action));
  }
  EXPECT_EQ(object.GetNextSelection(), nullptr);
  EXPECT_TRUE(object.GetQuickDescription(0).IsEmpty());
  EXPECT_FALSE(object.DoCommand(name, 0));
  // It shows no rows.
  entry.Expand(true);
  EXPECT_EQ(entry.GetEntryCount(), 0);
}

TEST_F(PropertyObjectTest, EndIsAnnouncedOnceWithItsBroadcaster) {
  CountingListener listener;
  LBroadcaster* broadcaster = nullptr;
  {
    TestObject object;
    // The address is taken while the object lives and is only compared later, never followed. The
    // cast matters because a base part need not have the same address as the whole object.
    broadcaster = static_cast<LBroadcaster*>(&object);
    object.AddListener(&listener);
  }
  EXPECT_EQ(listener.counts[kMessageBroadcasterDied], 1);
  EXPECT_EQ(listener.lastParameter, broadcaster);
  // The end also cuts the link on the listener's side, so the listener will not reach for the gone
  // object when it ends itself.
  EXPECT_EQ(listener.GetBroadcasterCount(), 0);
}

TEST_F(PropertyObjectTest, CopyHasNoListeners) {
  TestObject object;
  CountingListener listener;
  object.AddListener(&listener);
  // Only the base part is copied. Listeners registered with the original, so a copy that took them
  // over would later report its own end to listeners that never joined it.
  CPropertyObject copy(object);
  EXPECT_EQ(copy.GetListenerCount(), 0);
  EXPECT_EQ(object.GetListenerCount(), 1);
}

TEST_F(PropertyObjectTest, HolderLocksOnceAndLetsGo) {
  TestObject a;
  TestObject b;
  {
    CPropertyObjectHolder holder(&a);
    // The lock and unlock counts are running totals, not a balance. For the first object they go
    // from 1 and 0, to 2 and 0 with the copied holder, and to 2 and 2 once both holders have moved
    // on.
    EXPECT_EQ(a.locks, 1);
    holder = &a;  // the same object: no second lock
    EXPECT_EQ(a.locks, 1);
    CPropertyObjectHolder copy(holder);
    EXPECT_EQ(a.locks, 2);
    // Assigning another object releases the old one and locks the new one; the other holder keeps
    // its own lock on the first object.
    copy = &b;
    EXPECT_EQ(a.unlocks, 1);
    EXPECT_EQ(b.locks, 1);
    EXPECT_EQ(static_cast<CPropertyObject*>(copy), &b);
    EXPECT_EQ(copy->GetObjectName(), u"Test");
    holder = copy;
    EXPECT_EQ(a.unlocks, 2);
    EXPECT_EQ(b.locks, 2);
    // A holder listens to the object it holds, which is how it learns of that object's end.
    // Changing the object has to move the listening along with the lock.
    EXPECT_TRUE(b.HasListener(&holder));
    EXPECT_FALSE(a.HasListener(&holder));
  }
  EXPECT_EQ(b.unlocks, 2);
  EXPECT_EQ(b.GetListenerCount(), 0);
}

TEST_F(PropertyObjectTest, HolderForgetsAnObjectThatEnds) {
  int locks = 0;
  CPropertyObjectHolder holder;
  {
    auto* object = new TestObject;
    holder = object;
    // Read out now, because the count goes away with the object.
    locks = object->locks;
    delete object;
  }
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(static_cast<CPropertyObject*>(holder), nullptr);
  EXPECT_EQ(holder.GetBroadcasterCount(), 0);
  // Destroying the holder now calls nothing on the gone object (a
  // sanitizer build catches a second Lock(false)).
}

TEST_F(PropertyObjectTest, ListRowsNamesAndIds) {
  CPropertyObjectList list;
  CObjectPropertyEntry root;
  root.SetObject(&list, kPropertySelf);
  root.Expand(true);
  EXPECT_EQ(root.GetEntryCount(), 0);  // empty list: no rows
  // Expand(true) on an entry that is already expanded does not fill it again, so it is collapsed
  // first to let the next call read the new items.
  root.Expand(false);

  TestObject* items[3] = {new TestObject, new TestObject, new TestObject};
  // The last index appends, so items[0] becomes row 1. The list takes the items over and destroys
  // those it still holds when it ends.
  for (int i = 0; i < 3; ++i) list.addToList(items[i], LArray::kLastIndex);
  root.Expand(true);
  ASSERT_EQ(root.GetEntryCount(), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    CPropertyEntry* row = root.GetEntry(i);
    EXPECT_EQ(row->GetTag(), static_cast<uint32_t>(i));
    EXPECT_EQ(row->GetObjectW(), items[i - 1]);
    EXPECT_EQ(row->GetType(), PropertyKind("obj "));
    MString expected;
    expected.Format(u"Item %d", i);
    EXPECT_EQ(row->GetName(), expected);
  }
  struct Case {
    uint32_t id;
    bool found;
    const char16_t* name;
  };
  // Item names exist for the ids 1 to 3, the positions in the list; 0 and 4 are the first ids
  // outside on either side. The name starts as "?", so an empty result shows that a failed lookup
  // clears it.
  for (const Case& c : {Case{0, false, u""}, Case{1, true, u"Item 1"}, Case{3, true, u"Item 3"},
                        Case{4, false, u""}, Case{kPropertySelf, true, u"Object"}}) {
    MString name(u"?");
    EXPECT_EQ(list.GetPropertyName(c.id, name), c.found) << c.id;
    EXPECT_EQ(name, c.name) << c.id;
  }
  EXPECT_EQ(list.GetObjectName(), u"List");
  // The list answers without an entry and for an id that no row has.
  EXPECT_TRUE(list.CanModify(nullptr, 12345));
}

TEST_F(PropertyObjectTest, ListNotifiesAddsAndRemovals) {
  NotificationLog log;
  CountingListener itemListener;
  TestObject* kept = new TestObject;
  TestObject* dropped = new TestObject;
  dropped->AddListener(&itemListener);
  {
    CPropertyObjectList list;
    list.AddListener(&log);
    list.addToList(kept, 1);
    // Inserting at position 1 moves the earlier item to position 2.
    list.addToList(dropped, 1);  // goes first
    CPropertyObject* first = nullptr;
    ASSERT_TRUE(list.FetchItemAt(1, &first));
    EXPECT_EQ(first, dropped);

    // The second argument decides whether the item is destroyed as well. With false it goes back
    // to the caller, which is why the test deletes it at the end.
    EXPECT_TRUE(list.deleteFromList(kept, false));  // removed, still alive
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(kept->GetObjectName(), u"Test");
    EXPECT_EQ(itemListener.counts[kMessageBroadcasterDied], 0);
  }
  // The list's end destroyed the item it still held, after telling 21.
  EXPECT_EQ(itemListener.counts[kMessageBroadcasterDied], 1);
  // Two additions, one removal by call, and one removal sent as the list ends. The addresses are
  // compared as numbers, so the item already destroyed is not touched.
  const std::vector<std::pair<int32_t, intptr_t>> expected = {
      {kMessageListItemAdded, reinterpret_cast<intptr_t>(kept)},
      {kMessageListItemAdded, reinterpret_cast<intptr_t>(dropped)},
      {kMessageListItemRemoved, reinterpret_cast<intptr_t>(kept)},
      {kMessageListItemRemoved, reinterpret_cast<intptr_t>(dropped)}};
  EXPECT_EQ(log.heard, expected);
  delete kept;
}

}  // namespace
