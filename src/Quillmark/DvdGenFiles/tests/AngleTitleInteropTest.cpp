// A title over a VOB that the VOB maker made through the real multiplexer
// and interleaver: a plain block, a two-angle block (seamless or not) and
// a plain block, with the track's audio. The title set (its angle cells in
// one cell block) and the video manager are written by the generator's own
// classes; libdvdnav plays the title with angle 1 and again with angle 2 to
// its end without an error, and inside the angle block it returns, in
// order, the packs other than navigation packs of the chosen angle's own
// multiplexed stream. In the seamless block it also changes angle
// mid-cell and goes on with the other angle's stream at its next ILVU.
// mpv plays the seamless title without a time-stamp complaint.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || defined(QM_NO_DVDNAV)

namespace {

TEST(AngleTitleInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread and libdvdnav"); }

}  // namespace

#else

#include <dvdnav/dvdnav.h>
#include <unistd.h>

#include "BlockJobSupport.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "DvdGenFiles.h"
#include "MakeVob.h"
#include "support/DvdnavPlay.h"
#include "support/IfoTableBuilder.h"
#include "support/VmgFixture.h"

namespace {

// What libdvdnav returned while playing: the data packs inside the angle
// block (the PGC's cells 2 and 3), the cells entered, and whether it
// stopped at the title's end without an error.
constexpr char kMpvPlayer[] = "/usr/bin/mpv";

struct AnglePlayback {
  std::string anglePacks;
  std::vector<int> cells;
  bool stopped = false;
};

// Plays the title with the given angle chosen once it plays, before its
// first pack; with switchAfter above 0 the other angle is asked for once
// that many data packs of the angle block have been returned.
AnglePlayback PlayTitle(const std::string& root, int angle, size_t switchAfter = 0) {
  AnglePlayback played;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, root.c_str()) != DVDNAV_STATUS_OK) {
    ADD_FAILURE() << "dvdnav_open";
    return played;
  }
  EXPECT_EQ(dvdnav_title_play(nav, 1), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
  bool angleSet = false;
  int cell = 0;
  played.stopped = gentest::PlayUntilStop(nav, [&](int event, const uint8_t* block, int length) {
    if (event == DVDNAV_BLOCK_OK && (cell == 2 || cell == 3)) {
      played.anglePacks.append(reinterpret_cast<const char*>(block), length);
      if (switchAfter > 0 && played.anglePacks.size() == switchAfter * 2048) {
        EXPECT_EQ(dvdnav_angle_change(nav, 3 - angle), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
      }
    }
    if (event != DVDNAV_CELL_CHANGE) return;
    if (!angleSet) {
      EXPECT_EQ(dvdnav_angle_change(nav, angle), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
      angleSet = true;
    }
    cell = reinterpret_cast<const dvdnav_cell_change_event_t*>(block)->cellN;
    played.cells.push_back(cell);
  });
  dvdnav_close(nav);
  return played;
}

// The packs of a multiplexed stream other than its navigation packs.
std::string DataPacks(const std::string& path) {
  const std::string bytes = filetest::ReadAll(path);
  std::string data;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    if (!navjudge::IsNavPack(reinterpret_cast<const uint8_t*>(bytes.data()) + at))
      data.append(bytes, at, 2048);
  }
  return data;
}

struct AngleTitleInterop : gentest::VmgFixture, ::testing::WithParamInterface<bool> {
  ProfileGuard profile;

  // Writes the title (seamless angles or not) and its video manager into
  // the folder through the VOB maker and the generator's classes; streams
  // gets the data packs of the block's multiplexed streams (the main angle,
  // then angle 2). Fails the test on any fault.
  void MakeTitle(bool seamless, std::string (&streams)[2]);
};

void AngleTitleInterop::MakeTitle(bool seamless, std::string (&streams)[2]) {
  blockjob::Job job;
  ASSERT_EQ(blockjob::MakeJob(folder,
                              seamless ? blockjob::Kind::kSeamlessAngles : blockjob::Kind::kNonSeamlessAngles,
                              &job, true),
            "");
  // The block's multiplexed streams (VOB.0 the main angle, VOB.1 angle 2)
  // are kept to compare with.
  const std::string vob = folder.File("VTS_01_1.MUX");
  MMakeVobArg arg;
  arg.m_outputFile = MString::FromUtf8(vob);
  arg.m_outListFile = folder.Wide("VTS_01_1.lst");
  arg.m_infoListFile = MString::FromUtf8(job.info);
  arg.m_deleteTempFiles = 0;
  {
    filetest::MessageLog log;
    ASSERT_EQ(MakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
  }
  streams[0] = DataPacks(vob + ".0");
  streams[1] = DataPacks(vob + ".1");
  ASSERT_FALSE(streams[0].empty());
  ASSERT_NE(streams[0], streams[1]);

  C_VobSet titles{"vts01_title"};
  titles.SetRun(&run);
  titles.AddVobFile(vob);
  ASSERT_EQ(titles.ReadOutList(folder.File("VTS_01_1.lst"), nullptr, nullptr), 0);
  gentest::TitleSetSpec spec;
  spec.titles = {
      {"angles",
       {{blockjob::kMainCells[0]}, {blockjob::kMainCells[1], job.blockCells[0]}, {blockjob::kMainCells[2]}}}};
  spec.timesFromUnits = true;
  spec.seamlessAngles = seamless;
  C_VtsInfo vts{"VTS 1"};
  vts.SetRun(&run);
  gentest::FillTitleSet(vts, spec, &titles, nullptr);

  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->CopyCommon(vmg);
  mat->SetFirstPlay(gentest::FirstPlayChain(vmg, {gentest::Command{0x30, 0x02, 0, 0, 0, 1, 0, 0}}));
  mat->SetVolumeInfo(1, 1, 1);
  mat->SetVtsCount(1);
  vmg.SetVmgiMat(std::move(mat));
  gentest::TitleSearchSpec title;
  title.ptts = 3;
  title.angles = 2;
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, {title}));
  vmg.GetTitleSearchPointers()->SetVtsList(&vts);
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, {&vts.GetMgrTab()}));
  ASSERT_EQ(vts.LayoutIt(), 0);
  ASSERT_EQ(vmg.LayoutIt(), 0);
  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.dvdRoot = folder.Path();
  ASSERT_GE(gen.WriteVMG(&vmg), 0);
  ASSERT_GT(gen.WriteVTS(&vts, 1), 0);
}

