// The layout page bound to a project of the data model's test builder: the
// directories it shows and follows, the Disc Type, unbinding, the module
// refresh's layer sizes, and a disc build the page holds: restored and left
// running on a rebinding, waited for a bounded time when the page goes.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "Clock.h"
#include "EmulatedScsi.h"
#include "LayoutPageTest.h"
#include "LayoutThread.h"
#include "OAction.h"
#include "SectoristParams.h"
#include "StepTaskHarness.h"
#include "ThreadAction.h"
#include "VolumeTestSupport.h"

namespace {

using Settings = SLayoutPageSettings;

// Checks that the layout page and the project it is bound to stay in step, and that a disc build
// held by the page survives a rebinding and the page's own end. The fixture fills the project's
// directories before a test binds the page, so the first comparison already has values to show.
// Tests then change the project, the settings or the build and read the result from the controls,
// the stored settings and the recorded host calls. Builds that must stay running are held by a
// polling library or by a gate the test opens.
class LayoutPageBinding : public layouttest::LayoutPageTest {
 protected:
  void SetUp() override {
    LayoutPageTest::SetUp();
    SetTarget(target);
    ASSERT_TRUE(Layout()->SetDVDRootDirectory(u"/work/dvd/", false));
    ASSERT_TRUE(Layout()->SetMultiplexerDirectory(u"/work/mux/", false));
    Disc()->SetPCDirectory(u"/work/pc/", false);
  }
  std::vector<std::string> Shown() const {
    return {Control(kLayoutTargetPath).text.ToUtf8(), Control(kLayoutDvdRootPath).text.ToUtf8(),
            Control(kLayoutMuxPath).text.ToUtf8(), Control(kLayoutPcFilesPath).text.ToUtf8()};
  }
  std::vector<std::string> Stored() const {
    const Settings& s = page->settings;
    return {s.targetDirectory.ToUtf8(), s.dvdRootDirectory.ToUtf8(), s.muxDirectory.ToUtf8(),
            s.pcDirectory.ToUtf8()};
  }
};

TEST_F(LayoutPageBinding, ShowsTheProjectsDirectoriesAndFollowsTheirChanges) {
  Bind();
  const std::vector<std::string> bound = {target, "/work/dvd/", "/work/mux/", "/work/pc/"};
  EXPECT_EQ(Shown(), bound);
  EXPECT_EQ(Stored(), bound);

  // The Target Directory typed in the property window: checked, with the
  // work folders derived from it; every change shows on the page.
  const std::string moved = files.Path() + "/moved";
  // The folder must exist before it is entered, as the property setter checks it.
  std::filesystem::create_directory(moved);
  MString typed = MString::FromUtf8(moved);
  const int changesBefore = host.changes;
  ASSERT_TRUE(
      static_cast<CPropertyObject*>(Layout())->SetPropertyValue(nullptr, kLayoutTargetDirectoryId, &typed));
  // The path was typed without a closing slash and comes back with one. The DVD and multiplexer
  // folders move under the new target, while the PC files folder keeps its own value.
  const std::vector<std::string> derived = {moved + "/", moved + "/0/", moved + "/mux_data/", "/work/pc/"};
  EXPECT_EQ(Shown(), derived);
  EXPECT_EQ(Stored(), derived);
  EXPECT_GT(host.changes, changesBefore);

  Disc()->SetPCDirectory(u"/other/pc/", false);
  EXPECT_EQ(Control(kLayoutPcFilesPath).text.ToUtf8(), "/other/pc/");
  EXPECT_EQ(page->settings.pcDirectory.ToUtf8(), "/other/pc/");

  // The Disc Type set elsewhere brings the format and the page rule.
  Disc()->SetDiscType(Settings::kDvdRom);
  EXPECT_EQ(Selected(kLayoutFormatList), "DVD-ROM");
  EXPECT_EQ(page->settings.formatKind, Settings::kDvdRom);
  EXPECT_FALSE(Enabled(kLayoutDvdRootPath));
  EXPECT_TRUE(Enabled(kLayoutPcFilesPath));

  // Unbound, the page keeps its texts and hears no more.
  const std::vector<std::string> kept = Shown();
  // The database is still open after this, so the changes made below are real ones that the page
  // must not pick up.
  page->SetDatabase(nullptr, false);
  EXPECT_EQ(page->GetDiscInfo(), nullptr);
  EXPECT_EQ(page->GetLayoutInfo(), nullptr);
  ASSERT_TRUE(Layout()->SetDVDRootDirectory(u"/elsewhere/", false));
  Disc()->SetDiscType(Settings::kDvdVideo);
  EXPECT_EQ(Shown(), kept);
  EXPECT_EQ(Selected(kLayoutFormatList), "DVD-ROM");
}

TEST_F(LayoutPageBinding, ModuleRefreshEstimatesTheLayersAtTheDualLayerScene) {
  const layouttest::SizedTrackScenes menu = Track(100, 30, {0});
  const layouttest::SizedTrackScenes title = Track(3000, 30000, {0, 10000});
  TitleSet(1)->GetMenuTrackList()->Add(menu.track, true);
  ASSERT_TRUE(TitleSet(2)->AddTitleTrack(title.track, false));
  Bind();
  page->settings.simulatedWrite = 1;
  page->RefreshModule();
  EXPECT_EQ(Control(kLayoutSimulatedWrite).check, 1);
  // With no dual layer scene set, everything counts for layer 0: the menu's 100 and the title's
  // 3000.
  EXPECT_EQ(page->BuildState().layer0VideoSize, 3100);
  EXPECT_EQ(page->BuildState().layer1VideoSize, 0);

  Manager()->SetDualScene(kDomainTitle, TitleSet(2), title.scenes[1]);
  page->settings.simulatedWrite = 0;
  page->RefreshModule();
  EXPECT_EQ(Control(kLayoutSimulatedWrite).check, 0);
  // The break scene starts at frame 10000 of 30000, a third of the title's 3000. Layer 0 gets the
  // menu and that third, 100 + 1000 = 1100, and layer 1 the remaining 2000.
  EXPECT_EQ(page->BuildState().layer0VideoSize, 1100);
  EXPECT_EQ(page->BuildState().layer1VideoSize, 2000);
  EXPECT_EQ(page->ForwardedOperation1(), 0);
}

// A build whose pause and continue the test sees.
class RecordedBuild : public CLayoutThread {
 public:
  // Holds the caller's list by reference, so the list has to outlive the build.
  RecordedBuild(const SLayoutSettings& settings, SectoristParams* layout, std::vector<std::string>& calls)
      : CLayoutThread(settings, nullptr, layout, nullptr, nullptr), mCalls(calls) {}
  // The call is noted and then passed on, so the build really pauses and the order of the notes is
  // the order of the calls.
  void Pause() override {
    mCalls.push_back("pause");
    CLayoutThread::Pause();
  }
  void Continue() override {
    mCalls.push_back("continue");
    CLayoutThread::Continue();
  }

