// The info list and the block streams: the reorder, the block table, the
// interleave interval override, the streams of an interleaved block and
// the records handed to the engines (recording stand-ins), angle numbering
// and the sector snapping of the out-list reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MakeVobTestSupport.h"
#include "MuxIlv.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"

namespace {

using filetest::TempFolder;
using makevobtest::Record;

// Gives each test its own folder and the options that point a MuxIlv at it. Tests build the info
// list from Main and Line, then drive MuxIlv or MuxVob directly, or MakeVob for the whole path.
// Those that go through ReadInfoListFile call MakeVideo first, because the frame rate that turns
// timecodes into frame numbers comes from the video named in main.mux.
class InfoList : public ::testing::Test {
 protected:
  void SetUp() override {
    info = folder.File("info.txt");
    options.outputFile = folder.Wide("out.vob");
    options.outListFile = folder.Wide("out.lst");
    options.infoListFile = folder.Wide("info.txt");
  }
  // An NTSC video of two seconds' worth of lists, for the readers that
  // take the video standard from the MAIN mux list.
  void MakeVideo() {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("clip.m2v"), "720x480", "30000/1001"));
    // The V line claims 00:00:00:00 to 00:00:09:29 with an inclusive end, 300 frames at 30 a
    // second, the same span as the default MAIN line.
    muxList = "V  1  00:00:00:00 \"" + folder.File("clip.m2v") +
              "\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"T\" 0 \"-\" \"-\" \r\n";
    filetest::WriteAll(folder.File("main.mux"), muxList);
  }
  std::string Main(const std::string& end = "00:00:09:29") const {
    return makevobtest::InfoLine("MAIN", 0, 1, "00:00:00:00", end, "00:00:10:00", folder.File("main"), 0);
  }
  // The length text and the last argument stay the same whatever the times are, so tests vary only
  // type, order, stream, times and lists. The lists argument is a stem in the test folder: "a1"
  // stands for a1.mux and its sibling lists.
  std::string Line(const std::string& type, int order, int stream, const std::string& start,
                   const std::string& end, const std::string& lists = "a") const {
    return makevobtest::InfoLine(type, order, stream, start, end, "00:00:00:10", folder.File(lists), 2);
  }
  // The reordered text, or the code.
  int Reorder(const std::string& text, std::string& out) {
    // The text goes to the path SetUp stored in the options, which is where the new MuxIlv looks
    // for it. The output is read back whatever the code is, so a caller can check either.
    filetest::WriteAll(info, text);
    MuxIlv work;
    work.SetCmdOption(options);
    const int code = work.ReorderInfoList(folder.File("tmp.txt"));
    out = filetest::ReadAll(folder.File("tmp.txt"));
    return code;
  }

  TempFolder folder;
  std::string info;
  std::string muxList;
  MuxIlv::Options options;
};

