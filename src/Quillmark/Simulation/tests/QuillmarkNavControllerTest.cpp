// The base player controller: the names of temporary preview files, the
// preparation thread (playing held back until it has made enough, killed
// and forgotten), the stop that tells the player to delete a temporary
// preview, the time now playing, the warning VOBs, and the player's
// reports brought to the engine thread.
#include <gtest/gtest.h>

#include "QuillmarkNavController.h"
#include "SimControllerFakes.h"
#include "SimTrackTest.h"

#include "dmTestProject.h"

#include "Clock.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "QuillmarkProfile.h"
#include "ScopeLocks.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"
#include "ooEngineThread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using QncController = TSimOpenController<CQuillmarkNavController>;

std::string QncPath(const MFileSpecWin& file) { return file.GetFilePath().ToUtf8(); }

class QuillmarkNavControllerNames : public CSimTrackTest {
 protected:
  CFakeClock clock;
  CScopedClock installed{clock};
};

TEST_F(QuillmarkNavControllerNames, TemporaryFilesAreNamedFromTheFolderTheObjectAndTheTick) {
  clock.Advance(123456);
  const std::string mux = media.File("mux");
  struct Case {
    std::u16string folder;  // the Multiplexer Directory
    std::u16string name;
    std::string stem;  // the expected name before the extension; empty: a made-safe one
  };
  const Case cases[] = {
      {u"", u"Main", "___Main__123456_"},
      {MuxFolder(), u"Main", "___Main__123456_"},
      {MuxFolder() + u"/", u"Main", "___Main__123456_"},
      {MuxFolder(), u"../x", ""},
  };
  OVideoTrack* main = SceneTrack(u"Main", 90, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.folder).ToUtf8() + " " + MString(c.name).ToUtf8());
    layout->SetMultiplexerDirectory(c.folder, false);
    ASSERT_EQ(layout->GetMultiplexerDirectory(), MString(c.folder));
    OVideoTrack* track = c.name == u"Main" ? main : SceneTrack(c.name, 90, 30);
    ASSERT_EQ(dmNameOrEmpty(track).ToUtf8(), MString(c.name).ToUtf8());
    QncController controller;
    controller.mVobOutlistFile.SetFilePath(u"/somewhere/own.olt");
    ASSERT_TRUE(controller.PrepareTemporaryVob(track));
    const std::string folder =
        c.folder.empty() ? CQuillmarkNavController::GetPrivatePreviewFolder().ToUtf8() : mux + "/";
    const std::string vob = QncPath(controller.mVobFile), vof = QncPath(controller.mVobInfoFile);
    if (!c.stem.empty()) {
      EXPECT_EQ(vob, folder + c.stem + ".vob");
      EXPECT_EQ(vof, folder + c.stem + ".vof");
    } else {
      EXPECT_TRUE(LiesDirectlyIn(MString::FromUtf8(mux).c_str(), controller.mVobFile.GetFilePath().c_str()))
          << vob;
      EXPECT_EQ(vob.substr(0, vob.size() - 4) + ".vof", vof);
      EXPECT_EQ(vob.find("/../"), std::string::npos) << vob;
    }
    // No out list is named: the player must never be given the track's.
    EXPECT_TRUE(controller.mVobOutlistFile.GetFilePath().IsEmpty());
  }
  QncController controller;
  EXPECT_FALSE(controller.PrepareTemporaryVob(nullptr));
}

TEST(QuillmarkNavController, ThePrivateFolderIsTheProcesssOwnAndOnlyTheOwnersToEnter) {
  const std::string folder = CQuillmarkNavController::GetPrivatePreviewFolder().ToUtf8();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(CQuillmarkNavController::GetPrivatePreviewFolder().ToUtf8(), folder);
  EXPECT_EQ(folder.back(), '/');
  EXPECT_NE(folder.find("/quillmark-preview-"), std::string::npos) << folder;
  struct stat status {};
  ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(status.st_uid, ::getuid());
}

