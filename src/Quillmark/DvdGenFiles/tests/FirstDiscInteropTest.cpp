// The first whole disc, described wholly by the scenario: one title set
// with one title over a 30-second track (MPEG-2 video, NTSC and PAL in
// turn, one AC-3 stream, three scenes) and a first-play chain that jumps
// to it runs through GenFiles, whose VOB production makes the VOB
// with the VOB maker; the title's chain has a program and chapter per
// scene. A second run of the unchanged scenario remakes the marked track
// from the first run's VOB and out list. The layout entry then lays the
// generator's list out as a DVD-Video image. On the VIDEO_TS folder and on
// the image, libdvdread reads both IFOs without a failed check, lsdvd
// lists the title with its three chapters, length, video and audio, and
// libdvdnav plays the title to its end through exactly the sectors of
// VTS_01_1.VOB; mpv decodes the image's title (MPEG-2 video and AC-3)
// without an error, and isoinfo and udfinfo read its file systems.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || defined(QM_NO_DVDNAV)

namespace {

TEST(FirstDiscInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread and libdvdnav");
}

}  // namespace

#else

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>

#include <cmath>
#include <cstdlib>

#include "MuxProfileGuard.h"
#include "DiscInfo.h"
#include "FileListLines.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "SectoristParams.h"
#include "SharedLibrary.h"
#include "support/CellTimes.h"
#include "support/FakeScenarioView.h"
#include "support/OneTitleUpload.h"
#include "support/ReaderLog.h"

namespace {

constexpr char kFirstDiscLsdvd[] = "/usr/bin/lsdvd";
constexpr char kIsoinfo[] = "/usr/bin/isoinfo";
constexpr char kUdfinfo[] = "/usr/bin/udfinfo";
constexpr char kMpv[] = "/usr/bin/mpv";

struct Standard {
  const char* name;
  bool pal;
  int frames;  // 30 seconds
  double fps;
};

// The text between <tag> and </tag> from the given place; "" without it.
std::string Element(const std::string& xml, const std::string& tag, size_t from = 0) {
  const size_t start = xml.find("<" + tag + ">", from);
  if (start == std::string::npos) return "";
  const size_t body = start + tag.size() + 2;
  const size_t end = xml.find("</" + tag + ">", body);
  return end == std::string::npos ? "" : xml.substr(body, end - body);
}

size_t CountTags(const std::string& xml, const std::string& tag) {
  size_t n = 0;
  for (size_t i = xml.find(tag); i != std::string::npos; i = xml.find(tag, i + 1)) ++n;
  return n;
}

// The blocks libdvdnav gives while playing the title to its stop.
std::string PlayTitle(const std::string& dvd, int title, bool* stopped) {
  std::string played;
  *stopped = false;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) {
    ADD_FAILURE() << "dvdnav_open";
    return played;
  }
  EXPECT_EQ(dvdnav_title_play(nav, title), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 200000 && !*stopped; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) {
      ADD_FAILURE() << dvdnav_err_to_string(nav);
      break;
    }
    if (event == DVDNAV_BLOCK_OK || event == DVDNAV_NAV_PACKET) {
      played.append(reinterpret_cast<char*>(block), static_cast<size_t>(length));
    } else if (event == DVDNAV_STILL_FRAME) {
      dvdnav_still_skip(nav);
    } else if (event == DVDNAV_WAIT) {
      dvdnav_wait_skip(nav);
    } else if (event == DVDNAV_STOP) {
      *stopped = true;
    }
  }
  dvdnav_close(nav);
  return played;
}

