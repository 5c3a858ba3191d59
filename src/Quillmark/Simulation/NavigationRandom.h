// CNavigationRandom: the simulator's source of random numbers, from which
// the PGC node picks the programs of random and shuffle program chains
// (as a player draws them from its own generator). A new source is seeded
// from the system's entropy, so each simulation plays its own order; a
// seed given makes the order repeatable (the tests seed it).
//
// Runs on the simulator's thread only.
#pragma once

#include <cstdint>
#include <random>

class CNavigationRandom {
 public:
  CNavigationRandom();
  explicit CNavigationRandom(uint32_t seed) : mEngine(seed) {}

  void Seed(uint32_t seed) { mEngine.seed(seed); }
  // A number from 0 to 0x7FFFFFFF.
  uint32_t Next() { return static_cast<uint32_t>(mEngine() & 0x7FFFFFFFu); }
  // A number from 1 to count; 0 for a count below 1.
  int32_t Pick(int32_t count) { return count < 1 ? 0 : static_cast<int32_t>(Next() % uint32_t(count)) + 1; }

 private:
  std::mt19937 mEngine;
};
