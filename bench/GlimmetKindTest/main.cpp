// Peak memory of the image library's kind test: for each hostile file of
// the image tests and a 1 GiB sparse file of no image kind (named .bin, and
// .tga, a kind without a signature), a child process makes the kind test
// the asset importer makes (CImage::getAssetFormat and getDimensions) and
// its peak resident memory and time are printed beside those of
// `gm identify` on the same file, as a ratio. The peak of a child that only
// starts is printed first: the kind test's own share is the difference.
// The kind test must stay under 128 MB on every file.
#include "HostileImages.h"
#include "Image.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
  long peakKb = 0;
  double seconds = 0;
};

// Runs body in a child process held to 4 GiB of address space; the child's
// peak resident memory and the time it took.
template <typename F>
Figures inChild(F&& body) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
    setrlimit(RLIMIT_AS, &limit);
    body();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {usage.ru_maxrss, std::chrono::duration<double>(Clock::now() - start).count()};
}

void kindTest(const std::string& path) {
  std::u16string name(path.begin(), path.end());
  CQimAssetFormat format;
  CQimCompressionInfo compression;
  uint32_t width = 0, height = 0;
  CImage::getAssetFormat(name.c_str(), format, &compression);
  CImage::getDimensions(name.c_str(), width, height);
}

void gmIdentify(const std::string& path) {
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  dup2(null, 2);
  execl("/usr/bin/gm", "gm", "identify", path.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

int main() {
  fs::path folder = fs::temp_directory_path() / ("glimmet-kind-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<std::string> files;
  for (const hostile::Sample& sample : hostile::samples()) {
    std::string path = (folder / sample.name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(sample.bytes.data()), std::streamsize(sample.bytes.size()));
    files.push_back(path);
  }
  for (const char* name : {"sparse-1GiB.bin", "sparse-1GiB.tga"}) {
    std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uintmax_t{1} << 30);
    files.push_back(path);
  }
  bool gm = access("/usr/bin/gm", X_OK) == 0;
  Figures idle = inChild([] {});
  std::printf("peak of a child that only starts: %.1f MB\n", idle.peakKb / 1024.0);
  std::printf("%-24s %12s %10s %12s %10s %8s\n", "file", "ours MB", "ours s", "gm MB", "gm s", "gm/ours");
  long worst = 0;
  for (const std::string& path : files) {
    Figures ours = inChild([&] { kindTest(path); });
    Figures theirs = gm ? inChild([&] { gmIdentify(path); }) : Figures{};
    worst = std::max(worst, ours.peakKb);
    std::printf("%-24s %12.1f %10.3f %12.1f %10.3f %8.2f\n", fs::path(path).filename().c_str(),
                ours.peakKb / 1024.0, ours.seconds, theirs.peakKb / 1024.0, theirs.seconds,
                ours.peakKb ? double(theirs.peakKb) / double(ours.peakKb) : 0.0);
  }
  fs::remove_all(folder);
  std::printf("largest peak of a kind test: %.1f MB (limit 128 MB)\n", worst / 1024.0);
  return worst < 128 * 1024 ? 0 : 1;
}
