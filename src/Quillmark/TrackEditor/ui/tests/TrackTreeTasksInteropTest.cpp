// The track tree's commands and drops that hand their work to tasks, run
// offscreen on the "Track Editor" page as the program runs them (the
// test's thread serves the task dispatcher's queue): "Multiplex Track"
// over what is selected in the tree makes one VOB per selected track
// through the real VOB maker (ffmpeg's MPEG-2; ffprobe reads each VOB)
// and nothing for scenes alone, "Multiplex All" every track but the
// default tracks; "Clean VOB" deletes what they made;
// "Verify Track" reports on the selected track object when it is a video
// track; files dragged from the desktop become tracks of the folder under
// the drop.
//
// The tree fills its items at once when it is given its root and follows
// list changes as they are made: a test needs no event loop for it. The
// VOB threads' fixture makes each track in a folder of its own outside
// the project's tracks, so the tests move them where the tree shows them.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include "CommandIds.h"
#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(TrackTreeTasksInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "CreateDataEditMedia.h"
#include "FacetteUiTestSupport.h"
#include "ThreadAction.h"
#include "TimeWrapper.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"
#include "VobThreadFixture.h"
#include "dmTaskScope.h"

#include "ODefaultTrack.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"

namespace {

class TrackTreeTasks : public vobthreadtest::VobThreadFixture {
 protected:
  void SetUp() override {
    VobThreadFixture::SetUp();
    root = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(root, nullptr);
    wrappers = std::make_unique<CTimeWrapperList>();
    module.reset(CTrackModuleView::CreateTrackModuleView(nullptr));
    module->resize(760, 420);
    module->show();
    tree = module->GetTree();
  }
  void TearDown() override {
    // The page's own tasks end before the project goes.
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "the page's tasks");
    module.reset();
    wrappers.reset();
    VobThreadFixture::TearDown();
  }

  // A made track moved from its own folder into the folder.
  OVideoTrack* TreeTrack(OTrackGroup* into, const std::u16string& name) {
    OVideoTrack* track = MadeTrack(name, 30);
    into->MoveInto(track);
    return track;
  }

  // The page shows the project afresh with these objects selected.
  void SelectInTree(const std::vector<ooObj*>& objects) {
    module->SetDatabase(nullptr);
    module->SetDatabase(database.Get());
    tree->expandAll();
    QApplication::processEvents();
    tree->clearSelection();
    for (ooObj* object : objects) {
      QTreeWidgetItem* item = tree->GetItem(tree->GetObjectIndex(object));
      ASSERT_NE(item, nullptr);
      item->setSelected(true);
    }
  }

  static std::set<CQuillmarkThread*> RegisteredTasks() {
    std::set<CQuillmarkThread*> registered;
    CThreadAction* tasks = CThreadAction::GetThreadAction();
    for (int32_t i = 1; i <= tasks->GetThreadCount(); ++i) registered.insert(tasks->GetThread(i));
    return registered;
  }
  // Serves the dispatcher until every task that the action started has
  // ended (the page's own tasks, such as the list's icons, may go on).
  void ServeTasksOf(const std::function<void()>& action) {
    const std::set<CQuillmarkThread*> before = RegisteredTasks();
    action();
    std::set<CQuillmarkThread*> started;
    for (CQuillmarkThread* task : RegisteredTasks())
      if (!before.count(task)) started.insert(task);
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [&] {
          for (CQuillmarkThread* task : RegisteredTasks())
            if (started.count(task)) return false;
          return true;
        },
        "the tasks' end");
  }
  // The command as the main window sends it to the page.
  void RunCommand(uint32_t id) {
    ServeTasksOf([&] { module->DoCommand(id); });
  }

  // ffprobe's codec of the VOB's video and the pictures it decodes, with
  // nothing on its error output.
  std::string ProbeVob(const std::string& vob) {
    const std::string out = folder.File("tree-probe.out"), err = folder.File("tree-probe.err");
    EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0",
                                   "-show_entries", "stream=codec_name,nb_read_frames", "-of",
                                   "default=noprint_wrappers=1", vob},
                                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    return filetest::ReadAll(out);
  }

  OTrackGroup* root = nullptr;
  std::unique_ptr<CTimeWrapperList> wrappers;
  std::unique_ptr<CTrackModuleView> module;
  CTrackTreeView* tree = nullptr;
};