// Run in a process of its own (the death test's child runs this test
// again from its start, told the parent's folder through the environment):
// the private folder it makes under $TMPDIR is gone with the files in it
// when that process ends, and nothing else there is.
TEST(QuillmarkNavController, ThePrivateFolderGoesWithTheProcessThatMadeIt) {
  static constexpr char kQncParentFolder[] = "QM_TEST_PREVIEW_PARENT_FOLDER";
  const char* inherited = std::getenv(kQncParentFolder);
  std::optional<filetest::TempFolder> temp;
  if (!inherited) temp.emplace();
  const std::string base = inherited ? inherited : temp->Path();
  const std::string made = base + "/made.txt";
  if (!inherited) {
    ASSERT_EQ(::mkdir((base + "/other").c_str(), 0700), 0);
    ::setenv(kQncParentFolder, base.c_str(), 1);
  }
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("TMPDIR", base.c_str(), 1);
        const std::string folder = CQuillmarkNavController::GetPrivatePreviewFolder().ToUtf8();
        filetest::WriteAll(folder + "___Main__1_.vob", "preview");
        filetest::WriteAll(made, folder);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
  ::unsetenv(kQncParentFolder);
  const std::string folder = filetest::ReadAll(made);
  ASSERT_EQ(folder.rfind(base + "/quillmark-preview-", 0), 0u) << folder;
  EXPECT_FALSE(filetest::Exists(folder));
  EXPECT_TRUE(filetest::Exists(base + "/other"));
}

TEST(QuillmarkNavController, ThePreparationHoldsPlayingBackUntilItPassed32768Bytes) {
  QncController controller;
  EXPECT_TRUE(controller.ShouldPlayNow());
  CMuxThread* thread = controller.StartPreparation(nullptr, 0);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(controller.ShouldPlayNow());
  thread->SetPos(32768);
  EXPECT_FALSE(controller.ShouldPlayNow());
  thread->SetPos(32769);
  EXPECT_TRUE(controller.ShouldPlayNow());
  // Its end (29002 from its destructor) makes the controller forget it.
  delete thread;
  EXPECT_EQ(controller.GetPreparationThread(), nullptr);
  EXPECT_TRUE(controller.ShouldPlayNow());
}

TEST(QuillmarkNavController, ANewPreparationKillsAndLeavesTheOldOne) {
  QncController controller;
  controller.mVobFile.SetFilePath(u"/mux/preview.vob");
  controller.mVobInfoFile.SetFilePath(u"/mux/preview.vof");
  std::unique_ptr<CMuxThread> first(controller.StartPreparation(nullptr, 1));
  ASSERT_NE(first, nullptr);
  std::unique_ptr<CMuxThread> second(controller.StartPreparation(nullptr, 2));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsCanceled());
  EXPECT_FALSE(first->HasListener(&controller));
  EXPECT_TRUE(second->HasListener(&controller));
  EXPECT_FALSE(second->IsCanceled());
  EXPECT_FALSE(second->IsStarted());
  EXPECT_EQ(controller.GetPreparationThread(), second.get());
  EXPECT_EQ(second->GetStreamNumber(), 2);
  EXPECT_EQ(QncPath(second->GetVobFileSpec()), "/mux/preview.vob");
  EXPECT_EQ(QncPath(second->GetVofFileSpec()), "/mux/preview.vof");
  first.reset();
  EXPECT_EQ(controller.GetPreparationThread(), second.get());
  // A task's end that is not the preparation's is not the controller's.
  CQuillmarkThread other(false);
  EXPECT_FALSE(controller.ListenToMessage(kMessageTaskStatus, &other));
  EXPECT_EQ(controller.GetPreparationThread(), second.get());
  second.reset();
  EXPECT_EQ(controller.GetPreparationThread(), nullptr);
}

TEST(QuillmarkNavController, TheDestructorKillsTheRunningPreparationAndStopsListening) {
  auto controller = std::make_unique<QncController>();
  const LListener* listener = controller.get();
  std::unique_ptr<CMuxThread> thread(controller->StartPreparation(nullptr, 0));
  ASSERT_TRUE(thread->HasListener(listener));
  controller.reset();
  EXPECT_TRUE(thread->IsCanceled());
  EXPECT_FALSE(thread->HasListener(listener));
}