 private:
  std::vector<std::string>& mCalls;
};

TEST_F(LayoutPageBinding, RebindingDuringItsBuildRestoresThePageAndTheBuildGoesOn) {
  layouttest::StepTaskScope scope{layouttest::FakeStepFolder()};
  voltest::ScopedEnv noOrder{"LOCATION_ORDER_FILE", nullptr};
  voltest::ScopedEnv check{"NO_PRELAYOUT_CHECK", nullptr};
  filetest::WriteAll(target + "fslist.lst", "# DVD_FSLIST 0200\n");
  layouttest::EmulatedScsi scsi;
  scsi.Add({0, 3, 0}, layouttest::kEmulatedTapeType, "QUANTUM", "DLT7000");
  scsi.Add({1, 9, 0}, layouttest::kEmulatedRecorderType, "PIONEER", "DVD-R   DVR-S201");
  // The page starts from values that differ from the snapshot below, DVD-ROM against DVD Video, so
  // that the restoring can be seen.
  Disc()->SetDiscType(Settings::kDvdRom);
  Bind();
  page->OnClicked(kLayoutPremastering, true);

  // The page as the build was started from it.
  SLayoutSettings snapshot;
  snapshot.formatKind = SLayoutSettings::kDvdVideo;
  snapshot.createDiscImage = 1;
  snapshot.premastering = 1;
  // The page shows this setting the other way round: 0 here must appear as a ticked delete box.
  snapshot.keepDvdRoot = 0;
  // Indexes count from 0, so 1 is the second device added above, the recorder on bus 1 with ID 9.
  snapshot.deviceIndex = 1;
  snapshot.dltFormatIndex = 1;
  snapshot.simulatedWrite = 1;
  snapshot.vtsLog = 1;
  ASSERT_TRUE(snapshot.SetTargetDirectory(MString::FromUtf8(target)));
  auto* layout = new SectoristParams;
  layout->m_inputListPath = MString::FromUtf8(target + "format_fslist.lst");
  layout->m_number = 100;  // the stand-in polls until it is stopped
  std::vector<std::string> calls;
  auto* build = new RecordedBuild(snapshot, layout, calls);
  layouttest::OwnedTaskEnd end(build);
  // The page takes the build over before it starts, and from then on deleting the page also
  // deletes the ended build.
  page->AdoptBuildThread(build);
  ASSERT_TRUE(build->Execute());
  const std::string library = layouttest::FakeStepFolder() + "/libSectorist.so";
  CDispatchQueue& queue = CThreadDispatcher::GetThreadDispatcher()->GetQueue();
  qm::test::PollUntil(
      [&] {
        // The test thread has no message loop of its own, so work posted to it is handled here
        // while it waits.
        queue.Pump();
        return layouttest::FakeCounter(library, "fake_step_polls") > 0;
      },
      "the layout step polling");

  // The same database is set again; that alone is enough to make the page restore itself from the
  // running build.
  page->SetDatabase(database.Get(), true);
  EXPECT_EQ(calls, (std::vector<std::string>{"pause", "continue"}));
  EXPECT_FALSE(build->IsPaused());
  EXPECT_TRUE(page->BuildState().running);
  // Exactly one timer may be started, with id 150 and interval 2000; the same id must be stopped
  // when the page goes.
  EXPECT_EQ(host.started, (std::vector<std::pair<int32_t, int32_t>>{{150, 2000}}));
  EXPECT_EQ(page->BuildState().timerId, 150);
  EXPECT_EQ(Selected(kLayoutFormatList), "DVD Video");
  EXPECT_EQ(page->settings.formatKind, Settings::kDvdVideo);
  EXPECT_EQ(Control(kLayoutCreateDvdVideo).check, 0);
  EXPECT_EQ(Control(kLayoutCreateDiscImage).check, 1);
  EXPECT_EQ(Control(kLayoutPremastering).check, 1);
  EXPECT_EQ(Control(kLayoutDeleteDvdRoot).check, 1);
  EXPECT_EQ(page->settings.keepDvdRoot, 0);
  EXPECT_EQ(Selected(kLayoutTargetDevice), "DVD-R   DVR-S201 bus 1: ID 9");
  EXPECT_EQ(page->settings.deviceIndex, 1);
  EXPECT_EQ(Control(kLayoutSimulatedWrite).check, 1);
  EXPECT_EQ(Selected(kLayoutDltFormat), "MID Format");
  EXPECT_EQ(Control(kLayoutVtsLog).check, 1);
  for (int32_t key : {kLayoutStart, kLayoutCreateDvdVideo, kLayoutCreateDiscImage, kLayoutPremastering,
                      kLayoutDvdVideoGroup, kLayoutDiscImageGroup, kLayoutPremasteringGroup,
                      kLayoutTargetDevice, kLayoutPvdEditor})
    EXPECT_FALSE(Enabled(key)) << key;

  // The build goes on: its step keeps polling until it is stopped.
  const int32_t polls = layouttest::FakeCounter(library, "fake_step_polls");
  qm::test::PollUntil([&] { return layouttest::FakeCounter(library, "fake_step_polls") > polls + 10; },
                      "the step polling on");
  // Threads are numbered from 1 and an entry may be null. Only the layout step, type 44, is
  // killed, so the build itself sees its step end with 5 and finishes on its own.
  for (int32_t i = 1; i <= CThreadAction::GetThreadAction()->GetThreadCount(); ++i) {
    CQuillmarkThread* task = CThreadAction::GetThreadAction()->GetThread(i);
    if (task && task->GetThreadType() == 44) task->Kill();
  }
  // The build must have ended before the page is reset, since the page deletes only a build that
  // is over.
  end.Wait();
  EXPECT_EQ(build->GetLastStepStatus(), 5);
  page.reset();  // the ended build is deleted with it; the timer stopped
  EXPECT_EQ(host.stopped, std::vector<int32_t>{150});
}

// A clock whose waits return at once, each moving its time to the
// deadline, counted; the test acts at each wait.
class CountedWaitClock : public CClock {
 public:
  int64_t NowMilliseconds() override { return mNow; }
  // The time moves to the deadline and the callback runs before ready is asked, so an end brought
  // about in the callback counts for that same wait. The lock and the condition variable are not
  // used, so no real time passes here.
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, int64_t deadline,
                 const std::function<bool()>& ready) override {
    ++waits;
    mNow = deadline;
    if (onWait) onWait(waits);
    return ready();
  }
  int32_t waits = 0;
  std::function<void(int32_t)> onWait;

