// The layout log of a generator run (see LayoutLog.h).
#include "LayoutLog.h"

#include "GenFormat.h"
#include "VersionInfo.h"

// Keeps one log stream per run. OpenLayoutLog picks the stream by mode and writes the banner
// through WriteLayoutLog, which drops text while no stream is set; CloseLayoutLog clears the
// stream, so closing twice is harmless.
CLayoutLog::~CLayoutLog() { CloseLayoutLog(*this); }

int OpenLayoutLog(CLayoutLog& log, const std::string& path, int mode) {
  if (path.empty()) return -1;
  // Reopening closes the earlier file first; otherwise its handle would be lost when the stream is
  // replaced.
  CloseLayoutLog(log);
  log.path = path;
  log.mode = mode;
  if (mode == CLayoutLog::kModeStdout) {
    log.stream = stdout;
  } else if (mode == CLayoutLog::kModeFile) {
    log.stream = std::fopen(path.c_str(), "w");
    if (!log.stream) {
      GenError(GenFormat("Failed to open Logfile. (File: %s)\n", path.c_str()));
      return -1;
    }
  }
  CVersionInfo version;
  std::string product;
  std::string number;
  version.GetProductName(product);
  version.GetFileVersion(number);
  WriteLayoutLog(&log, "##### Quillmark DVD Video Layout log file ##### \n");
  WriteLayoutLog(&log, GenFormat(" Product: \"%s\" \n", product.c_str()));
  WriteLayoutLog(&log, GenFormat(" Version: \"%s\" \n", number.c_str()));
  WriteLayoutLog(&log, "############################################### \n\n");
  return 0;
}

void WriteLayoutLog(CLayoutLog* log, const std::string& text) {
  if (!log || !log->stream) return;
  std::fwrite(text.data(), 1, text.size(), log->stream);
  // Flushing after each text keeps the log complete up to the last call if the process ends
  // abruptly.
  std::fflush(log->stream);
}

void WriteLayoutLogError(CLayoutLog* log, const std::string& text) { WriteLayoutLog(log, "Error: " + text); }

void CloseLayoutLog(CLayoutLog& log) {
  // Standard output belongs to the process, so it is just let go.
  if (log.stream && log.stream != stdout) std::fclose(log.stream);
  log.stream = nullptr;
}
