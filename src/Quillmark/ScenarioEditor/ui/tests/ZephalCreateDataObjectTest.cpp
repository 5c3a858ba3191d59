// The navigation-object creation task over a built project whose engine
// thread is the test's thread (the worker's engine work served from the
// dispatcher's queue): clips made by ffmpeg and checked by ffprobe become
// tracks dropped on a title; a title set, which takes no track, refuses
// each drop. No change may run off the engine thread.
#include "ZephalCreateDataObjectThread.h"

#include "CreateDataEditMedia.h"
#include "dmTaskScope.h"
#include "seProjectTest.h"

#include "OAction.h"
#include "OData.h"
#include "OPGC.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ZephalTaskTest : public seProjectTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(dmTaskScope::OffEngineChanges(), 0) << "a change ran off the engine thread";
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

  dmTaskScope scope;
  dmTaskMessages messages;
  // The error lines, without their tag.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : messages.Lines())
      if (line.rfind("E:", 0) == 0) errors.push_back(line.substr(2));
    return errors;
  }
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
  EXPECT_TRUE(Errors().empty());

  auto* set = dynamic_cast<OAction*>(built.titleSets[0].Get());
  ASSERT_NE(set, nullptr);
  RunTask(new CZephalCreateDataObjectThread(set, clips, kResolutionNTSC));
  EXPECT_EQ(RootTracks(), 6) << "refused tracks stay";
  EXPECT_EQ(Errors(), std::vector<std::string>(3, "Failed to create navigation object."));

  // Without an action the task does not run.
  auto* orphan = new CZephalCreateDataObjectThread(nullptr, clips, kResolutionNTSC);
  EXPECT_FALSE(orphan->Execute());
  EXPECT_EQ(RootTracks(), 6);
}

}  // namespace
