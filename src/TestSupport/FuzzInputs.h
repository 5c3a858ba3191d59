// The inputs the plain fuzz drivers feed their targets: files of a corpus
// or a folder of reproducers, and damaged copies of a seed (cut short at a
// stride, or with a few bits flipped at seeded places). One copy for every
// driver, so that each driver says only which seeds and how much damage.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace qm::fuzz {

using Bytes = std::vector<uint8_t>;

// The whole file, empty when it cannot be read.
inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The regular files of a folder in name order, leaving out its README; a
// path that is not a folder stands for itself.
inline std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return {path};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    if (entry.is_regular_file() && entry.path().filename() != "README") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs `run` on the seed cut to 1, 1 + stride, … bytes (every length below
// the seed's own); answers how many inputs ran.
template <class Input, class Run>
size_t RunCuts(const Input& seed, size_t stride, Run&& run) {
  size_t runs = 0;
  for (size_t cut = 1; cut < seed.size(); cut += std::max<size_t>(1, stride), ++runs)
    run(Input(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
  return runs;
}

// Runs `run` on `inputs` copies of the seed, copy i with i % bursts + 1 bits
// flipped at places drawn from `random`; the first `kept` bytes (those that
// choose what the rest is) are never touched. Answers how many inputs ran.
template <class Input, class Run>
size_t RunFlips(const Input& seed, std::mt19937& random, int inputs, int bursts, size_t kept, Run&& run) {
  if (seed.size() <= kept) return 0;
  size_t runs = 0;
  for (int i = 0; i < inputs; ++i, ++runs) {
    Input damaged = seed;
    for (int flip = 0; flip <= i % bursts; ++flip) {
      const auto bit = static_cast<typename Input::value_type>(1u << (random() % 8));
      damaged[kept + random() % (seed.size() - kept)] ^= bit;
    }
    run(damaged);
  }
  return runs;
}

}  // namespace qm::fuzz
