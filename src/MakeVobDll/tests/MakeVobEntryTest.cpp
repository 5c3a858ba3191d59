// The VOB maker's entry: the checks of the record and their codes, the
// texts shown for the codes, the message file's "MakeVob terminated" line,
// and what a failed or cancelled engine run leaves behind. The engines are
// recording stand-ins here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "MakeVobText.h"
#include "MakeVobTestSupport.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"

namespace {

using filetest::TempFolder;

// Compares whole messages, so the "E:" prefix and the leading space of the table texts have to
// match as well.
bool Shown(const filetest::MessageLog& log, const std::string& message) {
  return std::find(log.messages.begin(), log.messages.end(), message) != log.messages.end();
}

std::string Utf8(const char16_t* text) { return MString(text).ToUtf8(); }

// Each case leaves out one more thing than the checks allow, and the first missing item decides
// the code: output 19, out list 23, info or mux list 5, nav list 11, cell list 12. A record with
// every path empty therefore gives 19 and not 23.
TEST(MakeVobEntry, RecordChecksGiveTheirCodes) {
  makevobtest::EngineGuard engines;
  struct Case {
    const char* name;
    // Takes the folder as an argument because each case gets a new one inside the loop, after the
    // table is built.
    std::function<void(MMakeVobArg&, const TempFolder&)> fill;
    int code;
  };
  const Case cases[] = {
      {"every path empty", [](MMakeVobArg&, const TempFolder&) {}, 19},
      {"only lists, no output",
       [](MMakeVobArg& a, const TempFolder& f) {
         a.m_outListFile = f.Wide("out.lst");
         a.m_infoListFile = f.Wide("info.txt");
       },
       19},
      {"no out list", [](MMakeVobArg& a, const TempFolder& f) { a.m_outputFile = f.Wide("out.vob"); }, 23},
      {"no info list and no mux list",
       [](MMakeVobArg& a, const TempFolder& f) {
         // Nav and cell lists are given here, so the 5 is due to the absent mux list alone.
         a.m_outputFile = f.Wide("out.vob");
         a.m_outListFile = f.Wide("out.lst");
         a.m_navListFile = f.Wide("nav.lst");
         a.m_cellListFile = f.Wide("cel.lst");
       },
       5},
      {"mux list without nav list",
       [](MMakeVobArg& a, const TempFolder& f) {
         a.m_outputFile = f.Wide("out.vob");
         a.m_outListFile = f.Wide("out.lst");
         a.m_muxListFile = f.Wide("mux.lst");
       },
       11},
      {"mux and nav lists without cell list",
       [](MMakeVobArg& a, const TempFolder& f) {
         a.m_outputFile = f.Wide("out.vob");
         a.m_outListFile = f.Wide("out.lst");
         a.m_muxListFile = f.Wide("mux.lst");
         a.m_navListFile = f.Wide("nav.lst");
       },
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    filetest::MessageLog log;
    // A VOB of an earlier run at the output path goes with the failure.
    filetest::WriteAll(folder.File("out.vob"), "old");
    MMakeVobArg arg;
    c.fill(arg, folder);
    EXPECT_EQ(MakeVob(&arg), c.code);
    // The record is marked as started even when its checks refuse it.
    EXPECT_EQ(arg.m_started, 1);
    EXPECT_TRUE(Shown(log, "E:" + Utf8(GetMakeVobResultText(c.code))))
        << ::testing::PrintToString(log.messages);
    // The old file can be removed only where the record names it. In the first two cases the
    // output path is empty, so out.vob stays.
    EXPECT_EQ(filetest::Exists(folder.File("out.vob")), arg.m_outputFile.IsEmpty());
    // One guard spans all the cases, so this also shows that none of the earlier ones reached the
    // multiplexer.
    EXPECT_TRUE(makevobtest::Record().mux.empty());
  }
}

TEST(MakeVobEntry, EveryCodeUpTo44HasItsText) {
  for (int code = 1; code <= 44; ++code) {
    // Code 2 is the one gap in the range: it has no text and gives null, so callers must check
    // before they use the result.
    EXPECT_EQ(GetMakeVobResultText(code) == nullptr, code == 2) << code;
    if (code != 2) {
      // The texts begin with a space because they are shown straight after a prefix such as "E:".
      EXPECT_EQ(GetMakeVobResultText(code)[0], u' ') << code;
    }
  }
  EXPECT_EQ(GetMakeVobResultText(0), nullptr);
  EXPECT_EQ(GetMakeVobResultText(45), nullptr);
  // Spot checks of the three tables, which word the same codes differently.
  EXPECT_EQ(Utf8(GetMakeVobResultText(30)), " Multiplex is failed.");
  EXPECT_EQ(Utf8(GetMakeVobResultText(44)), " DVD spec violation.");
  EXPECT_EQ(Utf8(GetMakeVobMuxText(5)), " Can't read mux list file.");
  EXPECT_EQ(Utf8(GetMakeVobMuxText(59)), " The preceding VOB in seamless connection is too short.");
  EXPECT_EQ(GetMakeVobMuxText(60), nullptr);
  EXPECT_EQ(Utf8(GetMakeVobIlvText(46)), " Can't make all ILVUs completely.");
  EXPECT_EQ(GetMakeVobIlvText(47), nullptr);
  // A null record is answered with 3, and there is no record in which to mark a start.
  EXPECT_EQ(MakeVob(nullptr), 3);
}

// The lists of a one-block job on an NTSC video made by ffmpeg.
class MakeVobJob : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("clip.m2v"), "720x480", "30000/1001"));
    // The V line covers 00:00:00:00 to 00:00:01:29, frames 0 to 59, matching the MAIN line below.
    // The text is kept in muxList because runs use up the lists, and tests with several runs write
    // them again.
    muxList = "V  1  00:00:00:00 \"" + folder.File("clip.m2v") +
              "\" 00:00:00:00 00:00:01:29 00:00:00:00 00:00:01:29 \"T\" 0 \"-\" \"-\" \r\n";
    filetest::WriteAll(folder.File("main.mux"), muxList);
  }
  void WriteInfo(const std::string& text) { filetest::WriteAll(folder.File("info.txt"), text); }
  void Fill(MMakeVobArg& arg, bool messageFile) {
    arg.m_outputFile = folder.Wide("out.vob");
    arg.m_outListFile = folder.Wide("out.lst");
    arg.m_infoListFile = folder.Wide("info.txt");
    // The message file is optional; only tests that pass true have a messages.txt to read or
    // remove.
    if (messageFile) arg.m_messageFile = folder.Wide("messages.txt");
  }
  std::string Main() const {
    return makevobtest::InfoLine("MAIN", 0, 1, "00:00:00:00", "00:00:01:29", "00:00:02:00",
                                 folder.File("main"), 0);
  }
  std::string Angle(const std::string& type, int order, int stream, const std::string& start,
                    const std::string& end, const std::string& lists) const {
    return makevobtest::InfoLine(type, order, stream, start, end, "00:00:00:15", folder.File(lists), 2);
  }
  TempFolder folder;
  std::string muxList;
};

