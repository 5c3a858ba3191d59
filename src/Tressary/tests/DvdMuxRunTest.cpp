// The multiplexing run's layout of still pictures, and whole runs of
// dvd_mux on short videos made by ffmpeg: the end-time check, cancellation,
// the pre-unit check, still mode, the pack header check, the output's size
// after a large estimate, an appending job's out list, and stills held to
// their ends.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "CellNode.h"
#include "DvdMux.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;
using muxtest::ScopedEnv;

// ---------------------------------------------------------------------------
// Still pictures.

struct StillCase {
  const char* name;
  int kind;  // 5 "S", 6 "MN", 8 "ST"
  // Start frame and end frame of each still, the end exclusive: {30, 40} is ten frames, or twenty
  // fields.
  std::vector<DvdMux::StillRange> stills;
  int result;
  // Expected length of each resulting VOBU in fields, in order over all the stills; empty when the
  // split is refused.
  std::vector<int> vobuFields;
};

class StillLayout : public ::testing::TestWithParam<StillCase> {};

// Builds a tree with a single cell and no video file, splits the cell by the given stills, then
// walks the VOBUs from the tree's first one. Their lengths must match the case, and their times
// must join without a gap from zero.
TEST_P(StillLayout, StillsAreCutIntoUnits) {
  const StillCase& c = GetParam();
  ProfileGuard profile;
  MessageLog messages;
  DvdMux job;
  ASSERT_EQ(job.InitMux(), 0);
  ASSERT_EQ(job.SetPictureRate(30), 0);
  VobTree tree;
  VobNode* vob = tree.AddSet(0)->AddVob();
  CellNode* cell = vob->AddCell(1);
  cell->SetFirstField(1);
  // Field numbers start at 1 and the last one is inclusive, so the cell has 200 fields, more than
  // the 90 that the longest case lays out.
  cell->SetLastField(200);
  ASSERT_NE(cell->AddIlvu(0), nullptr);
  EXPECT_EQ(job.SplitVobusByPicture(cell, c.stills, c.kind), c.result);
  std::vector<int> fields;
  uint32_t time = 0;
  // After a refused split the tree has no VOBU, so the loop does not run and fields stays empty,
  // as the case expects.
  for (VobuNode* v = tree.GetFirstVobu(); v; v = v->GetNext()) {
    fields.push_back(static_cast<int>(v->GetLastField() - v->GetFirstField() + 1));
    EXPECT_EQ(v->GetStartPtm(), time);
    // A frame lasts 3003 ticks of the 90 kHz clock, a field half of that. Multiplying before
    // halving keeps the result exact for even counts: 30 fields give 45045 ticks, while 3003 / 2
    // taken first would lose half a tick per field.
    EXPECT_EQ(v->GetEndPtm() - v->GetStartPtm(), static_cast<uint32_t>(fields.back()) * 3003 / 2);
    time = v->GetEndPtm();
  }
  EXPECT_EQ(fields, c.vobuFields);
  if (c.result == 46) {
    EXPECT_EQ(
        messages.messages,
        std::vector<std::string>{
            "E:Vobu duration for 1th picture has 10 frames, it should be equal to or more than 12 frames"});
  } else {
    EXPECT_TRUE(messages.messages.empty());
  }
}

