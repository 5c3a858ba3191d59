// The tracks' creating getters called from a worker thread: a list a
// stored track lacks is made on the engine thread, once and silently, and
// found again after reopening; the root folder likewise, and a project
// set up for opening has it before any worker asks.
#include "dmEngineThreadTest.h"
#include "dmTestProject.h"

#include "OTrack.h"
#include "OTrackGroup.h"

#include "dmListReads.h"

#include "ooList.h"

#include <gtest/gtest.h>

namespace {

class TrackWorkers : public dmEngineThreadTest {};

// A stored track whose Scenes field holds no ID (a file from before the
// list): a worker's first read makes the list on the engine thread with
// its element class and key, silently, once; it is found after reopening.
TEST_F(TrackWorkers, AStoredTrackGetsAMissingListOnceAndSilently) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<OTrack> track(OTrack::Create());
  ooObj::InsertIntoDatabase(database.Get(), track.Get());
  dmForgetOwnedPart(track.Get(), kOTrackScenesId);
  track->MarkRecordChanged();
  const int32_t trackId = track->GetObjectID();
  track.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keep(ooObj::FindObject(database.Get(), kOTrackClassId, trackId, false));
  auto* read = dynamic_cast<OTrack*>(keep.Get());
  ASSERT_NE(read, nullptr);
  dmNotificationRecorder heard(read);
  const int postedFirst = engine.posted.load();
  auto* scenes = dynamic_cast<ooOrderedList*>(FromWorker([&] { return read->GetSceneList(); }));
  ASSERT_NE(scenes, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_TRUE(heard.notifications.empty());
  EXPECT_EQ(scenes->GetParent(), read);
  EXPECT_EQ(scenes->GetObjectClassId(), 170);
  EXPECT_EQ(scenes->GetListClassId(), kListDoubleKey);
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return read->GetSceneList(); }), scenes);
  EXPECT_EQ(engine.posted.load(), postedNow);
  const int32_t listId = scenes->GetObjectID();
  keep.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> again(ooObj::FindObject(database.Get(), kOTrackClassId, trackId, false));
  auto* reopened = dynamic_cast<OTrack*>(again.Get());
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->GetSceneList(), nullptr);
  EXPECT_EQ(reopened->GetSceneList()->GetObjectID(), listId);
  EXPECT_EQ(reopened->GetSceneList()->GetObjectClassId(), 170);
  again.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

// A project without a root folder: a worker's GetRoot has the engine
// thread make it (a change on the worker would fail the engine-thread
// assertion), once. A project set up as the document opens it has its
// folder before any worker asks.
TEST_F(TrackWorkers, TheRootFolderIsMadeOnTheEngineThreadOrAtSetUp) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  ASSERT_NE(ODVD::GetDVD(database.Get()), nullptr);
  const int postedFirst = engine.posted.load();
  auto* made = dynamic_cast<OTrackGroup*>(FromWorker([&] { return OTrackGroup::GetRoot(database.Get()); }));
  ASSERT_NE(made, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_EQ(dmNameOf(made), MString(u"Tracks"));
  EXPECT_EQ(FromWorker([&] { return OTrackGroup::GetRoot(database.Get()); }), made);
  EXPECT_EQ(OTrackGroup::GetRoot(database.Get()), made);
  EXPECT_EQ(CloseFile(database), 0);

  database = NewFile();
  dmPrepareDatabase(*database);
  ODVD* root = ODVD::PrepareProject(database.Get(), false);
  ASSERT_NE(root, nullptr);
  ooObj* prepared = root->GetTracks();
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(FromWorker([&] { return OTrackGroup::GetRoot(database.Get()); }), prepared);
  EXPECT_EQ(CloseFile(database), 0);
}
}  // namespace