// An engine's failure is reported twice: first with the text of the engine's own table, then with
// MakeVob's code for it, 30 for the multiplexer and 33 for the interleaver. The "MakeVob
// terminated" line is left out then, and written when MakeVob itself refuses the job, as with the
// adjacent blocks.
TEST_F(MakeVobJob, MessageFileGetsTerminatedUnlessAnEngineFailed) {
  struct Case {
    const char* name;
    int muxResult;
    int ilvResult;
    bool interleaved;  // one angle block over the whole VOB
    bool adjacent;     // two interleaved blocks side by side
    int code;
    const char* engineText;  // the engine table's text shown first
    bool terminatedLine;
  };
  const Case cases[] = {
      {"multiplexer fails", 21, 0, false, false, 30,
       " Total bitrate is too HIGH. Please reduce the stream bitrate or the number of stream.", false},
      {"interleaver fails", 0, 5, true, false, 33, " Read interleave list file not specified.", false},
      {"adjacent interleaved blocks", 0, 0, false, true, 44, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makevobtest::EngineGuard engines;
    makevobtest::Record().muxResult = c.muxResult;
    makevobtest::Record().ilvResult = c.ilvResult;
    filetest::MessageLog log;
    std::string info = Main();
    if (c.interleaved) {
      // The interleaver runs only for an interleaved block; without these angles its result 5
      // would never come into play.
      info += Angle("SM", 1, 1, "00:00:00:00", "00:00:01:29", "a1") +
              Angle("SM", 1, 2, "00:00:00:00", "00:00:01:29", "a2");
      for (const char* name : {"a1.mux", "a2.mux"}) filetest::WriteAll(folder.File(name), muxList);
    }
    if (c.adjacent) {
      // Frames 10 to 19 and 20 to 29 touch. The plain frames 0 to 9 form block 1, which is why the
      // messages name blocks #2 and #3.
      info += Angle("SM", 1, 1, "00:00:00:10", "00:00:00:19", "a1") +
              Angle("SM", 2, 1, "00:00:00:20", "00:00:00:29", "a2");
    }
    WriteInfo(info);
    // The block's lists go with a failed block.
    filetest::WriteAll(folder.File("main.mux"), muxList);
    MMakeVobArg arg;
    Fill(arg, true);
    EXPECT_EQ(MakeVob(&arg), c.code);
    if (c.engineText) {
      EXPECT_TRUE(Shown(log, std::string("E:") + c.engineText)) << ::testing::PrintToString(log.messages);
    }
    EXPECT_TRUE(Shown(log, "E:" + Utf8(GetMakeVobResultText(c.code))));
    const std::string messages = filetest::ReadAll(folder.File("messages.txt"));
    EXPECT_EQ(messages.find("MakeVob terminated") != std::string::npos, c.terminatedLine) << messages;
    if (c.adjacent) {
      EXPECT_TRUE(Shown(log, "E: The interleaved blocks #2 and #3 are located continuously."));
      EXPECT_TRUE(Shown(log, "E: The DVD-Video format does not allow it."));
      // The block table is checked before any multiplexing, so not even the plain first block is
      // run.
      EXPECT_TRUE(makevobtest::Record().mux.empty());
    }
    EXPECT_FALSE(filetest::Exists(folder.File("out.vob")));
    EXPECT_FALSE(filetest::Exists(folder.File("out.lst")));
    EXPECT_FALSE(filetest::Exists(folder.File("info.txt")));
    // Removed so that a line written in this case cannot satisfy or spoil the search in the next
    // one.
    std::remove(folder.File("messages.txt").c_str());
  }
}

TEST_F(MakeVobJob, CancelledEngineRunKeepsItsCodeAndLeavesNoVob) {
  makevobtest::EngineGuard engines;
  // The multiplexer's cancel code passes through MakeVob unchanged. It is not turned into 30, and
  // the text for 30 is not shown.
  makevobtest::Record().muxResult = -10000;
  std::atomic<bool> stop{true};
  filetest::MessageLog log;
  WriteInfo(Main());
  MMakeVobArg arg;
  Fill(arg, true);
  arg.SetStopFlagPtr(&stop);
  // Files already at the output paths stand for what a stopped run has written; both must be gone
  // afterwards.
  filetest::WriteAll(folder.File("out.vob"), "partial");
  filetest::WriteAll(folder.File("out.lst"), "partial");
  EXPECT_EQ(MakeVob(&arg), -10000);
  EXPECT_FALSE(Shown(log, "E:" + Utf8(GetMakeVobResultText(30))));
  EXPECT_FALSE(filetest::Exists(folder.File("out.vob")));
  EXPECT_FALSE(filetest::Exists(folder.File("out.lst")));
  // The flag is set before the start, yet the first run is still made: here the cancel arrives as
  // the engine's result. The next check shows that the engine gets the caller's own flag, by
  // address.
  ASSERT_EQ(makevobtest::Record().mux.size(), 1u);
  EXPECT_EQ(makevobtest::Record().mux[0].GetStopFlagPtr(), &stop);
}

TEST_F(MakeVobJob, InfoListWithoutMainLineFirstIsRefused) {
  makevobtest::EngineGuard engines;
  // Three ways to lack a usable MAIN line at the front: no data lines at all, an angle line first,
  // and a MAIN line cut off after its start time. Each gives 7.
  const std::string lists[] = {
      "# only a comment\r\n",
      Angle("SM", 1, 1, "00:00:00:00", "00:00:00:29", "a1"),
      "MAIN  0  1  00:00:00:00\r\n" + Angle("SM", 1, 1, "00:00:00:00", "00:00:00:29", "a1"),
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    filetest::MessageLog log;
    WriteInfo(list);
    MMakeVobArg arg;
    Fill(arg, true);
    EXPECT_EQ(MakeVob(&arg), 7);
    // No engine has failed, so the terminated line is written.
    EXPECT_NE(filetest::ReadAll(folder.File("messages.txt")).find("MakeVob terminated"), std::string::npos);
    EXPECT_TRUE(makevobtest::Record().mux.empty());
    std::remove(folder.File("messages.txt").c_str());
  }
}

// A plain block, an interleaved two-angle block and a plain block: each
// run gets its block's mux list, the seamless flags of its place and the
// counters carried from the runs before.
TEST_F(MakeVobJob, BlocksAfterTheFirstCarryTheCounters) {
  struct Case {
    const char* name;
    bool angles;
    int vobSeamless;                // the record's flags
    std::vector<int> seamless;      // each multiplexer run's flags
    std::vector<int> vobIds;        // each multiplexer run's first VOB_ID
    std::vector<int> lbnBases;      // each multiplexer run's first sector
    std::vector<int> rowNoOffsets;  // each multiplexer run's row number offset
    int partSectors;                // every run's part limit: only a one-block VOB has one
  };
  // Inside the VOB, the first run gets flag 2, the last 1 and those between 3; record flags of 3
  // fill in the outer sides too. Sector bases add up as 11 + 1 = 12, then 12 + 30 = 42, and the
  // row offset as 4 + 10 = 14. All three streams of the block start from the same VOB_ID, 2, so
  // the closing block begins at 5.
  const Case cases[] = {
      // Block 1 ends at sector 11 and row 4; the interleaver reports 30
      // sectors and ten rows, and the three streams of its block take
      // VOB_IDs 2, 3 and 4.
      {"three blocks", true, 0, {2, 3, 3, 3, 1}, {1, 2, 2, 2, 5}, {0, 12, 12, 12, 42}, {0, 0, 0, 0, 14}, 0},
      {"three blocks of a seamless VOB",
       true,
       3,
       {3, 3, 3, 3, 3},
       {1, 2, 2, 2, 5},
       {0, 12, 12, 12, 42},
       {0, 0, 0, 0, 14},
       0},
      {"one block keeps the record's flags", false, 0, {0}, {1}, {0}, {0}, 524287},
      {"one seamless block", false, 3, {3}, {1}, {0}, {0}, 524287},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makevobtest::EngineGuard engines;
    // Written again for every case, since the run before may have consumed the lists.
    filetest::WriteAll(folder.File("main.mux"), muxList);
    filetest::WriteAll(folder.File("main.cel"), "CEL 1 00:00:00:00 \"a\"\r\nCEL 2 00:00:00:20 \"b\"\r\n");
    filetest::WriteAll(folder.File("main.nav"), "DSI 1 00:00:00:00 \"d\"\r\n");
    std::string info = Main();
    if (c.angles) {
      // Frames 10 to 19 are interleaved, which leaves plain blocks of frames 0 to 9 and 20 to 59.
      // That makes five multiplexer runs: one, three and one.
      info += Angle("SM", 1, 1, "00:00:00:10", "00:00:00:19", "a1") +
              Angle("SM", 1, 2, "00:00:00:10", "00:00:00:19", "a2");
      for (const char* name : {"a1.mux", "a2.mux"}) filetest::WriteAll(folder.File(name), muxList);
    }
    WriteInfo(info);
    MMakeVobArg arg;
    Fill(arg, false);
    arg.m_seamlessFlags = c.vobSeamless;
    arg.m_partSectors = 524287;
    // The stand-in interleaver's out list has no rows to condense.
    if (!c.angles) arg.m_vobInfoFile = folder.Wide("out.vof");
    ASSERT_EQ(MakeVob(&arg), 0);
    if (!c.angles) {
      EXPECT_EQ(
          filetest::ReadAll(folder.File("out.vof")),
          "Quillmark VOB info file V1.0\n# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\nCEL\t1\t1\t0\t11\n");
    }
    const auto& runs = makevobtest::Record().mux;
    // Asserted because the loop indexes the expected lists by run.
    ASSERT_EQ(runs.size(), c.seamless.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs[i].m_seamlessFlags, c.seamless[i]);
      EXPECT_EQ(runs[i].m_firstVobId, c.vobIds[i]);
      EXPECT_EQ(runs[i].m_lbnBase, c.lbnBases[i]);
      EXPECT_EQ(runs[i].m_outListNoOffset, c.rowNoOffsets[i]);
      EXPECT_EQ(runs[i].m_partSectors, c.partSectors);
    }
    if (c.angles) {
      // The MAIN stream's runs see only their block's part of the video.
      const auto& lists = makevobtest::Record().muxLists;
      // Runs 0, 1 and 4 belong to the MAIN stream; 2 and 3 are the angles, which have lists of
      // their own. The three parts follow on without a gap: 0 to 9, 10 to 19 and 20 to 59.
      EXPECT_NE(lists[0].find("00:00:00:00 00:00:00:09 \"T\""), std::string::npos) << lists[0];
      EXPECT_NE(lists[1].find("00:00:00:10 00:00:00:19 \"T\""), std::string::npos) << lists[1];
      EXPECT_NE(lists[4].find("00:00:00:20 00:00:01:29 \"T\""), std::string::npos) << lists[4];
      ASSERT_EQ(makevobtest::Record().ilv.size(), 1u);
      EXPECT_EQ(makevobtest::Record().ilv[0].m_lbnBase, 12);
      // The interleaver gets the row count so far, 4, as its base, while the streams it merges are
      // run with a row offset of 0.
      EXPECT_EQ(makevobtest::Record().ilv[0].m_vobuNoBase, 4);
      for (const char* name : {"main.mux.tmp", "main.cel.tmp", "main.nav.tmp"})
        EXPECT_FALSE(filetest::Exists(folder.File(name))) << name;
    }
  }
}

