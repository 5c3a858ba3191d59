// The object views' common logic on the window-less view over property
// object lists: setting the root, the first selection, selecting, following
// the lists, item values, removing with a confirmation, the context menu,
// the loading task and the missing access.
#include <gtest/gtest.h>

#include <memory>

#include "CommandIds.h"
#include "ObjectCommands.h"
#include "ObjectInterface.h"
#include "ObjectViewTestObjects.h"
#include "ScriptedAnswerer.h"

namespace {

using Log = std::vector<std::string>;

class ObjectInterfaceTest : public ::testing::Test, public ThreeObjects {
 protected:
  ObjectInterfaceTest() : view(&access) {}

  std::vector<std::string> Items() {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= view.GetItemCount(); ++i) {
      CPropertyObject* o = view.GetObjectW(i);
      names.push_back(o ? o->GetObjectName().ToUtf8() : "-");
    }
    return names;
  }

  RecordingView view;  // after the objects: it goes first
};

TEST_F(ObjectInterfaceTest, SettingTheRootFillsSelectsTheFirstAndSorts) {
  view.SetRootObject(&root);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(view.log, (Log{"select 1", "sort"}));
  EXPECT_EQ(view.GetLoadingTaskCount(), 0);  // the loading task was collected
  EXPECT_TRUE(root.HasListener(&view));

  view.log.clear();
  CObjectReference* first = view.GetObjectReference(1);
  view.SetRootObject(&root);  // the same root: nothing
  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(view.GetObjectReference(1), first);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));

  view.Refresh();  // fills again
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(view.log, (Log{"select 1", "sort"}));
}

TEST_F(ObjectInterfaceTest, RootWithoutDataListStaysEmptyWithoutFirstSelection) {
  SelectableObject leaf(u"leaf");
  view.SetRootObject(&leaf);
  EXPECT_EQ(view.GetItemCount(), 0);
  EXPECT_EQ(view.log, (Log{"sort"}));
  EXPECT_EQ(view.GetSelectedObject(), nullptr);
}

TEST_F(ObjectInterfaceTest, ListModeOffMakesTheRootTheTopItem) {
  RecordingView tree(&access, false);
  tree.SetRootObject(&root);
  EXPECT_EQ(tree.GetItemCount(), 1);
  EXPECT_EQ(tree.GetObjectW(1), &root);
  EXPECT_EQ(tree.GetSelectedObject(), &root);
  // Sorting goes down the tree: the root, then each object of its list.
  EXPECT_EQ(tree.log, (Log{"select 1", "sort", "sort", "sort", "sort"}));

  RecordingView refusing(&access, false);
  refusing.refuseItems = true;
  refusing.SetRootObject(&root);
  EXPECT_EQ(refusing.GetItemCount(), 0);
  EXPECT_EQ(refusing.GetSelectedObject(), nullptr);
  EXPECT_EQ(refusing.log, (Log{"change", "sort", "sort", "sort", "sort"}));
}

TEST_F(ObjectInterfaceTest, ReselectingChangesNothing) {
  view.SetRootObject(&root);
  view.log.clear();
  EXPECT_EQ(view.SetSelectedObject(b), 2);
  EXPECT_EQ(view.GetSelectedObject(), b);
  // The base selects the index and reports the change; the direct view
  // selects again because b is not selected in the data model.
  EXPECT_EQ(view.log, (Log{"select 2", "change", "select 2"}));
  view.log.clear();
  b->SelectAction(kSelectSelect);
  EXPECT_EQ(view.SetSelectedObject(b), 2);
  EXPECT_TRUE(view.log.empty());
  SelectableObject stranger(u"x");
  EXPECT_FALSE(view.ValidIndex(view.SetSelectedObject(&stranger)));
  EXPECT_EQ(view.GetSelectedObject(), b);
  EXPECT_TRUE(view.log.empty());

  view.DeSelect(b);
  EXPECT_EQ(view.GetSelectedObject(), nullptr);
  EXPECT_EQ(view.log, (Log{"deselect 2", "change"}));
}