// What is selected decides which tracks are made: each selected track
// once, a folder's tracks, a scene's nothing (the thread finds no track:
// the "Build" page is cleared and nothing else happens).
TEST_F(TrackTreeTasks, MultiplexTrackMakesEachSelectedTrackOnce) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  struct Case {
    const char* name;
    // Set up; answers what to select; the tracks to judge go into made
    // (to be made) and left (to stay unmade).
    std::function<std::vector<ooObj*>(std::vector<OVideoTrack*>& made, std::vector<OVideoTrack*>& left)>
        arrange;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two tracks",
       [&](std::vector<OVideoTrack*>& made, std::vector<OVideoTrack*>&) {
         made = {TreeTrack(root, u"T1"), TreeTrack(root, u"T2")};
         return std::vector<ooObj*>{made[0], made[1]};
       },
       {"clear", "I:Starting Multiplex  T1  (1 / 2)", "I:Starting Multiplex  T2  (2 / 2)",
        "I:Finished Multiplex  -  0 error(s), 0 warning(s)"}},
      {"scenes only",
       [&](std::vector<OVideoTrack*>&, std::vector<OVideoTrack*>& left) {
         left = {TreeTrack(root, u"S1"), TreeTrack(root, u"S2")};
         return std::vector<ooObj*>{left[0]->GetFirstScene(), left[1]->GetFirstScene()};
       },
       {"clear"}},
      {"a folder with one of its tracks",
       [&](std::vector<OVideoTrack*>& made, std::vector<OVideoTrack*>&) {
         OTrackGroup* holder = Keep(root->AddFolder(u"Holder"));
         made = {TreeTrack(holder, u"F1")};
         return std::vector<ooObj*>{holder, made[0]};
       },
       {"clear", "I:Starting Multiplex  F1  (1 / 1)", "I:Finished Multiplex  -  0 error(s), 0 warning(s)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    std::vector<OVideoTrack*> made, left;
    SelectInTree(c.arrange(made, left));
    ASSERT_TRUE(tree->IsCommandEnabled(kCmdMultiplexTrack));
    RunCommand(kCmdMultiplexTrack);
    EXPECT_EQ(page.Starting({"clear", "I:Starting", "I:Finished", "W:Track", "E:"}), c.lines)
        << ::testing::PrintToString(page.Lines());
    for (OVideoTrack* track : made) {
      EXPECT_TRUE(track->IsMultiplexedStored());
      EXPECT_EQ(ProbeVob(VobOf(track)), "codec_name=mpeg2video\nnb_read_frames=30\n");
    }
    for (OVideoTrack* track : left) {
      EXPECT_FALSE(track->IsMultiplexedStored());
      EXPECT_FALSE(filetest::Exists(VobOf(track)));
    }
  }
}

// "Multiplex All" needs no selection and makes every track of the project
// but the default tracks.
TEST_F(TrackTreeTasks, MultiplexAllMakesEveryTrackButTheDefaults) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* first = TreeTrack(root, u"A1");
  OTrackGroup* holder = Keep(root->AddFolder(u"Holder"));
  OVideoTrack* second = TreeTrack(holder, u"A2");
  Keep(dmAddTrack(root, kODefaultTrackClassId, u"Fallback"));
  SelectInTree({});
  ASSERT_TRUE(tree->IsCommandEnabled(kCmdMultiplexAll));
  RunCommand(kCmdMultiplexAll);
  EXPECT_EQ(page.Starting({"clear", "I:Starting", "I:Finished", "W:Track", "E:"}),
            (std::vector<std::string>{"clear", "I:Starting Multiplex  A1  (1 / 2)",
                                      "I:Starting Multiplex  A2  (2 / 2)",
                                      "I:Finished Multiplex  -  0 error(s), 0 warning(s)"}))
      << ::testing::PrintToString(page.Lines());
  for (OVideoTrack* track : {first, second})
    EXPECT_EQ(ProbeVob(VobOf(track)), "codec_name=mpeg2video\nnb_read_frames=30\n");
}

