// Outside libraries that print what they do to the standard error stream
// (libdvdnav's command evaluator and printer ...) are kept quiet in tests
// and benchmarks: the stream points at /dev/null while a QuietStandardError
// lives, and comes back afterwards.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietStandardError {
 public:
  QuietStandardError() : mSaved(dup(2)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    dup2(mSaved, 2);
    close(mSaved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int mSaved;
};
