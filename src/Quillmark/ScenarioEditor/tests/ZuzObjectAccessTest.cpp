// The object views' access over a small project (the root data folder,
// a sub-folder and two assets): texts read and written by column (the
// Name column renames to a unique name, another column writes the member
// and the write is saved), the parent a view shows a list element under,
// the structural answers, and the defaults every operation gives for null.
#include "ScenarioEditorServices.h"
#include "ZuzObjectAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObjectInterface.h"
#include "dmAssetTest.h"
#include "ooObjectSelect.h"

namespace {

// A view that shows a folder's Data list under the folder when asked to.
class ZuzAccessView : public CDirectObjectInterface {
 public:
  CPropertyObject* GetDataList(CPropertyObject* object) override {
    auto* folder = dynamic_cast<ODataGroup*>(object);
    if (folder && showsFolderLists) return folder->GetDataList();
    return CDirectObjectInterface::GetDataList(object);
  }
  bool showsFolderLists = true;
};

class ZuzAccess : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ooObj::DeselectAll();
    clip = Asset(root);
    other = Asset(root);
    ASSERT_TRUE(clip && other);
    clip->SetName(u"Clip", true, true);
    other->SetName(u"Other", true, true);
  }
  void TearDown() override {
    ooObj::DeselectAll();
    dmAssetTest::TearDown();
  }
  std::string Name(CPropertyObject* object) {
    return access.GetObjectText(object, kPropertyElementName).ToUtf8();
  }

  const StServices services;
  CZuzObjectAccess access;
  ODataFile* clip = nullptr;
  ODataFile* other = nullptr;
};

