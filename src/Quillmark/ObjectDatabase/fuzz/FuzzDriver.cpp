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

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "FuzzInputs.h"

namespace {

using qm::fuzz::Bytes;
using qm::fuzz::FilesOf;
using qm::fuzz::ReadFile;

void Run(const Bytes& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Every cut of the input at a stride, and seeded single and burst bit flips
// (the first byte, which chooses the kind of input, is kept).
size_t RunDamaged(const Bytes& seed, std::mt19937& random) {
  return qm::fuzz::RunCuts(seed, seed.size() / 97, Run) + qm::fuzz::RunFlips(seed, random, 300, 3, 1, Run);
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
