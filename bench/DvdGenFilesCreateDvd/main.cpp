// "Create DVD Video" on one long title (MPEG-2 video and AC-3 audio made
// once by ffmpeg and kept between runs in the bench's cache folder) from a
// project file, beside the peers' road from the same streams to a disc
// image: ffmpeg's DVD muxer (-f dvd -c copy; libavformat's "dvd" output
// timed in this process, its bytes checked once against the ffmpeg
// program's) and genisoimage -dvd-video -udf of the VIDEO_TS folder. Then
// the remake road (a second build of the unchanged project) beside cp of
// the VOB bytes.
//
// Each round removes every output of the round before (so no side pays for
// truncating an old file, and the first build multiplexes anew), reads the
// inputs once before each timed run (so the page cache holds them alike)
// and times ours, the peers, the remake and cp in turn on the same disk.
// Ours is timed from opening the project to the laid-out image, the DVD
// muxer from opening its inputs to its closed output, genisoimage and cp
// as whole processes; every side's time runs until its outputs are on the
// disk (ours are when the generator and the layout close them). Prints
// each round's wall and processor times, then the medians of wall time,
// MB/s and the two ratios; the goals are twice the peers' throughput (they
// write no IFOs) and 60 % of cp's. Beside them, ours against cp of the
// VOB bytes: a figure the machine's other load moves less, since both
// sides' time is mostly the disk's. Last, the disk's floor: the VOB bytes
// written twice (as ours writes them: the VOB files, then the image)
// through the same write path with nothing computed, and the ratio to the
// peers that a road writing them twice could reach at best.
//
// QM_BENCH_SECONDS: the title's length (1900 s: 1.0 GB, a VOB that fits one
// VOB file; from about 1950 s the title takes two VOB files, which the
// multiplexer writes as two parts that the generator links one by one);
// QM_BENCH_RUNS: the rounds (5); QM_BENCH_CACHE: the media cache folder
// ($TMPDIR/qm-bench-createdvd).
#include "../AvformatDvdMux.h"
#include "../BenchProcess.h"
#include "CreateDvdProject.h"
#include "File.h"
#include "TransferEvent.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kGenisoimage[] = "/usr/bin/genisoimage";
constexpr char kCp[] = "/bin/cp";
constexpr char kCat[] = "/bin/cat";
constexpr char kCmp[] = "/usr/bin/cmp";

void Warm(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) bench::TimeProgram({kCat, path});
}

// The seconds the files' written pages take to reach the disk: every
// side's time runs until its outputs are on the disk, as ours are when
// the generator and the layout close them.
double Settle(const std::vector<std::string>& paths) {
  double seconds = 0;
  for (const std::string& path : paths) seconds += bench::SyncSeconds(path);
  return seconds;
}

// The regular files of a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  return files;
}

void Remove(const std::vector<std::string>& paths) {
  std::error_code ignored;
  for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
}

// The seconds to write bytes of nothing in particular into a new file
// through the path the multiplexer and the layout write through (positioned
// writes of 2 MiB blocks, one in flight, through the cache and written
// behind, flushed to the disk when closed); keep: the written bytes stay in
// the cache, as the multiplexer's do. -1 when the file cannot be written.
double WriteSeconds(const std::string& path, long long bytes, bool keep) {
  constexpr int32_t kBlock = 2 << 20;
  const std::vector<char> block(kBlock, '\x5a');
  bench::SyncDisk();
  const bench::Clock::time_point start = bench::Clock::now();
  MFileUniv file;
  if (file.FOpen(MString::FromUtf8(path), MFile::kHandleWriteCreate) != 0) return -1;
  if (keep) file.FKeepWrittenInCache();
  STransferRecord record;
  CTransferEvent event;
  bool written = true;
  for (long long at = 0; written && at < bytes; at += kBlock) {
    const int32_t count = static_cast<int32_t>(std::min<long long>(kBlock, bytes - at));
    written = file.FWriteOverlapped(at, block.data(), count, &record, &event) == 0 &&
              MFileUniv::FWaitOverlappedCompletion(&event, 120) == 0 && record.error == 0;
  }
  file.FClose();
  return written ? bench::Seconds(start) : -1;
}

double MegaBytes(long long bytes) { return static_cast<double>(bytes) / 1e6; }

// One timed side of a round: wall and processor seconds.
struct Times {
  double wall = -1;
  double cpu = 0;
};

// A program's times until its outputs are on the disk.
Times Program(const std::vector<std::string>& argv, const std::vector<std::string>& outputs) {
  bench::SyncDisk();
  const bench::ProgramRun run = bench::MeasureProgram(argv);
  return run.exitCode == 0 ? Times{run.seconds + Settle(outputs), run.cpuSeconds} : Times{};
}

// The title set's VOB files in order: a VOB file holds at most 1 GiB, so
// a longer title takes VTS_01_2.VOB and on.
std::vector<std::string> TitleVobs(const std::string& dvd) {
  std::vector<std::string> vobs;
  for (int n = 1; n <= 9; ++n) {
    const std::string vob = dvd + "/VIDEO_TS/VTS_01_" + std::to_string(n) + ".VOB";
    if (bench::SizeOf(vob) < 0) break;
    vobs.push_back(vob);
  }
  return vobs;
}