TEST_F(ObjectInterfaceTest, ItemValuesFollowTheNotifications) {
  view.SetRootObject(&root);
  view.log.clear();
  access.texts[{b, 7}] = MString(u"seven");
  b->Notify(2, 0, 0);                     // the image
  b->Notify(7, 0, 0);                     // a column with a text
  c->Notify(7, 0, 0);                     // a column, but an empty text
  b->Notify(9, 0, 0);                     // no column
  b->Notify(kPropertyElementName, 0, 0);  // the name column
  EXPECT_EQ(view.log, (Log{"image b", "value 2/1 seven", "value 2/0 b"}));
  EXPECT_TRUE(view.SetItemValue(b, 2, 0, 0));
  EXPECT_FALSE(view.SetItemValue(b, 9, 0, 0));
  EXPECT_FALSE(view.SetItemValue(c, 7, 0, 0));
  SelectableObject stranger(u"x");
  EXPECT_FALSE(view.SetItemValue(&stranger, kPropertyElementName, 0, 0));
}

TEST_F(ObjectInterfaceTest, ItemsFollowTheRootList) {
  view.SetRootObject(&root);
  view.log.clear();
  auto* d = new SelectableObject(u"d", &selection);
  root.Append(d);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(view.log, (Log{"sort"}));
  root.deleteFromList(b, true);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "c", "d"}));

  NamedList other(u"other");
  SelectableObject e(u"e");
  view.log.clear();
  view.AddListItem(&other, &e);
  view.AddListItem(&root, nullptr);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(view.log.empty());
}

TEST_F(ObjectInterfaceTest, RemoveObjectAsksOnceAndNoChangesNothing) {
  view.SetRootObject(&root);
  view.log.clear();
  ScriptedAnswerer script;
  script.Refuse();
  view.RemoveObject(b);
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].kind, kAskYesNo);
  EXPECT_EQ(script.asked[0].icon, kAskIconExclamation);
  EXPECT_EQ(script.asked[0].text.ToUtf8(), "Are you sure you want to delete 'b'?");
  EXPECT_TRUE(view.log.empty());
  EXPECT_TRUE(access.commits.empty());

  script.Accept();
  view.RemoveObject(b);
  EXPECT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(view.log, (Log{"remove root b"}));
  EXPECT_EQ(access.commits, (std::vector<CPropertyObject*>{b}));

  view.RemoveObject(nullptr);
  EXPECT_EQ(script.asked.size(), 2u);
}

TEST_F(ObjectInterfaceTest, AddObjectAddsToTheRootInListModeAndCommits) {
  view.SetRootObject(&root);
  view.log.clear();
  SelectableObject e(u"e");
  view.AddObject(&e);
  EXPECT_EQ(view.log, (Log{"add root e"}));
  EXPECT_EQ(access.commits, (std::vector<CPropertyObject*>{&e}));
}