// Units are 30 fields, and a rest too short for a unit of its own joins the one before it: 35
// frames are 70 fields, cut into 30 and 40. A whole still of 10 frames, only 20 fields, is refused
// for kind 5 but stretched to 30 fields for kinds 6 and 8. In "mn_stills" the first still gives
// two units and the stretched second one the third.
INSTANTIATE_TEST_SUITE_P(Cases, StillLayout,
                         ::testing::Values(StillCase{"seventy_fields", 5, {{0, 35}}, 0, {30, 40}},
                                           StillCase{"short_s_refused", 5, {{0, 10}}, 46, {}},
                                           StillCase{"short_st_one_unit", 8, {{0, 10}}, 0, {30}},
                                           StillCase{"mn_stills", 6, {{0, 30}, {30, 40}}, 0, {30, 30, 30}}),
                         [](const ::testing::TestParamInfo<StillCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Whole runs.

class DvdMuxRun : public ::testing::Test {
 protected:
  // Without ffmpeg this returns early and leaves video and elementary empty, so each test has to
  // check haveFfmpeg before it does anything else. A failed assertion here keeps the test body
  // from running.
  void SetUp() override {
    haveFfmpeg = muxtest::HaveFfmpeg();
    if (!haveFfmpeg) return;
    video = folder.File("clip.m2v");
    elementary = muxrun::MakeVideo(video, muxrun::kNtsc, 45);
    ASSERT_FALSE(elementary.empty());
  }
  // Lists for the video up to lastFrame and cells at starts; a record
  // with a log file (so that no log line becomes a message).
  void Prepare(MMuxArg& arg, int lastFrame, const std::vector<int>& starts, bool nav = true) {
    // Frames count from 0 and lastFrame is included, so 44 lists all 45 frames of the clip. The
    // lists have fixed names in the folder, and each call writes them anew for the next run.
    filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, lastFrame, 30));
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList(starts, 30));
    muxrun::FillRecord(arg, folder, nav ? muxrun::WriteNavList(folder, "hl") : std::string());
    arg.m_logFile = folder.Wide("mux.log");
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& m : messages.messages)
      if (m[0] == 'E') errors.push_back(m);
    return errors;
  }
  std::string Log() const { return filetest::ReadAll(folder.File("mux.log")); }

  bool haveFfmpeg = false;
  ProfileGuard profile;
  TempFolder folder;
  // Keeps collecting over all runs of a test; tests that judge messages case by case clear it
  // between runs.
  MessageLog messages;
  std::string video;
  std::string elementary;
};

// With one cell, the early end is a warning when the variable is unset or "0", and error 45 when
// it is "1". A second cell at frame 46 is never reached, as the video stops after frame 44; that
// is error 44, and "0" does not turn it off.
TEST_F(DvdMuxRun, VideoEndingEarlyWarnsFailsOrLeavesACell) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  const std::string text =
      "Multiplex is terminated at 00:00:01:15, but expecting end time is 00:00:01:17. Please check video "
      "data "
      "file or track \"track\".";
  struct Case {
    const char* env;
    // Start frames of the cells.
    std::vector<int> cells;
    int result;
  } cases[] = {{nullptr, {0}, 0}, {"1", {0}, 45}, {"0", {0}, 0}, {nullptr, {0, 46}, 44}, {"0", {0, 46}, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "unset") + " cells " + std::to_string(c.cells.size()));
    ScopedEnv env("EXIT_MUX_TIME_LEFT_ERR", c.env);
    messages.messages.clear();
    MMuxArg arg;
    Prepare(arg, 46, c.cells);  // the video has 45 frames, the list 47
    EXPECT_EQ(dvd_mux(&arg), c.result);
    if (c.result == 44) {
      ASSERT_FALSE(Errors().empty());
      EXPECT_EQ(
          Errors()[0],
          "E:Multiplex is terminated at 00:00:01:15 in the middle of scene \"scene1\", but other cells are "
          "left. Please check video data file or track <track>.");
    } else if (c.result == 45) {
      ASSERT_FALSE(Errors().empty());
      EXPECT_EQ(Errors()[0], "E:" + text);
    } else {
      // The same sentence that is an error under "1" must come here as a warning, with no error
      // beside it.
      EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
      EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(), "W:" + text),
                messages.messages.end());
    }
    EXPECT_NE(Log().find(c.result == 44 ? "other cells are left" : text), std::string::npos);
  }
}

