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
  // True when a line holds the text.
  bool Has(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool Failed() const { return Has("CHECK_VALUE failed") || Has("Zero check failed"); }
  std::string All() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

}  // namespace gentest