// A job of several blocks that fails in its first block leaves neither
// its VOB nor the copies of the MAIN lists behind.
TEST_F(MakeVobJob, FailedBlockJobLeavesNoListCopies) {
  makevobtest::EngineGuard engines;
  // The failure comes from the very first run, after the job has been split into blocks and before
  // the interleaver has a turn.
  makevobtest::Record().muxResult = 21;
  filetest::WriteAll(folder.File("main.cel"), "CEL 1 00:00:00:00 \"a\"\r\n");
  filetest::WriteAll(folder.File("main.nav"), "DSI 1 00:00:00:00 \"d\"\r\n");
  for (const char* name : {"a1.mux", "a2.mux"}) filetest::WriteAll(folder.File(name), muxList);
  WriteInfo(Main() + Angle("SM", 1, 1, "00:00:00:10", "00:00:00:19", "a1") +
            Angle("SM", 1, 2, "00:00:00:10", "00:00:00:19", "a2"));
  MMakeVobArg arg;
  Fill(arg, false);
  EXPECT_EQ(MakeVob(&arg), 30);
  // The job would need five runs; it stops after the failed one.
  EXPECT_EQ(makevobtest::Record().mux.size(), 1u);
  for (const char* name : {"main.mux.tmp", "main.cel.tmp", "main.nav.tmp", "out.vob"})
    EXPECT_FALSE(filetest::Exists(folder.File(name))) << name;
}

}  // namespace