TEST_F(DvdMuxRun, CancelledRunStopsAtTheFirstVobuStart) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  // Set before the run starts, so the run meets the request at its first check. The job gets only
  // a pointer, so the flag has to outlive the call.
  std::atomic<bool> stop{true};
  MMuxArg arg;
  Prepare(arg, 44, {0});
  arg.SetStopFlagPtr(&stop);
  EXPECT_EQ(dvd_mux(&arg), -10000);
  // The whole list is compared, so a warning or error beside the cancel message would fail the
  // test.
  EXPECT_EQ(messages.messages, std::vector<std::string>{"I:The operation has been canceled."});
  // No pack was written: nothing of the size estimate stays.
  EXPECT_EQ(filetest::ReadAll(folder.File("out.vob")).size(), 0u);
}

TEST_F(DvdMuxRun, PreUnitOfAShortTrack) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  const std::string warning =
      "W:Set PreUnit but a period of the track is shorter than a period of PreUnit in DVD spec (1.5sec)";
  // The cast gives both list elements the type const char*; a bare nullptr has its own type, and
  // the loop's list could not be deduced.
  for (const char* env : {static_cast<const char*>(nullptr), "0"}) {
    SCOPED_TRACE(env ? env : "unset");
    ScopedEnv unset("EXIT_PRE_UNIT_ERR", env);
    messages.messages.clear();
    MMuxArg arg;
    Prepare(arg, 29, {0});  // one second of the video
    arg.m_preUnit = 1;
    // The warning appears either way; the variable only decides whether the run then fails with 55
    // or goes on.
    EXPECT_EQ(dvd_mux(&arg), env ? 0 : 55);
    EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(), warning),
              messages.messages.end());
  }
  // A longer track: the pre-unit starts at the VOBU after which at most
  // 1.5 s are left.
  messages.messages.clear();
  MMuxArg arg;
  // 45 frames of 3003 ticks make 135135, just over 1.5 s at 90 kHz, so this track is long enough
  // for a pre-unit.
  Prepare(arg, 44, {0});
  arg.m_preUnit = 1;
  EXPECT_EQ(dvd_mux(&arg), 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_NE(Log().find("  Set PreUnit.\n"), std::string::npos);
}

TEST_F(DvdMuxRun, StillModeWritesItsOutListWithoutTheRewrite) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  for (int still : {0, 1}) {
    MMuxArg arg;
    Prepare(arg, 44, {0});
    arg.m_stillMode = still;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("out.lst")));
    ASSERT_GE(rows.size(), 2u);
    const std::string vob = filetest::ReadAll(folder.File("out.vob"));
    // Packs are 2048 bytes and numbered from 0, so the count is the last number plus one.
    EXPECT_EQ(vob.size(), (static_cast<size_t>(arg.m_lastPackNo) + 1) * 2048);
    // The rewrite fills the search pointers: the next VOBU word of the
    // first NAV pack.
    const auto* sri = reinterpret_cast<const uint8_t*>(vob.data()) + VobuNode::kSriOffset + 4 * 20;
    // The pointer is word 20 of the table, 80 bytes in, with the high byte first. The first byte
    // is widened before its shift because a shift by 24 could reach the sign bit of an int.
    const uint32_t next = static_cast<uint32_t>(sri[0]) << 24 | sri[1] << 16 | sri[2] << 8 | sri[3];
    // Holds both ways: the word must be zero in still mode and filled in otherwise.
    EXPECT_EQ(next == 0, still == 1) << next;
  }
}

TEST_F(DvdMuxRun, PackHeaderCheckKeyAndCheck) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  // The -1 pass leaves the key unwritten and must come first, since the other pass stores a value
  // that would stay for it.
  for (int check : {-1, 1}) {
    if (check >= 0) CQuillmarkProfile::WriteProfileInt(u"Multiplexer", u"DoCheckPackHeader", check);
    MMuxArg arg;
    Prepare(arg, 44, {0});
    EXPECT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // The fallback 7 matches neither expected value, so reading 0 after the first pass shows that
    // the key is there, though the test did not write it.
    EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Multiplexer", u"DoCheckPackHeader", 7),
              check < 0 ? 0 : check);
  }
}

