// The group and object rows in a property list on an offscreen host: show
// levels decide which object rows start expanded and which child entries
// get rows; heights skip hidden rows; clicks go to the row under y;
// collapsing writes open editors back before the rows go and tells the
// view; RefreshDisplay goes to the child with the id; the tag width passes
// down keeping every total width.
#include <gtest/gtest.h>

#include "FacetteUiTestSupport.h"
#include "TestObjects.h"
#include "EntryField.h"
#include "GroupPropertyDisplay.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryView.h"
#include "PropertyList.h"
#include "ScrollWindow.h"

namespace {

// Records the row messages the list passes on.
class RowMessages : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != 99999) heard.push_back({message, parameter});
    return true;
  }
  std::vector<std::pair<int32_t, void*>> heard;
};

class GroupRows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    RegisterPropertyDisplayKinds();
    deeper.properties = {{8, K("text"), u"Eight"}, {9, K("obj "), u"Leaf", &leaf}};
    sub.properties = {{7, K("text"), u"Seven"}, {6, K("obj "), u"Deeper", &deeper}};
    object.properties = {
        {11, K("text"), u"Eleven"}, {98, K("text"), u"Hidden"}, {5, K("obj "), u"Sub", &sub}};
    object.texts[11] = MString(u"Hello");
    host.resize(400, 300);
  }
  // The root row of the object, expanded.
  CGroupPropertyDisplay* ShowRoot(int32_t showLevel) {
    list.SetShowLevel(showLevel);
    list.SetObject(&object, K("self"), true);
    auto* root = dynamic_cast<CGroupPropertyDisplay*>(list.GetPropertyDisplay());
    if (root) root->Expand(true, &host);
    return root;
  }
  static CObjectPropertyDisplay* ObjectChild(CGroupPropertyDisplay* row, uint32_t id) {
    for (CPropertyDisplay* child : row->GetChildren()) {
      if (child->GetPropertyEntry()->GetTag() == id) return dynamic_cast<CObjectPropertyDisplay*>(child);
    }
    return nullptr;
  }

  TestObject leaf, deeper, sub, object;
  CScrollWindow host;
  CPropertyList list;
};

TEST_F(GroupRows, ShowLevelsExpandAndFilterByDepth) {
  const struct {
    int32_t showLevel;
    bool subExpanded;
    bool deeperExpanded;
    size_t deeperRows;  // once expanded
  } cases[] = {{1, false, false, 1}, {2, true, false, 2}, {3, true, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showLevel);
    CGroupPropertyDisplay* root = ShowRoot(c.showLevel);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildren().size(), 3u);  // the root shows all
    CObjectPropertyDisplay* subRow = ObjectChild(root, 5);
    ASSERT_NE(subRow, nullptr);
    EXPECT_EQ(subRow->GetLevel(), 1);
    EXPECT_EQ(subRow->IsExpanded(), c.subExpanded);
    subRow->Expand(true, &host);
    EXPECT_EQ(subRow->GetChildren().size(), 2u);  // level 1 shows all
    CObjectPropertyDisplay* deeperRow = ObjectChild(subRow, 6);
    ASSERT_NE(deeperRow, nullptr);
    EXPECT_EQ(deeperRow->GetLevel(), 2);
    EXPECT_EQ(deeperRow->IsExpanded(), c.deeperExpanded);
    deeperRow->Expand(true, &host);
    EXPECT_EQ(deeperRow->GetChildren().size(), c.deeperRows);
  }
}

TEST_F(GroupRows, HeightsAndClicksSkipHiddenRows) {
  CGroupPropertyDisplay* root = ShowRoot(1);
  ASSERT_NE(root, nullptr);
  root->CalculateRect(0, 0);
  EXPECT_EQ(list.GetHeight(), 60);  // root, Eleven, (Hidden: 0), Sub
  const std::vector<CPropertyDisplay*>& rows = root->GetChildren();
  const struct {
    int32_t y;
    CPropertyDisplay* row;
  } clicks[] = {{5, rows[0]}, {25, rows[2]}, {45, nullptr}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(list.Click(&host, 0, c.y), c.row);
  }
  EXPECT_EQ(list.ClickExpandBox(&host, 0, 45), rows[2]);  // list coordinates
  EXPECT_EQ(list.ClickExpandBox(&host, 0, 5), nullptr);
  EXPECT_EQ(rows[1]->GetTop(), 40);  // placed at no height
  EXPECT_EQ(rows[2]->GetTop(), 40);
  EXPECT_EQ(root->GetHitDisplay(0, 10), rows[0]);
}

TEST_F(GroupRows, CollapsingWritesEditorsBackAndTellsTheView) {
  RowMessages view;
  list.AddListener(&view);
  CGroupPropertyDisplay* root = ShowRoot(1);
  ASSERT_NE(root, nullptr);
  list.StartStaticEdit(&host);
  auto* editor = dynamic_cast<CStringPropertyEntryView*>(root->GetChildren()[0]->GetEditor());
  ASSERT_NE(editor, nullptr);
  editor->GetControl()->setText(QStringLiteral("Typed"));
  root->Expand(false, &host);
  EXPECT_TRUE(root->GetChildren().empty());
  EXPECT_EQ(object.texts[11], MString(u"Typed"));
  ASSERT_EQ(view.heard.size(), 2u);
  EXPECT_EQ(view.heard[0].first, 80200);
  EXPECT_EQ(view.heard[1].first, 80201);
  EXPECT_EQ(view.heard[1].second, static_cast<CPropertyDisplay*>(root));
  EXPECT_EQ(list.GetHeight(), 20);
}

TEST_F(GroupRows, RefreshGoesToTheChildWithTheId) {
  CGroupPropertyDisplay* root = ShowRoot(1);
  ASSERT_NE(root, nullptr);
  CPropertyDisplay* eleven = root->GetChildren()[0];
  EXPECT_NE(eleven->GetEditor(), nullptr);  // opened as the row was set up
  eleven->DeactivateEdit();
  for (uint32_t ignored : {10u, 11u}) root->RefreshDisplay(&host, ignored);  // 11 is "deselected" here
  EXPECT_EQ(eleven->GetEditor(), nullptr);
  root->Expand(false, &host);
  object.properties[0].id = 12;
  object.texts[12] = MString(u"Twelve");
  root->Expand(true, &host);
  CPropertyDisplay* twelve = root->GetChildren()[0];
  twelve->DeactivateEdit();
  root->RefreshDisplay(&host, 12);
  ASSERT_NE(twelve->GetEditor(), nullptr);
}

TEST_F(GroupRows, TagWidthPassesDownKeepingTotals) {
  CGroupPropertyDisplay* root = ShowRoot(2);
  ASSERT_NE(root, nullptr);
  list.SetWidth(300);
  root->SetTagWidth(70);
  std::vector<CPropertyDisplay*> all{root};
  for (size_t i = 0; i < all.size(); ++i) {
    if (auto* group = dynamic_cast<CGroupPropertyDisplay*>(all[i])) {
      all.insert(all.end(), group->GetChildren().begin(), group->GetChildren().end());
    }
  }
  EXPECT_GT(all.size(), 4u);
  for (CPropertyDisplay* row : all) {
    EXPECT_EQ(row->GetTagWidth(), 70);
    EXPECT_EQ(row->GetWidth(), 300);
  }
}

}  // namespace
