// TrellumFilterBench [MiB] [folder]: the VOB splitter filter's throughput.
// The bench VOB is joined into one of about the given size (1024 MiB by
// default); then, in one run:
//   - a file source, the splitter (its pull pin reading 4096-byte buffers
//     into the ring, the parser, a queue thread per output) and draining
//     renderers on Video, AC3 and Subpicture, from Run until the end wait
//     begins: wall and CPU seconds, MB/s, the packets delivered, and the
//     bytes the ring's wraps copied (the only copies on the way);
//   - ffmpeg -i big.vob -map 0 -c copy -f null -,
// and the ratio of the two throughputs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchProcess.h"
#include "../TrellumBenchVob.h"
#include "Clock.h"
#include "FileSource.h"
#include "FilterRig.h"

int main(int argc, char** argv) {
  std::string folder;
  std::string base;
  const std::string big = trellumbench::MakeBigVob(argc, argv, "trellum-filter-bench", &folder, &base);
  if (big.empty()) return 1;
  const long long size = bench::SizeOf(big);

  // The end wait registers with this clock: its first waiter marks the end.
  CFakeClock clock;
  CScopedClock scoped(clock);
  CFileSource file;
  std::string error;
  if (!file.Open(big, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  double cpu = 0;
  double wall = 0;
  uint64_t packets = 0;
  uint64_t wraps = 0;
  {
    splittertest::FilterRig rig(&file);
    if (rig.Connect() != S_OK) {
      std::fprintf(stderr, "the splitter refused %s\n", big.c_str());
      return 1;
    }
    rig.ConnectOutputs(true);
    const double cpuStart = trellumbench::CpuSeconds();
    const auto start = bench::Clock::now();
    rig.Run();
    if (!clock.WaitForWaiters(1, std::chrono::minutes(30))) {
      std::fprintf(stderr, "the splitter did not reach the end\n");
      return 1;
    }
    wall = bench::Seconds(start);
    cpu = trellumbench::CpuSeconds() - cpuStart;
    wraps = rig.splitter.InputPin()->Ring()->WrapBytes();
    rig.splitter.Stop();
    for (const auto& renderer : rig.renderers) packets += renderer->count;
  }
  const double ours = static_cast<double>(size) / 1e6 / wall;
  std::printf("file: %lld bytes\n", size);
  std::printf("Trellum filter: %.2f s wall, %.2f s CPU, %.0f MB/s, %llu packets, wraps copied %llu bytes\n",
              wall, cpu, ours, static_cast<unsigned long long>(packets),
              static_cast<unsigned long long>(wraps));
  const double ffmpeg = bench::TimeProgram({trellumbench::kBenchFfmpeg, "-nostdin", "-v", "error", "-i", big,
                                            "-map", "0", "-c", "copy", "-f", "null", "-"});
  if (ffmpeg > 0) {
    const double theirs = static_cast<double>(size) / 1e6 / ffmpeg;
    std::printf("ffmpeg -map 0 -c copy -f null: %.2f s, %.0f MB/s\n", ffmpeg, theirs);
    std::printf("ratio (Trellum filter / ffmpeg throughput): %.1f\n", ours / theirs);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