TEST_F(DvdMuxRun, FileIsThePacksWrittenAfterALargeEstimate) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  // The estimate is the whole video file; the list takes half of it.
  for (bool nav : {true, false}) {
    MMuxArg arg;
    // Frames 0 to 22 are 23 of the clip's 45, about 0.77 s.
    Prepare(arg, 22, {0}, nav);
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    const size_t size = filetest::ReadAll(folder.File("out.vob")).size();
    EXPECT_EQ(size, (static_cast<size_t>(arg.m_lastPackNo) + 1) * 2048);
    EXPECT_LT(size, elementary.size());
    // A cell of 1.2 s or less is one VOBU.
    EXPECT_EQ(muxrun::Rows(filetest::ReadAll(folder.File("out.lst"))).size(), 2u);
  }
}

TEST_F(DvdMuxRun, AppendingJobListsRowsWithOffsetsAndNoHeader) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  MMuxArg first;
  Prepare(first, 44, {0});
  ASSERT_EQ(dvd_mux(&first), 0);
  const auto firstRows = muxrun::Rows(filetest::ReadAll(folder.File("out.lst")));
  ASSERT_GE(firstRows.size(), 2u);
  EXPECT_EQ(firstRows[0][0], "#type");
  const int packs = first.m_lastPackNo + 1;
  // The first row is the header and does not count as a VOBU.
  const int vobus = static_cast<int>(firstRows.size()) - 1;

  MMuxArg second;
  Prepare(second, 44, {0});
  second.m_append = 1;
  // The second job continues both numberings of the first: VOBU numbers go on after vobus, and
  // pack numbers after packs.
  second.m_outListNoOffset = vobus;
  second.m_outListLbnOffset = packs;
  second.m_lbnBase = packs;
  ASSERT_EQ(dvd_mux(&second), 0) << ::testing::PrintToString(messages.messages);
  const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("out.lst")));
  // Both jobs take the same input and give the same number of VOBUs. The header is not repeated,
  // so only vobus rows are added.
  ASSERT_EQ(rows.size(), firstRows.size() + static_cast<size_t>(vobus));
  const auto& appended = rows[firstRows.size()];
  EXPECT_EQ(appended[0], "VOBU");
  EXPECT_EQ(appended[1], std::to_string(vobus + 1));
  // VOBU numbers start at 1 but packs at 0. If the first job wrote 100 packs, numbered 0 to 99,
  // the first appended row starts at pack 100.
  EXPECT_EQ(appended[2], std::to_string(packs));
  // m_lastPackNo counts within the second job alone, so the first job's packs are added to get the
  // position in the joined file.
  EXPECT_EQ(rows.back()[3], std::to_string(packs + second.m_lastPackNo));
  EXPECT_EQ(filetest::ReadAll(folder.File("out.vob")).size(),
            static_cast<size_t>(packs + second.m_lastPackNo + 1) * 2048);
}

// Two highlights, the second starting at frame 15: while the first one's
// highlight has not started, the highlight buffer has no room for the
// second.
TEST_F(DvdMuxRun, HighlightsTooCloseForTheHighlightBuffer) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  // Start times are in 90 kHz ticks. 900000 is 10 s, far beyond the 1.5 s clip, so the first
  // highlight is still waiting when the second arrives. In the other case the first starts at 0
  // and the second at 45045, which is frame 15.
  struct Case {
    uint32_t firstStart;
    uint32_t secondStart;
    int result;
  } cases[] = {{900000, 1800000, 56}, {0, 45045, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstStart);
    messages.messages.clear();
    MMuxArg arg;
    Prepare(arg, 44, {0});
    const std::string first = muxrun::WriteNavList(folder, "a", c.firstStart);
    const std::string second = muxrun::WriteNavList(folder, "b", c.secondStart);
    const std::string nav = folder.File("two.nav");
    // Keeps the first list whole and adds entries that place the second highlight's PCI and DSI
    // files at frame 15.
    filetest::WriteAll(nav, filetest::ReadAll(first) + "PCI\t1\t" + muxrun::Time(15, 30) + "\t\"" +
                                folder.File("b.pci") + "\"\n" + "DSI\t1\t" + muxrun::Time(15, 30) + "\t\"" +
                                folder.File("b.dsi") + "\"\n");
    // Has to follow Prepare, which fills the record with a navigation list of its own.
    arg.m_navListFile = MString::FromUtf8(nav);
    const int result = dvd_mux(&arg);
    if (c.result == 0) {
      EXPECT_EQ(result, 0) << ::testing::PrintToString(Errors());
      continue;
    }
    EXPECT_EQ(result, c.result);
    // The message names the second highlight's start time, not its place in the list: 1800000 /
    // 3003 is 599 whole frames, or 19 seconds and 29 frames.
    const std::string text = "  Interval between HLI at " + muxrun::Time(c.secondStart / 3003, 30) +
                             " and previous one is too short against HLI buffer";
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors()[0], "E:" + text);
    EXPECT_NE(Log().find(text + ".\n"), std::string::npos) << Log();
  }
}

