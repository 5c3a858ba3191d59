// Runs the decoding fuzz target without libFuzzer, as an ordinary test
// (qm::fuzz::DriverMain):
//   AudivexFuzzDriver                    seeds made here, each also cut short
//                                        at many places and bit-flipped
//   AudivexFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   AudivexFuzzDriver PATH...            runs files (a corpus, a crash)
#include "FrameReaderFuzz.h"
#include "FuzzInputs.h"

int main(int argc, char** argv) {
  qm::fuzz::Driver driver;
  driver.makeSeeds = [](const std::string& folder) {
    qm::fuzz::WriteSeeds(AudivexFuzzSeeds(), folder, ".mpa");
  };
  driver.randomSeed = 5;
  driver.damage = [](const qm::fuzz::Bytes& seed, std::mt19937& random) {
    return qm::fuzz::RunCuts(seed, seed.size() / 23 + 1, qm::fuzz::RunInput) +
           qm::fuzz::RunFlips(seed, random, 60, 4, 0, qm::fuzz::RunInput);
  };
  return qm::fuzz::DriverMain(argc, argv, driver);
}
