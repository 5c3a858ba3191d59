// LayoutEditorListBench [files] [folder]: makes a tree of small files
// (100 to a folder) in folder (TMPDIR or /tmp) and times
//   - the folder scan writing input_fslist.lst (InputFileListWriter);
//   - the summary read of that list (CFileListParser, a fresh parser);
//   - /usr/bin/find ROOT -type f -printf '%s\n' > /dev/null on the tree;
// and prints each with its ratio to find. Each figure is the best of three
// runs, after one run that warms the folder cache.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchProcess.h"
#include "FileListParser.h"
#include "InputFileListWriter.h"

namespace {

bool MakeTree(const std::string& root, int files) {
  for (int f = 0; f < files; ++f) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/dir%04d", f / 100);
    const std::string path = root + folder;
    if (f % 100 == 0 && ::mkdir(path.c_str(), 0755) != 0) return false;
    std::ofstream(path + "/file" + std::to_string(f) + ".dat", std::ios::binary) << "data " << f;
  }
  return true;
}

template <typename Work>
double Best(Work work) {
  work();
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const bench::Clock::time_point start = bench::Clock::now();
    if (!work()) return -1;
    best = std::min(best, bench::Seconds(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string work = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "layout-list-bench");
  if (files < 1 || work.empty()) return 1;
  const std::string root = work + "/pc";
  const std::string list = work + "/input_fslist.lst";
  if (::mkdir(root.c_str(), 0755) != 0 || !MakeTree(root, files)) return 1;

  const double scan =
      Best([&] { return InputFileListWriter(MString::FromUtf8(root)).Write(MString::FromUtf8(list)); });
  int32_t layer0 = 0;
  const double summary = Best([&] {
    CFileListParser parser(MString::FromUtf8(list));
    layer0 = parser.GetLayer0Size();
    return !parser.IsParsed();
  });
  const double find = Best([&] {
    return bench::TimeProgram({"/usr/bin/find", root, "-type", "f", "-printf", "%s\n"}) >= 0;
  });
  std::printf("%d files, layer 0 %d KiB\n", files, layer0);
  std::printf("scan          %8.3f s  %6.2f x find\n", scan, scan / find);
  std::printf("summary read  %8.6f s  %8.6f x find\n", summary, summary / find);
  std::printf("find          %8.3f s\n", find);
  std::filesystem::remove_all(work);
  return scan < 0 || summary < 0 || find < 0 ? 1 : 0;
}
