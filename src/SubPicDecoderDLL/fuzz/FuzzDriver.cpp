// Runs the sub-picture unit fuzz target without libFuzzer, as an ordinary
// test with any compiler:
//   GlossenFuzzDriver                    the seeds, and copies of them whose
//                                        16-bit fields take edge values
//   GlossenFuzzDriver --make-seeds DIR   writes the seeds into DIR
//   GlossenFuzzDriver PATH...            runs files, or the files of folders
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "GlossenTestSupport.h"
#include "UnitFuzz.h"

namespace fs = std::filesystem;
using glossentest::Bytes;
using qm::fuzz::FilesOf;

namespace {

size_t Run(const Bytes& bytes) {
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

// Every 16-bit field of the unit (after the options byte) set in turn to
// values next to the unit's edges: sizes, addresses and times that point
// just inside, just outside or far away.
size_t RunEdgeValues(const Bytes& seed) {
  size_t runs = 0;
  const int unitSize = static_cast<int>(seed.size()) - 1;
  const int values[] = {0, 1, 3, 4, 5, unitSize - 4, unitSize - 1, unitSize, unitSize + 1, 0x7FFF, 0xFFFF};
  for (size_t at = 1; at + 1 < seed.size(); ++at) {
    for (int value : values) {
      Bytes changed = seed;
      changed[at] = static_cast<uint8_t>(value >> 8);
      changed[at + 1] = static_cast<uint8_t>(value);
      runs += Run(changed);
    }
  }
  // And every length the unit can be cut to.
  for (size_t length = 1; length < seed.size(); ++length)
    runs += Run(Bytes(seed.begin(), seed.begin() + length));
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--make-seeds") {
    fs::create_directories(arguments[1]);
    GlossenFuzzMakeSeeds(arguments[1]);
    return 0;
  }
  size_t runs = 0;
  if (!arguments.empty()) {
    for (const std::string& argument : arguments) {
      for (const fs::path& file : FilesOf(argument)) runs += Run(glossentest::ReadFile(file.string()));
    }
  } else {
    glossentest::TempFolder seeds;
    GlossenFuzzMakeSeeds(seeds.File(""));
    for (const fs::path& file : FilesOf(seeds.File(""))) {
      const Bytes seed = glossentest::ReadFile(file.string());
      runs += Run(seed) + RunEdgeValues(seed);
    }
  }
  std::printf("ran %zu inputs\n", runs);
  return 0;
}
