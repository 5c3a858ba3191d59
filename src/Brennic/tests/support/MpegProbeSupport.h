// Helpers of the tests that let outside tools judge the MPEG video
// analyser: running ffmpeg, ffprobe and mjpegtools' mpeg2enc (absolute
// paths, no shell), reading ffprobe's compact output, and test streams made
// at test time and kept beside the test programs (test-media/).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "FileTestSupport.h"

namespace mpegprobe {

using Record = std::map<std::string, std::string>;

inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";
inline constexpr char kFfprobe[] = "/usr/bin/ffprobe";
inline constexpr char kMpeg2enc[] = "/usr/bin/mpeg2enc";

inline bool IsProgram(const char* path) { return ::access(path, X_OK) == 0; }

// Starts a program (absolute path, no shell) with its standard input and
// output on the given descriptors (-1: /dev/null for the output, the
// caller's input); the child's id, or -1.
inline pid_t Start(const std::vector<std::string>& argv, int input, int output,
                   const std::vector<int>& closeInChild) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  for (int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

inline bool Finished(pid_t pid) {
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs producer with its output piped into consumer (or alone when the
// consumer is empty); true when both succeed.
inline bool RunPipeline(const std::vector<std::string>& producer, const std::vector<std::string>& consumer) {
  if (consumer.empty()) return Finished(Start(producer, -1, -1, {}));
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t first = Start(producer, -1, fds[1], {fds[0]});
  const pid_t second = Start(consumer, fds[0], -1, {fds[1]});
  ::close(fds[0]);
  ::close(fds[1]);
  const bool firstOk = Finished(first);
  const bool secondOk = Finished(second);
  return firstOk && secondOk;
}

// The records of one section ("packet", "frame") of ffprobe's compact
// output: one record per section line, side data and tags merged into
// their line.
inline std::vector<Record> CompactRecords(const std::string& output, const std::string& section) {
  std::vector<Record> records;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.rfind(section + "|", 0) != 0) continue;
    Record record;
    size_t p = 0;
    while (p < line.size()) {
      size_t q = line.find('|', p);
      if (q == std::string::npos) q = line.size();
      const std::string item = line.substr(p, q - p);
      if (const size_t eq = item.find('='); eq != std::string::npos) {
        record[item.substr(0, eq)] = item.substr(eq + 1);
      }
      p = q + 1;
    }
    records.push_back(record);
  }
  return records;
}

// ffprobe's records of one section of a file, for the entries asked
// ("packet=pos,size"); several sections of one file come from one call
// through CompactRecords.
inline std::vector<Record> Probe(const std::string& path, const std::string& entries,
                                 const std::string& section) {
  return CompactRecords(
      filetest::RunAndCapture({kFfprobe, "-v", "error", "-show_entries", entries, "-of", "compact", path}),
      section);
}

inline long Number(const Record& record, const std::string& key) {
  const auto it = record.find(key);
  return it == record.end() ? -1 : std::stol(it->second);
}

struct Fixture {
  std::string name;
  int encoding;  // 1 MPEG-1, 2 MPEG-2
  int tvSystem;
  bool pulledDown;
  std::vector<std::string> producer;  // ffmpeg's options after its input
  std::vector<std::string> consumer;  // mpeg2enc's options, when it encodes
};

// The streams the analyser is judged on: NTSC interlaced, PAL progressive,
// MPEG-1 NTSC and PAL, and film pulled down to 29.97 by flags.
inline const Fixture kStandardFixtures[] = {
    {"ntsc-interlaced.m2v",
     2,
     0,
     false,
     {"testsrc=size=720x480:rate=30000/1001",
      "-frames:v",
      "45",
      "-c:v",
      "mpeg2video",
      "-b:v",
      "2M",
      "-maxrate",
      "4M",
      "-bufsize",
      "1835k",
      "-g",
      "15",
      "-bf",
      "2",
      "-flags",
      "+ildct+ilme",
      "-top",
      "1",
      "-aspect",
      "4:3",
      "-timecode",
      "01:00:00;02"},
     {}},
    {"pal-progressive.m2v",
     2,
     1,
     false,
     {"testsrc=size=720x576:rate=25", "-frames:v", "36", "-c:v", "mpeg2video", "-b:v", "2M", "-maxrate", "5M",
      "-bufsize", "1835k", "-g", "12", "-bf", "2", "-aspect", "16:9", "-timecode", "10:20:30:12"},
     {}},
    {"ntsc-mpeg1.m1v",
     1,
     0,
     false,
     {"testsrc=size=352x240:rate=30000/1001", "-frames:v", "30", "-c:v", "mpeg1video", "-b:v", "1150k",
      "-minrate", "1150k", "-maxrate", "1150k", "-bufsize", "327680", "-g", "12", "-bf", "2", "-aspect",
      "4:3"},
     {}},
    {"pal-mpeg1.m1v",
     1,
     1,
     false,
     {"testsrc=size=352x288:rate=25", "-frames:v", "25", "-c:v", "mpeg1video", "-b:v", "1M", "-g", "10",
      "-bf", "1", "-aspect", "4:3", "-timecode", "00:59:59:20"},
     {}},
    // Film at 23.976 frames a second, pulled down to 29.97 by flags.
    {"pulldown.m2v",
     2,
     0,
     true,
     {"testsrc=size=720x480:rate=24000/1001", "-frames:v", "36", "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe"},
     {"-v", "0", "-f", "8", "-p", "-n", "n", "-a", "2", "-R", "2", "-G", "12"}},
};

// The folder of the running test program.
inline std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "/tmp";
  std::string text(path, static_cast<size_t>(n));
  return text.substr(0, text.rfind('/'));
}

// The stream of a fixture, made on first use and kept beside the test
// program (in test-media/, named with a hash of the commands that make it)
// for the other test processes; empty when it cannot be made.
inline std::string FixturePath(const Fixture& fixture) {
  if (!IsProgram(kFfmpeg) || !IsProgram(kFfprobe) || !IsProgram(kMpeg2enc)) return "";
  std::string recipe;
  for (const auto* part : {&fixture.producer, &fixture.consumer}) {
    for (const std::string& word : *part) recipe += word + "\n";
  }
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : recipe) hash = (hash ^ c) * 0x100000001b3ULL;
  const std::string folder = ProgramFolder() + "/test-media";
  ::mkdir(folder.c_str(), 0755);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "%016llx-", static_cast<unsigned long long>(hash));
  const std::string path = folder + "/" + prefix + fixture.name;
  if (filetest::Exists(path)) return path;

  // Made under a name of this process and renamed when complete.
  const std::string partial = path + ".partial-" + std::to_string(::getpid());
  std::vector<std::string> producer = {kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i"};
  producer.insert(producer.end(), fixture.producer.begin(), fixture.producer.end());
  std::vector<std::string> consumer;
  if (fixture.consumer.empty()) {
    producer.insert(producer.end(), {"-f", fixture.encoding == 1 ? "mpeg1video" : "mpeg2video"});
    producer.push_back(partial);
  } else {
    producer.push_back("-");
    consumer = {kMpeg2enc};
    consumer.insert(consumer.end(), fixture.consumer.begin(), fixture.consumer.end());
    consumer.insert(consumer.end(), {"-o", partial});
  }
  if (!RunPipeline(producer, consumer) || ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    return "";
  }
  return path;
}

}  // namespace mpegprobe
