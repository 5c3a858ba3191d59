// The scenario view's track side over a project made by the data model's
// builders: menu and title track lists, the files of each placement of a
// track, the multiplex decision, copy management, and the actions, which
// a worker asks for and the engine thread carries out.
#include "DataModelScenarioView.h"

#include "dmEngineThreadTest.h"
#include "dmTrackBuilders.h"

#include "ODVD.h"
#include "OEncryptionInfo.h"
#include "OLayoutInfo.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "ooList.h"

#include "FileTestSupport.h"
#include "ooEngineThread.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex gFaultSection;
std::vector<std::string> gFaults;
void RecordFault(const char* operation) {
  std::lock_guard<std::mutex> lock(gFaultSection);
  gFaults.emplace_back(operation);
}

// A project of two title sets of one title each, its multiplexer folder
// in the test's folder; tracks "Chooser" (a menu track of both title sets),
// "Intro" (the video manager's menu track) and "Movie" and "Extras" (title
// tracks of title set 1, in that order).
class ScenarioViewTracks : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    ZuzSetEngineDispatch(&engine);
    previousFault = ooSetEngineThreadFault(&RecordFault);
    gFaults.clear();
    database = NewFile();
    dmBuildProject(*database, 2, 1, 0);
    OLayoutInfo::GetLayoutInfo(database.Get())
        ->SetMultiplexerDirectory(MString::FromUtf8(muxFolder.Path()).c_str(), false);
    manager = OVideoMgr::GetVideoManagerOf(database.Get());
    first = OVTS::GetVTSByNumber(database.Get(), 1);
    second = OVTS::GetVTSByNumber(database.Get(), 2);
    menu = Track(u"Chooser");
    intro = Track(u"Intro");
    movie = Track(u"Movie");
    extras = Track(u"Extras");
    manager->AddMenuTrack(intro, false);
    first->AddMenuTrack(menu, false);
    second->AddMenuTrack(menu, false);
    first->AddTitleTrack(movie, false);
    first->AddTitleTrack(extras, false);
    ooObj::CommitDatabase(database.Get());
  }
  void TearDown() override {
    ooSetEngineThreadFault(previousFault);
    EXPECT_TRUE(gFaults.empty()) << ::testing::PrintToString(gFaults);
    ZuzSetEngineDispatch(nullptr);
    kept.clear();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  OVideoTrack* Track(const std::u16string& name) {
    OVideoTrack* track = dmNewVideoTrack(database.Get(), name, [this](auto* made) {
      kept.emplace_back(made);
      return made;
    });
    kept.emplace_back(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), name + u"-s1"));
    return track;
  }
  template <class Handle>
  static Handle H(ooObj* object) {
    return Handle{static_cast<uint32_t>(object->GetObjectID())};
  }

  // The answer of the call made on a worker while this (the engine)
  // thread serves the posted work.
  template <class Call>
  auto FromWorker(Call call) {
    using Answer = decltype(call());
    std::promise<Answer> answer;
    std::future<Answer> ready = answer.get_future();
    std::thread worker([&] {
      answer.set_value(call());
      engine.Wake();
    });
    engine.PumpUntilReady(ready);
    worker.join();
    return ready.get();
  }

  dmEngineQueue engine;
  ooEngineThreadFault previousFault = nullptr;
  filetest::TempFolder muxFolder;
  TZuzSwizzler<CZuzDatabaseBase> database;
  std::vector<TZuzSwizzler<ooObj>> kept;
  OVideoMgr* manager = nullptr;
  OVTS* first = nullptr;
  OVTS* second = nullptr;
  OVideoTrack* menu = nullptr;
  OVideoTrack* intro = nullptr;
  OVideoTrack* movie = nullptr;
  OVideoTrack* extras = nullptr;
};

TEST_F(ScenarioViewTracks, ListsTheTracksOfEachPlaceInOrder) {
  DataModelScenarioView view(database.Get());
  const auto names = [&](const std::vector<TrackHandle>& tracks) {
    std::vector<std::string> out;
    for (TrackHandle track : tracks) out.push_back(view.GetName(track));
    return out;
  };
  const auto menus = [&](ooObj* space) {
    return FromWorker([&] { return names(view.GetMenuTracks(H<VideoSpaceHandle>(space))); });
  };
  EXPECT_EQ(menus(manager), std::vector<std::string>{"Intro"});
  EXPECT_EQ(menus(first), std::vector<std::string>{"Chooser"});
  EXPECT_EQ(menus(second), std::vector<std::string>{"Chooser"});
  EXPECT_EQ(FromWorker([&] { return names(view.GetTitleTracks(H<VideoSpaceHandle>(first))); }),
            (std::vector<std::string>{"Movie", "Extras"}));
  EXPECT_TRUE(view.GetTitleTracks(H<VideoSpaceHandle>(second)).empty());
  EXPECT_TRUE(view.GetTitleTracks(H<VideoSpaceHandle>(manager)).empty());
  EXPECT_TRUE(view.GetMenuTracks(VideoSpaceHandle{}).empty());
}

