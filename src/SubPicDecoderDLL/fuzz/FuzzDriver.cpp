// Runs the sub-picture unit fuzz target without libFuzzer, as an ordinary
// test with any compiler (qm::fuzz::DriverMain):
//   GlossenFuzzDriver                    the seeds, and copies of them whose
//                                        16-bit fields take edge values
//   GlossenFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   GlossenFuzzDriver PATH...            runs files, or the files of folders
#include "FuzzInputs.h"
#include "UnitFuzz.h"

namespace {

using qm::fuzz::Bytes;

// Every 16-bit field of the unit (after the options byte) set in turn to
// values next to the unit's edges: sizes, addresses and times that point
// just inside, just outside or far away; and every length the unit can be
// cut to.
size_t RunEdgeValues(const Bytes& seed, std::mt19937&) {
  size_t runs = 0;
  const int unitSize = static_cast<int>(seed.size()) - 1;
  const int values[] = {0, 1, 3, 4, 5, unitSize - 4, unitSize - 1, unitSize, unitSize + 1, 0x7FFF, 0xFFFF};
  for (size_t at = 1; at + 1 < seed.size(); ++at) {
    for (int value : values) {
      Bytes changed = seed;
      changed[at] = static_cast<uint8_t>(value >> 8);
      changed[at + 1] = static_cast<uint8_t>(value);
      qm::fuzz::RunInput(changed);
      ++runs;
    }
  }
  return runs + qm::fuzz::RunCuts(seed, 1, qm::fuzz::RunInput);
}

}  // namespace

int main(int argc, char** argv) {
  qm::fuzz::Driver driver;
  driver.makeSeeds = GlossenFuzzMakeSeeds;
  driver.damage = RunEdgeValues;
  return qm::fuzz::DriverMain(argc, argv, driver);
}
