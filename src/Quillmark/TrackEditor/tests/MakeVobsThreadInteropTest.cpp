// The Make VOB thread over projects made with the data model's builders
// and ffmpeg's MPEG-2: its "Build" page, its questions and the tracks it
// marks, for the tracks already made, the free space around the estimate
// (also above 2 TiB), a failing track among three, default tracks, the
// one-track thread and a cancel; the folder checks; a track whose name
// would leave the Multiplexer Directory; and a scene cut the project
// check moves to a GOP start.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MakeVobsThreadInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "ODefaultTrack.h"
#include "VobThreadFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using vobthreadtest::gMuxHook;

class MakeVobsThreadTest : public vobthreadtest::VobThreadFixture {
 protected:
  // A thread over the objects, as the track tree's commands make it.
  static CMakeVobsThread* ThreadOver(const std::vector<ooObj*>& objects) {
    TZuzSwizzler<ooFlatList> list(ooObj::NewFlatList());
    for (ooObj* object : objects) list->Add(object, false);
    std::unique_ptr<ooIterator> walk(list->NewIterator(nullptr, true, -1));
    return new CMakeVobsThread(walk.get());
  }
  static std::string Summary(int32_t errors, int32_t warnings) {
    return "I:Finished Multiplex  -  " + std::to_string(errors) + " error(s), " + std::to_string(warnings) +
           " warning(s)";
  }
  std::vector<std::string> OwnLines() const {
    return page.Starting({"clear", "I:Starting", "I:Finished", "I:Multiplexer", "E:Multiplexer", "W:Track",
                          "E:VOB of", "E:There", "E:Please", "E:Directory"});
  }
};

TEST_F(MakeVobsThreadTest, EdgeCases) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  struct Case {
    const char* name;
    // Set up; answers the objects to give the thread.
    std::function<std::vector<ooObj*>(std::vector<OVideoTrack*>& tracks)> arrange;
    std::vector<std::string> lines;
    std::vector<bool> marked;
    std::vector<bool> made;
    int32_t questions;
  };
  // Each case makes its tracks in a fresh project folder of its own.
  const Case cases[] = {
      {"every track already made",
       [&](std::vector<OVideoTrack*>& tracks) {
         for (const char16_t* name : {u"A1", u"A2"}) {
           OVideoTrack* track = MadeTrack(name, 30);
           track->SetMultiplexed(true);
           std::filesystem::create_directories(muxFolder);
           std::ofstream(VobOf(track)) << "made before";
           tracks.push_back(track);
         }
         return std::vector<ooObj*>(tracks.begin(), tracks.end());
       },
       {"clear", "W:Track(A1) is already multiplexed.", "W:Track(A2) is already multiplexed."},
       {true, true},
       {true, true},
       0},
      {"free space equal to the estimate",
       [&](std::vector<OVideoTrack*>& tracks) {
         tracks = {MadeTrack(u"B1", 30), MadeTrack(u"B2", 30)};
         freeSpace = tracks[0]->GetDataSize() + tracks[1]->GetDataSize();
         EXPECT_GT(freeSpace.load(), 0);
         return std::vector<ooObj*>(tracks.begin(), tracks.end());
       },
       {"clear", "I:Starting Multiplex  B1  (1 / 2)", "I:Starting Multiplex  B2  (2 / 2)", Summary(0, 0)},
       {true, true},
       {true, true},
       0},
      {"above 2 TiB free",
       [&](std::vector<OVideoTrack*>& tracks) {
         tracks = {MadeTrack(u"C1", 30)};
         freeSpace = int64_t(3) << 30;  // 3 TiB in kilobytes: beyond 32 bits
         return std::vector<ooObj*>(tracks.begin(), tracks.end());
       },
       {"clear", "I:Starting Multiplex  C1  (1 / 1)", Summary(0, 0)},
       {true},
       {true},
       0},
      {"one kilobyte less, cancelled",
       [&](std::vector<OVideoTrack*>& tracks) {
         tracks = {MadeTrack(u"D1", 30)};
         freeSpace = tracks[0]->GetDataSize() - 1;
         answers.Refuse();
         return std::vector<ooObj*>(tracks.begin(), tracks.end());
       },
       {"clear"},
       {false},
       {false},
       1},
      {"the second of three fails",
       [&](std::vector<OVideoTrack*>& tracks) {
         tracks = {MadeTrack(u"E1", 30), MadeTrack(u"E2", 30, false, true), MadeTrack(u"E3", 30)};
         return std::vector<ooObj*>(tracks.begin(), tracks.end());
       },
       {"clear", "I:Starting Multiplex  E1  (1 / 3)", "I:Starting Multiplex  E2  (2 / 3)",
        "E:Multiplexer failed (E2)", Summary(1, 0)},
       {true, false, false},
       {true, false, false},
       0},
      {"default tracks and other objects are passed over",
       [&](std::vector<OVideoTrack*>& tracks) {
         tracks = {MadeTrack(u"F1", 30)};
         auto* defaults = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kODefaultTrackClassId)));
         return std::vector<ooObj*>{defaults, tracks[0], tracks[0]->GetVideoData()};
       },
       {"clear", "I:Starting Multiplex  F1  (1 / 1)", Summary(0, 0)},
       {true},
       {true},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    std::vector<OVideoTrack*> tracks;
    CMakeVobsThread* thread = ThreadOver(c.arrange(tracks));
    EXPECT_TRUE(thread->IsControllable());
    ASSERT_TRUE(Run(thread));
    EXPECT_EQ(OwnLines(), c.lines) << ::testing::PrintToString(page.Lines());
    ASSERT_EQ(int32_t(answers.asked.size()), c.questions);
    if (c.questions) {
      EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Directory(" + muxFolder + ") may not have enough space(" +
                                                    std::to_string(tracks[0]->GetDataSize() / 1000) +
                                                    " Mbyte) to multiplex.\nContinue?");
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(tracks[i]->IsMultiplexedStored(), c.marked[i]);
      EXPECT_EQ(filetest::Exists(VobOf(tracks[i])), c.made[i]);
    }
  }
}

