// Helpers of the multiplexer's tests: MPEG-2 video made at test time by
// ffmpeg (the outside judge of the picture-rate probes), and small lists.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../BasicUtils/tests/FileTestSupport.h"

namespace muxtest {

inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

inline bool HaveFfmpeg() { return ::access(kFfmpeg, X_OK) == 0; }

// Writes three pictures of ffmpeg's test pattern as an MPEG-2 video
// elementary stream of the given size ("720x480") and rate ("30000/1001");
// true when ffmpeg made it.
inline bool MakeMpeg2(const std::string& path, const std::string& size, const std::string& rate) {
  int status = -1;
  filetest::RunAndCapture({kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc=size=" + size + ":rate=" + rate, "-frames:v", "3", "-c:v", "mpeg2video",
                           "-f", "mpeg2video", path},
                          &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace muxtest