// The parameter: whether the block's angles are seamless.
TEST_P(AngleTitleInterop, EachAnglePlaysItsOwnStream) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const bool seamless = GetParam();
  std::string streams[2];
  ASSERT_NO_FATAL_FAILURE(MakeTitle(seamless, streams));
  for (int angle = 1; angle <= 2; ++angle) {
    SCOPED_TRACE(angle);
    const AnglePlayback played = PlayTitle(folder.Path(), angle);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.cells, (std::vector<int>{1, angle + 1, 4}));
    EXPECT_TRUE(played.anglePacks == streams[angle - 1])
        << played.anglePacks.size() / 2048 << " packs against " << streams[angle - 1].size() / 2048;
  }
  if (!seamless) return;
  // A seamless block changes angle mid-cell, at the next ILVU: the packs
  // played are a head of the first angle's stream and then the tail of
  // the other's, and the title still plays to its end.
  for (int angle = 1; angle <= 2; ++angle) {
    SCOPED_TRACE(angle);
    const std::string& from = streams[angle - 1];
    const std::string& to = streams[2 - angle];
    const AnglePlayback played = PlayTitle(folder.Path(), angle, 8);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.cells.front(), 1);
    EXPECT_EQ(played.cells.back(), 4);
    size_t head = 0;
    while (head + 2048 <= played.anglePacks.size() && head + 2048 <= from.size() &&
           played.anglePacks.compare(head, 2048, from, head, 2048) == 0)
      head += 2048;
    const size_t tail = played.anglePacks.size() - head;
    EXPECT_GE(head, 8u * 2048);
    EXPECT_GT(tail, 0u) << "the angle never changed";
    EXPECT_LT(head, from.size()) << "the angle changed only after the block";
    EXPECT_TRUE(tail <= to.size() && played.anglePacks.compare(head, tail, to, to.size() - tail, tail) == 0)
        << head / 2048 << " packs of angle " << angle << ", then " << tail / 2048
        << " packs not the end of angle " << 3 - angle << "'s " << to.size() / 2048;
  }
}

// mpv plays the seamless title's six seconds without a complaint about
// its time stamps: the angle block's VOBs and the one after it go on with
// the title's timeline, the same in either angle (a block that restarted
// its clock would give invalid audio and video time stamps at its edges).
TEST_F(AngleTitleInterop, SeamlessTitleKeepsItsTimeline) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kMpvPlayer), "mpv");
  std::string streams[2];
  ASSERT_NO_FATAL_FAILURE(MakeTitle(true, streams));
  const std::string log = folder.File("mpv.log");
  int status = -1;
  // mpv starts the title again at its end (whatever its commands say),
  // and its demuxer hands packets of the new start to the audio decoder
  // before the last ones of the end: the run ends a few frames before the
  // title does, so that neither decoder reaches that restart. The frame
  // count bounds a run whose times never reach that end.
  const int tenths = (blockjob::kFrames - 6) * 10 / 30;
  const std::string end = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  filetest::RunAndCapture({kMpvPlayer, "--no-config", "--dvd-device=" + folder.Path(), "dvd://0", "--vo=null",
                           "--ao=null", "--ao-null-untimed", "--untimed", "--end=" + end,
                           "--frames=" + std::to_string(blockjob::kFrames), "--log-file=" + log},
                          &status);
  const std::string text = filetest::ReadAll(log);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("finished playback, success"), std::string::npos) << text;
  for (const char* complaint : {"Invalid audio PTS", "Invalid video timestamp"})
    EXPECT_EQ(text.find(complaint), std::string::npos) << complaint << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Blocks, AngleTitleInterop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Seamless" : "NonSeamless");
                         });

}  // namespace

#endif