TEST(QuillmarkNavController, StopTellsThePlayerToDeleteOnlyAPlayingTemporaryPreview) {
  struct Case {
    bool temporary;
    bool playing;
    bool discard;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.temporary << c.playing);
    CFakeSimThread player;
    QncController controller;
    controller.SetThread(&player);
    player.mPlaying.store(c.playing);
    controller.mTemporaryPreview = c.temporary;
    std::unique_ptr<CMuxThread> thread(controller.StartPreparation(nullptr, 0));
    EXPECT_TRUE(controller.Stop());
    EXPECT_TRUE(thread->IsCanceled());
    // Still listened to: forgotten when its end arrives.
    EXPECT_EQ(controller.GetPreparationThread(), thread.get());
    EXPECT_EQ(controller.mDiscardOnStop, c.discard);
    player.RunThenQuit();
    ASSERT_EQ(player.stops.size(), 1u);
    EXPECT_EQ(player.stops[0], std::make_pair(c.discard, true));
    thread.reset();
    EXPECT_EQ(controller.GetPreparationThread(), nullptr);
  }
}

TEST(QuillmarkNavController, APreparationThatEndsWhileATemporaryPreviewPlaysMarksItForDeletion) {
  for (const bool temporary : {true, false}) {
    CFakeSimThread player;
    QncController controller;
    controller.SetThread(&player);
    player.mPlaying.store(true);
    controller.mTemporaryPreview = temporary;
    delete controller.StartPreparation(nullptr, 0);
    EXPECT_EQ(controller.GetPreparationThread(), nullptr);
    EXPECT_EQ(controller.mDiscardOnStop, temporary);
  }
}

TEST(QuillmarkNavController, TheTimeNowPlayingIsTheStartPlusTheFramesPlayed) {
  struct Case {
    CTimecode start;
    int64_t playedMs;  // -1: no player
    CTimecode now;
  };
  const Case cases[] = {
      {CTimecode(0, 0, 10, 0, kFrameType30), 1500, CTimecode(0, 0, 11, 15, kFrameType30)},
      {CTimecode(0, 0, 10, 0, kFrameType25), 1999, CTimecode(0, 0, 11, 24, kFrameType25)},
      {CTimecode(0, 0, 10, 0, kFrameType30), 0, CTimecode(0, 0, 10, 0, kFrameType30)},
      {CTimecode(0, 1, 0, 0, kFrameType30), -1, CTimecode(0, 1, 0, 0, kFrameType30)},
  };
  for (const Case& c : cases) {
    CFakeSimThread player;
    QncController controller;
    if (c.playedMs >= 0) {
      controller.SetThread(&player);
      player.SetPassedTime(static_cast<uint32_t>(c.playedMs));
    }
    controller.SetStartTimecode(c.start);
    const CTimecode now = controller.GetCurrentTimecode();
    EXPECT_EQ(now, c.now) << c.playedMs;
    EXPECT_EQ(now.GetFrameType(), c.start.GetFrameType());
  }
}

TEST(QuillmarkNavController, AWarningVobIsPlayedWholeAndNeverDeleted) {
  for (const bool placeHolder : {false, true}) {
    CFakeSimThread player;
    QncController controller;
    controller.SetThread(&player);
    // What a temporary preview left: the warning VOB must not go with it.
    controller.mTemporaryPreview = true;
    controller.mDiscardOnStop = true;
    controller.mPlaceHolder = placeHolder;
    controller.PlayWarningVob();
    const MString expected = placeHolder
                                 ? CQuillmarkDirectories::GetPlaceHolderWarningVobFile(kResolutionNTSC)
                                 : CQuillmarkDirectories::GetMissingVobWarningVobFile(kResolutionNTSC);
    EXPECT_EQ(controller.mVobFile.GetFilePath(), expected);
    EXPECT_EQ(controller.mStartLocation, 0);
    EXPECT_EQ(controller.mEndLocation, filetest::SizeOf(expected.ToUtf8()));
    EXPECT_GT(controller.mEndLocation, 0);
    EXPECT_NE(controller.GetDelayedPlayTimer(), 0u);
    EXPECT_FALSE(controller.mDiscardOnStop);
    EXPECT_FALSE(controller.IsTemporaryPreview());
  }
}

TEST(QuillmarkNavController, AMissingWarningVobIsReportedWithItsPathAndNothingPlays) {
  filetest::TempFolder elsewhere;
  const MString program = MString::FromUtf8(elsewhere.File("Quillmark"));
  CQuillmarkDirectories::SetExecutablePath(program.c_str());
  const MString expected = CQuillmarkDirectories::GetMissingVobWarningVobFile(kResolutionNTSC);
  dmMessageCapture messages;
  QncController controller;
  controller.mVobFile.SetFilePath(u"/mux/scene.vob");
  controller.PlayWarningVob();
  CQuillmarkDirectories::SetExecutablePath(nullptr);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot Open Warning VOB File : " + expected.ToUtf8());
  EXPECT_EQ(messages.messages[0].page, kMessageTargetSimulation);
  EXPECT_EQ(messages.messages[0].kind, kMessageKindError);
  EXPECT_EQ(QncPath(controller.mVobFile), "/mux/scene.vob");
  EXPECT_EQ(controller.GetDelayedPlayTimer(), 0u);
}

