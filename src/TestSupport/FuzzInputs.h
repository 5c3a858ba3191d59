// The plain fuzz drivers (a fuzz target run without libFuzzer, with any
// compiler, as an ordinary test): the inputs they feed their targets (files
// of a corpus or a folder of reproducers, and damaged copies of a seed, cut
// short at a stride or with a few bits flipped at seeded places) and the
// main every driver runs. One copy for every driver, so that each driver
// says only where its seeds come from and how much damage.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qm::fuzz {

using Bytes = std::vector<uint8_t>;

// Runs the driver's target on one input.
inline void RunInput(const Bytes& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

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

// What a driver adds to the shared main.
struct Driver {
  // Writes the driver's own seeds into a folder; none for a driver whose
  // seeds are a committed folder (given as --damaged DIR).
  std::function<void(const std::string& folder)> makeSeeds;
  // Runs a seed whole (RunInput when none).
  std::function<void(const Bytes& seed)> runSeed;
  // Runs damaged copies of a seed through RunInput; answers how many ran.
  std::function<size_t(const Bytes& seed, std::mt19937& random)> damage;
  // The seed of the random numbers the damage draws.
  uint32_t randomSeed = 1234;
};

// The seed files of a folder (FilesOf); an error on standard error and
// none when the folder does not exist or holds no seed, so that a seeds
// test that would run nothing fails.
inline std::vector<std::filesystem::path> SeedsOf(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "fuzz driver: no seeds folder %s\n", folder.c_str());
    return {};
  }
  std::vector<std::filesystem::path> seeds = FilesOf(folder);
  if (seeds.empty()) std::fprintf(stderr, "fuzz driver: no seed in %s\n", folder.c_str());
  return seeds;
}

// Every seed of a folder, whole and damaged: exit status 1 without a seed.
inline int RunSeeds(const Driver& driver, const std::filesystem::path& folder) {
  const std::vector<std::filesystem::path> seeds = SeedsOf(folder);
  if (seeds.empty()) return 1;
  std::mt19937 random(driver.randomSeed);
  size_t runs = 0;
  for (const auto& file : seeds) {
    const Bytes seed = ReadFile(file);
    if (driver.runSeed)
      driver.runSeed(seed);
    else
      RunInput(seed);
    runs += 1 + (driver.damage ? driver.damage(seed, random) : 0);
  }
  std::printf("ran %zu inputs\n", runs);
  return 0;
}

// Writes texts as the seed files seed00<suffix>, seed01<suffix> ... of a folder.
inline void WriteSeeds(const std::vector<std::string>& seeds, const std::string& folder,
                       const std::string& suffix) {
  for (size_t i = 0; i < seeds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed%02zu", i);
    std::ofstream(std::filesystem::path(folder) / (name + suffix), std::ios::binary) << seeds[i];
  }
}

// The seeds a driver makes, in a folder of their own removed afterwards.
inline int RunMadeSeeds(const Driver& driver) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-fuzz-seeds-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("fuzz driver: a folder for the seeds");
    return 1;
  }
  driver.makeSeeds(pattern);
  const int status = RunSeeds(driver, pattern);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return status;
}

// Files, or every file of folders (a corpus, the reproducers of past
// findings; a folder of none runs nothing); a path that does not exist fails.
inline int RunFiles(const std::vector<std::string>& paths) {
  size_t runs = 0;
  for (const std::string& path : paths) {
    if (!std::filesystem::exists(path)) {
      std::fprintf(stderr, "fuzz driver: no such file or folder %s\n", path.c_str());
      return 1;
    }
    for (const auto& file : FilesOf(path)) {
      RunInput(ReadFile(file));
      ++runs;
    }
  }
  std::printf("ran %zu inputs\n", runs);
  return 0;
}

// The main of every plain driver:
//   <Driver>                   the seeds the driver makes, whole and damaged
//   <Driver> --damaged DIR     every file of DIR, whole and damaged
//   <Driver> --make-seeds DIR  writes the seeds the driver makes into DIR
//   <Driver> PATH...           files, or every file of folders
inline int DriverMain(int argc, char** argv, const Driver& driver) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--damaged") return RunSeeds(driver, arguments[1]);
  if (arguments.size() == 2 && arguments[0] == "--make-seeds" && driver.makeSeeds) {
    std::filesystem::create_directories(arguments[1]);
    driver.makeSeeds(arguments[1]);
    return 0;
  }
  if (arguments.empty() && driver.makeSeeds) return RunMadeSeeds(driver);
  if (arguments.empty() || arguments[0].starts_with("--")) {
    std::fprintf(stderr, "usage: %s [--damaged DIR%s | PATH...]\n", argc > 0 ? argv[0] : "driver",
                 driver.makeSeeds ? " | --make-seeds DIR" : "");
    return 2;
  }
  return RunFiles(arguments);
}

}  // namespace qm::fuzz
