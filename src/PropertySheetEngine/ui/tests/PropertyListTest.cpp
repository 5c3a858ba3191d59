// The property list: showing an object (same object and id without force
// keeps the rows, force rebuilds and keeps the tag width, an unknown id
// shows the root collapsed), following the object's end, and relaying the
// object's notifications and the rows' expand messages to the view.
#include <gtest/gtest.h>

#include "TestObjects.h"
#include "PropertyDisplay.h"
#include "PropertyDisplayMeta.h"
#include "PropertyList.h"

namespace {

class PropertyList : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    RegisterPropertyDisplayKinds();
    object.properties = {{11, K("text"), u"Eleven"}, {13, K("slng"), u"Thirteen"}};
  }
  TestObject object;
};

TEST_F(PropertyList, StartEntryIsTheIdsEntryOrTheCollapsedRoot) {
  const struct {
    uint32_t id;
    uint32_t shownTag;
    bool rootExpanded;
  } cases[] = {
      {11, 11, true},
      {13, 13, true},
      {77, K("self"), false},  // no entry has it
      {K("self"), K("self"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CPropertyList list;
    list.SetObject(&object, c.id, false);
    ASSERT_NE(list.GetPropertyEntry(), nullptr);
    ASSERT_NE(list.GetPropertyDisplay(), nullptr);
    EXPECT_EQ(list.GetPropertyDisplay()->GetPropertyEntry()->GetTag(), c.shownTag);
    EXPECT_EQ(list.GetPropertyEntry()->IsExpanded(), c.rootExpanded);
    EXPECT_EQ(list.GetObjectW(), &object);
    EXPECT_EQ(list.GetTag(), c.id);
    EXPECT_EQ(list.GetHeight(), 20);
  }
}

TEST_F(PropertyList, SameObjectKeepsRowsForceRebuildsKeepingTagWidth) {
  CPropertyList list;
  list.SetObject(&object, 11, false);
  CPropertyDisplay* row = list.GetPropertyDisplay();
  row->SetTagWidth(70);
  row->SetHeight(33);  // marks this row
  list.SetObject(&object, 11, false);
  EXPECT_EQ(list.GetPropertyDisplay()->GetHeight(), 33);

  list.SetObject(&object, 11, true);
  CPropertyDisplay* rebuilt = list.GetPropertyDisplay();
  EXPECT_EQ(rebuilt->GetHeight(), 20);  // a new row
  EXPECT_EQ(rebuilt->GetTagWidth(), 70);
  EXPECT_EQ(rebuilt->GetWidth(), 220);

  list.SetWidth(300);
  EXPECT_EQ(rebuilt->GetTagWidth(), 70);
  EXPECT_EQ(rebuilt->GetWidth(), 300);
  EXPECT_EQ(rebuilt->GetRight(), 300);

  list.SetObject(nullptr, 11, false);
  EXPECT_EQ(list.GetPropertyDisplay(), nullptr);
  EXPECT_EQ(list.GetPropertyEntry(), nullptr);
  EXPECT_EQ(list.GetHeight(), 0);
}

TEST_F(PropertyList, HiddenStartRowHasNoHeight) {
  object.properties.push_back({98, K("text"), u"Hidden"});
  CPropertyList list;
  list.SetObject(&object, 98, false);
  ASSERT_NE(list.GetPropertyDisplay(), nullptr);
  EXPECT_EQ(list.GetHeight(), 0);
  EXPECT_EQ(list.GetPropertyDisplay()->Click(0, 0), nullptr);
}

TEST_F(PropertyList, ObjectEndEmptiesTheList) {
  auto* doomed = new TestObject;
  doomed->properties = object.properties;
  CPropertyList list;
  list.SetObject(doomed, 11, false);
  delete doomed;
  EXPECT_EQ(list.GetObjectW(), nullptr);
  EXPECT_EQ(list.GetPropertyEntry(), nullptr);
  EXPECT_EQ(list.GetPropertyDisplay(), nullptr);
}

// Records the notifications and row messages the list passes on.
class ViewSide : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == 99999) {
      last = *static_cast<SNotification*>(parameter);
    } else {
      rows.push_back({message, parameter});
    }
    ++heard;
    return true;
  }
  SNotification last{};
  std::vector<std::pair<int32_t, void*>> rows;
  int heard = 0;
};

TEST_F(PropertyList, RelaysTheShownObjectsNotificationsOnly) {
  CPropertyList list;
  ViewSide view;
  list.AddListener(&view);
  TestObject other;
  list.SetObject(&other, 11, false);
  list.SetObject(&object, 11, false);
  other.Notify(5, 6, 7);  // no longer shown
  EXPECT_EQ(view.heard, 0);
  object.Notify(41, 42, 43);
  ASSERT_EQ(view.heard, 1);
  EXPECT_EQ(view.last.message, 41);
  EXPECT_EQ(view.last.notifier, static_cast<LNotifier*>(&object));
  EXPECT_EQ(view.last.value1, 0);
  EXPECT_EQ(view.last.value2, 43);

  int marker = 0;
  for (int32_t message : {CPropertyList::kRowExpanded, CPropertyList::kRowCollapsed}) {
    list.ListenToMessage(message, &marker);
  }
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].first, 80200);
  EXPECT_EQ(view.rows[1].second, &marker);
}

// A row that opens its "editor" on a click and records closing it.
class EditingRow : public CPropertyDisplay {
 public:
  EditingRow() { mStaticEditing = false; }
  void ActivateEdit(CScrollWindow*) override { ++opened; }
  void DeactivateEdit() override { ++closed; }
  int opened = 0;
  int closed = 0;
};

// A root whose click goes to one of two rows by y.
class TwoRowRoot : public CPropertyDisplay {
 public:
  CPropertyDisplay* ClickChildDisplay(int32_t, int32_t y) override {
    return y < 20 ? &a : (y < 40 ? &b : nullptr);
  }
  CPropertyDisplay* ClickExpandBoxChildDisplay(int32_t, int32_t y) override { return y < 0 ? nullptr : &a; }
  EditingRow a, b;
};

TEST_F(PropertyList, ClickOpensTheHitRowsEditorAndClosesThePrevious) {
  CPropertyList list;
  auto* root = new TwoRowRoot;
  list.SetPropertyDisplay(root);
  EXPECT_EQ(list.Click(nullptr, 0, 50), nullptr);
  EXPECT_EQ(list.Click(nullptr, 0, 5), &root->a);
  EXPECT_EQ(root->a.opened, 1);
  EXPECT_EQ(list.Click(nullptr, 0, 25), &root->b);
  EXPECT_EQ(root->a.closed, 1);
  EXPECT_EQ(root->b.opened, 1);
  EXPECT_EQ(list.ClickExpandBox(nullptr, 0, -1), nullptr);
  EXPECT_EQ(root->b.closed, 0);
  EXPECT_EQ(list.ClickExpandBox(nullptr, 0, 3), &root->a);
  EXPECT_EQ(root->b.closed, 1);   // the click-opened editor closes
  list.StartStaticEdit(nullptr);  // dynamic rows open nothing statically
  EXPECT_EQ(root->a.opened, 1);
}

}  // namespace
