// Runs a fuzz target without libFuzzer, so that it builds and runs with any
// compiler as an ordinary test:
//   <Target>FuzzDriver --damaged DIR   every file of DIR, each also cut
//                                      short and bit-flipped (seeded)
//   <Target>FuzzDriver PATH...         files, or every file of folders
//                                      (a corpus, a reproducer)
#include "FuzzSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Run(const Bytes& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Cuts of the input at a stride, and single and burst bit flips (the first
// byte, which chooses what the rest is, is kept).
size_t RunDamaged(const Bytes& seed, std::mt19937& random) {
  size_t runs = 0;
  const size_t stride = std::max<size_t>(1, seed.size() / 31);
  for (size_t cut = 1; cut < seed.size(); cut += stride, ++runs)
    Run(Bytes(seed.begin(), seed.begin() + long(cut)));
  for (int flips = 0; flips < 60 && seed.size() > 1; ++flips, ++runs) {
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
