// BrennicFileKindBench [MB] [folder]: makes a sparse file of MB megabytes
// (1024 by default) with /usr/bin/truncate in folder (TMPDIR or /tmp) and
// measures, each in a process of its own (so peak memory is the process's
// own), three runs apiece:
//   - UQuillmarkFileType::GetFileType on the file (this program run again
//     with --kind),
//   - ffprobe -show_entries format=format_name on the file,
// printing the median wall time and the largest peak resident memory of
// each and our figures as a ratio of ffprobe's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "MString.h"
#include "QuillmarkFileType.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

using Run = bench::ProgramRun;

// Runs a program (absolute path), its output discarded.
Run Measure(const std::vector<std::string>& argv) { return bench::MeasureProgram(argv); }

// Median time and largest peak of three runs.
Run Summary(const std::vector<std::string>& argv) {
  std::vector<Run> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(Measure(argv));
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  Run result = runs[1];
  for (const Run& r : runs) result.peakKb = std::max(result.peakKb, r.peakKb);
  return result;
}

std::string SelfPath() {
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--kind") {
    // The measured child: the kind is the exit code's source (printed too).
    const file_type_t kind = UQuillmarkFileType::GetFileType(MString::FromUtf8(argv[2]).c_str());
    std::printf("%d\n", static_cast<int>(kind));
    return 0;
  }
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "brennic-kind-bench");
  if (folder.empty()) return 1;
  const std::string file = folder + "/sparse.mp4";
  const Run made = Measure({"/usr/bin/truncate", "-s", std::to_string(megabytes) + "M", file});
  if (made.exitCode != 0) {
    std::fprintf(stderr, "truncate failed\n");
    return 1;
  }
  const file_type_t kind = UQuillmarkFileType::GetFileType(MString::FromUtf8(file).c_str());
  const Run ours = Summary({SelfPath(), "--kind", file});
  const Run probe = Summary({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=format_name", file});
  std::filesystem::remove_all(folder);

  std::printf("Kind detection of a %lld MB sparse file of no known kind (kind %d)\n", megabytes,
              static_cast<int>(kind));
  std::printf("%-40s %8.3f s  %8.1f MB peak\n", "UQuillmarkFileType::GetFileType", ours.seconds,
              ours.peakKb / 1024.0);
  std::printf("%-40s %8.3f s  %8.1f MB peak  (exit %d)\n", "ffprobe -show_entries format_name", probe.seconds,
              probe.peakKb / 1024.0, probe.exitCode);
  if (probe.seconds > 0 && probe.peakKb > 0) {
    std::printf("ratio ours/ffprobe: time %.2f, peak memory %.2f\n", ours.seconds / probe.seconds,
                static_cast<double>(ours.peakKb) / static_cast<double>(probe.peakKb));
  }
  return ours.seconds >= 0 ? 0 : 1;
}