 private:
  int64_t mNow = 0;
};

// A build with nothing to do that ends only once the test lets it.
class GatedBuild : public CLayoutThread {
 public:
  // The flag belongs to the test and is set by the destructor, which is how the test learns
  // whether the page deleted the build.
  explicit GatedBuild(std::atomic<bool>& deleted)
      : CLayoutThread(SLayoutSettings(), nullptr, nullptr, nullptr, nullptr), mDeleted(deleted) {}
  ~GatedBuild() override { mDeleted = true; }
  void RunSelf() override {
    {
      std::unique_lock lock(mMutex);
      // The condition is checked before sleeping, so an Open that comes before the thread gets
      // here is not lost.
      mOpened.wait(lock, [this] { return mOpen; });
    }
    CLayoutThread::RunSelf();
  }
  void Open() {
    {
      std::lock_guard lock(mMutex);
      // Changed under the mutex so that the waiting thread cannot miss it between its check and
      // its sleep.
      mOpen = true;
    }
    mOpened.notify_all();
  }

 private:
  std::atomic<bool>& mDeleted;
  std::mutex mMutex;
  std::condition_variable mOpened;
  bool mOpen = false;
};

TEST_F(LayoutPageBinding, ThePageGoingWaitsTenStepsAtMostForItsBuild) {
  struct Case {
    const char* what;
    int32_t endsAtWait;  // 0: never while the page waits
    int32_t waits;
    bool deletedByThePage;
  };
  const Case cases[] = {{"ends at the third wait", 3, 3, true}, {"still running", 0, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountedWaitClock clock;
    CScopedClock installed(clock);
    std::atomic<bool> deleted{false};
    auto* build = new GatedBuild(deleted);
    // Each case needs a page of its own, because the case ends by destroying it.
    page = std::make_unique<CLayoutEditPage>();
    page->AdoptBuildThread(build);
    ASSERT_TRUE(build->Execute());
    clock.onWait = [&](int32_t wait) {
      EXPECT_FALSE(deleted.load());
      // Waits are counted from 1, so a case with 0 never opens the gate while the page waits.
      if (wait != c.endsAtWait) return;
      build->Open();
      // Opening the gate only lets the thread go on. Staying here until the task has ended makes
      // the page find it finished at this very wait, which fixes the count at 3.
      qm::test::PollUntil(
          [] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kLayoutBuildTaskType) == 0; },
          "the build's end");
    };
    page.reset();
    EXPECT_EQ(clock.waits, c.waits);
    // Each wait is 20 milliseconds long, so three waits reach 60 and the full ten reach 200.
    EXPECT_EQ(clock.NowMilliseconds(), 20 * c.waits);
    EXPECT_EQ(deleted.load(), c.deletedByThePage);
    // A build still running after the tenth wait is left alone by the page, so the test has to end
    // and delete it. The end is listened for before the gate opens, and the delete follows only
    // once it has come.
    if (!deleted) {
      layouttest::OwnedTaskEnd end(build);
      build->Open();
      qm::test::PollUntil([&] { return end.ended.load(); }, "the build's end");
      delete build;
    }
  }
}

}  // namespace
