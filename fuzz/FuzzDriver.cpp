// Runs a fuzz target without libFuzzer, so that it builds and runs with any
// compiler as an ordinary test:
//   <Target>FuzzDriver --damaged DIR   every file of DIR, each also cut
//                                      short and bit-flipped (seeded)
//   <Target>FuzzDriver PATH...         files, or every file of folders
//                                      (a corpus, a reproducer)
#include "FuzzInputs.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using qm::fuzz::Bytes;
using qm::fuzz::FilesOf;
using qm::fuzz::ReadFile;

void Run(const Bytes& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Cuts of the input at a stride, and single and burst bit flips (the first
// byte, which chooses what the rest is, is kept).
size_t RunDamaged(const Bytes& seed, std::mt19937& random) {
  return qm::fuzz::RunCuts(seed, seed.size() / 31, Run) + qm::fuzz::RunFlips(seed, random, 60, 3, 1, Run);
}

}  // namespace
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  size_t runs = 0;
  if (arguments.size() == 2 && arguments[0] == "--damaged") {
    std::mt19937 random(1234);
    for (const auto& file : FilesOf(arguments[1])) {
      const Bytes seed = ReadFile(file);
      Run(seed);
      runs += 1 + RunDamaged(seed, random);
    }
  } else {
    for (const std::string& argument : arguments)
      for (const auto& file : FilesOf(argument)) {
        Run(ReadFile(file));
        ++runs;
      }
  }
  std::printf("ran %zu inputs\n", runs);
  return 0;
}