TEST_F(ObjectInterfaceTest, ContextMenuHasTheEditItemsThenTheObjectCommands) {
  int window = 0;
  SMenuPoint point{10, 20};
  view.RunObjectMenu(nullptr, point, nullptr);  // no window: nothing
  EXPECT_EQ(view.GetContextMenu(), nullptr);

  view.RunObjectMenu(&window, point, nullptr);  // no root: no object
  ASSERT_NE(view.GetContextMenu(), nullptr);
  const auto& plain = view.GetContextMenu()->GetItems();
  ASSERT_EQ(plain.size(), 5u);
  const std::vector<std::pair<std::string, uint32_t>> edit = {
      {"Cut", kCmdCut}, {"Copy", kCmdCopy}, {"Paste", kCmdPaste}, {"Clear", kCmdClear}};
  for (size_t i = 0; i < edit.size(); ++i) {
    EXPECT_EQ(plain[i].text.ToUtf8(), edit[i].first);
    EXPECT_EQ(plain[i].id, edit[i].second);
  }
  EXPECT_TRUE(plain[4].separator);
  EXPECT_EQ(view.log.back(), "track 5");

  // With an object under the menu: it becomes the only selected object
  // before its commands are added.
  class MenuView : public RecordingView {
   public:
    using RecordingView::RecordingView;
    CPropertyObject* GetMenuObject(void*, const SMenuPoint&) override { return object; }
    CPropertyObject* object = nullptr;
  } menuView(&access);
  SelectableObject other(u"other", &selection);
  selection = {&other};
  b->offers = {{u"Play", true}, {u"Check", false}};
  menuView.object = b;
  menuView.RunObjectMenu(&window, point, nullptr);
  EXPECT_EQ(selection, (std::vector<CPropertyObject*>{b}));
  const auto& items = menuView.GetContextMenu()->GetItems();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[5].text.ToUtf8(), "Play");
  EXPECT_EQ(items[5].id, ooObjectCommands::sStartId);
  EXPECT_EQ(items[6].text.ToUtf8(), "Check");
  EXPECT_EQ(items[6].id, ooObjectCommands::sStartId + 1);
  EXPECT_EQ(menuView.log.back(), "track 7");
  ooObjectCommands::sObjectCommands.RemoveCommands();
}

TEST_F(ObjectInterfaceTest, AClearedLoadingTaskCreatesNoFurtherItems) {
  view.afterItem = [this] { view.ClearThreadList(); };
  view.SetRootObject(&root);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(view.GetLoadingTaskCount(), 0);
}

TEST(ObjectInterfaceAccessTest, MissingAccessReportsAndAnswersNeutrally) {
  MessageRecorder recorder;
  RecordingView view;
  NamedList list(u"list");
  SelectableObject object(u"o");
  EXPECT_TRUE(view.GetObjectText(&object, 7).IsEmpty());
  EXPECT_EQ(view.GetListParent(&list), &list);
  EXPECT_EQ(view.GetParentObject(&object), nullptr);
  view.AddObject(&object);
  view.SetObjectText(&object, 7, u"text");
  EXPECT_FALSE(view.IsList(&list));  // quietly
  view.SetRootObject(&list);         // no iterator: empty, quietly
  EXPECT_EQ(view.GetItemCount(), 0);
  ASSERT_EQ(recorder.messages.size(), 5u);
  for (const auto& m : recorder.messages) {
    EXPECT_EQ(m.text.ToUtf8(), "Internal Error: Object Access");
    EXPECT_EQ(m.sender, nullptr);
    EXPECT_EQ(m.id, UserMessageId(CMessageAction::GetWindowType(0), kMessageKindError));
  }
}

TEST(ObjectInterfaceAccessTest, AnAccessIsInstalledOnceAndKeptByTheCaller) {
  TableAccess first;
  TableAccess second;
  {
    RecordingView view;
    view.SetObjectAccess(nullptr);
    EXPECT_EQ(view.GetObjectAccess(), nullptr);
    view.SetObjectAccess(&first);
    view.SetObjectAccess(&second);
    EXPECT_EQ(view.GetObjectAccess(), &first);
  }  // the view does not delete a caller's access
  SelectableObject named(u"n");
  first.SetObjectText(&named, 5, u"five");
  EXPECT_EQ(first.GetObjectText(&named, 5).ToUtf8(), "five");
}

TEST(ObjectInterfaceAccessTest, NamesAreChangedOnlyWhereTheObjectAllows) {
  TableAccess access;
  RecordingView view(&access);
  SelectableObject object(u"o");
  view.SetObjectName(&object, u"renamed");
  EXPECT_EQ(view.GetObjectName(&object).ToUtf8(), "renamed");
  EXPECT_FALSE(view.CanModifyName(nullptr));
  view.SetObjectText(&object, 99, u"locked");  // the test object refuses id 99
  EXPECT_TRUE(access.GetObjectText(&object, 99).IsEmpty());
}

}  // namespace