// libdvdread reads both IFOs of the disc (a folder or an image) without
// a failed check, and lsdvd lists its one title.
void JudgeDisc(const std::string& dvd, const Standard& standard) {
  SCOPED_TRACE(dvd);
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, dvd.c_str());
  ASSERT_NE(reader, nullptr);
  for (int n = 0; n <= 1; ++n) {
    ifo_handle_t* ifo = ifoOpen(reader, n);
    EXPECT_NE(ifo, nullptr) << n;
    if (ifo) ifoClose(ifo);
  }
  EXPECT_FALSE(log.Failed()) << ::testing::PrintToString(log.lines);
  DVDClose(reader);

  const std::string xml = filetest::RunAndCapture({kFirstDiscLsdvd, "-x", "-Ox", dvd});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  EXPECT_EQ(CountTags(xml, "<track>"), 1u) << xml;
  EXPECT_EQ(CountTags(xml, "<chapter>"), 3u) << xml;
  const size_t trackAt = xml.find("<track>");
  const double length = std::strtod(Element(xml, "length", trackAt).c_str(), nullptr);
  EXPECT_LE(std::fabs(length - standard.frames / standard.fps), 1.0 / standard.fps + 1e-6) << xml;
  EXPECT_EQ(Element(xml, "format", trackAt), standard.pal ? "PAL" : "NTSC") << xml;
  EXPECT_EQ(Element(xml, "aspect", trackAt), "4/3") << xml;
  EXPECT_EQ(CountTags(xml, "<audio>"), 1u) << xml;
  EXPECT_EQ(Element(xml, "format", xml.find("<audio>")), "ac3") << xml;
}

