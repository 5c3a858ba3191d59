// Tests of the scheduler's copies of repeated sub-picture units: the copy
// without a display stop, the copy whose display stop is moved, and the
// units that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "../../BasicUtils/tests/FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "SubPictureUnit.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

// The start time of the unit's display-stop sequence, -1 when it has none.
int StopTime(const std::string& path) {
  CSubPictureUnit unit;
  if (unit.ReadFrom(MString::FromUtf8(path).c_str()) != 0) return -2;
  for (CSP_Dcsq* s = unit.GetFirstDcsq(); s; s = s->GetNext()) {
    if (s->HasCommand(2)) return s->GetStartTime();
  }
  return -1;
}

TEST(RepeatCopies, DisplayStopRemovedOrMoved) {
  TempFolder folder;
  const std::string unit = folder.File("unit.sup");
  filetest::WriteAll(unit, muxtest::SpuUnit(290, 100));
  ASSERT_EQ(StopTime(unit), 290);
  const MString wide = MString::FromUtf8(unit);
  for (const double rate : {30.0, 25.0}) {
    MuxScheduler scheduler;
    ASSERT_EQ(scheduler.SetPictureRate(rate), 0);
    const std::string rep = folder.File("unit.sup.1.0.rep");
    EXPECT_EQ(scheduler.RemoveDisplayStop(wide.c_str(), MString::FromUtf8(rep).c_str()), 0);
    EXPECT_EQ(StopTime(rep), -1);
    const std::string end = folder.File("unit.sup.1.0.99.end");
    EXPECT_EQ(scheduler.ModifyDisplayStopTime(wide.c_str(), MString::FromUtf8(end).c_str(), 99), 0);
    // 99 frames in units of 1024 ticks.
    EXPECT_EQ(StopTime(end), rate == 30.0 ? 99 * 3003 / 1024 : 99 * 3600 / 1024) << rate;
  }
}

TEST(RepeatCopies, UnreadableUnitsGive53) {
  TempFolder folder;
  MessageLog log;
  MuxScheduler scheduler;
  ASSERT_EQ(scheduler.SetPictureRate(30), 0);
  const std::string noise = folder.File("noise.sup");
  filetest::WriteAll(noise, std::string(64, '\x7F'));
  const MString wide = MString::FromUtf8(noise);
  const MString out = MString::FromUtf8(folder.File("out.sup"));
  EXPECT_EQ(scheduler.RemoveDisplayStop(wide.c_str(), out.c_str()), 53);
  EXPECT_EQ(log.messages.back(), "E:(Can't read SPU file <" + noise + "> to remove a Display stop DCSQ)");
  EXPECT_EQ(scheduler.ModifyDisplayStopTime(wide.c_str(), out.c_str(), 10), 53);
  EXPECT_EQ(log.messages.back(),
            "E:(Can't read SPU file <" + noise + "> to modify time of a Display stop DCSQ)");
  // A stop beyond what the unit can hold changes nothing.
  const std::string unit = folder.File("unit.sup");
  filetest::WriteAll(unit, muxtest::SpuUnit(290, 100));
  EXPECT_EQ(scheduler.ModifyDisplayStopTime(MString::FromUtf8(unit).c_str(), out.c_str(), 100000), 53);
  EXPECT_EQ(scheduler.ModifyDisplayStopTime(MString::FromUtf8(unit).c_str(), out.c_str(), -1), 53);
}

}  // namespace