// A track keeps its own files for its first use; a use in another title
// set gets files named after that set, without a VOB information file.
TEST_F(ScenarioViewTracks, EachPlacementHasItsOwnFiles) {
  DataModelScenarioView view(database.Get());
  const std::string folder = muxFolder.Path() + "/";
  const std::string base = folder + movie->GetDatabaseName().ToUtf8();
  const struct {
    const char* what;
    OVideoTrack* track;
    int domain;
    ooObj* space;
    std::string stem;
    bool vof;
  } rows[] = {
      {"video manager menu", intro, kDomainVmgMenu, manager, "-Intro_t", true},
      {"first title set's menu", menu, kDomainVtsMenu, first, "-Chooser_t", true},
      {"second title set's menu", menu, kDomainVtsMenu, second, "-Chooser_vtsm2", false},
      {"title", extras, kDomainVtsTitle, first, "-Extras_t", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const STrackPaths paths = FromWorker([&] {
      return view.GetTrackPaths(H<TrackHandle>(row.track), row.domain, H<VideoSpaceHandle>(row.space));
    });
    EXPECT_EQ(paths.vob, base + row.stem + ".vob");
    EXPECT_EQ(paths.outList, base + row.stem + ".olt");
    EXPECT_EQ(paths.vof, row.vof ? base + row.stem + ".vof" : std::string());
  }
}

// The worker's mark is made and committed on the engine thread; the track
// then needs no new multiplex while its VOB is there.
TEST_F(ScenarioViewTracks, AMarkFromAWorkerIsMadeOnTheEngineThreadAndKept) {
  DataModelScenarioView view(database.Get());
  const TrackHandle track = H<TrackHandle>(movie);
  const VideoSpaceHandle set = H<VideoSpaceHandle>(first);
  const auto needs = [&] {
    return FromWorker([&] { return view.TrackNeedsMultiplex(track, kDomainVtsTitle, set); });
  };
  EXPECT_TRUE(needs());
  const int before = engine.posted;
  EXPECT_TRUE(FromWorker([&] { return view.MarkTrackMultiplexed(track); }));
  EXPECT_GT(engine.posted, before);
  EXPECT_TRUE(movie->IsMultiplexedStored());
  EXPECT_TRUE(needs()) << "no VOB yet";
  filetest::WriteAll(view.GetTrackPaths(track, kDomainVtsTitle, set).vob, "vob");
  EXPECT_FALSE(needs());

  // Committed: the project file holds the mark.
  const auto id = static_cast<int32_t>(movie->GetObjectID());
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  auto* reopened = dynamic_cast<OTrack*>(ooObj::FindObject(database.Get(), kooObjClassId, id, true));
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->IsMultiplexedStored());
}

// The root's checks run on the engine thread and answer as they answer
// there.
TEST_F(ScenarioViewTracks, TheRootChecksRunOnTheEngineThread) {
  DataModelScenarioView view(database.Get());
  ODVD* root = ODVD::GetDVD(database.Get());
  const bool valid = root->Validate(kMessageTargetBuild);
  const bool checked = root->CheckTree(kMessageTargetBuild);
  const int before = engine.posted;
  EXPECT_EQ(FromWorker([&] { return view.ValidateRoot(kMessageTargetBuild); }), valid);
  EXPECT_EQ(FromWorker([&] { return view.CheckRootTree(kMessageTargetBuild); }), checked);
  EXPECT_EQ(engine.posted, before + 2);
}

// A title set's record is its entry in the project's list; a title set
// past the list's end has none.
TEST_F(ScenarioViewTracks, CopyManagementIsTheVideoSpacesRecord) {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  ASSERT_NE(encryption, nullptr);
  TZuzSwizzler<ooObj> cmi(ooObj::CreateHeld(kOCmiClassId));
  encryption->GetTitleCMIList()->Add(cmi.Get(), true);
  ooObj::CommitDatabase(database.Get());
  DataModelScenarioView view(database.Get());
  const struct {
    const char* what;
    ooObj* space;
    bool has;
  } rows[] = {{"video manager", manager, true}, {"title set 1", first, true}, {"title set 2", second, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const VideoSpaceHandle space = H<VideoSpaceHandle>(row.space);
    ScenarioView::SCopyManagementData data;
    data.cpm = data.cpSec = data.cgms = -1;
    EXPECT_EQ(FromWorker([&] { return view.GetCopyManagement(space, &data); }), row.has);
    if (row.has) {
      EXPECT_EQ(data.cpm, 0);
      EXPECT_EQ(data.cpSec, 0);
      EXPECT_EQ(data.cgms, 0);
    }
    EXPECT_EQ(FromWorker([&] { return view.GetApsValue(space); }), 0);
  }
  EXPECT_FALSE(FromWorker([&] { return view.HasEncryptedTitleSet(); }));
}

}  // namespace
