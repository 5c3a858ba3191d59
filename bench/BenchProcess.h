// Helpers of the benchmark drivers: a fresh work folder, wall-clock seconds
// since a time point, the UTF-16LE bytes of an ASCII line (the layout's
// input lists), the wall time of an outside program run by absolute path
// with its output sent to a file (/dev/null by default) and its errors to
// /dev/null, a file's size, the time its written pages take to reach the
// disk, a sync of the whole system, this process's processor time, the
// median of several runs, a positive number from the environment and the
// media cache folder of a benchmark.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The UTF-16LE bytes of an ASCII text.
inline std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// A new folder named prefix-XXXXXX in base (TMPDIR or /tmp when base is
// null or empty); empty (after a message) when it cannot be made.
inline std::string MakeWorkFolder(const char* base, const char* prefix) {
  std::string folder = base && *base ? base : "";
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp && *tmp ? tmp : "/tmp";
  }
  folder += std::string("/") + prefix + "-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return std::string();
  }
  return folder;
}

// Starts a program (absolute path) with its standard output to outputPath
// and its errors dropped; its process id, or -1 when it could not start.
inline pid_t SpawnProgram(const std::vector<std::string>& argv, const std::string& outputPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a program (absolute path) with its output to outputPath; its wall
// time in seconds, or -1 when it fails.
inline double TimeProgram(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null") {
  const Clock::time_point start = Clock::now();
  const pid_t pid = SpawnProgram(argv, outputPath);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A program's run seen from outside: its wall time, the peak resident
// memory of that process alone (kilobytes) and its exit code (-1 when it
// did not start or did not end by itself).
struct ProgramRun {
  double seconds = -1;
  long peakKb = 0;
  int exitCode = -1;
  double cpuSeconds = 0;  // user and system time of that process
};

inline double CpuSeconds(const rusage& usage) {
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The user and system time of this process so far (all its threads).
inline double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// Runs a program (absolute path) as SpawnProgram does and measures it.
inline ProgramRun MeasureProgram(const std::vector<std::string>& argv,
                                 const std::string& outputPath = "/dev/null") {
  ProgramRun run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = SpawnProgram(argv, outputPath);
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = Seconds(start);
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = CpuSeconds(usage);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The file's size in bytes; -1 when it cannot be read.
inline long long SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Puts every written page of the system on the disk, so that a timed run
// that follows pays for none of what came before.
inline void SyncDisk() { ::sync(); }

// The time fdatasync takes to put a file's written pages on the disk; -1e9
// (making any time it is added to that of a failed run) when it cannot.
inline double SyncSeconds(const std::string& path) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY);
  const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return ok ? Seconds(start) : -1e9;
}

// A positive whole number from the environment variable, else fallback.
inline int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// Where a benchmark keeps the media it makes between runs: QM_BENCH_CACHE,
// else the named folder in $TMPDIR (or /tmp).
inline std::string CacheFolder(const char* name) {
  if (const char* cache = std::getenv("QM_BENCH_CACHE"); cache && *cache) return cache;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

}  // namespace bench
