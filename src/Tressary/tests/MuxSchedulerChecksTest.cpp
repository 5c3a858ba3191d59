// Tests of the scheduler's end-of-VOB checks: the durations of the angles
// of a multi-angle block against the main angle's, and the last-pack
// warning's silence after an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

// At a picture rate of 30 a frame lasts 3003 ticks. The main angle's end, the last number of the V
// line, gives (900900 - 3003) / 3003 = 299 frames; a next start of 903903 gives 300, hence result
// 57. The same numbers pass for the main angle itself and outside an angle block.
TEST(AngleDurations, FurtherAnglesMustEndWithTheMainAngle) {
  struct Case {
    const char* what;
    int angle;  // 0: not an angle block
    double nextStart;
    int result;
  };
  const Case cases[] = {
      {"same end", 2, 900900, 0},
      {"longer angle", 3, 903903, 57},
      {"main angle", 1, 903903, 0},
      {"no angle block", 0, 903903, 0},
  };
  TempFolder folder;
  const std::string path = folder.File("main.param");
  filetest::WriteAll(path, "V  1  100  2000  900900\n");
  for (const Case& c : cases) {
    // A new log for each case keeps messages of one case out of the next.
    MessageLog log;
    MuxScheduler scheduler;
    ASSERT_EQ(scheduler.SetPictureRate(30), 0);
    if (c.angle > 0) scheduler.SetAngleNo(c.angle);
    ASSERT_EQ(scheduler.SetNextParameterFile(MString::FromUtf8(path).c_str()), 0) << c.what;
    scheduler.SetFirstVideoTime(3003);
    scheduler.SetNextVobStart(c.nextStart);
    EXPECT_EQ(scheduler.CheckAngleDurations(), c.result) << c.what;
    const std::vector<std::string> expected =
        c.result == 0 ? std::vector<std::string>()
                      : std::vector<std::string>{
                            "E:The duration between VOBs in the multi-angle block is not same. "
                            "(Main:299.0 frames , Angle#2:300.0 frames)",
                            "E:    Please check the video streams or the track editing."};
    EXPECT_EQ(log.messages, expected) << c.what;
  }
}

TEST(LastPackWarning, SilentAfterAnAbort) {
  MessageLog log;
  MuxScheduler scheduler;
  scheduler.MarkAborted();
  // The result is 0 with or without the warning, so the message count is what tells them apart:
  // none after the abort, four from the second scheduler, which also accepts null names.
  EXPECT_EQ(scheduler.WarnLastPackPadding(u"Track", u"/clip.m2v"), 0);
  EXPECT_TRUE(log.messages.empty());
  MuxScheduler other;
  EXPECT_EQ(other.WarnLastPackPadding(nullptr, nullptr), 0);
  EXPECT_EQ(log.messages.size(), 4u);
}

}  // namespace
