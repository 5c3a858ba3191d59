// An MPEG-2 stream of about the minutes asked, for the benchmarks that
// seek in a long video: ffmpeg encodes a 20-second 720x480 clip at 29.97
// with groups of 15 and the clip is repeated (every copy starts with a
// sequence header, so the result is one valid stream).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchProcess.h"

namespace bench {

inline constexpr char kRepeatedStreamFfmpeg[] = "/usr/bin/ffmpeg";
inline constexpr int kRepeatedClipSeconds = 20;

inline bool MakeRepeatedMpegStream(const std::string& path, int minutes) {
  const std::string clip = path + ".clip.m2v";
  const double made = TimeProgram({kRepeatedStreamFfmpeg,
                                   "-v",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc=size=720x480:rate=30000/1001",
                                   "-t",
                                   std::to_string(kRepeatedClipSeconds),
                                   "-c:v",
                                   "mpeg2video",
                                   "-b:v",
                                   "4M",
                                   "-g",
                                   "15",
                                   "-bf",
                                   "2",
                                   "-f",
                                   "mpeg2video",
                                   clip});
  if (made < 0) return false;
  std::ifstream in(clip, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int n = 0; n < minutes * 60 / kRepeatedClipSeconds; ++n)
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::remove(clip);
  return static_cast<bool>(out);
}

}  // namespace bench
