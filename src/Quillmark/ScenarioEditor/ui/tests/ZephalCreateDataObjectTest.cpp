// The navigation-object creation task over a built project whose engine
// thread is the test's thread (the worker's engine work served from the
// dispatcher's queue): clips made by ffmpeg and checked by ffprobe become
// tracks dropped on a title; a title set, which takes no track, refuses
// each drop. No change may run off the engine thread.
#include "ZephalCreateDataObjectThread.h"

#include "CreateDataEditMedia.h"
#include "dmQueueEngine.h"
#include "seProjectTest.h"

#include "OAction.h"
#include "OData.h"
#include "OPGC.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "ooEngineThread.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "OutsideJudge.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<int> gZephalEngineFaults{0};
void ZephalCountEngineFault(const char*) { ++gZephalEngineFaults; }

// Error texts sent from any thread.
class ZephalErrors : public LListener {
 public:
  ZephalErrors() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~ZephalErrors() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    if ((message - kMessageUserBase) % 10 != kMessageKindError) return false;
    std::lock_guard lock(mMutex);
    mLines.push_back(MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

class ZephalTaskTest : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    gZephalEngineFaults = 0;
    mPreviousFault = ooSetEngineThreadFault(ZephalCountEngineFault);
  }
  void TearDown() override {
    EXPECT_EQ(gZephalEngineFaults.load(), 0) << "a change ran off the engine thread";
    ooSetEngineThreadFault(mPreviousFault);
    ZuzSetEngineDispatch(nullptr);
    seProjectTest::TearDown();
    CThreadDispatcher::DeleteAll();
  }
  // Three clips in the project's folder, each confirmed by ffprobe.
  std::vector<MString> Clips() {
    const std::string made = cdemedia::NtscMpeg2(30, "mpeg2video", ".m2v");
    EXPECT_EQ(cdemedia::Probe(made)["codec_name"], "mpeg2video");
    std::vector<MString> clips;
    for (const char* name : {"One.m2v", "Two.m2v", "Three.m2v"}) {
      const std::string path = folder.Path(name);
      filetest::WriteAll(path, filetest::ReadAll(made));
      clips.push_back(MString::FromUtf8(path));
    }
    return clips;
  }
  void RunTask(CZephalCreateDataObjectThread* task) {
    ASSERT_TRUE(task->Execute());
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [] {
          return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kBatchCreateDataObjectThreadType) == 0;
        },
        "the task's end");
  }
  int32_t RootTracks() { return OTrackGroup::GetRoot(database.Get())->GetTrackList()->GetCount(); }

  dmQueueEngine engine;
  ZephalErrors errors;

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
};

TEST_F(ZephalTaskTest, EachTrackIsDroppedOnTheTitleOrReportedRefused) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
                       qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()),
                   "ffmpeg and ffprobe");
  const std::vector<MString> clips = Clips();
  auto* title = dynamic_cast<OAction*>(Title(0));
  ASSERT_NE(title, nullptr);
  const int32_t chainsBefore = dmCountOfClass(database.Get(), kOPGCClassId);
  RunTask(new CZephalCreateDataObjectThread(title, clips, kResolutionNTSC));
  EXPECT_EQ(RootTracks(), 3);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOPGCClassId), chainsBefore + 3)
      << "a chain for each dropped track";
  EXPECT_TRUE(errors.Lines().empty());

  auto* set = dynamic_cast<OAction*>(built.titleSets[0].Get());
  ASSERT_NE(set, nullptr);
  RunTask(new CZephalCreateDataObjectThread(set, clips, kResolutionNTSC));
  EXPECT_EQ(RootTracks(), 6) << "refused tracks stay";
  EXPECT_EQ(errors.Lines(), std::vector<std::string>(3, "Failed to create navigation object."));

  // Without an action the task does not run.
  auto* orphan = new CZephalCreateDataObjectThread(nullptr, clips, kResolutionNTSC);
  EXPECT_FALSE(orphan->Execute());
  EXPECT_EQ(RootTracks(), 6);
}

}  // namespace
