// TressaryMuxBench [minutes] [folder]: makes a PAL MPEG-2 video stream of
// about the given minutes (10 by default) in folder (TMPDIR or /tmp):
// ffmpeg encodes a 12-second 720x576 clip at 8 Mbit/s and the clip is
// repeated (each copy starts with a sequence header, so the result is one
// valid stream); ffmpeg also encodes an AC-3 stream (448 kbit/s, stereo)
// as long as the video. The video's information file is made first (the
// video analyser's pass, timed on its own). Then, with both streams in the
// page cache, each of these runs as a child process, timed for wall and
// CPU seconds and peak memory, the time running until the program's output
// is on the disk (dvd_mux flushes its VOB when it closes it; ffmpeg's VOB
// is flushed with fdatasync after it ends, inside its time):
//   - cat video audio > /dev/null (the floor),
//   - ffmpeg -i video -i audio -c copy -f dvd (ffmpeg's DVD muxer),
//   - dvd_mux with a multiplexer, cell and navigation list (this driver
//     started again with --mux),
// and prints MB/s of input for each, our throughput as a ratio to
// ffmpeg's, and our peak memory for a one-minute stream beside the full
// one (it should stay flat as the input grows).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "../DvdBenchJob.h"
#include "ArgBase.h"
#include "MString.h"
#include "MpegVideoData.h"
#include "MuxDriver.h"
#include "PciDsiData.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;

// What one run of a program cost: wall and CPU seconds (wall -1 when it
// failed) and its peak resident memory.
struct ProgramCost {
  double wall = -1;
  double cpu = 0;
  double peakMb = 0;
};

// The --run part: runs argv[1] (absolute path) in a forked child of this
// small process, so that the child's peak memory is its own, flushes the
// file argv[0] names to the disk ("-" for none), and prints its costs.
int RunChild(char** args) {
  const std::string output = args[0];
  char** argv = args + 1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  if (pid < 0) return 1;
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  bool flushed = true;
  if (output != "-") {
    const int fd = ::open(output.c_str(), O_WRONLY);
    flushed = fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  const double wall = Seconds(start);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const bool ok = flushed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf("%.6f %.6f %.3f\n", ok ? wall : -1.0, cpu, static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

// Runs a program through this driver's --run part, with the file it writes
// ("-" for none); its costs.
ProgramCost RunProgram(const std::string& self, const std::string& figures, const std::string& output,
                       std::vector<std::string> argv) {
  argv.insert(argv.begin(), {self, "--run", output});
  ProgramCost cost;
  if (TimeProgram(argv, figures) < 0) return cost;
  std::FILE* in = std::fopen(figures.c_str(), "r");
  if (!in) return cost;
  if (std::fscanf(in, "%lf %lf %lf", &cost.wall, &cost.cpu, &cost.peakMb) != 3) cost.wall = -1;
  std::fclose(in);
  return cost;
}

constexpr int kClipSeconds = 12;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Time(int frame) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frame / 25 / 3600, frame / 25 / 60 % 60,
                frame / 25 % 60, frame % 25);
  return text;
}

// The lists of one job in folder for the video of frames pictures and its
// AC-3 stream.
void WriteLists(const std::string& folder, const std::string& stream, const std::string& audio, int frames) {
  const std::string range =
      "\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t" + Time(frames - 1) + "\t\"bench\"\n";
  WriteAll(folder + "/mux.lst",
           "V\t1\t00:00:00:00\t\"" + stream + range + "A\t1\t00:00:00:00\t\"" + audio + range);
  WriteAll(folder + "/cel.lst", "CEL\t1\t00:00:00:00\t\"scene\"\n");
  PciDsiData data;
  data.Init();
  data.GetPci()->GetPciGi()->SetVobuCat(0x4000);
  data.PciInfoToBuf();
  data.DsiInfoToBuf();
  WriteAll(folder + "/t.pci", std::string(reinterpret_cast<char*>(data.GetPciBuf()), 979));
  WriteAll(folder + "/t.dsi", std::string(reinterpret_cast<char*>(data.GetDsiBuf()), 1017));
  WriteAll(folder + "/nav.lst",
           "PCI\t1\t00:00:00:00\t\"" + folder + "/t.pci\"\nDSI\t1\t00:00:00:00\t\"" + folder + "/t.dsi\"\n");
}

// The child's part: one dvd_mux job on the lists in folder.
int Mux(const std::string& folder) {
  MMuxArg arg;
  auto wide = [&](const char* name) { return MString::FromUtf8(folder + "/" + name); };
  arg.m_outputFile = wide("ours.vob");
  arg.m_outListFile = wide("ours.lst");
  arg.m_muxListFile = wide("mux.lst");
  arg.m_cellListFile = wide("cel.lst");
  arg.m_navListFile = wide("nav.lst");
  arg.m_logFile = wide("mux.log");
  arg.m_deleteTempFiles = 0;
  return dvd_mux(&arg) == 0 ? 0 : 1;
}

// A stream of copies of the clip, and its information file; its size.
int64_t MakeStream(const std::string& clip, const std::string& path, int64_t copies, double& analysis) {
  const std::string bytes = ReadAll(clip);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int64_t i = 0; i < copies; ++i) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const Clock::time_point start = Clock::now();
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  if (video.SetFile(spec) != 0) return -1;
  video.CheckCreateInfoFile(MpegVideoData::kAlwaysWrite);
  if (video.CalculateDuration() != 0) return -1;
  analysis = Seconds(start);
  return static_cast<int64_t>(bytes.size()) * copies;
}

