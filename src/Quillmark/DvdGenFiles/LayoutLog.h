// The layout log: the readable text log of one generator run, to which
// every table writer appends a dump of what it writes. One log belongs to
// one run (CGenFilesRun); a null log takes the lines and drops them.
#pragma once

#include <cstdio>
#include <string>

class CLayoutLog {
 public:
  enum log_mode_t { kModeFile = 1, kModeStdout = 2 };

  CLayoutLog() = default;
  CLayoutLog(const CLayoutLog&) = delete;
  CLayoutLog& operator=(const CLayoutLog&) = delete;
  ~CLayoutLog();

  std::string path;
  int mode = 0;
  FILE* stream = nullptr;
};

// Opens the log (mode 1: the file, truncated; mode 2: the standard output
// stream; other modes: no log) and writes its banner; 0 or -1.
int OpenLayoutLog(CLayoutLog& log, const std::string& path, int mode);
// Appends the text unchanged and flushes.
void WriteLayoutLog(CLayoutLog* log, const std::string& text);
// The same with "Error: " in front.
void WriteLayoutLogError(CLayoutLog* log, const std::string& text);
// Closes the file (the standard output stream stays open).
void CloseLayoutLog(CLayoutLog& log);
