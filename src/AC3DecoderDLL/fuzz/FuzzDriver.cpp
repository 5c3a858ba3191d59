// Runs the engine fuzz target without libFuzzer, as an ordinary test:
//   AmbiolaFuzzDriver                    seeds made here, each also cut short
//                                        at many places and bit-flipped
//   AmbiolaFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   AmbiolaFuzzDriver FILE...            runs the files (a corpus, a crash)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "EngineFuzz.h"
#include "FuzzInputs.h"

namespace {

void Run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-seeds") == 0) {
    int n = 0;
    for (const std::string& seed : AmbiolaFuzzSeeds()) {
      std::ofstream(std::string(argv[2]) + "/seed" + std::to_string(n++) + ".ac3", std::ios::binary) << seed;
    }
    return 0;
  }
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      Run(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return 0;
  }
  std::mt19937 random(5);
  size_t runs = 0;
  for (const std::string& seed : AmbiolaFuzzSeeds()) {
    Run(seed);
    runs += qm::fuzz::RunCuts(seed, seed.size() / 23 + 1, Run);
    // The sync word and the start of the header stay whole.
    runs += qm::fuzz::RunFlips(seed, random, 60, 6, 6, Run);
    // Random bits behind the seed's good header.
    for (int k = 0; k < 20; ++k, ++runs) {
      std::string noisy = seed;
      for (size_t i = 8; i < noisy.size(); ++i) noisy[i] = static_cast<char>(random());
      Run(noisy);
    }
  }
  std::printf("%zu damaged inputs decoded\n", runs);
  return 0;
}
