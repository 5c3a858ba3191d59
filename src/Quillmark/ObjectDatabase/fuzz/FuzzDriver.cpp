// Runs the fuzz target without libFuzzer, so that it builds and runs with any
// compiler as an ordinary test (qm::fuzz::DriverMain):
//   ObjectDatabaseFuzzDriver                    seeds made here, each one also
//                                               cut short and bit-flipped; a
//                                               changed walk of a project
//                                               the full check passes
//                                               fails, as does a seed the
//                                               full check finds damaged
//   ObjectDatabaseFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   ObjectDatabaseFuzzDriver PATH...            runs files, or every file of
//                                               folders (a corpus, a crash)
#include "FuzzInputs.h"
#include "OpenFileFuzz.h"

int main(int argc, char** argv) {
  using qm::fuzz::Bytes;
  qm::fuzz::Driver driver;
  driver.makeSeeds = ZuzFuzzMakeSeeds;
  // Every input of a seeds run comes from a seed; the seed itself reads
  // whole.
  driver.runSeed = [](const Bytes& seed) {
    ZuzFuzzCheckWalks(true);
    ZuzFuzzExpectWhole(true);
    qm::fuzz::RunInput(seed);
    ZuzFuzzExpectWhole(false);
  };
  // Every cut of the input at a stride, and seeded single and burst bit
  // flips (the first byte, which chooses the kind of input, is kept).
  driver.damage = [](const Bytes& seed, std::mt19937& random) {
    return qm::fuzz::RunCuts(seed, seed.size() / 97, qm::fuzz::RunInput) +
           qm::fuzz::RunFlips(seed, random, 300, 3, 1, qm::fuzz::RunInput);
  };
  return qm::fuzz::DriverMain(argc, argv, driver);
}