void Line(const char* what, int64_t size, const ProgramCost& cost) {
  const double mb = static_cast<double>(size) / 1e6;
  std::printf("%-34s %9.1f MB/s  wall %7.3f s  cpu %7.3f s  peak %7.1f MB\n", what,
              cost.wall > 0 ? mb / cost.wall : 0.0, cost.wall, cost.cpu, cost.peakMb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--mux") == 0) return Mux(argv[2]);
  if (argc > 3 && std::strcmp(argv[1], "--run") == 0) return RunChild(argv + 2);
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "tressary-mux-bench");
  if (folder.empty()) return 1;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string clip = folder + "/clip.m2v";
  const std::string figures = folder + "/figures.txt";
  if (!bench::MakePalVideo(clip, kClipSeconds * 25, "8M", "mandelbrot=size=720x576:rate=25")) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return 1;
  }

  struct Run {
    int minutes;
    int64_t size = 0;
    double analysis = 0;
    ProgramCost ours;
  };
  std::vector<Run> runs(2);
  runs[0].minutes = 1;
  runs[1].minutes = minutes;
  ProgramCost cat, ffmpeg;
  for (Run& run : runs) {
    const std::string sub = folder + "/" + std::to_string(run.minutes) + "min";
    std::filesystem::create_directory(sub);
    const std::string stream = sub + "/stream.m2v";
    const int64_t copies = std::max<int64_t>(1, run.minutes * 60 / kClipSeconds);
    run.size = MakeStream(clip, stream, copies, run.analysis);
    if (run.size < 0) {
      std::fprintf(stderr, "the video analyser failed\n");
      return 1;
    }
    const std::string audio = sub + "/audio.ac3";
    if (TimeProgram(
            {"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(copies * kClipSeconds + 1),
             "-ac", "2", "-c:a", "ac3", "-b:a", "448k", "-f", "ac3", audio},
            folder + "/tool.txt") < 0) {
      std::fprintf(stderr, "ffmpeg failed on the AC-3 stream\n");
      return 1;
    }
    run.size += static_cast<int64_t>(std::filesystem::file_size(audio));
    WriteLists(sub, stream, audio, static_cast<int>(copies * kClipSeconds * 25));
    // Each run starts with the inputs in the page cache and nothing else
    // waiting to be written.
    const auto prepare = [&] {
      bench::SyncDisk();
      TimeProgram({"/bin/cat", stream, audio});
    };
    prepare();
    if (&run == &runs.back()) {
      cat = RunProgram(self, figures, "-", {"/bin/cat", stream, audio});
      prepare();
      ffmpeg = RunProgram(self, figures, sub + "/ffmpeg.vob",
                          {"/usr/bin/ffmpeg",
                           "-v",
                           "error",
                           "-y",
                           "-f",
                           "mpegvideo",
                           "-i",
                           stream,
                           "-f",
                           "ac3",
                           "-i",
                           audio,
                           "-map",
                           "0",
                           "-map",
                           "1",
                           "-c",
                           "copy",
                           "-f",
                           "dvd",
                           sub + "/ffmpeg.vob"});
    }
    prepare();
    run.ours = RunProgram(self, figures, sub + "/ours.vob", {self, "--mux", sub});
    if (run.ours.wall < 0) {
      std::fprintf(stderr, "dvd_mux failed on %s (see %s/mux.log)\n", stream.c_str(), sub.c_str());
      return 1;
    }
  }
  const Run& full = runs.back();
  std::printf("Tressary dvd_mux: PAL MPEG-2 at 8 Mbit/s with AC-3 at 448 kbit/s, %d min, %.1f MB in %s\n",
              full.minutes, static_cast<double>(full.size) / 1e6, folder.c_str());
  Line("cat > /dev/null (floor)", full.size, cat);
  Line("ffmpeg -c copy -f dvd", full.size, ffmpeg);
  Line("dvd_mux (video, AC-3, NAV packs)", full.size, full.ours);
  std::printf("%-34s %9.1f MB/s  (%.3f s, before the run)\n", "video analyser (.vif)",
              full.analysis > 0 ? static_cast<double>(full.size) / 1e6 / full.analysis : 0.0, full.analysis);
  if (ffmpeg.wall > 0 && full.ours.wall > 0)
    std::printf("throughput ratio dvd_mux / ffmpeg: %.2f (goal at least 1.5)\n",
                ffmpeg.wall / full.ours.wall);
  std::printf("dvd_mux peak memory: %.1f MB for 1 min, %.1f MB for %d min\n", runs.front().ours.peakMb,
              full.ours.peakMb, full.minutes);
  std::filesystem::remove_all(folder);
  return 0;
}
