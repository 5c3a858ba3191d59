// Helpers of the kit tests: a temporary folder, running an outside tool
// (absolute path, argument vector) and reading what it prints, and the
// adapter calls that load an image file into a kit handle.
#pragma once

#include "TestPaths.h"
#include "QfoObject.h"
#include "QimKit.h"
#include "QimStoreInfo.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kittest {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "glimmet-kit-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

inline std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Runs a program and answers what it printed on standard output (and on
// standard error too with withErrors); the exit status goes to *status.
inline std::string run(const std::vector<std::string>& argv, int* status = nullptr, bool withErrors = false) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  if (withErrors)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int code = -1;
  if (spawned == 0) waitpid(pid, &code, 0);
  if (status) *status = spawned == 0 && WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

// A fixture file of tests/data.
inline std::string fixture(const std::string& name) {
  return qm::test::BuiltPath("GLIMMET_TEST_DATA") + "/" + name;
}

inline const std::string kGm = "/usr/bin/gm";
inline const std::string kTiffinfo = "/usr/bin/tiffinfo";
inline const std::string kImIdentify = "/usr/bin/identify-im6.q16";
inline const std::string kImConvert = "/usr/bin/convert-im6.q16";

// Loads a whole file image into a new kit handle.
inline bool loadFile(const std::string& path, CQfoId& handle, CQimStoreInfoFile* keep = nullptr) {
  std::u16string name = wide(path);
  CQimStoreInfoFile local(name.c_str());
  CQimStoreInfoFile& info = keep ? *keep : local;
  if (keep) info.setFileName(name.c_str(), false);
  info.setAccessMode(CQimAccessMode::AM_READ);
  if (!info.open()) return false;
  bool ok = CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), handle, nullptr);
  info.close();
  return ok;
}

// Reads a file's media information through an opened file description.
inline bool readInfo(const std::string& path, SQimBitmapInfoHeader& header, CQimCompressionInfo* compression,
                     int32_t* format = nullptr) {
  std::u16string name = wide(path);
  CQimStoreInfoFile info(name.c_str());
  info.setAccessMode(CQimAccessMode::AM_READ);
  if (!info.open()) return false;
  bool ok = CQimKit::kitReadMediaInfo(info, header, compression);
  if (format) *format = info.getAssetFormat().getAssetFormat();
  info.close();
  return ok;
}

inline bool saveFile(const CQfoId& handle, const std::string& path, int32_t format, int32_t compression,
                     uint32_t data = 0) {
  std::u16string name = wide(path);
  CQimStoreInfoFile info(name.c_str());
  info.setAccessMode(CQimAccessMode::AM_CREATE);
  info.setAssetFormat(format);
  return CQimKit::kitSave(handle, info, CQimCompressionInfo(compression, data));
}

}  // namespace kittest
