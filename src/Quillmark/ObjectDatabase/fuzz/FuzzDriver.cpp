// Runs the fuzz target without libFuzzer, so that it builds and runs with any
// compiler as an ordinary test:
//   ObjectDatabaseFuzzDriver                    seeds made here, each one also
//                                               cut short and bit-flipped; a
//                                               changed walk of a project
//                                               the full check passes
//                                               fails, as does a seed the
//                                               full check finds damaged
//   ObjectDatabaseFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   ObjectDatabaseFuzzDriver PATH...            runs files, or every file of
//                                               folders (a corpus, a crash)
#include "OpenFileFuzz.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Run(const Bytes& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Every cut of the input at a stride, and seeded single and burst bit flips
// (the first byte, which chooses the kind of input, is kept).
size_t RunDamaged(const Bytes& seed, std::mt19937& random) {
  size_t runs = 0;
  const size_t stride = std::max<size_t>(1, seed.size() / 97);
  for (size_t cut = 1; cut < seed.size(); cut += stride, ++runs)
    Run(Bytes(seed.begin(), seed.begin() + long(cut)));
  for (int flips = 0; flips < 300 && seed.size() > 1; ++flips, ++runs) {
    Bytes damaged = seed;
    const int count = flips % 3 + 1;
    for (int i = 0; i < count; ++i)
      damaged[1 + random() % (seed.size() - 1)] ^= uint8_t(1u << (random() % 8));
    Run(damaged);
  }
  return runs;
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file() && entry.path().filename() != "README") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--make-seeds") {
    std::filesystem::create_directories(arguments[1]);
    ZuzFuzzMakeSeeds(arguments[1]);
    return 0;
  }
  if (!arguments.empty()) {
    size_t runs = 0;
    for (const std::string& argument : arguments)
      for (const auto& file : FilesOf(argument)) {
        Run(ReadFile(file));
        ++runs;
      }
    std::printf("ran %zu inputs\n", runs);
    return 0;
  }
  const std::filesystem::path seeds =
      std::filesystem::temp_directory_path() / ("zuz-fuzz-seeds-" + std::to_string(getpid()));
  std::filesystem::create_directories(seeds);
  ZuzFuzzMakeSeeds(seeds.string());
  // Every input below comes from a seed.
  ZuzFuzzCheckWalks(true);
  std::mt19937 random(1234);
  size_t runs = 0;
  for (const auto& file : FilesOf(seeds)) {
    const Bytes seed = ReadFile(file);
    ZuzFuzzExpectWhole(true);
    Run(seed);
    ZuzFuzzExpectWhole(false);
    runs += 1 + RunDamaged(seed, random);
  }
  std::filesystem::remove_all(seeds);
  std::printf("ran %zu inputs\n", runs);
  return 0;
}
