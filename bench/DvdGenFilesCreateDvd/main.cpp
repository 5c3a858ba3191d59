// "Create DVD Video" on one long title (MPEG-2 video and AC-3 audio made
// once by ffmpeg) from a project file, beside the peers' road from the
// same streams to a disc image: ffmpeg's DVD muxer (-f dvd -c copy) and
// genisoimage -dvd-video -udf of the VIDEO_TS folder. Then the remake road
// (a second build of the unchanged project) beside cp of the VOB bytes.
// Every timed run first reads its inputs once, so the page cache holds
// them alike. Prints wall times, MB/s and the two ratios; the goals are
// twice the peers' throughput (they write no IFOs) and 60 % of cp's.
#include "../BenchProcess.h"
#include "CreateDvdProject.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kGenisoimage[] = "/usr/bin/genisoimage";
constexpr char kCp[] = "/bin/cp";
constexpr char kCat[] = "/bin/cat";

int BenchSeconds() {
  const char* text = std::getenv("QM_BENCH_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 2000;
}

void Warm(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) bench::TimeProgram({kCat, path});
}

double MegaBytes(long long bytes) { return static_cast<double>(bytes) / 1e6; }

using CreateDvdBench = CreateDvdTest;

TEST_F(CreateDvdBench, CreateDvdVideoBesideThePeers) {
  const int frames = BenchSeconds() * 30;
  OVideoTrack* track = MovieTrack("movie", frames, 900);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  const std::string video = media.File("movie.m2v");
  const std::string audio = media.File("movie-a1.ac3");
  const long long input = bench::SizeOf(video) + bench::SizeOf(audio);

  Warm({video, audio});
  const bench::Clock::time_point started = bench::Clock::now();
  const createdvd::Run run = Create(true);
  const double ours = bench::Seconds(started);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  ASSERT_EQ(run.layoutStatus, 0) << ::testing::PrintToString(run.messages);

  Warm({video, audio});
  const std::string peerVob = media.File("peer.vob");
  const double muxed =
      bench::TimeProgram({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", video, "-i", audio, "-map",
                          "0:v", "-map", "1:a", "-c", "copy", "-f", "dvd", peerVob});
  const double imaged =
      bench::TimeProgram({kGenisoimage, "-quiet", "-dvd-video", "-udf", "-o", media.File("peer.iso"), Dvd()});
  ASSERT_GE(muxed, 0);
  ASSERT_GE(imaged, 0);
  const double peers = muxed + imaged;

  const std::string vob = Dvd() + "/VIDEO_TS/VTS_01_1.VOB";
  Warm({vob});
  const bench::Clock::time_point remade = bench::Clock::now();
  const createdvd::Run again = Create(false);
  const double remake = bench::Seconds(remade);
  ASSERT_EQ(again.status, 0) << ::testing::PrintToString(again.messages);
  Warm({vob});
  const double copied = bench::TimeProgram({kCp, vob, media.File("copy.vob")});
  ASSERT_GE(copied, 0);
  const long long vobBytes = bench::SizeOf(vob);

  std::printf("input %.1f MB (%d s of MPEG-2 and AC-3)\n", MegaBytes(input), frames / 30);
  std::printf("Create DVD Video  %8.2f s  %8.1f MB/s\n", ours, MegaBytes(input) / ours);
  std::printf("ffmpeg -f dvd     %8.2f s, genisoimage %8.2f s: %8.1f MB/s\n", muxed, imaged,
              MegaBytes(input) / peers);
  std::printf("ratio ours/peers  %8.2f (goal 2)\n", peers / ours);
  std::printf("remake road       %8.2f s  %8.1f MB/s\n", remake, MegaBytes(vobBytes) / remake);
  std::printf("cp of the VOB     %8.2f s  %8.1f MB/s\n", copied, MegaBytes(vobBytes) / copied);
  std::printf("ratio remake/cp   %8.2f (goal 0.6)\n", copied / remake);
}

}  // namespace
