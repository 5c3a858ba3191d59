// Golden checksums of decoded output: a decoder's output for a stream is
// compared with the FNV-1a checksum it had when it was known to be right.
// The stream's own checksum is compared first, so that a change in an
// outside encoder's output is told apart from a change in the decoding.
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qm::test {

inline uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash;
}

// Prints both checksums (to take new ones from) and checks them.
inline void ExpectGolden(const char* name, const std::string& stream, const std::string& output,
                         uint64_t expectedStream, uint64_t expectedOutput) {
  const uint64_t s = Fnv1a(stream);
  const uint64_t o = Fnv1a(output);
  std::printf("[ measured ] %-32s stream 0x%016" PRIx64 " output 0x%016" PRIx64 "\n", name, s, o);
  if (s != expectedStream) {
    ADD_FAILURE() << name << ": the encoder made another stream than the one the checksum was taken of";
    return;
  }
  EXPECT_EQ(o, expectedOutput) << name << ": the decoded output changed";
}

}  // namespace qm::test