TEST_F(ZuzAccess, ColumnsReadAndWriteTheMemberAndTheNameStaysUnique) {
  const std::u16string longText(300, u'x');
  struct Case {
    const char* what;
    uint32_t column;
    std::u16string text;
    std::string nameAfter;
    std::string commentAfter;
  } cases[] = {
      {"a free name is taken", kPropertyElementName, u"Intro", "Intro", ""},
      {"a taken name is made unique", kPropertyElementName, u"Clip", "Clip_1", ""},
      {"another column writes its member", kODataFileCommentId, u"first cut", "Other", "first cut"},
      {"a long text is cut to 255", kODataFileCommentId, longText, "Other", std::string(255, 'x')},
      {"a column the object lacks changes nothing", 0xB4C0FFFF, u"lost", "Other", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    other->SetName(u"Other", true, true);
    other->SetComment(MString());
    access.SetObjectText(other, c.column, c.text.c_str());
    EXPECT_EQ(Name(other), c.nameAfter);
    EXPECT_EQ(access.GetObjectText(other, kODataFileCommentId).ToUtf8(), c.commentAfter);
    EXPECT_EQ(other->GetComment().ToUtf8(), c.commentAfter);
  }
  EXPECT_EQ(Name(clip), "Clip");
  EXPECT_EQ(access.GetObjectText(other, 0xB4C0FFFF).ToUtf8(), "");

  // The written member is saved by the next commit (the object was saved
  // unchanged before).
  access.CommitChanges(other);
  access.SetObjectText(other, kODataFileCommentId, u"kept");
  access.CommitChanges(other);
  ODataGroup* again = Reopen();
  ASSERT_NE(again, nullptr);
  ooOrderedList* items = again->GetDataList();
  ASSERT_EQ(items->GetCount(), 2);
  EXPECT_EQ(Name(items->GetObjectAt(1)), "Other");
  EXPECT_EQ(access.GetObjectText(items->GetObjectAt(1), kODataFileCommentId).ToUtf8(), "kept");
}

TEST_F(ZuzAccess, AListElementIsShownUnderTheListsParentOnlyWhenThatIsItsDataList) {
  ZuzAccessView view;
  ooOrderedList* items = root->GetDataList();
  // The folder shows its Data list: elements go under the folder, and the
  // list is shown under the folder too.
  EXPECT_EQ(access.GetInterfaceParent(&view, clip), root);
  EXPECT_EQ(access.GetListParent(&view, items), root);
  // A view that shows no list under the folder: the list itself.
  view.showsFolderLists = false;
  EXPECT_EQ(access.GetInterfaceParent(&view, clip), items);
  EXPECT_EQ(access.GetListParent(&view, items), items);
  // Objects that are in no list, and the root folder (in none either).
  EXPECT_EQ(access.GetInterfaceParent(&view, items), nullptr);
  EXPECT_EQ(access.GetListParent(&view, clip), clip);
}

TEST_F(ZuzAccess, StructureSelectionAndDragsAnswerFromTheObjects) {
  ODataGroup* folder = root->CreateSubFolder(MString(u"Stills"));
  ASSERT_NE(folder, nullptr);
  Keep(folder);
  ODataFile* still = Asset(folder);
  ooOrderedList* items = root->GetDataList();
  EXPECT_EQ(access.GetClassID(root), kODataGroupClassId);
  EXPECT_EQ(access.GetClassID(items), kooOrderedListClassId);
  EXPECT_TRUE(access.IsList(items));
  EXPECT_FALSE(access.IsList(root));
  EXPECT_EQ(access.GetParent(still), folder->GetDataList());
  EXPECT_EQ(access.GetParent(still, kODataGroupClassId), folder);
  EXPECT_EQ(access.GetParent(still, kODVDClassId), ODVD::GetDVD(database.Get()));
  EXPECT_EQ(access.GetParent(root, kOTitleClassId), nullptr);
  EXPECT_TRUE(access.IsParent(still, root));
  EXPECT_FALSE(access.IsParent(root, still));
  EXPECT_FALSE(access.IsParent(still, clip));

  std::unique_ptr<CObjectIterator> walk(access.GetListIterator(items));
  ASSERT_NE(walk, nullptr);
  std::vector<CPropertyObject*> walked;
  for (CPropertyObject* item = walk->CurrentObject(); item; item = walk->NextObject()) walked.push_back(item);
  EXPECT_EQ(walked, (std::vector<CPropertyObject*>{clip, other, folder}));
  EXPECT_EQ(access.GetListIterator(root), nullptr);

  EXPECT_TRUE(access.SelectAction(clip, kSelectSelect));
  EXPECT_TRUE(access.SelectAction(other, kSelectExtend));
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 2);
  access.DeSelectAll();
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);
  EXPECT_FALSE(clip->IsSelected());

  std::vector<CPropertyObject*> dragged;
  ScenarioEditorServices().startObjectDrag = [&](CPropertyObject* object) { dragged.push_back(object); };
  access.BeginDragDrop(clip);
  access.BeginDragDrop(nullptr);
  EXPECT_EQ(dragged, (std::vector<CPropertyObject*>{clip, nullptr}));
}

TEST_F(ZuzAccess, NullObjectsGiveTheDefaults) {
  ZuzAccessView view;
  access.CommitChanges(nullptr);
  EXPECT_EQ(access.GetClassID(nullptr), 0);
  EXPECT_EQ(access.GetParent(nullptr, kODataGroupClassId), nullptr);
  EXPECT_EQ(access.GetParent(nullptr), nullptr);
  EXPECT_FALSE(access.IsParent(nullptr, root));
  EXPECT_FALSE(access.IsParent(clip, nullptr));
  EXPECT_FALSE(access.IsList(nullptr));
  EXPECT_EQ(access.GetInterfaceParent(&view, nullptr), nullptr);
  EXPECT_EQ(access.GetInterfaceParent(nullptr, clip), nullptr);
  EXPECT_FALSE(access.SelectAction(nullptr, kSelectSelect));
  EXPECT_EQ(access.GetListParent(&view, nullptr), nullptr);
  EXPECT_EQ(access.GetListParent(nullptr, clip), nullptr);
  EXPECT_EQ(access.GetListIterator(nullptr), nullptr);
  EXPECT_TRUE(access.GetObjectText(nullptr, kPropertyElementName).IsEmpty());
  access.SetObjectText(nullptr, kPropertyElementName, u"None");
  access.SetObjectText(clip, kPropertyElementName, nullptr);
  EXPECT_EQ(Name(clip), "Clip");
  access.BeginDragDrop(nullptr);  // nothing installed: nothing happens
}

}  // namespace