// The engine thread's queue, run when the test pumps it (under the global
// lock, as the program's event loop runs it).
class QncEngineQueue : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    mQueue.Post([work = std::move(work)] {
      StGlobalLock global;
      work();
    });
  }
  void Pump() { mQueue.Pump(); }

 private:
  CDispatchQueue mQueue;
};

// Writes into `heard` each report that reaches it (B ButtonAction, N
// ProcessNext, with * when off the engine thread), checking the
// engine-thread rule as the data model's changes do.
class QncReportController : public QncController {
 public:
  explicit QncReportController(std::string& heard) : mHeard(heard) {}
  void ButtonAction() override { Heard('B'); }
  bool ProcessNext() override {
    Heard('N');
    return true;
  }

 private:
  void Heard(char report) {
    ooCheckEngineThread("a player's report");
    mHeard += report;
    if (std::this_thread::get_id() != mEngine) mHeard += '*';
  }
  std::string& mHeard;
  const std::thread::id mEngine = std::this_thread::get_id();
};

std::atomic<int> gQncEngineThreadFaults{0};
void QncCountEngineThreadFault(const char* /*operation*/) { ++gQncEngineThreadFaults; }

// The test's thread is the engine's, with the engine-thread check counting
// its faults.
class QuillmarkNavControllerReports : public ::testing::Test {
 protected:
  void SetUp() override {
    gQncEngineThreadFaults = 0;
    mPreviousFault = ooSetEngineThreadFault(&QncCountEngineThreadFault);
    ZuzSetEngineDispatch(&engine);
  }
  void TearDown() override {
    engine.Pump();
    ZuzSetEngineDispatch(nullptr);
    ooSetEngineThreadFault(mPreviousFault);
  }
  // The player reports on a thread of its own, as a real player does.
  void ReportFromPlayerThread(const std::vector<int32_t>& messages) {
    std::thread([&] {
      for (int32_t message : messages) player.BroadcastMessage(message, &player);
    }).join();
  }

  QncEngineQueue engine;
  CFakeSimThread player;

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
};

TEST_F(QuillmarkNavControllerReports, ButtonAndVideoEndRunOnTheEngineThreadInTheOrderReported) {
  std::string heard;
  QncReportController controller(heard);
  controller.SetThread(&player);
  ReportFromPlayerThread({kMessageSimButtonActivated, kMessageSimVideoEnded, kMessageSimButtonActivated});
  EXPECT_EQ(heard, "");
  // One from the engine thread itself waits behind those still queued.
  player.BroadcastMessage(kMessageSimVideoEnded, &player);
  EXPECT_EQ(heard, "");
  engine.Pump();
  EXPECT_EQ(heard, "BNBN");
  // With nothing waiting, the engine thread's own report runs at once.
  player.BroadcastMessage(kMessageSimButtonActivated, &player);
  EXPECT_EQ(heard, "BNBNB");
  EXPECT_EQ(gQncEngineThreadFaults.load(), 0);
  // The check is armed: the same call on the player thread is a fault.
  std::thread([&] { ooCheckEngineThread("a player's report"); }).join();
  EXPECT_EQ(gQncEngineThreadFaults.load(), 1);
}

TEST_F(QuillmarkNavControllerReports, AReportPostedForAControllerGoneSinceIsDropped) {
  std::string heard;
  {
    auto controller = std::make_unique<QncReportController>(heard);
    controller->SetThread(&player);
    ReportFromPlayerThread({kMessageSimButtonActivated, kMessageSimVideoEnded});
  }
  engine.Pump();
  EXPECT_EQ(heard, "");
  // A new controller gets only its own reports.
  QncReportController next(heard);
  next.SetThread(&player);
  ReportFromPlayerThread({kMessageSimVideoEnded});
  engine.Pump();
  EXPECT_EQ(heard, "N");
  EXPECT_EQ(gQncEngineThreadFaults.load(), 0);
}

}  // namespace
