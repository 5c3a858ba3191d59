// The lines libdvdread logs while it reads (through DVDOpen2's logger), and
// whether one of them reports a failed check of what it read.
#pragma once

#include <dvdread/dvd_reader.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace gentest {

struct ReaderLog {
  std::vector<std::string> lines;
  const dvd_logger_cb logger = {&ReaderLog::Log};

  static void Log(void* self, dvd_logger_level_t, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    static_cast<ReaderLog*>(self)->lines.emplace_back(line);
  }
  bool Failed() const {
    for (const std::string& line : lines) {
      if (line.find("CHECK_VALUE failed") != std::string::npos ||
          line.find("Zero check failed") != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace gentest