// "Clean VOB" on a folder deletes the very files that "Make VOB" made
// for its tracks, and they can be made again.
TEST_F(TrackTreeTasks, CleanVobDeletesWhatMakeVobMade) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OTrackGroup* holder = Keep(root->AddFolder(u"Holder"));
  OVideoTrack* track = TreeTrack(holder, u"Cleaned");
  const auto madeFiles = [&] {
    std::vector<std::string> names;
    if (!std::filesystem::exists(muxFolder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(muxFolder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  SelectInTree({track});
  RunCommand(kCmdMultiplexTrack);
  const std::string project = track->GetDatabaseName().ToUtf8();
  ASSERT_EQ(madeFiles(), (std::vector<std::string>{project + "-Cleaned_t.olt", project + "-Cleaned_t.vob",
                                                   project + "-Cleaned_t.vof"}));
  SelectInTree({holder});
  answers.Accept();
  RunCommand(kCmdCleanVob);
  EXPECT_EQ(madeFiles(), std::vector<std::string>{});
  EXPECT_FALSE(track->IsMultiplexedStored());

  page.Clear();
  SelectInTree({track});
  RunCommand(kCmdMultiplexTrack);
  EXPECT_EQ(page.Starting({"I:Starting", "W:Track"}),
            std::vector<std::string>{"I:Starting Multiplex  Cleaned  (1 / 1)"});
  EXPECT_EQ(ProbeVob(VobOf(track)), "codec_name=mpeg2video\nnb_read_frames=30\n");
}

// "Verify Track" reports on the selected track object, also a selected
// scene's track, and only on a video track.
TEST_F(TrackTreeTasks, VerifyTrackReportsOnTheSelectedVideoTrack) {
  OVideoTrack* video = MadeTrack(u"Checked", 30, false, true);
  root->MoveInto(video);
  OTrack* stills = Keep(dmAddTrack(root, kOStillShowTrackClassId, u"Stills"));
  const struct {
    const char* what;
    ooObj* selected;
    std::vector<std::string> report;
  } cases[] = {
      {"a video track", video, {"I:=== Verification Checked ===", "I:=== Finish.[Verification] ==="}},
      {"a scene of it",
       video->GetFirstScene(),
       {"I:=== Verification Checked ===", "I:=== Finish.[Verification] ==="}},
      {"a still-show track", stills, {}},
      {"a folder", root, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SelectInTree({c.selected});
    EXPECT_EQ(tree->IsCommandEnabled(kCmdVerifyTrack), !c.report.empty());
    dmTaskMessages messages;
    RunCommand(kCmdVerifyTrack);
    std::vector<std::string> report;
    for (const std::string& line : messages.Lines())
      if (line.find("=== ") != std::string::npos) report.push_back(line);
    EXPECT_EQ(report, c.report) << ::testing::PrintToString(messages.Lines());
  }
}

// Files dragged from the desktop, or the files of a folder dragged from
// it, go into the folder of the item under the drop, or into the
// project's tracks when nothing is there; with no project shown nowhere.
TEST_F(TrackTreeTasks, DesktopFilesBecomeTracksOfTheFolderUnderTheDrop) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OTrackGroup* extras = Keep(root->AddFolder(u"Extras"));
  OVideoTrack* inside = TreeTrack(extras, u"Inside");
  // A clip within the DVD limits, which the import takes.
  const std::string made = cdemedia::NtscMpeg2(30, "mpeg2video", ".m2v");
  ASSERT_FALSE(made.empty());
  const std::string clip = folder.File("Dropped.m2v");
  filetest::WriteAll(clip, filetest::ReadAll(made));
  // A folder from the desktop brings the files in it.
  const std::string drawer = folder.File("Drawer");
  std::filesystem::create_directories(drawer);
  filetest::WriteAll(drawer + "/Inner.m2v", filetest::ReadAll(made));
  SelectInTree({});
  // Below the last item is empty space.
  const QPoint below(20, tree->viewport()->height() - 5);
  const auto centreOf = [&](ooObj* object) {
    return tree->visualItemRect(tree->GetItem(tree->GetObjectIndex(object))).center();
  };
  const struct {
    const char* what;
    std::string path;
    std::function<QPoint()> at;
    OTrackGroup* into;
  } cases[] = {
      {"a file on a track", clip, [&] { return centreOf(inside); }, extras},
      {"a file on a scene", clip, [&] { return centreOf(inside->GetFirstScene()); }, extras},
      {"a file on empty space", clip, [&] { return below; }, root},
      {"a folder on a track", drawer, [&] { return centreOf(inside); }, extras},
  };
  // Delivered as the window delivers a drag: to the widget under the point
  // that takes drops.
  const auto dropAt = [&](const std::string& path, const QPoint& point) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* target = tree->viewport();
    ASSERT_TRUE(target->acceptDrops());
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree->expandAll();
    QApplication::processEvents();
    const int32_t rootCount = root->GetTrackList()->GetCount();
    const int32_t extrasCount = extras->GetTrackList()->GetCount();
    ServeTasksOf([&] { dropAt(c.path, c.at()); });
    EXPECT_EQ(root->GetTrackList()->GetCount(), rootCount + (c.into == root ? 1 : 0));
    EXPECT_EQ(extras->GetTrackList()->GetCount(), extrasCount + (c.into == extras ? 1 : 0));
    ooOrderedList* list = c.into->GetTrackList();
    ASSERT_GT(list->GetCount(), 0);
    EXPECT_TRUE(list->GetObjectAt(list->GetCount() - 1)->IsInstanceOf(kOVideoTrackClassId));
  }

  // With no project shown there is no folder: nothing is started.
  module->SetDatabase(nullptr);
  const std::set<CQuillmarkThread*> before = RegisteredTasks();
  const int32_t rootCount = root->GetTrackList()->GetCount();
  dropAt(clip, below);
  EXPECT_EQ(RegisteredTasks(), before);
  EXPECT_EQ(root->GetTrackList()->GetCount(), rootCount);
}

}  // namespace

#endif
