// Data folders: standard folders found or made once, the root's name,
// removing folders child by child, creating children by class and moving
// objects between folders, and a tree read back after reopening.
#include "dmAssetTest.h"

#include "OData.h"
#include "OPlayReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small folder trees under the root and checks what lookups, removal, moves and a reopen
// leave in the data lists of the folders. Folder makes a sub-folder in a given parent and keeps
// it, so a test sets up its tree from the top down. The move checks ask the lists on both sides,
// since a child must stand in its new folder and be gone from the old one. The last test closes
// the database and from there uses only objects read from the reopened file.
class DataFolders : public dmAssetTest {
 protected:
  ODataGroup* Folder(ODataGroup* in, const char16_t* name) { return Keep(in->CreateSubFolder(name)); }
};

std::string FolderNameOf(OElement* element) {
  char16_t buffer[256];
  return MString(element->GetName(buffer)).ToUtf8();
}

TEST_F(DataFolders, StandardFoldersAreFoundAnywhereOrMadeOnceInTheRoot) {
  ODataGroup* mine = Folder(root, u"Mine");
  ODataGroup* stills = Folder(mine, u"Stills");
  EXPECT_EQ(ODataGroup::GetStillsFolder(database.Get()), stills);
  // No Videos folder exists yet, so this call makes one, and the second call below must find it
  // instead of making another. The count of 2 is Mine and Videos, as Stills lies inside Mine.
  ODataGroup* videos = Keep(ODataGroup::GetVideosFolder(database.Get()));
  ASSERT_NE(videos, nullptr);
  EXPECT_EQ(FolderNameOf(videos), "Videos");
  EXPECT_EQ(videos->FindParentOfClass(kODataGroupClassId), root);
  EXPECT_EQ(ODataGroup::GetVideosFolder(database.Get()), videos);
  EXPECT_EQ(root->GetDataList()->GetCount(), 2);
  // The root keeps its name; another folder asking for it gets Data_1.
  EXPECT_EQ(FolderNameOf(root), "Data");
  root->SetName(u"Assets", true, true);
  EXPECT_EQ(FolderNameOf(root), "Data");
  mine->SetName(u"Data", true, true);
  EXPECT_EQ(FolderNameOf(mine), "Data_1");
}

TEST_F(DataFolders, RemovingAFolderGoesChildByChildAndStopsAtAUsedOne) {
  ODataGroup* free = Folder(root, u"Free");
  Asset(free);
  Folder(free, u"Empty");
  EXPECT_TRUE(free->RemoveThisSelf());
  EXPECT_EQ(root->GetDataList()->GetCount(), 0);

  ODataGroup* used = Folder(root, u"Used");
  ODataFile* first = Asset(used);
  ODataFile* second = Asset(used);
  auto* play = Keep(ooObj::CreateHeld(kOPlayReferenceClassId));
  // The order of the two files matters: children go one by one, so first is already gone when the
  // play on second stops the removal, and it is not put back.
  second->AddDependent(play);
  dmMessageCapture messages;
  EXPECT_FALSE(used->RemoveThisSelf());
  EXPECT_FALSE(used->GetDataList()->Contains(first));
  EXPECT_TRUE(used->GetDataList()->Contains(second));
  EXPECT_TRUE(root->GetDataList()->Contains(used));
  // The first message tells why the child was refused and has the folder as its sender; the second
  // is about the folder itself and has none.
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[0].text, "The data already use in Track. Please delete the track first");
  EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(used));
  EXPECT_EQ(messages.messages[1].text, "Cannot remove data folder Used because it contains other objects.");
  EXPECT_EQ(messages.messages[1].sender, nullptr);
  // Asked directly, a folder that is not empty is refused as well.
  EXPECT_FALSE(root->RemoveData(used));
  EXPECT_EQ(messages.messages.back().text, "The folder contains other objects and cannot be removed");
}

TEST_F(DataFolders, ChildrenByClassAndMoves) {
  for (const int32_t classId : {82, 83, 84, 90, 107})
    EXPECT_EQ(root->CreateChild(classId), nullptr) << classId;
  EXPECT_EQ(root->GetDataList()->GetCount(), 0);
  ooObj* made = Keep(root->CreateChild(kODataGroupClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(root->GetDataList()->Contains(made));

  ODataGroup* outer = Folder(root, u"Outer");
  ODataGroup* inner = Folder(outer, u"Inner");
  ODataFile* clip = Asset(root);
  // As outer holds inner, this move would make the two contain each other and cut them off from
  // the root.
  inner->MoveData(outer);  // into its own sub-folder: nothing happens
  EXPECT_TRUE(root->GetDataList()->Contains(outer));
  EXPECT_TRUE(outer->GetDataList()->Contains(inner));
  inner->MoveData(clip);
  EXPECT_FALSE(root->GetDataList()->Contains(clip));
  EXPECT_TRUE(inner->GetDataList()->Contains(clip));
  EXPECT_EQ(clip->FindParentOfClass(kODataGroupClassId), inner);
}

TEST_F(DataFolders, ATreeWithFilesReadsBackAfterReopening) {
  ODataGroup* outer = Folder(root, u"Outer");
  // The file goes in before Inner, and the checks after the reopen count on that order: index 0 is
  // the file, index 1 the folder.
  ODataFile* clip = Asset(outer);
  ASSERT_TRUE(clip->SetFilePath(u"/clips/intro.m2v", false));
  ASSERT_TRUE(clip->SetComment(u"first cut"));
  ASSERT_TRUE(clip->SetPlaceHolder(true, false));
  Folder(outer, u"Inner");
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // Kept references are let go before the close, which must answer 0; the pointers from above are
  // not used again.
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);

  database = OpenFile();
  ODataGroup* read = ODataGroup::GetRoot(database.Get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetDataList()->GetCount(), 1);
  auto* readOuter = dynamic_cast<ODataGroup*>(read->GetDataList()->GetObjectAt(0));
  ASSERT_NE(readOuter, nullptr);
  EXPECT_EQ(FolderNameOf(readOuter), "Outer");
  ASSERT_EQ(readOuter->GetDataList()->GetCount(), 2);
  auto* readClip = dynamic_cast<ODataFile*>(readOuter->GetDataList()->GetObjectAt(0));
  ASSERT_NE(readClip, nullptr);
  EXPECT_EQ(readClip->GetFilePath().ToUtf8(), "/clips/intro.m2v");
  EXPECT_EQ(readClip->GetComment().ToUtf8(), "first cut");
  EXPECT_TRUE(readClip->IsPlaceHolder());
  auto* readInner = dynamic_cast<ODataGroup*>(readOuter->GetDataList()->GetObjectAt(1));
  ASSERT_NE(readInner, nullptr);
  EXPECT_EQ(FolderNameOf(readInner), "Inner");
}

}  // namespace
