// Track folders: the project's root folder and its name, the children a
// folder makes, what it gives up on removal (to the trash) and what it
// keeps, moves between folders and the walk over the tracks of a tree.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "ODefaultTrack.h"
#include "OTrackGroup.h"

#include "OTrashCan.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A track that refuses every removal.
class TfStubbornTrack : public OTrack {
 public:
  bool CanRemove() override { return false; }
};

std::u16string TfName(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  char16_t name[256] = {};
  return element ? std::u16string(element->GetName(name)) : std::u16string();
}

// The names of a folder's children in their order.
std::vector<std::u16string> TfChildren(OTrackGroup* folder) {
  std::vector<std::u16string> names;
  ooOrderedList* list = folder->GetTrackList();
  for (int32_t i = 0; i < list->GetCount(); ++i) names.push_back(TfName(list->GetObjectAt(i)));
  return names;
}

class TrackFolders : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    tracks = Keep(OTrackGroup::GetRoot(database.Get()));
    ASSERT_NE(tracks, nullptr);
  }
  bool InTrash(ooObj* object) {
    OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
    return trash && trash->IndexOf(object) >= 0;
  }
  OTrackGroup* tracks = nullptr;
};

// The first GetRoot of a project without one makes "Tracks", committed
// (it is there after reopening without a commit), and later calls find
// it; it keeps its name; a sub-folder asking for that name gets Tracks_1.
TEST_F(TrackFolders, TheRootFolderIsMadeOnceAndKeepsItsName) {
  TZuzSwizzler<CZuzDatabaseBase> fresh = ZuzNewDatabaseFile(folder.WidePath("fresh.scn"));
  ASSERT_TRUE(fresh);
  dmPrepareDatabase(*fresh);
  OTrackGroup* made = OTrackGroup::GetRoot(fresh.Get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TfName(made), u"Tracks");
  EXPECT_EQ(made->GetTrackList()->GetCount(), 0);
  EXPECT_EQ(made->GetTrackList()->GetListClassId(), 0);
  EXPECT_EQ(OTrackGroup::GetRoot(fresh.Get()), made);
  const int32_t madeId = made->GetObjectID();
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(fresh.Get());
  }
  ASSERT_EQ(fresh->Close(0), 0);
  fresh = ZuzOpenDatabaseFile(folder.WidePath("fresh.scn"), kZuzAccessReadWrite);
  ASSERT_TRUE(fresh);
  OTrackGroup* found = OTrackGroup::GetRoot(fresh.Get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetObjectID(), madeId);
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(fresh.Get());
  }
  EXPECT_EQ(fresh->Close(0), 0);

  EXPECT_FALSE(tracks->SetName(u"Renamed", true, true));
  EXPECT_EQ(TfName(tracks), u"Tracks");
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Tracks"));
  EXPECT_EQ(TfName(sub), u"Tracks_1");
  OTrackGroup* menus = Keep(tracks->AddFolder(u"Menus"));
  EXPECT_TRUE(menus->SetName(u"Tracks", true, true));
  EXPECT_EQ(TfName(menus), u"Tracks_2");
  EXPECT_EQ(TfChildren(tracks), (std::vector<std::u16string>{u"Tracks_1", u"Tracks_2"}));

  dmRowRecorder rows;
  tracks->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.front().id, kOElementNameId);
  EXPECT_EQ(rows.rows.back(),
            (dmRowRecorder::Row{tracks->GetTrackList(), kOTrackGroupTracksId, PropertyKind("list")}));
}

// Folders and the four kinds of track the editors make; any other class
// makes nothing.
TEST_F(TrackFolders, CreateChildMakesFoldersAndTheEditorsTrackKinds) {
  const struct {
    int32_t classId;
    bool made;
  } rows[] = {{181, true},  {183, true},  {185, true},  {186, true},  {187, true}, {180, false},
              {182, false}, {184, false}, {188, false}, {170, false}, {0, false}};
  for (const auto& row : rows) {
    const int32_t before = tracks->GetTrackList()->GetCount();
    ooObj* made = tracks->CreateChild(row.classId);
    EXPECT_EQ(made != nullptr, row.made) << row.classId;
    EXPECT_EQ(tracks->GetTrackList()->GetCount(), before + (row.made ? 1 : 0)) << row.classId;
    if (!made) continue;
    Keep(made);
    EXPECT_EQ(made->GetClassID(), uint32_t(row.classId));
    EXPECT_EQ(made->GetParent(), tracks->GetTrackList()) << row.classId;
    EXPECT_EQ(made->GetDatabase(), database.Get()) << row.classId;
  }
  // The new folder has its list.
  auto* sub = dynamic_cast<OTrackGroup*>(tracks->GetTrackList()->GetObjectAt(0));
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(sub->GetTrackList()->GetPaste(), 0);
}