// A track made leaves its VOB, VOB information and out list and no work
// file; a failed one no VOB or out list (the VOB maker removes them); the
// lists written so far stay when the user stops at the space question.
TEST_F(MakeVobsThreadTest, WorkFilesLeftBehind) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* made = MadeTrack(u"Good", 30);
  OVideoTrack* failed = MadeTrack(u"Bad", 30, false, true);
  ASSERT_TRUE(Run(ThreadOver({made, failed})));
  const std::string project = made->GetDatabaseName().ToUtf8();
  std::vector<std::string> good;
  for (const auto& entry : std::filesystem::directory_iterator(muxFolder))
    if (entry.path().filename().string().rfind(project + "-Good", 0) == 0)
      good.push_back(entry.path().filename().string());
  std::sort(good.begin(), good.end());
  EXPECT_EQ(good, (std::vector<std::string>{project + "-Good_t.olt", project + "-Good_t.vob",
                                            project + "-Good_t.vof"}));
  EXPECT_FALSE(filetest::Exists(VobOf(failed)));
  EXPECT_FALSE(filetest::Exists(OltOf(failed)));

  std::filesystem::remove_all(muxFolder);
  freeSpace = 0;
  answers.Refuse();
  OVideoTrack* stopped = MadeTrack(u"Stopped", 30);
  ASSERT_TRUE(Run(ThreadOver({stopped})));
  EXPECT_TRUE(filetest::Exists(muxFolder + "/" + project + "-Stopped-info.txt"));
  EXPECT_FALSE(filetest::Exists(VobOf(stopped)));
}

// Cancel from the task page during the first of two tracks: Yes stops the
// run, marks nothing and prints no summary; No lets it finish.
TEST_F(MakeVobsThreadTest, CancelAsksAndYesStops) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    StartCase();
    const std::u16string suffix = yes ? u"y" : u"n";
    std::vector<OVideoTrack*> tracks = {MadeTrack(u"G1" + suffix, 30), MadeTrack(u"G2" + suffix, 30)};
    CMakeVobsThread* thread = ThreadOver({tracks[0], tracks[1]});
    CancelDuringFirstMux(thread);
    if (yes)
      answers.Accept();
    else
      answers.Refuse();
    ASSERT_TRUE(Run(thread));
    gMuxHook = nullptr;
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Are you sure to cancel ?");
    EXPECT_EQ(answers.asked[0].icon, kAskIconQuestion);
    const std::vector<std::string> start = {
        "clear", "I:Starting Multiplex  G1" + MString(suffix).ToUtf8() + "  (1 / 2)"};
    std::vector<std::string> expected = start;
    if (yes) {
      expected.push_back("I:Multiplexer canceled by user.");
    } else {
      expected.push_back("I:Starting Multiplex  G2" + MString(suffix).ToUtf8() + "  (2 / 2)");
      expected.push_back(Summary(0, 0));
    }
    EXPECT_EQ(OwnLines(), expected) << ::testing::PrintToString(page.Lines());
    for (OVideoTrack* track : tracks) {
      EXPECT_EQ(track->IsMultiplexedStored(), !yes);
      EXPECT_EQ(filetest::Exists(VobOf(track)), !yes);
    }
  }
}

// The one-track thread (the simulation front end's) cannot be cancelled:
// the task page's cancel asks nothing and the track is made.
TEST_F(MakeVobsThreadTest, TheOneTrackThreadCannotBeCancelled) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MadeTrack(u"Only", 30);
  auto* thread = new CMakeVobsThread(track);
  EXPECT_FALSE(thread->IsControllable());
  gMuxHook = [thread](MMuxArg*) {
    CThreadDispatcher::PostCall([thread] { thread->Kill(); });
    return 0;
  };
  ASSERT_TRUE(Run(thread));
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(OwnLines(),
            (std::vector<std::string>{"clear", "I:Starting Multiplex  Only  (1 / 1)", Summary(0, 0)}));
  EXPECT_TRUE(track->IsMultiplexed());
}

