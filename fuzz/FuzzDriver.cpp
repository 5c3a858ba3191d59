// Runs a fuzz target of this folder without libFuzzer, so that it builds
// and runs with any compiler as an ordinary test (qm::fuzz::DriverMain):
//   <Target>FuzzDriver --damaged DIR   every file of DIR, each also cut
//                                      short and bit-flipped (seeded)
//   <Target>FuzzDriver PATH...         files, or every file of folders
//                                      (a corpus, a reproducer)
#include "FuzzInputs.h"

int main(int argc, char** argv) {
  qm::fuzz::Driver driver;
  // Cuts of the input at a stride, and single and burst bit flips (the
  // first byte, which chooses what the rest is, is kept).
  driver.damage = [](const qm::fuzz::Bytes& seed, std::mt19937& random) {
    return qm::fuzz::RunCuts(seed, seed.size() / 31, qm::fuzz::RunInput) +
           qm::fuzz::RunFlips(seed, random, 60, 3, 1, qm::fuzz::RunInput);
  };
  return qm::fuzz::DriverMain(argc, argv, driver);
}
