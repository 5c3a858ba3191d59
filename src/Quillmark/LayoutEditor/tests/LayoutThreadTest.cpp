// The disc build thread over the stand-in step libraries and the real
// generator over the scripted scenario view: which steps run in which
// order, the status it ends with, the records it frees, pause and continue
// of the running step, a failing pre-layout list, and the bounded number of
// times its loop wakes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <memory>

#include "FakeScenarioView.h"
#include "FileTestSupport.h"
#include "GenFilesParams.h"
#include "OneTitleUpload.h"
#include "LayoutOlvaneArg.h"
#include "LayoutThread.h"
#include "ScriptedAnswerer.h"
#include "SectoristParams.h"
#include "StepTaskHarness.h"
#include "ThreadAction.h"
#include "VolumeTestSupport.h"

namespace {

using layouttest::FakeCounter;
using layouttest::FakeStepFolder;
using layouttest::StepTaskScope;
using CallOrder = std::vector<std::string>;

constexpr int32_t kStepPolls = 100;  // the stand-in polls until stopped, then answers 5

// The steps as they run: the generation step's first text on the "Build"
// page and the stand-ins' calls on the "General" page.
class EntryCalls : public LListener {
 public:
  EntryCalls() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~EntryCalls() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text) return true;
    const std::string text = MString(info->text).ToUtf8();
    std::lock_guard lock(mMutex);
    if (message == UserMessageId(kMessageTargetBuild, kMessageKindInform) && text == "Creating DVD Files")
      mCalls.push_back("generate");
    if (message == UserMessageId(kMessageTargetGeneral, kMessageKindInform) && text.rfind("called ", 0) == 0)
      mCalls.push_back(text.substr(7));
    return true;
  }
  CallOrder Calls() {
    std::lock_guard lock(mMutex);
    return mCalls;
  }

 private:
  std::mutex mMutex;
  CallOrder mCalls;
};

// Records whose destruction the test sees.
class CountedConverter : public MMorphaneArg {
 public:
  explicit CountedConverter(std::atomic<int>& freed) : mFreed(freed) {}
  ~CountedConverter() override { ++mFreed; }

 private:
  std::atomic<int>& mFreed;
};
class CountedPremaster : public CLayoutOlvaneArg {
 public:
  explicit CountedPremaster(std::atomic<int>& freed) : mFreed(freed) {}
  ~CountedPremaster() override { ++mFreed; }

 private:
  std::atomic<int>& mFreed;
};

struct BuildRecords {
  GenFilesParams* generator = nullptr;
  SectoristParams* layout = nullptr;
  MMorphaneArg* converter = nullptr;
  MOlvaneArg* premaster = nullptr;
};

class LayoutBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(folder.File("target").c_str(), 0700), 0);
    settings.formatKind = SLayoutSettings::kDvdVideo;
    ASSERT_TRUE(settings.SetTargetDirectory(folder.Wide("target")));
    ASSERT_TRUE(settings.SetDvdRootDirectory(folder.Wide("dvd")));
  }
  GenFilesParams* Generator() {
    // The generator's run folders, without a disc information file.
    auto* params = new GenFilesParams(gentest::RunParams(folder.Path()));
    params->m_discInfoPath = MString();
    return params;
  }
  SectoristParams* Layout(int32_t mode) {
    auto* params = new SectoristParams;
    params->m_inputListPath = folder.Wide("target/format_fslist.lst");
    params->m_number = mode;
    return params;
  }
  // Runs the build to its end, pumping the dispatcher's queue; the
  // build is deleted afterwards.
  int32_t Run(CLayoutThread* build) {
    layouttest::OwnedTaskEnd end(build);
    EXPECT_TRUE(build->Execute());
    end.Wait();
    const int32_t status = build->GetLastStepStatus();
    delete build;
    return status;
  }
  bool Listed() const { return filetest::Exists(folder.File("target/format_fslist.lst")); }

  filetest::TempFolder folder;
  voltest::ScopedEnv noOrder{"LOCATION_ORDER_FILE", nullptr};
  voltest::ScopedEnv check{"NO_PRELAYOUT_CHECK", nullptr};
  StepTaskScope scope{FakeStepFolder()};
  SLayoutSettings settings;
};