// An empty Multiplexer Directory is asked for and the layout information
// shown; one that cannot be made is named with its fault. Nothing runs.
TEST_F(MakeVobsThreadTest, TheFolderMustBeThereOrBeMade) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MadeTrack(u"Folder", 30);
  const std::string file = folder.File("plain-file");
  std::ofstream(file) << "not a folder";
  struct Case {
    const char* name;
    std::string directory;
    std::vector<std::string> lines;
    bool shown;
  };
  const Case cases[] = {
      {"empty",
       "",
       {"clear", "E:There is no information of directory to multiplex.", "E:Please input working directory."},
       true},
      {"parent missing",
       folder.File("none/mux"),
       {"clear", "E:Please check Directory(" + folder.File("none/mux") + ") exist or not."},
       false},
      {"under a file",
       file + "/mux",
       {"clear", "E:Please check Directory(" + file + "/mux) exist or not."},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.Clear();
    shown.clear();
    ASSERT_TRUE(OLayoutInfo::GetLayoutInfo(database.Get())
                    ->SetMultiplexerDirectory(MString::FromUtf8(c.directory).view(), false));
    ASSERT_TRUE(Run(ThreadOver({track})));
    EXPECT_EQ(page.Lines(), c.lines);
    EXPECT_EQ(shown, c.shown ? std::vector<ooObj*>{OLayoutInfo::GetLayoutInfo(database.Get())}
                             : std::vector<ooObj*>{});
    EXPECT_FALSE(track->IsMultiplexedStored());
  }
}

// A track named to climb out of the folder has its files made inside it
// by either thread, and nothing is written beside the folder.
TEST_F(MakeVobsThreadTest, ANameThatClimbsOutStaysInTheFolder) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const std::string outer = folder.File("outer");
  ASSERT_EQ(::mkdir(outer.c_str(), 0700), 0);
  muxFolder = outer + "/mux";
  ASSERT_TRUE(OLayoutInfo::GetLayoutInfo(database.Get())
                  ->SetMultiplexerDirectory(MString::FromUtf8(muxFolder).view(), false));
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "Make VOB thread" : "multiplexing task");
    OVideoTrack* track = MadeTrack(whole ? u"../x" : u"../y", 30);
    if (whole)
      ASSERT_TRUE(Run(ThreadOver({track})));
    else
      ASSERT_TRUE(Run(new CMuxThread(track, 0)));
    EXPECT_TRUE(track->IsMultiplexed());
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(outer))
      beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"mux"});
    EXPECT_EQ(std::filesystem::path(VobOf(track)).parent_path().string(), muxFolder);
  }
}

// A scene whose cut is not on a GOP start (the clip's closed GOPs open
// every 15 pictures) is moved to the nearest one by the thread's project
// check: the "Build" page says so, naming the scene, the time asked and
// the time taken, and the VOB's second cell starts there (libdvdread).
TEST_F(MakeVobsThreadTest, AMovedSceneCutIsReportedOnTheBuildPage) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MadeTrack(u"Cut", 60);
  dmAddScene(track, At(20), u"Middle");
  ooObj::CommitDatabase(database.Get());
  ASSERT_TRUE(Run(ThreadOver({track})));
  EXPECT_EQ(page.Starting({"W:The scene"}),
            std::vector<std::string>({"W:The scene time of scene 'Middle' has been corrected.",
                                      "W:The scene \"Middle\" moved from 00:00:00:20 to 00:00:00:15."}));
  const navjudge::Judgement judged = navjudge::Judge(VobOf(track), 0);
  ASSERT_FALSE(judged.packs.empty());
  std::vector<uint32_t> cells;
  for (size_t i = 0; i < judged.packs.size(); ++i)
    if (i == 0 || judged.packs[i].dsi.dsi_gi.vobu_c_idn != judged.packs[i - 1].dsi.dsi_gi.vobu_c_idn)
      cells.push_back((judged.packs[i].pci.pci_gi.vobu_s_ptm - judged.packs[0].pci.pci_gi.vobu_s_ptm) / 3003);
  EXPECT_EQ(cells, std::vector<uint32_t>({0, 15}));
}

// The fixture's check sees a project change made off the engine thread
// (every thread test ends with none).
TEST_F(MakeVobsThreadTest, AChangeOffTheEngineThreadIsCaught) {
  OVideoTrack* track = NewTrack(u"Off");
  std::thread worker([track] { track->SetMultiplexed(true); });
  worker.join();
  EXPECT_GE(vobthreadtest::gOffEngineChanges.exchange(0), 1);
}

}  // namespace

#endif