// The audio frames ffprobe counts in a file's first audio stream.
std::string AudioFrames(const std::string& path) {
  return filetest::RunAndCapture({muxrun::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "a:0",
                                  "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path});
}

class FirstDiscInterop : public ::testing::TestWithParam<Standard> {};

TEST_P(FirstDiscInterop, GeneratedDiscPlays) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFirstDiscLsdvd), "lsdvd");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIsoinfo), "isoinfo");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kUdfinfo), "udfinfo");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kMpv), "mpv");
  const Standard& standard = GetParam();
  ProfileGuard profile;
  filetest::TempFolder folder;
  const std::string target = folder.File("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);

  gentest::FakeScenario::Track track;
  track.name = "movie";
  track.scenes = {"s1", "s2", "s3"};
  track.pal = standard.pal;
  track.frames = standard.frames;
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::DescribeOneTitle(scenario, "movie");
  scenario.titleAnswers["movie"].frames = standard.frames;
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);

  GenFilesParams params = gentest::RunParams(folder.Path());
  const auto t = [&](const std::string& name) { return MString::FromUtf8(target + "/" + name); };

  // Two runs, each after a new disc information record as the program
  // writes it; the second remakes the marked track.
  const std::string vob = folder.File("dvd/VIDEO_TS/VTS_01_1.VOB");
  std::string firstVob, firstList;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    DiscInfo prepared;
    ASSERT_EQ(prepared.WriteTo(t("discinfo.ifo")), 0);
    filetest::MessageLog log;
    ASSERT_EQ(GenFiles(&params), 0) << ::testing::PrintToString(log.messages);
    const size_t remade = std::count(log.messages.begin(), log.messages.end(), "I:Remaking Vob");
    EXPECT_EQ(remade, run == 1 ? 0u : 1u);
    EXPECT_EQ(view->CallsOf("WriteTrackMuxLists").size(), 1u);
    EXPECT_EQ(view->CallsOf("MarkTrackMultiplexed").size(), 1u);
    if (run == 1) {
      firstVob = filetest::ReadAll(vob);
      firstList = filetest::ReadAll(folder.File("mux/movie.lst"));
    } else {
      EXPECT_TRUE(filetest::ReadAll(vob) == firstVob);
      EXPECT_EQ(filetest::ReadAll(folder.File("mux/movie.lst")), firstList);
    }
  }

  const std::string dvd = folder.File("dvd");
  JudgeDisc(dvd, standard);

  // Each cell's time in the IFO is the multiplexed one its NAV packs give,
  // which GOP boundaries move off the scenes' nominal thirds; the title's
  // total stays the whole length.
  std::vector<gentest::CellTime> cellTimes;
  ASSERT_TRUE(gentest::ReadCellTimes(dvd, 1, standard.pal ? 25 : 30, &cellTimes));
  ASSERT_EQ(cellTimes.size(), 3u);
  int nominalMoved = 0;
  for (size_t c = 0; c < cellTimes.size(); ++c) {
    EXPECT_EQ(cellTimes[c].ifoFrames, cellTimes[c].navFrames) << "cell " << c + 1;
    if (cellTimes[c].ifoFrames != standard.frames / 3) ++nominalMoved;
  }
  EXPECT_GT(nominalMoved, 0) << "the fixture's cells all fall on GOP boundaries";

  // Every AC-3 frame of the input is in the VOB, the last one too (its
  // start lies before the title's end).
  const std::string inputFrames = AudioFrames(gentest::TrackMedia(scenario, track) + ".ac3");
  ASSERT_FALSE(inputFrames.empty());
  EXPECT_EQ(AudioFrames(vob), inputFrames);

  bool stopped = false;
  const std::string played = PlayTitle(dvd, 1, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(played.size(), firstVob.size());
  EXPECT_TRUE(played == filetest::ReadAll(vob));

  // The generator's file-system list laid out by the layout entry, loaded
  // by absolute path as the program loads it, into the disc image. The
  // layout's input list is the generator's list (without its header line)
  // after the two root lines of the DVD root, as the disc build writes it.
  const std::string generated = filetest::ReadAll(target + "/fslist.lst");
  const size_t body = generated.find('\n');
  ASSERT_NE(body, std::string::npos);
  using listtest::Item;
  filetest::WriteAll(target + "/format_fslist.lst",
                     listtest::ListBytes({Item('d', dvd + "\\.", "\\."), Item('d', dvd + "\\..", "\\..")}) +
                         generated.substr(body + 1));
  filetest::WriteAll(target + "/vhead.lst", "Volume Name:QMDISC\nCreation:now\n");
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("SECTORIST_LIBRARY")).c_str());
  auto entry = reinterpret_cast<int32_t (*)(SectoristParams*)>(library.LoadFunction("sectorist"));
  ASSERT_NE(entry, nullptr);
  SectoristParams layout;
  layout.m_kind = 7;
  layout.m_fileNameMode = 0;
  layout.m_fileSystem = 0;
  layout.m_inputListPath = MString::FromUtf8(target + "/format_fslist.lst");
  layout.m_workFolder = MString::FromUtf8(target);
  {
    filetest::MessageLog messages;
    ASSERT_EQ(entry(&layout), 0) << ::testing::PrintToString(messages.messages);
  }
  const std::string image = target + "/DiscImage.dvd";
  JudgeDisc(image, standard);

  // libdvdnav on the image: the title's blocks are the sectors of the VOB.
  stopped = false;
  const std::string playedImage = PlayTitle(image, 1, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(playedImage == firstVob) << playedImage.size() << " of " << firstVob.size();

  // mpv plays every frame of the image's title; the frame count bounds the
  // run, as mpv's navigation goes on from the title's end.
  const std::string mpvLog = target + "/mpv.log";
  int mpvStatus = -1;
  filetest::RunAndCapture(
      {kMpv, "--no-config", "--dvd-device=" + image, "dvd://0", "--vo=null", "--ao=null", "--ao-null-untimed",
       "--untimed", "--frames=" + std::to_string(standard.frames), "--log-file=" + mpvLog},
      &mpvStatus);
  const std::string mpvText = filetest::ReadAll(mpvLog);
  EXPECT_EQ(mpvStatus, 0) << mpvText;
  EXPECT_NE(mpvText.find("Selected codec: mpeg2video"), std::string::npos) << mpvText;
  EXPECT_NE(mpvText.find("Selected codec: ac3"), std::string::npos) << mpvText;
  EXPECT_EQ(mpvText.find("][e]["), std::string::npos) << mpvText;
  EXPECT_EQ(mpvText.find("][f]["), std::string::npos) << mpvText;
  EXPECT_NE(mpvText.find("finished playback, success"), std::string::npos) << mpvText;

  // isoinfo and udfinfo read the image's two file systems.
  const std::string iso = filetest::RunAndCapture({kIsoinfo, "-d", "-i", image});
  EXPECT_NE(iso.find("Volume id: QMDISC"), std::string::npos) << iso;
  const std::string files = filetest::RunAndCapture({kIsoinfo, "-f", "-i", image});
  EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files;
  const std::string udf = filetest::RunAndCapture({kUdfinfo, image});
  EXPECT_NE(udf.find("QMDISC"), std::string::npos) << udf;
}

INSTANTIATE_TEST_SUITE_P(Standards, FirstDiscInterop,
                         ::testing::Values(Standard{"NTSC", false, 900, 30000.0 / 1001.0},
                                           Standard{"PAL", true, 750, 25.0}),
                         [](const ::testing::TestParamInfo<Standard>& info) { return info.param.name; });

}  // namespace

#endif