// Still-picture runs through dvd_mux: each still is held on screen to its
// end, its picture in the first of its half-second VOBUs and a navigation
// pack alone in each of the others, and the run ends without a warning. A
// jacket picture (kind "ST" in still mode) ends with its picture.
TEST_F(DvdMuxRun, StillsAreHeldToTheirEnds) {
  QM_REQUIRE_JUDGE(haveFfmpeg, "ffmpeg");
  const std::string picture = folder.File("still.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(picture, muxrun::kNtsc, 1).empty());
  struct Case {
    const char* kind;
    std::vector<int> lengths;  // frames of each still, one after another
    bool stillMode;
    bool nav;
    // 1 stands for a navigation pack alone and 0 for a VOBU of more packs. A still of 45 frames
    // fills three VOBUs of 15, hence 0, 1, 1 for each.
    std::vector<int> packsOfVobus;  // with a navigation list
  } cases[] = {
      {"ST", {45, 45}, false, true, {0, 1, 1, 0, 1, 1}},
      {"SL", {45, 45}, false, true, {0, 1, 1, 0, 1, 1}},
      {"ST", {45, 60}, false, false, {}},
      {"ST", {15}, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + ::testing::PrintToString(c.lengths) + (c.nav ? " nav" : ""));
    messages.messages.clear();
    std::string list;
    int start = 0;
    for (int length : c.lengths) {
      // Every still uses the same one-frame file. Its end is inclusive, so a length of 45 is
      // written as frame 44, and the next still starts at frame 45.
      list += std::string(c.kind) + "\t1\t" + muxrun::Time(start, 30) + "\t\"" + picture +
              "\"\t00:00:00:00\t" + muxrun::Time(length - 1, 30) + "\t00:00:00:00\t" +
              muxrun::Time(length - 1, 30) + "\t\"still\"\n";
      start += length;
    }
    filetest::WriteAll(folder.File("mux.lst"), list);
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 30));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, c.nav ? muxrun::WriteNavList(folder, "hl") : std::string());
    arg.m_logFile = folder.Wide("mux.log");
    arg.m_stillMode = c.stillMode ? 1 : 0;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    // Allows information messages only; a warning about an early end would fail here.
    for (const std::string& m : messages.messages) EXPECT_EQ(m[0], 'I') << m;
    EXPECT_EQ(Log().find("Multiplex is terminated"), std::string::npos) << Log();
    const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("out.lst")));
    ASSERT_FALSE(rows.empty());
    // One VOBU a half second.
    EXPECT_EQ(rows.size() - 1, static_cast<size_t>(start / 15));
    if (!c.nav) continue;
    // A picture takes several packs behind its navigation pack.
    std::vector<int> packs;
    for (size_t r = 1; r < rows.size(); ++r) {
      // Columns 2 and 3 are the first and last pack of the VOBU, both included.
      const int count = std::stoi(rows[r][3]) - std::stoi(rows[r][2]) + 1;
      // The number of packs a picture needs depends on its encoded size, so larger counts are
      // reduced to 0 and only the pattern is compared.
      packs.push_back(count > 1 ? 0 : count);
    }
    EXPECT_EQ(packs, c.packsOfVobus);
  }
}

}  // namespace
