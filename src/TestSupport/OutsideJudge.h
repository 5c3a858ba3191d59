// Outside judges in tests: programs and libraries (ffprobe, libdvdread, gm,
// unrtf ...) that check what we write. On a developer's machine a missing
// judge skips its test with the judge's name; under CI (CI=true in the
// environment) a missing judge fails the test, so a green CI run always
// means every judge was there and agreed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qm::test {

// True when the environment says this run is continuous integration.
inline bool RunningUnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// True when the absolute path names an executable program.
inline bool JudgeProgramPresent(const char* absolutePath) {
  return absolutePath != nullptr && ::access(absolutePath, X_OK) == 0;
}

}  // namespace qm::test

// Use at the top of a test body: skips (developer) or fails (CI) the
// test when `present` is false, naming the judge.
#define QM_REQUIRE_JUDGE(present, judgeName)                    \
  do {                                                          \
    if (!(present)) {                                           \
      if (::qm::test::RunningUnderCi()) {                       \
        FAIL() << "outside judge missing: " << (judgeName);     \
      }                                                         \
      GTEST_SKIP() << "outside judge missing: " << (judgeName); \
    }                                                           \
  } while (0)