long long SizeOfAll(const std::vector<std::string>& paths) {
  long long bytes = 0;
  for (const std::string& path : paths) bytes += bench::SizeOf(path);
  return bytes;
}

// The medians of each side's times over the rounds.
struct Medians {
  std::vector<double> wall, cpu;
  void Add(const Times& t) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  double Wall() const { return bench::Median(wall); }
  double Cpu() const { return bench::Median(cpu); }
};

// A side timed in this process, from its making (after a sync of what
// earlier steps wrote) until the files it wrote are on the disk.
class InProcess {
 public:
  InProcess() {
    bench::SyncDisk();
    mCpuBefore = bench::ProcessCpuSeconds();
    mStarted = bench::Clock::now();
  }
  // The wall seconds so far.
  double Seconds() const { return bench::Seconds(mStarted); }
  // Its times once outputs are on the disk.
  Times Until(const std::vector<std::string>& outputs) const {
    const double wall = Seconds() + Settle(outputs);
    return {wall, bench::ProcessCpuSeconds() - mCpuBefore};
  }

 private:
  double mCpuBefore = 0;
  bench::Clock::time_point mStarted;
};

using CreateDvdBench = CreateDvdTest;

TEST_F(CreateDvdBench, CreateDvdVideoBesideThePeers) {
  const int frames = bench::Setting("QM_BENCH_SECONDS", 1900) * 30;
  const int runs = bench::Setting("QM_BENCH_RUNS", 5);
  ASSERT_NE(NoisyMovieTitle(bench::CacheFolder("qm-bench-createdvd"), frames), nullptr);
  const std::string video = media.File("movie.m2v");
  const std::string audio = media.File("movie-a1.ac3");
  const long long input = bench::SizeOf(video) + bench::SizeOf(audio);
  const std::string peerVob = media.File("peer.vob");
  const std::string peerIso = media.File("peer.iso");
  const std::string programVob = media.File("program.vob");
  const std::string copy = media.File("copy");
  const std::string floorVob = media.File("floor.vob");
  const std::string floorImage = media.File("floor.img");
  const std::vector<std::string> outputs = {Dvd(),
                                            media.File("target"),
                                            media.File("image"),
                                            media.File("mux"),
                                            peerVob,
                                            peerIso,
                                            programVob,
                                            copy,
                                            floorVob,
                                            floorImage};
  // The generator's files: VIDEO_TS and the multiplexer's folder (where
  // the remake patches the VOB it keeps).
  const auto ourFiles = [&] {
    std::vector<std::string> files = FilesIn(Dvd() + "/VIDEO_TS");
    const std::vector<std::string> mux = FilesIn(media.File("mux"));
    files.insert(files.end(), mux.begin(), mux.end());
    return files;
  };
  std::printf("input %.1f MB (%d s of MPEG-2 and AC-3), %d rounds\n", MegaBytes(input), frames / 30, runs);
  std::printf(
      "round  ours wall/cpu s (generate+lay out)  peers (dvd muxer+genisoimage)  remake (build+settle)  "
      "cp           floor\n");
  Medians ours, peers, remake, copied;
  std::vector<double> throughputRatio, remakeRatio, copyRatio, muxSeconds, floorSeconds, floorRatio,
      oursFloorRatio;
  long long vobBytes = 0;
  double programSeconds = -1;  // the ffmpeg program's mux of the first round
  for (int round = 1; round <= runs; ++round) {
    Remove(outputs);
    Warm({video, audio});
    // The generator, then the layout of its list (as Create(true) runs
    // them), timed apart too.
    const InProcess made;
    const createdvd::Run run = Create(false);
    const double generated = made.Seconds();
    const int laidOut = run.status == 0 ? createdvd::LayOut(run.folders) : -1;
    std::vector<std::string> written = ourFiles();
    written.push_back(run.folders.image + "/DiscImage.dvd");
    const Times o = made.Until(written);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
    ASSERT_EQ(laidOut, 0);
    if (round == 1) {
      // A title VOB file placed as a link to the multiplexed file (or
      // part) has a second name; one written anew has not.
      int linked = 0;
      const std::vector<std::string> titleVobs = TitleVobs(Dvd());
      for (const std::string& v : titleVobs) {
        struct stat st {};
        if (::stat(v.c_str(), &st) == 0 && st.st_nlink > 1) ++linked;
      }
      std::printf("title VOB files %zu, linked to the multiplexed parts %d\n", titleVobs.size(), linked);
    }

    Warm({video, audio});
    const InProcess muxing;
    std::string muxError;
    ASSERT_TRUE(bench::AvformatDvdMux({video, audio}, peerVob, muxError)) << muxError;
    const Times muxed = muxing.Until({peerVob});
    if (round == 1) {
      // The muxer in this process writes what the ffmpeg program writes.
      Warm({video, audio});
      programSeconds = Program({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", video, "-i", audio,
                                "-map", "0:v", "-map", "1:a", "-c", "copy", "-f", "dvd", programVob},
                               {programVob})
                           .wall;
      ASSERT_GE(programSeconds, 0);
      ASSERT_GE(bench::TimeProgram({kCmp, "-s", peerVob, programVob}), 0)
          << "libavformat's dvd output differs from the ffmpeg program's";
      Remove({programVob});
    }
    const Times imaged =
        Program({kGenisoimage, "-quiet", "-dvd-video", "-udf", "-o", peerIso, Dvd()}, {peerIso});
    ASSERT_GE(muxed.wall, 0);
    ASSERT_GE(imaged.wall, 0);
    const Times p{muxed.wall + imaged.wall, muxed.cpu + imaged.cpu};
    muxSeconds.push_back(muxed.wall);

    const std::vector<std::string> vobs = TitleVobs(Dvd());
    ASSERT_FALSE(vobs.empty());
    Warm(vobs);
    const InProcess remade;
    const createdvd::Run again = Create(false);
    const double rebuilt = remade.Seconds();
    const Times r = remade.Until(ourFiles());
    ASSERT_EQ(again.status, 0) << ::testing::PrintToString(again.messages);

    // cp of every VOB file of the title into a folder of its own.
    Warm(vobs);
    ::mkdir(copy.c_str(), 0700);
    std::vector<std::string> cp = {kCp};
    std::vector<std::string> copies;
    for (const std::string& v : vobs) {
      cp.push_back(v);
      copies.push_back(copy + "/" + std::filesystem::path(v).filename().string());
    }
    cp.push_back(copy);
    const Times c = Program(cp, copies);
    ASSERT_GE(c.wall, 0);
    vobBytes = SizeOfAll(vobs);
    const double floor = WriteSeconds(floorVob, vobBytes, true) + WriteSeconds(floorImage, vobBytes, false);
    ASSERT_GT(floor, 0);
    Remove({floorVob, floorImage});

    std::printf(
        "%5d  %6.2f/%-5.2f (%4.2f+%4.2f)  %6.2f/%-5.2f (%4.2f+%4.2f)  %6.2f/%-5.2f (%4.2f+%4.2f)  "
        "%6.2f/%-5.2f  %6.2f\n",
        round, o.wall, o.cpu, generated, o.wall - generated, p.wall, p.cpu, muxed.wall, imaged.wall, r.wall,
        r.cpu, rebuilt, r.wall - rebuilt, c.wall, c.cpu, floor);
    std::fflush(stdout);
    ours.Add(o);
    peers.Add(p);
    remake.Add(r);
    copied.Add(c);
    throughputRatio.push_back(p.wall / o.wall);
    remakeRatio.push_back(c.wall / r.wall);
    copyRatio.push_back(o.wall / c.wall);
    floorSeconds.push_back(floor);
    floorRatio.push_back(p.wall / floor);
    oursFloorRatio.push_back(o.wall / floor);
  }
  const double in = MegaBytes(input);
  const double out = MegaBytes(vobBytes);
  std::printf("medians of %d rounds (wall; processor time beside it)\n", runs);
  std::printf("Create DVD Video  %8.2f s  %8.1f MB/s  cpu %8.2f s\n", ours.Wall(), in / ours.Wall(),
              ours.Cpu());
  std::printf("dvd muxer + genisoimage %8.2f s  %8.1f MB/s  cpu %8.2f s\n", peers.Wall(), in / peers.Wall(),
              peers.Cpu());
  std::printf("(the ffmpeg program's mux, first round: %.2f s; in this process: %.2f s median)\n",
              programSeconds, bench::Median(muxSeconds));
  std::printf("ratio ours/peers  %8.2f (goal 2; median of the rounds' ratios)\n",
              bench::Median(throughputRatio));
  // Against the disk alone: ours writes the title's bytes twice (the VOB
  // files, then the image), as the peers do; cp writes them once.
  std::printf("ours / cp of the VOB %5.2f (median of the rounds' ratios; 2 writes the bytes as two cp's)\n",
              bench::Median(copyRatio));
  std::printf("disk floor        %8.2f s  (the VOB bytes written twice, nothing computed)\n",
              bench::Median(floorSeconds));
  std::printf("ratio peers/floor %8.2f (the most a road writing the bytes twice reaches; median)\n",
              bench::Median(floorRatio));
  std::printf("ours / floor      %8.2f (median of the rounds' ratios)\n", bench::Median(oursFloorRatio));
  std::printf("remake road       %8.2f s  %8.1f MB/s  cpu %8.2f s\n", remake.Wall(), out / remake.Wall(),
              remake.Cpu());
  std::printf("cp of the VOB     %8.2f s  %8.1f MB/s  cpu %8.2f s\n", copied.Wall(), out / copied.Wall(),
              copied.Cpu());
  std::printf("ratio remake/cp   %8.2f (goal 0.6; median of the rounds' ratios)\n",
              bench::Median(remakeRatio));
  Remove(outputs);
}

}  // namespace
