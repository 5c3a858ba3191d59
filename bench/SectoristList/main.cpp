// SectoristListBench [files] [folder]: makes two trees of empty files in
// folder (TMPDIR or /tmp): files in one folder, and the same number spread
// over files / 100 folders; writes each as an input file list (version
// 200) and times, each in a child process of its own:
//   - reading the list into a layout, converting the names (file name
//     modes 0 and 2, with the Joliet tree) and ordering and placing them,
//     in items a second and peak memory;
//   - /usr/bin/genisoimage -print-size -quiet -udf -J (-l for the long
//     names of mode 2) over the same tree;
// and prints both figures with their ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "Sectorist.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double seconds = -1;
  long peakKiB = 0;
};

// Makes the tree and its list: 0 folders puts every file in the root.
bool MakeTree(const std::string& root, int files, int folders, const std::string& list) {
  std::filesystem::create_directories(root);
  std::ofstream out(list, std::ios::binary | std::ios::trunc);
  out << "# DVD_FORMAT_FSLIST 0200\n";
  const int perFolder = folders > 0 ? files / folders : files;
  for (int d = 0; d < (folders > 0 ? folders : 1); ++d) {
    std::string folder = root;
    std::string disc;
    if (folders > 0) {
      char name[32];
      std::snprintf(name, sizeof name, "dir%04d", d);
      folder += '/';
      folder += name;
      disc = '\\';
      disc += name;
      if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
      out << bench::Utf16("d    \"" + folder + "\"    \"" + disc + "\"   0  0000000000000000  \n");
    }
    for (int f = 0; f < perFolder; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "file%06d.dat", f);
      const std::string path = folder + "/" + name;
      if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary);
      out << bench::Utf16("f    \"" + path + "\"    \"" + disc + "\\" + name +
                          "\"   0  0000000000000000  \n");
    }
  }
  return static_cast<bool>(out);
}

// Runs work in a child; its time and peak memory.
template <typename Work>
Figures InChild(Work work) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss};
}

bool RunLayout(const std::string& list, int32_t mode) {
  Sectorist layout(8, mode, 1);
  if (layout.CreateRootDirBox(mode) != 0) return false;
  if (layout.ReadInputList(MString::FromUtf8(list), mode) != 0) return false;
  if (layout.ConvertFileNames(mode) != 0) return false;
  if (layout.CheckDirBoxes() != 0) return false;
  return layout.LayoutFileArea(300, mode) > 0;
}

bool RunGenisoimage(const std::string& tree, bool longNames) {
  std::vector<std::string> argv = {"/usr/bin/genisoimage", "-print-size", "-quiet", "-udf", "-J"};
  if (longNames) argv.push_back("-l");
  argv.push_back(tree);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = argc > 2 ? argv[2] : std::string(tmp && *tmp ? tmp : "/tmp") + "/sectorist-bench";
  if (files < 100) return 1;
  // Messages of the layout (none expected) stay out of the figures.
  std::printf("%-26s %6s %12s %10s %12s %10s %8s\n", "tree", "mode", "items/s", "peak MiB", "genisoimage/s",
              "peak MiB", "ratio");
  struct Tree {
    const char* what;
    int folders;
  };
  for (const Tree& tree : {Tree{"files in one folder", 0}, Tree{"files in 1/100 folders", files / 100}}) {
    const std::string root = base + (tree.folders ? "/spread" : "/flat");
    const std::string list = root + ".lst";
    if (!MakeTree(root, files, tree.folders, list)) {
      std::fprintf(stderr, "cannot make %s\n", root.c_str());
      return 1;
    }
    const int items = files + tree.folders;
    for (int32_t mode : {0, 2}) {
      const Figures ours = InChild([&] { return RunLayout(list, mode); });
      const Figures theirs = InChild([&] { return RunGenisoimage(root, mode == 2); });
      const double ourRate = ours.seconds > 0 ? items / ours.seconds : 0;
      const double theirRate = theirs.seconds > 0 ? items / theirs.seconds : 0;
      if (theirs.seconds < 0) {
        // genisoimage refuses trees whose 8.3 names it cannot make unique.
        std::printf("%-26s %6d %12.0f %10.1f %12s %10s %8s\n", tree.what, mode, ourRate,
                    ours.peakKiB / 1024.0, "failed", "-", "-");
        continue;
      }
      std::printf("%-26s %6d %12.0f %10.1f %12.0f %10.1f %8.2f\n", tree.what, mode, ourRate,
                  ours.peakKiB / 1024.0, theirRate, theirs.peakKiB / 1024.0,
                  theirRate > 0 ? ourRate / theirRate : 0);
    }
  }
  std::filesystem::remove_all(base);
  return 0;
}
