// Tests of the scheduler's copies of repeated sub-picture units: the copy
// without a display stop, the copy whose display stop is moved, the units
// that cannot be read, the lines a repeated unit becomes (copies in the
// job's own folder) and the navigation entries a repeated highlight
// becomes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxRunSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "NavStream.h"
#include "SubPictureUnit.h"
#include "SubpictStream.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

// The start time of the unit's display-stop sequence, -1 when it has none.
int StopTime(const std::string& path) {
  CSubPictureUnit unit;
  // A file that cannot be read gives -2, so a failed copy is not mistaken for a unit without a
  // display stop.
  if (unit.ReadFrom(MString::FromUtf8(path).c_str()) != 0) return -2;
  for (CSP_Dcsq* s = unit.GetFirstDcsq(); s; s = s->GetNext()) {
    // Command 2 is the display stop; the first sequence that holds it decides the result.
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
  // A frame is 3003 ticks at 30 and 3600 at 25. For 99 frames, 297297 / 1024 gives 290 and 356400
  // / 1024 gives 348. The source unit already stops at 290, so the run at 25 is the one where the
  // moved time differs from the old one.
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
  // The bytes form no sub-picture unit, so both copying methods must fail at reading; their
  // messages name the source and which of the two changes was wanted.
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
  // 100000 frames come to 293261 units of 1024 ticks, more than the 16-bit start time of a display
  // control sequence can hold. The negative time below is refused with the same result.
  EXPECT_EQ(scheduler.ModifyDisplayStopTime(MString::FromUtf8(unit).c_str(), out.c_str(), 100000), 53);
  EXPECT_EQ(scheduler.ModifyDisplayStopTime(MString::FromUtf8(unit).c_str(), out.c_str(), -1), 53);
}

// A job that records the lines and temporary files the repetition asks
// for, and registers the navigation entries it is given.
class RecordingJob : public MuxSchedulerJob {
 public:
  RecordingJob(MuxScheduler& owner, std::string ownFolder) : scheduler(owner), folder(std::move(ownFolder)) {}
  VobuNode* GetCurrentVobu() override { return nullptr; }
  double GetVobVideoEndPtm() override { return 0; }
  // The line is recorded as text and not registered, so the test can compare exactly what was
  // asked for. The order of the fields matters, because the file is later picked out as the sixth
  // word.
  int AddStream(int kind, int number, const char16_t* muxTime, const char16_t* start, const char16_t* end,
                const char16_t* file, const char16_t* name) override {
    lines.push_back(std::to_string(kind) + " " + std::to_string(number) + " " + MString::ToUtf8(muxTime) +
                    " " + MString::ToUtf8(start) + " " + MString::ToUtf8(end) + " " + MString::ToUtf8(file) +
                    " " + MString::ToUtf8(name));
    return 0;
  }
  // Unlike AddStream, this builds a real entry and gives it to the scheduler as kind 4, since the
  // highlight test reads the scheduler's own list. A file that cannot be set gives 8 and adds
  // nothing.
  int AddNavStream(int number, const char16_t* start, const char16_t* end, const char16_t* pci,
                   const char16_t* dsi) override {
    auto nav = std::make_unique<NavStream>(number);
    if (nav->SetPciFile(pci) != 0 || nav->SetDsiFile(dsi) != 0) return 8;
    nav->SetMuxRange(Frame(start), Frame(end));
    return scheduler.AddStream(4, number, std::move(nav));
  }
  void AddTempFile(const char16_t* path) override { temps.push_back(MString::ToUtf8(path)); }
  int GetNextCellStart(int) override { return scheduler.GetVideoEnd(); }
  // The text is kept in a member because the caller gets a bare pointer; it holds until the next
  // call assigns the member again.
  const char16_t* GetRepeatFolder() override {
    wide = MString::FromUtf8(folder);
    return wide.c_str();
  }
  // The frame (from 0) of an "hh:mm:ss:ff" text at 30 frames a second.
  static int32_t Frame(const char16_t* text) {
    // Starting from zero gives defined results even when the text has fewer than four numbers.
    // "00:00:03:10" becomes 3 * 30 + 10 = 100.
    int h = 0, m = 0, sec = 0, f = 0;
    std::sscanf(MString::ToUtf8(text).c_str(), "%d:%d:%d:%d", &h, &m, &sec, &f);
    return ((h * 60 + m) * 60 + sec) * 30 + f;
  }

  // A reference, so the scheduler must be created before the job and outlive it.
  MuxScheduler& scheduler;
  std::string folder;
  MString wide;
  std::vector<std::string> lines;
  std::vector<std::string> temps;
};

struct RepeatCase {
  const char* what;
  int32_t start, end, repeat;
  int result;
  std::vector<std::string> lines;  // with U for the unit, F for the job's folder
};

TEST(RepeatLines, UnitsBecomeOneLinePerRepetition) {
  // Frames 100 to 400 with a period of 100 give three lines, each ending one frame before the next
  // (00:00:03:09 is 99 frames). The first two use the copy without a stop, the last the copy that
  // stops at 99. With end equal to start, the video's end at 450 counts: 350 / 150 gives 2, and
  // the unit itself is used. In the last row 150 / 100 gives 1, so no line is made.
  const RepeatCase cases[] = {
      {"explicit end, r = 3",
       100,
       400,
       100,
       3,
       {"3 2 " + muxrun::Time(100, 30) + " 00:00:00:00 00:00:03:09 F/unit.sup.2.0.rep subs",
        "3 2 " + muxrun::Time(200, 30) + " 00:00:00:00 00:00:03:09 F/unit.sup.2.0.rep subs",
        "3 2 " + muxrun::Time(300, 30) + " 00:00:00:00 00:00:03:09 F/unit.sup.2.0.99.end subs"}},
      {"no end: up to the video's end",
       100,
       100,
       150,
       2,
       {"3 2 " + muxrun::Time(100, 30) + " 00:00:00:00 00:00:04:29 U subs",
        "3 2 " + muxrun::Time(250, 30) + " 00:00:00:00 00:00:00:00 U subs"}},
      {"fits once", 100, 250, 100, 1, {}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string unit = folder.File("unit.sup");
    filetest::WriteAll(unit, muxtest::SpuUnit(290, 100));
    // A folder apart from the unit's own, so that a copy written beside the source would be
    // noticed.
    const std::string own = folder.File("own");
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    MuxScheduler scheduler;
    ASSERT_EQ(scheduler.SetPictureRate(30), 0);
    // Gives the scheduler a video that ends at frame 450, the limit used by the case without an
    // end.
    auto video = std::make_unique<ElementStream>(1);
    video->SetMuxRange(0, 450);
    ASSERT_EQ(scheduler.AddStream(1, 1, std::move(video)), 0);
    RecordingJob job(scheduler, own);
    scheduler.SetJob(&job);
    SubpictStream stream(2);
    stream.SetScheduler(&scheduler);
    stream.SetAliasName(u"subs");
    // The slot is made before AddUnit fills it.
    stream.SetUnitSlots(1);
    ASSERT_EQ(stream.AddUnit(MString::FromUtf8(unit).c_str(), c.start, c.end, c.repeat), 0);
    int code = 0;
    EXPECT_EQ(scheduler.RepeatSubpictEntry(&stream, 2, 0, code), c.result);
    std::vector<std::string> expected;
    // The line is taken by value so that the placeholders can be replaced without touching the
    // table. The blanks around U are part of the search, to keep a U inside a name from matching.
    for (std::string line : c.lines) {
      if (line.find(" U ") != std::string::npos) line.replace(line.find(" U "), 3, " " + unit + " ");
      if (line.find(" F/") != std::string::npos) line.replace(line.find(" F/"), 3, " " + own + "/");
      expected.push_back(line);
    }
    EXPECT_EQ(job.lines, expected);
    // The side files are registered and lie in the job's folder only.
    std::vector<std::string> sides;
    for (const std::string& line : expected) {
      std::istringstream fields(line);
      std::string path;
      // The file is the sixth word, after the kind, the number and three times; splitting at
      // blanks relies on a folder path without any.
      for (int i = 0; i < 6; ++i) fields >> path;
      // The .rep copy appears in two lines but is one file, so it is expected once, in order of
      // first use; the source unit is not a temporary file and is left out.
      if (path != unit && std::find(sides.begin(), sides.end(), path) == sides.end()) sides.push_back(path);
    }
    EXPECT_EQ(job.temps, sides);
    for (const std::string& side : sides) EXPECT_TRUE(filetest::Exists(side)) << side;
    // Once its lines are made, the unit leaves the stream, or it would be shown a second time; a
    // unit that fits once stays.
    EXPECT_EQ(stream.GetUnitCount(), c.result > 1 ? 0 : 1);
  }
}

TEST(RepeatLines, HighlightsBecomeOneEntryPerRepetition) {
  TempFolder folder;
  ASSERT_FALSE(muxrun::WriteNavList(folder, "hl").empty());
  MuxScheduler scheduler;
  ASSERT_EQ(scheduler.SetPictureRate(30), 0);
  auto video = std::make_unique<ElementStream>(1);
  video->SetMuxRange(0, 450);
  ASSERT_EQ(scheduler.AddStream(1, 1, std::move(video)), 0);
  RecordingJob job(scheduler, folder.File(""));
  scheduler.SetJob(&job);
  const MString pci = MString::FromUtf8(folder.File("hl.pci"));
  const MString dsi = MString::FromUtf8(folder.File("hl.dsi"));
  // The times are frames 100 and 400, the same range as the unit below; the repetition finds the
  // highlight by its start.
  ASSERT_EQ(job.AddNavStream(1, u"00:00:03:10", u"00:00:13:10", pci.c_str(), dsi.c_str()), 0);
  SubpictStream stream(1);
  stream.SetUnitSlots(1);
  ASSERT_EQ(stream.AddUnit(u"unit.sup", 100, 400, 100), 0);
  int code = 0;
  ASSERT_EQ(scheduler.RepeatHighlightEntry(&stream, 0, code), 3);
  const MuxScheduler::SegmentList* entries = scheduler.GetHighlightList();
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->size(), 3u);
  // The 300 frames are split into three ranges of 100, each starting where the one before ends.
  // These ends are not shortened by a frame as the sub-picture lines are.
  const int32_t ranges[3][2] = {{100, 200}, {200, 300}, {300, 400}};
  for (int i = 0; i < 3; ++i) {
    // The list holds base pointers, so the cast also checks that each entry really is a navigation
    // stream.
    const auto* nav = dynamic_cast<const NavStream*>((*entries)[static_cast<size_t>(i)].get());
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->GetMuxStart(), ranges[i][0]) << i;
    EXPECT_EQ(nav->GetMuxEnd(), ranges[i][1]) << i;
    // The mode rises with the position, 1 for the first entry and 3 for the last, so each
    // repetition can be told from the others.
    EXPECT_EQ(nav->GetForcedButtonMode(), i + 1) << i;
  }
  // A unit that no highlight starts with leaves the list alone.
  SubpictStream other(1);
  other.SetUnitSlots(1);
  ASSERT_EQ(other.AddUnit(u"unit.sup", 120, 400, 100), 0);
  // Frame 120 lies inside the first range but is no entry's start, so nothing matches and the
  // result is 0.
  EXPECT_EQ(scheduler.RepeatHighlightEntry(&other, 0, code), 0);
  EXPECT_EQ(entries->size(), 3u);
}

}  // namespace