// The default track cannot leave the root folder; from a sub-folder it
// goes to the trash like any track; a track in no folder stays.
TEST_F(TrackFolders, TheDefaultTrackStaysInTheRootFolderOnly) {
  auto* defaults = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kODefaultTrackClassId)));
  tracks->AddTrack(defaults);
  dmMessageCapture messages;
  EXPECT_FALSE(defaults->Remove());
  EXPECT_EQ(tracks->GetTrackList()->IndexOf(defaults), 0);
  EXPECT_TRUE(messages.messages.empty());

  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  sub->MoveInto(defaults);
  ASSERT_EQ(defaults->FindParentOfClass(kOTrackGroupClassId), sub);
  EXPECT_TRUE(defaults->Remove());
  EXPECT_EQ(sub->GetTrackList()->GetCount(), 0);
  EXPECT_EQ(defaults->GetParent(), nullptr);
  EXPECT_TRUE(InTrash(defaults));
  // Outside every folder nothing takes the removal.
  auto* loose = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kOTrackClassId)));
  EXPECT_FALSE(loose->Remove());
}

// A sub-folder is emptied from its last child on: a child that refuses
// stops it with the message, what came before stays; an empty sub-folder
// goes.
TEST_F(TrackFolders, ASubFolderGoesOnlyWhenEveryChildCanGo) {
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  OTrack* first = Keep(dmAddTrack(sub, kOTrackClassId, u"First"));
  auto* stubborn = Keep(new TfStubbornTrack());
  stubborn->InitNew();
  ooObjectHolder::Hold(stubborn);
  stubborn->SetName(u"Stubborn", true, false);
  sub->AddTrack(stubborn);
  OTrack* last = Keep(dmAddTrack(sub, kOTrackClassId, u"Last"));

  const dmHeardChange heard = dmHearChange(tracks->GetTrackList(), [&] { return sub->Remove(); });
  EXPECT_FALSE(heard.answer);
  EXPECT_EQ(heard.texts,
            std::vector<std::string>{"Cannot remove track folder Sub because it contains other objects."});
  EXPECT_EQ(heard.senders, std::vector<const void*>{nullptr});
  EXPECT_EQ(TfChildren(sub), (std::vector<std::u16string>{u"First", u"Stubborn"}));
  EXPECT_TRUE(InTrash(last));
  EXPECT_FALSE(InTrash(first));
  EXPECT_EQ(tracks->GetTrackList()->IndexOf(sub), 0);

  OTrackGroup* empty = Keep(tracks->AddFolder(u"Empty"));
  Keep(empty->AddFolder(u"Inner"));
  EXPECT_TRUE(empty->Remove());
  EXPECT_EQ(TfChildren(tracks), std::vector<std::u16string>{u"Sub"});
  EXPECT_TRUE(InTrash(empty));
}

// Moving onto an ancestor, into the same folder or from no folder does
// nothing; a move between folders keeps the object in the database.
TEST_F(TrackFolders, MoveIntoTakesObjectsFromOtherFoldersOnly) {
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  OTrackGroup* inner = Keep(sub->AddFolder(u"Inner"));
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Track"));
  auto* loose = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kOTrackClassId)));
  inner->MoveInto(tracks);
  inner->MoveInto(sub);
  sub->MoveInto(sub);
  tracks->MoveInto(track);
  inner->MoveInto(loose);
  EXPECT_EQ(TfChildren(tracks), (std::vector<std::u16string>{u"Sub", u"Track"}));
  EXPECT_EQ(TfChildren(sub), std::vector<std::u16string>{u"Inner"});
  EXPECT_TRUE(TfChildren(inner).empty());

  inner->MoveInto(track);
  EXPECT_EQ(TfChildren(tracks), std::vector<std::u16string>{u"Sub"});
  EXPECT_EQ(TfChildren(inner), std::vector<std::u16string>{u"Track"});
  EXPECT_EQ(track->FindParentOfClass(kOTrackGroupClassId), inner);
  EXPECT_EQ(track->GetDatabase(), database.Get());
  EXPECT_FALSE(InTrash(track));
  tracks->MoveInto(inner);
  EXPECT_EQ(TfChildren(tracks), (std::vector<std::u16string>{u"Sub", u"Inner"}));
}

// Depth first, folders walked where they stand and never listed, a track
// already listed not listed again.
TEST_F(TrackFolders, CollectTracksWalksTheTreeDepthFirst) {
  Keep(dmAddTrack(tracks, kOTrackClassId, u"A"));
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  Keep(dmAddTrack(sub, kOTrackClassId, u"B"));
  OTrackGroup* inner = Keep(sub->AddFolder(u"Inner"));
  OTrack* c = Keep(dmAddTrack(inner, kOTrackClassId, u"C"));
  Keep(dmAddTrack(sub, kOTrackClassId, u"D"));
  Keep(dmAddTrack(tracks, kOTrackClassId, u"E"));
  // An unsorted list keeps the order of the walk.
  auto* list = Keep(dynamic_cast<ooOrderedList*>(ooObj::CreateHeld(kooOrderedListClassId)));
  ASSERT_NE(list, nullptr);
  list->SetListClassId(0);
  list->Add(c, false);
  tracks->CollectTracks(list);
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < list->GetCount(); ++i) names.push_back(TfName(list->GetObjectAt(i)));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"C", u"A", u"B", u"D", u"E"}));
}

}  // namespace
