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
// and times ours, the peers, the remake and cp in turn on the same disk;
// each side's outputs are removed once it is timed and nothing later
// reads them, so a round needs room for about three titles at most.
// Ours is timed from opening the project to the laid-out image, the DVD
// muxer from opening its inputs to its closed output, genisoimage and cp
// as whole processes; every side's time runs until its outputs are on the
// disk (ours are when the generator and the layout close them). Prints
// each round's wall and processor times, then the medians of wall time,
// MB/s and the two ratios; the goals are twice the peers' throughput (they
// write no IFOs) and 60 % of cp's. Beside them, ours against cp of the
// VOB bytes: a figure the machine's other load moves less, since both
// sides' time is mostly the disk's.
//
// The image step alone, timed again over the same VIDEO_TS: the layout
// with the kernel's copy of the VOB bytes (as Create DVD Video runs it)
// against the layout with the kernel's copy refused, so that every byte
// goes through the layout's buffers (the user-space copy), in turns.
//
// The floor: the least time this machine takes to put on the disk the
// bytes the build must write (the title's VOB bytes, then the image's),
// nothing computed, by the fastest of these means, each timed in every
// round from a synced disk until both files are on the disk:
// - both written from memory with large writes through the cache;
// - the VOB bytes so, and the image's by the kernel's copy of them
//   (copy_file_range: no trip through user space; where the file system
//   can, shared rather than copied), the rest of the image from memory;
// - the VOB bytes written past the cache (O_DIRECT, where the file system
//   takes it), and the image's by the kernel's copy.
// Ours and the peers are each printed against it (both at least 1).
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// Writes bytes of nothing in particular at the file's offset at, from
// memory, 8 MiB at a time (aligned, so that a file opened past the cache
// takes them; such a file gets whole 4096-byte blocks); false when a write
// fails.
bool WriteFromMemory(int fd, long long at, long long bytes, bool direct) {
  constexpr long long kBlock = 8 << 20;
  static char* block = [] {
    void* memory = nullptr;
    if (posix_memalign(&memory, 4096, kBlock) != 0) return static_cast<char*>(nullptr);
    std::memset(memory, 0x5a, kBlock);
    return static_cast<char*>(memory);
  }();
  if (!block) return false;
  if (direct) bytes = (bytes + 4095) / 4096 * 4096;
  for (long long done = 0; done < bytes;) {
    const ssize_t n = ::pwrite(fd, block, static_cast<size_t>(std::min(kBlock, bytes - done)), at + done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// The kernel's copy of the first bytes of in into out; false when the
// kernel will not copy or the copy fails.
bool KernelCopy(int in, int out, long long bytes) {
  off_t from = 0, to = 0;
  while (from < bytes) {
    const ssize_t n = ::copy_file_range(in, &from, out, &to, static_cast<size_t>(bytes - from), 0);
    if (n <= 0) return false;
  }
  return true;
}

// The ways of writing the floor's two files (see the top of the file).
enum class FloorMeans { kFromMemory, kKernelCopy, kPastTheCacheThenKernelCopy };
constexpr const char* kFloorMeansNames[] = {"from memory", "kernel copy", "past the cache + kernel copy"};

// The seconds one means takes to put first (firstBytes) and then second
// (secondBytes) on the disk, from a synced disk; -1 when the file system
// does not take the means.
double FloorSeconds(FloorMeans means, const std::string& first, long long firstBytes,
                    const std::string& second, long long secondBytes) {
  Remove({first, second});
  bench::SyncDisk();
  const bench::Clock::time_point start = bench::Clock::now();
  const bool direct = means == FloorMeans::kPastTheCacheThenKernelCopy;
  const int vob =
      ::open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (direct ? O_DIRECT : 0), 0644);
  const int image = ::open(second.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool done = vob >= 0 && image >= 0 && WriteFromMemory(vob, 0, firstBytes, direct);
  if (done && means == FloorMeans::kFromMemory) {
    done = WriteFromMemory(image, 0, secondBytes, false);
  } else if (done) {
    const long long shared = std::min(firstBytes, secondBytes);
    const int in = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
    done = in >= 0 && KernelCopy(in, image, shared) &&
           WriteFromMemory(image, shared, secondBytes - shared, false);
    if (in >= 0) ::close(in);
  }
  // Both on the disk, the first one's writeback having run meanwhile.
  done = done && ::fdatasync(vob) == 0 && ::fdatasync(image) == 0;
  if (vob >= 0) ::close(vob);
  if (image >= 0) ::close(image);
  const double seconds = bench::Seconds(start);
  Remove({first, second});
  return done ? seconds : -1;
}

// The floor of a round: the least of the means' times, and which means.
struct Floor {
  double seconds = -1;
  int means = -1;
};

Floor MeasureFloor(const std::string& first, long long firstBytes, const std::string& second,
                   long long secondBytes) {
  Floor floor;
  for (int means = 0; means < 3; ++means) {
    const double seconds =
        FloorSeconds(static_cast<FloorMeans>(means), first, firstBytes, second, secondBytes);
    if (seconds > 0 && (floor.seconds < 0 || seconds < floor.seconds)) floor = {seconds, means};
  }
  return floor;
}

// The layout's kernel copy refused, as by a kernel without it: every byte
// goes through the layout's buffers.
ssize_t RefuseKernelCopy(int, off_t*, int, off_t*, size_t, unsigned int) {
  errno = ENOSYS;
  return -1;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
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
  std::printf("input %.1f MB (%d s of MPEG-2 and AC-3), %d rounds; load %s\n", MegaBytes(input), frames / 30,
              runs, LoadAverage().c_str());
  std::printf(
      "round  ours wall/cpu s (generate+lay out)  peers (dvd muxer+genisoimage)  remake (build+settle)  "
      "cp           image step kernel/user s (cpu)  floor (means)\n");
  Medians ours, peers, remake, copied;
  std::vector<double> throughputRatio, remakeRatio, copyRatio, muxSeconds, floorSeconds, peersFloorRatio,
      oursFloorRatio, kernelImage, userImage, kernelImageCpu, userImageCpu, imageRatio;
  long long vobBytes = 0;
  long long imageBytes = 0;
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
    const std::string imagePath = run.folders.image + "/DiscImage.dvd";
    std::vector<std::string> written = ourFiles();
    written.push_back(imagePath);
    const Times o = made.Until(written);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
    ASSERT_EQ(laidOut, 0);
    imageBytes = bench::SizeOf(imagePath);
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

    // The image step again, with the kernel's copy and with the user-space
    // copy, in turns (each from a removed image and a synced disk, until
    // the image is on the disk).
    const auto layOutAgain = [&](bool kernel) {
      Remove({imagePath});
      MFileUniv::SetKernelCopyFunction(kernel ? nullptr : &RefuseKernelCopy);
      const InProcess step;
      const int status = createdvd::LayOut(run.folders);
      const Times times = step.Until({imagePath});
      MFileUniv::SetKernelCopyFunction(nullptr);
      return status == 0 ? times : Times{};
    };
    Times kernel, user;
    if (round % 2) {
      kernel = layOutAgain(true);
      user = layOutAgain(false);
    } else {
      user = layOutAgain(false);
      kernel = layOutAgain(true);
    }
    ASSERT_GT(kernel.wall, 0);
    ASSERT_GT(user.wall, 0);
    Remove({imagePath});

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
    Remove({peerVob});  // genisoimage reads our VIDEO_TS, not the muxer's output
    const Times imaged =
        Program({kGenisoimage, "-quiet", "-dvd-video", "-udf", "-o", peerIso, Dvd()}, {peerIso});
    ASSERT_GE(muxed.wall, 0);
    ASSERT_GE(imaged.wall, 0);
    const Times p{muxed.wall + imaged.wall, muxed.cpu + imaged.cpu};
    muxSeconds.push_back(muxed.wall);
    Remove({peerIso});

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
    Remove({copy});
    vobBytes = SizeOfAll(vobs);
    // Nothing reads our outputs again this round: the floor has their room.
    Remove({Dvd(), media.File("target"), media.File("mux")});
    const Floor floor = MeasureFloor(floorVob, vobBytes, floorImage, imageBytes);
    ASSERT_GT(floor.seconds, 0);

    std::printf(
        "%5d  %6.2f/%-5.2f (%4.2f+%4.2f)  %6.2f/%-5.2f (%4.2f+%4.2f)  %6.2f/%-5.2f (%4.2f+%4.2f)  "
        "%6.2f/%-5.2f  %5.2f/%-5.2f (%4.2f/%4.2f)  %5.2f (%s)\n",
        round, o.wall, o.cpu, generated, o.wall - generated, p.wall, p.cpu, muxed.wall, imaged.wall, r.wall,
        r.cpu, rebuilt, r.wall - rebuilt, c.wall, c.cpu, kernel.wall, user.wall, kernel.cpu, user.cpu,
        floor.seconds, kFloorMeansNames[floor.means]);
    std::fflush(stdout);
    ours.Add(o);
    peers.Add(p);
    remake.Add(r);
    copied.Add(c);
    throughputRatio.push_back(p.wall / o.wall);
    remakeRatio.push_back(c.wall / r.wall);
    copyRatio.push_back(o.wall / c.wall);
    kernelImage.push_back(kernel.wall);
    userImage.push_back(user.wall);
    kernelImageCpu.push_back(kernel.cpu);
    userImageCpu.push_back(user.cpu);
    imageRatio.push_back(user.wall / kernel.wall);
    floorSeconds.push_back(floor.seconds);
    peersFloorRatio.push_back(p.wall / floor.seconds);
    oursFloorRatio.push_back(o.wall / floor.seconds);
  }
  const double in = MegaBytes(input);
  const double out = MegaBytes(vobBytes);
  std::printf("medians of %d rounds (wall; processor time beside it); load %s\n", runs,
              LoadAverage().c_str());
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
  std::printf(
      "image step        %8.2f s kernel copy (cpu %.2f s), %.2f s user-space copy (cpu %.2f s): %.2f times "
      "as fast (median of the rounds' ratios)\n",
      bench::Median(kernelImage), bench::Median(kernelImageCpu), bench::Median(userImage),
      bench::Median(userImageCpu), bench::Median(imageRatio));
  std::printf("floor             %8.2f s  (%.1f MB of VOB bytes, then %.1f MB of image, nothing computed)\n",
              bench::Median(floorSeconds), out, MegaBytes(imageBytes));
  std::printf("ours / floor      %8.2f (median of the rounds' ratios; every round's at least 1: %s)\n",
              bench::Median(oursFloorRatio),
              *std::min_element(oursFloorRatio.begin(), oursFloorRatio.end()) >= 1 ? "yes" : "NO");
  std::printf("peers / floor     %8.2f (median of the rounds' ratios; every round's at least 1: %s)\n",
              bench::Median(peersFloorRatio),
              *std::min_element(peersFloorRatio.begin(), peersFloorRatio.end()) >= 1 ? "yes" : "NO");
  std::printf("remake road       %8.2f s  %8.1f MB/s  cpu %8.2f s\n", remake.Wall(), out / remake.Wall(),
              remake.Cpu());
  std::printf("cp of the VOB     %8.2f s  %8.1f MB/s  cpu %8.2f s\n", copied.Wall(), out / copied.Wall(),
              copied.Cpu());
  std::printf("ratio remake/cp   %8.2f (goal 0.6; median of the rounds' ratios)\n",
              bench::Median(remakeRatio));
  Remove(outputs);
}

}  // namespace