TEST_F(LayoutBuild, StepsInOrder) {
  struct Case {
    const char* name;
    bool generator;
    bool validScenario;
    int32_t layoutMode;  // -1: no layout record
    bool converter;
    bool premaster;
    bool deferred;
    int32_t status;
    CallOrder calls;
    bool listed;
    int convertersFreedBeforeTheEnd;
    int premastersFreedBeforeTheEnd;
  };
  const Case cases[] = {
      {"no record", false, true, -1, false, false, false, 0, {}, false, 0, 0},
      {"premastering only", false, true, -1, false, true, false, 0, {"Olvane_main"}, false, 0, 1},
      {"layout without generator",
       false,
       true,
       0,
       false,
       false,
       false,
       0,
       {"sectorist with list"},
       true,
       0,
       0},
      {"every step",
       true,
       true,
       0,
       true,
       true,
       false,
       0,
       {"generate", "sectorist with list", "morphanemain", "Olvane_main"},
       true,
       1,
       1},
      {"deferred generation",
       true,
       true,
       0,
       true,
       true,
       true,
       0,
       {"generate", "sectorist with list", "morphanemain", "Olvane_main"},
       true,
       1,
       1},
      {"generation fails", true, false, 0, true, true, false, -1, {"generate"}, false, 1, 1},
      {"layout fails", false, true, 3, true, true, false, 3, {"sectorist with list"}, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.File("target/format_fslist.lst"));
    std::filesystem::remove_all(folder.File("dvd"));
    std::filesystem::remove_all(folder.File("mux"));
    filetest::WriteAll(folder.File("target/fslist.lst"), "# DVD_FSLIST 0200\n");
    gentest::FakeScenario scenario;
    scenario.valid = c.validScenario;
    gentest::ScopedFakeView installed(std::make_shared<gentest::FakeScenarioView>(scenario));
    std::atomic<int> convertersFreed{0};
    std::atomic<int> premastersFreed{0};
    settings.deferGeneratorStart = c.deferred;
    EntryCalls calls;
    auto* premaster = c.premaster ? new CountedPremaster(premastersFreed) : nullptr;
    if (premaster) premaster->SetPremasterType(0);
    auto* build = new CLayoutThread(settings, c.generator ? Generator() : nullptr,
                                    c.layoutMode >= 0 ? Layout(c.layoutMode) : nullptr,
                                    c.converter ? new CountedConverter(convertersFreed) : nullptr, premaster);
    EXPECT_EQ(build->GetThreadType(), 42);
    EXPECT_FALSE(build->IsVisible());
    EXPECT_FALSE(build->IsAutoDelete());
    layouttest::OwnedTaskEnd end(build);
    ASSERT_TRUE(build->Execute());
    // Started by PrePlay on this thread, the generation step is registered
    // at once; started by RunSelf on the worker, only once the queue runs.
    EXPECT_EQ(CThreadAction::GetThreadAction()->IsThreadTypeRunning(43) != 0, c.generator && !c.deferred);
    end.Wait();
    EXPECT_EQ(build->GetLastStepStatus(), c.status);
    // The records of dropped and finished steps are freed as the steps end.
    EXPECT_EQ(convertersFreed.load(), c.convertersFreedBeforeTheEnd);
    EXPECT_EQ(premastersFreed.load(), c.premastersFreedBeforeTheEnd);
    delete build;
    EXPECT_EQ(calls.Calls(), c.calls);
    EXPECT_EQ(Listed(), c.listed);
  }
}

// A failing pre-layout list after a successful generation ends the build
// with the list's negative status; the user was told which list is missing.
TEST_F(LayoutBuild, FailingPreLayoutListEndsTheBuildNegative) {
  settings.formatKind = SLayoutSettings::kDvdRom;  // needs input_fslist.lst, which is missing
  gentest::ScopedFakeView installed(std::make_shared<gentest::FakeScenarioView>(gentest::FakeScenario()));
  ScriptedAnswerer answerer;
  EntryCalls calls;
  EXPECT_EQ(Run(new CLayoutThread(settings, Generator(), Layout(0), nullptr, nullptr)), -1);
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].text.ToUtf8(), "Can't open \"" + folder.File("target/input_fslist.lst") + "\"");
  EXPECT_EQ(calls.Calls(), CallOrder{"generate"});
}

// The running layout step pauses with the build and goes on with it; the
// build's loop wakes a bounded number of times however long the step runs.
TEST_F(LayoutBuild, PauseContinueAndBoundedWakes) {
  filetest::WriteAll(folder.File("target/fslist.lst"), "# DVD_FSLIST 0200\n");
  const std::string library = FakeStepFolder() + "/libSectorist.so";
  auto* build = new CLayoutThread(settings, nullptr, Layout(kStepPolls), nullptr, nullptr);
  layouttest::OwnedTaskEnd end(build);
  ASSERT_TRUE(build->Execute());
  CDispatchQueue& queue = CThreadDispatcher::GetThreadDispatcher()->GetQueue();
  CQuillmarkThread* step = nullptr;
  // The condition is not announced by a post: pump and ask in turn.
  qm::test::PollUntil(
      [&] {
        queue.Pump();
        for (int32_t i = 1; !step && i <= CThreadAction::GetThreadAction()->GetThreadCount(); ++i) {
          CQuillmarkThread* task = CThreadAction::GetThreadAction()->GetThread(i);
          if (task && task->GetThreadType() == 44) step = task;
        }
        return step && FakeCounter(library, "fake_step_polls") > 0;
      },
      "the layout step polling");
  build->Pause();
  EXPECT_TRUE(step->IsPaused());
  EXPECT_TRUE(build->IsPaused());
  EXPECT_TRUE(step->GetPauseGate().WaitUntilHeld());
  build->Continue();
  EXPECT_FALSE(build->IsPaused());
  EXPECT_FALSE(step->IsPaused());
  // Many polls later (the step's work taking its time), cancel it.
  const int32_t polls = FakeCounter(library, "fake_step_polls");
  qm::test::PollUntil([&] { return FakeCounter(library, "fake_step_polls") > polls + 50; }, "50 more polls");
  ScriptedAnswerer answerer;
  answerer.Accept();
  step->Kill();
  end.Wait();
  EXPECT_EQ(build->GetLastStepStatus(), 5);
  // One pass started the step, one more saw it end.
  EXPECT_LE(build->GetWakeCount(), 3);
  delete build;
}

}  // namespace