TEST_F(InfoList, ReorderPutsAnglesInOrderAndKeepsStories) {
  const std::string c1 = "# first comment\r\n";
  const std::string c2 = "# a later comment\r\n";
  const std::string main = Main();
  const std::string sm2 = Line("SM", 2, 2, "00:00:05:00", "00:00:05:29", "sm2");
  const std::string sm1a = Line("SM", 2, 1, "00:00:05:00", "00:00:05:29", "sm1a");
  const std::string sm1b = Line("SM", 2, 1, "00:00:05:00", "00:00:05:29", "sm1b");
  const std::string nsm1 = Line("NSM", 1, 1, "00:00:01:00", "00:00:01:29", "nsm1");
  // Every input story defaults to stream number 1, so the 2 and 3 in the expected text can only
  // come from the reorder.
  auto mlt = [this](const std::string& lists, int n = 1) {
    return Line("MLT", 3, n, "00:00:07:00", "00:00:07:29", lists);
  };
  auto prn = [this](const std::string& lists, int n = 1) {
    return Line("PRN", 1, n, "00:00:01:00", "00:00:01:29", lists);
  };
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In the first case sm1a and sm1b share order 2 and stream 1, so the later sm1b takes the place;
  // nsm1 moves ahead with order 1 and sm2 follows with stream 2. Both comments stay in their input
  // order around MAIN, while the unknown type, the cut-off SM line and the blank line are dropped.
  // Stories with equal order and number do not replace each other as angles do.
  const std::vector<Case> cases = {
      {"comments and MAIN first, angles by order and stream number, a later duplicate wins",
       sm2 + c1 + sm1a + main + nsm1 + c2 + sm1b + "XYZ  1  1\r\nSM 1\r\n\r\n",
       c1 + main + c2 + nsm1 + sm1b + sm2},
      {"three stories of one order are kept and numbered 1, 2, 3", main + mlt("m1") + mlt("m2") + mlt("m3"),
       main + mlt("m1") + mlt("m2", 2) + mlt("m3", 3)},
      {"PRN lines are stories too", main + prn("p1") + prn("p2"), main + prn("p1") + prn("p2", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(Reorder(c.in, out), 0);
    EXPECT_EQ(out, c.out);
  }
  std::string out;
  // A negative order fails the whole reorder with code 4; the line is not just skipped.
  EXPECT_EQ(Reorder(main + Line("SM", -1, 1, "00:00:01:00", "00:00:01:29"), out), 4);
}

TEST_F(InfoList, BlockTablesCutTheMainStream) {
  MakeVideo();
  // Start and end are frame numbers, both inclusive. Plain stretches of the main stream have
  // interleaved 0 and order 0.
  struct Expect {
    int interleaved, order, start, end;
  };
  struct Case {
    const char* name;
    std::string angles;
    std::vector<Expect> blocks;
    int check;  // CheckBlockTable's code
  };
  // At 30 frames a second 00:00:02:29 is 2 * 30 + 29 = 89, so the plain block after it starts at
  // 90. Blocks tile frames 0 to 299 without gaps, and no empty plain block is made where an
  // interleaved one touches the start or end of the VOB. Two adjacent interleaved blocks still get
  // a table; only CheckBlockTable refuses them, with 44.
  const std::vector<Case> cases = {
      {"no angle lines", "", {{0, 0, 0, 299}}, 0},
      {"an interleaved block at the start",
       Line("SM", 1, 1, "00:00:00:00", "00:00:02:29") + Line("SM", 1, 2, "00:00:00:00", "00:00:02:29"),
       {{1, 1, 0, 89}, {0, 0, 90, 299}},
       0},
      {"an interleaved block at the end",
       Line("NSM", 1, 1, "00:00:08:00", "00:00:09:29"),
       {{0, 0, 0, 239}, {1, 1, 240, 299}},
       0},
      {"one in the middle",
       Line("MLT", 1, 1, "00:00:01:00", "00:00:01:29"),
       {{0, 0, 0, 29}, {1, 1, 30, 59}, {0, 0, 60, 299}},
       0},
      {"two side by side",
       Line("SM", 1, 1, "00:00:01:00", "00:00:01:29") + Line("SM", 2, 1, "00:00:02:00", "00:00:02:29"),
       {{0, 0, 0, 29}, {1, 1, 30, 59}, {1, 2, 60, 89}, {0, 0, 90, 299}},
       44},
      {"one over the whole VOB", Line("SM", 1, 1, "00:00:00:00", "00:00:09:29"), {{1, 1, 0, 299}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::MessageLog log;
    filetest::WriteAll(info, Main() + c.angles);
    MuxIlv work;
    work.SetCmdOption(options);
    ASSERT_EQ(work.ReadInfoListFile(), 0);
    EXPECT_EQ(work.GetVideoStandard(), makevob::kStandardNtsc);
    // Asserted, not just expected, because the loop indexes GetBlocks by the expected count.
    ASSERT_EQ(work.GetBlockCount(), static_cast<int>(c.blocks.size()));
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      const MuxIlv::Block& b = work.GetBlocks()[i];
      EXPECT_EQ(
          (std::vector<int>{b.interleaved, b.order, b.start, b.end}),
          (std::vector<int>{c.blocks[i].interleaved, c.blocks[i].order, c.blocks[i].start, c.blocks[i].end}))
          << "block " << i;
    }
    EXPECT_EQ(work.CheckBlockTable(), c.check);
    // The messages count blocks from 1, so #2 and #3 are the entries at index 1 and 2.
    if (c.check == 44) {
      EXPECT_EQ(log.messages,
                (std::vector<std::string>{"E: The interleaved blocks #2 and #3 are located continuously.",
                                          "E: The DVD-Video format does not allow it."}));
    }
  }
}

// The limit counts plain blocks too: 32 interleaved blocks, 31 gaps between them, a head and a
// tail make 65, while 31 interleaved blocks make 31 + 30 + 2 = 63.
TEST_F(InfoList, MoreThan64BlocksAreRefused) {
  MakeVideo();
  // 32 interleaved blocks with gaps between them fill 65 blocks.
  std::string angles;
  for (int k = 0; k < 32; ++k) {
    // Each block is four frames long with four plain frames before it: 4 to 7, 12 to 15, up to 252
    // to 255 for k = 31. That leaves frames 256 to 299 as the tail.
    angles += Line("SM", k + 1, 1, makevob::TimecodeText(8 * k + 4, 3), makevob::TimecodeText(8 * k + 7, 3));
  }
  filetest::WriteAll(info, Main() + angles);
  MuxIlv work;
  work.SetCmdOption(options);
  EXPECT_EQ(work.ReadInfoListFile(), 7);
  // 31 of them fit.
  angles.clear();
  for (int k = 0; k < 31; ++k) {
    angles += Line("SM", k + 1, 1, makevob::TimecodeText(8 * k + 4, 3), makevob::TimecodeText(8 * k + 7, 3));
  }
  filetest::WriteAll(info, Main() + angles);
  // A new object, so that nothing of the refused read can count towards the second table.
  MuxIlv fits;
  fits.SetCmdOption(options);
  EXPECT_EQ(fits.ReadInfoListFile(), 0);
  EXPECT_EQ(fits.GetBlockCount(), 63);
}

// One interleaved block over the whole VOB through MakeVob with both
// engines recorded.
TEST_F(InfoList, InterleavedBlockHandsItsStreamsToTheEngines) {
  MakeVideo();
  struct Case {
    const char* name;
    std::string type;  // of both angles
    bool mainAngle;    // the main stream's record carries angle number 1 (else interleave number 1)
  };
  const Case cases[] = {
      {"seamless angles", "SM", true}, {"non-seamless angles", "NSM", true}, {"stories", "MLT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guard is made anew for each case, since the size checks below count the runs of this
    // case alone.
    makevobtest::EngineGuard engines;
    // The override shows up as the 4 that ends each row of the interleave list below.
    muxtest::ScopedEnv interval("INTERLEAVE_INTERVAL", "4");
    for (const char* name : {"main.mux", "a1.mux", "a2.mux"}) filetest::WriteAll(folder.File(name), muxList);
    // The info list is gone after each run, as checked at the end of the loop, so every case
    // writes its inputs again.
    filetest::WriteAll(info, Main() + Line(c.type, 1, 1, "00:00:00:00", "00:00:09:29", "a1") +
                                 Line(c.type, 1, 2, "00:00:00:00", "00:00:09:29", "a2"));
    MMakeVobArg arg;
    arg.m_outputFile = folder.Wide("out.vob");
    arg.m_outListFile = folder.Wide("out.lst");
    arg.m_infoListFile = folder.Wide("info.txt");
    arg.m_firstVobId = 3;
    arg.m_lbnBase = 500;
    arg.m_seamlessFlags = 3;
    ASSERT_EQ(MakeVob(&arg), 0);
    ASSERT_EQ(Record().mux.size(), 3u);
    const std::string out = folder.File("out");
    for (int n = 0; n < 3; ++n) {
      const MMuxArg& m = Record().mux[static_cast<size_t>(n)];
      SCOPED_TRACE("stream " + std::to_string(n));
      // Stream 0 is the main stream and 1 and 2 are the two lines of the block; each multiplexes
      // into its own numbered temporary, which the interleaver then merges into out.vob.
      EXPECT_EQ(m.m_outputFile.ToUtf8(), out + ".vob." + std::to_string(n));
      EXPECT_EQ(m.m_outListFile.ToUtf8(), out + ".lst." + std::to_string(n));
      EXPECT_EQ(m.m_firstVobId, 3);
      EXPECT_EQ(m.m_lbnBase, 500);
      EXPECT_EQ(m.m_deleteTempFiles, 1);
      EXPECT_EQ(m.m_seamlessFlags, 3);
      EXPECT_EQ(m.m_stripSeqEnd, 1);
      EXPECT_EQ(m.m_preUnit, 0);
      EXPECT_EQ(m.m_append, 0);
      EXPECT_EQ(m.m_parameterFile.ToUtf8(),
                folder.File("params.txt") + (n == 0 ? "" : "." + std::to_string(n)));
      // Streams 1 and 2 are both pointed at the main stream's parameter file, while the main
      // stream itself has none to follow.
      EXPECT_EQ(m.m_nextParameterFile.ToUtf8(), n == 0 ? "" : folder.File("params.txt"));
    }
    const bool angles = c.type != "MLT";
    // With angles the main stream is number 1 and the lines count on as 2 and 3, with interleave
    // number 0. With stories it is the other way round: the angle number is 0 and the interleave
    // number 1.
    EXPECT_EQ(Record().mux[0].m_angleNo, angles ? 1 : 0);
    EXPECT_EQ(Record().mux[0].m_interleaveNo, angles ? 0 : 1);
    EXPECT_EQ(Record().mux[1].m_angleNo, angles ? 2 : 0);
    EXPECT_EQ(Record().mux[2].m_angleNo, angles ? 3 : 0);
    EXPECT_EQ(Record().mux[2].m_interleaveNo, angles ? 0 : 1);
    ASSERT_EQ(Record().ilv.size(), 1u);
    const MIlvArg& ilv = Record().ilv[0];
    EXPECT_EQ(ilv.m_ilvListFile.ToUtf8(), out + ".lst.ilv");
    EXPECT_EQ(ilv.m_outputFile.ToUtf8(), out + ".vob");
    EXPECT_EQ(ilv.m_firstVobId, 3);
    EXPECT_EQ(ilv.m_lbnBase, 500);
    EXPECT_EQ(ilv.m_append, 0);
    // The stand-in's out lists: four VOBUs of 15 frames, 3 sectors each;
    // the block's 300 frames reach past them, so every stream ends at 11.
    const std::string rows[] = {"MAIN 0 0 11 \"" + out + ".vob.0\" \"" + out + ".lst.0\" 0 11 4\n",
                                c.type + " 2 0 11 \"" + out + ".vob.1\" \"" + out + ".lst.1\" 0 11 4\n",
                                c.type + " 3 0 11 \"" + out + ".vob.2\" \"" + out + ".lst.2\" 0 11 4\n"};
    // Rows come in stream order, MAIN first. Stories are numbered 2 and 3 here as well, although
    // their multiplexer records carry angle number 0.
    EXPECT_EQ(Record().ilvLists[0], rows[0] + rows[1] + rows[2]);
    // The block's temporaries are gone; the final files remain.
    for (const char* name :
         {"out.vob.0", "out.lst.1", "out.vob.2", "out.lst.ilv", "params.txt", "info.txt"}) {
      EXPECT_FALSE(filetest::Exists(folder.File(name))) << name;
    }
    EXPECT_TRUE(filetest::Exists(folder.File("out.vob")));
  }
}

TEST_F(InfoList, AnglesAreNumberedWithinTheirGroups) {
  MuxIlv work;
  work.SetCmdOption(options);
  makevob::InfoLine main;
  main.vobType = makevob::kVobMain;
  ASSERT_EQ(work.AddMuxVob(main, 1, MString(u"l.0"), MString(u"v.0")), 0);
  int n = 1;
  for (int order : {1, 2}) {
    for (int stream : {1, 2}) {
      makevob::InfoLine line;
      line.vobType = makevob::kVobMlt;
      line.order = order;
      line.streamNo = stream;
      // Both streams of one order get the same times, 10 to 15 for order 1 and 20 to 25 for order
      // 2, because a group accepts only lines that match its own.
      line.partStart = 10 * order;
      line.partEnd = 10 * order + 5;
      ASSERT_EQ(work.AddMuxVob(line, 1, MString(u"l"), MString(u"v")), 0);
      ++n;
    }
  }
  // Runs after the last AddMuxVob: the numbers and the links to the main stream checked below need
  // complete groups.
  work.LinkAngles();
  ASSERT_EQ(work.GetMuxVobList().size(), 2u);
  for (const auto& group : work.GetMuxVobList()) {
    ASSERT_EQ(group->m_vobs.size(), 2u);
    // Numbering starts again at 2 in each group, so order 2 gets 2 and 3 rather than 4 and 5.
    EXPECT_EQ(group->m_vobs[0]->m_angleNo, 2);
    EXPECT_EQ(group->m_vobs[1]->m_angleNo, 3);
    EXPECT_EQ(group->m_vobs[1]->m_main, work.GetMainMuxVob());
  }
  // Stories only: the main stream interleaves without angles.
  EXPECT_EQ(work.GetMainMuxVob()->m_interleaveType, 2);
  // A line whose times differ from its group's is refused.
  makevob::InfoLine late;
  late.vobType = makevob::kVobMlt;
  late.order = 1;
  // Only the start differs from group 1 (11 against 10); one mismatched time is enough for the
  // refusal.
  late.partStart = 11;
  late.partEnd = 15;
  filetest::MessageLog log;
  EXPECT_EQ(work.AddMuxVob(late, 1, MString(u"l"), MString(u"v")), 26);
  ASSERT_EQ(log.messages.size(), 1u);
  // Only the beginning of the message is compared, as the rest depends on the times.
  EXPECT_EQ(log.messages[0].rfind("E:mismatch timecode in the list : start(", 0), 0u);
}

TEST_F(InfoList, OutListSectorsSnapToTheNearerVobuEdge) {
  // Four VOBUs of 15 frames: frames [15i, 15i + 15) in sectors 3i .. 3i + 2.
  filetest::WriteAll(folder.File("s.lst"), makevobtest::FakeOutList(4, 15, 1));
  struct Case {
    int partStart, partEnd, startLbn, endLbn;
  };
  // In {20, 40} frame 20 lies 5 frames into VOBU 15 to 29, so the start snaps back to sector 3;
  // frame 40 lies 4 frames before the end of VOBU 30 to 44, so the end snaps on to sector 8. In
  // {14, 15} the start moves forward to 3 and the end back to 2: the range is empty, its end one
  // below its start, and the call still returns 0.
  const Case cases[] = {
      {0, 59, 0, 11},    // the whole stream
      {20, 40, 3, 8},    // 20 is nearer the start of its VOBU; 40 nearer the end of its VOBU
      {27, 47, 6, 8},    // 27 is nearer the end (next VOBU); 47 nearer the start (previous VOBU's end)
      {0, 1000, 0, 11},  // an end past the rows: the last row
      {14, 15, 3, 2},    // one frame before a VOBU edge on either side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.partStart) + ".." + std::to_string(c.partEnd));
    MuxVob main;
    main.m_vobType = makevob::kVobMain;
    main.m_outListFile = folder.Wide("s.lst");
    main.m_partStart = c.partStart;
    main.m_partEnd = c.partEnd;
    ASSERT_EQ(main.GetOutListInfo(), 0);
    EXPECT_EQ(main.m_startLbn, c.startLbn);
    EXPECT_EQ(main.m_endLbn, c.endLbn);
    // The last row number belongs to the whole list and does not shrink with the part.
    EXPECT_EQ(main.m_lastRowNo, 4);
    // An angle takes the main stream's bounds as its offsets.
    MuxVob angle;
    angle.m_vobType = makevob::kVobSm;
    angle.m_outListFile = folder.Wide("s.lst");
    // The main stream has to be read first, since the angle copies its offsets from the bounds
    // found there.
    angle.m_main = &main;
    ASSERT_EQ(angle.GetOutListInfo(), 0);
    EXPECT_EQ(angle.m_offsetStartLbn, c.startLbn);
    EXPECT_EQ(angle.m_offsetEndLbn, c.endLbn);
  }
  MuxVob orphan;
  orphan.m_vobType = makevob::kVobSm;
  orphan.m_outListFile = folder.Wide("s.lst");
  // A stream that is not MAIN and has no main stream to refer to gives 4, even though its list can
  // be read.
  EXPECT_EQ(orphan.GetOutListInfo(), 4);
  orphan.m_outListFile = folder.Wide("missing.lst");
  // Still without a main stream, yet the code is 22: the missing file is noticed before the
  // missing link.
  EXPECT_EQ(orphan.GetOutListInfo(), 22);
}

}  // namespace
