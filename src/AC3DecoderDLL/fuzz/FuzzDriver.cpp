// Runs the engine fuzz target without libFuzzer, as an ordinary test
// (qm::fuzz::DriverMain):
//   AmbiolaFuzzDriver                    seeds made here, each also cut short
//                                        at many places, bit-flipped and
//                                        filled with noise behind its header
//   AmbiolaFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   AmbiolaFuzzDriver PATH...            runs files (a corpus, a crash)
#include "EngineFuzz.h"
#include "FuzzInputs.h"

int main(int argc, char** argv) {
  using qm::fuzz::Bytes;
  qm::fuzz::Driver driver;
  driver.makeSeeds = [](const std::string& folder) {
    qm::fuzz::WriteSeeds(AmbiolaFuzzSeeds(), folder, ".ac3");
  };
  driver.randomSeed = 5;
  driver.damage = [](const Bytes& seed, std::mt19937& random) {
    size_t runs = qm::fuzz::RunCuts(seed, seed.size() / 23 + 1, qm::fuzz::RunInput);
    // The sync word and the start of the header stay whole.
    runs += qm::fuzz::RunFlips(seed, random, 60, 6, 6, qm::fuzz::RunInput);
    // Random bits behind the seed's good header.
    for (int k = 0; k < 20; ++k, ++runs) {
      Bytes noisy = seed;
      for (size_t i = 8; i < noisy.size(); ++i) noisy[i] = static_cast<uint8_t>(random());
      qm::fuzz::RunInput(noisy);
    }
    return runs;
  };
  return qm::fuzz::DriverMain(argc, argv, driver);
}
